// The table of stored item fields: each row names its own member with the
// type of its kind, and the rich test item sets every field, so that the
// round trips of the files and the CSV cover a field as soon as it has a row.
#include <gtest/gtest.h>
#include <set>

#include "ItemField.h"
#include "ItemFixtures.h"

namespace
{
bool MemberFitsKind(const ItemField& field)
{
    switch (field.kind)
    {
    case ItemField::TEXT:
    case ItemField::LINE:
        return std::holds_alternative<wxString ConfigItem::*>(field.member);
    case ItemField::SIGNED:
    case ItemField::CODE:
        return std::holds_alternative<int32_t ConfigItem::*>(field.member) &&
               (field.kind != ItemField::CODE || field.codec != nullptr);
    case ItemField::UNSIGNED:
        return std::holds_alternative<uint32_t ConfigItem::*>(field.member);
    case ItemField::FLAG:
        return std::holds_alternative<bool ConfigItem::*>(field.member);
    case ItemField::LIST:
        return std::holds_alternative<wxArrayString ConfigItem::*>(field.member);
    case ItemField::DATE:
        return std::holds_alternative<wxDateTime ConfigItem::*>(field.member);
    }
    return false;
}
} // namespace

TEST(ItemField, EveryRowNamesItsOwnMemberAndTheRichItemSetsIt)
{
    std::set<std::string> names;
    std::vector<std::string> all;
    const std::vector<ItemField>& fields = ItemField::All();
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const ItemField& field = fields[i];
        EXPECT_TRUE(names.insert(field.name).second) << field.name << " twice";
        EXPECT_TRUE(MemberFitsKind(field)) << field.name;
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(fields[j].member == field.member) << field.name << " and " << fields[j].name;
        all.push_back(field.name);
    }
    // A field the rich item leaves at its default would pass every round trip
    // unread.
    ConfigItem plain;
    plain.last_check = wxDateTime(1, wxDateTime::Jan, 2000, 0, 0, 0);
    EXPECT_EQ(Joined(all), Joined(Differences(plain, RichItem(1))));
}

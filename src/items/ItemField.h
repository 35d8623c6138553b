// The stored fields of ConfigItem, declared once: each field's name in the
// item list file and in the CSV, the member that holds it, its kind and its
// role. The item list file, the CSV export and import, the copy of settings
// and the field-by-field comparison all walk this table; what is special to
// one format (the address as element text, escapes, formula guards) stays
// with that format.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>
#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include "ConfigItem.h"

class ItemField
{
public:
    enum Kind
    {
        TEXT,     // wxString, taken as it is
        LINE,     // wxString of one line; the CSV import drops blanks at its end
        SIGNED,   // int32_t the item editor allows (Allows), else the default
        UNSIGNED, // uint32_t the item editor allows (Allows), else the default
        CODE,     // int32_t written as the text of its codec
        FLAG,     // bool
        LIST,     // wxArrayString, sorted lines joined by TAB
        DATE      // wxDateTime, in local time as six numbers, one per part
    };

    enum Role
    {
        IDENTITY,    // the GUID: exported, never imported or copied
        DESCRIPTION, // addresses and description: exported and imported
        SETTING,     // exported, imported and copied by "copy settings"
        RESULT,      // a check result or state: exported only
        FILE_RESULT  // a check result kept in the item list file only
    };

    // How a code is written as text and read back.
    struct Codec
    {
        wxString (*toText)(int);
        int (*fromText)(const wxString&);
        bool numeric; // its texts are the numbers themselves: no names to read
    };

    using Member = std::variant<wxString ConfigItem::*, int32_t ConfigItem::*, uint32_t ConfigItem::*,
                                bool ConfigItem::*, wxArrayString ConfigItem::*, wxDateTime ConfigItem::*>;

    // One column of the files: a field, or one part of a date (year, month,
    // day, hour, minute, second), named with the suffix of the part.
    struct Column
    {
        const ItemField* field;
        int part;
        std::string name;
    };

    const char* name;
    Kind kind;
    Role role;
    Member member; // of the kind's type
    int64_t min = 0;
    int64_t max = 0;
    const Codec* codec = nullptr;
    const std::vector<uint32_t>* oneOf = nullptr; // the only values the item editor offers

    bool Exported() const { return role != FILE_RESULT; }
    bool Imported() const { return role == DESCRIPTION || role == SETTING; }
    bool Copied() const { return role == SETTING; }
    bool InRange(int64_t value) const { return value >= min && value <= max; }
    // Whether the item editor can store the number in the field: what the
    // CSV import and the item list file take (SIGNED and UNSIGNED fields).
    bool Allows(int64_t value) const;
    // A code as the text of its codec or as its number (blanks around it
    // dropped); false, with code untouched, for an unknown text or a number
    // outside [min, max].
    bool ReadCode(const wxString& text, int32_t& code) const;

    // The field in an item, as the type of the kind.
    template <class T> T& Of(ConfigItem& item) const { return item.*std::get<T ConfigItem::*>(member); }
    template <class T> const T& Of(const ConfigItem& item) const
    {
        return item.*std::get<T ConfigItem::*>(member);
    }
    // Its value in a new item, which invalid values fall back to.
    template <class T> const T& Default() const { return Of<T>(Defaults()); }

    void Copy(const ConfigItem& from, ConfigItem& to) const;
    // Exchanges the field's values without copying texts.
    void Swap(ConfigItem& a, ConfigItem& b) const;
    bool Same(const ConfigItem& a, const ConfigItem& b) const;

    // The table, in the order of the item list file and the CSV.
    static const std::vector<ItemField>& All();
    // The same with a date as six columns.
    static const std::vector<Column>& Columns();

    // The six parts of a date in local time: year, month (1 to 12), day,
    // hour, minute, second; an invalid date gives the current time's.
    static void DateParts(const wxDateTime& value, long long parts[6]);
    // Copies the fields that "copy settings" copies.
    static void CopySettings(const ConfigItem& from, ConfigItem& to);
    // Whether the two records check the item alike: the same address and
    // the same settings for what is fetched and how it is reduced and
    // compared (not the schedule, the ping or the actions on update). A
    // result reached with other ones says nothing about the item as it is.
    static bool SameCheckSettings(const ConfigItem& a, const ConfigItem& b);
    // The names of the fields that differ, in table order; only those for
    // which `which` is true when given (for example &ItemField::Imported).
    static std::vector<std::string> Differences(const ConfigItem& a, const ConfigItem& b,
                                                bool (ItemField::*which)() const = nullptr);

private:
    static const ConfigItem& Defaults();
};

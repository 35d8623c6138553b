/*
 * Builds one table that describes the stored members of ConfigItem and runs the generic operations
 * over it. Each row holds a pointer to member in a variant, and std::visit picks the right type
 * when a field is copied, swapped or compared. All() builds the table on first use and Columns()
 * derives the file columns from it, keeping pointers to its rows. Allows and ReadCode decide which
 * incoming values a field accepts, while CopySettings and Differences select rows by their role.
 * SameCheckSettings keeps a separate list of members, because the roles do not draw that line.
 */
#include "ItemField.h"

#include <algorithm>
#include <climits>

#include "ItemCodeTexts.h"

namespace
{
// The rows store the addresses of these codecs, so they must live as long as the table. With
// numeric false, ReadCode accepts the names as well as plain numbers.
const ItemField::Codec kResult = {ResultToText, TextToResult, false};
const ItemField::Codec kPingResult = {PingResultToText, TextToPingResult, false};
const ItemField::Codec kDataType = {DataTypeToText, TextToDataType, false};
const ItemField::Codec kCondition = {ConditionToText, TextToCondition, false};
// TextToTrigger turns an unknown text into 0, which can't be told from a real "0"; numeric true
// makes ReadCode refuse such a text before asking it.
const ItemField::Codec kTrigger = {TriggerToText, TextToTrigger, true};

// The values the item editor offers; the CSV import and the item list file
// take no others.
const std::vector<uint32_t> kPingSequences = {1, 2, 3, 5, 10};
const std::vector<uint32_t> kPingIntervals = {500, 1000, 2000, 3000, 5000, 10000};

// Held in 64 bits like min and max, so that the whole unsigned range and negative input can be
// compared without wrapping.
const int64_t kU32 = UINT32_MAX;

using F = ItemField;

// A new field of ConfigItem that is stored takes one line here, at the place
// where the files are to hold it.
std::vector<ItemField> MakeTable()
{
    using C = ConfigItem;
    // The row order is the column order of the files. The member's type must fit the kind, since
    // Of<T>() throws std::bad_variant_access on another type. Rows without bounds keep min and max
    // at 0, so InRange would accept only 0 for them.
    return {
        // name, kind, role, member, min, max, codec, values the CSV import takes
        {"guid", F::TEXT, F::IDENTITY, &C::guid},
        {"address", F::LINE, F::DESCRIPTION, &C::address},
        {"alt_address", F::LINE, F::DESCRIPTION, &C::alt_address},
        {"description", F::LINE, F::DESCRIPTION, &C::description},
        {"update_check", F::SIGNED, F::SETTING, &C::update_check, 0, 16},
        {"header_date", F::TEXT, F::FILE_RESULT, &C::header_date},
        {"prev_header_date", F::TEXT, F::FILE_RESULT, &C::prev_header_date},
        {"header_size", F::TEXT, F::FILE_RESULT, &C::header_size},
        {"prev_header_size", F::TEXT, F::FILE_RESULT, &C::prev_header_size},
        {"last_update", F::TEXT, F::RESULT, &C::last_update},
        {"last_check", F::DATE, F::RESULT, &C::last_check},
        {"last_size", F::UNSIGNED, F::RESULT, &C::last_size, 0, kU32},
        {"prev_size", F::UNSIGNED, F::RESULT, &C::prev_size, 0, kU32},
        {"checksum", F::UNSIGNED, F::RESULT, &C::checksum, 0, kU32},
        {"prev_checksum", F::UNSIGNED, F::RESULT, &C::prev_checksum, 0, kU32},
        {"content", F::TEXT, F::RESULT, &C::content},
        {"prev_content", F::TEXT, F::RESULT, &C::prev_content},
        {"result", F::CODE, F::RESULT, &C::result, 0, 14, &kResult},
        {"ping", F::FLAG, F::SETTING, &C::ping},
        {"ping_max_sequences", F::UNSIGNED, F::SETTING, &C::ping_max_sequences, 0, kU32, nullptr,
         &kPingSequences},
        {"ping_max_interval", F::UNSIGNED, F::SETTING, &C::ping_max_interval, 0, kU32, nullptr,
         &kPingIntervals},
        {"ping_result", F::CODE, F::RESULT, &C::ping_result, -1, 1, &kPingResult},
        {"ping_resp", F::UNSIGNED, F::RESULT, &C::ping_resp, 0, kU32},
        {"ping_ip", F::TEXT, F::RESULT, &C::ping_ip},
        {"state", F::UNSIGNED, F::RESULT, &C::state, 0, 15},
        {"headers", F::LIST, F::SETTING, &C::headers},
        {"post", F::FLAG, F::SETTING, &C::post},
        {"post_fields", F::TEXT, F::SETTING, &C::post_fields},
        {"tag_start", F::TEXT, F::SETTING, &C::tag_start},
        {"tag_start_regex", F::FLAG, F::SETTING, &C::tag_start_regex},
        {"tag_stop", F::TEXT, F::SETTING, &C::tag_stop},
        {"tag_stop_regex", F::FLAG, F::SETTING, &C::tag_stop_regex},
        {"reg_ex", F::TEXT, F::SETTING, &C::reg_ex},
        {"xml_xpath", F::TEXT, F::SETTING, &C::xml_xpath},
        {"xml_xpath_html", F::FLAG, F::SETTING, &C::xml_xpath_html},
        {"json_xpath", F::TEXT, F::SETTING, &C::json_xpath},
        {"json_xpath_pointer", F::FLAG, F::SETTING, &C::json_xpath_pointer},
        {"interpreter", F::FLAG, F::SETTING, &C::interpreter},
        {"interpreter_updates", F::FLAG, F::SETTING, &C::interpreter_updates},
        {"specific_value", F::FLAG, F::SETTING, &C::specific_value},
        {"data_type", F::CODE, F::SETTING, &C::data_type, 0, 5, &kDataType},
        {"condition", F::CODE, F::SETTING, &C::condition, 0, 3, &kCondition},
        {"value_cmp", F::TEXT, F::SETTING, &C::value_cmp},
        {"whitespace", F::FLAG, F::SETTING, &C::whitespace},
        {"ignores", F::FLAG, F::SETTING, &C::ignores},
        {"ignore_groups", F::TEXT, F::SETTING, &C::ignore_groups},
        {"cookies", F::FLAG, F::SETTING, &C::cookies},
        {"cmd_trigger", F::CODE, F::SETTING, &C::cmd_trigger, 0, 8, &kTrigger},
        {"cmd", F::TEXT, F::SETTING, &C::cmd},
        {"content_contains", F::TEXT, F::SETTING, &C::content_contains},
        {"snd_trigger", F::CODE, F::SETTING, &C::snd_trigger, 0, 8, &kTrigger},
        {"snd", F::TEXT, F::SETTING, &C::snd},
        {"comp_cmd_trigger", F::CODE, F::SETTING, &C::comp_cmd_trigger, 0, 1, &kTrigger},
        {"comp_cmd", F::TEXT, F::SETTING, &C::comp_cmd},
        {"interval", F::FLAG, F::SETTING, &C::interval},
        {"minutes", F::SIGNED, F::SETTING, &C::minutes, 0, kEditorMaxMinutes},
        {"hours", F::SIGNED, F::SETTING, &C::hours, 0, kEditorMaxHours},
        {"days", F::SIGNED, F::SETTING, &C::days, 0, kEditorMaxDays},
    };
}
} // namespace

const ConfigItem& ItemField::Defaults()
{
    // Built once, on the first call, and shared by every Default<T>() lookup, which returns
    // references into it.
    static const ConfigItem defaults;
    return defaults;
}

const std::vector<ItemField>& ItemField::All()
{
    // The vector is const and never grows, so the row pointers kept by Columns() stay valid.
    static const std::vector<ItemField> table = MakeTable();
    return table;
}

const std::vector<ItemField::Column>& ItemField::Columns()
{
    // A date row becomes six columns, so "last_check" gives "last_check_year" to
    // "last_check_second" with parts 0 to 5. Other rows give one column with part 0.
    static const std::vector<Column> columns = []
    {
        // The same order as the array filled by DateParts, so a column's part can serve as the
        // index there.
        static const char* const kParts[6] = {"_year", "_month", "_day", "_hour", "_minute", "_second"};
        std::vector<Column> list;
        for (const ItemField& field : All())
        {
            if (field.kind != DATE)
                list.push_back({&field, 0, field.name});
            else
                for (int part = 0; part < 6; ++part)
                    list.push_back({&field, part, std::string(field.name) + kParts[part]});
        }
        return list;
    }();
    return columns;
}

bool ItemField::Allows(int64_t value) const
{
    // Variants are equal only if they hold the same type and the same member pointer, so this
    // matches just the update_check row. Its min and max are not consulted here.
    if (member == Member(&ConfigItem::update_check))
        return IsEditorCheckType(value);
    // The list replaces the range: 4 lies between the bounds of ping_max_sequences but is refused,
    // as only 1, 2, 3, 5 and 10 are listed. The comparison is done in 64 bits, so -1 does not
    // match a large unsigned value.
    if (oneOf != nullptr)
        return std::find(oneOf->begin(), oneOf->end(), value) != oneOf->end();
    return InRange(value);
}

bool ItemField::ReadCode(const wxString& text, int32_t& code) const
{
    const wxString trimmed = wxString(text).Trim(true).Trim(false);
    long n = 0;
    // ToLong succeeds only if the whole text is a number. A number is then judged by the row's
    // range alone: "5" is refused for comp_cmd_trigger, whose maximum is 1, but accepted for
    // cmd_trigger.
    if (trimmed.ToLong(&n, 10))
    {
        if (!InRange(n))
            return false;
        code = static_cast<int32_t>(n);
        return true;
    }
    if (codec->numeric)
        return false;
    const int read = codec->fromText(trimmed);
    // An unknown text reads as the default code.
    if (read == Default<int32_t>() && codec->toText(read) != trimmed)
        return false;
    code = read;
    return true;
}

void ItemField::Copy(const ConfigItem& from, ConfigItem& to) const
{
    // The variant holds a pointer to member, not a value, so one visit serves both items and the
    // types on the two sides always agree.
    std::visit([&](auto field) { to.*field = from.*field; }, member);
}

namespace
{
// wxString and wxArrayString have no move: a plain std::swap would copy.
void SwapValues(wxString& a, wxString& b)
{
    a.swap(b);
}

void SwapValues(wxArrayString& a, wxArrayString& b)
{
    a.swap(b);
}

// Takes the numbers, flags and dates. For wxString and wxArrayString the compiler prefers the
// plain overloads above to this template.
template <class T> void SwapValues(T& a, T& b)
{
    std::swap(a, b);
}
} // namespace

void ItemField::Swap(ConfigItem& a, ConfigItem& b) const
{
    std::visit([&](auto field) { SwapValues(a.*field, b.*field); }, member);
}

bool ItemField::Same(const ConfigItem& a, const ConfigItem& b) const
{
    // Uses the type's own equality, so texts differ by case and lists differ by the order of their
    // lines.
    return std::visit([&](auto field) { return a.*field == b.*field; }, member);
}

void ItemField::DateParts(const wxDateTime& value, long long parts[6])
{
    // An invalid date has no parts to read, so the current time stands in and two calls can give
    // different numbers.
    const wxDateTime::Tm tm = value.IsValid() ? value.GetTm() : wxDateTime::Now().GetTm();
    parts[0] = tm.year;
    // wxDateTime counts months from 0: March is 2 there and 3 in the files.
    parts[1] = tm.mon + 1;
    parts[2] = tm.mday;
    parts[3] = tm.hour;
    parts[4] = tm.min;
    parts[5] = tm.sec;
}

bool ItemField::SameCheckSettings(const ConfigItem& a, const ConfigItem& b)
{
    using C = ConfigItem;
    // Roles can't select these: the address is a DESCRIPTION, while SETTING also covers the ping,
    // the schedule and the commands. A new member that affects what is fetched or compared must
    // therefore be added here as well as to the table.
    static const Member kShaping[] = {
        &C::address,        &C::update_check,  &C::headers,         &C::post,        &C::post_fields,
        &C::cookies,        &C::tag_start,     &C::tag_start_regex, &C::tag_stop,    &C::tag_stop_regex,
        &C::reg_ex,         &C::xml_xpath,     &C::xml_xpath_html,  &C::json_xpath,  &C::json_xpath_pointer,
        &C::ignores,        &C::ignore_groups, &C::whitespace,      &C::interpreter, &C::interpreter_updates,
        &C::specific_value, &C::data_type,     &C::condition,       &C::value_cmp,   &C::content_contains};
    // Stops at the first difference; the order of the list does not affect the answer.
    for (const Member& member : kShaping)
        if (!std::visit([&](auto field) { return a.*field == b.*field; }, member))
            return false;
    return true;
}

void ItemField::CopySettings(const ConfigItem& from, ConfigItem& to)
{
    // The target keeps its GUID, addresses, description and check results, since those roles are
    // not Copied().
    for (const ItemField& field : All())
        if (field.Copied())
            field.Copy(from, to);
}

std::vector<std::string> ItemField::Differences(const ConfigItem& a, const ConfigItem& b,
                                                bool (ItemField::*which)() const)
{
    std::vector<std::string> names;
    // With no filter all rows are compared, results included. The role test runs first, so a row
    // it excludes is not compared; an empty list means that no selected field differs.
    for (const ItemField& field : All())
        if ((which == nullptr || (field.*which)()) && !field.Same(a, b))
            names.push_back(field.name);
    return names;
}

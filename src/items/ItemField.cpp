#include "ItemField.h"

#include <algorithm>
#include <climits>

#include "ItemCodeTexts.h"

namespace
{
const ItemField::Codec kResult = {ResultToText, TextToResult, false};
const ItemField::Codec kPingResult = {PingResultToText, TextToPingResult, false};
const ItemField::Codec kDataType = {DataTypeToText, TextToDataType, false};
const ItemField::Codec kCondition = {ConditionToText, TextToCondition, false};
const ItemField::Codec kTrigger = {TriggerToText, TextToTrigger, true};

// The values the item editor offers; the CSV import takes no others.
const std::vector<uint32_t> kPingSequences = {1, 2, 3, 5, 10};
const std::vector<uint32_t> kPingIntervals = {500, 1000, 2000, 3000, 5000, 10000};

const int64_t kU32 = UINT32_MAX;

using F = ItemField;
const F::Kind TEXT = F::KIND_TEXT;
const F::Kind LINE = F::KIND_LINE;
const F::Kind SIGNED = F::KIND_SIGNED;
const F::Kind UNSIGNED = F::KIND_UNSIGNED;
const F::Kind CODE = F::KIND_CODE;
const F::Kind FLAG = F::KIND_FLAG;
const F::Kind LIST = F::KIND_LIST;
const F::Kind DATE = F::KIND_DATE;
const F::Role ID = F::ROLE_IDENTITY;
const F::Role DESCRIPTION = F::ROLE_DESCRIPTION;
const F::Role SETTING = F::ROLE_SETTING;
const F::Role RESULT = F::ROLE_RESULT;
const F::Role FILE_RESULT = F::ROLE_FILE_RESULT;

// A new field of ConfigItem that is stored takes one line here, at the place
// where the files are to hold it.
std::vector<ItemField> MakeTable()
{
    using C = ConfigItem;
    return {
        // name, kind, role, member, min, max, codec, values the CSV import takes
        {"guid", TEXT, ID, &C::guid},
        {"address", LINE, DESCRIPTION, &C::address},
        {"alt_address", LINE, DESCRIPTION, &C::alt_address},
        {"description", LINE, DESCRIPTION, &C::description},
        {"update_check", SIGNED, SETTING, &C::update_check, 0, 16},
        {"header_date", TEXT, FILE_RESULT, &C::header_date},
        {"prev_header_date", TEXT, FILE_RESULT, &C::prev_header_date},
        {"header_size", TEXT, FILE_RESULT, &C::header_size},
        {"prev_header_size", TEXT, FILE_RESULT, &C::prev_header_size},
        {"last_update", TEXT, RESULT, &C::last_update},
        {"last_check", DATE, RESULT, &C::last_check},
        {"last_size", UNSIGNED, RESULT, &C::last_size, 0, kU32},
        {"prev_size", UNSIGNED, RESULT, &C::prev_size, 0, kU32},
        {"checksum", UNSIGNED, RESULT, &C::checksum, 0, kU32},
        {"prev_checksum", UNSIGNED, RESULT, &C::prev_checksum, 0, kU32},
        {"content", TEXT, RESULT, &C::content},
        {"prev_content", TEXT, RESULT, &C::prev_content},
        {"result", CODE, RESULT, &C::result, 0, 14, &kResult},
        {"ping", FLAG, SETTING, &C::ping},
        {"ping_max_sequences", UNSIGNED, SETTING, &C::ping_max_sequences, 0, kU32, nullptr, &kPingSequences},
        {"ping_max_interval", UNSIGNED, SETTING, &C::ping_max_interval, 0, kU32, nullptr, &kPingIntervals},
        {"ping_result", CODE, RESULT, &C::ping_result, -1, 1, &kPingResult},
        {"ping_resp", UNSIGNED, RESULT, &C::ping_resp, 0, kU32},
        {"ping_ip", TEXT, RESULT, &C::ping_ip},
        {"state", UNSIGNED, RESULT, &C::state, 0, 15},
        {"headers", LIST, SETTING, &C::headers},
        {"post", FLAG, SETTING, &C::post},
        {"post_fields", TEXT, SETTING, &C::post_fields},
        {"tag_start", TEXT, SETTING, &C::tag_start},
        {"tag_start_regex", FLAG, SETTING, &C::tag_start_regex},
        {"tag_stop", TEXT, SETTING, &C::tag_stop},
        {"tag_stop_regex", FLAG, SETTING, &C::tag_stop_regex},
        {"reg_ex", TEXT, SETTING, &C::reg_ex},
        {"xml_xpath", TEXT, SETTING, &C::xml_xpath},
        {"xml_xpath_html", FLAG, SETTING, &C::xml_xpath_html},
        {"json_xpath", TEXT, SETTING, &C::json_xpath},
        {"json_xpath_pointer", FLAG, SETTING, &C::json_xpath_pointer},
        {"interpreter", FLAG, SETTING, &C::interpreter},
        {"interpreter_updates", FLAG, SETTING, &C::interpreter_updates},
        {"specific_value", FLAG, SETTING, &C::specific_value},
        {"data_type", CODE, SETTING, &C::data_type, 0, 5, &kDataType},
        {"condition", CODE, SETTING, &C::condition, 0, 3, &kCondition},
        {"value_cmp", TEXT, SETTING, &C::value_cmp},
        {"whitespace", FLAG, SETTING, &C::whitespace},
        {"ignores", FLAG, SETTING, &C::ignores},
        {"ignore_groups", TEXT, SETTING, &C::ignore_groups},
        {"cookies", FLAG, SETTING, &C::cookies},
        {"cmd_trigger", CODE, SETTING, &C::cmd_trigger, 0, 8, &kTrigger},
        {"cmd", TEXT, SETTING, &C::cmd},
        {"content_contains", TEXT, SETTING, &C::content_contains},
        {"snd_trigger", CODE, SETTING, &C::snd_trigger, 0, 8, &kTrigger},
        {"snd", TEXT, SETTING, &C::snd},
        {"comp_cmd_trigger", CODE, SETTING, &C::comp_cmd_trigger, 0, 1, &kTrigger},
        {"comp_cmd", TEXT, SETTING, &C::comp_cmd},
        {"interval", FLAG, SETTING, &C::interval},
        {"minutes", SIGNED, SETTING, &C::minutes, INT32_MIN, INT32_MAX},
        {"hours", SIGNED, SETTING, &C::hours, INT32_MIN, INT32_MAX},
        {"days", SIGNED, SETTING, &C::days, INT32_MIN, INT32_MAX},
    };
}
} // namespace

const ConfigItem& ItemField::Defaults()
{
    static const ConfigItem defaults;
    return defaults;
}

const std::vector<ItemField>& ItemField::All()
{
    static const std::vector<ItemField> table = MakeTable();
    return table;
}

const std::vector<ItemField::Column>& ItemField::Columns()
{
    static const std::vector<Column> columns = []
    {
        static const char* const kParts[6] = {"_year", "_month", "_day", "_hour", "_minute", "_second"};
        std::vector<Column> list;
        for (const ItemField& field : All())
        {
            if (field.kind != KIND_DATE)
                list.push_back({&field, 0, field.name});
            else
                for (int part = 0; part < 6; ++part)
                    list.push_back({&field, part, std::string(field.name) + kParts[part]});
        }
        return list;
    }();
    return columns;
}

bool ItemField::Accepts(unsigned long value) const
{
    if (oneOf == nullptr)
        return InRange(static_cast<int64_t>(value));
    return std::find(oneOf->begin(), oneOf->end(), value) != oneOf->end();
}

void ItemField::Copy(const ConfigItem& from, ConfigItem& to) const
{
    std::visit([&](auto field) { to.*field = from.*field; }, member);
}

bool ItemField::Same(const ConfigItem& a, const ConfigItem& b) const
{
    return std::visit([&](auto field) { return a.*field == b.*field; }, member);
}

void ItemField::DateParts(const wxDateTime& value, long long parts[6])
{
    const wxDateTime::Tm tm = value.IsValid() ? value.GetTm() : wxDateTime::Now().GetTm();
    parts[0] = tm.year;
    parts[1] = tm.mon + 1;
    parts[2] = tm.mday;
    parts[3] = tm.hour;
    parts[4] = tm.min;
    parts[5] = tm.sec;
}

void ItemField::CopySettings(const ConfigItem& from, ConfigItem& to)
{
    for (const ItemField& field : All())
        if (field.Copied())
            field.Copy(from, to);
}

std::vector<std::string> ItemField::Differences(const ConfigItem& a, const ConfigItem& b,
                                                bool (ItemField::*which)() const)
{
    std::vector<std::string> names;
    for (const ItemField& field : All())
        if ((which == nullptr || (field.*which)()) && !field.Same(a, b))
            names.push_back(field.name);
    return names;
}

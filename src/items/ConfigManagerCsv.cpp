// Item CSV: ";"-separated, a header line of column names, one item per line.
// The import reads only the columns of an item's settings and always makes
// new items with GUIDs of their own.
#include "ConfigManager.h"

#include <climits>
#include <string>
#include <wx/intl.h>

#include "CsvHelpers.h"
#include "FileText.h"
#include "GuidGen.h"
#include "ItemCodeTexts.h"
#include "LogManager.h"
#include "TextHelpers.h"

namespace
{
const char* const kColumns[] = {"guid",
                                "address",
                                "alt_address",
                                "description",
                                "update_check",
                                "last_update",
                                "last_check_year",
                                "last_check_month",
                                "last_check_day",
                                "last_check_hour",
                                "last_check_minute",
                                "last_check_second",
                                "last_size",
                                "prev_size",
                                "checksum",
                                "prev_checksum",
                                "content",
                                "prev_content",
                                "result",
                                "ping",
                                "ping_max_sequences",
                                "ping_max_interval",
                                "ping_result",
                                "ping_resp",
                                "ping_ip",
                                "state",
                                "headers",
                                "post",
                                "post_fields",
                                "tag_start",
                                "tag_start_regex",
                                "tag_stop",
                                "tag_stop_regex",
                                "reg_ex",
                                "xml_xpath",
                                "xml_xpath_html",
                                "json_xpath",
                                "json_xpath_pointer",
                                "interpreter",
                                "interpreter_updates",
                                "specific_value",
                                "data_type",
                                "condition",
                                "value_cmp",
                                "whitespace",
                                "ignores",
                                "ignore_groups",
                                "cookies",
                                "cmd_trigger",
                                "cmd",
                                "content_contains",
                                "snd_trigger",
                                "snd",
                                "comp_cmd_trigger",
                                "comp_cmd",
                                "interval",
                                "minutes",
                                "hours",
                                "days"};

// A spreadsheet runs a cell that begins with one of these as a formula; some
// skip a leading tab or carriage return first, so a cell beginning with
// those counts as well.
bool IsFormulaStart(wxUniChar ch)
{
    return ch == '=' || ch == '+' || ch == '-' || ch == '@' || ch == '\t' || ch == '\r';
}

// A text that a spreadsheet would run, or that already begins with an
// apostrophe, gets one apostrophe in front; spreadsheets show such a cell as
// plain text. FromCsvText takes exactly that apostrophe away again, so every
// value reads back as it was.
wxString ToCsvText(const wxString& value)
{
    if (!value.empty() && (IsFormulaStart(value[0]) || value[0] == '\''))
        return QuoteCsvField("'" + value);
    return QuoteCsvField(value);
}

wxString FromCsvText(const wxString& cell)
{
    if (cell.length() >= 2 && cell[0] == '\'' && (IsFormulaStart(cell[1]) || cell[1] == '\''))
        return cell.Mid(1);
    return cell;
}

wxString Number(long long value)
{
    return wxString::FromAscii(std::to_string(value).c_str());
}

wxString Flag(bool value)
{
    return value ? "1" : "0";
}

bool ToNumber(const wxString& cell, long& value)
{
    long n = 0;
    if (!cell.ToLong(&n, 10) || n < INT32_MIN || n > INT32_MAX)
        return false;
    value = n;
    return true;
}

// The import's columns; each reads one field.
enum Column
{
    C_ADDRESS,
    C_ALT_ADDRESS,
    C_DESCRIPTION,
    C_UPDATE_CHECK,
    C_PING,
    C_PING_MAX_SEQUENCES,
    C_PING_MAX_INTERVAL,
    C_HEADERS,
    C_POST,
    C_POST_FIELDS,
    C_TAG_START,
    C_TAG_START_REGEX,
    C_TAG_STOP,
    C_TAG_STOP_REGEX,
    C_REG_EX,
    C_XML_XPATH,
    C_XML_XPATH_HTML,
    C_JSON_XPATH,
    C_JSON_XPATH_POINTER,
    C_INTERPRETER,
    C_INTERPRETER_UPDATES,
    C_SPECIFIC_VALUE,
    C_DATA_TYPE,
    C_CONDITION,
    C_VALUE_CMP,
    C_WHITESPACE,
    C_IGNORES,
    C_IGNORE_GROUPS,
    C_COOKIES,
    C_CMD_TRIGGER,
    C_CMD,
    C_CONTENT_CONTAINS,
    C_SND_TRIGGER,
    C_SND,
    C_COMP_CMD_TRIGGER,
    C_COMP_CMD,
    C_INTERVAL,
    C_MINUTES,
    C_HOURS,
    C_DAYS,
    C_COUNT
};

const char* const kImportColumns[C_COUNT] = {"address",
                                             "alt_address",
                                             "description",
                                             "update_check",
                                             "ping",
                                             "ping_max_sequences",
                                             "ping_max_interval",
                                             "headers",
                                             "post",
                                             "post_fields",
                                             "tag_start",
                                             "tag_start_regex",
                                             "tag_stop",
                                             "tag_stop_regex",
                                             "reg_ex",
                                             "xml_xpath",
                                             "xml_xpath_html",
                                             "json_xpath",
                                             "json_xpath_pointer",
                                             "interpreter",
                                             "interpreter_updates",
                                             "specific_value",
                                             "data_type",
                                             "condition",
                                             "value_cmp",
                                             "whitespace",
                                             "ignores",
                                             "ignore_groups",
                                             "cookies",
                                             "cmd_trigger",
                                             "cmd",
                                             "content_contains",
                                             "snd_trigger",
                                             "snd",
                                             "comp_cmd_trigger",
                                             "comp_cmd",
                                             "interval",
                                             "minutes",
                                             "hours",
                                             "days"};

void ReadFlag(const wxString& cell, bool& field)
{
    long n = 0;
    if (ToNumber(cell, n))
        field = n != 0;
}

void ReadOneOf(const wxString& cell, std::initializer_list<unsigned long> allowed, uint32_t& field)
{
    unsigned long n = 0;
    if (!cell.ToULong(&n, 10))
        return;
    for (unsigned long value : allowed)
        if (n == value)
            field = static_cast<uint32_t>(n);
}

wxString TrimEnd(const wxString& text)
{
    wxString copy = text;
    copy.Trim(true);
    return copy;
}

void ReadCell(ConfigItem& item, int column, const wxString& cell)
{
    long n = 0;
    switch (column)
    {
    case C_ADDRESS:
        item.address = FromCsvText(TrimEnd(cell));
        break;
    case C_ALT_ADDRESS:
        item.alt_address = FromCsvText(TrimEnd(cell));
        break;
    case C_DESCRIPTION:
        item.description = FromCsvText(TrimEnd(cell));
        break;
    case C_UPDATE_CHECK:
        item.update_check = (ToNumber(cell, n) && n >= 0 && n <= 16) ? n : 4;
        break;
    case C_PING:
        ReadFlag(cell, item.ping);
        break;
    case C_PING_MAX_SEQUENCES:
        ReadOneOf(cell, {1, 2, 3, 5, 10}, item.ping_max_sequences);
        break;
    case C_PING_MAX_INTERVAL:
        ReadOneOf(cell, {500, 1000, 2000, 3000, 5000, 10000}, item.ping_max_interval);
        break;
    case C_HEADERS:
        item.headers = SplitString(FromCsvText(cell), "\t", true);
        break;
    case C_POST:
        ReadFlag(cell, item.post);
        break;
    case C_POST_FIELDS:
        item.post_fields = FromCsvText(cell);
        break;
    case C_TAG_START:
        item.tag_start = FromCsvText(cell);
        break;
    case C_TAG_START_REGEX:
        ReadFlag(cell, item.tag_start_regex);
        break;
    case C_TAG_STOP:
        item.tag_stop = FromCsvText(cell);
        break;
    case C_TAG_STOP_REGEX:
        ReadFlag(cell, item.tag_stop_regex);
        break;
    case C_REG_EX:
        item.reg_ex = FromCsvText(cell);
        break;
    case C_XML_XPATH:
        item.xml_xpath = FromCsvText(cell);
        break;
    case C_XML_XPATH_HTML:
        ReadFlag(cell, item.xml_xpath_html);
        break;
    case C_JSON_XPATH:
        item.json_xpath = FromCsvText(cell);
        break;
    case C_JSON_XPATH_POINTER:
        ReadFlag(cell, item.json_xpath_pointer);
        break;
    case C_INTERPRETER:
        ReadFlag(cell, item.interpreter);
        break;
    case C_INTERPRETER_UPDATES:
        ReadFlag(cell, item.interpreter_updates);
        break;
    case C_SPECIFIC_VALUE:
        ReadFlag(cell, item.specific_value);
        break;
    // The export writes the texts of these two; a number is read as well.
    case C_DATA_TYPE:
        if (ToNumber(cell, n))
            item.data_type = (n >= 0 && n <= 5 && n != 4) ? n : 4;
        else
            item.data_type = TextToDataType(cell);
        break;
    case C_CONDITION:
        if (ToNumber(cell, n))
            item.condition = (n >= 0 && n <= 2) ? n : 3;
        else
            item.condition = TextToCondition(cell);
        break;
    case C_VALUE_CMP:
        item.value_cmp = FromCsvText(cell);
        break;
    case C_WHITESPACE:
        ReadFlag(cell, item.whitespace);
        break;
    case C_IGNORES:
        ReadFlag(cell, item.ignores);
        break;
    case C_IGNORE_GROUPS:
        item.ignore_groups = FromCsvText(cell);
        break;
    case C_COOKIES:
        ReadFlag(cell, item.cookies);
        break;
    case C_CMD_TRIGGER:
        item.cmd_trigger = (ToNumber(cell, n) && n >= 0 && n <= 8) ? n : 0;
        break;
    case C_CMD:
        item.cmd = FromCsvText(cell);
        break;
    case C_CONTENT_CONTAINS:
        item.content_contains = FromCsvText(cell);
        break;
    case C_SND_TRIGGER:
        item.snd_trigger = (ToNumber(cell, n) && n >= 0 && n <= 8) ? n : 0;
        break;
    case C_SND:
        item.snd = FromCsvText(cell);
        break;
    case C_COMP_CMD_TRIGGER:
        item.comp_cmd_trigger = (ToNumber(cell, n) && n == 1) ? 1 : 0;
        break;
    case C_COMP_CMD:
        item.comp_cmd = FromCsvText(cell);
        break;
    case C_INTERVAL:
        ReadFlag(cell, item.interval);
        break;
    case C_MINUTES:
        if (ToNumber(cell, n))
            item.minutes = n;
        break;
    case C_HOURS:
        if (ToNumber(cell, n))
            item.hours = n;
        break;
    case C_DAYS:
        if (ToNumber(cell, n))
            item.days = n;
        break;
    default:
        break;
    }
}

wxString ExportLine(const ConfigItem& item)
{
    const wxDateTime::Tm tm = item.last_check.IsValid() ? item.last_check.GetTm() : wxDateTime::Now().GetTm();
    const wxString fields[] = {ToCsvText(item.guid),
                               ToCsvText(item.address),
                               ToCsvText(item.alt_address),
                               ToCsvText(item.description),
                               Number(item.update_check),
                               ToCsvText(item.last_update),
                               Number(tm.year),
                               Number(tm.mon + 1),
                               Number(tm.mday),
                               Number(tm.hour),
                               Number(tm.min),
                               Number(tm.sec),
                               Number(item.last_size),
                               Number(item.prev_size),
                               Number(item.checksum),
                               Number(item.prev_checksum),
                               ToCsvText(item.content),
                               ToCsvText(item.prev_content),
                               ResultToText(item.result),
                               Flag(item.ping),
                               Number(item.ping_max_sequences),
                               Number(item.ping_max_interval),
                               PingResultToText(item.ping_result),
                               Number(item.ping_resp),
                               ToCsvText(item.ping_ip),
                               Number(item.state),
                               ToCsvText(JoinStrings(item.headers, "\t", true)),
                               Flag(item.post),
                               ToCsvText(item.post_fields),
                               ToCsvText(item.tag_start),
                               Flag(item.tag_start_regex),
                               ToCsvText(item.tag_stop),
                               Flag(item.tag_stop_regex),
                               ToCsvText(item.reg_ex),
                               ToCsvText(item.xml_xpath),
                               Flag(item.xml_xpath_html),
                               ToCsvText(item.json_xpath),
                               Flag(item.json_xpath_pointer),
                               Flag(item.interpreter),
                               Flag(item.interpreter_updates),
                               Flag(item.specific_value),
                               DataTypeToText(item.data_type),
                               ConditionToText(item.condition),
                               ToCsvText(item.value_cmp),
                               Flag(item.whitespace),
                               Flag(item.ignores),
                               ToCsvText(item.ignore_groups),
                               Flag(item.cookies),
                               TriggerToText(item.cmd_trigger),
                               ToCsvText(item.cmd),
                               ToCsvText(item.content_contains),
                               TriggerToText(item.snd_trigger),
                               ToCsvText(item.snd),
                               TriggerToText(item.comp_cmd_trigger),
                               ToCsvText(item.comp_cmd),
                               Flag(item.interval),
                               Number(item.minutes),
                               Number(item.hours),
                               Number(item.days)};
    static_assert(sizeof fields / sizeof fields[0] == sizeof kColumns / sizeof kColumns[0],
                  "one field per column");
    wxString line;
    for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i)
    {
        if (i > 0)
            line += ';';
        line += fields[i];
    }
    return line + '\n';
}
} // namespace

bool ConfigManager::ExportCsv(const wxString& path) const
{
    wxString text;
    for (const char* column : kColumns)
    {
        if (!text.empty())
            text += ';';
        text += column;
    }
    text += '\n';
    for (const ConfigItem& item : m_items)
        text += ExportLine(item);
    // Written in one atomic step: a failed export leaves any earlier file as
    // it was rather than half of a new one.
    return FileText::WriteAtomicUtf8(path, text);
}

bool ConfigManager::ImportCsv(const wxString& path, int& invalidRows)
{
    invalidRows = 0;
    LogManager* log = LogManager::Instance();
    log->AddLog(wxString::Format(_("Trying to import file: '%s'..."), path), LOG_LEVEL_DEFAULT,
                LOG_MSG_TYPE_NONE);

    CsvReadError error = CSV_OK;
    long row = 0;
    wxString line;
    const CsvTable table = ReadCsvFile(path, error, row, line);
    if (error != CSV_OK)
    {
        log->AddLog(wxString::Format(_("Import failed due to content errors (error %d, row %d)."),
                                     static_cast<int>(error), static_cast<int>(row)),
                    LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
        if (row != 0 && !line.empty())
            log->AddLog(wxString::Format("Content: '%s'", line), LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
        return false;
    }
    if (table.empty())
    {
        log->AddLog(_("Import failed due to empty content."), LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
        return false;
    }

    // Column positions by name; the last cell of a name counts.
    int position[C_COUNT];
    for (int& p : position)
        p = -1;
    const CsvRow& header = table.front();
    for (size_t cell = 0; cell < header.size(); ++cell)
    {
        const wxString name = header[cell].Lower();
        for (int c = 0; c < C_COUNT; ++c)
            if (name == kImportColumns[c])
                position[c] = static_cast<int>(cell);
    }

    for (size_t r = 1; r < table.size(); ++r)
    {
        const CsvRow& cells = table[r];
        ConfigItem item;
        for (int c = 0; c < C_COUNT; ++c)
            if (position[c] >= 0 && static_cast<size_t>(position[c]) < cells.size())
                ReadCell(item, c, cells[static_cast<size_t>(position[c])]);
        if (item.address.empty() || item.description.empty())
        {
            ++invalidRows;
            continue;
        }
        // The file's GUID column is never used: an imported item is new.
        item.guid = GuidGen::Instance()->GetGUID();
        AddOrReplaceItem(item);
    }
    return true;
}

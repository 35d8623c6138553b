/*
 * Turns a list of ignore rules into a semicolon-separated table and back. Writing builds the
 * complete text in memory, header first, and hands it to the atomic writer once. Reading maps
 * header names to cell positions, fills one rule per record through that map, lets IgnoreRuleKind
 * settle its type or drop it, and gathers the group names of the rules kept. Both directions share
 * the Column order and the name table.
 */
#include "IgnoreCsv.h"

#include <wx/intl.h>

#include "AsciiCase.h"
#include "CsvHelpers.h"
#include "FileText.h"
#include "IgnoreRuleChecks.h"
#include "LogManager.h"
#include "TextHelpers.h"

namespace
{
// The values index kColumnNames and the cells of RecordLine, so a new column needs its entry at
// the same index in both, ahead of COLUMN_COUNT.
enum Column
{
    COL_TYPE,
    COL_FROM_SEARCH,
    COL_TO_REPLACE,
    COL_KEEP,
    COL_REG_EX,
    COL_REG_EX_REPLACE,
    COL_REG_EX_FILTER,
    COL_LINE_BY_LINE,
    COL_KEEP_ON_MATCH,
    COL_APPLY_FOR_GROUP,
    COL_CASE_SENSITIVE,
    COL_GROUPS,
    COLUMN_COUNT
};

const char* const kColumnNames[COLUMN_COUNT] = {
    "type",          "from_search",     "to_replace",     "keep",
    "reg_ex",        "reg_ex_replace",  "reg_ex_filter",  "line_by_line",
    "keep_on_match", "apply_for_group", "case_sensitive", "groups"};

wxString Number(long value)
{
    return wxString::Format("%ld", value);
}

wxString Flag(bool value)
{
    return value ? "1" : "0";
}

// The import drops a text's trailing whitespace, so it is not written:
// otherwise a text of blanks behind a formula character would read back as
// the apostrophe put in front of it.
wxString Text(const wxString& value)
{
    wxString text = value;
    return ToCsvText(text.Trim(true), true);
}

wxString RecordLine(const IgnoreDefinition& rule)
{
    // The initialisers must stand in Column order: only the index ties a cell to its header, and a
    // swap would still compile.
    const wxString cells[COLUMN_COUNT] = {
        Number(rule.type),          Text(rule.from_search),    Text(rule.to_replace),
        Number(rule.keep),          Text(rule.reg_ex),         Text(rule.reg_ex_replace),
        Text(rule.reg_ex_filter),   Flag(rule.line_by_line),   Flag(rule.keep_on_match),
        Flag(rule.apply_for_group), Flag(rule.case_sensitive), Text(rule.groups)};
    wxString line;
    for (int c = 0; c < COLUMN_COUNT; ++c)
        line << cells[c] << (c + 1 < COLUMN_COUNT ? ';' : '\n');
    return line;
}

wxString ReadText(const wxString& cell)
{
    // The apostrophe of the export is taken back first; the trim then cuts the right end only, as
    // Text does when writing.
    wxString text = FromCsvText(cell);
    return text.Trim(true);
}

// A number cell as the toolkit reads base 10: leading blanks are allowed, a
// trailing one is not.
bool ReadNumber(const wxString& cell, long& value)
{
    long n = 0;
    if (!cell.ToLong(&n, 10))
        return false;
    value = n;
    return true;
}

// A cell that is not a number leaves the flag as it was: an empty case_sensitive cell keeps the
// default true, while "0" gives false and "2" gives true.
void ReadFlag(const wxString& cell, bool& flag)
{
    long n = 0;
    if (ReadNumber(cell, n))
        flag = n != 0;
}

// A column missing from the header, or a record too short to reach it, leaves the field at its
// IgnoreDefinition default, so a file without keep_on_match yields true there.
IgnoreDefinition ReadRecord(const CsvRow& cells, const int (&position)[COLUMN_COUNT], int number)
{
    IgnoreDefinition rule;
    rule.number = number;
    rule.hit_count = 0;
    // This must hold before cell is called, since cell indexes without a check and an absent
    // column has position -1.
    auto has = [&](Column c) { return position[c] >= 0 && static_cast<size_t>(position[c]) < cells.size(); };
    auto cell = [&](Column c) -> const wxString& { return cells[static_cast<size_t>(position[c])]; };
    long n = 0;
    // A number outside -1 to 3 becomes "not set" instead of failing the record, and IgnoreRuleKind
    // then infers the type from the pattern: 7 with only reg_ex filled ends as 2.
    if (has(COL_TYPE) && ReadNumber(cell(COL_TYPE), n))
        rule.type = (n >= IGNORE_TYPE_NOT_SET && n <= IGNORE_TYPE_REGEX_FILTER) ? static_cast<int>(n)
                                                                                : IGNORE_TYPE_NOT_SET;
    if (has(COL_KEEP) && ReadNumber(cell(COL_KEEP), n))
        rule.keep = static_cast<int>(n);
    const struct
    {
        Column column;
        wxString IgnoreDefinition::*field;
    } texts[] = {{COL_FROM_SEARCH, &IgnoreDefinition::from_search},
                 {COL_TO_REPLACE, &IgnoreDefinition::to_replace},
                 {COL_REG_EX, &IgnoreDefinition::reg_ex},
                 {COL_REG_EX_REPLACE, &IgnoreDefinition::reg_ex_replace},
                 {COL_REG_EX_FILTER, &IgnoreDefinition::reg_ex_filter},
                 {COL_GROUPS, &IgnoreDefinition::groups}};
    for (const auto& t : texts)
        if (has(t.column))
            rule.*(t.field) = ReadText(cell(t.column));
    const struct
    {
        Column column;
        bool IgnoreDefinition::*field;
    } flags[] = {{COL_LINE_BY_LINE, &IgnoreDefinition::line_by_line},
                 {COL_KEEP_ON_MATCH, &IgnoreDefinition::keep_on_match},
                 {COL_APPLY_FOR_GROUP, &IgnoreDefinition::apply_for_group},
                 {COL_CASE_SENSITIVE, &IgnoreDefinition::case_sensitive}};
    for (const auto& f : flags)
        if (has(f.column))
            ReadFlag(cell(f.column), rule.*(f.field));
    return rule;
}
} // namespace

bool WriteIgnoreCsv(const wxString& path, const std::vector<IgnoreDefinition>& rules)
{
    // An empty list still writes the header line, which names the pattern columns and so is not
    // refused on import.
    wxString text;
    for (int c = 0; c < COLUMN_COUNT; ++c)
        text << kColumnNames[c] << (c + 1 < COLUMN_COUNT ? ';' : '\n');
    for (const IgnoreDefinition& rule : rules)
        text += RecordLine(rule);
    return FileText::WriteAtomicUtf8(path, text);
}

wxString IgnoreCsvImport::DroppedWarning() const
{
    if (dropped == 0)
        return wxString();
    return wxString::Format(wxPLURAL("%d record of the file was not imported: it has no pattern, or more "
                                     "than one kind of pattern.",
                                     "%d records of the file were not imported: they have no pattern, or "
                                     "more than one kind of pattern.",
                                     dropped),
                            dropped);
}

IgnoreCsvImport ReadIgnoreCsv(const wxString& path)
{
    IgnoreCsvImport result;
    CsvTable table;
    // Success has to mean at least a header row, because front() and size() - 1 below rely on one.
    if (!ReadCsvFileToImport(path, true, table))
        return result;
    LogManager* log = LogManager::Instance();

    // Column positions by name; the last cell of a name counts.
    int position[COLUMN_COUNT];
    for (int& p : position)
        p = -1;
    const CsvRow& header = table.front();
    for (size_t cell = 0; cell < header.size(); ++cell)
    {
        // Columns may come in any order, and names that match no known column are skipped.
        const wxString name = AsciiLower(header[cell]);
        for (int c = 0; c < COLUMN_COUNT; ++c)
            if (name == kColumnNames[c])
                position[c] = static_cast<int>(cell);
    }
    // Without a pattern column no record can hold a rule: most likely the
    // file is separated by another character or is not an ignore file.
    if (position[COL_FROM_SEARCH] < 0 && position[COL_REG_EX] < 0 && position[COL_REG_EX_FILTER] < 0)
    {
        result.refusal = _("The file holds no ignore definitions: its first line names none of the "
                           "columns \"from_search\", \"reg_ex\" and \"reg_ex_filter\".\nThe cells must be "
                           "separated by \";\".");
        log->AddLog(_("Import failed: the header line names none of the pattern columns."), LOG_LEVEL_YELLOW,
                    LOG_MSG_TYPE_NONE);
        return result;
    }

    result.rules.reserve(table.size() - 1);
    for (size_t r = 1; r < table.size(); ++r)
    {
        // The record index becomes the rule's number, so a dropped record leaves a gap: with the
        // second of three dropped, the rules are numbered 1 and 3.
        IgnoreDefinition rule = ReadRecord(table[r], position, static_cast<int>(r));
        // Stored, a rule without exactly one pattern would end the list of
        // rules at that place when the settings are read next.
        const int kind = IgnoreRuleKind(rule);
        if (kind == IGNORE_TYPE_NOT_SET)
        {
            ++result.dropped;
            continue;
        }
        rule.type = kind;
        // The groups are read before the rule is moved into the list, as its strings hold nothing
        // reliable afterwards.
        for (const wxString& name : SplitString(rule.groups, "|", true))
            result.groups.Add(name);
        result.rules.push_back(std::move(rule));
    }
    RemoveDuplicateIgnoreGroups(result.groups);

    if (result.dropped > 0)
        log->AddLog(result.DroppedWarning(), LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
    // A file with only a header has nothing dropped and passes with an empty list; the refusal is
    // for files whose records were all dropped.
    if (result.rules.empty() && result.dropped > 0)
    {
        // Importing nothing would empty the user's list for a file of
        // unusable records.
        result.refusal = _("None of the records of the file holds a usable ignore definition.");
        result.groups.clear();
        return result;
    }
    result.ok = true;
    return result;
}

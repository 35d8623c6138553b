#include "CsvHelpers.h"

#include <cstdio>
#include <string>
#include <wx/intl.h>

#include "FileNames.h"
#include "FileText.h"
#include "LogManager.h"

namespace
{
// A spreadsheet runs a cell that begins with one of these as a formula; some
// skip a leading tab or carriage return first, so a cell beginning with
// those counts as well.
bool IsFormulaStart(wxUniChar ch)
{
    return ch == '=' || ch == '+' || ch == '-' || ch == '@' || ch == '\t' || ch == '\r';
}

bool IsLineBreak(wxUniChar ch)
{
    return ch == '\r' || ch == '\n';
}
} // namespace

wxString QuoteCsvField(const wxString& field, bool keepLineBreaks)
{
    wxString copy = field;
    bool quote = false;
    if (keepLineBreaks)
        quote = copy.find_first_of("\r\n") != wxString::npos;
    else
    {
        copy.Replace("\r", "");
        copy.Replace("\n", "");
    }
    if (field.Contains("\""))
    {
        copy.Replace("\"", "\"\"");
        return "\"" + copy + "\"";
    }
    if (quote || field.Contains(";"))
        return "\"" + copy + "\"";
    return copy;
}

wxString ToCsvText(const wxString& value, bool keepLineBreaks)
{
    if (!value.empty() && (IsFormulaStart(value[0]) || value[0] == '\''))
        return QuoteCsvField("'" + value, keepLineBreaks);
    return QuoteCsvField(value, keepLineBreaks);
}

wxString FromCsvText(const wxString& cell)
{
    if (cell.length() >= 2 && cell[0] == '\'' && (IsFormulaStart(cell[1]) || cell[1] == '\''))
        return cell.Mid(1);
    return cell;
}

CsvRow ParseCsvLine(const wxString& line, bool keepLineBreaks)
{
    enum State
    {
        Plain,
        Quoted,
        QuoteSeen
    } state = Plain;
    CsvRow row(1);
    for (wxUniChar ch : line)
    {
        if (ch < 32 && ch != '\t' && !(keepLineBreaks && state == Quoted && IsLineBreak(ch)))
            continue;
        switch (state)
        {
        case Plain:
            if (ch == '"')
                state = Quoted;
            else if (ch == ';')
                row.emplace_back();
            else
                row.back() += ch;
            break;
        case Quoted:
            if (ch == '"')
                state = QuoteSeen;
            else
                row.back() += ch;
            break;
        case QuoteSeen:
            if (ch == '"')
            {
                row.back() += ch;
                state = Quoted;
            }
            else
            {
                if (ch == ';')
                    row.emplace_back();
                state = Plain;
            }
            break;
        }
    }
    return row;
}

namespace
{
// Where the line from pos on ends (end) and the next one begins (next).
// With lfLines only LF and CR LF end a line: a lone CR is part of it.
void FindLineEnd(const wxString& text, size_t pos, bool lfLines, size_t& end, size_t& next)
{
    end = lfLines ? text.find('\n', pos) : text.find_first_of("\r\n", pos);
    if (end == wxString::npos)
    {
        end = next = text.length();
        return;
    }
    next = end + 1;
    if (lfLines && end > pos && text[end - 1] == '\r')
        --end;
    else if (!lfLines && text[end] == '\r' && next < text.length() && text[next] == '\n')
        ++next;
}

// Whether the record holds a line break outside quotes.
bool HasBareLineBreak(const wxString& record)
{
    bool quoted = false;
    for (wxUniChar ch : record)
    {
        if (ch == '"')
            quoted = !quoted;
        else if (!quoted && IsLineBreak(ch))
            return true;
    }
    return false;
}

// The next record of the text from pos on: one line, or with
// quotedLineBreaks as many lines as a quote stays open (an odd number of
// double quotes so far), their line breaks kept. Empty lines before it are
// skipped; lines counts the lines that are not empty, first is the number of
// the record's first line. False at the end of the text.
bool NextRecord(const wxString& text, size_t& pos, bool quotedLineBreaks, bool lfLines, long& lines,
                long& first, wxString& record)
{
    record.clear();
    first = 0;
    bool open = false;
    while (pos < text.length())
    {
        size_t end = 0;
        size_t next = 0;
        FindLineEnd(text, pos, lfLines, end, next);
        if (end > pos)
        {
            ++lines;
            if (first == 0)
                first = lines;
            const wxString line = text.substr(pos, end - pos);
            record += line;
            if (quotedLineBreaks)
                for (wxUniChar ch : line)
                    if (ch == '"')
                        open = !open;
        }
        else if (first == 0)
        {
            pos = next;
            continue;
        }
        if (!open || next == end)
        {
            pos = next;
            return true;
        }
        record += text.substr(end, next - end);
        pos = next;
    }
    return first != 0;
}
} // namespace

CsvTable ParseCsvText(const wxString& text, bool quotedLineBreaks, CsvReadError& error, long& lineNumber,
                      wxString& lineText)
{
    error = CSV_OK;
    CsvTable table;
    size_t pos = 0;
    long lines = 0;
    long first = 0;
    size_t columns = 0;
    wxString record;
    // In a file of LF lines a lone CR ends no line: it is a stray character
    // that spoils its record alone, not every record after it.
    const bool lfLines = quotedLineBreaks && text.find('\n') != wxString::npos;
    while (NextRecord(text, pos, quotedLineBreaks, lfLines, lines, first, record))
    {
        record.Trim(true);
        if (record.empty())
            continue;
        if (lfLines && !table.empty() && HasBareLineBreak(record))
        {
            table.emplace_back();
            continue;
        }
        CsvRow row = ParseCsvLine(record, quotedLineBreaks);
        if (row.size() == 1 && row[0].empty())
            continue;
        if (table.empty())
            columns = row.size();
        else if (row.size() != columns)
        {
            error = CSV_ERROR_COLUMNS;
            lineNumber = first;
            lineText = record;
            break;
        }
        table.push_back(std::move(row));
    }
    return table;
}

CsvTable ReadCsvFile(const wxString& path, CsvReadError& error, long& lineNumber, wxString& lineText,
                     bool quotedLineBreaks)
{
    error = CSV_OK;
    CsvTable table;

    FILE* f = ::fopen(FileNames::Native(path).c_str(), "rb");
    if (f == nullptr)
    {
        error = CSV_ERROR_OPEN;
        return table;
    }
    std::string bytes;
    char buffer[65536];
    size_t n;
    while ((n = ::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    if (::ferror(f))
    {
        error = CSV_ERROR_READ;
        ::fclose(f);
        return table;
    }

    table = ParseCsvText(FileText::Decode(bytes), quotedLineBreaks, error, lineNumber, lineText);
    if (::fclose(f) != 0)
        error = CSV_ERROR_CLOSE;
    return table;
}

bool ReadCsvFileToImport(const wxString& path, bool quotedLineBreaks, CsvTable& table)
{
    LogManager* log = LogManager::Instance();
    log->AddLog(wxString::Format(_("Trying to import file: '%s'..."), path), LOG_LEVEL_DEFAULT,
                LOG_MSG_TYPE_NONE);
    CsvReadError error = CSV_OK;
    long row = 0;
    wxString line;
    table = ReadCsvFile(path, error, row, line, quotedLineBreaks);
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
    return true;
}

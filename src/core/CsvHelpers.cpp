#include "CsvHelpers.h"

#include <cstdio>
#include <string>
#include <wx/tokenzr.h>

#include "FileText.h"

wxString QuoteCsvField(const wxString& field)
{
    wxString copy = field;
    copy.Replace("\r", "");
    copy.Replace("\n", "");
    if (field.Contains("\""))
    {
        copy.Replace("\"", "\"\"");
        return "\"" + copy + "\"";
    }
    if (field.Contains(";"))
        return "\"" + copy + "\"";
    return copy;
}

namespace
{
// Some spreadsheets skip a leading tab or carriage return before they look
// for a formula, so a cell beginning with those counts as well.
bool IsFormulaStart(wxUniChar ch)
{
    return ch == '=' || ch == '+' || ch == '-' || ch == '@' || ch == '\t' || ch == '\r';
}
} // namespace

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

CsvRow ParseCsvLine(const wxString& line)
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
        if (ch < 32 && ch != '\t')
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

CsvTable ReadCsvFile(const wxString& path, CsvReadError& error, long& lineNumber, wxString& lineText)
{
    error = CSV_OK;
    CsvTable table;

    FILE* f = ::fopen(path.utf8_str(), "rb");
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

    const wxString text = FileText::Decode(bytes);
    wxStringTokenizer lines(text, "\r\n", wxTOKEN_DEFAULT);
    long counter = 0;
    size_t columns = 0;
    while (lines.HasMoreTokens())
    {
        wxString line = lines.GetNextToken();
        ++counter;
        line.Trim(true);
        if (line.empty())
            continue;
        CsvRow row = ParseCsvLine(line);
        if (row.size() == 1 && row[0].empty())
            continue;
        if (table.empty())
            columns = row.size();
        else if (row.size() != columns)
        {
            error = CSV_ERROR_COLUMNS;
            lineNumber = counter;
            lineText = line;
            break;
        }
        table.push_back(std::move(row));
    }
    if (::fclose(f) != 0)
        error = CSV_ERROR_CLOSE;
    return table;
}

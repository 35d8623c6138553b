// The program's ";"-separated CSV files: one record per line, fields
// optionally in double quotes (two double quotes stand for one).
#pragma once

#include <vector>
#include <wx/string.h>

enum CsvReadError
{
    CSV_OK = 0,
    CSV_ERROR_OPEN = 1,
    CSV_ERROR_READ = 2,
    CSV_ERROR_COLUMNS = 3,
    CSV_ERROR_CLOSE = 4
};

using CsvRow = std::vector<wxString>;
using CsvTable = std::vector<CsvRow>;

// The field as it is written: line breaks removed, quoted when it holds a
// double quote or ";".
wxString QuoteCsvField(const wxString& field);

// A cell for a spreadsheet: a text that a spreadsheet would run as a formula
// (or that already begins with an apostrophe) gets one apostrophe in front,
// which spreadsheets show as plain text; then QuoteCsvField. FromCsvText takes
// exactly that apostrophe away again, so every value reads back as it was
// (line breaks aside, which QuoteCsvField removes).
wxString ToCsvText(const wxString& value);
wxString FromCsvText(const wxString& cell);

// One line without its line end; at least one field.
CsvRow ParseCsvLine(const wxString& line);

// The whole file. On CSV_ERROR_COLUMNS, lineNumber and lineText name the row
// whose field count differs from the first row's; the rows before it are kept.
CsvTable ReadCsvFile(const wxString& path, CsvReadError& error, long& lineNumber, wxString& lineText);

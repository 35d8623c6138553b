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
// double quote or ";". With keepLineBreaks the line breaks stay, inside
// quotes, for a reader that takes quoted line breaks.
wxString QuoteCsvField(const wxString& field, bool keepLineBreaks = false);

// One line without its line end; at least one field. With keepLineBreaks a
// CR or LF inside quotes is kept; every other control character but TAB is
// dropped.
CsvRow ParseCsvLine(const wxString& line, bool keepLineBreaks = false);

// A cell for a spreadsheet: a text that a spreadsheet would run as a formula
// (or that already begins with an apostrophe) gets one apostrophe in front,
// which spreadsheets show as plain text; then QuoteCsvField. FromCsvText takes
// exactly that apostrophe away again, so every value reads back as it was
// (line breaks aside, unless kept).
wxString ToCsvText(const wxString& value, bool keepLineBreaks = false);
wxString FromCsvText(const wxString& cell);

// The rows of a whole text; empty lines are skipped, each record loses its
// trailing whitespace. With quotedLineBreaks a line that leaves a quote open
// continues on the next line, its line break kept in the field; and in a
// text of LF (or CR LF) lines a lone CR outside quotes ends no line: the
// data row that holds it is read as a row of no fields, for the caller to
// refuse (a text without LF keeps CR as its line end). On
// CSV_ERROR_COLUMNS, lineNumber (counted among the lines that are not empty)
// and lineText name the row whose field count differs from the first row's;
// the rows before it are kept.
CsvTable ParseCsvText(const wxString& text, bool quotedLineBreaks, CsvReadError& error, long& lineNumber,
                      wxString& lineText);

// The whole file, as ParseCsvText reads it.
CsvTable ReadCsvFile(const wxString& path, CsvReadError& error, long& lineNumber, wxString& lineText,
                     bool quotedLineBreaks = false);

// The first steps of every CSV import: logs that the file is tried, reads it
// and logs why it failed (a read or column error with the offending line, or
// no content). True with at least the header row in table.
bool ReadCsvFileToImport(const wxString& path, bool quotedLineBreaks, CsvTable& table);

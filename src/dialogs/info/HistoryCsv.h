// Writes a history list to a ";"-separated UTF-8 file without byte-order
// mark: a fixed header line of column names, then one line per list line,
// every line ending with one line feed. Cells go through the program's CSV
// quoting (ToCsvText), so a ";", a quote, a line break or a formula in
// recorded content can neither break the file nor run in a spreadsheet.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <wx/string.h>

// The cell text of a list line (0 to lines - 1) and a column.
using HistoryCellSource = std::function<wxString(size_t line, int column)>;

// False when the file cannot be created, or a write, the flush or the close
// fails; what was written up to then stays in the file.
bool WriteHistoryCsv(const wxString& path, const std::vector<const char*>& header, size_t lines,
                     const HistoryCellSource& cell);

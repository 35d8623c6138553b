/*
 * Builds each line in memory and writes it whole, stopping at the first failed write.
 */
#include "HistoryCsv.h"

#include <cstdio>
#include <string>

#include "CsvHelpers.h"
#include "FileNames.h"

namespace
{
bool Write(std::FILE* file, const std::string& bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}
} // namespace

bool WriteHistoryCsv(const wxString& path, const std::vector<const char*>& header, size_t lines,
                     const HistoryCellSource& cell)
{
    // Mode "w" empties an existing file at once, before any line is written.
    std::FILE* file = std::fopen(FileNames::Native(path).c_str(), "w");
    if (file == nullptr)
        return false;

    std::string line;
    for (size_t column = 0; column < header.size(); ++column)
    {
        // Column names go out unquoted, unlike cells, so they must contain no ";", quote or line
        // break.
        line += header[column];
        line += column + 1 < header.size() ? ';' : '\n';
    }
    bool ok = Write(file, line);

    const int columns = static_cast<int>(header.size());
    for (size_t i = 0; ok && i < lines; ++i)
    {
        line.clear();
        for (int column = 0; column < columns; ++column)
        {
            line += ToCsvText(cell(i, column)).utf8_string();
            line += column + 1 < columns ? ';' : '\n';
        }
        ok = Write(file, line);
    }

    // Output is buffered, so a full disk may show only here or at the close. The close runs even
    // after a failure, to release the file.
    if (ok && std::fflush(file) != 0)
        ok = false;
    if (std::fclose(file) != 0)
        ok = false;
    return ok;
}

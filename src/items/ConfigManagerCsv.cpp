// Item CSV: ";"-separated, a header line of column names, one item per line.
// The import reads the columns of an item's settings and its GUID; a row
// whose GUID is already listed is skipped, and a row with a value the item
// editor would not allow is refused, each counted for the summary.
#include "ConfigManager.h"

#include <climits>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>
#include <wx/intl.h>

#include "AsciiCase.h"
#include "CsvHelpers.h"
#include "FileText.h"
#include "GuidGen.h"
#include "ItemField.h"
#include "LogManager.h"
#include "StringHash.h"
#include "TextHelpers.h"

namespace
{
wxString CsvNumber(long long value)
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

wxString TrimEnd(const wxString& text)
{
    wxString copy = text;
    copy.Trim(true);
    return copy;
}

// A one-line field takes a quoted line break as a blank.
wxString OneLine(wxString text)
{
    text.Replace("\r\n", " ");
    text.Replace("\r", " ");
    text.Replace("\n", " ");
    return text;
}

// Reads the cell into the field; false when the cell holds a value the item
// editor would not allow (an empty number cell leaves the default).
bool ReadCell(ConfigItem& item, const ItemField& field, const wxString& cell)
{
    long n = 0;
    const bool blank = cell.find_first_not_of(" \t") == wxString::npos;
    switch (field.kind)
    {
    case ItemField::TEXT:
        field.Of<wxString>(item) = FromCsvText(cell);
        return true;
    case ItemField::LINE:
        field.Of<wxString>(item) = FromCsvText(TrimEnd(OneLine(cell)));
        return true;
    case ItemField::SIGNED:
        if (blank)
            return true;
        if (!ToNumber(cell, n) || !field.Allows(n))
            return false;
        field.Of<int32_t>(item) = static_cast<int32_t>(n);
        return true;
    case ItemField::CODE:
        // The export writes the texts of codes; a number is read as well.
        return blank || field.ReadCode(cell, field.Of<int32_t>(item));
    case ItemField::UNSIGNED:
    {
        if (blank)
            return true;
        unsigned long u = 0;
        if (!cell.ToULong(&u, 10) || !field.Allows(static_cast<int64_t>(u)))
            return false;
        field.Of<uint32_t>(item) = static_cast<uint32_t>(u);
        return true;
    }
    case ItemField::FLAG:
        if (blank)
            return true;
        if (!ToNumber(cell, n))
            return false;
        field.Of<bool>(item) = n != 0;
        return true;
    case ItemField::LIST:
        field.Of<wxArrayString>(item) = SplitString(FromCsvText(cell), "\t", true);
        return true;
    case ItemField::DATE: // results are never imported
        return true;
    }
    return true;
}

// The rows an import names one by one in the log; the summary counts all.
const size_t kRowsLogged = 20;

// Logs a line about one data row, the first kRowsLogged of them.
void LogRow(size_t& logged, const wxString& text)
{
    LogManager* log = LogManager::Instance();
    if (logged < kRowsLogged)
        log->AddLog(text, LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
    else if (logged == kRowsLogged)
        log->AddLog(_("Further rows of the file with faults are not listed one by one."), LOG_LEVEL_YELLOW,
                    LOG_MSG_TYPE_NONE);
    ++logged;
}

wxString HeaderLine()
{
    wxString line;
    for (const ItemField::Column& column : ItemField::Columns())
        if (column.field->Exported())
            line += column.name + ';';
    line.Last() = '\n';
    return line;
}

wxString ExportLine(const ConfigItem& item)
{
    wxString line;
    long long parts[6] = {0, 0, 0, 0, 0, 0};
    for (const ItemField::Column& column : ItemField::Columns())
    {
        const ItemField& field = *column.field;
        if (!field.Exported())
            continue;
        switch (field.kind)
        {
        case ItemField::TEXT:
        case ItemField::LINE:
            line += ToCsvText(field.Of<wxString>(item));
            break;
        case ItemField::SIGNED:
            line += CsvNumber(field.Of<int32_t>(item));
            break;
        case ItemField::UNSIGNED:
            line += CsvNumber(field.Of<uint32_t>(item));
            break;
        case ItemField::CODE:
            line += field.codec->toText(field.Of<int32_t>(item));
            break;
        case ItemField::FLAG:
            line += Flag(field.Of<bool>(item));
            break;
        case ItemField::LIST:
            line += ToCsvText(JoinStrings(field.Of<wxArrayString>(item), "\t", true));
            break;
        case ItemField::DATE:
            if (column.part == 0)
                ItemField::DateParts(field.Of<wxDateTime>(item), parts);
            line += CsvNumber(parts[column.part]);
            break;
        }
        line += ';';
    }
    line.Last() = '\n';
    return line;
}
} // namespace

bool ConfigManager::ExportCsv(const wxString& path) const
{
    wxString text = HeaderLine();
    for (const ConfigItem& item : m_items)
        text += ExportLine(item);
    // Written in one atomic step: a failed export leaves any earlier file as
    // it was rather than half of a new one.
    return FileText::WriteAtomicUtf8(path, text);
}

bool ConfigManager::ImportCsv(const wxString& path, int& invalidRows)
{
    CsvImportReport report;
    const bool ok = ImportCsv(path, report, nullptr);
    invalidRows = report.invalidRows;
    return ok;
}

bool ConfigManager::ImportCsv(const wxString& path, CsvImportReport& report, const ConfigManager* known)
{
    std::vector<ConfigItem> items;
    if (!ReadCsvItems(path, report, known, items))
        return false;
    const size_t read = items.size();
    report.addedRows = static_cast<int>(read - AppendNewItems(std::move(items)));
    return true;
}

bool ConfigManager::ReadCsvItems(const wxString& path, CsvImportReport& report, const ConfigManager* known,
                                 std::vector<ConfigItem>& items) const
{
    report = CsvImportReport();
    items.clear();
    CsvTable table;
    // A quoted cell may hold line breaks (a spreadsheet writes them so).
    if (!ReadCsvFileToImport(path, true, table))
        return false;

    // Column positions of the fields the import reads, by name; the last
    // cell of a name counts.
    const std::vector<ItemField>& fields = ItemField::All();
    std::vector<int> position(fields.size(), -1);
    int guidColumn = -1;
    const CsvRow& header = table.front();
    for (size_t cell = 0; cell < header.size(); ++cell)
    {
        const wxString name = AsciiLower(header[cell]);
        if (name == "guid")
            guidColumn = static_cast<int>(cell);
        for (size_t f = 0; f < fields.size(); ++f)
            if (fields[f].Imported() && name == fields[f].name)
                position[f] = static_cast<int>(cell);
    }

    report.dataRows = static_cast<int>(table.size() - 1);
    for (size_t f = 0; f < fields.size(); ++f)
        if ((std::strcmp(fields[f].name, "address") == 0 ||
             std::strcmp(fields[f].name, "description") == 0) &&
            position[f] < 0)
            report.itemColumns = false;

    size_t logged = 0;
    items.reserve(table.size() - 1);
    // The GUIDs the rows read so far were given.
    std::unordered_set<wxString, StringHash> taken;
    const auto listed = [this, known](const wxString& guid)
    { return IndexOf(guid) < GetCount() || (known != nullptr && known->IndexOf(guid) < known->GetCount()); };
    for (size_t r = 1; r < table.size(); ++r)
    {
        const CsvRow& cells = table[r];
        const unsigned long row = static_cast<unsigned long>(r);
        if (cells.empty())
        {
            // A stray line break cuts a row at a place nobody can tell.
            ++report.invalidRows;
            LogRow(logged,
                   wxString::Format(_("Data row %lu refused: it holds a line break outside quotes."), row));
            continue;
        }
        // Filled in place: a copy of an item costs as much as reading it.
        ConfigItem& item = items.emplace_back();
        const ItemField* refused = nullptr;
        wxString refusedCell;
        for (size_t f = 0; f < fields.size() && refused == nullptr; ++f)
        {
            if (position[f] < 0 || static_cast<size_t>(position[f]) >= cells.size())
                continue;
            const wxString& cell = cells[static_cast<size_t>(position[f])];
            if (!ReadCell(item, fields[f], cell))
            {
                refused = &fields[f];
                refusedCell = cell;
            }
        }
        if (refused != nullptr)
        {
            // Taken with a default in place of the value, the item would
            // check something else than the file says.
            ++report.invalidRows;
            LogRow(logged, wxString::Format(_("Data row %lu refused: the column '%s' holds '%s', which the "
                                              "item editor does not allow."),
                                            row, refused->name, refusedCell));
            items.pop_back();
            continue;
        }
        if (item.address.empty() || item.description.empty())
        {
            ++report.invalidRows;
            LogRow(logged, wxString::Format(_("Data row %lu refused: an item needs an address and a "
                                              "description."),
                                            row));
            items.pop_back();
            continue;
        }
        // The GUID keeps an item's content files and history; an item the
        // list already holds is not taken twice.
        const wxString guid = guidColumn >= 0 && static_cast<size_t>(guidColumn) < cells.size()
                                  ? wxString(cells[static_cast<size_t>(guidColumn)]).Trim(true).Trim(false)
                                  : wxString();
        const bool wellFormed = IsWellFormedGuid(guid);
        if (wellFormed && listed(guid))
        {
            ++report.knownRows;
            items.pop_back();
            continue;
        }
        const bool repeated = wellFormed && taken.count(guid) != 0;
        if (wellFormed && !repeated)
            item.guid = guid;
        else
        {
            do
                item.guid = GuidGen::Instance()->GetGUID();
            while (taken.count(item.guid) != 0 || listed(item.guid));
            if (!guid.empty())
                LogRow(logged,
                       wxString::Format(repeated ? _("Data row %lu: the GUID '%s' occurs twice in the file; "
                                                     "the item got a new GUID: %s")
                                                 : _("Data row %lu: the invalid GUID '%s' was replaced by a "
                                                     "new GUID: %s"),
                                        row, guid, item.guid));
        }
        taken.insert(item.guid);
    }
    return true;
}

// Item CSV: ";"-separated, a header line of column names, one item per line.
// The import reads only the columns of an item's settings and always makes
// new items with GUIDs of their own.
#include "ConfigManager.h"

#include <climits>
#include <string>
#include <vector>
#include <wx/intl.h>

#include "CsvHelpers.h"
#include "FileText.h"
#include "GuidGen.h"
#include "ItemField.h"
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

void ReadCell(ConfigItem& item, const ItemField& field, const wxString& cell)
{
    long n = 0;
    switch (field.kind)
    {
    case ItemField::TEXT:
        field.Of<wxString>(item) = FromCsvText(cell);
        break;
    case ItemField::LINE:
        field.Of<wxString>(item) = FromCsvText(TrimEnd(cell));
        break;
    case ItemField::SIGNED:
        field.Of<int32_t>(item) = (ToNumber(cell, n) && field.InRange(n)) ? n : field.Default<int32_t>();
        break;
    case ItemField::CODE:
        // The export writes the texts of codes; a number is read as well.
        if (ToNumber(cell, n))
            field.Of<int32_t>(item) = field.InRange(n) ? n : field.Default<int32_t>();
        else
            field.Of<int32_t>(item) =
                field.codec->numeric ? field.Default<int32_t>() : field.codec->fromText(cell);
        break;
    case ItemField::UNSIGNED:
    {
        unsigned long u = 0;
        if (cell.ToULong(&u, 10) && field.Accepts(u))
            field.Of<uint32_t>(item) = static_cast<uint32_t>(u);
        break;
    }
    case ItemField::FLAG:
        if (ToNumber(cell, n))
            field.Of<bool>(item) = n != 0;
        break;
    case ItemField::LIST:
        field.Of<wxArrayString>(item) = SplitString(FromCsvText(cell), "\t", true);
        break;
    case ItemField::DATE: // results are never imported
        break;
    }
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
    invalidRows = 0;
    CsvTable table;
    if (!ReadCsvFileToImport(path, false, table))
        return false;

    // Column positions of the fields the import reads, by name; the last
    // cell of a name counts.
    const std::vector<ItemField>& fields = ItemField::All();
    std::vector<int> position(fields.size(), -1);
    const CsvRow& header = table.front();
    for (size_t cell = 0; cell < header.size(); ++cell)
    {
        const wxString name = header[cell].Lower();
        for (size_t f = 0; f < fields.size(); ++f)
            if (fields[f].Imported() && name == fields[f].name)
                position[f] = static_cast<int>(cell);
    }

    for (size_t r = 1; r < table.size(); ++r)
    {
        const CsvRow& cells = table[r];
        ConfigItem item;
        for (size_t f = 0; f < fields.size(); ++f)
            if (position[f] >= 0 && static_cast<size_t>(position[f]) < cells.size())
                ReadCell(item, fields[f], cells[static_cast<size_t>(position[f])]);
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

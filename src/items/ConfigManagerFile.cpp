// The item list file: XML, written in UTF-8 and read in the charset it
// declares, root "ZelvanorConfig" version "1.4", one
// "Page" element per item whose attributes hold the fields and whose text is
// the address. The file is replaced atomically; the checksum marker goes in
// with the last save of a run, in the same write. Written directly and read
// with pugixml: the list may hold thousands of items.
#include "ConfigManager.h"
#include "StringHash.h"

#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>
#include <wx/filename.h>
#include <wx/intl.h>

#include "AppConfigManager.h"
#include "FileNames.h"
#include "AsciiCase.h"
#include "CrcMarker.h"
#include "FileText.h"
#include "GuidGen.h"
#include "ItemField.h"
#include "LogManager.h"
#include "SecretRedaction.h"
#include "StandardDirs.h"
#include "TextHelpers.h"
#include "WebDecoder.h"
#include "WebEncodings.h"

namespace
{
const char* const kRootName = "ZelvanorConfig";
const char* const kPageName = "Page";
const char* const kVersionMajor = "1";
const char* const kVersionMinor = "4";

// The address is the element's text, not an attribute.
bool IsElementText(const ItemField& field)
{
    return field.member == ItemField::Member(&ConfigItem::address);
}

// A date is read from six attributes into these, and made into a date once
// the element's attributes are read.
struct DateParts
{
    long long value[6] = {0, 0, 0, 0, 0, 0};
    bool present[6] = {false, false, false, false, false, false};
};

// One attribute of a "Page": its column, and for a date which of the
// element's dates it is.
struct Attribute
{
    const ItemField::Column* column;
    size_t date;
    std::string prefix; // ` name="`, as the writer puts it before the value
};

// The attributes of a "Page" in the order they are written, and the reader's
// lookup of their names.
class Attributes
{
public:
    Attributes()
    {
        for (const ItemField::Column& column : ItemField::Columns())
        {
            const ItemField& field = *column.field;
            if (IsElementText(field))
                continue;
            size_t date = 0;
            if (field.kind == ItemField::DATE)
            {
                if (column.part == 0)
                    m_dates.push_back(&field);
                date = m_dates.size() - 1;
            }
            m_list.push_back({&column, date, " " + column.name + "=\""});
        }
        for (const Attribute& attribute : m_list)
            m_index.emplace(attribute.column->name, &attribute);
    }

    const std::vector<Attribute>& List() const { return m_list; }
    const std::vector<const ItemField*>& Dates() const { return m_dates; }

    const Attribute* Find(const char* name) const
    {
        const auto found = m_index.find(name);
        return found == m_index.end() ? nullptr : found->second;
    }

private:
    std::vector<Attribute> m_list; // complete before the index refers to it
    std::vector<const ItemField*> m_dates;
    std::unordered_map<std::string_view, const Attribute*> m_index;
};

const Attributes& PageAttributes()
{
    static const Attributes attributes;
    return attributes;
}

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

// A whole base-10 number between blanks, with an optional sign; false when
// the text is anything else or the number is outside [min, max].
bool ParseSigned(const char* text, long long min, long long max, long long& value, bool allowSign = true)
{
    while (IsBlank(*text))
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+')
    {
        if (!allowSign)
            return false;
        negative = *text == '-';
        ++text;
    }
    if (*text < '0' || *text > '9')
        return false;
    long long number = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        number = number * 10 + (*text - '0');
        if (number > 0xFFFFFFFFLL)
            return false;
    }
    while (IsBlank(*text))
        ++text;
    if (*text != '\0')
        return false;
    value = negative ? -number : number;
    return value >= min && value <= max;
}

// Unsigned fields take digits only: a minus sign makes the text invalid
// rather than wrapping round to a huge number.
bool ParseUnsigned(const char* text, uint32_t& value)
{
    long long number = 0;
    if (!ParseSigned(text, 0, 0xFFFFFFFFLL, number, false))
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}

// The parser hands out UTF-8; bytes that are not (a file declared as UTF-8
// but written otherwise) are taken as Latin-1 rather than lost.
wxString Text(const char* utf8)
{
    if (*utf8 == '\0')
        return wxString();
    size_t length = 0;
    bool ascii = true;
    for (; utf8[length] != '\0'; ++length)
        ascii = ascii && static_cast<unsigned char>(utf8[length]) < 0x80;
    if (ascii) // most values: no conversion needed
        return wxString::FromAscii(utf8, length);
    wxString text = wxString::FromUTF8(utf8);
    if (text.empty())
        text = wxString(utf8, wxConvISO8859_1);
    return text;
}

bool IsXmlChar(wchar_t ch)
{
    const uint32_t c = static_cast<uint32_t>(ch);
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Appends the text as UTF-8, escaped for an attribute value (tabs and line
// breaks as references, so they read back exactly) or for element text.
// XML 1.0 cannot hold control characters, not even as references: one such
// character from downloaded content would make the whole file unreadable, so
// they are left out.
void AppendEscaped(std::string& out, const wxString& text, bool attribute)
{
    const wchar_t* p = text.wc_str();
    const size_t length = text.length();
    for (size_t i = 0; i < length; ++i)
    {
        const wchar_t ch = p[i];
        switch (ch)
        {
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        case '\r':
            out += "&#xD;";
            continue;
        case '"':
            out += attribute ? "&quot;" : "\"";
            continue;
        case '\t':
            out += attribute ? "&#x9;" : "\t";
            continue;
        case '\n':
            out += attribute ? "&#xA;" : "\n";
            continue;
        default:
            break;
        }
        if (!IsXmlChar(ch))
            continue;
        AppendUtf8(out, static_cast<uint32_t>(ch));
    }
}

// Moves the value into the field: the toolkit's strings cannot be moved,
// and copying every value of thousands of items costs more than parsing.
void Take(wxString& field, const char* utf8)
{
    wxString value = Text(utf8);
    field.swap(value);
}

// The local time made of the parts, each of which falls back to the current
// time's when missing or out of range. An impossible date of valid parts
// (31 February) takes the month's last day.
wxDateTime MakeDate(const long long parts[6], const bool present[6], const long long fallback[6])
{
    static const long long kMin[6] = {1901, 1, 1, 0, 0, 0};
    static const long long kMax[6] = {2099, 12, 31, 23, 59, 59};
    long long v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = (present[i] && parts[i] >= kMin[i] && parts[i] <= kMax[i]) ? parts[i] : fallback[i];
    const wxDateTime::Month month = static_cast<wxDateTime::Month>(v[1] - 1);
    const long long lastDay = wxDateTime::GetNumberOfDays(month, static_cast<int>(v[0]));
    if (v[2] > lastDay)
        v[2] = lastDay;
    wxDateTime result;
    result.Set(static_cast<wxDateTime::wxDateTime_t>(v[2]), month, static_cast<int>(v[0]),
               static_cast<wxDateTime::wxDateTime_t>(v[3]), static_cast<wxDateTime::wxDateTime_t>(v[4]),
               static_cast<wxDateTime::wxDateTime_t>(v[5]), 0);
    return result;
}

// A number of a "Page" that its field does not allow, read as the default.
struct RefusedValue
{
    const ItemField* field;
    const char* text; // the attribute's value, in the parsed document
};

// One "Page" element into an item; the GUID is checked by the caller.
// now: the current local time as year, month (1 to 12), day, hour, minute,
// second. The numbers and codes are held to the values the item editor can
// store; the others are listed in refused.
void ReadPage(const pugi::xml_node& page, const long long now[6], ConfigItem& item,
              std::vector<RefusedValue>& refused)
{
    item.result = 0; // a missing "result" reads as its default text "OK"

    wxString address;
    Take(address, page.text().get());
    address.Replace("\r", "");
    address.Replace("\n", "");
    address.Trim(true).Trim(false);
    item.address.swap(address);

    const Attributes& attributes = PageAttributes();
    std::vector<DateParts> dates(attributes.Dates().size());
    for (pugi::xml_attribute attr = page.first_attribute(); attr; attr = attr.next_attribute())
    {
        const Attribute* attribute = attributes.Find(attr.name());
        if (attribute == nullptr)
            continue;
        const ItemField& field = *attribute->column->field;
        const char* v = attr.value();
        switch (field.kind)
        {
        case ItemField::TEXT:
        case ItemField::LINE:
            Take(field.Of<wxString>(item), v);
            break;
        case ItemField::SIGNED:
        {
            long long n = 0;
            const bool allowed = ParseSigned(v, INT32_MIN, INT32_MAX, n) && field.Allows(n);
            field.Of<int32_t>(item) = allowed ? static_cast<int32_t>(n) : field.Default<int32_t>();
            if (!allowed)
                refused.push_back({&field, v});
            break;
        }
        case ItemField::UNSIGNED:
        {
            uint32_t n = 0;
            const bool allowed = ParseUnsigned(v, n) && field.Allows(n);
            field.Of<uint32_t>(item) = allowed ? n : field.Default<uint32_t>();
            if (!allowed)
                refused.push_back({&field, v});
            break;
        }
        case ItemField::CODE:
            if (!field.ReadCode(Text(v), field.Of<int32_t>(item)))
            {
                field.Of<int32_t>(item) = field.Default<int32_t>();
                refused.push_back({&field, v});
            }
            break;
        case ItemField::FLAG:
            field.Of<bool>(item) = v[0] == '1' && v[1] == '\0'; // only "1" is true
            break;
        case ItemField::LIST:
            field.Of<wxArrayString>(item) = SplitString(Text(v), "\t", true);
            break;
        case ItemField::DATE:
        {
            DateParts& date = dates[attribute->date];
            const int part = attribute->column->part;
            date.present[part] = ParseSigned(v, INT32_MIN, INT32_MAX, date.value[part]);
            break;
        }
        }
    }
    for (size_t i = 0; i < attributes.Dates().size(); ++i)
        attributes.Dates()[i]->Of<wxDateTime>(item) = MakeDate(dates[i].value, dates[i].present, now);
    // Being checked never survives a reload.
    item.state &= ~static_cast<uint32_t>(ITEM_STATE_CHECKING);
}

void AppendNumber(std::string& out, long long value)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%lld", value);
    out += buffer;
}

// One "Page" element, indented under the root, with every attribute in order.
void WritePage(std::string& out, const ConfigItem& item)
{
    out += "  <Page";
    long long parts[6] = {0, 0, 0, 0, 0, 0};
    for (const Attribute& attribute : PageAttributes().List())
    {
        const ItemField& field = *attribute.column->field;
        const int part = attribute.column->part;
        out += attribute.prefix;
        switch (field.kind)
        {
        case ItemField::TEXT:
        case ItemField::LINE:
            AppendEscaped(out, field.Of<wxString>(item), true);
            break;
        case ItemField::SIGNED:
            AppendNumber(out, field.Of<int32_t>(item));
            break;
        case ItemField::UNSIGNED:
            AppendNumber(out, field.Of<uint32_t>(item));
            break;
        case ItemField::CODE:
            AppendEscaped(out, field.codec->toText(field.Of<int32_t>(item)), true);
            break;
        case ItemField::FLAG:
            out += field.Of<bool>(item) ? '1' : '0';
            break;
        case ItemField::LIST:
            AppendEscaped(out, JoinStrings(field.Of<wxArrayString>(item), "\t", true), true);
            break;
        case ItemField::DATE:
            if (part == 0)
                ItemField::DateParts(field.Of<wxDateTime>(item), parts);
            AppendNumber(out, parts[part]);
            break;
        }
        out += '"';
    }
    out += '>';
    AppendEscaped(out, item.address, false);
    out += "</Page>\n";
}

struct StringWriter : pugi::xml_writer
{
    std::string& out;
    explicit StringWriter(std::string& target) : out(target) {}
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// How the bytes of a file are read.
enum FileReading
{
    READ_UTF8,   // as UTF-8, declared or not
    READ_PARSER, // by the parser alone: a byte-order mark or text in 16 or 32 bits, or Latin-1
    READ_LEGACY  // in the charset the file declares, through the program's decoders
};

// The reading of a file's bytes; charset gets the declared name for a
// legacy one. A mark decides before a declaration, as in the parser.
FileReading ReadingOf(const std::string& bytes, std::string& charset)
{
    if (bytes.size() >= 2 &&
        (bytes[0] == '\0' || bytes[1] == '\0' || static_cast<unsigned char>(bytes[0]) >= 0xFE))
        return READ_PARSER;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return READ_UTF8;
    charset = WebEncodings::XmlDeclaredLabel(std::string_view(bytes).substr(0, 1024));
    if (charset.empty())
        return READ_UTF8;
    const WebEncoding* web = WebEncodings::ForLabel(charset);
    if (web != nullptr && web->kind == WEB_UTF8)
        return READ_UTF8;
    // The parser reads Latin-1 itself, by the standard's table; 16 or 32
    // bits cannot be right about bytes written in 8, which read as before.
    const std::string lower = AsciiLower(charset);
    if (lower == "iso-8859-1" || lower == "latin1" ||
        (web != nullptr &&
         (std::strncmp(web->name, "UTF-16", 6) == 0 || std::strncmp(web->name, "UTF-32", 6) == 0)))
        return READ_PARSER;
    return READ_LEGACY;
}

// The default of a number or code field as the file writes it.
wxString DefaultText(const ItemField& field)
{
    if (field.kind == ItemField::CODE)
        return field.codec->toText(field.Default<int32_t>());
    if (field.kind == ItemField::UNSIGNED)
        return wxString::Format("%lu", static_cast<unsigned long>(field.Default<uint32_t>()));
    return wxString::Format("%ld", static_cast<long>(field.Default<int32_t>()));
}

// The file stays as it is until the next save, which writes the default.
void LogRefusedValue(const RefusedValue& value, const ConfigItem& item)
{
    LogManager::Instance()->AddLog(
        wxString::Format(_("The item list file holds '%s' as '%s' of %s (GUID='%s', %s), which is not "
                           "allowed there; it reads as '%s'."),
                         Text(value.text), value.field->name, item.description, item.guid,
                         RedactAddress(item.address), DefaultText(*value.field)),
        LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
}

void LogItem(const wxString& format, const wxString& badGuid, const ConfigItem& item)
{
    LogManager::Instance()->AddLog(wxString::Format(format, badGuid,
                                                    wxString::Format("%s (GUID='%s', %s)", item.description,
                                                                     item.guid, RedactAddress(item.address))),
                                   LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
}
} // namespace

ConfigManager::~ConfigManager()
{
    SaveAsAtEnd();
    m_document.reset();
    BeforeChange(m_items.size());
    m_items.clear();
    IndexChanged();
}

bool ConfigManager::SaveAsAtEnd()
{
    // A manager that never read or wrote a file has no list to keep; saving
    // it would put an empty list over the user's default file. Nobody can be
    // asked here (the kill file, the end of the session): a list that cannot
    // be saved is kept elsewhere. An empty list refused over an unreadable
    // file has nothing to keep.
    if (m_currentPath.empty() || !m_saveAtEnd)
        return true;
    if (WriteConfigFile(wxEmptyString, true))
        return true;
    if (!(m_items.empty() && !m_unreadablePath.empty()))
        KeepUnsavedList();
    return false;
}

void ConfigManager::GetConfigVersion(wxString& major, wxString& minor)
{
    major = kVersionMajor;
    minor = kVersionMinor;
}

int ConfigManager::GetFileVersion(wxString& major, wxString& minor) const
{
    major.clear();
    minor.clear();
    if (m_fileVersion.empty())
        return -2;
    const int last = m_fileVersion.Find('.', true);
    const int first = m_fileVersion.Find('.');
    if (last != wxNOT_FOUND)
        major = m_fileVersion.Left(static_cast<size_t>(last));
    if (first != wxNOT_FOUND)
        minor = m_fileVersion.Mid(static_cast<size_t>(first) + 1);
    if (major.empty() || minor.empty())
        return -2;
    return CompareVersion(kVersionMajor, kVersionMinor, major, minor);
}

bool ConfigManager::GetConfigPath(wxString& path) const
{
    path = m_currentPath;
    if (!FileText::Exists(m_currentPath))
        return false;
    wxFileName name(m_currentPath);
    if (!name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE))
        return false;
    path = name.GetFullPath();
    return true;
}

bool ConfigManager::LoadConfig(const wxString& path)
{
    m_loaded = ReadConfig(path);
    return m_loaded;
}

bool ConfigManager::ReadConfigReplacing(const wxString& path, const ListReview& review)
{
    ConfigManager staging;
    staging.m_clock = m_clock;
    const bool read = staging.ReadConfig(path);
    if (read)
    {
        if (review)
            review(staging.m_items);
        BeforeChange(m_items.size());
        std::swap(m_items, staging.m_items);
        std::swap(m_currentPath, staging.m_currentPath);
        std::swap(m_fileVersion, staging.m_fileVersion);
        std::swap(m_document, staging.m_document);
        std::swap(m_fileCrcValid, staging.m_fileCrcValid);
        std::swap(m_unreadablePath, staging.m_unreadablePath);
        IndexChanged();
    }
    // The staging list is never saved: it holds the replaced list now, or
    // nothing of use.
    staging.m_currentPath.clear();
    return read;
}

bool ConfigManager::ReadConfig(const wxString& path)
{
    BeforeChange(m_items.size());
    m_items.clear();
    IndexChanged();
    m_document = std::make_unique<pugi::xml_document>();

    wxString resolved = path.empty() ? m_currentPath : path;
    AppConfigManager::Instance()->FindDataFile(resolved, "config", false);
    m_currentPath = resolved;
    if (!FileText::Exists(resolved))
        return false;

    // A file that is there but cannot be used must not be replaced later by
    // the empty list this read leaves behind.
    auto unreadable = [&](const wxString& reason)
    {
        m_unreadablePath = resolved;
        LogManager::Instance()->AddLog(
            wxString::Format(_("The item list file '%s' could not be read (%s). It will not be overwritten."),
                             resolved, reason),
            LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        return false;
    };

    std::string bytes;
    if (!FileText::ReadBytes(resolved, bytes))
    {
        m_fileCrcValid = true;
        return unreadable(_("the file cannot be opened or read"));
    }
    bool crcOk = true;
    if (!VerifyCrcMarkerBytes(bytes, CRC_MARKER_XML, crcOk))
        crcOk = true; // no usable marker counts as valid
    m_fileCrcValid = crcOk;
    // What the read cannot account for: the file is copied aside before a
    // save replaces it.
    wxArrayString damage;
    bool seriousDamage = false;
    std::string charset;
    const FileReading reading = ReadingOf(bytes, charset);
    if (reading == READ_UTF8 && FileText::RepairUtf8(bytes) > 0)
    {
        damage.Add(_("it holds bytes that are not UTF-8, read as U+FFFD"));
        seriousDamage = true;
    }
    if (reading == READ_LEGACY)
    {
        // The parser knows UTF-8, UTF-16, UTF-32 and Latin-1 only: the text
        // goes to it as UTF-8, which is what the next save writes.
        wxString text;
        if (!WebDecoder::DecodeLabel(charset, bytes.data(), bytes.size(), text, true))
        {
            if (!WebDecoder::DecodeLabel(charset, bytes.data(), bytes.size(), text))
                return unreadable(wxString::Format(_("it declares the encoding '%s', which this program "
                                                     "cannot read"),
                                                   wxString::FromUTF8(charset)));
            damage.Add(wxString::Format(_("it holds bytes that are not %s, read as U+FFFD"),
                                        wxString::FromUTF8(charset)));
            seriousDamage = true;
        }
        const wxScopedCharBuffer utf8 = text.utf8_str();
        bytes.assign(utf8.data(), utf8.length());
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(
        &bytes[0], bytes.size(), pugi::parse_default | pugi::parse_comments | pugi::parse_pi,
        reading == READ_LEGACY ? pugi::encoding_utf8 : pugi::encoding_auto);
    // The parser lets text or a second element after the root pass; such a
    // file is damaged all the same.
    int elements = 0;
    bool strayText = false;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling())
    {
        elements += node.type() == pugi::node_element ? 1 : 0;
        strayText = strayText || node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
    }
    if (!parsed || elements != 1 || strayText)
        return unreadable(parsed ? wxString(_("it is not well-formed XML"))
                                 : wxString::Format(_("it is not well-formed XML: %s at byte %ld"),
                                                    wxString::FromUTF8(parsed.description()),
                                                    static_cast<long>(parsed.offset)));

    const pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), kRootName) != 0)
        return unreadable(wxString::Format(_("its root element is not '%s'"), kRootName));
    m_fileVersion = Text(root.attribute("version").value());

    // Comments and instructions around the root are written again with the
    // next save, except an old checksum marker.
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling())
    {
        if (node.type() == pugi::node_comment && std::strstr(node.value(), "CRC=") != nullptr)
            continue;
        if (node.type() == pugi::node_comment || node.type() == pugi::node_pi)
            m_document->append_copy(node);
    }

    size_t pages = 0;
    for (pugi::xml_node page = root.first_child(); page; page = page.next_sibling())
        ++pages;
    m_items.reserve(pages); // growing would copy every record
    const wxDateTime::Tm tm = Now().GetTm();
    const long long now[6] = {tm.year, tm.mon + 1, tm.mday, tm.hour, tm.min, tm.sec};
    std::unordered_set<wxString, StringHash> seen;
    seen.reserve(pages);
    std::vector<RefusedValue> refused;
    for (pugi::xml_node page = root.first_child(); page; page = page.next_sibling())
    {
        if (page.type() != pugi::node_element || std::strcmp(page.name(), kPageName) != 0)
            continue;
        m_items.emplace_back();
        ConfigItem& item = m_items.back();
        refused.clear();
        ReadPage(page, now, item, refused);
        // Only a well-formed GUID may ever become part of a file name, and no
        // two items may share one.
        const bool wellFormed = IsWellFormedGuid(item.guid);
        if (!wellFormed || seen.count(item.guid) != 0)
        {
            const wxString bad = item.guid;
            do
                item.guid = GuidGen::Instance()->GetGUID();
            while (seen.count(item.guid) != 0);
            LogItem(wellFormed
                        ? _("The GUID '%s' occurs twice in the item list file; the later item got a new "
                            "GUID: %s")
                        : _("The item list file holds the invalid GUID '%s'; the item got a new GUID: %s"),
                    bad, item);
        }
        seen.insert(item.guid);
        for (const RefusedValue& value : refused)
            LogRefusedValue(value, item);
    }
    IndexChanged();

    // Elements that are no item (or sit inside one) would be dropped by the
    // next save without a word.
    size_t foreign = 0;
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling())
    {
        if (node.type() != pugi::node_element)
            continue;
        if (std::strcmp(node.name(), kPageName) != 0)
        {
            ++foreign;
            continue;
        }
        for (pugi::xml_node inner = node.first_child(); inner; inner = inner.next_sibling())
            foreign += inner.type() == pugi::node_element ? 1 : 0;
    }
    if (m_items.empty() && foreign > 0)
        return unreadable(_("it holds elements but no item"));
    if (foreign > 0)
    {
        damage.Add(wxString::Format(wxPLURAL("%lu element that is not an item is dropped",
                                             "%lu elements that are not items are dropped",
                                             static_cast<unsigned>(foreign)),
                                    static_cast<unsigned long>(foreign)));
        seriousDamage = true;
    }
    wxString major, minor;
    if (GetFileVersion(major, minor) == 1)
        damage.Add(wxString::Format(_("it was written by the newer version %s.%s"), major, minor));
    if (!crcOk)
        damage.Add(_("its checksum does not match"));
    m_unreadablePath.clear();
    if (!damage.empty())
        KeepDamagedFile(resolved, damage, seriousDamage);
    return true;
}

void ConfigManager::KeepDamagedFile(const wxString& path, const wxArrayString& reasons, bool serious)
{
    wxString why;
    for (const wxString& reason : reasons)
        why += (why.empty() ? "" : "; ") + reason;
    std::string bytes;
    const wxString kept =
        FileText::ReadBytes(path, bytes) ? FileText::KeepCopy(path, bytes, "damaged", Now()) : wxString();
    if (kept.empty())
    {
        // Without a copy the file is treated as unreadable: a save moves it
        // aside first.
        m_unreadablePath = path;
        LogManager::Instance()->AddLog(
            wxString::Format(
                _("The item list file '%s' is not as this version saves it (%s), and no copy of it "
                  "could be kept; it will be moved aside before it is saved."),
                path, why),
            LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        return;
    }
    LogManager::Instance()->AddLog(
        wxString::Format(
            _("The item list file '%s' is not as this version saves it (%s); a copy of it was kept "
              "as '%s'."),
            path, why, kept),
        serious ? LOG_LEVEL_RED : LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
}

bool ConfigManager::WriteConfig(const wxString& path)
{
    return WriteConfigFile(path, false);
}

void ConfigManager::MakeDailyBackup(const wxString& path) const
{
    const wxFileName name(path);
    const wxDateTime today = Now();
    wxString backup =
        name.GetPathWithSep() + wxString::Format("%s.%04d.%02d.%02d", name.GetName(), today.GetYear(),
                                                 static_cast<int>(today.GetMonth()) + 1,
                                                 static_cast<int>(today.GetDay()));
    if (name.HasExt())
        backup += "." + name.GetExt();
    // The first save of a day keeps the state before it; later saves of
    // the day (of an emptied list, say) leave that copy alone.
    if (FileText::Exists(backup))
        return;
    std::string bytes;
    // Copied through a temporary file as well, so a killed save never leaves
    // a truncated backup; a failed copy does not stop the save.
    if (FileText::ReadBytes(path, bytes))
        FileText::WriteAtomic(backup, bytes, 0600);
}

bool ConfigManager::KeepUnreadableFile(const wxString& path)
{
    const wxString stamp = Now().Format("%Y%m%d-%H%M%S");
    wxString kept = path + ".unreadable-" + stamp;
    for (int n = 2; FileText::Exists(kept) || wxFileName::DirExists(kept); ++n)
        kept = wxString::Format("%s.unreadable-%s-%d", path, stamp, n);
    // A rename needs no read access and cannot leave a half copy behind.
    if (::rename(FileNames::Native(path).c_str(), FileNames::Native(kept).c_str()) != 0)
    {
        LogManager::Instance()->AddLog(
            wxString::Format(
                _("The item list file '%s' could not be read earlier and could not be moved aside; "
                  "the item list is not saved."),
                path),
            LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        return false;
    }
    LogManager::Instance()->AddLog(
        wxString::Format(_("The item list file '%s', which could not be read, was kept as '%s'."), path,
                         kept),
        LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
    m_unreadablePath.clear();
    return true;
}

void ConfigManager::KeepUnsavedList()
{
    // Beside the settings, where the user's other files are; the temporary
    // folder when that cannot be written either.
    wxString settingsFile;
    AppConfigManager* settings = AppConfigManager::Instance();
    settings->FindConfigFile(settingsFile);
    const wxString name = wxFileName(m_currentPath).GetFullName();
    wxArrayString folders;
    folders.Add(settingsFile.empty() ? settings->GetUserDataDir() : wxFileName(settingsFile).GetPath());
    folders.Add(StandardDirs::GetTempDir());
    const std::string bytes = FileBytes(true);
    for (const wxString& folder : folders)
    {
        const wxString kept =
            FileText::KeepCopy(wxFileName(folder, name).GetFullPath(), bytes, "unsaved", Now());
        if (kept.empty())
            continue;
        // Nobody reads this log before the program is gone: the next start
        // tells of the copy.
        settings->SetUnsavedListCopy(kept);
        LogManager::Instance()->AddLog(
            wxString::Format(_("The item list could not be saved to '%s'; it was kept as '%s'. Load that "
                               "file to go on with the list."),
                             m_currentPath, kept),
            LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        return;
    }
    LogManager::Instance()->AddLog(
        wxString::Format(_("The item list could not be saved to '%s', nor kept anywhere else; what changed "
                           "since its last save is lost."),
                         m_currentPath),
        LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
}

std::string ConfigManager::FileBytes(bool withMarker) const
{
    std::string bytes;
    bytes.reserve(4096 + m_items.size() * 2048);
    bytes += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    StringWriter writer(bytes);
    for (pugi::xml_node node = m_document->first_child(); node; node = node.next_sibling())
        node.print(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    bytes += "<ZelvanorConfig version=\"";
    bytes += kVersionMajor;
    bytes += '.';
    bytes += kVersionMinor;
    if (m_items.empty())
        bytes += "\"/>\n";
    else
    {
        bytes += "\">\n";
        for (const ConfigItem& item : m_items)
            WritePage(bytes, item);
        bytes += "</ZelvanorConfig>\n";
    }
    return withMarker ? AppendCrcMarkerUtf8(bytes, CRC_MARKER_XML) : bytes;
}

bool ConfigManager::WriteConfigFile(const wxString& given, bool withMarker)
{
    wxString path = given;
    path.Trim(true).Trim(false);
    if (path.empty())
        path = m_currentPath;
    AppConfigManager* settings = AppConfigManager::Instance();
    settings->FindDataFile(path, "config", false);

    if (!m_unreadablePath.empty() && path == m_unreadablePath && FileText::Exists(path))
    {
        if (m_items.empty())
        {
            LogManager::Instance()->AddLog(
                wxString::Format(
                    _("The item list file '%s' could not be read earlier; it is not replaced by an "
                      "empty list."),
                    path),
                LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
            return false;
        }
        if (!KeepUnreadableFile(path))
            return false;
    }

    if (settings->GetConfigBackups() && FileText::Exists(path))
        MakeDailyBackup(path);

    wxString error;
    if (!FileText::WriteAtomic(path, FileBytes(withMarker), 0600, &error))
    {
        LogManager::Instance()->AddLog(
            wxString::Format(_("The item list file '%s' could not be saved: %s."), path, error),
            LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        return false;
    }
    // Only a file that holds the list becomes the current one: after a
    // failed Save As the list goes on being saved where it was.
    m_currentPath = path;
    m_fileVersion = wxString(kVersionMajor) + "." + kVersionMinor;
    settings->SetLastConfigFile(path);
    return true;
}

/*
 * Fills the % tags of command lines and texts with an item's fields and with the name and address
 * of this computer. The public functions each choose a tag table and call Expand, which scans the
 * template once and gets each replacement from Value. The tables are static and built on first
 * use. Host data is looked up through HostValues, which each call creates afresh, so a result is
 * shared within one call but not between calls.
 */
#include "CommandPlaceholders.h"

#include <algorithm>
#include <vector>
#include <wx/cmdline.h>
#include <wx/socket.h>
#include <wx/utils.h>

#include "AppConfigManager.h"
#include "ConfigItem.h"
#include "ItemCodeTexts.h"

namespace
{
enum TagId
{
    T_ADDR,
    T_ALTADDR,
    T_DESC,
    T_GUID,
    T_UPD,
    T_CHK,
    T_SIZE,
    T_PREVSIZE,
    T_CONTENT,
    T_PREVCONTENT,
    T_RESP,
    T_RES,
    T_CRC,
    T_PREVCRC,
    T_PING,
    T_IP,
    T_NEW_2,
    T_OLD_1,
    T_NEW,
    T_OLD,
    T_CONTFILE,
    T_PREVCONTFILE,
    T_HOSTNAME,
    T_HOSTIP
};

// Every text begins with "%", because Expand compares tags only at a percent sign; a tag without
// it would never match.
struct Tag
{
    wxString text;
    TagId id;
};

// Longest first, so that at any "%" a tag wins over a shorter one that
// begins it ("%resp" over "%res").
std::vector<Tag> SortedTags(std::initializer_list<std::pair<const char*, TagId>> list)
{
    std::vector<Tag> tags;
    for (const auto& entry : list)
        tags.push_back({entry.first, entry.second});
    // With the shorter tag first, "%resp" would become the text of "%res" followed by a stray "p".
    // Tags of equal length cannot match at the same place, so their order does not matter.
    std::stable_sort(tags.begin(), tags.end(),
                     [](const Tag& a, const Tag& b) { return a.text.length() > b.text.length(); });
    return tags;
}

const std::vector<Tag>& ItemTags()
{
    static const std::vector<Tag> tags =
        SortedTags({{"%addr", T_ADDR},         {"%altaddr", T_ALTADDR},
                    {"%desc", T_DESC},         {"%guid", T_GUID},
                    {"%upd", T_UPD},           {"%chk", T_CHK},
                    {"%size", T_SIZE},         {"%prevsize", T_PREVSIZE},
                    {"%content", T_CONTENT},   {"%prevcontent", T_PREVCONTENT},
                    {"%resp", T_RESP},         {"%res", T_RES},
                    {"%crc", T_CRC},           {"%prevcrc", T_PREVCRC},
                    {"%ping", T_PING},         {"%ip", T_IP},
                    {"%2", T_NEW_2},           {"%1", T_OLD_1},
                    {"%new", T_NEW},           {"%old", T_OLD},
                    {"%contfile", T_CONTFILE}, {"%prevcontfile", T_PREVCONTFILE}});
    return tags;
}

const std::vector<Tag>& AllTags()
{
    static const std::vector<Tag> tags = []
    {
        std::vector<Tag> all = ItemTags();
        all.push_back({"%hostname", T_HOSTNAME});
        all.push_back({"%hostip", T_HOSTIP});
        // The host tags were appended behind a list already sorted, so it is sorted again to keep
        // the longest-first rule that Expand relies on.
        std::stable_sort(all.begin(), all.end(),
                         [](const Tag& a, const Tag& b) { return a.text.length() > b.text.length(); });
        return all;
    }();
    return tags;
}

const std::vector<Tag>& HostTags()
{
    static const std::vector<Tag> tags = SortedTags({{"%hostname", T_HOSTNAME}, {"%hostip", T_HOSTIP}});
    return tags;
}

HostLookup& Lookup()
{
    static HostLookup lookup;
    return lookup;
}

void LookUpHost(wxString& name, wxString& address)
{
    // A function installed with SetHostLookup replaces the system query completely, and must fill
    // both values itself.
    if (Lookup())
    {
        Lookup()(name, address);
        return;
    }
    name = wxGetFullHostName();
    wxIPV4address ip;
    ip.Hostname(name);
    address = ip.IPAddress();
}

// The host values, looked up once and only when a host tag is met.
struct HostValues
{
    bool known = false;
    wxString name;
    wxString address;

    void Need()
    {
        if (!known)
            LookUpHost(name, address);
        // Set even when the look-up gave empty values, so a failed one is not repeated for every
        // further host tag.
        known = true;
    }
};

wxString TagNumber(unsigned long value)
{
    return wxString::Format("%lu", value);
}

// item is null only for the host tags.
wxString Value(TagId id, const ConfigItem* itemOrNull, const wxString& folder, HostValues& host)
{
    if (id == T_HOSTNAME || id == T_HOSTIP)
    {
        host.Need();
        return id == T_HOSTNAME ? host.name : host.address;
    }
    if (itemOrNull == nullptr)
        return wxString();
    const ConfigItem& item = *itemOrNull;
    switch (id)
    {
    case T_ADDR:
        return item.address;
    case T_ALTADDR:
        return item.alt_address;
    case T_DESC:
        return item.description;
    case T_GUID:
        return item.guid;
    case T_UPD:
        return item.last_update;
    case T_CHK:
        // An invalid check time gives an empty text instead of being formatted.
        return item.last_check.IsValid() ? DateTimeToString(item.last_check, ' ') : wxString();
    case T_SIZE:
        return TagNumber(item.last_size);
    case T_PREVSIZE:
        return TagNumber(item.prev_size);
    case T_CONTENT:
        return item.content;
    case T_PREVCONTENT:
        return item.prev_content;
    case T_RESP:
        return TagNumber(item.ping_resp);
    case T_RES:
        return ResultToText(item.result);
    case T_CRC:
        return TagNumber(item.checksum);
    case T_PREVCRC:
        return TagNumber(item.prev_checksum);
    case T_PING:
        return PingResultToText(item.ping_result);
    case T_IP:
        return item.ping_ip;
    case T_NEW_2:
    case T_NEW:
    case T_CONTFILE:
        // The folder is joined as it is, so it must already end in a separator: "/c/" and the GUID
        // "ab" give "/c/ab.new".
        return folder + item.guid + ".new";
    case T_OLD_1:
    case T_OLD:
    case T_PREVCONTFILE:
        return folder + item.guid + ".old";
    // Already answered above; listed so that the switch names every TagId without a default.
    case T_HOSTNAME:
    case T_HOSTIP:
        break;
    }
    return wxString();
}

// The single pass: copies the template, and at each "%" that begins a tag
// inserts the tag's value and goes on behind the tag, so nothing inserted is
// ever looked at again.
wxString Expand(const std::vector<Tag>& tags, const ConfigItem* item, const wxString& text,
                const wxString& folder, HostValues& host)
{
    wxString result;
    result.reserve(text.length());
    size_t i = 0;
    const size_t length = text.length();
    while (i < length)
    {
        const size_t percent = text.find('%', i);
        if (percent == wxString::npos)
        {
            result.append(text, i, wxString::npos);
            break;
        }
        result.append(text, i, percent - i);
        const Tag* match = nullptr;
        // The first match wins, which is why the tables must be sorted. Near the end of the text,
        // compare uses only the characters left, so a cut-off tag such as "%add" does not match.
        for (const Tag& tag : tags)
            if (text.compare(percent, tag.text.length(), tag.text) == 0)
            {
                match = &tag;
                break;
            }
        if (match == nullptr)
        {
            // An unknown tag stays as written, and only its "%" is passed over, so the next
            // character may begin a tag: "%%addr" gives "%" and then the address.
            result += '%';
            i = percent + 1;
            continue;
        }
        result += Value(match->id, item, folder, host);
        // Counted in the template, not in the result. For "a%addr%" and the address "x%guid", i
        // goes from 0 to 6, the last "%" is copied, and the result is "ax%guid%".
        i = percent + match->text.length();
    }
    return result;
}
} // namespace

// Knows the item tags only: "%hostname" and "%hostip" are copied unchanged, and no host look-up
// takes place.
wxString ExpandToolTags(const ConfigItem& item, const wxString& text, const wxString& contentFolder)
{
    HostValues host;
    return Expand(ItemTags(), &item, text, contentFolder, host);
}

// Also replaces the host tags, and returns one text with the values inserted without quoting.
// ExpandCommandArgs is the variant that keeps arguments apart.
wxString ExpandCommandText(const ConfigItem& item, const wxString& text, const wxString& contentFolder)
{
    HostValues host;
    return Expand(AllTags(), &item, text, contentFolder, host);
}

wxArrayString ExpandCommandArgs(const ConfigItem& item, const wxString& commandLine,
                                const wxString& contentFolder)
{
    // Split before the values go in, so quotes and blanks in a value cannot change the number of
    // arguments: "show %desc" with the description "My page" gives "show" and "My page". A tag
    // with an empty value still leaves an empty argument, which keeps the later ones in position.
    const wxArrayString parts = wxCmdLineParser::ConvertStringToArgs(commandLine, wxCMD_LINE_SPLIT_UNIX);
    HostValues host; // one look-up for the whole command
    wxArrayString argv;
    argv.reserve(parts.size());
    for (const wxString& part : parts)
        argv.Add(Expand(AllTags(), &item, part, contentFolder, host));
    return argv;
}

void ReplaceHostPlaceholders(wxString& hostName, wxString& hostAddress, wxString& command)
{
    HostValues host;
    // Needed here because both values are returned even when the command is empty or holds no host
    // tag; whatever the caller passed in the first two arguments is overwritten.
    host.Need();
    if (!command.empty())
        command = Expand(HostTags(), nullptr, command, wxString(), host);
    // Item tags in the command are still there at this point, since HostTags does not contain
    // them; that is also why Expand can do without an item.
    hostName = host.name;
    hostAddress = host.address;
}

// Applies to every later expansion in the process; an empty function brings back the system query.
void SetHostLookup(HostLookup lookup)
{
    Lookup() = std::move(lookup);
}

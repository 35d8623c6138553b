#include "SecretRedaction.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <wx/strconv.h>

#include "TransferAddress.h"

namespace
{
enum SecretHeader
{
    HEADER_COOKIE,
    HEADER_SET_COOKIE,
    HEADER_AUTHORIZATION
};

struct HeaderName
{
    const char* name;
    SecretHeader kind;
};

// Longer names first, so "Proxy-Authorization" is not taken for a shorter one.
const HeaderName kHeaders[] = {{"proxy-authorization", HEADER_AUTHORIZATION},
                               {"authorization", HEADER_AUTHORIZATION},
                               {"set-cookie", HEADER_SET_COOKIE},
                               {"cookie", HEADER_COOKIE}};

bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t';
}

bool IsTokenChar(wxUniChar c)
{
    if (c >= 'a' && c <= 'z')
        return true;
    if (c >= 'A' && c <= 'Z')
        return true;
    if (c >= '0' && c <= '9')
        return true;
    const wxUniChar::value_type v = c.GetValue();
    return v < 128 && v != 0 && std::strchr("!#$%&'*+-.^_`|~", static_cast<int>(v)) != nullptr;
}

wxUniChar LowerAscii(wxUniChar c)
{
    return (c >= 'A' && c <= 'Z') ? wxUniChar(c.GetValue() + ('a' - 'A')) : c;
}

bool StartsWithNoCase(const wxString& text, size_t pos, const char* word)
{
    for (size_t i = 0; word[i] != '\0'; ++i)
        if (pos + i >= text.length() || LowerAscii(text[pos + i]) != wxUniChar(word[i]))
            return false;
    return true;
}

bool StartsWithAt(const wxString& text, size_t pos, const char* word)
{
    for (size_t i = 0; word[i] != '\0'; ++i)
        if (pos + i >= text.length() || text[pos + i] != wxUniChar(word[i]))
            return false;
    return true;
}

// A secret header name at pos, then optional blanks and a colon: the index
// after the colon, or npos.
size_t MatchHeader(const wxString& line, size_t pos, SecretHeader& kind)
{
    for (const HeaderName& header : kHeaders)
    {
        if (!StartsWithNoCase(line, pos, header.name))
            continue;
        size_t p = pos + std::strlen(header.name);
        while (p < line.length() && IsBlank(line[p]))
            ++p;
        if (p < line.length() && line[p] == ':')
        {
            kind = header.kind;
            return p + 1;
        }
    }
    return wxString::npos;
}

// Leading and trailing blanks stay, the rest is replaced.
wxString RedactKeepingBlanks(const wxString& text)
{
    size_t begin = 0;
    while (begin < text.length() && IsBlank(text[begin]))
        ++begin;
    size_t end = text.length();
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.Left(begin) + RedactValue(text.Mid(begin, end - begin)) + text.Mid(end);
}

// "name=value": the name stays; a piece without "=" is all value.
wxString RedactCookiePair(const wxString& pair)
{
    const int eq = pair.Find('=');
    if (eq == wxNOT_FOUND)
        return RedactKeepingBlanks(pair);
    return pair.Left(eq + 1) + RedactKeepingBlanks(pair.Mid(eq + 1));
}

wxString RedactHeaderValue(SecretHeader kind, const wxString& value)
{
    switch (kind)
    {
    case HEADER_COOKIE:
    {
        // Every cookie of the list.
        wxString out;
        size_t start = 0;
        for (;;)
        {
            const size_t semicolon = value.find(';', start);
            if (semicolon == wxString::npos)
            {
                out += RedactCookiePair(value.Mid(start));
                return out;
            }
            out += RedactCookiePair(value.Mid(start, semicolon - start)) + ";";
            start = semicolon + 1;
        }
    }
    case HEADER_SET_COOKIE:
    {
        // The attributes after the first ";" (path, domain, expiry) are no secret.
        const size_t semicolon = value.find(';');
        if (semicolon == wxString::npos)
            return RedactCookiePair(value);
        return RedactCookiePair(value.Left(semicolon)) + value.Mid(semicolon);
    }
    case HEADER_AUTHORIZATION:
    default:
    {
        // "Basic xxx": the scheme stays.
        size_t begin = 0;
        while (begin < value.length() && IsBlank(value[begin]))
            ++begin;
        size_t p = begin;
        while (p < value.length() && IsTokenChar(value[p]))
            ++p;
        if (p > begin && p < value.length() && IsBlank(value[p]))
        {
            while (p < value.length() && IsBlank(value[p]))
                ++p;
            return value.Left(p) + RedactKeepingBlanks(value.Mid(p));
        }
        return RedactKeepingBlanks(value);
    }
    }
}

bool IsFlag(const wxString& field)
{
    return field == "TRUE" || field == "FALSE";
}

// Domain and name of a cookie line are single words.
bool IsWord(const wxString& field)
{
    if (field.empty())
        return false;
    for (wxUniChar c : field)
        if (c == ' ' || c == '\t' || c == '\'' || c == '"')
            return false;
    return true;
}

bool IsNumber(const wxString& field)
{
    if (field.empty())
        return false;
    for (wxUniChar c : field)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A cookie-file line in line[start, end): domain, flag, path, secure flag,
// expiry, name, value. On success the value's range.
bool MatchCookieFileLine(const wxString& line, size_t start, size_t end, size_t& valueStart)
{
    const wxString region = line.Mid(start, end - start);
    const wxUniChar separator = region.Find('\t') != wxNOT_FOUND ? '\t' : ' ';
    wxString fields[6];
    size_t p = 0;
    for (int i = 0; i < 6; ++i)
    {
        const size_t next = region.find(separator, p);
        if (next == wxString::npos)
        {
            // Only the name may end the region (the value is empty then).
            if (i != 5)
                return false;
            fields[i] = region.Mid(p);
            p = region.length();
            break;
        }
        fields[i] = region.Mid(p, next - p);
        p = next + 1;
    }
    if (!IsWord(fields[0]) || !IsFlag(fields[1]) || fields[2].empty() || !IsFlag(fields[3]) ||
        !IsNumber(fields[4]) || !IsWord(fields[5]))
        return false;
    valueStart = start + p;
    return true;
}

// Once a secret header ran to the end of its line, its folded continuation
// lines are secret too: indented lines, and, where whitespace was already
// normalised away, lines that are neither a field ("name: value") nor a
// status line.
bool IsContinuation(const wxString& line)
{
    if (line.empty())
        return false;
    if (IsBlank(line[0]))
        return true;
    return !line.StartsWith("HTTP/") && line.Find(':') == wxNOT_FOUND;
}

// Blanks, and the direction marks of a transfer trace ("> ", "< ").
size_t SkipLineMarkers(const wxString& line)
{
    size_t p = 0;
    while (p < line.length() && IsBlank(line[p]))
        ++p;
    size_t q = p;
    while (q < line.length() && (line[q] == '<' || line[q] == '>'))
        ++q;
    if (q > p && q < line.length() && line[q] == ' ')
        p = q + 1;
    return p;
}

// One line without its end. headerToEnd tells whether a secret header value
// ran to the end of the line (so continuation lines may follow).
wxString RedactLine(const wxString& line, bool& headerToEnd)
{
    headerToEnd = false;
    const size_t start = SkipLineMarkers(line);
    SecretHeader kind;
    const size_t colon = MatchHeader(line, start, kind);
    if (colon != wxString::npos)
    {
        headerToEnd = true;
        return line.Left(colon) + RedactHeaderValue(kind, line.Mid(colon));
    }
    size_t valueStart = 0;
    if (MatchCookieFileLine(line, start, line.length(), valueStart))
        return line.Left(valueStart) + RedactKeepingBlanks(line.Mid(valueStart));

    // Secrets inside a message: quoted header lines or cookie lines, and the
    // transfer library's cookie notices.
    wxString out;
    size_t copied = 0;
    size_t j = start;
    while (j < line.length())
    {
        const wxUniChar c = line[j];
        if (c == '\'' || c == '"')
        {
            size_t end = line.find(c, j + 1);
            if (end == wxString::npos)
                end = line.length();
            const size_t quotedColon = MatchHeader(line, j + 1, kind);
            if (quotedColon != wxString::npos && quotedColon <= end)
            {
                out += line.Mid(copied, quotedColon - copied) +
                       RedactHeaderValue(kind, line.Mid(quotedColon, end - quotedColon));
                copied = end;
                j = end + 1; // the closing quote opens nothing
                continue;
            }
            if (MatchCookieFileLine(line, j + 1, end, valueStart))
            {
                out += line.Mid(copied, valueStart - copied) +
                       RedactValue(line.Mid(valueStart, end - valueStart));
                copied = end;
                j = end + 1;
                continue;
            }
        }
        const char* notice = StartsWithAt(line, j, "Added cookie ")      ? "Added cookie "
                             : StartsWithAt(line, j, "Replaced cookie ") ? "Replaced cookie "
                                                                         : nullptr;
        if (notice != nullptr)
        {
            // The name is one word: read up to its blank at most, so that
            // many notices without a value never read the line again.
            const size_t nameStart = j + std::strlen(notice);
            size_t eq = nameStart;
            while (eq < line.length() && line[eq] != ' ' && !StartsWithAt(line, eq, "=\""))
                ++eq;
            if (eq < line.length() && line[eq] == '=')
            {
                const size_t value = eq + 2;
                size_t end = line.find("\" for domain", value);
                if (end == wxString::npos)
                {
                    end = line.rfind('"');
                    if (end == wxString::npos || end < value)
                        end = line.length();
                }
                out += line.Mid(copied, value - copied) + RedactValue(line.Mid(value, end - value));
                copied = end;
                j = end + 1;
                continue;
            }
        }
        ++j;
    }
    if (copied == 0)
        return line;
    return out + line.Mid(copied);
}

// One pass without copying: most log lines hold none of the words that a
// secret needs, and every line pays for this test.
bool MightHoldSecret(const wxString& text)
{
    const size_t length = text.length();
    for (size_t i = 0; i < length; ++i)
    {
        switch (text[i].GetValue())
        {
        case 'c':
        case 'C':
            if (StartsWithNoCase(text, i, "cookie"))
                return true;
            break;
        case 'a':
        case 'A':
            if (StartsWithNoCase(text, i, "authorization"))
                return true;
            break;
        case 'T':
            if (StartsWithAt(text, i, "TRUE"))
                return true;
            break;
        case 'F':
            if (StartsWithAt(text, i, "FALSE"))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// The mark that stands for the password of an address.
const char* const kPasswordMark = "***";

// Schemes whose addresses are written "scheme:name@domain" without "//": a
// mail address or a message's identifier, no user with a password. (The
// transfer would take "mailto:joe@example.com" for the user "mailto" with
// the password "joe", but nobody types a password so.)
bool IsMailLikeScheme(const wxString& name)
{
    static const char* const kSchemes[] = {"mailto", "news", "sip", "sips", "xmpp",
                                           "im",     "pres", "cid", "mid"};
    for (const char* scheme : kSchemes)
        if (name.length() == std::strlen(scheme) && StartsWithNoCase(name, 0, scheme))
            return true;
    return false;
}

bool IsSchemeChar(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

bool IsLineBlank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where the path, query or fragment of an address begins.
bool EndsAuthority(wxUniChar c)
{
    return c == '/' || c == '?' || c == '#';
}

// The authority of an address runs from start to its path, query or
// fragment, to a blank where blankEnds, or to the end of the text; it is
// read once, left to right. In its user part (before its last "@"), what
// follows the first ":" is the password: its range is returned through
// passwordStart and passwordEnd, false when there is none.
bool FindAuthorityPassword(const wxString& text, size_t start, bool blankEnds, size_t& passwordStart,
                           size_t& passwordEnd)
{
    const size_t length = text.length();
    size_t colon = wxString::npos;
    size_t at = wxString::npos;
    size_t end = start;
    for (; end < length; ++end)
    {
        const wxUniChar c = text[end];
        if (EndsAuthority(c) || (blankEnds && IsLineBlank(c)))
            break;
        if (c == '@')
            at = end;
        else if (c == ':' && colon == wxString::npos)
            colon = end;
    }
    if (at == wxString::npos || colon == wxString::npos || colon >= at || colon + 1 == at)
        return false;
    passwordStart = colon + 1;
    passwordEnd = at;
    return true;
}

// Where a password stands in an address, in characters, and where the user
// name before it begins.
struct PasswordRange
{
    size_t user = 0;
    size_t start = 0;
    size_t end = 0;
    bool backslashes = false; // the scheme's slashes written as backslashes
};

// Where the authority begins in an address written "scheme:" and a run of
// slashes and backslashes that holds a backslash ("http:\\host"): a browser
// reads that run as the scheme's "//", and so does a person, while libcurl
// takes the scheme's name for a user name. npos when the address is not so
// written.
size_t BackslashAuthority(const wxString& address, size_t begin)
{
    size_t name = begin;
    while (name < address.length() && IsSchemeChar(address[name]))
        ++name;
    if (name == begin || name >= address.length() || address[name] != ':')
        return wxString::npos;
    bool backslash = false;
    size_t end = name + 1;
    for (; end < address.length() && (address[end] == '/' || address[end] == '\\'); ++end)
        backslash = backslash || address[end] == '\\';
    return backslash ? end : wxString::npos;
}

// The password of an address as a person reads one typed: "scheme://" if
// the text begins with one (or with backslashes for its slashes), else the
// authority begins the text; blanks inside go out escaped, so they do not
// end it.
bool FindTypedPassword(const wxString& address, PasswordRange& range)
{
    size_t begin = 0;
    while (begin < address.length() && IsLineBlank(address[begin]))
        ++begin;
    size_t authority = BackslashAuthority(address, begin);
    range.backslashes = authority != wxString::npos;
    if (!range.backslashes)
    {
        size_t name = begin;
        while (name < address.length() && IsSchemeChar(address[name]))
            ++name;
        authority = StartsWithAt(address, name, "://") ? name + 3 : begin;
    }
    range.user = authority;
    return FindAuthorityPassword(address, authority, false, range.start, range.end);
}

// Whether the password found is rather the name of a mail address
// ("mailto:joe@..."): the scheme-like name right before its ":".
bool IsMailAddress(const wxString& address, const PasswordRange& range)
{
    size_t user = range.start - 1;
    while (user > 0 && IsSchemeChar(address[user - 1]))
        --user;
    return IsMailLikeScheme(address.Mid(user, range.start - 1 - user));
}

// A part that libcurl read, as UTF-8, or as Latin-1 where it is not.
wxString LoginText(const std::string& bytes)
{
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return text;
}

// The character of the address whose bytes hold the wire's byte at.
size_t CharacterAt(const std::vector<size_t>& offsets, size_t at)
{
    auto found = std::lower_bound(offsets.begin(), offsets.end(), at);
    if (found == offsets.end() || (*found != at && found != offsets.begin()))
        --found;
    return static_cast<size_t>(found - offsets.begin());
}

// The password that the transfer sends, where it stands in the typed
// address: libcurl reads it from the address as the transfer hands it over.
bool FindSentPassword(const wxString& address, PasswordRange& range, UrlLogin& login)
{
    std::vector<size_t> offsets;
    const std::string wire = WireAddress(address, &offsets);
    if (offsets.empty() || !ReadUrlLogin(wire, login))
        return false;
    // The user part is the first "user:password" of the address: before it
    // stand only the scheme's name and its slashes, so the search is short.
    const size_t at = wire.find(login.user + ":" + login.password);
    if (at == std::string::npos)
        return false;
    const size_t wireStart = at + login.user.size() + 1;
    const size_t wireEnd = wireStart + login.password.size();
    // The characters whose bytes hold it.
    const auto last = std::lower_bound(offsets.begin(), offsets.end(), wireEnd);
    if (last == offsets.end())
        return false;
    range.user = CharacterAt(offsets, at);
    range.start = CharacterAt(offsets, wireStart);
    range.end = static_cast<size_t>(last - offsets.begin());
    return range.start < range.end;
}

// The passwords of an address: the one the transfer sends and the one a
// person reads in it as typed (the same, but where libcurl refuses the
// address or reads it otherwise), in order, overlaps joined.
struct AddressPassword
{
    std::vector<PasswordRange> ranges;
    UrlLogin login; // libcurl's reading, when it found the password
};

AddressPassword FindAddressPassword(const wxString& address)
{
    AddressPassword found;
    PasswordRange typed;
    const bool hasTyped = FindTypedPassword(address, typed);
    // A mail address reads as written.
    if (hasTyped && IsMailAddress(address, typed))
        return found;
    PasswordRange sent;
    bool hasSent = false;
    if (hasTyped && typed.backslashes)
    {
        // Backslashes for the scheme's slashes: libcurl sends the scheme's
        // name as the user and all up to the "@" as the password, which ends
        // with the one a person reads. That one is hidden, in the forms
        // libcurl gives it once the slashes stand right.
        const wxString scheme = address.Left(address.rfind(':', typed.user - 1) + 1) + "//";
        hasSent = FindSentPassword(scheme + address.Mid(typed.user), sent, found.login);
        if (hasSent && sent.user >= scheme.length())
        {
            sent.user = sent.user - scheme.length() + typed.user;
            sent.start = sent.start - scheme.length() + typed.user;
            sent.end = sent.end - scheme.length() + typed.user;
        }
        else
            hasSent = false;
    }
    else
        hasSent = FindSentPassword(address, sent, found.login);
    if (!hasSent)
        found.login = UrlLogin();
    if (hasSent && hasTyped && sent.start <= typed.end && typed.start <= sent.end)
    {
        const PasswordRange& first = sent.start <= typed.start ? sent : typed;
        found.ranges.push_back({first.user, first.start, std::max(sent.end, typed.end)});
        return found;
    }
    if (hasSent)
        found.ranges.push_back(sent);
    if (hasTyped)
        found.ranges.push_back(typed);
    std::sort(found.ranges.begin(), found.ranges.end(),
              [](const PasswordRange& a, const PasswordRange& b) { return a.start < b.start; });
    return found;
}

// Gathers the texts of one password, each with the user name before it.
class PasswordTexts
{
public:
    void Add(const wxString& user, const wxString& password)
    {
        if (password.empty())
            return;
        const PasswordText text(password, user + ":", "@");
        if (std::find(m_texts.begin(), m_texts.end(), text) == m_texts.end())
            m_texts.push_back(text);
    }

    // The forms of a password that libcurl found: as it stands in what the
    // transfer hands over, as it is sent, and that %-escaped.
    void AddLogin(const UrlLogin& login)
    {
        Add(LoginText(login.user), LoginText(login.password));
        Add(LoginText(login.unescapedUser), LoginText(login.unescaped));
        Add(LoginText(UrlEscaped(login.unescapedUser)), LoginText(UrlEscaped(login.unescaped)));
    }

    // A password whose every form is longer than a short one is hidden
    // wherever it stands.
    std::vector<PasswordText> Take()
    {
        const bool isShort =
            std::any_of(m_texts.begin(), m_texts.end(),
                        [](const PasswordText& text) { return text.password.length() <= kShortPassword; });
        if (isShort)
            return std::move(m_texts);
        std::vector<PasswordText> texts;
        for (const PasswordText& text : m_texts)
            if (std::find(texts.begin(), texts.end(), PasswordText(text.password)) == texts.end())
                texts.emplace_back(text.password);
        return texts;
    }

private:
    // The most characters of a password that is hidden only in its place.
    static constexpr size_t kShortPassword = 2;

    std::vector<PasswordText> m_texts;
};

// Marks in reach where each occurrence of the password in text ends, found
// in one pass (Knuth-Morris-Pratt) for the password with what stands
// around it: the text may be a server's, and a password is whatever a
// person chose.
void MarkOccurrences(const wxString& text, const PasswordText& password, std::vector<size_t>& reach)
{
    const wxString needle = password.before + password.password + password.after;
    const size_t m = needle.length();
    const size_t n = text.length();
    if (password.password.empty() || m > n)
        return;
    const wxStringCharType* p = needle.wx_str();
    const wxStringCharType* t = text.wx_str();
    std::vector<size_t> border(m, 0);
    for (size_t i = 1, k = 0; i < m; ++i)
    {
        while (k > 0 && p[i] != p[k])
            k = border[k - 1];
        if (p[i] == p[k])
            ++k;
        border[i] = k;
    }
    for (size_t i = 0, k = 0; i < n; ++i)
    {
        while (k > 0 && t[i] != p[k])
            k = border[k - 1];
        if (t[i] == p[k])
            ++k;
        if (k == m)
        {
            if (reach.empty())
                reach.assign(n, 0);
            const size_t start = i + 1 - m + password.before.length();
            reach[start] = std::max(reach[start], start + password.password.length());
            k = border[k - 1];
        }
    }
}

uint64_t Mix(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

uint64_t RunKey()
{
    static const uint64_t key = []
    {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device();
    }();
    return key;
}
} // namespace

wxString RedactValue(const wxString& value)
{
    if (value.empty())
        return value;
    uint64_t h = Mix(RunKey());
    const wxScopedCharBuffer utf8 = value.utf8_str();
    for (size_t i = 0; i < utf8.length(); ++i)
    {
        h ^= static_cast<unsigned char>(utf8.data()[i]);
        h = Mix(h + 0x9e3779b97f4a7c15ULL);
    }
    return wxString::Format("[redacted, %zu chars, #%04X]", value.length(),
                            static_cast<unsigned>(h & 0xFFFF));
}

wxString RedactAddressPasswords(const wxString& text)
{
    // Most texts hold no "@" at all, and every log line pays for this.
    if (text.find('@') == wxString::npos)
        return text;
    wxString out;
    size_t copied = 0;
    size_t from = 0;
    for (;;)
    {
        const size_t mark = text.find("://", from);
        if (mark == wxString::npos)
            break;
        // A scheme's name stands before its "://"; "(https?)://" in a
        // pattern is no address.
        from = mark + 3;
        if (mark == 0 || !IsSchemeChar(text[mark - 1]))
            continue;
        // The authority ends at the latest at the "/" of the next "://":
        // every character is read a bounded number of times.
        size_t passwordStart = 0;
        size_t passwordEnd = 0;
        if (!FindAuthorityPassword(text, from, true, passwordStart, passwordEnd))
            continue;
        out.append(text, copied, passwordStart - copied);
        out += kPasswordMark;
        copied = passwordEnd;
    }
    if (copied == 0)
        return text;
    out.append(text, copied, wxString::npos);
    return out;
}

wxString RedactAddress(const wxString& address)
{
    // Most addresses hold no "@", and every line about an item pays for this.
    if (address.find('@') == wxString::npos)
        return address;
    const AddressPassword found = FindAddressPassword(address);
    if (found.ranges.empty())
        return address;
    wxString out;
    size_t copied = 0;
    for (const PasswordRange& range : found.ranges)
    {
        out.append(address, copied, range.start - copied);
        out += kPasswordMark;
        copied = range.end;
    }
    out.append(address, copied, wxString::npos);
    return out;
}

wxString RedactAddressIn(const wxString& text, const wxString& address)
{
    if (address.find('@') == wxString::npos)
        return text;
    const wxString shown = RedactAddress(address);
    if (shown == address)
        return text;
    wxString out(text);
    out.Replace(address, shown);
    return HidePasswordTexts(out, AddressPasswordTexts(address));
}

std::vector<PasswordText> AddressPasswordTexts(const wxString& address)
{
    if (address.find('@') == wxString::npos)
        return {};
    const AddressPassword found = FindAddressPassword(address);
    PasswordTexts texts;
    for (const PasswordRange& range : found.ranges)
        texts.Add(address.substr(range.user, range.start - 1 - range.user),
                  address.substr(range.start, range.end - range.start));
    if (!found.ranges.empty())
        texts.AddLogin(found.login);
    return texts.Take();
}

std::vector<PasswordText> ProxyPasswordTexts(const wxString& proxy)
{
    if (proxy.find('@') == wxString::npos)
        return {};
    PasswordTexts texts;
    // The transfer hands the proxy to libcurl as it is, not escaped.
    UrlLogin login;
    const wxScopedCharBuffer utf8 = proxy.utf8_str();
    if (ReadUrlLogin(std::string(utf8.data(), utf8.length()), login))
        texts.AddLogin(login);
    // A slip that libcurl refuses still shows in its message, as typed.
    PasswordRange typed;
    if (FindTypedPassword(proxy, typed) && !IsMailAddress(proxy, typed))
        texts.Add(proxy.substr(typed.user, typed.start - 1 - typed.user),
                  proxy.substr(typed.start, typed.end - typed.start));
    return texts.Take();
}

wxString HidePasswordTexts(const wxString& text, const std::vector<PasswordText>& passwords)
{
    // reach[i]: where a password found at i ends (0: none begins there);
    // made only once one is found, as most texts hold none.
    std::vector<size_t> reach;
    for (const PasswordText& password : passwords)
        MarkOccurrences(text, password, reach);
    if (reach.empty())
        return text;
    wxString out;
    out.reserve(text.length());
    size_t i = 0;
    while (i < text.length())
    {
        if (reach[i] <= i)
        {
            const size_t plain = i;
            while (i < text.length() && reach[i] <= i)
                ++i;
            out.append(text, plain, i - plain);
            continue;
        }
        // Overlapping and adjoining occurrences make one mark.
        size_t end = i;
        while (i < text.length() && (i < end || reach[i] > i))
        {
            end = std::max(end, reach[i]);
            ++i;
        }
        out += kPasswordMark;
    }
    return out;
}

wxString RedactSecrets(const wxString& original)
{
    // Addresses first; the header and cookie rules then see the mark.
    const wxString text = RedactAddressPasswords(original);
    if (text.empty() || !MightHoldSecret(text))
        return text;
    wxString out;
    out.reserve(text.length() + 32);
    bool inHeader = false;
    size_t pos = 0;
    while (pos <= text.length())
    {
        size_t eol = pos;
        while (eol < text.length() && text[eol] != '\n' && text[eol] != '\r')
            ++eol;
        const wxString line = text.Mid(pos, eol - pos);
        if (inHeader && IsContinuation(line))
            out += RedactKeepingBlanks(line);
        else
            out += RedactLine(line, inHeader);

        if (eol >= text.length())
            break;
        size_t next = eol + 1;
        if (text[eol] == '\r' && next < text.length() && text[next] == '\n')
            ++next;
        out += text.Mid(eol, next - eol);
        pos = next;
    }
    return out;
}

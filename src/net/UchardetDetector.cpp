#include "UchardetDetector.h"

#include <algorithm>
#include <cctype>

#include <uchardet/uchardet.h>
#include <wx/strconv.h>

#include "EncodingDet.h"

namespace
{
std::string Normalised(const std::string& charset)
{
    std::string name = charset;
    const size_t first = name.find_first_not_of(" \t\"'");
    const size_t last = name.find_last_not_of(" \t\"'");
    name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

bool IsWideUnicodeLabel(const std::string& name)
{
    return name.rfind("utf-16", 0) == 0 || name.rfind("utf-32", 0) == 0 || name.rfind("ucs-2", 0) == 0 ||
           name.rfind("ucs-4", 0) == 0 || name == "utf16" || name == "utf32";
}

bool IsSevenBit(const char* bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    return true;
}

// Where uchardet learns something: a byte with the high bit set, or the
// escape that starts the ISO-2022 shift sequences.
bool IsTelling(unsigned char c)
{
    return c >= 0x80 || c == 0x1B;
}

EncodingAnswer AnswerFor(const std::string& charset, bool reliable)
{
    EncodingAnswer answer;
    answer.encoding = EncodingFromCharsetName(charset);
    answer.reliable = reliable;
    answer.charset = charset;
    return answer;
}

EncodingAnswer DeclaredAnswer(const std::string& charset)
{
    EncodingAnswer answer = AnswerFor(charset, true);
    answer.declared = true;
    return answer;
}

bool IsUtf8Label(const std::string& name)
{
    return name == "utf-8" || name == "utf8";
}

// The labels that the web's encoding standard reads as another charset than
// their name says: a page labelled ISO-8859-1 (or ASCII) that holds bytes
// 0x80 to 0x9F means the quotes, dashes and euro sign of windows-1252, as
// every browser shows them; ISO-8859-9 likewise means windows-1254.
std::string WebLabel(const std::string& label)
{
    static const char* const kWindows1252[] = {
        "ansi_x3.4-1968", "ascii",        "cp1252",   "cp819",      "csisolatin1",     "ibm819", "iso-8859-1",
        "iso-ir-100",     "iso8859-1",    "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1",     "latin1",
        "us-ascii",       "windows-1252", "x-cp1252"};
    static const char* const kWindows1254[] = {"cp1254",    "csisolatin5", "iso-8859-9",   "iso-ir-148",
                                               "iso8859-9", "iso88599",    "iso_8859-9",   "iso_8859-9:1989",
                                               "l5",        "latin5",      "windows-1254", "x-cp1254"};
    for (const char* name : kWindows1252)
        if (label == name)
            return "windows-1252";
    for (const char* name : kWindows1254)
        if (label == name)
            return "windows-1254";
    return label;
}

bool IsTagSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool StartsWithNoCase(const std::string& text, size_t at, const char* word)
{
    for (size_t i = 0; word[i] != '\0'; ++i)
        if (at + i >= text.size() || Lower(text[at + i]) != word[i])
            return false;
    return true;
}

// The charset after "charset=" in a content attribute ("text/html; charset=x").
std::string CharsetOfContent(const std::string& content)
{
    std::string lower(content);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    size_t at = lower.find("charset");
    while (at != std::string::npos)
    {
        size_t i = at + 7;
        while (i < lower.size() && IsTagSpace(lower[i]))
            ++i;
        if (i < lower.size() && lower[i] == '=')
        {
            ++i;
            while (i < lower.size() && IsTagSpace(lower[i]))
                ++i;
            size_t endAt = i;
            if (i < lower.size() && (lower[i] == '"' || lower[i] == '\''))
            {
                const char quote = lower[i++];
                endAt = lower.find(quote, i);
                if (endAt == std::string::npos)
                    return std::string();
            }
            else
            {
                while (endAt < lower.size() && !IsTagSpace(lower[endAt]) && lower[endAt] != ';')
                    ++endAt;
            }
            return lower.substr(i, endAt - i);
        }
        at = lower.find("charset", at + 7);
    }
    return std::string();
}

// The attributes of the tag starting at at (just after its name) up to its
// '>': the charset a <meta> names, empty for none. at moves past the tag.
std::string MetaTagCharset(const std::string& text, size_t& at)
{
    std::string charset;
    std::string content;
    bool contentType = false;
    while (at < text.size() && text[at] != '>')
    {
        if (IsTagSpace(text[at]) || text[at] == '/')
        {
            ++at;
            continue;
        }
        std::string name;
        while (at < text.size() && !IsTagSpace(text[at]) && text[at] != '=' && text[at] != '>' &&
               text[at] != '/')
            name += Lower(text[at++]);
        while (at < text.size() && IsTagSpace(text[at]))
            ++at;
        std::string value;
        if (at < text.size() && text[at] == '=')
        {
            ++at;
            while (at < text.size() && IsTagSpace(text[at]))
                ++at;
            if (at < text.size() && (text[at] == '"' || text[at] == '\''))
            {
                const char quote = text[at++];
                const size_t close = text.find(quote, at);
                if (close == std::string::npos)
                    return std::string(); // cut off by the end of the scanned head
                value = text.substr(at, close - at);
                at = close + 1;
            }
            else
            {
                while (at < text.size() && !IsTagSpace(text[at]) && text[at] != '>')
                    value += text[at++];
            }
        }
        if (name == "charset" && charset.empty())
            charset = value;
        else if (name == "content" && content.empty())
            content = value;
        else if (name == "http-equiv")
        {
            std::string lower(value);
            std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
            contentType = lower == "content-type";
        }
    }
    if (at >= text.size())
        return std::string(); // the tag does not end inside the scanned head
    if (charset.empty() && contentType)
        charset = CharsetOfContent(content);
    return Normalised(charset);
}

// The HTML prescan, simplified: comments are skipped, the first <meta> tag
// that names a charset wins.
std::string PrescanMeta(const std::string& text)
{
    size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos)
    {
        if (text.compare(at, 4, "<!--") == 0)
        {
            const size_t close = text.find("-->", at + 4);
            if (close == std::string::npos)
                return std::string();
            at = close + 3;
            continue;
        }
        if (StartsWithNoCase(text, at + 1, "meta") && at + 5 < text.size() &&
            (IsTagSpace(text[at + 5]) || text[at + 5] == '/'))
        {
            at += 5;
            const std::string charset = MetaTagCharset(text, at);
            if (!charset.empty())
                return charset;
            continue;
        }
        ++at;
    }
    return std::string();
}

// Zero bytes at even and at odd positions of the head.
void CountZeros(const char* bytes, size_t length, size_t& even, size_t& odd)
{
    even = odd = 0;
    const size_t count = std::min(length, UchardetDetector::kBinaryCheckBytes);
    for (size_t i = 0; i < count; ++i)
        if (bytes[i] == 0)
            ++((i % 2 == 0) ? even : odd);
}
} // namespace

EncodingAnswer UchardetDetector::Detect(const char* bytes, size_t length, const std::string& /*url*/,
                                        const std::string& httpCharset) const
{
    // uchardet takes no address hint; the address is not used.
    std::string label = Normalised(httpCharset);
    if (label.empty())
        label = MetaCharset(bytes, length);
    label = WebLabel(WithByteOrder(label, bytes, length));

    // Text in 16 or 32 bits holds zero bytes: the declared charset beats the
    // binary check when the bytes decode with it.
    if (!label.empty() && IsWideUnicodeLabel(label) && IsConsistentWith(bytes, length, label))
        return DeclaredAnswer(label);

    if (LooksBinary(bytes, length))
    {
        EncodingAnswer answer;
        answer.encoding = ENC_BINARY;
        answer.reliable = true;
        return answer;
    }

    if (!label.empty() && IsConsistentWith(bytes, length, label))
        return DeclaredAnswer(label);
    if (IsUtf8Label(label) && IsMostlyUtf8(bytes, length))
        return DeclaredAnswer(label);

    // Text in a legacy code page with bytes above 0x7F is almost never
    // well-formed UTF-8 by chance; uchardet still calls short UTF-8 texts
    // (JSON, which is served without a charset) a legacy code page at times.
    if (EncodingDet::IsMultiByteUtf8(bytes, length))
        return AnswerFor("UTF-8", true);

    const std::string detected = RunUchardet(bytes, length);
    if (detected.empty())
        return EncodingAnswer();
    return AnswerFor(detected, true);
}

bool UchardetDetector::LooksBinary(const char* bytes, size_t length)
{
    const size_t count = std::min(length, kBinaryCheckBytes);
    size_t control = 0;
    size_t zeros = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == 0)
            ++zeros;
        else if (c < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r' && c != 0x1B)
            ++control;
    }
    return count > 0 && ((zeros + control) * 10 > count || (zeros > 1 && zeros * 2048 > count));
}

std::string UchardetDetector::MetaCharset(const char* bytes, size_t length)
{
    if (bytes == nullptr || length == 0)
        return std::string();
    const size_t count = std::min(length, 2 * kMetaScanBytes);
    size_t even = 0;
    size_t odd = 0;
    CountZeros(bytes, count, even, odd);
    if ((even + odd) * 8 < count)
    {
        // A tag read in 8 bits cannot be right about 16 bits (browsers read UTF-8 then).
        const std::string named = PrescanMeta(std::string(bytes, std::min(length, kMetaScanBytes)));
        return (named.rfind("utf-16", 0) == 0 || named == "ucs-2") ? std::string("utf-8") : named;
    }

    // Most zero bytes on one side: 16-bit text, read through its low bytes.
    const bool littleEndian = odd > 4 * even;
    const bool bigEndian = even > 4 * odd;
    if (!littleEndian && !bigEndian)
        return std::string();
    std::string low;
    for (size_t i = littleEndian ? 0 : 1; i < count; i += 2)
        low += bytes[i];
    const std::string named = PrescanMeta(low);
    if (named.rfind("utf-16", 0) != 0 && named != "ucs-2")
        return std::string();
    return littleEndian ? "utf-16le" : "utf-16be";
}

std::string UchardetDetector::WithByteOrder(const std::string& label, const char* bytes, size_t length)
{
    const bool sixteen = label == "utf-16" || label == "utf16" || label == "ucs-2";
    const bool thirtyTwo = label == "utf-32" || label == "utf32" || label == "ucs-4";
    if ((!sixteen && !thirtyTwo) || bytes == nullptr)
        return label;
    size_t even = 0;
    size_t odd = 0;
    CountZeros(bytes, length, even, odd);
    if (sixteen)
    {
        // ASCII in little-endian UTF-16 has its zero bytes at odd positions.
        if (odd > even)
            return "utf-16le";
        if (even > odd)
            return "utf-16be";
        return label;
    }
    // In UTF-32 the first byte of a little-endian unit is rarely zero.
    const size_t count = std::min(length, kBinaryCheckBytes) / 4 * 4;
    size_t leadZeros = 0;
    size_t tailZeros = 0;
    for (size_t i = 0; i < count; i += 4)
    {
        leadZeros += bytes[i] == 0;
        tailZeros += bytes[i + 3] == 0;
    }
    if (tailZeros > leadZeros)
        return "utf-32le";
    if (leadZeros > tailZeros)
        return "utf-32be";
    return label;
}

bool UchardetDetector::IsMostlyUtf8(const char* bytes, size_t length)
{
    size_t multiByte = 0;
    size_t broken = 0;
    EncodingDet::CountUtf8Sequences(bytes, length, multiByte, broken);
    return multiByte > 0 && broken * 4 <= multiByte;
}

bool UchardetDetector::IsConsistentWith(const char* bytes, size_t length, const std::string& charset)
{
    const std::string label = Normalised(charset);
    if (label.empty() || length == 0)
        return false;
    const int encoding = EncodingFromCharsetName(label);
    if (encoding == ENC_UTF8)
        return EncodingDet::IsValidUtf8(bytes, length);
    if (encoding == ENC_ASCII_7BIT)
        return IsSevenBit(bytes, length);
    if (!IsWideUnicodeLabel(label) && EncodingDet::IsMultiByteUtf8(bytes, length))
        return false;
    // The web's reading of these gives a character for every byte.
    if (EncodingDet::IsWebSingleByte(encoding))
        return true;

    wxCSConv conv(wxString::FromUTF8(label.c_str()));
    if (!conv.IsOk())
        return false;
    size_t outLength = 0;
    const wxWCharBuffer text = conv.cMB2WC(bytes, length, &outLength);
    return text.data() != nullptr && outLength != wxCONV_FAILED;
}

std::string UchardetDetector::RunUchardet(const char* bytes, size_t length)
{
    uchardet_t detector = uchardet_new();
    if (detector == nullptr)
        return std::string();

    // uchardet reads a few MB/s on single-byte text, so it gets a sample: the
    // head of the page and, when the head is plain 7-bit text, the stretch
    // from the first byte that tells something.
    const size_t head = std::min(length, kSampleBytes);
    int failed = uchardet_handle_data(detector, bytes, head);
    if (failed == 0 && head < length)
    {
        bool headTells = false;
        for (size_t i = 0; i < head && !headTells; ++i)
            headTells = IsTelling(static_cast<unsigned char>(bytes[i]));
        if (!headTells)
        {
            size_t from = head;
            while (from < length && !IsTelling(static_cast<unsigned char>(bytes[from])))
                ++from;
            if (from < length)
                failed = uchardet_handle_data(detector, bytes + from, std::min(length - from, kSampleBytes));
        }
    }
    uchardet_data_end(detector);
    std::string charset;
    if (failed == 0)
    {
        const char* name = uchardet_get_charset(detector);
        if (name != nullptr)
            charset = name;
    }
    uchardet_delete(detector);
    return charset;
}

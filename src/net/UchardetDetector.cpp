#include "UchardetDetector.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include <uchardet/uchardet.h>

#include "AsciiCase.h"
#include "EncodingDet.h"
#include "WebDecoder.h"
#include "WebEncodings.h"

namespace
{
std::string Normalised(const std::string& charset)
{
    std::string name = charset;
    const size_t first = name.find_first_not_of(" \t\"'");
    const size_t last = name.find_last_not_of(" \t\"'");
    name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return AsciiLower(c); });
    return name;
}

bool IsWideUnicodeLabel(const std::string& name)
{
    return name.rfind("utf-16", 0) == 0 || name.rfind("utf-32", 0) == 0 || name.rfind("ucs-2", 0) == 0 ||
           name.rfind("ucs-4", 0) == 0 || name == "utf16" || name == "utf32";
}

// Where uchardet learns something: a byte with the high bit set, or the
// escape that starts the ISO-2022 shift sequences.
bool IsTelling(unsigned char c)
{
    return c >= 0x80 || c == 0x1B;
}

std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return AsciiLower(c); });
    return text;
}

// A label as the web reads it: its encoding's name in lower case ("latin1"
// gives "windows-1252", "ks_c_5601-1987" "euc-kr"); a name the web does not
// know stays as it is.
std::string WebLabel(const std::string& label)
{
    const WebEncoding* web = WebEncodings::ForLabel(label);
    return web == nullptr ? label : LowerCase(web->name);
}

EncodingAnswer DeclaredAnswer(const std::string& label)
{
    EncodingAnswer answer;
    const WebEncoding* web = WebEncodings::ForLabel(label);
    answer.encoding = web != nullptr ? web->number : EncodingFromCharsetName(label);
    answer.reliable = true;
    answer.charset = label;
    answer.declared = true;
    return answer;
}

// uchardet's verdict, read as the web reads that name: its ISO-8859-1 is
// windows-1252, its UHC EUC-KR. Its ASCII stays ASCII (the conversion has a
// step of its own for it).
EncodingAnswer DetectedAnswer(const std::string& charset)
{
    EncodingAnswer answer;
    answer.encoding = EncodingFromCharsetName(charset);
    const WebEncoding* web = WebEncodings::ForLabel(charset);
    if (answer.encoding != ENC_ASCII_7BIT && web != nullptr && web->number != ENC_UNKNOWN)
        answer.encoding = web->number;
    answer.reliable = true;
    answer.charset = charset;
    return answer;
}

bool IsUtf8Label(const std::string& name)
{
    const WebEncoding* web = WebEncodings::ForLabel(name);
    return web != nullptr && web->kind == WEB_UTF8;
}

bool IsTagSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

char Lower(char c)
{
    return AsciiLower(c);
}

bool StartsWithNoCase(std::string_view text, size_t at, const char* word)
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
std::string MetaTagCharset(std::string_view text, size_t& at)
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
                if (close == std::string_view::npos)
                    return std::string(); // cut off by the end of the scanned head
                value = std::string(text.substr(at, close - at));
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

// The name of the tag that starts at at (just after its '<'), lower case.
std::string TagName(std::string_view text, size_t at)
{
    std::string name;
    while (at < text.size() && name.size() < 16 && std::isalnum(static_cast<unsigned char>(text[at])))
        name += Lower(text[at++]);
    return name;
}

// Where the end tag of a raw-text element (a script, a style) ends; npos
// when it does not.
size_t EndOfRawText(std::string_view text, size_t at, const std::string& name)
{
    while ((at = text.find("</", at)) != std::string_view::npos)
    {
        if (StartsWithNoCase(text, at + 2, name.c_str()))
        {
            const size_t close = text.find('>', at + 2 + name.size());
            return close == std::string_view::npos ? close : close + 1;
        }
        at += 2;
    }
    return std::string_view::npos;
}

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (name == candidate)
            return true;
    return false;
}

// The head of an HTML page as a browser's parser reads it: comments,
// scripts, styles and the title are skipped, the first <meta> tag that
// names a charset wins. With inHeadOnly it counts only before the body
// begins (a <body> tag, or an element that belongs in the body), as the
// parser sees a late meta; without, wherever it stands, as the browser's
// prescan of the first bytes does.
std::string PrescanMeta(std::string_view text, bool inHeadOnly)
{
    size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos)
    {
        if (text.compare(at, 4, "<!--") == 0)
        {
            const size_t close = text.find("-->", at + 4);
            if (close == std::string_view::npos)
                return std::string();
            at = close + 3;
            continue;
        }
        if (at + 1 < text.size() && (text[at + 1] == '!' || text[at + 1] == '?' || text[at + 1] == '/'))
        {
            // A doctype, a processing instruction or an end tag.
            const size_t close = text.find('>', at + 1);
            if (close == std::string_view::npos)
                return std::string();
            at = close + 1;
            continue;
        }
        const std::string name = TagName(text, at + 1);
        if (name.empty())
        {
            ++at;
            continue;
        }
        at += 1 + name.size();
        if (at < text.size() && !IsTagSpace(text[at]) && text[at] != '/' && text[at] != '>')
            continue; // a longer name than the scan reads
        const std::string charset = MetaTagCharset(text, at);
        if (name == "meta" && !charset.empty())
            return charset;
        if (at >= text.size())
            return std::string();
        ++at; // past the '>'
        if (IsOneOf(name, {"script", "style", "title", "textarea", "noscript", "xmp", "noframes", "noembed"}))
        {
            at = EndOfRawText(text, at, name);
            if (at == std::string_view::npos)
                return std::string();
            continue;
        }
        if (inHeadOnly &&
            !IsOneOf(name, {"html", "head", "meta", "link", "base", "template", "bgsound", "basefont"}))
            return std::string(); // the body has begun
    }
    return std::string();
}

// The first meta with a charset in the first kMetaScanBytes wherever it
// stands, else one further on in the head.
std::string FirstMeta(std::string_view text)
{
    const std::string early = PrescanMeta(text.substr(0, UchardetDetector::kMetaScanBytes), false);
    return early.empty() ? PrescanMeta(text, true) : early;
}

// Whether the page is HTML by its doctype or its first element (an XML
// document, a feed, names its own root); its XML declaration, comments and
// processing instructions come before them.
bool IsHtmlDocument(std::string_view text)
{
    size_t at = 0;
    for (;;)
    {
        while (at < text.size() && IsTagSpace(text[at]))
            ++at;
        if (at >= text.size() || text[at] != '<')
            return false;
        if (text.compare(at, 4, "<!--") == 0)
        {
            at = text.find("-->", at + 4);
            if (at == std::string_view::npos)
                return false;
            at += 3;
            continue;
        }
        if (StartsWithNoCase(text, at, "<!doctype"))
        {
            size_t name = at + 9;
            while (name < text.size() && IsTagSpace(text[name]))
                ++name;
            return StartsWithNoCase(text, name, "html");
        }
        if (at + 1 < text.size() && (text[at + 1] == '?' || text[at + 1] == '!'))
        {
            at = text.find('>', at + 1);
            if (at == std::string_view::npos)
                return false;
            ++at;
            continue;
        }
        return IsOneOf(TagName(text, at + 1), {"html", "head", "meta", "title", "body", "link", "base",
                                               "script", "style", "br", "b", "p", "div"});
    }
}

// A label read in 8 bits cannot be right about 16 bits (browsers read UTF-8 then).
std::string EightBitLabel(const std::string& named)
{
    const WebEncoding* web = WebEncodings::ForLabel(named);
    const bool sixteen = web != nullptr && (std::string(web->name).rfind("UTF-16", 0) == 0);
    return sixteen ? std::string("utf-8") : named;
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
        label = PageCharset(bytes, length);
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
    // A UTF-8 label holds for bytes that hold UTF-8, however many broken
    // sequences beside it; bytes without a single multi-byte sequence are a
    // legacy code page labelled UTF-8 by mistake, which the detector names.
    if (IsUtf8Label(label) && EncodingDet::HoldsMultiByteUtf8(bytes, length))
        return DeclaredAnswer(label);

    // Text in a legacy code page with bytes above 0x7F is almost never
    // well-formed UTF-8 by chance, nor mostly so; uchardet still calls short
    // UTF-8 texts (JSON, which is served without a charset) a legacy code
    // page at times, and any UTF-8 with one stray Latin-1 byte.
    if (IsMostlyUtf8(bytes, length))
        return DetectedAnswer("UTF-8");

    const std::string detected = RunUchardet(bytes, length);
    if (detected.empty())
        return EncodingAnswer();
    return DetectedAnswer(detected);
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

std::string UchardetDetector::PageCharset(const char* bytes, size_t length)
{
    if (bytes == nullptr || length == 0)
        return std::string();
    // In an HTML page its meta decides, as in a browser, and its XML
    // declaration counts only where there is none; in an XML document the
    // declaration decides.
    const std::string xml = XmlCharset(bytes, length);
    if (!xml.empty() && !IsHtmlDocument(std::string_view(bytes, std::min(length, kMetaScanBytes))))
        return xml;
    const std::string meta = MetaCharset(bytes, length);
    return meta.empty() ? xml : meta;
}

std::string UchardetDetector::XmlCharset(const char* bytes, size_t length)
{
    if (bytes == nullptr || length == 0 || std::memchr(bytes, 0, std::min(length, kMetaScanBytes)) != nullptr)
        return std::string(); // 16-bit text without a mark (the byte-order step reads it)
    return EightBitLabel(Normalised(
        WebEncodings::XmlDeclaredLabel(std::string_view(bytes, std::min(length, kMetaScanBytes)))));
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
        return EightBitLabel(FirstMeta(std::string_view(bytes, length)));

    // Most zero bytes on one side: 16-bit text, read through its low bytes.
    const bool littleEndian = odd > 4 * even;
    const bool bigEndian = even > 4 * odd;
    if (!littleEndian && !bigEndian)
        return std::string();
    std::string low;
    for (size_t i = littleEndian ? 0 : 1; i < count; i += 2)
        low += bytes[i];
    const std::string named = FirstMeta(low);
    if (EightBitLabel(named) == named || named.empty())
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
    const WebEncoding* web = WebEncodings::ForLabel(label);
    if (web != nullptr && web->kind == WEB_UTF8)
        return EncodingDet::IsValidUtf8(bytes, length);
    if (!IsWideUnicodeLabel(label) && EncodingDet::IsMultiByteUtf8(bytes, length))
        return false;

    if (web == nullptr)
    {
        // A name the web does not know: the system's converter must take
        // the bytes whole (iconv, which never reads past them).
        wxString text;
        return WebDecoder::DecodeByName(label, bytes, length, text, true);
    }
    DecodeCounts counts;
    return WebDecoder::Count(*web, bytes, length, counts) && IsNearlyClean(counts);
}

bool UchardetDetector::IsNearlyClean(const DecodeCounts& counts)
{
    return counts.errors <= 1 + counts.nonAscii / 32;
}

std::string UchardetDetector::RunUchardet(const char* bytes, size_t length)
{
    const std::string sample = Sample(bytes, length);
    const std::string named = AskUchardet(sample);
    if (WebDecoder::AsciiRun(reinterpret_cast<const unsigned char*>(sample.data()),
                             reinterpret_cast<const unsigned char*>(sample.data() + sample.size())) ==
        sample.size())
        return named;

    // uchardet gives a multi-byte encoding up at its first undecodable byte
    // (a stray Latin-1 letter, a Hong Kong character in Big5) and then
    // names another or none. A multi-byte encoding that reads the sample
    // but for a few such bytes is asked about again without them; it is the
    // answer when uchardet then names it, and the encoding uchardet named
    // first, if it read the sample whole, still reads it.
    const WebEncoding* said = named.empty() ? nullptr : WebEncodings::ForLabel(named);
    const bool saidMultiByte = said != nullptr && IsMultiByteCandidate(*said);
    if (saidMultiByte)
    {
        DecodeCounts counts;
        WebDecoder::Count(*said, sample.data(), sample.size(), counts);
        if (counts.errors > 0 && IsNearlyClean(counts))
            return named;
    }
    for (const char* name : {"Shift_JIS", "EUC-JP", "EUC-KR", "Big5", "gb18030"})
    {
        const WebEncoding* candidate = WebEncodings::Named(name);
        if (candidate == nullptr || (said != nullptr && SameDecoder(*said, *candidate)))
            continue;
        DecodeCounts counts;
        std::string cleaned;
        if (!WebDecoder::Count(*candidate, sample.data(), sample.size(), counts, &cleaned))
            continue;
        if (counts.nonAscii == 0 || (counts.errors == 0 && counts.extension == 0) || !IsNearlyClean(counts))
            continue;
        const WebEncoding* again = WebEncodings::ForLabel(AskUchardet(cleaned));
        if (again == nullptr || !SameDecoder(*again, *candidate))
            continue;
        if (saidMultiByte)
        {
            DecodeCounts first;
            WebDecoder::Count(*said, cleaned.data(), cleaned.size(), first);
            if (first.errors > 0)
                continue;
        }
        return name;
    }
    return named;
}

bool UchardetDetector::IsMultiByteCandidate(const WebEncoding& encoding)
{
    for (const char* name : {"Shift_JIS", "EUC-JP", "EUC-KR", "Big5", "gb18030", "GBK"})
        if (std::strcmp(encoding.name, name) == 0)
            return true;
    return false;
}

bool UchardetDetector::SameDecoder(const WebEncoding& one, const WebEncoding& other)
{
    if (&one == &other)
        return true;
    return one.kind == WEB_ICONV && other.kind == WEB_ICONV && one.converter != nullptr &&
           other.converter != nullptr && std::strcmp(one.converter, other.converter) == 0;
}

std::string UchardetDetector::Sample(const char* bytes, size_t length)
{
    // uchardet reads a few MB/s on single-byte text, so it gets a sample: the
    // head of the page and, when the head is plain 7-bit text, the stretch
    // from the first byte that tells something.
    const size_t head = std::min(length, kSampleBytes);
    std::string sample(bytes, head);
    if (head < length)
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
                sample.append(bytes + from, std::min(length - from, kSampleBytes));
        }
    }
    return sample;
}

std::string UchardetDetector::AskUchardet(const std::string& sample)
{
    uchardet_t detector = uchardet_new();
    if (detector == nullptr)
        return std::string();
    const int failed = uchardet_handle_data(detector, sample.data(), sample.size());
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

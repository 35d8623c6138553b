#include "EncodingDet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include <wx/intl.h>
#include <wx/strconv.h>

#include "AsciiCase.h"
#include "EncodingDetector.h"
#include "FileText.h"
#include "UchardetDetector.h"
#include "WebDecoder.h"
#include "WebEncodings.h"

namespace
{
// The length of the well-formed UTF-8 sequence at p, 0 when the bytes there
// are not one.
size_t Utf8SequenceAt(const unsigned char* p, const unsigned char* end)
{
    uint32_t codePoint = 0;
    return FileText::Utf8SequenceAt(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p), 0,
                                    codePoint);
}

// Walks the sequences of the bytes beyond their 7-bit runs: visit gets each
// one's length, 0 for a broken one (its lead byte and the continuation bytes
// after it), and returns false to stop.
template <typename Visit> void ForEachNonAsciiSequence(const char* bytes, size_t length, Visit visit)
{
    if (bytes == nullptr)
        return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* const end = p + length;
    while (p < end)
    {
        p += WebDecoder::AsciiRun(p, end);
        if (p == end)
            break;
        const size_t size = Utf8SequenceAt(p, end);
        if (!visit(size))
            return;
        if (size > 0)
        {
            p += size;
            continue;
        }
        ++p;
        while (p < end && *p >= 0x80 && *p <= 0xBF)
            ++p;
    }
}

// Whether the bytes are well-formed UTF-8, and whether they hold a
// multi-byte sequence; stops at the first broken sequence.
bool CheckUtf8(const char* bytes, size_t length, bool& multiByte)
{
    multiByte = false;
    if (bytes == nullptr || length == 0)
        return false;
    bool valid = true;
    ForEachNonAsciiSequence(bytes, length,
                            [&](size_t size)
                            {
                                valid = size > 0;
                                multiByte = multiByte || valid;
                                return valid;
                            });
    return valid;
}

// Cuts trailing U+0000 characters off, unless the text has nothing else.
void CutTrailingNuls(wxString& text)
{
    const size_t last = text.find_last_not_of(wxUniChar(0));
    if (last != wxString::npos)
        text.erase(last + 1);
}

// Decodes the bytes whole; false when the converter fails or gives nothing.
bool Decode(const wxMBConv& conv, const char* bytes, size_t length, wxString& text)
{
    size_t outLength = 0;
    const wxWCharBuffer buffer = conv.cMB2WC(bytes, length, &outLength);
    if (buffer.data() == nullptr || outLength == 0 || outLength == wxCONV_FAILED)
        return false;
    text.assign(buffer.data(), outLength);
    return true;
}

// The first call of each of these touches process-wide state of the toolkit
// (the locale switch behind the system encoding, iconv's name of the wide
// character set); the constructor makes it on the thread that creates the
// converter, before download threads use it.
void PrepareToolkitConverters()
{
    EncodingDet::SystemEncoding();
    wxCSConv probe("ISO-8859-2");
    (void)probe.IsOk();
}
} // namespace

EncodingDet::EncodingDet() : EncodingDet(std::make_unique<UchardetDetector>()) {}

EncodingDet::EncodingDet(std::unique_ptr<EncodingDetector> detector) : m_detector(std::move(detector))
{
    PrepareToolkitConverters();
}

EncodingDet::~EncodingDet() = default;

wxString EncodingDet::Convert(const char* bytes, size_t length, const std::string& address,
                              const std::string& charset, int& flags, bool& binary, wxString& log) const
{
    return Convert(bytes, length, address, charset, std::string(), flags, binary, log);
}

bool EncodingDet::IsJsonType(const std::string& type)
{
    std::string media = AsciiLower(type.substr(0, type.find(';')));
    const size_t first = media.find_first_not_of(" \t");
    const size_t last = media.find_last_not_of(" \t");
    media = first == std::string::npos ? std::string() : media.substr(first, last - first + 1);
    return media == "application/json" ||
           (media.size() > 5 && media.compare(media.size() - 5, 5, "+json") == 0 &&
            media.find('/') != std::string::npos);
}

wxString EncodingDet::Convert(const char* bytes, size_t length, const std::string& address,
                              const std::string& charset, const std::string& type, int& flags, bool& binary,
                              wxString& log) const
{
    flags = 0;
    binary = false;
    // Every return hands back this one string, so that the compiler builds it
    // in the caller's place: a page of tens of megabytes is not copied.
    wxString text;

    if (bytes == nullptr)
    {
        flags = ENC_CONV_NO_BYTES;
        return text;
    }
    if (length == 0)
    {
        flags = ENC_CONV_ZERO_LENGTH;
        return text;
    }

    BomVerdict verdict;
    if (DetectBom(bytes, length, verdict) && ConvertUnicode(bytes, length, verdict, text) && !text.empty())
    {
        log = _("Encoding detected as: UTF-XX using BOM.");
        return text;
    }
    text.clear();

    flags |= ENC_CONV_DETECTOR_ASKED;
    // JSON is UTF-8 (RFC 8259): without a mark or the label of another
    // charset it is read so, each stray byte one U+FFFD as a browser's JSON
    // reader shows it, and never taken for a legacy code page by the few
    // bytes it holds beyond ASCII.
    if (IsJsonType(type))
    {
        const WebEncoding* labelled = charset.empty() ? nullptr : WebEncodings::ForLabel(charset);
        if ((charset.empty() || (labelled != nullptr && labelled->kind == WEB_UTF8)) &&
            ConvertUtf8Replacing(bytes, length, text) && !text.empty())
        {
            log = wxString::Format(_("Encoding detected: '%s' (=%ld), reliable=%s."), EncodingName(ENC_UTF8),
                                   static_cast<long>(ENC_UTF8), _("yes"));
            return text;
        }
        text.clear();
    }

    const EncodingAnswer answer = m_detector->Detect(bytes, length, address, charset);

    // A name the numbering does not know is logged as the detector gave it.
    const wxString name = (answer.encoding == ENC_UNKNOWN && !answer.charset.empty())
                              ? wxString::FromUTF8(answer.charset.c_str())
                              : EncodingName(answer.encoding);
    log = wxString::Format(_("Encoding detected: '%s' (=%ld), reliable=%s."), name,
                           static_cast<long>(answer.encoding), answer.reliable ? _("yes") : _("no"));

    if (answer.encoding == ENC_BINARY)
    {
        binary = true;
        flags |= ENC_CONV_BINARY;
        return text;
    }

    bool tryUtf8 = answer.encoding == ENC_UTF8;
    if (answer.encoding == ENC_ASCII_7BIT)
    {
        if (ConvertAscii(bytes, length, text) && !text.empty())
            return text;
        text.clear();
        flags |= ENC_CONV_ASCII_FAILED;
        tryUtf8 = true;
    }
    if (tryUtf8)
    {
        if (ConvertUtf8(bytes, length, text) && !text.empty())
            return text;
        // An answer of UTF-8, whether a label, the detector or the mostly
        // well-formed bytes gave it, is read as UTF-8 and nothing else, as a
        // browser reads it: each broken sequence becomes U+FFFD. (Another
        // charset here would read the page whole in it, while the log says
        // UTF-8.)
        if (answer.encoding == ENC_UTF8 && ConvertUtf8Replacing(bytes, length, text) && !text.empty())
            return text;
        text.clear();
        flags |= ENC_CONV_UTF8_FAILED;
    }

    // The answer's encoding as the web reads it, by the number when the
    // number has a character set, else by the detector's name; every
    // undecodable sequence becomes U+FFFD. UTF-8 had its step above.
    wxFontEncoding fontEncoding;
    const WebEncoding* web =
        ToFontEncoding(answer.encoding, fontEncoding) ? WebEncodings::ForNumber(answer.encoding) : nullptr;
    if (web == nullptr && !answer.charset.empty())
        web = WebEncodings::ForLabel(answer.charset);
    bool converted = false;
    if (web != nullptr)
        converted = web->kind != WEB_UTF8 && WebDecoder::Decode(*web, bytes, length, text);
    // A charset the web table does not know (MAC-CENTRALEUROPE, ...) is
    // converted by the detector's own name.
    else if (!answer.charset.empty())
        converted = ConvertCharsetByName(bytes, length, answer.charset, text);
    if (converted)
        return text;
    text.clear();

    flags |= ENC_CONV_CHARSET_FAILED;
    if (ConvertCharset(bytes, length, SystemEncoding(), text))
        return text;

    flags |= ENC_CONV_SYSTEM_FAILED;
    if (ConvertLocale(bytes, length, text))
        return text;

    flags |= ENC_CONV_LOCALE_FAILED;
    text.clear();
    return text;
}

bool EncodingDet::DetectBom(const char* bytes, size_t length, BomVerdict& verdict)
{
    struct Mark
    {
        const char* bytes;
        size_t size;
        BomDecoder decoder;
        size_t skip;
    };
    // First match wins: the four-byte forms before the two-byte forms they begin with.
    static const Mark kMarks[] = {
        {"\x2B\x2F\x76\x38\x2D", 5, BOM_UTF7, 5}, {"\xEF\xBB\xBF", 3, BOM_UTF8, 3},
        {"\xFF\xFE\x00\x00", 4, BOM_UTF32LE, 4},  {"\x00\x00\xFE\xFF", 4, BOM_UTF32BE, 4},
        {"\xFF\xFE", 2, BOM_UTF16LE, 2},          {"\xFE\xFF", 2, BOM_UTF16BE, 2},
        {"\x3C\x00\x00\x00", 4, BOM_UTF32LE, 0},  {"\x00\x00\x00\x3C", 4, BOM_UTF32BE, 0},
        {"\x3C\x00", 2, BOM_UTF16LE, 0},          {"\x00\x3C", 2, BOM_UTF16BE, 0},
    };
    if (bytes == nullptr || length < 2)
        return false;
    for (const Mark& mark : kMarks)
    {
        if (length >= mark.size && std::memcmp(bytes, mark.bytes, mark.size) == 0)
        {
            verdict.decoder = mark.decoder;
            verdict.skip = mark.skip;
            return true;
        }
    }
    return false;
}

bool EncodingDet::ConvertUnicode(const char* bytes, size_t length, const BomVerdict& verdict, wxString& text)
{
    if (verdict.skip > length)
        return false;
    const char* start = bytes + verdict.skip;
    const size_t count = length - verdict.skip;
    if (count == 0)
        return false;

    // The program's own decoders, which never read past the bytes they are
    // given. A byte-order mark of UTF-8, UTF-16 or UTF-32 decides, as in a
    // browser: a broken sequence or unit (a lone surrogate, an odd byte at
    // the end) is one U+FFFD. UTF-7's signature and a leading '<' in 16 or
    // 32 bits are guesses: a sequence they refuse makes the step fail, and
    // the detector decides.
    const bool strict = verdict.skip == 0 || verdict.decoder == BOM_UTF7;
    const char* name = nullptr;
    switch (verdict.decoder)
    {
    case BOM_UTF8:
        if (!WebDecoder::DecodeUtf8(start, count, strict, text) || text.empty())
        {
            text.clear();
            return false;
        }
        CutTrailingNuls(text);
        return true;
    case BOM_UTF7:
        name = "UTF-7";
        break;
    case BOM_UTF16LE:
        name = "UTF-16LE";
        break;
    case BOM_UTF16BE:
        name = "UTF-16BE";
        break;
    case BOM_UTF32LE:
        name = "UTF-32LE";
        break;
    case BOM_UTF32BE:
        name = "UTF-32BE";
        break;
    }
    const WebEncoding* encoding = name != nullptr ? WebEncodings::Named(name) : nullptr;
    return encoding != nullptr && WebDecoder::Decode(*encoding, start, count, text, strict);
}

bool EncodingDet::ConvertAscii(const char* bytes, size_t length, wxString& text)
{
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    text = wxString::FromAscii(bytes, length);
    return true;
}

bool EncodingDet::ConvertUtf8(const char* bytes, size_t length, wxString& text)
{
    // Validated while decoding: one pass over the page, not two.
    if (bytes == nullptr || length == 0)
        return false;
    if (WebDecoder::DecodeUtf8(bytes, length, true, text))
        return true;
    text.clear();
    return false;
}

bool EncodingDet::ConvertUtf8Replacing(const char* bytes, size_t length, wxString& text)
{
    if (bytes == nullptr || length == 0)
        return false;
    return WebDecoder::DecodeUtf8(bytes, length, false, text);
}

bool EncodingDet::IsValidUtf8(const char* bytes, size_t length)
{
    bool multiByte = false;
    return CheckUtf8(bytes, length, multiByte);
}

bool EncodingDet::IsMultiByteUtf8(const char* bytes, size_t length)
{
    bool multiByte = false;
    return CheckUtf8(bytes, length, multiByte) && multiByte;
}

bool EncodingDet::HoldsMultiByteUtf8(const char* bytes, size_t length)
{
    bool found = false;
    ForEachNonAsciiSequence(bytes, length,
                            [&](size_t size)
                            {
                                found = size > 0;
                                return !found;
                            });
    return found;
}

void EncodingDet::CountUtf8Sequences(const char* bytes, size_t length, size_t& multiByte, size_t& broken)
{
    multiByte = 0;
    broken = 0;
    ForEachNonAsciiSequence(bytes, length,
                            [&](size_t size)
                            {
                                ++(size == 0 ? broken : multiByte);
                                return true;
                            });
}

bool EncodingDet::ConvertCharset(const char* bytes, size_t length, wxFontEncoding encoding, wxString& text)
{
    // The toolkit refuses these two as converter encodings.
    if (encoding == wxFONTENCODING_DEFAULT || encoding == wxFONTENCODING_MAX)
        encoding = wxFONTENCODING_SYSTEM;
    wxCSConv conv(encoding);
    if (!conv.IsOk())
        return false;
    if (!Decode(conv, bytes, length, text))
        return false;
    CutTrailingNuls(text);
    return true;
}

bool EncodingDet::ConvertCharsetByName(const char* bytes, size_t length, const std::string& charset,
                                       wxString& text)
{
    return WebDecoder::DecodeLabel(charset, bytes, length, text);
}

bool EncodingDet::ConvertLocale(const char* bytes, size_t length, wxString& text)
{
    // The locale conversion reads a zero-terminated text: it ends at the
    // first zero byte.
    const void* zero = std::memchr(bytes, 0, length);
    const size_t count = zero ? static_cast<size_t>(static_cast<const char*>(zero) - bytes) : length;
    if (count == 0)
        return false;
    const std::string terminated(bytes, count);
    text = wxSafeConvertMB2WX(terminated.c_str());
    CutTrailingNuls(text);
    return !text.empty();
}

bool EncodingDet::ToFontEncoding(int encoding, wxFontEncoding& fontEncoding)
{
    if (encoding >= ENC_ISO_8859_1 && encoding <= ENC_ISO_8859_10)
    {
        fontEncoding = static_cast<wxFontEncoding>(wxFONTENCODING_ISO8859_1 + (encoding - ENC_ISO_8859_1));
        return true;
    }
    switch (encoding)
    {
    case ENC_EUC_JP:
        fontEncoding = wxFONTENCODING_EUC_JP;
        return true;
    case ENC_SHIFT_JIS:
    case ENC_CP932:
        fontEncoding = wxFONTENCODING_CP932;
        return true;
    case ENC_BIG5:
    case ENC_BIG5_CP950:
        fontEncoding = wxFONTENCODING_CP950;
        return true;
    case ENC_EUC_KR:
        fontEncoding = wxFONTENCODING_CP949;
        return true;
    // The detector's "Unicode" is taken as UTF-32, not UTF-16.
    case ENC_UNICODE:
        fontEncoding = wxFONTENCODING_UTF32LE;
        return true;
    case ENC_UTF8:
        fontEncoding = wxFONTENCODING_UTF8;
        return true;
    case ENC_KOI8_R:
        fontEncoding = wxFONTENCODING_KOI8;
        return true;
    case ENC_KOI8_U:
        fontEncoding = wxFONTENCODING_KOI8_U;
        return true;
    case ENC_CP1251:
        fontEncoding = wxFONTENCODING_CP1251;
        return true;
    case ENC_CP1252:
        fontEncoding = wxFONTENCODING_CP1252;
        return true;
    case ENC_CP1250:
        fontEncoding = wxFONTENCODING_CP1250;
        return true;
    case ENC_CP1254:
        fontEncoding = wxFONTENCODING_CP1254;
        return true;
    case ENC_CP1257:
        fontEncoding = wxFONTENCODING_CP1257;
        return true;
    case ENC_CP1256:
        fontEncoding = wxFONTENCODING_CP1256;
        return true;
    case ENC_CP1255:
        fontEncoding = wxFONTENCODING_CP1255;
        return true;
    case ENC_CP1253:
        fontEncoding = wxFONTENCODING_CP1253;
        return true;
    case ENC_ISO_8859_15:
        fontEncoding = wxFONTENCODING_ISO8859_15;
        return true;
    case ENC_ISO_8859_11:
        fontEncoding = wxFONTENCODING_ISO8859_11;
        return true;
    case ENC_ISO_8859_13:
        fontEncoding = wxFONTENCODING_ISO8859_13;
        return true;
    case ENC_CP874:
        fontEncoding = wxFONTENCODING_CP874;
        return true;
    case ENC_CP852:
        fontEncoding = wxFONTENCODING_CP852;
        return true;
    case ENC_CP866:
        fontEncoding = wxFONTENCODING_CP866;
        return true;
    case ENC_UTF7:
        fontEncoding = wxFONTENCODING_UTF7;
        return true;
    case ENC_UTF16BE:
        fontEncoding = wxFONTENCODING_UTF16BE;
        return true;
    case ENC_UTF16LE:
        fontEncoding = wxFONTENCODING_UTF16LE;
        return true;
    case ENC_UTF32BE:
        fontEncoding = wxFONTENCODING_UTF32BE;
        return true;
    case ENC_UTF32LE:
        fontEncoding = wxFONTENCODING_UTF32LE;
        return true;
    default:
        return false;
    }
}

wxFontEncoding EncodingDet::SystemEncoding()
{
    static const wxFontEncoding encoding = wxLocale::GetSystemEncoding();
    return encoding;
}

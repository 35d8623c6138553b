#include "CrcMarker.h"

#include <zlib.h>

#include <wx/convauto.h>
#include <wx/strconv.h>

#include "CRC.h"
#include "FileText.h"

namespace
{
// CR LF to LF and a final LF, so that the checksum depends neither on the
// line-end style nor on a missing last line end.
wxString NormaliseCovered(wxString text, size_t* crlfCount)
{
    size_t n = text.Replace("\r\n", "\n");
    if (crlfCount != nullptr)
        *crlfCount = n;
    if (text.empty() || text.Last() != '\n')
        text += '\n';
    return text;
}

const char* MarkerStart(int style)
{
    if (style == CRC_MARKER_INI)
        return "[CRC]";
    if (style == CRC_MARKER_XML)
        return "<!-- CRC=";
    return nullptr;
}

wxString Trailer(int style, unsigned long crc)
{
    if (style == CRC_MARKER_INI)
        return wxString::Format("[CRC]\nCRC=%lu\n", crc);
    if (style == CRC_MARKER_XML)
        return wxString::Format("<!-- CRC=%lu -->\n", crc);
    return wxString();
}

// The number of a marker text (from its start to the end of the file);
// false when what remains after removing the marker's words, line ends and
// blanks is not an unsigned 32-bit decimal number.
bool MarkerNumber(wxString marker, int style, uint32_t& number)
{
    if (style == CRC_MARKER_INI)
    {
        marker.Replace("[CRC]", "");
    }
    else
    {
        marker.Replace("<!--", "");
        marker.Replace("-->", "");
    }
    for (const char* s : {"CRC=", "\r", "\n", " "})
        marker.Replace(s, "");

    if (marker.empty() || marker.length() > 10)
        return false;
    unsigned long long value = 0;
    for (wxUniChar ch : marker)
    {
        if (ch < '0' || ch > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(ch.GetValue() - '0');
    }
    if (value > 0xFFFFFFFFull)
        return false;
    number = static_cast<uint32_t>(value);
    return true;
}

// The marker is the last occurrence of its start at the start of a line: a
// value that holds the marker's text (a path, a command, an ignore rule)
// stands inside a line and never splits the file.
template <class Text> size_t FindMarker(const Text& text, const char* start, size_t begin)
{
    size_t pos = text.rfind(start);
    while (pos != Text::npos && pos >= begin)
    {
        if (pos == begin || text[pos - 1] == '\n' || text[pos - 1] == '\r')
            return pos;
        if (pos == 0)
            break;
        pos = text.rfind(start, pos - 1);
    }
    return Text::npos;
}

bool VerifyText(const wxString& text, int style, bool& crcOk)
{
    const char* start = MarkerStart(style);
    if (start == nullptr)
        return false;
    const size_t pos = FindMarker(text, start, 0);
    if (pos == wxString::npos)
        return false;
    uint32_t number = 0;
    if (!MarkerNumber(text.substr(pos), style, number))
        return false;
    const uint32_t crc = CRC().CalcString(NormaliseCovered(text.substr(0, pos), nullptr));
    if (crc == 0)
        return false;
    crcOk = (crc == number);
    return true;
}

// Calls sink with every code point of UTF-8 bytes; false at the first
// invalid sequence (truncated, overlong, a surrogate, beyond U+10FFFF).
template <class Sink> bool ForEachCodePoint(const char* data, size_t length, Sink sink)
{
    size_t i = 0;
    while (i < length)
    {
        if (static_cast<unsigned char>(data[i]) < 0x80) // most of a file, without a call
        {
            sink(static_cast<uint32_t>(data[i++]));
            continue;
        }
        uint32_t cp = 0;
        const size_t n = FileText::Utf8SequenceAt(data, length, i, cp);
        if (n == 0)
            return false;
        sink(cp);
        i += n;
    }
    return true;
}

bool IsUtf8(const std::string& bytes)
{
    return ForEachCodePoint(bytes.data(), bytes.size(), [](uint32_t) {});
}

bool HasUtf8Bom(const std::string& bytes, size_t at = 0)
{
    return bytes.size() >= at + 3 && static_cast<unsigned char>(bytes[at]) == 0xEF &&
           static_cast<unsigned char>(bytes[at + 1]) == 0xBB &&
           static_cast<unsigned char>(bytes[at + 2]) == 0xBF;
}

// The length of the UTF-8 marks the bytes begin with: an editor that adds
// the mark to a file holding one writes it twice, and none of them counts.
size_t Utf8MarksLength(const std::string& bytes)
{
    size_t length = 0;
    while (HasUtf8Bom(bytes, length))
        length += 3;
    return length;
}

bool HasOtherBom(const std::string& bytes)
{
    const auto b = [&](size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100; };
    return (b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF) ||
           (b(0) == 0 && b(1) == 0 && b(2) == 0xFE && b(3) == 0xFF);
}

// The text whose checksum a file's marker holds, for bytes that are not
// UTF-8: with a UTF-16 or UTF-32 mark as it says, else each byte one
// character. The checksum has always been counted so over such a file; what
// its bytes mean (FileText reads them as windows-1252, or after a UTF-8 mark
// as UTF-8 with U+FFFD) is no concern of the checksum. A UTF-8 mark counts
// for nothing, as in front of UTF-8: an editor told to take such a file as
// UTF-8 with the mark writes it in front of the same bytes. Nor does a
// further mark after a UTF-16 or UTF-32 one.
wxString CountedText(const std::string& bytes)
{
    const size_t marks = Utf8MarksLength(bytes);
    if (marks > 0)
        return wxString(bytes.data() + marks, wxConvISO8859_1, bytes.size() - marks);
    wxConvAuto conv(wxFONTENCODING_ISO8859_1);
    wxString text(bytes.data(), conv, bytes.size());
    if (text.empty())
        return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    if (HasOtherBom(bytes))
        FileText::DropMarks(text);
    return text;
}

// CRC::CalcString of valid UTF-8: the low byte of every character, up to
// the first NUL; with normalise, of the covered text made of it (CR LF as
// LF, a final LF). Computed in chunks with zlib's CRC-32, which is the same
// checksum, so that a large file needs no second copy in memory.
uint32_t LowByteCrc(const char* utf8, size_t length, bool normalise)
{
    char chunk[65536];
    size_t n = 0;
    uLong crc = ::crc32(0L, Z_NULL, 0);
    size_t total = 0;
    char last = 0;
    const auto put = [&](char ch)
    {
        chunk[n++] = ch;
        last = ch;
        ++total;
        if (n == sizeof chunk)
        {
            crc = ::crc32(crc, reinterpret_cast<const Bytef*>(chunk), static_cast<uInt>(n));
            n = 0;
        }
    };
    bool stopped = false;
    bool pendingCr = false;
    ForEachCodePoint(utf8, length,
                     [&](uint32_t cp)
                     {
                         if (stopped)
                             return;
                         if (pendingCr)
                         {
                             pendingCr = false;
                             if (cp != '\n')
                                 put('\r');
                         }
                         if (cp == 0)
                             stopped = true;
                         else if (cp == '\r' && normalise)
                             pendingCr = true;
                         else
                             put(static_cast<char>(cp & 0xFF));
                     });
    if (!stopped && normalise)
    {
        if (pendingCr)
            put('\r');
        if (total == 0 || last != '\n')
            put('\n');
    }
    if (total == 0)
        return 0; // as CRC::CalcString for an empty text
    crc = ::crc32(crc, reinterpret_cast<const Bytef*>(chunk), static_cast<uInt>(n));
    return static_cast<uint32_t>(crc);
}
} // namespace

wxString AppendCrcMarker(const wxString& original, int style)
{
    size_t crlf = 0;
    wxString text = NormaliseCovered(original, &crlf);
    const unsigned long crc = CRC().CalcString(text);
    text += Trailer(style, crc);
    if (crlf > 0)
        text.Replace("\n", "\r\n");
    return text;
}

std::string AppendCrcMarkerUtf8(const std::string& utf8, int style)
{
    if (HasUtf8Bom(utf8) || HasOtherBom(utf8) || !IsUtf8(utf8))
    {
        const wxString marked = AppendCrcMarker(FileText::Decode(utf8), style);
        const wxScopedCharBuffer converted = marked.utf8_str(); // points into marked
        return std::string(converted.data(), converted.length());
    }
    // CR and LF are single bytes in UTF-8: the line ends are normalised on
    // the bytes themselves.
    std::string text;
    text.reserve(utf8.size() + 64);
    size_t crlf = 0;
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
        {
            ++crlf;
            continue;
        }
        text += utf8[i];
    }
    if (text.empty() || text.back() != '\n')
        text += '\n';
    // The checksum of exactly this text, as the text form computes it.
    text += std::string(Trailer(style, LowByteCrc(text.data(), text.size(), false)).ToAscii());
    if (crlf == 0)
        return text;
    std::string withCrLf;
    withCrLf.reserve(text.size() + text.size() / 16 + 8);
    for (char ch : text)
    {
        if (ch == '\n')
            withCrLf += '\r';
        withCrLf += ch;
    }
    return withCrLf;
}

bool WriteCrcMarker(const wxString& path, int style)
{
    if (!FileText::Exists(path))
        return false;
    wxString text;
    if (!FileText::Read(path, text))
        return false;
    return FileText::WriteAtomicUtf8(path, AppendCrcMarker(text, style));
}

bool VerifyCrcMarker(const wxString& path, int style, bool& crcOk)
{
    if (!FileText::Exists(path))
        return false;
    std::string bytes;
    if (!FileText::ReadBytes(path, bytes))
        return false;
    return VerifyCrcMarkerBytes(bytes, style, crcOk);
}

bool VerifyCrcMarkerBytes(const std::string& bytes, int style, bool& crcOk)
{
    const char* start = MarkerStart(style);
    if (start == nullptr)
        return false;
    if (HasOtherBom(bytes) || !IsUtf8(bytes))
        return VerifyText(CountedText(bytes), style, crcOk);

    // ASCII never occurs inside a UTF-8 sequence: the marker found in the
    // bytes is the one in the text.
    const size_t begin = Utf8MarksLength(bytes);
    const size_t pos = FindMarker(bytes, start, begin);
    if (pos == std::string::npos)
        return false;
    uint32_t number = 0;
    if (!MarkerNumber(wxString::FromUTF8(bytes.data() + pos, bytes.size() - pos), style, number))
        return false;
    const uint32_t crc = LowByteCrc(bytes.data() + begin, pos - begin, true);
    if (crc == 0)
        return false;
    crcOk = (crc == number);
    return true;
}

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
} // namespace

EncodingAnswer UchardetDetector::Detect(const char* bytes, size_t length, const std::string& /*url*/,
                                        const std::string& httpCharset) const
{
    // uchardet takes no address hint; the address is not used.
    const std::string label = Normalised(httpCharset);

    // Text in 16 or 32 bits holds zero bytes: the server's word beats the
    // binary check when the bytes decode with it.
    if (!label.empty() && IsWideUnicodeLabel(label) && IsConsistentWith(bytes, length, label))
        return AnswerFor(label, true);

    if (LooksBinary(bytes, length))
    {
        EncodingAnswer answer;
        answer.encoding = ENC_BINARY;
        answer.reliable = true;
        return answer;
    }

    if (!label.empty() && IsConsistentWith(bytes, length, label))
        return AnswerFor(label, true);

    const std::string detected = RunUchardet(bytes, length);
    if (detected.empty())
        return EncodingAnswer();
    return AnswerFor(detected, true);
}

bool UchardetDetector::LooksBinary(const char* bytes, size_t length)
{
    const size_t count = std::min(length, kBinaryCheckBytes);
    size_t control = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == 0)
            return true;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r' && c != 0x1B)
            ++control;
    }
    return count > 0 && control * 10 > count;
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
    if (!IsWideUnicodeLabel(label) && !IsSevenBit(bytes, length) && EncodingDet::IsValidUtf8(bytes, length))
        return false;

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

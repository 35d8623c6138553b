#include "FileText.h"

#include "AtomicFileWriter.h"
#include "FileNames.h"
#include "WebDecoder.h"
#include "WebEncodings.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

#include <wx/convauto.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/strconv.h>

namespace
{
std::string NativeFileName(const wxString& path)
{
    return FileNames::Native(path);
}

// The byte-order mark the bytes begin with, wxBOM_None without one. The
// toolkit withholds its verdict while more bytes could make a longer mark
// ("FF FE" begins UTF-32's too); a file has no more bytes, so the toolkit is
// asked about its first ones followed by a byte that extends no mark.
wxBOM MarkOf(const std::string& bytes)
{
    char probe[5] = {'x', 'x', 'x', 'x', 'x'};
    const size_t n = std::min<size_t>(bytes.size(), 4);
    std::copy(bytes.data(), bytes.data() + n, probe);
    return wxConvAuto::DetectBOM(probe, n + 1);
}

// The text after a byte-order mark, in the encoding the mark names, without
// any further mark; false without a mark. A sequence that encoding does not
// allow is damage: it reads as U+FFFD (one per byte in UTF-8, as the
// program's own files read) and the rest as written, where the toolkit would
// refuse the whole text. invalid tells whether a replacement was made.
bool DecodeMarked(const std::string& bytes, wxString& text, bool& invalid)
{
    const wxBOM mark = MarkOf(bytes);
    if (mark == wxBOM_None || mark == wxBOM_Unknown)
        return false;
    size_t markLength = 0;
    wxConvAuto::GetBOMChars(mark, &markLength);
    std::string rest = bytes.substr(markLength);
    invalid = false;
    text.clear();
    if (mark == wxBOM_UTF8)
    {
        invalid = FileText::RepairUtf8(rest) > 0;
        text = wxString::FromUTF8(rest.data(), rest.size());
        FileText::DropMarks(text);
        return true;
    }
    const WebEncoding* encoding = WebEncodings::Named(mark == wxBOM_UTF16LE   ? "UTF-16LE"
                                                      : mark == wxBOM_UTF16BE ? "UTF-16BE"
                                                      : mark == wxBOM_UTF32LE ? "UTF-32LE"
                                                                              : "UTF-32BE");
    if (encoding == nullptr)
        return false;
    if (!rest.empty() && !WebDecoder::Decode(*encoding, rest.data(), rest.size(), text, true))
    {
        invalid = true;
        WebDecoder::Decode(*encoding, rest.data(), rest.size(), text);
    }
    FileText::DropMarks(text);
    return true;
}
} // namespace

bool FileText::Exists(const wxString& path)
{
    struct stat st;
    return !path.empty() && ::stat(NativeFileName(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileText::ReadBytes(const wxString& path, std::string& bytes)
{
    bytes.clear();
    FILE* f = ::fopen(NativeFileName(path).c_str(), "rb");
    if (f == nullptr)
        return false;
    // Room for the whole file at once: growing a large buffer step by step
    // copies it several times.
    struct stat st;
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    bool ok = true;
    for (;;)
    {
        size_t n = ::fread(buffer, 1, sizeof buffer, f);
        bytes.append(buffer, n);
        if (n < sizeof buffer)
        {
            ok = ::ferror(f) == 0;
            break;
        }
    }
    return ::fclose(f) == 0 && ok;
}

void FileText::DropMarks(wxString& text)
{
    size_t marks = 0;
    while (marks < text.length() && text[marks] == wxUniChar(0xFEFF))
        ++marks;
    text.erase(0, marks);
}

wxString FileText::Decode(const std::string& bytes)
{
    wxString text;
    bool invalid = false;
    if (bytes.empty() || DecodeMarked(bytes, text, invalid))
        return text;
    // Without a mark wxConvAuto tries UTF-8; without a fall-back of its own
    // it refuses any other text.
    wxConvAuto conv(wxFONTENCODING_MAX);
    text = wxString(bytes.data(), conv, bytes.size());
    if (!text.empty())
        return text;
    // The five bytes windows-1252 leaves undefined stay the C1 controls of
    // their value, as browsers read them: no byte is lost.
    const WebEncoding* windows1252 = WebEncodings::Named("windows-1252");
    if (windows1252 == nullptr || !WebDecoder::Decode(*windows1252, bytes.data(), bytes.size(), text))
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return text;
}

bool FileText::Read(const wxString& path, wxString& text)
{
    std::string bytes;
    if (!ReadBytes(path, bytes))
        return false;
    text = Decode(bytes);
    return true;
}

bool FileText::WriteAtomic(const wxString& path, const std::string& bytes, int newFileMode, wxString* error)
{
    AtomicFileWriter writer(path, newFileMode);
    const bool ok = writer.IsOpen() && writer.Write(bytes) && writer.Commit();
    if (!ok && error != nullptr)
    {
        *error = writer.GetError();
        if (error->empty())
            *error = path.empty() ? _("no file name") : _("unknown error");
    }
    return ok;
}

bool FileText::WriteAtomicUtf8(const wxString& path, const wxString& text, int newFileMode, wxString* error)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return WriteAtomic(path, std::string(utf8.data(), utf8.length()), newFileMode, error);
}

size_t FileText::Utf8SequenceAt(const char* data, size_t length, size_t i, uint32_t& codePoint)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char b = p[i];
    codePoint = b;
    if (b < 0x80)
        return 1;
    size_t extra = 0;
    if (b >= 0xC2 && b <= 0xDF)
        codePoint = b & 0x1F, extra = 1;
    else if (b >= 0xE0 && b <= 0xEF)
        codePoint = b & 0x0F, extra = 2;
    else if (b >= 0xF0 && b <= 0xF4)
        codePoint = b & 0x07, extra = 3;
    else
        return 0;
    if (length - i <= extra)
        return 0;
    for (size_t k = 1; k <= extra; ++k)
    {
        if ((p[i + k] & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (p[i + k] & 0x3F);
    }
    if ((extra == 2 && (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF))) ||
        (extra == 3 && (codePoint < 0x10000 || codePoint > 0x10FFFF)))
        return 0;
    return extra + 1;
}

size_t FileText::RepairUtf8(std::string& bytes)
{
    size_t replaced = 0;
    std::string repaired;
    size_t copied = 0; // bytes before this index are in repaired
    size_t i = 0;
    while (i < bytes.size())
    {
        uint32_t codePoint = 0;
        const size_t n = Utf8SequenceAt(bytes.data(), bytes.size(), i, codePoint);
        if (n > 0)
        {
            i += n;
            continue;
        }
        // One replacement per invalid byte; what follows is read afresh.
        repaired.append(bytes, copied, i - copied);
        repaired += "\xEF\xBF\xBD";
        copied = ++i;
        ++replaced;
    }
    if (replaced > 0)
    {
        repaired.append(bytes, copied, std::string::npos);
        bytes.swap(repaired);
    }
    return replaced;
}

bool FileText::BeginsWithMark(const std::string& bytes)
{
    const wxBOM mark = MarkOf(bytes);
    return mark != wxBOM_None && mark != wxBOM_Unknown;
}

wxString FileText::DecodeUtf8(const std::string& bytes, bool& invalid)
{
    wxString text;
    invalid = false;
    if (DecodeMarked(bytes, text, invalid))
        return text;
    std::string utf8 = bytes;
    invalid = RepairUtf8(utf8) > 0;
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

wxString FileText::KeepCopy(const wxString& path, const std::string& bytes, const wxString& tag,
                            const wxDateTime& when)
{
    const wxString stamp = when.Format("%Y%m%d-%H%M%S");
    wxString kept = path + "." + tag + "-" + stamp;
    for (int n = 2; Exists(kept) || wxFileName::DirExists(kept); ++n)
        kept = wxString::Format("%s.%s-%s-%d", path, tag, stamp, n);
    return WriteAtomic(kept, bytes, 0600) ? kept : wxString();
}

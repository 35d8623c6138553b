#include "FileText.h"

#include "AtomicFileWriter.h"

#include <cstdio>
#include <sys/stat.h>

#include <wx/convauto.h>
#include <wx/filename.h>
#include <wx/strconv.h>

namespace
{
std::string Native(const wxString& path)
{
    return std::string(path.utf8_str());
}
} // namespace

bool FileText::Exists(const wxString& path)
{
    struct stat st;
    return !path.empty() && ::stat(Native(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileText::ReadBytes(const wxString& path, std::string& bytes)
{
    bytes.clear();
    FILE* f = ::fopen(Native(path).c_str(), "rb");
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

wxString FileText::Decode(const std::string& bytes)
{
    if (bytes.empty())
        return wxString();
    // wxConvAuto looks for a byte-order mark, then tries UTF-8 and falls back
    // to Latin-1.
    wxConvAuto conv(wxFONTENCODING_ISO8859_1);
    wxString text(bytes.data(), conv, bytes.size());
    if (text.empty())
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

bool FileText::WriteAtomic(const wxString& path, const std::string& bytes, int newFileMode)
{
    AtomicFileWriter writer(path, newFileMode);
    return writer.IsOpen() && writer.Write(bytes) && writer.Commit();
}

bool FileText::WriteAtomicUtf8(const wxString& path, const wxString& text, int newFileMode)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return WriteAtomic(path, std::string(utf8.data(), utf8.length()), newFileMode);
}

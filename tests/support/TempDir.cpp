/*
 * Makes uniquely named temporary folders that live as long as their object, and reads and writes
 * whole files as raw bytes for fixtures.
 */
#include "TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

TempDir::TempDir(const wxString& prefix)
{
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset: prefix "zvn-certs" then gives "/tmp/zvn-certs-XXXXXX".
    std::string templ =
        std::string(base && *base ? base : "/tmp") + "/" + std::string(prefix.utf8_str()) + "-XXXXXX";
    // mkdtemp() replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(templ.begin(), templ.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = wxString::FromUTF8(buffer.data());
}

TempDir::~TempDir()
{
    if (!m_path.empty())
        wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
}

wxString TempDir::File(const wxString& name) const
{
    return m_path + "/" + name;
}

wxString TempDir::SubDir(const wxString& name) const
{
    const wxString dir = File(name);
    // With wxPATH_MKDIR_FULL, a nested name such as "a/b" gets its parents too, and an existing
    // folder is no error.
    wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL);
    return dir;
}

bool WriteFileBytes(const wxString& path, const std::string& bytes)
{
    std::ofstream out(std::string(path.utf8_str()), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string ReadFileBytes(const wxString& path)
{
    // A file that cannot be opened yields an empty string, just like an empty file.
    std::ifstream in(std::string(path.utf8_str()), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

wxString TestDataPath(const wxString& name)
{
    const char* dir = std::getenv("ZVN_TEST_DATA");
    wxString base = dir ? wxString::FromUTF8(dir) : wxString(ZVN_SOURCE_DIR "/tests/data");
    return base + "/" + name;
}

/*
 * Makes a uniquely named directory under TMPDIR, or under /tmp when that is unset or empty, and
 * deletes it recursively on destruction; m_path stays empty if creation fails.
 */
#include "BenchFolder.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <wx/filename.h>

BenchFolder::BenchFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/zvn-bench-XXXXXX";
    if (::mkdtemp(templ.data()) != nullptr)
        m_path = wxString::FromUTF8(templ.c_str());
}

BenchFolder::~BenchFolder()
{
    if (!m_path.empty())
        wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
}

// A temporary folder of a benchmark's own, removed with its files at the end.
#pragma once

#include <wx/string.h>

class BenchFolder
{
public:
    BenchFolder();
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    wxString File(const wxString& name) const { return m_path + "/" + name; }

private:
    wxString m_path;
};

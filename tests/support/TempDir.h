// A fresh folder under the system's temporary folder, removed with all its
// content when the object goes.
#pragma once

#include <wx/string.h>

class TempDir
{
public:
    explicit TempDir(const wxString& prefix = "zvn-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, without a separator at its end.
    const wxString& Path() const { return m_path; }
    // The folder with the separator, followed by name.
    wxString File(const wxString& name) const;
    // Creates a subfolder and returns its path without separator.
    wxString SubDir(const wxString& name) const;

private:
    wxString m_path;
};

// Helpers for fixture files.
bool WriteFileBytes(const wxString& path, const std::string& bytes);
std::string ReadFileBytes(const wxString& path);
// The folder of the checked-in fixtures (tests/data), with the name appended.
wxString TestDataPath(const wxString& name);

// The content files the engine keeps for an item in the temporary pages
// folder ("<GUID>.new" the current, "<GUID>.old" the previous content), as
// the main window's content window and compare command find and read them.
// Only a well-formed GUID ever names a file, and no more than MaxBytes of a
// file is ever read.
#pragma once

#include <cstddef>

#include <wx/string.h>

class ItemContentFiles
{
public:
    // The most a content file may hold to be shown (512 KiB).
    static constexpr size_t MaxBytes = 524288;

    // The two paths in the folder (which ends with a separator); false, with
    // both empty, when the GUID is not well-formed.
    static bool Paths(const wxString& folder, const wxString& guid, wxString& newPath, wxString& oldPath);

    // Reads a whole content file of at most MaxBytes: a byte-order mark
    // decides its encoding, else UTF-8, else the converter's single-byte
    // fall-back. False with the reason in error when there is none, it
    // cannot be opened, is too big, or cannot be read; a failed close is
    // reported in error without changing the result.
    static bool Read(const wxString& path, wxString& content, wxString& error);
};

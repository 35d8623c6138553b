/*
 * Finds an item's two cached files by its GUID and loads one of them as text. The empty paths that
 * Paths leaves for a bad GUID are turned down by Read like a missing file, so the caller gets a
 * message then too. Read checks existence, opening and size in turn before it takes any bytes.
 */
#include "ItemContentFiles.h"

#include <wx/convauto.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "GuidGen.h"

bool ItemContentFiles::Paths(const wxString& folder, const wxString& guid, wxString& newPath,
                             wxString& oldPath)
{
    newPath.clear();
    oldPath.clear();
    if (!IsWellFormedGuid(guid))
        return false;
    newPath = folder + guid + ".new";
    oldPath = folder + guid + ".old";
    return true;
}

bool ItemContentFiles::Read(const wxString& path, wxString& content, wxString& error)
{
    content.clear();
    error.clear();
    if (path.empty() || !wxFileName::FileExists(path))
    {
        error = _("No cached file with item's content available for the selected item.");
        return false;
    }
    // The reasons below are the user's message; the toolkit must not add its own.
    wxLogNull quiet;
    wxFile file;
    if (!file.Open(path, wxFile::read))
    {
        error = _("Cached file with item's content could not be opened.");
        return false;
    }
    bool result = false;
    const wxFileOffset length = file.Length();
    // Exactly 524288 bytes still pass, 524289 do not. A negative length, the toolkit's sign of
    // failure, matches neither branch and gets the general reason below.
    if (length > static_cast<wxFileOffset>(MaxBytes))
        error = _("Cached file with item's content is too big to be shown (>512kB).");
    else if (length >= 0)
    {
        // Exactly the length measured: a file that grows meanwhile is not
        // read past the limit.
        const size_t size = static_cast<size_t>(length);
        wxCharBuffer bytes(size);
        // An empty file counts as read, with empty content; a short read does not.
        if (size == 0 || file.Read(bytes.data(), size) == static_cast<ssize_t>(size))
        {
            // With the size given, a zero byte does not end the text early.
            content = wxString(bytes.data(), wxConvAuto(), size);
            result = true;
        }
    }
    if (!result && error.empty())
        error = _("Cached file with item's content could not be read.");
    if (!file.Close())
        error = _("Cached file with item's content could not be closed.");
    return result;
}

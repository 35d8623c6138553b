// CachedFileConfig.h - the settings file's store with its read values kept
#pragma once

#include <mutex>
#include <unordered_map>
#include <utility>

#include <wx/fileconf.h>

#include "StringHash.h"

// The settings are read many times a second (menu and tool state on every
// idle pass, log and check options on every result), and each read of the
// toolkit's file store walks the path one group at a time. This store keeps
// what each full key read gave, found or not, and forgets it on any change,
// whatever the change goes through.
//
// Texts are read with the toolkit's expansion of environment variables, so a
// text is written escaped: reading it back gives the text as written, while
// a file written by hand keeps its variables.
class CachedFileConfig : public wxFileConfig
{
public:
    CachedFileConfig(wxInputStream& stream, const wxMBConv& conv);

    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;
    bool DeleteEntry(const wxString& key, bool groupIfEmptyAlso = true) override;
    bool DeleteGroup(const wxString& key) override;
    bool DeleteAll() override;

    // Counts the changes of every store and every store made: what was read
    // from the settings is still what they hold while the count stays.
    static unsigned long ChangeCount();

    // The text that the toolkit's expansion of environment variables turns
    // back into the given one.
    static wxString EscapedForExpansion(const wxString& text);

protected:
    bool DoReadString(const wxString& key, wxString* value) const override;
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& buffer) override;

private:
    // Makes the change under the lock, then forgets the written key, or
    // everything without one.
    template <class Step> bool Change(const wxString* key, Step step);
    // Caller holds the lock. A written key is forgotten alone; any other
    // change forgets everything.
    void Forget(const wxString& key);
    void ForgetAll();

    // Reads may come from worker threads beside the window's own reads; a
    // write of a number writes its text, within the same lock.
    mutable std::recursive_mutex m_mutex;
    // Full key -> (found, value).
    mutable std::unordered_map<wxString, std::pair<bool, wxString>, StringHash> m_read;
};

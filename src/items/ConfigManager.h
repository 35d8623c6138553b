// The list of monitored items, in list order, addressed by GUID, with its XML
// file ("Zelvanor.config": daily backup, checksum marker) and its CSV export
// and import. GUI thread only; everything else works on copies.
//
// ConfigManager.cpp holds the list operations, ConfigManagerFile.cpp the
// item list file, ConfigManagerCsv.cpp the CSV export and import; the last
// two and CopySettings walk the table of stored fields in ItemField.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include "ConfigItem.h"
#include "StringHash.h"
#include "singleton.h"

namespace pugi
{
class xml_document;
}

class ConfigManager : public CSingleton<ConfigManager>
{
public:
    ConfigManager();
    // Saves the list with its checksum marker to the current file, in one
    // atomic write (nothing when no file was ever read or written). A list
    // that cannot be saved there is kept beside the settings file (else in
    // the temporary folder) as "<list file name>.unsaved-<time>", logged in
    // red and noted in the settings for the next start to tell of.
    virtual ~ConfigManager();

    // ---------------------------------------------------------------------
    // Lookups and copies (a GUID is compared exactly).
    size_t GetCount() const { return m_items.size(); }
    // The index of the first item with that GUID, or GetCount() when absent;
    // a look-up, not a scan.
    size_t IndexOf(const wxString& guid) const;
    // No two items share a GUID, so IndexOf finds every item.
    bool HasUniqueGuids() const;
    // Copies; a default item (empty GUID) for an index or GUID not held.
    ConfigItem GetItemAt(size_t index) const;
    // The listed item itself, valid until the list next changes; null for an
    // index not held.
    const ConfigItem* ItemAt(size_t index) const
    {
        return index < m_items.size() ? &m_items[index] : nullptr;
    }
    ConfigItem GetItem(const wxString& guid) const;
    wxString GetDescription(const wxString& guid) const;
    // alt_address when not empty, else address.
    wxString GetOpenAddress(const wxString& guid) const;
    // The host of every item's address as written (ItemHost), sorted,
    // duplicates kept.
    wxArrayString GetHosts() const;

    // ItemState bits.
    bool HasState(const wxString& guid, uint32_t mask) const;
    bool HasStateAt(size_t index, uint32_t mask) const;
    void SetState(const wxString& guid, uint32_t mask);
    void ClearState(const wxString& guid, uint32_t mask);
    size_t GetUpdatedCount() const;
    size_t GetBrokenCount() const;

    // ---------------------------------------------------------------------
    // Changes.
    // Replaces the item with the same GUID in place or appends; an item with
    // an empty GUID is ignored.
    void AddOrReplaceItem(const ConfigItem& item);
    // Appends the items whose GUIDs are not listed yet, in one step, with
    // their stored fields (run-time state starts afresh); the number of those
    // left out.
    size_t AppendNewItems(std::vector<ConfigItem>&& items);
    // Mode 1: a ping result; mode 2: a content result; any other: the whole
    // record (see the implementation for the fields each mode takes).
    void UpdateItem(const wxString& guid, const ConfigItem& item, int mode);
    void RemoveItem(const wxString& guid);
    // Removes the listed items in one pass (the others keep their order);
    // GUIDs not listed are skipped. The number removed.
    size_t RemoveItems(const std::vector<wxString>& guids);
    void SwapItems(const wxString& guid, const wxString& otherGuid);
    // Moves the item to the index the target had (after it when dragged
    // downwards, before it when dragged upwards).
    void MoveItem(const wxString& guid, const wxString& targetGuid);
    // Puts the whole list in a new order in one step: position k takes the
    // item that stood at order[k]. False, and nothing changes, unless order
    // names every index exactly once.
    bool Reorder(const std::vector<size_t>& order);
    // Appends a copy under a new GUID with the suffix added to its
    // description; the new GUID, or an empty text when the GUID is absent.
    wxString DuplicateItem(const wxString& guid, const wxString& suffix);
    // Copies the settings fields (not addresses, description, results, state).
    bool CopySettings(const wxString& fromGuid, const wxString& toGuid);

    // ---------------------------------------------------------------------
    // The item list file.
    bool IsLoaded() const { return m_loaded; }
    // False only after reading a file whose checksum marker did not match.
    bool IsConfigCrcValid() const { return m_fileCrcValid; }
    // The current file, normalised; true only when it exists.
    bool GetConfigPath(wxString& path) const;
    static void GetConfigVersion(wxString& major, wxString& minor);
    // CompareVersion of the program's format against the file's version as
    // last read; -2 when there is none or it cannot be compared.
    int GetFileVersion(wxString& major, wxString& minor) const;

    // Replaces the list with the items of the file (empty path: the current
    // file). A file that exists but cannot be read or parsed loads nothing,
    // is logged in red, and is protected against being overwritten (below).
    bool ReadConfig(const wxString& path);
    // ReadConfig, remembered for IsLoaded().
    bool LoadConfig(const wxString& path);
    // ReadConfig into a separate list first. On success review may change
    // the items read (it runs while this list is still in place, so a
    // question it asks sees nothing of the new list live), then they replace
    // this list and the file becomes the current one; on failure this list
    // and its current file stay exactly as they were.
    using ListReview = std::function<void(std::vector<ConfigItem>& items)>;
    bool ReadConfigReplacing(const wxString& path, const ListReview& review);
    // Writes the list atomically (empty path: the current file), after the
    // daily backup copy. The file written becomes the current file; after a
    // failed write the current file stays what it was. A file that failed to
    // read in this session is never replaced by an empty list: the write is
    // refused; once the list holds items the unreadable file is first
    // renamed aside and kept.
    bool WriteConfig(const wxString& path);
    // The user chose to quit without saving: the destructor writes nothing.
    void SkipSaveAtEnd() { m_saveAtEnd = false; }
    // Saves the list as the end does, also before it (the desktop's session
    // ends, the display is gone): over its current file with the checksum
    // marker. Nobody can be asked then: a list that cannot be saved there is
    // kept elsewhere. Nothing without a current file or after SkipSaveAtEnd.
    // False when the list is not in its file now.
    bool SaveAsAtEnd();

    // ---------------------------------------------------------------------
    // CSV (";"-separated, header line of column names).
    bool ExportCsv(const wxString& path) const;
    bool ImportCsv(const wxString& path, int& invalidRows);
    // What an import left out.
    struct CsvImportReport
    {
        // Refused: no address or description, or a value that the item
        // editor does not allow (each named in a yellow log line).
        int invalidRows = 0;
        // Skipped: an item with the row's GUID is already listed, here or in
        // known (may be null).
        int knownRows = 0;
        // The rows below the header line, and those that became items.
        int dataRows = 0;
        int addedRows = 0;
        // Whether the header line names the address and the description
        // column, without which no row is an item.
        bool itemColumns = true;
    };
    // Items keep the file's GUID unless it is malformed or repeated in the
    // file (then a new one, with a yellow log line).
    bool ImportCsv(const wxString& path, CsvImportReport& report, const ConfigManager* known);
    // The items ImportCsv would add, in file order, without adding them.
    bool ReadCsvItems(const wxString& path, CsvImportReport& report, const ConfigManager* known,
                      std::vector<ConfigItem>& items) const;

    // ---------------------------------------------------------------------
    // Where the current local time comes from (the daily backup's date, the
    // fall-back time of incomplete items); the system clock unless replaced.
    using Clock = std::function<wxDateTime()>;
    void SetClock(Clock clock);

    // ---------------------------------------------------------------------
    // Told just before the process's list changes, moves or removes an item
    // (its index), or changes, reorders or drops every item (GetCount()), so
    // that a holder of deferred copies of listed items can take them while
    // the items are as they were. One for the process, as the list itself is
    // replaced at times; a list other than the process's never reports.
    using ChangeWatch = std::function<void(const ConfigManager& list, size_t index)>;
    static void SetChangeWatch(ChangeWatch watch);

private:
    wxDateTime Now() const;
    void BeforeChange(size_t index) const;
    static inline ChangeWatch s_changeWatch;
    bool WriteConfigFile(const wxString& path, bool withMarker);
    // The file's bytes for the list as it is.
    std::string FileBytes(bool withMarker) const;
    // The list that the destructor could not save, kept where it can be.
    void KeepUnsavedList();
    void MakeDailyBackup(const wxString& path) const;
    // Copies a file that read with damage aside (logged with the reasons);
    // without a copy the file counts as unreadable.
    void KeepDamagedFile(const wxString& path, const wxArrayString& reasons, bool serious);
    // Renames a file that failed to read out of the way; false when it stays.
    bool KeepUnreadableFile(const wxString& path);

    bool m_loaded = false;
    bool m_saveAtEnd = true;
    wxString m_currentPath;
    wxString m_fileVersion;
    // The nodes around the root element of the file read last (comments,
    // processing instructions), written again ahead of the root.
    std::unique_ptr<pugi::xml_document> m_document;
    bool m_fileCrcValid = true;
    std::vector<ConfigItem> m_items;
    // GUID to index of its first item, rebuilt on the next look-up after the
    // list's order or a GUID changed (IndexChanged).
    mutable std::unordered_map<wxString, size_t, StringHash> m_index;
    mutable bool m_indexValid = false;
    void IndexChanged() { m_indexValid = false; }
    void UpdateIndex() const;

    // The file that exists but failed to read in this session (empty: none).
    wxString m_unreadablePath;
    Clock m_clock;
};

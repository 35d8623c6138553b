// The user's own keyboard accelerators for the main window's menu bar and the
// item list's context menu: which menu items exist, applying the accelerators
// of the accelerator file (UTF-8 XML, root "ZelvanorMenuAccel") to the live
// items, changing them for the settings dialog, and writing the file back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "singleton.h"

class wxAcceleratorEntry;
class wxMenu;
class wxMenuBar;
class wxMenuItem;
class wxXmlDocument;
class wxXmlNode;

// One menu item as the manager knows it; a record read from the file has no
// item.
struct MenuAccelEntry
{
    wxMenuItem* item = nullptr; // not owned
    wxString parent;            // menu-bar menu title, or "[POPUP]"
    wxString group;             // innermost submenu's label text, or empty
    wxString label;             // label with mnemonics, TAB and accelerator text
    wxString label_text;        // label without mnemonics and accelerator
    int32_t flags = -1;         // 1 ALT, 2 CTRL, 4 SHIFT; -1 without accelerator
    int32_t keycode = -1;       // the toolkit's key code; -1 without accelerator
};

class MenuAccelManager : public CSingleton<MenuAccelManager>
{
public:
    MenuAccelManager();
    virtual ~MenuAccelManager();

    // Rebuilds the entries from the menus (either may be null) and applies
    // the file at filePath.
    bool Init(wxMenuBar* menuBar, wxMenu* popupMenu, const wxString& filePath);
    // An empty path keeps the stored one.
    bool Load(const wxString& filePath);
    bool Save(const wxString& filePath);
    // Writes the file as the end does (with its checksum marker) when an
    // accelerator changed since the last load or save; false when that
    // write failed.
    bool SaveIfChanged();

    bool IsLoaded() const { return m_loaded; }
    // Why the last load of an existing file failed, for the user; empty
    // after a load that succeeded or found no file.
    const wxString& GetLoadError() const { return m_loadError; }
    bool IsCrcValid() const { return m_crcValid; }
    // True, with the absolute path, when the file exists; else the stored path.
    bool GetFilePath(wxString& path) const;
    static void GetVersion(wxString& major, wxString& minor);
    // CompareVersion of the built-in and the file's version; -2 without one.
    int CompareFileVersion(wxString& major, wxString& minor) const;

    size_t GetCount() const { return m_entries.size(); }
    bool GetEntry(size_t index, MenuAccelEntry& entry) const;
    bool FindEntry(const wxMenuItem* item, MenuAccelEntry& entry) const;
    // The live accelerator of the entry's menu item, if it has one.
    std::unique_ptr<wxAcceleratorEntry> GetItemAccel(size_t index) const;

    // Whether another entry of the same scope (menu bar or context menu)
    // already uses the combination; true for an index out of range.
    bool HasAccelConflict(size_t index, bool alt, bool ctrl, bool shift, bool cmd, int32_t keycode) const;
    // Sets the accelerator of the entry and of its twins in the other scope,
    // each keeping its own label with its mnemonic; an empty key name removes
    // it. False when the toolkit refuses it.
    bool SetAccel(size_t index, bool alt, bool ctrl, bool shift, bool cmd, const wxString& keyName);

    // The name of a key for an accelerator; empty, after telling the user,
    // for a key that cannot be one. Digits only with ALT or CTRL.
    static wxString KeyCodeToName(int32_t keycode, bool allowDigits);
    // "ALT-CTRL-SHIFT-CMD-" as far as set, then the key name.
    static wxString AccelText(bool alt, bool ctrl, bool shift, bool cmd, const wxString& keyName);

    static const char* const PopupParent; // "[POPUP]"
    static const char* const RootName;    // "ZelvanorMenuAccel"

private:
    void CollectMenuItems(wxMenu* menu, const wxString& parent, const wxString& group);
    void ReadAccelNode(const wxXmlNode* element);
    bool ApplyAccel(const MenuAccelEntry& record);
    // Replaces the document's root by the entries; false without a path.
    bool BuildDocument(const wxString& filePath);
    // Writes the document to the file in one atomic step.
    bool WriteDocument(bool withMarker);
    bool IsPopup(const MenuAccelEntry& entry) const;

    bool m_loaded = false;
    wxString m_filePath;
    wxString m_fileVersion;
    std::unique_ptr<wxXmlDocument> m_document;
    bool m_crcValid = true;
    std::vector<MenuAccelEntry> m_entries;
    bool m_modified = false;
    wxString m_loadError;
};

// The settings dialog's test fixture: a settings store in the test's own
// folders, the column widths the main window would keep for a run, and the
// store's content as a map from key to stored text.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include <wx/confbase.h>
#include <wx/listctrl.h>

#include "ConfigDlg.h"
#include "ModalDialogDriver.h"
#include "WindowDriver.h"
#include "WindowTest.h"

class ConfigDlgFixture : public WindowTest
{
protected:
    using Entries = std::map<wxString, wxString>;
    using Stored = std::vector<std::pair<wxString, wxString>>;

    ConfigDlg* Open(bool trayAvailable = true) { return Own(new ConfigDlg(nullptr, &widths, trayAvailable)); }

    // Writes each key's text into the settings store.
    void Store(const Stored& entries) const
    {
        for (const auto& entry : entries)
            settings->Config()->Write(entry.first, entry.second);
    }

    // Every key of the store with its text, the dialog's own geometry left out.
    static Entries AllEntries(wxConfigBase* config)
    {
        Entries entries;
        Collect(config, "/", entries);
        return entries;
    }

    // Control name → the value the driver reads from it (WindowDriver::Value).
    using Shown = std::vector<std::pair<const char*, wxString>>;
    struct PageCase
    {
        const char* what;
        Stored stored;  // over the cleared groups
        Shown shown;    // after opening
        Stored afterOk; // the stored texts after OK
    };
    // Each case: the groups cleared, the keys stored, the dialog opened, the
    // controls compared, OK pressed and the keys compared.
    void ExpectShownAndStored(const std::vector<PageCase>& cases, std::initializer_list<const char*> groups);

    ListColumnWidths widths;

private:
    static void Collect(wxConfigBase* config, const wxString& path, Entries& entries)
    {
        const wxString old = config->GetPath();
        config->SetPath(path);
        wxString name;
        long index = 0;
        for (bool more = config->GetFirstEntry(name, index); more; more = config->GetNextEntry(name, index))
            entries[config->GetPath() + "/" + name] = config->Read(name, wxString());
        std::vector<wxString> groups;
        for (bool more = config->GetFirstGroup(name, index); more; more = config->GetNextGroup(name, index))
            if (!(path == "/" && name == "ConfigDlg"))
                groups.push_back(name);
        for (const wxString& group : groups)
            Collect(config, (path == "/" ? wxString() : path) + "/" + group, entries);
        config->SetPath(old);
    }
};

inline void ConfigDlgFixture::ExpectShownAndStored(const std::vector<PageCase>& cases,
                                                   std::initializer_list<const char*> groups)
{
    for (const PageCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const char* group : groups)
            settings->Config()->DeleteGroup(group);
        Store(c.stored);
        ConfigDlg* dialog = Open();
        WindowDriver ui(dialog);
        for (const auto& [name, value] : c.shown)
            EXPECT_EQ(value, ui.Value(name)) << name;
        ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
        for (const auto& [key, value] : c.afterOk)
            EXPECT_EQ(value, settings->Config()->Read(key, "(missing)")) << key;
        DestroyWindow(dialog);
    }
}

// Each column of the list at least as wide as its header's text (and a margin).
inline void ExpectColumnsShowTheirHeaders(wxListCtrl* list)
{
    for (int column = 0; column < list->GetColumnCount(); ++column)
    {
        wxListItem header;
        header.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(column, header);
        EXPECT_GE(list->GetColumnWidth(column), list->GetTextExtent(header.GetText()).x + 8)
            << header.GetText();
    }
}

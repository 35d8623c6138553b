// The settings dialog's test fixture: a settings store in the test's own
// folders, the column widths the main window would keep for a run, and the
// store's content as a map from key to stored text.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include <wx/confbase.h>

#include "ConfigDlg.h"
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

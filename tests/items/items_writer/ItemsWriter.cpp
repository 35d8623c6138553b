// Saves an item list over and over, with large items whose every field
// carries the round number, until it is killed: each round a save during the
// run and the save at shut-down (with the checksum marker).
// Usage: zvn_items_writer <folder> <item list file>
#include <cstdio>
#include <wx/confbase.h>
#include <wx/init.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "StandardDirs.h"

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    wxInitializer init;
    if (!init.IsOk())
        return 3;
    // Everything the program would look for stays inside the test's folder.
    const wxString root = wxString::FromUTF8(argv[1]);
    StandardDirs::SetExecutableDir(root + "/");
    StandardDirs::SetUserLocalDataDir(root + "/");
    StandardDirs::SetUserDataDir(root + "/");
    StandardDirs::SetUserConfigDir(root + "/");
    StandardDirs::SetTempDir(root);
    AppConfigManager* settings = AppConfigManager::Instance();
    settings->Load(root + "/Zelvanor.ini");
    settings->GetConfig()->Write("/Misc/ConfigBackups", false);
    const wxString path = wxString::FromUTF8(argv[2]);

    for (long round = 0;; ++round)
    {
        ConfigManager* list = new ConfigManager;
        for (int n = 0; n < 40; ++n)
        {
            ConfigItem item;
            item.guid = wxString::Format("%08X-00000000-00000000-00000000", n);
            item.address = wxString::Format("http://example.org/%d", n);
            item.description = wxString::Format("round %ld", round);
            item.content = wxString::Format("%ld-", round) + wxString('x', 50000);
            item.prev_content = item.content;
            item.minutes = static_cast<int32_t>(round);
            list->AddOrReplaceItem(item);
        }
        list->WriteConfig(path);
        delete list; // the save at shut-down
        std::printf("%ld\n", round);
        std::fflush(stdout);
    }
}

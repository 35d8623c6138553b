// Loading every page from the settings store and writing every page back.
#include <wx/thread.h>

#include "AppConfigManager.h"
#include "ConfigDlg.h"
#include "SettingsWriter.h"

bool ConfigDlg::LoadSettings(bool trayAvailable)
{
    // Every page is loaded even after one reported a failure.
    bool ok = LoadCheckPage();
    ok = LoadFoldersToolsPage() && ok;
    ok = LoadI18nAlertLogPage() && ok;
    ok = LoadMiscPage(trayAvailable) && ok;
    ok = LoadMenuPage() && ok;
    ok = LoadIgnoresPage() && ok;
    ok = LoadCookiesPage() && ok;
    ok = LoadIdentifiersPage() && ok;
    ok = LoadColoursPage() && ok;
    ok = LoadConnectivityPage() && ok;
    return ok;
}

bool ConfigDlg::StoreSettings()
{
    AppConfigManager* store = AppConfigManager::Instance();
    bool ok = true;
    {
        // Worker threads read settings meanwhile. Holding the store's lock
        // for the whole store keeps them from seeing a group between its
        // deletion and its rewrite, where a read would record the key's
        // default.
        wxMutexLocker lock(store->GetMutex());
        SettingsWriter writer(store->GetConfig());
        StoreCheckPage(writer);
        StoreFoldersToolsPage(writer);
        StoreI18nAlertLogPage(writer);
        StoreMiscPage(writer);
        StoreMenuPage(writer);
        StoreIgnoresPage(writer);
        StoreIgnoresDebug(writer);
        StoreCookiesPage(writer);
        StoreIdentifiersPage(writer);
        StoreColoursPage(writer);
        StoreConnectivityPage(writer);
        ok = writer.Result();
    }
    // The keyring may take a while, ask to be unlocked or never answer:
    // neither the workers nor the window wait for it. Its failure is told on
    // its own.
    StoreProxyPassword();
    return ok;
}

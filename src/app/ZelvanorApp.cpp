#include "ZelvanorApp.h"

#include "AppConfigManager.h"
#include "ServiceStartup.h"

bool ZelvanorApp::OnInit()
{
    SetAppName(AppConfigManager::GetAppName());
    SetVendorName(AppConfigManager::GetVendorName());
    if (!AppConfigManager::Instance()->Load(wxEmptyString))
        return false;
    // The language is chosen once per run; the command line's translate
    // switch comes with the command-line options.
    SelectStartupLanguage(false);
    return true;
}

int ZelvanorApp::OnRun()
{
    // Nothing to show yet: the settings were loaded, they are saved on exit.
    return 0;
}

int ZelvanorApp::OnExit()
{
    delete AppConfigManager::Instance();
    return wxApp::OnExit();
}

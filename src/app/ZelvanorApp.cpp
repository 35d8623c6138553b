#include "ZelvanorApp.h"

#include "AppConfigManager.h"

bool ZelvanorApp::OnInit()
{
    SetAppName(AppConfigManager::GetAppName());
    SetVendorName(AppConfigManager::GetVendorName());
    return AppConfigManager::Instance()->Load(wxEmptyString);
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

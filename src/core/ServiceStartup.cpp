#include "ServiceStartup.h"

#include <wx/intl.h>

#include "FileText.h"
#include "LogManager.h"
#include "MenuAccelManager.h"

bool InitMenuAccelerators(wxMenuBar* menuBar, wxMenu* popupMenu, const wxString& filePath)
{
    MenuAccelManager* accel = MenuAccelManager::Instance();
    const bool loaded = accel->Init(menuBar, popupMenu, filePath);
    LogManager* log = LogManager::Instance();
    // A missing file is the normal first start, not an error.
    if (!loaded && FileText::Exists(wxString(filePath).Trim(true)))
        log->AddLog(_("Error initialising menu accelerators."), LOG_LEVEL_RED);
    if (accel->IsCrcValid())
        log->AddLog(_("Menu acceleration file CRC check: OK."), LOG_LEVEL_GREEN);
    else
        log->AddLog(_("Menu acceleration file CRC check: FAILED."), LOG_LEVEL_YELLOW);
    return loaded;
}

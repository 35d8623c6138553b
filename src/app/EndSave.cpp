/*
 * Saves one service after another and carries on past a failure, so an item list that cannot be
 * written does not keep the settings or the history from being saved.
 */
#include "EndSave.h"

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "LogManager.h"
#include "MenuAccelManager.h"
#include "StateDB.h"

namespace EndSave
{
bool SaveNow()
{
    bool saved = true;
    if (ConfigManager::HasInstance())
        saved = ConfigManager::Instance()->SaveAsAtEnd();
    if (MenuAccelManager::HasInstance())
        MenuAccelManager::Instance()->SaveIfChanged();
    if (AppConfigManager::HasInstance())
    {
        AppConfigManager* settings = AppConfigManager::Instance();
        // Before the flush, so that the layout is written with it.
        settings->SaveLayout();
        if (!settings->Flush())
            saved = false;
    }
    // Held until the return, so the error text is read under the same lock as the write.
    StateDB::Lock history;
    if (StateDB* db = history.Existing();
        db != nullptr && db->IsAvailable() && !db->WriteToDisk() && LogManager::HasInstance())
        LogManager::Instance()->AddLog(db->GetLastError(), LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
    return saved;
}
} // namespace EndSave

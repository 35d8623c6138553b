/*
 * Chooses the interface language, logs the outcome and loads the menu accelerators, working on the
 * settings, locale, accelerator and log singletons and keeping no state of its own. The language
 * choice and the log entry about it are tied together through the translation setting: a failed
 * selection switches it off, and the logging function reads it back. The log therefore shows the
 * result of the choice only when it is written after it.
 */
#include "ServiceStartup.h"

#include <wx/intl.h>

#include "AppConfigManager.h"
#include "FileText.h"
#include "LocaleManager.h"
#include "LogManager.h"
#include "MenuAccelManager.h"
#include "SettingKeys.h"

bool SelectStartupLanguage(bool translateSwitch)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    LocaleManager* locale = LocaleManager::Instance();
    bool selected = false;
    if (translateSwitch)
    {
        selected = locale->SetSystemLanguage();
    }
    else
    {
        if (!settings->GetTranslationEnabled())
            return false;
        const wxString active = settings->GetTranslationActive();
        // Leaving here skips the switch-off below: having nothing to select is no failure, so the
        // setting stays enabled.
        if (active.empty() || active == SettingKeys::TranslationDefault)
            return false;
        if (active == SettingKeys::TranslationSystem)
            selected = locale->SetSystemLanguage();
        else
            selected = locale->SetLanguageByName(active);
    }
    // A language that cannot be selected is not tried again at every start.
    if (!selected)
        settings->SetTranslationEnabled(false);
    return selected;
}

void LogTranslationState()
{
    AppConfigManager* settings = AppConfigManager::Instance();
    LogManager* log = LogManager::Instance();
    const wxString current = LocaleManager::Instance()->GetActiveLanguage();
    if (!settings->GetTranslationEnabled())
    {
        // The "translate" switch selects a language whatever the settings say.
        if (current != SettingKeys::TranslationDefault)
            log->AddLog(wxString::Format(
                _("Translation is enabled by the command line (currently active = '%s')."), current));
        else
            log->AddLog(_("Translation is disabled."));
        return;
    }
    // With the setting on, this message is used even when the command line switch made the choice,
    // so the stored name and the active language can differ.
    wxString active = settings->GetTranslationActive();
    if (active.empty())
        active = _("(not setup)");
    log->AddLog(wxString::Format(_("Translation is enabled and setup to: '%s' (currently active = '%s')"),
                                 active, current));
}

bool InitMenuAccelerators(wxMenuBar* menuBar, wxMenu* popupMenu, const wxString& filePath)
{
    MenuAccelManager* accel = MenuAccelManager::Instance();
    const bool loaded = accel->Init(menuBar, popupMenu, filePath);
    LogManager* log = LogManager::Instance();
    // A missing file is the normal first start, not an error.
    const wxString file = wxString(filePath).Trim(true);
    if (!loaded && FileText::Exists(file))
        log->AddLog(wxString::Format(_("Error initialising menu accelerators from '%s': %s."), file,
                                     accel->GetLoadError()),
                    LOG_LEVEL_RED);
    // This runs whatever the load returned, so a first start without a file also logs one of the
    // two checksum lines.
    if (accel->IsCrcValid())
        log->AddLog(_("Menu acceleration file CRC check: OK."), LOG_LEVEL_GREEN);
    else
        log->AddLog(_("Menu acceleration file CRC check: FAILED."), LOG_LEVEL_YELLOW);
    return loaded;
}

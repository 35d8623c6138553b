// The start-up steps of the translation and accelerator services, as the
// application object and the main window take them, kept out of the window
// classes so that they can be run and checked on their own.
#pragma once

#include <wx/string.h>

class wxMenu;
class wxMenuBar;

// Selects the language for the run, once the settings are loaded: the
// translate switch selects the system's language whatever the settings say;
// otherwise, with "/Translation/Enabled" on, "/Translation/Active" names
// "[system]" or a language ("[default]" and empty select nothing). A
// selection that fails switches "/Translation/Enabled" off. True when a
// language was selected.
bool SelectStartupLanguage(bool translateSwitch);

// Logs the translation setting and the language in use.
void LogTranslationState();

// Collects the menus' items, applies the accelerator file and logs the
// outcome: an error when an existing file could not be read, then whether
// its checksum marker matched. Returns MenuAccelManager::Init's result.
bool InitMenuAccelerators(wxMenuBar* menuBar, wxMenu* popupMenu, const wxString& filePath);

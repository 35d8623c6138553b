#include "ContentEditor.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "AppConfigManager.h"
#include "CommandPlaceholders.h"
#include "ConfigItem.h"
#include "ContentFiles.h"
#include "DesktopServices.h"

EditorLaunchResult LaunchContentEditor(const ConfigItem& item)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    wxString commandLine;
    if (!settings->FindToolCommand(settings->GetEditorCmd(), commandLine))
        return EDITOR_NOT_SET_UP;
    if (!commandLine.Contains("%2") && !commandLine.Contains("%new") && !commandLine.Contains("%contfile"))
        return EDITOR_NO_FILE_TAG;
    // Empty for a malformed GUID, which never becomes part of a path.
    const wxString path = GetContentFileName(item.guid, false);
    if (path.empty() || !wxFileExists(path))
        return EDITOR_NO_FILE;

    const wxArrayString argv = ExpandCommandArgs(item, commandLine, settings->GetTempDir());
    if (argv.empty())
        return EDITOR_START_FAILED;
    int flags = wxEXEC_ASYNC;
    if (settings->GetToolsHideConsole())
        flags |= wxEXEC_HIDE_CONSOLE;
    // The window reports the failure itself; the toolkit must not add a box.
    wxLogNull quiet;
    return DesktopServices::Get().Execute(argv, flags) > 0 ? EDITOR_STARTED : EDITOR_START_FAILED;
}

#include "ErrorDump.h"

#include <string>

#include <wx/confbase.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "AppConfigManager.h"
#include "FileText.h"
#include "GuidGen.h"
#include "LogManager.h"
#include "StandardDirs.h"

namespace
{
struct DumpSwitch
{
    const char* kind;
    const char* key; // read by the named getter of the same key later
};

const DumpSwitch kSwitches[] = {
    {"encoding_error", "/Log/EncodingErrors"}, // -> AppConfigManager::GetLogEncodingErrors()
    {"tag_error", "/Log/TagErrors"},           // -> AppConfigManager::GetLogTagErrors()
    {"regex_error", "/Log/RegExErrors"},       // -> AppConfigManager::GetLogRegExErrors()
    {"xml_xpath_error", "/Log/XMLXPathErrors"}, // -> AppConfigManager::GetLogXMLXPathErrors()
    {"json_error", "/Log/JSONErrors"},         // -> AppConfigManager::GetLogJSONErrors()
};

// False when the kind has a switch and it is off (only that switch is read).
bool KindEnabled(const wxString& kind)
{
    for (const DumpSwitch& entry : kSwitches)
    {
        if (kind != entry.kind)
            continue;
        AppConfigManager* store = AppConfigManager::Instance();
        wxMutexLocker lock(store->GetMutex());
        wxConfigBase* config = store->GetConfig();
        bool on = false;
        if (config != nullptr)
            config->Read(entry.key, &on, false);
        return on;
    }
    return true;
}

wxString WithSeparator(wxString dir)
{
    if (!dir.empty() && !wxFileName::IsPathSeparator(dir.Last()))
        dir += wxFileName::GetPathSeparator();
    return dir;
}

// -> AppConfigManager::GetTempDir(): the "pages" folder beside the executable
// in portable mode, else the user-defined folder when it exists, else the
// user data folder's "pages" folder (created when missing).
wxString EffectiveTempDir()
{
    wxLogNull silence; // on a worker thread this silences only that thread
    AppConfigManager* store = AppConfigManager::Instance();
    wxMutexLocker lock(store->GetMutex());
    wxConfigBase* config = store->GetConfig();

    bool portable = store->IsPortable();
    wxString candidate;
    if (config != nullptr)
        config->Read("/Folders/TempDirPortable", &portable, store->IsPortable());
    if (portable)
    {
        candidate = StandardDirs::GetExecutableDir() + "pages" + wxFileName::GetPathSeparator();
        if (!wxDirExists(candidate))
            wxFileName::Mkdir(candidate, 0777, wxPATH_MKDIR_FULL);
    }
    else if (config != nullptr)
        config->Read("/Folders/TempDir", &candidate, wxEmptyString);

    candidate.Trim(true).Trim(false);
    if (!candidate.empty())
    {
        candidate = WithSeparator(candidate);
        if (wxDirExists(candidate))
            return candidate;
    }
    candidate = WithSeparator(store->GetUserDataDir()) + "pages" + wxFileName::GetPathSeparator();
    if (!wxDirExists(candidate))
        wxFileName::Mkdir(candidate, 0777, wxPATH_MKDIR_FULL);
    return candidate;
}

// Kinds become part of a file name: plain words only.
bool IsPlainKind(const wxString& kind)
{
    if (kind.empty())
        return false;
    for (const wxUniChar ch : kind)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
              ch == '-'))
            return false;
    return true;
}
} // namespace

bool WriteErrorDump(const wxString& name, const wxString& kind, const char* content, size_t count, bool /*binary*/)
{
    if (count == 0 || content == nullptr)
        return false;
    if (!KindEnabled(kind))
        return false;
    // Only a well-formed GUID, or the product name, ever becomes a file name.
    if (!name.empty() && !IsWellFormedGuid(name))
    {
        LogManager::Instance()->AddLog(
            wxString::Format(_("No dump file written: '%s' is not a valid item GUID."), name), LOG_LEVEL_RED,
            LOG_MSG_TYPE_FILE_WIN_OPS);
        return false;
    }
    if (!IsPlainKind(kind))
        return false;

    const wxString path = EffectiveTempDir() + (name.empty() ? AppConfigManager::GetAppName() : name) + "." +
                          kind + ".dump";

    wxLogNull silence; // file errors are the false result, never a message
    if (wxFileExists(path))
    {
        wxRemoveFile(path);
        if (wxFileExists(path))
            return false;
    }
    // The folder entry may be something other than a file (a folder, say).
    if (wxFileName::Exists(path))
        return false;
    // Both modes write the bytes unchanged here.
    return FileText::WriteAtomic(path, std::string(content, count));
}

#include "ErrorDump.h"

#include <string>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "AppConfigManager.h"
#include "FileText.h"
#include "GuidGen.h"
#include "LogManager.h"

namespace
{
// False when the kind has a switch and it is off.
bool KindEnabled(const wxString& kind)
{
    struct DumpSwitch
    {
        const char* kind;
        bool (AppConfigManager::*enabled)();
    };
    static const DumpSwitch switches[] = {
        {"encoding_error", &AppConfigManager::GetLogEncodingErrors},
        {"tag_error", &AppConfigManager::GetLogTagErrors},
        {"regex_error", &AppConfigManager::GetLogRegExErrors},
        {"xml_xpath_error", &AppConfigManager::GetLogXMLXPathErrors},
        {"json_error", &AppConfigManager::GetLogJSONErrors},
    };
    for (const DumpSwitch& entry : switches)
        if (kind == entry.kind)
            return (AppConfigManager::Instance()->*entry.enabled)();
    return true;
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

bool WriteErrorDump(const wxString& name, const wxString& kind, const char* content, size_t count,
                    bool /*binary*/)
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

    const wxString path = AppConfigManager::Instance()->GetTempDir() +
                          (name.empty() ? AppConfigManager::GetAppName() : name) + "." + kind + ".dump";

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

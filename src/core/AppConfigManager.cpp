#include "AppConfigManager.h"

#include <wx/datetime.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>

#include "CachedFileConfig.h"
#include "CrcMarker.h"
#include "FileText.h"
#include "LogManager.h"
#include "StandardDirs.h"

namespace
{
const char* const kAppName = "Zelvanor";
const char* const kVendorName = "Zelvanor developers";
const char* const kVersionMajor = "3";
const char* const kVersionMinor = "01";

bool DirUsable(const wxString& dir)
{
    if (dir.empty())
        return false;
    if (wxDirExists(dir))
        return true;
    return wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL);
}

// Whether the bytes hold anything besides white space.
bool HoldsText(const std::string& bytes)
{
    return bytes.find_first_not_of(" \t\r\n") != std::string::npos;
}

wxString AbsolutePath(const wxString& path)
{
    // "~" is the home folder as $HOME names it; "~user" is left to the
    // toolkit.
    wxFileName fn(StandardDirs::ExpandHome(path));
    fn.Normalize(wxPATH_NORM_ABSOLUTE | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE);
    return fn.GetFullPath();
}
} // namespace

AppConfigManager::AppConfigManager()
{
    wxLogNull silence; // on a worker thread this silences only that thread
    wxString dir = StandardDirs::GetUserLocalDataDir();
    if (!DirUsable(dir))
    {
        dir = StandardDirs::GetUserDataDir();
        if (!DirUsable(dir))
            dir = StandardDirs::GetTempDir();
    }
    if (!dir.empty() && !wxFileName::IsPathSeparator(dir.Last()))
        dir += wxFileName::GetPathSeparator();
    m_userDataDir = dir;
}

AppConfigManager::~AppConfigManager()
{
    wxMutexLocker lock(m_mutex);
    if (m_config != nullptr)
    {
        // Every save carries the version and the marker, the first one of a
        // new file too, so that a file that lost its end can be told from
        // one saved once.
        SaveBackend();
        delete m_config;
    }
    m_config = nullptr;
}

wxString AppConfigManager::GetAppName()
{
    return kAppName;
}
wxString AppConfigManager::GetVendorName()
{
    return kVendorName;
}

void AppConfigManager::GetVersion(wxString& major, wxString& minor)
{
    major = kVersionMajor;
    minor = kVersionMinor;
}

wxString AppConfigManager::DataFileName(const wxString& ext)
{
    return wxString(kAppName) + "." + ext;
}

wxString AppConfigManager::GetUserDataDir() const
{
    return m_userDataDir.Clone();
}

wxConfigBase* AppConfigManager::GetConfig() const
{
    return m_config;
}

bool AppConfigManager::Load(const wxString& path, bool readOnly)
{
    wxMutexLocker lock(m_mutex);
    m_loaded = false;

    const wxString sep = wxFileName::GetPathSeparator();
    const wxString portablePath = StandardDirs::GetExecutableDir() + DataFileName("ini");
    wxString legacyPath = StandardDirs::GetUserConfigDir();
    if (legacyPath.empty() || !wxFileName::IsPathSeparator(legacyPath.Last()))
        legacyPath += sep;
    legacyPath += DataFileName("ini");

    wxString candidate = SettingsFileFor(path);
    if (path.empty() && candidate != portablePath && !readOnly)
    {
        if (wxFileExists(legacyPath) && !wxFileExists(candidate))
        {
            wxLogNull silence; // on a worker thread this silences only that thread
            const bool moved = wxCopyFile(legacyPath, candidate, true) && wxRemoveFile(legacyPath);
            if (!moved && wxFileExists(legacyPath))
                candidate = legacyPath;
        }
    }

    m_configFile = candidate;
    m_portable = (candidate == portablePath);
    m_keepFile = readOnly;

    std::string bytes;
    wxString text;
    bool invalidUtf8 = false;
    bool nulBytes = false;
    bool hasMarker = false;
    bool crcOk = true;
    if (FileText::Exists(candidate))
    {
        if (FileText::ReadBytes(candidate, bytes))
        {
            wxString error;
            if (!readOnly && !FileText::WriteAtomic(candidate + ".old", bytes, 0600, &error))
                LogManager::AddLogWhenReady(
                    wxString::Format(_("The copy '%s' of the settings file could not be written: %s."),
                                     candidate + ".old", error),
                    LOG_LEVEL_YELLOW);
            hasMarker = VerifyCrcMarkerBytes(bytes, CRC_MARKER_INI, crcOk);
            text = FileText::DecodeUtf8(bytes, invalidUtf8);
            // A NUL would end the line for the parser and glue the next
            // line (a group header) onto the value.
            nulBytes = text.Replace(wxUniChar(0), wxUniChar(0xFFFD)) > 0;
        }
        else
        {
            m_keepFile = true;
            LogManager::AddLogWhenReady(
                wxString::Format(_("The settings file '%s' could not be read; it will not be saved over."),
                                 candidate),
                LOG_LEVEL_RED);
        }
    }
    if (!hasMarker)
        crcOk = true;
    m_configCrcValid = crcOk;

    long style = wxCONFIG_USE_LOCAL_FILE;
    if (m_portable)
        style |= wxCONFIG_USE_RELATIVE_PATH;
    delete m_config;
    {
        wxLogNull silence; // on a worker thread this silences only that thread
        // Parsed from the text decoded above; the store writes the file
        // itself (SaveBackend), so the backend needs no file of its own.
        wxStringInputStream stream(text);
        m_config = new CachedFileConfig(stream, wxConvUTF8);
    }
    m_config->SetStyle(style);
    m_config->SetExpandEnvVars(true);
    m_config->SetRecordDefaults(true);
    const bool markerText = m_config->HasGroup("/CRC");
    m_config->DeleteGroup("/CRC");
    if (!bytes.empty() && !readOnly)
        CheckLoadedFile(candidate, bytes, invalidUtf8, nulBytes, hasMarker, crcOk, markerText);

    m_loaded = true;
    return true;
}

wxString AppConfigManager::SettingsFileFor(const wxString& given) const
{
    // A relative path is fixed against the working folder once, here, so
    // that the file is read and later written at the same place.
    if (!given.empty())
        return AbsolutePath(given);
    const wxString portablePath = StandardDirs::GetExecutableDir() + DataFileName("ini");
    if (wxFileExists(portablePath))
        return portablePath;
    wxString standard;
    FindDataFile(standard, "ini", false);
    return standard;
}

void AppConfigManager::CheckLoadedFile(const wxString& path, const std::string& bytes, bool invalidUtf8,
                                       bool nulBytes, bool hasMarker, bool markerOk, bool markerText)
{
    wxArrayString reasons;
    bool damaged = false;
    if (nulBytes)
        reasons.Add(_("it holds NUL bytes")), damaged = true;
    if (invalidUtf8)
        reasons.Add(_("it holds bytes that are not UTF-8, read as U+FFFD")), damaged = true;
    // Every save of this program writes the version group and the marker.
    // Older versions wrote the version group but no marker: such a file is
    // an upgrade. A file of this version (or one that cannot be ordered)
    // with the version but no marker lost its end; one with neither lost
    // everything from its version group on, or was made by hand, which
    // cannot be told apart: it is kept aside too.
    const bool hasMajor = m_config->HasEntry("/Version/Major");
    wxString major, minor;
    const bool hasVersion =
        m_config->Read("/Version/Major", &major) && m_config->Read("/Version/Minor", &minor);
    const int version = hasVersion ? CompareVersion(kVersionMajor, kVersionMinor, major, minor) : -2;
    // A file cut inside this version's keys ("Minor=0" of "01") reads as an
    // older version; no older version wrote such a text.
    const bool thisVersionCut =
        hasVersion && major == kVersionMajor && !minor.empty() && wxString(kVersionMinor).StartsWith(minor);
    if (!hasMarker && markerText)
        reasons.Add(_("its checksum marker is unreadable")), damaged = true;
    else if (!hasMarker && hasMajor && (version != -1 || thisVersionCut))
        reasons.Add(_("its checksum marker is missing")), damaged = true;
    else if (!hasMarker && !hasMajor && HoldsText(bytes))
        reasons.Add(_("it has neither the version group nor the checksum marker that every save writes; it "
                      "may have been cut short"));
    else if (!markerOk)
        reasons.Add(_("its checksum does not match"));
    if (version == 1)
        reasons.Add(wxString::Format(_("it was written by the newer version %s.%s"), major, minor));
    if (reasons.empty())
        return;

    wxString why;
    for (const wxString& reason : reasons)
        why += (why.empty() ? "" : "; ") + reason;
    const wxString kept = FileText::KeepCopy(path, bytes, "damaged", wxDateTime::Now());
    if (kept.empty())
    {
        m_keepFile = true;
        LogManager::AddLogWhenReady(
            wxString::Format(_("The settings file '%s' is not as this version saves it (%s), and no copy of "
                               "it could be kept; it will not be saved over."),
                             path, why),
            LOG_LEVEL_RED);
        return;
    }
    LogManager::AddLogWhenReady(
        wxString::Format(_("The settings file '%s' is not as this version saves it (%s); a copy of it was "
                           "kept as '%s'."),
                         path, why, kept),
        damaged ? LOG_LEVEL_RED : LOG_LEVEL_YELLOW);
}

bool AppConfigManager::SaveBackend(wxString* saveError)
{
    if (m_config == nullptr)
        return false;
    wxString path;
    FindConfigFile(path);
    if (path.empty())
        return false;
    if (m_keepFile)
        return false;

    // A save in the middle of the run is as much this version's as the last
    // one: a crash after it must not leave a file without its version.
    WriteVersion();
    wxMemoryOutputStream stream;
    wxString error;
    bool ok = m_config->Save(stream, wxConvUTF8);
    if (ok)
    {
        const size_t size = stream.GetSize();
        std::string bytes(size, '\0');
        if (size > 0)
            stream.CopyTo(&bytes[0], size);
        ok = FileText::WriteAtomic(path, AppendCrcMarkerUtf8(bytes, CRC_MARKER_INI), 0600, &error);
    }
    else
        error = _("the settings could not be converted");
    if (!ok)
        LogManager::AddLogWhenReady(
            wxString::Format(_("The settings file '%s' could not be saved: %s."), path, error),
            LOG_LEVEL_RED);
    if (!ok && saveError != nullptr)
        *saveError = error;
    return ok;
}

bool AppConfigManager::Flush(wxString* error)
{
    wxMutexLocker lock(m_mutex);
    if (!m_loaded || m_config == nullptr)
        return false;
    return SaveBackend(error);
}

bool AppConfigManager::FindConfigFile(wxString& path) const
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr)
        return false;
    path = AbsolutePath(m_configFile);
    return wxFileExists(path);
}

bool AppConfigManager::ConfigFileExists(const wxString& path) const
{
    if (!path.empty())
        return wxFileExists(path);
    wxString found;
    return FindConfigFile(found) && !found.empty();
}

bool AppConfigManager::FindDataFile(wxString& path, const wxString& ext, bool fallback) const
{
    const wxString dataFile = m_userDataDir + DataFileName(ext);
    if (!path.empty())
    {
        const wxString absolute = AbsolutePath(path);
        if (!absolute.empty() && (wxFileExists(absolute) || wxDirExists(absolute)))
            path = absolute;
        else if (!fallback)
            path = absolute;
        else
            path = dataFile;
    }
    else
    {
        const wxString exeFile = StandardDirs::GetExecutableDir() + DataFileName(ext);
        path = wxFileExists(exeFile) ? exeFile : dataFile;
    }
    return wxFileExists(path);
}

void AppConfigManager::WriteVersion()
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr)
        return;
    m_config->Write("/Version/Major", wxString(kVersionMajor));
    m_config->Write("/Version/Minor", wxString(kVersionMinor));
    m_config->Write("/Version/TimeStamp", DateTimeToString(wxDateTime::Now(), '_'));
}

int AppConfigManager::CompareConfigVersion(wxString& major, wxString& minor)
{
    wxMutexLocker lock(m_mutex);
    major.clear();
    minor.clear();
    if (m_config == nullptr)
        return -2;
    // Read without a default: a recorded empty version would be saved.
    const bool hasMajor = m_config->Read("/Version/Major", &major);
    const bool hasMinor = m_config->Read("/Version/Minor", &minor);
    if (!hasMajor || !hasMinor)
    {
        major.clear();
        minor.clear();
        return -2;
    }
    return CompareVersion(kVersionMajor, kVersionMinor, major, minor);
}

int CompareVersion(const wxString& major, const wxString& minor, const wxString& otherMajor,
                   const wxString& otherMinor)
{
    if (major == otherMajor && minor == otherMinor)
        return 0;
    long oMajor = 0, oMinor = 0, tMajor = 0, tMinor = 0;
    if (!otherMajor.ToLong(&oMajor, 10) || !otherMinor.ToLong(&oMinor, 10) || !major.ToLong(&tMajor, 10) ||
        !minor.ToLong(&tMinor, 10))
        return -2;
    if (oMajor < tMajor)
        return -1;
    if (oMajor > tMajor)
        return 1;
    if (oMinor < tMinor)
        return -1;
    if (oMinor > tMinor)
        return 1;
    return -2;
}

wxString DateTimeToString(const wxDateTime& dateTime, char separator)
{
    return dateTime.Format("%Y-%m-%d") + wxString(separator) + dateTime.Format("%H:%M:%S");
}

#include "AppConfigManager.h"

#include <wx/datetime.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "CrcMarker.h"
#include "FileText.h"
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

wxString AbsolutePath(const wxString& path)
{
    wxFileName fn(path);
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
    WriteVersion();
    wxString path;
    const bool existed = FindConfigFile(path);
    if (m_config != nullptr)
    {
        // The first save of a new file carries no marker, every later one does.
        SaveBackend(existed);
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

bool AppConfigManager::Load(const wxString& path)
{
    wxMutexLocker lock(m_mutex);
    m_loaded = false;

    const wxString sep = wxFileName::GetPathSeparator();
    const wxString portablePath = StandardDirs::GetExecutableDir() + DataFileName("ini");
    wxString legacyPath = StandardDirs::GetUserConfigDir();
    if (legacyPath.empty() || !wxFileName::IsPathSeparator(legacyPath.Last()))
        legacyPath += sep;
    legacyPath += DataFileName("ini");

    wxString candidate = path.empty() ? portablePath : path;
    if (path.empty() && !wxFileExists(portablePath))
    {
        candidate.clear();
        FindDataFile(candidate, "ini", false);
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

    if (wxFileExists(candidate))
    {
        std::string bytes;
        if (FileText::ReadBytes(candidate, bytes))
            FileText::WriteAtomic(candidate + ".old", bytes, 0600);
    }

    bool crcOk = true;
    if (!VerifyCrcMarker(candidate, CRC_MARKER_INI, crcOk))
        crcOk = true;
    m_configCrcValid = crcOk;

    long style = wxCONFIG_USE_LOCAL_FILE;
    if (m_portable)
        style |= wxCONFIG_USE_RELATIVE_PATH;
    delete m_config;
    {
        wxLogNull silence; // on a worker thread this silences only that thread
        m_config = new wxFileConfig(kAppName, kVendorName, candidate, wxEmptyString, style, wxConvAuto());
    }
    m_config->SetExpandEnvVars(true);
    m_config->SetRecordDefaults(true);
    m_config->DeleteGroup("/CRC");

    m_loaded = true;
    return true;
}

bool AppConfigManager::SaveBackend(bool withMarker)
{
    if (m_config == nullptr)
        return false;
    wxString path;
    FindConfigFile(path);
    if (path.empty())
        return false;

    wxMemoryOutputStream stream;
    if (!m_config->Save(stream, wxConvUTF8))
        return false;
    const size_t size = stream.GetSize();
    std::string bytes(size, '\0');
    if (size > 0)
        stream.CopyTo(&bytes[0], size);
    if (withMarker)
    {
        const wxString text = AppendCrcMarker(wxString::FromUTF8(bytes.data(), bytes.size()), CRC_MARKER_INI);
        const wxScopedCharBuffer utf8 = text.utf8_str();
        bytes.assign(utf8.data(), utf8.length());
    }
    return FileText::WriteAtomic(path, bytes, 0600);
}

bool AppConfigManager::Flush()
{
    wxMutexLocker lock(m_mutex);
    if (!m_loaded || m_config == nullptr)
        return false;
    wxString path;
    const bool existed = FindConfigFile(path);
    return SaveBackend(existed);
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
    const bool hasMajor = m_config->Read("/Version/Major", &major, wxEmptyString);
    const bool hasMinor = m_config->Read("/Version/Minor", &minor, wxEmptyString);
    if (!hasMajor || !hasMinor)
        return -2;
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

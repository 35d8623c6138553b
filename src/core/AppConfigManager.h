// The application's settings store: one INI file behind typed getters and
// setters named after their keys. This file holds the store itself (where the
// file lives, loading, saving with the checksum marker, data-file lookup);
// the keys build on it.
#pragma once

#include <wx/string.h>
#include <wx/thread.h>

#include "singleton.h"

class wxConfigBase;
class wxFileConfig;
class wxDateTime;

class AppConfigManager : public CSingleton<AppConfigManager>
{
public:
    AppConfigManager();
    virtual ~AppConfigManager();

    // path: the file given on the command line, or empty for the default.
    bool Load(const wxString& path);
    bool Flush();

    bool IsLoaded() const { return m_loaded; }
    bool IsPortable() const { return m_portable; }
    bool IsConfigCrcValid() const { return m_configCrcValid; }

    // Code that uses the backend directly holds GetMutex() for that span.
    wxConfigBase* GetConfig() const;
    wxMutex& GetMutex() const { return m_mutex; }

    wxString GetUserDataDir() const;
    bool FindConfigFile(wxString& path) const;
    bool ConfigFileExists(const wxString& path) const;
    bool FindDataFile(wxString& path, const wxString& ext, bool fallback) const;

    static wxString GetAppName();
    static wxString GetVendorName();
    static void GetVersion(wxString& major, wxString& minor);

    void WriteVersion();
    int CompareConfigVersion(wxString& major, wxString& minor);

    // The data file "Zelvanor.<ext>" in the given folder (with separator).
    static wxString DataFileName(const wxString& ext);

protected:
    // Writes the backend's content to the settings file in one atomic step,
    // with the checksum marker when the file existed before.
    bool SaveBackend(bool withMarker);

    bool m_loaded = false;
    wxString m_configFile;
    wxFileConfig* m_config = nullptr;
    bool m_configCrcValid = true;
    bool m_portable = false;
    int m_frameX = -1;
    int m_frameY = -1;
    int m_frameW = -1;
    int m_frameH = -1;
    wxString m_userDataDir;
    wxString m_caInfoPath;

    mutable wxMutex m_mutex{wxMUTEX_RECURSIVE};
};

// 0 equal as texts, 1 the other version is newer, -1 older, -2 not comparable.
int CompareVersion(const wxString& major, const wxString& minor, const wxString& otherMajor,
                   const wxString& otherMinor);

// Local "%Y-%m-%d", the separator, local "%H:%M:%S".
wxString DateTimeToString(const wxDateTime& dateTime, char separator);

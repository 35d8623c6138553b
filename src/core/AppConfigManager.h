// The application's settings store: one INI file behind typed getters and
// setters named after their keys. This file holds the store itself (where the
// file lives, loading, saving with the checksum marker, data-file lookup);
// the keys build on it. The named accessors of every key read the key table
// in SettingKeys.h and live in AppConfigManagerKeys.cpp (scalar keys),
// AppConfigManagerPaths.cpp (paths, folders, layout, keys with logic),
// AppConfigManagerLists.cpp (list settings) and AppConfigManagerSecret.cpp
// (the proxy password in the desktop keyring).
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "FileDialogPath.h"
#include "SettingKeys.h"
#include "singleton.h"

class wxColour;
class wxConfigBase;
class CachedFileConfig;
class wxDateTime;
class wxTopLevelWindow;
class SecretStore;
class ProxyPasswordLookup;

class AppConfigManager : public CSingleton<AppConfigManager>
{
public:
    AppConfigManager();
    virtual ~AppConfigManager();

    // path: the file given on the command line, or empty for the default.
    // readOnly: a start that will not run (its help, or another instance
    // runs) reads the settings for its language only: nothing is moved,
    // copied or kept aside, and nothing is saved later.
    bool Load(const wxString& path, bool readOnly = false);
    // The settings file Load would open for that path (before a legacy file
    // is moved), without reading anything: the single-instance lock guards
    // its folder before the file is loaded.
    wxString SettingsFileFor(const wxString& given) const;
    // Saves the settings file now; on a failure error (when given) says why
    // (it stays empty when there was nothing to save to).
    bool Flush(wxString* error = nullptr);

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

    // ---------------------------------------------------------------------
    // Typed access through the key table. Each holds the store's lock. A read
    // of a missing or unreadable key returns the key's default and records it
    // in the file; without a loaded file reads give defaults and writes fail.

    // Value getters: the stored value, the default when missing, the key's
    // fallback when the stored value fails the key's check.
    bool ReadBool(const SettingKeys::Bool& key);
    long ReadLong(const SettingKeys::Long& key);
    wxString ReadText(const SettingKeys::Text& key);
    // Out-parameter getter: true when the key was present; only then is
    // value written (after the check).
    bool ReadLong(const SettingKeys::Long& key, long& value);
    bool WriteBool(const SettingKeys::Bool& key, bool value);
    bool WriteLong(const SettingKeys::Long& key, long value);
    bool WriteText(const SettingKeys::Text& key, const wxString& value);
    // Choice pair: stores the value at the position, or the key's fallback.
    bool WriteChoice(const SettingKeys::Long& key, long position);
    // The default a Bool key reads as (the portable flag for some keys).
    bool DefaultOf(const SettingKeys::Bool& key) const;

    // ---------------------------------------------------------------------
    // Files, interval, commands
    wxString GetLastConfigFile();
    bool SetLastConfigFile(const wxString& path);
    // The copy that an end without a person (kill file, end of the session)
    // kept of an item list it could not save, for the next start to tell of.
    // The key is in the file only from then until a start took it: taking
    // it removes it; the path is read as written.
    bool SetUnsavedListCopy(const wxString& path);
    wxString TakeUnsavedListCopy();

    bool GetIntervalEnableChecks();
    // Reads all three keys; each receives its value or default; true only
    // when all three were present.
    bool GetIntervalDaysHoursMinutes(long& days, long& hours, long& minutes);
    bool GetIntervalEnableRetry();
    bool GetIntervalRetryMinutes(long& minutes);
    bool GetIntervalEnableRetryLimit();
    bool GetIntervalRetryAmount(long& amount);
    bool GetIntervalStartupDelay();
    long GetIntervalStartupDelayValue();
    long GetIntervalThreads();
    bool GetIntervalStateChangedWarning();
    bool GetIntervalSizeWarning();
    long GetIntervalSizeWarningBytes();
    bool GetIntervalSizeWarningInterpreter();
    bool GetIntervalSizeChangedWarning();
    bool GetIntervalSizeChangedWarningType(long& type);
    bool GetIntervalSizeChangedWarningAmount(long& percent);
    bool SetIntervalSizeChangedWarningAmount(const long& position);
    bool GetIntervalLimitSequentialChecks();
    long GetIntervalLimitSequentialChecksAmount();

    wxString GetCompCmd();
    wxString GetEditorCmd();
    bool GetDefaultBrowser();
    wxString GetBrowser();
    wxString GetCommand();
    bool GetSoundPortable();
    wxString GetSoundPath();
    bool SetSoundPath(const wxString& path, bool portable);

    // Temporary folder for content files and dumps (ends with a separator;
    // created when missing; safe on worker threads).
    bool GetTempDirPortable();
    wxString GetTempDir();
    bool SetTempDir(const wxString& path, bool portable);
    bool TempDirExists();

    // ---------------------------------------------------------------------
    // Log: dumps, history database, HTML logs
    bool GetLogContentLogs();
    bool GetLogEncodingErrors();
    bool GetLogTagErrors();
    bool GetLogRegExErrors();
    bool GetLogXMLXPathErrors();
    bool GetLogJSONErrors();
    bool GetLogStateDBEnabled();
    bool GetLogStateDBPortable();
    wxString GetLogStateDBPath();
    bool SetLogStateDBPath(const wxString& path, bool portable);
    bool GetHTMLContentLogEnabled();
    bool GetHTMLContentLogPortable();
    bool GetHTMLContentLogChanges();
    wxString GetHTMLContentLogPath();
    bool SetHTMLContentLogPath(const wxString& path, bool portable);
    bool SetHTMLContentLogEnabledAndChanges(bool enabled, bool changes);
    bool GetHTMLPingLogEnabled();
    bool GetHTMLPingLogPortable();
    bool GetHTMLPingLogChanges();
    wxString GetHTMLPingLogPath();
    bool SetHTMLPingLogPath(const wxString& path, bool portable);
    bool SetHTMLPingLogEnabledAndChanges(bool enabled, bool changes);
    bool GetHTMLLogInterval(long& minutes);
    bool GetHTMLLogEntries(long& entries);
    bool GetHTMLLogWarning(long& milliseconds);
    bool SetHTMLLogWarning(const long& position);

    // ---------------------------------------------------------------------
    // Translation
    bool GetTranslationEnabled();
    bool SetTranslationEnabled(bool on);
    wxString GetTranslationActive();
    // mode 0 "[default]", 1 "[system]", otherwise the language name.
    bool SetTranslationActive(const wxString& name, int mode);

    // ---------------------------------------------------------------------
    // Misc: proxy, ping, list type
    wxString GetProxy();
    bool GetProxyPort(long& port);
    // A ProxyType value (ProxyType.h): 0 to 7, any other stored value 0.
    bool GetProxyType(long& type);
    wxString GetProxyUserName();
    // Whether transfers use a proxy with a user name: only then is the
    // keyring asked for the password.
    bool NeedsProxyPassword();
    // From the desktop keyring; while it holds none (or does not answer), a
    // legacy plain value of the settings file. The keyring is asked once
    // (ProxyPasswordLookup); this waits for its answer, ProxyPasswordLookup::
    // kWait at most, or until abandon says so: never on the window's thread,
    // which uses WhenProxyPasswordKnown.
    wxString GetProxyPassword(const std::function<bool()>& abandon = {});
    // The window's thread: done gets the password there, at once when the
    // keyring's answer is known (or ask is false: then, unknown, the legacy
    // plain value), else once it comes.
    void WhenProxyPasswordKnown(std::function<void(const wxString& password)> done, bool ask);
    // Into the desktop keyring; the plain key leaves the settings file (and
    // its ".old" copy) at once. False, with nothing written anywhere, when no
    // keyring is reachable. An empty password removes the stored one. Waits
    // for the keyring: the window's thread uses StoreProxyPassword.
    bool SetProxyPassword(const wxString& password);
    // The same without waiting: the keyring takes it on its own thread, and
    // done(stored) is called on the window's thread afterwards.
    void StoreProxyPassword(const wxString& password, std::function<void(bool stored)> done);
    // The keyring to use; null means SecretStore::GetDefault().
    void SetSecretStore(std::shared_ptr<SecretStore> store);
    bool GetPingTTL(long& ttl);
    bool SetPingTTL(const long& position);
    bool GetPingSize(long& size);
    bool SetPingSize(const long& position);
    bool GetListType(long& type);

    // ---------------------------------------------------------------------
    // Misc: windows, tray, notifications, kill file, saving, RegEx, debugging
    bool GetShowTaskbarIcon();
    bool GetMinimiseHideOnStartup();
    bool GetHideOnMinimise();
    bool GetHideOnClose();
    bool GetMainStayOnTop();
    bool GetLogStayOnTop();
    bool GetContentStayOnTop();
    bool GetReportStayOnTop();
    bool GetRegExStayOnTop();
    bool GetItemFocus();
    bool GetItemSelect();
    bool GetRaiseTaskBarTipAndReFocus();
    bool GetShowToolBar();
    bool SetShowToolBar(bool on);
    bool GetShowToolTips();
    bool GetToolTipsTimeout(long& milliseconds);
    bool SetToolTipsTimeout(const long& position);
    bool GetToolTipsType(long& type);
    bool GetToolTipsFilter(long& filter);
    bool GetToolTipsFilterErrors();
    bool GetKillFileEnabled();
    // True when "Zelvanor.kill" was found (and removed) in the per-user data
    // folder (portable mode: the executable's folder).
    bool CheckKillFile();
    bool GetConfigSave(long& minutes);
    bool GetConfigBackups();
    bool GetVerifyAddress();
    long GetRegExFlavour();
    bool GetRegExCaseSensitive();
    bool GetRegExSupportEOL();
    bool GetRegExNotBOL();
    bool GetRegExNotEOL();
    bool GetRegExEmptyMatches();
    int GetRegExCompileFlags();
    int GetRegExMatchFlags();
    bool GetDebugContentFilter();
    bool GetDebugDecisionChecks();

    // ---------------------------------------------------------------------
    // CURL
    wxString GetCurlUserAgent();
    bool GetCurlConnectTimeout(long& seconds);
    bool GetCurlTimeout(long& seconds);
    bool GetCurlFailOnError();
    bool GetCurlAcceptEncoding(long& encoding);
    bool GetCurlHTTPVersion(long& version);
    bool GetCurlSSLVersion(long& version);
    bool GetCurlCAInfoPortable();
    wxString GetCurlCAInfoPath();
    bool SetCurlCAInfoPath(const wxString& path, bool portable);
    // The CA bundle path of this run, held in memory only.
    wxString GetCurlCAInfoCached();
    void SetCurlCAInfoCache(const wxString& path);
    bool GetCurlSSLVerifyPeer();
    bool GetCurlSSLVerifyHost();
    bool GetCurlSSLVerifyStatus();
    bool GetCurlFollowLocation();
    bool GetCurlMaxRedirs(long& redirects);
    bool GetCurlTCPKeepAlive();
    bool GetCurlTCPKeepAliveDelay(long& seconds);
    bool GetCurlTCPKeepAliveFrequency(long& seconds);
    bool GetCurlReUse(long& reuse);
    bool GetCurlReUseMaxLifetime(long& seconds);
    wxString GetCurlDNSServers();
    bool GetCurlDebug();

    // ---------------------------------------------------------------------
    // Tools, accelerator file, ignore switches
    bool GetToolsHideConsole();
    bool SetToolsHideConsole(bool on);
    bool GetAccelFilePortable();
    wxString GetAccelFilePath();
    bool SetAccelFilePath(const wxString& path, bool portable);
    bool GetIgnoresDebug();
    bool GetIgnoresBeforeContentFilter();
    bool GetIgnoresAfterContentFilter();

    // ---------------------------------------------------------------------
    // Log window and log file
    bool GetLogFileEnabled();
    bool SetLogFileEnabledAndPath(bool enabled, const wxString& path);
    bool GetLogFilePortable();
    void SetLogFilePortable(bool portable);
    wxString GetLogFilePath();
    bool GetLogFileBackup();
    void SetLogFileBackup(bool on);
    long GetMaxLogFileSize();
    bool SetMaxLogFileSize(long size);
    long GetLogMsgMaxEntries();
    bool SetLogMsgMaxEntries(long count);
    // level is a LogLevel value (0, 1, 2, 4); any other level reads true.
    bool GetLogFileEnabledForLevel(int level);
    bool SetLogFileEnabledForLevel(int level, bool on);
    // kind is one LogMsgType bit; any other value reads false.
    bool GetLogMsgTypeEnabled(int kind);
    bool SetLogMsgTypeEnabled(int kind, bool on);

    // ---------------------------------------------------------------------
    // Main window layout
    void SetLayoutFromFrame(wxTopLevelWindow* frame);
    void LoadLayout();
    void SaveLayout();
    // Whether it left the frame minimised on the task bar.
    bool ApplyLayout(wxTopLevelWindow* frame, bool trayIconInstalled);
    // The four layout values as held now.
    void GetLayout(int& x, int& y, int& width, int& height) const;
    void SetLayout(int x, int y, int width, int height);
    // Where the layout checks take the screen size from; the toolkit's
    // system metrics unless replaced (tests).
    using ScreenSizeSource = std::function<void(int& width, int& height)>;
    void SetScreenSizeSource(ScreenSizeSource source);

    // ---------------------------------------------------------------------
    // List settings, numbered from 1 and ending at the first absent entry.
    // Outputs are written only when the result is true.
    bool GetIgnore(long n, int& type, wxString& from_search, wxString& to_replace, int& keep,
                   wxString& reg_ex, wxString& reg_ex_replace, wxString& reg_ex_filter, bool& line_by_line,
                   bool& keep_on_match, bool& apply_for_group, bool& case_sensitive, wxString& groups);
    bool SetIgnore(long n, const int& type, const wxString& from_search, const wxString& to_replace,
                   const int& keep, const wxString& reg_ex, const wxString& reg_ex_replace,
                   const wxString& reg_ex_filter, const bool& line_by_line, const bool& keep_on_match,
                   const bool& apply_for_group, const bool& case_sensitive, const wxString& groups);
    // Every group name the rules use, sorted (case-sensitive), each once.
    wxArrayString GetIgnoreGroups();
    bool GetIgnoreHitCount(long n, long& count);
    bool SetIgnoreHitCount(long n, const long& count);
    bool AddIgnoreHitCount(long n, long delta);
    bool ResetIgnoreHitCount(long n);

    bool GetTool(long n, wxString& id, wxString& command);
    bool SetTool(long n, const wxString& id, const wxString& command);
    // The command line of the first tool whose ID or command line equals text.
    bool FindToolCommand(const wxString& text, wxString& command);
    bool GetCookie(long n, wxString& name, wxString& value);
    bool SetCookie(long n, const wxString& name, const wxString& value);
    // "name=value" for every cookie when use is true; empty otherwise.
    void GetCookies(bool use, wxArrayString& cookies);
    bool GetIdentifier(long n, wxString& domain, wxString& identifier);
    bool SetIdentifier(long n, const wxString& domain, const wxString& identifier);
    void GetIdentifiers(wxArrayString& domains, wxArrayString& identifiers);
    // Exact, case-sensitive match of the whole domain.
    bool FindIdentifier(const wxString& domain, wxString& identifier);

    // name is one of ColourKeyNames. True with the null colour when the
    // element uses the default colour.
    bool GetColour(const wxString& name, wxColour& colour);
    bool SetColour(const wxString& name, const wxColour& colour);

    FileDialogPath GetFileDialogPath(const wxString& name);
    void SetFileDialogPath(const wxString& name, const FileDialogPath& path);

protected:
    // Shared rules of the effective paths.
    wxString EffectivePath(const SettingKeys::Path& key, bool fallback);
    bool WritePath(const SettingKeys::Path& key, const wxString& path, bool portable);
    void GetScreenSize(int& width, int& height) const;
    // Drops a legacy plain proxy password from the settings file and its
    // ".old" copy.
    void RemovePlainProxyPassword();
    // A legacy plain proxy password of the settings file, or empty.
    wxString PlainProxyPassword();
    // The keyring and its answer about the proxy password.
    std::shared_ptr<SecretStore> KeyringStore();
    std::shared_ptr<ProxyPasswordLookup> ProxyPassword();

    // Writes the backend's content to the settings file in one atomic step,
    // with the checksum marker; a failure is logged in red (and said in
    // error when given).
    bool SaveBackend(wxString* error = nullptr);
    // What Load found wrong with the file's bytes and text; a damaged file is
    // copied aside before the first save can replace it.
    void CheckLoadedFile(const wxString& path, const std::string& bytes, bool invalidUtf8, bool nulBytes,
                         bool hasMarker, bool markerOk, bool markerText);
    // Reads a present rule key (named inside "/Ignores") as a number; one
    // that is not a number leaves value at its default and adds a warning,
    // once per key and run.
    void ReadIgnoreNumber(const wxString& key, long& value, wxArrayString& warnings);

    bool m_loaded = false;
    wxString m_configFile;
    CachedFileConfig* m_config = nullptr;
    bool m_configCrcValid = true;
    // The file could neither be read nor kept aside: saving it would lose it.
    bool m_keepFile = false;
    // The ignore rule keys reported as not a number in this run.
    std::set<wxString> m_reportedIgnoreKeys;
    bool m_portable = false;
    int m_frameX = -1;
    int m_frameY = -1;
    int m_frameW = -1;
    int m_frameH = -1;
    wxString m_userDataDir;
    wxString m_caInfoPath;

    std::shared_ptr<SecretStore> m_secretStore;
    // The keyring is asked once per run (a locked keyring may prompt), or
    // once more after another keyring was set.
    std::shared_ptr<ProxyPasswordLookup> m_proxyPasswordLookup;
    ScreenSizeSource m_screenSize;

    mutable wxMutex m_mutex{wxMUTEX_RECURSIVE};
};

// 0 equal as texts, 1 the other version is newer, -1 older, -2 not comparable.
int CompareVersion(const wxString& major, const wxString& minor, const wxString& otherMajor,
                   const wxString& otherMinor);

// Local "%Y-%m-%d", the separator, local "%H:%M:%S".
wxString DateTimeToString(const wxDateTime& dateTime, char separator);

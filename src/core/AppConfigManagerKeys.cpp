// The scalar keys of the settings store: the typed reads and writes through
// the key table and the named accessors built on them.
#include <wx/fileconf.h>

#include "AppConfigManager.h"
#include "CachedFileConfig.h"

namespace K = SettingKeys;

namespace
{
// The keys are ASCII: taken as such, not converted through the locale on
// every read (a check reads some fifteen settings).
wxString KeyText(const char* key)
{
    // Key names must stay pure ASCII for this to hold. Default texts are a different matter:
    // ReadText takes them as UTF-8.
    return wxString::FromAscii(key);
}
} // namespace

// Picks between two sources of a default: a key marked followsPortable has no fixed one and takes
// m_portable, while the others use the def of their table entry. It takes no lock itself; ReadBool
// calls it with the lock already held.
bool AppConfigManager::DefaultOf(const SettingKeys::Bool& key) const
{
    return key.followsPortable ? m_portable : key.def;
}

// Gives a plain answer in every case, so a caller cannot tell a stored value from a default. A
// missing key reads as DefaultOf says, and a missing backend gives the same result without
// touching anything.
bool AppConfigManager::ReadBool(const SettingKeys::Bool& key)
{
    wxMutexLocker lock(m_mutex);
    // Settled once and used for all three ways out, so that no file, a missing key and the value
    // handed to Read cannot disagree.
    const bool def = DefaultOf(key);
    if (m_config == nullptr)
        return def;
    // Read as a number: the toolkit's own boolean read complains through the
    // log about values other than 0 and 1, and the store logs nothing.
    long value = 0;
    // The third argument is also what gets recorded in the file when the key is missing. For a key
    // that follows the portable flag this fixes the flag's present value: from then on the stored
    // number decides, even if the flag differs in a later run.
    if (!m_config->Read(KeyText(key.key), &value, def ? 1L : 0L))
        return def;
    // Anything but zero counts as true, so a hand-edited 2 or -1 reads the same as 1.
    return value != 0;
}

// For callers that need a usable number and do not care where it came from. The default is
// returned as it stands in the key table; only a number that was really read goes through the
// key's check.
long AppConfigManager::ReadLong(const SettingKeys::Long& key)
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr)
        return key.def;
    long value = 0;
    if (!m_config->Read(KeyText(key.key), &value, key.def))
        return key.def;
    // The check changes only what the caller sees. The number in the file is not rewritten here,
    // so an unacceptable one is replaced again on each read until somebody writes the key.
    return key.Checked(value);
}

// The caller must set value before the call, because on false it is left alone. False covers both
// a missing key and a store without a backend. The key's default is still given to Read, which
// records it, so a second call may well find the key present and return true.
bool AppConfigManager::ReadLong(const SettingKeys::Long& key, long& value)
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr)
        return false;
    // Read fills its target with the default even when it fails. The local variable keeps that
    // away from the caller's value, which may be written only on success.
    long stored = 0;
    if (!m_config->Read(KeyText(key.key), &stored, key.def))
        return false;
    value = key.Checked(stored);
    return true;
}

wxString AppConfigManager::ReadText(const SettingKeys::Text& key)
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr)
        return wxString::FromUTF8(key.def);
    wxString value;
    // The result of Read is not needed: value holds the stored text or the default either way.
    // Unlike the numbers, texts have no check, so the caller gets whatever the file contains.
    m_config->Read(KeyText(key.key), &value, wxString::FromUTF8(key.def));
    return value;
}

// True means that the backend took the value. Getting it to disk is the work of Flush. The backend
// stores a bool as the number 0 or 1, which is the form ReadBool expects.
bool AppConfigManager::WriteBool(const SettingKeys::Bool& key, bool value)
{
    wxMutexLocker lock(m_mutex);
    return m_config != nullptr && m_config->Write(KeyText(key.key), value);
}

// Stores the number without applying the key's check, which runs on reading only. A value the
// check refuses is therefore accepted here with true, and a later ReadLong gives the key's
// fallback in its place.
bool AppConfigManager::WriteLong(const SettingKeys::Long& key, long value)
{
    wxMutexLocker lock(m_mutex);
    return m_config != nullptr && m_config->Write(KeyText(key.key), value);
}

// The test for a backend comes first in the expression, so without a loaded file Write is not
// called and the result is false.
bool AppConfigManager::WriteText(const SettingKeys::Text& key, const wxString& value)
{
    wxMutexLocker lock(m_mutex);
    return m_config != nullptr && m_config->Write(KeyText(key.key), value);
}

// The argument is a position in the key's table of choices, not the setting's value; AtPosition
// turns it into the value that is stored. No lock is needed here, since the conversion touches
// only the key and WriteLong locks for the write.
bool AppConfigManager::WriteChoice(const SettingKeys::Long& key, long position)
{
    return WriteLong(key, key.AtPosition(position));
}

// --- Files, interval, commands ---
wxString AppConfigManager::GetLastConfigFile()
{
    return ReadText(K::LastConfigFile);
}
bool AppConfigManager::SetLastConfigFile(const wxString& path)
{
    return WriteText(K::LastConfigFile, path);
}

bool AppConfigManager::SetUnsavedListCopy(const wxString& path)
{
    return WriteText(K::UnsavedListCopy, path);
}

// Reads and removes the entry as one step under the lock, so of two callers only one gets the path
// and the other an empty text. The removal happens in the backend first; the file on disk loses
// the key with the next save.
wxString AppConfigManager::TakeUnsavedListCopy()
{
    wxMutexLocker lock(m_mutex);
    const wxString key = KeyText(K::UnsavedListCopy.key);
    // HasEntry is asked before Read so that an absent key stays absent. The key's mere presence is
    // the message here, which is also why ReadText, with its recorded default, is not used.
    if (m_config == nullptr || !m_config->HasEntry(key))
        return wxString();
    // Written escaped like every text: a "$" in the name reads back as is.
    wxString path;
    m_config->Read(key, &path);
    m_config->DeleteEntry(key);
    return path;
}

// Like the other one-line getters below, this keeps no copy of its own: each call asks the store
// again, so a changed setting is seen at the next call.
bool AppConfigManager::GetIntervalEnableChecks()
{
    return ReadBool(K::IntervalEnableChecks);
}

// Goes to the backend directly because the outputs follow another rule than in ReadLong: each one
// is filled even when its key is missing. With only the hours stored, days and minutes receive
// their defaults and the result is false. The numbers are handed over as read, without the key's
// check. Without a backend the outputs stay untouched, so callers should set them beforehand.
bool AppConfigManager::GetIntervalDaysHoursMinutes(long& days, long& hours, long& minutes)
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr)
        return false;
    // The three results are kept in variables and joined afterwards. Reading inside the &&
    // expression would stop at the first missing key and leave the remaining outputs unset.
    const bool hasDays = m_config->Read(K::IntervalDays.key, &days, K::IntervalDays.def);
    const bool hasHours = m_config->Read(K::IntervalHours.key, &hours, K::IntervalHours.def);
    const bool hasMinutes = m_config->Read(K::IntervalMinutes.key, &minutes, K::IntervalMinutes.def);
    return hasDays && hasHours && hasMinutes;
}

bool AppConfigManager::GetIntervalEnableRetry()
{
    return ReadBool(K::IntervalEnableRetry);
}
// Minutes keeps the caller's value when the key is missing, as with the other getters that pass an
// output to ReadLong.
bool AppConfigManager::GetIntervalRetryMinutes(long& minutes)
{
    return ReadLong(K::IntervalRetryMinutes, minutes);
}
bool AppConfigManager::GetIntervalEnableRetryLimit()
{
    return ReadBool(K::IntervalEnableRetryLimit);
}
bool AppConfigManager::GetIntervalRetryAmount(long& amount)
{
    return ReadLong(K::IntervalRetryAmount, amount);
}
bool AppConfigManager::GetIntervalStartupDelay()
{
    return ReadBool(K::IntervalStartupDelay);
}
// Uses the ReadLong that returns its result, so a missing key shows up as the default and not as a
// failure.
long AppConfigManager::GetIntervalStartupDelayValue()
{
    return ReadLong(K::IntervalStartupDelayValue);
}
long AppConfigManager::GetIntervalThreads()
{
    return ReadLong(K::IntervalThreads);
}
bool AppConfigManager::GetIntervalStateChangedWarning()
{
    return ReadBool(K::IntervalStateChangedWarning);
}
bool AppConfigManager::GetIntervalSizeWarning()
{
    return ReadBool(K::IntervalSizeWarning);
}
long AppConfigManager::GetIntervalSizeWarningBytes()
{
    return ReadLong(K::IntervalSizeWarningBytes);
}
bool AppConfigManager::GetIntervalSizeWarningInterpreter()
{
    return ReadBool(K::IntervalSizeWarningInterpreter);
}
bool AppConfigManager::GetIntervalSizeChangedWarning()
{
    return ReadBool(K::IntervalSizeChangedWarning);
}

bool AppConfigManager::GetIntervalSizeChangedWarningType(long& type)
{
    return ReadLong(K::IntervalSizeChangedWarningType, type);
}

bool AppConfigManager::GetIntervalSizeChangedWarningAmount(long& percent)
{
    return ReadLong(K::IntervalSizeChangedWarningAmount, percent);
}

// Not the mirror of the getter: it takes a position in the list of choices, while the getter gives
// the percentage stored there. Passing the getter's result back in would store a different value
// or the fallback.
bool AppConfigManager::SetIntervalSizeChangedWarningAmount(const long& position)
{
    return WriteChoice(K::IntervalSizeChangedWarningAmount, position);
}

bool AppConfigManager::GetIntervalLimitSequentialChecks()
{
    return ReadBool(K::IntervalLimitSequentialChecks);
}

long AppConfigManager::GetIntervalLimitSequentialChecksAmount()
{
    return ReadLong(K::IntervalLimitSequentialChecksAmount);
}

wxString AppConfigManager::GetCompCmd()
{
    return ReadText(K::CompCmd);
}
wxString AppConfigManager::GetEditorCmd()
{
    return ReadText(K::EditorCmd);
}
bool AppConfigManager::GetDefaultBrowser()
{
    return ReadBool(K::DefaultBrowser);
}
wxString AppConfigManager::GetBrowser()
{
    return ReadText(K::Browser);
}
wxString AppConfigManager::GetCommand()
{
    return ReadText(K::Command);
}
// The flag is a member of the Path key, next to the key of the path it belongs to, so both are
// changed in one place in the key table.
bool AppConfigManager::GetSoundPortable()
{
    return ReadBool(K::Sound.portable);
}
// This flag is a Bool key of its own in the table, not the member of a Path key as for the sound
// file.
bool AppConfigManager::GetTempDirPortable()
{
    return ReadBool(K::TempDirPortable);
}

// --- Log: dumps, history database, HTML logs ---
bool AppConfigManager::GetLogContentLogs()
{
    return ReadBool(K::LogContentLogs);
}
bool AppConfigManager::GetLogEncodingErrors()
{
    return ReadBool(K::LogEncodingErrors);
}
bool AppConfigManager::GetLogTagErrors()
{
    return ReadBool(K::LogTagErrors);
}
bool AppConfigManager::GetLogRegExErrors()
{
    return ReadBool(K::LogRegExErrors);
}
bool AppConfigManager::GetLogXMLXPathErrors()
{
    return ReadBool(K::LogXMLXPathErrors);
}
bool AppConfigManager::GetLogJSONErrors()
{
    return ReadBool(K::LogJSONErrors);
}
bool AppConfigManager::GetLogStateDBEnabled()
{
    return ReadBool(K::LogStateDBEnabled);
}
bool AppConfigManager::GetLogStateDBPortable()
{
    return ReadBool(K::LogStateDB.portable);
}
bool AppConfigManager::GetHTMLContentLogEnabled()
{
    return ReadBool(K::HTMLContentLogEnabled);
}
bool AppConfigManager::GetHTMLContentLogPortable()
{
    return ReadBool(K::HTMLContentLog.portable);
}
bool AppConfigManager::GetHTMLContentLogChanges()
{
    return ReadBool(K::HTMLContentLogChanges);
}
bool AppConfigManager::GetHTMLPingLogEnabled()
{
    return ReadBool(K::HTMLPingLogEnabled);
}
bool AppConfigManager::GetHTMLPingLogPortable()
{
    return ReadBool(K::HTMLPingLog.portable);
}
bool AppConfigManager::GetHTMLPingLogChanges()
{
    return ReadBool(K::HTMLPingLogChanges);
}

// Holds the lock over both writes, so no other thread can reach the store between them. WriteBool
// locks again inside, which works only because the mutex is recursive.
bool AppConfigManager::SetHTMLContentLogEnabledAndChanges(bool enabled, bool changes)
{
    wxMutexLocker lock(m_mutex);
    // Both writes run whatever the first one returns; the results are joined only afterwards. A
    // false result can therefore mean that one of the two was stored.
    const bool a = WriteBool(K::HTMLContentLogEnabled, enabled);
    const bool b = WriteBool(K::HTMLContentLogChanges, changes);
    return a && b;
}

// Works like the setter for the content log: one lock around both writes, and true only when both
// succeeded.
bool AppConfigManager::SetHTMLPingLogEnabledAndChanges(bool enabled, bool changes)
{
    wxMutexLocker lock(m_mutex);
    const bool a = WriteBool(K::HTMLPingLogEnabled, enabled);
    const bool b = WriteBool(K::HTMLPingLogChanges, changes);
    return a && b;
}

bool AppConfigManager::GetHTMLLogInterval(long& minutes)
{
    return ReadLong(K::HTMLLogInterval, minutes);
}
bool AppConfigManager::GetHTMLLogEntries(long& entries)
{
    return ReadLong(K::HTMLLogEntries, entries);
}
bool AppConfigManager::GetHTMLLogWarning(long& milliseconds)
{
    return ReadLong(K::HTMLLogWarning, milliseconds);
}
// Takes a position in the choices, whereas GetHTMLLogWarning gives the milliseconds that were
// stored for it.
bool AppConfigManager::SetHTMLLogWarning(const long& position)
{
    return WriteChoice(K::HTMLLogWarning, position);
}

// --- Translation ---
bool AppConfigManager::GetTranslationEnabled()
{
    return ReadBool(K::TranslationEnabled);
}
bool AppConfigManager::SetTranslationEnabled(bool on)
{
    return WriteBool(K::TranslationEnabled, on);
}
wxString AppConfigManager::GetTranslationActive()
{
    return ReadText(K::TranslationActive);
}

// For modes 0 and 1 the name is ignored and a fixed marker text is stored instead. Every other
// mode, including a negative one, stores the name as given, without testing whether such a
// language exists. GetTranslationActive returns the same text, so its callers have to recognise
// the two markers.
bool AppConfigManager::SetTranslationActive(const wxString& name, int mode)
{
    wxMutexLocker lock(m_mutex);
    if (mode == 0)
        return WriteText(K::TranslationActive, K::TranslationDefault);
    if (mode == 1)
        return WriteText(K::TranslationActive, K::TranslationSystem);
    return WriteText(K::TranslationActive, name);
}

// --- Misc: proxy, ping, list type ---
wxString AppConfigManager::GetProxy()
{
    return ReadText(K::Proxy);
}
bool AppConfigManager::GetProxyPort(long& port)
{
    return ReadLong(K::ProxyPort, port);
}
// The range is kept by the key's check on reading: a stored 5 arrives as 5, a stored 9 as 0. The
// result is true in both cases, since it tells only that the key was present.
bool AppConfigManager::GetProxyType(long& type)
{
    return ReadLong(K::ProxyType, type);
}
wxString AppConfigManager::GetProxyUserName()
{
    return ReadText(K::ProxyUserName);
}
bool AppConfigManager::GetPingTTL(long& ttl)
{
    return ReadLong(K::PingTTL, ttl);
}
// The argument is a choice's position; GetPingTTL returns the value behind it. The ping size and
// tooltip timeout setters work the same way.
bool AppConfigManager::SetPingTTL(const long& position)
{
    return WriteChoice(K::PingTTL, position);
}
bool AppConfigManager::GetPingSize(long& size)
{
    return ReadLong(K::PingSize, size);
}
bool AppConfigManager::SetPingSize(const long& position)
{
    return WriteChoice(K::PingSize, position);
}
bool AppConfigManager::GetListType(long& type)
{
    return ReadLong(K::ListType, type);
}

// --- Misc: windows, tray, notifications, kill file, saving, RegEx, debugging ---
bool AppConfigManager::GetShowTaskbarIcon()
{
    return ReadBool(K::ShowTaskbarIcon);
}
bool AppConfigManager::GetMinimiseHideOnStartup()
{
    return ReadBool(K::MinimiseHideOnStartup);
}
bool AppConfigManager::GetHideOnMinimise()
{
    return ReadBool(K::HideOnMinimise);
}
bool AppConfigManager::GetHideOnClose()
{
    return ReadBool(K::HideOnClose);
}
bool AppConfigManager::GetMainStayOnTop()
{
    return ReadBool(K::MainStayOnTop);
}
bool AppConfigManager::GetLogStayOnTop()
{
    return ReadBool(K::LogStayOnTop);
}
bool AppConfigManager::GetContentStayOnTop()
{
    return ReadBool(K::ContentStayOnTop);
}
bool AppConfigManager::GetReportStayOnTop()
{
    return ReadBool(K::ReportStayOnTop);
}
bool AppConfigManager::GetRegExStayOnTop()
{
    return ReadBool(K::RegExStayOnTop);
}
bool AppConfigManager::GetItemFocus()
{
    return ReadBool(K::ItemFocus);
}
bool AppConfigManager::GetItemSelect()
{
    return ReadBool(K::ItemSelect);
}
bool AppConfigManager::GetRaiseTaskBarTipAndReFocus()
{
    return ReadBool(K::RaiseTaskBarTipAndReFocus);
}
bool AppConfigManager::GetShowToolBar()
{
    return ReadBool(K::ShowToolBar);
}
bool AppConfigManager::SetShowToolBar(bool on)
{
    return WriteBool(K::ShowToolBar, on);
}
bool AppConfigManager::GetShowToolTips()
{
    return ReadBool(K::ShowToolTips);
}
bool AppConfigManager::GetToolTipsTimeout(long& milliseconds)
{
    return ReadLong(K::ToolTipsTimeout, milliseconds);
}
bool AppConfigManager::SetToolTipsTimeout(const long& position)
{
    return WriteChoice(K::ToolTipsTimeout, position);
}
bool AppConfigManager::GetToolTipsType(long& type)
{
    return ReadLong(K::ToolTipsType, type);
}
bool AppConfigManager::GetToolTipsFilter(long& filter)
{
    return ReadLong(K::ToolTipsFilter, filter);
}
bool AppConfigManager::GetToolTipsFilterErrors()
{
    return ReadBool(K::ToolTipsFilterErrors);
}
bool AppConfigManager::GetKillFileEnabled()
{
    return ReadBool(K::KillFileEnabled);
}
bool AppConfigManager::GetConfigSave(long& minutes)
{
    return ReadLong(K::ConfigSave, minutes);
}
bool AppConfigManager::GetConfigBackups()
{
    return ReadBool(K::ConfigBackups);
}
bool AppConfigManager::GetVerifyAddress()
{
    return ReadBool(K::VerifyAddress);
}
// Returns the number itself, so there is no sign of a missing key; the check in ReadLong has
// already replaced a stored number it does not accept.
long AppConfigManager::GetRegExFlavour()
{
    return ReadLong(K::RegExFlavour);
}
bool AppConfigManager::GetRegExCaseSensitive()
{
    return ReadBool(K::RegExCaseSensitive);
}
bool AppConfigManager::GetRegExSupportEOL()
{
    return ReadBool(K::RegExSupportEOL);
}
bool AppConfigManager::GetRegExNotBOL()
{
    return ReadBool(K::RegExNotBOL);
}
bool AppConfigManager::GetRegExNotEOL()
{
    return ReadBool(K::RegExNotEOL);
}
bool AppConfigManager::GetRegExEmptyMatches()
{
    return ReadBool(K::RegExEmptyMatches);
}
bool AppConfigManager::GetDebugContentFilter()
{
    return ReadBool(K::DebugContentFilter);
}
bool AppConfigManager::GetDebugDecisionChecks()
{
    return ReadBool(K::DebugDecisionChecks);
}

// --- CURL ---
bool AppConfigManager::GetCurlConnectTimeout(long& seconds)
{
    return ReadLong(K::CurlConnectTimeout, seconds);
}
bool AppConfigManager::GetCurlTimeout(long& seconds)
{
    return ReadLong(K::CurlTimeout, seconds);
}
bool AppConfigManager::GetCurlFailOnError()
{
    return ReadBool(K::CurlFailOnError);
}
bool AppConfigManager::GetCurlAcceptEncoding(long& encoding)
{
    return ReadLong(K::CurlAcceptEncoding, encoding);
}
bool AppConfigManager::GetCurlHTTPVersion(long& version)
{
    return ReadLong(K::CurlHTTPVersion, version);
}
bool AppConfigManager::GetCurlSSLVersion(long& version)
{
    return ReadLong(K::CurlSSLVersion, version);
}
bool AppConfigManager::GetCurlCAInfoPortable()
{
    return ReadBool(K::CurlCAInfo.portable);
}
bool AppConfigManager::GetCurlSSLVerifyPeer()
{
    return ReadBool(K::CurlSSLVerifyPeer);
}
bool AppConfigManager::GetCurlSSLVerifyHost()
{
    return ReadBool(K::CurlSSLVerifyHost);
}
bool AppConfigManager::GetCurlSSLVerifyStatus()
{
    return ReadBool(K::CurlSSLVerifyStatus);
}
bool AppConfigManager::GetCurlFollowLocation()
{
    return ReadBool(K::CurlFollowLocation);
}
bool AppConfigManager::GetCurlMaxRedirs(long& redirects)
{
    return ReadLong(K::CurlMaxRedirs, redirects);
}
bool AppConfigManager::GetCurlTCPKeepAlive()
{
    return ReadBool(K::CurlTCPKeepAlive);
}
bool AppConfigManager::GetCurlTCPKeepAliveDelay(long& seconds)
{
    return ReadLong(K::CurlTCPKeepAliveDelay, seconds);
}

bool AppConfigManager::GetCurlTCPKeepAliveFrequency(long& seconds)
{
    return ReadLong(K::CurlTCPKeepAliveFrequency, seconds);
}

bool AppConfigManager::GetCurlReUse(long& reuse)
{
    return ReadLong(K::CurlReUse, reuse);
}
bool AppConfigManager::GetCurlReUseMaxLifetime(long& seconds)
{
    return ReadLong(K::CurlReUseMaxLifetime, seconds);
}
wxString AppConfigManager::GetCurlDNSServers()
{
    return ReadText(K::CurlDNSServers);
}
bool AppConfigManager::GetCurlDebug()
{
    return ReadBool(K::CurlDebug);
}

// --- Tools, accelerator file, ignore switches ---
bool AppConfigManager::GetToolsHideConsole()
{
    return ReadBool(K::ToolsHideConsole);
}
bool AppConfigManager::SetToolsHideConsole(bool on)
{
    return WriteBool(K::ToolsHideConsole, on);
}
bool AppConfigManager::GetAccelFilePortable()
{
    return ReadBool(K::AccelFile.portable);
}
bool AppConfigManager::GetIgnoresDebug()
{
    return ReadBool(K::IgnoresDebug);
}
bool AppConfigManager::GetIgnoresBeforeContentFilter()
{
    return ReadBool(K::IgnoresBeforeContentFilter);
}
bool AppConfigManager::GetIgnoresAfterContentFilter()
{
    return ReadBool(K::IgnoresAfterContentFilter);
}

// --- Log window and log file ---
bool AppConfigManager::GetLogFileEnabled()
{
    return ReadBool(K::LogFileEnabled);
}

// Writes the switch and the path under one lock but leaves the portable flag as it is;
// SetLogFilePortable sets that one separately. Both writes are tried even when the first fails,
// and only two successes give true.
bool AppConfigManager::SetLogFileEnabledAndPath(bool enabled, const wxString& path)
{
    wxMutexLocker lock(m_mutex);
    const bool a = WriteBool(K::LogFileEnabled, enabled);
    // The path goes to the backend directly because K::LogFile is a Path key, which WriteText does
    // not take. That is why the test for a missing backend is repeated here.
    const bool b = m_config != nullptr && m_config->Write(K::LogFile.key, path);
    return a && b;
}

bool AppConfigManager::GetLogFilePortable()
{
    return ReadBool(K::LogFile.portable);
}
// The result of the write is dropped, so without a loaded file the call has no effect and the
// caller does not learn of it.
void AppConfigManager::SetLogFilePortable(bool portable)
{
    WriteBool(K::LogFile.portable, portable);
}
bool AppConfigManager::GetLogFileBackup()
{
    return ReadBool(K::LogFileBackup);
}
void AppConfigManager::SetLogFileBackup(bool on)
{
    WriteBool(K::LogFileBackup, on);
}
long AppConfigManager::GetMaxLogFileSize()
{
    return ReadLong(K::MaxLogFileSize);
}
// The size is stored as given; GetMaxLogFileSize applies the key's check when it is read back, so
// the two can differ.
bool AppConfigManager::SetMaxLogFileSize(long size)
{
    return WriteLong(K::MaxLogFileSize, size);
}
long AppConfigManager::GetLogMsgMaxEntries()
{
    return ReadLong(K::LogMsgMaxEntries);
}
bool AppConfigManager::SetLogMsgMaxEntries(long count)
{
    return WriteLong(K::LogMsgMaxEntries, count);
}

namespace
{
// Maps a level to its entry in the key table, shared by the getter and the setter so that both use
// the same key. The result points to a table entry, which the caller does not own; null stands for
// a level without a key. Level 3 is such a gap, since the numbers go from 2 to 4.
const SettingKeys::Bool* LevelKey(int level)
{
    switch (level)
    {
    case 0:
        return &K::LogFileEnabledDefault;
    case 1:
        return &K::LogFileEnabledGreen;
    case 2:
        return &K::LogFileEnabledYellow;
    case 4:
        return &K::LogFileEnabledRed;
    default:
        return nullptr;
    }
}

// Each case is a single bit, so the argument must name exactly one kind. A combination such as 3
// (1 and 2 together) matches no case and gives null, as do 0 and 256. Callers holding a mask have
// to ask for each bit separately. A new kind needs its case here, or its setting can be neither
// read nor written.
const SettingKeys::Bool* KindKey(int kind)
{
    switch (kind)
    {
    case 1:
        return &K::LogMsgTypeEnabledFileWinOps;
    case 2:
        return &K::LogMsgTypeEnabledQueuing;
    case 4:
        return &K::LogMsgTypeEnabledConversion;
    case 8:
        return &K::LogMsgTypeEnabledApplyIgnores;
    case 16:
        return &K::LogMsgTypeEnabledStats;
    case 32:
        return &K::LogMsgTypeEnabledResultDetails;
    case 64:
        return &K::LogMsgTypeEnabledHeader;
    case 128:
        return &K::LogMsgTypeEnabledCookies;
    default:
        return nullptr;
    }
}
} // namespace

bool AppConfigManager::GetLogFileEnabledForLevel(int level)
{
    const SettingKeys::Bool* key = LevelKey(level);
    // Null must be tested first, as the key is dereferenced after it. A level without a key counts
    // as enabled and the store is not asked, so level 3 gives true even without a loaded file.
    return key == nullptr || ReadBool(*key);
}

bool AppConfigManager::SetLogFileEnabledForLevel(int level, bool on)
{
    const SettingKeys::Bool* key = LevelKey(level);
    // The opposite answer to the getter: a level without a key cannot be stored, so this is false
    // while the getter still reports true for it.
    return key != nullptr && WriteBool(*key, on);
}

// Here a kind without a key counts as disabled, unlike an unknown level in
// GetLogFileEnabledForLevel. A mask of several bits therefore reads false even when each of its
// kinds is switched on.
bool AppConfigManager::GetLogMsgTypeEnabled(int kind)
{
    const SettingKeys::Bool* key = KindKey(kind);
    return key != nullptr && ReadBool(*key);
}

bool AppConfigManager::SetLogMsgTypeEnabled(int kind, bool on)
{
    const SettingKeys::Bool* key = KindKey(kind);
    // False has two causes the caller cannot tell apart: the kind has no key, or the store did not
    // take the value.
    return key != nullptr && WriteBool(*key, on);
}

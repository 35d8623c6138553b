// Every settings key of the program with its default and the values it
// accepts, declared once. The named getters and setters of AppConfigManager
// read these descriptors; other code that needs a key's default or its valid
// values (a record preset from the settings, a choice control) takes them
// from here too instead of repeating the literals.
#pragma once

#include <cstddef>

namespace SettingKeys
{

struct Bool
{
    const char* key;
    bool def;
    // The default is the store's portable flag rather than def.
    bool followsPortable = false;
};

struct Text
{
    const char* key;
    const char* def;
};

// A whole number with its check: any value, a closed range, or the fixed
// list of values of a choice control (in the order of its entries). A stored
// value that fails the check reads as fallback, which is not always def.
struct Long
{
    enum Check
    {
        ANY,
        RANGE,
        LIST
    };

    const char* key;
    long def;
    Check check;
    long min;
    long max;
    const long* values;
    size_t count;
    long fallback;

    constexpr bool Accepts(long value) const
    {
        if (check == RANGE)
            return value >= min && value <= max;
        if (check == LIST)
        {
            for (size_t i = 0; i < count; ++i)
                if (values[i] == value)
                    return true;
            return false;
        }
        return true;
    }

    constexpr long Checked(long value) const { return Accepts(value) ? value : fallback; }

    // The value a choice control's position stands for; fallback for any
    // position outside the list.
    constexpr long AtPosition(long position) const
    {
        return (check == LIST && position >= 0 && static_cast<size_t>(position) < count) ? values[position]
                                                                                         : fallback;
    }
};

constexpr Long Any(const char* key, long def)
{
    return Long{key, def, Long::ANY, 0, 0, nullptr, 0, def};
}

// Ranges are compared as unsigned numbers in the settings file's tradition,
// so with min >= 0 a negative stored number is outside every range.
constexpr Long Range(const char* key, long def, long min, long max, long fallback)
{
    return Long{key, def, Long::RANGE, min, max, nullptr, 0, fallback};
}

template <size_t N> constexpr Long List(const char* key, long def, const long (&values)[N], long fallback)
{
    return Long{key, def, Long::LIST, 0, 0, values, N, fallback};
}

// A path key with its companion "<key>Portable": with the companion on, the
// data file "Zelvanor.<ext>" beside the executable is used.
struct Path
{
    const char* key;
    Bool portable;
    const char* ext;
};

// --- Files ---
inline constexpr Text LastConfigFile{"/Files/LastConfigFile", ""};
// Only while a start has not yet told of the copy (no default is recorded).
inline constexpr Text UnsavedListCopy{"/Files/UnsavedListCopy", ""};
inline constexpr Path AccelFile{"/Files/AccelFile", {"/Files/AccelFilePortable", false}, "accel"};

// --- Layout of the main window (defaults are the window's current values) ---
inline constexpr const char* LayoutX = "/Layout/X";
inline constexpr const char* LayoutY = "/Layout/Y";
inline constexpr const char* LayoutWidth = "/Layout/Width";
inline constexpr const char* LayoutHeight = "/Layout/Height";

// --- Interval ---
inline constexpr Bool IntervalEnableChecks{"/Interval/EnableChecks", true};
inline constexpr Long IntervalDays = Any("/Interval/Days", 1);
inline constexpr Long IntervalHours = Any("/Interval/Hours", 0);
inline constexpr Long IntervalMinutes = Any("/Interval/Minutes", 0);
inline constexpr Bool IntervalEnableRetry{"/Interval/EnableRetry", false};
inline constexpr Long IntervalRetryMinutes = Any("/Interval/RetryMinutes", 15);
inline constexpr Bool IntervalEnableRetryLimit{"/Interval/EnableRetryLimit", false};
inline constexpr Long IntervalRetryAmount = Any("/Interval/RetryAmount", 3);
inline constexpr Bool IntervalStartupDelay{"/Interval/StartupDelay", false};
inline constexpr Long IntervalStartupDelayValue = Range("/Interval/StartupDelayValue", 5, 1, 15, 5);
inline constexpr Long IntervalThreads = Range("/Interval/Threads", 1, 1, 8, 1);
inline constexpr Bool IntervalStateChangedWarning{"/Interval/StateChangedWarning", false};
inline constexpr Bool IntervalSizeWarning{"/Interval/SizeWarning", false};
inline constexpr Long IntervalSizeWarningBytes = Range("/Interval/SizeWarningBytes", 16, 1, 1024, 16);
inline constexpr Bool IntervalSizeWarningInterpreter{"/Interval/SizeWarningInterpreter", true};
inline constexpr Bool IntervalSizeChangedWarning{"/Interval/SizeChangedWarning", false};
inline constexpr Long IntervalSizeChangedWarningType = Range("/Interval/SizeChangedWarningType", 0, 0, 2, 1);
inline constexpr long kSizeChangedWarningAmounts[] = {5, 10, 25, 50, 75};
inline constexpr Long IntervalSizeChangedWarningAmount =
    List("/Interval/SizeChangedWarningAmount", 25, kSizeChangedWarningAmounts, 25);
inline constexpr Bool IntervalLimitSequentialChecks{"/Interval/LimitSequentialChecks", false};
inline constexpr Long IntervalLimitSequentialChecksAmount =
    Range("/Interval/LimitSequentialChecksAmount", 8, 1, 1024, 8);

// --- Commands (the four tool keys hold a tool ID of the tool registry) ---
inline constexpr Text CompCmd{"/Commands/CompCmd", ""};
inline constexpr Text EditorCmd{"/Commands/EditorCmd", ""};
inline constexpr Bool DefaultBrowser{"/Commands/DefaultBrowser", true};
inline constexpr Text Browser{"/Commands/Browser", ""};
inline constexpr Text Command{"/Commands/Command", ""};
inline constexpr Path Sound{"/Commands/Sound", {"/Commands/SoundPortable", false}, "wav"};

// --- Folders ---
inline constexpr Text TempDir{"/Folders/TempDir", ""};
inline constexpr Bool TempDirPortable{"/Folders/TempDirPortable", false, true};

// --- Log: dumps, history database, HTML logs ---
inline constexpr Bool LogContentLogs{"/Log/ContentLogs", false};
inline constexpr Bool LogEncodingErrors{"/Log/EncodingErrors", false};
inline constexpr Bool LogTagErrors{"/Log/TagErrors", false};
inline constexpr Bool LogRegExErrors{"/Log/RegExErrors", false};
inline constexpr Bool LogXMLXPathErrors{"/Log/XMLXPathErrors", false};
inline constexpr Bool LogJSONErrors{"/Log/JSONErrors", false};
inline constexpr Bool LogStateDBEnabled{"/Log/StateDBEnabled", false};
inline constexpr Path LogStateDB{"/Log/StateDB", {"/Log/StateDBPortable", false}, "db"};
inline constexpr Bool HTMLContentLogEnabled{"/Log/HTMLContentLogEnabled", false};
inline constexpr Path HTMLContentLog{
    "/Log/HTMLContentLog", {"/Log/HTMLContentLogPortable", false}, "content.html"};
inline constexpr Bool HTMLContentLogChanges{"/Log/HTMLContentLogChanges", false};
inline constexpr Bool HTMLPingLogEnabled{"/Log/HTMLPingLogEnabled", false};
inline constexpr Path HTMLPingLog{"/Log/HTMLPingLog", {"/Log/HTMLPingLogPortable", false}, "ping.html"};
inline constexpr Bool HTMLPingLogChanges{"/Log/HTMLPingLogChanges", false};
inline constexpr Long HTMLLogInterval = Any("/Log/HTMLLogInterval", 15);
inline constexpr Long HTMLLogEntries = Any("/Log/HTMLLogEntries", 15);
// In the order of the settings dialog's choice; 0 and -1 mean no warning.
inline constexpr long kHTMLLogWarnings[] = {0, 1000, 2000, 3000, 5000, 10000, 20000, 30000, 60000, -1};
inline constexpr Long HTMLLogWarning = List("/Log/HTMLLogWarning", 0, kHTMLLogWarnings, 2000);

// --- Translation ---
inline constexpr Bool TranslationEnabled{"/Translation/Enabled", false};
inline constexpr Text TranslationActive{"/Translation/Active", ""};
inline constexpr const char* TranslationDefault = "[default]";
inline constexpr const char* TranslationSystem = "[system]";

// --- Misc: proxy, ping, list type ---
inline constexpr Text Proxy{"/Misc/Proxy", ""};
inline constexpr Long ProxyPort = Any("/Misc/ProxyPort", 8080);
// Stored as ProxyType (ProxyType.h): the dialog position, 0 plain HTTP.
inline constexpr Long ProxyType = Range("/Misc/ProxyType", 0, 0, 7, 0);
inline constexpr Text ProxyUserName{"/Misc/ProxyUserName", ""};
// Kept in the desktop keyring; the settings file only ever holds a legacy
// plain value, which is read until the password is stored anew.
inline constexpr const char* ProxyPassword = "/Misc/ProxyPassword";
inline constexpr long kPingTTLs[] = {8, 16, 32, 64, 128, 255};
inline constexpr Long PingTTL = List("/Misc/PingTTL", 64, kPingTTLs, 64);
inline constexpr long kPingSizes[] = {0, 8, 16, 32, 64, 128, 256, 512, 1024};
inline constexpr Long PingSize = List("/Misc/PingSize", 0, kPingSizes, 0);
inline constexpr Long ListType = Range("/Misc/ListType", 0, 0, 1, 0);

// --- Misc: windows, tray, notifications ---
inline constexpr Bool ShowTaskbarIcon{"/Misc/ShowTaskbarIcon", true};
inline constexpr Bool MinimiseHideOnStartup{"/Misc/MinimiseHideOnStartup", false};
inline constexpr Bool HideOnMinimise{"/Misc/HideOnMinimise", true};
inline constexpr Bool HideOnClose{"/Misc/HideOnClose", false};
inline constexpr Bool MainStayOnTop{"/Misc/MainStayOnTop", false};
inline constexpr Bool LogStayOnTop{"/Misc/LogStayOnTop", false};
inline constexpr Bool ContentStayOnTop{"/Misc/ContentStayOnTop", false};
inline constexpr Bool ReportStayOnTop{"/Misc/ReportStayOnTop", false};
inline constexpr Bool RegExStayOnTop{"/Misc/RegExStayOnTop", false};
inline constexpr Bool ItemFocus{"/Misc/ItemFocus", true};
inline constexpr Bool ItemSelect{"/Misc/ItemSelect", true};
inline constexpr Bool RaiseTaskBarTipAndReFocus{"/Misc/RaiseTaskBarTipAndReFocus", true};
inline constexpr Bool ShowToolBar{"/Misc/ShowToolBar", true};
inline constexpr Bool ShowToolTips{"/Misc/ShowToolTips", true};
inline constexpr long kToolTipsTimeouts[] = {5000,   10000,  15000,  30000,   60000,   120000, 180000,
                                             300000, 600000, 900000, 1800000, 3600000, 7200000};
inline constexpr Long ToolTipsTimeout = List("/Misc/ToolTipsTimeout", 5000, kToolTipsTimeouts, 5000);
inline constexpr Long ToolTipsType = Range("/Misc/ToolTipsType", 1, 0, 2, 0);
inline constexpr Long ToolTipsFilter = Range("/Misc/ToolTipsFilter", 1, 0, 4, 0);
inline constexpr Bool ToolTipsFilterErrors{"/Misc/ToolTipsFilterErrors", false};

// --- Misc: kill file, saving, verification ---
inline constexpr Bool KillFileEnabled{"/Misc/KillFileEnabled", false};
inline constexpr Long ConfigSave = Any("/Misc/ConfigSave", 3);
inline constexpr Bool ConfigBackups{"/Misc/ConfigBackups", true};
inline constexpr Bool VerifyAddress{"/Misc/VerifyAddress", true};

// --- Misc: regular expressions and debugging ---
inline constexpr long kRegExFlavours[] = {0, 1, 2};
inline constexpr Long RegExFlavour = List("/Misc/RegExFlavour", 1, kRegExFlavours, 1);
inline constexpr Bool RegExCaseSensitive{"/Misc/RegExCaseSensitive", true};
inline constexpr Bool RegExSupportEOL{"/Misc/RegExSupportEOL", false};
inline constexpr Bool RegExNotBOL{"/Misc/RegExNotBOL", false};
inline constexpr Bool RegExNotEOL{"/Misc/RegExNotEOL", false};
inline constexpr Bool RegExEmptyMatches{"/Misc/RegExEmptyMatches", true};
inline constexpr Bool DebugContentFilter{"/Misc/DebugContentFilter", false};
inline constexpr Bool DebugDecisionChecks{"/Misc/DebugDecisionChecks", false};

// --- CURL ---
inline constexpr Text CurlUserAgent{"/CURL/UserAgent", "Zelvanor"};
inline constexpr const char* LegacyUserAgent = "/Identity/UserAgent";
inline constexpr const char* LegacyUserAgentGroup = "/Identity";
inline constexpr Long CurlConnectTimeout = Any("/CURL/ConnectTimeout", 10);
inline constexpr Long CurlTimeout = Any("/CURL/Timeout", 60);
inline constexpr Bool CurlFailOnError{"/CURL/FailOnError", true};
inline constexpr Long CurlAcceptEncoding = Range("/CURL/AcceptEncoding", 0, 0, 6, 0);
inline constexpr Long CurlHTTPVersion = Range("/CURL/HTTPVersion", 4, 0, 6, 4);
inline constexpr Long CurlSSLVersion = Range("/CURL/SSLVersion", 0, 0, 7, 0);
inline constexpr Path CurlCAInfo{"/CURL/CAInfo", {"/CURL/CAInfoPortable", false}, "crt"};
inline constexpr Bool CurlSSLVerifyPeer{"/CURL/SSLVerifyPeer", true};
inline constexpr Bool CurlSSLVerifyHost{"/CURL/SSLVerifyHost", true};
inline constexpr Bool CurlSSLVerifyStatus{"/CURL/SSLVerifyStatus", false};
inline constexpr Bool CurlFollowLocation{"/CURL/FollowLocation", true};
inline constexpr Long CurlMaxRedirs = Any("/CURL/MaxRedirs", 16);
inline constexpr Bool CurlTCPKeepAlive{"/CURL/TCPKeepAlive", false};
// 60 s here and in the settings dialog; the transfer-settings record keeps
// its own 120 s while the key is missing (a store that never wrote it).
inline constexpr Long CurlTCPKeepAliveDelay = Any("/CURL/TCPKeepAliveDelay", 60);
inline constexpr Long CurlTCPKeepAliveFrequency = Any("/CURL/TCPKeepAliveFrequency", 60);
inline constexpr Long CurlReUse = Any("/CURL/ReUse", 0);
inline constexpr Long CurlReUseMaxLifetime = Any("/CURL/ReUseMaxLifetime", 0);
inline constexpr Text CurlDNSServers{"/CURL/DNSServers", ""};
inline constexpr Bool CurlDebug{"/CURL/Debug", false};

// --- Tools, Ignores switches ---
// On for a missing key and for the recorded default alike.
inline constexpr Bool ToolsHideConsole{"/Tools/HideConsole", true};
inline constexpr Bool IgnoresDebug{"/Ignores/Debug", false};
inline constexpr Bool IgnoresBeforeContentFilter{"/Ignores/BeforeContentFilter", false};
inline constexpr Bool IgnoresAfterContentFilter{"/Ignores/AfterContentFilter", true};

// --- Log window and log file ---
inline constexpr Bool LogFileEnabled{"/Log/LogFileEnabled", false};
inline constexpr Path LogFile{"/Log/LogFile", {"/Log/LogFilePortable", false, true}, "log"};
inline constexpr Bool LogFileBackup{"/Log/LogFileBackup", false};
inline constexpr Long MaxLogFileSize = Any("/Log/MaxLogFileSize", 5);
inline constexpr Long LogMsgMaxEntries = Any("/Log/LogMsgMaxEntries", 512);
// Per log level (0 default, 1 green, 2 yellow, 4 red).
inline constexpr Bool LogFileEnabledDefault{"/Log/LogFileEnabledDefault", true};
inline constexpr Bool LogFileEnabledGreen{"/Log/LogFileEnabledGreen", true};
inline constexpr Bool LogFileEnabledYellow{"/Log/LogFileEnabledYellow", true};
inline constexpr Bool LogFileEnabledRed{"/Log/LogFileEnabledRed", true};
// Per message kind (bits 1 to 128).
inline constexpr Bool LogMsgTypeEnabledFileWinOps{"/Log/LogMsgTypeEnabledFileWinOps", true};
inline constexpr Bool LogMsgTypeEnabledQueuing{"/Log/LogMsgTypeEnabledQueuing", true};
inline constexpr Bool LogMsgTypeEnabledConversion{"/Log/LogMsgTypeEnabledConversion", false};
inline constexpr Bool LogMsgTypeEnabledApplyIgnores{"/Log/LogMsgTypeEnabledApplyIgnores", false};
inline constexpr Bool LogMsgTypeEnabledStats{"/Log/LogMsgTypeEnabledStats", true};
inline constexpr Bool LogMsgTypeEnabledResultDetails{"/Log/LogMsgTypeEnabledResultDetails", true};
inline constexpr Bool LogMsgTypeEnabledHeader{"/Log/LogMsgTypeEnabledHeader", false};
inline constexpr Bool LogMsgTypeEnabledCookies{"/Log/LogMsgTypeEnabledCookies", false};

// --- Version stamp ---
inline constexpr const char* VersionMajor = "/Version/Major";
inline constexpr const char* VersionMinor = "/Version/Minor";
inline constexpr const char* VersionTimeStamp = "/Version/TimeStamp";

// --- Lists: entry n under "<key>%lu", n from 1, ending at the first absent entry ---
inline constexpr const char* IgnoresGroup = "/Ignores";
inline constexpr const char* IgnoreType = "/Ignores/Type%lu";
inline constexpr const char* IgnoreFrom = "/Ignores/From%lu";
inline constexpr const char* IgnoreTo = "/Ignores/To%lu";
inline constexpr const char* IgnoreKeep = "/Ignores/Keep%lu";
inline constexpr const char* IgnoreRegEx = "/Ignores/RegEx%lu";
inline constexpr const char* IgnoreRegExReplace = "/Ignores/RegExReplace%lu";
inline constexpr const char* IgnoreRegExFilter = "/Ignores/RegExFilter%lu";
inline constexpr const char* IgnoreLineByLine = "/Ignores/LineByLine%lu";
inline constexpr const char* IgnoreKeepOnMatch = "/Ignores/KeepOnMatch%lu";
inline constexpr const char* IgnoreApplyForGroup = "/Ignores/ApplyForGroup%lu";
inline constexpr const char* IgnoreCaseSensitive = "/Ignores/CaseSensitive%lu";
inline constexpr const char* IgnoreGroups = "/Ignores/Groups%lu";
inline constexpr const char* IgnoreHitCount = "/Ignores/HitCount%lu";
inline constexpr const char* ToolsGroup = "/Tools";
inline constexpr const char* ToolID = "/Tools/ID%lu";
inline constexpr const char* ToolCommand = "/Tools/Command%lu";
inline constexpr const char* CookiesGroup = "/Cookies";
inline constexpr const char* CookieName = "/Cookies/Name%lu";
inline constexpr const char* CookieValue = "/Cookies/Value%lu";
inline constexpr const char* IdentifiersGroup = "/Identifiers";
inline constexpr const char* IdentifierDomain = "/Identifiers/Domain%lu";
inline constexpr const char* IdentifierIdentifier = "/Identifiers/Identifier%lu";

// --- Keyed records: %s is a colour element or a file chooser name ---
inline constexpr const char* ColoursGroup = "/Colours";
inline constexpr const char* ColourN = "/Colours/%s_N";
inline constexpr const char* ColourR = "/Colours/%s_R";
inline constexpr const char* ColourG = "/Colours/%s_G";
inline constexpr const char* ColourB = "/Colours/%s_B";
inline constexpr const char* FileDialogDir = "/%s/Dir";
inline constexpr const char* FileDialogFile = "/%s/File";

} // namespace SettingKeys

// The scalar keys of the settings store, driven by tables written from the
// key definitions: defaults, recording of defaults, range and list checks,
// unreadable values, environment-variable expansion and the choice setters.
#include <climits>
#include <iterator>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/regex.h>
#include <wx/utils.h>

#include "ProxyType.h"
#include "SettingsFixture.h"

namespace
{
using A = AppConfigManager;

// One row drives the whole life of an on/off key. The getter is held as a pointer to member and
// called as (store.*c.get)(), so a new key needs a row here and no new test code.
struct BoolCase
{
    const char* key;
    bool (A::*get)();
    // What the getter returns while the key is missing or unreadable, and also what it then
    // writes, as "1" or "0".
    bool def;
};

// The two keys whose default is the store's portable flag are read here
// outside portable mode (false); portable mode has its own test.
const BoolCase kBoolKeys[] = {
    {"/Interval/EnableChecks", &A::GetIntervalEnableChecks, true},
    {"/Interval/EnableRetry", &A::GetIntervalEnableRetry, false},
    {"/Interval/EnableRetryLimit", &A::GetIntervalEnableRetryLimit, false},
    {"/Interval/StartupDelay", &A::GetIntervalStartupDelay, false},
    {"/Interval/StateChangedWarning", &A::GetIntervalStateChangedWarning, false},
    {"/Interval/SizeWarning", &A::GetIntervalSizeWarning, false},
    {"/Interval/SizeWarningInterpreter", &A::GetIntervalSizeWarningInterpreter, true},
    {"/Interval/SizeChangedWarning", &A::GetIntervalSizeChangedWarning, false},
    {"/Interval/LimitSequentialChecks", &A::GetIntervalLimitSequentialChecks, false},
    {"/Commands/DefaultBrowser", &A::GetDefaultBrowser, true},
    {"/Commands/SoundPortable", &A::GetSoundPortable, false},
    {"/Folders/TempDirPortable", &A::GetTempDirPortable, false},
    {"/Log/ContentLogs", &A::GetLogContentLogs, false},
    {"/Log/EncodingErrors", &A::GetLogEncodingErrors, false},
    {"/Log/TagErrors", &A::GetLogTagErrors, false},
    {"/Log/RegExErrors", &A::GetLogRegExErrors, false},
    {"/Log/XMLXPathErrors", &A::GetLogXMLXPathErrors, false},
    {"/Log/JSONErrors", &A::GetLogJSONErrors, false},
    {"/Log/StateDBEnabled", &A::GetLogStateDBEnabled, false},
    {"/Log/StateDBPortable", &A::GetLogStateDBPortable, false},
    {"/Log/HTMLContentLogEnabled", &A::GetHTMLContentLogEnabled, false},
    {"/Log/HTMLContentLogPortable", &A::GetHTMLContentLogPortable, false},
    {"/Log/HTMLContentLogChanges", &A::GetHTMLContentLogChanges, false},
    {"/Log/HTMLPingLogEnabled", &A::GetHTMLPingLogEnabled, false},
    {"/Log/HTMLPingLogPortable", &A::GetHTMLPingLogPortable, false},
    {"/Log/HTMLPingLogChanges", &A::GetHTMLPingLogChanges, false},
    {"/Translation/Enabled", &A::GetTranslationEnabled, false},
    {"/Misc/ShowTaskbarIcon", &A::GetShowTaskbarIcon, true},
    {"/Misc/MinimiseHideOnStartup", &A::GetMinimiseHideOnStartup, false},
    {"/Misc/HideOnMinimise", &A::GetHideOnMinimise, true},
    {"/Misc/HideOnClose", &A::GetHideOnClose, false},
    {"/Misc/MainStayOnTop", &A::GetMainStayOnTop, false},
    {"/Misc/LogStayOnTop", &A::GetLogStayOnTop, false},
    {"/Misc/ContentStayOnTop", &A::GetContentStayOnTop, false},
    {"/Misc/ReportStayOnTop", &A::GetReportStayOnTop, false},
    {"/Misc/RegExStayOnTop", &A::GetRegExStayOnTop, false},
    {"/Misc/ItemFocus", &A::GetItemFocus, true},
    {"/Misc/ItemSelect", &A::GetItemSelect, true},
    {"/Misc/RaiseTaskBarTipAndReFocus", &A::GetRaiseTaskBarTipAndReFocus, true},
    {"/Misc/ShowToolBar", &A::GetShowToolBar, true},
    {"/Misc/ShowToolTips", &A::GetShowToolTips, true},
    {"/Misc/ToolTipsFilterErrors", &A::GetToolTipsFilterErrors, false},
    {"/Misc/KillFileEnabled", &A::GetKillFileEnabled, false},
    {"/Misc/ConfigBackups", &A::GetConfigBackups, true},
    {"/Misc/VerifyAddress", &A::GetVerifyAddress, true},
    {"/Misc/RegExCaseSensitive", &A::GetRegExCaseSensitive, true},
    {"/Misc/RegExSupportEOL", &A::GetRegExSupportEOL, false},
    {"/Misc/RegExNotBOL", &A::GetRegExNotBOL, false},
    {"/Misc/RegExNotEOL", &A::GetRegExNotEOL, false},
    {"/Misc/RegExEmptyMatches", &A::GetRegExEmptyMatches, true},
    {"/Misc/DebugContentFilter", &A::GetDebugContentFilter, false},
    {"/Misc/DebugDecisionChecks", &A::GetDebugDecisionChecks, false},
    {"/CURL/FailOnError", &A::GetCurlFailOnError, true},
    {"/CURL/CAInfoPortable", &A::GetCurlCAInfoPortable, false},
    {"/CURL/SSLVerifyPeer", &A::GetCurlSSLVerifyPeer, true},
    {"/CURL/SSLVerifyHost", &A::GetCurlSSLVerifyHost, true},
    {"/CURL/SSLVerifyStatus", &A::GetCurlSSLVerifyStatus, false},
    {"/CURL/FollowLocation", &A::GetCurlFollowLocation, true},
    {"/CURL/TCPKeepAlive", &A::GetCurlTCPKeepAlive, false},
    {"/CURL/Debug", &A::GetCurlDebug, false},
    // One default for a missing key and for the recorded one alike.
    {"/Tools/HideConsole", &A::GetToolsHideConsole, true},
    {"/Files/AccelFilePortable", &A::GetAccelFilePortable, false},
    {"/Ignores/Debug", &A::GetIgnoresDebug, false},
    {"/Ignores/BeforeContentFilter", &A::GetIgnoresBeforeContentFilter, false},
    {"/Ignores/AfterContentFilter", &A::GetIgnoresAfterContentFilter, true},
    {"/Log/LogFileEnabled", &A::GetLogFileEnabled, false},
    {"/Log/LogFilePortable", &A::GetLogFilePortable, false},
    {"/Log/LogFileBackup", &A::GetLogFileBackup, false},
};

// Value getters of numbers: the default for a missing or unreadable key, the
// fallback for a stored value outside the valid values.
struct LongCase
{
    const char* key;
    long (A::*get)();
    // Returned and written to the store when the key is missing or its text is not a number.
    long def;
    // Returned for a number that is stored but not accepted; the stored number stays. It is
    // compared only while walking the invalid list, so it has no effect in a row where that list
    // is empty.
    long fallback;
    // Values that must come back unchanged: the ends of a range, or samples from it.
    std::vector<long> valid;
    // Values just outside the range or list. Empty where the getter passes on whatever number it
    // finds, even a negative one such as the -3 of MaxLogFileSize.
    std::vector<long> invalid;
};

// Threads shows the pattern: 1 and 8 are the ends of its range and read back as stored, while 0, 9
// and -1 all read as 1.
const LongCase kLongKeys[] = {
    {"/Interval/Threads", &A::GetIntervalThreads, 1, 1, {1, 4, 8}, {0, 9, -1}},
    {"/Interval/StartupDelayValue", &A::GetIntervalStartupDelayValue, 5, 5, {1, 15}, {0, 16}},
    {"/Interval/SizeWarningBytes", &A::GetIntervalSizeWarningBytes, 16, 16, {1, 1024}, {0, 1025}},
    {"/Interval/LimitSequentialChecksAmount",
     &A::GetIntervalLimitSequentialChecksAmount,
     8,
     8,
     {1, 1024},
     {0, 1025}},
    {"/Misc/RegExFlavour", &A::GetRegExFlavour, 1, 1, {0, 1, 2}, {5, -1, 3}},
    {"/Log/MaxLogFileSize", &A::GetMaxLogFileSize, 5, 5, {0, 100000, -3}, {}},
    {"/Log/LogMsgMaxEntries", &A::GetLogMsgMaxEntries, 512, 512, {1, 1000000}, {}},
};

// Out-parameter getters: the caller's value changes only for a present key.
struct OutCase
{
    const char* key;
    // Returns whether a readable value was present; the value itself goes to the parameter.
    bool (A::*get)(long&);
    long def;
    // Can differ from def. SizeChangedWarningType records 0 when missing but reads a stored 3 as
    // 1, so the two columns must not be merged. Rows with an empty invalid list do not use it.
    long fallback;
    std::vector<long> valid;
    std::vector<long> invalid;
};

// Some rows are lists rather than ranges: for PingTTL 100 is refused although it lies between 64
// and 128, and for HTMLLogWarning -1 is a member while -2 is not.
const OutCase kOutKeys[] = {
    {"/Interval/RetryMinutes", &A::GetIntervalRetryMinutes, 15, 0, {0, 1, 100000, -1}, {}},
    {"/Interval/RetryAmount", &A::GetIntervalRetryAmount, 3, 0, {0, 99}, {}},
    {"/Interval/SizeChangedWarningType", &A::GetIntervalSizeChangedWarningType, 0, 1, {0, 1, 2}, {3, -1}},
    {"/Interval/SizeChangedWarningAmount",
     &A::GetIntervalSizeChangedWarningAmount,
     25,
     25,
     {5, 10, 25, 50, 75},
     {20, 0, -5}},
    {"/Log/HTMLLogInterval", &A::GetHTMLLogInterval, 15, 0, {0, -5, 600}, {}},
    {"/Log/HTMLLogEntries", &A::GetHTMLLogEntries, 15, 0, {0, -1, 1000}, {}},
    {"/Log/HTMLLogWarning",
     &A::GetHTMLLogWarning,
     0,
     2000,
     {0, 1000, 2000, 3000, 5000, 10000, 20000, 30000, 60000, -1},
     {2500, -2, 1}},
    {"/Misc/ProxyPort", &A::GetProxyPort, 8080, 0, {0, 3128, 70000}, {}},
    {"/Misc/ProxyType", &A::GetProxyType, 0, 0, {0, 1, 4, 6, 7}, {8, 9, -1}},
    {"/Misc/PingTTL", &A::GetPingTTL, 64, 64, {8, 16, 32, 64, 128, 255}, {256, 100, 0}},
    {"/Misc/PingSize", &A::GetPingSize, 0, 0, {0, 8, 16, 32, 64, 128, 256, 512, 1024}, {100, 2048, -8}},
    {"/Misc/ListType", &A::GetListType, 0, 0, {0, 1}, {2, -1}},
    {"/Misc/ToolTipsTimeout",
     &A::GetToolTipsTimeout,
     5000,
     5000,
     {5000, 10000, 15000, 30000, 60000, 120000, 180000, 300000, 600000, 900000, 1800000, 3600000, 7200000},
     {12345, 0}},
    {"/Misc/ToolTipsType", &A::GetToolTipsType, 1, 0, {0, 1, 2}, {3, -1}},
    {"/Misc/ToolTipsFilter", &A::GetToolTipsFilter, 1, 0, {0, 4}, {5, -1}},
    {"/Misc/ConfigSave", &A::GetConfigSave, 3, 0, {0, 1, 500}, {}},
    {"/CURL/ConnectTimeout", &A::GetCurlConnectTimeout, 10, 0, {0, 300}, {}},
    {"/CURL/Timeout", &A::GetCurlTimeout, 60, 0, {0, 3600}, {}},
    {"/CURL/AcceptEncoding", &A::GetCurlAcceptEncoding, 0, 0, {0, 6}, {7, -1}},
    {"/CURL/HTTPVersion", &A::GetCurlHTTPVersion, 4, 4, {0, 6}, {9, -1, 7}},
    {"/CURL/SSLVersion", &A::GetCurlSSLVersion, 0, 0, {0, 7}, {8, -1}},
    {"/CURL/MaxRedirs", &A::GetCurlMaxRedirs, 16, 0, {0, 50}, {}},
    {"/CURL/TCPKeepAliveDelay", &A::GetCurlTCPKeepAliveDelay, 60, 0, {0, 600}, {}},
    {"/CURL/TCPKeepAliveFrequency", &A::GetCurlTCPKeepAliveFrequency, 60, 0, {0, 600}, {}},
    {"/CURL/ReUse", &A::GetCurlReUse, 0, 0, {0, 2, 7}, {}},
    {"/CURL/ReUseMaxLifetime", &A::GetCurlReUseMaxLifetime, 0, 0, {0, 120}, {}},
};

// There is no default column because each of these keys is expected to start as the empty text.
struct TextCase
{
    const char* key;
    wxString (A::*get)();
};

const TextCase kTextKeys[] = {
    {"/Files/LastConfigFile", &A::GetLastConfigFile},
    {"/Commands/CompCmd", &A::GetCompCmd},
    {"/Commands/EditorCmd", &A::GetEditorCmd},
    {"/Commands/Browser", &A::GetBrowser},
    {"/Commands/Command", &A::GetCommand},
    {"/Translation/Active", &A::GetTranslationActive},
    {"/Misc/Proxy", &A::GetProxy},
    {"/Misc/ProxyUserName", &A::GetProxyUserName},
    {"/CURL/DNSServers", &A::GetCurlDNSServers},
};

// Choice pairs: the setter takes a position and stores the value there.
struct ChoiceCase
{
    const char* key;
    // Takes the position in the list, not the value to be stored.
    bool (A::*set)(const long&);
    std::vector<long> values; // in position order
    // Stored when the position lies outside the list, so the key still ends up with a usable
    // value.
    long fallback;
};

// The order of the values matters here, since the index is the argument: position 3 of
// SizeChangedWarningAmount stores 50. The same values stand as the valid ones in kOutKeys, so a
// change to a list has to be made in both tables.
const ChoiceCase kChoiceKeys[] = {
    {"/Interval/SizeChangedWarningAmount", &A::SetIntervalSizeChangedWarningAmount, {5, 10, 25, 50, 75}, 25},
    {"/Log/HTMLLogWarning",
     &A::SetHTMLLogWarning,
     {0, 1000, 2000, 3000, 5000, 10000, 20000, 30000, 60000, -1},
     2000},
    {"/Misc/PingTTL", &A::SetPingTTL, {8, 16, 32, 64, 128, 255}, 64},
    {"/Misc/PingSize", &A::SetPingSize, {0, 8, 16, 32, 64, 128, 256, 512, 1024}, 0},
    {"/Misc/ToolTipsTimeout",
     &A::SetToolTipsTimeout,
     {5000, 10000, 15000, 30000, 60000, 120000, 180000, 300000, 600000, 900000, 1800000, 3600000, 7200000},
     5000},
};

// Gives a number the form in which Raw() returns it, so the stored text can be compared directly.
std::string Num(long value)
{
    return std::to_string(value);
}

// A number that occurs in none of the tables. An out-parameter that still holds it was not written
// by the getter.
const long kUntouched = 777777;
} // namespace

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class SettingsKeysTest : public SettingsTest
{
};

// Each key passes through four states in a fixed order: missing, default recorded, opposite value
// stored, unreadable text. The order counts because the first read already writes to the store.
TEST_F(SettingsKeysTest, BoolKeysReadRecordAndReplaceUnreadableValues)
{
    AppConfigManager& store = Open();
    for (const BoolCase& c : kBoolKeys)
    {
        SCOPED_TRACE(c.key);
        const std::string def = c.def ? "1" : "0";
        // Has to come before the getter, which creates the key. If the key were present here, the
        // next check would test a stored value instead of the default.
        ASSERT_EQ("<missing>", Raw(c.key));
        EXPECT_EQ(c.def, (store.*c.get)());
        EXPECT_EQ(def, Raw(c.key)) << "the default is recorded on first read";
        // The opposite of the default is stored so that a getter which ignored the store and
        // returned its default would be caught.
        Put(c.key, c.def ? 0L : 1L);
        EXPECT_EQ(!c.def, (store.*c.get)());
        // The text stays as it is until the getter meets it; that one call both returns the
        // default and overwrites the text.
        Put(c.key, "not a number");
        EXPECT_EQ(c.def, (store.*c.get)());
        EXPECT_EQ(def, Raw(c.key)) << "an unreadable value is replaced by the default";
    }
}

// A first read returns false and leaves the caller's variable alone, yet it records 15. After a
// save and a restart the same call returns true with 15.
TEST_F(SettingsKeysTest, RecordedDefaultsReachTheFileAtTheNextSave)
{
    Open();
    long minutes = kUntouched;
    EXPECT_FALSE(Store().GetIntervalRetryMinutes(minutes));
    EXPECT_EQ(kUntouched, minutes);
    EXPECT_EQ(1, Store().GetIntervalThreads());
    ASSERT_TRUE(Store().Flush());
    // The bytes on disk are read here because Raw() would show only what the open store holds, not
    // what the save wrote.
    const std::string file = ReadFileBytes(SettingsPath());
    EXPECT_NE(std::string::npos, file.find("RetryMinutes=15"));
    EXPECT_NE(std::string::npos, file.find("Threads=1"));

    // Reopen() destroys the first store, so later calls go through the new reference. The variable
    // still holds kUntouched at this point, so the 15 must come from the file.
    AppConfigManager& again = Reopen();
    EXPECT_TRUE(again.GetIntervalRetryMinutes(minutes));
    EXPECT_EQ(15, minutes);
}

// Separates two kinds of bad value. With Threads at 9 the getter gives 1 and the store keeps "9";
// with Threads at "twelve" it gives 1 and the store changes to "1".
TEST_F(SettingsKeysTest, NumberKeysApplyTheirRangeOrList)
{
    AppConfigManager& store = Open();
    for (const LongCase& c : kLongKeys)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.def, (store.*c.get)());
        EXPECT_EQ(Num(c.def), Raw(c.key));
        for (long v : c.valid)
        {
            Put(c.key, v);
            EXPECT_EQ(v, (store.*c.get)()) << "stored " << v;
        }
        for (long v : c.invalid)
        {
            Put(c.key, v);
            EXPECT_EQ(c.fallback, (store.*c.get)()) << "stored " << v;
            // Compares with the stored number, not with the fallback: the correction is made in
            // the result alone.
            EXPECT_EQ(Num(v), Raw(c.key)) << "a value outside the range is not written back";
        }
        // Comes last because reading it replaces the stored text by the default, which would undo
        // any value under test.
        Put(c.key, "twelve");
        EXPECT_EQ(c.def, (store.*c.get)());
        EXPECT_EQ(Num(c.def), Raw(c.key));
    }
}

// A missing key gives false, an unchanged variable and a recorded default; the same call again
// gives true and that default. For RetryMinutes this is false with 777777, then true with 15.
TEST_F(SettingsKeysTest, OutParameterGettersChangeTheCallersValueOnlyForPresentKeys)
{
    AppConfigManager& store = Open();
    for (const OutCase& c : kOutKeys)
    {
        SCOPED_TRACE(c.key);
        long value = kUntouched;
        EXPECT_FALSE((store.*c.get)(value));
        EXPECT_EQ(kUntouched, value);
        EXPECT_EQ(Num(c.def), Raw(c.key)) << "the missing key records the default";
        EXPECT_TRUE((store.*c.get)(value));
        EXPECT_EQ(c.def, value);
        for (long v : c.valid)
        {
            Put(c.key, v);
            // Set back before every call, otherwise a number left by the previous round could pass
            // for a result of this one.
            value = kUntouched;
            EXPECT_TRUE((store.*c.get)(value));
            EXPECT_EQ(v, value) << "stored " << v;
        }
        for (long v : c.invalid)
        {
            Put(c.key, v);
            value = kUntouched;
            // A refused number still counts as present: a ToolTipsType of 3 returns true and gives
            // 0, although the default of that key is 1.
            EXPECT_TRUE((store.*c.get)(value));
            EXPECT_EQ(c.fallback, value) << "stored " << v;
        }
        // Text that is no number puts the key back in the state of a missing one: the call returns
        // false and the default is recorded again.
        Put(c.key, "abc");
        value = kUntouched;
        EXPECT_FALSE((store.*c.get)(value)) << "an unreadable value counts as missing";
        EXPECT_EQ(kUntouched, value);
        EXPECT_EQ(Num(c.def), Raw(c.key));
    }
}

TEST_F(SettingsKeysTest, TextKeysExpandEnvironmentVariables)
{
    // The environment belongs to the whole process, so the variable is removed again at the end of
    // the test.
    wxSetEnv("ZVN_SETTINGS_VAR", "/opt/zvn");
    // Makes sure that the name is unknown even if the surrounding environment happens to define
    // it.
    wxUnsetEnv("ZVN_SETTINGS_UNSET");
    AppConfigManager& store = Open();
    for (const TextCase& c : kTextKeys)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ("", (store.*c.get)());
        EXPECT_EQ("", Raw(c.key)) << "the empty default is recorded";
        // Written with expansion switched off, so the dollar signs are stored bare. Through Put()
        // they would be protected and come back as plain text. Both spellings, with and without
        // braces, are covered.
        PutAsByHand(c.key, "$ZVN_SETTINGS_VAR/a ${ZVN_SETTINGS_VAR}/b");
        EXPECT_EQ("/opt/zvn/a /opt/zvn/b", (store.*c.get)());
        // The literal holds one backslash before the dollar sign. Reading drops the backslash and
        // leaves the name unexpanded, although the variable is set.
        PutAsByHand(c.key, "\\$ZVN_SETTINGS_VAR");
        EXPECT_EQ("$ZVN_SETTINGS_VAR", (store.*c.get)()) << "a backslash keeps the dollar sign";
        PutAsByHand(c.key, "$ZVN_SETTINGS_UNSET x ");
        EXPECT_EQ("$ZVN_SETTINGS_UNSET x ", (store.*c.get)()) << "unset variables and blanks stay";
    }
    wxUnsetEnv("ZVN_SETTINGS_VAR");
}

// Whatever is written through the store reads back as written, however
// often it is read, written back (as the settings dialog's OK does), saved
// and loaded again: the store's expansion of variables and its dropping of
// a backslash before "$" or "%" take only what a hand-written file holds.
TEST_F(SettingsKeysTest, TextsReadBackAsWrittenAfterEverySaveAndStart)
{
    // Set to a value that would show at once: if a text below were expanded, "$ZVN_SETTINGS_VAR/$"
    // would come back as "/opt/zvn/$". The hand-written file at the end of the test needs it too.
    wxSetEnv("ZVN_SETTINGS_VAR", "/opt/zvn");
    // C++ doubles each backslash, so "a\\\\$b" is a text with two backslashes before the dollar
    // sign. The mix covers escapes already present, variables that exist, open braces, and
    // backslashes at the very end, where nothing follows to be escaped.
    const wxString texts[] = {
        "\\$\\d+\\.\\d\\d",          // a price such as "$12.50" as a regular expression
        "\\%d",                      //
        "a\\\\$b",                   //
        "C:\\temp\\$x",              //
        "Total: $HOME",              //
        "$PATH",                     //
        "sh -c 'echo \\$1' x %addr", // a tool
        "100%",                      //
        "%HOME%",                    //
        "${HOME}",                   //
        "$(HOME)",                   //
        "${HOME",                    // no closing brace
        "$ZVN_SETTINGS_VAR/$",       //
        "\\\\%\\$%$\\",              //
        "plain text",                //
        "ends in a backslash\\",     //
        "\\",                        //
        "tab\there \"quoted\"",      //
    };
    // Entries are numbered from 1 to this count, so entry n belongs to texts[n - 1].
    const long count = static_cast<long>(std::size(texts));

    // The lists' setters and the dialog's own writes, each text in each.
    const auto writeAll = [&](AppConfigManager& store, const std::vector<wxString>& values)
    {
        for (long n = 1; n <= count; ++n)
        {
            const wxString& text = values[n - 1];
            // A fatal check leaves only this lambda, not the test, and requires it to return
            // nothing. That is why readAll, which returns a list, uses the non-fatal checks.
            ASSERT_TRUE(store.SetTool(n, wxString::Format("tool %ld", n), text));
            ASSERT_TRUE(store.SetCookie(n, wxString::Format("c%ld", n), text));
            ASSERT_TRUE(store.SetIdentifier(n, text, text));
            // The text goes into four of the text fields; the first one and the one after the
            // replacement stay empty. The return value covers the whole entry, and readAll
            // compares the four.
            ASSERT_TRUE(store.SetIgnore(n, 2, wxString(), text, 1, text, text, wxString(), false, true, true,
                                        false, text));
            // Goes to the fixture's current store, not through the parameter. The two are the same
            // object as long as callers pass Open(), Store() or Reopen().
            ASSERT_TRUE(Cfg().Write(wxString::Format("/Commands/Text%ld", n), text));
        }
    };
    // Each text as read, the same in every road.
    const auto readAll = [&](AppConfigManager& store)
    {
        std::vector<wxString> values;
        for (long n = 1; n <= count; ++n)
        {
            SCOPED_TRACE(texts[n - 1].utf8_str().data());
            wxString id, tool, name, cookie, domain, identifier, from, to, regEx, replace, filter, groups;
            int type = 0, keep = 0;
            bool a = false, b = false, c = false, d = false;
            EXPECT_TRUE(store.GetTool(n, id, tool));
            EXPECT_TRUE(store.GetCookie(n, name, cookie));
            EXPECT_TRUE(store.GetIdentifier(n, domain, identifier));
            EXPECT_TRUE(store.GetIgnore(n, type, from, to, keep, regEx, replace, filter, a, b, c, d, groups));
            // Read directly with the store's expansion in force. Raw() would switch it off and
            // show the protected form instead of the text.
            wxString raw;
            Cfg().Read(wxString::Format("/Commands/Text%ld", n), &raw);
            for (const wxString& value : {tool, cookie, domain, identifier, to, regEx, replace, groups, raw})
                EXPECT_EQ(texts[n - 1], value);
            // One field is enough to stand for the entry, because the loop above has compared all
            // nine values with the same text.
            values.push_back(regEx);
        }
        return values;
    };

    // The first round writes the original texts; the later rounds write only what was read.
    writeAll(Open(), std::vector<wxString>(std::begin(texts), std::end(texts)));
    {
        SCOPED_TRACE("in the store that wrote them");
        readAll(Store());
    }
    // Several rounds are needed because a backslash gained or lost at each save would add up.
    // Every round saves, loads, compares, and writes the values it read, so such a drift would be
    // carried into the next one.
    for (int start = 1; start <= 3; ++start)
    {
        SCOPED_TRACE(wxString::Format("start %d", start).utf8_str().data());
        ASSERT_TRUE(Store().Flush());
        const std::vector<wxString> values = readAll(Reopen());
        // Store() is asked again here because Reopen() has replaced the object that was used
        // before.
        writeAll(Store(), values); // the dialog's OK writes back what it showed
    }

    // The keys of one text, one text at a time.
    for (const wxString& text : texts)
    {
        SCOPED_TRACE(text.utf8_str().data());
        // A pointer, since each Reopen() destroys the store and the variable must then be aimed at
        // the new one. Open() without content keeps the file of the previous text, whose two keys
        // are overwritten next.
        AppConfigManager* store = &Open();
        ASSERT_TRUE(store->SetLastConfigFile(text));
        ASSERT_TRUE(store->SetLogFileEnabledAndPath(true, text));
        for (int start = 1; start <= 2; ++start)
        {
            ASSERT_TRUE(store->Flush());
            store = &Reopen();
            EXPECT_EQ(text, store->GetLastConfigFile());
            EXPECT_EQ(text, store->GetLogFilePath());
            // Writes back what was just read, so the second round tests a text that has already
            // made one full trip.
            ASSERT_TRUE(store->SetLastConfigFile(store->GetLastConfigFile()));
            ASSERT_TRUE(store->SetLogFileEnabledAndPath(true, store->GetLogFilePath()));
        }
    }

    // A file written by hand keeps its variables, also after saves.
    wxString home;
    // The expected text below is built from this value, so the test cannot go on without it.
    ASSERT_TRUE(wxGetEnv("HOME", &home));
    // The file holds two backslashes before the second dollar sign. Loading makes them one, and
    // reading drops that one: the first $HOME becomes the folder and the second stays as the word
    // "$HOME". Open() saves the previous store first and only then replaces the file.
    AppConfigManager* store =
        &Open("[Commands]\nCommand=$HOME/x \\\\$HOME\n[Log]\nLogFile=$ZVN_SETTINGS_VAR/z.log\n");
    for (int start = 1; start <= 2; ++start)
    {
        EXPECT_EQ(home + "/x $HOME", store->GetCommand());
        EXPECT_EQ("/opt/zvn/z.log", store->GetLogFilePath());
        ASSERT_TRUE(store->Flush());
        store = &Reopen();
    }
    // Raw() shows the value before expansion, with the one backslash left. Had a save written the
    // expanded text, the folder's path would stand here.
    EXPECT_EQ("$HOME/x \\$HOME", Raw("/Commands/Command")) << "stored as it was";
    wxUnsetEnv("ZVN_SETTINGS_VAR");
}

// Walks each list from end to end and then tries positions outside it. For PingTTL position 2
// stores 32, while -1, 6 and 100 all store 64.
TEST_F(SettingsKeysTest, ChoiceSettersStoreTheValueAtThePosition)
{
    AppConfigManager& store = Open();
    for (const ChoiceCase& c : kChoiceKeys)
    {
        SCOPED_TRACE(c.key);
        for (size_t i = 0; i < c.values.size(); ++i)
        {
            EXPECT_TRUE((store.*c.set)(static_cast<long>(i)));
            EXPECT_EQ(Num(c.values[i]), Raw(c.key)) << "position " << i;
        }
        // One below the list, the first position past its end, and one far beyond it.
        for (long position : {-1L, static_cast<long>(c.values.size()), 100L})
        {
            // A position outside the list still returns true, because a value was stored. The
            // setters return false when there is no settings file to write to.
            EXPECT_TRUE((store.*c.set)(position));
            EXPECT_EQ(Num(c.fallback), Raw(c.key)) << "position " << position;
        }
    }
}

// The defaults must come from the getters themselves, as there is no store to record them in or
// read them from.
TEST_F(SettingsKeysTest, WithoutSettingsFileGettersGiveDefaultsAndSettersFail)
{
    // A local object, because the fixture has not opened a store here. Raw(), Put() and Cfg() must
    // not be used in this test: they go through the fixture's store pointer, which is still null.
    AppConfigManager store; // never loaded
    for (const BoolCase& c : kBoolKeys)
        EXPECT_EQ(c.def, (store.*c.get)()) << c.key;
    for (const LongCase& c : kLongKeys)
        EXPECT_EQ(c.def, (store.*c.get)()) << c.key;
    for (const OutCase& c : kOutKeys)
    {
        long value = kUntouched;
        EXPECT_FALSE((store.*c.get)(value)) << c.key;
        EXPECT_EQ(kUntouched, value) << c.key;
    }
    for (const TextCase& c : kTextKeys)
        EXPECT_EQ("", (store.*c.get)()) << c.key;
    // Position 0 is valid in each list, so the failure comes from the missing settings file and
    // not from the argument.
    for (const ChoiceCase& c : kChoiceKeys)
        EXPECT_FALSE((store.*c.set)(0)) << c.key;

    long d = kUntouched, h = kUntouched, m = kUntouched;
    // The three values stay as they were. In a loaded store with missing keys the same call also
    // returns false but fills in the defaults.
    EXPECT_FALSE(store.GetIntervalDaysHoursMinutes(d, h, m));
    EXPECT_EQ(kUntouched, d);
    EXPECT_EQ("Zelvanor", store.GetCurlUserAgent());
    EXPECT_TRUE(store.GetLogFileEnabledForLevel(4));
    EXPECT_TRUE(store.GetLogMsgTypeEnabled(1));
    EXPECT_FALSE(store.SetShowToolBar(true));
    EXPECT_FALSE(store.SetTranslationEnabled(true));
    EXPECT_FALSE(store.SetTranslationActive("de", 2));
    EXPECT_FALSE(store.SetLastConfigFile("x"));
    EXPECT_FALSE(store.SetToolsHideConsole(false));
    EXPECT_FALSE(store.SetMaxLogFileSize(1));
    EXPECT_FALSE(store.SetLogMsgMaxEntries(1));
    EXPECT_FALSE(store.SetLogFileEnabledAndPath(true, "x.log"));
    EXPECT_FALSE(store.SetHTMLPingLogEnabledAndChanges(true, true));
    EXPECT_FALSE(store.CheckKillFile());
}

TEST_F(SettingsKeysTest, PortableModeIsTheDefaultOfTheTwoPortableSwitches)
{
    // This file in the program's folder is what makes the store portable, so it has to exist
    // before Load().
    WriteFileBytes(ExeDir() + "Zelvanor.ini", "[Misc]\nShowToolBar=1\n");
    AppConfigManager store;
    // With an empty path the store picks its settings file itself; the fixture's Open() passes a
    // path and would not test that choice.
    store.Load(wxString());
    ASSERT_TRUE(store.IsPortable());
    EXPECT_TRUE(store.GetTempDirPortable());
    EXPECT_TRUE(store.GetLogFilePortable());
    // No log path is stored, so this is the default path, which follows the portable switch into
    // the program's folder.
    EXPECT_EQ(ExeDir() + "Zelvanor.log", store.GetLogFilePath());
    // A value in the file wins over the mode: the store is still portable, but this switch now
    // reads false.
    store.GetConfig()->Write("/Log/LogFilePortable", false);
    EXPECT_FALSE(store.GetLogFilePortable());
}

// The result is true only when the days, hours and minutes are all present, but the values are
// filled in either way.
TEST_F(SettingsKeysTest, IntervalReadsAllThreeKeysEveryTime)
{
    AppConfigManager& store = Open("[Interval]\nDays=3\n");
    long d = kUntouched, h = kUntouched, m = kUntouched;
    // Hours and minutes are missing, so the call returns false, yet it delivers the stored 3 and
    // two zeros. A caller must not take false to mean that its variables are unchanged.
    EXPECT_FALSE(store.GetIntervalDaysHoursMinutes(d, h, m));
    EXPECT_EQ(3, d);
    EXPECT_EQ(0, h);
    EXPECT_EQ(0, m);
    // Both missing keys are recorded by the one call, so the getter does not stop at the first one
    // it fails to find.
    EXPECT_EQ("0", Raw("/Interval/Hours"));
    EXPECT_EQ("0", Raw("/Interval/Minutes"));
    Put("/Interval/Minutes", 30L);
    EXPECT_TRUE(store.GetIntervalDaysHoursMinutes(d, h, m));
    EXPECT_EQ(30, m);

    // Some content is needed to replace the file; Open() without any would load the saved Days=3
    // again. The reference from the first Open() is dead from here on.
    AppConfigManager& fresh = Open("[Misc]\nX=1\n");
    EXPECT_FALSE(fresh.GetIntervalDaysHoursMinutes(d, h, m));
    // The variable held 3 before the call, so the 1 is the default delivered by the getter.
    EXPECT_EQ(1, d);
}

// Most results are checked as stored text, which also ties each setter to the name of its key. A
// getter alone would not notice if both used the same wrong key.
TEST_F(SettingsKeysTest, SimpleAndPairSettersWriteTheirKeys)
{
    AppConfigManager& store = Open();
    EXPECT_TRUE(store.SetShowToolBar(false));
    EXPECT_EQ("0", Raw("/Misc/ShowToolBar"));
    EXPECT_TRUE(store.SetToolsHideConsole(false));
    EXPECT_FALSE(store.GetToolsHideConsole());
    EXPECT_TRUE(store.SetTranslationEnabled(true));
    EXPECT_EQ("1", Raw("/Translation/Enabled"));
    EXPECT_TRUE(store.SetLastConfigFile("/data/items.config"));
    EXPECT_EQ("/data/items.config", Raw("/Files/LastConfigFile"));
    EXPECT_TRUE(store.SetMaxLogFileSize(7));
    EXPECT_EQ(7, store.GetMaxLogFileSize());
    EXPECT_TRUE(store.SetLogMsgMaxEntries(64));
    EXPECT_EQ("64", Raw("/Log/LogMsgMaxEntries"));
    store.SetLogFileBackup(true);
    EXPECT_TRUE(store.GetLogFileBackup());
    store.SetLogFilePortable(true);
    EXPECT_EQ("1", Raw("/Log/LogFilePortable"));
    // The blanks at both ends are there to show that the path is stored as given, not trimmed.
    EXPECT_TRUE(store.SetLogFileEnabledAndPath(true, " /var/log/z.log "));
    EXPECT_EQ("1", Raw("/Log/LogFileEnabled"));
    EXPECT_EQ(" /var/log/z.log ", Raw("/Log/LogFile"));
    EXPECT_TRUE(store.SetHTMLContentLogEnabledAndChanges(true, false));
    EXPECT_EQ("1", Raw("/Log/HTMLContentLogEnabled"));
    EXPECT_EQ("0", Raw("/Log/HTMLContentLogChanges"));
    EXPECT_TRUE(store.SetHTMLPingLogEnabledAndChanges(false, true));
    EXPECT_EQ("0", Raw("/Log/HTMLPingLogEnabled"));
    EXPECT_EQ("1", Raw("/Log/HTMLPingLogChanges"));

    // Modes 0 and 1 store a fixed word in brackets and ignore the language passed in; the other
    // two modes, including the negative one, store the language itself.
    const struct
    {
        int mode;
        const char* written;
    } modes[] = {{0, "[default]"}, {1, "[system]"}, {2, "de"}, {-1, "de"}};
    for (const auto& m : modes)
    {
        EXPECT_TRUE(store.SetTranslationActive("de", m.mode));
        EXPECT_EQ(m.written, Raw("/Translation/Active")) << "mode " << m.mode;
    }
}

// Levels and kinds are chosen by number, and each known number has its own key. Numbers without a
// key must leave the store as it is.
TEST_F(SettingsKeysTest, LogLevelAndKindSwitches)
{
    AppConfigManager& store = Open();
    // The levels are 0, 1, 2 and 4; 3 is left out and serves below as the unknown level.
    const struct
    {
        int level;
        const char* key;
    } levels[] = {{0, "/Log/LogFileEnabledDefault"},
                  {1, "/Log/LogFileEnabledGreen"},
                  {2, "/Log/LogFileEnabledYellow"},
                  {4, "/Log/LogFileEnabledRed"}};
    for (const auto& l : levels)
    {
        SCOPED_TRACE(l.key);
        EXPECT_TRUE(store.GetLogFileEnabledForLevel(l.level));
        EXPECT_EQ("1", Raw(l.key));
        EXPECT_TRUE(store.SetLogFileEnabledForLevel(l.level, false));
        EXPECT_FALSE(store.GetLogFileEnabledForLevel(l.level));
    }
    // The kinds are single bits from 1 to 128, and unlike the levels they do not share one
    // default.
    const struct
    {
        int kind;
        const char* key;
        bool def;
    } kinds[] = {
        {1, "/Log/LogMsgTypeEnabledFileWinOps", true},  {2, "/Log/LogMsgTypeEnabledQueuing", true},
        {4, "/Log/LogMsgTypeEnabledConversion", false}, {8, "/Log/LogMsgTypeEnabledApplyIgnores", false},
        {16, "/Log/LogMsgTypeEnabledStats", true},      {32, "/Log/LogMsgTypeEnabledResultDetails", true},
        {64, "/Log/LogMsgTypeEnabledHeader", false},    {128, "/Log/LogMsgTypeEnabledCookies", false}};
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(k.def, store.GetLogMsgTypeEnabled(k.kind));
        EXPECT_EQ(k.def ? "1" : "0", Raw(k.key));
        // Storing the opposite of each default shows that the getter reads the key and does not
        // repeat its default.
        EXPECT_TRUE(store.SetLogMsgTypeEnabled(k.kind, !k.def));
        EXPECT_EQ(!k.def, store.GetLogMsgTypeEnabled(k.kind));
    }

    // Other levels and kinds (also combined bits) touch no key.
    const size_t before = Cfg().GetNumberOfEntries(true);
    // An unknown level reads as enabled, an unknown kind as disabled; both setters refuse.
    EXPECT_TRUE(store.GetLogFileEnabledForLevel(3));
    EXPECT_FALSE(store.GetLogMsgTypeEnabled(0));
    // 3 is bits 1 and 2 together and is not taken for either of them. 256 below is the next bit
    // after the last known kind.
    EXPECT_FALSE(store.GetLogMsgTypeEnabled(3));
    EXPECT_FALSE(store.SetLogFileEnabledForLevel(3, true));
    EXPECT_FALSE(store.SetLogMsgTypeEnabled(256, true));
    EXPECT_EQ(before, Cfg().GetNumberOfEntries(true));
}

// The compile flags are put together from three keys and the match flags from two. The keys are
// changed one after another, so each expectation includes what earlier lines have stored.
TEST_F(SettingsKeysTest, RegularExpressionFlags)
{
    AppConfigManager& store = Open();
    // The defaults are flavour 1, case-sensitive and no line-end support, which leaves the
    // extended syntax without further flags.
    EXPECT_EQ(wxRE_EXTENDED, store.GetRegExCompileFlags());
    EXPECT_EQ(0, store.GetRegExMatchFlags());

    Put("/Misc/RegExFlavour", 0L);
    Put("/Misc/RegExCaseSensitive", 0L);
    Put("/Misc/RegExSupportEOL", 1L);
    // As wxWidgets numbers them, 2 is the basic syntax, 4 ignores case and 16 makes line ends
    // special. Ignoring case is the reverse of the stored key, so storing 0 for RegExCaseSensitive
    // adds the 4.
    EXPECT_EQ(2 + 4 + 16, store.GetRegExCompileFlags());
    Put("/Misc/RegExFlavour", 2L);
    EXPECT_EQ(wxRE_ADVANCED | wxRE_ICASE | wxRE_NEWLINE, store.GetRegExCompileFlags());
    // Unreadable text brings the flavour back to the default 1, and that is stored; the flags of
    // the other two keys stay in the result.
    Put("/Misc/RegExFlavour", "fancy");
    EXPECT_EQ(wxRE_EXTENDED | wxRE_ICASE | wxRE_NEWLINE, store.GetRegExCompileFlags());
    EXPECT_EQ("1", Raw("/Misc/RegExFlavour"));

    Put("/Misc/RegExNotBOL", 1L);
    EXPECT_EQ(wxRE_NOTBOL, store.GetRegExMatchFlags());
    Put("/Misc/RegExNotEOL", 1L);
    EXPECT_EQ(wxRE_NOTBOL | wxRE_NOTEOL, store.GetRegExMatchFlags());
}

// Every proxy kind of the settings dialog, stored as its position in the
// dialog's list, reads back as itself (a SOCKS5 proxy stays SOCKS5).
TEST_F(SettingsKeysTest, EveryProxyKindOfTheDialogSurvivesTheGetter)
{
    AppConfigManager& store = Open();
    long type = kUntouched;
    // The first call finds no key, leaves the variable alone and records the default, which the
    // second call then returns.
    EXPECT_FALSE(store.GetProxyType(type));
    EXPECT_EQ(kUntouched, type);
    EXPECT_TRUE(store.GetProxyType(type));
    EXPECT_EQ(PROXY_TYPE_HTTP, type) << "the recorded default means plain HTTP";

    // Goes through every position between the two constants, where the table above has only
    // samples.
    for (long position = PROXY_TYPE_HTTP; position <= PROXY_TYPE_SOCKS5_HOSTNAME; ++position)
    {
        Put("/Misc/ProxyType", position);
        ASSERT_TRUE(store.GetProxyType(type));
        EXPECT_EQ(position, type) << "position " << position;
    }
    // Shows that the loop ran up to the last kind and that this kind was not turned into another
    // one.
    EXPECT_EQ(PROXY_TYPE_SOCKS5_HOSTNAME, type);
    // 8 is the first number past the list; numbers on either side of it read as plain HTTP.
    for (long stored : {8L, 9L, -1L})
    {
        Put("/Misc/ProxyType", stored);
        ASSERT_TRUE(store.GetProxyType(type));
        EXPECT_EQ(PROXY_TYPE_HTTP, type) << "stored " << stored << " shows HTTP";
    }
}

// Download threads read the dump switches and the temporary folder while the
// GUI thread writes; a read of a missing key records it, so reads write too.
TEST_F(SettingsKeysTest, ConcurrentReadsAndWritesKeepEveryRecordedKey)
{
    // Opened before the threads start and joined before it goes away: the threads hold a reference
    // to it, so it must not be reopened while they run.
    AppConfigManager& store = Open();
    const int kThreads = 4;
    // Four threads with 300 keys each make 1200 keys to be found at the end.
    const long kKeysPerThread = 300;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
    {
        // The thread number is captured by value because the loop changes it while the threads
        // start; the store is captured by reference so that all of them share it.
        workers.emplace_back(
            [&store, t]
            {
                for (long i = 0; i < kKeysPerThread; ++i)
                {
                    long count = 0;
                    // Each thread has its own range of numbers, 1 to 300 for the first and 901 to
                    // 1200 for the last, so a missing key at the end means a lost write.
                    store.GetIgnoreHitCount(t * kKeysPerThread + i + 1, count); // records 0
                    // This key is the same for all threads, so its first reads can meet while it
                    // is being recorded.
                    store.GetLogTagErrors();
                    if (i % 50 == 0)
                        store.GetTempDir();
                }
            });
    }
    // The main thread plays the GUI and writes while the others record. Its saves after 100, 200
    // and 300 entries are meant to fall among their writes.
    for (long i = 1; i <= 300; ++i)
    {
        store.SetTool(i, wxString::Format("tool%ld", i), "cmd");
        if (i % 100 == 0)
            store.Flush();
    }
    // Must come before the checks: Raw() works on the configuration object directly and switches
    // its expansion setting for a moment. It also has to be reached on every path, as destroying a
    // thread that was not joined ends the program.
    for (std::thread& w : workers)
        w.join();
    for (long n = 1; n <= kThreads * kKeysPerThread; ++n)
        ASSERT_EQ("0", Raw(wxString::Format("/Ignores/HitCount%ld", n))) << n;
    wxString id, command;
    // The last entry written by the main thread is still there beside the 1200 recorded counts.
    EXPECT_TRUE(store.GetTool(300, id, command));
}

// Actions on update: which command or sound each trigger chooses and when its
// condition holds, the tool look-up, the argument vectors and their start
// without a shell, the failures and their log lines, and the change test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/confbase.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "AppConfigManager.h"
#include "CanberraSoundPlayer.h"
#include "CommandPlaceholders.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "EventPump.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "PrivateSoundServer.h"
#include "RecordingSoundPlayer.h"
#include "ScriptedDesktop.h"
#include "SoundPlayer.h"
#include "TestEnvironment.h"
#include "TestLimits.h"
#include "UpdateActions.h"
#include "WxPrinters.h"
#include "TestText.h"

namespace
{
const char* const kActionGuid = "0123ABCD-4567EF01-89ABCDEF-00000001";
const char* const kItemProgram = "/opt/tools/item-command";
const char* const kGlobalProgram = "/opt/tools/global-command";

// Collects whatever the toolkit itself would log (a message box in the
// program) while it is the active target.
class ToolkitLogRecorder : public wxLog
{
public:
    ToolkitLogRecorder() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~ToolkitLogRecorder() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<wxString> messages;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { messages.push_back(msg); }

private:
    wxLog* m_previous;
};

class UpdateActionsTest : public ZvnTest
{
protected:
    void SetUp() override
    {
        ZvnTest::SetUp();
        m_settings = std::make_unique<LoadedSettings>();
        delete ConfigManager::Instance();
        SetHostLookup(
            [](wxString& name, wxString& address)
            {
                name = "watcher.example";
                address = "192.0.2.7";
            });
        // Tools: the item's command and the global one, each found by its ID.
        Store()->SetTool(1, "item-tool", wxString(kItemProgram) + " %guid");
        Store()->SetTool(2, "global-tool", wxString(kGlobalProgram) + " %guid");
        m_settings->Config()->Write("/Commands/Command", "global-tool");
        m_settings->Config()->Write("/Commands/CompCmd", "global-tool");
    }

    void TearDown() override
    {
        delete ConfigManager::Instance();
        SetHostLookup(nullptr);
        m_settings.reset();
        ZvnTest::TearDown();
    }

    AppConfigManager* Store() const { return m_settings->Store(); }

    static ConfigItem Item(int cmdTrigger = ACTION_TRIGGER_NONE)
    {
        ConfigItem item;
        item.guid = kActionGuid;
        item.address = "http://127.0.0.1/page";
        item.description = "Watched page";
        item.cmd_trigger = cmdTrigger;
        item.cmd = "item-tool";
        return item;
    }

    static void Put(const ConfigItem& item) { ConfigManager::Instance()->AddOrReplaceItem(item); }

    std::unique_ptr<LoadedSettings> m_settings;
};

// What one trigger case needs of the item and the call.
struct TriggerCase
{
    const char* quirk;
    int trigger;
    int mode;
    bool force;
    bool updated;
    bool stateChanged;
    uint32_t prevChecksum; // against a checksum of 6
    const char* contentContains;
    bool containsFound;
    const char* expected; // "item", "global" or "" (nothing runs)
};

const TriggerCase kCommandCases[] = {
    {"no trigger", 0, 1, false, true, true, 5, "", false, ""},
    {"trigger above 8 selects nothing", 9, 1, false, true, true, 5, "", false, ""},
    {"trigger above 8 selects nothing, forced", 9, 0, true, true, true, 5, "", false, ""},
    {"every update, item not flagged updated", 1, 1, false, false, true, 5, "", false, ""},
    {"every update, flagged updated", 1, 1, false, true, false, 6, "", false, "item"},
    {"every update, global command", 2, 1, false, true, false, 6, "", false, "global"},
    {"content contains the word: excluded", 1, 1, false, true, false, 5, "sold out", true, ""},
    {"content lacks the word: runs", 1, 1, false, true, false, 5, "sold out", false, "item"},
    {"no word: found flag is ignored", 1, 1, false, true, false, 5, "", true, "item"},
    {"word rule only after a content check", 1, 2, false, true, false, 5, "sold out", true, "item"},
    {"once: updated earlier, last check unchanged", 3, 1, false, true, false, 6, "", false, ""},
    {"once: last check changed the checksum", 3, 1, false, true, false, 5, "", false, "item"},
    {"once: changed, but not flagged updated", 3, 1, false, false, false, 5, "", false, ""},
    {"once: a first value is no change", 3, 1, false, true, false, 0, "", false, ""},
    {"once, global: a first value is no change", 4, 1, false, true, false, 0, "", false, ""},
    {"initial once: a first value counts", 5, 1, false, true, false, 0, "", false, "item"},
    {"initial once, global: a first value counts", 6, 1, false, true, false, 0, "", false, "global"},
    {"initial once: unchanged", 5, 1, false, true, false, 6, "", false, ""},
    {"state change not reported", 7, 1, false, true, false, 5, "", false, ""},
    {"state change reported", 7, 1, false, false, true, 6, "", false, "item"},
    {"state change reported, global", 8, 1, false, false, true, 6, "", false, "global"},
    {"ping mode skips the conditions", 3, 2, false, false, false, 6, "", false, "item"},
    {"forced: the item's flags do not matter", 1, 0, true, false, false, 6, "", false, "item"},
    {"forced in content mode too", 7, 1, true, false, false, 6, "sold out", true, "item"},
};

void Prepare(const TriggerCase& c, ConfigItem& item)
{
    item.checksum = 6;
    item.prev_checksum = c.prevChecksum;
    item.content_contains = c.contentContains;
    item.content_contains_found = c.containsFound;
    item.state = c.updated ? ITEM_STATE_UPDATED : 0;
}
} // namespace

// --- Triggers ---

TEST_F(UpdateActionsTest, CommandTriggersAndConditions)
{
    for (const TriggerCase& c : kCommandCases)
    {
        SCOPED_TRACE(c.quirk);
        ConfigItem item = Item(c.trigger);
        Prepare(c, item);
        Put(item);
        ScriptedDesktop desktop;
        LogCapture log;
        const std::string expected = c.expected;
        if (!expected.empty())
            desktop.ExecuteAnswer(4242);

        EXPECT_TRUE(RunUpdateCommand(kActionGuid, c.mode, c.force, c.stateChanged));

        if (expected.empty())
        {
            EXPECT_TRUE(desktop.executed.empty());
        }
        else
        {
            ASSERT_EQ(1u, desktop.executed.size());
            const wxArrayString& argv = desktop.executed[0];
            ASSERT_EQ(2u, argv.size());
            EXPECT_EQ(expected == "item" ? kItemProgram : kGlobalProgram, argv[0]);
            EXPECT_EQ(kActionGuid, argv[1]);
        }
        EXPECT_TRUE(log.Entries().empty()) << Utf8(log.Entries().front().text);
    }
}

TEST_F(UpdateActionsTest, SoundTriggersAndConditions)
{
    const wxString itemSound = Dir().File("item.wav");
    const wxString globalSound = Dir().File("global.wav");
    ASSERT_TRUE(WriteFileBytes(itemSound, "RIFF"));
    ASSERT_TRUE(WriteFileBytes(globalSound, "RIFF"));
    Store()->SetSoundPath(globalSound + "  ", false);

    struct Case
    {
        TriggerCase trigger;
        const wxString expected;
    };
    const Case cases[] = {
        {{"no trigger", 0, 1, false, true, true, 5, "", false, ""}, ""},
        {{"trigger above 8", 12, 0, true, true, true, 5, "", false, ""}, ""},
        {{"every update, not flagged", 1, 1, false, false, true, 5, "", false, ""}, ""},
        {{"every update, flagged", 1, 1, false, true, false, 5, "", false, ""}, itemSound},
        {{"global sound, blanks after its path", 2, 1, false, true, false, 5, "", false, ""}, globalSound},
        {{"the word rule is for commands only", 1, 1, false, true, false, 5, "sold out", true, ""},
         itemSound},
        {{"once: unchanged", 3, 1, false, true, false, 6, "", false, ""}, ""},
        {{"initial once: first value", 6, 1, false, true, false, 0, "", false, ""}, globalSound},
        {{"state change reported", 7, 1, false, false, true, 6, "", false, ""}, itemSound},
        {{"forced", 1, 0, true, false, false, 6, "", false, ""}, itemSound},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trigger.quirk);
        ConfigItem item = Item();
        Prepare(c.trigger, item);
        item.snd_trigger = c.trigger.trigger;
        item.snd = itemSound + " \t";
        Put(item);
        RecordingSoundPlayer player;
        LogCapture log;

        EXPECT_TRUE(PlayUpdateSound(kActionGuid, c.trigger.mode, c.trigger.force, c.trigger.stateChanged));

        const std::vector<wxString> expected =
            c.expected.empty() ? std::vector<wxString>() : std::vector<wxString>{c.expected};
        EXPECT_EQ(expected, player.played);
        EXPECT_TRUE(log.Entries().empty());
    }
}

TEST_F(UpdateActionsTest, CompareCommandChoosesByParity)
{
    Store()->SetTool(3, "compare", "/usr/bin/meld %old %new");
    const wxString folder = Store()->GetTempDir();
    struct Case
    {
        int trigger;
        const char* expected;
    };
    const Case cases[] = {{0, kGlobalProgram},  {1, "/usr/bin/meld"}, {2, kGlobalProgram},
                          {3, "/usr/bin/meld"}, {5, "/usr/bin/meld"}, {7, "/usr/bin/meld"},
                          {8, kGlobalProgram},  {9, kGlobalProgram}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trigger);
        ConfigItem item = Item();
        item.comp_cmd_trigger = c.trigger;
        item.comp_cmd = "compare ";
        Put(item);
        ScriptedDesktop desktop;
        desktop.ExecuteAnswer(77);
        EXPECT_TRUE(RunCompareCommand(kActionGuid));
        ASSERT_EQ(1u, desktop.executed.size());
        EXPECT_EQ(c.expected, desktop.executed[0][0]);
        if (desktop.executed[0][0] == "/usr/bin/meld")
        {
            EXPECT_EQ(folder + kActionGuid + ".old", desktop.executed[0][1]);
            EXPECT_EQ(folder + kActionGuid + ".new", desktop.executed[0][2]);
        }
    }

    // An unknown GUID: the default item, so the global command with empty values.
    ScriptedDesktop desktop;
    desktop.ExecuteAnswer(78);
    EXPECT_TRUE(RunCompareCommand("FFFFFFFF-FFFFFFFF-FFFFFFFF-FFFFFFFF"));
    ASSERT_EQ(1u, desktop.executed.size());
    EXPECT_EQ(kGlobalProgram, desktop.executed[0][0]);
    ASSERT_EQ(2u, desktop.executed[0].size());
    EXPECT_EQ("", desktop.executed[0][1]);
}

TEST_F(UpdateActionsTest, UnknownItemHasNoCommandOrSound)
{
    ScriptedDesktop desktop;
    RecordingSoundPlayer player;
    LogCapture log;
    EXPECT_TRUE(RunUpdateCommand("FFFFFFFF-FFFFFFFF-FFFFFFFF-FFFFFFFF", 0, true, true));
    EXPECT_TRUE(PlayUpdateSound("FFFFFFFF-FFFFFFFF-FFFFFFFF-FFFFFFFF", 0, true, true));
    EXPECT_TRUE(desktop.executed.empty());
    EXPECT_TRUE(player.played.empty());
    EXPECT_TRUE(log.Entries().empty());
}

// --- Tool look-up ---

TEST_F(UpdateActionsTest, CommandsAreRegisteredToolsOnly)
{
    struct Case
    {
        const char* quirk;
        wxString cmd;
        wxString expected; // the program started; empty: nothing
    };
    const Case cases[] = {
        {"a tool's ID, blanks after it", "item-tool  \t", kItemProgram},
        {"a tool's command line", wxString(kGlobalProgram) + " %guid", kGlobalProgram},
        {"a command line no tool holds", "/bin/rm -rf %new", ""},
        {"an empty command", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.quirk);
        ConfigItem item = Item(ACTION_TRIGGER_ITEM_EVERY_UPDATE);
        item.cmd = c.cmd;
        Put(item);
        ScriptedDesktop desktop;
        LogCapture log;
        if (!c.expected.empty())
            desktop.ExecuteAnswer(1);
        EXPECT_TRUE(RunUpdateCommand(kActionGuid, 0, true, false));
        EXPECT_EQ(c.expected.empty() ? 0u : 1u, desktop.executed.size());
        if (!c.expected.empty() && !desktop.executed.empty())
        {
            EXPECT_EQ(c.expected, desktop.executed[0][0]);
        }
        EXPECT_TRUE(log.Entries().empty());
    }

    // A global tool whose command line is blank starts nothing either.
    Store()->SetTool(2, "global-tool", "   ");
    Put(Item(ACTION_TRIGGER_GLOBAL_EVERY_UPDATE));
    ScriptedDesktop desktop;
    EXPECT_TRUE(RunUpdateCommand(kActionGuid, 0, true, false));
    EXPECT_TRUE(desktop.executed.empty());
}

TEST_F(UpdateActionsTest, ACommandThatIsNoRegisteredToolIsLoggedOncePerItemAndRun)
{
    ForgetUnregisteredCommandReports();
    const wxString kept = "/usr/bin/kept-from-a-file %guid";
    ConfigItem item = Item(ACTION_TRIGGER_ITEM_EVERY_UPDATE);
    item.cmd = kept;
    item.state = ITEM_STATE_UPDATED;
    Put(item);
    ConfigItem other = Item(ACTION_TRIGGER_ITEM_EVERY_UPDATE);
    other.guid = "0123ABCD-4567EF01-89ABCDEF-00000002";
    other.description = "Other page";
    other.cmd = kept;
    Put(other); // not flagged updated: its condition does not hold
    ScriptedDesktop desktop;
    LogCapture log;
    for (int check = 0; check < 3; ++check)
    {
        EXPECT_TRUE(RunUpdateCommand(kActionGuid, 1, false, false));
        EXPECT_TRUE(RunUpdateCommand(kActionGuid, 2, false, false)) << "a ping";
        EXPECT_TRUE(RunUpdateCommand(other.guid, 1, false, false));
        // Lines in between, so that the log's own merging of repeated
        // lines hides nothing.
        LogManager::Instance()->AddLog(wxString::Format("check %d", check), LOG_LEVEL_DEFAULT,
                                       LOG_MSG_TYPE_NONE);
    }
    // From the item's information window (mode 0) the window tells.
    EXPECT_TRUE(RunUpdateCommand(other.guid, 0, true, false));
    EXPECT_TRUE(desktop.executed.empty());
    EXPECT_EQ(1u, log.CountLevel(LOG_LEVEL_YELLOW));
    EXPECT_TRUE(log.Contains("The command on update of 'Watched page' (GUID='" + wxString(kActionGuid) +
                                 "') is not run: '" + kept + "' is not a registered tool",
                             LOG_LEVEL_YELLOW));

    // A global command that names no tool: its own line, once.
    m_settings->Config()->Write("/Commands/Command", "no-such-tool");
    item.cmd_trigger = ACTION_TRIGGER_GLOBAL_EVERY_UPDATE;
    Put(item);
    EXPECT_TRUE(RunUpdateCommand(kActionGuid, 1, false, false));
    EXPECT_TRUE(RunUpdateCommand(kActionGuid, 1, false, false));
    EXPECT_EQ(2u, log.CountLevel(LOG_LEVEL_YELLOW));
    EXPECT_TRUE(log.Contains("'no-such-tool' is not a registered tool", LOG_LEVEL_YELLOW));
    ForgetUnregisteredCommandReports();
}

// --- Argument vectors ---

TEST_F(UpdateActionsTest, ArgumentsAreExpandedOneByOne)
{
    Store()->SetTool(1, "item-tool",
                     "/usr/bin/notify-send %hostname %hostip \"Changed: %desc\" %desc %content");
    ConfigItem item = Item(ACTION_TRIGGER_ITEM_EVERY_UPDATE);
    item.description = "My \"shop\" page 'two' %hostip";
    item.content = "a  b\nc";
    Put(item);
    ScriptedDesktop desktop;
    desktop.ExecuteAnswer(9);

    EXPECT_TRUE(RunUpdateCommand(kActionGuid, 0, true, false));

    ASSERT_EQ(1u, desktop.executed.size());
    wxArrayString expected;
    expected.Add("/usr/bin/notify-send");
    expected.Add("watcher.example");
    expected.Add("192.0.2.7");
    expected.Add("Changed: My \"shop\" page 'two' %hostip"); // an inserted tag is never expanded
    expected.Add(item.description);                          // unquoted, still one argument
    expected.Add("a  b\nc");
    EXPECT_EQ(expected, desktop.executed[0]);
    // Asynchronous, without a console window (the default).
    EXPECT_EQ(wxEXEC_ASYNC | wxEXEC_HIDE_CONSOLE, desktop.executeFlags[0]);

    Store()->SetToolsHideConsole(false);
    desktop.ExecuteAnswer(10);
    EXPECT_TRUE(RunUpdateCommand(kActionGuid, 0, true, false));
    ASSERT_EQ(2u, desktop.executeFlags.size());
    EXPECT_EQ(wxEXEC_ASYNC, desktop.executeFlags[1]);
}

TEST_F(UpdateActionsTest, StartFailuresAreLoggedWithTheExpandedCommand)
{
    Store()->SetTool(1, "item-tool", "/opt/tools/item-command %desc --guid=%guid");
    ConfigItem item = Item(ACTION_TRIGGER_ITEM_EVERY_UPDATE);
    item.description = "two words \"quoted\"";
    item.comp_cmd_trigger = 1;
    item.comp_cmd = "item-tool";
    Put(item);
    const wxString expandedLine =
        wxString("/opt/tools/item-command \"two words \\\"quoted\\\"\" --guid=") + kActionGuid;

    ScriptedDesktop desktop;
    desktop.ExecuteAnswer(0);
    desktop.ExecuteAnswer(0);
    LogCapture log;
    EXPECT_FALSE(RunUpdateCommand(kActionGuid, 0, true, false));
    EXPECT_FALSE(RunCompareCommand(kActionGuid));
    ASSERT_EQ(2u, log.Entries().size());
    EXPECT_EQ(wxString("Could not issue command on update for GUID='") + kActionGuid + "': " + expandedLine,
              log.Entries()[0].text);
    EXPECT_EQ(wxString("Could not issue compare command for GUID='") + kActionGuid + "': " + expandedLine,
              log.Entries()[1].text);
    for (const CapturedLog& entry : log.Entries())
    {
        EXPECT_EQ(LOG_LEVEL_YELLOW, entry.level);
        EXPECT_EQ(LOG_MSG_TYPE_NONE, entry.kind);
    }
}

// The failure line names the addresses without their passwords, also where
// quoting the line escapes what a password holds, and in the forms the
// transfer takes: without a scheme, with one slash after it.
TEST_F(UpdateActionsTest, StartFailuresShowNoPasswordOfTheItemsAddresses)
{
    const wxString commandLine = "/opt/tools/item-command %addr \"--alt=%altaddr\" \"--both=%addr %altaddr\"";
    Store()->SetTool(1, "item-tool", commandLine);
    ConfigItem item = Item(ACTION_TRIGGER_ITEM_EVERY_UPDATE);
    item.address = "alice:x\\y\"s3cret$@127.0.0.1:8080/p";
    item.alt_address = "http:/bob:an0ther\"pw@127.0.0.1:8080/q";
    item.comp_cmd_trigger = 1;
    item.comp_cmd = "item-tool";
    Put(item);
    const wxString shown = "/opt/tools/item-command alice:***@127.0.0.1:8080/p "
                           "--alt=http:/bob:***@127.0.0.1:8080/q "
                           "\"--both=alice:***@127.0.0.1:8080/p http:/bob:***@127.0.0.1:8080/q\"";

    ScriptedDesktop desktop;
    for (int run = 0; run < 3; ++run)
        desktop.ExecuteAnswer(0);
    LogCapture log;
    EXPECT_FALSE(RunUpdateCommand(kActionGuid, 0, true, false));
    EXPECT_FALSE(RunCompareCommand(kActionGuid));
    wxString toolText;
    EXPECT_EQ(0, StartItemCommand(item, commandLine, toolText));
    ASSERT_EQ(2u, log.Entries().size());
    EXPECT_EQ(wxString("Could not issue command on update for GUID='") + kActionGuid + "': " + shown,
              log.Entries()[0].text);
    EXPECT_EQ(wxString("Could not issue compare command for GUID='") + kActionGuid + "': " + shown,
              log.Entries()[1].text);
    EXPECT_EQ(shown, toolText) << "the tool command's line";
    ASSERT_EQ(3u, desktop.executed.size());
    EXPECT_EQ(item.address, desktop.executed[0][1]) << "the program gets the address as typed";
}

// A password of one or two characters is hidden in the address alone: the
// rest of the line (the program's path, the description) reads as written.
TEST_F(UpdateActionsTest, AStartFailureWithAShortPasswordReadsAsWrittenButForThePassword)
{
    const wxString commandLine = "/opt/tools/item-command %addr %altaddr %desc";
    ConfigItem item = Item(ACTION_TRIGGER_ITEM_EVERY_UPDATE);
    item.address = "http://u:e@127.0.0.1:8080/p";
    item.alt_address = "bob:%31@127.0.0.1/q"; // "1" as sent
    item.description = "Concert 10:e@Arena, 21:1 here";
    const wxString shown = "/opt/tools/item-command http://u:***@127.0.0.1:8080/p bob:***@127.0.0.1/q "
                           "\"Concert 10:e@Arena, 21:1 here\"";

    ScriptedDesktop desktop;
    desktop.ExecuteAnswer(0);
    wxString text;
    EXPECT_EQ(0, StartItemCommand(item, commandLine, text));
    EXPECT_EQ(shown, text);
}

// The toolkit's launcher: the program receives every value as one literal
// argument, and nothing of what the values hold is ever run.
TEST_F(UpdateActionsTest, DownloadedContentReachesTheProgramAsLiteralArguments)
{
    DesktopServices* scripted = DesktopServices::Set(nullptr);
    struct Restore
    {
        DesktopServices* services;
        ~Restore() { DesktopServices::Set(services); }
    } restore{scripted};

    const wxString marker = Dir().File("x");
    const wxString out = Dir().File("argv.bin");
    const wxString script = TestDataPath("actions/argv_writer");
    ASSERT_TRUE(wxFileName::IsFileExecutable(script));
    Store()->SetTool(1, "item-tool",
                     "\"" + script + "\" \"" + out +
                         "\" %content pre-%content-post %desc %addr %altaddr %prevcontent %upd %ip");

    ConfigItem item = Item(ACTION_TRIGGER_ITEM_EVERY_UPDATE);
    item.content = "$(touch " + marker + ")";
    item.description = "; touch " + marker;
    item.address = "`touch " + marker + "`";
    item.alt_address = "\"' ; touch " + marker + " ; '\"";
    item.prev_content = "line\ntouch " + marker + "\n";
    item.last_update = "| touch " + marker + " && touch " + marker + " &";
    item.ping_ip = "%hostname $HOME ${IFS}touch${IFS}" + marker + " \\";
    item.state = ITEM_STATE_UPDATED;
    Put(item);

    EXPECT_TRUE(RunUpdateCommand(kActionGuid, 1, false, false));
    ASSERT_TRUE(PumpUntil([&] { return wxFileName::FileExists(out); }, kEffectMs))
        << "the program did not run";

    std::vector<std::string> received;
    const std::string bytes = ReadFileBytes(out);
    for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
        received.push_back(bytes.substr(start, end - start));
    const std::vector<std::string> expected = {Utf8(item.content),     "pre-" + Utf8(item.content) + "-post",
                                               Utf8(item.description), Utf8(item.address),
                                               Utf8(item.alt_address), Utf8(item.prev_content),
                                               Utf8(item.last_update), Utf8(item.ping_ip)};
    EXPECT_EQ(expected, received);
    EXPECT_FALSE(wxFileName::FileExists(marker)) << "a value was run as a command";
}

TEST_F(UpdateActionsTest, MissingProgramIsAStartFailure)
{
    DesktopServices* scripted = DesktopServices::Set(nullptr);
    struct Restore
    {
        DesktopServices* services;
        ~Restore() { DesktopServices::Set(services); }
    } restore{scripted};
    ToolkitLogRecorder toolkitLog;
    LogCapture log;

    for (const wxString& program :
         {wxString(Dir().File("no-such-program")), wxString("zvn-no-such-program-42")})
    {
        SCOPED_TRACE(Utf8(program));
        Store()->SetTool(1, "item-tool", program + " %guid");
        Put(Item(ACTION_TRIGGER_ITEM_EVERY_UPDATE));
        log.Clear();
        EXPECT_FALSE(RunUpdateCommand(kActionGuid, 0, true, false));
        EXPECT_TRUE(log.Contains("Could not issue command on update for GUID='" + wxString(kActionGuid) +
                                     "': " + program,
                                 LOG_LEVEL_YELLOW));
    }
    // A file that exists but may not be executed.
    const wxString plain = Dir().File("plain-file");
    ASSERT_TRUE(WriteFileBytes(plain, "#!/bin/sh\n"));
    Store()->SetTool(1, "item-tool", plain);
    EXPECT_FALSE(RunUpdateCommand(kActionGuid, 0, true, false));
    EXPECT_TRUE(toolkitLog.messages.empty()) << Utf8(toolkitLog.messages.front());
}

// --- Sound failures ---

TEST_F(UpdateActionsTest, MissingSoundFileIsReportedBeforeTheConditions)
{
    Store()->SetSoundPath(Dir().File("gone.wav"), false);
    ConfigItem item = Item();
    item.snd_trigger = ACTION_TRIGGER_GLOBAL_ONCE;
    Put(item); // not flagged updated: the sound would not play anyway
    RecordingSoundPlayer player;
    LogCapture log;

    EXPECT_FALSE(PlayUpdateSound(kActionGuid, 1, false, false));

    EXPECT_TRUE(player.played.empty());
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("Sound file to play on update is missing for GUID='" + wxString(kActionGuid) +
                  "': " + Dir().File("gone.wav"),
              log.Entries()[0].text);
    EXPECT_EQ(LOG_LEVEL_YELLOW, log.Entries()[0].level);
}

TEST_F(UpdateActionsTest, SoundThatCannotPlayIsReported)
{
    const wxString path = Dir().File("broken.wav");
    ASSERT_TRUE(WriteFileBytes(path, "RIFF\x04\x00\x00\x00WAVE but no chunks follow"));
    ConfigItem item = Item();
    item.snd_trigger = ACTION_TRIGGER_ITEM_EVERY_UPDATE;
    item.snd = path;
    Put(item);

    // Through the program's player on a desktop without a sound server: the
    // toolkit's player takes over, the malformed file fails to load, one
    // yellow line says so, and the toolkit raises no message of its own.
    {
        PrivateSoundServer notStarted; // the environment names its socket only
        CanberraSoundPlayer program;
        struct Installed
        {
            SoundPlayer* previous;
            ~Installed() { SoundPlayer::Set(previous); }
        } installed{SoundPlayer::Set(&program)};
        ToolkitLogRecorder toolkitLog;
        LogCapture log;
        EXPECT_FALSE(PlayUpdateSound(kActionGuid, 0, true, false));
        ASSERT_EQ(1u, log.Entries().size());
        EXPECT_EQ("Could not play sound on update for GUID='" + wxString(kActionGuid) + "': " + path,
                  log.Entries()[0].text);
        EXPECT_EQ(LOG_LEVEL_YELLOW, log.Entries()[0].level);
        EXPECT_TRUE(toolkitLog.messages.empty()) << Utf8(toolkitLog.messages.front());
    }

    // A player that reports failure.
    RecordingSoundPlayer player;
    player.answer = false;
    LogCapture log;
    EXPECT_FALSE(PlayUpdateSound(kActionGuid, 0, true, false));
    EXPECT_EQ(1u, player.played.size());
    EXPECT_TRUE(log.Contains("Could not play sound on update", LOG_LEVEL_YELLOW));
}

// --- Change test ---

TEST(ItemChangeTest, HeaderDateSizeAndChecksum)
{
    struct Case
    {
        const char* quirk;
        const char* date;
        const char* prevDate;
        const char* size;
        const char* prevSize;
        uint32_t crc;
        uint32_t prevCrc;
        bool firstCounts;
        bool notFirstCounts;
    };
    const char* d1 = "Tue, 03 Jun 2025 10:00:00 GMT";
    const char* d2 = "Wed, 04 Jun 2025 10:00:00 GMT";
    const Case cases[] = {
        {"nothing set", "", "", "", "", 0, 0, false, false},
        {"all equal", d1, d1, "10", "10", 7, 7, false, false},
        {"date changed", d2, d1, "10", "10", 7, 7, true, true},
        {"size changed", d1, d1, "11", "10", 7, 7, true, true},
        {"size compared as text", d1, d1, "010", "10", 7, 7, true, true},
        {"checksum changed", d1, d1, "10", "10", 8, 7, true, true},
        {"first date", d1, "", "", "", 0, 0, true, false},
        {"first size", "", "", "10", "", 0, 0, true, false},
        {"first checksum", "", "", "", "", 7, 0, true, false},
        {"date gone is a change", "", d1, "", "", 0, 0, true, true},
        {"checksum back to 0 is a change", "", "", "", "", 0, 7, true, true},
        {"first date, checksum changed", d1, "", "", "", 8, 7, true, true},
        {"date differs only in case", "tue, 03 jun 2025 10:00:00 gmt", d1, "", "", 0, 0, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.quirk);
        ConfigItem item;
        item.header_date = c.date;
        item.prev_header_date = c.prevDate;
        item.header_size = c.size;
        item.prev_header_size = c.prevSize;
        item.checksum = c.crc;
        item.prev_checksum = c.prevCrc;
        EXPECT_EQ(c.firstCounts, IsItemChanged(item, true));
        EXPECT_EQ(c.notFirstCounts, IsItemChanged(item, false));
        EXPECT_EQ(c.firstCounts, IsItemChangedIf(true, item, true));
        EXPECT_FALSE(IsItemChangedIf(false, item, true));
    }
}

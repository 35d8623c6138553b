// The main window's settings command, about box and state report: what OK
// in the settings dialog changes in the running window at once, that Cancel
// changes nothing, the restart notes, and the texts of the about box and the
// log window's report.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/regex.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include "AboutText.h"
#include "AppConfigManager.h"
#include "ConfigDlg.h"
#include "CurlManager.h"
#include "CurlSettings.h"
#include "EventPump.h"
#include "LocaleManager.h"
#include "LogCapture.h"
#include "LogDlg.h"
#include "ModalDialogDriver.h"
#include "MonitoringManager.h"
#include "ScopedUnprivilegedFiles.h"
#include "SqliteApi.h"
#include "StateDB.h"
#include "StateReport.h"
#include "TempDir.h"
#include "TrayAvailability.h"
#include "WindowDriver.h"
#include "WindowTest.h"
#include "ZelvanorFrame.h"
#include "ZelvanorFrameSettingsFixture.h"

#include <curl/curl.h>

namespace
{
const char* const kThreadsNote =
    "Changing the amount of parallel threads requires a restart of the application to become active.";
const char* const kListTypeNote =
    "Changing the list type requires a restart of the application to become active.";

// The libraries in the order the program names them, each with the version it
// should report: libcurl and SQLite as their own libraries say, the others as
// their installed packages declare them (found by the build, apart from the
// program's ways of asking).
std::vector<std::pair<wxString, wxString>> ExpectedLibraries()
{
    return {
        {"libcurl", wxString::FromUTF8(curl_version_info(CURLVERSION_NOW)->version)},
        {"SQLite", wxString::FromUTF8(sqlite3_libversion())},
        {"wxWidgets", ZVN_EXPECTED_WX_VERSION},
        {"HTML Tidy", ZVN_EXPECTED_TIDY_VERSION},
        {"pugixml", ZVN_EXPECTED_PUGIXML_VERSION},
        {"libxml2", ZVN_EXPECTED_LIBXML2_VERSION},
        {"nlohmann-json", ZVN_EXPECTED_JSON_VERSION},
        {"uchardet", ZVN_EXPECTED_UCHARDET_VERSION},
    };
}

class ZelvanorFrameSettingsTest : public ZelvanorFrameSettingsFixture
{
protected:
    // Runs the settings command with the dialog driven by change, ended with
    // the given button.
    void Configure(const std::function<void(WindowDriver&)>& change, int button = wxID_OK)
    {
        ModalDialogDriver driver(
            [&](wxDialog& dialog)
            {
                WindowDriver controls(dialog);
                change(controls);
                dialog.EndModal(button);
            });
        m_frame->ShowConfiguration();
        EXPECT_EQ(1, driver.Count());
    }

    static wxString SettingsFileText()
    {
        wxString path, text;
        AppConfigManager::Instance()->FindConfigFile(path);
        wxFFile file(path, "rb");
        if (file.IsOpened())
            file.ReadAll(&text);
        return text;
    }
};
} // namespace

TEST_F(ZelvanorFrameSettingsTest, OkTakesEffectInTheRunningWindowAtOnce)
{
    ZelvanorFrame* frame = Open();
    ASSERT_FALSE(frame->IsKillFileTimerRunning()); // off by default
    const struct
    {
        const char* what;
        std::function<void(WindowDriver&)> change;
        std::function<bool()> effect;
    } rows[] = {
        {"kill file on starts its timer",
         [](WindowDriver& d) { d.SetCheck("ID_CHK_KILL_FILE_ENABLED", true); },
         [&] { return frame->IsKillFileTimerRunning(); }},
        {"kill file off stops it", [](WindowDriver& d) { d.SetCheck("ID_CHK_KILL_FILE_ENABLED", false); },
         [&] { return !frame->IsKillFileTimerRunning(); }},
        {"auto-save 120 minutes gives 240 ticks",
         [](WindowDriver& d) { d.Select("ID_SPN_CONFIG_SAVE", 120); },
         [&] { return frame->GetAutoSaveTicks() == 240; }},
        {"toolbar hidden", [](WindowDriver& d) { d.SetCheck("ID_CHK_SHOW_TOOL_BAR", false); },
         [&] { return !frame->GetToolBar()->IsShown(); }},
        {"toolbar shown", [](WindowDriver& d) { d.SetCheck("ID_CHK_SHOW_TOOL_BAR", true); },
         [&] { return frame->GetToolBar()->IsShown(); }},
        {"transfer time-out reaches the download layer",
         [](WindowDriver& d) { d.Select("ID_SPN_TIMEOUT", 77); },
         [] { return CurlManager::Instance()->GetSettings().timeout == 77; }},
        {"history switched on opens the database",
         [this](WindowDriver& d)
         {
             d.SetCheck("ID_CHK_STATE_DB", true);
             d.SetText("ID_TXT_STATE_DB", Dir().File("history.db"));
         },
         [] { return StateDB::Lock()->IsAvailable(); }},
        {"history switched off lets it go", [](WindowDriver& d) { d.SetCheck("ID_CHK_STATE_DB", false); },
         [] { return StateDB::Lock().Existing() == nullptr || !StateDB::Lock()->IsAvailable(); }},
    };
    for (const auto& row : rows)
    {
        Configure(row.change);
        EXPECT_TRUE(row.effect()) << row.what;
    }
    EXPECT_TRUE(desktop->messages.empty()) << desktop->messages[0].message;
}

TEST_F(ZelvanorFrameSettingsTest, OkSavesTheSettingsFileAtOnceAndCancelChangesNothing)
{
    ZelvanorFrame* frame = Open();
    Configure([](WindowDriver& d) { d.Select("ID_SPN_CONFIG_SAVE", 7); });
    EXPECT_TRUE(SettingsFileText().Contains("ConfigSave=7")) << "on disk before any shut-down";
    EXPECT_EQ(14, frame->GetAutoSaveTicks());

    const wxString before = SettingsFileText();
    Configure(
        [](WindowDriver& d)
        {
            d.Select("ID_SPN_CONFIG_SAVE", 50);
            d.SetCheck("ID_CHK_KILL_FILE_ENABLED", true);
            d.SetCheck("ID_CHK_SHOW_TOOL_BAR", false);
            d.Select("ID_SPN_TIMEOUT", 5);
        },
        wxID_CANCEL);
    EXPECT_EQ(14, frame->GetAutoSaveTicks());
    EXPECT_FALSE(frame->IsKillFileTimerRunning());
    EXPECT_TRUE(frame->GetToolBar()->IsShown());
    EXPECT_NE(5, CurlManager::Instance()->GetSettings().timeout);
    EXPECT_EQ(before, SettingsFileText());
    EXPECT_EQ(7, settings->Config()->ReadLong("/Misc/ConfigSave", 0));
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(ZelvanorFrameSettingsTest, StartUpOnlySettingsGetTheirRestartNoteEveryTime)
{
    Open();
    const long running = static_cast<long>(MonitoringManager::Instance()->GetDownloadThreadCount());
    desktop->MessageAnswer(wxOK);
    Configure([&](WindowDriver& d) { d.Select("ID_SPN_THREADS", running == 8 ? 7 : running + 1); });
    desktop->MessageAnswer(wxOK);
    Configure([](WindowDriver&) {}); // still differs from the running count
    ASSERT_EQ(2u, desktop->messages.size());
    for (const auto& message : desktop->messages)
    {
        EXPECT_EQ(kThreadsNote, message.message);
        EXPECT_EQ("Zelvanor Information", message.caption);
        EXPECT_EQ(wxICON_INFORMATION, message.icon);
    }

    desktop->messages.clear();
    desktop->MessageAnswer(wxOK);
    desktop->MessageAnswer(wxOK);
    Configure([](WindowDriver& d) { d.Select("ID_CHO_LIST_TYPE", 1); });
    ASSERT_EQ(2u, desktop->messages.size());
    EXPECT_EQ(kThreadsNote, desktop->messages[0].message);
    EXPECT_EQ(kListTypeNote, desktop->messages[1].message);
}

TEST_F(ZelvanorFrameSettingsTest, AboutBoxNamesTheSystemAndTheLinkedLibrariesWithTheirRealVersions)
{
    ZelvanorFrame* frame = Open();
    desktop->MessageAnswer(wxOK);
    frame->ShowAbout();
    ASSERT_EQ(1u, desktop->messages.size());
    const auto& box = desktop->messages[0];
    EXPECT_EQ("Welcome to Zelvanor 3.01.", box.caption);
    EXPECT_EQ(wxICON_INFORMATION, box.icon);
    const wxString& text = box.message;
    EXPECT_TRUE(text.Contains(wxString::Format("- %d bit platform", wxIsPlatform64Bit() ? 64 : 32))) << text;
    EXPECT_TRUE(text.Contains(", PPI: 96/96, resolution: ")) << text;
    // One empty line between the processor count and the next heading.
    EXPECT_TRUE(text.Contains(
        wxString::Format("- number of CPUs: %d\n\nApplication configuration:\n", wxThread::GetCPUCount())))
        << text;
    // Every library on a line of its own, in order, and no other.
    wxString expected;
    for (const auto& [name, version] : ExpectedLibraries())
        expected += "- utilising " + name + " version " + version + "\n";
    const int first = text.Find("- utilising ");
    ASSERT_NE(wxNOT_FOUND, first) << text;
    const wxString listed = text.Mid(static_cast<size_t>(first));
    EXPECT_EQ(expected, listed.Left(expected.length())) << text;
    EXPECT_TRUE(listed.Mid(expected.length()).StartsWith("- built against wxWidgets ")) << text;
    EXPECT_FALSE(text.Contains("Command line used")); // started without arguments
    EXPECT_FALSE(text.Contains("jsoncons") || text.Contains("Compact Encoding")) << "not linked";
    EXPECT_TRUE(text.EndsWith("You can support the project here:\nhttps://zelvanor.example.org/")) << text;
    // A numeric build date, the same in every language.
    EXPECT_TRUE(wxRegEx("\n- built on [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\n").Matches(text))
        << text;
}

TEST(AboutText, TheBuildDateIsNumeric)
{
    EXPECT_EQ("2026-12-15 10:20:30", BuildDateText("Dec 15 2026", "10:20:30"));
    EXPECT_EQ("2027-01-05 01:02:03",
              BuildDateText("Jan  5 2027", "01:02:03")); // the compiler pads with a blank
    EXPECT_EQ("2025-05-31 23:59:59", BuildDateText("May 31 2025", "23:59:59"));
    EXPECT_EQ("soon 10:20:30", BuildDateText("soon", "10:20:30")); // no date: kept as given
}

TEST_F(ZelvanorFrameSettingsTest, StateReportListsThreadsEngineFilesHistoryAndTransferOptions)
{
    Open();
    const wxArrayString engine = StateReportEngineLines(nullptr, nullptr);
    const MonitoringManager* manager = MonitoringManager::Instance();
    const size_t threads = manager->GetDownloadThreadCount(), pings = manager->GetPingThreadCount();
    ASSERT_EQ(2 + threads + pings + 3 + 2, engine.size());
    EXPECT_EQ("DownloadThread state: -1 (DOWNLOAD_THREAD_NULL).", engine[0]);
    EXPECT_EQ("PingThread state: -1 (PING_THREAD_NULL).", engine[1]);
    EXPECT_TRUE(engine[2].StartsWith("MonitoringManager download thread state [1]: ")) << engine[2];
    EXPECT_TRUE(engine[2 + threads + pings].StartsWith("MonitoringManager timer state [1]: "));
    EXPECT_EQ("MonitoringManager has [0] jobs in the job queue.", engine[engine.size() - 2]);

    // History off: version -1 and no statistics line.
    const wxArrayString store = StateReportStoreLines();
    ASSERT_EQ(10u + 1 + 21 + 1, store.size());
    EXPECT_EQ("Default data path: '" + settings->Store()->GetUserDataDir() + "'", store[0]);
    EXPECT_EQ("Statistics database file version: -1", store[10]);
    EXPECT_EQ("CURL user agent: 'Zelvanor'", store[11]);
    EXPECT_EQ("CURL connect time-out: 10", store[12]);
    EXPECT_EQ("CURL debug: 0", store[31]);
    wxString libraries;
    for (const auto& [name, version] : ExpectedLibraries())
        libraries += (libraries.empty() ? "" : ", ") + name + " " + version;
    EXPECT_EQ("Libraries in use: " + libraries, store[32]);

    // The log window's "Log state" button writes the report into its view.
    auto* window = Own(new LogDlg(nullptr));
    WindowDriver(window).Click(wxID_APPLY);
    const wxString view = window->GetLogText();
    EXPECT_TRUE(view.Contains("<Logger:> DownloadThread state: -1 (DOWNLOAD_THREAD_NULL).\n")) << view;
    EXPECT_TRUE(view.Contains("<Logger:> Amount of log entries in this session: ")) << view;
    EXPECT_TRUE(view.Contains("<Logger:> Libraries in use: ")) << view;
    const wxString report = view.Mid(static_cast<size_t>(view.Find("<Logger:> DownloadThread state")));
    EXPECT_EQ(engine.size() + 3 + store.size(), static_cast<size_t>(report.Freq('\n'))) << report;
}

// A user agent edited into the settings file by hand may hold a line break.
// The lines that name it at start and in the state report stay one line
// each, the break shown as the warning about header lines shows it.
TEST_F(ZelvanorFrameSettingsTest, AUserAgentHoldingALineBreakIsNamedOnOneLine)
{
    settings->Config()->Write("/CURL/UserAgent", "Mozilla/5.0\r\nX-Injected: global\nX-Other: 1");
    const wxString shown = "Mozilla/5.0\\r\\nX-Injected: global\\nX-Other: 1";
    LogCapture log;
    Open();
    EXPECT_TRUE(log.Contains("Application identifies itself as user agent '" + shown + "'."));
    for (const CapturedLog& entry : log.Entries())
        EXPECT_FALSE(entry.text.Contains("X-Injected") && entry.text.find_first_of("\r\n") != wxString::npos)
            << entry.text;
    EXPECT_EQ("CURL user agent: '" + shown + "'", StateReportStoreLines()[11]);
    ASSERT_TRUE(CloseFrame(m_frame)); // while the log is still captured
}

TEST_F(ZelvanorFrameSettingsTest, StartUpOffersTheMoveOnlyForSettingsOlderThanTwo)
{
    const struct
    {
        const char* major;
        const char* minor;
        bool asks;
    } versions[] = {{"1", "90", true}, {"2", "00", false}, {"3", "01", false}, {"2", "0x", true}};
    const wxString file = DataDir() + "Zelvanor.ini";
    for (const auto& version : versions)
    {
        SCOPED_TRACE(wxString(version.major) + "." + version.minor);
        // The file as an older version left it: version keys, no checksum
        // marker (every save of this version writes its own version).
        settings.reset();
        ASSERT_TRUE(WriteFileBytes(file, std::string("[Version]\nMajor=") + version.major +
                                             "\nMinor=" + version.minor + "\n"));
        settings = std::make_unique<LoadedSettings>();
        if (wxFileExists(DataDir() + "Zelvanor.config"))
            wxRemoveFile(DataDir() + "Zelvanor.config"); // a first start each round
        desktop->messages.clear();
        if (version.asks)
            desktop->MessageAnswer(wxNO);
        ZelvanorFrame* frame = OpenFrame();
        ASSERT_EQ(version.asks ? 2u : 1u, desktop->messages.size());
        if (version.asks)
            EXPECT_TRUE(desktop->messages[0].message.StartsWith("The default paths have changed"));
        if (wxString(version.major) == "1")
        {
            // An upgrade, not a damaged file: nothing kept aside.
            EXPECT_TRUE(wxFindFirstFile(file + ".damaged-*").empty());
        }
        ASSERT_TRUE(CloseFrame(frame));
    }
}

TEST_F(ZelvanorFrameSettingsTest, LanguageNoteOnlyWhileTranslationIsOnAndForAnotherLanguage)
{
    Open();
    ASSERT_EQ("[default]", LocaleManager::Instance()->GetActiveLanguage());
    Configure(
        [](WindowDriver& d)
        {
            d.SetCheck("ID_CHK_TRANSLATION", true);
            d.Select("ID_CHO_TRANSLATION", 0); // "[default]", the language in use
        });
    EXPECT_TRUE(desktop->messages.empty());

    desktop->MessageAnswer(wxOK);
    Configure([](WindowDriver& d) { d.Select("ID_CHO_TRANSLATION", 1); }); // "[system]"
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Changing the language requires a restart of the application to become active.",
              desktop->messages[0].message);

    desktop->messages.clear();
    Configure([](WindowDriver& d) { d.SetCheck("ID_CHK_TRANSLATION", false); });
    EXPECT_TRUE(desktop->messages.empty());
}

// OK in the settings dialog with a read-only settings folder: the settings
// apply, and a box says that they could not be saved and last only this run.
// (The dialog's own warning about the accelerator file in that folder may
// come before it.)
TEST_F(ZelvanorFrameSettingsTest, AnOkThatCannotSaveTheSettingsSaysSoInTheWindow)
{
    ZelvanorFrame* frame = Open();
    // Open to others, so that only the folder's mode stands in the way.
    for (const wxString& dir : {Dir().Path(), HomeDir()})
        ASSERT_EQ(0, ::chmod(dir.utf8_str(), 0755));
    ASSERT_EQ(0, ::chmod(DataDir().utf8_str(), 0555));
    desktop->MessageAnswer(wxOK);
    desktop->MessageAnswer(wxOK);
    {
        ScopedUnprivilegedFiles unprivileged;
        Configure([](WindowDriver& d) { d.SetCheck("ID_CHK_SHOW_TOOL_BAR", false); });
    }
    ::chmod(DataDir().utf8_str(), 0700);
    ASSERT_FALSE(desktop->messages.empty());
    const auto& told = desktop->messages.back();
    EXPECT_EQ("Zelvanor Error", told.caption);
    EXPECT_EQ(wxICON_EXCLAMATION, told.icon);
    EXPECT_TRUE(
        told.message.StartsWith("The settings could not be saved to '" + DataDir() + "Zelvanor.ini': "))
        << told.message;
    EXPECT_TRUE(told.message.EndsWith("They apply until the program ends.")) << told.message;
    EXPECT_FALSE(frame->GetToolBar()->IsShown()) << "they apply";
}

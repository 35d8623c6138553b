// The File commands of the main window: Save As and Load, Export and
// Import round trips, a failed Load that leaves the list and its file as
// they were, refused import rows, the question about commands that a list
// from elsewhere brings along, and Save settings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/confbase.h>
#include <wx/dialog.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "AppConfigManager.h"
#include "DesktopServices.h"
#include "ModalDialogDriver.h"
#include "ConfigManager.h"
#include "RecordFields.h"
#include "ScopedUnprivilegedFiles.h"
#include "TempDir.h"
#include "WxPrinters.h"
#include "ZelvanorFrameFileFixture.h"

namespace
{
using Fixture = ZelvanorFrameFileFixture;

const char* const kFileGuidA = "00000000-00000000-00000000-0000000A";
const char* const kFileGuidB = "00000000-00000000-00000000-0000000B";

// Two plain pages, and one that names its own commands.
const char* const kPlainAttributes =
    "update_check=\"1\" reg_ex=\"a;b\" minutes=\"5\" hours=\"2\" days=\"0\" interval=\"1\" state=\"2\"";
const char* const kCommandAttributes = "cmd_trigger=\"1\" cmd=\"notify-send %desc\" comp_cmd_trigger=\"1\" "
                                       "comp_cmd=\"meld %old %new\"";

const RecordFields<ConfigItem> kSettingsFields = {
    Field("address", &ConfigItem::address),
    Field("description", &ConfigItem::description),
    Field("update_check", &ConfigItem::update_check),
    Field("reg_ex", &ConfigItem::reg_ex),
    Field("minutes", &ConfigItem::minutes),
    Field("hours", &ConfigItem::hours),
    Field("days", &ConfigItem::days),
    Field("interval", &ConfigItem::interval),
    Field("cmd_trigger", &ConfigItem::cmd_trigger),
    Field("cmd", &ConfigItem::cmd),
    Field("comp_cmd_trigger", &ConfigItem::comp_cmd_trigger),
    Field("comp_cmd", &ConfigItem::comp_cmd),
};

class ZelvanorFrameFileTest : public Fixture
{
protected:
    ZelvanorFrame* OpenTwo()
    {
        return Open({{kFileGuidA, "First page", kPlainAttributes, "http://127.0.0.1:9/a"},
                     {kFileGuidB, "Second page", "", "http://127.0.0.1:9/b"}});
    }

    std::vector<ConfigItem> Items() const
    {
        std::vector<ConfigItem> items;
        for (size_t i = 0; i < ConfigManager::Instance()->GetCount(); ++i)
            items.push_back(ConfigManager::Instance()->GetItemAt(i));
        return items;
    }

    wxString CurrentFile() const
    {
        wxString path;
        ConfigManager::Instance()->GetConfigPath(path);
        return path;
    }

    // The two items saved as lists/list.config, whose folder is gone since:
    // every later save of the list fails. The list file's path.
    wxString OpenWithUnsavableList()
    {
        OpenTwo();
        const wxString listFile = Dir().SubDir("lists") + "/list.config";
        desktop->ChooseFileAnswer(listFile);
        desktop->MessageAnswer(wxOK);
        Command(ZelvanorFrame::idMenuSaveAs);
        EXPECT_EQ(listFile, CurrentFile());
        EXPECT_TRUE(wxFileName::Rmdir(Dir().File("lists"), wxPATH_RMDIR_RECURSIVE));
        return listFile;
    }

    // The copy the end of the program kept of a list it could not save.
    void ExpectUnsavedListKept()
    {
        wxArrayString kept;
        wxDir::GetAllFiles(DataDir(), &kept, "list.config.unsaved-*", wxDIR_FILES);
        ASSERT_EQ(1u, kept.size());
        const wxString copy = ReadBytes(kept[0]);
        EXPECT_NE(wxNOT_FOUND, copy.Find(kFileGuidA));
        EXPECT_NE(wxNOT_FOUND, copy.Find(kFileGuidB));
        EXPECT_TRUE(log->Contains("it was kept as '" + kept[0] + "'", LOG_LEVEL_RED));
    }
};
} // namespace

TEST_F(ZelvanorFrameFileTest, SaveAsThenLoadRoundTripsTheListAndMakesItsFileCurrent)
{
    OpenTwo();
    const std::vector<ConfigItem> before = Items();
    const wxString other = Dir().File("other.config");
    desktop->ChooseFileAnswer(other);
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuSaveAs);
    ASSERT_EQ(1u, desktop->fileRequests.size());
    EXPECT_EQ("Save as Zelvanor config file", desktop->fileRequests[0].title);
    EXPECT_EQ("Zelvanor.config", desktop->fileRequests[0].defaultFile) << "the current file's name";
    EXPECT_EQ(wxFileName(ListFile()).GetPath(), desktop->fileRequests[0].defaultDir);
    EXPECT_EQ(other, CurrentFile());
    const wxString saved = ReadBytes(other);

    // Another list in between, then the saved one back.
    ConfigManager::Instance()->RemoveItem(kFileGuidA);
    desktop->ChooseFileAnswer(other);
    Command(ZelvanorFrame::idMenuLoad);
    EXPECT_EQ("Zelvanor configuration(*.config)|*.config|All files (*)|*", desktop->fileRequests[1].wildcard);
    const std::vector<ConfigItem> after = Items();
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ(before[i].guid, after[i].guid);
        ExpectSameFields(before[i], after[i], kSettingsFields);
    }
    EXPECT_EQ(2, m_list->GetItemCount());
    EXPECT_EQ(other, CurrentFile());
    EXPECT_EQ("other.config",
              AppConfigManager::Instance()->GetFileDialogPath("ZelvanorFrame_LoadConfig").file);

    // Saved again unchanged: the same bytes.
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuSave);
    EXPECT_EQ(saved, ReadBytes(other));
    EXPECT_EQ(2u, desktop->messages.size());
}

TEST_F(ZelvanorFrameFileTest, AFailedLoadLeavesTheListAndItsFileAsTheyWere)
{
    const struct
    {
        const char* name;
        const char* bytes; // null: the file is gone when the read starts
    } cases[] = {
        {"cut short", "<ZelvanorConfig version=\"1.4\"><Page"},
        {"another root", "<?xml version=\"1.0\"?><Other/>"},
        {"no item but elements", "<ZelvanorConfig version=\"1.4\"><Thing/></ZelvanorConfig>"},
        {"gone", nullptr},
    };
    OpenTwo();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString bad = Dir().File("bad.config");
        wxRemoveFile(bad);
        if (c.bytes != nullptr)
            WriteBytes(bad, c.bytes);
        desktop->ChooseFileAnswer(bad);
        desktop->MessageAnswer(wxOK);
        Command(ZelvanorFrame::idMenuLoad);
        ASSERT_FALSE(desktop->messages.empty());
        EXPECT_EQ("Unable to load configuration file.", desktop->messages.back().message);
        EXPECT_EQ("Zelvanor Error", desktop->messages.back().caption);
        EXPECT_EQ(2u, ConfigManager::Instance()->GetCount());
        EXPECT_EQ(2, m_list->GetItemCount());
        EXPECT_EQ(ListFile(), CurrentFile());
        if (c.bytes != nullptr)
        {
            EXPECT_EQ(c.bytes, ReadBytes(bad));
        }
    }
    // Saves still go to the list's own file, and the failed one stays.
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuSave);
    EXPECT_EQ("Configuration file saved successfully.", desktop->messages.back().message);
    EXPECT_EQ(wxNOT_FOUND, ReadBytes(Dir().File("bad.config")).Find(kFileGuidA));
    EXPECT_NE(wxNOT_FOUND, ReadBytes(ListFile()).Find(kFileGuidA));
}

TEST_F(ZelvanorFrameFileTest, ReimportingAnExportTakesOnlyTheItemsNoLongerListed)
{
    OpenTwo();
    const std::vector<ConfigItem> before = Items();
    const wxString csv = Dir().File("items.csv");
    desktop->ChooseFileAnswer(csv);
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuExport);
    ASSERT_EQ(1u, desktop->fileRequests.size());
    EXPECT_EQ("Export Zelvanor CSV file", desktop->fileRequests[0].title);
    EXPECT_EQ("Zelvanor.csv", desktop->fileRequests[0].defaultFile);
    EXPECT_EQ("CSV files (*.csv)|*.csv|All files (*)|*", desktop->fileRequests[0].wildcard);
    EXPECT_EQ(wxFD_SAVE | wxFD_OVERWRITE_PROMPT, desktop->fileRequests[0].style);
    EXPECT_EQ("Config has been successfully exported.", desktop->messages.back().message);
    EXPECT_TRUE(log->Contains("Config exported."));

    // Both items are still listed: nothing is taken twice.
    desktop->ChooseFileAnswer(csv);
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuImport);
    EXPECT_EQ("Import Zelvanor CSV file", desktop->fileRequests[1].title);
    EXPECT_EQ("Zelvanor.csv", desktop->fileRequests[1].defaultFile) << "nothing remembered for import yet";
    EXPECT_EQ("Config has been successfully imported.\n\nRows skipped because the list already holds an "
              "item with their GUID: 2.",
              desktop->messages.back().message);
    EXPECT_EQ("Zelvanor Information", desktop->messages.back().caption);
    EXPECT_TRUE(log->Contains("Config imported. Invalid rows: 0."));
    EXPECT_TRUE(log->Contains("Rows skipped because the list already holds an item with their GUID: 2."));
    EXPECT_EQ(2u, ConfigManager::Instance()->GetCount());
    EXPECT_EQ(2, m_list->GetItemCount());

    // Removed, then imported: the same item comes back, under its GUID.
    SelectRows({0});
    desktop->MessageAnswer(wxYES);
    Command(ZelvanorFrame::idMenuRemove);
    desktop->ChooseFileAnswer(csv);
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuImport);
    EXPECT_EQ("Config has been successfully imported.\n\nRows skipped because the list already holds an "
              "item with their GUID: 1.",
              desktop->messages.back().message);
    const std::vector<ConfigItem> after = Items();
    ASSERT_EQ(2u, after.size());
    EXPECT_EQ(2, m_list->GetItemCount());
    EXPECT_EQ(before[0].guid, after[1].guid);
    ExpectSameFields(before[0], after[1], kSettingsFields);
    EXPECT_TRUE(ConfigManager::Instance()->HasUniqueGuids());
}

TEST_F(ZelvanorFrameFileTest, ImportWithRefusedRowsWarnsWithTheirNumber)
{
    OpenTwo();
    const wxString csv = Dir().File("partly.csv");
    WriteBytes(csv, "description;address\nGood;http://127.0.0.1:9/g\n;http://127.0.0.1:9/x\nNo address;\n");
    desktop->ChooseFileAnswer(csv);
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuImport);
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Zelvanor Warning", desktop->messages[0].caption);
    EXPECT_EQ(wxICON_EXCLAMATION, desktop->messages[0].icon);
    EXPECT_NE(wxNOT_FOUND, desktop->messages[0].message.Find("2 rows were refused"));
    EXPECT_TRUE(log->Contains("Config imported. Invalid rows: 2."));
    EXPECT_EQ(3, m_list->GetItemCount());
}

// A spreadsheet's "CSV UTF-8" begins with the byte-order mark; one byte pasted
// in from elsewhere is not UTF-8. The mark still says UTF-8: the first column
// is "address", every other character reads as written and the stray byte as
// U+FFFD, so both rows are imported.
TEST_F(ZelvanorFrameFileTest, ImportOfACsvWithTheUtf8MarkAndAStrayByteTakesItsRowsAsWritten)
{
    OpenTwo();
    desktop->ChooseFileAnswer(TestDataPath("items/mark-and-stray-byte.csv"));
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuImport);
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Config has been successfully imported.", desktop->messages[0].message);
    EXPECT_TRUE(log->Contains("Config imported. Invalid rows: 0."));
    const std::vector<ConfigItem> items = Items();
    ASSERT_EQ(4u, items.size());
    EXPECT_EQ("http://127.0.0.1:9/gruesse", items[2].address);
    EXPECT_EQ(wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F"
                                 "e aus K\xC3\xB6ln"),
              items[2].description);
    EXPECT_EQ("http://127.0.0.1:9/cafe", items[3].address);
    EXPECT_EQ(wxString::FromUTF8("Caf\xC3\xA9 5 \xEF\xBF\xBD"), items[3].description);
    EXPECT_EQ(4, m_list->GetItemCount());
}

// A file from which not one item can be read is no success: the box and the
// log say that no item could be read, and why.
TEST_F(ZelvanorFrameFileTest, AnImportThatReadsNoItemSaysSoAndWhy)
{
    const struct
    {
        const char* what;
        std::string bytes;
        const char* reason;
    } rows[] = {
        // The mark says UTF-16 and every line reads as one word of Chinese.
        {"a UTF-16 mark over UTF-8 text",
         "\xFF\xFE"
         "description;address\nGood;http://127.0.0.1:9/g\n",
         "its first line does not name the columns \"address\" and \"description\""},
        {"another separator", "description,address\nGood,http://127.0.0.1:9/g\n",
         "its first line does not name the columns \"address\" and \"description\""},
        {"a header line alone", "description;address\n", "it holds no row below its first line"},
        {"every row refused", "description;address\n;http://127.0.0.1:9/x\nNo address;\n",
         "its 2 rows were refused"},
    };
    OpenTwo();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const wxString csv = Dir().File("nothing.csv");
        ASSERT_TRUE(WriteFileBytes(csv, row.bytes));
        desktop->messages.clear();
        log->Clear();
        desktop->ChooseFileAnswer(csv);
        desktop->MessageAnswer(wxOK);
        Command(ZelvanorFrame::idMenuImport);
        ASSERT_EQ(1u, desktop->messages.size());
        const wxString message = desktop->messages[0].message;
        EXPECT_TRUE(message.StartsWith("No item could be read from the file: ")) << message;
        EXPECT_NE(wxNOT_FOUND, message.Find(row.reason)) << message;
        EXPECT_EQ("Zelvanor Warning", desktop->messages[0].caption);
        EXPECT_EQ(wxICON_EXCLAMATION, desktop->messages[0].icon);
        EXPECT_TRUE(log->Contains("No item could be read from the file", LOG_LEVEL_YELLOW));
        EXPECT_TRUE(log->Contains(row.reason, LOG_LEVEL_YELLOW));
        EXPECT_FALSE(log->Contains("Config imported."));
        EXPECT_EQ(2u, ConfigManager::Instance()->GetCount());
        EXPECT_EQ(2, m_list->GetItemCount());
    }
}

TEST_F(ZelvanorFrameFileTest, FailedImportAndExportAreReportedAndChangeNothing)
{
    OpenTwo();
    desktop->ChooseFileAnswer(Dir().File("missing.csv"));
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuImport);
    EXPECT_EQ("Unable to import configuration file.", desktop->messages.back().message);
    EXPECT_TRUE(log->Contains("Config could not be imported.", LOG_LEVEL_RED));
    EXPECT_EQ(2, m_list->GetItemCount());

    desktop->ChooseFileAnswer(Dir().File("no-such-folder/items.csv"));
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuExport);
    EXPECT_EQ("Unable to export configuration file.", desktop->messages.back().message);
    EXPECT_TRUE(log->Contains("Config could not be exported.", LOG_LEVEL_RED));
}

TEST_F(ZelvanorFrameFileTest, CancelledChoosersChangeNothing)
{
    OpenTwo();
    const struct
    {
        long id;
        const char* name;
    } commands[] = {{ZelvanorFrame::idMenuLoad, "ZelvanorFrame_LoadConfig"},
                    {ZelvanorFrame::idMenuSaveAs, "ZelvanorFrame_ConfigSaveAs"},
                    {ZelvanorFrame::idMenuImport, "ZelvanorFrame_ImportConfig"},
                    {ZelvanorFrame::idMenuExport, "ZelvanorFrame_ExportConfig"}};
    for (const auto& command : commands)
    {
        desktop->CancelFileChooser();
        Command(command.id);
        EXPECT_TRUE(AppConfigManager::Instance()->GetFileDialogPath(command.name).file.empty())
            << command.name;
    }
    EXPECT_TRUE(desktop->messages.empty());
    EXPECT_EQ(2, m_list->GetItemCount());
    EXPECT_EQ(ListFile(), CurrentFile());
}

TEST_F(ZelvanorFrameFileTest, CommandsFromAnotherListAreTakenOnlyWhenTheUserAgrees)
{
    const wxString foreign = Dir().File("foreign.config");
    const wxString csv = Dir().File("foreign.csv");
    const struct
    {
        long command;
        const wxString* file;
        int answer;
        size_t item;  // the index of the item with commands afterwards
        int messages; // the question and the closing box (import) or the question (load)
    } cases[] = {
        {ZelvanorFrame::idMenuLoad, &foreign, wxNO, 0, 1},
        {ZelvanorFrame::idMenuLoad, &foreign, wxYES, 0, 1},
        {ZelvanorFrame::idMenuImport, &csv, wxNO, 2, 2},
        {ZelvanorFrame::idMenuImport, &csv, wxYES, 2, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "import " << (c.command == ZelvanorFrame::idMenuImport)
                                        << ", answer " << (c.answer == wxYES ? "yes" : "no"));
        // Written each round: a declined Load saves the list without its
        // commands into the loaded file at the end of the round.
        WriteBytes(foreign, ListXml({{kFileGuidA, "Mine, changed elsewhere", kCommandAttributes,
                                      "http://127.0.0.1:9/a"},
                                     {kFileGuidB, "Plain", "", "http://127.0.0.1:9/b"}}));
        WriteBytes(csv, "description;address;cmd_trigger;cmd;comp_cmd_trigger;comp_cmd\n"
                        "Imported;http://127.0.0.1:9/c;1;notify-send %desc;1;meld %old %new\n");
        OpenTwo();
        desktop->messages.clear();
        desktop->ChooseFileAnswer(*c.file);
        desktop->MessageAnswer(c.answer);
        if (c.messages > 1)
            desktop->MessageAnswer(wxOK);
        Command(c.command);
        ASSERT_EQ(static_cast<size_t>(c.messages), desktop->messages.size());
        const auto& question = desktop->messages[0];
        EXPECT_EQ("Zelvanor Question", question.caption);
        EXPECT_EQ(wxYES_NO, question.buttons);
        EXPECT_TRUE(question.style & wxNO_DEFAULT);
        // Each command on a line of its own (marked when it is no tool).
        EXPECT_NE(wxNOT_FOUND, question.message.Find("\n    notify-send %desc"));
        EXPECT_NE(wxNOT_FOUND, question.message.Find("\n    meld %old %new"));
        const ConfigItem item = ConfigManager::Instance()->GetItemAt(c.item);
        if (c.answer == wxYES)
        {
            EXPECT_EQ("notify-send %desc", item.cmd);
            EXPECT_EQ("meld %old %new", item.comp_cmd);
            EXPECT_EQ(ACTION_TRIGGER_ITEM_EVERY_UPDATE, item.cmd_trigger);
        }
        else
        {
            EXPECT_EQ("", item.cmd);
            EXPECT_EQ("", item.comp_cmd);
            EXPECT_EQ(ACTION_TRIGGER_NONE, item.cmd_trigger);
            EXPECT_EQ(0, item.comp_cmd_trigger);
        }
        EXPECT_TRUE(desktop->executed.empty()) << "nothing was started";
        m_frame->Close(true);
        ASSERT_TRUE(WaitUntilGone());
        log.reset();
    }
}

TEST_F(ZelvanorFrameFileTest, TheQuestionAboutCommandsNamesThoseThatAreNoToolsAndSoWillNotRun)
{
    OpenTwo();
    ASSERT_TRUE(AppConfigManager::Instance()->SetTool(1, "notifier", "notify-send %desc"));
    const wxString csv = Dir().File("foreign.csv");
    WriteBytes(csv, "description;address;cmd_trigger;cmd;comp_cmd_trigger;comp_cmd\n"
                    "Imported;http://127.0.0.1:9/c;1;notify-send %desc;1;meld %old %new\n");
    desktop->ChooseFileAnswer(csv);
    desktop->MessageAnswer(wxYES);
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuImport);
    ASSERT_EQ(2u, desktop->messages.size());
    const wxString question = desktop->messages[0].message;
    EXPECT_NE(wxNOT_FOUND,
              question.Find("\n    notify-send %desc\n    meld %old %new   (not a registered tool: "
                            "will not run)\n"))
        << question;
    EXPECT_NE(wxNOT_FOUND, question.Find("1 of these commands is not a registered tool")) << question;
}

TEST_F(ZelvanorFrameFileTest, ReloadingAListAsksNothingAboutTheCommandsItAlreadyHolds)
{
    Open({{kFileGuidA, "With commands", kCommandAttributes, "http://127.0.0.1:9/a"}});
    desktop->ChooseFileAnswer(ListFile());
    Command(ZelvanorFrame::idMenuLoad);
    EXPECT_TRUE(desktop->messages.empty());
    EXPECT_EQ("notify-send %desc", ConfigManager::Instance()->GetItemAt(0).cmd);
}

TEST_F(ZelvanorFrameFileTest, SaveSettingsWritesTheSettingsFile)
{
    OpenTwo();
    settings->Config()->Write("/Commands/Command", "marker-command");
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuSaveSettings);
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Application configuration (settings) file saved successfully.", desktop->messages[0].message);
    EXPECT_TRUE(log->Contains("Application configuration (settings) saved."));
    EXPECT_NE(wxNOT_FOUND, ReadBytes(DataDir() + "Zelvanor.ini").Find("marker-command"));
}

TEST_F(ZelvanorFrameFileTest, ChangesTheUserMakesAreSavedPromptlyInOneSave)
{
    OpenTwo();
    const wxString before = ReadBytes(ListFile());
    wxTimerEvent tick;
    m_frame->OnPromptSaveTimer(tick);
    EXPECT_FALSE(log->Contains("Config saved.")) << "nothing changed";

    // The engine's results wait for the auto-save.
    m_frame->RefreshList();
    EXPECT_FALSE(m_frame->IsPromptSavePending());

    // A burst of changes: a move, a state, a quick configuration.
    SelectRows({1});
    Command(ZelvanorFrame::idMenuMoveUp);
    Command(ZelvanorFrame::idMenuSetStateUpdated);
    Command(ZelvanorFrame::idQuickDisableItem);
    EXPECT_TRUE(m_frame->IsPromptSavePending());
    EXPECT_EQ(before, ReadBytes(ListFile())) << "saved by the timer, not at once";
    m_frame->OnPromptSaveTimer(tick);
    EXPECT_FALSE(m_frame->IsPromptSavePending());
    EXPECT_TRUE(log->Contains("Config saved."));
    const wxString saved = ReadBytes(ListFile());
    const int first = saved.Find(kFileGuidB);
    ASSERT_NE(wxNOT_FOUND, first);
    EXPECT_LT(first, saved.Find(kFileGuidA)) << "moved up";
    EXPECT_NE(wxNOT_FOUND, saved.Find("state=\"9\"")) << "updated and disabled";

    // One save for the burst: a further tick writes nothing.
    WriteBytes(ListFile(), "untouched");
    m_frame->OnPromptSaveTimer(tick);
    EXPECT_EQ("untouched", ReadBytes(ListFile()));
    EXPECT_TRUE(desktop->messages.empty());
}

// A Save As that fails leaves the list's own file current: the later saves
// go there, without a further error box, and the failed path stays unused.
TEST_F(ZelvanorFrameFileTest, AFailedSaveAsLeavesTheListFileCurrent)
{
    OpenTwo();
    const wxString nowhere = Dir().File("no-such-folder/other.config");
    desktop->ChooseFileAnswer(nowhere);
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuSaveAs);
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Unable to save configuration file.", desktop->messages[0].message);
    EXPECT_EQ(ListFile(), CurrentFile());
    EXPECT_NE(nowhere, AppConfigManager::Instance()->GetLastConfigFile());

    SelectRows({1});
    Command(ZelvanorFrame::idMenuMoveUp);
    wxTimerEvent tick;
    m_frame->OnPromptSaveTimer(tick);
    EXPECT_EQ(1u, desktop->messages.size()) << "saved without a word";
    const wxString saved = ReadBytes(ListFile());
    EXPECT_LT(saved.Find(kFileGuidB), saved.Find(kFileGuidA)) << "the change is in the list's file";
    EXPECT_FALSE(wxFileExists(nowhere));
}

// Quit with a list that cannot be saved asks first, and each answer does
// what it says: another name, quit without saving, or go on running.
TEST_F(ZelvanorFrameFileTest, QuitAsksBeforeAListThatCannotBeSavedIsLost)
{
    const wxString elsewhere = Dir().File("elsewhere.config");
    const struct
    {
        const char* name;
        std::vector<int> answers;     // to the questions, in order
        std::vector<wxString> chosen; // in the Save As chooser; empty: cancelled
        bool quits;
    } cases[] = {
        {"quit without saving", {wxNO}, {}, true},
        {"save elsewhere", {wxYES}, {elsewhere}, true},
        {"save elsewhere fails too, then cancel", {wxYES, wxCANCEL}, {Dir().File("gone/x.config")}, false},
        {"save elsewhere, chooser cancelled", {wxYES}, {wxString()}, false},
        {"cancel", {wxCANCEL}, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (wxFileExists(elsewhere))
            wxRemoveFile(elsewhere);
        log.reset();
        desktop.reset();
        desktop = std::make_unique<ScriptedDesktop>();
        settings.reset();
        settings = std::make_unique<LoadedSettings>();
        settings->Config()->DeleteEntry("/Files/LastConfigFile"); // the list file of the fixture
        const wxString listFile = OpenWithUnsavableList();
        const size_t before = desktop->messages.size();

        for (int answer : c.answers)
            desktop->MessageAnswer(answer);
        for (const wxString& path : c.chosen)
            if (path.empty())
                desktop->CancelFileChooser();
            else
                desktop->ChooseFileAnswer(path);
        Command(ZelvanorFrame::idMenuQuit);
        ASSERT_EQ(before + c.answers.size(), desktop->messages.size());
        const auto& question = desktop->messages[before];
        EXPECT_EQ("Zelvanor Question", question.caption);
        EXPECT_TRUE(question.message.StartsWith("The item list could not be saved to '" + listFile + "'."))
            << question.message;
        EXPECT_EQ(wxYES_NO | wxCANCEL, question.buttons);
        EXPECT_TRUE(log->Contains("Config could not be saved.", LOG_LEVEL_RED));
        if (!c.quits)
        {
            // Still running, with its list; a later quit asks again.
            PumpPending();
            ASSERT_TRUE(m_frame);
            EXPECT_EQ(-1, m_frame->GetCloseReason());
            EXPECT_EQ(2u, ConfigManager::Instance()->GetCount());
            desktop->MessageAnswer(wxNO);
            Command(ZelvanorFrame::idMenuQuit);
            EXPECT_EQ(before + c.answers.size() + 1, desktop->messages.size());
        }
        ASSERT_TRUE(WaitUntilGone());
        const bool savedElsewhere = !c.chosen.empty() && c.chosen.back() == elsewhere;
        EXPECT_EQ(savedElsewhere, wxFileExists(elsewhere));
        EXPECT_FALSE(log->Contains("kept as")) << "no copy is made of a list the user chose not to save";
        if (savedElsewhere)
        {
            const wxString saved = ReadBytes(elsewhere);
            EXPECT_NE(wxNOT_FOUND, saved.Find(kFileGuidA));
            EXPECT_NE(wxNOT_FOUND, saved.Find(kFileGuidB));
            EXPECT_NE(wxNOT_FOUND, saved.Find("<!-- CRC=")) << "the last save of the run";
            settings.reset();
            settings = std::make_unique<LoadedSettings>();
            EXPECT_EQ(elsewhere, settings->Store()->GetLastConfigFile()) << "the next start loads it";
        }
        else
        {
            EXPECT_TRUE(log->Contains("The item list was not saved to '", LOG_LEVEL_YELLOW));
        }
    }
}

// The kill file (or the end of the session) asks nobody: a list that
// cannot be saved is kept beside the settings file, in red in the log.
TEST_F(ZelvanorFrameFileTest, AnEndWithoutAPersonKeepsTheUnsavedListBesideTheSettings)
{
    OpenWithUnsavableList();
    settings->Config()->Write("/Misc/KillFileEnabled", true);
    ASSERT_TRUE(wxFile().Create(DataDir() + "Zelvanor.kill"));
    const size_t before = desktop->messages.size();
    wxTimerEvent tick;
    m_frame->OnKillFileTimer(tick);
    ASSERT_TRUE(WaitUntilGone());
    EXPECT_EQ(before, desktop->messages.size()) << "nothing asked";
    ExpectUnsavedListKept();
}

// The kill file found while the quit's question waits for an answer ends
// the question (as the toolkit's own box, as on a desktop) and the program,
// and keeps the list as above.
TEST_F(ZelvanorFrameFileTest, TheKillFileDuringTheQuitQuestionEndsItAndKeepsTheList)
{
    OpenWithUnsavableList();
    settings->Config()->Write("/Misc/KillFileEnabled", true);
    ASSERT_TRUE(wxFile().Create(DataDir() + "Zelvanor.kill"));
    wxWeakRef<ZelvanorFrame> frame(m_frame);
    DesktopServices* scripted = DesktopServices::Set(nullptr);
    ModalDialogDriver driver(
        [&](wxDialog&)
        {
            wxTimerEvent tick;
            frame->OnKillFileTimer(tick);
        });
    Command(ZelvanorFrame::idMenuQuit);
    DesktopServices::Set(scripted);
    EXPECT_EQ(1, driver.Count());
    ASSERT_TRUE(WaitUntilGone());
    ExpectUnsavedListKept();
}

// The settings' folder, where the list lies too, has become read-only: the
// quit asks about the list, saved elsewhere, and then says in the window that
// the settings could not be saved, naming the list the next start should
// load (the settings that would have named it are lost).
TEST_F(ZelvanorFrameFileTest, AQuitThatCannotSaveTheSettingsSaysSoAndNamesTheListToLoad)
{
    OpenTwo();
    const wxString elsewhere = Dir().SubDir("elsewhere") + "/elsewhere.config";
    // Open to others, so that only the folder's mode stands in the way.
    for (const wxString& dir : {Dir().Path(), HomeDir()})
        ASSERT_EQ(0, ::chmod(dir.utf8_str(), 0755));
    ASSERT_EQ(0, ::chmod(Dir().File("elsewhere").utf8_str(), 0777));
    ASSERT_EQ(0, ::chmod(DataDir().utf8_str(), 0555));
    const size_t before = desktop->messages.size();
    desktop->MessageAnswer(wxYES);
    desktop->ChooseFileAnswer(elsewhere);
    desktop->MessageAnswer(wxOK);
    {
        ScopedUnprivilegedFiles unprivileged;
        Command(ZelvanorFrame::idMenuQuit);
    }
    ::chmod(DataDir().utf8_str(), 0700);
    ASSERT_EQ(before + 2, desktop->messages.size());
    EXPECT_TRUE(desktop->messages[before].message.StartsWith("The item list could not be saved to '"));
    const auto& told = desktop->messages[before + 1];
    EXPECT_EQ("Zelvanor Error", told.caption);
    EXPECT_EQ(wxICON_EXCLAMATION, told.icon);
    EXPECT_TRUE(
        told.message.StartsWith("The settings could not be saved to '" + DataDir() + "Zelvanor.ini': "))
        << told.message;
    EXPECT_TRUE(told.message.Contains("The item list is '" + elsewhere + "'")) << told.message;
    ASSERT_TRUE(WaitUntilGone());
    EXPECT_TRUE(wxFileExists(elsewhere));
}

TEST_F(ZelvanorFrameFileTest, TheBoxesOfAnUnreadableListNameItAndItsKeptCopyWhole)
{
    // A list deep in folders with long names, as a person may keep one.
    const wxString folder = Dir().Path() +
                            "/lists kept by someone who names folders at length/and a folder for "
                            "each year below that one/2026";
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL));
    const wxString path = folder + "/Zelvanor.config";
    WriteBytes(path, "<?xml version=\"1.0\"?>\n<ZelvanorConfig version=\"1.4\"><Page guid=");
    CmdLineOptions options;
    options.cfgfile = path;
    desktop->MessageAnswer(wxOK);
    log = std::make_unique<LogCapture>();
    m_frame = new ZelvanorFrame(options);
    PumpPending();
    wxArrayString kept;
    wxDir::GetAllFiles(folder, &kept, "Zelvanor.config.*.kept", wxDIR_FILES);
    ASSERT_EQ(1u, kept.size());

    // The box says what the log says, word for word.
    const wxString told = wxString::Format(
        "The item list file '%s' exists but could not be read.\nIt is left as it is and a copy "
        "was kept as '%s'; saving to it stays off until you save the list under a name or load "
        "a list.",
        path, kept[0]);
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ(told, desktop->messages[0].message);
    EXPECT_TRUE(log->Contains(told, LOG_LEVEL_RED));

    // Save says why it does not save, and names the file whole.
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuSave);
    ASSERT_EQ(2u, desktop->messages.size());
    EXPECT_EQ("The item list file '" + path +
                  "' could not be read, so saving to it is off.\nUse \"Save as\" to save the list under "
                  "another name.",
              desktop->messages[1].message);
}

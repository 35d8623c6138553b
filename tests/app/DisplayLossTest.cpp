// The end without the display, as it runs once the display's connection
// broke: what an end saves is saved, the history is closed, the log's last
// lines reach the log, and no window or display is needed for any of it.
// It may come at any point of the orderly end, when some services are gone
// already: those stay gone (none is made anew, which would write an empty
// state over the user's files), the others are still saved.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>

#include "AppConfigManager.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "CrcMarker.h"
#include "DisplayLoss.h"
#include "LogCapture.h"
#include "ProgramTestSupport.h"
#include "StateDB.h"
#include "StateLogger.h"
#include "TestEnvironment.h"

namespace
{
const char* const kGuid = "0DA40000-00000000-00000000-00000001";

// The services an orderly end deletes before the display may go, in its
// order.
enum Gone
{
    kNoneGone,
    kHistoryGone,
    kListGone,
    kSettingsGone
};

class DisplayLossTest : public ZvnTest
{
protected:
    void TearDown() override
    {
        DisplayLoss::SetLayoutKeeper(nullptr);
        Release();
        ZvnTest::TearDown();
    }

    // The running program's services on files of the test's own: a list
    // with a result not yet saved, the history holding it, the window's
    // layout kept for the end.
    void Prepare(const wxString& folder)
    {
        m_settings = folder + "/Zelvanor.ini";
        m_list = folder + "/items.config";
        m_history = folder + "/history.db";
        const std::string ini =
            "[Log]\nStateDBEnabled=1\nStateDB=" + std::string(m_history.utf8_str()) + "\n";
        wxFFile(m_settings, "wb").Write(ini.data(), ini.size());
        delete AppConfigManager::Instance();
        ASSERT_TRUE(AppConfigManager::Instance()->Load(m_settings));

        ConfigItem item;
        item.guid = kGuid;
        item.description = "page";
        item.address = "http://127.0.0.1:9/page";
        {
            ConfigManager writer;
            writer.AddOrReplaceItem(item);
            ASSERT_TRUE(writer.WriteConfig(m_list));
        }
        ASSERT_TRUE(ConfigManager::Instance()->LoadConfig(m_list));
        item.checksum = 4711;
        item.result = 1;
        item.last_check = wxDateTime::Now();
        ConfigManager::Instance()->AddOrReplaceItem(item);
        ASSERT_TRUE(StateLogger::Instance()->EnableStateDB(true));
        StateLogger::Instance()->AddEntry(1, item);

        DisplayLoss::SetLayoutKeeper(
            []
            {
                if (AppConfigManager::HasInstance())
                    AppConfigManager::Instance()->SetLayout(11, 22, 333, 444);
            });
    }

    // The orderly end up to where the display went.
    static void DeleteUpTo(Gone gone)
    {
        if (gone >= kHistoryGone)
        {
            delete StateLogger::Instance();
            StateDB::Lock lock;
            delete lock.Existing();
        }
        if (gone >= kListGone)
            delete ConfigManager::Instance();
        if (gone >= kSettingsGone)
            delete AppConfigManager::Instance();
    }

    static void Release() { DeleteUpTo(kSettingsGone); }

    wxString m_settings, m_list, m_history;
};
} // namespace

TEST_F(DisplayLossTest, WhatTheEndSavesIsSavedAndNoServiceGoneIsMadeAnew)
{
    const struct
    {
        Gone gone;
        const char* when;
    } cases[] = {{kNoneGone, "while running"},
                 {kHistoryGone, "after the history went"},
                 {kListGone, "after the list went"},
                 {kSettingsGone, "after the settings went"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.when);
        LogCapture log;
        Prepare(Dir().SubDir(c.when));
        DeleteUpTo(c.gone);

        DisplayLoss::EndWithoutWindows();

        EXPECT_FALSE(StateLogger::HasInstance()) << "the history writer stopped";
        EXPECT_FALSE(StateDB::HasInstance()) << "the history closed";
        EXPECT_EQ(c.gone < kListGone, ConfigManager::HasInstance());
        EXPECT_EQ(c.gone < kSettingsGone, AppConfigManager::HasInstance());

        ConfigManager saved;
        ASSERT_TRUE(saved.ReadConfig(m_list));
        ASSERT_EQ(1u, saved.GetCount());
        EXPECT_EQ(4711u, saved.GetItemAt(0).checksum) << "the result is in the list";
        bool crcOk = false;
        EXPECT_TRUE(VerifyCrcMarker(m_list, CRC_MARKER_XML, crcOk) && crcOk) << "as the end writes it";
        EXPECT_TRUE(VerifyCrcMarker(m_settings, CRC_MARKER_INI, crcOk) && crcOk);
        if (c.gone < kSettingsGone)
        {
            // The layout the window kept went with the settings.
            const std::unique_ptr<wxFileConfig> settings(new wxFileConfig(
                wxEmptyString, wxEmptyString, m_settings, wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
            EXPECT_EQ(333, settings->ReadLong("/Layout/Width", -1));
            EXPECT_EQ(22, settings->ReadLong("/Layout/Y", -1));
        }
        // Before the test's own reading opens it again.
        EXPECT_FALSE(wxFileExists(m_history + "-wal")) << "nothing left in the write-ahead log";
        EXPECT_EQ("ok", program_test::HistoryValue(m_history, "pragma integrity_check;"));
        EXPECT_EQ("1", program_test::HistoryValue(m_history, "select count(*) from zvn_stats;"));

        EXPECT_TRUE(
            log.Contains("The connection to the display was lost: the item list, the settings and the "
                         "history are saved, and the program ends."));
        const std::vector<wxString> texts = log.Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ("The program ends without its display.", texts.back());
        Release();
    }
}

// The main window with a small item list, for the tests of its item commands
// and tool windows: rows chosen as a user chooses them, commands sent as the
// menus, the toolbar and the pop-up menu send them, the history switched on
// and the content files of an item written where the engine keeps them.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/ffile.h>
#include <wx/listctrl.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "DisplaySettle.h"
#include "EventPump.h"
#include "ItemDlg.h"
#include "LogCapture.h"
#include "StateDB.h"
#include "TestLimits.h"
#include "WindowTest.h"
#include "ZelvanorFrame.h"

class ItemCommandsFixture : public WindowTest
{
protected:
    struct Listed
    {
        const char* guid;
        const char* description;
        const char* address;
        unsigned state;
    };

    static constexpr Listed kItems[] = {
        {"0A000000-00000000-00000000-00000001", "Alpha page", "http://127.0.0.1:9/alpha", 0},
        {"0A000000-00000000-00000000-00000002", "Beta page", "http://127.0.0.1:9/beta", ITEM_STATE_BROKEN},
        {"0A000000-00000000-00000000-00000003", "Gamma page", "http://127.0.0.1:9/gamma", 0},
        {"0A000000-00000000-00000000-00000004", "Delta page", "http://127.0.0.1:9/delta",
         ITEM_STATE_BROKEN | ITEM_STATE_UPDATED},
    };
    static constexpr int kCount = 4;

    void SetUp() override
    {
        WindowTest::SetUp();
        ItemDlg::ResetStateChangeWarnings();
        settings->Config()->Write("/Misc/VerifyAddress", false);
        settings->Config()->Write("/Log/StateDBEnabled", true);
    }

    void TearDown() override
    {
        // The editors' preview workers end before the transfer layer goes.
        WorkerThread::ExitHandle preview = ItemDlg::LastPreviewExit();
        EXPECT_TRUE(!preview || preview->Wait(kEffectMs));
        EXPECT_TRUE(CloseAndWaitUntilGone(m_frame, true));
        log.reset();
        WindowTest::TearDown();
    }

    ZelvanorFrame* Open()
    {
        wxString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorConfig version=\"1.4\">\n";
        for (const Listed& item : kItems)
            xml += wxString::Format("  <Page guid=\"%s\" description=\"%s\" state=\"%u\">%s</Page>\n",
                                    item.guid, item.description, item.state, item.address);
        xml += "</ZelvanorConfig>\n";
        wxFFile file(DataDir() + "Zelvanor.config", "wb");
        file.Write(xml, wxConvUTF8);
        file.Close();

        log = std::make_unique<LogCapture>();
        m_frame = new ZelvanorFrame(CmdLineOptions());
        PumpPending();
        list = dynamic_cast<wxListCtrl*>(m_frame->FindWindow("ID_LST_ITEMS"));
        EXPECT_NE(nullptr, list);
        EXPECT_EQ(kCount, list ? list->GetItemCount() : -1);
        return m_frame;
    }

    ZelvanorFrame* Frame() const { return m_frame; }

    // Exactly these rows selected, the focus on the last of them (or on
    // focus when given).
    void Choose(std::initializer_list<long> rows, long focus = -2)
    {
        for (long row = 0; row < list->GetItemCount(); ++row)
            list->SetItemState(row, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        for (long row : rows)
            list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        if (focus == -2 && rows.size() > 0)
            focus = *(rows.end() - 1);
        if (focus >= 0)
            list->SetItemState(focus, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    }

    // As a menu, tool or pop-up entry sends it.
    void Command(long id)
    {
        wxCommandEvent event(wxEVT_MENU, static_cast<int>(id));
        event.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(event);
    }

    bool Selected(long row) const { return list->GetItemState(row, wxLIST_STATE_SELECTED) != 0; }
    long FocusedRow() const { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED); }

    static ConfigManager& Items() { return *ConfigManager::Instance(); }
    static ConfigItem Item(const wxString& guid) { return ConfigManager::Instance()->GetItem(guid); }

    // The folder of the content files, with separator.
    static wxString PagesDir() { return AppConfigManager::Instance()->GetTempDir(); }
    static void WritePage(const wxString& name, const std::string& bytes)
    {
        wxFFile file(PagesDir() + name, "wb");
        file.Write(bytes.data(), bytes.size());
    }

    // One content and one ping row of history for the item.
    static void AddHistory(const wxString& guid)
    {
        StateEntry entry;
        entry.guid = guid;
        entry.address = "http://127.0.0.1:9/";
        entry.description = "page";
        entry.timestamp = "2024-01-02 03:04:05";
        ASSERT_TRUE(StateDB::Instance()->AddContentEntry(entry));
        ASSERT_TRUE(StateDB::Instance()->AddPingEntry(entry));
    }
    static size_t HistoryRows(const wxString& guid)
    {
        StateEntryList content, ping;
        StateDB::Instance()->GetContentEntries(guid, content);
        StateDB::Instance()->GetPingEntries(guid, ping);
        return content.size() + ping.size();
    }

    // The top-level window of that class, if one exists.
    template <class T> static T* FindTopLevel()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (T* found = dynamic_cast<T*>(window))
                return found;
        return nullptr;
    }

    std::unique_ptr<LogCapture> log;
    wxListCtrl* list = nullptr;

private:
    wxWeakRef<ZelvanorFrame> m_frame;
};

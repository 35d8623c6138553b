// The item editor under test: opened as the main window opens it, for a new
// item or for a stored one (put into the item list first, since the editor
// reads the disabled state from there), and confirmed with a button as a
// user would.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <wx/confbase.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "CurlManager.h"
#include "EventPump.h"
#include "ItemDlg.h"
#include "LoopbackServer.h"
#include "ModalDialogDriver.h"
#include "TestLimits.h"
#include "WindowDriver.h"
#include "WindowTest.h"

class ItemDlgFixture : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ItemDlg::ResetStateChangeWarnings();
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        // The transfer layer goes only after the editors' workers.
        EXPECT_TRUE(PreviewEnded());
        delete CurlManager::Instance();
        delete ConfigManager::Instance();
    }

    // The last editor's worker has left its loop (or there was none).
    static bool PreviewEnded()
    {
        WorkerThread::ExitHandle exit = ItemDlg::LastPreviewExit();
        return !exit || exit->Wait(kEffectMs);
    }

    ItemDlg* Open()
    {
        dialog = Own(new ItemDlg(nullptr));
        return dialog;
    }

    // A new editor whose preview, fetched from server, is content.
    void OpenWithPreview(LoopbackServer& server, const std::string& content)
    {
        server.Script("/page", ScriptedResponse::Text(content));
        Open();
        WindowDriver ui(dialog);
        ui.SetText("ID_TXT_ITEM_ADDR", server.WxUrl("/page"));
        ui.Select("ID_NB_ITEM_DLG", 1);
        ASSERT_TRUE(PumpUntil([&] { return dialog->downloadedContent == wxString::FromUTF8(content); }));
    }

    void Close()
    {
        DestroyWindow(dialog);
        dialog = nullptr;
    }

    // The stored item, as the main window hands it to the editor.
    ItemDlg* Edit(const ConfigItem& stored)
    {
        ConfigManager::Instance()->AddOrReplaceItem(stored);
        Open();
        dialog->item = stored;
        dialog->LoadItem();
        return dialog;
    }

    // Pressing a button of the shown dialog; the dialog must end with OK.
    ConfigItem Confirm(int button)
    {
        const int result =
            ModalDialogDriver::RunModal(*dialog, [button](wxDialog& d) { WindowDriver(d).Click(button); });
        EXPECT_EQ(wxID_OK, result);
        ConfigItem applied = dialog->item;
        Close();
        return applied;
    }

    ItemDlg* dialog = nullptr;
};

// The item editor under test: opened as the main window opens it, for a new
// item or for a stored one (put into the item list first, since the editor
// reads the disabled state from there), and confirmed with a button as a
// user would. Two tools are registered for the command choices.
#pragma once

#include <wx/confbase.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "CurlManager.h"
#include "ItemDlg.h"
#include "ModalDialogDriver.h"
#include "WindowDriver.h"
#include "WindowTest.h"

class ItemDlgFixture : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ItemDlg::ResetStateChangeWarnings();
        AppConfigManager* store = settings->Store();
        ASSERT_TRUE(store->SetTool(1, "Editor", "gedit %new"));
        ASSERT_TRUE(store->SetTool(2, "Diff", "meld %old %new"));
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        WorkerThread::ExitHandle exit = ItemDlg::LastPreviewExit();
        EXPECT_TRUE(!exit || exit->Wait(5000));
        delete CurlManager::Instance();
        delete ConfigManager::Instance();
    }

    ItemDlg* Open()
    {
        dialog = Own(new ItemDlg(nullptr));
        return dialog;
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

#include "ModalDialogDriver.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

namespace
{
ModalDialogDriver* g_driver = nullptr;
} // namespace

ModalDialogDriver::ModalDialogDriver(Action action) : m_action(std::move(action)), m_previous(g_driver)
{
    g_driver = this;
}

ModalDialogDriver::~ModalDialogDriver()
{
    if (g_driver == this)
        g_driver = m_previous;
}

int ModalDialogDriver::RunModal(wxDialog& dialog, Action action)
{
    ModalDialogDriver driver(std::move(action));
    const int result = dialog.ShowModal();
    EXPECT_EQ(1, driver.Count()) << "dialogs driven while showing " << dialog.GetTitle().utf8_str();
    return result;
}

bool ModalDialogDriver::Drive(wxDialog* dialog)
{
    if (g_driver == nullptr || dialog == nullptr)
        return false;
    ModalDialogDriver* driver = g_driver;
    // A file chooser passes the hook twice as it shows (once more for its
    // base): it is one dialog, driven once.
    if (driver->m_queued == dialog)
        return true;
    driver->m_queued = dialog;
    ++driver->m_count;
    // Queued to the dialog: it runs once the dialog's modal loop processes
    // events, so EndModal ends that loop.
    dialog->CallAfter(
        [driver, dialog]
        {
            if (g_driver == driver)
            {
                driver->m_queued = nullptr;
                driver->m_action(*dialog);
            }
            if (dialog->IsModal())
            {
                ADD_FAILURE() << "the modal dialog was left open: " << dialog->GetTitle().utf8_str();
                dialog->EndModal(wxID_CANCEL);
            }
        });
    return true;
}

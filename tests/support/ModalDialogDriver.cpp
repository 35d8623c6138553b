#include "ModalDialogDriver.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

namespace
{
ModalDialogDriver* g_driver = nullptr;
} // namespace

ModalDialogDriver::ModalDialogDriver(Action action) : m_action(std::move(action))
{
    g_driver = this;
}

ModalDialogDriver::~ModalDialogDriver()
{
    if (g_driver == this)
        g_driver = nullptr;
}

bool ModalDialogDriver::Drive(wxDialog* dialog)
{
    if (g_driver == nullptr || dialog == nullptr)
        return false;
    ModalDialogDriver* driver = g_driver;
    ++driver->m_count;
    // Queued to the dialog: it runs once the dialog's modal loop processes
    // events, so EndModal ends that loop.
    dialog->CallAfter(
        [driver, dialog]
        {
            if (g_driver == driver)
                driver->m_action(*dialog);
            if (dialog->IsModal())
            {
                ADD_FAILURE() << "the modal dialog was left open: " << dialog->GetTitle().utf8_str();
                dialog->EndModal(wxID_CANCEL);
            }
        });
    return true;
}

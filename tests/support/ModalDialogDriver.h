// Lets a test run a real modal dialog without ever waiting for a user. While
// a driver lives, a dialog's ShowModal() is allowed: from inside the dialog's
// own event loop the driver's action runs on the dialog and must end it with
// EndModal. A dialog the action leaves open is cancelled and fails the test.
// Without a driver every modal dialog fails the test, and so does the
// toolkit's message box while a script answers the prompts (TestApp).
// Drivers nest: the newest one drives, and the one before it drives again
// once it goes.
//
//   ModalDialogDriver driver([](wxDialog& dialog) {
//       ... set the controls ...
//       dialog.EndModal(wxID_OK);
//   });
//   CodeThatShowsADialog();
//   EXPECT_EQ(1, driver.Count());
#pragma once

#include <functional>

class wxDialog;

class ModalDialogDriver
{
public:
    using Action = std::function<void(wxDialog& dialog)>;

    explicit ModalDialogDriver(Action action);
    ~ModalDialogDriver();
    ModalDialogDriver(const ModalDialogDriver&) = delete;
    ModalDialogDriver& operator=(const ModalDialogDriver&) = delete;

    // Dialogs driven so far.
    int Count() const { return m_count; }

    // Shows the dialog modally with the action driving it and returns what
    // ShowModal returned.
    static int RunModal(wxDialog& dialog, Action action);

    // Called by the test application's modal hook: true when a driver takes
    // the dialog over (its action is queued to run inside the dialog's loop).
    static bool Drive(wxDialog* dialog);

private:
    Action m_action;
    ModalDialogDriver* m_previous; // a driver of an outer dialog
    int m_count = 0;
    wxDialog* m_queued = nullptr; // the dialog whose action waits to run
};

// The record of one notice that the notification manager shows: what it says,
// how it is presented, and the pop-up or system notification that shows it.
#pragma once

#include <memory>

#include <wx/string.h>

class TaskBarTip;
class SystemNotice;

// The kinds of notices (TipKind). 1, 3, 5 and 7 are failures, which can pass
// every filter; only 1 and 3 are errors (error colours and icon).
namespace TipKinds
{
inline bool IsFailure(int kind)
{
    return kind == 1 || kind == 3 || kind == 5 || kind == 7;
}
inline bool IsError(int kind)
{
    return kind == 1 || kind == 3;
}
} // namespace TipKinds

struct TaskBarTipInfo
{
    TaskBarTipInfo();
    ~TaskBarTipInfo();
    TaskBarTipInfo(const TaskBarTipInfo&);
    TaskBarTipInfo& operator=(const TaskBarTipInfo&);

    wxString guid;
    wxString title;
    // Both with every "&" doubled, as the pop-up's labels take them.
    wxString message;
    wxString description;
    wxString address;
    bool error = false;
    int style = 0;
    // A window: destroyed through the toolkit, never through the record.
    TaskBarTip* tip = nullptr;
    // Shared by copies of the record; the last reference deletes it (which
    // leaves the notice on the desktop until its display time ends).
    std::shared_ptr<SystemNotice> notification;
};

#include "ModalWindows.h"

#include <dlfcn.h>

#include <functional>
#include <iterator>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/weakref.h>

namespace
{
// How soon the end looks again whether the window it ended has returned.
constexpr int kEndStepMs = 50;

// GTK's answer of a dialog closed by the window manager.
constexpr int kGtkResponseDeleteEvent = -4;

// The toolkit's message boxes (and colour chooser) are GTK's own dialogs,
// run in GTK's loop rather than the toolkit's: they end by a response, as
// when the user closes them. The functions come from the GTK library the
// toolkit has loaded; its headers are not needed for three calls.
bool EndGtkDialog(wxDialog* dialog)
{
    using TypeFunction = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using Response = void (*)(void*, int);
    static const auto dialogType = reinterpret_cast<TypeFunction>(dlsym(RTLD_DEFAULT, "gtk_dialog_get_type"));
    static const auto isA = reinterpret_cast<IsA>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    static const auto response = reinterpret_cast<Response>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    void* widget = dialog->GetHandle();
    if (widget == nullptr || dialogType == nullptr || isA == nullptr || response == nullptr ||
        !isA(widget, dialogType()))
        return false;
    response(widget, kGtkResponseDeleteEvent);
    return true;
}

struct OpenWindow
{
    wxWeakRef<wxDialog> dialog;
    wxDialog* key = nullptr; // the dialog as the hook named it
    int depth = 1;           // a chooser may enter the hook once more for its base
    bool ended = false;
};

class Tracker : public wxModalDialogHook
{
public:
    std::vector<OpenWindow> open;

    void Prune()
    {
        for (auto it = open.begin(); it != open.end();)
            it = it->dialog ? it + 1 : open.erase(it);
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (!open.empty() && open.back().key == dialog)
            ++open.back().depth;
        else
            open.push_back({dialog, dialog, 1, false});
        return wxID_NONE;
    }

    void Exit(wxDialog* dialog) override
    {
        for (auto it = open.rbegin(); it != open.rend(); ++it)
        {
            if (it->key != dialog)
                continue;
            if (--it->depth == 0)
                open.erase(std::next(it).base());
            return;
        }
    }
};

class EndStep : public wxTimer
{
public:
    std::function<void()> then;
    void Notify() override;
};

Tracker* g_tracker = nullptr;
EndStep* g_step = nullptr;

// Asks the innermost window to end, once.
void EndInnermost()
{
    OpenWindow& top = g_tracker->open.back();
    if (top.ended)
        return;
    top.ended = true;
    wxDialog* dialog = top.dialog.get();
    if (dialog->IsModal())
        dialog->EndModal(wxID_CANCEL);
    else
        EndGtkDialog(dialog);
}

void EndStep::Notify()
{
    g_tracker->Prune();
    if (!g_tracker->open.empty())
    {
        EndInnermost();
        StartOnce(kEndStepMs);
        return;
    }
    std::function<void()> call;
    call.swap(then);
    if (call)
        call();
}
} // namespace

namespace ModalWindows
{
void Track()
{
    if (g_tracker != nullptr)
        return;
    // Kept for the whole run: the toolkit's list of hooks holds it.
    g_tracker = new Tracker();
    g_tracker->Register();
    g_step = new EndStep();
}

bool AnyOpen()
{
    if (g_tracker == nullptr)
        return false;
    g_tracker->Prune();
    return !g_tracker->open.empty();
}

void EndAllThen(std::function<void()> then)
{
    if (!AnyOpen())
    {
        if (g_step != nullptr)
        {
            g_step->Stop();
            g_step->then = nullptr;
        }
        then();
        return;
    }
    g_step->then = std::move(then);
    EndInnermost();
    g_step->StartOnce(kEndStepMs);
}
} // namespace ModalWindows

#include "ModalWindows.h"

#include <functional>
#include <iterator>
#include <vector>

#include <wx/dialog.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "GtkFunction.h"

namespace
{
// How soon the end looks again whether the window it ended has returned.
constexpr int kEndStepMs = 50;

// GTK's answer of a dialog closed by the window manager.
constexpr int kGtkResponseDeleteEvent = -4;

// The toolkit's message boxes (and colour chooser) are GTK's own dialogs,
// run in GTK's loop rather than the toolkit's: they end by a response, as
// when the user closes them.
bool EndGtkDialog(wxDialog* dialog)
{
    using TypeFunction = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using Response = void (*)(void*, int);
    static const auto dialogType = GtkFunction<TypeFunction>("gtk_dialog_get_type");
    static const auto isA = GtkFunction<IsA>("g_type_check_instance_is_a");
    static const auto response = GtkFunction<Response>("gtk_dialog_response");
    void* widget = dialog->GetHandle();
    if (widget == nullptr || dialogType == nullptr || isA == nullptr || response == nullptr ||
        !isA(widget, dialogType()))
        return false;
    response(widget, kGtkResponseDeleteEvent);
    return true;
}

// Takes the pop-up menu down as a click elsewhere does; the toolkit's menu
// loop ends once GTK has hidden it, and also should GTK not have.
void DismissMenu(wxMenu& menu)
{
    static const auto deactivate = GtkFunction<void (*)(void*)>("gtk_menu_shell_deactivate");
    if (deactivate != nullptr && menu.m_menu != nullptr)
        deactivate(menu.m_menu);
    menu.m_popupShown = false;
}

// Gives the drag up as Escape does: GTK ends it and the toolkit's drag loop
// returns with nothing dropped.
void CancelDrag(wxDropSource& source)
{
    static const auto cancel = GtkFunction<void (*)(void*)>("gtk_drag_cancel");
    if (cancel != nullptr && source.m_dragContext != nullptr)
        cancel(source.m_dragContext);
    else
        source.m_waiting = false;
}

struct OpenWindow
{
    wxWeakRef<wxDialog> dialog;
    wxDialog* key = nullptr; // the dialog as the hook named it
    int depth = 1;           // a chooser may enter the hook once more for its base
    bool ended = false;
    // A pop-up menu or a drag: its number, and how it is ended.
    unsigned loop = 0;
    std::function<void()> end;
};

class Tracker : public wxModalDialogHook
{
public:
    std::vector<OpenWindow> open;
    unsigned lastLoop = 0;

    // Forgets the dialogs that are gone; a loop stays until it returned.
    void Prune()
    {
        for (auto it = open.begin(); it != open.end();)
            it = it->loop != 0 || it->dialog ? it + 1 : open.erase(it);
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (!open.empty() && open.back().key == dialog)
            ++open.back().depth;
        else
        {
            OpenWindow window;
            window.dialog = dialog;
            window.key = dialog;
            open.push_back(std::move(window));
        }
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
    if (top.loop != 0)
    {
        const std::function<void()> end = top.end;
        end();
        return;
    }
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

// Runs a nested loop of the toolkit (run returns when it is over), listed as
// the innermost open window meanwhile.
void RunLoop(const std::function<void()>& run, std::function<void()> end)
{
    if (g_tracker == nullptr)
    {
        run();
        return;
    }
    const unsigned number = ++g_tracker->lastLoop;
    OpenWindow loop;
    loop.loop = number;
    loop.end = std::move(end);
    g_tracker->open.push_back(std::move(loop));
    struct Unlist
    {
        unsigned number;
        ~Unlist()
        {
            auto& open = g_tracker->open;
            for (auto it = open.begin(); it != open.end(); ++it)
                if (it->loop == number)
                {
                    open.erase(it);
                    return;
                }
        }
    } unlist{number};
    run();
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

bool DialogOpen()
{
    if (g_tracker == nullptr)
        return false;
    g_tracker->Prune();
    for (const OpenWindow& window : g_tracker->open)
        if (window.loop == 0)
            return true;
    return false;
}

wxDialog* InnermostDialog()
{
    if (g_tracker == nullptr)
        return nullptr;
    g_tracker->Prune();
    for (auto it = g_tracker->open.rbegin(); it != g_tracker->open.rend(); ++it)
        if (it->loop == 0 && it->dialog)
            return it->dialog.get();
    return nullptr;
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

void PopupMenu(wxWindow& window, wxMenu& menu, const wxPoint& pos)
{
    RunLoop([&] { window.PopupMenu(&menu, pos); }, [&menu] { DismissMenu(menu); });
}

int DoDragDrop(wxDropSource& source, int flags)
{
    wxDragResult result = wxDragNone;
    RunLoop([&] { result = source.DoDragDrop(flags); }, [&source] { CancelDrag(source); });
    return result;
}
} // namespace ModalWindows

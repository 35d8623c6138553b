#include "KeyboardDriver.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "DisplaySettle.h"
#include "EventPump.h"
#include "TestLimits.h"

// Counts the keys other than modifiers that reached the program. The toolkit
// hands a key to its top-level window first (wxEVT_CHAR_HOOK), then within
// the same dispatch to the focused control, its input method and the menus'
// accelerators; so once the key has been seen and its dispatch has ended,
// the program has done all it does with it. (Its release may never show: a
// command may disable the windows while it runs.)
class KeyCounter : public wxEventFilter
{
public:
    KeyCounter() { wxEvtHandler::AddFilter(this); }
    ~KeyCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_CHAR_HOOK)
        {
            const int code = static_cast<wxKeyEvent&>(event).GetKeyCode();
            if (code != WXK_SHIFT && code != WXK_CONTROL && code != WXK_ALT && code != WXK_RAW_CONTROL &&
                code != WXK_WINDOWS_LEFT && code != WXK_WINDOWS_RIGHT)
                ++count;
        }
        return Event_Skip;
    }
    int count = 0;
};

KeyboardDriver::KeyboardDriver() : m_counter(std::make_unique<KeyCounter>()) {}

KeyboardDriver::~KeyboardDriver() = default;

bool KeyboardDriver::Focus(wxWindow* window)
{
    if (window == nullptr)
        return false;
    wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    if (top == nullptr)
        return false;
    if (!top->IsShown())
        top->Show();
    SettleDisplay();
    // Without a window manager the keyboard follows the pointer.
    wxUIActionSimulator input;
    input.MouseMove(top->GetScreenRect().GetPosition() + wxPoint(top->GetSize().x / 2, top->GetSize().y / 2));
    top->Raise();
    SettleDisplay();
    // A top-level window keeps the focus where it puts it itself.
    if (window != top)
        window->SetFocus();
    return PumpUntil(
        [window]
        {
            SettleDisplay();
            for (wxWindow* focused = wxWindow::FindFocus(); focused != nullptr;
                 focused = focused->GetParent())
                if (focused == window)
                    return true;
            return false;
        },
        kEffectMs);
}

void KeyboardDriver::Press(int keycode, int modifiers)
{
    // Menu entries follow the window's state at idle time, as they would
    // before a person's key arrives.
    wxTheApp->ProcessIdle();
    const int expected = m_counter->count + 1;
    {
        wxUIActionSimulator input;
        input.Char(keycode, modifiers);
    }
    EXPECT_TRUE(PumpUntil(
        [this, expected]
        {
            SettleDisplay();
            return m_counter->count >= expected;
        },
        kEffectMs))
        << "key " << keycode << " with " << modifiers << " did not reach the program";
    SettleDisplay();
    PumpPending();
}

bool KeyboardDriver::PressUntil(int keycode, int modifiers, const std::function<bool()>& done)
{
    wxTheApp->ProcessIdle();
    {
        wxUIActionSimulator input;
        input.Char(keycode, modifiers);
    }
    const bool happened = PumpUntil(
        [&done]
        {
            SettleDisplay();
            return done();
        },
        kEffectMs);
    PumpPending();
    return happened;
}

bool KeyboardDriver::SetLayout(const wxString& layout)
{
    const wxScopedCharBuffer name = layout.utf8_str();
    const char* const argv[] = {"setxkbmap", name.data(), nullptr};
    const long status = wxExecute(argv, wxEXEC_SYNC | wxEXEC_NODISABLE);
    SettleDisplay();
    PumpPending();
    return status == 0;
}

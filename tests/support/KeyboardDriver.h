// Presses keys through the display (the toolkit's UI action simulator, XTest
// underneath), so that a key reaches the focused control with everything the
// toolkit and the desktop do on its way: key bindings, input method, menu
// accelerators and the display's keymap. A posted event skips all of that.
//
// The keyboard focus and the keymap belong to the whole display: tests that
// press keys must not run beside other window tests (CMake's ALONE list).
//
//   KeyboardDriver keys;
//   ASSERT_TRUE(keys.Focus(list));
//   keys.Press(WXK_DELETE);
//   keys.Press(',', wxMOD_SHIFT); // '<' as a US keyboard types it
#pragma once

#include <functional>
#include <memory>

#include <wx/string.h>

class wxUIActionSimulator;
class wxWindow;
class KeyCounter;

class KeyboardDriver
{
public:
    KeyboardDriver();
    ~KeyboardDriver();
    KeyboardDriver(const KeyboardDriver&) = delete;
    KeyboardDriver& operator=(const KeyboardDriver&) = delete;

    // Puts the pointer into the window's top-level window, raises it and
    // gives the keyboard focus to the window (a top-level window keeps its
    // own choice); false when the toolkit does not report the window (or one
    // of its children) focused in time.
    bool Focus(wxWindow* window);
    // Presses and releases the key (a toolkit key code, or the character of a
    // key of the keymap) with the modifiers held, then runs the event loop
    // until the program has handled the key.
    void Press(int keycode, int modifiers = 0);
    // Presses and releases the key for a window the toolkit runs itself (an
    // open menu takes the keyboard, and the program sees no key event), then
    // runs the event loop until done() holds; false when it did not in time.
    bool PressUntil(int keycode, int modifiers, const std::function<bool()>& done);

    // Switches the display's keymap to the XKB layout ("us", "de"); false
    // when setxkbmap fails. Presses made afterwards follow it.
    static bool SetLayout(const wxString& layout);

private:
    std::unique_ptr<KeyCounter> m_counter;
};

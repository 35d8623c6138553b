// A person at an X display, through a connection of its own: sees areas of
// the screen as they are shown (every window on top drawn in), and presses
// keys and clicks through the display's test extension, as the keyboard and
// the mouse would. A test of a whole program tells by it what the program
// really drew, not what its toolkit only holds.
//
//   DisplayUser person(":7");
//   const wxRect inside = person.WindowArea(window);
//   std::vector<uint32_t> before = person.Read(inside);
//   person.PressKeys({"Alt_L", "F5"});
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

class DisplayUser
{
public:
    // display as X names it (":7"); IsOpen() tells whether it was reached.
    explicit DisplayUser(const std::string& display);
    ~DisplayUser();
    DisplayUser(const DisplayUser&) = delete;
    DisplayUser& operator=(const DisplayUser&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    // Where the inside of a window (its X id) lies on the screen; empty
    // when the window is unknown.
    wxRect WindowArea(unsigned long window) const;
    // The numbers a window's property of 32-bit items holds
    // ("_NET_FRAME_EXTENTS"); window 0: the screen's root window
    // ("_NET_WORKAREA"). Empty when it has none.
    std::vector<long> Numbers(unsigned long window, const std::string& property) const;
    // The pixels of an area of the screen, row by row, each 0xRRGGBB; empty
    // when it cannot be read.
    std::vector<uint32_t> Read(const wxRect& area) const;
    // Presses the keys (X key names: "Alt_L", "F5", "Down") in order, then
    // lets them go in reverse; false when a name is unknown.
    bool PressKeys(const std::vector<std::string>& names) const;
    // Moves the pointer to the point of the screen and clicks the left
    // button there.
    bool Click(int x, int y) const;
    // Moves the pointer to the point of the screen.
    bool MoveTo(int x, int y) const;
    // Moves the pointer to the point of the screen and holds the left button
    // down there; Release lets it go where the pointer is then. Moved
    // between them (MoveTo), the pointer drags what it pressed: a window's
    // title bar, its window. Each returns once the display took it.
    bool Press(int x, int y) const;
    bool Release() const;

private:
    void* m_display = nullptr;
};

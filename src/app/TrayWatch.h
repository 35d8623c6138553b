// Tells when a system tray appears on the display or goes away. A tray's
// manager owns the X selection _NET_SYSTEM_TRAY_S<screen> (the system tray
// protocol); the X server reports each change of that selection's owner (its
// XFixes extension) among the toolkit's own events, so that nobody has to
// ask the display again and again. On a display that is not X11, or without
// XFixes, nothing is reported.
#pragma once

#include <functional>

class TrayWatch
{
public:
    // onChange runs on the window's thread from within the toolkit's event
    // filter whenever the tray's owner changed: it should only post what
    // follows.
    explicit TrayWatch(std::function<void()> onChange);
    ~TrayWatch();
    TrayWatch(const TrayWatch&) = delete;
    TrayWatch& operator=(const TrayWatch&) = delete;

    bool IsWatching() const { return m_watching; }

private:
    static int Filter(void* xevent, void* event, void* self);

    std::function<void()> m_onChange;
    unsigned long m_selection = 0; // the selection's atom
    int m_eventBase = 0;           // XFixes' first event number
    bool m_watching = false;
};

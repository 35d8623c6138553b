// A client of an X display, for tests of what another program does to the
// windows of the one under test (a tray that ends, a window manager, any
// other client: each may destroy any window on the display), and of the
// requests the program under test makes on them: a connection of its own to
// the display, or the toolkit's own connection in this process. Through the
// display library loaded with the toolkit (the build machines have no X
// headers). A request that fails on a connection of its own goes to the
// process's X error handler as any other.
#pragma once

#include <string>

class XClient
{
public:
    // A connection of its own to the display (":7"; empty: the one DISPLAY
    // names), closed with the object.
    explicit XClient(const std::string& display);
    // The toolkit's connection in this process, left open.
    static XClient Toolkit();
    ~XClient();
    XClient(XClient&& other) noexcept;
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;
    XClient& operator=(XClient&&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    // The display library's connection (a Display*).
    void* Connection() const { return m_display; }
    unsigned long Root() const;

    // A window of its own, 10 by 10, inside the parent (0: the root); 0
    // when it could not be made.
    unsigned long CreateWindow(unsigned long parent = 0) const;
    // Requests on a window (made, not waited for).
    void Destroy(unsigned long window) const;
    void Map(unsigned long window) const;
    void Unmap(unsigned long window) const;
    void Resize(unsigned long window, unsigned width, unsigned height) const;
    // A property of the tests' own changed on the window.
    void ChangeProperty(unsigned long window) const;
    // Moves the window into the parent.
    void Reparent(unsigned long window, unsigned long parent) const;
    // The window's parent, 0 when the window is not there.
    unsigned long Parent(unsigned long window) const;
    // Waits until the X server handled every request made so far: the
    // errors of those that failed have come to the error handler.
    void Sync() const;
    // Holds the whole display for this client: the server handles the
    // requests of no other client until Ungrab.
    void Grab() const;
    void Ungrab() const;
    // Ends the connection, as a program's end does: the server destroys
    // every window of its own (and every window within them).
    void Close();

private:
    XClient(void* display, bool owned) : m_display(display), m_owned(owned) {}

    void* m_display = nullptr;
    bool m_owned = false;
};

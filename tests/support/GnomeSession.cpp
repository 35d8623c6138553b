/*
 * Sets up and drives a GNOME session on top of RealSession, which supplies the starting, polling
 * and file writing used here. WriteSettings() puts down the session, its window manager's entry
 * and a bus configuration under the root; StartServices() then starts the private system bus from
 * that configuration. The bus socket's path comes from SystemBusSocket() each time, so the daemon,
 * the clients' environment and the wait agree on it.
 */
#include "GnomeSession.h"

#include <unistd.h>

#include "DaemonProcess.h"

namespace
{
// The session's name, and its window manager's entry.
const char* const kGnomeSessionName = "zvn";
// Stands in the session's RequiredComponents and, with ".desktop" added, as the entry's file name;
// the two must match for the component to be found.
const char* const kGnomeWindowManager = "zvn-window-manager";
// openbox's own settings (its mouse bindings: a title bar dragged moves the
// window), which the session's folders of settings do not hold.
const char* const kOpenboxSettings = "/etc/xdg/openbox/rc.xml";
} // namespace

GnomeSession::GnomeSession()
    : RealSession("gnome-session-bin and openbox",
                  {"gnome-session", "gnome-session-quit", "dbus-daemon", "dbus-send", "openbox"})
{
}

bool GnomeSession::WriteSettings(const std::string& root, std::string& why)
{
    // Kept because StartServices() is not given the root.
    m_root = root;
    // The window manager is the session's required component: the session
    // starts it first and waits until it joined.
    const std::string session = std::string("[GNOME Session]\nName=Zelvanor tests\nRequiredComponents=") +
                                kGnomeWindowManager + ";\n";
    const std::string manager = std::string("[Desktop Entry]\nType=Application\nName=Window manager\n"
                                            "Exec=openbox --config-file ") +
                                kOpenboxSettings +
                                "\nX-GNOME-Autostart-Phase=WindowManager\nX-GNOME-Provides=windowmanager\n"
                                "X-GNOME-Autostart-Notify=true\n";
    // Everything allowed to everyone: the bus serves the session alone.
    const std::string bus =
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
        "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>system</type><listen>unix:path=" +
        SystemBusSocket(root) +
        "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
        "<allow user=\"*\"/><allow own=\"*\"/><allow send_destination=\"*\"/>"
        "<allow receive_sender=\"*\"/></policy></busconfig>\n";
    // The first write that fails ends the chain, and the later files are not written.
    return WriteFile(System(root) + "/gnome-session/sessions", std::string(kGnomeSessionName) + ".session",
                     session, why) &&
           WriteFile(root + "/data/applications", std::string(kGnomeWindowManager) + ".desktop", manager,
                     why) &&
           WriteFile(root, "system-bus.conf", bus, why);
}

std::vector<std::pair<std::string, std::string>> GnomeSession::MoreVariables(const std::string& root) const
{
    // The root's data folder comes first, so the window manager's entry written there is found,
    // while the system's own data stays reachable behind it.
    return {{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + SystemBusSocket(root)},
            {"XDG_DATA_DIRS", root + "/data:/usr/local/share:/usr/share"}};
}

bool GnomeSession::StartServices(const std::vector<std::string>& environment, int log, int timeoutMs,
                                 std::string& why)
{
    // With --nofork the started process is the bus itself. A started daemon may not listen yet, so
    // the wait goes on until its socket exists; the session's clients need it from their start.
    const bool up =
        StartService({"dbus-daemon", "--nofork", "--config-file=" + m_root + "/system-bus.conf"}, environment,
                     log, why) &&
        PollUntil([&] { return ::access(SystemBusSocket(m_root).c_str(), F_OK) == 0; }, timeoutMs);
    if (!up)
        why = "the session's system bus did not start: " + why + Output();
    return up;
}

std::vector<std::string> GnomeSession::Command(const std::string&) const
{
    return {"gnome-session", "--builtin", std::string("--session=") + kGnomeSessionName,
            "--disable-acceleration-check"};
}

bool GnomeSession::HasClient(pid_t pid)
{
    return ListsClientOfGnomeManager(pid);
}

bool GnomeSession::LogOut(std::string& why)
{
    return Run({"gnome-session-quit", "--logout", "--no-prompt"}, why);
}

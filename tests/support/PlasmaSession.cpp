/*
 * Fits RealSession to Plasma by overriding its hooks for programs, settings, environment and start
 * command, and acts on the running session through command-line tools and bus calls. What it
 * learns comes as text: the socket table for session clients, bus replies for tray items. The
 * service name that TrayItem finds is what ClickTrayItem takes. Settings go to .config under HOME,
 * whatever root the methods are given, so HOME must be the test's own folder by then.
 */
#include "PlasmaSession.h"

#include <cstdlib>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include <wx/filename.h>

#include "ChildProcess.h"
#include "DaemonProcess.h"
#include "TestLimits.h"

namespace
{
std::string Home()
{
    const char* home = std::getenv("HOME");
    return home != nullptr ? home : std::string();
}

// The lines a program prints to its end.
std::vector<std::string> Lines(const std::string& program, const std::vector<std::string>& args)
{
    // An empty list can mean that the program did not start as well as that it printed nothing.
    std::vector<std::string> lines;
    ChildProcess child;
    child.SetErrorFile("/dev/null");
    if (!child.Start(FindProgram(program), args))
        return lines;
    // The time limit is passed anew for each line, so it does not bound the listing as a whole.
    for (std::string line; child.ReadLine(line, kHelperStartMs);)
        lines.push_back(line);
    child.WaitForExit(kHelperStartMs);
    return lines;
}
} // namespace

// ss is among the programs because HasClient reads the socket table with it, qdbus because LogOut
// and ClickTrayItem call it.
PlasmaSession::PlasmaSession()
    : RealSession(
          "plasma-workspace, plasma-desktop-data, kwin-x11 and qdbus-qt5",
          {"startplasma-x11", "ksmserver", "kwin_x11", "plasmashell", "xembedsniproxy", "qdbus", "ss"})
{
}

std::string PlasmaSession::AutostartFolder()
{
    const std::string folder = Home() + "/.config/autostart";
    // The full mode also makes .config in a fresh HOME and accepts a folder that is there already.
    wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return folder;
}

std::string PlasmaSession::UserConfig(const std::string&) const
{
    return Home() + "/.config";
}

bool PlasmaSession::KeepsDesktopEntry(const std::string& name) const
{
    return name == "org.kde.plasmashell.desktop" || name == "xembedsniproxy.desktop";
}

bool PlasmaSession::WriteSettings(const std::string& root, std::string& why)
{
    // Qt takes a runtime folder only when it is the user's alone.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
        ::chmod(runtime, 0700);
    const std::string config = UserConfig(root);
    // The second file is written only if the first was, so the reason given is that of the first
    // failure.
    return WriteFile(config, "ksplashrc", "[KSplash]\nEngine=none\nTheme=None\n", why) &&
           WriteFile(config, "ksmserverrc", "[General]\nloginMode=emptySession\nconfirmLogout=false\n", why);
}

std::vector<std::pair<std::string, std::string>> PlasmaSession::MoreVariables(const std::string& root) const
{
    // Earlier folders in XDG_CONFIG_DIRS take precedence, so a file in the session's own system
    // folder wins over its namesake in /etc/xdg.
    return {{"XDG_CONFIG_DIRS", System(root) + ":/etc/xdg"},
            {"KWIN_COMPOSE", "N"},
            {"QT_QUICK_BACKEND", "software"},
            {"QT_XCB_GL_INTEGRATION", "none"}};
}

std::vector<std::string> PlasmaSession::Command(const std::string&) const
{
    return {"startplasma-x11"};
}

bool PlasmaSession::LogOut(std::string& why)
{
    return Run(
        {"qdbus", "org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface.logout", "0", "0", "0"},
        why);
}

// Joins the two ends of a connection by their socket numbers. If ksmserver's line has a known path
// as local address, number 500 and peer 501, then 501 goes into ksmserverPeers; if the program's
// line has number 501, that goes into programSockets, and the match gives true.
bool PlasmaSession::HasClient(pid_t pid)
{
    // "local/host:@/tmp/.ICE-unix/123,unix/host:/tmp/.ICE-unix/123": the
    // socket's path follows the last colon of an address.
    std::set<std::string> paths;
    std::stringstream addresses(Address());
    for (std::string address; std::getline(addresses, address, ',');)
        paths.insert(address.substr(address.rfind(':') + 1));
    // Each line: kind, state, queues, local address and its number, peer
    // address and its number, processes.
    std::set<std::string> ksmserverPeers, programSockets;
    // The closing comma keeps process 12 from matching "pid=123,".
    const std::string process = "pid=" + std::to_string(pid) + ",";
    for (const std::string& line : Lines("ss", {"-x", "-p", "-n"}))
    {
        std::stringstream fields(line);
        std::string kind, state, received, sent, local, number, peer, peerNumber;
        // The state test drops the heading and listening sockets; a line with fewer than eight
        // fields fails the extraction.
        if (!(fields >> kind >> state >> received >> sent >> local >> number >> peer >> peerNumber) ||
            state != "ESTAB")
            continue;
        if (paths.count(local) != 0)
            ksmserverPeers.insert(peerNumber);
        if (line.find(process) != std::string::npos)
            programSockets.insert(number);
    }
    // Compared only after the whole table was read, since either end may be listed first.
    for (const std::string& socket : programSockets)
        if (ksmserverPeers.count(socket) != 0)
            return true;
    return false;
}

std::string PlasmaSession::TrayItem(const std::string& title)
{
    // Each item as "service/StatusNotifierItem", in an array of strings.
    for (const std::string& line : Call(
             "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
             {"string:org.kde.StatusNotifierWatcher", "string:RegisteredStatusNotifierItems"}))
    {
        std::string item = ValueOf(line, "string");
        const size_t path = item.find('/');
        if (path == std::string::npos)
            continue;
        // ":1.42/StatusNotifierItem" leaves ":1.42", the service to ask for the title.
        item = item.substr(0, path);
        for (const std::string& named :
             Call(item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties.Get",
                  {"string:org.kde.StatusNotifierItem", "string:Title"}))
            if (ValueOf(named, "string") == title)
                return item;
    }
    return std::string();
}

bool PlasmaSession::ClickTrayItem(const std::string& item, int x, int y)
{
    // The reason for a failure is dropped here; the caller gets only the result.
    std::string why;
    return Run({"qdbus", item, "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate",
                std::to_string(x), std::to_string(y)},
               why);
}

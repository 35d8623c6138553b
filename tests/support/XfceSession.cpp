/*
 * Gives RealSession the parts that are particular to XFCE: the settings file, the settings
 * service, the session's command, and the ways to find a client and to log out. The settings go to
 * disk as an xfconf channel, which xfconfd serves to xfce4-session over the bus, so the service
 * has to be up before the session starts. Questions to the bus come back as lines of printed text,
 * which the methods here search.
 */
#include "XfceSession.h"

#include <fstream>

#include "DaemonProcess.h"

namespace
{
// The session's settings: a failsafe session that starts one program that
// ends at once (a session needs one), no agents, no lock, no question and no
// saved session at a log-out.
const char* const kXfceSettings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<channel name=\"xfce4-session\" version=\"1.0\">\n"
    "  <property name=\"general\" type=\"empty\">\n"
    "    <property name=\"FailsafeSessionName\" type=\"string\" value=\"Failsafe\"/>\n"
    "    <property name=\"SaveOnExit\" type=\"bool\" value=\"false\"/>\n"
    "    <property name=\"AutoSave\" type=\"bool\" value=\"false\"/>\n"
    "    <property name=\"PromptOnLogout\" type=\"bool\" value=\"false\"/>\n"
    "    <property name=\"LockCommand\" type=\"string\" value=\"\"/>\n"
    "  </property>\n"
    "  <property name=\"startup\" type=\"empty\">\n"
    "    <property name=\"ssh-agent\" type=\"empty\">"
    "<property name=\"enabled\" type=\"bool\" value=\"false\"/></property>\n"
    "    <property name=\"gpg-agent\" type=\"empty\">"
    "<property name=\"enabled\" type=\"bool\" value=\"false\"/></property>\n"
    "  </property>\n"
    "  <property name=\"shutdown\" type=\"empty\">\n"
    "    <property name=\"LockScreen\" type=\"bool\" value=\"false\"/>\n"
    "  </property>\n"
    "  <property name=\"sessions\" type=\"empty\">\n"
    "    <property name=\"Failsafe\" type=\"empty\">\n"
    "      <property name=\"IsFailsafe\" type=\"bool\" value=\"true\"/>\n"
    "      <property name=\"Count\" type=\"int\" value=\"1\"/>\n"
    "      <property name=\"Client0_Command\" type=\"array\"><value type=\"string\" "
    "value=\"true\"/></property>\n"
    "      <property name=\"Client0_Priority\" type=\"int\" value=\"15\"/>\n"
    "      <property name=\"Client0_PerScreen\" type=\"bool\" value=\"false\"/>\n"
    "    </property>\n"
    "  </property>\n"
    "</channel>\n";

// The program that serves the settings on the bus, as its activation file
// names it.
std::string SettingsServer()
{
    // The program's folder differs between systems and is usually not in PATH, so it is read from
    // here: "Exec=/a/xfconfd" gives "/a/xfconfd", the 5 characters of "Exec=" cut off. A missing
    // file reads no line and ends in the empty string.
    std::ifstream service("/usr/share/dbus-1/services/org.xfce.Xfconf.service");
    for (std::string line; std::getline(service, line);)
        if (line.rfind("Exec=", 0) == 0)
            return line.substr(5);
    return std::string();
}
} // namespace

XfceSession::XfceSession()
    : RealSession("xfce4-session", {"xfce4-session", "xfce4-session-logout", "iceauth"})
{
}

bool XfceSession::WriteSettings(const std::string& root, std::string& why)
{
    // xfconfd finds a channel by its file name, so this name and the channel's name in the XML
    // must stay equal. Count is 1 there, so the session reads the Client0_ properties alone; a
    // second program needs Client1_ ones and a Count of 2.
    return WriteFile(System(root) + "/xfce4/xfconf/xfce-perchannel-xml", "xfce4-session.xml", kXfceSettings,
                     why);
}

bool XfceSession::StartServices(const std::vector<std::string>& environment, int log, int timeoutMs,
                                std::string& why)
{
    const std::string server = SettingsServer();
    // Covers both a missing activation file and one that names a program that is not there.
    if (server.empty() || FindProgram(server).empty())
    {
        why = "xfconfd is not installed (scripts/install-deps installs xfce4-session)";
        return false;
    }
    // The settings service is on the bus before the session asks it.
    const bool up = StartService({server}, environment, log, why) &&
                    PollUntil(
                        [&]
                        {
                            // The bus answers with an error while nobody owns the name, which
                            // shows here as no lines. Asking for the owner does not make the bus
                            // start the service itself, as a call to the service could. The time
                            // limit applies to this wait alone.
                            return !Call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                         "org.freedesktop.DBus.GetNameOwner", {"string:org.xfce.Xfconf"})
                                        .empty();
                        },
                        timeoutMs);
    // The right side is read before the assignment, so a reason left by StartService is kept
    // within the new text.
    if (!up)
        why = "xfconfd did not come onto the session's bus: " + why + Output();
    return up;
}

std::vector<std::string> XfceSession::Command(const std::string&) const
{
    return {"xfce4-session"};
}

// Takes two steps, as the list holds only object paths: each client is then asked for the process
// id it gave the session manager. A client that set no ProcessID is never matched.
bool XfceSession::HasClient(pid_t pid)
{
    // Each listed as: object path "/org/xfce/SessionClients/..."; the
    // property as: variant string "1234".
    for (const std::string& listed :
         Call("org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager.ListClients"))
    {
        // Lines of the reply that hold no path are passed over.
        const std::string client = ValueOf(listed, "object path");
        if (client.empty())
            continue;
        // The reply carries the property's name as a string too; the value is on the line with
        // "variant". Whole texts are compared, so 123 does not match "1234".
        for (const std::string& line :
             Call("org.xfce.SessionManager", client, "org.xfce.Session.Client.GetSmProperties",
                  {"array:string:ProcessID"}))
            if (line.find("variant") != std::string::npos && ValueOf(line, "string") == std::to_string(pid))
                return true;
    }
    return false;
}

bool XfceSession::LogOut(std::string& why)
{
    // With --logout the command asks for the log-out directly, without showing its dialog, which
    // nobody would answer in a test.
    return Run({"xfce4-session-logout", "--logout"}, why);
}

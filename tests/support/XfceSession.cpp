#include "XfceSession.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include <wx/dir.h>
#include <wx/filename.h>

#include "ChildProcess.h"
#include "DaemonProcess.h"
#include "PrivateBus.h"
#include "TempDir.h"
#include "TestLimits.h"

namespace
{
// The session's settings: a failsafe session that starts one program that
// ends at once (a session needs one), no agents, no lock, no question and no
// saved session at a log-out.
const char* const kSessionSettings =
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

bool WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out);
}

// The program that serves the settings on the bus, as its activation file
// names it.
std::string SettingsServer()
{
    std::ifstream service("/usr/share/dbus-1/services/org.xfce.Xfconf.service");
    for (std::string line; std::getline(service, line);)
        if (line.rfind("Exec=", 0) == 0)
            return line.substr(5);
    return std::string();
}

} // namespace

XfceSession::XfceSession() = default;

XfceSession::~XfceSession()
{
    Stop();
}

bool XfceSession::Start(const std::string& display, int timeoutMs, std::string& why)
{
    for (const char* program : {"xfce4-session", "xfce4-session-logout", "iceauth"})
        if (FindProgram(program).empty())
        {
            why = std::string(program) + " is not installed (scripts/install-deps installs xfce4-session)";
            return false;
        }
    const std::string server = SettingsServer();
    if (server.empty() || FindProgram(server).empty())
    {
        why = "xfconfd is not installed (scripts/install-deps installs xfce4-session)";
        return false;
    }
    m_display = display;
    m_dir = std::make_unique<TempDir>("zvn-xfce");
    const std::string root(m_dir->Path().utf8_str());
    const std::string config = root + "/config", system = root + "/xdg", busDir = root + "/bus";
    for (const std::string& dir :
         {config, config + "/autostart", system, system + "/xfce4", system + "/xfce4/xfconf",
          system + "/xfce4/xfconf/xfce-perchannel-xml", busDir})
        wxFileName::Mkdir(wxString::FromUTF8(dir), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    if (!WriteText(system + "/xfce4/xfconf/xfce-perchannel-xml/xfce4-session.xml", kSessionSettings))
    {
        why = "the session's settings were not written";
        return false;
    }
    // The desktop's own autostart entries stay off (a keyring, a sound
    // server, a screen saver): an entry of the same name in the user's
    // folder says so. One of the session's own says where it listens.
    wxArrayString entries;
    if (wxDir::Exists("/etc/xdg/autostart"))
        wxDir::GetAllFiles("/etc/xdg/autostart", &entries, "*.desktop", wxDIR_FILES);
    for (const wxString& entry : entries)
        WriteText(config + "/autostart/" + std::string(wxFileName(entry).GetFullName().utf8_str()),
                  "[Desktop Entry]\nType=Application\nName=off\nHidden=true\n");
    const std::string addressFile = root + "/address";
    WriteText(config + "/autostart/zvn-session-address.desktop",
              "[Desktop Entry]\nType=Application\nName=address\nExec=sh -c 'echo \"$SESSION_MANAGER\" > " +
                  addressFile + ".part && mv " + addressFile + ".part " + addressFile + "'\n");

    m_busPid = PrivateBus::StartDaemon(busDir, m_bus, why);
    if (m_busPid < 0)
        return false;
    const std::vector<std::pair<std::string, std::string>> variables = {
        {"DISPLAY", display},        {"DBUS_SESSION_BUS_ADDRESS", m_bus}, {"XDG_CONFIG_HOME", config},
        {"XDG_CONFIG_DIRS", system}, {"XDG_CACHE_HOME", root + "/cache"}, {"XDG_DATA_HOME", root + "/data"},
        {"NO_AT_BRIDGE", "1"}};
    const std::vector<std::string> environment = EnvironmentWith(variables, {"SESSION_MANAGER"});
    const int log = ::open((root + "/session.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    m_settingsPid = SpawnDaemon({server}, environment, devNull, log, log, why);
    // The settings service is on the bus before the session asks it.
    const bool settingsUp =
        m_settingsPid > 0 &&
        PollUntil(
            [&]
            {
                // Its complaint that the name has no owner yet is no news.
                ChildProcess probe;
                return probe.Start(FindProgram("sh"),
                                   {"-c", "exec dbus-send \"$@\" 2>/dev/null", "dbus-send", "--bus=" + m_bus,
                                    "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus.GetNameOwner", "string:org.xfce.Xfconf"}) &&
                       probe.WaitForExit(timeoutMs) == 0;
            },
            timeoutMs);
    if (settingsUp)
        m_sessionPid = SpawnDaemon({"xfce4-session"}, environment, devNull, log, log, why);
    ::close(devNull);
    if (log >= 0)
        ::close(log);
    if (!settingsUp)
    {
        why = "xfconfd did not come onto the session's bus: " + why + Output();
        return false;
    }
    if (m_sessionPid < 0)
        return false;
    if (!PollUntil([&] { return !ReadWholeFile(addressFile).empty() || !Running(); }, timeoutMs) ||
        !Running())
    {
        why = "xfce4-session did not start its session: " + Output();
        return false;
    }
    m_address = ReadWholeFile(addressFile);
    while (!m_address.empty() && (m_address.back() == '\n' || m_address.back() == '\r'))
        m_address.pop_back();
    return !m_address.empty();
}

void XfceSession::Stop()
{
    TerminateDaemon(m_sessionPid);
    TerminateDaemon(m_settingsPid);
    TerminateDaemon(m_busPid);
}

std::vector<std::string> XfceSession::Call(const std::string& path, const std::string& method,
                                           const std::vector<std::string>& args)
{
    std::vector<std::string> command = {"--bus=" + m_bus, "--print-reply", "--dest=org.xfce.SessionManager",
                                        path, method};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<std::string> lines;
    ChildProcess call;
    if (!call.Start(FindProgram("dbus-send"), command))
        return lines;
    for (std::string line; call.ReadLine(line, kHelperStartMs);)
        lines.push_back(line);
    call.WaitForExit(kHelperStartMs);
    return lines;
}

bool XfceSession::HasClient(const std::string& name)
{
    // Each listed as: object path "/org/xfce/SessionClients/..."; each
    // value as: variant string "/path/of/program".
    const auto quoted = [](const std::string& line, const char* kind) -> std::string
    {
        const size_t at = line.find(kind);
        if (at == std::string::npos)
            return std::string();
        const size_t start = line.find('"', at);
        const size_t end = line.rfind('"');
        return start != std::string::npos && end > start ? line.substr(start + 1, end - start - 1)
                                                         : std::string();
    };
    for (const std::string& listed : Call("/org/xfce/SessionManager", "org.xfce.Session.Manager.ListClients"))
    {
        const std::string client = quoted(listed, "object path");
        if (client.empty())
            continue;
        for (const std::string& line :
             Call(client, "org.xfce.Session.Client.GetSmProperties", {"array:string:Program"}))
        {
            const std::string program = quoted(line, "variant");
            if (program.size() >= name.size() &&
                program.compare(program.size() - name.size(), name.size(), name) == 0)
                return true;
        }
    }
    return false;
}

bool XfceSession::Running()
{
    if (m_sessionPid > 0 && DaemonExited(m_sessionPid))
        m_sessionPid = -1;
    return m_sessionPid > 0;
}

bool XfceSession::LogOut(std::string& why)
{
    ChildProcess command;
    const std::vector<std::string> args = {"DISPLAY=" + m_display, "DBUS_SESSION_BUS_ADDRESS=" + m_bus,
                                           FindProgram("xfce4-session-logout"), "--logout"};
    if (!command.Start(FindProgram("env"), args))
    {
        why = "xfce4-session-logout did not start";
        return false;
    }
    const int status = command.WaitForExit(kHelperStartMs);
    if (status != 0)
        why = "xfce4-session-logout ended with " + std::to_string(status);
    return status == 0;
}

std::string XfceSession::Output() const
{
    return m_dir ? ReadWholeFile(std::string(m_dir->Path().utf8_str()) + "/session.log") : std::string();
}

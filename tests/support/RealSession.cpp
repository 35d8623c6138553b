/*
 * Brings up a desktop session manager on a given display with its own bus, settings folder and
 * log, and talks to it over that bus. Start() is the fixed sequence, and subclasses fill in its
 * steps: settings, extra variables, services and the command line. The session reports its address
 * through an autostart entry that writes it to a file, which Start() waits for. Call() and Run()
 * then use the bus address and display that Start() stored, so they need a started session. Stop()
 * ends the processes, while the folder with the log stays until the next Start() or the
 * destructor.
 */
#include "RealSession.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include "ChildProcess.h"
#include "DaemonProcess.h"
#include "PrivateBus.h"
#include "TempDir.h"
#include "TestLimits.h"

namespace
{
bool WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    // A file that could not be opened makes the write fail too, so this one test covers both.
    return static_cast<bool>(out);
}
} // namespace

RealSession::RealSession(std::string package, std::vector<std::string> programs)
    : m_package(std::move(package)), m_programs(std::move(programs))
{
}

RealSession::~RealSession()
{
    // The subclass's part is already gone here, so Stop() must not come to rely on an overridable
    // method.
    Stop();
}

std::vector<std::pair<std::string, std::string>> RealSession::MoreVariables(const std::string&) const
{
    return {};
}

bool RealSession::KeepsDesktopEntry(const std::string&) const
{
    return false;
}

bool RealSession::StartServices(const std::vector<std::string>&, int, int, std::string&)
{
    // Success by default, so that a session without services goes straight on to its command.
    return true;
}

bool RealSession::WriteFile(const std::string& folder, const std::string& name, const std::string& text,
                            std::string& why)
{
    // The result is not looked at: an existing folder is fine, and a missing one shows itself when
    // the file cannot be written.
    wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    if (WriteText(folder + "/" + name, text))
        return true;
    why = "the session's settings were not written";
    return false;
}

// After a false return, whatever was already started still belongs to the object and is ended by
// Stop().
bool RealSession::Start(const std::string& display, int timeoutMs, std::string& why)
{
    // Checked before anything is created, so a missing program leaves no folder or process behind.
    for (const std::string& program : m_programs)
        if (FindProgram(program).empty())
        {
            why = program + " is not installed (scripts/install-deps installs " + m_package + ")";
            return false;
        }
    m_display = display;
    m_dir = std::make_unique<TempDir>("zvn-session");
    const std::string root(m_dir->Path().utf8_str());
    const std::string config = UserConfig(root), busDir = root + "/bus";
    for (const std::string& dir : {config, config + "/autostart", System(root), busDir})
        wxFileName::Mkdir(wxString::FromUTF8(dir), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    if (!WriteSettings(root, why))
        return false;
    // The desktop's own autostart entries stay off (a keyring, a sound
    // server, a screen saver): an entry of the same name in the user's
    // folder says so. One of the session's own says where it listens.
    wxArrayString entries;
    if (wxDir::Exists("/etc/xdg/autostart"))
        wxDir::GetAllFiles("/etc/xdg/autostart", &entries, "*.desktop", wxDIR_FILES);
    for (const wxString& entry : entries)
    {
        const std::string name(wxFileName(entry).GetFullName().utf8_str());
        // The file name alone decides, because an entry overrides the system's one only under the
        // same name.
        if (!KeepsDesktopEntry(name))
            WriteText(config + "/autostart/" + name,
                      "[Desktop Entry]\nType=Application\nName=off\nHidden=true\n");
    }
    const std::string addressFile = root + "/address";
    // The address is written to a .part file and then renamed, so the poll below sees either no
    // file or a complete one.
    WriteText(config + "/autostart/zvn-session-address.desktop",
              "[Desktop Entry]\nType=Application\nName=address\nExec=sh -c 'echo \"$SESSION_MANAGER\" > " +
                  addressFile + ".part && mv " + addressFile + ".part " + addressFile + "'\n");

    // The bus has to run before the environment is put together, since its address is one of the
    // variables.
    m_busPid = PrivateBus::StartDaemon(busDir, m_bus, why, ActivatesServices());
    if (m_busPid < 0)
        return false;
    std::vector<std::pair<std::string, std::string>> variables = {{"DISPLAY", display},
                                                                  {"DBUS_SESSION_BUS_ADDRESS", m_bus},
                                                                  {"XDG_CONFIG_HOME", config},
                                                                  {"XDG_CONFIG_DIRS", System(root)},
                                                                  {"XDG_CACHE_HOME", root + "/cache"},
                                                                  {"XDG_DATA_HOME", root + "/data"},
                                                                  {"NO_AT_BRIDGE", "1"}};
    for (auto& variable : MoreVariables(root))
    {
        // A subclass's variable replaces the common one of the same name instead of being added
        // beside it, so no name occurs twice with two values.
        const auto same = std::find_if(variables.begin(), variables.end(),
                                       [&](const auto& set) { return set.first == variable.first; });
        if (same != variables.end())
            same->second = std::move(variable.second);
        else
            variables.push_back(std::move(variable));
    }
    const std::vector<std::string> environment = EnvironmentWith(variables, {"SESSION_MANAGER"});
    const int log = ::open((root + "/session.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The result is kept rather than returned at once, so that the log is closed on both paths
    // before the function leaves.
    const bool servicesUp = StartServices(environment, log, timeoutMs, why);
    if (servicesUp)
    {
        const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        m_sessionPid = SpawnDaemon(Command(root), environment, devNull, log, log, why);
        ::close(devNull);
    }
    if (log >= 0)
        ::close(log);
    if (!servicesUp || m_sessionPid < 0)
        return false;
    // Polling also stops when the session ends, to avoid waiting out the whole timeout. The second
    // Running() then tells the two cases apart, and also turns down a session that wrote its
    // address and ended right after.
    if (!PollUntil([&] { return !ReadWholeFile(addressFile).empty() || !Running(); }, timeoutMs) ||
        !Running())
    {
        why = Command(root).front() + " did not start its session: " + Output();
        return false;
    }
    m_address = ReadWholeFile(addressFile);
    // echo ends the address with a newline, which must not become part of SESSION_MANAGER. If the
    // session had set no address, the file holds only that newline, so the string becomes empty
    // and Start() returns false.
    while (!m_address.empty() && (m_address.back() == '\n' || m_address.back() == '\r'))
        m_address.pop_back();
    return !m_address.empty();
}

bool RealSession::StartService(const std::vector<std::string>& command,
                               const std::vector<std::string>& environment, int log, std::string& why)
{
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = SpawnDaemon(command, environment, devNull, log, log, why);
    ::close(devNull);
    if (pid > 0)
        m_services.push_back(pid);
    return pid > 0;
}

void RealSession::Stop()
{
    // The session goes before the services it may use, and the bus goes last because the others
    // are connected to it.
    TerminateDaemon(m_sessionPid);
    for (pid_t& pid : m_services)
        TerminateDaemon(pid);
    m_services.clear();
    TerminateDaemon(m_busPid);
}

// Each element of args is passed to dbus-send as it stands, so the caller writes it in that tool's
// "type:value" form. A failed call and a program that did not start both give no lines.
std::vector<std::string> RealSession::Call(const std::string& destination, const std::string& path,
                                           const std::string& method, const std::vector<std::string>& args)
{
    std::vector<std::string> command = {"--bus=" + m_bus, "--print-reply", "--dest=" + destination, path,
                                        method};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<std::string> lines;
    ChildProcess call;
    // Its complaint of a name without an owner yet, or of a call the
    // session does not know, is no news: the reply is empty.
    call.SetErrorFile("/dev/null");
    if (!call.Start(FindProgram("dbus-send"), command))
        return lines;
    // The time limit is given anew for each line, not for the reply as a whole.
    for (std::string line; call.ReadLine(line, kHelperStartMs);)
        lines.push_back(line);
    call.WaitForExit(kHelperStartMs);
    return lines;
}

// The command must have at least one element, its program. The variables are set through env, so
// they hold for this one child and the test's own environment stays as it is.
bool RealSession::Run(const std::vector<std::string>& command, std::string& why)
{
    ChildProcess run;
    std::vector<std::string> args = {"DISPLAY=" + m_display, "DBUS_SESSION_BUS_ADDRESS=" + m_bus,
                                     FindProgram(command.front())};
    args.insert(args.end(), command.begin() + 1, command.end());
    if (!run.Start(FindProgram("env"), args))
    {
        why = command.front() + " did not start";
        return false;
    }
    const int status = run.WaitForExit(kHelperStartMs);
    // Only an exit status of 0 counts as success; anything else is named in the reason.
    if (status != 0)
        why = command.front() + " ended with " + std::to_string(status);
    return status == 0;
}

// Asks in two steps: first for the list of clients, then for the process id of each one. A client
// that leaves in between gives an empty reply and is passed over.
bool RealSession::ListsClientOfGnomeManager(pid_t pid)
{
    const std::string manager = "org.gnome.SessionManager";
    // Each listed as: object path "/org/gnome/SessionManager/Client3"; its
    // process as: uint32 1234.
    for (const std::string& listed :
         Call(manager, "/org/gnome/SessionManager", "org.gnome.SessionManager.GetClients"))
    {
        const std::string client = ValueOf(listed, "object path");
        // The reply's other lines, such as the header and the array's brackets, hold no object
        // path and are skipped.
        if (client.empty())
            continue;
        for (const std::string& line :
             Call(manager, client, "org.gnome.SessionManager.Client.GetUnixProcessId"))
            if (ValueOf(line, "uint32") == std::to_string(pid))
                return true;
    }
    return false;
}

// For kind "uint32", the line "   uint32 1234" gives 1234. For "object path", the text after the
// kind is quoted, and the quotes are taken off.
std::string RealSession::ValueOf(const std::string& line, const std::string& kind)
{
    const size_t at = line.find(kind + " ");
    if (at == std::string::npos)
        return std::string();
    std::string value = line.substr(at + kind.size() + 1);
    // The size test keeps a lone quotation mark from being taken as both the opening and the
    // closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

bool RealSession::Running()
{
    if (m_sessionPid > 0 && DaemonExited(m_sessionPid))
        m_sessionPid = -1;
    return m_sessionPid > 0;
}

std::string RealSession::Output() const
{
    // Empty before the first Start(). The services write to the same log, so their output appears
    // here too.
    return m_dir ? ReadWholeFile(std::string(m_dir->Path().utf8_str()) + "/session.log") : std::string();
}

/*
 * Runs a null-sink pulseaudio for a test and measures what is played into it. The constructor
 * makes the folder and turns the process's sound variables to it. Start() then spawns the server
 * and polls its socket, and StartRecording(), which needs that server, has parec write the sink's
 * monitor to a file. Loudest() and WaitForSound() read that file as it grows, while the stream
 * count comes from a pactl run for each question. The paths under m_path tie the parts together:
 * the socket, the client settings and the recording.
 */
#include "PrivateSoundServer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "DaemonProcess.h"
#include "TempDir.h"
#include "TestLimits.h"

namespace
{
using Clock = std::chrono::steady_clock;

// Start() gives the sink this name and StartRecording() listens to "zvn_null.monitor", so both
// must use the same constant.
const char* const kSink = "zvn_null";

// A real connection is tried because a socket file can exist while nobody listens on it. The
// connection is closed at once, so each probe costs the server one short-lived client.
bool Connectable(const std::string& socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed above and one byte less than the array is copied, so the path always
    // ends in a null byte. A path too long for the array would be cut short.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

// Runs a tool to its end and returns its standard output; false when it could
// not run or did not succeed.
bool Capture(const std::vector<std::string>& args, const std::vector<std::string>& env, std::string& output)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    std::string why;
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = SpawnDaemon(args, env, -1, pipeFds[1], quiet, why);
    ::close(pipeFds[1]);
    ::close(quiet);
    if (pid < 0)
    {
        ::close(pipeFds[0]);
        return false;
    }
    char buffer[4096];
    ssize_t n;
    // The pipe is drained before waitpid, since a child with more output than the pipe holds would
    // block and never exit. A read interrupted by a signal (n is -1, errno EINTR) is tried again
    // without appending.
    while ((n = ::read(pipeFds[0], buffer, sizeof(buffer))) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            output.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A tool killed by a signal has no exit status, so it counts as failed just as a non-zero
    // status does.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

PrivateSoundServer::PrivateSoundServer() : m_dir(std::make_unique<TempDir>("zvn-sound"))
{
    // Server() builds on m_path, so this must be set before the settings file and the variables
    // below are written.
    m_path = std::string(m_dir->Path().utf8_str());
    for (const char* sub : {"/home", "/run", "/state", "/config"})
        ::mkdir((m_path + sub).c_str(), 0700);
    {
        std::ofstream conf(m_path + "/client.conf");
        conf << "autospawn = no\n"
             << "default-server = " << Server() << "\n"
             << "cookie-file = " << m_path << "/cookie\n";
    }
    for (const auto& [name, value] :
         std::vector<std::pair<std::string, std::string>>{{"PULSE_SERVER", Server()},
                                                          {"PULSE_CLIENTCONFIG", m_path + "/client.conf"},
                                                          {"CANBERRA_DRIVER", "pulse"}})
    {
        const char* old = std::getenv(name.c_str());
        // The flag keeps a variable that was unset apart from one that was set but empty, so that
        // RestoreEnvironment() can remove the first and put back the second.
        m_savedEnv.push_back({name, {old != nullptr, old ? old : ""}});
        ::setenv(name.c_str(), value.c_str(), 1);
    }
}

PrivateSoundServer::~PrivateSoundServer()
{
    // The daemons are stopped while their folder still exists, since m_dir is destroyed only after
    // this body.
    Stop();
    RestoreEnvironment();
}

bool PrivateSoundServer::Installed(std::string& why)
{
    for (const char* tool : {"pulseaudio", "parec", "pactl"})
    {
        if (FindProgram(tool).empty())
        {
            why = std::string(tool) + " is not installed: scripts/install-deps installs it (pulseaudio only "
                                      "where PipeWire does not serve the desktop)";
            return false;
        }
    }
    return true;
}

// The path after "unix:" must stay the one Start() gives the protocol module and probes with
// Connectable().
std::string PrivateSoundServer::Server() const
{
    return "unix:" + m_path + "/native";
}

std::vector<std::string> PrivateSoundServer::ClientEnvironment() const
{
    return EnvironmentWith({{"PULSE_SERVER", Server()}, {"PULSE_CLIENTCONFIG", m_path + "/client.conf"}});
}

bool PrivateSoundServer::Start(std::string& why)
{
    const std::string logPath = m_path + "/server.log";
    // Opened for appending, so a server started again adds to the log, and the text in a failure's
    // reason can include earlier runs.
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // As root the daemon only warns; it needs no system mode, since nothing
    // but this test's clients ever talks to it.
    m_serverPid =
        SpawnDaemon({"pulseaudio", "--daemonize=no", "--system=no", "-n", "--use-pid-file=no",
                     "--exit-idle-time=-1", "--realtime=no", "--high-priority=no", "--disable-shm=yes",
                     "--log-target=stderr", std::string("--load=module-null-sink sink_name=") + kSink,
                     "--load=module-native-protocol-unix auth-anonymous=1 socket=" + m_path + "/native"},
                    EnvironmentWith({{"HOME", m_path + "/home"},
                                     {"XDG_RUNTIME_DIR", m_path + "/run"},
                                     {"XDG_CONFIG_HOME", m_path + "/config"},
                                     {"XDG_STATE_HOME", m_path + "/state"},
                                     {"PULSE_RUNTIME_PATH", m_path + "/run"},
                                     {"PULSE_STATE_PATH", m_path + "/state"},
                                     {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_path + "/no-bus"}},
                                    {"DISPLAY", "WAYLAND_DISPLAY", "PULSE_SERVER", "PULSE_CLIENTCONFIG"}),
                    -1, log, log, why);
    ::close(log);
    if (m_serverPid < 0)
        return false;

    const auto deadline = Clock::now() + std::chrono::milliseconds(kHelperStartMs);
    // The loop ends in one of three ways: a connection succeeds, the daemon exits early, or
    // kHelperStartMs runs out. The steady clock keeps a change of the system time from moving the
    // deadline.
    while (!Connectable(m_path + "/native"))
    {
        if (DaemonExited(m_serverPid) || Clock::now() > deadline)
        {
            m_serverPid = DaemonExited(m_serverPid) ? -1 : m_serverPid;
            TerminateDaemon(m_serverPid);
            why = "pulseaudio did not come up:\n" + ReadWholeFile(logPath);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void PrivateSoundServer::Stop()
{
    // The recorder goes first because it is a client of the server.
    TerminateDaemon(m_recorderPid);
    TerminateDaemon(m_serverPid);
}

bool PrivateSoundServer::StartRecording(std::string& why)
{
    const std::string recording = m_path + "/recording.raw";
    // Emptying the old recording matters twice: the wait below takes a size above zero as a sign
    // of new samples, and the read offset starts again at 0.
    const int out = ::open(recording.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int log =
        ::open((m_path + "/recorder.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // At 8000 samples a second of two bytes each, the file grows by 16000 bytes a second, and the
    // 20 ms latency asked for is about 320 bytes.
    m_recorderPid =
        SpawnDaemon({"parec", "--server=" + Server(), std::string("--device=") + kSink + ".monitor", "--raw",
                     "--format=s16le", "--rate=8000", "--channels=1", "--latency-msec=20"},
                    ClientEnvironment(), -1, out, log, why);
    ::close(out);
    ::close(log);
    m_readOffset = 0;
    m_loudest = 0;
    if (m_recorderPid < 0)
        return false;
    struct stat info
    {
    };
    const auto deadline = Clock::now() + std::chrono::milliseconds(kHelperStartMs);
    // A failed stat counts like an empty file, and both are polled again until the deadline.
    while (::stat(recording.c_str(), &info) != 0 || info.st_size == 0)
    {
        if (DaemonExited(m_recorderPid) || Clock::now() > deadline)
        {
            m_recorderPid = DaemonExited(m_recorderPid) ? -1 : m_recorderPid;
            TerminateDaemon(m_recorderPid);
            why = "parec recorded nothing:\n" + ReadWholeFile(m_path + "/recorder.log");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Each call reads only what was added since the last one, and m_loudest keeps the peak since
// StartRecording().
int PrivateSoundServer::Loudest()
{
    std::ifstream in(m_path + "/recording.raw", std::ios::binary);
    in.seekg(m_readOffset);
    unsigned char sample[2];
    // The offset moves by whole samples only, so a half-written sample at the end of the file is
    // read again by the next call.
    while (in.read(reinterpret_cast<char*>(sample), 2))
    {
        m_readOffset += 2;
        // The low byte comes first. Bytes 0x00 0x80 make 0x8000, which is -32768 as int16_t; its
        // absolute value 32768 fits because it is taken as an int.
        const int value = static_cast<int16_t>(sample[0] | (sample[1] << 8));
        m_loudest = std::max(m_loudest, std::abs(value));
    }
    return m_loudest;
}

bool PrivateSoundServer::WaitForSound(int level, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    // The sample must be strictly louder: with level 1000, a peak of 1000 keeps waiting and 1001
    // ends it. As the peak never falls, a sound heard earlier in the same recording satisfies this
    // at once.
    while (Loudest() <= level)
    {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

int PrivateSoundServer::PlaybackStreams()
{
    std::string output;
    if (!Capture({"pactl", "--server=" + Server(), "list", "short", "sink-inputs"}, ClientEnvironment(),
                 output))
        return -1;
    int lines = 0;
    // pactl's short list has one line per stream, so two streams give 2 and empty output gives 0.
    for (char c : output)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

bool PrivateSoundServer::WaitForPlaybackStreams(int count, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    // A failed query gives -1, which differs from any count of 0 or more, so it is simply asked
    // again. Each round runs pactl to its end, so the wait can outlast the timeout by one such
    // run.
    while (PlaybackStreams() != count)
    {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void PrivateSoundServer::RestoreEnvironment()
{
    for (const auto& [name, old] : m_savedEnv)
    {
        if (old.first)
            ::setenv(name.c_str(), old.second.c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    // With the list empty, a second call changes nothing.
    m_savedEnv.clear();
}

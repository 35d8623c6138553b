/*
 * Runs dunst as a child process on the private bus and reads the notifications back from the text
 * it prints. Start sends that output to a file in a temporary directory and waits until the
 * service's name has an owner. Received parses the whole file anew at each call, with Quoted and
 * Plain picking the fields out of a block. Stop ends the process but leaves the file, so the
 * notices can still be read afterwards.
 */
#include "NotificationDaemon.h"

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "DaemonProcess.h"
#include "EventPump.h"
#include "PrivateBus.h"
#include "TempDir.h"
#include "TestLimits.h"

namespace
{
constexpr const char* kServiceName = "org.freedesktop.Notifications";

// The quoted value of "key: '...'" from the block, which may span lines.
std::string Quoted(const std::string& block, const std::string& key, const std::string& nextKey)
{
    // The value ends where the next key's line begins, not at the next quote, since the text may
    // hold apostrophes and line breaks: "It's on" comes back whole. The leading tab ties the key
    // to the start of a line. nextKey must therefore be the key printed right after this one.
    const std::string open = "\t" + key + ": '";
    const size_t start = block.find(open);
    if (start == std::string::npos)
        return std::string();
    const size_t from = start + open.size();
    const size_t end = block.find("'\n\t" + nextKey + ":", from);
    return end == std::string::npos ? std::string() : block.substr(from, end - from);
}

std::string Plain(const std::string& block, const std::string& key)
{
    const std::string open = "\t" + key + ": ";
    const size_t start = block.find(open);
    if (start == std::string::npos)
        return std::string();
    const size_t from = start + open.size();
    return block.substr(from, block.find('\n', from) - from);
}
} // namespace

NotificationDaemon::NotificationDaemon() = default;

NotificationDaemon::~NotificationDaemon()
{
    Stop();
}

bool NotificationDaemon::Start(std::string& why, const std::string& display)
{
    PrivateBus* bus = PrivateBus::Shared(why);
    if (bus == nullptr)
        return false;
    m_dir = std::make_unique<TempDir>("zvn-notify");
    const std::string dir(m_dir->Path().utf8_str());
    const std::string config = dir + "/dunstrc";
    // An empty configuration, so that dunst runs with its defaults and not with the settings of
    // whoever runs the tests.
    std::ofstream(config).close();
    m_output = dir + "/printed.txt";
    const int out = ::open(m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::vector<std::pair<std::string, std::string>> variables = {
        {"DBUS_SESSION_BUS_ADDRESS", bus->Address()}, {"HOME", dir}, {"XDG_CONFIG_HOME", dir}};
    if (!display.empty())
        variables.emplace_back("DISPLAY", display);
    m_pid =
        SpawnDaemon({"dunst", "-print", "-config", config}, EnvironmentWith(variables), -1, out, quiet, why);
    ::close(out);
    ::close(quiet);
    if (m_pid < 0)
    {
        why += " (scripts/install-deps installs dunst)";
        return false;
    }
    // The event loop runs meanwhile: the program's connection learns of the
    // new owner of the name only by handling the bus's signal.
    const bool owned =
        PumpUntil([this] { return DaemonExited(m_pid) || PrivateBus::NameHasOwner(kServiceName); }, kHelperStartMs);
    // The wait also ends when dunst exits, so its success alone does not prove that the name is
    // owned; hence the second question.
    if (!owned || !PrivateBus::NameHasOwner(kServiceName))
    {
        m_pid = -1;
        why = "dunst did not take the notification service's name";
        return false;
    }
    PumpPending();
    return true;
}

void NotificationDaemon::Stop()
{
    if (m_pid < 0)
        return;
    TerminateDaemon(m_pid);
    PumpUntil([] { return !PrivateBus::NameHasOwner(kServiceName); }, kEffectMs);
    PumpPending();
}

std::vector<NotificationDaemon::Notice> NotificationDaemon::Received() const
{
    std::vector<Notice> notices;
    const std::string printed = ReadWholeFile(m_output);
    size_t start = 0;
    while ((start = printed.find("{\n", start)) != std::string::npos)
    {
        const size_t end = printed.find("\n}", start);
        if (end == std::string::npos)
            break; // still being written
        // The + 1 keeps the newline before the closing brace, so that Plain finds the end of the
        // block's last line as well.
        const std::string block = printed.substr(start, end - start + 1);
        Notice notice;
        notice.summary = Quoted(block, "summary", "body");
        notice.body = Quoted(block, "body", "icon");
        notice.icon = Quoted(block, "icon", "raw_icon set");
        notice.urgency = Plain(block, "urgency");
        // A block without a timeout gives an empty string, which atol turns into 0.
        notice.timeoutMs = std::atol(Plain(block, "timeout").c_str());
        notices.push_back(notice);
        start = end + 2;
    }
    return notices;
}

bool NotificationDaemon::WaitForCount(size_t count, int timeoutMs) const
{
    return PumpUntil([this, count] { return Received().size() >= count; }, timeoutMs);
}

// The tests' own session manager (session_manager/SessionManager.cpp), a
// process of its own, driven as a desktop drives its session manager at a
// log-out: save for a shut-down, then die, or cancel. What it reports about
// its clients is read line by line ("registered 1 <id>", "save-done 1 1",
// see that file).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "ChildProcess.h"

class TestSessionManager
{
public:
    // Starts it, telling its clients that vendor (SmcVendor; the way of
    // "call-off complete" is xfce4-session's, "xfce4-session"); Address() is
    // empty when it did not start.
    explicit TestSessionManager(const std::string& vendor = "zelvanor-tests");

    // SESSION_MANAGER's value for its clients.
    const std::string& Address() const { return m_address; }

    // A command to every registered client ("save both 1 any 0", "die",
    // "cancel"); false when it could not be sent.
    bool Send(const std::string& command);

    // Waits for a report that starts with `start` (and holds `part`, when
    // given) and that no wait took before: read already, or within
    // timeoutMs. The report, or empty when none came.
    std::string WaitFor(const std::string& start, int timeoutMs, const std::string& part = std::string());
    // The same for the first report that starts with any of `starts`.
    std::string WaitForAny(const std::vector<std::string>& starts, int timeoutMs);
    // Every report read so far, in order.
    const std::vector<std::string>& Reports() const { return m_reports; }
    // Whether a report read so far starts with `start`.
    bool Reported(const std::string& start) const;

    // The number of a client whose program (its property Program) ends in
    // `name` and that no call named before, as text; empty when none came
    // within timeoutMs.
    std::string ClientOf(const std::string& name, int timeoutMs);
    // The same, once it answered the first save (every new client gets
    // one): a save sent after it is the only one the client has.
    std::string ReadyClientOf(const std::string& name, int timeoutMs);

private:
    // The first report not taken before that `wanted` takes, read already
    // or within timeoutMs; empty when none came.
    std::string WaitForReport(const std::function<bool(const std::string&)>& wanted, int timeoutMs);
    // Reads one more report before `end`; false when none came.
    bool ReadReport(std::chrono::steady_clock::time_point end);

    ChildProcess m_process;
    std::string m_address;
    std::vector<std::string> m_reports;
    std::vector<bool> m_taken;
};

// The tests' own client that calls every log-out off
// (session_canceller/SessionCanceller.cpp), in the session that
// SESSION_MANAGER names when it starts.
class SessionCanceller
{
public:
    // Starts it; Joined() tells whether it joined within timeoutMs.
    explicit SessionCanceller(int timeoutMs);

    bool Joined() const { return m_joined; }
    // Waits for a line of it ("called-off", "save-complete", see that file)
    // that starts with `start` and that no wait took before; false when
    // none came within timeoutMs.
    bool WaitFor(const std::string& start, int timeoutMs);
    // Every line read so far.
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    ChildProcess m_process;
    std::vector<std::string> m_lines;
    size_t m_taken = 0;
    bool m_joined = false;
};

// SESSION_MANAGER set to an address (unset for an empty one) while the
// object lives: the programs started meanwhile join that session.
class SessionManagerVariable
{
public:
    explicit SessionManagerVariable(const std::string& address);
    ~SessionManagerVariable();
    SessionManagerVariable(const SessionManagerVariable&) = delete;
    SessionManagerVariable& operator=(const SessionManagerVariable&) = delete;

private:
    wxString m_old;
    bool m_had = false;
};

/*
 * Drives helper processes and turns the lines they print into waits with a time limit.
 * TestSessionManager keeps each report beside a taken flag, so a report that one wait passes over
 * stays there for a later one. SessionCanceller keeps a single position instead and moves it past
 * each line it looks at. Lines are read only inside these waits, so Reports(), Reported() and
 * Lines() show no more than the waits have read. SessionManagerVariable sets the variable by which
 * programs started meanwhile find the session.
 */
#include "TestSessionManager.h"

#include <algorithm>
#include <chrono>

#include <wx/utils.h>

#include "TestLimits.h"

namespace
{
bool ReportStartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}
} // namespace

TestSessionManager::TestSessionManager(const std::string& vendor)
{
    std::string line;
    // "listening " is ten characters long, so "listening local/host:5" gives the address
    // "local/host:5". This line is not added to the reports, and any step that fails leaves the
    // address empty.
    if (m_process.Start(ZVN_SESSION_MANAGER, {vendor}, true) && m_process.ReadLine(line, kHelperStartMs) &&
        ReportStartsWith(line, "listening "))
        m_address = line.substr(10);
}

bool TestSessionManager::Send(const std::string& command)
{
    return m_process.Write(command + "\n");
}

std::string TestSessionManager::WaitFor(const std::string& start, int timeoutMs, const std::string& part)
{
    // An empty part is found at position 0 of any report and so filters nothing.
    return WaitForReport(
        [&](const std::string& report)
        { return ReportStartsWith(report, start) && report.find(part) != std::string::npos; },
        timeoutMs);
}

std::string TestSessionManager::WaitForAny(const std::vector<std::string>& starts, int timeoutMs)
{
    return WaitForReport(
        [&](const std::string& report)
        {
            return std::any_of(starts.begin(), starts.end(),
                               [&](const std::string& start) { return ReportStartsWith(report, start); });
        },
        timeoutMs);
}

std::string TestSessionManager::WaitForReport(const std::function<bool(const std::string&)>& wanted,
                                              int timeoutMs)
{
    const auto matches = [&](size_t i) { return !m_taken[i] && wanted(m_reports[i]); };
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Each wait begins again at the oldest report and reads only when it has run out of them. A
    // report read already is therefore found even with a limit of 0.
    for (size_t i = 0;; ++i)
    {
        if (i == m_reports.size() && !ReadReport(end))
            return std::string();
        if (matches(i))
        {
            m_taken[i] = true;
            return m_reports[i];
        }
    }
}

bool TestSessionManager::ReadReport(std::chrono::steady_clock::time_point end)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    std::string line;
    // The time left is cut to whole milliseconds, so a rest of less than one ends the wait.
    if (left <= 0 || !m_process.ReadLine(line, static_cast<int>(left)))
        return false;
    // Both vectors grow together: m_taken[i] belongs to m_reports[i].
    m_reports.push_back(line);
    m_taken.push_back(false);
    return true;
}

bool TestSessionManager::Reported(const std::string& start) const
{
    // Taken reports count here too.
    return std::any_of(m_reports.begin(), m_reports.end(),
                       [&](const std::string& report) { return ReportStartsWith(report, start); });
}

std::string TestSessionManager::ClientOf(const std::string& name, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (size_t i = 0;; ++i)
    {
        // Reading comes before the reference below is bound, because adding a report may move the
        // stored strings.
        if (i == m_reports.size() && !ReadReport(end))
            return std::string();
        // "property <n> Program <path>"
        const std::string& report = m_reports[i];
        const size_t program = report.find(" Program ");
        // In "property 3 Program /bin/app" the mark is found at 10 and the number starts at 9,
        // after "property ", so substr(9, 1) gives "3". The size check keeps the subtraction from
        // wrapping round when the name is longer than the report.
        if (!m_taken[i] && ReportStartsWith(report, "property ") && program != std::string::npos &&
            report.size() >= name.size() &&
            report.compare(report.size() - name.size(), name.size(), name) == 0)
        {
            m_taken[i] = true;
            return report.substr(9, program - 9);
        }
    }
}

std::string TestSessionManager::ReadyClientOf(const std::string& name, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::string number = ClientOf(name, timeoutMs);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // The space after the number keeps client 1 from matching "save-done 12 1". Both waits share
    // one limit: if ClientOf used it up, only a report it read on the way can still match. When
    // this wait fails, the client's property report stays taken, so another call does not name
    // that client again.
    if (number.empty() ||
        WaitFor("save-done " + number + " ", static_cast<int>(std::max<long>(0, left.count()))).empty())
        return std::string();
    return number;
}

SessionCanceller::SessionCanceller(int timeoutMs)
{
    m_joined = m_process.Start(ZVN_SESSION_CANCELLER, {}, true) && WaitFor("registered ", timeoutMs);
}

bool SessionCanceller::WaitFor(const std::string& start, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        // Lines that do not match are passed for good: after a wait for "called-off" has gone over
        // "save-complete", a later wait for "save-complete" needs a new one.
        for (; m_taken < m_lines.size(); ++m_taken)
            if (ReportStartsWith(m_lines[m_taken], start))
            {
                ++m_taken;
                return true;
            }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count();
        std::string line;
        if (left <= 0 || !m_process.ReadLine(line, static_cast<int>(left)))
            return false;
        m_lines.push_back(line);
    }
}

SessionManagerVariable::SessionManagerVariable(const std::string& address)
{
    // Whether the variable existed is kept apart from its value, since set but empty differs from
    // unset. Nested objects must end in reverse order to restore the first value.
    m_had = wxGetEnv("SESSION_MANAGER", &m_old);
    if (address.empty())
        wxUnsetEnv("SESSION_MANAGER");
    else
        wxSetEnv("SESSION_MANAGER", wxString::FromUTF8(address));
}

SessionManagerVariable::~SessionManagerVariable()
{
    if (m_had)
        wxSetEnv("SESSION_MANAGER", m_old);
    else
        wxUnsetEnv("SESSION_MANAGER");
}

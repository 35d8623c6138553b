// The single-instance guard between processes: of many starts at the same
// moment exactly one runs, however their folders are given, every time; a
// start that died leaves no lock behind; an older version's lock refuses a
// start as well. Each start is a probe process that takes the guard as the
// program does (many rounds, the starts let go at once through a file lock
// the test holds).
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/snglinst.h>

#include "ChildProcess.h"
#include "CommandLine.h"
#include "ProgramTestSupport.h"
#include "TestEnvironment.h"
#include "TestLimits.h"

using program_test::Utf8;

namespace
{
constexpr int kProbeMs = kProgramStartMs; // many started at once

// A file the test holds locked; probes wait at it until it is opened.
class Gate
{
public:
    explicit Gate(const wxString& path) : m_path(Utf8(path))
    {
        m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        m_closed = m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0;
    }
    ~Gate() { Open(); }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    bool IsClosed() const { return m_closed; }
    const std::string& Path() const { return m_path; }

    void Open()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_closed = false;
    }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_closed = false;
};

// Where one start finds its settings file and its data folder.
struct Start
{
    wxString settingsFile;
    wxString dataDir;
};

class InstanceGuardTest : public ZvnTest
{
protected:
    void SetUp() override
    {
        ZvnTest::SetUp();
        m_name = SingleInstanceLockName("Zelvanor", "probe");
        m_one = Dir().SubDir("one");
        m_two = Dir().SubDir("two");
    }

    // The starts of one round, let go at the same moment once each is
    // ready; whether each runs, in the order given. Those that run keep
    // their locks until the round is over.
    std::vector<bool> Round(const std::vector<Start>& starts)
    {
        Gate go(GateFile("go"));
        Gate end(GateFile("end"));
        EXPECT_TRUE(go.IsClosed() && end.IsClosed());
        std::vector<std::unique_ptr<ChildProcess>> probes;
        for (const Start& start : starts)
        {
            probes.push_back(std::make_unique<ChildProcess>());
            EXPECT_TRUE(
                probes.back()->Start(ZVN_INSTANCE_PROBE, {Utf8(m_name), Utf8(start.settingsFile),
                                                          Utf8(start.dataDir), go.Path(), end.Path()}));
            EXPECT_TRUE(probes.back()->WaitForLine("ready", kProbeMs));
        }
        go.Open();
        std::vector<bool> runs;
        for (auto& probe : probes)
        {
            std::string answer;
            EXPECT_TRUE(probe->ReadLine(answer, kProbeMs));
            EXPECT_TRUE(answer == "runs" || answer == "refused") << answer;
            runs.push_back(answer == "runs");
        }
        end.Open();
        for (auto& probe : probes)
            EXPECT_EQ(0, probe->WaitForExit(kProbeMs));
        return runs;
    }

    bool LockFileIn(const wxString& folder) const { return wxFileExists(folder + "/" + m_name); }

    // A gate of its own for each use.
    wxString GateFile(const char* kind) { return Dir().File(wxString::Format("%s-%d", kind, ++m_gates)); }

    wxString m_name, m_one, m_two;
    int m_gates = 0;
};
} // namespace

// Two kinds of start meet: one whose settings lie in folder one and data in
// folder two, and one the other way round, so that the two reach the same
// locks from different ends.
TEST_F(InstanceGuardTest, OfManyStartsAtTheSameMomentExactlyOneRunsEveryTime)
{
    const Start forward{m_one + "/a.ini", m_two};
    const Start backward{m_two + "/b.ini", m_one};
    const std::vector<Start> starts = {forward, backward, forward, backward};
    constexpr int kRounds = 50;
    for (int round = 0; round < kRounds; ++round)
    {
        const std::vector<bool> runs = Round(starts);
        int running = 0;
        std::string seen;
        for (const bool run : runs)
        {
            running += run ? 1 : 0;
            seen += run ? " runs" : " refused";
        }
        ASSERT_EQ(1, running) << "round " << round << ":" << seen;
        // Given back at the end: nothing is left in the folders.
        ASSERT_FALSE(LockFileIn(m_one)) << "round " << round;
        ASSERT_FALSE(LockFileIn(m_two)) << "round " << round;
    }
}

TEST_F(InstanceGuardTest, ALockEndsWithItsProcessAndAnOlderVersionsLockCounts)
{
    const Start start{m_one + "/a.ini", m_two};
    {
        SCOPED_TRACE("a start killed while it runs");
        Gate go(GateFile("go"));
        Gate end(GateFile("end"));
        ChildProcess killed;
        ASSERT_TRUE(killed.Start(ZVN_INSTANCE_PROBE, {Utf8(m_name), Utf8(start.settingsFile),
                                                      Utf8(start.dataDir), go.Path(), end.Path()}));
        ASSERT_TRUE(killed.WaitForLine("ready", kProbeMs));
        go.Open();
        ASSERT_TRUE(killed.WaitForLine("runs", kProbeMs));
        killed.Kill();
        EXPECT_TRUE(LockFileIn(m_one) && LockFileIn(m_two)) << "its files stay behind";
        EXPECT_EQ(std::vector<bool>{true}, Round({start})) << "and hold nothing";
    }
    {
        SCOPED_TRACE("an older version's checker holds folder two");
        wxSingleInstanceChecker older;
        ASSERT_TRUE(older.Create(m_name, m_two));
        ASSERT_FALSE(older.IsAnotherRunning());
        EXPECT_EQ(std::vector<bool>{false}, Round({start}));
        EXPECT_FALSE(LockFileIn(m_one)) << "the lock taken first was given back";
    }
    EXPECT_EQ(std::vector<bool>{true}, Round({start})) << "once the older one ended";
}

/*
 * Gathers the warnings, criticals and errors that GLib logs in this process and turns them into
 * test failures. KeepWarnings appends to one shared list; the listener notes its length when a
 * test starts and judges what was added by the time it ends. JudgedUntil marks how far that went,
 * so messages between tests are set aside for OutsideTests. Programs started by a test are covered
 * through a file for their standard error, which is searched for the same kinds of message at the
 * test's end.
 */
#include "ToolkitMessages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>
#include <sstream>
#include <unistd.h>

#include <glib.h>
#include <gtest/gtest.h>

namespace
{
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

// Touched only with Lock() held, as a message may be logged on any thread. The mutex is not
// recursive, so code holding it must not call Count() or Since().
std::vector<std::string>& Kept()
{
    static std::vector<std::string> kept;
    return kept;
}

// Messages kept up to here were judged with a test or set aside below.
size_t& JudgedUntil()
{
    static size_t judged = 0;
    return judged;
}

// Messages that came while no test ran: as the program set up, between two
// tests (fixtures of the whole suite, listeners) or after the last one.
std::vector<std::string>& Outside()
{
    static std::vector<std::string> outside;
    return outside;
}

// The running test's file for its programs' standard error; empty until one
// is asked for.
std::string& ErrorFile()
{
    static std::string file;
    return file;
}

// Does not move JudgedUntil itself: a second call before it is moved would set the same messages
// aside twice.
void SetAsideSinceLastTest()
{
    for (std::string& message : ToolkitMessages::Since(JudgedUntil()))
        Outside().push_back(std::move(message));
}

std::string FieldText(const GLogField* fields, gsize count, const char* key)
{
    for (gsize i = 0; i < count; ++i)
    {
        if (std::strcmp(fields[i].key, key) != 0 || fields[i].value == nullptr)
            continue;
        const char* value = static_cast<const char*>(fields[i].value);
        // GLib gives a negative length for a text that ends in a NUL; otherwise the length counts
        // the bytes and no NUL need follow.
        return fields[i].length < 0 ? std::string(value)
                                    : std::string(value, static_cast<size_t>(fields[i].length));
    }
    return std::string();
}

GLogWriterOutput KeepWarnings(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
{
    // The level is a set of bits that may carry flags beside the severity, so it is masked and not
    // compared.
    if ((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0)
    {
        const std::string domain = FieldText(fields, count, "GLIB_DOMAIN");
        const std::string message = FieldText(fields, count, "MESSAGE");
        const std::string text = domain.empty() ? message : domain + ": " + message;
        // The guard ends with this block, so the default writer below runs without the lock.
        std::lock_guard<std::mutex> guard(Lock());
        Kept().push_back(text);
    }
    return g_log_writer_default(level, fields, count, data);
}

class FailOnMessages : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        // Must come before the count is taken, so that what was logged between the tests is not
        // charged to this one.
        SetAsideSinceLastTest();
        m_before = ToolkitMessages::Count();
    }

    // Called before the result is printed (listeners hear of a test's end in
    // reverse order), so that the failure shows with the test.
    void OnTestEnd(const testing::TestInfo&) override
    {
        for (const std::string& message : ToolkitMessages::Since(m_before))
            if (!ToolkitMessages::IsToolkitOwn(message))
                ADD_FAILURE() << "The toolkit complained while the test ran: " << message;
        JudgedUntil() = ToolkitMessages::Count();
        ToolkitMessages::JudgeProgramErrors();
    }

private:
    size_t m_before = 0;
};
} // namespace

void ToolkitMessages::Install()
{
    // GLib allows the writer function to be set only once in a process.
    g_log_set_writer_func(KeepWarnings, nullptr, nullptr);
}

size_t ToolkitMessages::Count()
{
    std::lock_guard<std::mutex> guard(Lock());
    return Kept().size();
}

std::vector<std::string> ToolkitMessages::Since(size_t count)
{
    std::lock_guard<std::mutex> guard(Lock());
    // The count may lie past the end once Forget has shortened the list.
    if (count >= Kept().size())
        return {};
    return std::vector<std::string>(Kept().begin() + static_cast<long>(count), Kept().end());
}

void ToolkitMessages::Forget(size_t count)
{
    std::lock_guard<std::mutex> guard(Lock());
    if (count < Kept().size())
        Kept().resize(count);
    // With five messages judged, Forget(3) leaves three and pulls the mark back from 5 to 3;
    // otherwise the next two messages would count as judged already. The size is read directly
    // because Count() would lock again.
    if (JudgedUntil() > Kept().size())
        JudgedUntil() = Kept().size();
}

bool ToolkitMessages::IsToolkitOwn(const std::string& message)
{
    // Compares the whole text in the form "domain: message", which KeepWarnings and ComplaintsIn
    // must both build alike.
    return message == "Gtk: gtk_notebook_get_tab_label: assertion 'list != NULL' failed";
}

std::vector<std::string> ToolkitMessages::OutsideTests()
{
    SetAsideSinceLastTest();
    JudgedUntil() = Count();
    std::vector<std::string> complaints;
    for (const std::string& message : Outside())
        if (!IsToolkitOwn(message))
            complaints.push_back(message);
    Outside().clear();
    return complaints;
}

std::string ToolkitMessages::ProgramErrorFile()
{
    if (testing::UnitTest::GetInstance()->current_test_info() == nullptr)
        return std::string();
    // One file serves all programs of a test; JudgeProgramErrors clears the name, so the next test
    // gets its own.
    if (ErrorFile().empty())
    {
        const char* base = std::getenv("TMPDIR");
        std::string name =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zvn-program-errors-XXXXXX";
        // mkstemp writes the final name over the X's in place and creates the file; only the name
        // is needed afterwards.
        const int fd = ::mkstemp(name.data());
        if (fd < 0)
            return std::string();
        ::close(fd);
        ErrorFile() = name;
    }
    return ErrorFile();
}

std::vector<std::string> ToolkitMessages::ComplaintsIn(const std::string& output)
{
    // "(zelvanor:1234): Gtk-CRITICAL **: 12:00:00.000: message", or without
    // a log domain "** (zelvanor:1234): WARNING **: 12:00:00.000: message".
    static const std::regex complaint(R"(^(?:\*\* )?\([^():\s]+:\d+\): (?:(\S+?)-)?)"
                                      R"((?:ERROR|CRITICAL|WARNING) \*\*: (?:\d\d:\d\d:\d\d\.\d+: )?(.*)$)");
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        std::smatch match;
        if (!std::regex_match(line, match, complaint))
            continue;
        // "(app:12): Gtk-WARNING **: text" gives the domain "Gtk" and the message "text", compared
        // as "Gtk: text". A domain may itself hold a hyphen, as in "GLib-GObject-CRITICAL".
        const std::string domain = match[1].str();
        if (!IsToolkitOwn(domain.empty() ? match[2].str() : domain + ": " + match[2].str()))
            found.push_back(line);
    }
    return found;
}

void ToolkitMessages::JudgeProgramErrors()
{
    if (ErrorFile().empty())
        return;
    std::string output;
    {
        std::ifstream file(ErrorFile(), std::ios::binary);
        output.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // Removed and forgotten before the failures are added, whether or not the output holds a
    // complaint.
    std::remove(ErrorFile().c_str());
    ErrorFile().clear();
    // Shown as the programs wrote it, though only now.
    std::fputs(output.c_str(), stderr);
    std::fflush(stderr);
    for (const std::string& line : ComplaintsIn(output))
        ADD_FAILURE() << "The toolkit of a program the test started complained: " << line;
}

testing::TestEventListener* ToolkitMessages::Listener()
{
    // GoogleTest's listener list owns it once it is appended.
    return new FailOnMessages;
}

// The warnings and critical messages of the toolkit's libraries (GLib, GTK),
// seen by every test program: its start installs the one log writer a
// process may have, which keeps each such message (and still prints it).
// A test takes Count() before what it does and Since() afterwards.
//
// Every test fails on such a message that came while it ran (Listener()),
// and the test program on one that came while no test ran (OutsideTests()),
// except the toolkit's own line that no program can avoid (IsToolkitOwn).
// The same holds for the programs a test starts whose standard error goes
// to ProgramErrorFile() (the real program): what their toolkit printed
// fails the test that started them.
#pragma once

#include <string>
#include <vector>

namespace testing
{
class TestEventListener;
}

namespace ToolkitMessages
{
void Install();
size_t Count();
// "domain: message" (or the message alone where it has no domain), in order, of the messages after the first
// count ones.
std::vector<std::string> Since(size_t count);
// Drops the messages after the first count ones: those a test made on
// purpose.
void Forget(size_t count);
// GTK's accessible object of a notebook page, told that its page left the
// notebook, asks the notebook for that page's tab: once per page when a
// window with notebooks closes after an accessibility look-up of its tabs.
bool IsToolkitOwn(const std::string& message);
// The file to which a program that the running test starts writes its
// standard error (ChildProcess::SetErrorFile), one for all of the test's
// programs; empty while no test runs (a benchmark's program writes to the
// benchmark's own standard error).
std::string ProgramErrorFile();
// The lines of a program's standard error in which GLib or GTK complain (a
// warning, a critical or an error, as GLib's default log writer prints
// them), less the toolkit's own.
std::vector<std::string> ComplaintsIn(const std::string& output);
// Shows what the running test's programs wrote to their standard error and
// fails the test on each complaint in it; the file starts anew. The
// listener does this at the test's end.
void JudgeProgramErrors();
// A listener for GoogleTest that fails each test during which a message
// came that is not the toolkit's own, its programs' among them.
testing::TestEventListener* Listener();
// The messages, not the toolkit's own, that came while no test ran: as the
// program started the toolkit and set up, between tests, and since the last
// test (its end, the toolkit's clean-up); each is returned once. Called
// when the program has ended the toolkit.
std::vector<std::string> OutsideTests();
} // namespace ToolkitMessages

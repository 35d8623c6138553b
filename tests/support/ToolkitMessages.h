// The warnings and critical messages of the toolkit's libraries (GLib, GTK),
// seen by every test program: its start installs the one log writer a
// process may have, which keeps each such message (and still prints it).
// A test takes Count() before what it does and Since() afterwards.
#pragma once

#include <string>
#include <vector>

namespace ToolkitMessages
{
void Install();
size_t Count();
// "domain: message", in order, of the messages after the first count ones.
std::vector<std::string> Since(size_t count);
} // namespace ToolkitMessages

// Every program the application starts (commands on update, compare
// commands, tools, the external editor, the browser) starts here, as a shell
// would start it: every signal at its default action where the process
// ignores it, and nothing blocked. A program inherits ignored signals and
// the signal mask through exec; the process ignores SIGPIPE (GLib does, for
// its D-Bus connection), and a command such as
// `sh -c "while :; do echo x; done | head -1"` then never ended: its writer
// got an error for each line instead of being ended by SIGPIPE.
//
// They get the environment the program was given, not the file names'
// charset it set for itself (FileNames): a person's G_FILENAME_ENCODING, or
// none, reaches their commands as it reached the program.
//
// The programs are started through GLib's launcher (and the desktop's
// registered handler through GIO's), which runs this file's child set-up
// between fork and exec, and reaps the started program itself.
#pragma once

#include <string>
#include <vector>

namespace ProgramStart
{
// In the child between fork and exec (GLib's child set-up): only calls that
// are safe there.
void AsFromAShell(void* unused);

// Starts the program of argv (bytes; argv[0] is looked for along PATH when
// it holds no slash) without waiting for it: its process id, 0 when it
// could not be started. Standard input, output and error are the process's.
long Start(const std::vector<std::string>& argv);

// Opens the address with the handler the desktop registered for it: false
// when there is none or it could not be started.
bool OpenWithDesktop(const std::string& address);
} // namespace ProgramStart

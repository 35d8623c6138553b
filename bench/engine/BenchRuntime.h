// What the engine benchmarks share: the toolkit started as a console
// program (no display: the engine needs the event loop and timers, not
// windows), the program's folders pointed into a work folder, a log sink that
// only counts, the event loop run until a condition holds, the process's
// memory and CPU time, and the settings file and item list the engine reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

class ConfigItem;

namespace bench
{
// Starts the toolkit for a console program; false when it cannot.
bool StartToolkit(int argc, char** argv);
void StopToolkit();

// The program's folders (home, settings, data, temporary pages) inside root,
// which is created when missing.
void RedirectFolders(const wxString& root);

// The logging service hands its lines to a sink that counts them.
void InstallCountingLog();
size_t LoggedLines();
size_t LoggedRedLines();

// Runs the event loop until the condition holds; false after the time-out.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs);

// The process's resident memory now and its peak so far, in KiB.
long ResidentKiB();
long PeakResidentKiB();
// CPU seconds used by the process so far (user and system).
double CpuSeconds();
double WallSeconds(); // a monotonic clock

// Writes the INI settings file and loads it as the program's settings.
bool LoadSettings(const wxString& path, const std::string& ini);

// Writes the items as the item list file and forgets them again.
bool WriteItemList(const wxString& path, const std::vector<ConfigItem>& items);

// A well-formed GUID numbered n.
wxString Guid(unsigned n);

// CRC-32 of a file's bytes (0 when it cannot be read).
uint32_t FileCrc(const wxString& path, bool* exists = nullptr);

// "--name value" from the command line, or the fallback.
std::string Option(int argc, char** argv, const std::string& name, const std::string& fallback);
long OptionLong(int argc, char** argv, const std::string& name, long fallback);
} // namespace bench

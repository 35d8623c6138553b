// Time from starting the program to its main window on screen, with an empty
// item list and fresh per-user folders. The program runs unattended (its
// first-start box is answered at once) and is ended by its kill file after
// each measurement.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ChildProcess.h"

namespace
{
std::string MakeFolder()
{
    char pattern[] = "/tmp/zvn-startup-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    return dir != nullptr ? dir : "";
}

void WriteFile(const std::string& path, const std::string& content)
{
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
}

// An item list file of that many items, every fourth one updated.
std::string ItemList(int count)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorConfig version=\"1.4\">\n";
    char line[256];
    for (int i = 0; i < count; ++i)
    {
        std::snprintf(line, sizeof line,
                      "  <Page guid=\"00000000-00000000-00000000-%08X\" description=\"Item %d\" "
                      "state=\"%d\">http://127.0.0.1:9/%d</Page>\n",
                      i + 1, i, i % 4 == 0 ? 8 : 0, i);
        xml += line;
    }
    return xml + "</ZelvanorConfig>\n";
}

// The argument is the number of items in the list the program loads and
// shows before its event loop runs.
void BM_StartupToVisibleWindow(benchmark::State& state)
{
    const std::string root = MakeFolder();
    if (root.empty())
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    ::setenv("ZELVANOR_UNATTENDED", "1", 1);
    ::setenv("ZELVANOR_KILL_FILE_INTERVAL_MS", "100", 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    int run = 0;
    for (auto _ : state)
    {
        const std::string home = root + "/home" + std::to_string(++run);
        const std::string data = home + "/.Zelvanor";
        std::system(("mkdir -p '" + data + "' '" + home + "/run'").c_str());
        WriteFile(data + "/Zelvanor.ini", "[Misc]\nKillFileEnabled=1\n");
        if (state.range(0) > 0)
            WriteFile(data + "/Zelvanor.config", ItemList(static_cast<int>(state.range(0))));
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);

        ChildProcess program;
        const auto start = std::chrono::steady_clock::now();
        if (!program.Start(ZVN_PROGRAM, {}) || !program.WaitForLine("Zelvanor: main window shown", 60000))
        {
            state.SkipWithError("the program did not show its window");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        WriteFile(data + "/Zelvanor.kill", "");
        program.WaitForExit(60000);
    }
    std::system(("rm -rf '" + root + "'").c_str());
}
BENCHMARK(BM_StartupToVisibleWindow)
    ->Arg(0)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
} // namespace

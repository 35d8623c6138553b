/*
 * Builds a folder tree that stands for a desktop, runs the probe in it and reads back what the
 * fake browsers recorded. Probe, Execute and LibraryStart differ only in their arguments: RunProbe
 * gives each the same environment, made from the folders and the values set so far. The browsers
 * report through files, one per start in each of three folders, named by the shell's process id.
 * The address is written last, so once Opened has seen it, StartedWith and CharsetsSeen can read
 * the same start's notes without waiting.
 */
#include "PreparedDesktop.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "DaemonProcess.h"
#include "TempDir.h"
#include "TestLimits.h"

namespace
{
// A folder that exists already is accepted, so this can be called again for the same name.
wxString PreparedSubDir(const wxString& root, const char* name)
{
    const wxString path = root + "/" + name;
    wxFileName::Mkdir(path, 0700, wxPATH_MKDIR_FULL);
    return path;
}

// What the fake programs wrote into the folder, one file each; a file they
// are still writing (".part-…") does not count yet.
std::vector<std::string> WrittenFiles(const wxString& dir)
{
    std::vector<std::string> contents;
    // A program that was never added has no folder and counts as never started.
    if (!wxDirExists(dir))
        return contents;
    wxArrayString files;
    // Without wxDIR_DIRS the listing stays in this one folder.
    wxDir::GetAllFiles(dir, &files, wxEmptyString, wxDIR_FILES);
    for (const wxString& file : files)
        if (!wxFileName(file).GetFullName().StartsWith(".part-"))
            contents.push_back(ReadFileBytes(file));
    return contents;
}
} // namespace

// The two system folders are made here and left empty. RunProbe points the XDG search paths at
// them in place of the machine's own, so that the browsers installed there are not found.
PreparedDesktop::PreparedDesktop(const wxString& root, const std::string& probe)
    : m_probe(probe), m_bin(PreparedSubDir(root, "bin")), m_data(PreparedSubDir(root, "data")),
      m_systemData(PreparedSubDir(root, "system-data")), m_config(PreparedSubDir(root, "config")),
      m_systemConfig(PreparedSubDir(root, "system-config")), m_opened(PreparedSubDir(root, "opened"))
{
    // The desktop's generic opener is there, as on a desktop without a
    // browser; the tools it needs are not.
    if (wxFileExists("/usr/bin/xdg-open"))
        ::symlink("/usr/bin/xdg-open", (m_bin + "/xdg-open").utf8_str());
}

// Writes the fake browser as a shell script. If "web" is started as process 812, it leaves
// web.signals/812, then web.charsets/812, then web/812 with the address, all under the opened
// folder.
void PreparedDesktop::AddBrowser(const wxString& name)
{
    // Each start keeps its address in a file of its own, which appears
    // whole: written aside, then renamed into place.
    const std::string dir(PreparedSubDir(m_opened, name.utf8_str()).utf8_str());
    // The script holds these folders between single quotes, so neither the root nor the name may
    // contain one.
    const std::string signals(PreparedSubDir(m_opened, (name + ".signals").utf8_str()).utf8_str());
    const std::string charsets(PreparedSubDir(m_opened, (name + ".charsets").utf8_str()).utf8_str());
    // The script calls mv by its full path because the PATH it inherits from the probe has only
    // the test's bin folder; its other commands are shell built-ins.
    const wxString path = ProgramPath(name);
    // The shell's own status, read by a built-in: the signals as it was
    // started with them.
    WriteFileBytes(path,
                   "#!/bin/sh\nwhile IFS= read -r line; do case \"$line\" in SigIgn*|SigBlk*) "
                   "printf '%s\\n' \"$line\";; esac; done < /proc/$$/status > '" +
                       signals + "/.part-'$$ && /bin/mv '" + signals + "/.part-'$$ '" + signals +
                       "/'$$\nif [ \"${G_FILENAME_ENCODING+set}\" = set ]; then printf '%s\\n' "
                       "\"G_FILENAME_ENCODING=$G_FILENAME_ENCODING\"; else echo 'no G_FILENAME_ENCODING'; "
                       "fi > '" +
                       charsets + "/.part-'$$ && /bin/mv '" + charsets + "/.part-'$$ '" + charsets +
                       "/'$$\nprintf '%s\\n' \"$1\" > '" + dir + "/.part-'$$ && /bin/mv '" + dir +
                       "/.part-'$$ '" + dir + "/'$$\n");
    ::chmod(path.utf8_str(), 0755);
}

// Takes two files: the desktop entry says how to start the program, and mimeapps.list makes that
// entry the default for both schemes. The launcher puts the address in place of %u, which the
// script then reads as its first argument.
void PreparedDesktop::RegisterBrowser(const wxString& name)
{
    const std::string program(ProgramPath(name).utf8_str());
    const std::string entry(name.utf8_str());
    wxFileName::Mkdir(m_data + "/applications", 0700, wxPATH_MKDIR_FULL);
    WriteFileBytes(m_data + "/applications/" + name + ".desktop",
                   "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" + program +
                       " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
    // The default is named by the entry's file name, so it must stay the same as the name of the
    // file written above.
    WriteFileBytes(m_config + "/mimeapps.list", "[Default Applications]\nx-scheme-handler/http=" + entry +
                                                    ".desktop\nx-scheme-handler/https=" + entry +
                                                    ".desktop\n");
}

int PreparedDesktop::Probe(const wxString& address) const
{
    return RunProbe({m_probe, std::string(address.utf8_str())});
}

int PreparedDesktop::Execute(const wxString& name, const wxString& address) const
{
    return RunProbe({m_probe, "--execute", std::string(name.utf8_str()), std::string(address.utf8_str())});
}

int PreparedDesktop::LibraryStart(const wxString& name, const wxString& address) const
{
    return RunProbe(
        {m_probe, "--library-start", std::string(name.utf8_str()), std::string(address.utf8_str())});
}

void PreparedDesktop::GiveFileNameCharset(const char* value)
{
    // The flag keeps an empty value apart from none: "" sets the variable to nothing, null removes
    // it. NameBrowser has no such distinction, and an empty value there removes BROWSER.
    m_charsetGiven = value != nullptr;
    m_charset = value != nullptr ? value : "";
}

// Returns the probe's own exit status, or -1 when it could not be started or waited for, or was
// ended by a signal.
int PreparedDesktop::RunProbe(const std::vector<std::string>& args) const
{
    std::vector<std::pair<std::string, std::string>> variables = {
        {"XDG_DATA_HOME", std::string(m_data.utf8_str())},
        {"XDG_DATA_DIRS", std::string(m_systemData.utf8_str())},
        {"XDG_CONFIG_HOME", std::string(m_config.utf8_str())},
        {"XDG_CONFIG_DIRS", std::string(m_systemConfig.utf8_str())},
        {"PATH", std::string(m_bin.utf8_str())}};
    // A variable that should be absent has to be dropped by name, or the value in the test's own
    // environment would reach the probe.
    std::vector<std::string> dropped;
    if (m_named.empty())
        dropped.emplace_back("BROWSER");
    else
        variables.emplace_back("BROWSER", std::string(m_named.utf8_str()));
    if (m_charsetGiven)
        variables.emplace_back("G_FILENAME_ENCODING", m_charset);
    else
        dropped.emplace_back("G_FILENAME_ENCODING");
    std::string why;
    const pid_t probe = SpawnDaemon(args, EnvironmentWith(variables, dropped), -1, -1, -1, why);
    if (probe <= 0)
        return -1;
    int status = 0;
    // The probe ends once it asked; a hang ends with the run's time-out.
    while (::waitpid(probe, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<wxString> PreparedDesktop::OpenedSoFar(const wxString& name) const
{
    std::vector<wxString> addresses;
    // Takes off the newline that the script adds after the address; a newline within the address
    // stays.
    for (const std::string& bytes : WrittenFiles(OpenedDir(name)))
        addresses.push_back(wxString::FromUTF8(bytes.c_str()).BeforeLast('\n'));
    // Files are listed in no fixed order, and process ids say nothing of the address; sorting lets
    // a test compare the whole list.
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

// Sorted by content, independently of the addresses: the first entry here need not belong to the
// same start as the first one in Opened.
std::vector<std::string> PreparedDesktop::StartedWith(const wxString& name) const
{
    std::vector<std::string> starts = WrittenFiles(SignalsDir(name));
    std::sort(starts.begin(), starts.end());
    return starts;
}

std::vector<std::string> PreparedDesktop::CharsetsSeen(const wxString& name) const
{
    std::vector<std::string> seen = WrittenFiles(CharsetsDir(name));
    std::sort(seen.begin(), seen.end());
    return seen;
}

std::vector<wxString> PreparedDesktop::Opened(const wxString& name, size_t count) const
{
    // A browser is started after the launcher returned, and a loaded machine
    // may take a while to run it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProgramStartMs);
    // A count of 0 returns at once. The list may be longer than count if more starts were
    // recorded, or shorter if the time ran out, so the caller has to check its size.
    std::vector<wxString> addresses = OpenedSoFar(name);
    while (addresses.size() < count && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        addresses = OpenedSoFar(name);
    }
    return addresses;
}

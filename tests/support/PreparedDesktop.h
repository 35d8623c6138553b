// A desktop prepared by a test for the program's look-up of a web browser:
// a search path of its own, holding only the programs the test puts there
// and the desktop's generic opener (xdg-open) where the system has it; data
// and configuration folders of its own, where no browser is registered
// unless the test registers one; no $BROWSER unless the test names one. The
// look-up runs in a process of its own (the browser probe) started in that
// environment: GIO keeps the folders it saw first for the life of a process,
// and the test's own environment stays as it was.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

class PreparedDesktop
{
public:
    // The desktop's folders go under root; probe is the browser probe.
    PreparedDesktop(const wxString& root, const std::string& probe);

    // A program on the search path that keeps the address it is given and
    // ends, as a browser that hands the address to its window does. It
    // notes the signals it started with ignored and blocked first, and its
    // G_FILENAME_ENCODING.
    void AddBrowser(const wxString& name);
    // The program (added before) is the desktop's handler of web addresses.
    void RegisterBrowser(const wxString& name);
    // $BROWSER as the user's environment names it; empty for none.
    void NameBrowser(const wxString& value) { m_named = value; }
    // G_FILENAME_ENCODING as the user's environment has it; null for none.
    void GiveFileNameCharset(const char* value);
    // The full path of a program on the search path.
    wxString ProgramPath(const wxString& name) const { return m_bin + "/" + name; }

    // Asks for the default browser as the program does, in this desktop:
    // 0 when a browser was started, 1 when none, else the probe failed.
    int Probe(const wxString& address) const;
    // Starts the program (added before) with the address as its argument,
    // as the program starts its commands, in this desktop: 0 when it was
    // started, 1 when not, else the probe failed.
    int Execute(const wxString& name, const wxString& address) const;
    // The same started as a library of the process starts its own helpers,
    // with the process's environment as it stands.
    int LibraryStart(const wxString& name, const wxString& address) const;

    // The addresses the program was started with, sorted, once it was
    // started count times. The bound is only there so that a browser never
    // started fails the test instead of hanging it.
    std::vector<wxString> Opened(const wxString& name, size_t count) const;
    // The addresses the program kept so far, without waiting.
    std::vector<wxString> OpenedSoFar(const wxString& name) const;
    // For each start of the program so far (those Opened saw), the signals
    // it started with ignored and blocked, as /proc shows them
    // ("SigIgn:\t...\nSigBlk:\t...\n").
    std::vector<std::string> StartedWith(const wxString& name) const;
    // For each start so far, its G_FILENAME_ENCODING:
    // "G_FILENAME_ENCODING=<value>\n", or "no G_FILENAME_ENCODING\n".
    std::vector<std::string> CharsetsSeen(const wxString& name) const;

private:
    wxString OpenedDir(const wxString& name) const { return m_opened + "/" + name; }
    wxString SignalsDir(const wxString& name) const { return m_opened + "/" + name + ".signals"; }
    wxString CharsetsDir(const wxString& name) const { return m_opened + "/" + name + ".charsets"; }
    int RunProbe(const std::vector<std::string>& args) const;

    std::string m_probe;
    wxString m_bin, m_data, m_systemData, m_config, m_systemConfig, m_opened;
    wxString m_named;
    bool m_charsetGiven = false;
    std::string m_charset;
};

// The application object: command line, single-instance guard, settings,
// language and the main window; it forwards the end of the desktop session
// to the window and releases the lock at the end.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/weakref.h>

#include "CmdLineOptions.h"
#include "CommandLine.h"
#include "ZelvanorFrame.h"

class wxCloseEvent;
class InstanceGuard;
class SessionClient;

class ZelvanorApp : public wxApp
{
public:
    ZelvanorApp();
    ~ZelvanorApp() override;

    // Starts the toolkit without its OpenGL support.
    bool Initialize(int& argc, wxChar** argv) override;
    // The toolkit's traits that never ask the session manager (AppTraits).
    wxAppTraits* CreateTraits() override;
    // Runs `start` with the toolkit's OpenGL switch (GDK_GL) set to
    // "disable" unless the user set it; the environment is as it was once
    // `start` returns, for the programs started later.
    static bool StartWithoutOpenGL(const std::function<bool()>& start);
    bool OnInit() override;
    // Marks each idle pass (see IdlePass).
    bool ProcessIdle() override;
    // Marks the loop over the queued events, and asks for no idle pass that
    // this loop does anyway (see PendingEventPass). A loop that has run for
    // kEventPassMs leaves the rest to the next pass, so that the display's
    // input, the timers and the drawing come in between.
    void ProcessPendingEvents() override;
    static constexpr int kEventPassMs = 20;
    void WakeUpIdle() override;
    int OnExit() override;

    void OnQueryEndSession(wxCloseEvent& event);
    void OnEndSession(wxCloseEvent& event);

private:
    CommandLineResult ParseCommandLine();
    // Shows the help or the syntax error; true when the program goes on.
    bool ReportCommandLine(CommandLineResult parsed);
    void ShowCommandLineHelp();
    bool AcquireSingleInstance();
    // SIGTERM and SIGHUP are how a Linux session tells its programs that it
    // ends, SIGINT how a terminal does: the same orderly close as the
    // toolkit's end-session event.
    static void OnTerminateSignal(int signal);
    // The session's end, as the toolkit's end-session event tells it
    // (logging off: the desktop's log-out; else a signal, which ends a
    // session whose end was asked as it was asked), then the window's
    // orderly close.
    void EndSession(bool loggingOff);
    // The desktop's session manager (SessionClient): it joins the session
    // once the window exists.
    void JoinDesktopSession();
    // A save the session asks for; shutdown: the log-out's query first.
    bool SaveForSession(bool shutdown);

    // A weak reference: an end-session event after the window is gone
    // reaches nothing.
    wxWeakRef<ZelvanorFrame> m_Frame;
    InstanceGuard* m_InstanceGuard = nullptr;
    std::unique_ptr<SessionClient> m_Session;
    // The identity the session's autostart gave the program to join as.
    std::string m_AutostartId;
    wxCmdLineParser m_CmdLineParser;
    bool m_MultiInstance = false;
    // While the main window's constructor runs (its start-up may wait for
    // the user in a box), and whether a signal asked for the end meanwhile.
    bool m_BuildingFrame = false;
    bool m_EndWhenBuilt = false;
};

// The process-wide parsed command line.
extern CmdLineOptions g_CmdLineOptions;

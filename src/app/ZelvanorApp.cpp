#include "ZelvanorApp.h"

#include <chrono>
#include <cstdio>

#include <wx/evtloop.h>
#include <wx/fs_inet.h>
#include <wx/filesys.h>
#include <wx/image.h>
#include <wx/stdpaths.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include "AppConfigManager.h"
#include "AppTraits.h"
#include "CommandLine.h"
#include "DesktopServices.h"
#include "DisplayLoss.h"
#include "EndSave.h"
#include "EndSignals.h"
#include "FileNames.h"
#include "ForeignWindowErrors.h"
#include "HeadlessDesktop.h"
#include "IdlePass.h"
#include "IdleUpdates.h"
#include "InstanceGuard.h"
#include "KeyringQueue.h"
#include "LogManager.h"
#include "ModalWindows.h"
#include "PendingEventPass.h"
#include "ServiceStartup.h"
#include "SessionClient.h"

CmdLineOptions g_CmdLineOptions;

ZelvanorApp::ZelvanorApp() = default;

ZelvanorApp::~ZelvanorApp()
{
    // OnExit does not run when OnInit failed (a second instance).
    delete m_InstanceGuard;
}

bool ZelvanorApp::Initialize(int& argc, wxChar** argv)
{
    // Before the toolkit starts threads of its own: no program started later
    // joins the session as this one.
    m_AutostartId = SessionClient::TakeAutostartId();
    // File names take one way whatever the locale's charset.
    FileNames::BeforeToolkitStart();
    const bool started = StartWithoutOpenGL([&] { return wxApp::Initialize(argc, argv); });
    FileNames::AfterToolkitStart();
    return started;
}

wxAppTraits* ZelvanorApp::CreateTraits()
{
    return new AppTraits;
}

bool ZelvanorApp::StartWithoutOpenGL(const std::function<bool()>& start)
{
    // The program draws nothing with OpenGL, yet the toolkit probes for it
    // when it opens the display, which loads the whole OpenGL stack: about
    // half the program's memory and a good part of its start-up.
    const bool set = !wxGetEnv("GDK_GL", nullptr) && wxSetEnv("GDK_GL", "disable");
    const bool started = start();
    if (set)
        wxUnsetEnv("GDK_GL");
    return started;
}

bool ZelvanorApp::OnInit()
{
    Bind(wxEVT_QUERY_END_SESSION, &ZelvanorApp::OnQueryEndSession, this);
    Bind(wxEVT_END_SESSION, &ZelvanorApp::OnEndSession, this);

    m_Frame = nullptr;
    m_InstanceGuard = nullptr;
    m_MultiInstance = false;

    // The per-user folders are named after the program, not the executable.
    SetAppName(AppConfigManager::GetAppName());
    SetVendorName(AppConfigManager::GetVendorName());
    HeadlessDesktop::InstallWhenRequested();

    CommandLineResult parsed = COMMAND_LINE_OK;
    if (argc > 1)
    {
        SetupCommandLineParser(m_CmdLineParser);
        parsed = ParseCommandLine();
    }
    // Only a start that runs may write (the settings' ".old" copy, a copy of
    // a damaged file), so its lock comes first: it needs only the settings
    // file's place. The settings and the language come next: the help, the
    // syntax error and the box about another instance speak the user's
    // language too, and read the settings for nothing else.
    const bool runs = parsed == COMMAND_LINE_OK;
    const bool alone = !runs || AcquireSingleInstance();
    AppConfigManager::Instance()->Load(g_CmdLineOptions.appcfgfile, !(runs && alone));
    SelectStartupLanguage(g_CmdLineOptions.translate);
    if (!ReportCommandLine(parsed))
        return false;
    if (!alone)
    {
        ShowMessageBox(_("Aborting as another instance of the application is already running.\nUse the "
                         "\"multi\" command line flag to allow multiple instances."),
                       _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, nullptr);
        return false;
    }

    wxInitAllImageHandlers();
    wxFileSystem::AddHandler(new wxInternetFSHandler);

    EndSignals::Install(*this, &ZelvanorApp::OnTerminateSignal);
    // Without the display the program ends on its own, its session left
    // last.
    DisplayLoss::Install([this] { m_Session.reset(); });
    // Another program's end that takes a window of the program with its own
    // (a tray's) does not end the program.
    ForeignWindowErrors::Install();
    // The main window marks itself; its tools and menus are all the program
    // sets from update events.
    IdleUpdates::AskMarkedWindowsOnly();

    CmdLineOptions options = g_CmdLineOptions;
    m_BuildingFrame = true;
    m_Frame = new ZelvanorFrame(options);
    m_BuildingFrame = false;
    if (m_Frame)
        HeadlessDesktop::ReportWhenShown(m_Frame);
    // A signal that came while the window was being built (its start-up
    // boxes wait for the user) ends the program now that the window exists.
    if (m_Frame && m_EndWhenBuilt)
        CallAfter(&ZelvanorApp::EndSession, false);
    else if (m_Frame)
        JoinDesktopSession();
    return m_Frame != nullptr;
}

bool ZelvanorApp::ProcessIdle()
{
    const IdlePass pass;
    return wxApp::ProcessIdle();
}

void ZelvanorApp::ProcessPendingEvents()
{
    const PendingEventPass pass;
    // The toolkit's own loop runs until no event is left. A chain in which
    // each result starts the next check never lets it end when the results
    // come faster than their handlers run (a notice to the desktop is a
    // round trip per result): the event loop then never got back to the
    // display's input, the timers (the log file's, the kill file's, the
    // paint hold's) or the drawing, for a whole batch. This loop is the
    // toolkit's, but it leaves the rest for the next pass once it has run
    // for a while; only on the main thread, and not while the toolkit
    // yields, which holds some events back and restores them at the end.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!wxThread::IsMain() || loop == nullptr || loop->IsYielding() || !m_bDoPendingEventProcessing)
    {
        wxApp::ProcessPendingEvents();
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventPassMs);
    for (;;)
    {
        wxEvtHandler* handler = nullptr;
        {
            wxCriticalSectionLocker lock(m_handlersWithPendingEventsLocker);
            const bool spent = std::chrono::steady_clock::now() >= end;
            if (m_handlersWithPendingEvents.IsEmpty() || spent)
            {
                // As the toolkit's loop ends: handlers that a yield inside a
                // handler held back wait for the next pass with the rest.
                WX_APPEND_ARRAY(m_handlersWithPendingEvents, m_handlersWithPendingDelayedEvents);
                m_handlersWithPendingDelayedEvents.Clear();
                if (spent && !m_handlersWithPendingEvents.IsEmpty())
                    break;
                return;
            }
            handler = m_handlersWithPendingEvents[0];
        }
        // One event of the first handler, which leaves the list when it has
        // no more.
        handler->ProcessPendingEvents();
    }
    // The idle pass keeps its source while events are left; asked again
    // for any other caller of this loop.
    wxApp::WakeUpIdle();
}

void ZelvanorApp::WakeUpIdle()
{
    if (!PendingEventPass::Covers())
        wxApp::WakeUpIdle();
}

int ZelvanorApp::OnExit()
{
    // The keyring's late answers find no application any more.
    KeyringQueue::WindowEnds();
    Unbind(wxEVT_QUERY_END_SESSION, &ZelvanorApp::OnQueryEndSession, this);
    Unbind(wxEVT_END_SESSION, &ZelvanorApp::OnEndSession, this);
    // Everything is saved: the session manager may go on.
    m_Session.reset();
    delete m_InstanceGuard;
    m_InstanceGuard = nullptr;
    return wxApp::OnExit();
}

void ZelvanorApp::OnQueryEndSession(wxCloseEvent& event)
{
    if (m_Frame)
        m_Frame->SetCloseReason(event.GetLoggingOff() ? 0 : 2);
    event.Skip();
}

void ZelvanorApp::OnEndSession(wxCloseEvent& event)
{
    if (m_Frame)
        m_Frame->SetCloseReason(event.GetLoggingOff() ? 1 : 3);
    event.Skip();
}

void ZelvanorApp::OnTerminateSignal(int)
{
    // The toolkit calls this from its event loop, not inside the signal.
    if (ZelvanorApp* app = dynamic_cast<ZelvanorApp*>(wxTheApp))
        app->EndSession(false);
}

void ZelvanorApp::EndSession(bool loggingOff)
{
    if (!m_Frame && m_BuildingFrame)
    {
        // The window is still being built, its start-up waiting in a box:
        // the boxes end now, those opened after them too, and the window
        // closes once it is built.
        m_EndWhenBuilt = true;
        ModalWindows::EndAllThen([] {});
        return;
    }
    // An end already under way is not asked for again: the signals that
    // follow a log-out (the session's processes ended once its session
    // manager left) are no shut-down, and the window closes once.
    if (m_Frame && m_Frame->IsSessionEnding())
        return;
    // A signal after the session's question ends the session the question
    // announced: a log-out's processes are ended so once its session manager
    // is through, whether or not its own end reached the program first.
    if (m_Frame && m_Frame->IsSessionEndQueried())
        loggingOff = m_Frame->GetCloseReason() == 0;
    wxCloseEvent event(wxEVT_END_SESSION);
    event.SetEventObject(this);
    event.SetCanVeto(false);
    event.SetLoggingOff(loggingOff);
    ProcessEvent(event);
    // The toolkit closes the windows at a session's end only on some
    // platforms; here the window is closed itself, open questions first.
    if (m_Frame)
        m_Frame->CloseInOrder(true);
}

void ZelvanorApp::JoinDesktopSession()
{
    SessionClient::Handlers handlers;
    handlers.save = [this](bool shutdown) { return SaveForSession(shutdown); };
    handlers.die = [this] { EndSession(true); };
    handlers.cancelled = [this]
    {
        if (m_Frame)
            m_Frame->CancelSessionEnd(true);
    };
    handlers.left = [this]
    {
        if (m_Frame)
            m_Frame->CancelSessionEnd(false);
    };
    handlers.failed = [](const wxString& why)
    {
        LogManager::Instance()->AddLog(
            wxString::Format(_("The session manager of the desktop could not be reached (%s): the program "
                               "takes no part in the desktop's session."),
                             why),
            LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
    };
    handlers.unanswered = [](int seconds)
    {
        LogManager::Instance()->AddLog(
            wxString::Format(
                wxPLURAL("The session manager of the desktop did not answer within %d second: the "
                         "program takes no part in the desktop's session.",
                         "The session manager of the desktop did not answer within %d seconds: the "
                         "program takes no part in the desktop's session.",
                         seconds),
                seconds),
            LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
    };
    m_Session = std::make_unique<SessionClient>(std::move(handlers));
    // How the program was started, for the session manager's records: it
    // is asked never to start it again itself.
    std::vector<std::string> restart = {FileNames::Native(wxStandardPaths::Get().GetExecutablePath())};
    for (int i = 1; i < argc; ++i)
        restart.push_back(FileNames::Native(argv[i]));
    // The answer comes in the event loop: the window runs meanwhile.
    m_Session->Connect(restart, SessionClient::kAnswerWaitMs, m_AutostartId);
}

bool ZelvanorApp::SaveForSession(bool shutdown)
{
    // The log-out asks: the toolkit's query, which the person is never
    // shown. Once: the second save for the same log-out (MATE's and
    // GNOME's) saves again without asking again.
    const bool queried = m_Frame && m_Frame->IsSessionEndQueried();
    if (shutdown && !queried)
    {
        wxCloseEvent event(wxEVT_QUERY_END_SESSION);
        event.SetEventObject(this);
        event.SetCanVeto(false);
        event.SetLoggingOff(true);
        ProcessEvent(event);
    }
    if (m_Frame && shutdown)
        m_Frame->KeepLayoutForSessionEnd();
    else if (m_Frame)
        m_Frame->KeepLayoutFromScreen();
    return EndSave::SaveNow();
}

CommandLineResult ZelvanorApp::ParseCommandLine()
{
    wxArrayString args;
    for (int i = 0; i < argc; ++i)
        args.Add(argv[i]);
    return ParseCommandLineArgs(m_CmdLineParser, args, g_CmdLineOptions, m_MultiInstance);
}

bool ZelvanorApp::ReportCommandLine(CommandLineResult parsed)
{
    switch (parsed)
    {
    case COMMAND_LINE_OK:
        return true;
    case COMMAND_LINE_HELP:
        ShowCommandLineHelp();
        return false;
    case COMMAND_LINE_SYNTAX_ERROR:
    default:
        ShowMessageBox(_("There was a syntax error in the command line."), _("Zelvanor Error"),
                       wxOK | wxICON_EXCLAMATION, nullptr);
        return false;
    }
}

void ZelvanorApp::ShowCommandLineHelp()
{
    // A parser of its own, set up now that the language is selected: its
    // descriptions are taken translated.
    wxCmdLineParser parser(argc, argv);
    SetupCommandLineParser(parser);
    const wxString text = BuildCommandLineHelp(parser, g_CmdLineOptions.command_line);
    // Also on the terminal the program was started from.
    std::fputs(text.utf8_str(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    ShowMessageBox(text, _("Zelvanor Information"), wxOK | wxICON_INFORMATION, nullptr);
}

bool ZelvanorApp::AcquireSingleInstance()
{
    if (m_MultiInstance)
        return true;
    // The settings file is found, not yet read: nothing is written before
    // the lock is held.
    const AppConfigManager* settings = AppConfigManager::Instance();
    m_InstanceGuard = new InstanceGuard;
    return m_InstanceGuard->Acquire(
        InstanceGuard::Folders(settings->SettingsFileFor(g_CmdLineOptions.appcfgfile),
                               settings->GetUserDataDir()),
        SingleInstanceLockName(GetAppName(), wxGetUserId()));
}

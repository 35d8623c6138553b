#include "ZelvanorApp.h"

#include <cstdio>

#include <wx/fs_inet.h>
#include <wx/filesys.h>
#include <wx/image.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

#include "AppConfigManager.h"
#include "CommandLine.h"
#include "DesktopServices.h"
#include "EndSignals.h"
#include "HeadlessDesktop.h"
#include "ServiceStartup.h"

CmdLineOptions g_CmdLineOptions;

ZelvanorApp::ZelvanorApp() = default;

ZelvanorApp::~ZelvanorApp()
{
    // OnExit does not run when OnInit failed (a second instance).
    delete m_SingleInstanceChecker;
}

bool ZelvanorApp::OnInit()
{
    Bind(wxEVT_QUERY_END_SESSION, &ZelvanorApp::OnQueryEndSession, this);
    Bind(wxEVT_END_SESSION, &ZelvanorApp::OnEndSession, this);

    m_Frame = nullptr;
    m_SingleInstanceChecker = nullptr;
    m_MultiInstance = false;

    // The per-user folders are named after the program, not the executable.
    SetAppName(AppConfigManager::GetAppName());
    SetVendorName(AppConfigManager::GetVendorName());
    HeadlessDesktop::InstallWhenRequested();

    if (argc > 1)
    {
        SetupCommandLineParser(m_CmdLineParser);
        if (!ParseCommandLine())
            return false;
    }
    if (!CheckSingleInstance())
        return false;

    wxInitAllImageHandlers();
    wxFileSystem::AddHandler(new wxInternetFSHandler);

    AppConfigManager::Instance()->Load(g_CmdLineOptions.appcfgfile);
    SelectStartupLanguage(g_CmdLineOptions.translate);

    EndSignals::Install(*this, &ZelvanorApp::OnTerminateSignal);

    CmdLineOptions options = g_CmdLineOptions;
    m_Frame = new ZelvanorFrame(options);
    if (m_Frame)
        HeadlessDesktop::ReportWhenShown(m_Frame);
    return m_Frame != nullptr;
}

int ZelvanorApp::OnExit()
{
    Unbind(wxEVT_QUERY_END_SESSION, &ZelvanorApp::OnQueryEndSession, this);
    Unbind(wxEVT_END_SESSION, &ZelvanorApp::OnEndSession, this);
    delete m_SingleInstanceChecker;
    m_SingleInstanceChecker = nullptr;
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
        app->EndSessionBySignal();
}

void ZelvanorApp::EndSessionBySignal()
{
    wxCloseEvent event(wxEVT_END_SESSION);
    event.SetEventObject(this);
    event.SetCanVeto(false);
    event.SetLoggingOff(false);
    ProcessEvent(event);
    // The toolkit closes the windows at a session's end only on some
    // platforms; here the window is closed itself, open questions first.
    if (m_Frame)
        m_Frame->CloseInOrder(true);
}

bool ZelvanorApp::ParseCommandLine()
{
    wxArrayString args;
    for (int i = 0; i < argc; ++i)
        args.Add(argv[i]);
    switch (ParseCommandLineArgs(m_CmdLineParser, args, g_CmdLineOptions, m_MultiInstance))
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
    const wxString text = BuildCommandLineHelp(m_CmdLineParser, g_CmdLineOptions.command_line);
    // Also on the terminal the program was started from.
    std::fputs(text.utf8_str(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    ShowMessageBox(text, _("Zelvanor Information"), wxOK | wxICON_INFORMATION, nullptr);
}

bool ZelvanorApp::CheckSingleInstance()
{
    if (m_MultiInstance)
        return true;
    const wxString name = SingleInstanceLockName(GetAppName(), wxGetUserId());
    m_SingleInstanceChecker = new wxSingleInstanceChecker;
    m_SingleInstanceChecker->Create(name, SingleInstanceLockDir());
    if (!m_SingleInstanceChecker->IsAnotherRunning())
        return true;
    ShowMessageBox(_("Aborting as another instance of the application is already running.\nUse the "
                     "\"multi\" command line flag to allow multiple instances."),
                   _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, nullptr);
    return false;
}

#include "LogDlg.h"

#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace
{
int LevelIndex(int level)
{
    switch (level)
    {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    default:
        return 0; // every other level counts as default
    }
}
} // namespace

LogDlg::LogDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Log"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX),
      DlgSettings("LogDlg")
{
    for (int i = 0; i < 4; ++i)
        m_back[i] = wxColour(255, 255, 255);
    m_text[0] = wxColour(0, 0, 0);
    m_text[1] = wxColour(0, 255, 0);
    m_text[2] = wxColour(255, 255, 0);
    m_text[3] = wxColour(255, 0, 0);

    auto* notebook = new wxNotebook(this, wxID_ANY);
    auto* logPanel = new wxPanel(notebook, wxID_ANY);
    m_txtLog = new wxTextCtrl(logPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(400, 200),
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH | wxTE_AUTO_URL);
    auto* logSizer = new wxBoxSizer(wxVERTICAL);
    logSizer->Add(m_txtLog, 1, wxEXPAND);
    logPanel->SetSizer(logSizer);

    auto* curlPanel = new wxPanel(notebook, wxID_ANY);
    m_txtCurlLog = new wxTextCtrl(curlPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(400, 200),
                                  wxTE_MULTILINE | wxTE_READONLY);
    m_txtCurlLog->SetFont(wxFont(8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                                 "Courier New"));
    auto* curlSizer = new wxBoxSizer(wxVERTICAL);
    curlSizer->Add(m_txtCurlLog, 1, wxEXPAND);
    curlPanel->SetSizer(curlSizer);

    notebook->AddPage(logPanel, _("Log"), true);
    notebook->AddPage(curlPanel, _("CURL Log"), false);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(notebook, 1, wxEXPAND | wxALL, 5);
    SetSizerAndFit(top);

    Bind(wxEVT_CLOSE_WINDOW, &LogDlg::OnClose, this);
    Load(this);
}

LogDlg::~LogDlg()
{
    Unbind(wxEVT_CLOSE_WINDOW, &LogDlg::OnClose, this);
}

void LogDlg::OnClose(wxCloseEvent& event)
{
    // The window lives as long as the logging service; closing only hides it.
    if (event.CanVeto())
    {
        event.Veto();
        Hide();
        return;
    }
    event.Skip();
}

void LogDlg::AppendColoured(wxTextCtrl* view, const wxString& text, const wxColour& fore, const wxColour& back)
{
    view->Freeze();
    view->SetDefaultStyle(wxTextAttr(fore, back));
    view->AppendText(text);
    view->SetInsertionPointEnd();
    view->Thaw();
}

void LogDlg::AppendLog(const wxString& line, int level, int /*kind*/)
{
    m_windowCounter = (m_windowCounter >= 4294967294u) ? 0 : m_windowCounter + 1;
    const int index = LevelIndex(level);
    AppendColoured(m_txtLog, FormatNumberedLine(m_windowCounter, line), m_text[index], m_back[index]);
}

void LogDlg::AppendCurlLog(const wxString& text)
{
    const uint32_t feeds = static_cast<uint32_t>(text.Freq('\n'));
    if (m_curlLineCounter == 4294967295u)
        m_curlLineCounter = 0;
    else
    {
        m_curlLineCounter += feeds;
        if (m_curlLineCounter == 4294967295u)
            m_curlLineCounter = 0;
    }
    m_txtCurlLog->Freeze();
    m_txtCurlLog->AppendText(text);
    m_txtCurlLog->SetInsertionPointEnd();
    m_txtCurlLog->Thaw();
}

wxString LogDlg::FormatNumberedLine(unsigned long number, const wxString& line)
{
    return number <= 999999 ? wxString::Format("%06lu: %s", number, line) : wxString::Format("%lu: %s", number, line);
}

wxString LogDlg::GetLogText() const
{
    return m_txtLog->GetValue();
}

wxString LogDlg::GetCurlLogText() const
{
    return m_txtCurlLog->GetValue();
}

void LogDlg::SaveDlgSettings()
{
    CaptureGeometry(this);
    Save();
    SetSaved(true);
}

void LogDlg::DestroySink()
{
    Destroy();
}

// The log window: the display end of the logging service, which creates it
// once, owns it and feeds it on the GUI thread. A "Log" page shows the
// numbered messages coloured by level, a "CURL Log" page the raw libcurl
// debug text. The window is modeless, has no parent, starts hidden and
// closing it only hides it.
#pragma once

#include <wx/colour.h>
#include <wx/dialog.h>

#include "DlgSettings.h"
#include "LogSink.h"

class wxTextCtrl;
class wxCloseEvent;

class LogDlg : public wxDialog, public DlgSettings, public LogSink
{
public:
    explicit LogDlg(wxWindow* parent);
    ~LogDlg() override;

    void AppendLog(const wxString& line, int level, int kind) override;
    void AppendCurlLog(const wxString& text) override;

    wxTopLevelWindow* GetSinkWindow() override { return this; }
    void SetDownloadThread(DownloadThread* thread) override { m_downloadThread = thread; }
    void SetPingThread(PingThread* thread) override { m_pingThread = thread; }
    void SaveDlgSettings() override;
    void DisableConfigAccess() override { m_configAccess = false; }
    void DestroySink() override;

    // Number of the last message shown on the "Log" page.
    unsigned long GetWindowCounter() const { return m_windowCounter; }
    // The text of the "Log" page.
    wxString GetLogText() const;
    wxString GetCurlLogText() const;

    // "%06lu: %s" up to 999999, "%lu: %s" beyond.
    static wxString FormatNumberedLine(unsigned long number, const wxString& line);

private:
    void OnClose(wxCloseEvent& event);
    void AppendColoured(wxTextCtrl* view, const wxString& text, const wxColour& fore, const wxColour& back);

    wxTextCtrl* m_txtLog = nullptr;
    wxTextCtrl* m_txtCurlLog = nullptr;
    DownloadThread* m_downloadThread = nullptr;
    PingThread* m_pingThread = nullptr;
    uint32_t m_windowCounter = 0;
    uint32_t m_curlLineCounter = 0;
    bool m_configAccess = true;
    // Background and text per level: default, green, yellow, red.
    wxColour m_back[4];
    wxColour m_text[4];
};

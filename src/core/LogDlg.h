// The log window: the display end of the logging service, which creates it
// once, owns it and feeds it on the GUI thread. A "Log" page shows the
// messages numbered, coloured by level and filtered by level and kind; a
// "CURL Log" page shows the raw libcurl debug text. Every message, shown or
// not, also goes to the log file (LogFile), whose options the window
// presents. The window is modeless, has no parent, starts hidden and closing
// it only hides it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/dialog.h>

#include "AccelKey.h"
#include "DlgSettings.h"
#include "LogFile.h"
#include "LogSink.h"

class wxActivateEvent;
class wxButton;
class wxCheckBox;
class wxCloseEvent;
class wxCommandEvent;
class wxFindDialogEvent;
class wxFindReplaceData;
class wxFindReplaceDialog;
class wxKeyEvent;
class wxNotebook;
class wxSpinCtrl;
class wxTextCtrl;
class wxTextUrlEvent;

class LogDlg : public wxDialog, public DlgSettings, public LogSink
{
public:
    // findKey: the find command's shortcut; unset means CTRL+F.
    LogDlg(wxWindow* parent, const AccelKey& findKey = AccelKey());
    ~LogDlg() override;

    // The logging service's calls.
    void AppendLog(const wxString& line, int level, int kind) override;
    void AppendLogs(const std::deque<LogEntry>& entries) override;
    // The log file alone; no control is touched.
    void AppendLogsWithoutWindow(const std::deque<LogEntry>& entries) override;
    void AppendCurlLog(const wxString& text) override;
    wxTopLevelWindow* GetSinkWindow() override { return this; }
    void SetDownloadThread(DownloadThread* thread) override { m_downloadThread = thread; }
    void SetPingThread(PingThread* thread) override { m_pingThread = thread; }
    void ApplyColours() override;
    void SetLogFilePath(const wxString& path) override;
    void SaveDlgSettings() override;
    void DisableConfigAccess() override { m_configAccess = false; }
    void DestroySink() override;
    bool Show(bool show = true) override;

    // The window's own lines "<Logger:> message": unnumbered, unfiltered, in
    // the red colours when error is set, and into the log file when toFile.
    void LogInternal(const wxString& message, bool error, bool toFile);

    // The "Log state" button runs a report that the main window provides
    // (it knows the threads, the engine and the stores). Without one the
    // button does nothing. Returns the previous report.
    using StateReport = std::function<void(LogDlg& window)>;
    static StateReport SetStateReport(StateReport report);
    // The report's lines on the log file and the counters: "Log file: ...",
    // "Size of log file: ..." and "Amount of log entries in this session: ...".
    void LogFileState();

    // Read by the report.
    DownloadThread* GetDownloadThread() const { return m_downloadThread; }
    PingThread* GetPingThread() const { return m_pingThread; }
    // Number of the last message shown on the "Log" page.
    uint32_t GetWindowCounter() const { return m_windowCounter; }
    uint32_t GetFileCounter() const { return m_logFile.GetCounter(); }
    uint32_t GetCurlLineCounter() const { return m_curlLineCounter; }
    uint64_t GetLastFileSize() const { return m_logFile.GetLastFileSize(); }

    wxString GetLogText();
    wxString GetCurlLogText();

    // Test seams: start the numbering high, reach the file writer's clock,
    // see the find dialog and the search position.
    void SetWindowCounter(uint32_t counter) { m_windowCounter = counter; }
    LogFile& GetLogFile() { return m_logFile; }
    wxFindReplaceDialog* GetFindDialog() const { return m_findDialog; }
    long GetFindPosition() const { return m_findPosition; }

    // "%06lu: %s" up to 999999, "%lu: %s" beyond.
    static wxString FormatNumberedLine(unsigned long number, const wxString& line);

private:
    // A notice of the log file, from its handler or after a flush's line.
    void FileNotice(const wxString& message);
    void CreateControls();
    // A frozen text view is detached from its text: a hidden log takes its
    // lines without laying them out, once for every line it holds.
    void FreezeViews();
    void ThawViews();
    void BindKeyDown(wxWindow* window);
    void LoadSettings();

    void OnClose(wxCloseEvent& event);
    // The window manager brings a clicked window to the front, also over a
    // modal dialog that waits for the user (which takes all input meanwhile):
    // that dialog goes back in front.
    void OnActivate(wxActivateEvent& event);
    void OnBtnAllOn(wxCommandEvent& event);
    void OnChkLogFileEnabled(wxCommandEvent& event);
    void OnChkLogFilePortable(wxCommandEvent& event);
    void OnBtnLogFile(wxCommandEvent& event);
    void OnTxtLogUrl(wxTextUrlEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnBtnClose(wxCommandEvent& event);
    void OnBtnFind(wxCommandEvent& event);
    void OnBtnLogState(wxCommandEvent& event);
    void OnBtnClear(wxCommandEvent& event);
    void OnFind(wxFindDialogEvent& event);
    void OnFindClose(wxFindDialogEvent& event);

    void ShowFindDialog();
    // Appends with the view frozen, removes a first line for each of the
    // appends that passed the page's maximum, and leaves the insertion point
    // at the end.
    void AppendToView(wxTextCtrl* view, const wxString& text, const wxColour* fore, const wxColour* back,
                      long trims, bool now = false);
    // A hidden window holds what it would append (the text view's insertion
    // and its link scan cost more than the check that logged the lines) and
    // appends it when shown, read, or when much has gathered.
    void HoldText(wxTextCtrl* view, const wxString& text, const wxColour* fore, const wxColour* back,
                  long trims);
    void AppendHeldText();
    // The "Log" page takes a batch's lines of one level in one insertion,
    // and drops the lines past its maximum in one removal: an insertion
    // costs the text view many times what its length does.
    void InsertPendingLines();

    // Log file: the size limit is re-read before each write.
    void RefreshFileLimit();
    void WriteLogFile(const wxString& line);
    bool InitLogFile();
    void ApplyLogFileSettings();
    void UpdateLogFileState();

    // Levels 0 (and any undefined), 1, 2, 4 as 0..3.
    wxCheckBox* m_chkLevel[4] = {};
    // Kinds 1, 2, 4, ... 128 as 0..7.
    wxCheckBox* m_chkKind[8] = {};
    wxButton* m_btnAllOn = nullptr;
    wxCheckBox* m_chkLogFileEnabled = nullptr;
    wxTextCtrl* m_txtLogFile = nullptr;
    wxCheckBox* m_chkLogFilePortable = nullptr;
    wxButton* m_btnLogFile = nullptr;
    wxSpinCtrl* m_spnMaxEntries = nullptr;
    wxSpinCtrl* m_spnMaxLogFileSize = nullptr;
    wxCheckBox* m_chkLogFileBackup = nullptr;
    wxNotebook* m_nbLogs = nullptr;
    wxTextCtrl* m_txtLog = nullptr;
    wxTextCtrl* m_txtCurlLog = nullptr;

    DownloadThread* m_downloadThread = nullptr;
    PingThread* m_pingThread = nullptr;
    uint32_t m_windowCounter = 0;
    uint32_t m_curlLineCounter = 0;
    // Page maximum of each page, re-read at every append while settings
    // access is on.
    long m_maxEntries = 0;
    long m_curlMaxEntries = 0;
    // The numbered lines of one level waiting for the "Log" page, and how
    // many first lines leave it after them.
    wxString m_pendingLines;
    int m_pendingLevel = 0;
    long m_pendingTrims = 0;
    // Texts a hidden view waits for that make one insertion: of one style,
    // kept as handed over and joined once when they go into the view.
    using HeldPiece = std::basic_string<wxStringCharType>;
    struct HeldText
    {
        HeldText() = default;
        // Moved when the list grows: the pieces change hands, the colours
        // (shared objects) only gain a reference.
        HeldText(HeldText&& other) noexcept;
        std::vector<HeldPiece> pieces;
        size_t length = 0;
        // Line feeds and lines to drop from the start, for the pieces so far.
        size_t feeds = 0;
        long trims = 0;
        // Whether a piece still joins: never dropping more lines than the
        // pieces brought, one insertion drops what one insertion each would.
        bool joins = true;
        bool styled = false;
        wxColour fore, back;
    };
    // Per view (log, cURL log), in order: the views do not depend on each
    // other, so a view's texts join across what the other view was handed.
    std::vector<HeldText> m_held[2];
    size_t m_heldLength = 0;
    LogFile m_logFile;
    bool m_portable = false;
    bool m_configAccess = true;
    bool m_viewsFrozen = false;
    // Background and text per level: default, green, yellow, red; a null
    // colour is the theme's.
    wxColour m_back[4];
    wxColour m_text[4];
    AccelKey m_findKey;
    std::unique_ptr<wxFindReplaceData> m_findData;
    wxFindReplaceDialog* m_findDialog = nullptr;
    long m_findPosition = -1;
};

#include "LogDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/fdrepdlg.h>
#include <wx/filedlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "AppConfigManager.h"
#include "ColourKeyNames.h"
#include "DesktopHelpers.h"
#include "DesktopServices.h"
#include "FileDialogPath.h"
#include "IdleUpdates.h"
#include "LogManager.h"
#include "ModalWindows.h"
#include "SecretRedaction.h"
#include "TextSearch.h"

namespace
{
const uint32_t kMaxCounter = 4294967295u;
// Characters a hidden window holds before it appends them after all.
const size_t kHeldTextMax = 1 << 20;

// Index of the level's check box and colour pair; every level other than
// 1, 2 and 4 counts as default.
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
        return 0;
    }
}

const int kLevels[4] = {0, 1, 2, 4};

// Index of the kind's check box, or -1 for a kind without filter (0,
// combinations of bits, unknown values).
int KindIndex(int kind)
{
    for (int i = 0; i < 8; ++i)
        if (kind == (1 << i))
            return i;
    return -1;
}

// The first colour element of the log window among the named colours:
// default background, default text, green background, ... red text.
const size_t kFirstLogColour = 13;

// Remembered across the window's life, as a find dialog's position is.
const char* const kFileChooserName = "LogDlg_LogFile";

// A place in the pieces of a held text, and the characters before it.
struct HeldTextPosition
{
    size_t piece = 0;
    size_t offset = 0;
    size_t chars = 0;
};

// Passes up to count line feeds from the start of the pieces; returns how
// many, with the place after the last one. It stops early at other
// characters the text view ends lines at.
size_t PassHeldLineFeeds(const std::vector<std::basic_string<wxStringCharType>>& pieces, size_t count,
                         HeldTextPosition& after)
{
    size_t passed = 0;
    size_t chars = 0;
    for (size_t piece = 0; piece < pieces.size(); ++piece)
    {
        const auto& text = pieces[piece];
        for (size_t i = 0; i < text.size(); ++i)
        {
            const wxStringCharType c = text[i];
            // The text view may end lines at these too: from there on it
            // counts the lines itself.
            if (c == wxT('\r') || c == 0x85 || c == 0x2028 || c == 0x2029)
                return passed;
            if (c != wxT('\n'))
                continue;
            after.piece = piece;
            after.offset = i + 1;
            after.chars = chars + i + 1;
            if (++passed == count)
                return passed;
        }
        chars += text.size();
    }
    return passed;
}

LogDlg::StateReport& Report()
{
    static LogDlg::StateReport report;
    return report;
}
} // namespace

LogDlg::StateReport LogDlg::SetStateReport(StateReport report)
{
    StateReport previous = std::move(Report());
    Report() = std::move(report);
    return previous;
}

LogDlg::LogDlg(wxWindow* parent, const AccelKey& findKey)
    : wxDialog(parent, wxID_ANY, _("Log"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX),
      DlgSettings("LogDlg"), m_findKey(findKey), m_findData(std::make_unique<wxFindReplaceData>())
{
    // Backgrounds and the default level's text are left to the theme (null
    // colours: no colour of their own), so that a dark theme's light text
    // never lies on a light band; the other levels keep their text colours.
    m_text[1] = wxColour(0, 255, 0);
    m_text[2] = wxColour(255, 255, 0);
    m_text[3] = wxColour(255, 0, 0);
    m_logFile.SetNoticeHandler([this](const wxString& message) { FileNotice(message); });

    CreateControls();

    Bind(wxEVT_CLOSE_WINDOW, &LogDlg::OnClose, this);
    Bind(wxEVT_ACTIVATE, &LogDlg::OnActivate, this);
    m_btnAllOn->Bind(wxEVT_BUTTON, &LogDlg::OnBtnAllOn, this);
    m_chkLogFileEnabled->Bind(wxEVT_CHECKBOX, &LogDlg::OnChkLogFileEnabled, this);
    m_chkLogFilePortable->Bind(wxEVT_CHECKBOX, &LogDlg::OnChkLogFilePortable, this);
    m_btnLogFile->Bind(wxEVT_BUTTON, &LogDlg::OnBtnLogFile, this);
    m_txtLog->Bind(wxEVT_TEXT_URL, &LogDlg::OnTxtLogUrl, this);
    Bind(wxEVT_BUTTON, &LogDlg::OnBtnClose, this, wxID_YES);
    Bind(wxEVT_BUTTON, &LogDlg::OnBtnFind, this, wxID_NO);
    Bind(wxEVT_BUTTON, &LogDlg::OnBtnLogState, this, wxID_APPLY);
    Bind(wxEVT_BUTTON, &LogDlg::OnBtnClear, this, wxID_HELP);
    Bind(wxEVT_FIND, &LogDlg::OnFind, this);
    Bind(wxEVT_FIND_NEXT, &LogDlg::OnFind, this);
    Bind(wxEVT_FIND_CLOSE, &LogDlg::OnFindClose, this);
    Bind(wxEVT_KEY_DOWN, &LogDlg::OnKeyDown, this);
    BindKeyDown(this);

    LoadSettings();
    Load(this);
    if (!IsShown())
        FreezeViews();
}

LogDlg::~LogDlg()
{
    // What a hidden window still holds goes with it.
    m_held[0].clear();
    m_held[1].clear();
    ThawViews();
    Unbind(wxEVT_BUTTON, &LogDlg::OnBtnClose, this, wxID_YES);
    Unbind(wxEVT_BUTTON, &LogDlg::OnBtnFind, this, wxID_NO);
    Unbind(wxEVT_BUTTON, &LogDlg::OnBtnLogState, this, wxID_APPLY);
    Unbind(wxEVT_BUTTON, &LogDlg::OnBtnClear, this, wxID_HELP);
    Unbind(wxEVT_FIND, &LogDlg::OnFind, this);
    Unbind(wxEVT_FIND_NEXT, &LogDlg::OnFind, this);
    Unbind(wxEVT_FIND_CLOSE, &LogDlg::OnFindClose, this);
    if (m_findDialog != nullptr)
    {
        m_findDialog->Destroy();
        m_findDialog = nullptr;
    }
    // The last line of the log file.
    LogInternal(_("Shutting down."), false, true);
}

void LogDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    // Filters.
    auto* options = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Log level/content options:"));
    auto* levels = new wxStaticBoxSizer(wxVERTICAL, options->GetStaticBox(), _("Show log-level:"));
    const struct
    {
        const char* name;
        wxString label;
        wxString tip;
    } levelBoxes[4] = {
        {"ID_CHK_DEFAULT", _("Default"), _("Log level \"default\": Standard messages.")},
        {"ID_CHK_GREEN", _("Green"), _("Log level \"green\": Success messages.")},
        {"ID_CHK_YELLOW", _("Yellow"), _("Log level \"yellow\": Warning messages.")},
        {"ID_CHK_RED", _("Red"), _("Log level \"red\": Error messages.")},
    };
    for (int i = 0; i < 4; ++i)
    {
        m_chkLevel[i] =
            new wxCheckBox(levels->GetStaticBox(), wxID_ANY, levelBoxes[i].label, wxDefaultPosition,
                           wxDefaultSize, 0, wxDefaultValidator, levelBoxes[i].name);
        m_chkLevel[i]->SetToolTip(levelBoxes[i].tip);
        levels->Add(m_chkLevel[i], 0, wxALL, 2);
    }

    auto* kinds = new wxStaticBoxSizer(wxVERTICAL, options->GetStaticBox(), _("Show log-content:"));
    auto* kindGrid = new wxFlexGridSizer(2, wxSize(8, 0));
    const struct
    {
        int index; // bit number of the kind
        const char* name;
        wxString label;
        wxString tip;
    } kindBoxes[8] = {
        {0, "ID_CHK_FILE_WIN_OPS", _("File/win. operations"),
         _("Log messages related to file and window operations (e.g. saving config file, sticking window to "
           "stay on "
           "top etc.)...")},
        {1, "ID_CHK_QUEUING", _("Queue/Op./Mon."),
         _("Log messages related to queuing operations, actions on operating items and monitoring operations "
           "(incl. "
           "RegEx/JSON/XPath...)...")},
        {6, "ID_CHK_HEADER", _("Header"), _("Log messages related to HTTP header and its content...")},
        {7, "ID_CHK_COOKIES", _("Cookies"),
         _("Log messages related to cookie handling and list of cookies applied/requested...")},
        {2, "ID_CHK_CONVERSION", _("Conversion"), _("Log messages related to conversion operations...")},
        {3, "ID_CHK_APPLY_IGNORES", _("Ignore patterns"),
         _("Log messages related to applying ignore patterns of any type...")},
        {4, "ID_CHK_STATS", _("Statistics"), _("Log messages related to statistics like timing...")},
        {5, "ID_CHK_RESULT_DETAILS", _("Result details"),
         _("Log messages related to the results of the check (e.g. size of the content downloaded, CRC, ping "
           "result...).")},
    };
    for (const auto& box : kindBoxes)
    {
        auto* check = new wxCheckBox(kinds->GetStaticBox(), wxID_ANY, box.label, wxDefaultPosition,
                                     wxDefaultSize, 0, wxDefaultValidator, box.name);
        check->SetToolTip(box.tip);
        m_chkKind[box.index] = check;
        kindGrid->Add(check, 0, wxALL, 2);
    }
    kinds->Add(kindGrid, 0, wxEXPAND);

    auto* filter = new wxStaticBoxSizer(wxVERTICAL, options->GetStaticBox(), _("Filter:"));
    m_btnAllOn = new wxButton(filter->GetStaticBox(), wxID_ANY, _("All on"), wxDefaultPosition, wxDefaultSize,
                              0, wxDefaultValidator, "ID_BTN_ALL_ON");
    m_btnAllOn->SetToolTip(
        _("Enable all logging options at once for debugging and most detailed log output."));
    filter->Add(m_btnAllOn, 0, wxALL, 2);

    // A box is at least as wide as its title.
    for (wxStaticBoxSizer* box : {levels, kinds, filter})
        box->SetMinSize(
            wxSize(box->GetStaticBox()->GetTextExtent(box->GetStaticBox()->GetLabel()).x + 24, -1));
    options->Add(levels, 0, wxEXPAND | wxALL, 3);
    options->Add(kinds, 1, wxEXPAND | wxALL, 3);
    options->Add(filter, 0, wxEXPAND | wxALL, 3);
    top->Add(options, 0, wxEXPAND | wxALL, 5);

    // Display and file options.
    auto* fileBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Log UI/file options:"));
    wxWindow* fileParent = fileBox->GetStaticBox();
    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    m_chkLogFileEnabled = new wxCheckBox(fileParent, wxID_ANY, _("Log to file:"), wxDefaultPosition,
                                         wxDefaultSize, 0, wxDefaultValidator, "ID_CHK_LOG_FILE_ENABLED");
    m_chkLogFileEnabled->SetToolTip(_("Enable to additionally log to a file setup"));
    m_txtLogFile = new wxTextCtrl(fileParent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxTE_READONLY, wxDefaultValidator, "ID_TXT_LOG_FILE");
    m_txtLogFile->SetToolTip(_("Shows log file selected"));
    m_chkLogFilePortable = new wxCheckBox(fileParent, wxID_ANY, _("Portable"), wxDefaultPosition,
                                          wxDefaultSize, 0, wxDefaultValidator, "ID_CHK_LOG_FILE_PORTABLE");
    m_chkLogFilePortable->SetToolTip(
        _("If this is checked, the application is in portable mode thus writing the log "
          "to the application folder. Disable to override."));
    m_btnLogFile = new wxButton(fileParent, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "ID_BTN_LOG_FILE");
    m_btnLogFile->SetToolTip(_("Select file to log messages to..."));
    fileRow->Add(m_chkLogFileEnabled, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    fileRow->Add(m_txtLogFile, 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    fileRow->Add(m_chkLogFilePortable, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    fileRow->Add(m_btnLogFile, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    // A long path must not push the row out of its box.
    m_txtLogFile->SetMinSize(wxSize(200, -1));
    fileBox->Add(fileRow, 0, wxEXPAND);

    auto* limitRow = new wxBoxSizer(wxHORIZONTAL);
    m_spnMaxEntries = new wxSpinCtrl(fileParent, wxID_ANY, "512", wxDefaultPosition, wxDefaultSize,
                                     wxSP_ARROW_KEYS, 128, 65535, 512, "ID_SPN_MAX_ENTRIES");
    m_spnMaxEntries->SetToolTip(
        _("Limit the amount of log messages displayed in the UI to this amount of rows.\n"
          "Note: This does not limit the entries in the log file!"));
    m_spnMaxLogFileSize = new wxSpinCtrl(fileParent, wxID_ANY, "5", wxDefaultPosition, wxDefaultSize,
                                         wxSP_ARROW_KEYS, 1, 50, 5, "ID_SPN_MAX_LOG_FILE_SIZE");
    m_spnMaxLogFileSize->SetToolTip(_("Limit the log file size on the disk to this amount of MB."));
    limitRow->Add(new wxStaticText(fileParent, wxID_ANY, _("Max. entries:")), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 2);
    limitRow->Add(m_spnMaxEntries, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    limitRow->AddSpacer(10);
    limitRow->Add(new wxStaticText(fileParent, wxID_ANY, _("Max. file size:")), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 2);
    limitRow->Add(m_spnMaxLogFileSize, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    limitRow->Add(new wxStaticText(fileParent, wxID_ANY, _("MB")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    fileBox->Add(limitRow, 0, wxEXPAND);

    m_chkLogFileBackup = new wxCheckBox(fileParent, wxID_ANY, _("Backup old log files"), wxDefaultPosition,
                                        wxDefaultSize, 0, wxDefaultValidator, "ID_CHK_LOG_FILE_BACKUP");
    m_chkLogFileBackup->SetToolTip(
        _("If activated, the old log file will be saved before a new one is started. A new "
          "log file is created either on application (re-)start or once the log file size "
          "is reached."));
    fileBox->Add(m_chkLogFileBackup, 0, wxALL, 2);
    top->Add(fileBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    // The two pages.
    m_nbLogs = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "ID_NB_LOGS");
    auto* logPanel =
        new wxPanel(m_nbLogs, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PAN_LOG");
    m_txtLog = new wxTextCtrl(logPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(400, 200),
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH | wxTE_AUTO_URL, wxDefaultValidator,
                              "ID_TXT_LOG");
    m_txtLog->SetToolTip(
        _("Log messages reporting the actions and states Zelvanor executed to monitor items."));
    auto* logSizer = new wxBoxSizer(wxVERTICAL);
    logSizer->Add(m_txtLog, 1, wxEXPAND);
    logPanel->SetSizer(logSizer);

    auto* curlPanel =
        new wxPanel(m_nbLogs, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PAN_CURL_LOG");
    m_txtCurlLog = new wxTextCtrl(curlPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(400, 200),
                                  wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "ID_TXT_CURL_LOG");
    m_txtCurlLog->SetFont(
        wxFont(8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Courier New"));
    m_txtCurlLog->SetToolTip(_("Log messages reporting the actions of CURL executed to monitor items."));
    auto* curlSizer = new wxBoxSizer(wxVERTICAL);
    curlSizer->Add(m_txtCurlLog, 1, wxEXPAND);
    curlPanel->SetSizer(curlSizer);

    m_nbLogs->AddPage(logPanel, _("Log"), true);
    m_nbLogs->AddPage(curlPanel, _("CURL Log"), false);
    top->Add(m_nbLogs, 1, wxEXPAND | wxALL, 5);

    // The button row, standard identifiers with labels of their own.
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_YES, _("Close")));
    buttons->AddButton(new wxButton(this, wxID_NO, _("Find...")));
    buttons->AddButton(new wxButton(this, wxID_APPLY, _("Log state")));
    buttons->AddButton(new wxButton(this, wxID_HELP, _("Clear")));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);

    SetSizerAndFit(top);
}

bool LogDlg::Show(bool show)
{
    if (show)
        ThawViews();
    const bool changed = wxDialog::Show(show);
    if (!show)
        FreezeViews();
    return changed;
}

void LogDlg::FreezeViews()
{
    if (m_viewsFrozen)
        return;
    m_txtLog->Freeze();
    m_txtCurlLog->Freeze();
    m_viewsFrozen = true;
}

void LogDlg::ThawViews()
{
    if (!m_viewsFrozen)
        return;
    AppendHeldText();
    m_viewsFrozen = false;
    for (wxTextCtrl* view : {m_txtLog, m_txtCurlLog})
    {
        view->Thaw();
        view->ShowPosition(view->GetLastPosition());
    }
}

void LogDlg::BindKeyDown(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
    {
        child->Bind(wxEVT_KEY_DOWN, &LogDlg::OnKeyDown, this);
        BindKeyDown(child);
    }
}

void LogDlg::LoadSettings()
{
    AppConfigManager* store = AppConfigManager::Instance();

    // Log file. The backup switch is needed before the file is started, so
    // that a program start keeps the previous run's file when asked to.
    m_logFile.SetPath(store->GetLogFilePath());
    m_logFile.SetEnabled(store->GetLogFileEnabled());
    m_portable = store->GetLogFilePortable();
    m_logFile.SetBackupEnabled(store->GetLogFileBackup());
    m_chkLogFileBackup->SetValue(m_logFile.IsBackupEnabled());
    RefreshFileLimit();
    if (m_logFile.IsEnabled() && !InitLogFile())
    {
        m_logFile.SetEnabled(false);
        LogInternal(_("Disabled file logging due to failed initialisation."), true, false);
    }

    for (int i = 0; i < 4; ++i)
        m_chkLevel[i]->SetValue(store->GetLogFileEnabledForLevel(kLevels[i]));
    for (int i = 0; i < 8; ++i)
        m_chkKind[i]->SetValue(store->GetLogMsgTypeEnabled(1 << i));

    const long maxEntries = store->GetLogMsgMaxEntries();
    if (maxEntries >= m_spnMaxEntries->GetMin() && maxEntries <= m_spnMaxEntries->GetMax())
        m_spnMaxEntries->SetValue(static_cast<int>(maxEntries));
    const long maxFileSize = store->GetMaxLogFileSize();
    if (maxFileSize >= m_spnMaxLogFileSize->GetMin() && maxFileSize <= m_spnMaxLogFileSize->GetMax())
        m_spnMaxLogFileSize->SetValue(static_cast<int>(maxFileSize));

    ApplyColours();
    UpdateLogFileState();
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

void LogDlg::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    if (!event.GetActive())
        return;
    wxDialog* modal = ModalWindows::InnermostDialog();
    if (modal == nullptr || modal == this || !modal->IsShown())
        return;
    // After the window manager has done with the click.
    wxWeakRef<wxDialog> waiting(modal);
    CallAfter(
        [waiting]
        {
            if (waiting && waiting->IsShown())
                waiting->Raise();
        });
}

LogDlg::HeldText::HeldText(HeldText&& other) noexcept
    : pieces(std::move(other.pieces)), length(other.length), feeds(other.feeds), trims(other.trims),
      joins(other.joins), styled(other.styled), fore(other.fore), back(other.back)
{
}

void LogDlg::HoldText(wxTextCtrl* view, const wxString& text, const wxColour* fore, const wxColour* back,
                      long trims)
{
    const bool styled = fore != nullptr && back != nullptr;
    const size_t feeds = text.Freq('\n');
    std::vector<HeldText>& held = m_held[view == m_txtLog ? 0 : 1];
    // Texts of one view and style make one insertion: appending A then B
    // and dropping the first lines of both in one go leaves the same lines
    // as two appends, as long as A drops no more lines than it brings. A
    // carriage return ending A and a line feed starting B end two lines
    // when appended one by one, but one line in one insertion.
    HeldText* last = held.empty() ? nullptr : &held.back();
    if (last == nullptr || !last->joins || last->styled != styled ||
        (styled && (last->fore != *fore || last->back != *back)) ||
        (text.StartsWith(wxT("\n")) && !last->pieces.empty() && !last->pieces.back().empty() &&
         last->pieces.back().back() == wxT('\r')))
    {
        held.emplace_back();
        last = &held.back();
        last->styled = styled;
        if (styled)
        {
            last->fore = *fore;
            last->back = *back;
        }
    }
    last->pieces.emplace_back(text.wx_str(), text.length());
    last->length += text.length();
    last->feeds += feeds;
    last->trims += trims;
    last->joins = static_cast<size_t>(last->trims) <= last->feeds;
    m_heldLength += text.length();
    // A window hidden for months keeps no more than a day's worth waiting.
    if (m_heldLength > kHeldTextMax)
        AppendHeldText();
}

void LogDlg::AppendHeldText()
{
    std::vector<HeldText> held[2];
    held[0].swap(m_held[0]);
    held[1].swap(m_held[1]);
    m_heldLength = 0;
    wxTextCtrl* const views[2] = {m_txtLog, m_txtCurlLog};
    for (int i = 0; i < 2; ++i)
        for (HeldText& run : held[i])
        {
            // A page hidden for long holds many times the lines it keeps:
            // the lines it would drop right after their insertion are left
            // out, and with them all the page had.
            wxTextCtrl* view = views[i];
            long trims = run.trims;
            const long ends = view->GetNumberOfLines() - 1;
            HeldTextPosition from;
            if (trims > ends)
            {
                const size_t passed = PassHeldLineFeeds(run.pieces, static_cast<size_t>(trims - ends), from);
                if (passed > 0)
                {
                    view->Remove(0, view->GetLastPosition());
                    trims -= ends + static_cast<long>(passed);
                }
            }
            // Joined once, at its full size: no growing copy of megabytes.
            wxString text;
            text.reserve(run.length - from.chars);
            for (size_t piece = from.piece; piece < run.pieces.size(); ++piece)
            {
                const size_t start = piece == from.piece ? from.offset : 0;
                text.append(run.pieces[piece].data() + start, run.pieces[piece].size() - start);
            }
            decltype(run.pieces)().swap(run.pieces);
            AppendToView(view, text, run.styled ? &run.fore : nullptr, run.styled ? &run.back : nullptr,
                         trims, true);
        }
}

void LogDlg::AppendToView(wxTextCtrl* view, const wxString& text, const wxColour* fore, const wxColour* back,
                          long trims, bool now)
{
    if (m_viewsFrozen && !now)
    {
        HoldText(view, text, fore, back, trims);
        return;
    }
    view->Freeze();
    const long start = view->GetLastPosition();
    view->AppendText(text);
    // The colours go on the text as given: a default style would take the
    // colours it does not name from the view as the toolkit saw it at the
    // start (a light background under a dark theme, or after a change of
    // theme), and no colour of its own is the theme's as it is drawn.
    if (fore != nullptr && back != nullptr && (fore->IsOk() || back->IsOk()))
        view->SetStyle(start, view->GetLastPosition(), wxTextAttr(*fore, *back));
    // One line per trimmed append, from the start, as long as a line
    // follows: the same lines go as when each left after its own append.
    const long lines = std::min(trims, static_cast<long>(view->GetNumberOfLines()) - 1);
    const long kept = lines > 0 ? view->XYToPosition(0, lines) : 0;
    if (kept > 0)
        view->Remove(0, kept);
    const long end = view->GetLastPosition();
    view->SetInsertionPoint(end);
    view->SetSelection(end, end);
    view->Thaw();
}

void LogDlg::AppendLog(const wxString& line, int level, int kind)
{
    std::deque<LogEntry> entries(1);
    entries.front().line = line;
    entries.front().level = level;
    entries.front().kind = kind;
    AppendLogs(entries);
}

void LogDlg::AppendLogs(const std::deque<LogEntry>& entries)
{
    if (m_configAccess)
        m_maxEntries = AppConfigManager::Instance()->GetLogMsgMaxEntries();
    RefreshFileLimit();
    // The file gets every message with its own number, all in one write; a
    // notice of the file follows the page's line of the message it concerns.
    std::vector<LogFile::LineNotice> notices;
    m_logFile.WriteMessages(entries, notices);
    auto notice = notices.cbegin();
    size_t handled = 0;
    for (const LogEntry& entry : entries)
    {
        // After 4294967294 the numbering starts again at 0.
        m_windowCounter = m_windowCounter >= kMaxCounter - 1 ? 0 : m_windowCounter + 1;

        // The kind filter first, then the level filter; a message that is
        // not shown takes no number.
        const int kindIndex = KindIndex(entry.kind);
        const int levelIndex = LevelIndex(entry.level);
        const bool shown =
            (kindIndex < 0 || m_chkKind[kindIndex]->GetValue()) && m_chkLevel[levelIndex]->GetValue();
        if (shown)
        {
            if (levelIndex != m_pendingLevel)
                InsertPendingLines();
            m_pendingLevel = levelIndex;
            m_pendingLines << FormatNumberedLine(m_windowCounter, entry.line);
            if (m_maxEntries > 0 && m_windowCounter > static_cast<unsigned long>(m_maxEntries))
                ++m_pendingTrims;
        }
        else if (m_windowCounter > 0)
            --m_windowCounter;

        ++handled;
        for (; notice != notices.cend() && notice->after <= handled; ++notice)
            FileNotice(notice->message);
    }
    InsertPendingLines();
}

void LogDlg::AppendLogsWithoutWindow(const std::deque<LogEntry>& entries)
{
    // The settings may already be gone in an end under way.
    if (AppConfigManager::HasInstance())
        RefreshFileLimit();
    // The file's own notices would go to the window: there is none.
    std::vector<LogFile::LineNotice> notices;
    m_logFile.WriteMessages(entries, notices);
}

void LogDlg::FileNotice(const wxString& message)
{
    // Shown as an error, never written to the file it is about.
    LogInternal(message, true, false);
}

void LogDlg::InsertPendingLines()
{
    if (m_pendingLines.empty())
        return;
    AppendToView(m_txtLog, m_pendingLines, &m_text[m_pendingLevel], &m_back[m_pendingLevel], m_pendingTrims);
    m_pendingLines.clear();
    m_pendingTrims = 0;
}

void LogDlg::AppendCurlLog(const wxString& text)
{
    if (m_configAccess)
        m_curlMaxEntries = AppConfigManager::Instance()->GetLogMsgMaxEntries();

    const uint32_t feeds = static_cast<uint32_t>(text.Freq('\n'));
    if (m_curlLineCounter == kMaxCounter)
        m_curlLineCounter = 0;
    else
    {
        const uint64_t sum = static_cast<uint64_t>(m_curlLineCounter) + feeds;
        m_curlLineCounter = sum >= kMaxCounter ? 0 : static_cast<uint32_t>(sum);
    }
    // The counter is not reduced by trimming: once past the maximum every
    // append removes one line.
    const bool trim =
        m_curlMaxEntries > 0 && m_curlLineCounter > static_cast<unsigned long>(m_curlMaxEntries);
    AppendToView(m_txtCurlLog, text, nullptr, nullptr, trim ? 1 : 0);
}

void LogDlg::LogInternal(const wxString& message, bool error, bool toFile)
{
    // A file error's notice follows the line whose writing failed.
    InsertPendingLines();
    // The report's lines come from elsewhere; they are hidden like any line.
    const wxString line = wxString::Format(_("<Logger:> %s\n"), RedactSecrets(message));
    const int pair = error ? 3 : 0;
    AppendToView(m_txtLog, line, &m_text[pair], &m_back[pair], 0);
    if (toFile)
        WriteLogFile(line);
}

void LogDlg::LogFileState()
{
    const wxString path =
        m_configAccess ? AppConfigManager::Instance()->GetLogFilePath() : m_logFile.GetPath();
    LogInternal(wxString::Format(_("Log file: '%s'"), path), false, true);
    LogInternal(
        wxString::Format(_("Size of log file: %s bytes."),
                         wxString::Format("%llu", static_cast<unsigned long long>(GetLastFileSize()))),
        false, true);
    LogInternal(
        wxString::Format(_("Amount of log entries in this session: %lu (GUI); %lu (file); %lu (CURL)."),
                         static_cast<unsigned long>(m_windowCounter),
                         static_cast<unsigned long>(m_logFile.GetCounter()),
                         static_cast<unsigned long>(m_curlLineCounter)),
        false, true);
}

void LogDlg::ApplyColours()
{
    if (!m_configAccess)
        return;
    wxColour* targets[8] = {&m_back[0], &m_text[0], &m_back[1], &m_text[1],
                            &m_back[2], &m_text[2], &m_back[3], &m_text[3]};
    AppConfigManager* store = AppConfigManager::Instance();
    for (size_t i = 0; i < 8; ++i)
    {
        // An element that uses the default keeps the colour applied last.
        wxColour colour;
        if (store->GetColour(ColourKeyNames::Get(kFirstLogColour + i), colour) && colour.IsOk())
            *targets[i] = colour;
    }
}

void LogDlg::RefreshFileLimit()
{
    if (m_configAccess && m_logFile.IsEnabled())
        m_logFile.SetSizeLimitUnits(AppConfigManager::Instance()->GetMaxLogFileSize());
}

void LogDlg::WriteLogFile(const wxString& line)
{
    RefreshFileLimit();
    m_logFile.WriteLine(line);
}

void LogDlg::SetLogFilePath(const wxString& path)
{
    // Not started anew: the moved file keeps what it holds.
    m_logFile.SetPath(path);
    m_txtLogFile->ChangeValue(path);
}

bool LogDlg::InitLogFile()
{
    if (!m_logFile.Start())
        return false;
    // The first line of the new file.
    LogInternal(wxString::Format(_("Logging file set to '%s'."), m_logFile.GetPath()), false, true);
    return true;
}

void LogDlg::ApplyLogFileSettings()
{
    if (m_logFile.IsEnabled() && !InitLogFile())
    {
        m_logFile.SetEnabled(false);
        LogInternal(_("Disabled file logging due to failed initialisation."), true, false);
    }
    UpdateLogFileState();
}

void LogDlg::UpdateLogFileState()
{
    const bool enabled = m_logFile.IsEnabled();
    if (m_configAccess)
        AppConfigManager::Instance()->SetLogFileEnabledAndPath(enabled, m_logFile.GetPath());
    m_chkLogFileEnabled->SetValue(enabled);
    m_txtLogFile->SetValue(m_logFile.GetPath());
    m_txtLogFile->Enable(enabled && !m_portable);
    m_btnLogFile->Enable(enabled && !m_portable);
    m_chkLogFilePortable->Enable(enabled);
    m_chkLogFilePortable->SetValue(m_portable);
    LogInternal(wxString::Format(_("Logging to file is %s."), enabled ? _("enabled") : _("disabled")), false,
                true);
}

void LogDlg::OnChkLogFileEnabled(wxCommandEvent& /*event*/)
{
    m_logFile.SetEnabled(m_chkLogFileEnabled->GetValue());
    if (m_configAccess)
        m_logFile.SetPath(AppConfigManager::Instance()->GetLogFilePath());
    ApplyLogFileSettings();
}

void LogDlg::OnChkLogFilePortable(wxCommandEvent& /*event*/)
{
    m_portable = m_chkLogFilePortable->GetValue();
    if (m_configAccess)
    {
        AppConfigManager::Instance()->SetLogFilePortable(m_portable);
        m_logFile.SetPath(AppConfigManager::Instance()->GetLogFilePath());
    }
    ApplyLogFileSettings();
}

void LogDlg::OnBtnLogFile(wxCommandEvent& /*event*/)
{
    if (!m_configAccess)
        return;
    AppConfigManager* store = AppConfigManager::Instance();
    const FileDialogPath remembered = store->GetFileDialogPath(kFileChooserName);

    FileChooserRequest request;
    request.parent = this;
    request.title = _("Save Zelvanor log file");
    request.defaultDir = remembered.dir;
    request.defaultFile = remembered.file.empty() ? AppConfigManager::GetAppName() + ".log" : remembered.file;
    request.wildcard =
        _("Text files") + " (*.txt)|*.txt|" + _("Log Files") + " (*.log)|*.log|" + _("All files") +
        wxString::Format(" (%s)|%s", wxFileSelectorDefaultWildcardStr, wxFileSelectorDefaultWildcardStr);
    request.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    FileChooserResult result;
    if (!DesktopServices::Get().ChooseFile(request, result))
        return;

    // A file that cannot be written is not taken: logging stays as it was,
    // and the log does not claim a file that gets nothing.
    if (!LogFile::CanAppendTo(result.path))
    {
        ShowMessageBox(wxString::Format(_("The log file '%s' cannot be opened for writing; logging to file "
                                          "stays as it was."),
                                        result.path),
                       _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    // The chosen file is appended to, not started anew.
    m_logFile.SetPath(result.path);
    UpdateLogFileState();
    FileDialogPath chosen;
    chosen.dir = result.directory;
    chosen.file = result.filename;
    store->SetFileDialogPath(kFileChooserName, chosen);
}

void LogDlg::OnTxtLogUrl(wxTextUrlEvent& event)
{
    // Motion over an address does nothing; a click opens it once.
    if (!event.GetMouseEvent().ButtonDown())
        return;
    const wxString address = m_txtLog->GetRange(event.GetURLStart(), event.GetURLEnd());
    if (!OpenInBrowser(address))
        LogManager::Instance()->AddLog(
            wxString::Format(_("Unable to open '%s' in the web-browser."), address), LOG_LEVEL_YELLOW);
}

void LogDlg::OnKeyDown(wxKeyEvent& event)
{
    if (IsFindKey(m_findKey, event))
        ShowFindDialog();
    event.Skip();
}

void LogDlg::OnBtnAllOn(wxCommandEvent& /*event*/)
{
    for (wxCheckBox* check : m_chkLevel)
        check->SetValue(true);
    for (wxCheckBox* check : m_chkKind)
        check->SetValue(true);
}

void LogDlg::OnBtnClose(wxCommandEvent& /*event*/)
{
    m_logFile.SetBackupEnabled(m_chkLogFileBackup->GetValue());
    if (m_configAccess)
    {
        AppConfigManager* store = AppConfigManager::Instance();
        bool stored = true;
        for (int i = 0; i < 4; ++i)
            stored = store->SetLogFileEnabledForLevel(kLevels[i], m_chkLevel[i]->GetValue()) && stored;
        for (int i = 0; i < 8; ++i)
            stored = store->SetLogMsgTypeEnabled(1 << i, m_chkKind[i]->GetValue()) && stored;
        stored = store->SetLogMsgMaxEntries(m_spnMaxEntries->GetValue()) && stored;
        stored = store->SetMaxLogFileSize(m_spnMaxLogFileSize->GetValue()) && stored;
        store->SetLogFileBackup(m_chkLogFileBackup->GetValue());
        if (!stored)
            LogInternal(_("Error saving settings."), true, true);
    }
    Close();
}

void LogDlg::OnBtnFind(wxCommandEvent& /*event*/)
{
    ShowFindDialog();
}

void LogDlg::OnBtnLogState(wxCommandEvent& /*event*/)
{
    if (Report())
        Report()(*this);
}

void LogDlg::OnBtnClear(wxCommandEvent& /*event*/)
{
    m_held[0].clear();
    m_held[1].clear();
    m_heldLength = 0;
    m_txtLog->Freeze();
    m_txtLog->Clear();
    m_windowCounter = 0;
    m_txtLog->Thaw();
    m_txtCurlLog->Freeze();
    m_txtCurlLog->Clear();
    m_curlLineCounter = 0;
    m_txtCurlLog->Thaw();
}

void LogDlg::ShowFindDialog()
{
    if (m_findDialog == nullptr)
    {
        m_findDialog =
            new wxFindReplaceDialog(this, m_findData.get(), _("Find string in log"), wxFR_NOUPDOWN);
        IdleUpdates::MarkFindButtons(*m_findDialog);
    }
    m_findDialog->Show();
}

void LogDlg::OnFind(wxFindDialogEvent& event)
{
    if (m_txtLog->IsEmpty())
        return;
    if (event.GetEventType() == wxEVT_FIND)
        m_findPosition = -1;
    const wxString what = event.GetFindString();
    if (what.empty())
    {
        ShowMessageBox(_("You need to enter a string to find."), _("Zelvanor Error"), wxOK | wxICON_ERROR,
                       this);
        return;
    }
    const int flags = event.GetFlags();
    size_t length = 0;
    const long found = FindTextForward(m_txtLog->GetValue(), what, (flags & wxFR_MATCHCASE) != 0,
                                       (flags & wxFR_WHOLEWORD) != 0, m_findPosition, length);
    if (found < 0)
    {
        m_findPosition = -1;
        ShowMessageBox(_("String could not be found in the log.\nTry \"Find\" again to start search from the "
                         "beginning."),
                       _("Zelvanor Information"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    m_findPosition = found + static_cast<long>(length);
    m_txtLog->SetInsertionPoint(found);
    m_txtLog->SetSelection(found, m_findPosition);
    m_txtLog->SetFocus();
}

void LogDlg::OnFindClose(wxFindDialogEvent& /*event*/)
{
    // The find data, and with it the last find string, remain.
    if (m_findDialog != nullptr)
    {
        m_findDialog->Destroy();
        m_findDialog = nullptr;
    }
}

wxString LogDlg::FormatNumberedLine(unsigned long number, const wxString& line)
{
    return LogFile::FormatNumberedLine(number, line);
}

wxString LogDlg::GetLogText()
{
    AppendHeldText();
    return m_txtLog->GetValue();
}

wxString LogDlg::GetCurlLogText()
{
    AppendHeldText();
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

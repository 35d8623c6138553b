// The "I18N/Alert/Log" page: the language, the default update command and
// sound, dump files, the history database and the HTML logs.
#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/confbase.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/thread.h>
#include <wx/treebook.h>

#include "AppConfigManager.h"
#include "AsciiCase.h"
#include "ConfigDlg.h"
#include "FileChoosers.h"
#include "HistoryEnabling.h"
#include "LogManager.h"
#include "SettingKeys.h"
#include "SettingsControls.h"
#include "SettingsWriter.h"

using namespace SettingsControls;
namespace K = SettingKeys;

namespace
{
// A row of a stretching path text, its "Portable" box and "...".
wxBoxSizer* PathRow(wxTextCtrl* text, wxCheckBox* portable, wxButton* browse)
{
    // Only the text has a proportion, so it takes the spare width while the box and the button
    // keep their size.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(text, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row->Add(portable, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row->Add(browse, 0, wxALIGN_CENTER_VERTICAL);
    return row;
}

// The text stored under the key, as it stands in the file; false when the key
// is absent. (The getters hand out a value already replaced by its default.)
bool StoredText(const char* key, wxString& text)
{
    // The lock covers the access to the config object and ends with this function, so
    // LogReplacedValue does not hold it while it writes to the log. Without a config object the
    // result is false, as for an absent key.
    AppConfigManager* store = AppConfigManager::Instance();
    wxMutexLocker lock(store->GetMutex());
    wxConfigBase* config = store->GetConfig();
    return config != nullptr && config->Read(key, &text);
}

// A stored value that the control cannot show is replaced by the control's
// default, which OK then stores: one yellow line tells the user why.
void LogReplacedValue(const char* key, const wxString& shown)
{
    // An absent key means that the default is shown for want of a setting: nothing was replaced,
    // so nothing is logged.
    wxString stored;
    if (!StoredText(key, stored))
        return;
    LogManager::Instance()->AddLog(
        wxString::Format(_("The stored value \"%s\" of \"%s\" is out of range: the settings show \"%s\" "
                           "instead, which OK stores."),
                         stored, key, shown),
        LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
}
} // namespace

// Creates the controls and their layout in the state of a page with translation and database off.
// LoadI18nAlertLogPage puts in the stored values, and ApplyHistoryEnabling then decides which
// controls of the history group can be used.
wxPanel* ConfigDlg::BuildI18nAlertLogPage(wxTreebook* book)
{
    m_PanI18nAlertLog = new wxPanel(book, ID_PAN_I18N_ALERT_LOG, wxDefaultPosition, wxDefaultSize,
                                    wxTAB_TRAVERSAL, "ID_PAN_I18N_ALERT_LOG");
    wxPanel* p = m_PanI18nAlertLog;
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* language = new wxStaticBoxSizer(wxVERTICAL, p, _("Language settings and translation (I18N):"));
    wxWindow* l = language->GetStaticBox();
    m_ChkTranslation =
        NewCheckBox(l, ZVN_ID(ID_CHK_TRANSLATION), _("Enable translation (custom application language)"));
    // These two entries must stay at index 0 and 1: LoadI18nAlertLogPage selects them by number
    // and looks for languages from index 2 on.
    const wxString fixed[] = {_("Application default (English)"), _("System default (if available)")};
    m_ChoTranslation = NewChoice(l, ZVN_ID(ID_CHO_TRANSLATION), wxArrayString(2, fixed), 0);
    // Matches the translation box, which starts unticked; OnChkTranslation enables the choice with
    // the tick.
    m_ChoTranslation->Disable();
    language->Add(m_ChkTranslation, 0, wxALL, 5);
    auto* select = new wxBoxSizer(wxHORIZONTAL);
    select->Add(Label(l, _("Select language:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    select->Add(m_ChoTranslation, 0, wxALIGN_CENTER_VERTICAL);
    language->Add(select, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    sizer->Add(language, 0, wxALL | wxEXPAND, 5);

    auto* alert = new wxStaticBoxSizer(wxVERTICAL, p, _("Default operations on update (alert):"));
    wxWindow* a = alert->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    // The choice starts empty. Its entries are the tools of the registry, which RefreshToolChoices
    // puts in together with those of the choices on the "Folders/Tools" page.
    m_ChoCommand = NewChoice(a, ZVN_ID(ID_CHO_COMMAND));
    m_TxtSound = NewTextCtrl(a, ZVN_ID(ID_TXT_SOUND));
    m_ChkSoundPortable = NewCheckBox(a, ZVN_ID(ID_CHK_SOUND_PORTABLE), _("Portable"));
    m_BtnSound = NewBrowseButton(a, ZVN_ID(ID_BTN_SOUND));
    grid->Add(Label(a, _("Command:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_ChoCommand, 0);
    grid->Add(Label(a, _("Sound:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(PathRow(m_TxtSound, m_ChkSoundPortable, m_BtnSound), 1, wxEXPAND);
    alert->Add(grid, 0, wxALL | wxEXPAND, 5);
    sizer->Add(alert, 0, wxLEFT | wxRIGHT | wxEXPAND, 5);

    auto* logs = new wxStaticBoxSizer(wxVERTICAL, p, _("Log files and state database (history):"));
    wxWindow* g = logs->GetStaticBox();
    // Two boxes a row, so that long names of the errors fit the page.
    auto* dumps = new wxFlexGridSizer(3, 5, 10);
    m_ChkContentLogs = NewCheckBox(g, ZVN_ID(ID_CHK_CONTENT_LOGS), _("Checksum changes"));
    m_ChkEncodingErrors = NewCheckBox(g, ZVN_ID(ID_CHK_ENCODING_ERRORS), _("Encoding errors"));
    m_ChkTagErrors = NewCheckBox(g, ZVN_ID(ID_CHK_TAG_ERRORS), _("(Start-/stop-) tag errors"));
    m_ChkRegexErrors = NewCheckBox(g, ZVN_ID(ID_CHK_REGEX_ERRORS), _("RegEx errors"));
    m_ChkXmlXpathErrors = NewCheckBox(g, ZVN_ID(ID_CHK_XML_XPATH_ERRORS), _("XML/XPath errors"));
    m_ChkJsonErrors = NewCheckBox(g, ZVN_ID(ID_CHK_JSON_ERRORS), _("JSON errors"));
    dumps->Add(Label(g, _("Write a dump-file on:")));
    dumps->Add(m_ChkContentLogs);
    dumps->Add(m_ChkEncodingErrors);
    // An empty cell below the label. Without it the next box would slide into the first column and
    // each one after it would move along.
    dumps->AddSpacer(0);
    dumps->Add(m_ChkTagErrors);
    dumps->Add(m_ChkRegexErrors);
    dumps->AddSpacer(0);
    dumps->Add(m_ChkXmlXpathErrors);
    dumps->Add(m_ChkJsonErrors);
    logs->Add(dumps, 0, wxALL, 5);

    // The three path rows share one grid, so that their texts line up; the
    // "changes" boxes span the grid below their rows.
    auto* paths = new wxGridBagSizer(5, 5);
    int gridRow = 0;
    // Puts one path row into the grid and moves on to the next. The calls below place the database
    // in row 0, the ping log in row 1 with its "changes" box in row 2, and the content log in row
    // 3 with its box in row 4. The order of the calls is thus the order on the page.
    const auto addPathRow = [&](wxCheckBox* box, wxTextCtrl* text, wxCheckBox* portable, wxButton* browse)
    {
        paths->Add(box, wxGBPosition(gridRow, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        paths->Add(text, wxGBPosition(gridRow, 1), wxDefaultSpan, wxEXPAND);
        paths->Add(portable, wxGBPosition(gridRow, 2), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        paths->Add(browse, wxGBPosition(gridRow, 3), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        ++gridRow;
    };
    // The box spans all four columns, so its long text does not widen the first one; the left
    // border of 20 pixels indents it below the log it belongs to.
    const auto addChanges = [&](wxCheckBox* changes)
    { paths->Add(changes, wxGBPosition(gridRow++, 0), wxGBSpan(1, 4), wxLEFT, 20); };
    m_ChkStateDb = NewCheckBox(g, ZVN_ID(ID_CHK_STATE_DB), _("Enable state database:"));
    m_TxtStateDb = NewTextCtrl(g, ZVN_ID(ID_TXT_STATE_DB));
    m_ChkStateSbPortable = NewCheckBox(g, ZVN_ID(ID_CHK_STATE_SB_PORTABLE), _("Portable"));
    m_BtnStateDb = NewBrowseButton(g, ZVN_ID(ID_BTN_STATE_DB));
    addPathRow(m_ChkStateDb, m_TxtStateDb, m_ChkStateSbPortable, m_BtnStateDb);
    m_ChkHtmlPingLog = NewCheckBox(g, ZVN_ID(ID_CHK_HTML_PING_LOG), _("Enable HTML ping log file:"));
    m_TxtHtmlPingLog = NewTextCtrl(g, ZVN_ID(ID_TXT_HTML_PING_LOG));
    m_ChkHtmlPingLogPortable = NewCheckBox(g, ZVN_ID(ID_CHK_HTML_PING_LOG_PORTABLE), _("Portable"));
    m_BtnHtmlPingLog = NewBrowseButton(g, ZVN_ID(ID_BTN_HTML_PING_LOG));
    m_ChkHtmlPingLogChanges = NewCheckBox(g, ZVN_ID(ID_CHK_HTML_PING_LOG_CHANGES),
                                          _("Add entries to HTML ping log only if items change"));
    addPathRow(m_ChkHtmlPingLog, m_TxtHtmlPingLog, m_ChkHtmlPingLogPortable, m_BtnHtmlPingLog);
    addChanges(m_ChkHtmlPingLogChanges);
    m_ChkHtmlContentLog = NewCheckBox(g, ZVN_ID(ID_CHK_HTML_CONTENT_LOG), _("Enable HTML content log file:"));
    m_TxtHtmlContentLog = NewTextCtrl(g, ZVN_ID(ID_TXT_HTML_CONTENT_LOG));
    m_ChkHtmlContentLogPortable = NewCheckBox(g, ZVN_ID(ID_CHK_HTML_CONTENT_LOG_PORTABLE), _("Portable"));
    m_BtnHtmlContentLog = NewBrowseButton(g, ZVN_ID(ID_BTN_HTML_CONTENT_LOG));
    m_ChkHtmlContentLogChanges = NewCheckBox(g, ZVN_ID(ID_CHK_HTML_CONTENT_LOG_CHANGES),
                                             _("Add entries to HTML content log only if items change"));
    addPathRow(m_ChkHtmlContentLog, m_TxtHtmlContentLog, m_ChkHtmlContentLogPortable, m_BtnHtmlContentLog);
    addChanges(m_ChkHtmlContentLogChanges);
    // Column 1 holds the texts, so the paths get the spare width when the dialog grows.
    paths->AddGrowableCol(1);
    logs->Add(paths, 0, wxALL | wxEXPAND, 5);

    auto* every = new wxBoxSizer(wxHORIZONTAL);
    m_LblHtmlLogInterval = Label(g, _("Create HTML logs every:"));
    // The limits decide which stored values can be shown: an interval of 500 minutes lies above
    // 480, so loading replaces it and logs the change. By the tool tips below, 0 stands for "no
    // limit" in both fields.
    m_SpnHtmlLogInterval = NewSpinCtrl(g, ZVN_ID(ID_SPN_HTML_LOG_INTERVAL), 0, 480, 0);
    m_LblHtmlLogEntries = Label(g, _("minutes, max entries per item:"));
    m_SpnHtmlLogEntries = NewSpinCtrl(g, ZVN_ID(ID_SPN_HTML_LOG_ENTRIES), 0, 100, 0);
    every->Add(m_LblHtmlLogInterval, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    every->Add(m_SpnHtmlLogInterval, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    every->Add(m_LblHtmlLogEntries, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    every->Add(m_SpnHtmlLogEntries, 0, wxALIGN_CENTER_VERTICAL);
    logs->Add(every, 0, wxALL, 5);
    auto* warning = new wxBoxSizer(wxHORIZONTAL);
    m_LblHtmlLogWarning = Label(g, _("Issue a warning if writing HTML log takes more than:"));
    // The order matters, because StoreI18nAlertLogPage passes on the index of the selected entry
    // and not its text. An entry added here needs its match in K::HTMLLogWarning, at the same
    // place, and a higher count in the call below.
    const wxString warnings[] = {
        _("(no warning at all)"), _("1s"), _("2s"), _("3s"), _("5s"), _("10s"), _("20s"), _("30s"), _("60s"),
        _("(no limit)")};
    // 10 is the number of texts above, and the initial selection 2 is "2s", as counting starts at
    // 0 with "(no warning at all)".
    m_ChoHtmlLogWarning = NewChoice(g, ZVN_ID(ID_CHO_HTML_LOG_WARNING), wxArrayString(10, warnings), 2);
    warning->Add(m_LblHtmlLogWarning, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    warning->Add(m_ChoHtmlLogWarning, 0, wxALIGN_CENTER_VERTICAL);
    logs->Add(warning, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    // Dump files stay until the user removes them: each dump box says so.
    const wxString manyFiles =
        "\n" + _("Warning: This can write many files; remove them with the \"Clean up\" function.");
    const std::pair<wxWindow*, wxString> tips[] = {
        {m_ChkTranslation, _("If enabled, the program is translated into the language selected below, if "
                             "language files are available (English is the default).")},
        {m_ChoTranslation, _("Select a language among the detected language files. (Requires restart.)")},
        {m_ChoCommand, _("Select the default command that runs when an item is updated.\nNote: Commands "
                         "can be set up in the tool registry under Folders/Tools.")},
        {m_TxtSound, _("The default sound file that is played when an item is updated.")},
        {m_BtnSound, _("Browse for the default sound file that is played when an item is updated.")},
        {m_ChkSoundPortable,
         _("If enabled, the sound file preset in the installation folder (Zelvanor.wav) will be used.")},
        {m_ChkContentLogs,
         _("If enabled, a file of the monitored content is written every time its checksum changes.") +
             manyFiles},
        {m_ChkEncodingErrors,
         _("If enabled, a file of the monitored content is written every time an encoding error occurs.") +
             manyFiles},
        {m_ChkTagErrors, _("If enabled, a file of the monitored content is written every time a start or "
                           "stop tag is not found.") +
                             manyFiles},
        {m_ChkRegexErrors, _("If enabled, a file of the monitored content is written every time a regular "
                             "expression could not be applied.") +
                               manyFiles},
        {m_ChkXmlXpathErrors, _("If enabled, a file of the monitored content is written every time an "
                                "XML/XPath query could not be applied.") +
                                  manyFiles},
        {m_ChkJsonErrors, _("If enabled, a file of the monitored content is written every time a JSON query "
                            "could not be applied.") +
                              manyFiles},
        {m_ChkStateDb,
         _("This will create a state database (sqlite3) where all the monitored items are logged. It "
           "enables the item history (in the item dialog) and the possibility to write detailed HTML "
           "logs.")},
        {m_TxtStateDb, _("The file of the state database.")},
        {m_ChkStateSbPortable,
         _("If enabled, the state database is stored in the folder of the executable.")},
        {m_BtnStateDb, _("Select the file to create for the state database.")},
        {m_ChkHtmlPingLog,
         _("This will create an HTML log file for all items that are pinged every time items are "
           "checked.\nThis function requires the state database!")},
        {m_TxtHtmlPingLog, _("The file of the HTML ping log.")},
        {m_ChkHtmlPingLogPortable,
         _("If enabled, the HTML ping log is stored in the folder of the executable.")},
        {m_BtnHtmlPingLog, _("Select the file to create for the HTML ping log.")},
        {m_ChkHtmlPingLogChanges,
         _("If enabled, entries are added to the HTML ping log only when the state of "
           "an item changes (e.g. from alive to broken).")},
        {m_ChkHtmlContentLog,
         _("This will create an HTML log file for all items that are monitored every time items "
           "are checked.\nThis function requires the state database!")},
        {m_TxtHtmlContentLog, _("The file of the HTML content log.")},
        {m_ChkHtmlContentLogPortable,
         _("If enabled, the HTML content log is stored in the folder of the executable.")},
        {m_BtnHtmlContentLog, _("Select the file to create for the HTML content log.")},
        {m_ChkHtmlContentLogChanges, _("If enabled, entries are added to the HTML content log only when the "
                                       "state of an item changes (e.g. from default to updated).")},
        {m_SpnHtmlLogInterval, _("Select the limit how often HTML log shall be created (0 means no "
                                 "limit).\nNote: Creating HTML log files "
                                 "often and with a huge amount of entries may take a long time and make the "
                                 "UI stop responding while the "
                                 "file is being created.")},
        {m_SpnHtmlLogEntries, _("Select the amount of entries that shall be written to the HTML log (0 means "
                                "no limit).\nNote: Creating "
                                "HTML log files with a huge amount of entries may take a long time and make "
                                "the UI stop responding while "
                                "the file is being created.")},
        {m_ChoHtmlLogWarning, _("Select amount of time which is OK to write a log file. If this limit is "
                                "reached, a warning message will "
                                "be shown to better limit or clean-up the logs and state database.")},
    };
    for (const auto& [window, tip] : tips)
        window->SetToolTip(tip);
    // Everything that depends on the database starts disabled; m_ChkStateDb is not in the list,
    // since it is the box that switches the rest on. The element type is spelled out because the
    // controls have different classes and the compiler could not deduce a common one.
    for (wxWindow* off : std::initializer_list<wxWindow*>{
             m_TxtStateDb, m_ChkStateSbPortable, m_BtnStateDb, m_ChkHtmlPingLog, m_TxtHtmlPingLog,
             m_ChkHtmlPingLogPortable, m_BtnHtmlPingLog, m_ChkHtmlPingLogChanges, m_ChkHtmlContentLog,
             m_TxtHtmlContentLog, m_ChkHtmlContentLogPortable, m_BtnHtmlContentLog,
             m_ChkHtmlContentLogChanges, m_LblHtmlLogInterval, m_SpnHtmlLogInterval, m_LblHtmlLogEntries,
             m_SpnHtmlLogEntries, m_LblHtmlLogWarning, m_ChoHtmlLogWarning})
        off->Disable();
    sizer->Add(logs, 1, wxALL | wxEXPAND, 5);

    p->SetSizer(sizer);
    return p;
}

// Brings the enabled state of the history controls in line with its six boxes.
// HistoryEnabling::For works out the rules and the rest only applies them. No box is ticked or
// unticked here, so the function can be called as often as needed and settings that are switched
// off for a while are not lost.
void ConfigDlg::ApplyHistoryEnabling()
{
    const HistoryEnabling on =
        HistoryEnabling::For(m_ChkStateDb->GetValue(), m_ChkStateSbPortable->GetValue(),
                             m_ChkHtmlPingLog->GetValue(), m_ChkHtmlPingLogPortable->GetValue(),
                             m_ChkHtmlContentLog->GetValue(), m_ChkHtmlContentLogPortable->GetValue());
    // EnablePathRow takes the opposite flag, true for a row that is not to be edited, so the
    // result is negated here and in the lambda below.
    EnablePathRow(m_TxtStateDb, m_BtnStateDb, !on.dbPath);
    m_ChkStateSbPortable->Enable(on.dbPortable);
    // Both logs follow the same pattern, so one lambda serves them. The "Portable" box has a flag
    // of its own, apart from the path: it must stay usable while it is ticked and the path is
    // disabled, or it could not be unticked again.
    const auto row = [](const HistoryEnabling::LogRow& row, wxCheckBox* box, wxTextCtrl* text,
                        wxCheckBox* portable, wxButton* browse, wxCheckBox* changes)
    {
        box->Enable(row.box);
        EnablePathRow(text, browse, !row.path);
        portable->Enable(row.portable);
        changes->Enable(row.changes);
    };
    row(on.ping, m_ChkHtmlPingLog, m_TxtHtmlPingLog, m_ChkHtmlPingLogPortable, m_BtnHtmlPingLog,
        m_ChkHtmlPingLogChanges);
    row(on.content, m_ChkHtmlContentLog, m_TxtHtmlContentLog, m_ChkHtmlContentLogPortable,
        m_BtnHtmlContentLog, m_ChkHtmlContentLogChanges);
    // The interval, the number of entries and the warning exist once for both logs, so they follow
    // a single flag instead of either row.
    for (wxWindow* shared :
         std::initializer_list<wxWindow*>{m_LblHtmlLogInterval, m_SpnHtmlLogInterval, m_LblHtmlLogEntries,
                                          m_SpnHtmlLogEntries, m_LblHtmlLogWarning, m_ChoHtmlLogWarning})
        shared->Enable(on.shared);
}

// Fills the page from the settings. A stored value that a control cannot show is replaced by one
// it can, and LogReplacedValue reports it. The result is true even then, as a replaced value does
// not make loading fail.
bool ConfigDlg::LoadI18nAlertLogPage()
{
    AppConfigManager* store = AppConfigManager::Instance();
    LoadCheckBox(m_ChkTranslation, store->GetTranslationEnabled());
    m_ChoTranslation->Enable(m_ChkTranslation->GetValue());
    const wxString active = store->GetTranslationActive();
    // Two stored values stand for the fixed entries and are matched with constants, as the texts
    // of these entries are themselves translated and can differ from one run to the next.
    if (active == K::TranslationDefault)
        m_ChoTranslation->SetSelection(0);
    else if (active == K::TranslationSystem)
        m_ChoTranslation->SetSelection(1);
    else
    {
        // Starts behind the two fixed entries, so a language is never matched with one of their
        // texts. When no entry fits, the selection stays as it was.
        for (unsigned int i = 2; i < m_ChoTranslation->GetCount(); ++i)
            if (AsciiCmpNoCase(m_ChoTranslation->GetString(i), active) == 0)
            {
                m_ChoTranslation->SetSelection(static_cast<int>(i));
                break;
            }
        // A language that is not installed (any more) falls back to English.
        if (!active.empty() && m_ChoTranslation->GetSelection() < 2)
            LogReplacedValue(K::TranslationActive.key, m_ChoTranslation->GetStringSelection());
    }

    // Needs the tools to be loaded already, so LoadFoldersToolsPage has to run before this page is
    // loaded. Otherwise the stored ID would match nothing and be added to the registry as a new
    // tool with the ID as its command.
    SelectToolChoice(m_ChoCommand, store->GetCommand());
    LoadPathRow(m_TxtSound, m_ChkSoundPortable, m_BtnSound, store->GetSoundPath(), store->GetSoundPortable());

    LoadCheckBox(m_ChkContentLogs, store->GetLogContentLogs());
    LoadCheckBox(m_ChkEncodingErrors, store->GetLogEncodingErrors());
    LoadCheckBox(m_ChkTagErrors, store->GetLogTagErrors());
    LoadCheckBox(m_ChkRegexErrors, store->GetLogRegExErrors());
    LoadCheckBox(m_ChkXmlXpathErrors, store->GetLogXMLXPathErrors());
    LoadCheckBox(m_ChkJsonErrors, store->GetLogJSONErrors());

    // Kept in a variable because the two logs below depend on it as well as the box.
    const bool db = store->GetLogStateDBEnabled();
    LoadCheckBox(m_ChkStateDb, db);
    LoadPathRow(m_TxtStateDb, m_ChkStateSbPortable, m_BtnStateDb, store->GetLogStateDBPath(),
                store->GetLogStateDBPortable(), db);
    // A log counts as on only while the database it is written from is.
    LoadCheckBox(m_ChkHtmlContentLog, db && store->GetHTMLContentLogEnabled());
    LoadPathRow(m_TxtHtmlContentLog, m_ChkHtmlContentLogPortable, m_BtnHtmlContentLog,
                store->GetHTMLContentLogPath(), store->GetHTMLContentLogPortable());
    LoadCheckBox(m_ChkHtmlContentLogChanges, store->GetHTMLContentLogChanges());
    LoadCheckBox(m_ChkHtmlPingLog, db && store->GetHTMLPingLogEnabled());
    LoadPathRow(m_TxtHtmlPingLog, m_ChkHtmlPingLogPortable, m_BtnHtmlPingLog, store->GetHTMLPingLogPath(),
                store->GetHTMLPingLogPortable());
    LoadCheckBox(m_ChkHtmlPingLogChanges, store->GetHTMLPingLogChanges());
    // Has to follow the loading of all the boxes above, since it reads their ticks. It also has
    // the last word on the path rows, which LoadPathRow set one by one without regard to the rules
    // of the whole section.
    ApplyHistoryEnabling();

    long value = 0;
    bool read = store->GetHTMLLogInterval(value);
    // LoadSpinCtrl stands first so that it runs in any case and gives the field a value even if
    // nothing was read; with the operands swapped, a missing setting would skip it. The log line
    // is written only if a value was read and did not fit.
    if (!LoadSpinCtrl(m_SpnHtmlLogInterval, read, value) && read)
        LogReplacedValue(K::HTMLLogInterval.key, wxString::Format("%d", m_SpnHtmlLogInterval->GetValue()));
    read = store->GetHTMLLogEntries(value);
    if (!LoadSpinCtrl(m_SpnHtmlLogEntries, read, value) && read)
        LogReplacedValue(K::HTMLLogEntries.key, wxString::Format("%d", m_SpnHtmlLogEntries->GetValue()));
    // The getter already turned a value outside the table into its default.
    wxString stored;
    read = store->GetHTMLLogWarning(value);
    // Loaded before the test below, which uses value again for the number in the raw text.
    const bool shown = LoadValueChoice(m_ChoHtmlLogWarning, read, value, K::HTMLLogWarning);
    // Two cases are reported: the choice has no entry for the value, or the text in the file is
    // not a number that the table accepts. The second needs the raw text: for a stored "abc" the
    // getter returns the default, which the choice shows without trouble, and only ToLong on the
    // stored text fails. An absent key makes StoredText false and is not reported.
    if (read && (!shown || (StoredText(K::HTMLLogWarning.key, stored) &&
                            !(stored.ToLong(&value) && K::HTMLLogWarning.Accepts(value)))))
        LogReplacedValue(K::HTMLLogWarning.key, m_ChoHtmlLogWarning->GetStringSelection());
    return true;
}

// Writes all values of the page, including those of disabled controls, so a path or a tick that
// has no effect at present is still there after the next start.
void ConfigDlg::StoreI18nAlertLogPage(SettingsWriter& writer)
{
    AppConfigManager* store = AppConfigManager::Instance();
    writer.Record(store->SetTranslationEnabled(m_ChkTranslation->GetValue()));
    // The index goes along with the text because the texts of the first two entries depend on the
    // language of the program, while their places do not.
    writer.Record(store->SetTranslationActive(m_ChoTranslation->GetStringSelection(),
                                              m_ChoTranslation->GetSelection()));
    // Stores the ID of the tool only; its command line is written by StoreFoldersToolsPage. Both
    // pages have to be stored for the ID to lead to a command, above all for a tool that
    // SelectToolChoice has just added.
    writer.Write(K::Command.key, m_ChoCommand->GetStringSelection());
    // Gives the text of a path field without trailing blanks. Trim works in place, so it is
    // applied to a copy and the field on the page stays as typed.
    const auto path = [](const wxTextCtrl* text) { return wxString(text->GetValue()).Trim(true); };
    writer.Record(store->SetSoundPath(path(m_TxtSound), m_ChkSoundPortable->GetValue()));
    writer.WriteCheckBox(K::LogContentLogs.key, m_ChkContentLogs);
    writer.WriteCheckBox(K::LogEncodingErrors.key, m_ChkEncodingErrors);
    writer.WriteCheckBox(K::LogTagErrors.key, m_ChkTagErrors);
    writer.WriteCheckBox(K::LogRegExErrors.key, m_ChkRegexErrors);
    writer.WriteCheckBox(K::LogXMLXPathErrors.key, m_ChkXmlXpathErrors);
    writer.WriteCheckBox(K::LogJSONErrors.key, m_ChkJsonErrors);
    writer.WriteCheckBox(K::LogStateDBEnabled.key, m_ChkStateDb);
    writer.Record(store->SetLogStateDBPath(path(m_TxtStateDb), m_ChkStateSbPortable->GetValue()));
    writer.Record(
        store->SetHTMLContentLogPath(path(m_TxtHtmlContentLog), m_ChkHtmlContentLogPortable->GetValue()));
    // The tick of a log is stored as it stands, even while the database is off. That does no harm
    // to the next load, which counts a log as on only together with the database.
    writer.Record(store->SetHTMLContentLogEnabledAndChanges(m_ChkHtmlContentLog->GetValue(),
                                                            m_ChkHtmlContentLogChanges->GetValue()));
    writer.Record(store->SetHTMLPingLogPath(path(m_TxtHtmlPingLog), m_ChkHtmlPingLogPortable->GetValue()));
    writer.Record(store->SetHTMLPingLogEnabledAndChanges(m_ChkHtmlPingLog->GetValue(),
                                                         m_ChkHtmlPingLogChanges->GetValue()));
    writer.WriteSpinCtrl(K::HTMLLogInterval.key, m_SpnHtmlLogInterval);
    writer.WriteSpinCtrl(K::HTMLLogEntries.key, m_SpnHtmlLogEntries);
    // Passes the index of the entry, not seconds: "5s" is passed as 4. The order of the texts in
    // BuildI18nAlertLogPage must therefore fit what the setter expects.
    writer.Record(store->SetHTMLLogWarning(m_ChoHtmlLogWarning->GetSelection()));
}

void ConfigDlg::OnChkTranslation(wxCommandEvent& event)
{
    // Only the use of the choice changes; its selection stays and is stored even while translation
    // is off.
    m_ChoTranslation->Enable(event.IsChecked());
}

void ConfigDlg::OnChkSoundPortable(wxCommandEvent& event)
{
    // A ticked "Portable" disables the path and its button, as the sound file then does not come
    // from this text. This row depends on no other box, so it needs none of the rules in
    // ApplyHistoryEnabling.
    EnablePathRow(m_TxtSound, m_BtnSound, event.IsChecked());
}

void ConfigDlg::OnBtnSound(wxCommandEvent&)
{
    BrowseWavFile(this, m_TxtSound, _("Select Wave file to play on update"), "ConfigDlg_Snd");
}

void ConfigDlg::OnBtnStateDb(wxCommandEvent&)
{
    BrowseDbFile(this, m_TxtStateDb, _("Select database file"), "ConfigDlg_StateDB");
}

void ConfigDlg::OnBtnHtmlPingLog(wxCommandEvent&)
{
    BrowseHtmlFile(this, m_TxtHtmlPingLog, _("Select HTML ping log file"), "ConfigDlg_HTMLPingLog");
}

void ConfigDlg::OnBtnHtmlContentLog(wxCommandEvent&)
{
    BrowseHtmlFile(this, m_TxtHtmlContentLog, _("Select HTML content log file"), "ConfigDlg_HTMLContentLog");
}

// Each box of the history section re-applies the section's rules; a
// disabled box keeps its tick.
void ConfigDlg::OnChkStateDb(wxCommandEvent&)
{
    // The box already has its new state when the event arrives, so ApplyHistoryEnabling can read
    // it from the control and the event is not needed.
    ApplyHistoryEnabling();
}
void ConfigDlg::OnChkStateSbPortable(wxCommandEvent&)
{
    // EnablePathRow alone would not do, as it does for the sound: whether this path can be edited
    // depends on the database box too.
    ApplyHistoryEnabling();
}
void ConfigDlg::OnChkHtmlPingLog(wxCommandEvent&)
{
    // The interval, entries and warning controls serve both logs, so this box cannot settle them
    // alone; the rules look at the content log as well.
    ApplyHistoryEnabling();
}
void ConfigDlg::OnChkHtmlPingLogPortable(wxCommandEvent&)
{
    ApplyHistoryEnabling();
}
void ConfigDlg::OnChkHtmlContentLog(wxCommandEvent&)
{
    ApplyHistoryEnabling();
}
void ConfigDlg::OnChkHtmlContentLogPortable(wxCommandEvent&)
{
    ApplyHistoryEnabling();
}

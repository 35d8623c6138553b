// The item editor: the modal dialog in which the user adds a monitored item
// or changes one. The page "General" holds the item's addresses, description
// and six pages of settings; the page "Content" holds the start and stop
// tags, the three content filters, the value interpreter and the views of a
// preview download, which runs on the dialog's own download worker.
//
// The main window copies the item into `item`, calls LoadItem for an
// existing item (not for a new one, which starts from the controls' initial
// state and the presets of the settings), shows the dialog modally and takes
// `item` back after wxID_OK.
//
// The bodies are split by concern: construction, geometry, wrap mode and
// colours (ItemDlg.cpp, ItemDlgGeneralPage.cpp, ItemDlgContentPage.cpp),
// dependent controls (ItemDlgControls.cpp), apply and load (ItemDlgApply.cpp),
// the preview download (ItemDlgPreview.cpp), the content view with its tags
// and find (ItemDlgContentView.cpp) and the try-outs (ItemDlgTryOuts.cpp).
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include "ConfigItem.h"
#include "DlgSettings.h"
#include "HighlightColours.h"
#include "WorkerThread.h"

class DownloadThread;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxHyperlinkEvent;
class wxNotebook;
class wxBookCtrlEvent;
class wxPanel;
class wxScrollEvent;
class wxSlider;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;
struct NewItemDefaults;

class ItemDlg : public wxDialog, public DlgSettings
{
    // The content view's benchmark drives the view's own functions.
    friend class ItemDlgContentBench;

public:
    explicit ItemDlg(wxWindow* parent);
    ~ItemDlg() override;

    // Shows every setting of `item` in the controls.
    void LoadItem();
    // Checks the entries and writes them into `item`; false (the user has
    // been told why, `item` unchanged) when refused.
    bool ApplyToItem(bool keepGuid, bool verifyAddress);
    // Writes the controls of the content steps (tags, filters, interpreter,
    // whitespace, ignore rules) into target: what the check reads to reduce
    // the content, shared by applying and by the try-outs.
    void TakeContentSteps(ConfigItem& target) const;

    // The item being edited.
    ConfigItem item;
    // Working copy of the item's ignore groups.
    wxString ignoreGroups;
    // The preview download worker (handle 9), from the end of construction.
    DownloadThread* previewThread = nullptr;
    // False while the controls are built and while downloaded content is
    // being taken over; applying refuses meanwhile.
    bool ready = false;
    // The text of the last preview download, line ends as "\n".
    wxString downloadedContent;
    // The part of it that the tags select, highlighted in the content view.
    wxString monitoredContent;
    // Colours of the content view, of failed tags and of the page panels.
    ::HighlightColours HighlightColours;

    // The settings name of the dialog's geometry and wrap mode.
    static const char* const SettingsName;
    // The handle index of the preview download worker.
    static constexpr unsigned long PreviewHandleIndex = 9;
    // The end of the last editor's preview worker: a new editor waits for it
    // before it starts its own on the same handle (tests wait for it, or set
    // one of their own).
    static WorkerThread::ExitHandle& LastPreviewExit();
    // How long a new editor waits for it (5 s; tests shorten it).
    static void SetPreviousPreviewWait(unsigned waitMs);
    // The state-change warnings of the triggers are shown once per run; this
    // lets them be shown again (tests start each case afresh).
    static void ResetStateChangeWarnings();

    // Page "General".
    static const long ID_NB_ITEM_DLG;
    static const long ID_PAN_GENERAL;
    static const long ID_TXT_ITEM_ADDR;
    static const long ID_BTN_FROM_CLIPBOARD;
    static const long ID_BTN_OPEN;
    static const long ID_LBL_GUID;
    static const long ID_CHK_DISABLED;
    static const long ID_CHK_COOKIES;
    static const long ID_TXT_ITEM_ALT_ADDR;
    static const long ID_TXT_ITEM_DESCR;
    static const long ID_NOB_ITEM_SETTINGS;
    static const long ID_PAN_CONTENT_CHECK;
    static const long ID_CHO_UPDATE_CHECK;
    static const long ID_CHO_UPDATE_CHECK_HEADER;
    static const long ID_CHK_WHITESPACE;
    static const long ID_CHK_IGNORES;
    static const long ID_BTN_SELECT_IGNORES;
    static const long ID_PAN_PING_CHECK;
    static const long ID_CHK_PING;
    static const long ID_CHO_PING_SEQUENCES;
    static const long ID_CHO_INTERVAL;
    static const long ID_PAN_HEADER_ENTRIES;
    static const long ID_TXT_HEADER_ENTRIES;
    static const long ID_PAN_POST;
    static const long ID_CHK_POST;
    static const long ID_TXT_POST_FIELDS;
    static const long ID_PAN_CHECK_INTERVAL;
    static const long ID_CHK_INTERVAL;
    static const long ID_SLD_MINUTES;
    static const long ID_LBL_MINUTES_VALUE;
    static const long ID_SLD_HOURS;
    static const long ID_LBL_HOURS_VALUE;
    static const long ID_SLD_DAYS;
    static const long ID_LBL_DAYS_VALUE;
    static const long ID_PAN_POST_PROCESS;
    static const long ID_CHO_CMD_TRIGGER;
    static const long ID_CHO_CMD;
    static const long ID_CHK_CONTENT_CONTAINS;
    static const long ID_TXT_CONTENT_CONTAINS;
    static const long ID_CHO_SND_TRIGGER;
    static const long ID_TXT_SND;
    static const long ID_BTN_SND;
    static const long ID_CHO_COMP_CMD_TRIGGER;
    static const long ID_CHO_COMP_CMD;
    // Page "Content".
    static const long ID_PAN_CONTENT;
    static const long ID_CHK_USE_TAG_START;
    static const long ID_TXT_TAG_START;
    static const long ID_CHK_TAG_START_REG_EX;
    static const long ID_BTN_GOTO_START_TAG;
    static const long ID_BTN_USE_SELECTION_START;
    static const long ID_CHK_USE_TAG_STOP;
    static const long ID_TXT_TAG_STOP;
    static const long ID_CHK_TAG_STOP_REG_EX;
    static const long ID_BTN_GO_TO_STOP_TAG;
    static const long ID_BTN_USE_SELECTION_STOP;
    static const long ID_NB_CONTENT_FILTER;
    static const long ID_PAN_REGEX;
    static const long ID_CHK_USE_REGEX;
    static const long ID_HYP_REGEX;
    static const long ID_TXT_REGEX;
    static const long ID_BTN_REGEX_TRY;
    static const long ID_PAN_XML_XPATH;
    static const long ID_CHK_USE_XML_XPATH;
    static const long ID_HYP_XML_XPATH;
    static const long ID_TXT_XML_XPATH;
    static const long ID_CHO_XML_XPATH;
    static const long ID_BTN_XML_XPATH_TRY;
    static const long ID_PAN_JSON_XPATH;
    static const long ID_CHK_USE_JSON_XPATH;
    static const long ID_HYP_JSON_XPATH;
    static const long ID_TXT_JSON_XPATH;
    static const long ID_CHO_JSON_XPATH;
    static const long ID_BTN_JSON_XPATH_TRY;
    static const long ID_PAN_INTERPRETER;
    static const long ID_CHK_INTERPRETER;
    static const long ID_CHO_INTERPRETER_DATA_TYPE;
    static const long ID_CHK_INTERPRETER_UPDATES;
    static const long ID_CHO_INTERPRETER_CONDITION;
    static const long ID_CHO_INTERPRETER_SPECIFIC_VALUE;
    static const long ID_TXT_INTERPRETER_VALUE_CMP;
    static const long ID_BTN_TRY;
    static const long ID_NB_CONTENT;
    static const long ID_PAN_CONTENT_SOURCE;
    static const long ID_TXT_CONTENT_SOURCE;
    static const long ID_PAN_FILTER_REGEX;
    static const long ID_TXT_FILTER_REGEX;
    static const long ID_PAN_FILTER_XML_XPATH;
    static const long ID_TXT_FILTER_XML_XPATH;
    static const long ID_PAN_FILTER_JSON_XPATH;
    static const long ID_TXT_FILTER_JSON_XPATH;
    static const long ID_CHO_WRAP_MODE;
    static const long ID_TXT_FIND;
    static const long ID_BTN_FIND_NEXT;
    // Under the notebook.
    static const long ID_TXT_DOWNLOAD;

private:
    // The error box of the dialog's own checks.
    void ShowError(const wxString& text);

    // Construction.
    wxPanel* BuildGeneralPage(wxNotebook* parent, const NewItemDefaults& defaults);
    wxPanel* BuildContentCheckPage(wxNotebook* parent, const NewItemDefaults& defaults);
    wxPanel* BuildPingCheckPage(wxNotebook* parent, const NewItemDefaults& defaults);
    wxPanel* BuildHeaderEntriesPage(wxNotebook* parent);
    wxPanel* BuildPostPage(wxNotebook* parent);
    wxPanel* BuildCheckIntervalPage(wxNotebook* parent, const NewItemDefaults& defaults);
    wxPanel* BuildPostProcessPage(wxNotebook* parent, const NewItemDefaults& defaults);
    wxPanel* BuildContentPage(wxNotebook* parent, const NewItemDefaults& defaults);
    void BindControls();
    // Binds (or unbinds) the handlers of the preview worker's events.
    void BindDownloadEvents(bool bind);
    // False when the previous editor's worker has not left the handle within
    // waitMs; the editor then has no worker yet.
    bool CreatePreviewThread(unsigned waitMs);
    static wxString PreviewUnavailableText();
    void EndPreviewThread();
    // Colours the page panels with the configured colours.
    void ApplyColours();
    // The stored wrap mode of the content source view, when there is one.
    void RestoreWrapMode();
    // Rebuilds the content source view in that wrap mode (0 to 3).
    void RebuildContentSource(int wrapMode);

    // Dependent controls and small actions.
    void EnableInterpreterControls(bool interpreterOn, bool useForUpdates, bool specificValue);
    void OnBtnFromClipboard(wxCommandEvent& event);
    void OnBtnOpen(wxCommandEvent& event);
    void OnChoUpdateCheck(wxCommandEvent& event);
    void OnChkIgnores(wxCommandEvent& event);
    void OnBtnSelectIgnores(wxCommandEvent& event);
    void OnChkPing(wxCommandEvent& event);
    void OnChkPost(wxCommandEvent& event);
    void OnChkInterval(wxCommandEvent& event);
    void OnSldMinutes(wxScrollEvent& event);
    void OnSldHours(wxScrollEvent& event);
    void OnSldDays(wxScrollEvent& event);
    void OnChoCmdTrigger(wxCommandEvent& event);
    void OnChkContentContains(wxCommandEvent& event);
    void OnChoSndTrigger(wxCommandEvent& event);
    void OnBtnSnd(wxCommandEvent& event);
    void OnChoCompCmdTrigger(wxCommandEvent& event);
    void OnChkInterpreter(wxCommandEvent& event);
    void OnChkInterpreterUpdates(wxCommandEvent& event);
    void OnChoInterpreterSpecificValue(wxCommandEvent& event);
    void OnChoWrapMode(wxCommandEvent& event);
    void OnHypLink(wxHyperlinkEvent& event);

    // Apply.
    void OnOK(wxCommandEvent& event);
    void OnOKKeepGUID(wxCommandEvent& event);

    // Preview download.
    void OnNbItemDlgPageChanging(wxBookCtrlEvent& event);
    void StartContentDownload(const wxString& address);
    void SetContentSource();
    void OnDownloadProgress(wxCommandEvent& event);
    void OnDownloadCompleted(wxCommandEvent& event);
    void OnDownloadWarning(wxCommandEvent& event);
    void OnDownloadError(wxCommandEvent& event);
    void OnDownloadThreadState(wxCommandEvent& event);
    // Header and cookie events: only their records are deleted.
    void OnDownloadRecord(wxCommandEvent& event);
    // Hands the pending preview request to the worker; false while the
    // worker still works an earlier one.
    bool HandOverPreview();
    // True (and the retry scheduled) when a result belongs to an earlier
    // request than the one the user asked for last.
    bool DropStalePreview(const wxString& address);
    void OnPreviewRetry(wxTimerEvent& event);
    // The status line after a warning or an error event.
    void ShowFailedPreview(bool hasRecord, const wxString& resultText, const wxString& statusText,
                           unsigned long receivedBytes, bool warning);

    // Content view, tags and find.
    void UpdateContentView();
    void EnableStartTagControls(bool on);
    void EnableStopTagControls(bool on);
    void OnChkUseTagStart(wxCommandEvent& event);
    void OnTxtTag(wxCommandEvent& event);
    void OnChkTagStartRegEx(wxCommandEvent& event);
    void OnBtnGotoStartTag(wxCommandEvent& event);
    void OnBtnUseSelectionStart(wxCommandEvent& event);
    void OnChkUseTagStop(wxCommandEvent& event);
    void OnChkTagStopRegEx(wxCommandEvent& event);
    void OnBtnGoToStopTag(wxCommandEvent& event);
    void OnBtnUseSelectionStop(wxCommandEvent& event);
    void OnTxtFindEnter(wxCommandEvent& event);
    void OnBtnFindNext(wxCommandEvent& event);
    // Caret to start, the value selected and scrolled into view.
    void SelectInContent(size_t start, size_t length);
    // "Go to tag" and "Use selection" of one tag.
    void GoToTag(bool stopTag);
    void UseSelection(bool stopTag);

    // Try-outs.
    wxString ApplyRegExFilter();
    wxString ApplyXmlXPathFilter();
    wxString ApplyJsonXPathFilter();
    void EnableRegExControls(bool on);
    void EnableXmlXPathControls(bool on);
    void EnableJsonXPathControls(bool on);
    void OnChkUseRegex(wxCommandEvent& event);
    void OnBtnRegexTry(wxCommandEvent& event);
    void OnChkUseXmlXPath(wxCommandEvent& event);
    void OnBtnXmlXPathTry(wxCommandEvent& event);
    void OnChkUseJsonXPath(wxCommandEvent& event);
    void OnBtnJsonXPathTry(wxCommandEvent& event);
    void OnBtnTry(wxCommandEvent& event);
    // The controls and selection function of one content filter.
    struct FilterControls;
    FilterControls Filter(int which);
    // tellTagFailure: also say so when the tags are not in the content (the
    // content view says it already when it refreshes the filters).
    wxString ApplyFilter(const FilterControls& filter, bool tellTagFailure);
    void EnableFilterControls(int which, bool on);
    void TryFilter(int which);

    // Kept controls of the page "General".
    wxNotebook* m_nbItemDlg = nullptr;
    wxPanel* m_panGeneral = nullptr;
    wxTextCtrl* m_txtItemAddr = nullptr;
    wxStaticText* m_lblGuid = nullptr;
    wxCheckBox* m_chkDisabled = nullptr;
    wxCheckBox* m_chkCookies = nullptr;
    wxTextCtrl* m_txtItemAltAddr = nullptr;
    wxTextCtrl* m_txtItemDescr = nullptr;
    wxNotebook* m_nobItemSettings = nullptr;
    wxPanel* m_panContentCheck = nullptr;
    wxChoice* m_choUpdateCheck = nullptr;
    wxChoice* m_choUpdateCheckHeader = nullptr;
    wxCheckBox* m_chkWhitespace = nullptr;
    wxCheckBox* m_chkIgnores = nullptr;
    wxButton* m_btnSelectIgnores = nullptr;
    wxPanel* m_panPingCheck = nullptr;
    wxCheckBox* m_chkPing = nullptr;
    wxChoice* m_choPingSequences = nullptr;
    wxChoice* m_choInterval = nullptr;
    wxPanel* m_panHeaderEntries = nullptr;
    wxTextCtrl* m_txtHeaderEntries = nullptr;
    wxPanel* m_panPost = nullptr;
    wxCheckBox* m_chkPost = nullptr;
    wxTextCtrl* m_txtPostFields = nullptr;
    wxPanel* m_panCheckInterval = nullptr;
    wxCheckBox* m_chkInterval = nullptr;
    wxSlider* m_sldMinutes = nullptr;
    wxStaticText* m_lblMinutesValue = nullptr;
    wxSlider* m_sldHours = nullptr;
    wxStaticText* m_lblHoursValue = nullptr;
    wxSlider* m_sldDays = nullptr;
    wxStaticText* m_lblDaysValue = nullptr;
    wxPanel* m_panPostProcess = nullptr;
    wxChoice* m_choCmdTrigger = nullptr;
    wxChoice* m_choCmd = nullptr;
    wxCheckBox* m_chkContentContains = nullptr;
    wxTextCtrl* m_txtContentContains = nullptr;
    wxChoice* m_choSndTrigger = nullptr;
    wxTextCtrl* m_txtSnd = nullptr;
    wxButton* m_btnSnd = nullptr;
    wxChoice* m_choCompCmdTrigger = nullptr;
    wxChoice* m_choCompCmd = nullptr;

    // Kept controls of the page "Content".
    wxPanel* m_panContent = nullptr;
    wxCheckBox* m_chkUseTagStart = nullptr;
    wxTextCtrl* m_txtTagStart = nullptr;
    wxCheckBox* m_chkTagStartRegEx = nullptr;
    wxButton* m_btnGotoStartTag = nullptr;
    wxButton* m_btnUseSelectionStart = nullptr;
    wxCheckBox* m_chkUseTagStop = nullptr;
    wxTextCtrl* m_txtTagStop = nullptr;
    wxCheckBox* m_chkTagStopRegEx = nullptr;
    wxButton* m_btnGoToStopTag = nullptr;
    wxButton* m_btnUseSelectionStop = nullptr;
    wxNotebook* m_nbContentFilter = nullptr;
    wxPanel* m_panRegex = nullptr;
    wxCheckBox* m_chkUseRegex = nullptr;
    wxTextCtrl* m_txtRegex = nullptr;
    wxButton* m_btnRegexTry = nullptr;
    wxPanel* m_panXmlXPath = nullptr;
    wxCheckBox* m_chkUseXmlXPath = nullptr;
    wxTextCtrl* m_txtXmlXPath = nullptr;
    wxChoice* m_choXmlXPath = nullptr;
    wxButton* m_btnXmlXPathTry = nullptr;
    wxPanel* m_panJsonXPath = nullptr;
    wxCheckBox* m_chkUseJsonXPath = nullptr;
    wxTextCtrl* m_txtJsonXPath = nullptr;
    wxChoice* m_choJsonXPath = nullptr;
    wxButton* m_btnJsonXPathTry = nullptr;
    wxPanel* m_panInterpreter = nullptr;
    wxCheckBox* m_chkInterpreter = nullptr;
    wxChoice* m_choInterpreterDataType = nullptr;
    wxCheckBox* m_chkInterpreterUpdates = nullptr;
    wxChoice* m_choInterpreterCondition = nullptr;
    wxChoice* m_choInterpreterSpecificValue = nullptr;
    wxTextCtrl* m_txtInterpreterValueCmp = nullptr;
    wxButton* m_btnTry = nullptr;
    wxNotebook* m_nbContent = nullptr;
    wxPanel* m_panContentSource = nullptr;
    wxBoxSizer* m_sizerContentSource = nullptr;
    wxTextCtrl* m_txtContentSource = nullptr;
    wxPanel* m_panFilterRegex = nullptr;
    wxBoxSizer* m_sizerFilterRegex = nullptr;
    wxTextCtrl* m_txtFilterRegex = nullptr;
    wxPanel* m_panFilterXmlXPath = nullptr;
    wxBoxSizer* m_sizerFilterXmlXPath = nullptr;
    wxTextCtrl* m_txtFilterXmlXPath = nullptr;
    wxPanel* m_panFilterJsonXPath = nullptr;
    wxBoxSizer* m_sizerFilterJsonXPath = nullptr;
    wxTextCtrl* m_txtFilterJsonXPath = nullptr;
    wxChoice* m_choWrapMode = nullptr;
    wxTextCtrl* m_txtFind = nullptr;

    // The preview request the user asked for last (address as sent) and
    // whether the worker has yet to take it up.
    ConfigItem m_previewRequest;
    wxString m_previewAddress;
    bool m_previewPending = false;
    wxTimer m_previewRetry;
    // Where "Find next..." goes on in the content; this window's own.
    size_t m_findPosition = 0;
    // True while the content view refreshes for a key typed into a tag
    // field: failures then show only in the fields' colours, no box takes
    // the next keys.
    bool m_typingTag = false;

    // Under the notebook.
    wxTextCtrl* m_txtDownload = nullptr;
    wxStdDialogButtonSizer* m_buttons = nullptr;
};

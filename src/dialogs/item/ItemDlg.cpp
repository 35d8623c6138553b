// The item editor's construction and end: identifiers, the window with its
// two top-level pages, the standard buttons, the bindings, the preview
// worker, the colours, the stored geometry and wrap mode.
#include "ItemDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/confbase.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "AppConfigManager.h"
#include "BookPages.h"
#include "DesktopHelpers.h"
#include "DesktopServices.h"
#include "DownloadThread.h"
#include "ItemDlgChoices.h"
#include "LogManager.h"
#include "NamedControls.h"
#include "ZVNEventBase.h"

// Allocated once at program start, in the order of the controls.
const long ItemDlg::ID_NB_ITEM_DLG = wxNewId();
const long ItemDlg::ID_PAN_GENERAL = wxNewId();
const long ItemDlg::ID_TXT_ITEM_ADDR = wxNewId();
const long ItemDlg::ID_BTN_FROM_CLIPBOARD = wxNewId();
const long ItemDlg::ID_BTN_OPEN = wxNewId();
const long ItemDlg::ID_LBL_GUID = wxNewId();
const long ItemDlg::ID_CHK_DISABLED = wxNewId();
const long ItemDlg::ID_CHK_COOKIES = wxNewId();
const long ItemDlg::ID_TXT_ITEM_ALT_ADDR = wxNewId();
const long ItemDlg::ID_TXT_ITEM_DESCR = wxNewId();
const long ItemDlg::ID_NOB_ITEM_SETTINGS = wxNewId();
const long ItemDlg::ID_PAN_CONTENT_CHECK = wxNewId();
const long ItemDlg::ID_CHO_UPDATE_CHECK = wxNewId();
const long ItemDlg::ID_CHO_UPDATE_CHECK_HEADER = wxNewId();
const long ItemDlg::ID_CHK_WHITESPACE = wxNewId();
const long ItemDlg::ID_CHK_IGNORES = wxNewId();
const long ItemDlg::ID_BTN_SELECT_IGNORES = wxNewId();
const long ItemDlg::ID_PAN_PING_CHECK = wxNewId();
const long ItemDlg::ID_CHK_PING = wxNewId();
const long ItemDlg::ID_CHO_PING_SEQUENCES = wxNewId();
const long ItemDlg::ID_CHO_INTERVAL = wxNewId();
const long ItemDlg::ID_PAN_HEADER_ENTRIES = wxNewId();
const long ItemDlg::ID_TXT_HEADER_ENTRIES = wxNewId();
const long ItemDlg::ID_PAN_POST = wxNewId();
const long ItemDlg::ID_CHK_POST = wxNewId();
const long ItemDlg::ID_TXT_POST_FIELDS = wxNewId();
const long ItemDlg::ID_PAN_CHECK_INTERVAL = wxNewId();
const long ItemDlg::ID_CHK_INTERVAL = wxNewId();
const long ItemDlg::ID_SLD_MINUTES = wxNewId();
const long ItemDlg::ID_LBL_MINUTES_VALUE = wxNewId();
const long ItemDlg::ID_SLD_HOURS = wxNewId();
const long ItemDlg::ID_LBL_HOURS_VALUE = wxNewId();
const long ItemDlg::ID_SLD_DAYS = wxNewId();
const long ItemDlg::ID_LBL_DAYS_VALUE = wxNewId();
const long ItemDlg::ID_PAN_POST_PROCESS = wxNewId();
const long ItemDlg::ID_CHO_CMD_TRIGGER = wxNewId();
const long ItemDlg::ID_CHO_CMD = wxNewId();
const long ItemDlg::ID_CHK_CONTENT_CONTAINS = wxNewId();
const long ItemDlg::ID_TXT_CONTENT_CONTAINS = wxNewId();
const long ItemDlg::ID_CHO_SND_TRIGGER = wxNewId();
const long ItemDlg::ID_TXT_SND = wxNewId();
const long ItemDlg::ID_BTN_SND = wxNewId();
const long ItemDlg::ID_CHO_COMP_CMD_TRIGGER = wxNewId();
const long ItemDlg::ID_CHO_COMP_CMD = wxNewId();
const long ItemDlg::ID_PAN_CONTENT = wxNewId();
const long ItemDlg::ID_CHK_USE_TAG_START = wxNewId();
const long ItemDlg::ID_TXT_TAG_START = wxNewId();
const long ItemDlg::ID_CHK_TAG_START_REG_EX = wxNewId();
const long ItemDlg::ID_BTN_GOTO_START_TAG = wxNewId();
const long ItemDlg::ID_BTN_USE_SELECTION_START = wxNewId();
const long ItemDlg::ID_CHK_USE_TAG_STOP = wxNewId();
const long ItemDlg::ID_TXT_TAG_STOP = wxNewId();
const long ItemDlg::ID_CHK_TAG_STOP_REG_EX = wxNewId();
const long ItemDlg::ID_BTN_GO_TO_STOP_TAG = wxNewId();
const long ItemDlg::ID_BTN_USE_SELECTION_STOP = wxNewId();
const long ItemDlg::ID_NB_CONTENT_FILTER = wxNewId();
const long ItemDlg::ID_PAN_REGEX = wxNewId();
const long ItemDlg::ID_CHK_USE_REGEX = wxNewId();
const long ItemDlg::ID_HYP_REGEX = wxNewId();
const long ItemDlg::ID_TXT_REGEX = wxNewId();
const long ItemDlg::ID_BTN_REGEX_TRY = wxNewId();
const long ItemDlg::ID_PAN_XML_XPATH = wxNewId();
const long ItemDlg::ID_CHK_USE_XML_XPATH = wxNewId();
const long ItemDlg::ID_HYP_XML_XPATH = wxNewId();
const long ItemDlg::ID_TXT_XML_XPATH = wxNewId();
const long ItemDlg::ID_CHO_XML_XPATH = wxNewId();
const long ItemDlg::ID_BTN_XML_XPATH_TRY = wxNewId();
const long ItemDlg::ID_PAN_JSON_XPATH = wxNewId();
const long ItemDlg::ID_CHK_USE_JSON_XPATH = wxNewId();
const long ItemDlg::ID_HYP_JSON_XPATH = wxNewId();
const long ItemDlg::ID_TXT_JSON_XPATH = wxNewId();
const long ItemDlg::ID_CHO_JSON_XPATH = wxNewId();
const long ItemDlg::ID_BTN_JSON_XPATH_TRY = wxNewId();
const long ItemDlg::ID_PAN_INTERPRETER = wxNewId();
const long ItemDlg::ID_CHK_INTERPRETER = wxNewId();
const long ItemDlg::ID_CHO_INTERPRETER_DATA_TYPE = wxNewId();
const long ItemDlg::ID_CHK_INTERPRETER_UPDATES = wxNewId();
const long ItemDlg::ID_CHO_INTERPRETER_CONDITION = wxNewId();
const long ItemDlg::ID_CHO_INTERPRETER_SPECIFIC_VALUE = wxNewId();
const long ItemDlg::ID_TXT_INTERPRETER_VALUE_CMP = wxNewId();
const long ItemDlg::ID_BTN_TRY = wxNewId();
const long ItemDlg::ID_NB_CONTENT = wxNewId();
const long ItemDlg::ID_PAN_CONTENT_SOURCE = wxNewId();
const long ItemDlg::ID_TXT_CONTENT_SOURCE = wxNewId();
const long ItemDlg::ID_PAN_FILTER_REGEX = wxNewId();
const long ItemDlg::ID_TXT_FILTER_REGEX = wxNewId();
const long ItemDlg::ID_PAN_FILTER_XML_XPATH = wxNewId();
const long ItemDlg::ID_TXT_FILTER_XML_XPATH = wxNewId();
const long ItemDlg::ID_PAN_FILTER_JSON_XPATH = wxNewId();
const long ItemDlg::ID_TXT_FILTER_JSON_XPATH = wxNewId();
const long ItemDlg::ID_CHO_WRAP_MODE = wxNewId();
const long ItemDlg::ID_TXT_FIND = wxNewId();
const long ItemDlg::ID_BTN_FIND_NEXT = wxNewId();
const long ItemDlg::ID_TXT_DOWNLOAD = wxNewId();

// Also given to the preview worker as its settings name, besides naming the dialog's own settings.
// The wrap mode key in the namespace below spells the same name out by hand, so renaming one means
// changing both.
const char* const ItemDlg::SettingsName = "ItemDlg";

namespace
{
// Holds the index of the wrap mode choice as a number, written by the destructor and read back by
// RestoreWrapMode. A stored -1 stands for no selection.
const char* const kItemDlgWrapModeKey = "/ItemDlg/WrapMode";
// How long a new editor waits for the previous editor's worker to leave its
// handle; an aborted transfer ends within the worker's idle interval.
unsigned g_previousPreviewWaitMs = 5000;

// The width the tabs of a notebook ask for, with the room the theme gives
// each tab around its label.
int TabsWidth(wxNotebook* book)
{
    // Adds up the label widths in the book's font plus 36 pixels a tab: labels of 40, 60 and 50
    // pixels give 150 + 108 = 258. A book without pages gives 0; the pointer itself must not be
    // null.
    int width = 0;
    for (size_t page = 0; page < book->GetPageCount(); ++page)
        width += book->GetTextExtent(book->GetPageText(page)).x + 36;
    return width;
}

// One exit handle shared by all editors of the run, because a worker can outlive the dialog that
// started it. An empty handle means there is nobody to wait for. EndPreviewThread fills it and
// CreatePreviewThread waits on it, then clears it.
WorkerThread::ExitHandle& PreviousPreviewExit()
{
    static WorkerThread::ExitHandle exit;
    return exit;
}
} // namespace

// Hands out the shared handle itself, not a copy, so assigning through the result changes what the
// next editor waits for.
WorkerThread::ExitHandle& ItemDlg::LastPreviewExit()
{
    return PreviousPreviewExit();
}

// The order of the steps matters: controls first, then their bindings, then the worker, and only
// then the stored geometry and wrap mode, which act on finished controls.
ItemDlg::ItemDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Add/Modify item"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX, "wxID_ANY"),
      DlgSettings(SettingsName)
{
    // Read once and passed to both page builders, so that the two pages start from the same
    // presets.
    const NewItemDefaults defaults = NewItemDefaults::Read(*AppConfigManager::Instance());

    auto* top = new wxBoxSizer(wxVERTICAL);
    m_nbItemDlg = new wxNotebook(this, ID_NB_ITEM_DLG, wxDefaultPosition, wxDefaultSize, 0, "ID_NB_ITEM_DLG");
    // Both pages are created as children of the notebook, which the toolkit requires before
    // AddPage. The builders must also have filled in the inner notebooks and panels by the time
    // they return, since the tab widths and ApplyColours use those pointers without a test.
    m_panGeneral = BuildGeneralPage(m_nbItemDlg, defaults);
    m_panContent = BuildContentPage(m_nbItemDlg, defaults);
    m_nbItemDlg->AddPage(m_panGeneral, _("General"), true);
    m_nbItemDlg->AddPage(m_panContent, _("Content"), false);
    top->Add(m_nbItemDlg, 1, wxALL | wxEXPAND, 5);

    auto* downloadRow = new wxBoxSizer(wxHORIZONTAL);
    downloadRow->Add(PlainLabel(this, _("Download:")), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    m_txtDownload =
        NamedText(this, ZVN_NAMED(ID_TXT_DOWNLOAD), wxEmptyString, wxTE_READONLY | wxBORDER_SIMPLE,
                  _("Information about the downloaded content."));
    downloadRow->Add(m_txtDownload, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(downloadRow, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);

    // The sizer recognises the buttons by their standard identifiers: wxID_OK becomes the
    // affirmative, wxID_NO the negative and wxID_CANCEL the cancel button. Realize then puts them
    // in the platform's order, and the getters below rely on the same roles.
    m_buttons = new wxStdDialogButtonSizer();
    m_buttons->AddButton(new wxButton(this, wxID_OK));
    m_buttons->AddButton(new wxButton(this, wxID_NO, _("OK (Keep GUID)")));
    m_buttons->AddButton(new wxButton(this, wxID_CANCEL));
    m_buttons->Realize();
    top->Add(m_buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 5);
    if (wxButton* ok = m_buttons->GetAffirmativeButton())
        ok->SetDefault();

    SetSizer(top);
    // Fits the window to its content and makes that the minimum size. It has to come before the
    // width test below, which compares against the fitted size.
    top->SetSizeHints(this);
    // Wide enough at first that every row of tabs shows whole (the minimum
    // stays the layout's: the toolkit scrolls tabs that do not fit).
    int tabsWidth = 0;
    // The widest of the four notebooks decides. If its tabs need 700 pixels, a dialog fitted to
    // 640 is widened to 760 and keeps its height; one that is already 800 wide stays as it is.
    for (wxNotebook* book : {m_nbItemDlg, m_nobItemSettings, m_nbContentFilter, m_nbContent})
        tabsWidth = std::max(tabsWidth, TabsWidth(book));
    if (tabsWidth + 60 > GetSize().x)
        SetSize(tabsWidth + 60, GetSize().y);
    LayOutBookPages(this);

    // Bound only after every control exists, so events that the controls send while they are being
    // built and filled reach no handler that would touch a control not there yet.
    BindControls();

    if (wxButton* ok = m_buttons->GetAffirmativeButton())
        ok->SetToolTip(_("Apply the changes, calculate a new GUID and close the dialog (default).\n"
                         "This should be used if e.g. the address was changed.\n"
                         "(Hold SHIFT to override address verification.)"));
    if (wxButton* keepGuid = m_buttons->GetNegativeButton())
    {
        keepGuid->SetToolTip(_("Apply the changes, keep the GUID and close the dialog.\n"
                               "(Hold SHIFT to override address verification.)"));
        // Every editor starts with this button disabled, so keeping the GUID cannot be chosen
        // until something enables it.
        keepGuid->Disable();
    }
    if (wxButton* cancel = m_buttons->GetCancelButton())
        cancel->SetToolTip(_("Discard all changes and close the dialog."));

    // Bound before the worker exists, so that a failed start is not lost.
    BindDownloadEvents(true);
    // This can block the constructor for the whole waiting time. On failure the editor still
    // opens, with previewThread left null and the reason in the log, so code that uses the worker
    // has to allow for null.
    if (!CreatePreviewThread(g_previousPreviewWaitMs))
        LogManager::Instance()->AddLog(PreviewUnavailableText(), LOG_LEVEL_RED);
    // Set even when no worker could be started: applying refuses while this is false, and an
    // editor without a preview must still be able to save.
    ready = true;

    ApplyColours();
    // Comes after the width worked out above, so that stored geometry has the last word over it.
    Load(this);
    RestoreWrapMode();
}

ItemDlg::~ItemDlg()
{
    // The child windows live until the base class destructor runs, so the geometry here and the
    // wrap mode choice further down can still be read from them.
    CaptureGeometry(this);
    Unbind(wxEVT_BUTTON, &ItemDlg::OnOK, this, wxID_OK);
    Unbind(wxEVT_BUTTON, &ItemDlg::OnOKKeepGUID, this, wxID_NO);
    // Done before the worker is given up, so that no preview event is handled by a dialog that is
    // already being taken apart.
    BindDownloadEvents(false);
    EndPreviewThread();

    AppConfigManager* settings = AppConfigManager::Instance();
    // The settings are shared, so the mutex is held for the write. It is taken only after the
    // worker has been dealt with, and it is released at the end of this body, before the base
    // class destructors run.
    wxMutexLocker lock(settings->GetMutex());
    if (wxConfigBase* config = settings->GetConfig())
        config->Write(kItemDlgWrapModeKey,
                      m_choWrapMode != nullptr ? static_cast<long>(m_choWrapMode->GetSelection()) : -1L);
}

// Everything is bound on the dialog and told apart by identifier, which works because these events
// travel up from the child to its dialog. A control that is rebuilt under the same identifier
// therefore needs no new binding.
void ItemDlg::BindControls()
{
    Bind(wxEVT_BUTTON, &ItemDlg::OnBtnFromClipboard, this, ID_BTN_FROM_CLIPBOARD);
    Bind(wxEVT_BUTTON, &ItemDlg::OnBtnOpen, this, ID_BTN_OPEN);
    Bind(wxEVT_CHOICE, &ItemDlg::OnChoUpdateCheck, this, ID_CHO_UPDATE_CHECK);
    Bind(wxEVT_CHECKBOX, &ItemDlg::OnChkIgnores, this, ID_CHK_IGNORES);
    Bind(wxEVT_BUTTON, &ItemDlg::OnBtnSelectIgnores, this, ID_BTN_SELECT_IGNORES);
    Bind(wxEVT_CHECKBOX, &ItemDlg::OnChkPing, this, ID_CHK_PING);
    Bind(wxEVT_CHECKBOX, &ItemDlg::OnChkPost, this, ID_CHK_POST);
    Bind(wxEVT_CHECKBOX, &ItemDlg::OnChkInterval, this, ID_CHK_INTERVAL);
    // A slider reports each kind of movement as its own event type, so each of the three handlers
    // is bound nine times. THUMBTRACK keeps the value label current during a drag. One drag can
    // call a handler many times, so the handlers must bear repetition.
    const wxEventTypeTag<wxScrollEvent> scrollEvents[] = {
        wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,       wxEVT_SCROLL_LINEUP,
        wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,       wxEVT_SCROLL_PAGEDOWN,
        wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};
    for (const auto& type : scrollEvents)
    {
        Bind(type, &ItemDlg::OnSldMinutes, this, ID_SLD_MINUTES);
        Bind(type, &ItemDlg::OnSldHours, this, ID_SLD_HOURS);
        Bind(type, &ItemDlg::OnSldDays, this, ID_SLD_DAYS);
    }
    Bind(wxEVT_CHOICE, &ItemDlg::OnChoCmdTrigger, this, ID_CHO_CMD_TRIGGER);
    Bind(wxEVT_CHECKBOX, &ItemDlg::OnChkContentContains, this, ID_CHK_CONTENT_CONTAINS);
    Bind(wxEVT_CHOICE, &ItemDlg::OnChoSndTrigger, this, ID_CHO_SND_TRIGGER);
    Bind(wxEVT_BUTTON, &ItemDlg::OnBtnSnd, this, ID_BTN_SND);
    Bind(wxEVT_CHOICE, &ItemDlg::OnChoCompCmdTrigger, this, ID_CHO_COMP_CMD_TRIGGER);
    // Sent before the page changes, which lets the handler start work or veto the change. The
    // identifier limits it to the outer notebook; the same event from the inner notebooks also
    // travels up to the dialog but does not match.
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &ItemDlg::OnNbItemDlgPageChanging, this, ID_NB_ITEM_DLG);
    // Handlers bound this way are tried before wxDialog's own button handling, which would
    // otherwise close the dialog at once without checking or applying the entries.
    Bind(wxEVT_BUTTON, &ItemDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &ItemDlg::OnOKKeepGUID, this, wxID_NO);

    Bind(wxEVT_CHECKBOX, &ItemDlg::OnChkUseTagStart, this, ID_CHK_USE_TAG_START);
    Bind(wxEVT_TEXT, &ItemDlg::OnTxtTag, this, ID_TXT_TAG_START);
    Bind(wxEVT_CHECKBOX, &ItemDlg::OnChkTagStartRegEx, this, ID_CHK_TAG_START_REG_EX);
    Bind(wxEVT_BUTTON, &ItemDlg::OnBtnGotoStartTag, this, ID_BTN_GOTO_START_TAG);
    Bind(wxEVT_BUTTON, &ItemDlg::OnBtnUseSelectionStart, this, ID_BTN_USE_SELECTION_START);
    Bind(wxEVT_CHECKBOX, &ItemDlg::OnChkUseTagStop, this, ID_CHK_USE_TAG_STOP);
    Bind(wxEVT_TEXT, &ItemDlg::OnTxtTag, this, ID_TXT_TAG_STOP);
    Bind(wxEVT_CHECKBOX, &ItemDlg::OnChkTagStopRegEx, this, ID_CHK_TAG_STOP_REG_EX);
    Bind(wxEVT_BUTTON, &ItemDlg::OnBtnGoToStopTag, this, ID_BTN_GO_TO_STOP_TAG);
    Bind(wxEVT_BUTTON, &ItemDlg::OnBtnUseSelectionStop, this, ID_BTN_USE_SELECTION_STOP);
    Bind(wxEVT_CHECKBOX, &ItemDlg::OnChkUseRegex, this, ID_CHK_USE_REGEX);
    Bind(wxEVT_BUTTON, &ItemDlg::OnBtnRegexTry, this, ID_BTN_REGEX_TRY);
    Bind(wxEVT_CHECKBOX, &ItemDlg::OnChkUseXmlXPath, this, ID_CHK_USE_XML_XPATH);
    Bind(wxEVT_BUTTON, &ItemDlg::OnBtnXmlXPathTry, this, ID_BTN_XML_XPATH_TRY);
    Bind(wxEVT_CHECKBOX, &ItemDlg::OnChkUseJsonXPath, this, ID_CHK_USE_JSON_XPATH);
    Bind(wxEVT_BUTTON, &ItemDlg::OnBtnJsonXPathTry, this, ID_BTN_JSON_XPATH_TRY);
    Bind(wxEVT_CHECKBOX, &ItemDlg::OnChkInterpreter, this, ID_CHK_INTERPRETER);
    Bind(wxEVT_CHECKBOX, &ItemDlg::OnChkInterpreterUpdates, this, ID_CHK_INTERPRETER_UPDATES);
    Bind(wxEVT_CHOICE, &ItemDlg::OnChoInterpreterSpecificValue, this, ID_CHO_INTERPRETER_SPECIFIC_VALUE);
    Bind(wxEVT_BUTTON, &ItemDlg::OnBtnTry, this, ID_BTN_TRY);
    Bind(wxEVT_CHOICE, &ItemDlg::OnChoWrapMode, this, ID_CHO_WRAP_MODE);
    // The toolkit sends this event only for a field created with wxTE_PROCESS_ENTER. Without that
    // style, Enter in the find field would press the default button, OK.
    Bind(wxEVT_TEXT_ENTER, &ItemDlg::OnTxtFindEnter, this, ID_TXT_FIND);
    Bind(wxEVT_BUTTON, &ItemDlg::OnBtnFindNext, this, ID_BTN_FIND_NEXT);

    // The help links open through the desktop seam, not the toolkit's own
    // launcher, so that tests never start a real browser.
    for (long link : {ID_HYP_REGEX, ID_HYP_XML_XPATH, ID_HYP_JSON_XPATH})
        Bind(wxEVT_HYPERLINK, &ItemDlg::OnHypLink, this, link);
}

void ItemDlg::BindDownloadEvents(bool bind)
{
    using Handler = void (ItemDlg::*)(wxCommandEvent&);
    // One table serves both directions, because Unbind only removes a binding when event type,
    // method and object match those given to Bind. An event added here is bound and unbound alike.
    const std::pair<wxEventTypeTag<wxCommandEvent>, Handler> handlers[] = {
        {zvnEVT_DOWNLOAD_PROGRESS, &ItemDlg::OnDownloadProgress},
        {zvnEVT_DOWNLOAD_COMPLETED, &ItemDlg::OnDownloadCompleted},
        {zvnEVT_DOWNLOAD_WARNING, &ItemDlg::OnDownloadWarning},
        {zvnEVT_DOWNLOAD_ERROR, &ItemDlg::OnDownloadError},
        {zvnEVT_DOWNLOAD_THREAD_STATE, &ItemDlg::OnDownloadThreadState},
        {zvnEVT_DOWNLOAD_HEADER, &ItemDlg::OnDownloadRecord},
        {zvnEVT_DOWNLOAD_COOKIES, &ItemDlg::OnDownloadRecord}};
    for (const auto& handler : handlers)
    {
        if (bind)
            Bind(handler.first, handler.second, this);
        else
            Unbind(handler.first, handler.second, this);
    }
}

bool ItemDlg::CreatePreviewThread(unsigned waitMs)
{
    // Two workers on one transfer handle would corrupt each other's
    // transfer: the previous editor's worker must have left it first.
    WorkerThread::ExitHandle& previous = PreviousPreviewExit();
    // Without a previous worker there is no wait at all. On a timeout the handle is kept and
    // previewThread stays null, so a later call can wait for the same worker again.
    if (previous && !previous->Wait(waitMs))
        return false;
    previous.reset();
    // The dialog never deletes this object; EndPreviewThread gives it up through End().
    previewThread = new DownloadThread(this, SettingsName, PreviewHandleIndex);
    return true;
}

wxString ItemDlg::PreviewUnavailableText()
{
    return _(
        "The content thread of a previous item dialog is still running; no content preview is available.");
}

// Read when an editor is constructed, so a change affects the editors opened afterwards.
void ItemDlg::SetPreviousPreviewWait(unsigned waitMs)
{
    g_previousPreviewWaitMs = waitMs;
}

void ItemDlg::EndPreviewThread()
{
    // An editor that never got a worker must leave the shared exit handle alone: it may still
    // belong to an older worker that is running, and the next editor has to wait for that one.
    if (previewThread == nullptr)
        return;
    LogManager* log = LogManager::Instance();
    log->AddLog(_("Destroying content thread (if any)..."));
    if (previewThread->IsStarted())
        log->AddLog(_("Deleting detached content thread..."));
    // Detaches the dialog (nothing more is posted to it) and asks the worker
    // to end without waiting; the next editor waits for its exit instead.
    PreviousPreviewExit() = previewThread->End();
    // After End() the worker goes its own way and may finish at any time, so the pointer must not
    // be used again. Null also turns a second call into a no-op.
    previewThread = nullptr;
    log->AddLog(_("Done."));
}

void ItemDlg::ApplyColours()
{
    HighlightColours.ReadConfigured(*AppConfigManager::Instance());
    // The two top-level pages, the six settings pages, the four pages of filters and interpreter,
    // and the four content views. A panel added to the dialog needs an entry here to get the
    // configured colours.
    wxPanel* const panels[] = {
        m_panGeneral,       m_panContentCheck,  m_panPingCheck,      m_panHeaderEntries,
        m_panPost,          m_panCheckInterval, m_panPostProcess,    m_panContent,
        m_panRegex,         m_panXmlXPath,      m_panJsonXPath,      m_panInterpreter,
        m_panContentSource, m_panFilterRegex,   m_panFilterXmlXPath, m_panFilterJsonXPath};
    for (wxPanel* panel : panels)
    {
        // The two colours are independent: one that is not configured is not valid, and the panel
        // then keeps the theme's colour for it.
        if (HighlightColours.panelBackground.IsOk())
            panel->SetBackgroundColour(HighlightColours.panelBackground);
        if (HighlightColours.panelForeground.IsOk())
            panel->SetForegroundColour(HighlightColours.panelForeground);
    }
}

void ItemDlg::RestoreWrapMode()
{
    long mode = -1;
    bool read = false;
    {
        AppConfigManager* settings = AppConfigManager::Instance();
        // The inner block limits the lock to the read, so it is no longer held while the control
        // is rebuilt below.
        wxMutexLocker lock(settings->GetMutex());
        if (wxConfigBase* config = settings->GetConfig())
            read = config->Read(kItemDlgWrapModeKey, &mode, -1L);
    }
    // The cast lets one comparison reject both ends: -1 turns into a huge unsigned value and fails
    // like 4 does, while 0 to 3 pass. The view then keeps the wrap mode it was built with.
    if (!read || static_cast<unsigned long>(mode) > 3)
        return;
    // SetSelection sends no choice event, so OnChoWrapMode does not run and the view has to be
    // rebuilt explicitly.
    m_choWrapMode->SetSelection(static_cast<int>(mode));
    RebuildContentSource(static_cast<int>(mode));
}

void ItemDlg::RebuildContentSource(int wrapMode)
{
    // The view is replaced by a new control under the same identifier, so a pointer to the old one
    // must not be kept across this call.
    RecreateTextCtrl(m_panContentSource, m_sizerContentSource, m_txtContentSource, ID_TXT_CONTENT_SOURCE,
                     "ID_TXT_CONTENT_SOURCE", wrapMode);
}

void ItemDlg::ShowError(const wxString& text)
{
    // Passing the dialog as parent keeps the box in front of the modal editor.
    ShowMessageBox(text, _("Zelvanor Error"), wxOK | wxICON_ERROR, this);
}

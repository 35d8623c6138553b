/*
 * Builds the content window once and refills it for each item. The constructor creates the
 * controls, binds the events and only then applies the stored geometry and wrap mode, since those
 * steps work on finished controls. SetContent puts the texts into the views and keeps what the
 * views then hold, which is what the search counts its offsets in, along with the item for the
 * editor and the find key. Changing the wrap mode may replace the current content view, so its
 * pointer must be read afresh each time. The destructor stores the wrap mode.
 */
#include "ItemContentDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/confbase.h>
#include <wx/fdrepdlg.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "AppConfigManager.h"
#include "ContentEditor.h"
#include "ContentFiles.h"
#include "ContentSearch.h"
#include "DesktopHelpers.h"
#include "DesktopServices.h"
#include "GtkFunction.h"

// The ids come from the toolkit's counter at start-up; they tell the controls apart in Bind but
// differ from compile-time constants.
const long ItemContentDlg::ID_HYC_ITEM_ADDRESS = wxNewId();
const long ItemContentDlg::ID_BTN_FIND = wxNewId();
const long ItemContentDlg::ID_TXT_ITEM_FILE = wxNewId();
const long ItemContentDlg::ID_BTN_OPEN = wxNewId();
const long ItemContentDlg::ID_TXT_CONTENT = wxNewId();
const long ItemContentDlg::ID_TXT_PREV_CONTENT = wxNewId();
const long ItemContentDlg::ID_CHO_WRAP_MODE = wxNewId();
const long ItemContentDlg::ID_TXT_ITEM_LEN_CRC = wxNewId();
const long ItemContentDlg::ID_TXT_ITEM_HEADER = wxNewId();

namespace
{
// The leading slash makes the key absolute, so it does not depend on the configuration's current
// path. The destructor writes it and RestoreWrapMode reads it.
const char* const kContentWrapModeKey = "/ItemContentDlg/WrapMode";

wxStaticText* ContentLabel(wxWindow* parent, const wxString& text)
{
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "wxID_ANY");
}

// A read-only line whose value serves until SetContent replaces it.
wxTextCtrl* InfoLine(wxWindow* parent, long id, const char* name, const wxString& value, const wxString& tip)
{
    auto* text = new wxTextCtrl(parent, id, value, wxDefaultPosition, wxDefaultSize,
                                wxTE_READONLY | wxTE_CENTRE, wxDefaultValidator, name);
    text->SetToolTip(tip);
    return text;
}

// Both views start with the style of wrap mode 0. OnChoWrapMode later replaces only the current
// content's view, so the previous content keeps this style.
wxTextCtrl* ContentView(wxWindow* parent, long id, const char* name, const wxString& tip)
{
    auto* view = new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                TextCtrlStyleForWrapMode(0), wxDefaultValidator, name);
    view->SetToolTip(tip);
    return view;
}

// Sets the view to text and hands back what the view holds, so that offsets
// in the text and in the view agree.
wxString ShowText(wxTextCtrl* view, const wxString& text)
{
    if (view == nullptr)
        return text;
    // ChangeValue, unlike SetValue, sends no text event.
    view->ChangeValue(text);
    return view->GetValue();
}

// The toolkit writes a link's label with its mnemonics in GTK's form, each
// "_" doubled, but GTK's link button shows its label as written: the
// button is told to read the mnemonics, so that "__" shows as one "_".
void ShowUnderscoresOnce(wxHyperlinkCtrl* link)
{
    using SetUseUnderline = void (*)(void*, int);
    using IsA = int (*)(void*, unsigned long);
    using TypeOf = unsigned long (*)();
    // Each function is looked up once, at the first call, and the pointer is kept for the rest of
    // the run.
    static const auto setUseUnderline = GtkFunction<SetUseUnderline>("gtk_button_set_use_underline");
    static const auto isA = GtkFunction<IsA>("g_type_check_instance_is_a");
    static const auto buttonType = GtkFunction<TypeOf>("gtk_button_get_type");
    void* widget = link->GetHandle();
    // With a function or the widget missing, the link keeps the label as the toolkit wrote it.
    if (setUseUnderline == nullptr || isA == nullptr || buttonType == nullptr || widget == nullptr)
        return;
    // The generic link (drawn by the toolkit itself) is no GTK button.
    if (isA(widget, buttonType()) != 0)
        setUseUnderline(widget, 1);
}
} // namespace

ItemContentDlg::ItemContentDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Inspect item content"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX | wxWANTS_CHARS,
               "wxID_ANY"),
      DlgSettings("ItemContentDlg"), m_findData(std::make_unique<wxFindReplaceData>(wxFR_DOWN))
{
    // Must come first: binding the keys, loading the geometry and restoring the wrap mode all need
    // the controls.
    CreateControls();

    Bind(wxEVT_BUTTON, &ItemContentDlg::OnBtnFind, this, ID_BTN_FIND);
    Bind(wxEVT_BUTTON, &ItemContentDlg::OnBtnOpen, this, ID_BTN_OPEN);
    Bind(wxEVT_CHOICE, &ItemContentDlg::OnChoWrapMode, this, ID_CHO_WRAP_MODE);
    Bind(wxEVT_HYPERLINK, &ItemContentDlg::OnHycItemAddress, this, ID_HYC_ITEM_ADDRESS);
    // The find dialog reports to its parent, so its events arrive here. A new search and a
    // repeated one share a handler, which tells them apart by event type.
    Bind(wxEVT_FIND, &ItemContentDlg::OnFind, this);
    Bind(wxEVT_FIND_NEXT, &ItemContentDlg::OnFind, this);
    Bind(wxEVT_FIND_CLOSE, &ItemContentDlg::OnFindClose, this);
    // Before RestoreWrapMode, because OnChoWrapMode binds a replaced view itself; the other way
    // round that view would be bound twice.
    BindKeyDown(this);

    // After CreateControls has set the first size, so that the stored geometry can override it.
    Load(this);
    RestoreWrapMode();
}

ItemContentDlg::~ItemContentDlg()
{
    CaptureGeometry(this);
    // From here on the window is being taken apart, so no find event may reach its handlers any
    // more.
    Unbind(wxEVT_FIND, &ItemContentDlg::OnFind, this);
    Unbind(wxEVT_FIND_NEXT, &ItemContentDlg::OnFind, this);
    Unbind(wxEVT_FIND_CLOSE, &ItemContentDlg::OnFindClose, this);
    if (m_findDialog != nullptr)
    {
        m_findDialog->Destroy();
        m_findDialog = nullptr;
    }
    // No selection is stored as -1, which RestoreWrapMode passes over.
    const long mode = m_choWrapMode ? m_choWrapMode->GetSelection() : -1;
    AppConfigManager* store = AppConfigManager::Instance();
    wxMutexLocker lock(store->GetMutex()); // worker threads read settings meanwhile
    if (wxConfigBase* config = store->GetConfig())
        config->Write(kContentWrapModeKey, mode);
}

void ItemContentDlg::CreateControls()
{
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    // Kept as a member because OnChoWrapMode needs the sizer that holds the content view in order
    // to replace the view.
    m_mainSizer = new wxBoxSizer(wxVERTICAL);

    // 1: the address and the find button.
    auto* addressRow = new wxBoxSizer(wxHORIZONTAL);
    addressRow->Add(ContentLabel(this, _("Address:")), 0, wxALIGN_CENTER_VERTICAL);
    // The control wants a label or a URL at creation; SetContent replaces both.
    m_hycItemAddress = new wxHyperlinkCtrl(
        this, ID_HYC_ITEM_ADDRESS, "https://www.example.org/", "https://www.example.org/", wxDefaultPosition,
        wxDefaultSize, wxHL_ALIGN_LEFT | wxNO_BORDER | wxHL_CONTEXTMENU, "ID_HYC_ITEM_ADDRESS");
    m_hycItemAddress->SetToolTip(_("Click on the link to open the webpage in the default system browser..."));
    addressRow->Add(m_hycItemAddress, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    auto* find = new wxButton(this, ID_BTN_FIND, _("Find..."), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "ID_BTN_FIND");
    find->SetToolTip(_("Search for a specific pattern in the item's content..."));
    addressRow->Add(find, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    m_mainSizer->Add(addressRow, 0, wxBOTTOM | wxEXPAND, 5);

    // 2: the content file and the editor.
    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    fileRow->Add(ContentLabel(this, _("File:")), 0, wxALIGN_CENTER_VERTICAL);
    m_txtItemFile = new wxTextCtrl(this, ID_TXT_ITEM_FILE, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxTE_READONLY, wxDefaultValidator, "ID_TXT_ITEM_FILE");
    fileRow->Add(m_txtItemFile, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    m_btnOpen = new wxButton(this, ID_BTN_OPEN, _("Open..."), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "ID_BTN_OPEN");
    fileRow->Add(m_btnOpen, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    m_mainSizer->Add(fileRow, 0, wxBOTTOM | wxEXPAND, 5);

    // 3-6: both contents.
    m_mainSizer->Add(ContentLabel(this, _("Current content:")), 0, wxBOTTOM | wxEXPAND, 5);
    // The two views share the height 2 to 1 as long as their minimum sizes allow it: 600 pixels
    // for both give 400 to the current content and 200 to the previous one.
    m_txtContent =
        ContentView(this, ID_TXT_CONTENT, "ID_TXT_CONTENT",
                    _("The content for the item that actually gets monitored for changes (might be "
                      "stripped, if start/stop tags are used)."));
    m_txtContent->SetMinSize(wxSize(480, 300));
    m_mainSizer->Add(m_txtContent, 2, wxBOTTOM | wxEXPAND, 5);
    m_mainSizer->Add(ContentLabel(this, _("Previous content (if any):")), 0, wxBOTTOM | wxEXPAND, 5);
    m_txtPrevContent =
        ContentView(this, ID_TXT_PREV_CONTENT, "ID_TXT_PREV_CONTENT",
                    _("The previous content for the item that actually gets monitored for "
                      "changes (might be stripped, if start/stop tags are used; might be empty "
                      "if there was no previous run)."));
    m_mainSizer->Add(m_txtPrevContent, 1, wxBOTTOM | wxEXPAND, 5);

    // 7: the wrap mode.
    auto* wrapRow = new wxBoxSizer(wxHORIZONTAL);
    wrapRow->Add(ContentLabel(this, _("Wrap mode for text:")), 0, wxALIGN_CENTER_VERTICAL);
    // The position in this list is the mode itself: it is stored in the settings and handed on by
    // OnChoWrapMode. Reordering the entries would change the meaning of stored values, and a fifth
    // entry also needs the count below and the range check in RestoreWrapMode adapted.
    const wxString modes[] = {_("No wrapping (default)"), _("Character wrapping"), _("Word wrapping"),
                              _("Best wrapping")};
    m_choWrapMode = new wxChoice(this, ID_CHO_WRAP_MODE, wxDefaultPosition, wxDefaultSize, 4, modes, 0,
                                 wxDefaultValidator, "ID_CHO_WRAP_MODE");
    // Matches the mode that ContentView has just given the views.
    m_choWrapMode->SetSelection(0);
    m_choWrapMode->SetToolTip(
        _("Select between different wrapping modes if wrapping of actual item content itself is not OK."));
    wrapRow->Add(m_choWrapMode, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    m_mainSizer->Add(wrapRow, 0, wxBOTTOM | wxEXPAND, 5);

    // 8, 9: the values of the last two checks.
    m_txtItemLenCrc = InfoLine(this, ID_TXT_ITEM_LEN_CRC, "ID_TXT_ITEM_LEN_CRC",
                               _("Length = (unknown), CRC = (unknown), prev. CRC = (unknown)"),
                               _("Length and CRC computed as a result of current and previous check"));
    m_mainSizer->Add(m_txtItemLenCrc, 0, wxBOTTOM | wxEXPAND, 5);
    m_txtItemHeader = InfoLine(
        this, ID_TXT_ITEM_HEADER, "ID_TXT_ITEM_HEADER",
        _("Header/date = (unknown), prev. date = (unknown); Header/size = (unknown), prev. size = (unknown)"),
        _("Date and size information obtained from header (current and previous check)"));
    m_mainSizer->Add(m_txtItemHeader, 0, wxBOTTOM | wxEXPAND, 5);

    // 10: OK hides the window (the toolkit's handling of a modeless dialog).
    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->Realize();
    m_mainSizer->Add(buttons, 0, wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 5);

    outer->Add(m_mainSizer, 1, wxALL | wxEXPAND, 5);
    SetSizer(outer);
    // Fits the window to its contents and makes that the smallest size, so the growth below has to
    // follow it.
    outer->SetSizeHints(this);
    // Wide enough at first for the filled info lines; stored geometry wins.
    wxSize initial = GetSize();
    // IncTo raises each dimension on its own and never shrinks one: at standard scaling 900 by 500
    // becomes 900 by 640.
    initial.IncTo(FromDIP(wxSize(760, 640)));
    SetSize(initial);
}

void ItemContentDlg::RestoreWrapMode()
{
    long mode = -1;
    {
        AppConfigManager* store = AppConfigManager::Instance();
        wxMutexLocker lock(store->GetMutex()); // worker threads read settings meanwhile
        wxConfigBase* config = store->GetConfig();
        // Read returns false when the key is absent, so a first run keeps the mode set by
        // CreateControls.
        if (config == nullptr || !config->Read(kContentWrapModeKey, &mode, -1L))
            return;
    }
    // Only the four list positions are valid; a stored -1 or a value from a damaged configuration
    // changes nothing.
    if (mode < 0 || mode > 3)
        return;
    m_choWrapMode->SetSelection(static_cast<int>(mode));
    // SetSelection sends no event, so the handler is called directly with the same number a click
    // would carry. A stored 2 selects word wrapping and reaches OnChoWrapMode as GetInt() 2. The
    // settings lock has been released by then.
    wxCommandEvent event(wxEVT_CHOICE, ID_CHO_WRAP_MODE);
    event.SetInt(static_cast<int>(mode));
    OnChoWrapMode(event);
}

// The last hit is kept across a refill. If it ended at 50 and the new text has 30 characters, the
// next forward step finds nothing, and OnFind then resets the position so that the following one
// starts from the beginning.
void ItemContentDlg::SetContent(const wxString& content, const wxString& prevContent, const ConfigItem& item,
                                const AccelKey& findKey)
{
    // Line ends are unified first, then the view is read back. CR LF counts as one character
    // afterwards: in "a", CR LF, "b" the "b" moves from offset 3 to 2, and a hit found in
    // m_content selects the right characters.
    m_content = ShowText(m_txtContent, NormaliseLineEnds(content));
    m_prevContent = ShowText(m_txtPrevContent, NormaliseLineEnds(prevContent));
    m_item = item;
    if (m_hycItemAddress != nullptr)
    {
        // The address is the user's text: "&" is no mnemonic in it.
        m_hycItemAddress->SetLabel(wxControl::EscapeMnemonics(item.address));
        ShowUnderscoresOnce(m_hycItemAddress);
        m_hycItemAddress->SetURL(item.address);
    }
    // Empty for a malformed GUID: only a well-formed one becomes part of a path.
    m_txtItemFile->ChangeValue(GetContentFileName(item.guid, false));
    // The casts make the arguments fit %lu whatever integer types the item uses; the format check
    // would reject a mismatch.
    m_txtItemLenCrc->ChangeValue(wxString::Format(
        _("Length = %lu, prev. size = %lu, CRC = %lu, prev. CRC = %lu"),
        static_cast<unsigned long>(item.last_size), static_cast<unsigned long>(item.prev_size),
        static_cast<unsigned long>(item.checksum), static_cast<unsigned long>(item.prev_checksum)));
    m_txtItemHeader->ChangeValue(
        wxString::Format(_("Header/date = '%s', prev. date = '%s'; Header/size = '%s', prev. size = '%s'"),
                         item.header_date, item.prev_header_date, item.header_size, item.prev_header_size));
    // OnKeyDown compares against this member at each key press, so a new key takes effect without
    // binding anything again.
    m_findKey = findKey;
    Layout();
}

void ItemContentDlg::OnBtnOpen(wxCommandEvent& /*event*/)
{
    // Works on the item of the last SetContent, but the file is looked for at the time of the
    // click. A file that has gone since the window was filled is therefore reported as
    // EDITOR_NO_FILE.
    switch (LaunchContentEditor(m_item))
    {
    case EDITOR_STARTED:
        return;
    case EDITOR_NOT_SET_UP:
        ShowMessageBox(_("External editor application was not setup properly in configuration."),
                       _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, this);
        return;
    case EDITOR_NO_FILE_TAG:
        ShowMessageBox(_("The editor command was not setup correctly (missing %contfile)."),
                       _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, this);
        return;
    case EDITOR_NO_FILE:
        ShowMessageBox(_("The content file no longer exists. Maybe it has been updated?"),
                       _("Zelvanor Information"), wxOK | wxICON_INFORMATION, this);
        return;
    case EDITOR_START_FAILED:
        ShowMessageBox(_("Running the external editor application failed."), _("Zelvanor Error"),
                       wxOK | wxICON_EXCLAMATION, this);
        return;
    }
}

void ItemContentDlg::OnChoWrapMode(wxCommandEvent& event)
{
    // Remembered to see whether the view was really replaced. Binding an unchanged view again
    // would run OnKeyDown twice for each key press.
    wxTextCtrl* previous = m_txtContent;
    RecreateTextCtrl(this, m_mainSizer, m_txtContent, ID_TXT_CONTENT, "ID_TXT_CONTENT", event.GetInt());
    // The new view takes the find key too.
    if (m_txtContent != previous)
        BindKeyDown(m_txtContent);
    Layout();
}

// The event is not skipped and so counts as handled, which keeps the toolkit from opening the link
// as well.
void ItemContentDlg::OnHycItemAddress(wxHyperlinkEvent& event)
{
    // Through the desktop seam, not the toolkit's own launch.
    OpenLinkInBrowser(event.GetURL());
}

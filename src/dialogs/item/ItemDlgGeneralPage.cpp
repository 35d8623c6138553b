// The item editor's page "General": the addresses, the description and the
// six settings pages, each control with its initial value, enabled state and
// tool tip.
#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ItemDlg.h"
#include "ItemDlgChoices.h"
#include "NamedControls.h"

namespace
{
using C = ItemDlgChoices;
} // namespace

// Builds the controls from top to bottom and returns the panel without adding it to the parent
// notebook, which is left to the caller. The member pointers set here and in the page builders do
// not own their controls: wxWidgets deletes child windows with their parent. The handlers use
// these members, so the page must be built before any of them runs.
wxPanel* ItemDlg::BuildGeneralPage(wxNotebook* parent, const NewItemDefaults& defaults)
{
    wxPanel* page = NamedPage(parent, ZVN_NAMED(ID_PAN_GENERAL));
    auto* column = new wxBoxSizer(wxVERTICAL);

    // The address, with the GUID and the two item-wide switches.
    auto* addressBox = new wxStaticBoxSizer(wxVERTICAL, page, _("Item's address:"));
    // Controls placed in a static box sizer are created as children of the box itself, not of the
    // page. The same pattern is used for the other groups.
    wxWindow* box = addressBox->GetStaticBox();
    auto* addressRow = new wxBoxSizer(wxHORIZONTAL);
    // The field starts with the address from the defaults. OnNbItemDlgPageChanging strips it and
    // refuses to leave the first page while it is empty.
    m_txtItemAddr = NamedText(box, ZVN_NAMED(ID_TXT_ITEM_ADDR), defaults.address, 0,
                              _("Enter the item's address to check (HTTP or HTTPS addresses are allowed)."));
    // Proportion 1 gives the spare width to the address field; the two buttons after it have
    // proportion 0 and keep their own width.
    addressRow->Add(m_txtItemAddr, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    addressRow->Add(NamedButton(box, ZVN_NAMED(ID_BTN_FROM_CLIPBOARD), _("From Clipboard"),
                                _("Use the address from the clipboard (if any).")),
                    0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    addressRow->Add(NamedButton(box, ZVN_NAMED(ID_BTN_OPEN), _("Open"),
                                _("Open the address entered (for verification).")),
                    0, wxALIGN_CENTER_VERTICAL);
    addressBox->Add(addressRow, 0, wxEXPAND);
    auto* guidRow = new wxBoxSizer(wxHORIZONTAL);
    // Created with a placeholder text, as no GUID has been calculated when the page is built.
    m_lblGuid =
        NamedLabel(box, ZVN_NAMED(ID_LBL_GUID), _("GUID: (not yet calculated)"),
                   _("The globally unique identifier (GUID) identifies the item in a unique way, as the "
                     "address of items might be the same.\nIt will be automatically computed and also used "
                     "for temporary files."));
    guidRow->Add(m_lblGuid, 0, wxALIGN_CENTER_VERTICAL);
    // The stretch spacer takes up the free width and so pushes the two checkboxes to the right
    // edge.
    guidRow->AddStretchSpacer(1);
    m_chkDisabled =
        NamedCheckBox(box, ZVN_NAMED(ID_CHK_DISABLED), _("Disabled"), false,
                      _("Disable the item such that it won't be included in interval checks and no "
                        "longer updated (until enabled)."));
    guidRow->Add(m_chkDisabled, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 10);
    // StartContentDownload copies this switch into the preview request, so the preview is
    // requested with the same cookie setting as the item.
    m_chkCookies =
        NamedCheckBox(box, ZVN_NAMED(ID_CHK_COOKIES), _("Apply cookies"), false,
                      _("Enable to apply global cookies for the webpage.\n(To be setup in the global "
                        "configuration dialog.)"));
    guidRow->Add(m_chkCookies, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 10);
    addressBox->Add(guidRow, 0, wxTOP | wxEXPAND, 5);
    column->Add(addressBox, 0, wxALL | wxEXPAND, 5);

    // The alternative address and the description are plain optional fields that start empty.
    // Their boxes leave out the top border, because the 5 pixels below the box above already
    // separate them.
    auto* altBox =
        new wxStaticBoxSizer(wxVERTICAL, page, _("Item's alternative address (to open on double click):"));
    m_txtItemAltAddr =
        NamedText(altBox->GetStaticBox(), ZVN_NAMED(ID_TXT_ITEM_ALT_ADDR), wxEmptyString, 0,
                  _("Enter an (optional) alternate address to open when double-clicking on the item "
                    "in the list of the main GUI."));
    altBox->Add(m_txtItemAltAddr, 0, wxEXPAND);
    column->Add(altBox, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);

    auto* descrBox = new wxStaticBoxSizer(wxVERTICAL, page, _("Item's description:"));
    m_txtItemDescr = NamedText(descrBox->GetStaticBox(), ZVN_NAMED(ID_TXT_ITEM_DESCR), wxEmptyString, 0,
                               _("Enter a description for the item to be shown on the main GUI."));
    descrBox->Add(m_txtItemDescr, 0, wxEXPAND);
    column->Add(descrBox, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);

    auto* settingsBox = new wxStaticBoxSizer(wxVERTICAL, page, _("Item settings:"));
    // The notebook must exist before the six builders run, since each of them creates its page as
    // a child of it. The control is created directly, so its id and its window name are passed one
    // by one instead of through ZVN_NAMED.
    m_nobItemSettings = new wxNotebook(settingsBox->GetStaticBox(), ID_NOB_ITEM_SETTINGS, wxDefaultPosition,
                                       wxDefaultSize, 0, "ID_NOB_ITEM_SETTINGS");
    m_panContentCheck = BuildContentCheckPage(m_nobItemSettings, defaults);
    m_panPingCheck = BuildPingCheckPage(m_nobItemSettings, defaults);
    m_panHeaderEntries = BuildHeaderEntriesPage(m_nobItemSettings);
    m_panPost = BuildPostPage(m_nobItemSettings);
    m_panCheckInterval = BuildCheckIntervalPage(m_nobItemSettings, defaults);
    m_panPostProcess = BuildPostProcessPage(m_nobItemSettings, defaults);
    // The order of these calls, not that of the builders above, decides the order of the tabs.
    m_nobItemSettings->AddPage(m_panContentCheck, _("Content check"), false);
    m_nobItemSettings->AddPage(m_panPingCheck, _("Ping check"), false);
    m_nobItemSettings->AddPage(m_panHeaderEntries, _("Header entries"), false);
    m_nobItemSettings->AddPage(m_panPost, _("Post"), false);
    m_nobItemSettings->AddPage(m_panCheckInterval, _("Check interval"), false);
    m_nobItemSettings->AddPage(m_panPostProcess, _("Post process"), false);
    settingsBox->Add(m_nobItemSettings, 1, wxEXPAND);
    // The settings are the single part of the column with proportion 1, so a taller dialog gives
    // its extra height to the notebook while the address and description boxes keep theirs.
    column->Add(settingsBox, 1, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);

    page->SetSizer(column);
    return page;
}

// Lays out four rows of two cells and sets the starting state that OnChoUpdateCheck, OnChkIgnores
// and OnBtnSelectIgnores then work on.
wxPanel* ItemDlg::BuildContentCheckPage(wxNotebook* parent, const NewItemDefaults& defaults)
{
    wxPanel* page = NamedPage(parent, ZVN_NAMED(ID_PAN_CONTENT_CHECK));
    // The sizer fills its cells from left to right and row by row, so the order of the Add calls
    // decides where a control appears. Column 1 takes the extra width.
    auto* grid = new wxFlexGridSizer(4, 2, 5, 5);
    grid->AddGrowableCol(1);

    grid->Add(PlainLabel(page, _("Type/combination of content check:")), 0, wxALIGN_CENTER_VERTICAL);
    // The default is an index into the labels. Handlers compare the selection with fixed numbers,
    // so reordering the entries of UpdateCheck() would change what OnChoUpdateCheck enables and
    // when the preview is refused.
    m_choUpdateCheck = NamedChoice(
        page, ZVN_NAMED(ID_CHO_UPDATE_CHECK), C::Labels(C::UpdateCheck()), defaults.updateCheck,
        _("Generally a webpage consists of a small header and the actual (large) content. The header is "
          "always "
          "queried first as it contains important information about the rest of the webpage (like encoding, "
          "size...). Part of the header are usually date and size of the actual webpage. This can be used "
          "for "
          "monitoring purposes to avoid loading the complete content if it is just of interest that the "
          "webpage "
          "has changed.\nHowever, there is also a drawback: Information like date and size are optional in "
          "the "
          "header so some (not many) webpages may skip this information.\nThe types of the check control "
          "what is "
          "used to decide if the content of a webpage has changed:\n1.) Header only (with the risk of not "
          "containing the date/size information).\n2.) Deep content check (that should always work).\n3.) A "
          "combination, i.e. only if the header information is missing, a deep content check is performed.\n"
          "Header checks are usually very fast. That's why users may prefer to just check for the header "
          "information."));
    grid->Add(m_choUpdateCheck, 1, wxEXPAND);

    grid->Add(PlainLabel(page, _("Specific settings for header checks:")), 0, wxALIGN_CENTER_VERTICAL);
    // The last argument creates the choice disabled. OnChoUpdateCheck enables it for the
    // selections 0, 2 and 3.
    m_choUpdateCheckHeader =
        NamedChoice(page, ZVN_NAMED(ID_CHO_UPDATE_CHECK_HEADER), C::Labels(C::UpdateCheckHeader()),
                    defaults.updateCheckHeader, _("Select what header flags shall be analysed."), false);
    grid->Add(m_choUpdateCheckHeader, 1, wxEXPAND);

    m_chkWhitespace =
        NamedCheckBox(page, ZVN_NAMED(ID_CHK_WHITESPACE), _("Strip whitespaces"), defaults.whitespace,
                      _("Enable to strip whitespaces (tabs, multiple spaces, excessive use of "
                        "linefeeds...)"));
    grid->Add(m_chkWhitespace, 0, wxALIGN_CENTER_VERTICAL);
    // An empty cell completes the third row. Without it the ignores checkbox would move up beside
    // the whitespace checkbox and its button would drop into the first column.
    grid->AddSpacer(0);

    m_chkIgnores =
        NamedCheckBox(page, ZVN_NAMED(ID_CHK_IGNORES), _("Apply ignores"), defaults.ignores,
                      _("Enable to apply global ignores to remove content from the webpage.\n(To be setup "
                        "in the global configuration dialog.)"));
    grid->Add(m_chkIgnores, 0, wxALIGN_CENTER_VERTICAL);
    // Created disabled; it becomes available when the ignores checkbox is ticked and the chosen
    // check type looks at the content.
    m_btnSelectIgnores =
        NamedButton(page, ZVN_NAMED(ID_BTN_SELECT_IGNORES), _("Select/setup ignores to apply..."),
                    _("Select specific ignore groups to apply to this item. These groups can be "
                      "setup in the global ignore options."),
                    false);
    grid->Add(m_btnSelectIgnores, 0, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);

    // The grid's gaps of 5 lie between its cells only, so an outer sizer is needed to give the
    // page a margin.
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxALL | wxEXPAND, 5);
    page->SetSizer(outer);
    return page;
}

// Follows the same grid and outer sizer layout as the content check page, with two rows. Both
// choices are created disabled, and OnChkPing switches them together.
wxPanel* ItemDlg::BuildPingCheckPage(wxNotebook* parent, const NewItemDefaults& defaults)
{
    wxPanel* page = NamedPage(parent, ZVN_NAMED(ID_PAN_PING_CHECK));
    auto* grid = new wxFlexGridSizer(2, 2, 5, 5);
    grid->AddGrowableCol(1);

    m_chkPing = NamedCheckBox(page, ZVN_NAMED(ID_CHK_PING), _("Ping the host, amount of pings:"),
                              defaults.ping, _("Enable to ping the host and record response time."));
    grid->Add(m_chkPing, 0, wxALIGN_CENTER_VERTICAL);
    // The default is the index of an entry in PingSequences(), not the number of pings itself. The
    // same holds for the interval below, whose default is an index and not milliseconds.
    m_choPingSequences = NamedChoice(
        page, ZVN_NAMED(ID_CHO_PING_SEQUENCES), C::Labels(C::PingSequences()), defaults.pingSequences,
        _("Select maximum amount of ping sequences (first successful ping will stop the "
          "sequences)."),
        false);
    grid->Add(m_choPingSequences, 1, wxEXPAND);

    // The left indent of 15 shows that the interval belongs to the ping checkbox above it.
    grid->Add(PlainLabel(page, _("Max. interval for ping (in ms):")), 0, wxLEFT | wxALIGN_CENTER_VERTICAL,
              15);
    m_choInterval =
        NamedChoice(page, ZVN_NAMED(ID_CHO_INTERVAL), C::Labels(C::PingInterval()), defaults.pingInterval,
                    _("Interval for the ping to wait for a response (time-out)."), false);
    grid->Add(m_choInterval, 1, wxEXPAND);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxALL | wxEXPAND, 5);
    page->SetSizer(outer);
    return page;
}

// Takes no defaults, as a new item starts without header entries. The field has no switch of its
// own: an empty text simply stands for no additional headers.
wxPanel* ItemDlg::BuildHeaderEntriesPage(wxNotebook* parent)
{
    wxPanel* page = NamedPage(parent, ZVN_NAMED(ID_PAN_HEADER_ENTRIES));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(PlainLabel(page, _("Setup header entries that will be used when connecting to the item:")), 0,
                wxALL | wxEXPAND, 5);
    // The control is multi-line because one line stands for one header. StartContentDownload
    // splits the text at the line breaks to fill the headers of the preview request, so an entry
    // cannot be continued on a second line.
    m_txtHeaderEntries =
        NamedText(page, ZVN_NAMED(ID_TXT_HEADER_ENTRIES), wxEmptyString, wxTE_MULTILINE,
                  _("Header entries ask the server for a certain kind of answer or authenticate the request, "
                    "e.g.\nAccept: application/json\nAuthorization: Bearer <token>"));
    // The text field takes the remaining height, which keeps the hint at the bottom of the page.
    column->Add(m_txtHeaderEntries, 1, wxLEFT | wxRIGHT | wxEXPAND, 5);
    column->Add(PlainLabel(page, _("Hint: Each line will be sent as individual (additional) header entry.")),
                0, wxALL | wxEXPAND, 5);
    page->SetSizer(column);
    return page;
}

// Starts with the switch off and the fields disabled, and OnChkPost keeps the two in step.
// Disabling the field does not clear it, so its text survives switching POST off and on.
// StartContentDownload copies both the switch and the text, whatever the switch says.
wxPanel* ItemDlg::BuildPostPage(wxNotebook* parent)
{
    wxPanel* page = NamedPage(parent, ZVN_NAMED(ID_PAN_POST));
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_chkPost = NamedCheckBox(page, ZVN_NAMED(ID_CHK_POST), _("Issue HTTP POST command on content request"),
                              false, _("Enable to issue an HTTP/POST request (instead of default query)."));
    column->Add(m_chkPost, 0, wxALL | wxEXPAND, 5);
    column->Add(PlainLabel(page, _("Use the following POST fields as parameter:")), 0,
                wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);
    m_txtPostFields = NamedText(page, ZVN_NAMED(ID_TXT_POST_FIELDS), wxEmptyString, 0,
                                _("Setup the HTTP/POST parameters to use."), false);
    column->Add(m_txtPostFields, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);
    page->SetSizer(column);
    return page;
}

// Creates the three slider rows from a table, so that they share one layout and one starting
// state. The loop stores the created controls in the members that OnChkInterval and the three
// slider handlers use.
wxPanel* ItemDlg::BuildCheckIntervalPage(wxNotebook* parent, const NewItemDefaults& defaults)
{
    wxPanel* page = NamedPage(parent, ZVN_NAMED(ID_PAN_CHECK_INTERVAL));
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_chkInterval =
        NamedCheckBox(page, ZVN_NAMED(ID_CHK_INTERVAL),
                      _("Use individual settings (global settings "
                        "otherwise)"),
                      defaults.interval,
                      _("If enabled, an individual interval is used for this item between checks, "
                        "otherwise the one setup in the global settings"));
    column->Add(m_chkInterval, 0, wxALL | wxEXPAND, 5);

    // Three columns: the caption, the slider, which takes the extra width, and the current value.
    auto* grid = new wxFlexGridSizer(3, 3, 0, 0);
    grid->AddGrowableCol(1);
    // The rows below are initialised by position, so the order of these fields matters. ZVN_NAMED
    // supplies two of them at once, an id followed by its name, which is why each id field is
    // directly followed by a name field.
    struct Row
    {
        wxString label;
        long sliderId;
        const char* sliderName;
        int value;
        int max;
        long labelId;
        const char* labelName;
        wxString tip;
        // Addresses of the dialog's member pointers, through which the loop hands the new controls
        // back. They point into the dialog, so they stay valid after the table is gone.
        wxSlider** slider;
        wxStaticText** valueLabel;
    };
    // The first row, for example, becomes a slider from 0 to kEditorMaxMinutes that starts at
    // defaults.minutes and is stored in m_sldMinutes, with its label in m_lblMinutesValue.
    const Row rows[] = {
        {_("Minutes:"), ZVN_NAMED(ID_SLD_MINUTES), defaults.minutes, kEditorMaxMinutes,
         ZVN_NAMED(ID_LBL_MINUTES_VALUE), _("Setup minutes for individual interval of this item"),
         &m_sldMinutes, &m_lblMinutesValue},
        {_("Hours:"), ZVN_NAMED(ID_SLD_HOURS), defaults.hours, kEditorMaxHours, ZVN_NAMED(ID_LBL_HOURS_VALUE),
         _("Setup hours for individual interval of this item"), &m_sldHours, &m_lblHoursValue},
        {_("Days:"), ZVN_NAMED(ID_SLD_DAYS), defaults.days, kEditorMaxDays, ZVN_NAMED(ID_LBL_DAYS_VALUE),
         _("Setup days for individual interval of this item"), &m_sldDays, &m_lblDaysValue}};
    for (const Row& row : rows)
    {
        grid->Add(PlainLabel(page, row.label), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
        auto* slider = new wxSlider(page, row.sliderId, row.value, 0, row.max, wxDefaultPosition,
                                    wxDefaultSize, wxSL_HORIZONTAL, wxDefaultValidator, row.sliderName);
        slider->SetToolTip(row.tip);
        // Created disabled like the other dependent controls; OnChkInterval enables or disables
        // the three sliders together.
        slider->Disable();
        grid->Add(slider, 1, wxLEFT | wxRIGHT | wxEXPAND | wxALIGN_CENTER_VERTICAL, 5);
        // Wide enough for two digits, so that the slider does not move.
        auto* value = NamedLabel(page, row.labelId, row.labelName, wxString::Format("%d", row.value));
        // The width is measured in the label's own font, so 5 and 59 take the same room. The -1
        // leaves the height to the control.
        value->SetMinSize(wxSize(value->GetTextExtent("00").x, -1));
        grid->Add(value, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
        *row.slider = slider;
        *row.valueLabel = value;
    }
    column->Add(grid, 0, wxBOTTOM | wxEXPAND, 5);
    page->SetSizer(column);
    return page;
}

// Builds three groups in which a trigger choice decides whether the controls below it can be used.
// The dependent controls are created disabled and are enabled by OnChoCmdTrigger, OnChoSndTrigger
// and OnChoCompCmdTrigger.
wxPanel* ItemDlg::BuildPostProcessPage(wxNotebook* parent, const NewItemDefaults& defaults)
{
    wxPanel* page = NamedPage(parent, ZVN_NAMED(ID_PAN_POST_PROCESS));
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* commandBox = new wxStaticBoxSizer(wxVERTICAL, page, _("Command:"));
    wxWindow* box = commandBox->GetStaticBox();
    m_choCmdTrigger =
        NamedChoice(box, ZVN_NAMED(ID_CHO_CMD_TRIGGER), C::Labels(C::CmdTrigger()), defaults.cmdTrigger,
                    _("Select whether or not a command shall be issued on update."));
    commandBox->Add(m_choCmdTrigger, 0, wxBOTTOM | wxEXPAND, 5);
    // The -1 means that no tool is selected at first, so code that reads the selection must expect
    // wxNOT_FOUND. The list may also be empty when no tools are set up.
    m_choCmd = NamedChoice(box, ZVN_NAMED(ID_CHO_CMD), defaults.tools, -1,
                           _("Select the custom command to run.\nNote: Applications can be setup in the tool "
                             "registry of the application configuration under Files/Folders."),
                           false);
    commandBox->Add(m_choCmd, 0, wxBOTTOM | wxEXPAND, 5);
    auto* containsRow = new wxBoxSizer(wxHORIZONTAL);
    // The checkbox depends on the trigger, and the keyword field on both the trigger and the
    // checkbox, so the two start disabled.
    m_chkContentContains = NamedCheckBox(box, ZVN_NAMED(ID_CHK_CONTENT_CONTAINS),
                                         _("Only if content contains:"), false, wxEmptyString, false);
    containsRow->Add(m_chkContentContains, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    m_txtContentContains =
        NamedText(box, ZVN_NAMED(ID_TXT_CONTENT_CONTAINS), wxEmptyString, 0,
                  _("The keyword that must be found in the content to trigger the command."), false);
    containsRow->Add(m_txtContentContains, 1, wxALIGN_CENTER_VERTICAL);
    commandBox->Add(containsRow, 0, wxEXPAND);
    column->Add(commandBox, 0, wxALL | wxEXPAND, 5);

    auto* soundBox = new wxStaticBoxSizer(wxVERTICAL, page, _("Sound:"));
    // From here on box means the sound group. The variable is reused, so it must be set before the
    // group's first control is created, or that control would become a child of the command box.
    box = soundBox->GetStaticBox();
    m_choSndTrigger =
        NamedChoice(box, ZVN_NAMED(ID_CHO_SND_TRIGGER), C::Labels(C::SndTrigger()), defaults.sndTrigger,
                    _("Select whether or not a sound shall be played on update."));
    soundBox->Add(m_choSndTrigger, 0, wxBOTTOM | wxEXPAND, 5);
    auto* soundRow = new wxBoxSizer(wxHORIZONTAL);
    // The field and its browse button are enabled together. OnBtnSnd passes this field to the file
    // chooser.
    m_txtSnd = NamedText(box, ZVN_NAMED(ID_TXT_SND), wxEmptyString, 0,
                         _("Enter the sound file to play if item is updated."), false);
    soundRow->Add(m_txtSnd, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    // wxBU_EXACTFIT lets the button shrink to its short label, and the minimum width set next
    // limits that: a best width of 24 gives 30, and one of 41 stays 41.
    m_btnSnd = NamedButton(box, ZVN_NAMED(ID_BTN_SND), "...",
                           _("Browse for a sound file to play if item is updated."), false, wxBU_EXACTFIT);
    // At least 30 wide, and never narrower than the theme needs for "...".
    m_btnSnd->SetMinSize(wxSize(std::max(30, m_btnSnd->GetBestSize().x), -1));
    soundRow->Add(m_btnSnd, 0, wxALIGN_CENTER_VERTICAL);
    soundBox->Add(soundRow, 0, wxEXPAND);
    column->Add(soundBox, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);

    auto* compareBox = new wxStaticBoxSizer(wxVERTICAL, page, _("Compare command:"));
    box = compareBox->GetStaticBox();
    // The position of the entries matters here too, as OnChoCompCmdTrigger tests for index 1.
    m_choCompCmdTrigger = NamedChoice(box, ZVN_NAMED(ID_CHO_COMP_CMD_TRIGGER), C::Labels(C::CompCmdTrigger()),
                                      defaults.compCmdTrigger,
                                      _("Select whether or not a specific compare command shall be used."));
    compareBox->Add(m_choCompCmdTrigger, 0, wxBOTTOM | wxEXPAND, 5);
    // Filled from the same tools list as m_choCmd, so an index means the same tool in both
    // choices. The two selections are independent of each other.
    m_choCompCmd =
        NamedChoice(box, ZVN_NAMED(ID_CHO_COMP_CMD), defaults.tools, -1,
                    _("Select the custom compare command to run.\nNote: Applications can be setup in the "
                      "tool registry of the application configuration under Files/Folders."),
                    false);
    compareBox->Add(m_choCompCmd, 0, wxEXPAND);
    // Proportion 1 lets the last box fill the height left over, so that the page ends without a
    // gap below it.
    column->Add(compareBox, 1, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);

    page->SetSizer(column);
    return page;
}

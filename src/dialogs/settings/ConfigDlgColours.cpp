// The "Colours" page: the colours of the program's own controls, each
// stored or the desktop theme's default.
#include <initializer_list>
#include <map>
#include <vector>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/minifram.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/treebook.h>

#include "AppConfigManager.h"
#include "ColourKeyNames.h"
#include "ConfigDlg.h"
#include "DesktopServices.h"
#include "SettingKeys.h"
#include "SettingsControls.h"
#include "SettingsWriter.h"

using namespace SettingsControls;

// Shows, edits and stores one colour for each name in ColourKeyNames. m_Colours is the working
// copy, and row i, image i and name i stand for the same element. LoadColours fills the copy from
// the settings store or the theme defaults, and the handlers change it and redraw through
// SetColourRow. StoreColoursPage writes the copy out. ApplyColours reads the store and not the
// copy, so edits reach the dialog's own controls only once they are stored. The list needs its two
// columns before LoadColours runs.
wxPanel* ConfigDlg::BuildColoursPage(wxTreebook* book)
{
    m_PanColours = new wxPanel(book, ID_PAN_COLOURS, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                               "ID_PAN_COLOURS");
    wxPanel* p = m_PanColours;
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, p, _("Colours"));
    // The list and the buttons are children of the static box, not of the panel, so that they do
    // not overlap it as siblings.
    wxWindow* b = box->GetStaticBox();
    m_LstColours = new wxListCtrl(b, ID_LST_COLOURS, wxDefaultPosition, wxDefaultSize,
                                  wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator, "ID_LST_COLOURS");
    m_LstColours->SetMinSize(wxSize(300, 150));
    m_BtnColoursSet = NewButton(b, ZVN_ID(ID_BTN_COLOURS_SET), _("Set"));
    m_BtnColoursReset = NewButton(b, ZVN_ID(ID_BTN_COLOURS_RESET), _("Reset"));
    m_BtnColoursResetAll = NewButton(b, ZVN_ID(ID_BTN_COLOURS_RESET_ALL), _("Reset All"));
    m_BtnColoursSet->SetToolTip(_("Set colour of selected element to a specific value."));
    m_BtnColoursReset->SetToolTip(_("Reset colour of selected element to default value."));
    m_BtnColoursResetAll->SetToolTip(_("Reset colour of all elements to default values."));
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (wxButton* button : {m_BtnColoursSet, m_BtnColoursReset, m_BtnColoursResetAll})
        buttons->Add(button, 0, wxBOTTOM | wxEXPAND, 5);
    // The spacer takes the spare height, which keeps the buttons at the top while the list grows.
    buttons->AddStretchSpacer();
    box->Add(m_LstColours, 1, wxALL | wxEXPAND, 5);
    box->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM | wxEXPAND, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 1, wxALL | wxEXPAND, 5);
    p->SetSizer(sizer);
    return p;
}

bool ConfigDlg::LoadColoursPage()
{
    // Reports success whatever the store holds, because a missing or invalid colour falls back to
    // its default.
    LoadColours();
    return true;
}

namespace
{
// Outlines every swatch and fills the swatch of an element without a colour.
const wxColour kMarkerColour(202, 31, 123);

// The theme's colours of all elements, read from sample controls on a hidden
// probe frame that is never shown; an element the theme gives no colour
// holds the null colour.
std::map<wxString, wxColour> DefaultColours()
{
    auto* frame = new wxMiniFrame(nullptr, wxID_ANY, "DummyZVN", wxDefaultPosition, wxDefaultSize,
                                  wxCAPTION | wxRESIZE_BORDER);
    frame->Hide();
    auto* list = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_ICON);
    // The item must exist before its colours are queried at index 0 below.
    list->InsertItem(0, wxEmptyString);
    auto* text = new wxTextCtrl(frame, wxID_ANY, wxEmptyString);
    auto* label = new wxStaticText(frame, wxID_ANY, wxEmptyString);
    auto* status = new wxStatusBar(frame, wxID_ANY);
    frame->SetStatusBar(status);
    auto* slider = new wxSlider(frame, wxID_ANY, 1, 0, 2);
    auto* panel = new wxPanel(frame);
    // A default style without a text colour yields the null colour below, and the page then shows
    // that element as having none.
    const wxTextAttr style = text->GetDefaultStyle();

    // The order must follow ColourKeyNames, because the loop below pairs value i with name i: an
    // entry inserted in the middle would shift all later ones to the wrong names. Entries missing
    // at the end would still compile and become null colours. Values read from the controls follow
    // the theme, while the constants are the same under every theme.
    const wxColour values[ColourKeyNames::Count] = {
        list->GetBackgroundColour(),
        list->GetForegroundColour(),
        list->GetItemBackgroundColour(0),
        list->GetItemTextColour(0),
        list->GetTextColour(),
        text->GetBackgroundColour(),
        text->GetForegroundColour(),
        style.HasTextColour() ? style.GetTextColour() : wxNullColour,
        *wxBLUE,
        *wxGREEN,
        *wxGREEN,
        *wxGREEN,
        *wxRED,
        *wxWHITE,
        *wxBLACK,
        *wxWHITE,
        *wxGREEN,
        *wxWHITE,
        *wxYELLOW,
        *wxWHITE,
        *wxRED,
        wxColour(255, 255, 196),
        frame->GetForegroundColour(),
        label->GetForegroundColour(),
        wxColour(255, 196, 196),
        frame->GetForegroundColour(),
        label->GetForegroundColour(),
        label->GetBackgroundColour(),
        label->GetForegroundColour(),
        *wxRED,
        status->GetBackgroundColour(),
        status->GetForegroundColour(),
        slider->GetBackgroundColour(),
        slider->GetForegroundColour(),
        panel->GetBackgroundColour(),
        panel->GetForegroundColour(),
    };
    std::map<wxString, wxColour> colours;
    for (size_t i = 0; i < ColourKeyNames::Count; ++i)
        colours[ColourKeyNames::Get(i)] = values[i];

    // The colours are already copied, so the probe can go. The frame drops its status bar first,
    // so that it keeps no pointer to a destroyed window, and as the parent of the others it is
    // destroyed last.
    frame->SetStatusBar(nullptr);
    for (wxWindow* window : std::initializer_list<wxWindow*>{panel, slider, status, label, text, list})
        window->Destroy();
    frame->Destroy();
    return colours;
}

// The stored colour of every element, or its default where none is stored
// (with a null store, every default).
std::map<wxString, wxColour> EffectiveColours(AppConfigManager* store)
{
    std::map<wxString, wxColour> colours;
    std::map<wxString, wxColour> defaults;
    for (size_t i = 0; i < ColourKeyNames::Count; ++i)
    {
        const wxString name = ColourKeyNames::Get(i);
        wxColour colour;
        // The null test comes first, so a null store is not dereferenced. A stored but invalid
        // colour counts as not stored.
        if (store == nullptr || !store->GetColour(name, colour) || !colour.IsOk())
        {
            // The probe frame is built at the first element that needs a default and then reused
            // for the rest. When every colour is stored, no frame is created.
            if (defaults.empty())
                defaults = DefaultColours();
            colour = defaults[name];
        }
        colours[name] = colour;
    }
    return colours;
}

wxSize SwatchSize(const wxWindow* window)
{
    // GetMetric gives -1 for a metric the platform does not know; if either side is unknown, the
    // swatch is 16 by 16.
    const int x = wxSystemSettings::GetMetric(wxSYS_SMALLICON_X, window);
    const int y = wxSystemSettings::GetMetric(wxSYS_SMALLICON_Y, window);
    return x == -1 || y == -1 ? wxSize(16, 16) : wxSize(x, y);
}

// The list's one selected row, or -1 after showing why there is none.
long SelectedColourRow(wxWindow* parent, wxListCtrl* list, bool empty, const wxString& emptyMessage,
                       const wxString& selectMessage)
{
    const std::vector<long> rows = SelectedRows(list);
    // Emptiness is tested before the selection, so an empty list is not answered with a request to
    // select something. With rows present, none selected or two selected gives selectMessage. An
    // empty message means success, so callers must pass non-empty texts; front() relies on there
    // being exactly one row.
    const wxString message = list->GetItemCount() == 0 || empty ? emptyMessage
                             : rows.size() != 1                 ? selectMessage
                                                                : wxString();
    if (!message.empty())
    {
        ShowMessageBox(message, _("Zelvanor Error"), wxOK | wxICON_ERROR, parent);
        return -1;
    }
    return rows.front();
}
} // namespace

wxColour ConfigDlg::GetDefaultColour(const wxString& name)
{
    // An unknown name returns early, before any probe windows are created. For a known name the
    // whole set of defaults is built to read one entry, so use EffectiveColours(nullptr) when all
    // are wanted.
    if (ColourKeyNames::IndexOf(name) < 0)
        return wxNullColour;
    return DefaultColours()[name];
}

wxBitmap ConfigDlg::CreateColourBitmap(const wxColour& colour, const wxSize& size, int borderWidth)
{
    wxBitmap bitmap(size.x, size.y, wxBITMAP_SCREEN_DEPTH);
    wxMemoryDC dc(bitmap);
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(kMarkerColour, borderWidth, wxPENSTYLE_SOLID));
    // One call does both parts: the brush fills the inside with the colour and the pen draws the
    // border around it.
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
    // The bitmap must be released from the DC before it is returned and used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void ConfigDlg::LoadColours()
{
    m_Colours.clear();
    m_LstColours->DeleteAllItems();
    // SetImageList leaves ownership with the dialog, so a reload has to delete the old images
    // itself. They are detached first, so that the list does not point at freed memory.
    if (m_ColourImages != nullptr)
    {
        m_LstColours->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
        delete m_ColourImages;
    }
    const wxSize size = SwatchSize(this);
    // The new image list holds no images yet, so the loop below adds image 0 for row 0, image 1
    // for row 1 and so on.
    m_ColourImages = new wxImageList(size.x, size.y, false, 1);
    m_LstColours->SetImageList(m_ColourImages, wxIMAGE_LIST_SMALL);

    m_Colours = EffectiveColours(AppConfigManager::Instance());
    for (size_t i = 0; i < ColourKeyNames::Count; ++i)
    {
        const wxString name = ColourKeyNames::Get(i);
        SetColourRow(m_LstColours->InsertItem(static_cast<long>(i), name), name);
    }
    // The widths are fitted after the last row is in, so that the longest name and value are
    // counted.
    m_LstColours->SetColumnWidth(0, wxLIST_AUTOSIZE);
    m_LstColours->SetColumnWidth(1, wxLIST_AUTOSIZE);
}

// Redraws one row from m_Colours, without touching the store. On the first fill, rows must come in
// ascending order from 0. With three images present, row 3 adds image 3, and a later redraw of row
// 3 finds four images and replaces that one.
void ConfigDlg::SetColourRow(long row, const wxString& name)
{
    const wxColour& colour = m_Colours[name];
    // An element without a colour gets a swatch filled with the marker colour and the text with -1
    // for each part.
    const wxBitmap swatch = CreateColourBitmap(colour.IsOk() ? colour : kMarkerColour, SwatchSize(this), 1);
    // Row i keeps image i: a redisplay replaces its swatch rather than
    // adding one, so the image list does not grow with every change.
    int image = static_cast<int>(row);
    if (image < m_ColourImages->GetImageCount())
        m_ColourImages->Replace(image, swatch);
    else
        image = m_ColourImages->Add(swatch);
    const wxString text =
        colour.IsOk() ? wxString::Format("R: %d G: %d B: %d", colour.Red(), colour.Green(), colour.Blue())
                      : _("R: -1 G: -1 B: -1");
    m_LstColours->SetItem(row, 1, text, image);
    // A replaced swatch keeps its image number, so the row is repainted explicitly to show the new
    // picture.
    m_LstColours->RefreshItem(row);
}

void ConfigDlg::ChooseColour(long row)
{
    // The row comes from list events as well as from the Set button, and it is used as an index
    // into ColourKeyNames, so it is checked here.
    if (row < 0 || row >= static_cast<long>(m_Colours.size()))
        return;
    const wxString name = ColourKeyNames::Get(static_cast<size_t>(row));
    wxColour chosen;
    // If no colour is chosen, both the working copy and the row stay as they were.
    if (!DesktopServices::Get().ChooseColour(this, wxEmptyString, m_Colours[name], chosen))
        return;
    m_Colours[name] = chosen;
    SetColourRow(row, name);
}

void ConfigDlg::StoreColoursPage(SettingsWriter& writer)
{
    AppConfigManager* store = AppConfigManager::Instance();
    // The group must be deleted before the loop, or the values just written would go with it.
    // Every element is then written, including those still at their default, so a theme default
    // becomes a fixed stored colour after this.
    writer.DeleteGroup(SettingKeys::ColoursGroup);
    for (size_t i = 0; i < ColourKeyNames::Count; ++i)
    {
        const wxString name = ColourKeyNames::Get(i);
        writer.Record(store->SetColour(name, m_Colours[name]));
    }
}

void ConfigDlg::ApplyColours()
{
    AppConfigManager* store = AppConfigManager::Instance();
    // A colour that is not stored or not valid leaves the member as it was, so a value from an
    // earlier call stays in force.
    const auto read = [store](const char* name, wxColour& member)
    {
        wxColour colour;
        if (store->GetColour(name, colour) && colour.IsOk())
            member = colour;
    };
    read("wxSlider_background", m_SliderBackground);
    read("wxSlider_foreground", m_SliderForeground);
    read("wxPanel_background", m_PanelBackground);
    read("wxPanel_foreground", m_PanelForeground);

    const auto paint =
        [](std::initializer_list<wxWindow*> windows, const wxColour& back, const wxColour& fore)
    {
        for (wxWindow* window : windows)
        {
            // Controls that have not been created are skipped, and a null colour leaves that side
            // of the control unchanged.
            if (window == nullptr)
                continue;
            if (back.IsOk())
                window->SetBackgroundColour(back);
            if (fore.IsOk())
                window->SetForegroundColour(fore);
        }
    };
    paint({m_SldMinutes, m_SldHours, m_SldDays, m_SldStartupDelay}, m_SliderBackground, m_SliderForeground);
    // The Connectivity page keeps the toolkit's colours.
    paint({m_PanCheck, m_PanFoldersTools, m_PanI18nAlertLog, m_PanMisc, m_PanMenu, m_PanIgnores, m_PanCookies,
           m_PanIdentifiers, m_PanColours},
          m_PanelBackground, m_PanelForeground);
}

void ConfigDlg::OnLstColoursActivated(wxListEvent& event)
{
    // Activating a row opens the colour choice directly, without the selection check and messages
    // of the Set button.
    ChooseColour(event.GetIndex());
}

void ConfigDlg::OnBtnColoursSet(wxCommandEvent&)
{
    const long row =
        SelectedColourRow(this, m_LstColours, m_Colours.empty(), _("Cannot set an item (list is empty)."),
                          _("Please select exactly one item to set in the list."));
    if (row >= 0)
        ChooseColour(row);
}

void ConfigDlg::OnBtnColoursReset(wxCommandEvent&)
{
    const long row =
        SelectedColourRow(this, m_LstColours, m_Colours.empty(), _("Cannot reset an item (list is empty)."),
                          _("Please select exactly one item to reset in the list."));
    if (row < 0 || row >= static_cast<long>(ColourKeyNames::Count))
        return;
    const wxString name = ColourKeyNames::Get(static_cast<size_t>(row));
    // Only the working copy changes here. A theme without a colour for this element gives the null
    // colour, which the row shows as -1 values.
    m_Colours[name] = GetDefaultColour(name);
    SetColourRow(row, name);
}

// Every element back to its theme default on the page only: like every other
// change here it reaches the settings store with OK, and Cancel keeps the
// stored colours.
void ConfigDlg::OnBtnColoursResetAll(wxCommandEvent&)
{
    // A null store makes every element take its default, with a single probe frame for all of
    // them.
    m_Colours = EffectiveColours(nullptr);
    for (size_t i = 0; i < ColourKeyNames::Count; ++i)
        SetColourRow(static_cast<long>(i), ColourKeyNames::Get(i));
}

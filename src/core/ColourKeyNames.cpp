/*
 * Maps positions to colour element names and back through one constant table. No name occurs
 * twice, so Get and IndexOf undo each other for every position below Count. Count and the list
 * must change together: a shorter list would still compile and leave null pointers at its end.
 */
#include "ColourKeyNames.h"

// Grouped by element kind: item list (0-4), text fields (5-12), log window
// back and text per level (13-20), notifications (21-26), labels (27-29),
// status bar (30, 31), sliders (32, 33), panels (34, 35).
const char* const ColourKeyNames::Names[ColourKeyNames::Count] = {
    "wxListCtrl_background",
    "wxListCtrl_foreground",
    "wxListCtrl_itembackground",
    "wxListCtrl_itemtext",
    "wxListCtrl_text",
    "wxTextCtrl_background",
    "wxTextCtrl_foreground",
    "wxTextCtrl_text",
    "wxTextCtrl_highlighted",
    "wxTextCtrl_regex",
    "wxTextCtrl_xml_xpath",
    "wxTextCtrl_json_xpath",
    "wxTextCtrl_error",
    "wxTextCtrl_log_default_back",
    "wxTextCtrl_log_default_text",
    "wxTextCtrl_log_green_back",
    "wxTextCtrl_log_green_text",
    "wxTextCtrl_log_yellow_back",
    "wxTextCtrl_log_yellow_text",
    "wxTextCtrl_log_red_back",
    "wxTextCtrl_log_red_text",
    "wxTaskBarTip_default_back",
    "wxTaskBarTip_default_fore",
    "wxTaskBarTip_default_text",
    "wxTaskBarTip_error_back",
    "wxTaskBarTip_error_fore",
    "wxTaskBarTip_error_text",
    "wxStaticText_back",
    "wxStaticText_fore",
    "wxStaticText_fore_error",
    "wxStatusBar_background",
    "wxStatusBar_foreground",
    "wxSlider_background",
    "wxSlider_foreground",
    "wxPanel_background",
    "wxPanel_foreground",
};

wxString ColourKeyNames::Get(size_t index)
{
    // The index is unsigned, so a -1 from IndexOf passed in here becomes a huge value and gives
    // the empty name.
    return index < Count ? wxString(Names[index]) : wxString();
}

int ColourKeyNames::IndexOf(const wxString& name)
{
    // The match is exact, case included: "wxSlider_background" gives 32, "wxslider_background"
    // gives -1.
    for (size_t i = 0; i < Count; ++i)
        if (name == Names[i])
            return static_cast<int>(i);
    return -1;
}

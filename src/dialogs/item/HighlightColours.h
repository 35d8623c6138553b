// The item editor's colours: the text of its content view and expression
// fields, the monitored part of the content, a failed tag or expression, and
// its page panels. Each starts at a fixed colour (the panels at none) and
// takes the colour configured under its colour element when there is one.
#pragma once

#include <wx/colour.h>

class AppConfigManager;

struct HighlightColours
{
    wxColour text{"black"};
    wxColour highlighted{"blue"};
    wxColour error{"red"};
    wxColour panelBackground; // none: the toolkit's
    wxColour panelForeground; // none: the toolkit's

    // Replaces each colour by the one configured under its colour element
    // ("wxTextCtrl_text", "wxTextCtrl_highlighted", "wxTextCtrl_error",
    // "wxPanel_background", "wxPanel_foreground"); an element that asks for
    // the default colour, or has none, keeps the colour as it is.
    void ReadConfigured(AppConfigManager& settings);
};

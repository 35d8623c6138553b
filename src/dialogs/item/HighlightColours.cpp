/*
 * Pairs each colour element with the member it sets and runs one loop over the pairs, so a further
 * colour needs only another entry.
 */
#include "HighlightColours.h"

#include "AppConfigManager.h"

void HighlightColours::ReadConfigured(AppConfigManager& settings)
{
    const std::pair<const char*, wxColour*> elements[] = {{"wxTextCtrl_text", &text},
                                                          {"wxTextCtrl_highlighted", &highlighted},
                                                          {"wxTextCtrl_error", &error},
                                                          {"wxPanel_background", &panelBackground},
                                                          {"wxPanel_foreground", &panelForeground}};
    for (const auto& element : elements)
    {
        // Read into a fresh colour, so a refused or invalid value never overwrites the member.
        wxColour configured;
        if (settings.GetColour(element.first, configured) && configured.IsOk())
            *element.second = configured;
    }
}

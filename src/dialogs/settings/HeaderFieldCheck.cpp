/*
 * Tests one text for a line break and, on a hit, reports it in a box that names the field by its
 * label.
 */
#include "HeaderFieldCheck.h"

#include <wx/intl.h>

#include "DesktopServices.h"
#include "HeaderLineBreaks.h"

wxString LineBreakRefusal(const wxString& label)
{
    // The label without the colon that ends it in the window.
    wxString name = label;
    // Blanks go first so that a colon before them is found: "Agent : " becomes "Agent :", then
    // "Agent ", then "Agent".
    name.Trim(true);
    if (name.EndsWith(":"))
        name.RemoveLast();
    name.Trim(true);
    return wxString::Format(_("\"%s\" cannot contain a line break: it would start a header line of its "
                              "own in every request."),
                            name);
}

bool NoLineBreakIn(wxWindow* parent, const wxString& text, const wxString& label)
{
    if (!HoldsLineBreak(text))
        return true;
    ShowMessageBox(LineBreakRefusal(label), _("Zelvanor Error"), wxOK | wxICON_ERROR, parent);
    return false;
}

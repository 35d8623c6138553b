// The toolkit's find dialog filled in as a person does before pressing
// Find: the search text, match case and whole word, and the direction when
// one is given. Its Find button then follows the text.
#pragma once

#include <optional>

#include <wx/checkbox.h>
#include <wx/fdrepdlg.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

inline void FillFindDialog(wxFindReplaceDialog& find, const wxString& what, bool matchCase = false,
                           bool wholeWord = false, std::optional<bool> forward = std::nullopt)
{
    for (wxWindow* child : find.GetChildren())
    {
        if (auto* text = dynamic_cast<wxTextCtrl*>(child))
            text->SetValue(what);
        else if (auto* check = dynamic_cast<wxCheckBox*>(child))
            check->SetValue(check->GetLabel().Contains("case") ? matchCase : wholeWord);
        else if (auto* direction = dynamic_cast<wxRadioBox*>(child); direction != nullptr && forward)
            direction->SetSelection(*forward ? 1 : 0);
    }
    find.UpdateWindowUI(wxUPDATE_UI_RECURSE);
}

// The ignores page's list: a virtual list that draws its rows straight from
// the dialog's rules, so that thousands of rules open at once and a change
// to a rule only needs its row drawn again.
#pragma once

#include <vector>

#include <wx/listctrl.h>

#include "IgnoreDefinition.h"

class IgnoreListView : public wxListCtrl
{
public:
    IgnoreListView(wxWindow* parent, wxWindowID id, const std::vector<IgnoreDefinition>& rules,
                   const wxString& name);

    // Rows for every rule; the selection goes, as after a rebuild.
    void ShowAllRules();
    // Rows for every rule, a new one at the end keeping the selection.
    void ShowNewRule();
    // The text of a cell: column 0 the rule's number, then type, patterns,
    // options, groups and hit count.
    static wxString CellText(const IgnoreDefinition& rule, long column);
    // Each column as wide as its header or the widest of the first rules,
    // whichever is wider; a virtual list alone would measure only the rows
    // on screen, none before it is shown.
    void FitColumns(size_t sampleRules = 200);

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    const std::vector<IgnoreDefinition>& m_Rules;
};

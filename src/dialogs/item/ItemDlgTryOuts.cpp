// The item editor's try-outs: the three content filters and the value
// interpreter run on the monitored part of the preview, with the selection
// functions that the check uses for the item.
#include <functional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "DesktopServices.h"
#include "ItemDlg.h"
#include "CheckEvaluation.h"
#include "ConfigItem.h"
#include "ContentPreparation.h"
#include "JsonSelection.h"
#include "RegExWorkLimit.h"
#include "TextFunctions.h"
#include "ValueInterpreter.h"
#include "XPathSelection.h"

namespace
{
// The values double as notebook positions: ApplyFilter selects page N of the filter notebook and
// page N + 1 of the content notebook. The pages have to stay in this order, or a filter brings up
// another filter's page.
enum FilterKind
{
    FILTER_REGEX = 0,
    FILTER_XML_XPATH = 1,
    FILTER_JSON_XPATH = 2
};

// The toolkit's notebook gives the focus to the page it selects. A filter
// applied while the user types elsewhere leaves the focus, the caret and the
// selection of the field being typed where they were (taking the focus back
// alone would select the field's whole text, and the next key would
// replace it).
class FocusKept
{
public:
    // With no focused window in the program FindFocus gives null; the weak reference is then empty
    // and the destructor does nothing.
    FocusKept() : m_window(wxWindow::FindFocus())
    {
        // This stays null when the focus is on something other than a text control, such as a
        // button. Only the focus is then given back, with no caret or selection to restore.
        m_text = dynamic_cast<wxTextCtrl*>(m_window.get());
        if (m_text != nullptr)
            m_text->GetSelection(&m_from, &m_to);
    }
    ~FocusKept()
    {
        // Nothing is restored if the window was destroyed in the meantime or still has the focus.
        // In the second case the selection is left as it is now, not as it was saved.
        if (!m_window || wxWindow::FindFocus() == m_window.get())
            return;
        m_window->SetFocus();
        if (m_text)
            m_text->SetSelection(m_from, m_to);
    }
    FocusKept(const FocusKept&) = delete;
    FocusKept& operator=(const FocusKept&) = delete;

private:
    // Weak references become null when their window is destroyed, so the destructor never reaches
    // a dead window. Plain pointers would dangle here.
    wxWeakRef<wxWindow> m_window;
    wxWeakRef<wxTextCtrl> m_text;
    long m_from = 0;
    long m_to = 0;
};
} // namespace

// What differs between the three filters, so that ApplyFilter, TryFilter and EnableFilterControls
// need only one version each. The pointers don't own their controls.
struct ItemDlg::FilterControls
{
    int page = 0; // in the filter notebook; the result page is page + 1
    wxCheckBox* use = nullptr;
    wxTextCtrl* expression = nullptr;
    wxChoice* style = nullptr; // none for the RegEx
    wxButton* tryButton = nullptr;
    wxTextCtrl* result = nullptr;
    // (content, expression, first style entry chosen, result, error) → success
    std::function<bool(const wxString&, const wxString&, bool, wxString&, wxString&)> select;
    wxString success;
};

// Builds the record anew on each call from the dialog's current control pointers, so the controls
// must exist before the first call. A value other than the two named cases is treated as the JSON
// filter.
ItemDlg::FilterControls ItemDlg::Filter(int which)
{
    FilterControls filter;
    filter.page = which;
    switch (which)
    {
    case FILTER_REGEX:
        filter.use = m_chkUseRegex;
        filter.expression = m_txtRegex;
        filter.tryButton = m_btnRegexTry;
        filter.result = m_txtFilterRegex;
        filter.select =
            [](const wxString& content, const wxString& expression, bool, wxString& result, wxString& error)
        {
            // SelectByRegEx also reports where the match lies. The try-out needs only the text, so
            // both values are dropped.
            size_t start = 0;
            size_t length = 0;
            return SelectByRegEx(content, expression, result, start, length, error);
        };
        filter.success = _("Regular expression is valid and matches one result for selected content.");
        break;
    case FILTER_XML_XPATH:
        filter.use = m_chkUseXmlXPath;
        filter.expression = m_txtXmlXPath;
        filter.style = m_choXmlXPath;
        filter.tryButton = m_btnXmlXPathTry;
        filter.result = m_txtFilterXmlXPath;
        // The flag is ApplyFilter's firstStyle: entry 0 of the style choice gives true, any other
        // entry, or no selection (-1), gives false. The order of the entries in the choice
        // therefore decides how the expression is read.
        filter.select = [](const wxString& content, const wxString& expression, bool html, wxString& result,
                           wxString& error)
        { return SelectByXPath(content, expression, html, result, error); };
        filter.success = _("XML/XPath is valid and matches one result for selected content.");
        break;
    default:
        filter.use = m_chkUseJsonXPath;
        filter.expression = m_txtJsonXPath;
        filter.style = m_choJsonXPath;
        filter.tryButton = m_btnJsonXPathTry;
        filter.result = m_txtFilterJsonXPath;
        filter.select = [](const wxString& content, const wxString& expression, bool pointer,
                           wxString& result, wxString& error)
        { return SelectByJson(content, expression, pointer, result, error); };
        filter.success = _("JSON/XPath is valid and matches one result for selected content.");
        break;
    }
    return filter;
}

// Runs one filter on the downloaded content and shows its outcome in the result field, the pages
// and the expression's colour. Returns the selected text, or an empty string if the filter was
// skipped or gave nothing. tellTagFailure is set by the Try buttons only, so that a failure in the
// steps before the filter is not reported on the other paths.
wxString ItemDlg::ApplyFilter(const FilterControls& filter, bool tellTagFailure)
{
    const wxString expression = filter.expression->GetValue();
    // Trim changes the string it is called on, hence the copy. An expression of blanks alone
    // counts as missing, but " a" goes to the filter with its blank. Returning here leaves the
    // result field, the colour and the selected pages untouched.
    if (downloadedContent.IsEmpty() || !filter.use->GetValue() || wxString(expression).Trim(true).IsEmpty())
        return wxString();
    // The normal colour comes back before the filter runs, and Update paints it at once. An error
    // colour from an earlier run is thus not left on the screen while a slow expression works.
    filter.expression->SetForegroundColour(HighlightColours.text);
    filter.expression->Refresh();
    filter.expression->Update();

    // The filter reads what the check would give it: the tagged part after
    // the ignore rules that come before the filter.
    ConfigItem steps;
    TakeContentSteps(steps);
    CheckEvaluation record;
    record.try_out = true;
    wxString input = downloadedContent;
    // The RegEx has no style choice, so the null test must come first; its select function ignores
    // the flag.
    const bool firstStyle = filter.style != nullptr && filter.style->GetSelection() == 0;
    wxString result;
    wxString error;
    bool selected = false;
    {
        // Their regular expressions within one work budget, as in a check;
        // it ends before a box runs its event loop, where a check may run.
        const RegExWorkLimit limit;
        if (PrepareFilterInput(record, steps, input, false) != PREPARATION_OK)
        {
            // Without tellTagFailure the error stays empty, and the test for the message box below
            // then keeps quiet about the failed preparation.
            if (tellTagFailure)
                error = wxString::Format(_("The filter cannot be applied:\n%s"), record.failure);
        }
        else
            selected = filter.select(input, expression, firstStyle, result, error);
    }
    // A filter that fails with an error text is reported on every path, while a failed preparation
    // is reported only for the Try buttons. While m_typingTag is set no box appears at all.
    if (!selected && (tellTagFailure || !error.empty()) && !m_typingTag)
        ShowMessageBox(QuoteInBox(error, {expression, steps.tag_start, steps.tag_stop}), _("Zelvanor Error"),
                       wxOK | wxICON_ERROR, this);
    // ChangeValue sends no text event, unlike SetValue, so handlers of the field don't run for
    // this update.
    filter.result->ChangeValue(result);
    if (!result.IsEmpty())
    {
        // Must be declared before the two page changes: its destructor gives the focus back at the
        // end of this block. For the JSON filter, page 2, they select pages 2 and 3.
        const FocusKept focus;
        m_nbContentFilter->SetSelection(static_cast<size_t>(filter.page));
        m_nbContent->SetSelection(static_cast<size_t>(filter.page + 1));
    }
    else
    {
        filter.expression->SetForegroundColour(HighlightColours.error);
        filter.expression->Refresh();
        filter.expression->Update();
    }
    return result;
}

// The filter is applied whichever way the controls are switched. ApplyFilter looks at the check
// box itself, not at the argument, and returns at once when the box is cleared.
void ItemDlg::EnableFilterControls(int which, bool on)
{
    const FilterControls filter = Filter(which);
    filter.expression->Enable(on);
    if (filter.style != nullptr)
        filter.style->Enable(on);
    filter.tryButton->Enable(on);
    ApplyFilter(filter, false);
}

// An empty result needs no box here: ApplyFilter has already reported a failure, and a skipped
// filter stays silent.
void ItemDlg::TryFilter(int which)
{
    const FilterControls filter = Filter(which);
    if (!ApplyFilter(filter, true).IsEmpty())
        ShowMessageBox(filter.success, _("Zelvanor Information"), wxOK | wxICON_INFORMATION, this);
}

wxString ItemDlg::ApplyRegExFilter()
{
    return ApplyFilter(Filter(FILTER_REGEX), false);
}

wxString ItemDlg::ApplyXmlXPathFilter()
{
    return ApplyFilter(Filter(FILTER_XML_XPATH), false);
}

wxString ItemDlg::ApplyJsonXPathFilter()
{
    return ApplyFilter(Filter(FILTER_JSON_XPATH), false);
}

void ItemDlg::EnableRegExControls(bool on)
{
    EnableFilterControls(FILTER_REGEX, on);
}

void ItemDlg::EnableXmlXPathControls(bool on)
{
    EnableFilterControls(FILTER_XML_XPATH, on);
}

void ItemDlg::EnableJsonXPathControls(bool on)
{
    EnableFilterControls(FILTER_JSON_XPATH, on);
}

void ItemDlg::OnChkUseRegex(wxCommandEvent& event)
{
    EnableRegExControls(event.IsChecked());
}

void ItemDlg::OnBtnRegexTry(wxCommandEvent& /*event*/)
{
    TryFilter(FILTER_REGEX);
}

void ItemDlg::OnChkUseXmlXPath(wxCommandEvent& event)
{
    EnableXmlXPathControls(event.IsChecked());
}

void ItemDlg::OnBtnXmlXPathTry(wxCommandEvent& /*event*/)
{
    TryFilter(FILTER_XML_XPATH);
}

void ItemDlg::OnChkUseJsonXPath(wxCommandEvent& event)
{
    EnableJsonXPathControls(event.IsChecked());
}

void ItemDlg::OnBtnJsonXPathTry(wxCommandEvent& /*event*/)
{
    TryFilter(FILTER_JSON_XPATH);
}

void ItemDlg::OnBtnTry(wxCommandEvent& /*event*/)
{
    // The value is read as the check reads it: the same steps in the same
    // order, compared with the value typed here.
    ConfigItem steps;
    TakeContentSteps(steps);
    // Set after TakeContentSteps, so that the value typed here is compared whatever that call
    // filled in. Only this local copy is changed.
    steps.specific_value = true;
    CheckEvaluation record;
    record.try_out = true;
    wxString content = downloadedContent;
    if (PrepareContent(record, steps, content, false) != PREPARATION_OK)
    {
        ShowMessageBox(
            QuoteInBox(wxString::Format(_("The content cannot be prepared for the interpreter:\n%s"),
                                        record.failure),
                       {steps.tag_start, steps.tag_stop, steps.reg_ex, steps.xml_xpath, steps.json_xpath}),
            _("Zelvanor Error"), wxOK | wxICON_ERROR, this);
        return;
    }
    wxString compare;
    PrepareInterpreterInput(steps, content, compare);
    const int dataType = m_choInterpreterDataType->GetSelection();
    const int condition = m_choInterpreterCondition->GetSelection();
    // Both tables are indexed by the choices' selections, so their order has to match the entries.
    // Type 3, for example, is reported as "float, format 1.234,56". No selection (-1) falls
    // outside the range tests below and is reported as "unknown".
    static const char* const typeTexts[] = {"boolean",
                                            "integer, format 1.234",
                                            "integer, format 1,234",
                                            "float, format 1.234,56",
                                            "float, format 1,234.56",
                                            "string"};
    static const char* const conditionTexts[] = {"equals", "equals not", "is above", "is below"};
    const wxString typeText = dataType >= 0 && dataType < 6 ? typeTexts[dataType] : "unknown";
    const wxString conditionText = condition >= 0 && condition < 4 ? conditionTexts[condition] : "unknown";

    // Content and compare value are cleaned with the same flag, so that a blank can't make them
    // differ on one side only. For strings the flag is off.
    const bool removeBlanks = dataType != DATA_TYPE_STRING;
    CleanupText(content, removeBlanks);
    CleanupText(compare, removeBlanks);
    wxString result;
    wxString error;
    // The returned truth value counts only while error is empty, so the error is tested first
    // below.
    const bool holds = EvaluateInterpreter(content, m_chkInterpreterUpdates->GetValue(), compare, dataType,
                                           condition, result, error);
    if (!error.empty())
        ShowMessageBox(wxString::Format(_("'%s' %s '%s' computed for type %s results in an error:\n%s"),
                                        QuoteInBox(content), conditionText, QuoteInBox(compare), typeText,
                                        QuoteInBox(error, {content, compare})),
                       _("Zelvanor Error"), wxOK | wxICON_ERROR, this);
    else
        ShowMessageBox(wxString::Format(_("'%s' %s '%s' computed for type %s evaluates to: %s."),
                                        QuoteInBox(content), conditionText, QuoteInBox(compare), typeText,
                                        holds ? _("true") : _("false")),
                       _("Zelvanor Information"), wxOK | wxICON_INFORMATION, this);
}

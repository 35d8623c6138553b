// The item editor's page "Content": start and stop tags, the three content
// filters and the interpreter, and the views of the preview with their wrap
// mode and find row.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "DesktopHelpers.h"
#include "ItemDlg.h"
#include "ItemDlgChoices.h"
#include "NamedControls.h"

namespace
{
using C = ItemDlgChoices;

// Builds the small link shown beside a filter's check box. The control opens the address itself
// when clicked, so no handler is needed for that. The link belongs to parent and the caller only
// has to place it in a sizer; no member keeps it, so later code can find it only by its id or
// name.
wxHyperlinkCtrl* HelpLink(wxWindow* parent, long id, const char* name, const wxString& url,
                          const wxString& tip)
{
    auto* link = new wxHyperlinkCtrl(parent, id, "[?]", url, wxDefaultPosition, wxDefaultSize,
                                     wxHL_ALIGN_LEFT | wxHL_CONTEXTMENU, name);
    link->SetToolTip(tip);
    return link;
}

// A page of the view notebook holding one read-only view that fills it.
wxPanel* ViewPage(wxNotebook* parent, long pageId, const char* pageName, long viewId, const char* viewName,
                  long style, wxBoxSizer*& sizer, wxTextCtrl*& view)
{
    // The page is created as a child of the notebook it will be added to, and the view as a child
    // of the page. Adding the page is left to the caller, which knows the tab's label and
    // position.
    wxPanel* page = NamedPage(parent, pageId, pageName);
    // Handed out by reference so that the dialog can still change the page's layout later. The
    // pointer does not own the sizer: SetSizer gives it to the page, which deletes it, so it must
    // not be deleted elsewhere or used once the page is gone.
    sizer = new wxBoxSizer(wxVERTICAL);
    view = NamedText(page, viewId, viewName, wxEmptyString, style, wxString());
    sizer->Add(view, 1, wxEXPAND);
    page->SetSizer(sizer);
    return page;
}
} // namespace

// Fills one vertical sizer from top to bottom and sets the dialog's control pointers on the way.
// The handlers use those pointers without a null check, so this has to run before them. The
// defaults supply the positions of the choices and the two interpreter check boxes; the tags and
// the three filters start unchecked and empty. The page is returned without having been added to
// parent.
wxPanel* ItemDlg::BuildContentPage(wxNotebook* parent, const NewItemDefaults& defaults)
{
    wxPanel* page = NamedPage(parent, ZVN_NAMED(ID_PAN_CONTENT));
    auto* column = new wxBoxSizer(wxVERTICAL);

    // The two tags, one row each.
    struct TagRow
    {
        // The rows below fill these fields by position, so a new field must go to the same place
        // in both rows. Neighbours of the same type, such as the five ids, can be swapped without
        // the compiler noticing.
        wxString title;
        long useId, textId, regExId, gotoId, selectionId;
        const char *useName, *textName, *regExName, *gotoName, *selectionName;
        wxString useTip, textTip, regExTip, gotoTip, selectionTip;
        // Addresses of the dialog's member pointers, since the controls themselves do not exist
        // when the table is built. The loop creates each control and stores it through the
        // address, which is how m_txtTagStart and the others get their values.
        wxCheckBox** use;
        wxTextCtrl** text;
        wxCheckBox** regEx;
        wxButton** gotoTag;
        wxButton** useSelection;
    };
    // Has to stay a plain local table. The rows hold addresses inside this dialog and texts
    // translated at this moment; a static table would keep the addresses of the first dialog and
    // the language of the first call. Ids and names are separate columns here, so ZVN_NAMED, which
    // supplies both side by side, does not fit: after renaming an id, its string must be changed
    // by hand.
    const TagRow tags[] = {{_("Start tag:"),
                            ID_CHK_USE_TAG_START,
                            ID_TXT_TAG_START,
                            ID_CHK_TAG_START_REG_EX,
                            ID_BTN_GOTO_START_TAG,
                            ID_BTN_USE_SELECTION_START,
                            "ID_CHK_USE_TAG_START",
                            "ID_TXT_TAG_START",
                            "ID_CHK_TAG_START_REG_EX",
                            "ID_BTN_GOTO_START_TAG",
                            "ID_BTN_USE_SELECTION_START",
                            _("Enable and define a start tag to only interpret what is between this start "
                              "tag and the stop tag (or to "
                              "the end)."),
                            _("String to be used for start tag."),
                            _("Interpret start tag as regular expression (RegEx)"),
                            _("Go to the start tag in the content view."),
                            _("Use selection in the content view as start tag."),
                            &m_chkUseTagStart,
                            &m_txtTagStart,
                            &m_chkTagStartRegEx,
                            &m_btnGotoStartTag,
                            &m_btnUseSelectionStart},
                           {_("Stop tag:"),
                            ID_CHK_USE_TAG_STOP,
                            ID_TXT_TAG_STOP,
                            ID_CHK_TAG_STOP_REG_EX,
                            ID_BTN_GO_TO_STOP_TAG,
                            ID_BTN_USE_SELECTION_STOP,
                            "ID_CHK_USE_TAG_STOP",
                            "ID_TXT_TAG_STOP",
                            "ID_CHK_TAG_STOP_REG_EX",
                            "ID_BTN_GO_TO_STOP_TAG",
                            "ID_BTN_USE_SELECTION_STOP",
                            _("Enable and define a stop tag to only interpret what is between a start tag "
                              "(or from the beginning) and "
                              "this stop tag."),
                            _("String to be used for stop tag."),
                            _("Interpret stop tag as regular expression (RegEx)"),
                            _("Go to the stop tag in the content view."),
                            _("Use selection in the content view as stop tag."),
                            &m_chkUseTagStop,
                            &m_txtTagStop,
                            &m_chkTagStopRegEx,
                            &m_btnGoToStopTag,
                            &m_btnUseSelectionStop}};
    // Both tags get their controls from the same code, so a change here applies to both. The four
    // controls created with a trailing false are those that EnableStartTagControls and
    // EnableStopTagControls switch. The "Use tag:" box is not among them, as it does the switching
    // and must stay usable.
    for (const TagRow& tag : tags)
    {
        auto* box = new wxStaticBoxSizer(wxHORIZONTAL, page, tag.title);
        // The controls become children of the static box, not of the page, as wxWidgets recommends
        // for a wxStaticBoxSizer. As siblings of the box they could be painted over on some
        // platforms.
        wxWindow* parentBox = box->GetStaticBox();
        *tag.use = NamedCheckBox(parentBox, tag.useId, tag.useName, _("Use tag:"), false, tag.useTip);
        *tag.text = NamedText(parentBox, tag.textId, tag.textName, wxEmptyString, 0, tag.textTip, false);
        *tag.regEx =
            NamedCheckBox(parentBox, tag.regExId, tag.regExName, _("RegEx"), false, tag.regExTip, false);
        *tag.gotoTag = NamedButton(parentBox, tag.gotoId, tag.gotoName, _("Go to tag"), tag.gotoTip, false);
        *tag.useSelection = NamedButton(parentBox, tag.selectionId, tag.selectionName, _("Use selection"),
                                        tag.selectionTip, false);
        box->Add(*tag.use, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
        // The only item of the row with proportion 1: it takes the spare width when the dialog
        // grows, while the check boxes and buttons keep their natural width.
        box->Add(*tag.text, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
        box->Add(*tag.regEx, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
        box->Add(*tag.gotoTag, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
        box->Add(*tag.useSelection, 0, wxALIGN_CENTER_VERTICAL);
        column->Add(box, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 5);
    }

    // The filters and the interpreter.
    m_nbContentFilter = new wxNotebook(page, ID_NB_CONTENT_FILTER, wxDefaultPosition, wxDefaultSize, 0,
                                       "ID_NB_CONTENT_FILTER");
    // The address goes through the translation like a label, so a catalogue can name a page in its
    // own language. The XML and the JSON page both use it.
    const wxString xpathHelp = _("https://www.w3schools.com/xml/xpath_syntax.asp");

    // The three filter pages: one row each, the same shape; the style choice
    // of the XPath pages has a label before it.
    struct FilterPage
    {
        // As with the tags, the table fills the fields by position. A filter without a choice sets
        // choiceId to wxID_NONE and leaves the choice's other columns null or empty, as the RegEx
        // row does.
        long pageId, useId, linkId, textId, choiceId, tryId;
        const char *pageName, *useName, *linkName, *textName, *choiceName, *tryName;
        wxString useLabel, useTip, url, linkTip, textTip, choiceLabel, choiceTip, tryTip;
        // Points to the list that ItemDlgChoices returns by reference, so nothing is copied. It
        // must be set whenever choice is set: the loop tests only choice and then dereferences
        // entries.
        const ChoiceEntries* entries;
        // A position in entries, not the stored code. The value -1 means no selection and stands
        // in the RegEx row, where it is not read.
        int selection;
        wxPanel** page;
        wxCheckBox** use;
        wxTextCtrl** text;
        wxChoice** choice;
        wxButton** tryButton;
    };
    // Local for the same reasons as the tag table, and also because the selections come from the
    // defaults of this call. The order of the rows sets the order in which the pages are created,
    // not that of the tabs, which the AddPage calls further down decide.
    const FilterPage filters[] = {
        {ID_PAN_REGEX,
         ID_CHK_USE_REGEX,
         ID_HYP_REGEX,
         ID_TXT_REGEX,
         wxID_NONE,
         ID_BTN_REGEX_TRY,
         "ID_PAN_REGEX",
         "ID_CHK_USE_REGEX",
         "ID_HYP_REGEX",
         "ID_TXT_REGEX",
         nullptr,
         "ID_BTN_REGEX_TRY",
         _("Apply RegEx:"),
         _("Enable and define a regular expression to select a certain string (between a start and stop "
           "tag)."),
         _("https://docs.wxwidgets.org/3.2/overview_resyntax.html"),
         _("This link opens a webpage that explains the syntax of the RegEx flavour used."),
         _("String to be used for regular expression (RegEx)."),
         wxString(),
         wxString(),
         _("Try the regular expression as setup on the (highlighted) content of the content view."),
         nullptr,
         -1,
         &m_panRegex,
         &m_chkUseRegex,
         &m_txtRegex,
         nullptr,
         &m_btnRegexTry},
        {ID_PAN_XML_XPATH,
         ID_CHK_USE_XML_XPATH,
         ID_HYP_XML_XPATH,
         ID_TXT_XML_XPATH,
         ID_CHO_XML_XPATH,
         ID_BTN_XML_XPATH_TRY,
         "ID_PAN_XML_XPATH",
         "ID_CHK_USE_XML_XPATH",
         "ID_HYP_XML_XPATH",
         "ID_TXT_XML_XPATH",
         "ID_CHO_XML_XPATH",
         "ID_BTN_XML_XPATH_TRY",
         _("Apply XML/XPath:"),
         _("Enable and define an XML/XPath expression to select a certain string (between a start and stop "
           "tag)."),
         xpathHelp,
         _("This link opens a webpage that explains the syntax of the XML/XPath flavour used."),
         _("String to be used for XML/XPath expression."),
         _("Content is:"),
         _("Specify if the content is HTML or XML. HTML requires a pre-processing step to be converted to "
           "XML "
           "before XPath can be applied."),
         _("Try the XML/XPath expression as setup on the (highlighted) content of the content view."),
         &C::XmlXPath(),
         defaults.xmlXPath,
         &m_panXmlXPath,
         &m_chkUseXmlXPath,
         &m_txtXmlXPath,
         &m_choXmlXPath,
         &m_btnXmlXPathTry},
        {ID_PAN_JSON_XPATH,
         ID_CHK_USE_JSON_XPATH,
         ID_HYP_JSON_XPATH,
         ID_TXT_JSON_XPATH,
         ID_CHO_JSON_XPATH,
         ID_BTN_JSON_XPATH_TRY,
         "ID_PAN_JSON_XPATH",
         "ID_CHK_USE_JSON_XPATH",
         "ID_HYP_JSON_XPATH",
         "ID_TXT_JSON_XPATH",
         "ID_CHO_JSON_XPATH",
         "ID_BTN_JSON_XPATH_TRY",
         _("Apply JSON/XPath:"),
         _("Enable and define a JSON/XPath expression to select a certain string (between a start and stop "
           "tag)."),
         xpathHelp,
         _("This link opens a webpage that explains the syntax of the JSON/XPath flavour used."),
         _("String to be used for JSON/XPath expression."),
         _("Style:"),
         _("Select the style of the JSON notation of the expression:\n1.) JSON Pointer (e.g. "
           "/books/1/price)\n2.) "
           "JSONPath (e.g. $.books.1.price)"),
         _("Try the JSON/XPath expression as setup on the (highlighted) content of the content view."),
         &C::JsonXPath(),
         defaults.jsonXPath,
         &m_panJsonXPath,
         &m_chkUseJsonXPath,
         &m_txtJsonXPath,
         &m_choJsonXPath,
         &m_btnJsonXPathTry}};
    for (const FilterPage& filter : filters)
    {
        // The page is a child of the notebook from the start, as wxNotebook requires, but becomes
        // a tab only with AddPage. Within the page the controls are created from left to right,
        // because wxWidgets takes the keyboard's tab order from the order of creation; moving a
        // creation line moves the control in that order too.
        wxPanel* p = NamedPage(m_nbContentFilter, filter.pageId, filter.pageName);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        *filter.use = NamedCheckBox(p, filter.useId, filter.useName, filter.useLabel, false, filter.useTip);
        row->Add(*filter.use, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
        row->Add(HelpLink(p, filter.linkId, filter.linkName, filter.url, filter.linkTip), 0,
                 wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
        *filter.text = NamedText(p, filter.textId, filter.textName, wxEmptyString, 0, filter.textTip, false);
        row->Add(*filter.text, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
        // The RegEx row has a null address here. Without the test the loop would dereference its
        // null entries and write through a null pointer.
        if (filter.choice != nullptr)
        {
            row->Add(PlainLabel(p, filter.choiceLabel), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
            *filter.choice = NamedChoice(p, filter.choiceId, filter.choiceName, C::Labels(*filter.entries),
                                         filter.selection, filter.choiceTip, false);
            row->Add(*filter.choice, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
        }
        *filter.tryButton = NamedButton(p, filter.tryId, filter.tryName, _("Try"), filter.tryTip, false);
        row->Add(*filter.tryButton, 0, wxALIGN_CENTER_VERTICAL);
        // The row is wrapped in a vertical sizer to get a margin on all sides and to stay at the
        // top at its own height. The notebook is as high as its tallest page, so without the
        // wrapper a one-row page would centre its controls in the spare height.
        auto* outer = new wxBoxSizer(wxVERTICAL);
        outer->Add(row, 0, wxALL | wxEXPAND, 5);
        p->SetSizer(outer);
        *filter.page = p;
    }

    // Built apart from the table because it has three rows and no link or expression field. Its
    // controls are children of the page as well, so the short name p stands for m_panInterpreter
    // in the block.
    m_panInterpreter = NamedPage(m_nbContentFilter, ZVN_NAMED(ID_PAN_INTERPRETER));
    {
        wxPanel* p = m_panInterpreter;
        auto* lines = new wxBoxSizer(wxVERTICAL);
        auto* first = new wxBoxSizer(wxHORIZONTAL);
        // The main switch of the page and its only control created without a trailing false; the
        // data type, the condition, the comparison value and the button all have one.
        m_chkInterpreter = NamedCheckBox(p, ZVN_NAMED(ID_CHK_INTERPRETER),
                                         _("Interpret (filtered) content as numeric value of data type:"),
                                         defaults.interpreter,
                                         _("If enabled, the content (between tags, if setup) as shown below "
                                           "is interpreted as a numeric value.\n"
                                           "The item's state is set to \"updated\" once the condition occurs "
                                           "that is setup.\nE.g. interpret the "
                                           "content between text as a float number (currency) and setup item "
                                           "state to \"updated\" if it is lower "
                                           "than 10.00 (currency)."));
        first->Add(m_chkInterpreter, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
        // Labels keeps the order of the entries, so the position selected here matches the
        // position in C::DataType(). Both must come from the same list, or defaults.dataType would
        // select another type's label.
        m_choInterpreterDataType = NamedChoice(p, ZVN_NAMED(ID_CHO_INTERPRETER_DATA_TYPE),
                                               C::Labels(C::DataType()), defaults.dataType,
                                               _("The data type the remaining content shall be interpreted "
                                                 "as. For integer and float a choice for "
                                                 "decimal- and thousands separator how it is used in the "
                                                 "content must be made.\nNote: Conversion to "
                                                 "that type will fail if content is not compatible!"),
                                               false);
        first->Add(m_choInterpreterDataType, 1, wxALIGN_CENTER_VERTICAL);
        lines->Add(first, 0, wxALL | wxEXPAND, 5);

        // Places the button beside two rows: blockLines stacks the condition above the comparison
        // value and takes the width, and the button is centred against both. Adding the button to
        // one of the rows would align it with that row only.
        auto* block = new wxBoxSizer(wxHORIZONTAL);
        auto* blockLines = new wxBoxSizer(wxVERTICAL);
        auto* second = new wxBoxSizer(wxHORIZONTAL);
        m_chkInterpreterUpdates = NamedCheckBox(
            p, ZVN_NAMED(ID_CHK_INTERPRETER_UPDATES), _("Set item as \"updated\" if value is"),
            defaults.interpreterUpdates,
            _("Use the actual interpreted value to determine if the item is updated or not depending on a "
              "comparison value (a computed CRC is used otherwise)."),
            false);
        second->Add(m_chkInterpreterUpdates, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
        m_choInterpreterCondition = NamedChoice(p, ZVN_NAMED(ID_CHO_INTERPRETER_CONDITION),
                                                C::Labels(C::Condition()), defaults.condition,
                                                _("The condition that must be fulfilled when the remaining "
                                                  "content is evaluated.\nNote: Condition must "
                                                  "be meaningful for the selected data type!"),
                                                false);
        second->Add(m_choInterpreterCondition, 1, wxALIGN_CENTER_VERTICAL);
        blockLines->Add(second, 0, wxBOTTOM | wxEXPAND, 5);
        auto* third = new wxBoxSizer(wxHORIZONTAL);
        m_choInterpreterSpecificValue =
            NamedChoice(p, ZVN_NAMED(ID_CHO_INTERPRETER_SPECIFIC_VALUE), C::Labels(C::SpecificValue()),
                        defaults.specificValue, wxString(), false);
        // The left border of 30 indents this row below the check box above it, showing that the
        // comparison value belongs to that condition.
        third->Add(m_choInterpreterSpecificValue, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 30);
        // Passed without translation because it holds no words.
        third->Add(PlainLabel(p, ":"), 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
        m_txtInterpreterValueCmp = NamedText(p, ZVN_NAMED(ID_TXT_INTERPRETER_VALUE_CMP), wxEmptyString, 0,
                                             _("Comparison value the condition shall be evaluated to that "
                                               "triggers the item to become \"updated\".\n"
                                               "Note: This will be converted to the same data type as the "
                                               "content.\nConversion to that type will "
                                               "fail if content is not compatible!"),
                                             false);
        // Limits what can be typed to 32 characters. It is set after creation because the limit is
        // not a constructor argument of wxTextCtrl, so a control created anew would need the call
        // again.
        m_txtInterpreterValueCmp->SetMaxLength(32);
        third->Add(m_txtInterpreterValueCmp, 1, wxALIGN_CENTER_VERTICAL);
        blockLines->Add(third, 0, wxEXPAND);
        block->Add(blockLines, 1, wxRIGHT | wxEXPAND, 5);
        m_btnTry = NamedButton(p, ZVN_NAMED(ID_BTN_TRY), _("Try"),
                               _("Try the condition as setup using the content of the content view."), false);
        block->Add(m_btnTry, 0, wxALIGN_CENTER_VERTICAL);
        lines->Add(block, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);
        p->SetSizer(lines);
    }
    // The order of these calls fixes the tab positions: RegEx 0, XML 1, JSON 2, interpreter 3. The
    // true selects the first one. From here on the notebook owns the pages and deletes them, so
    // the members are plain references to them.
    m_nbContentFilter->AddPage(m_panRegex, _("Regular expression (RegEx) filter"), true);
    m_nbContentFilter->AddPage(m_panXmlXPath, _("XML/XPath filter"), false);
    m_nbContentFilter->AddPage(m_panJsonXPath, _("JSON/XPath filter"), false);
    m_nbContentFilter->AddPage(m_panInterpreter, _("Content interpreter"), false);
    // Proportion 0 keeps the notebook at the height of its tallest page; extra height goes to the
    // views below.
    column->Add(m_nbContentFilter, 0, wxALL | wxEXPAND, 5);

    // The views of the preview.
    auto* viewBox = new wxStaticBoxSizer(wxVERTICAL, page, _("Content source / filter result:"));
    // Parent of everything in this group, including the wrap and find rows, for the same reason as
    // in the tag boxes.
    wxWindow* box = viewBox->GetStaticBox();
    m_nbContent = new wxNotebook(box, ID_NB_CONTENT, wxDefaultPosition, wxDefaultSize, 0, "ID_NB_CONTENT");
    // Shared by the three result views. Long lines scroll sideways instead of wrapping, and
    // wxTE_NOHIDESEL keeps a selection visible on Windows while another control has the focus.
    const long resultStyle = wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxTE_NOHIDESEL;
    // The source view does not use resultStyle: its style depends on the wrap mode and starts with
    // that of mode 0, whatever defaults.wrapMode says. On Windows the wrap style of a wxTextCtrl
    // cannot be changed after creation, so applying another mode there takes a new control.
    m_panContentSource =
        ViewPage(m_nbContent, ZVN_NAMED(ID_PAN_CONTENT_SOURCE), ZVN_NAMED(ID_TXT_CONTENT_SOURCE),
                 TextCtrlStyleForWrapMode(0), m_sizerContentSource, m_txtContentSource);
    // Only the height has a minimum; -1 leaves the width free. The notebook sizes itself for its
    // largest page, so this also keeps room for the result views. The size and the tooltip belong
    // to this one control and would have to be set again on a replacement.
    m_txtContentSource->SetMinSize(wxSize(-1, 200));
    m_txtContentSource->SetToolTip(
        _("Source of the item's content with highlighted part to monitor (if start/stop "
          "tags are applied)."));
    m_panFilterRegex = ViewPage(m_nbContent, ZVN_NAMED(ID_PAN_FILTER_REGEX), ZVN_NAMED(ID_TXT_FILTER_REGEX),
                                resultStyle, m_sizerFilterRegex, m_txtFilterRegex);
    m_panFilterXmlXPath =
        ViewPage(m_nbContent, ZVN_NAMED(ID_PAN_FILTER_XML_XPATH), ZVN_NAMED(ID_TXT_FILTER_XML_XPATH),
                 resultStyle, m_sizerFilterXmlXPath, m_txtFilterXmlXPath);
    m_panFilterJsonXPath =
        ViewPage(m_nbContent, ZVN_NAMED(ID_PAN_FILTER_JSON_XPATH), ZVN_NAMED(ID_TXT_FILTER_JSON_XPATH),
                 resultStyle, m_sizerFilterJsonXPath, m_txtFilterJsonXPath);
    // The source comes first, so a filter's result sits one position behind the filter's own tab:
    // the XML/XPath filter is tab 1 above, its result tab 2 here. Code that selects tabs by number
    // depends on both orders.
    m_nbContent->AddPage(m_panContentSource, _("Content source"), true);
    m_nbContent->AddPage(m_panFilterRegex, _("RegEx result"), false);
    m_nbContent->AddPage(m_panFilterXmlXPath, _("XML/XPath result"), false);
    m_nbContent->AddPage(m_panFilterJsonXPath, _("JSON/XPath result"), false);
    viewBox->Add(m_nbContent, 1, wxBOTTOM | wxEXPAND, 5);

    auto* wrapRow = new wxBoxSizer(wxHORIZONTAL);
    wrapRow->Add(PlainLabel(box, _("Wrap mode for text:")), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    m_choWrapMode =
        NamedChoice(box, ZVN_NAMED(ID_CHO_WRAP_MODE), C::Labels(C::WrapMode()), defaults.wrapMode,
                    _("Select between different wrapping modes if wrapping of actual item content itself "
                      "is not OK.\nWARNING: Any other than the default wrapping mode might screw the "
                      "highlighting of content between tags (if setup)."));
    wrapRow->Add(m_choWrapMode, 0, wxALIGN_CENTER_VERTICAL);
    viewBox->Add(wrapRow, 0, wxBOTTOM | wxEXPAND, 5);

    auto* findRow = new wxBoxSizer(wxHORIZONTAL);
    findRow->Add(PlainLabel(box, _("Find:")), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    // Without wxTE_PROCESS_ENTER the field would send no Enter event, and the key could trigger
    // the dialog's default button instead of reaching OnTxtFindEnter.
    m_txtFind = NamedText(box, ZVN_NAMED(ID_TXT_FIND), wxEmptyString, wxTE_PROCESS_ENTER,
                          _("Define a string to search for in the item's content..."));
    findRow->Add(m_txtFind, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    // No member keeps this button, as nothing here changes it after creation; its id or name is
    // the way to reach it.
    findRow->Add(NamedButton(box, ZVN_NAMED(ID_BTN_FIND_NEXT), _("Find next..."),
                             _("Search for a specific pattern in the item's content...")),
                 0, wxALIGN_CENTER_VERTICAL);
    viewBox->Add(findRow, 0, wxEXPAND);
    // The only item of the column with proportion 1, so the views take all the height the tags and
    // filters leave.
    column->Add(viewBox, 1, wxALL | wxEXPAND, 5);

    // The page takes over the column and with it the nested sizers, so none of them is deleted by
    // hand.
    page->SetSizer(column);
    return page;
}

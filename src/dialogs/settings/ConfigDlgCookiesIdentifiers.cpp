// The "Cookies" and "Identifiers" pages: the global cookies and the user
// agent identifiers per domain, two lists of name and value pairs.
#include <functional>
#include <vector>

#include <wx/button.h>
#include <wx/confbase.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/treebook.h>

#include "AppConfigManager.h"
#include "ConfigDlg.h"
#include "CookieDlg.h"
#include "HeaderFieldCheck.h"
#include "IdentifierDlg.h"
#include "LogManager.h"
#include "TextHelpers.h"
#include "DesktopServices.h"
#include "SettingKeys.h"
#include "SettingsControls.h"
#include "SettingsWriter.h"

using namespace SettingsControls;

namespace
{
// A list that takes the room beside a column of its "Add" and "Remove"
// buttons, which sit at the top.
struct ListTips
{
    // The texts are filled by position in the calls below: list, add, remove. As all three have
    // the same type, a swapped order would compile unnoticed.
    wxString list, add, remove;
};

// Builds the whole content of a page. The list and the two buttons are handed back through
// references to pointers, which sets the caller's members. The call sites pass an id and a name
// for each control through one ZVN_ID, which stands for both arguments.
wxStaticBoxSizer* ListWithButtons(wxPanel* panel, const wxString& title, const ListTips& tips,
                                  wxListCtrl*& list, long listId, const char* listName, wxButton*& add,
                                  long addId, const char* addName, wxButton*& remove, long removeId,
                                  const char* removeName)
{
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, panel, title);
    wxWindow* b = box->GetStaticBox();
    // Without wxLC_SINGLE_SEL several rows can be selected, so removal has to deal with more than
    // one. The header takes no clicks for sorting: the handlers use a row number as an index into
    // the vector of entries, and rows in another order would lead to the wrong entry.
    // wxWANTS_CHARS asks for keys such as Tab and Enter, which otherwise serve to move through the
    // dialog.
    list = new wxListCtrl(b, listId, wxDefaultPosition, wxDefaultSize,
                          wxLC_REPORT | wxLC_ALIGN_LEFT | wxLC_NO_SORT_HEADER | wxWANTS_CHARS,
                          wxDefaultValidator, listName);
    list->SetMinSize(wxSize(300, 150));
    add = NewButton(b, addId, addName, _("Add"));
    remove = NewButton(b, removeId, removeName, _("Remove"));
    list->SetToolTip(tips.list);
    add->SetToolTip(tips.add);
    remove->SetToolTip(tips.remove);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(add, 0, wxBOTTOM | wxEXPAND, 5);
    buttons->Add(remove, 0, wxEXPAND);
    buttons->AddStretchSpacer();
    // The list takes all the spare room in width; the button column keeps its own.
    box->Add(list, 1, wxALL | wxEXPAND, 5);
    box->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM | wxEXPAND, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 1, wxALL | wxEXPAND, 5);
    panel->SetSizer(sizer);
    return box;
}
} // namespace

wxPanel* ConfigDlg::BuildCookiesPage(wxTreebook* book)
{
    m_PanCookies = new wxPanel(book, ID_PAN_COOKIES, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                               "ID_PAN_COOKIES");
    ListWithButtons(m_PanCookies, _("Global cookies"),
                    {_("List of all cookies."), _("Add new cookie."), _("Remove selected cookie.")},
                    m_LstCookies, ZVN_ID(ID_LST_COOKIES), m_BtnAddCookie, ZVN_ID(ID_BTN_ADD_COOKIE),
                    m_BtnRemoveCookie, ZVN_ID(ID_BTN_REMOVE_COOKIE));
    return m_PanCookies;
}

wxPanel* ConfigDlg::BuildIdentifiersPage(wxTreebook* book)
{
    m_PanIdentifiers = new wxPanel(book, ID_PAN_IDENTIFIERS, wxDefaultPosition, wxDefaultSize,
                                   wxTAB_TRAVERSAL, "ID_PAN_IDENTIFIERS");
    ListWithButtons(m_PanIdentifiers, _("Domain-based identifiers"),
                    {_("List of all specific user agent identifiers to use for specific domains."),
                     _("Add new user agent identifier."), _("Remove selected user agent identifier.")},
                    m_LstIdentifiers, ZVN_ID(ID_LST_IDENTIFIERS), m_BtnAddIdentifier,
                    ZVN_ID(ID_BTN_ADD_IDENTIFIER), m_BtnRemoveIdentifier, ZVN_ID(ID_BTN_REMOVE_IDENTIFIER));
    return m_PanIdentifiers;
}

bool ConfigDlg::LoadCookiesPage()
{
    LoadCookies();
    return true;
}

bool ConfigDlg::LoadIdentifiersPage()
{
    LoadIdentifiers();
    return true;
}

namespace
{
// Cookie values are secrets: the list shows this in their place, the same
// for every value so that not even the length shows.
const wxString kMaskedValue = wxString(wxUniChar(0x2022), 8);

// The mask is for display only. The entries keep the real text, and that is what the editor and
// the settings get.
wxString Shown(const wxString& text, bool masked)
{
    return masked ? kMaskedValue : text;
}

// A list of text pairs numbered from 1 in the settings, one row per entry.
// It ends at the first number without both keys; a pair that the getter
// refuses although both keys are there (a blank text) is skipped with a
// warning, so confirming the dialog does not drop the entries after it. The
// warning names only the number: a cookie value never reaches the log.
template <class Entry>
void LoadPairs(wxListCtrl* list, std::vector<Entry>& entries, wxString Entry::*first, wxString Entry::*second,
               const char* firstKey, const char* secondKey, bool masked, const wxString& skipped,
               const std::function<bool(long, wxString&, wxString&)>& get)
{
    // Vector and list are emptied together and then filled together, so that row i shows
    // entries[i]. The handlers rely on this. The list needs its two columns by now, because the
    // second text goes into column 1.
    entries.clear();
    list->DeleteAllItems();
    AppConfigManager* store = AppConfigManager::Instance();
    // Worker threads read settings meanwhile; the presence test goes to the
    // backend directly, and the whole list is one consistent reading.
    wxMutexLocker lock(store->GetMutex());
    wxConfigBase* config = store->GetConfig();
    // Say 1 and 3 are good, 2 is blank and 4 does not exist. Rows 0 and 1 then show entries 1 and
    // 3, the warning names 2, and the loop ends at 4. StorePairs later writes the two as 1 and 2.
    for (long n = 1;; ++n)
    {
        // A new entry for each number, so that text left by a refused reading cannot slip into the
        // next one.
        Entry entry;
        if (!get(n, entry.*first, entry.*second))
        {
            // The keys are format patterns that take the number as a long. Without a backend the
            // pair counts as absent, which ends the loop instead of letting it run on without end.
            const bool present = config != nullptr && config->HasEntry(wxString::Format(firstKey, n)) &&
                                 config->HasEntry(wxString::Format(secondKey, n));
            if (!present)
                break;
            LogManager::Instance()->AddLog(wxString::Format(skipped, n), LOG_LEVEL_YELLOW);
            continue;
        }
        entries.push_back(entry);
        // InsertItem returns the row it really used, and the second text is set by that result.
        const long row = list->InsertItem(list->GetItemCount(), entry.*first);
        list->SetItem(row, 1, Shown(entry.*second, masked));
    }
}

// The group rewritten in list order, numbered from 1 without gaps.
template <class Entry>
void StorePairs(SettingsWriter& writer, const char* group, const std::vector<Entry>& entries,
                wxString Entry::*first, wxString Entry::*second,
                const std::function<bool(long, const wxString&, const wxString&)>& set)
{
    // Old numbers would otherwise outlive a shorter list: with five entries saved before and three
    // now, 4 and 5 would still be there and LoadPairs would read them back in.
    writer.DeleteGroup(group);
    // The index starts at 0 and the numbers in the settings at 1, so entries[0] becomes number 1.
    // Record takes the result of each write.
    for (size_t i = 0; i < entries.size(); ++i)
        writer.Record(set(static_cast<long>(i + 1), entries[i].*first, entries[i].*second));
}

// Delete asks first; the other keys act only on a list with a selection.
bool ConfirmRemoval(wxWindow* parent, const wxString& question)
{
    // "No" is the default button, so pressing Enter by habit removes nothing.
    return ShowMessageBox(question, _("Zelvanor Question"), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION,
                          parent) == wxYES;
}
} // namespace

void ConfigDlg::LoadCookies()
{
    AppConfigManager* store = AppConfigManager::Instance();
    // The member pointers and the keys have to name their texts in the same order, first the name
    // and then the value. The types would not reveal a swap, since both members are wxString. The
    // "true" masks the values in the list.
    LoadPairs<CookieEntry>(
        m_LstCookies, m_Cookies, &CookieEntry::name, &CookieEntry::value, SettingKeys::CookieName,
        SettingKeys::CookieValue, true, _("Cookie %ld is skipped: its name or value is empty."),
        [store](long n, wxString& name, wxString& value) { return store->GetCookie(n, name, value); });
    // Widths held in m_ColumnWidths take precedence; the columns are sized automatically only when
    // there are none.
    if (m_ColumnWidths == nullptr || m_ColumnWidths->empty())
        AutoSizeColumns(LIST_KIND_COOKIES);
}

// Works as LoadCookies does, but with the identifiers shown in plain text.
void ConfigDlg::LoadIdentifiers()
{
    AppConfigManager* store = AppConfigManager::Instance();
    LoadPairs<IdentifierEntry>(m_LstIdentifiers, m_Identifiers, &IdentifierEntry::domain,
                               &IdentifierEntry::identifier, SettingKeys::IdentifierDomain,
                               SettingKeys::IdentifierIdentifier, false,
                               _("Identifier %ld is skipped: its domain or identifier is empty."),
                               [store](long n, wxString& domain, wxString& identifier)
                               { return store->GetIdentifier(n, domain, identifier); });
    if (m_ColumnWidths == nullptr || m_ColumnWidths->empty())
        AutoSizeColumns(LIST_KIND_IDENTIFIERS);
}

// Writes from the vector, not from the list control, whose second column holds only the mask. The
// vector therefore has to be kept up to date by each handler that changes a row.
void ConfigDlg::StoreCookiesPage(SettingsWriter& writer)
{
    AppConfigManager* store = AppConfigManager::Instance();
    StorePairs<CookieEntry>(writer, SettingKeys::CookiesGroup, m_Cookies, &CookieEntry::name,
                            &CookieEntry::value,
                            [store](long n, const wxString& name, const wxString& value)
                            { return store->SetCookie(n, name, value); });
}

// The order of domain and identifier has to match the one in LoadIdentifiers, or the texts would
// change places at the next loading.
void ConfigDlg::StoreIdentifiersPage(SettingsWriter& writer)
{
    AppConfigManager* store = AppConfigManager::Instance();
    StorePairs<IdentifierEntry>(writer, SettingKeys::IdentifiersGroup, m_Identifiers,
                                &IdentifierEntry::domain, &IdentifierEntry::identifier,
                                [store](long n, const wxString& domain, const wxString& identifier)
                                { return store->SetIdentifier(n, domain, identifier); });
}

// Goes to RemoveSelected without ConfirmRemoval, which the Delete key calls first. With nothing in
// the list the user gets a message instead.
void ConfigDlg::OnBtnRemoveCookie(wxCommandEvent&)
{
    if (m_LstCookies->GetItemCount() > 0 && !m_Cookies.empty())
        RemoveSelected(LIST_KIND_COOKIES);
    else
        ShowMessageBox(_("Cannot remove a cookie (no cookies are setup)."), _("Zelvanor Error"),
                       wxOK | wxICON_ERROR, this);
}

void ConfigDlg::OnBtnRemoveIdentifier(wxCommandEvent&)
{
    if (m_LstIdentifiers->GetItemCount() > 0 && !m_Identifiers.empty())
        RemoveSelected(LIST_KIND_IDENTIFIERS);
    else
        ShowMessageBox(_("Cannot remove an identifier (no identifiers are setup)."), _("Zelvanor Error"),
                       wxOK | wxICON_ERROR, this);
}

void ConfigDlg::OnLstCookiesKeyDown(wxListEvent& event)
{
    // This return comes before the keys are looked at, so Insert does nothing in an empty list;
    // the first cookie has to come from the "Add" button.
    if (m_Cookies.empty() || SelectedRows(m_LstCookies).empty())
        return;
    // An empty event, needed only to call the button's handler, which does not look at its
    // argument.
    wxCommandEvent none;
    const int count = static_cast<int>(SelectedRows(m_LstCookies).size());
    // wxPLURAL picks the wording by the count: "1 cookie" but "3 cookies". When the user declines,
    // the second branch is tried, but the key is not Insert, so nothing happens.
    if (event.GetKeyCode() == WXK_DELETE &&
        ConfirmRemoval(this, wxString::Format(wxPLURAL("Are you sure you want to remove %d cookie?",
                                                       "Are you sure you want to remove %d cookies?", count),
                                              count)))
        RemoveSelected(LIST_KIND_COOKIES);
    else if (event.GetKeyCode() == WXK_INSERT)
        OnBtnAddCookie(none);
}

void ConfigDlg::OnLstIdentifiersKeyDown(wxListEvent& event)
{
    // The same rule as for the cookies: without a selected row neither Delete nor Insert has an
    // effect.
    if (m_Identifiers.empty() || SelectedRows(m_LstIdentifiers).empty())
        return;
    wxCommandEvent none;
    const int count = static_cast<int>(SelectedRows(m_LstIdentifiers).size());
    if (event.GetKeyCode() == WXK_DELETE &&
        ConfirmRemoval(this,
                       wxString::Format(wxPLURAL("Are you sure you want to remove %d identifier?",
                                                 "Are you sure you want to remove %d identifiers?", count),
                                        count)))
        RemoveSelected(LIST_KIND_IDENTIFIERS);
    else if (event.GetKeyCode() == WXK_INSERT)
        OnBtnAddIdentifier(none);
}

namespace
{
// Both texts must hold more than blanks; the entry keeps them as typed.
bool BothFilled(wxWindow* parent, const wxString& first, const wxString& second, const wxString& refusal)
{
    // Trim works in place, so it gets copies and the caller's texts stay as typed. It cuts only
    // the right end, which is enough here: a text of nothing but blanks becomes empty, while "  a"
    // does not.
    if (!wxString(first).Trim().empty() && !wxString(second).Trim().empty())
        return true;
    ShowMessageBox(refusal, _("Zelvanor Error"), wxOK | wxICON_ERROR, parent);
    return false;
}

// A cookie goes out as "name=value; ...": a ";" or a line break would start
// another cookie or header line, and "=" in a name would move the border
// between name and value.
bool CookieTextsAllowed(wxWindow* parent, const wxString& name, const wxString& value)
{
    // The "=" is tested in the name only. The value "a=b" passes, because the first "=" already
    // marks the border, whereas "a;b" is refused in either place.
    const auto breaks = [](const wxString& text) { return text.find_first_of(";\r\n") != wxString::npos; };
    if (!breaks(name) && !breaks(value) && !name.Contains("="))
        return true;
    ShowMessageBox(_("A cookie's name cannot contain \"=\", and neither its name nor its value can contain "
                     "\";\" or a line break."),
                   _("Zelvanor Error"), wxOK | wxICON_ERROR, parent);
    return false;
}

// Every text of one field of the entries, sorted, each once.
template <class Entry> wxArrayString Distinct(const std::vector<Entry>& entries, wxString Entry::*field)
{
    // The "true" makes the array sort itself, so each Add puts the text in its place and equal
    // texts end up side by side.
    wxArrayString texts(true);
    for (const Entry& entry : entries)
        texts.Add(entry.*field);
    RemoveDuplicates(texts);
    return texts;
}

// Offers the domains and identifiers already in use as choices in the editor.
void FillIdentifierChoices(IdentifierDlg& dialog, const std::vector<IdentifierEntry>& entries)
{
    dialog.SetDomains(Distinct(entries, &IdentifierEntry::domain));
    dialog.SetIdentifiers(Distinct(entries, &IdentifierEntry::identifier));
}

// Shows the entry in its row, a new row at the end when row is the count.
void ShowPair(wxListCtrl* list, long row, const wxString& first, const wxString& second, bool masked)
{
    // In a list of three rows, row 3 is added at the end and row 1 is overwritten. After an
    // insertion the row is taken from the result, so that the second text goes to the same place.
    if (row >= list->GetItemCount())
        row = list->InsertItem(list->GetItemCount(), first);
    else
        list->SetItem(row, 0, first);
    list->SetItem(row, 1, Shown(second, masked));
}

// A function and not a constant, because _() looks up the translation when it runs. A constant at
// this level would be built at program start, before a language is set.
wxString BlankCookie()
{
    return _("Both \"name\" and \"value\" cannot be empty or spaces only.");
}

// The editor asks before it ends with OK, so that a refusal leaves the
// user's texts in it; the page asks again for the texts it takes.
CookieDlg::Check CookieCheck(wxWindow* parent)
{
    // The parent is kept as a plain pointer for the messages, so the check must not be used after
    // that window is gone.
    return [parent](const wxString& name, const wxString& value)
    {
        // The tests stop at the first refusal, so the user is not shown one message after another.
        // Line breaks are tested field by field before the general cookie rules, with the label of
        // the field concerned.
        return BothFilled(parent, name, value, BlankCookie()) &&
               NoLineBreakIn(parent, name, _("Cookie name:")) &&
               NoLineBreakIn(parent, value, _("Cookie value:")) && CookieTextsAllowed(parent, name, value);
    };
}

wxString BlankIdentifier()
{
    return _("Both \"domain\" and \"identifier\" cannot be empty or spaces only.");
}

// Built like CookieCheck: the window given here is the one the messages belong to.
IdentifierDlg::Check IdentifierCheck(wxWindow* parent)
{
    return [parent](const wxString& domain, const wxString& identifier)
    {
        return BothFilled(parent, domain, identifier, BlankIdentifier()) &&
               NoLineBreakIn(parent, identifier, _("User agent identifier:"));
    };
}
} // namespace

void ConfigDlg::OnLstCookiesActivated(wxListEvent& event)
{
    // The row serves as an index into m_Cookies, so a negative or too large one is turned away
    // first.
    const long row = event.GetIndex();
    if (row < 0 || row >= static_cast<long>(m_Cookies.size()))
        return;
    CookieDlg dialog(this);
    // The editor is filled from the entry, not from the list, and so gets the real value instead
    // of the mask.
    dialog.SetName(m_Cookies[row].name);
    dialog.SetValue(m_Cookies[row].value);
    dialog.SetCheck(CookieCheck(&dialog));
    // After a cancel the second check is not run. After OK the dialog is no longer on screen, so
    // its messages now belong to the settings dialog.
    if (dialog.ShowModal() != wxID_OK || !CookieCheck(this)(dialog.GetName(), dialog.GetValue()))
        return;
    // The entry is changed first and the row is then drawn from it, which keeps the two alike.
    // Nothing reaches the settings before StoreCookiesPage.
    m_Cookies[row] = CookieEntry{dialog.GetName(), dialog.GetValue()};
    ShowPair(m_LstCookies, row, m_Cookies[row].name, m_Cookies[row].value, true);
}

// Existing names are not compared: adding the same name twice gives two rows and two numbered
// entries.
void ConfigDlg::OnBtnAddCookie(wxCommandEvent&)
{
    CookieDlg dialog(this);
    dialog.SetCheck(CookieCheck(&dialog));
    if (dialog.ShowModal() != wxID_OK || !CookieCheck(this)(dialog.GetName(), dialog.GetValue()))
        return;
    // Has to be read before ShowPair, which adds a row and would make the answer false every time.
    const bool wasEmpty = m_LstCookies->GetItemCount() == 0;
    m_Cookies.push_back(CookieEntry{dialog.GetName(), dialog.GetValue()});
    // The current count as the row tells ShowPair to add a new one at the end.
    ShowPair(m_LstCookies, m_LstCookies->GetItemCount(), m_Cookies.back().name, m_Cookies.back().value, true);
    // Only the first entry of an empty list sizes the columns, so later additions leave the widths
    // alone.
    if (wasEmpty && (m_ColumnWidths == nullptr || m_ColumnWidths->empty()))
        AutoSizeColumns(LIST_KIND_COOKIES);
}

void ConfigDlg::OnLstIdentifiersActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    if (row < 0 || row >= static_cast<long>(m_Identifiers.size()))
        return;
    IdentifierDlg dialog(this);
    // The choices are set before the selection. They are taken from all the entries, so the two
    // texts of this row are sure to be among them.
    FillIdentifierChoices(dialog, m_Identifiers);
    dialog.SelectDomain(m_Identifiers[row].domain);
    dialog.SelectIdentifier(m_Identifiers[row].identifier);
    dialog.SetCheck(IdentifierCheck(&dialog));
    if (dialog.ShowModal() != wxID_OK || !IdentifierCheck(this)(dialog.GetDomain(), dialog.GetIdentifier()))
        return;
    // Replaces both texts of the entry at once; the position, and with it the number it gets in
    // StorePairs, stays the same.
    m_Identifiers[row] = IdentifierEntry{dialog.GetDomain(), dialog.GetIdentifier()};
    ShowPair(m_LstIdentifiers, row, m_Identifiers[row].domain, m_Identifiers[row].identifier, false);
}

void ConfigDlg::OnBtnAddIdentifier(wxCommandEvent&)
{
    IdentifierDlg dialog(this);
    // With no entries yet both lists of choices are empty. No selection is made here, unlike when
    // an existing row is edited.
    FillIdentifierChoices(dialog, m_Identifiers);
    dialog.SetCheck(IdentifierCheck(&dialog));
    if (dialog.ShowModal() != wxID_OK || !IdentifierCheck(this)(dialog.GetDomain(), dialog.GetIdentifier()))
        return;
    const bool wasEmpty = m_LstIdentifiers->GetItemCount() == 0;
    // Added at the end of both the vector and the list, which keeps row and index equal.
    m_Identifiers.push_back(IdentifierEntry{dialog.GetDomain(), dialog.GetIdentifier()});
    ShowPair(m_LstIdentifiers, m_LstIdentifiers->GetItemCount(), m_Identifiers.back().domain,
             m_Identifiers.back().identifier, false);
    if (wasEmpty && (m_ColumnWidths == nullptr || m_ColumnWidths->empty()))
        AutoSizeColumns(LIST_KIND_IDENTIFIERS);
}

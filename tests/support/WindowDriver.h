// Drives one window as a user would: finds a control by its name inside that
// window (controls carry their identifier's name), sets its value and sends
// the event the toolkit sends when a user does the same, so the window's own
// handlers run. A name that is missing, or taken by more than one control of
// the window, or a control of another kind fails the test; the actions then
// do nothing.
//
//   WindowDriver ui(dialog);
//   ui.SetText("ID_TXT_REGEX", "a(b)c");
//   ui.SetCheck("ID_CHK_LINE_BY_LINE", true);
//   ui.Click(wxID_YES);
//   EXPECT_EQ("b", ui.Text("ID_TXT_RESULT"));
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/string.h>
#include <wx/window.h>
#include <wx/textctrl.h>

class wxListCtrl;

class WindowDriver
{
public:
    explicit WindowDriver(wxWindow* window) : m_window(window) {}
    explicit WindowDriver(wxWindow& window) : m_window(&window) {}

    wxWindow* Window() const { return m_window; }

    // The one control of that name inside the window (the window included),
    // or null after a test failure.
    wxWindow* Find(const wxString& name) const;
    template <class T> T* Find(const wxString& name) const
    {
        wxWindow* found = Find(name);
        if (found == nullptr)
            return nullptr;
        T* control = dynamic_cast<T*>(found);
        if (control == nullptr)
            ADD_FAILURE() << "control " << name.utf8_str() << " is a "
                          << found->GetClassInfo()->GetClassName();
        return control;
    }
    // The control with a standard identifier (wxID_OK ...) inside the window.
    wxWindow* FindById(int id) const;
    // The first control of that kind among the window's own children (the
    // toolkit's own dialogs name none of theirs), or null after a failure.
    template <class T> T* First() const
    {
        for (wxWindow* child : m_window->GetChildren())
            if (T* control = dynamic_cast<T*>(child))
                return control;
        ADD_FAILURE() << "no control of that kind in " << m_window->GetName();
        return nullptr;
    }

    // Text controls and combo boxes: the new value, then wxEVT_TEXT.
    void SetText(const wxString& name, const wxString& text) const;
    // wxEVT_TEXT_ENTER, as the Enter key in a control that asks for it.
    void PressEnter(const wxString& name) const;
    // Check boxes: the new state, then wxEVT_CHECKBOX (only on a change, as a click).
    void SetCheck(const wxString& name, bool checked) const;
    // Choices, combo boxes, list boxes and radio boxes: the entry at index, then
    // their selection event (wxEVT_CHOICE, wxEVT_COMBOBOX, wxEVT_LISTBOX,
    // wxEVT_RADIOBOX); spin controls and sliders: the value, then
    // wxEVT_SPINCTRL or wxEVT_SLIDER; notebooks: the page, with the toolkit's
    // page-changing and page-changed events.
    void Select(const wxString& name, int index) const;
    // Buttons: wxEVT_BUTTON, by name or by standard identifier.
    void Click(const wxString& name) const;
    void Click(int id) const;

    wxString Text(const wxString& name) const;
    bool Checked(const wxString& name) const;
    int Selection(const wxString& name) const;
    bool Enabled(const wxString& name) const;
    bool Shown(const wxString& name) const;
    wxString ToolTip(const wxString& name) const;
    // The control's value as one text, for tables of control name → state:
    // the text of text controls, "1" or "0" for check boxes, the selected
    // position of choices, lists, radio boxes and notebooks, the value of
    // spin controls and sliders, else the label.
    wxString Value(const wxString& name) const;

private:
    wxWindow* m_window;
};

// The selected rows of a list, in their order.
std::vector<long> SelectedRows(const wxListCtrl& list);

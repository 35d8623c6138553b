#include "WholeTextField.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <wx/combobox.h>
#include <wx/event.h>
#include <wx/intl.h>
#include <wx/textctrl.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include "GtkFunction.h"

namespace
{
using IsA = int (*)(void*, unsigned long);
using TypeOf = unsigned long (*)();

bool GtkIsA(void* instance, const char* typeFunction)
{
    static const auto isA = GtkFunction<IsA>("g_type_check_instance_is_a");
    const auto type = GtkFunction<TypeOf>(typeFunction);
    return instance != nullptr && isA != nullptr && type != nullptr && isA(instance, type()) != 0;
}

// The GTK entry of a single-line control: the control's own widget, or the
// child of a combo box.
void* EntryOf(wxWindow* window)
{
    void* widget = window->GetHandle();
    if (GtkIsA(widget, "gtk_entry_get_type"))
        return widget;
    static const auto child = GtkFunction<void* (*)(void*)>("gtk_bin_get_child");
    if (child != nullptr && GtkIsA(widget, "gtk_bin_get_type"))
    {
        void* inner = child(widget);
        if (GtkIsA(inner, "gtk_entry_get_type"))
            return inner;
    }
    return nullptr;
}

size_t Utf8Bytes(wxUniChar::value_type c)
{
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    return c < 0x10000 ? 3 : 4;
}

// The part of a whole-text field that does not depend on the kind of control.
class WholeTextKeeper
{
public:
    WholeTextKeeper(const WholeTextKeeper&) = delete;
    WholeTextKeeper& operator=(const WholeTextKeeper&) = delete;

protected:
    WholeTextKeeper() = default;
    virtual ~WholeTextKeeper();

    // Watches the control's insertions and keys; once, after its creation.
    void Attach(wxWindow* window);
    // The text the field is to show for a value set by the program: the value
    // itself when it fits, else its beginning, the whole value being kept.
    wxString Keep(const wxString& value);
    // After the shown text is set: the field's editability and tool tip.
    void Shown();
    // The value the field stands for, given the text it shows.
    wxString Value(const wxString& shown) const;

    // Sets the text as the user's own entry (with its wxEVT_TEXT).
    virtual void Enter(const wxString& text) = 0;

private:
    static void OnInsertText(void* editable, const char* text, int length, int* position, void* keeper);
    void OnKeyDown(wxKeyEvent& event);

    wxWindow* m_window = nullptr;
    void* m_entry = nullptr;
    unsigned long m_handler = 0;
    bool m_kept = false;
    bool m_wasKept = false;
    bool m_editable = true;
    bool m_setting = false;
    wxString m_whole;
    wxString m_shown;
    wxString m_tip;
};

// A single-line control (wxTextCtrl, wxComboBox) that keeps every value
// whole.
template <class Control> class WholeTextField : public Control, public WholeTextKeeper
{
public:
    template <class... Args> explicit WholeTextField(Args&&... args) : Control(std::forward<Args>(args)...)
    {
        Attach(this);
    }

    wxString GetValue() const override { return Value(Control::GetValue()); }

protected:
    void DoSetValue(const wxString& value, int flags) override
    {
        const wxString shown = Keep(value);
        Control::DoSetValue(shown, flags);
        Shown();
    }

    void Enter(const wxString& text) override { Control::SetValue(text); }
};
} // namespace

wxString FittingPrefix(const wxString& value, size_t maxChars, size_t maxBytes)
{
    size_t bytes = 0;
    size_t chars = 0;
    for (const wxUniChar c : value)
    {
        bytes += Utf8Bytes(c.GetValue());
        if (bytes > maxBytes || (maxChars != 0 && chars == maxChars))
            break;
        ++chars;
    }
    return value.Left(chars);
}

WholeTextKeeper::~WholeTextKeeper()
{
    static const auto disconnect = GtkFunction<void (*)(void*, unsigned long)>("g_signal_handler_disconnect");
    if (m_entry != nullptr && m_handler != 0 && disconnect != nullptr)
        disconnect(m_entry, m_handler);
}

void WholeTextKeeper::Attach(wxWindow* window)
{
    m_window = window;
    window->Bind(wxEVT_KEY_DOWN, &WholeTextKeeper::OnKeyDown, this);
    // Every insertion into the entry, typed, pasted or dropped, passes
    // "insert-text" before GTK cuts it to what the entry holds.
    using Connect = unsigned long (*)(void*, const char*, void (*)(), void*, void*, int);
    static const auto connect = GtkFunction<Connect>("g_signal_connect_data");
    m_entry = EntryOf(window);
    if (m_entry != nullptr && connect != nullptr)
        m_handler = connect(m_entry, "insert-text",
                            reinterpret_cast<void (*)()>(&WholeTextKeeper::OnInsertText), this, nullptr, 0);
}

wxString WholeTextKeeper::Keep(const wxString& value)
{
    static const auto maxLength = GtkFunction<int (*)(void*)>("gtk_entry_get_max_length");
    const int limit = m_entry != nullptr && maxLength != nullptr ? maxLength(m_entry) : 0;
    const wxString shown = FittingPrefix(value, limit > 0 ? static_cast<size_t>(limit) : 0);
    m_wasKept = m_kept;
    m_kept = shown.length() < value.length();
    m_whole = m_kept ? value : wxString();
    m_shown = m_kept ? shown : wxString();
    m_setting = true;
    return shown;
}

void WholeTextKeeper::Shown()
{
    m_setting = false;
    auto* entry = dynamic_cast<wxTextEntry*>(m_window);
    if (entry == nullptr)
        return;
    // The field's own editability and tip return when it no longer keeps a
    // long text.
    if (m_kept && !m_wasKept)
    {
        m_editable = entry->IsEditable();
        m_tip = m_window->GetToolTipText();
    }
    if (m_kept)
    {
        entry->SetEditable(false);
        // TRANSLATORS: the tool tip of a text field whose text is longer than
        // the field can show.
        m_window->SetToolTip(wxString::Format(_("This text has %lu characters, more than the field can show "
                                                "(it shows the first %lu). It is kept whole and cannot be "
                                                "changed here; press Delete to empty the field."),
                                              static_cast<unsigned long>(m_whole.length()),
                                              static_cast<unsigned long>(m_shown.length())));
    }
    else if (m_wasKept)
    {
        entry->SetEditable(m_editable);
        if (m_tip.empty())
            m_window->UnsetToolTip();
        else
            m_window->SetToolTip(m_tip);
    }
}

wxString WholeTextKeeper::Value(const wxString& shown) const
{
    return m_kept && shown == m_shown ? m_whole : shown;
}

void WholeTextKeeper::OnInsertText(void* editable, const char* text, int length, int* position, void* keeper)
{
    auto* self = static_cast<WholeTextKeeper*>(keeper);
    if (self->m_setting)
        return;
    static const auto entryText = GtkFunction<const char* (*)(void*)>("gtk_entry_get_text");
    const char* current = entryText != nullptr ? entryText(self->m_entry) : nullptr;
    const size_t have = current != nullptr ? std::strlen(current) : 0;
    const size_t add = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    if (have + add <= kFieldBytes)
        return;
    // GTK would cut the text: the field takes the whole text it makes
    // instead, once GTK has finished the insertion it is in.
    static const auto stop = GtkFunction<void (*)(void*, const char*)>("g_signal_stop_emission_by_name");
    if (stop == nullptr)
        return;
    stop(editable, "insert-text");
    wxString whole = self->Value(wxString::FromUTF8(current != nullptr ? current : ""));
    const size_t at = position != nullptr && *position >= 0 ? static_cast<size_t>(*position) : whole.length();
    whole.insert(std::min(at, whole.length()), wxString::FromUTF8(text, add));
    self->m_window->CallAfter([self, whole] { self->Enter(whole); });
}

void WholeTextKeeper::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (m_kept && (key == WXK_DELETE || key == WXK_NUMPAD_DELETE || key == WXK_BACK) &&
        !event.HasAnyModifiers())
    {
        Enter(wxString());
        return;
    }
    event.Skip();
}

wxTextCtrl* NewWholeTextCtrl(wxWindow* parent, long id, long style, const wxString& name)
{
    if (style & wxTE_MULTILINE)
        return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, style,
                              wxDefaultValidator, name);
    return new WholeTextField<wxTextCtrl>(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, style,
                                          wxDefaultValidator, name);
}

wxComboBox* NewWholeComboBox(wxWindow* parent, long id, long style, const wxString& name)
{
    return new WholeTextField<wxComboBox>(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                          nullptr, style, wxDefaultValidator, name);
}

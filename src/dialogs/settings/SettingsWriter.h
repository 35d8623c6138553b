// Writes the settings dialog's values back into the settings file and keeps
// the combined result: every write and setter counts, a failure does not stop
// the writes that follow, and group deletions do not count. Without a
// configuration object every write fails and nothing is written.
#pragma once

#include <initializer_list>

#include <wx/string.h>

class wxCheckBox;
class wxChoice;
class wxConfigBase;
class wxSlider;
class wxSpinCtrl;
class wxTextCtrl;

class SettingsWriter
{
public:
    explicit SettingsWriter(wxConfigBase* config) : m_config(config) {}

    // Deletes the whole group ("Interval"); the keys named in keep ("/Misc/
    // HideOnClose") survive with their stored text when they were present.
    void DeleteGroup(const wxString& group, std::initializer_list<const char*> keep = {});

    void Write(const wxString& key, bool value);
    void Write(const wxString& key, long value);
    void Write(const wxString& key, const wxString& value);

    // One rule per kind of control.
    void WriteCheckBox(const wxString& key, const wxCheckBox* box);
    // The value cut to a whole number toward zero, as a long.
    void WriteSpinCtrl(const wxString& key, const wxSpinCtrl* spin);
    void WriteSlider(const wxString& key, const wxSlider* slider);
    // The selected position plus offset; -1 (plus offset) when none is.
    void WriteIndexChoice(const wxString& key, const wxChoice* choice, long offset = 0);
    // The text without trailing white space.
    void WriteText(const wxString& key, const wxTextCtrl* text);

    // The result of a setter of the settings store.
    void Record(bool ok) { m_ok = m_ok && ok; }

    bool Result() const { return m_ok; }

private:
    wxConfigBase* m_config;
    bool m_ok = true;
};

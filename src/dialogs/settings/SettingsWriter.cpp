/*
 * Stores control values under their configuration keys and folds the outcomes into one result. The
 * control functions reduce a control to a bool, long or string and pass it to the matching Write
 * overload, which records whether the configuration took it. DeleteGroup has to come before the
 * writes into its group, as it would delete them again.
 */
#include "SettingsWriter.h"

#include <utility>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/confbase.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

void SettingsWriter::DeleteGroup(const wxString& group, std::initializer_list<const char*> keep)
{
    if (m_config == nullptr)
        return;
    // Copied out first, because the deletion takes these keys along with their group. A key that
    // was absent is not created afterwards.
    std::vector<std::pair<wxString, wxString>> kept;
    for (const char* key : keep)
    {
        wxString value;
        if (m_config->HasEntry(key) && m_config->Read(key, &value))
            kept.emplace_back(key, value);
    }
    m_config->DeleteGroup(group);
    for (const auto& entry : kept)
        m_config->Write(entry.first, entry.second);
}

void SettingsWriter::Write(const wxString& key, bool value)
{
    Record(m_config != nullptr && m_config->Write(key, value));
}

void SettingsWriter::Write(const wxString& key, long value)
{
    Record(m_config != nullptr && m_config->Write(key, value));
}

void SettingsWriter::Write(const wxString& key, const wxString& value)
{
    Record(m_config != nullptr && m_config->Write(key, value));
}

void SettingsWriter::WriteCheckBox(const wxString& key, const wxCheckBox* box)
{
    Write(key, box->GetValue());
}

void SettingsWriter::WriteSpinCtrl(const wxString& key, const wxSpinCtrl* spin)
{
    // The cast picks the long overload; a plain int converts equally well to bool and long, and
    // the call would be ambiguous.
    Write(key, static_cast<long>(spin->GetValue()));
}

void SettingsWriter::WriteSlider(const wxString& key, const wxSlider* slider)
{
    Write(key, static_cast<long>(slider->GetValue()));
}

void SettingsWriter::WriteIndexChoice(const wxString& key, const wxChoice* choice, long offset)
{
    // With offset 1 the third entry, at position 2, is stored as 3.
    Write(key, static_cast<long>(choice->GetSelection()) + offset);
}

void SettingsWriter::WriteText(const wxString& key, const wxTextCtrl* text)
{
    Write(key, wxString(text->GetValue()).Trim(true));
}

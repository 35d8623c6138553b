// The small modal dialog of the history clean-up: the user picks the date
// and the time of day up to which history rows are deleted. It only collects
// the moment; the clean-up itself is HistoryCleanUp.
#pragma once

#include <wx/dialog.h>

#include "DlgSettings.h"

class wxDateTime;
class wxDatePickerCtrl;
class wxTimePickerCtrl;

extern const long ID_DAT_DATE;
extern const long ID_TIM_TIME;

class DateTimeSelectDlg : public wxDialog, public DlgSettings
{
public:
    explicit DateTimeSelectDlg(wxWindow* parent);
    ~DateTimeSelectDlg() override;

    // The chosen day at the chosen time of day, in local time.
    wxDateTime GetDateTime() const;

    wxDatePickerCtrl* GetDatePicker() const { return m_datePicker; }
    wxTimePickerCtrl* GetTimePicker() const { return m_timePicker; }

private:
    wxDatePickerCtrl* m_datePicker = nullptr;
    wxTimePickerCtrl* m_timePicker = nullptr;
};

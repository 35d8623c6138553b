/*
 * Builds a dialog with a date picker above a time picker and joins the two into one moment. The
 * constructor creates and lays out the controls and calls Load last; the destructor hands the
 * window to CaptureGeometry. GetDateTime reads the live controls, so a caller must ask before the
 * dialog is destroyed.
 */
#include "DateTimeSelectDlg.h"

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timectrl.h>

const long ID_DAT_DATE = wxNewId();
const long ID_TIM_TIME = wxNewId();

DateTimeSelectDlg::DateTimeSelectDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Select date"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "wxID_ANY"),
      DlgSettings("DateTimeSelectDlg")
{
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* dateLabel =
        new wxStaticText(this, wxID_ANY, _("Select date until items from database shall be deleted:"),
                         wxDefaultPosition, wxDefaultSize, 0, "wxID_ANY");
    column->Add(dateLabel, 0, wxBOTTOM | wxEXPAND, 5);
    // An invalid initial date makes the picker start at today; with the time picker set to the
    // current time, the dialog opens at the present moment.
    m_datePicker =
        new wxDatePickerCtrl(this, ID_DAT_DATE, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                             wxDP_DROPDOWN | wxDP_SHOWCENTURY, wxDefaultValidator, "ID_DAT_DATE");
    m_datePicker->SetToolTip(_("Click to select date until items from database shall be deleted."));
    column->Add(m_datePicker, 0, wxBOTTOM | wxEXPAND, 5);

    auto* timeLabel =
        new wxStaticText(this, wxID_ANY, _("Select time until items from database shall be deleted:"),
                         wxDefaultPosition, wxDefaultSize, 0, "wxID_ANY");
    column->Add(timeLabel, 0, wxBOTTOM | wxEXPAND, 5);
    m_timePicker = new wxTimePickerCtrl(this, ID_TIM_TIME, wxDateTime::Now(), wxDefaultPosition,
                                        wxDefaultSize, wxTP_DEFAULT, wxDefaultValidator, "ID_TIM_TIME");
    m_timePicker->SetToolTip(
        _("Click up and down to select time until items from database shall be deleted."));
    column->Add(m_timePicker, 0, wxBOTTOM | wxEXPAND, 5);

    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_CENTER_HORIZONTAL);

    outer->Add(column, 1, wxALL | wxEXPAND, 5);
    SetSizer(outer);
    // Fits the window to its content and makes that its smallest size, so all controls must be in
    // the sizer by now.
    outer->SetSizeHints(this);
    Load(this);
}

DateTimeSelectDlg::~DateTimeSelectDlg()
{
    // Done in this destructor because the window still exists here; the wxDialog base is destroyed
    // after this body.
    CaptureGeometry(this);
}

wxDateTime DateTimeSelectDlg::GetDateTime() const
{
    wxDateTime result;
    if (m_datePicker != nullptr)
        result = m_datePicker->GetValue();
    // An invalid date is returned as it is, since an hour can only be set on a valid one.
    if (m_timePicker != nullptr && result.IsValid())
    {
        // Only the time of day is taken from this picker, its own date is ignored: 5 March above
        // and 14:30:20 below give 5 March, 14:30:20.000.
        const wxDateTime::Tm time = m_timePicker->GetValue().GetTm(wxDateTime::Local);
        result.SetHour(time.hour);
        result.SetMinute(time.min);
        result.SetSecond(time.sec);
        result.SetMillisecond(0);
    }
    return result;
}

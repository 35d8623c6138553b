// The "Check" page: the periodical checks and their interval, retries after
// a failed connection, the delayed first run, the worker threads, three log
// warnings and the limit on sequential checks of a broken host.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/treebook.h>

#include "AppConfigManager.h"
#include "ConfigDlg.h"
#include "IntervalEnabling.h"
#include "SettingKeys.h"
#include "SettingsControls.h"
#include "SettingsWriter.h"

using namespace SettingsControls;
namespace K = SettingKeys;

// Creates the page's controls, gives them their initial values and hands the finished panel back
// without adding it to the book. LoadCheckPage, StoreCheckPage and the event handlers reach the
// controls through the members set here, so this must run before them. After that, data goes from
// the config manager into the controls on loading and from the controls to the writer on storing.
// In between, the handlers change no setting: they grey out controls that depend on a check box
// and keep the numbers beside the sliders up to date.
wxPanel* ConfigDlg::BuildCheckPage(wxTreebook* book)
{
    m_PanCheck =
        new wxPanel(book, ID_PAN_CHECK, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PAN_CHECK");
    wxPanel* p = m_PanCheck;
    // The sizer creates the static box itself. The controls take that box as their parent, not the
    // panel, which is the parenting wxWidgets recommends for controls inside a wxStaticBoxSizer.
    auto* box = new wxStaticBoxSizer(wxVERTICAL, p, _("Interval between checks:"));
    wxWindow* b = box->GetStaticBox();

    m_ChkEnableChecks =
        NewCheckBox(b, ZVN_ID(ID_CHK_ENABLE_CHECKS), _("Enable timer interval checks:"), true);
    m_ChkEnableChecks->SetToolTip(_("Check all items periodically using the interval below."));
    box->Add(m_ChkEnableChecks, 0, wxALL, 5);

    // Three columns with gaps of 5 pixels; the rows follow from the number of items added. The
    // middle column takes the spare width, so the sliders stretch while the texts beside them keep
    // their size.
    auto* grid = new wxFlexGridSizer(3, 5, 5);
    grid->AddGrowableCol(1);
    // Adds one grid row. The cells fill from left to right, so a call has to add exactly three
    // items, in this order; one more or one fewer would shift the rows that follow.
    const auto addSlider =
        [&](wxStaticText* label, wxSlider* slider, wxStaticText* value, const wxString& tip)
    {
        slider->SetToolTip(tip);
        // Reserves room for three digits, so the slider does not change its width when the number
        // goes from 9 to 10. The -1 leaves the height at its default.
        value->SetMinSize(wxSize(value->GetTextExtent("000").x, -1));
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(slider, 1, wxEXPAND);
        grid->Add(value, 0, wxALIGN_CENTER_VERTICAL);
    };
    m_LblMinutes = NewStaticText(b, ZVN_ID(ID_LBL_MINUTES), _("Minutes:"));
    // The text of the value label has to match the slider's start position, here 0, because the
    // scroll handler updates it only when the user moves the slider.
    m_SldMinutes = NewSlider(b, ZVN_ID(ID_SLD_MINUTES), 0, 59, 0);
    m_LblMinutesValue = NewStaticText(b, ZVN_ID(ID_LBL_MINUTES_VALUE), "0");
    addSlider(m_LblMinutes, m_SldMinutes, m_LblMinutesValue, _("Select the minutes of the interval."));
    m_LblHours = NewStaticText(b, ZVN_ID(ID_LBL_HOURS), _("Hours:"));
    m_SldHours = NewSlider(b, ZVN_ID(ID_SLD_HOURS), 0, 23, 0);
    m_LblHoursValue = NewStaticText(b, ZVN_ID(ID_LBL_HOURS_VALUE), "0");
    addSlider(m_LblHours, m_SldHours, m_LblHoursValue, _("Select the hours of the interval."));
    m_LblDays = NewStaticText(b, ZVN_ID(ID_LBL_DAYS), _("Days:"));
    // Days start at 1 while minutes and hours start at 0, so the page shows an interval of one day
    // (1440 minutes) when LoadCheckPage finds no complete stored interval. The longest one is 30
    // days, 23 hours and 59 minutes, or 44639 minutes.
    m_SldDays = NewSlider(b, ZVN_ID(ID_SLD_DAYS), 0, 30, 1);
    m_LblDaysValue = NewStaticText(b, ZVN_ID(ID_LBL_DAYS_VALUE), "1");
    addSlider(m_LblDays, m_SldDays, m_LblDaysValue, _("Select the days of the interval."));
    box->Add(grid, 0, wxLEFT | wxRIGHT | wxEXPAND, 5);

    auto* retry = new wxBoxSizer(wxHORIZONTAL);
    m_ChkEnableRetry = NewCheckBox(b, ZVN_ID(ID_CHK_ENABLE_RETRY), _("If connection fails, retry every:"));
    m_ChkEnableRetry->SetToolTip(_("If a connection fails during the check, enable this option to retry "
                                   "automatically after a certain amount of minutes (ignoring the interval) "
                                   "until the item is online again."));
    m_SpnRetryMinutes = NewSpinCtrl(b, ZVN_ID(ID_SPN_RETRY_MINUTES), 1, 120, 15);
    m_SpnRetryMinutes->SetToolTip(_("Minutes after which a failed connection is retried."));
    // The retry controls start disabled; LoadCheckPage sets their real state through
    // ApplyIntervalEnabling once the check boxes are loaded.
    m_SpnRetryMinutes->Disable();
    m_ChkEnableRetryLimit = NewCheckBox(b, ZVN_ID(ID_CHK_ENABLE_RETRY_LIMIT), _("But only up to:"));
    m_ChkEnableRetryLimit->SetToolTip(_("Limit the retries to a maximum amount."));
    m_ChkEnableRetryLimit->Disable();
    m_SpnRetryAmount = NewSpinCtrl(b, ZVN_ID(ID_SPN_RETRY_AMOUNT), 1, 10, 3);
    m_SpnRetryAmount->SetToolTip(_("Amount of retries after which the item counts as broken."));
    m_SpnRetryAmount->Disable();
    retry->Add(m_ChkEnableRetry, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    retry->Add(m_SpnRetryMinutes, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    retry->Add(Label(b, _("mins.")), 0, wxALIGN_CENTER_VERTICAL);
    box->Add(retry, 0, wxALL, 5);
    // The limit belongs to the retries: a row of its own below them, indented.
    box->Add(Row({m_ChkEnableRetryLimit, m_SpnRetryAmount, Label(b, _("times."))}), 0, wxLEFT, 25);
    // The indented row above has a left border only, so this spacer supplies the gap below it.
    box->AddSpacer(5);

    m_ChkStartupDelay =
        NewCheckBox(b, ZVN_ID(ID_CHK_STARTUP_DELAY), _("Enable delay after start-up before first check:"));
    m_ChkStartupDelay->SetToolTip(
        _("Enable to delay the first periodical check (run) after the application has "
          "been started (useful when placed in autostart to allow the system to finish "
          "initialisation)."));
    box->Add(m_ChkStartupDelay, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    auto* delay = new wxBoxSizer(wxHORIZONTAL);
    // Runs from 1 to 15 minutes and starts at 5, the number that its value label below is created
    // with. No zero is offered: going without a delay is what the check box is for.
    m_SldStartupDelay = NewSlider(b, ZVN_ID(ID_SLD_STARTUP_DELAY), 1, 15, 5);
    m_SldStartupDelay->SetToolTip(_("Minutes by which the first periodical run is delayed."));
    m_SldStartupDelay->Disable();
    m_LblStartupDelayValue = NewStaticText(b, ZVN_ID(ID_LBL_STARTUP_DELAY_VALUE), "5");
    // The same three-digit reserve as in the interval grid. This row is a plain box sizer, so the
    // grid's helper cannot be used for it.
    m_LblStartupDelayValue->SetMinSize(wxSize(m_LblStartupDelayValue->GetTextExtent("000").x, -1));
    delay->Add(Label(b, _("Delay (mins):")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    delay->Add(m_SldStartupDelay, 1, wxEXPAND | wxRIGHT, 5);
    delay->Add(m_LblStartupDelayValue, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(delay, 0, wxALL | wxEXPAND, 5);

    auto* threads = new wxBoxSizer(wxHORIZONTAL);
    m_SpnThreads = NewSpinCtrl(b, ZVN_ID(ID_SPN_THREADS), 1, 8, 1);
    m_SpnThreads->SetToolTip(_(
        "Setup the amount of threads that will run in parallel to check items. (Requires restart.)\nThe more "
        "threads, the faster the processing, but also the less responsive the application "
        "becomes.\nEspecially "
        "it is advised to reduce the visual/log messages to a minimum in the case of multiple threads."));
    threads->Add(Label(b, _("Setup multi-threaded checks, use:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    threads->Add(m_SpnThreads, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    threads->Add(Label(b, _("threads in parallel.")), 0, wxALIGN_CENTER_VERTICAL);
    box->Add(threads, 0, wxALL, 5);

    // A check box in spite of its prefix. No other control depends on it, so it has no handler
    // here and is just loaded and stored.
    m_ChoStateChangedWarning = NewCheckBox(b, ZVN_ID(ID_CHO_STATE_CHANGED_WARNING),
                                           _("Issue a (log) warning if state of item changes"));
    m_ChoStateChangedWarning->SetToolTip(
        _("Enable to issue a warning in the logs if the state of an item changes "
          "(from ping check success to error or any content check state change)."));
    box->Add(m_ChoStateChangedWarning, 0, wxALL, 5);

    auto* size = new wxBoxSizer(wxHORIZONTAL);
    m_ChkSizeWarning =
        NewCheckBox(b, ZVN_ID(ID_CHK_SIZE_WARNING), _("Issue a (log) warning if size of item is less than:"));
    m_ChkSizeWarning->SetToolTip(
        _("Enable to issue a warning in the logs if the size of an item becomes very "
          "small (below a certain amount of bytes). This can happen in case a page has "
          "changed its address and you actually receive an error instead of the page."));
    m_SpnSizeWarning = NewSpinCtrl(b, ZVN_ID(ID_SPN_SIZE_WARNING), 1, 1024, 16);
    m_SpnSizeWarning->SetToolTip(_("The smallest acceptable number of bytes."));
    // The number of bytes and the interpreter box both depend on the size warning.
    // OnChkSizeWarning and LoadCheckPage switch the two together.
    m_SpnSizeWarning->Disable();
    m_LblSizeWarning = NewStaticText(b, ZVN_ID(ID_LBL_SIZE_WARNING), _("bytes. "));
    m_ChkSizeWarningInterpreter =
        NewCheckBox(b, ZVN_ID(ID_CHK_SIZE_WARNING_INTERPRETER), _("Include interpreter"), true);
    m_ChkSizeWarningInterpreter->SetToolTip(_(
        "When using the content interpreter, the size of the interpreted value can become quite small (e.g. "
        "a "
        "single number). In that case - to avoid irrelevant warnings - disable the warning for such type of "
        "checks."));
    m_ChkSizeWarningInterpreter->Disable();
    size->Add(m_ChkSizeWarning, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    size->Add(m_SpnSizeWarning, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    size->Add(m_LblSizeWarning, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(size, 0, wxALL, 5);
    // What the warning covers, below it and indented.
    box->Add(m_ChkSizeWarningInterpreter, 0, wxLEFT, 25);
    box->AddSpacer(5);

    auto* change = new wxBoxSizer(wxHORIZONTAL);
    // Also a check box, whereas the two members below that extend its name are real choices. It
    // decides whether those two can be used.
    m_ChoSizeChangedWarning =
        NewCheckBox(b, ZVN_ID(ID_CHO_SIZE_CHANGED_WARNING), _("Issue a (log) warning if size of item:"));
    m_ChoSizeChangedWarning->SetToolTip(_(
        "Enable to issue a warning in the logs if the size of an item changes relative to the previous check "
        "(size is less than certain percent). This can happen in case a page has changed its address and you "
        "actually receive an error instead of the page."));
    // The order matters: this choice is loaded and written by index, so moving an entry would
    // change the meaning of a setting already stored. The initial index 1 selects "decreases more
    // than".
    const wxString types[] = {_("increases more than"), _("decreases more than"), _("changes more than")};
    m_ChoSizeChangedWarningType =
        NewChoice(b, ZVN_ID(ID_CHO_SIZE_CHANGED_WARNING_TYPE), wxArrayString(3, types), 1);
    m_ChoSizeChangedWarningType->SetToolTip(
        _("Whether an increase, a decrease or both trigger the warning."));
    m_ChoSizeChangedWarningType->Disable();
    wxArrayString amounts;
    // The format is translatable, and a translation has to keep the single %d and the doubled
    // percent sign, which prints as one. For 10 the untranslated format gives "10%".
    for (int percent : {5, 10, 25, 50, 75})
        amounts.Add(wxString::Format(_("%d%%"), percent)); // "10 %" in German
    // Index 3 is the fourth entry, 50 percent. StoreCheckPage passes on the position in this list
    // and not the percentage, so adding, removing or moving an entry also affects how the setting
    // is stored.
    m_ChoSizeChangedWarningAmount = NewChoice(b, ZVN_ID(ID_CHO_SIZE_CHANGED_WARNING_AMOUNT), amounts, 3);
    m_ChoSizeChangedWarningAmount->SetToolTip(_("The percentage of the change."));
    m_ChoSizeChangedWarningAmount->Disable();
    change->Add(m_ChoSizeChangedWarning, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    change->Add(m_ChoSizeChangedWarningType, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    change->Add(m_ChoSizeChangedWarningAmount, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(change, 0, wxALL, 5);

    auto* limit = new wxBoxSizer(wxHORIZONTAL);
    m_ChkLimitSequentialChecks = NewCheckBox(b, ZVN_ID(ID_CHK_LIMIT_SEQUENTIAL_CHECKS),
                                             _("Limit sequential checks to a broken host to a maximum of:"));
    m_ChkLimitSequentialChecks->SetToolTip(_(
        "If a host is broken and different items / pages are checked on the same host, these checks will all "
        "fail, obviously. This option allows not to do any further checks to the same host in such cases "
        "(until "
        "the next interval) to reduce the delay that is caused otherwise."));
    m_SpnLimitSequentialChecks = NewSpinCtrl(b, ZVN_ID(ID_SPN_LIMIT_SEQUENTIAL_CHECKS), 1, 1024, 8);
    m_SpnLimitSequentialChecks->SetToolTip(_("The number of sequential calls to the same host."));
    m_SpnLimitSequentialChecks->Disable();
    limit->Add(m_ChkLimitSequentialChecks, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    limit->Add(m_SpnLimitSequentialChecks, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    limit->Add(Label(b, _("calls.")), 0, wxALIGN_CENTER_VERTICAL);
    box->Add(limit, 0, wxALL, 5);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 1, wxALL | wxEXPAND, 5);
    // The panel takes ownership of the outer sizer, which owns the sizers nested in it, so none of
    // them is deleted here.
    p->SetSizer(sizer);
    return p;
}

// Sets the seven controls that depend on the three interval check boxes, following the rules in
// IntervalEnabling. The states come in as arguments, so a handler can pass the new state from its
// event and LoadCheckPage the loaded ones. The box that enables the checks is not among the seven,
// so it stays usable for switching them on again.
void ConfigDlg::ApplyIntervalEnabling(bool enableChecks, bool retry, bool retryLimit)
{
    const IntervalEnabling on = IntervalEnabling::For(enableChecks, retry, retryLimit);
    m_SldMinutes->Enable(on.sliders);
    m_SldHours->Enable(on.sliders);
    m_SldDays->Enable(on.sliders);
    m_ChkEnableRetry->Enable(on.retryBox);
    m_SpnRetryMinutes->Enable(on.retryMinutes);
    m_ChkEnableRetryLimit->Enable(on.retryLimitBox);
    m_SpnRetryAmount->Enable(on.retryAmount);
}

// Fills the page from the config manager; the controls must exist by then. Setting a wxCheckBox
// from code sends no event, so the handlers do not run and the dependent controls are enabled or
// disabled here explicitly, after the box they depend on has been loaded. There is one way out,
// and it returns true.
bool ConfigDlg::LoadCheckPage()
{
    AppConfigManager* store = AppConfigManager::Instance();
    LoadCheckBox(m_ChkEnableChecks, store->GetIntervalEnableChecks());
    long days = 0;
    long hours = 0;
    long minutes = 0;
    // The interval is shown only when all three parts are stored.
    if (store->GetIntervalDaysHoursMinutes(days, hours, minutes))
    {
        LoadSlider(m_SldDays, m_LblDaysValue, days);
        LoadSlider(m_SldHours, m_LblHoursValue, hours);
        LoadSlider(m_SldMinutes, m_LblMinutesValue, minutes);
    }
    LoadCheckBox(m_ChkEnableRetry, store->GetIntervalEnableRetry());
    // Shared by several getters below, so each result has to be used before the next getter is
    // called.
    long value = 0;
    // The getter is called in a statement of its own because C++ does not fix the order in which
    // arguments are evaluated. Inside the LoadSpinCtrl call, value could be read before the getter
    // had filled it.
    const bool hasRetryMinutes = store->GetIntervalRetryMinutes(value);
    LoadSpinCtrl(m_SpnRetryMinutes, hasRetryMinutes, value);
    LoadCheckBox(m_ChkEnableRetryLimit, store->GetIntervalEnableRetryLimit());
    const bool hasRetryAmount = store->GetIntervalRetryAmount(value);
    LoadSpinCtrl(m_SpnRetryAmount, hasRetryAmount, value);
    // Has to follow the loading of all three boxes, since it reads their state back from the
    // controls.
    ApplyIntervalEnabling(m_ChkEnableChecks->GetValue(), m_ChkEnableRetry->GetValue(),
                          m_ChkEnableRetryLimit->GetValue());

    LoadCheckBox(m_ChkStartupDelay, store->GetIntervalStartupDelay());
    m_SldStartupDelay->Enable(m_ChkStartupDelay->GetValue());
    LoadSlider(m_SldStartupDelay, m_LblStartupDelayValue, store->GetIntervalStartupDelayValue());
    // This getter returns the number itself and reports no separate success flag, so the flag is
    // simply true. The byte limit and the sequential limit below work the same way.
    LoadSpinCtrl(m_SpnThreads, true, store->GetIntervalThreads());

    LoadCheckBox(m_ChkSizeWarning, store->GetIntervalSizeWarning());
    m_SpnSizeWarning->Enable(m_ChkSizeWarning->GetValue());
    m_ChkSizeWarningInterpreter->Enable(m_ChkSizeWarning->GetValue());
    LoadSpinCtrl(m_SpnSizeWarning, true, store->GetIntervalSizeWarningBytes());
    LoadCheckBox(m_ChkSizeWarningInterpreter, store->GetIntervalSizeWarningInterpreter());
    LoadCheckBox(m_ChoStateChangedWarning, store->GetIntervalStateChangedWarning());

    LoadCheckBox(m_ChoSizeChangedWarning, store->GetIntervalSizeChangedWarning());
    m_ChoSizeChangedWarningType->Enable(m_ChoSizeChangedWarning->GetValue());
    m_ChoSizeChangedWarningAmount->Enable(m_ChoSizeChangedWarning->GetValue());
    const bool hasType = store->GetIntervalSizeChangedWarningType(value);
    // The stored type is a position in the list, while the amount below is looked up by its value
    // and also needs its setting key.
    LoadIndexChoice(m_ChoSizeChangedWarningType, hasType, value);
    const bool hasAmount = store->GetIntervalSizeChangedWarningAmount(value);
    LoadValueChoice(m_ChoSizeChangedWarningAmount, hasAmount, value, K::IntervalSizeChangedWarningAmount);

    LoadCheckBox(m_ChkLimitSequentialChecks, store->GetIntervalLimitSequentialChecks());
    m_SpnLimitSequentialChecks->Enable(m_ChkLimitSequentialChecks->GetValue());
    LoadSpinCtrl(m_SpnLimitSequentialChecks, true, store->GetIntervalLimitSequentialChecksAmount());
    return true;
}

// Writes the page's settings through the writer, reading them from the controls and not from the
// value labels. Disabled controls are written as well, so an option that is switched off keeps its
// number: with retries off and 15 minutes set, the 15 is still stored.
void ConfigDlg::StoreCheckPage(SettingsWriter& writer)
{
    // Must come before the writes, or it would remove what they have just stored. As the whole
    // group is cleared, a new setting in it also needs a write below, or saving this page would
    // drop it.
    writer.DeleteGroup("/Interval");
    writer.WriteCheckBox(K::IntervalEnableChecks.key, m_ChkEnableChecks);
    writer.WriteSlider(K::IntervalMinutes.key, m_SldMinutes);
    writer.WriteSlider(K::IntervalHours.key, m_SldHours);
    writer.WriteSlider(K::IntervalDays.key, m_SldDays);
    writer.WriteCheckBox(K::IntervalEnableRetry.key, m_ChkEnableRetry);
    writer.WriteSpinCtrl(K::IntervalRetryMinutes.key, m_SpnRetryMinutes);
    writer.WriteCheckBox(K::IntervalEnableRetryLimit.key, m_ChkEnableRetryLimit);
    writer.WriteSpinCtrl(K::IntervalRetryAmount.key, m_SpnRetryAmount);
    writer.WriteCheckBox(K::IntervalStartupDelay.key, m_ChkStartupDelay);
    writer.WriteSlider(K::IntervalStartupDelayValue.key, m_SldStartupDelay);
    writer.WriteSpinCtrl(K::IntervalThreads.key, m_SpnThreads);
    writer.WriteCheckBox(K::IntervalSizeWarning.key, m_ChkSizeWarning);
    writer.WriteSpinCtrl(K::IntervalSizeWarningBytes.key, m_SpnSizeWarning);
    writer.WriteCheckBox(K::IntervalSizeWarningInterpreter.key, m_ChkSizeWarningInterpreter);
    writer.WriteCheckBox(K::IntervalStateChangedWarning.key, m_ChoStateChangedWarning);
    writer.WriteCheckBox(K::IntervalSizeChangedWarning.key, m_ChoSizeChangedWarning);
    writer.WriteIndexChoice(K::IntervalSizeChangedWarningType.key, m_ChoSizeChangedWarningType);
    // This one goes through the config manager's setter, whose result is handed to the writer. The
    // argument is the selected position, for example 3 for 50 percent, and wxNOT_FOUND (-1) if
    // nothing is selected.
    writer.Record(AppConfigManager::Instance()->SetIntervalSizeChangedWarningAmount(
        m_ChoSizeChangedWarningAmount->GetSelection()));
    writer.WriteCheckBox(K::IntervalLimitSequentialChecks.key, m_ChkLimitSequentialChecks);
    writer.WriteSpinCtrl(K::IntervalLimitSequentialChecksAmount.key, m_SpnLimitSequentialChecks);
}

// Takes the new state of its own box from the event and the other two from their controls, then
// has all interval controls set again. The next two handlers do the same for their boxes.
void ConfigDlg::OnChkEnableChecks(wxCommandEvent& event)
{
    ApplyIntervalEnabling(event.IsChecked(), m_ChkEnableRetry->GetValue(), m_ChkEnableRetryLimit->GetValue());
}

void ConfigDlg::OnChkEnableRetry(wxCommandEvent& event)
{
    ApplyIntervalEnabling(m_ChkEnableChecks->GetValue(), event.IsChecked(),
                          m_ChkEnableRetryLimit->GetValue());
}

void ConfigDlg::OnChkEnableRetryLimit(wxCommandEvent& event)
{
    ApplyIntervalEnabling(m_ChkEnableChecks->GetValue(), m_ChkEnableRetry->GetValue(), event.IsChecked());
}

// Repeats at run time what LoadCheckPage does after loading the box; a further dependent control
// would have to be added in both places. The same goes for the three handlers that follow.
void ConfigDlg::OnChkStartupDelay(wxCommandEvent& event)
{
    m_SldStartupDelay->Enable(event.IsChecked());
}

void ConfigDlg::OnChkSizeWarning(wxCommandEvent& event)
{
    m_SpnSizeWarning->Enable(event.IsChecked());
    m_ChkSizeWarningInterpreter->Enable(event.IsChecked());
}

void ConfigDlg::OnChoSizeChangedWarning(wxCommandEvent& event)
{
    m_ChoSizeChangedWarningType->Enable(event.IsChecked());
    m_ChoSizeChangedWarningAmount->Enable(event.IsChecked());
}

void ConfigDlg::OnChkLimitSequentialChecks(wxCommandEvent& event)
{
    m_SpnLimitSequentialChecks->Enable(event.IsChecked());
}

// Shows the position while the slider moves, for example "45". The label is for display only, as
// StoreCheckPage reads the slider itself. The handlers for hours, days and the start-up delay work
// alike, each with its own label.
void ConfigDlg::OnSldMinutesScroll(wxScrollEvent& event)
{
    m_LblMinutesValue->SetLabel(wxString::Format("%d", event.GetPosition()));
}

void ConfigDlg::OnSldHoursScroll(wxScrollEvent& event)
{
    m_LblHoursValue->SetLabel(wxString::Format("%d", event.GetPosition()));
}

void ConfigDlg::OnSldDaysScroll(wxScrollEvent& event)
{
    m_LblDaysValue->SetLabel(wxString::Format("%d", event.GetPosition()));
}

void ConfigDlg::OnSldStartupDelayScroll(wxScrollEvent& event)
{
    m_LblStartupDelayValue->SetLabel(wxString::Format("%d", event.GetPosition()));
}

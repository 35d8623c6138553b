// The "Check" page: what it shows for stored, missing and out-of-range
// values, what OK then stores, and the enabling chains of its boxes.
#include <gtest/gtest.h>
#include <wx/slider.h>

#include "ConfigDlgFixture.h"
#include "IntervalEnabling.h"
#include "ModalDialogDriver.h"
#include "WindowDriver.h"

namespace
{
// Writes chosen keys into the Interval group, opens the settings dialog over them and checks the
// controls by name through a window driver. OpenOn clears the group, stores the case's keys and
// opens the dialog, so it has to come before a test touches the dialog member; OkAndStoredInterval
// ends a round by clicking OK, collecting what was written and destroying the dialog. The value
// tests go from store to control and back to store, the enabling tests look at the controls, and
// one test checks the rule of the chain on IntervalEnabling without opening the dialog.
class ConfigDlgCheckPageTest : public ConfigDlgFixture
{
protected:
    // Opens the dialog over a fresh Interval group, confirms it with OK and
    // returns the stored group.
    void OpenOn(const Stored& stored)
    {
        // OK writes the whole group, so keys left from an earlier round would spoil the cases
        // about missing keys. The deletion has to come before Store, or it would take the case's
        // own keys with it.
        settings->Config()->DeleteGroup("/Interval");
        Store(stored);
        dialog = Open();
    }

    // Clicks OK from inside the modal loop and gathers what is then stored in the group. The
    // dialog is destroyed at the end, so drivers and control pointers made for it must not be used
    // afterwards.
    Entries OkAndStoredInterval()
    {
        ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
        Entries interval;
        // The prefix has 10 characters, so Mid(10) turns "/Interval/Days" into "Days", the form
        // the expected maps use.
        for (const auto& [key, value] : AllEntries(settings->Config()))
            if (key.StartsWith("/Interval/"))
                interval[key.Mid(10)] = value;
        DestroyWindow(dialog);
        dialog = nullptr;
        return interval;
    }

    // Null until OpenOn and again after OkAndStoredInterval. A test that destroys the dialog
    // itself has to call OpenOn before it uses this again.
    ConfigDlg* dialog = nullptr;
};

// Whether each window inside the dialog is enabled, depth first.
std::vector<bool> EnabledStates(wxWindow* window)
{
    std::vector<bool> states;
    for (wxWindow* child : window->GetChildren())
    {
        // IsThisEnabled reads the window's own flag, while IsEnabled would also report a child as
        // disabled because its parent is. A child comes before its descendants and the window
        // passed in is left out, so two results compare place by place as long as no window is
        // added or removed.
        states.push_back(child->IsThisEnabled());
        const std::vector<bool> inner = EnabledStates(child);
        states.insert(states.end(), inner.begin(), inner.end());
    }
    return states;
}

// Control name → the value the driver reads from it.
using Shown = std::vector<std::pair<const char*, wxString>>;

// What OK writes when no key was stored. The tests compare the entire map, so a missing or an
// additional key fails just as a wrong value does. The size-change amount is stored as the value
// 50, not as the index 3 that its choice shows.
const std::map<wxString, wxString> kDefaultsStored = {
    {"EnableChecks", "1"},
    {"Minutes", "0"},
    {"Hours", "0"},
    {"Days", "1"},
    {"EnableRetry", "0"},
    {"RetryMinutes", "15"},
    {"EnableRetryLimit", "0"},
    {"RetryAmount", "3"},
    {"StartupDelay", "0"},
    {"StartupDelayValue", "5"},
    {"Threads", "1"},
    {"SizeWarning", "0"},
    {"SizeWarningBytes", "16"},
    {"SizeWarningInterpreter", "1"},
    {"StateChangedWarning", "0"},
    {"SizeChangedWarning", "0"},
    {"SizeChangedWarningType", "1"},
    {"SizeChangedWarningAmount", "50"},
    {"LimitSequentialChecks", "0"},
    {"LimitSequentialChecksAmount", "8"},
};
} // namespace

// Checks the controls before OK and the group after it, so a value that the page corrects on
// loading is seen both as shown and as written back.
TEST_F(ConfigDlgCheckPageTest, ShowsStoredValuesAndStoresWhatItShows)
{
    struct Case
    {
        const char* what;
        Stored stored;
        // Names only the controls a case is about; the others are not checked on screen, though
        // their stored values are.
        Shown shown;
        Entries changed; // stored after OK where it differs from the defaults
    };
    // Unusable values are corrected in different ways. A spin value outside its range gives the
    // default: 500 retry minutes become 15, 9 threads become 1. The three interval keys count
    // together, so Days 3 and Hours 4 without Minutes give 1, 0 and 0, while Days 45 in a full set
    // is cut to the slider's end, 30. The amount 30 is not in the table and becomes 25, the entry
    // at index 2.
    const Case cases[] = {
        {"no keys at all",
         {},
         {{"ID_CHK_ENABLE_CHECKS", "1"},
          {"ID_SLD_MINUTES", "0"},
          {"ID_SLD_HOURS", "0"},
          {"ID_SLD_DAYS", "1"},
          {"ID_LBL_DAYS_VALUE", "1"},
          {"ID_SPN_RETRY_MINUTES", "15"},
          {"ID_SPN_RETRY_AMOUNT", "3"},
          {"ID_SLD_STARTUP_DELAY", "5"},
          {"ID_LBL_STARTUP_DELAY_VALUE", "5"},
          {"ID_SPN_THREADS", "1"},
          {"ID_SPN_SIZE_WARNING", "16"},
          {"ID_CHK_SIZE_WARNING_INTERPRETER", "1"},
          {"ID_CHO_SIZE_CHANGED_WARNING_TYPE", "1"},
          {"ID_CHO_SIZE_CHANGED_WARNING_AMOUNT", "3"},
          {"ID_SPN_LIMIT_SEQUENTIAL_CHECKS", "8"}},
         {}},
        {"one part of the interval missing",
         {{"/Interval/Days", "3"}, {"/Interval/Hours", "4"}},
         {{"ID_SLD_DAYS", "1"}, {"ID_SLD_HOURS", "0"}, {"ID_SLD_MINUTES", "0"}, {"ID_LBL_HOURS_VALUE", "0"}},
         {}},
        {"the whole interval, all three at 0 accepted",
         {{"/Interval/Days", "0"}, {"/Interval/Hours", "0"}, {"/Interval/Minutes", "0"}},
         {{"ID_SLD_DAYS", "0"}, {"ID_LBL_DAYS_VALUE", "0"}},
         {{"Days", "0"}}},
        {"retry minutes below and above the spin",
         {{"/Interval/RetryMinutes", "0"}, {"/Interval/RetryAmount", "11"}},
         {{"ID_SPN_RETRY_MINUTES", "15"}, {"ID_SPN_RETRY_AMOUNT", "3"}},
         {}},
        {"retry minutes 500", {{"/Interval/RetryMinutes", "500"}}, {{"ID_SPN_RETRY_MINUTES", "15"}}, {}},
        {"values at the spins' limits",
         {{"/Interval/RetryMinutes", "120"}, {"/Interval/RetryAmount", "1"}, {"/Interval/Threads", "8"}},
         {{"ID_SPN_RETRY_MINUTES", "120"}, {"ID_SPN_RETRY_AMOUNT", "1"}, {"ID_SPN_THREADS", "8"}},
         {{"RetryMinutes", "120"}, {"RetryAmount", "1"}, {"Threads", "8"}}},
        {"size warning bytes out of range, threads out of range",
         {{"/Interval/SizeWarningBytes", "2000"},
          {"/Interval/Threads", "9"},
          {"/Interval/StartupDelayValue", "0"}},
         {{"ID_SPN_SIZE_WARNING", "16"}, {"ID_SPN_THREADS", "1"}, {"ID_SLD_STARTUP_DELAY", "5"}},
         {}},
        {"amount not in the table, type beyond the entries",
         {{"/Interval/SizeChangedWarningAmount", "30"}, {"/Interval/SizeChangedWarningType", "7"}},
         {{"ID_CHO_SIZE_CHANGED_WARNING_AMOUNT", "2"}, {"ID_CHO_SIZE_CHANGED_WARNING_TYPE", "1"}},
         {{"SizeChangedWarningAmount", "25"}}},
        {"amount and type from the table",
         {{"/Interval/SizeChangedWarningAmount", "5"}, {"/Interval/SizeChangedWarningType", "0"}},
         {{"ID_CHO_SIZE_CHANGED_WARNING_AMOUNT", "0"}, {"ID_CHO_SIZE_CHANGED_WARNING_TYPE", "0"}},
         {{"SizeChangedWarningAmount", "5"}, {"SizeChangedWarningType", "0"}}},
        {"a slider value beyond its range is shown and stored at the slider's end",
         {{"/Interval/Days", "45"}, {"/Interval/Hours", "1"}, {"/Interval/Minutes", "2"}},
         {{"ID_SLD_DAYS", "30"}, {"ID_LBL_DAYS_VALUE", "30"}, {"ID_LBL_MINUTES_VALUE", "2"}},
         {{"Days", "30"}, {"Hours", "1"}, {"Minutes", "2"}}},
        {"boxes off by their keys",
         {{"/Interval/EnableChecks", "0"}, {"/Interval/SizeWarningInterpreter", "0"}},
         {{"ID_CHK_ENABLE_CHECKS", "0"}, {"ID_CHK_SIZE_WARNING_INTERPRETER", "0"}},
         {{"EnableChecks", "0"}, {"SizeWarningInterpreter", "0"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OpenOn(c.stored);
        WindowDriver ui(dialog);
        for (const auto& [name, value] : c.shown)
            EXPECT_EQ(value, ui.Value(name)) << name;
        // Starts from a copy of the defaults and replaces only what the case names. An empty list
        // therefore means that OK writes defaults over the unusable values, such as Days 1 over a
        // stored 3.
        Entries expected = kDefaultsStored;
        for (const auto& [key, value] : c.changed)
            expected[key] = value;
        // Has to be the last step of a round, since it destroys the dialog that ui reads from.
        EXPECT_EQ(expected, OkAndStoredInterval());
    }
}

// Looks at the states after loading alone: no box is clicked, so a page that updated its controls
// only when a box changes would fail here.
TEST_F(ConfigDlgCheckPageTest, LoadingSetsTheEnabledStatesOfTheChains)
{
    struct Case
    {
        Stored stored;
        std::vector<const char*> enabled;
        std::vector<const char*> disabled;
    };
    // With no keys the checks are on and the retry is off, so the retry box can be used but
    // nothing behind it. The third case stores ticks for the retry and its limit under
    // switched-off checks: the first box of the chain overrides the stored ticks of the later
    // ones.
    const Case cases[] = {
        {{},
         {"ID_SLD_MINUTES", "ID_SLD_HOURS", "ID_SLD_DAYS", "ID_CHK_ENABLE_RETRY"},
         {"ID_SPN_RETRY_MINUTES", "ID_CHK_ENABLE_RETRY_LIMIT", "ID_SPN_RETRY_AMOUNT", "ID_SLD_STARTUP_DELAY",
          "ID_SPN_SIZE_WARNING", "ID_CHK_SIZE_WARNING_INTERPRETER", "ID_CHO_SIZE_CHANGED_WARNING_TYPE",
          "ID_CHO_SIZE_CHANGED_WARNING_AMOUNT", "ID_SPN_LIMIT_SEQUENTIAL_CHECKS"}},
        {{{"/Interval/EnableChecks", "0"}, {"/Interval/EnableRetry", "0"}},
         {},
         {"ID_SLD_MINUTES", "ID_SLD_DAYS", "ID_CHK_ENABLE_RETRY", "ID_SPN_RETRY_MINUTES"}},
        {{{"/Interval/EnableChecks", "0"},
          {"/Interval/EnableRetry", "1"},
          {"/Interval/EnableRetryLimit", "1"}},
         {},
         {"ID_CHK_ENABLE_RETRY", "ID_SPN_RETRY_MINUTES", "ID_CHK_ENABLE_RETRY_LIMIT", "ID_SPN_RETRY_AMOUNT"}},
        {{{"/Interval/EnableRetry", "1"}},
         {"ID_SPN_RETRY_MINUTES", "ID_CHK_ENABLE_RETRY_LIMIT"},
         {"ID_SPN_RETRY_AMOUNT"}},
        {{{"/Interval/EnableRetry", "1"},
          {"/Interval/EnableRetryLimit", "1"},
          {"/Interval/StartupDelay", "1"},
          {"/Interval/SizeWarning", "1"},
          {"/Interval/SizeChangedWarning", "1"},
          {"/Interval/LimitSequentialChecks", "1"}},
         {"ID_SPN_RETRY_AMOUNT", "ID_SLD_STARTUP_DELAY", "ID_SPN_SIZE_WARNING",
          "ID_CHK_SIZE_WARNING_INTERPRETER", "ID_CHO_SIZE_CHANGED_WARNING_TYPE",
          "ID_CHO_SIZE_CHANGED_WARNING_AMOUNT", "ID_SPN_LIMIT_SEQUENTIAL_CHECKS"},
         {}},
    };
    for (const Case& c : cases)
    {
        OpenOn(c.stored);
        WindowDriver ui(dialog);
        for (const char* name : c.enabled)
            EXPECT_TRUE(ui.Enabled(name)) << name;
        for (const char* name : c.disabled)
            EXPECT_FALSE(ui.Enabled(name)) << name;
        // Ends the round without OK, as only the loaded state matters here; the next OpenOn
        // replaces the pointer.
        DestroyWindow(dialog);
    }
}

// Runs the rule by itself over the eight combinations of the three boxes, including those that the
// dialog cases leave out.
TEST_F(ConfigDlgCheckPageTest, TheIntervalChainAsATruthTable)
{
    for (int bits = 0; bits < 8; ++bits)
    {
        // Bit 0 is checks, bit 1 retry and bit 2 limit. For bits = 5 checks and limit are set
        // without retry, so the sliders and the retry box are on, while the retry minutes, the
        // limit box and the amount are off.
        const bool checks = bits & 1, retry = bits & 2, limit = bits & 4;
        const IntervalEnabling on = IntervalEnabling::For(checks, retry, limit);
        EXPECT_EQ(checks, on.sliders) << bits;
        EXPECT_EQ(checks, on.retryBox) << bits;
        EXPECT_EQ(checks && retry, on.retryMinutes) << bits;
        EXPECT_EQ(checks && retry, on.retryLimitBox) << bits;
        EXPECT_EQ(checks && retry && limit, on.retryAmount) << bits;
    }
}

TEST_F(ConfigDlgCheckPageTest, BoxesSwitchTheirControlsAndKeepTheirValues)
{
    // Both retry boxes start ticked so that the whole chain is enabled at first. The 33 differs
    // from the default 15, so a value reset along the way would be noticed.
    OpenOn({{"/Interval/EnableRetry", "1"},
            {"/Interval/EnableRetryLimit", "1"},
            {"/Interval/RetryMinutes", "33"}});
    WindowDriver ui(dialog);
    const std::vector<const char*> chain = {"ID_SLD_MINUTES",       "ID_SLD_HOURS",
                                            "ID_SLD_DAYS",          "ID_CHK_ENABLE_RETRY",
                                            "ID_SPN_RETRY_MINUTES", "ID_CHK_ENABLE_RETRY_LIMIT",
                                            "ID_SPN_RETRY_AMOUNT"};
    // Unticking the first box disables the seven controls behind it, two of which are boxes
    // themselves and must keep their ticks.
    ui.SetCheck("ID_CHK_ENABLE_CHECKS", false);
    for (const char* name : chain)
        EXPECT_FALSE(ui.Enabled(name)) << name;
    EXPECT_EQ("33", ui.Value("ID_SPN_RETRY_MINUTES"));
    // The full chain comes back only because the retry and limit boxes stayed ticked while they
    // were disabled.
    ui.SetCheck("ID_CHK_ENABLE_CHECKS", true);
    for (const char* name : chain)
        EXPECT_TRUE(ui.Enabled(name)) << name;
    // Now the chain is taken apart from its far end: the limit box switches off the amount, then
    // the retry box switches off the minutes and the limit box.
    ui.SetCheck("ID_CHK_ENABLE_RETRY_LIMIT", false);
    EXPECT_FALSE(ui.Enabled("ID_SPN_RETRY_AMOUNT"));
    ui.SetCheck("ID_CHK_ENABLE_RETRY", false);
    EXPECT_FALSE(ui.Enabled("ID_SPN_RETRY_MINUTES"));
    EXPECT_FALSE(ui.Enabled("ID_CHK_ENABLE_RETRY_LIMIT"));

    // Boxes outside the chain, each with the controls that follow it. ID_CHO_SIZE_CHANGED_WARNING
    // is ticked like the others in spite of the CHO in its name.
    const std::pair<const char*, std::vector<const char*>> singles[] = {
        {"ID_CHK_STARTUP_DELAY", {"ID_SLD_STARTUP_DELAY"}},
        {"ID_CHK_SIZE_WARNING", {"ID_SPN_SIZE_WARNING", "ID_CHK_SIZE_WARNING_INTERPRETER"}},
        {"ID_CHO_SIZE_CHANGED_WARNING",
         {"ID_CHO_SIZE_CHANGED_WARNING_TYPE", "ID_CHO_SIZE_CHANGED_WARNING_AMOUNT"}},
        {"ID_CHK_LIMIT_SEQUENTIAL_CHECKS", {"ID_SPN_LIMIT_SEQUENTIAL_CHECKS"}},
    };
    // The keys of these boxes are missing, so they load unticked; true, false, true then covers
    // the first tick, the untick and a repeated tick.
    for (const auto& [box, dependents] : singles)
        for (bool tick : {true, false, true})
        {
            ui.SetCheck(box, tick);
            for (const char* name : dependents)
                EXPECT_EQ(tick, ui.Enabled(name)) << box << " → " << name;
        }

    // The state-change warning switches nothing.
    const std::vector<bool> before = EnabledStates(dialog);
    // The snapshot spans the entire dialog, so a change in a control not named in this test would
    // be seen too.
    ui.SetCheck("ID_CHO_STATE_CHANGED_WARNING", true);
    EXPECT_EQ(before, EnabledStates(dialog));
}

// Setting a slider from code raises no scroll event, so the test builds the events of a drag
// itself and compares the label after each one.
TEST_F(ConfigDlgCheckPageTest, SlidersShowTheirPositionWhileDragged)
{
    OpenOn({});
    WindowDriver ui(dialog);
    const std::pair<const char*, const char*> sliders[] = {
        {"ID_SLD_MINUTES", "ID_LBL_MINUTES_VALUE"},
        {"ID_SLD_HOURS", "ID_LBL_HOURS_VALUE"},
        {"ID_SLD_DAYS", "ID_LBL_DAYS_VALUE"},
        {"ID_SLD_STARTUP_DELAY", "ID_LBL_STARTUP_DELAY_VALUE"}};
    int position = 3;
    for (const auto& [slider, label] : sliders)
        for (const wxEventType type : {wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_CHANGED})
        {
            auto* control = ui.Find<wxSlider>(slider);
            // Ends the test if the name finds no slider, before the pointer is used.
            ASSERT_NE(nullptr, control);
            // The positions stay within 1 to 10 and move with each event, so a label that stopped
            // following would be left with an old number. Starting from 3, minutes gets 5, 6, 7,
            // hours 8, 9, 10, days 1, 2, 3 and the startup delay 4, 5, 6.
            control->SetValue(++position % 10 + 1);
            wxScrollEvent event(type, control->GetId(), control->GetValue(), wxHORIZONTAL);
            // A scroll event is a command event and can travel up to the parent windows, where the
            // event object still tells which slider it came from.
            event.SetEventObject(control);
            control->ProcessWindowEvent(event);
            EXPECT_EQ(wxString::Format("%d", control->GetValue()), ui.Text(label)) << slider;
        }
    EXPECT_EQ(wxID_OK,
              ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); }));
    // The modal loop has ended but the dialog still exists, so the slider can be read. Days was
    // left at 3 by the last of its events, and that is what OK has to store.
    EXPECT_EQ(ui.Value("ID_SLD_DAYS"), settings->Config()->Read("/Interval/Days", ""));
}

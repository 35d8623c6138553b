// The clean-up of old history: exactly the rows up to the chosen second go,
// in one transaction; the flow's questions, refusals and reports; and its
// date-and-time dialog on a real display (never waiting for a user: the
// dialog is ended from the event loop it runs).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/datectrl.h>
#include <wx/datetime.h>
#include <wx/timectrl.h>

#include "DateTimeSelectDlg.h"
#include "DlgSettings.h"
#include "HistoryCleanUp.h"
#include "HistoryTestSupport.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "ModalDialogDriver.h"
#include "ScriptedDesktop.h"
#include "StateDB.h"

namespace
{
const wxString kCleanGuidA = "{6F708192-0000-4000-8000-00000000000A}";
const wxString kCleanGuidB = "{708192A3-0000-4000-8000-00000000000B}";

// The boundary of the deletions: a row stamped 12:00:00 goes, one stamped 12:00:01 stays.
const wxDateTime kNoon(31, wxDateTime::Jan, 2024, 12, 0, 0);

// Ends the date-and-time dialog with the button after setting its pickers.
ModalDialogDriver::Action Choose(const wxDateTime& day, int hour, int minute, int second, int button)
{
    // Captures by value, because Choose has returned long before the dialog runs this action.
    return [=](wxDialog& shown)
    {
        auto* dialog = dynamic_cast<DateTimeSelectDlg*>(&shown);
        ASSERT_NE(nullptr, dialog) << shown.GetTitle();
        dialog->GetDatePicker()->SetValue(day);
        EXPECT_TRUE(dialog->GetTimePicker()->SetTime(hour, minute, second));
        // Ends the modal loop, with the button's id as the result that the waiting code receives.
        dialog->EndModal(button);
    };
}

// A failed ASSERT leaves only this helper; the calling test goes on.
void SetPickers(DateTimeSelectDlg& dialog, const wxDateTime& day, int hour, int minute, int second)
{
    dialog.GetDatePicker()->SetValue(day);
    ASSERT_TRUE(dialog.GetTimePicker()->SetTime(hour, minute, second));
}

// Gives each test a fresh history database, loaded settings, a captured log and scripted message
// boxes. The tests compare the database file with what the boxes and the log received.
class CleanUpTest : public HistoryTest
{
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        settings = std::make_unique<LoadedSettings>();
        log = std::make_unique<LogCapture>();
        desktop = std::make_unique<ScriptedDesktop>();
        // A fixed screen size makes the dialog's geometry independent of the real display. The
        // place used in the last test ends at 110+520=630 by 80+300=380, well inside 1280x1024.
        DlgSettings::SetScreenSizeSource([] { return wxSize(1280, 1024); });
    }

    void TearDown() override
    {
        // The source is static and would outlast this test, so it is reset here. The helpers then
        // go in the reverse order of their creation, before the base class removes the database
        // object.
        DlgSettings::SetScreenSizeSource(nullptr);
        desktop.reset();
        log.reset();
        settings.reset();
        HistoryTest::TearDown();
    }

    // Checks and pings of two items around noon, plus rows the clean-up
    // never deletes (no time stamp, or one before 1900).
    void FillHistory()
    {
        ASSERT_TRUE(OpenOrInitialise(Db())) << Db().GetLastError();
        // Each of the five stamps is written twice, as a check of item A and as a ping of item B.
        for (const char* time :
             {"2024-01-31 11:59:59", "2024-01-31 12:00:00", "2024-01-31 12:00:01", "", "1899-12-31 23:59:59"})
        {
            ASSERT_TRUE(Db().AddContentEntry(MakeContentEntry(kCleanGuidA, time, "text")));
            ASSERT_TRUE(Db().AddPingEntry(MakePingEntry(kCleanGuidB, time, 1, 100, "::1")));
        }
        // The sixth check and the only one of item B. The totals are now 2 items, 6 checks and 5
        // pings, which the statistics texts below repeat.
        ASSERT_TRUE(Db().AddContentEntry(MakeContentEntry(kCleanGuidB, "2023-06-01 00:00:00", "only old")));
    }

    std::vector<std::string> StatsTimes()
    {
        // Stamps are sorted as text, which for this format is also the order of time, with the
        // empty stamp first. The query opens the file by itself, so it sees committed rows only.
        return QueryFile(DbPath(), "select timestamp from zvn_stats order by 1");
    }
    std::vector<std::string> PingTimes()
    {
        return QueryFile(DbPath(), "select timestamp from zvn_ping order by 1");
    }

    // A moment source that records whether it was asked.
    CleanUpMomentSource Answer(bool confirmed, const wxDateTime& moment)
    {
        return [this, confirmed, moment](wxWindow*, wxDateTime& until)
        {
            ++asked;
            // The moment is filled in even for an unconfirmed answer, so a flow that ignored the
            // return value would delete rows and be noticed.
            until = moment;
            return confirmed;
        };
    }

    std::unique_ptr<LoadedSettings> settings;
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<ScriptedDesktop> desktop;
    int asked = 0;
};

// The ping table before a clean-up. The checks have one row more, 2023-06-01, and are therefore
// compared by their number, 6.
const std::vector<std::string> kAllTimes = {"", "1899-12-31 23:59:59", "2024-01-31 11:59:59",
                                            "2024-01-31 12:00:00", "2024-01-31 12:00:01"};
// What a clean-up at noon leaves in either table: of 6 checks the stamps 2023-06-01, 11:59:59 and
// 12:00:00 go, of 5 pings the last two of these.
const std::vector<std::string> kKeptTimes = {"", "1899-12-31 23:59:59", "2024-01-31 12:00:01"};
} // namespace

TEST_F(CleanUpTest, DeletesExactlyTheRowsUpToTheChosenSecond)
{
    FillHistory();
    wxString error;
    ASSERT_TRUE(DeleteHistoryUntil(kNoon, error)) << error;
    EXPECT_EQ(kKeptTimes, StatsTimes());
    EXPECT_EQ(kKeptTimes, PingTimes());
    // Items keep their rows, and the database stays usable.
    EXPECT_EQ("2", QueryFileValue(DbPath(), "select count(*) from zvn_items"));
    wxString statistics;
    EXPECT_TRUE(Db().GetStatistics(statistics, true));

    // The unset moment deletes nothing.
    EXPECT_FALSE(DeleteHistoryUntil(wxDateTime(), error));
    EXPECT_EQ(kKeptTimes, StatsTimes());
}

TEST_F(CleanUpTest, AFailedDeletionDeletesNothing)
{
    FillHistory();
    // The second table refuses: the first table's rows must come back.
    ASSERT_TRUE(ExecFile(DbPath(), "create trigger keep_pings before delete on zvn_ping "
                                   "begin select raise(abort, 'pings are kept'); end;"));
    // The trigger is stored in the database file, so it stops this direct call and the flow
    // further down alike.
    wxString error;
    EXPECT_FALSE(DeleteHistoryUntil(kNoon, error));
    EXPECT_TRUE(error.StartsWith("Error cleaning items from ping table: ")) << error;
    EXPECT_NE(wxNOT_FOUND, error.Find("pings are kept")) << error;
    // SQLite's abort undoes only the failing statement, not earlier ones in the same transaction.
    // Six checks therefore show that the deletion already done in zvn_stats was rolled back as
    // well.
    EXPECT_EQ(6u, StatsTimes().size());
    EXPECT_EQ(kAllTimes, PingTimes());
    EXPECT_TRUE(Db().IsAvailable());

    // The flow reports it in red and shows no summary.
    desktop->MessageAnswer(wxYES);
    CleanUpStateDatabase(nullptr, Answer(true, kNoon));
    // The single message is the opening question; a summary would have been the second.
    EXPECT_EQ(1u, desktop->messages.size());
    ASSERT_EQ(1u, log->Entries().size());
    EXPECT_TRUE(log->Entries()[0].text.StartsWith("Error cleaning items from ping table: "));
    EXPECT_EQ(LOG_LEVEL_RED, log->Entries()[0].level);
    EXPECT_EQ(6u, StatsTimes().size());
}

// Takes the exits of the flow one after the other on the same fixture. The message list and the
// asked counter add up over the whole test, so later counts include the earlier steps.
TEST_F(CleanUpTest, FlowStopsWhereTheUserOrTheHistorySaysSo)
{
    // History off: one red line, no question.
    CleanUpStateDatabase(nullptr, Answer(true, kNoon));
    ASSERT_EQ(1u, log->Entries().size());
    EXPECT_EQ("State database is not available (error during initialisation).", log->Entries()[0].text);
    EXPECT_EQ(LOG_LEVEL_RED, log->Entries()[0].level);
    EXPECT_TRUE(desktop->messages.empty());
    EXPECT_EQ(0, asked);

    FillHistory();
    // Drops the red line of the first step, so that the count at the end covers only what follows.
    log->Clear();
    // The question shows the statistics; No (or closing it) ends the flow
    // quietly.
    for (const int answer : {wxNO, wxCANCEL})
    {
        desktop->MessageAnswer(answer);
        CleanUpStateDatabase(nullptr, Answer(true, kNoon));
    }
    ASSERT_EQ(2u, desktop->messages.size());
    // The row with the empty stamp counts in the totals but not as the oldest one, which is the
    // stamp from 1899.
    EXPECT_EQ("Statistics of the database:\nTotal amount of items/checks/pings: 2/6/5.\n"
              "Oldest/youngest time stamp checks: 1899-12-31 23:59:59/2024-01-31 12:00:01.\n"
              "Oldest/youngest time stamp pings: 1899-12-31 23:59:59/2024-01-31 12:00:01.\n\n"
              "Do you want to clean-up old and obsolete items?",
              desktop->messages[0].message);
    EXPECT_EQ("Zelvanor Question", desktop->messages[0].caption);
    // No is the default button, so confirming the box without a choice deletes nothing.
    EXPECT_EQ(wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, desktop->messages[0].style);
    EXPECT_EQ(0, asked);

    // Cancelled dialog: nothing; no valid moment: a yellow line.
    desktop->MessageAnswer(wxYES);
    CleanUpStateDatabase(nullptr, Answer(false, kNoon));
    desktop->MessageAnswer(wxYES);
    CleanUpStateDatabase(nullptr, Answer(true, wxDateTime()));
    // Only the two runs answered with Yes got as far as asking for a moment.
    EXPECT_EQ(2, asked);
    ASSERT_EQ(1u, log->Entries().size());
    EXPECT_EQ("Unable to retrieve valid date/time from user.", log->Entries()[0].text);
    EXPECT_EQ(LOG_LEVEL_YELLOW, log->Entries()[0].level);
    EXPECT_EQ(6u, StatsTimes().size());
    // Two questions ended quietly and two were answered with Yes: four boxes, none of them a
    // summary.
    EXPECT_EQ(4u, desktop->messages.size());
}

TEST_F(CleanUpTest, DialogPicksTheMomentAndTheSummaryShowsBeforeAndAfter)
{
    FillHistory();
    // Both answers are queued in advance: Yes for the question, OK for the summary after the
    // deletion.
    desktop->MessageAnswer(wxYES);
    desktop->MessageAnswer(wxOK);
    {
        // The driver must exist before the call, which blocks in the modal dialog until the action
        // ends it.
        ModalDialogDriver driver(Choose(kNoon, 12, 0, 0, wxID_OK));
        CleanUpStateDatabase(nullptr);
        EXPECT_EQ(1, driver.Count());
    }

    EXPECT_EQ(kKeptTimes, PingTimes());
    EXPECT_EQ(kKeptTimes, StatsTimes());
    ASSERT_EQ(2u, desktop->messages.size());
    // Checks fall from 6 to 3 and pings from 5 to 3, while the items stay at 2. The oldest and
    // youngest stamps don't change, since the row from 1899 is never deleted and 12:00:01 lies
    // after the chosen moment.
    EXPECT_EQ("Statistics of the database before clean-up:\n"
              "Total amount of items/checks/pings: 2/6/5.\n"
              "Oldest/youngest time stamp checks: 1899-12-31 23:59:59/2024-01-31 12:00:01.\n"
              "Oldest/youngest time stamp pings: 1899-12-31 23:59:59/2024-01-31 12:00:01.\n\n"
              "...and after clean-up:\n"
              "Total amount of items/checks/pings: 2/3/3.\n"
              "Oldest/youngest time stamp checks: 1899-12-31 23:59:59/2024-01-31 12:00:01.\n"
              "Oldest/youngest time stamp pings: 1899-12-31 23:59:59/2024-01-31 12:00:01.\n",
              desktop->messages[1].message);
    EXPECT_EQ("Zelvanor Information", desktop->messages[1].caption);
    EXPECT_EQ(wxOK | wxICON_INFORMATION, desktop->messages[1].style);
    EXPECT_TRUE(log->Entries().empty());

    // Cancel in the dialog deletes nothing.
    desktop->MessageAnswer(wxYES);
    {
        // Today at 23:59:59 would also take the 12:00:01 rows if it were accepted, so unchanged
        // stamps prove that Cancel was respected.
        ModalDialogDriver driver(Choose(wxDateTime::Today(), 23, 59, 59, wxID_CANCEL));
        CleanUpStateDatabase(nullptr);
        EXPECT_EQ(1, driver.Count());
    }
    EXPECT_EQ(kKeptTimes, StatsTimes());
    EXPECT_EQ(3u, desktop->messages.size());
}

TEST_F(CleanUpTest, DialogCombinesTheDayAndTheTimeAndRemembersItsGeometry)
{
    {
        DateTimeSelectDlg dialog(nullptr);
        EXPECT_EQ("Select date", dialog.GetTitle());
        EXPECT_EQ(ID_DAT_DATE, dialog.GetDatePicker()->GetId());
        EXPECT_EQ(ID_TIM_TIME, dialog.GetTimePicker()->GetId());
        EXPECT_EQ("ID_DAT_DATE", dialog.GetDatePicker()->GetName());
        EXPECT_EQ("ID_TIM_TIME", dialog.GetTimePicker()->GetName());
        // Today at about now.
        EXPECT_EQ(wxDateTime::Today(), wxDateTime(dialog.GetDateTime()).ResetTime());

        // The day is set with a time of its own, 23:59. The result must take 10:30:15 from the
        // time picker and only the date from this value.
        SetPickers(dialog, wxDateTime(15, wxDateTime::Mar, 2023, 23, 59, 0), 10, 30, 15);
        EXPECT_EQ(wxDateTime(15, wxDateTime::Mar, 2023, 10, 30, 15), dialog.GetDateTime());
        // A place is remembered from a dialog that was on the screen.
        dialog.Show();
        dialog.SetSize(110, 80, 520, 300);
    }
    // Built after the first dialog is destroyed at the end of its block, so position and size can
    // only come from what was stored.
    DateTimeSelectDlg again(nullptr);
    EXPECT_EQ(wxPoint(110, 80), again.GetPosition());
    EXPECT_EQ(wxSize(520, 300), again.GetSize());
    long width = 0;
    EXPECT_TRUE(settings->Config()->Read("/DateTimeSelectDlg/FrameW", &width));
    EXPECT_EQ(520, width);
}

// The notification manager: which notices pass the settings, how each kind
// and style is presented and recorded, updates per item, silencing by minute
// ticks, and closing, also of pop-ups whose records were replaced.
#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/weakref.h>

#include "ConfigManager.h"
#include "EventPump.h"
#include "LogCapture.h"
#include "NotificationsFixture.h"
#include "TaskBarTip.h"
#include "TestLimits.h"
#include "WindowDriver.h"
#include "ZVNEventBase.h"

namespace
{
// Adds one lookup to the shared fixture, which supplies the manager, the sink its commands go to
// and the settings.
class TaskBarTipManagerTest : public NotificationsTest
{
protected:
    bool Recorded(const wxString& guid, int kind) const
    {
        // Error and normal notices live in separate maps, both keyed by guid, so one item can hold
        // a record in each. The kind decides which map is searched.
        const auto& notices = TipKinds::IsError(kind) ? manager->ErrorNotices() : manager->NormalNotices();
        return notices.count(guid) != 0;
    }
};

constexpr long kAbsent = -1;

struct FilterCase
{
    long filter; // kAbsent: the key is not stored
    // Adds kinds 1, 3 and 5 where the filter alone drops them: filter 3 goes from "67" to "13567".
    // Kind 5 counts as a failure here although its record goes to the normal map.
    bool failuresPass;
    const char* shownKinds; // the kinds 1 to 7 that are shown, as digits
};

// An absent key reads as the default the store records (1), so that the
// first notice of a fresh settings file is filtered as every later one.
const FilterCase kFilterCases[] = {
    {kAbsent, false, "234567"}, {kAbsent, true, "1234567"}, {0, false, "1234567"}, {1, false, "234567"},
    {1, true, "1234567"},       {2, false, "4567"},         {2, true, "134567"},   {3, false, "67"},
    {3, true, "13567"},         {4, false, "1234567"},      {9, false, "1234567"}, // out of range reads as 0
};
} // namespace

TEST_F(TaskBarTipManagerTest, FiltersPassTheKindsTheSettingsName)
{
    Set("/Misc/ToolTipsType", 2); // records only, nothing on screen
    for (const FilterCase& c : kFilterCases)
    {
        Set("/Misc/ToolTipsFilterErrors", c.failuresPass ? 1 : 0);
        // The cases reuse the same seven guids, so records left from the previous case would count
        // as shown.
        manager->CloseAll();
        wxString shown;
        for (int kind = 1; kind <= 7; ++kind)
        {
            const wxString guid = wxString::Format("00000000-00000000-00000000-0000000%d", kind);
            // An absent key is recorded with its default when read.
            settings->Config()->DeleteEntry("/Misc/ToolTipsFilter");
            // The key is deleted for each kind, not once per case: the first read stores the
            // default, and the later kinds of a kAbsent row would otherwise meet a stored key.
            if (c.filter != kAbsent)
                Set("/Misc/ToolTipsFilter", c.filter);
            manager->ShowTip("result", guid, kind);
            // Digits are added in ascending order, so the text compares directly with shownKinds.
            if (Recorded(guid, kind))
                shown << kind;
        }
        EXPECT_EQ(c.shownKinds, shown) << "filter " << c.filter << ", failures pass " << c.failuresPass;
    }
}

TEST_F(TaskBarTipManagerTest, NoticesAreOffWhenTheSettingSaysSo)
{
    Set("/Misc/ShowToolTips", 0);
    // Kind 3 gets through under the same fixture settings in other tests, so the empty maps here
    // come from the switch alone.
    manager->ShowTip("result", kGuidA, 3);
    EXPECT_TRUE(manager->ErrorNotices().empty());
    EXPECT_TRUE(manager->LiveTips().empty());
}

TEST_F(TaskBarTipManagerTest, EachKindAndStyleIsRecordedAndPresentedAsItsOwn)
{
    AddItem(kGuidA, "Shop & more", "http://127.0.0.1/a");
    ConfigItem item = ConfigManager::Instance()->GetItem(kGuidA);
    // The change is made on a local copy, which has to be put back into the list. With both
    // addresses set, the record must carry the alternative one.
    item.alt_address = "http://127.0.0.1/alt";
    ConfigManager::Instance()->AddOrReplaceItem(item);
    for (long style : {0L, 2L})
        for (int kind = 1; kind <= 7; ++kind)
        {
            SCOPED_TRACE(testing::Message() << "style " << style << ", kind " << kind);
            Set("/Misc/ToolTipsType", style);
            // Every round uses the same guid. Without this, a kind would update the pop-up of the
            // kind before it, and the other map would not be empty below.
            manager->CloseAll();
            manager->ShowTip("a & b", kGuidA, kind);
            // Only kinds 1 and 3 are errors in the records. Kind 5 is filtered as a failure but
            // recorded as a normal notice.
            const bool error = kind == 1 || kind == 3;
            const auto& notices = error ? manager->ErrorNotices() : manager->NormalNotices();
            ASSERT_EQ(1u, notices.count(kGuidA));
            EXPECT_TRUE((error ? manager->NormalNotices() : manager->ErrorNotices()).empty());
            const TaskBarTipInfo& info = notices.at(kGuidA);
            EXPECT_EQ("Zelvanor", info.title);
            // The record holds label text, in which a single ampersand would mark a keyboard
            // shortcut, so it is doubled. On screen it reads "a & b" again, as the labels are
            // checked for below.
            EXPECT_EQ("a && b", info.message);
            EXPECT_EQ("Shop && more", info.description);
            EXPECT_EQ("http://127.0.0.1/alt", info.address);
            EXPECT_EQ(error, info.error);
            EXPECT_EQ(style, info.style);
            EXPECT_FALSE(info.notification);
            // Style 0 opens a pop-up and links it to the record; style 2 keeps the record only,
            // with a null pointer that readers of the map must expect.
            EXPECT_EQ(style == 0, info.tip != nullptr);
            EXPECT_EQ(style == 0 ? 1u : 0u, manager->LiveTips().size());
            if (style == 0)
            {
                EXPECT_TRUE(info.tip->IsShown());
                EXPECT_EQ("a & b", ShownText(info.tip, "ID_LBL_MESSAGE"));
                EXPECT_EQ("Shop & more", ShownText(info.tip, "ID_LBL_DESCRIPTION"));
                EXPECT_EQ(error ? wxColour(255, 196, 196) : wxColour(255, 255, 196),
                          info.tip->GetBackgroundColour());
            }
        }
}

TEST_F(TaskBarTipManagerTest, ASecondNoticeForAnItemUpdatesItsPopUpAndAnErrorOpensAnother)
{
    AddItem(kGuidA, "Page A");
    manager->ShowTip("first", kGuidA, 2);
    ASSERT_EQ(1u, manager->LiveTips().size());
    TaskBarTip* normal = manager->NormalNotices().at(kGuidA).tip;

    // Same item and again no error: the text goes into the open pop-up and no second one appears.
    manager->ShowTip("second", kGuidA, 2);
    EXPECT_EQ(1u, manager->LiveTips().size());
    EXPECT_EQ("second", ShownText(normal, "ID_LBL_MESSAGE"));
    EXPECT_EQ("first", manager->NormalNotices().at(kGuidA).message); // the record keeps its first text

    // An error is looked up in the other map, where this item has no record yet, so a second
    // pop-up opens and the normal one keeps its text and colour.
    manager->ShowTip("broken", kGuidA, 3);
    ASSERT_EQ(2u, manager->LiveTips().size());
    TaskBarTip* error = manager->ErrorNotices().at(kGuidA).tip;
    EXPECT_NE(normal, error);
    EXPECT_EQ(wxColour(255, 196, 196), error->GetBackgroundColour());
    EXPECT_EQ("second", ShownText(normal, "ID_LBL_MESSAGE"));

    // Another item: a pop-up of its own, stacked in the same corner.
    manager->ShowTip("other", kGuidB, 4);
    ASSERT_EQ(3u, manager->LiveTips().size());
    TaskBarTip* other = manager->NormalNotices().at(kGuidB).tip;
    // Only the right edges are compared, because stacking moves a pop-up vertically.
    EXPECT_EQ(normal->GetScreenRect().GetBottomRight().x, other->GetScreenRect().GetBottomRight().x);
}

TEST_F(TaskBarTipManagerTest, NoticesWithoutAnItemOpenAPopUpEachOrShareOneRecord)
{
    manager->ShowTip("one", "", 0);
    manager->ShowTip("two", "", 0);
    // An empty guid cannot tell two notices apart, so these pop-ups are kept in a set of their own
    // and never update each other.
    EXPECT_EQ(2u, manager->GuidlessTips().size());
    EXPECT_TRUE(manager->NormalNotices().empty());
    for (TaskBarTip* tip : manager->GuidlessTips())
    {
        // Both buttons act on an item, and there is none here.
        EXPECT_FALSE(WindowDriver(tip).Shown("ID_BTN_OPEN"));
        EXPECT_FALSE(WindowDriver(tip).Shown("ID_BTN_DISMISS"));
    }

    Set("/Misc/ToolTipsType", 2);
    manager->ShowTip("three", "", 0);
    manager->ShowTip("four", "", 0);
    // Without a pop-up the notice is only a record, stored under the empty guid. The second one
    // replaces the first, unlike an update of an open pop-up, where the record keeps its first
    // text.
    ASSERT_EQ(1u, manager->NormalNotices().size());
    EXPECT_EQ("four", manager->NormalNotices().at("").message);
}

TEST_F(TaskBarTipManagerTest, SilencingDropsEveryNoticeUntilItsLastMinuteTick)
{
    LogCapture log;
    manager->Silence(5);
    EXPECT_TRUE(log.Contains("Not showing task bar tips for 5 minutes.", LOG_LEVEL_DEFAULT));
    wxTimer timer;
    // The ticks are handed straight to the handler, so five minutes pass without waiting.
    wxTimerEvent tick(timer);
    for (int minute = 1; minute <= 5; ++minute)
    {
        // Checked before each tick: ticks one to four leave the silence on and the fifth ends it.
        ASSERT_TRUE(manager->IsSilenced()) << "minute " << minute;
        manager->ShowTip("dropped", kGuidA, 3);
        EXPECT_TRUE(manager->ErrorNotices().empty());
        EXPECT_TRUE(sink.OfType(zvnEVT_TASK_BAR_TIP_MANAGER_COMMAND).empty());
        manager->OnSilenceTimer(tick);
    }
    EXPECT_FALSE(manager->IsSilenced());
    // The end is announced once, and with no item it carries an empty text.
    const auto ended = sink.OfType(zvnEVT_TASK_BAR_TIP_MANAGER_COMMAND);
    ASSERT_EQ(1u, ended.size());
    EXPECT_EQ(TIP_MANAGER_SILENCE_ENDED, ended[0].number);
    EXPECT_EQ("", ended[0].text);
    manager->ShowTip("shown", kGuidA, 3);
    EXPECT_EQ(1u, manager->ErrorNotices().size());

    // A new silence starts from zero; 0 ends it at once without a request.
    sink.Clear();
    manager->Silence(2);
    manager->OnSilenceTimer(tick);
    manager->Silence(3);
    // Three ticks have run by the end, but only two since the silence of 3 began. Had the tick
    // before it been carried over, the silence would be over here.
    manager->OnSilenceTimer(tick);
    manager->OnSilenceTimer(tick);
    EXPECT_TRUE(manager->IsSilenced());
    manager->Silence(0);
    EXPECT_FALSE(manager->IsSilenced());
    EXPECT_TRUE(sink.Events().empty());
}

TEST_F(TaskBarTipManagerTest, PopUpCommandsReachTheSinkAndCloseThePopUp)
{
    AddItem(kGuidA, "Page A");
    const struct
    {
        const char* button;
        int code; // -1: nothing for the sink
    } cases[] = {
        {"ID_BTN_OPEN", TIP_MANAGER_OPEN}, {"ID_BTN_DISMISS", TIP_MANAGER_DISMISS}, {"ID_BTN_CLOSE", -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button);
        sink.Clear();
        manager->ShowTip("updated", kGuidA, 4);
        // The pop-up destroys itself later; the weak reference turns null then, where a plain
        // pointer would dangle.
        wxWeakRef<TaskBarTip> tip(manager->NormalNotices().at(kGuidA).tip);
        WindowDriver(tip.get()).Click(c.button);
        // The click only marks the pop-up as closing. It still exists until the events pumped next
        // let the manager destroy it.
        EXPECT_TRUE(tip->IsClosing());
        ASSERT_TRUE(PumpUntil([&] { return tip.get() == nullptr; }, kEffectMs));
        // The record has to go with the pop-up, or the next round would find a pointer to a
        // destroyed window.
        EXPECT_TRUE(manager->NormalNotices().empty());
        EXPECT_TRUE(manager->LiveTips().empty());
        const auto sent = sink.OfType(zvnEVT_TASK_BAR_TIP_MANAGER_COMMAND);
        // Closing concerns the pop-up alone, so nothing is passed on to the sink.
        if (c.code < 0)
            EXPECT_TRUE(sent.empty());
        else
        {
            ASSERT_EQ(1u, sent.size());
            EXPECT_EQ(c.code, sent[0].number);
            EXPECT_EQ(kGuidA, sent[0].text);
        }
    }
}

TEST_F(TaskBarTipManagerTest, CloseAllFromAPopUpClosesEveryNotice)
{
    manager->ShowTip("a", kGuidA, 2);
    manager->ShowTip("b", kGuidA, 3);
    manager->ShowTip("c", "", 0);
    // One pop-up of each sort: a normal record, an error record and one without an item.
    ASSERT_EQ(3u, manager->LiveTips().size());
    // The command comes from the pop-up that has no record in either map, and it must still empty
    // all three collections.
    wxWeakRef<TaskBarTip> any(*manager->GuidlessTips().begin());
    WindowDriver(any.get()).Click("ID_BTN_CLOSE_ALL");
    ASSERT_TRUE(PumpUntil([&] { return manager->LiveTips().empty(); }, kEffectMs));
    EXPECT_EQ(nullptr, any.get());
    EXPECT_TRUE(manager->NormalNotices().empty());
    EXPECT_TRUE(manager->ErrorNotices().empty());
    EXPECT_TRUE(manager->GuidlessTips().empty());
}

TEST_F(TaskBarTipManagerTest, ClosingOnePopUpLeavesTheItemsOtherNotice)
{
    manager->ShowTip("updated", kGuidA, 4);
    manager->ShowTip("broken", kGuidA, 3);
    wxWeakRef<TaskBarTip> normal(manager->NormalNotices().at(kGuidA).tip);
    wxWeakRef<TaskBarTip> error(manager->ErrorNotices().at(kGuidA).tip);
    WindowDriver(normal.get()).Click("ID_BTN_CLOSE");
    ASSERT_TRUE(PumpUntil([&] { return normal.get() == nullptr; }, kEffectMs));

    // Both notices share the guid, so closing one must remove it from its own map only.
    ASSERT_EQ(1u, manager->ErrorNotices().count(kGuidA));
    EXPECT_EQ(error.get(), manager->ErrorNotices().at(kGuidA).tip);
    // The error record still points to its open pop-up, so this notice updates it and the count
    // stays at one.
    manager->ShowTip("still broken", kGuidA, 3);
    EXPECT_EQ(1u, manager->LiveTips().size());
    EXPECT_EQ("still broken", ShownText(error.get(), "ID_LBL_MESSAGE"));
    manager->CloseAll();
    // CloseAll destroys the pop-ups before it returns, so no events are pumped before this check.
    EXPECT_EQ(nullptr, error.get());
}

TEST_F(TaskBarTipManagerTest, APopUpWhoseRecordWasReplacedStillClosesWithCloseAll)
{
    // An expired pop-up waits for the manager while a new notice comes in.
    manager->ShowTip("first", kGuidA, 2);
    wxWeakRef<TaskBarTip> first(manager->NormalNotices().at(kGuidA).tip);
    first->RequestClose();
    // The first pop-up is already closing, so it is not reused for the update and a new one takes
    // over the record.
    manager->ShowTip("second", kGuidA, 2);
    wxWeakRef<TaskBarTip> second(manager->NormalNotices().at(kGuidA).tip);
    ASSERT_NE(first.get(), second.get());
    PumpUntil([&] { return first.get() == nullptr; }, kEffectMs);
    EXPECT_EQ(nullptr, first.get());
    // The older pop-up's request took only its own record.
    ASSERT_EQ(1u, manager->NormalNotices().count(kGuidA));
    EXPECT_EQ(second.get(), manager->NormalNotices().at(kGuidA).tip);

    // A notice in another style replaces the record of an open pop-up.
    Set("/Misc/ToolTipsType", 2);
    manager->ShowTip("third", kGuidA, 2);
    // The new record has no pop-up, so the second one can no longer be reached through the maps.
    // CloseAll has to go by the live pop-ups to find it.
    EXPECT_EQ(nullptr, manager->NormalNotices().at(kGuidA).tip);
    ASSERT_NE(nullptr, second.get());
    manager->CloseAll();
    EXPECT_EQ(nullptr, second.get());
    EXPECT_TRUE(manager->LiveTips().empty());
}

TEST_F(TaskBarTipManagerTest, ACloseRequestThatOutlivedItsPopUpIsIgnored)
{
    manager->ShowTip("a", kGuidA, 2);
    TaskBarTip* tip = manager->NormalNotices().at(kGuidA).tip;
    tip->RequestClose(); // queued
    manager->CloseAll(); // destroys it first
    manager->ShowTip("b", kGuidA, 2);
    // The queued request carries the same guid as this new pop-up, so matching by guid alone would
    // close the wrong one.
    wxWeakRef<TaskBarTip> fresh(manager->NormalNotices().at(kGuidA).tip);
    PumpPending();
    // The request did arrive, which shows that it was ignored and not merely lost with its pop-up.
    ASSERT_EQ(1u, manager->commands.size());
    EXPECT_EQ(TIP_COMMAND_CLOSE_ME, manager->commands[0].first);
    EXPECT_NE(nullptr, fresh.get());
    EXPECT_EQ(1u, manager->NormalNotices().count(kGuidA));
}

TEST_F(TaskBarTipManagerTest, PopUpsOutliveTheirManagerAndCloseOnTheirOwn)
{
    manager->ShowTip("a", kGuidA, 2);
    wxWeakRef<TaskBarTip> tip(manager->NormalNotices().at(kGuidA).tip);
    // The pop-up belongs to the parent window and stays open. From here on a click must not reach
    // for the destroyed manager, and the pop-up has to close by itself.
    manager.reset();
    ASSERT_NE(nullptr, tip.get());
    WindowDriver(tip.get()).Click("ID_BTN_CLOSE");
    EXPECT_TRUE(PumpUntil([&] { return tip.get() == nullptr; }, kEffectMs));
}

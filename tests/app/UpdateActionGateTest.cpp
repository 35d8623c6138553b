// When the engine's events run an item's update command and sound: the
// triggers "on update" after every check of an item flagged updated, the
// triggers "only once" after the check that brought the change, each at most
// once per check, whatever the events that report it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigItem.h"
#include "UpdateActionGate.h"

namespace
{
// One engine event for the item: 'S' start, 'C' result change (with the
// warning on), 'R' report with its outcome code.
struct Step
{
    char kind;
    int jobType;
    int outcome;
};

struct Runs
{
    int commands = 0;
    int sounds = 0;
    int stateChanged = 0; // calls made with the state-changed argument
};

// The item as the engine leaves it for a content report with the outcome: a
// check that marked it updated flags it, one that changed a value leaves the
// previous checksum apart from the current one (unless the item given shows
// the change already).
ConfigItem Reported(ConfigItem item, int jobType, int outcome)
{
    if (jobType != 1)
        return item;
    if ((outcome & 6) != 0)
        item.state |= ITEM_STATE_UPDATED;
    if ((outcome & 4) != 0 && item.header_date == item.prev_header_date &&
        item.checksum == item.prev_checksum)
    {
        item.prev_checksum = item.checksum == 0 ? 1 : item.checksum;
        item.checksum = item.prev_checksum + 1;
    }
    return item;
}

Runs Play(UpdateActionGate& gate, const ConfigItem& item, const std::vector<Step>& steps)
{
    Runs runs;
    for (const Step& step : steps)
    {
        if (step.kind == 'S')
            gate.BeginJob(item.guid, step.jobType);
        else if (step.kind == 'C')
            gate.NoteStateChanged(item.guid, step.jobType);
        else
        {
            const UpdateActionGate::Decision d = gate.Report(item.guid, step.jobType, step.outcome,
                                                             Reported(item, step.jobType, step.outcome));
            runs.commands += d.command;
            runs.sounds += d.sound;
            runs.stateChanged += d.stateChanged && (d.command || d.sound);
        }
    }
    return runs;
}

ConfigItem GateItem(int updateCheck, int cmdTrigger, int sndTrigger)
{
    ConfigItem item;
    item.guid = "00000000-00000000-00000000-0000000A";
    item.update_check = updateCheck;
    item.cmd_trigger = cmdTrigger;
    item.snd_trigger = sndTrigger;
    return item;
}

// An item flagged updated by an earlier check, whose stored values still show
// that check's change (a failed check moves none of them).
ConfigItem UpdatedBefore(ConfigItem item)
{
    item.state |= ITEM_STATE_UPDATED;
    item.prev_checksum = 7;
    item.checksum = 8;
    return item;
}
} // namespace

TEST(UpdateActionGateTest, OnUpdateRunsAfterEveryCheckWhileFlaggedOnlyOnceAfterTheChange)
{
    // Each check is one job of the item, started and reported; the state
    // is what the engine left before the report. Expected runs per trigger
    // 0 to 9 (the same trigger for the command and the sound).
    ConfigItem unchanged = GateItem(CHECK_TYPE_CONTENT, 0, 0);
    unchanged.state = ITEM_STATE_UPDATED;
    unchanged.prev_checksum = unchanged.checksum = 8;
    ConfigItem firstValue = unchanged;
    firstValue.prev_header_date = "";
    firstValue.header_date = "Mon, 03 Mar 2025 08:00:00 GMT";
    ConfigItem opened = unchanged;
    opened.state = 0;
    const struct
    {
        const char* check;
        ConfigItem item;
        std::vector<Step> steps;
        const char* runs; // per trigger 0 to 9
    } cases[] = {
        {"the check that changed the page",
         GateItem(CHECK_TYPE_CONTENT, 0, 0),
         {{'S', 1, 0}, {'R', 1, 5}},
         "0111111000"},
        {"a later check of the item flagged updated", unchanged, {{'S', 1, 0}, {'R', 1, 1}}, "0110000000"},
        {"a later failed check, the earlier change still stored",
         UpdatedBefore(GateItem(CHECK_TYPE_CONTENT, 0, 0)),
         {{'S', 1, 0}, {'R', 1, 0}},
         "0110000000"},
        {"a later failed check whose header brought a new date",
         UpdatedBefore(GateItem(CHECK_TYPE_HEADER_DATE | CHECK_TYPE_CONTENT, 0, 0)),
         {{'S', 1, 0}, {'R', 1, 4}},
         "0110000000"},
        {"a check after the person opened the page", opened, {{'S', 1, 0}, {'R', 1, 1}}, "0000000000"},
        {"a check that set a first value", firstValue, {{'S', 1, 0}, {'R', 1, 5}}, "0110011000"},
        {"a result change of the item flagged updated",
         unchanged,
         {{'S', 1, 0}, {'C', 1, 0}, {'R', 1, 0}},
         "0110000110"},
        {"a result change after the person opened the page",
         opened,
         {{'S', 1, 0}, {'C', 1, 0}, {'R', 1, 0}},
         "0000000110"},
        {"header and content reported apart, the content changed",
         unchanged,
         {{'S', 1, 0}, {'R', 1, 1}, {'R', 1, 5}},
         "0111111000"},
    };
    for (const auto& c : cases)
        for (int trigger = 0; trigger <= 9; ++trigger)
        {
            ConfigItem item = c.item;
            item.cmd_trigger = item.snd_trigger = trigger;
            UpdateActionGate gate;
            const Runs runs = Play(gate, item, c.steps);
            const int want = c.runs[trigger] - '0';
            EXPECT_EQ(want, runs.commands) << c.check << ", trigger " << trigger;
            EXPECT_EQ(want, runs.sounds) << c.check << ", trigger " << trigger;
        }
}

// Three checks in a row of an item nobody opened: the change, then two more.
TEST(UpdateActionGateTest, ThreeChecksOfAnUpdatedItemRunOnUpdateThriceAndOnlyOnceOnce)
{
    const struct
    {
        int trigger;
        int runs;
    } cases[] = {{ACTION_TRIGGER_ITEM_EVERY_UPDATE, 3},
                 {ACTION_TRIGGER_GLOBAL_EVERY_UPDATE, 3},
                 {ACTION_TRIGGER_ITEM_ONCE, 1},
                 {ACTION_TRIGGER_GLOBAL_INITIAL_ONCE, 1},
                 {ACTION_TRIGGER_ITEM_STATE_CHANGE, 0}};
    for (const auto& c : cases)
    {
        UpdateActionGate gate;
        ConfigItem item = GateItem(CHECK_TYPE_CONTENT, c.trigger, c.trigger);
        item.prev_checksum = item.checksum = 5;
        Runs runs = Play(gate, item, {{'S', 1, 0}, {'R', 1, 5}});
        // The engine keeps the flag and moves the checksum on: no change.
        item.state = ITEM_STATE_UPDATED;
        item.prev_checksum = item.checksum = 6;
        for (int check = 0; check < 2; ++check)
        {
            const Runs later = Play(gate, item, {{'S', 1, 0}, {'R', 1, 1}});
            runs.commands += later.commands;
            runs.sounds += later.sounds;
        }
        EXPECT_EQ(c.runs, runs.commands) << "trigger " << c.trigger;
        EXPECT_EQ(c.runs, runs.sounds) << "trigger " << c.trigger;
    }
}

TEST(UpdateActionGateTest, EventSequencesRunTheActionsAtMostOncePerCheck)
{
    const int content = CHECK_TYPE_CONTENT;
    const int headerAndContent = CHECK_TYPE_HEADER_DATE | CHECK_TYPE_CONTENT;
    const struct
    {
        const char* name;
        ConfigItem item;
        std::vector<Step> steps;
        int commands, sounds, stateChanged;
    } cases[] = {
        {"pool check that updates", GateItem(content, 1, 1), {{'S', 1, 0}, {'R', 1, 5}}, 1, 1, 0},
        {"pool check without an update", GateItem(content, 1, 1), {{'S', 1, 0}, {'R', 1, 1}}, 0, 0, 0},
        {"failed check of an item updated before, only once",
         UpdatedBefore(GateItem(content, 3, 3)),
         {{'S', 1, 0}, {'R', 1, 0}},
         0,
         0,
         0},
        {"own check: header and content both report the update",
         GateItem(headerAndContent, 1, 1),
         {{'S', 1, 0}, {'R', 1, 5}, {'R', 1, 5}},
         1,
         1,
         0},
        {"own check: only the content finds the update",
         GateItem(headerAndContent, 3, 3),
         {{'S', 1, 0}, {'R', 1, 1}, {'R', 1, 5}},
         1,
         1,
         0},
        {"result change then its report",
         GateItem(content, 1, 1),
         {{'S', 1, 0}, {'C', 1, 0}, {'R', 1, 4}},
         1,
         1,
         1},
        {"result change runs the triggers on state change once",
         GateItem(content, 7, 8),
         {{'S', 1, 0}, {'C', 1, 0}, {'R', 1, 0}},
         1,
         1,
         1},
        {"no result change: triggers on state change stay",
         GateItem(content, 7, 8),
         {{'S', 1, 0}, {'R', 1, 0}},
         0,
         0,
         0},
        {"result change: only the trigger on state change runs",
         GateItem(content, 1, 7),
         {{'S', 1, 0}, {'C', 1, 0}, {'R', 1, 0}},
         0,
         1,
         1},
        {"two jobs, two updates",
         GateItem(content, 1, 1),
         {{'S', 1, 0}, {'R', 1, 5}, {'S', 1, 0}, {'R', 1, 3}},
         2,
         2,
         0},
        {"ping report of an item with a content check",
         GateItem(content, 1, 1),
         {{'S', 2, 0}, {'C', 2, 0}, {'R', 2, 101}},
         0,
         0,
         0},
        {"ping report of a ping-only item",
         GateItem(CHECK_TYPE_NO_CONTENT, 1, 1),
         {{'S', 2, 0}, {'R', 2, 100}},
         1,
         1,
         0},
        {"ping-only item with a stray further bit",
         GateItem(CHECK_TYPE_NO_CONTENT | CHECK_TYPE_HEADER_DATE, 1, 1),
         {{'S', 2, 0}, {'R', 2, 101}},
         1,
         1,
         0},
        {"ping result change and its report",
         GateItem(CHECK_TYPE_NO_CONTENT, 7, 7),
         {{'S', 2, 0}, {'C', 2, 0}, {'R', 2, 101}},
         1,
         1,
         1},
        {"a ping job does not hold back the content job",
         GateItem(content, 1, 1),
         {{'S', 1, 0}, {'S', 2, 0}, {'R', 2, 101}, {'R', 1, 5}},
         1,
         1,
         0},
        {"unknown job type", GateItem(content, 1, 1), {{'R', 0, 5}}, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        UpdateActionGate gate;
        const Runs runs = Play(gate, c.item, c.steps);
        EXPECT_EQ(c.commands, runs.commands) << c.name;
        EXPECT_EQ(c.sounds, runs.sounds) << c.name;
        EXPECT_EQ(c.stateChanged, runs.stateChanged) << c.name;
    }
}

TEST(UpdateActionGateTest, RemembersOnlyJobsThatRanOrWaitForTheirReport)
{
    UpdateActionGate gate;
    const ConfigItem item = GateItem(CHECK_TYPE_CONTENT, 1, 1);
    for (int i = 0; i < 100; ++i)
    {
        gate.BeginJob(item.guid, 1);
        gate.Report(item.guid, 1, 1, item);
    }
    EXPECT_EQ(0u, gate.GetPendingCount());
    gate.NoteStateChanged(item.guid, 1);
    gate.Report(item.guid, 1, 5, Reported(item, 1, 5));
    EXPECT_EQ(1u, gate.GetPendingCount());
    gate.BeginJob(item.guid, 1);
    EXPECT_EQ(0u, gate.GetPendingCount());
}

TEST(UpdateActionGateTest, PingOnlyIsTheBitOfTheItemModel)
{
    EXPECT_TRUE(IsPingOnly(CHECK_TYPE_NO_CONTENT));
    EXPECT_TRUE(IsPingOnly(CHECK_TYPE_NO_CONTENT | CHECK_TYPE_CONTENT));
    EXPECT_FALSE(IsPingOnly(CHECK_TYPE_CONTENT | CHECK_TYPE_HEADER_DATE));
    EXPECT_FALSE(IsPingOnly(0));
}

// When the engine's events run an item's update command and sound: once per
// real update, whatever the events that report it.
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
            const UpdateActionGate::Decision d = gate.Report(item.guid, step.jobType, step.outcome, item);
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
} // namespace

TEST(UpdateActionGateTest, EventSequencesRunTheActionsOncePerRealUpdate)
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
        {"failed check of an item updated before",
         GateItem(content, 1, 1),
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
    gate.Report(item.guid, 1, 5, item);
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

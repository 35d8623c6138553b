// The item editor's tag try-outs (the highlighted part of the content view,
// "Go to"): the start and the stop tag given as expressions share one work
// budget, as in a check, and a try-out has one of its own.
#include <gtest/gtest.h>

#include <string>

#include "RegExWorkLimit.h"
#include "TagRange.h"
#include "TestText.h"
#include "TextFunctions.h"

// Each tag tries every way to split a run of a's (its lookahead is for
// backtracking alone) before it finds its text after the run. The work of both tags and of the start tag
// alone are counted first; the budget lies half-way between, where the stop tag alone finishes.
TEST(TagRange, TheStartAndTheStopTagShareOneBudget)
{
    const std::string run(25, 'a');
    const wxString content = run + "b <main>" + run + "b price</main>";
    TagSpec start;
    start.text = "(?:(?:a|aa)+(?=c)|<main>)";
    start.regex = true;
    start.used = true;
    TagSpec stop = start;
    stop.text = "(?:(?:a|aa)+(?=c)|</main>)";
    TagSpec none;

    uint64_t both = 0;
    uint64_t first = 0;
    uint64_t second = 0;
    {
        const RegExWorkLimit::TestBudget plenty({uint64_t(1) << 50, 0});
        const auto work = [](auto find)
        {
            const RegExWorkLimit limit;
            find();
            return limit.Spent();
        };
        both = work([&] { EXPECT_TRUE(TagRange::Find(content, start, stop).Ok()); });
        first = work([&] { EXPECT_TRUE(TagRange::Find(content, start, none).Ok()); });
        second = work([&] { EXPECT_TRUE(FindTag(content, stop, content.find("<main>") + 6).found); });
    }
    const uint64_t base = first + (both - first) / 2;
    ASSERT_LE(second, base);
    const RegExWorkLimit::TestBudget budget({base, 0});

    const TagRange range = TagRange::Find(content, start, stop);
    EXPECT_FALSE(range.startFailed);
    EXPECT_TRUE(range.stopFailed);
    EXPECT_EQ(Utf8(RegExStoppedError(stop.text)), Utf8(range.stopError));

    // "Go to" the stop tag searches both, within one budget.
    wxString startError;
    const TagMatch shown = FindTagToShow(content, start, stop, true, startError);
    EXPECT_TRUE(startError.empty());
    EXPECT_FALSE(shown.found);
    EXPECT_EQ(Utf8(RegExStoppedError(stop.text)), Utf8(shown.error));

    // Each try-out has its own: the start tag alone, twice, is found.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(FindTagToShow(content, start, stop, false, startError).found) << i;
}

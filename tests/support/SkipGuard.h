// No test ends skipped in silence: CTest counts a skipped case as passed
// where it runs in a program with others, and a case that skips because a
// tool is missing hides that the tool is needed. A case that cannot run
// fails, naming what it misses. Only two kinds may skip, each recognised by
// how its skip message begins:
//   - a screenshot maker outside scripts/screenshots (ZVN_SKIP_UNLESS_SCREENSHOTS);
//   - an inner case, which its outer test runs on a screen of its own
//     (ScreenOfItsOwn) or in a process of its own (OwnCase.h), where the
//     mark it waits for is set: its message begins with "run on a screen "
//     or "run in a process of its own by ", naming the outer test.
#pragma once

#include <string>

namespace testing
{
class TestEventListener;
}

namespace SkipGuard
{
// Whether a skip with this message is one of the allowed kinds.
bool Allowed(const std::string& message);
// A listener for GoogleTest that fails each test that ended skipped with a
// skip not allowed.
testing::TestEventListener* Listener();
} // namespace SkipGuard

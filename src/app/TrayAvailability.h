// Whether the desktop offers a tray: the toolkit's answer, or the one a test
// sets, so that the tray's rules can be checked on any display.
#pragma once

#include <functional>

bool IsTrayAvailable();
// An empty function restores the toolkit's answer.
void SetTrayAvailablePredicate(std::function<bool()> predicate);

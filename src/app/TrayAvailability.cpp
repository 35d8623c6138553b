/*
 * Keeps the replaceable check in a function-local static, built on first use, and consults it
 * afresh at each call.
 */
#include "TrayAvailability.h"

#include <wx/taskbar.h>

namespace
{
std::function<bool()>& Predicate()
{
    static std::function<bool()> predicate;
    return predicate;
}
} // namespace

bool IsTrayAvailable()
{
    if (Predicate())
        return Predicate()();
    return wxTaskBarIconBase::IsAvailable();
}

void SetTrayAvailablePredicate(std::function<bool()> predicate)
{
    Predicate() = std::move(predicate);
}

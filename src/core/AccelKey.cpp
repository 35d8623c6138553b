#include "AccelKey.h"

#include <wx/event.h>

bool IsFindKey(const AccelKey& key, const wxKeyEvent& event)
{
    if (key.set && key.flags >= 0 && key.keycode >= 0)
        return event.GetKeyCode() == key.keycode && event.GetModifiers() == key.flags;
    // Unset (or an unusable value): CTRL+F, whatever else is held.
    return event.GetUnicodeKey() == 'F' && event.ControlDown();
}

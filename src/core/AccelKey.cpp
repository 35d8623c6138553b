#include "AccelKey.h"

#include <wx/event.h>

bool IsFindKey(const AccelKey& key, const wxKeyEvent& event)
{
    if (key.set && key.flags >= 0 && key.keycode >= 0)
    {
        const int modifiers = event.GetModifiers() & (wxMOD_ALT | wxMOD_CONTROL | wxMOD_SHIFT | wxMOD_META);
        return event.GetKeyCode() == key.keycode && modifiers == key.flags;
    }
    // Unset (or an unusable value): CTRL+F, whatever else is held.
    return event.GetKeyCode() == 'F' && event.ControlDown();
}

// The find key of text windows: the user's accelerator when one is set,
// CTRL+F otherwise.
#include <gtest/gtest.h>
#include <wx/event.h>

#include "AccelKey.h"

namespace
{
// The event is filled in by hand, so no window or real key press is needed. Key code and character
// are set apart, because a function key such as F3 has a code but no character (WXK_NONE).
wxKeyEvent KeyPress(int keycode, int modifiers, wxChar unicode)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = keycode;
    event.m_uniChar = unicode;
    event.SetAltDown((modifiers & wxMOD_ALT) != 0);
    event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    event.SetMetaDown((modifiers & wxMOD_META) != 0);
    return event;
}
} // namespace

TEST(AccelKeyTest, OpensFindForTheSetCombinationOrCtrlF)
{
    const AccelKey unset;
    // The 5 is a bit set, wxMOD_ALT (1) plus wxMOD_SHIFT (4), which the rows below press as the
    // matching combination.
    const AccelKey altShiftK{true, 5, 'K'};
    const AccelKey f3{true, 0, WXK_F3};
    // Marked as set, but with a negative modifier field. Its key is K and not F, so the last two
    // rows can tell falling back to CTRL+F from using the stored key.
    const AccelKey broken{true, -1, 'K'};
    struct Row
    {
        const AccelKey* key;
        int keycode, modifiers;
        wxChar unicode;
        bool opens;
        const char* why;
    };
    // The two rules differ on extra modifiers: the default accepts CTRL+SHIFT+F, while a set
    // combination refuses one modifier too many as well as one too few.
    const Row rows[] = {
        {&unset, 'F', wxMOD_CONTROL, 'F', true, "CTRL+F by default"},
        {&unset, 'F', wxMOD_CONTROL | wxMOD_SHIFT, 'F', true, "other modifiers do not matter"},
        {&unset, 'F', 0, 'F', false, "F alone"},
        {&unset, 'G', wxMOD_CONTROL, 'G', false, "another letter"},
        {&altShiftK, 'K', wxMOD_ALT | wxMOD_SHIFT, 'K', true, "the user's combination"},
        {&altShiftK, 'K', wxMOD_ALT | wxMOD_SHIFT | wxMOD_META, 'K', false, "modifiers must match exactly"},
        {&altShiftK, 'K', wxMOD_ALT, 'K', false, "a modifier missing"},
        {&altShiftK, 'F', wxMOD_CONTROL, 'F', false, "CTRL+F no longer once set"},
        {&f3, WXK_F3, 0, WXK_NONE, true, "a function key"},
        {&broken, 'F', wxMOD_CONTROL, 'F', true, "a negative field falls back to CTRL+F"},
        {&broken, 'K', wxMOD_NONE, 'K', false, "and does not use the broken value"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.opens, IsFindKey(*row.key, KeyPress(row.keycode, row.modifiers, row.unicode)))
            << row.why;
}

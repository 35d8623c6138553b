// The unattended mode's answers: every message box gets its default button,
// and the kill-file poll takes the environment's value only within range.
#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/utils.h>

#include "HeadlessDesktop.h"

TEST(HeadlessDesktopTest, MessageBoxesGetTheirDefaultButton)
{
    // The answer is read from the style's button and default bits alone. wxYES_NO with
    // wxNO_DEFAULT gives wxNO, while the same buttons with wxYES_DEFAULT or no default bit give
    // wxYES; the icon bits vary without changing it.
    const struct
    {
        long style;
        int answer;
        const char* why;
    } cases[] = {
        {wxOK | wxICON_INFORMATION, wxOK, "a note"},
        {wxOK | wxICON_EXCLAMATION, wxOK, "an error"},
        {wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, wxNO, "a question, No by default"},
        {wxYES_NO | wxYES_DEFAULT, wxYES, "a question, Yes by default"},
        {wxYES_NO, wxYES, "the toolkit's default button is Yes"},
    };
    HeadlessDesktop desktop;
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, desktop.ShowMessage("text", "caption", c.style, nullptr)) << c.why;
    wxString text;
    EXPECT_FALSE(desktop.AskText(TextPromptRequest(), text));
    FileChooserResult file;
    EXPECT_FALSE(desktop.ChooseFile(FileChooserRequest(), file));
    EXPECT_EQ(0, desktop.Execute(wxArrayString(), 0)) << "nothing is started";
}

TEST(HeadlessDesktopTest, KillFileIntervalComesFromTheEnvironmentWithinRange)
{
    // The argument 60000 is the interval used when the variable cannot be. "200" is taken as it
    // stands, whereas "99" lies below the range, "60001" above it and "soon" is no number, so each
    // of these gives 60000.
    const struct
    {
        const char* value; // null: not set
        int expected;
    } cases[] = {{nullptr, 60000}, {"200", 200}, {"99", 60000}, {"60001", 60000}, {"soon", 60000}};
    for (const auto& c : cases)
    {
        if (c.value == nullptr)
            wxUnsetEnv("ZELVANOR_KILL_FILE_INTERVAL_MS");
        else
            wxSetEnv("ZELVANOR_KILL_FILE_INTERVAL_MS", c.value);
        EXPECT_EQ(c.expected, HeadlessDesktop::KillFileIntervalMs(60000)) << (c.value ? c.value : "unset");
    }
    // The environment belongs to the whole process, so the last row's value would otherwise reach
    // later tests.
    wxUnsetEnv("ZELVANOR_KILL_FILE_INTERVAL_MS");
}

// A message box that a test did not script fails it at once, named by its
// title and text, and is never shown: not when the test has the toolkit's
// own chooser open with a driver meant for the chooser, and not when the
// box comes past the prompt seam. Such a box would otherwise wait on the
// screen until the run's time-out, with nothing printed.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include "DesktopServices.h"
#include "ModalDialogDriver.h"
#include "ScriptedDesktop.h"

namespace
{
// The messages of the failures of the call, caught instead of failing this
// test.
template <class Call> std::vector<std::string> FailuresOf(Call call)
{
    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        call();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < failures.size(); ++i)
        messages.push_back(failures.GetTestPartResult(i).message());
    return messages;
}
} // namespace

TEST(UnexpectedBoxTest, ABoxTheTestDidNotScriptFailsItAtOnceNamingTheBox)
{
    ScriptedDesktop desktop;
    desktop.ChooseWithTheToolkit();
    // A driver for a chooser the test expected.
    ModalDialogDriver driver([](wxDialog& dialog) { dialog.EndModal(wxID_OK); });

    int answer = 0;
    std::vector<std::string> failures = FailuresOf(
        [&answer]
        {
            answer = ShowMessageBox("The log file '/x' cannot be opened.", "Zelvanor Error",
                                    wxOK | wxICON_EXCLAMATION);
        });
    ASSERT_EQ(1u, failures.size());
    EXPECT_THAT(failures[0],
                testing::HasSubstr("message box: Zelvanor Error: The log file '/x' cannot be opened."));
    EXPECT_EQ(wxCANCEL, answer);
    ASSERT_EQ(1u, desktop.messages.size());

    // The toolkit's box itself, as code that bypasses the seam would show it.
    failures = FailuresOf([&answer] { answer = wxMessageBox("Past the seam.", "Some title", wxYES_NO); });
    ASSERT_EQ(1u, failures.size());
    EXPECT_THAT(
        failures[0],
        testing::HasSubstr("a message box came past the scripted prompts: \"Some title\": Past the seam."));
    EXPECT_EQ(wxCANCEL, answer);
    EXPECT_EQ(0, driver.Count()) << "the chooser's driver never met a box";
}

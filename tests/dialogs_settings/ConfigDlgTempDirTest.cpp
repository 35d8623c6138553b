// The temporary folder on OK: a folder that cannot be used is reported and
// the dialog stays open with nothing stored, instead of the settings store
// silently putting its own folder in its place; and the Folders/Tools
// page's simple controls as stored and shown.
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/treebook.h>

#include "ConfigDlgFixture.h"
#include "ModalDialogDriver.h"
#include "TempDir.h"
#include "WindowDriver.h"

namespace
{
// Adds nothing to the shared fixture; the separate name gives these tests a suite of their own.
// Both are table-driven, so a new case is a new row, not a new test.
class ConfigDlgTempDirTest : public ConfigDlgFixture
{
};
} // namespace

// Each row gets a freshly seeded store and a new dialog. The text is typed first, then OK is
// clicked from inside the modal loop, because only there can the test tell a dialog that ended
// from one that refused to close.
TEST_F(ConfigDlgTempDirTest, AnUnusableFolderIsReportedOnOkAndTheDialogStaysOpen)
{
    const wxString base = Dir().Path() + "/";
    ASSERT_TRUE(WriteFileBytes(base + "plain-file", "x"));
    const struct
    {
        const char* what;
        wxString typed;
        bool portable;
        wxString error; // empty: OK ends the dialog
        // The text expected under /Folders/TempDir afterwards. Rows with an error expect the
        // seeded "(kept)", which proves nothing was written; an empty text in a row without an
        // error skips the comparison.
        wxString stored;
    } cases[] = {
        {"a blank text", "   ", false, "Please enter a directory for temporary files.", "(kept)"},
        {"below a plain file", base + "plain-file/pages", false,
         "The directory for temporary files \"" + base +
             "plain-file/pages\" does not exist and cannot be created.",
         "(kept)"},
        {"a plain file", base + "plain-file", false,
         "The directory for temporary files \"" + base + "plain-file\" does not exist and cannot be created.",
         "(kept)"},
        {"an existing folder", base, false, "", base},
        {"a new folder, trailing blanks dropped", base + "new/deeper  ", false, "", base + "new/deeper/"},
        {"unusable text while portable: the program's own folder is used", base + "plain-file/x", true, "",
         ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // OK in an earlier row may have written this group, so it is emptied before the row seeds
        // its own two keys.
        settings->Config()->DeleteGroup("/Folders");
        Store({{"/Folders/TempDir", "(kept)"}, {"/Folders/TempDirPortable", "0"}});
        ConfigDlg* dialog = Open();
        WindowDriver ui(dialog);
        // Starting on page 0 gives the later check for page 1 its meaning: the dialog must have
        // switched pages itself to show the faulty field.
        ui.Find<wxTreebook>("ID_TRE_CONFIG")->SetSelection(0);
        ui.SetCheck("ID_CHK_TEMP_DIR_PORTABLE", c.portable);
        ui.SetText("ID_TXT_TEMP_DIR", c.typed);
        // The answer has to be waiting before OK is clicked, as the message comes up during that
        // click. Rows without an error queue none.
        if (!c.error.empty())
            desktop->MessageAnswer(wxOK);
        bool stayedOpen = false;
        int selectedPage = -1;
        const int result = ModalDialogDriver::RunModal(
            *dialog,
            [&](wxDialog& d)
            {
                WindowDriver(d).Click(wxID_OK);
                // Must be read before EndModal() below, which would make a dialog that refused OK
                // look closed as well.
                stayedOpen = d.IsModal();
                selectedPage = WindowDriver(d).Find<wxTreebook>("ID_TRE_CONFIG")->GetSelection();
                // A dialog that refused OK is still in its modal loop, so the test has to end it
                // or RunModal would not return.
                if (stayedOpen)
                    d.EndModal(wxID_CANCEL);
            });
        if (c.error.empty())
        {
            EXPECT_EQ(wxID_OK, result);
            EXPECT_FALSE(stayedOpen);
            EXPECT_TRUE(desktop->messages.empty());
            if (!c.stored.empty())
            {
                EXPECT_EQ(c.stored, settings->Config()->Read("/Folders/TempDir", "(missing)"));
            }
            EXPECT_EQ(c.portable ? "1" : "0",
                      settings->Config()->Read("/Folders/TempDirPortable", "(missing)"));
        }
        else
        {
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(1, selectedPage); // the page with the folder is shown
            ASSERT_EQ(1u, desktop->messages.size());
            EXPECT_EQ(c.error, desktop->messages[0].message);
            EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
            EXPECT_EQ(c.stored, settings->Config()->Read("/Folders/TempDir", "(missing)"));
        }
        // Recorded messages pile up across rows; without this the next row would fail its check
        // for none or exactly one.
        desktop->messages.clear();
        DestroyWindow(dialog);
    }
}

TEST_F(ConfigDlgTempDirTest, TheSimpleControlsOfThePageLoadAndStore)
{
    const wxString folder = Dir().Path() + "/temp/";
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL));
    // In the second row the browser is stored as "FF" while the tool is "ff": the choice still
    // finds it at index 0, and OK writes back the tool's own spelling, "ff".
    const std::vector<PageCase> cases = {
        {"no keys at all",
         {},
         {{"ID_CHK_TEMP_DIR_PORTABLE", "0"},
          {"ID_CHK_TOOLS_HIDE_CONSOLE", "1"},
          {"ID_CHK_BROWSER", "1"},
          {"ID_CHO_EDITOR_CMD", "-1"},
          {"ID_CHO_BROWSER", "-1"}},
         {{"/Folders/TempDirPortable", "0"},
          {"/Tools/HideConsole", "1"},
          {"/Commands/DefaultBrowser", "1"},
          {"/Commands/EditorCmd", ""},
          {"/Commands/CompCmd", ""},
          {"/Commands/Browser", ""},
          {"/Tools/ID1", "(missing)"}}},
        {"every value set",
         {{"/Folders/TempDir", folder},
          {"/Tools/HideConsole", "0"},
          {"/Tools/ID1", "ff"},
          {"/Tools/Command1", "firefox %addr"},
          {"/Commands/DefaultBrowser", "0"},
          {"/Commands/Browser", "FF"}},
         {{"ID_TXT_TEMP_DIR", folder},
          {"ID_CHK_TOOLS_HIDE_CONSOLE", "0"},
          {"ID_CHK_BROWSER", "0"},
          {"ID_CHO_BROWSER", "0"}},
         {{"/Folders/TempDir", folder},
          {"/Tools/HideConsole", "0"},
          {"/Tools/ID1", "ff"},
          {"/Tools/Command1", "firefox %addr"},
          {"/Commands/DefaultBrowser", "0"},
          {"/Commands/Browser", "ff"}}},
        {"a stored folder that is gone shows the folder in use",
         {{"/Folders/TempDir", folder + "gone/"}},
         {},
         {{"/Folders/TempDirPortable", "0"}}},
        {"a portable folder",
         {{"/Folders/TempDir", folder}, {"/Folders/TempDirPortable", "1"}},
         {{"ID_CHK_TEMP_DIR_PORTABLE", "1"}},
         {{"/Folders/TempDirPortable", "1"}}},
    };
    ExpectShownAndStored(cases, {"/Folders", "/Tools", "/Commands"});
}

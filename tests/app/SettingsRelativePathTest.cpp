// A settings file given by a relative path is read and written at the same
// place, whatever the working folder is when the settings are saved.
#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/file.h>
#include <wx/filefn.h>

#include "AppConfigManager.h"
#include "TestEnvironment.h"
#include "WxPrinters.h"

class SettingsRelativePathTest : public ZvnTest
{
};

TEST_F(SettingsRelativePathTest, RelativeFileIsReadAndWrittenInTheFolderItWasGivenIn)
{
    const wxString first = Dir().SubDir("first");
    const wxString second = Dir().SubDir("second");
    const wxString before = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(first));
    {
        wxFile file(first + "/rel.ini", wxFile::write);
        file.Write("[Misc]\nListType=1\n");
    }
    {
        AppConfigManager store;
        store.Load("rel.ini");
        long type = 0;
        EXPECT_TRUE(store.GetListType(type));
        EXPECT_EQ(1, type) << "read from the working folder";
        store.GetConfig()->Write("/Misc/ListType", 0L);
        wxString path;
        store.FindConfigFile(path);
        EXPECT_EQ(first + "/rel.ini", path);
        // The folder changes before the settings are saved.
        ASSERT_TRUE(wxSetWorkingDirectory(second));
        EXPECT_TRUE(store.Flush());
    }
    wxSetWorkingDirectory(before);
    EXPECT_FALSE(wxFileExists(second + "/rel.ini"));
    AppConfigManager reread;
    reread.Load(first + "/rel.ini");
    long type = 1;
    EXPECT_TRUE(reread.GetListType(type));
    EXPECT_EQ(0, type);
}

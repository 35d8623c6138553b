// Replacing the list by a file read aside: a file that fails to read leaves
// the list, unsaved changes included, and its current file as they were;
// one that reads is reviewed while the old list is still in place.
#include <gtest/gtest.h>
#include <wx/ffile.h>

#include "ConfigManager.h"
#include "ItemFixtures.h"
#include "LogCapture.h"

namespace
{
void WriteText(const wxString& path, const char* text)
{
    wxFFile file(path, "wb");
    file.Write(wxString(text), wxConvUTF8);
}

wxString ReadText(const wxString& path)
{
    wxFFile file(path, "rb");
    wxString text;
    file.ReadAll(&text, wxConvUTF8);
    return text;
}
} // namespace

TEST_F(ItemListTest, AFailedReplacingReadKeepsTheListAndItsFile)
{
    LogCapture log;
    ConfigManager& list = List();
    const wxString own = Dir().File("own.config");
    const wxString bad = Dir().File("bad.config");
    const wxString other = Dir().File("other.config");
    list.AddOrReplaceItem(RichItem(1));
    ASSERT_TRUE(list.WriteConfig(own));
    list.AddOrReplaceItem(RichItem(2)); // not saved yet

    const char* const broken = "<ZelvanorConfig version=\"1.4\"><Page";
    WriteText(bad, broken);
    bool reviewed = false;
    EXPECT_FALSE(list.ReadConfigReplacing(bad, [&](std::vector<ConfigItem>&) { reviewed = true; }));
    EXPECT_FALSE(reviewed);
    EXPECT_EQ(2u, list.GetCount());
    wxString current;
    EXPECT_TRUE(list.GetConfigPath(current));
    EXPECT_EQ(own, current);
    ASSERT_TRUE(list.WriteConfig(wxEmptyString)) << "saving to its own file goes on";
    EXPECT_EQ(broken, ReadText(bad));

    // A file that reads is reviewed with the old list in place, then taken
    // as the review left it.
    auto source = MakeList();
    source->AddOrReplaceItem(RichItem(7));
    ASSERT_TRUE(source->WriteConfig(other));
    source.reset();
    EXPECT_TRUE(list.ReadConfigReplacing(other,
                                         [&](std::vector<ConfigItem>& items)
                                         {
                                             EXPECT_EQ(2u, list.GetCount());
                                             ASSERT_EQ(1u, items.size());
                                             items[0].cmd.clear();
                                         }));
    ASSERT_EQ(1u, list.GetCount());
    EXPECT_EQ(RichItem(7).guid, list.GetItemAt(0).guid);
    EXPECT_EQ(0u, list.IndexOf(RichItem(7).guid));
    EXPECT_EQ("", list.GetItemAt(0).cmd);
    EXPECT_TRUE(list.GetConfigPath(current));
    EXPECT_EQ(other, current);
}

// Dump files of failed content steps: the bytes unchanged under the item's
// GUID, the switches per kind, and nothing written or deleted for a name that
// is not a well-formed GUID or a folder that cannot be written.
#include <memory>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "ErrorDump.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "SettingsLogTest.h"

namespace
{
const char* const kGuid = "0123ABCD-89ABCDEF-00000000-FFFFFFFF";

class ErrorDumpTest : public SettingsLogTest
{
protected:
    void SetUp() override
    {
        SettingsLogTest::SetUp();
        for (const char* key : {"/Log/EncodingErrors", "/Log/TagErrors", "/Log/RegExErrors",
                                "/Log/XMLXPathErrors", "/Log/JSONErrors"})
            settings->Config()->Write(key, true);
    }

    // The default temporary folder: the data folder's "pages".
    wxString Pages() const { return DataDir() + "pages/"; }

    static bool Dump(const wxString& name, const wxString& kind, const std::string& bytes)
    {
        return WriteErrorDump(name, kind, bytes.data(), bytes.size(), false);
    }
};
} // namespace

TEST_F(ErrorDumpTest, WritesTheBytesUnchangedAndReplacesTheLastDump)
{
    const std::string content("<p>a\r\nb\0c</p>\xff", 15);
    ASSERT_TRUE(Dump(kGuid, "regex_error", content));
    const wxString path = Pages() + kGuid + ".regex_error.dump";
    EXPECT_EQ(content, ReadFileBytes(path));

    ASSERT_TRUE(Dump(kGuid, "regex_error", "second"));
    EXPECT_EQ("second", ReadFileBytes(path));
    EXPECT_TRUE(log->Entries().empty());
}

TEST_F(ErrorDumpTest, EachKindHasItsOwnSwitchAndFile)
{
    struct Row
    {
        const char* kind;
        const char* key;
    };
    const Row rows[] = {{"encoding_error", "/Log/EncodingErrors"},
                        {"tag_error", "/Log/TagErrors"},
                        {"regex_error", "/Log/RegExErrors"},
                        {"xml_xpath_error", "/Log/XMLXPathErrors"},
                        {"json_error", "/Log/JSONErrors"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.kind);
        const wxString path = Pages() + kGuid + "." + row.kind + ".dump";
        settings->Config()->Write(row.key, false);
        EXPECT_FALSE(Dump(kGuid, row.kind, "content"));
        EXPECT_FALSE(wxFileExists(path));
        settings->Config()->Write(row.key, true);
        EXPECT_TRUE(Dump(kGuid, row.kind, "content"));
        EXPECT_TRUE(wxFileExists(path));
    }
    // A kind without a switch is always written.
    EXPECT_TRUE(Dump(kGuid, "other_error", "x"));
    EXPECT_TRUE(wxFileExists(Pages() + kGuid + ".other_error.dump"));
    // Nothing to write.
    EXPECT_FALSE(WriteErrorDump(kGuid, "tag_error", "abc", 0, false));
}

TEST_F(ErrorDumpTest, EmptyGuidUsesTheProductName)
{
    ASSERT_TRUE(Dump("", "tag_error", "first"));
    ASSERT_TRUE(Dump("", "tag_error", "second"));
    EXPECT_EQ("second", ReadFileBytes(Pages() + "Zelvanor.tag_error.dump"));
}

TEST_F(ErrorDumpTest, MalformedGuidWritesAndDeletesNothing)
{
    // Each name might otherwise have reached a file name.
    const char* const names[] = {
        "../../victim",                         // leaves the folder
        "0123abcd-89abcdef-00000000-ffffffff",  // lower case
        "0123ABCD-89ABCDEF-00000000-FFFFFFF",   // one digit short
        " 0123ABCD-89ABCDEF-00000000-FFFFFFFF", // leading blank
        "0123ABCD/89ABCDEF/00000000/FFFFFFFF",  // separators
        "victim",                               // a plain word
    };
    wxFileName::Mkdir(Pages(), 0777, wxPATH_MKDIR_FULL);
    const wxString victim = Pages() + "victim.regex_error.dump";
    WriteFileBytes(victim, "keep me");
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        log->Clear();
        EXPECT_FALSE(Dump(name, "regex_error", "content"));
        ASSERT_EQ(1u, log->Entries().size());
        EXPECT_EQ(LOG_LEVEL_RED, log->Entries()[0].level);
        EXPECT_TRUE(log->Entries()[0].text.Contains("not a valid item GUID"));
    }
    EXPECT_EQ("keep me", ReadFileBytes(victim));
    wxArrayString files;
    EXPECT_EQ(1u, wxDir::GetAllFiles(Dir().Path(), &files, "*.dump"));
}

TEST_F(ErrorDumpTest, UnwritableFolderReturnsFalse)
{
    TempDir outside("zvn-dump");
    wxString folder = outside.Path();
    if (::geteuid() == 0)
        folder = "/proc"; // permissions do not stop root; this folder takes no new files
    else
        ::chmod(outside.Path().utf8_str(), 0555);
    settings->Config()->Write("/Folders/TempDir", folder);
    settings->Config()->Write("/Folders/TempDirPortable", false);

    EXPECT_FALSE(Dump(kGuid, "json_error", "content"));
    EXPECT_FALSE(wxFileExists(folder + "/" + kGuid + ".json_error.dump"));
    ::chmod(outside.Path().utf8_str(), 0755);
    EXPECT_TRUE(log->Entries().empty());
}

TEST_F(ErrorDumpTest, OldDumpThatCannotBeRemovedStopsTheWrite)
{
    // Something that is not a file stands where the dump would go.
    const wxString path = Pages() + kGuid + ".xml_xpath_error.dump";
    wxFileName::Mkdir(path, 0777, wxPATH_MKDIR_FULL);
    EXPECT_FALSE(Dump(kGuid, "xml_xpath_error", "content"));
    EXPECT_TRUE(wxDirExists(path));
}

TEST_F(ErrorDumpTest, UserFolderAndWorkerThread)
{
    const wxString folder = Dir().SubDir("dumps");
    settings->Config()->Write("/Folders/TempDir", "  " + folder + "  ");
    bool written = false;
    // Encoding dumps are written on the download thread.
    std::thread worker([&] { written = Dump(kGuid, "encoding_error", "bytes"); });
    worker.join();
    EXPECT_TRUE(written);
    EXPECT_EQ("bytes", ReadFileBytes(folder + "/" + kGuid + ".encoding_error.dump"));
}

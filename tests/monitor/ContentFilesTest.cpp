// Content files of the items: ".new" written on the first check and on every
// change, ".old" holding the content before the last change, dated content
// logs, failures that are reported and never silent, and file names made only
// from well-formed GUIDs.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "AppConfigManager.h"
#include "CRC.h"
#include "ContentFiles.h"
#include "EventRecorder.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "SettingsLogTest.h"
#include "ZVNEventBase.h"
#include "TestText.h"

namespace
{
const char* const kFilesGuid = "0123ABCD-89ABCDEF-00000000-FFFFFFFF";

class ContentFilesTest : public SettingsLogTest
{
protected:
    void SetUp() override
    {
        // The base must be set up first, since the folder, the settings and the log are used from
        // here on.
        SettingsLogTest::SetUp();
        folder = AppConfigManager::Instance()->GetTempDir();
        ASSERT_TRUE(wxDirExists(folder));
        // Fixes the date in the names of the content logs, so LogFile can predict them. All logs
        // of a test share this second and differ only by their checksum.
        SetContentLogClock([] { return wxDateTime(1, wxDateTime::May, 2024, 13, 45, 10); });
    }
    void TearDown() override
    {
        SetContentLogClock(nullptr);
        SettingsLogTest::TearDown();
    }

    wxString New() const { return folder + kFilesGuid + ".new"; }
    wxString Old() const { return folder + kFilesGuid + ".old"; }
    // The checksum is printed as an unsigned decimal number, and the date must match the clock set
    // in SetUp.
    wxString LogFile(unsigned long crc) const
    {
        return folder + kFilesGuid + wxString::Format(".2024-05-01_13-45-10.%lu.log", crc);
    }

    // The names in the folder, sorted, so that stray temporary files show.
    wxArrayString Files() const
    {
        wxArrayString names;
        wxDir dir(folder);
        wxString name;
        // Folders and hidden entries are listed too, otherwise a leftover could escape the counts
        // in the tests.
        for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
             more = dir.GetNext(&name))
            names.Add(name);
        names.Sort();
        return names;
    }

    wxString folder;
    EventRecorder sink;
};

} // namespace

TEST_F(ContentFilesTest, NamesComeOnlyFromWellFormedGuids)
{
    EXPECT_EQ(New(), GetContentFileName(kFilesGuid, false));
    // In turn: empty, a path, lowercase digits, a trailing slash and a last group of only seven
    // digits. Each must give an empty name, so no path outside the folder can be formed.
    for (const char* bad : {"", "../../etc/passwd", "0123abcd-89ABCDEF-00000000-FFFFFFFF",
                            "0123ABCD-89ABCDEF-00000000-FFFFFFFF/", "0123ABCD-89ABCDEF-00000000-FFFFFFF"})
        EXPECT_EQ("", GetContentFileName(bad, true)) << bad;

    UpdateTextContentFile("../outside", 1, true, "text", &sink);
    EXPECT_TRUE(
        log->Contains("No content file written: '../outside' is not a valid item GUID.", LOG_LEVEL_RED));
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(sink.Events().empty());

    // An empty GUID does nothing at all.
    log->Clear();
    UpdateTextContentFile("", 1, true, "text", &sink);
    EXPECT_TRUE(log->Entries().empty());
}

TEST_F(ContentFilesTest, FirstCheckWritesNewOnlyAsUtf8)
{
    // The text holds characters of two, three and four UTF-8 bytes. The flag false means
    // unchanged, yet the file is written because none exists.
    UpdateTextContentFile(kFilesGuid, 77, false, U("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"), &sink);
    EXPECT_EQ("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", ReadFileBytes(New()));
    EXPECT_FALSE(wxFileExists(Old()));
    EXPECT_EQ(1u, Files().size()) << "no .old, no content log, no temporary file";
    EXPECT_FALSE(log->Contains("Updating textual content file"));
}

TEST_F(ContentFilesTest, ChangeRotatesAndLeavesAContentLog)
{
    settings->Config()->Write("/Log/ContentLogs", true);
    UpdateTextContentFile(kFilesGuid, 1, false, "first", &sink);
    // This checksum is above 2147483647, so a name made with a signed number would show a minus
    // sign and not match LogFile.
    UpdateTextContentFile(kFilesGuid, 3735928559u, true, "second", &sink);

    EXPECT_EQ("first", ReadFileBytes(Old()));
    EXPECT_EQ("second", ReadFileBytes(New()));
    EXPECT_EQ("second", ReadFileBytes(LogFile(3735928559u)));
    // Exactly \".new\", \".old\" and one content log. The first call passed no change and so left
    // no log.
    EXPECT_EQ(3u, Files().size());
    EXPECT_TRUE(log->Contains(wxString::Format("Updating textual content file for GUID='%s'.", kFilesGuid),
                              LOG_LEVEL_DEFAULT));
    EXPECT_TRUE(log->Contains(wxString::Format("Content log file '%s' created.", LogFile(3735928559u))));

    // A third change: ".old" is always the content before the last change.
    UpdateTextContentFile(kFilesGuid, 5, true, "third", &sink);
    EXPECT_EQ("second", ReadFileBytes(Old()));
    EXPECT_EQ("third", ReadFileBytes(New()));
    EXPECT_TRUE(sink.Events().empty());
}

TEST_F(ContentFilesTest, ContentLogsOffLeaveNoCopy)
{
    UpdateTextContentFile(kFilesGuid, 1, false, "first", &sink);
    UpdateTextContentFile(kFilesGuid, 2, true, "second", &sink);
    EXPECT_EQ(2u, Files().size());
    EXPECT_FALSE(wxFileExists(LogFile(2)));
}

TEST_F(ContentFilesTest, UnchangedContentIsWrittenOnlyWhenItsFileIsMissing)
{
    UpdateTextContentFile(kFilesGuid, 1, false, "first", &sink);
    UpdateTextContentFile(kFilesGuid, 2, true, "second", &sink);

    // The text passed here differs from the file on purpose: the flag decides, and the file's
    // content is not brought up to date without it.
    UpdateTextContentFile(kFilesGuid, 2, false, "not written", &sink);
    EXPECT_EQ("second", ReadFileBytes(New()));

    // The user deleted ".new": it comes back, ".old" stays as it was.
    ASSERT_TRUE(wxRemoveFile(New()));
    UpdateTextContentFile(kFilesGuid, 2, false, "again", &sink);
    EXPECT_EQ("again", ReadFileBytes(New()));
    EXPECT_EQ("first", ReadFileBytes(Old()));
}

TEST_F(ContentFilesTest, ChangeWithoutCurrentFileDropsTheStalePreviousOne)
{
    // There is no \".new\" to move, so the content before this change is unknown and an older
    // \".old\" would be mistaken for it.
    ASSERT_TRUE(WriteFileBytes(Old(), "stale"));
    UpdateTextContentFile(kFilesGuid, 9, true, "new", &sink);
    EXPECT_FALSE(wxFileExists(Old()));
    EXPECT_EQ("new", ReadFileBytes(New()));
}

TEST_F(ContentFilesTest, FailedRotationIsLoggedAndTheNewContentStillWritten)
{
    UpdateTextContentFile(kFilesGuid, 1, false, "first", &sink);
    // A folder with something in it where ".old" belongs cannot be replaced.
    ASSERT_TRUE(wxMkdir(Old()));
    ASSERT_TRUE(WriteFileBytes(Old() + "/keep", "x"));

    UpdateTextContentFile(kFilesGuid, 2, true, "second", &sink);
    // The searched text ends with a colon and a blank because the reason follows. A failed move is
    // only logged; no event is sent, as the new content does get stored.
    EXPECT_TRUE(log->Contains(wxString::Format("Could not move content file '%s' to '%s': ", New(), Old()),
                              LOG_LEVEL_RED));
    EXPECT_EQ("second", ReadFileBytes(New()));
    EXPECT_TRUE(sink.Events().empty());
}

TEST_F(ContentFilesTest, UnwritableFileIsReportedWithItsPath)
{
    // A folder in place of ".new" cannot be replaced by a file, whoever runs
    // the test.
    ASSERT_TRUE(wxMkdir(New()));
    ASSERT_TRUE(WriteFileBytes(New() + "/keep", "x"));

    UpdateTextContentFile(kFilesGuid, 1, false, "twelve chars", &sink);
    EXPECT_TRUE(
        log->Contains(wxString::Format("Could not open/create content file: '%s'.", New()), LOG_LEVEL_RED));
    const std::vector<RecordedEvent> events = sink.OfType(zvnEVT_FILE_IO_ERROR);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(New(), events[0].text);
    EXPECT_EQ(0, events[0].number);
    // The event carries the size of the content that was lost: 12 characters here, 3 bytes for the
    // binary call below.
    EXPECT_EQ(12, events[0].extraLong);

    // Without this the event of the text call would still be there and the count below would be 2.
    sink.Clear();
    const char bytes[] = {1, 2, 3};
    UpdateBinaryContentFile(kFilesGuid, 1, false, bytes, sizeof bytes, &sink);
    EXPECT_TRUE(log->Contains(wxString::Format("Could not open/create binary content file: '%s'.", New()),
                              LOG_LEVEL_RED));
    ASSERT_EQ(1u, sink.OfType(zvnEVT_FILE_IO_ERROR).size());
    EXPECT_EQ(3, sink.OfType(zvnEVT_FILE_IO_ERROR)[0].extraLong);
    // No temporary file is left behind.
    EXPECT_EQ(1u, Files().size());
}

TEST_F(ContentFilesTest, BinaryContentIsWrittenByteForByte)
{
    settings->Config()->Write("/Log/ContentLogs", true);
    // The length is given because the data holds zero bytes, at which a plain literal would end.
    // The line breaks in it would show a conversion by text mode.
    const std::string first("\x89PNG\r\n\x1A\n\0\0\x01", 11);
    UpdateBinaryContentFile(kFilesGuid, 1, false, first.data(), first.size(), &sink);
    EXPECT_EQ(first, ReadFileBytes(New()));

    const std::string second("\0\xFF\0", 3);
    UpdateBinaryContentFile(kFilesGuid, 42, true, second.data(), second.size(), &sink);
    EXPECT_EQ(first, ReadFileBytes(Old()));
    EXPECT_EQ(second, ReadFileBytes(New()));
    EXPECT_EQ(second, ReadFileBytes(LogFile(42)));
    EXPECT_TRUE(log->Contains(wxString::Format("Updating binary content file for GUID='%s'.", kFilesGuid)));
}

TEST_F(ContentFilesTest, WritersDoNothingForAnEmptyPath)
{
    // An empty path is no I/O error: the result is false, but neither a log line nor an event
    // follows.
    EXPECT_FALSE(WriteTextContentFile("", "text", &sink));
    EXPECT_FALSE(WriteBinaryContentFile("", "b", 1, &sink));
    WriteContentLog("", kFilesGuid, 1);
    EXPECT_TRUE(log->Entries().empty());
    EXPECT_TRUE(sink.Events().empty());
}

TEST_F(ContentFilesTest, FailedContentLogIsReported)
{
    settings->Config()->Write("/Log/ContentLogs", true);
    // The content file is gone by the time the copy is made.
    WriteContentLog(New(), kFilesGuid, 7);
    EXPECT_TRUE(log->Contains(wxString::Format("Could not create/write content log file: '%s'.", LogFile(7)),
                              LOG_LEVEL_RED));
    EXPECT_TRUE(Files().empty());
}

TEST_F(ContentFilesTest, CharacterWithoutUtf8FormNeverEmptiesTheFile)
{
    wxString text = "a";
    text += wxUniChar(0xD800); // a lone surrogate, as a broken page can carry
    text += "b";
    // The surrogate becomes U+FFFD, the bytes EF BF BD. The literal is split because a \"b\" right
    // after \\xBD would be read as one more hex digit.
    EXPECT_EQ("a\xEF\xBF\xBD"
              "b",
              ContentToUtf8(text));
    UpdateTextContentFile(kFilesGuid, 1, false, text, &sink);
    EXPECT_EQ("a\xEF\xBF\xBD"
              "b",
              ReadFileBytes(New()));
}

TEST_F(ContentFilesTest, StoredContentDiffersTrustsOnlyTheFileOfTheStoredCheck)
{
    // Texts that differ only above character 255 share the low-8-bit CRC.
    const wxString before = U("Price \xC4\x80"); // U+0100
    const wxString after = U("Price \xC8\x80");  // U+0200
    CRC crc;
    const uint32_t checksum = crc.CalcString(before);
    // If the checksums differed, the cases below would no longer show that the stored text itself
    // is compared.
    ASSERT_EQ(checksum, crc.CalcString(after));

    EXPECT_FALSE(StoredContentDiffers(kFilesGuid, after, checksum)) << "no file yet";
    UpdateTextContentFile(kFilesGuid, checksum, false, before, &sink);

    // A difference is reported only if a checksum is stored, the file belongs to it and the text
    // is another one. Flipping one bit gives a checksum that cannot match the file, so the answer
    // is false even though the text did change.
    const struct
    {
        const char* quirk;
        wxString text;
        uint32_t stored;
        bool differs;
    } cases[] = {
        {"the same text", before, checksum, false},
        {"a change above 255 only", after, checksum, true},
        {"no stored checksum", after, 0, false},
        {"the file is from another check", after, checksum ^ 1u, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.differs, StoredContentDiffers(kFilesGuid, c.text, c.stored)) << c.quirk;
    EXPECT_FALSE(StoredContentDiffers("bad", after, checksum));
}

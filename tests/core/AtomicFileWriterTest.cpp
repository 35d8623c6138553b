// Streaming a file into place: the old file stays whole until the new one is
// complete, an abandoned write leaves nothing behind, and pieces of any size
// arrive in order.
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filefn.h>

#include "AtomicFileWriter.h"
#include "TempDir.h"
#include "TestEnvironment.h"

namespace
{
size_t TempFiles(const wxString& folder)
{
    wxArrayString files;
    return wxDir::GetAllFiles(folder, &files, "*.tmp*", wxDIR_FILES | wxDIR_HIDDEN);
}
} // namespace

TEST(AtomicFileWriterTest, ReplacesTheFileOnlyWhenCommitted)
{
    TempDir dir;
    const wxString path = dir.File("page.html");
    ASSERT_TRUE(WriteFileBytes(path, "old"));
    ASSERT_EQ(0, ::chmod(path.utf8_str(), 0640));

    // Pieces around the buffer's size, written in order.
    std::string expected;
    {
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.IsOpen());
        for (const size_t size : {1u, 1000u, 65535u, 65536u, 200000u, 3u})
        {
            const std::string piece(size, static_cast<char>('a' + size % 26));
            EXPECT_TRUE(writer.Write(piece));
            expected += piece;
        }
        // Not yet visible.
        EXPECT_EQ("old", ReadFileBytes(path));
        EXPECT_EQ(1u, TempFiles(dir.Path()));
        EXPECT_TRUE(writer.Commit());
        // A second commit has nothing to do.
        EXPECT_FALSE(writer.Commit());
    }
    EXPECT_EQ(expected, ReadFileBytes(path));
    struct stat st;
    ASSERT_EQ(0, ::stat(path.utf8_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 0777);
    EXPECT_EQ(0u, TempFiles(dir.Path()));

    // Dropped or discarded without commit: the file as it was.
    {
        AtomicFileWriter writer(path);
        EXPECT_TRUE(writer.Write(std::string(100000, 'x')));
    }
    {
        AtomicFileWriter writer(path);
        EXPECT_TRUE(writer.Write("y", 1));
        writer.Discard();
        EXPECT_FALSE(writer.Write("y", 1));
        EXPECT_FALSE(writer.Commit());
    }
    EXPECT_EQ(expected, ReadFileBytes(path));
    EXPECT_EQ(0u, TempFiles(dir.Path()));

    // A folder that does not exist, and no path at all.
    AtomicFileWriter missing(dir.File("missing/page.html"));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.Write("x", 1));
    EXPECT_FALSE(missing.Commit());
    AtomicFileWriter empty("");
    EXPECT_FALSE(empty.IsOpen());
}

TEST(AtomicFileWriterTest, StaleTemporariesOfProcessesThatAreGoneAreRemoved)
{
    TempDir dir;
    // A process id that no process can have: ids stay below pid_max.
    const wxString gone = wxString::FromUTF8(ReadFileBytes("/proc/sys/kernel/pid_max")).Trim();
    ASSERT_FALSE(gone.empty());
    const wxString running = wxString::Format("%ld", static_cast<long>(::getppid()));

    const struct
    {
        const char* name;
        bool removed;
    } files[] = {
        {".page.html.tmp@_0", true},   // a killed writer's file
        {".a.tmp.b.tmp@_12", true},    // the target's own name holds ".tmp"
        {".page.html.tmp#_0", false},  // the writer is still running
        {"page.html.tmp@_0", false},   // not the writer's pattern: no leading point
        {".page.html.tmp@_0x", false}, // nor with anything after the counter
        {".page.html.tmp@", false},    // nor without the counter
        {"page.html", false},
    };
    for (const auto& file : files)
    {
        wxString name = file.name;
        name.Replace("@", gone);
        name.Replace("#", running);
        ASSERT_TRUE(WriteFileBytes(dir.File(name), "x"));
    }
    EXPECT_EQ(2, AtomicFileWriter::RemoveStaleTemporaries(dir.Path()));
    for (const auto& file : files)
    {
        wxString name = file.name;
        name.Replace("@", gone);
        name.Replace("#", running);
        EXPECT_EQ(!file.removed, wxFileExists(dir.File(name))) << name;
    }
}

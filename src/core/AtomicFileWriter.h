// Writes a file piece by piece without ever exposing a partial one: the bytes
// go to a temporary file in the same folder, and only Commit() renames it
// over the target. Until then a reader (a browser, another program) sees the
// old file; a writer that is dropped without Commit(), a failed write or a
// crash leaves the old file as it was and removes the temporary file.
// A process killed mid-way cannot remove its temporary file: the first writer
// of a folder in each run removes those left there by processes that are
// gone. FileText::WriteAtomic is the one-call form for content already in
// memory.
#pragma once

#include <cstddef>
#include <string>

#include <wx/string.h>

class AtomicFileWriter
{
public:
    // Creates the temporary file; IsOpen() tells whether that worked. A new
    // file gets newFileMode (less the umask), a replaced one keeps its mode.
    explicit AtomicFileWriter(const wxString& path, int newFileMode = 0666);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool IsOpen() const { return m_fd >= 0; }

    // Buffered; false once any write has failed (the writer then stays
    // failed, and Commit() discards).
    bool Write(const char* data, size_t size);
    bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }

    // Writes what is buffered, syncs, closes and renames over the target.
    // False when anything failed; the target is then untouched.
    bool Commit();
    // Removes the temporary file; the target is untouched.
    void Discard();

    // Why the writer failed (the system's text), empty while it has not.
    wxString GetError() const;

    // Removes the temporary files in the folder that writers of processes no
    // longer running left behind (this writer's name pattern only); returns
    // how many. Writers call it once per folder and run.
    static int RemoveStaleTemporaries(const wxString& folder);

private:
    bool FlushBuffer();
    void Fail();

    std::string m_target; // native paths
    std::string m_temp;
    int m_fd = -1;
    bool m_failed = false;
    int m_errno = 0;
    std::string m_buffer;
};

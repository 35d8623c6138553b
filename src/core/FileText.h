// Reading text files the way the program's own files are read (byte-order
// mark, else UTF-8, else Latin-1) and writing files so that a crash or a
// killed process never leaves a truncated one: the new content goes to a
// temporary file in the same folder, which is then renamed over the old file
// (AtomicFileWriter streams a file the same way).
#pragma once

#include <string>
#include <wx/string.h>

class FileText
{
public:
    // Decodes the whole file; false when it cannot be opened or read.
    static bool Read(const wxString& path, wxString& text);
    static bool ReadBytes(const wxString& path, std::string& bytes);

    // Replaces the file atomically; the file keeps its permissions.
    static bool WriteAtomic(const wxString& path, const std::string& bytes, int newFileMode = 0666);
    static bool WriteAtomicUtf8(const wxString& path, const wxString& text, int newFileMode = 0666);

    // Decodes bytes with a byte-order mark (UTF-8, UTF-16, UTF-32), else as
    // UTF-8, else as Latin-1. The mark is dropped.
    static wxString Decode(const std::string& bytes);

    static bool Exists(const wxString& path);
};

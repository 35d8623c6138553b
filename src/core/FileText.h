// Reading text files the way the program's own files are read (as a
// byte-order mark says, else UTF-8, else windows-1252) and writing files so
// that a crash or a killed process never leaves a truncated one: the new
// content goes to a temporary file in the same folder, which is then renamed
// over the old file (AtomicFileWriter streams a file the same way).
#pragma once

#include <cstdint>
#include <string>
#include <wx/string.h>

class wxDateTime;

class FileText
{
public:
    // Decodes the whole file; false when it cannot be opened or read.
    static bool Read(const wxString& path, wxString& text);
    static bool ReadBytes(const wxString& path, std::string& bytes);

    // Replaces the file atomically; the file keeps its permissions. On
    // failure, error (when given) receives the reason.
    static bool WriteAtomic(const wxString& path, const std::string& bytes, int newFileMode = 0666,
                            wxString* error = nullptr);
    static bool WriteAtomicUtf8(const wxString& path, const wxString& text, int newFileMode = 0666,
                                wxString* error = nullptr);

    // Decodes bytes with a byte-order mark (UTF-8, UTF-16, UTF-32) in the
    // encoding it names, a sequence that does not belong to it read as
    // U+FFFD (each byte in UTF-8), so that one damaged place does not garble
    // every other character; the mark is dropped, and so is every further
    // mark at the start (an editor may have added one more). Without a mark
    // as UTF-8, else as windows-1252: text that is not UTF-8 comes from a
    // Western Windows program (a spreadsheet's CSV), and windows-1252 is
    // Latin-1 with typographic characters where Latin-1 has C1 controls,
    // which no text file means.
    static wxString Decode(const std::string& bytes);

    // Drops every byte-order mark (U+FEFF) at the start of decoded text: an
    // editor that adds the mark to a file holding one writes it twice, and
    // the first line (a settings group, a CSV header) must not begin with one.
    static void DropMarks(wxString& text);

    // Whether the bytes begin with a byte-order mark (UTF-8, UTF-16, UTF-32).
    static bool BeginsWithMark(const std::string& bytes);

    // How the program's own files are decoded: a byte-order mark decides as
    // above, otherwise UTF-8 with U+FFFD for each invalid byte (a file of the
    // program is never Latin-1, and one bad byte must not garble every other
    // character). Sets invalid when a replacement was made.
    static wxString DecodeUtf8(const std::string& bytes, bool& invalid);
    // Replaces each byte of UTF-8 text that belongs to no valid sequence by
    // U+FFFD; returns how many. Valid text is left as it is.
    static size_t RepairUtf8(std::string& bytes);
    // The length of the valid UTF-8 sequence at data[i] (1 to 4, with its
    // code point), or 0 when it is truncated, overlong, a surrogate or beyond
    // U+10FFFF.
    static size_t Utf8SequenceAt(const char* data, size_t length, size_t i, uint32_t& codePoint);

    // Keeps a copy of a file's bytes beside it as path + "." + tag + "-" +
    // time stamp (with a number added when that name is taken), readable by
    // the user only. Returns the copy's path, empty when it failed.
    static wxString KeepCopy(const wxString& path, const std::string& bytes, const wxString& tag,
                             const wxDateTime& when);

    static bool Exists(const wxString& path);
};

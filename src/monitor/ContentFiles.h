// The content files of the monitored items, kept in the temporary folder so
// that the current and the previous content can be shown, compared by an
// external command and handed to commands as file names:
//   "<GUID>.new"  the content of the last check that wrote it,
//   "<GUID>.old"  the content before the last change,
//   "<GUID>.<date>_<time>.<CRC>.log"  a copy of each new content, while
//   content logs are on.
// Only a well-formed GUID ever becomes part of a file name. Every file is
// written to a temporary file and renamed over the old one, so a crash never
// leaves a truncated content file. GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <wx/string.h>

class wxDateTime;
class wxEvtHandler;

// The full path of the item's current-content file; empty for a GUID that is
// not well formed. With rotate the current file first becomes the previous
// one (the previous file goes when there is no current one); a rotation that
// fails is logged and the following write replaces the current file.
wxString GetContentFileName(const wxString& guid, bool rotate);

// Write the whole file (text as UTF-8 without byte-order mark, bytes as they
// are). Nothing for an empty path. When the file cannot be written: a red
// line naming the path and a FileIOError to sink (String the path, ExtraLong
// the length of the content). True when written.
bool WriteTextContentFile(const wxString& path, const wxString& text, wxEvtHandler* sink);
bool WriteBinaryContentFile(const wxString& path, const void* bytes, size_t size, wxEvtHandler* sink);

// Keep the item's files up to date after a check: a changed content rotates
// the files, is written and leaves a content log; an unchanged one is
// written only when its file is missing. Nothing for an empty GUID; a
// malformed GUID writes nothing and logs a red line.
void UpdateTextContentFile(const wxString& guid, uint32_t checksum, bool changed, const wxString& text,
                           wxEvtHandler* sink);
void UpdateBinaryContentFile(const wxString& guid, uint32_t checksum, bool changed, const void* bytes,
                             size_t size, wxEvtHandler* sink);

// The dated copy of a new content file, in its folder, while
// "/Log/ContentLogs" is on.
void WriteContentLog(const wxString& path, const wxString& guid, uint32_t checksum);

// Whether the current-content file holds the text of the check whose
// checksum is storedChecksum, and that text differs from text. The text
// checksum covers only the low 8 bits of each character, so two texts that
// differ only in characters above 255 share it; this tells them apart. False
// when the file is missing, unreadable or from another check.
bool StoredContentDiffers(const wxString& guid, const wxString& text, uint32_t storedChecksum);

// A text as the content files hold it: UTF-8, with a character that has no
// UTF-8 form (a lone surrogate) written as U+FFFD, so that such a character
// never empties the whole file.
std::string ContentToUtf8(const wxString& text);

// Where the time stamps of content logs come from; the local clock unless
// replaced (tests). An empty function restores the clock.
using ContentLogClock = std::function<wxDateTime()>;
void SetContentLogClock(ContentLogClock clock);

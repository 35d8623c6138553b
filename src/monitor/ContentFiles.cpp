/*
 * Keeps a current and a previous content file for each item GUID in the temporary folder, with
 * optional dated copies. Text and binary updates take one road: check the GUID, rotate the files
 * if the content changed, write through a callback, then make the log copy. Rotation has to come
 * before the write, which replaces whatever stands at the current path. StoredContentDiffers reads
 * that same file back, so it can only judge an earlier check until an update overwrites it. Failed
 * writes end as a red log line and an event to the sink.
 */
#include "ContentFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "AppConfigManager.h"
#include "FileNames.h"
#include "CRC.h"
#include "EventPosting.h"
#include "FileText.h"
#include "GuidGen.h"
#include "LogManager.h"
#include "TextHelpers.h"
#include "ZVNEventBase.h"

namespace
{
// A local static exists from its first use on, and the reference lets SetContentLogClock and Now()
// work on the same object.
ContentLogClock& LogClock()
{
    static ContentLogClock clock;
    return clock;
}

wxDateTime Now()
{
    // An empty std::function tests false; calling it would throw, hence the fallback to the local
    // time.
    const ContentLogClock& clock = LogClock();
    return clock ? clock() : wxDateTime::Now();
}

std::string Native(const wxString& path)
{
    return FileNames::Native(path);
}

// Any entry of that name, not only a regular file.
bool EntryExists(const wxString& path)
{
    // lstat() does not follow links, so a link whose target is gone still counts as an entry. A
    // failure of any kind reads as "no entry".
    struct stat st;
    return ::lstat(Native(path).c_str(), &st) == 0;
}

wxString SystemError(int error)
{
    return wxString::FromUTF8(std::strerror(error));
}

void AddFileLog(const wxString& text, LogLevel level, LogMsgType type)
{
    LogManager::Instance()->AddLog(text, level, type);
}

// The current file becomes the previous one. rename() replaces the previous
// file in one step, so it is never lost while the current one stays.
void RotateContentFiles(const wxString& current, const wxString& previous)
{
    if (FileText::Exists(current))
    {
        if (::rename(Native(current).c_str(), Native(previous).c_str()) != 0)
        {
            // errno is saved first, because translating and formatting the message may call
            // library functions that overwrite it.
            const int error = errno;
            AddFileLog(wxString::Format(_("Could not move content file '%s' to '%s': %s."), current, previous,
                                        SystemError(error)),
                       LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        }
    }
    else if (EntryExists(previous))
    {
        // Without a current file the previous one is no longer the content
        // before the last change.
        if (::unlink(Native(previous).c_str()) != 0)
        {
            const int error = errno;
            AddFileLog(
                wxString::Format(_("Could not delete content file '%s': %s."), previous, SystemError(error)),
                LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        }
    }
}

// length is what the event reports and can differ from bytes.size(): for text it counts
// characters, so "é" gives length 1 but two bytes.
bool WriteContentBytes(const wxString& path, const std::string& bytes, size_t length,
                       const wxString& failureFormat, wxEvtHandler* sink)
{
    if (path.empty())
        return false;
    bool written = false;
    {
        wxLogNull noToolkitLog; // a failure is reported below, never by the toolkit
        written = FileText::WriteAtomic(path, bytes);
    }
    if (!written)
    {
        AddFileLog(wxString::Format(failureFormat, path), LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        QueueZvnEvent(sink, zvnEVT_FILE_IO_ERROR, path, 0, static_cast<long>(length));
    }
    return written;
}

// Common road of text and binary content; write puts the content into the
// path it is given.
void UpdateContentFile(const wxString& guid, uint32_t checksum, bool changed, const wxString& changeFormat,
                       const std::function<void(const wxString&)>& write)
{
    if (guid.empty())
        return;
    // GetContentFileName refuses such a GUID too, but silently; testing it here gets the refusal
    // into the log.
    if (!IsWellFormedGuid(guid))
    {
        AddFileLog(wxString::Format(_("No content file written: '%s' is not a valid item GUID."), guid),
                   LOG_LEVEL_RED, LOG_MSG_TYPE_FILE_WIN_OPS);
        return;
    }
    wxString path;
    if (changed)
    {
        AddFileLog(wxString::Format(changeFormat, guid), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_FILE_WIN_OPS);
        path = GetContentFileName(guid, true);
    }
    else
    {
        path = GetContentFileName(guid, false);
        // An unchanged content is written only when its file is missing.
        if (FileText::Exists(path))
            return;
    }
    write(path);
    // The callback returns nothing, so the file's presence decides whether a copy is made.
    // Unchanged content that only restores a missing file leaves no log.
    if (changed && FileText::Exists(path))
        WriteContentLog(path, guid, checksum);
}
} // namespace

std::string ContentToUtf8(const wxString& text)
{
    std::string out;
    // The extra eighth is room for multi-byte characters, 900 bytes for 800 characters; the string
    // still grows if that is too little.
    out.reserve(text.length() + text.length() / 8);
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        uint32_t code = (*it).GetValue();
        // The range ends are exact: 0xD800 and 0x110000 are replaced, 0xD7FF and 0xE000 are kept.
        if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            code = 0xFFFD;
        AppendUtf8(out, code);
    }
    return out;
}

wxString GetContentFileName(const wxString& guid, bool rotate)
{
    if (!IsWellFormedGuid(guid))
        return wxString();
    // The GUID is appended directly, so the temporary folder's path has to end with a separator.
    const wxString base = AppConfigManager::Instance()->GetTempDir() + guid;
    const wxString current = base + ".new";
    // Rotating is not repeatable: a first call moves ".new" to ".old", and a second one without a
    // write in between finds no ".new" and deletes ".old". Ask with rotate only when new content
    // is about to be written.
    if (rotate)
    {
        wxLogNull noToolkitLog;
        RotateContentFiles(current, base + ".old");
    }
    return current;
}

bool WriteTextContentFile(const wxString& path, const wxString& text, wxEvtHandler* sink)
{
    if (path.empty())
        return false;
    return WriteContentBytes(path, ContentToUtf8(text), text.length(),
                             _("Could not open/create content file: '%s'."), sink);
}

bool WriteBinaryContentFile(const wxString& path, const void* bytes, size_t size, wxEvtHandler* sink)
{
    if (path.empty())
        return false;
    // A std::string must not be built from a null pointer, so null or zero size becomes an empty
    // file. Passing the size keeps zero bytes inside the data.
    const std::string data =
        (bytes != nullptr && size > 0) ? std::string(static_cast<const char*>(bytes), size) : std::string();
    return WriteContentBytes(path, data, size, _("Could not open/create binary content file: '%s'."), sink);
}

void UpdateTextContentFile(const wxString& guid, uint32_t checksum, bool changed, const wxString& text,
                           wxEvtHandler* sink)
{
    // Capturing by reference works because UpdateContentFile runs the callback before it returns
    // and does not keep it. The dropped result loses nothing, as WriteContentBytes has already
    // reported a failure.
    UpdateContentFile(guid, checksum, changed, _("Updating textual content file for GUID='%s'."),
                      [&](const wxString& path) { WriteTextContentFile(path, text, sink); });
}

void UpdateBinaryContentFile(const wxString& guid, uint32_t checksum, bool changed, const void* bytes,
                             size_t size, wxEvtHandler* sink)
{
    UpdateContentFile(guid, checksum, changed, _("Updating binary content file for GUID='%s'."),
                      [&](const wxString& path) { WriteBinaryContentFile(path, bytes, size, sink); });
}

void WriteContentLog(const wxString& path, const wxString& guid, uint32_t checksum)
{
    if (path.empty() || guid.empty() || !AppConfigManager::Instance()->GetLogContentLogs())
        return;
    // The GUID becomes part of the log file's name.
    if (!IsWellFormedGuid(guid))
        return;

    wxString stamp = DateTimeToString(Now(), '_');
    // Colons and spaces are kept out of the file name; a time written 10:20:30 becomes 10-20-30.
    stamp.Replace(":", "-");
    stamp.Replace(" ", "_");
    const wxString logPath =
        wxFileName(path).GetPathWithSep() +
        wxString::Format("%s.%s.%lu.log", guid, stamp, static_cast<unsigned long>(checksum));

    bool copied = false;
    {
        wxLogNull noToolkitLog;
        std::string bytes;
        // The copy is made from the file on disk, not from memory, and a failed read skips the
        // write.
        copied = FileText::ReadBytes(path, bytes) && FileText::WriteAtomic(logPath, bytes);
    }
    if (copied)
        AddFileLog(wxString::Format(_("Content log file '%s' created."), logPath), LOG_LEVEL_DEFAULT,
                   LOG_MSG_TYPE_FILE_WIN_OPS);
    else
        AddFileLog(wxString::Format(_("Could not create/write content log file: '%s'."), logPath),
                   LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
}

bool StoredContentDiffers(const wxString& guid, const wxString& text, uint32_t storedChecksum)
{
    // Without rotate, so that asking the question leaves both files as they are.
    const wxString path = GetContentFileName(guid, false);
    // A stored checksum of 0 counts as no earlier check to compare with.
    if (path.empty() || storedChecksum == 0)
        return false;
    std::string stored;
    {
        wxLogNull noToolkitLog;
        if (!FileText::Exists(path) || !FileText::ReadBytes(path, stored))
            return false;
    }
    // The new text takes the same conversion as the file did, so replaced characters do not look
    // like a change.
    const std::string current = ContentToUtf8(text);
    if (stored == current)
        return false;
    // The file counts only when it is the content of the stored check: a
    // file left from an earlier check (or from binary content) is no
    // evidence of a change.
    static const CRC crc;
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8, which the next line turns
    // into false. As an example, U+0100 and U+0200 share the low byte 0 and so the checksum, but
    // are stored as C4 80 and C8 80: the bytes differ, the file's checksum matches, and the answer
    // is true.
    const wxString storedText = wxString::FromUTF8(stored.data(), stored.size());
    return !storedText.empty() && crc.CalcString(storedText) == storedChecksum;
}

// No lock guards the clock, so it is to be set on the thread that writes the content logs.
void SetContentLogClock(ContentLogClock clock)
{
    LogClock() = std::move(clock);
}

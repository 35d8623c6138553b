#include "CanberraSoundPlayer.h"

#include <canberra.h>

#include <cstring>

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace
{
// All sounds of the program share one id, so that a new one cancels the last.
constexpr uint32_t kSoundId = 1;

// Errors about the file itself; every other error is a matter of the output.
bool IsFileError(int error)
{
    switch (error)
    {
    case CA_ERROR_CORRUPT:
    case CA_ERROR_NOTSUPPORTED:
    case CA_ERROR_TOOBIG:
    case CA_ERROR_ACCESS:
    case CA_ERROR_IO:
        return true;
    default:
        return false;
    }
}

// libcanberra also plays Ogg Vorbis, which the toolkit's player cannot: the
// sounds are WAV files whichever player is there.
bool IsWavFile(const wxString& path)
{
    wxLogNull quiet; // the caller reports a file that cannot be read
    wxFile file;
    char header[12];
    return file.Open(path) && file.Read(header, sizeof(header)) == static_cast<ssize_t>(sizeof(header)) &&
           std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
}
} // namespace

CanberraSoundPlayer::CanberraSoundPlayer() = default;

CanberraSoundPlayer::~CanberraSoundPlayer()
{
    Disconnect();
}

bool CanberraSoundPlayer::PlayWav(const wxString& path)
{
    const SoundOutcome outcome = Start(path);
    m_knownOutage = outcome == SoundOutcome::NoOutput && m_outage;
    if (outcome == SoundOutcome::Started)
        m_outage = false;
    else if (outcome == SoundOutcome::NoOutput)
        m_outage = true;
    return outcome == SoundOutcome::Started;
}

SoundOutcome CanberraSoundPlayer::Start(const wxString& path)
{
    // One sound of the program at a time, whichever player started the last;
    // it stops also when the new one cannot play.
    ToolkitSoundPlayer::Stop();
    if (m_context != nullptr)
        ca_context_cancel(m_context, kSoundId);
    wxFileName file(path);
    file.MakeAbsolute();
    const wxString absolute = file.GetFullPath();
    if (!IsWavFile(absolute))
        return SoundOutcome::FileUnplayable;

    const bool wasConnected = m_context != nullptr;
    SoundOutcome outcome = StartOnServer(absolute);
    if (outcome == SoundOutcome::NoOutput && wasConnected)
    {
        // The server went away or was restarted: one fresh connection.
        Disconnect();
        outcome = StartOnServer(absolute);
    }
    if (outcome != SoundOutcome::NoOutput)
        return outcome;
    Disconnect();
    return m_fallback.Start(absolute);
}

SoundOutcome CanberraSoundPlayer::StartOnServer(const wxString& path)
{
    if (m_context == nullptr && !Connect())
        return SoundOutcome::NoOutput;
    const int result =
        ca_context_play(m_context, kSoundId, CA_PROP_MEDIA_FILENAME, static_cast<const char*>(path.fn_str()),
                        CA_PROP_CANBERRA_CACHE_CONTROL, "never", static_cast<const char*>(nullptr));
    if (result == CA_SUCCESS)
        return SoundOutcome::Started;
    return IsFileError(result) ? SoundOutcome::FileUnplayable : SoundOutcome::NoOutput;
}

bool CanberraSoundPlayer::Connect()
{
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS)
        return false;
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Zelvanor", static_cast<const char*>(nullptr));
    // Opening connects to the server now, so that a missing one is told
    // apart from a file that cannot be played.
    if (ca_context_open(context) != CA_SUCCESS)
    {
        ca_context_destroy(context);
        return false;
    }
    m_context = context;
    return true;
}

void CanberraSoundPlayer::Disconnect()
{
    if (m_context != nullptr)
        ca_context_destroy(m_context);
    m_context = nullptr;
}

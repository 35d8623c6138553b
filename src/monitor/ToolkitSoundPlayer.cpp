#include "ToolkitSoundPlayer.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include <wx/log.h>
#include <wx/sound.h>

namespace
{
std::string g_soundDevice = "/dev/dsp";

// Without the OSS device wxSound falls back to a backend that plays nothing
// and still reports success. A sound that nobody can hear is not reported as
// played.
bool SoundDeviceAvailable()
{
    const int fd = ::open(g_soundDevice.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
} // namespace

SoundOutcome ToolkitSoundPlayer::Start(const wxString& path)
{
    // The toolkit would raise a message box for an unreadable or malformed
    // file; the caller logs its own line instead.
    wxLogNull quiet;
    Stop();
    wxSound sound;
    if (!sound.Create(path) || !sound.IsOk())
        return SoundOutcome::FileUnplayable;
    if (!SoundDeviceAvailable())
        return SoundOutcome::NoOutput;
    // The sound data is shared with the playback, so the object may go while
    // the sound plays on.
    return sound.Play(wxSOUND_ASYNC) ? SoundOutcome::Started : SoundOutcome::NoOutput;
}

void ToolkitSoundPlayer::Stop()
{
    wxSound::Stop();
}

std::string ToolkitSoundPlayer::SetDevice(const std::string& path)
{
    std::string before = std::move(g_soundDevice);
    g_soundDevice = path;
    return before;
}

#include "SoundPlayer.h"

#include <fcntl.h>
#include <unistd.h>

#include <wx/log.h>
#include <wx/sound.h>

namespace
{
// wxSound on this platform plays through the OSS device; without one it
// falls back to a backend that plays nothing and still reports success. A
// sound that nobody can hear is not reported as played.
bool SoundDeviceAvailable()
{
    const int fd = ::open("/dev/dsp", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

class ToolkitSoundPlayer : public SoundPlayer
{
public:
    bool PlayWav(const wxString& path) override
    {
        // The toolkit would raise a message box for an unreadable or
        // malformed file; the caller logs its own line instead.
        wxLogNull quiet;
        wxSound::Stop();
        wxSound sound;
        if (!sound.Create(path) || !sound.IsOk())
            return false;
        if (!SoundDeviceAvailable())
            return false;
        // The sound data is shared with the playback, so the object may go
        // while the sound plays on.
        return sound.Play(wxSOUND_ASYNC);
    }
};

SoundPlayer* g_installed = nullptr;
} // namespace

SoundPlayer& SoundPlayer::Get()
{
    static ToolkitSoundPlayer toolkit;
    return g_installed != nullptr ? *g_installed : toolkit;
}

SoundPlayer* SoundPlayer::Set(SoundPlayer* player)
{
    SoundPlayer* previous = g_installed;
    g_installed = player;
    return previous;
}

// The player of the WAV sounds on update. The program uses the toolkit's
// player (wxSound); tests install their own, so that no test needs an audio
// device or makes a noise.
#pragma once

#include <wx/string.h>

class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;

    // Stops a sound of the program that is still playing, loads the file as a
    // WAV sound and starts it without waiting for its end. False when the file
    // cannot be loaded or played; the toolkit's own messages are kept quiet,
    // the caller reports the failure. GUI thread.
    virtual bool PlayWav(const wxString& path) = 0;

    // The installed player, or the toolkit's.
    static SoundPlayer& Get();
    // Not owned; null restores the toolkit's. Returns the previous one (null
    // for the toolkit's).
    static SoundPlayer* Set(SoundPlayer* player);
};

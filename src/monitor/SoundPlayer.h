// The player of the WAV sounds on update. The program plays through the
// desktop's sound server and falls back to the toolkit's player (wxSound);
// tests install their own, so that no test needs an audio device or makes a
// noise.
#pragma once

#include <wx/string.h>

// How an attempt to start a sound ended.
enum class SoundOutcome
{
    Started,
    FileUnplayable, // the file cannot be loaded or is no sound the player knows
    NoOutput,       // no sound server or audio device answered
};

class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;

    // Stops a sound of the program that is still playing, loads the file as a
    // WAV sound and starts it without waiting for its end. False when the file
    // cannot be loaded or played; the toolkit's own messages are kept quiet,
    // the caller reports the failure. GUI thread.
    virtual bool PlayWav(const wxString& path) = 0;

    // After PlayWav returned false: true when no sound output answered, as on
    // the failed call before, so that the caller reported this outage
    // already. A desktop without a sound server is told once, not on every
    // update.
    virtual bool KnownOutage() const { return false; }

    // The installed player, or the program's.
    static SoundPlayer& Get();
    // Not owned; null restores the program's. Returns the previous one (null
    // for the program's).
    static SoundPlayer* Set(SoundPlayer* player);
};

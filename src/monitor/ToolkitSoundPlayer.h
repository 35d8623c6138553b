// The toolkit's player (wxSound). On this platform it plays through the OSS
// device only, which desktops with a sound server rarely have; it stays as the
// fallback for systems without one.
#pragma once

#include <string>

#include "SoundPlayer.h"

class ToolkitSoundPlayer
{
public:
    // Stops a sound the toolkit still plays, loads the file and starts it
    // asynchronously. GUI thread.
    SoundOutcome Start(const wxString& path);
    // Stops a sound the toolkit still plays.
    static void Stop();
    // The OSS device the toolkit plays through (/dev/dsp); returns the one
    // before. For tests of a machine without one, on any machine.
    static std::string SetDevice(const std::string& path);
};

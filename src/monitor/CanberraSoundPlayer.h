// Sounds through the desktop's sound server (PulseAudio or PipeWire) with
// libcanberra, the library made for desktop event sounds. While no server
// answers, the toolkit's player takes over; an outage is noticed on every
// sound, and the server is asked again on the next one, so a server that
// starts late or restarts is used as soon as it is there.
#pragma once

#include "SoundPlayer.h"
#include "ToolkitSoundPlayer.h"

struct ca_context;

class CanberraSoundPlayer : public SoundPlayer
{
public:
    CanberraSoundPlayer();
    ~CanberraSoundPlayer() override;
    CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
    CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

    bool PlayWav(const wxString& path) override;
    bool KnownOutage() const override { return m_knownOutage; }

private:
    SoundOutcome Start(const wxString& path);
    // NoOutput also when the server's answer leaves open whether the file or
    // the output failed: the toolkit's player then tells which.
    SoundOutcome StartOnServer(const wxString& path);
    bool Connect();
    void Disconnect();

    ca_context* m_context = nullptr;
    ToolkitSoundPlayer m_fallback;
    bool m_outage = false; // no output since the last sound that started
    bool m_knownOutage = false;
};

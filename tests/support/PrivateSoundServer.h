// A real sound server for tests: pulseaudio with one null sink, private to the
// test. It keeps its runtime files, state and socket in a folder of its own,
// and its D-Bus address points into that folder where no bus listens, so it
// never meets a session bus or another server. A recorder (parec) on the
// null sink's monitor shows what reached the server.
//
// While the object lives, the process's PULSE_SERVER and PULSE_CLIENTCONFIG
// name this server's socket, whether the server runs or not, and libcanberra
// is held to its PulseAudio driver: no client of the test reaches the
// desktop's sound server or spawns one.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class TempDir;

class PrivateSoundServer
{
public:
    PrivateSoundServer();
    ~PrivateSoundServer(); // stops the server and restores the environment
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Whether the server and its tools are installed; the reason when not.
    static bool Installed(std::string& why);

    // Starts the server and waits until it takes connections; false, with
    // the reason and the server's log, when it does not come up.
    bool Start(std::string& why);
    // Stops the recorder and the server (they may be started again).
    void Stop();

    // Records the sink's monitor as 16-bit mono samples and waits until the
    // first samples (silence) arrive, so that a sound started after this
    // call is heard.
    bool StartRecording(std::string& why);
    // Waits, at most `timeout`, until a recorded sample is louder than
    // `level` (of 32767).
    bool WaitForSound(int level, std::chrono::milliseconds timeout);
    // The loudest sample recorded so far.
    int Loudest();

    // The playback streams the server has now; -1 when it cannot be asked.
    int PlaybackStreams();
    // Waits, at most `timeout`, until the server has `count` playback streams.
    bool WaitForPlaybackStreams(int count, std::chrono::milliseconds timeout);

private:
    std::vector<std::string> ClientEnvironment() const;
    std::string Server() const;
    void RestoreEnvironment();

    std::unique_ptr<TempDir> m_dir;
    std::string m_path;
    pid_t m_serverPid = -1;
    pid_t m_recorderPid = -1;
    long m_readOffset = 0;
    int m_loudest = 0;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_savedEnv;
};

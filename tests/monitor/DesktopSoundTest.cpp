// The sound on update as a desktop user hears it: played through a real sound
// server (a private pulseaudio with a null sink whose monitor is recorded),
// files that cannot play, one sound replacing the last, and a desktop without
// a server, which is told once rather than on every update.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <wx/filename.h>

#include "AppConfigManager.h"
#include "CanberraSoundPlayer.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "PrivateSoundServer.h"
#include "SoundPlayer.h"
#include "StandardDirs.h"
#include "TestEnvironment.h"
#include "TestLimits.h"
#include "UpdateActions.h"
#include "TestText.h"

namespace
{
const char* const kGuid = "0123ABCD-4567EF01-89ABCDEF-00000045";
const char* const kOtherGuid = "0123ABCD-4567EF01-89ABCDEF-00000046";
// Well above the null sink's silence, well below the fixture's amplitude.
constexpr int kAudible = 4000;
constexpr std::chrono::milliseconds kArrival(HangMs(1500));

class DesktopSoundTest : public ZvnTest
{
protected:
    void SetUp() override
    {
        ZvnTest::SetUp();
        std::string why;
        ASSERT_TRUE(PrivateSoundServer::Installed(why)) << why;
        m_server = std::make_unique<PrivateSoundServer>();
        m_settings = std::make_unique<LoadedSettings>();
        delete ConfigManager::Instance();
        // Made after the server's environment is in place, fresh for each
        // test: the program's player keeps its connection for the process.
        m_player = std::make_unique<CanberraSoundPlayer>();
        m_previous = SoundPlayer::Set(m_player.get());
    }

    void TearDown() override
    {
        if (m_player)
            SoundPlayer::Set(m_previous);
        m_player.reset();
        delete ConfigManager::Instance();
        m_settings.reset();
        m_server.reset();
        ZvnTest::TearDown();
    }

    void StartServer()
    {
        std::string why;
        ASSERT_TRUE(m_server->Start(why)) << why;
    }

    void StartRecording()
    {
        std::string why;
        ASSERT_TRUE(m_server->StartRecording(why)) << why;
        ASSERT_LT(m_server->Loudest(), kAudible) << "the null sink is not silent";
    }

    // Records the sink, plays the first item's sound and waits until it is
    // heard.
    void PlayAndHear()
    {
        ASSERT_NO_FATAL_FAILURE(StartRecording());
        EXPECT_TRUE(Play());
        EXPECT_TRUE(m_server->WaitForSound(kAudible, kArrival)) << "loudest sample " << m_server->Loudest();
    }

    // The item plays its own sound on every update.
    static void UseSound(const wxString& path, const char* guid = kGuid)
    {
        ConfigItem item;
        item.guid = guid;
        item.address = "http://127.0.0.1/page";
        item.snd_trigger = ACTION_TRIGGER_ITEM_EVERY_UPDATE;
        item.snd = path;
        ConfigManager::Instance()->AddOrReplaceItem(item);
    }

    // The sound as the item information dialog starts it.
    static bool Play(const char* guid = kGuid) { return PlayUpdateSound(guid, 0, true, false); }

    static wxString CannotPlay(const wxString& path, const char* guid = kGuid)
    {
        return "Could not play sound on update for GUID='" + wxString(guid) + "': " + path;
    }

    std::unique_ptr<PrivateSoundServer> m_server;
    std::unique_ptr<LoadedSettings> m_settings;
    std::unique_ptr<CanberraSoundPlayer> m_player;
    SoundPlayer* m_previous = nullptr;
};

TEST_F(DesktopSoundTest, TheSoundReachesTheSoundServer)
{
    {
        // The program plays through the desktop's sound server by default.
        SoundPlayer* installed = SoundPlayer::Set(nullptr);
        EXPECT_NE(nullptr, dynamic_cast<CanberraSoundPlayer*>(&SoundPlayer::Get()));
        SoundPlayer::Set(installed);
    }
    ASSERT_NO_FATAL_FAILURE(StartServer());
    UseSound(TestDataPath("sounds/tone.wav"));
    LogCapture log;

    ASSERT_NO_FATAL_FAILURE(PlayAndHear());

    EXPECT_TRUE(log.Entries().empty()) << Utf8(log.Entries().front().text);
}

// The program's own sound, which the build puts beside the executable: the
// data-file look-up finds it there as the global sound, which a new item
// plays on update, and it is heard; a notification is short.
TEST_F(DesktopSoundTest, TheDefaultSoundBesideTheProgramIsFoundAndHeard)
{
    const wxFileName built(wxString::FromUTF8(ZVN_SOUND_FILE));
    ASSERT_TRUE(built.FileExists()) << ZVN_SOUND_FILE;
    EXPECT_EQ("Zelvanor.wav", built.GetFullName());
    const std::string bytes = ReadFileBytes(built.GetFullPath());
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ("RIFF", bytes.substr(0, 4));
    EXPECT_EQ("WAVE", bytes.substr(8, 4));
    // At most two seconds of 16-bit mono at 44.1 kHz.
    EXPECT_LT(bytes.size(), 44u + 2u * 44100u * 2u);

    StandardDirs::SetExecutableDir(built.GetPath(wxPATH_GET_SEPARATOR));
    EXPECT_EQ(built.GetFullPath(), AppConfigManager::Instance()->GetSoundPath());
    ConfigItem item;
    item.guid = kGuid;
    item.address = "http://127.0.0.1/page";
    item.snd_trigger = ACTION_TRIGGER_GLOBAL_EVERY_UPDATE;
    ConfigManager::Instance()->AddOrReplaceItem(item);
    ASSERT_NO_FATAL_FAILURE(StartServer());
    LogCapture log;

    ASSERT_NO_FATAL_FAILURE(PlayAndHear());

    EXPECT_TRUE(log.Entries().empty()) << Utf8(log.Entries().front().text);
}

TEST_F(DesktopSoundTest, ANewSoundStopsThePlayingOne)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    // Half a minute of the fixture's tone: still playing whatever the test
    // does meanwhile.
    const std::string tone = ReadFileBytes(TestDataPath("sounds/tone.wav"));
    ASSERT_GT(tone.size(), 44u);
    std::string samples;
    for (int i = 0; i < 50; ++i)
        samples += tone.substr(44);
    std::string header = tone.substr(0, 44);
    const auto putSize = [&header](size_t at, size_t size)
    {
        for (size_t b = 0; b < 4; ++b)
            header[at + b] = static_cast<char>((size >> (8 * b)) & 0xff);
    };
    putSize(4, 36 + samples.size());
    putSize(40, samples.size());
    const wxString longTone = Dir().File("long.wav");
    ASSERT_TRUE(WriteFileBytes(longTone, header + samples));
    UseSound(longTone);

    ASSERT_TRUE(Play());
    EXPECT_EQ(1, m_server->PlaybackStreams());
    ASSERT_TRUE(Play());
    EXPECT_EQ(1, m_server->PlaybackStreams());

    // Also a sound that cannot play stops the one before.
    const wxString damaged = Dir().File("damaged.wav");
    ASSERT_TRUE(WriteFileBytes(damaged, "This is a note, not a sound.\n"));
    UseSound(damaged);
    EXPECT_FALSE(Play());
    EXPECT_TRUE(m_server->WaitForPlaybackStreams(0, kArrival))
        << m_server->PlaybackStreams() << " streams play on";
}

TEST_F(DesktopSoundTest, FilesThatCannotPlayAreReportedAndPlayNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    const std::string tone = ReadFileBytes(TestDataPath("sounds/tone.wav"));
    ASSERT_GT(tone.size(), 44u);
    std::string compressed = tone;
    compressed[20] = 0x55; // the format tag of MP3 in place of PCM
    struct Case
    {
        const char* quirk;
        const char* name;
        std::string bytes; // written to the file; none for a missing file
        bool missing;
    };
    const Case cases[] = {
        {"missing file", "gone.wav", "", true},
        {"no sound at all", "text.wav", "This is a note, not a sound.\n", false},
        {"header broken off in the format chunk", "cut.wav", tone.substr(0, 30), false},
        {"a codec no player here decodes", "mp3.wav", compressed, false},
        // libcanberra would play it; the toolkit's player knows WAV only, and
        // a sound should not depend on which of them is there.
        {"an Ogg Vorbis sound", "tone.ogg", ReadFileBytes(TestDataPath("sounds/tone.ogg")), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.quirk);
        const wxString path = Dir().File(c.name);
        if (!c.missing)
        {
            ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        }
        UseSound(path);
        LogCapture log;

        EXPECT_FALSE(Play());

        ASSERT_EQ(1u, log.Entries().size());
        EXPECT_EQ(c.missing
                      ? "Sound file to play on update is missing for GUID='" + wxString(kGuid) + "': " + path
                      : CannotPlay(path),
                  log.Entries()[0].text);
        EXPECT_EQ(LOG_LEVEL_YELLOW, log.Entries()[0].level);
        EXPECT_EQ(0, m_server->PlaybackStreams());
    }
}

// Without a server the toolkit's player takes over, which needs the OSS
// device; where there is none nothing can be heard. Two items, since the log
// drops a line equal to the one before.
TEST_F(DesktopSoundTest, WithoutAServerTheFailureIsToldOnce)
{
    // A machine without the OSS device, also where there is one.
    struct NoOssDevice
    {
        explicit NoOssDevice(const wxString& path) : before(ToolkitSoundPlayer::SetDevice(path.ToStdString()))
        {
        }
        ~NoOssDevice() { ToolkitSoundPlayer::SetDevice(before); }
        std::string before;
    } const noDevice(Dir().File("no-dsp"));
    const wxString tone = TestDataPath("sounds/tone.wav");
    const wxString damaged = Dir().File("damaged.wav");
    ASSERT_TRUE(WriteFileBytes(damaged, "This is a note, not a sound.\n"));
    UseSound(tone);
    UseSound(tone, kOtherGuid);
    LogCapture log;

    EXPECT_FALSE(Play());
    EXPECT_FALSE(Play(kOtherGuid));
    ASSERT_EQ(1u, log.Entries().size()) << "the outage was told again";
    EXPECT_EQ(CannotPlay(tone), log.Entries()[0].text);
    EXPECT_EQ(LOG_LEVEL_YELLOW, log.Entries()[0].level);

    // A file that cannot play is still told every time, and the outage stays
    // told.
    UseSound(damaged);
    UseSound(damaged, kOtherGuid);
    EXPECT_FALSE(Play());
    EXPECT_FALSE(Play(kOtherGuid));
    UseSound(tone);
    EXPECT_FALSE(Play());
    ASSERT_EQ(3u, log.Entries().size());
    EXPECT_EQ(CannotPlay(damaged), log.Entries()[1].text);
    EXPECT_EQ(CannotPlay(damaged, kOtherGuid), log.Entries()[2].text);

    // A server that starts late is used as soon as it is there.
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(PlayAndHear());
    EXPECT_EQ(3u, log.Entries().size());

    // A server restarted between two sounds is reached on a fresh connection.
    m_server->Stop();
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(PlayAndHear());
    EXPECT_EQ(3u, log.Entries().size());

    // After a sound was heard, a new outage is told again, once.
    m_server->Stop();
    UseSound(tone, kOtherGuid);
    EXPECT_FALSE(Play());
    EXPECT_FALSE(Play(kOtherGuid));
    ASSERT_EQ(4u, log.Entries().size());
    EXPECT_EQ(CannotPlay(tone), log.Entries()[3].text);

    // The server is back.
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(PlayAndHear());
    EXPECT_EQ(4u, log.Entries().size());
}
} // namespace

// The proxy password in the desktop keyring: the settings store's rules
// against an in-memory keyring, and the libsecret adapter against a real
// gnome-keyring-daemon on a private session bus started by the test.
#include <cstdlib>

#include <gtest/gtest.h>

#include "CrcMarker.h"
#include "LibSecretStore.h"
#include "MemorySecretStore.h"
#include "OwnCase.h"
#include "PrivateBus.h"
#include "PrivateKeyring.h"
#include "SettingsFixture.h"

namespace
{
const char* const kLegacyFile = "[Misc]\nProxy=proxy.local\nProxyPassword=plain-old\nProxyUserName=me\n";

bool SecretContains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}
} // namespace

class ProxyPasswordTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_keyring = std::make_shared<MemorySecretStore>();
    }

    AppConfigManager& OpenWithKeyring(const std::string& content)
    {
        AppConfigManager& store = Open(content);
        store.SetSecretStore(m_keyring);
        return store;
    }

    std::shared_ptr<MemorySecretStore> m_keyring;
};

TEST_F(ProxyPasswordTest, LegacyPlainValueIsReadWhileTheKeyringHoldsNone)
{
    AppConfigManager& store = OpenWithKeyring(kLegacyFile);
    EXPECT_EQ("plain-old", store.GetProxyPassword());

    m_keyring->Store("/Misc/ProxyPassword", "from-keyring");
    AppConfigManager& again = OpenWithKeyring(kLegacyFile);
    EXPECT_EQ("from-keyring", again.GetProxyPassword()) << "the keyring wins";
    again.GetProxyPassword();
    EXPECT_EQ(2, m_keyring->Lookups()) << "one look-up per store, not per read";
}

TEST_F(ProxyPasswordTest, StoringMovesThePasswordOutOfTheFileAndItsOldCopy)
{
    // A file saved by the program carries a valid marker, and its ".old"
    // copy is made when it is loaded.
    WriteFileBytes(SettingsPath(), std::string(AppendCrcMarker(kLegacyFile, CRC_MARKER_INI).utf8_str()));
    AppConfigManager& store = OpenWithKeyring("");
    const wxString oldCopy = SettingsPath() + ".old";
    ASSERT_TRUE(SecretContains(ReadFileBytes(oldCopy), "plain-old"));

    EXPECT_TRUE(store.SetProxyPassword("n3w s3cret"));
    wxString secret;
    EXPECT_EQ(SecretStore::SECRET_FOUND, m_keyring->Lookup("/Misc/ProxyPassword", secret));
    EXPECT_EQ("n3w s3cret", secret);
    EXPECT_EQ("n3w s3cret", store.GetProxyPassword());
    EXPECT_FALSE(Cfg().HasEntry("/Misc/ProxyPassword"));

    // Gone from the disk at once, not only at the next save.
    const std::string file = ReadFileBytes(SettingsPath());
    const std::string old = ReadFileBytes(oldCopy);
    for (const std::string* text : {&file, &old})
    {
        EXPECT_FALSE(SecretContains(*text, "ProxyPassword")) << *text;
        EXPECT_FALSE(SecretContains(*text, "plain-old"));
        EXPECT_FALSE(SecretContains(*text, "n3w"));
        EXPECT_TRUE(SecretContains(*text, "ProxyUserName=me"));
    }
    bool crcOk = false;
    EXPECT_TRUE(VerifyCrcMarker(oldCopy, CRC_MARKER_INI, crcOk));
    EXPECT_TRUE(crcOk) << "the copy's marker is renewed";

    // The next start copies a clean file.
    AppConfigManager& next = Open();
    next.SetSecretStore(m_keyring);
    EXPECT_EQ("n3w s3cret", next.GetProxyPassword());
    EXPECT_FALSE(SecretContains(ReadFileBytes(oldCopy), "ProxyPassword"));
}

// The start-up copy of a settings file with the UTF-8 mark and a byte that is
// not UTF-8 loses the plain password and nothing else: its other values keep
// their characters, the stray byte reads as U+FFFD.
TEST_F(ProxyPasswordTest, TheOldCopyOfAFileWithTheUtf8MarkAndAStrayByteKeepsItsOtherText)
{
    WriteFileBytes(SettingsPath(), "\xEF\xBB\xBF[Misc]\nProxy=proxy.local\nProxyPassword=plain-old\n"
                                   "ProxyUserName=M\xC3\xBCller \xE9\n");
    AppConfigManager& store = OpenWithKeyring("");
    ASSERT_TRUE(store.SetProxyPassword("n3w"));
    EXPECT_EQ("[Misc]\nProxy=proxy.local\nProxyUserName=M\xC3\xBCller \xEF\xBF\xBD\n",
              ReadFileBytes(SettingsPath() + ".old"));
}

TEST_F(ProxyPasswordTest, WithoutKeyringNothingIsWrittenInPlainText)
{
    m_keyring->SetAvailable(false);
    AppConfigManager& store = OpenWithKeyring(kLegacyFile);
    EXPECT_FALSE(store.SetProxyPassword("typed-new"));
    EXPECT_EQ("plain-old", store.GetProxyPassword()) << "the legacy value is still read";
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(SecretContains(ReadFileBytes(SettingsPath()), "typed-new"));
    EXPECT_FALSE(SecretContains(ReadFileBytes(SettingsPath() + ".old"), "typed-new"));
}

TEST_F(ProxyPasswordTest, MissingKeyIsNotRecordedAndEmptyPasswordClears)
{
    AppConfigManager& store = OpenWithKeyring("[Misc]\nProxy=p\n");
    EXPECT_EQ("", store.GetProxyPassword());
    EXPECT_FALSE(Cfg().HasEntry("/Misc/ProxyPassword"));

    EXPECT_TRUE(store.SetProxyPassword("pw"));
    EXPECT_EQ(1u, m_keyring->Count());
    EXPECT_TRUE(store.SetProxyPassword(""));
    EXPECT_EQ(0u, m_keyring->Count());
    EXPECT_EQ("", store.GetProxyPassword());

    AppConfigManager unloaded;
    unloaded.SetSecretStore(m_keyring);
    EXPECT_FALSE(unloaded.SetProxyPassword("pw"));
    EXPECT_EQ(0u, m_keyring->Count());
    EXPECT_EQ("", unloaded.GetProxyPassword());
}

// --- Against a real keyring ---

class DesktopKeyringTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        std::string why;
        ASSERT_NE(nullptr, PrivateKeyring::Shared(why))
            << "the keyring tests need a private keyring: " << why;
    }
};

TEST_F(DesktopKeyringTest, StoreLookUpAndRemove)
{
    LibSecretStore keyring;
    wxString secret = "untouched";
    EXPECT_EQ(SecretStore::SECRET_NOT_FOUND, keyring.Lookup("/Test/Missing", secret));
    EXPECT_EQ("untouched", secret);

    const wxString value = wxString::FromUTF8("p\xC3\xA4ss w\xE2\x82\xAC rd");
    ASSERT_TRUE(keyring.Store("/Test/Secret", value));
    EXPECT_EQ(SecretStore::SECRET_FOUND, keyring.Lookup("/Test/Secret", secret));
    EXPECT_EQ(value, secret);
    ASSERT_TRUE(keyring.Store("/Test/Secret", "replaced"));
    EXPECT_EQ(SecretStore::SECRET_FOUND, keyring.Lookup("/Test/Secret", secret));
    EXPECT_EQ("replaced", secret);

    EXPECT_TRUE(keyring.Remove("/Test/Secret"));
    EXPECT_EQ(SecretStore::SECRET_NOT_FOUND, keyring.Lookup("/Test/Secret", secret));
    EXPECT_TRUE(keyring.Remove("/Test/Secret")) << "nothing left to remove";
}

TEST_F(DesktopKeyringTest, ProxyPasswordRoundTripAcrossRestarts)
{
    auto keyring = std::make_shared<LibSecretStore>();
    ASSERT_TRUE(keyring->Remove("/Misc/ProxyPassword")); // whatever an earlier test left
    AppConfigManager& store = Open(kLegacyFile);
    store.SetSecretStore(keyring);
    EXPECT_EQ("plain-old", store.GetProxyPassword());
    ASSERT_TRUE(store.SetProxyPassword("kept in the keyring"));
    EXPECT_FALSE(SecretContains(ReadFileBytes(SettingsPath()), "plain-old"));

    AppConfigManager& next = Reopen();
    next.SetSecretStore(std::make_shared<LibSecretStore>());
    EXPECT_EQ("kept in the keyring", next.GetProxyPassword());
    EXPECT_FALSE(SecretContains(ReadFileBytes(SettingsPath()), "ProxyPassword"));
    EXPECT_FALSE(SecretContains(ReadFileBytes(SettingsPath() + ".old"), "ProxyPassword"));
    ASSERT_TRUE(next.SetProxyPassword(""));
}

// No secret service on the bus address: the adapter reports it and the store
// keeps the password out of the settings file.
TEST(DesktopKeyringUnreachable, SetProxyPasswordFailsWithoutWritingTheFile)
{
    // GIO keeps the process's session connection once made: a process bound
    // to the private bus runs the case again in a process of its own.
    if (PrivateBus::SharedTried())
    {
        std::string printed;
        EXPECT_TRUE(RunOwnCaseInAFreshProcess(
            "DesktopKeyringUnreachable.SetProxyPasswordFailsWithoutWritingTheFile", printed))
            << printed;
        return;
    }
    TempDir dir("zvn-nobus");
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string saved = old ? old : "";
    const std::string address = "unix:path=" + std::string(dir.File("no-bus").utf8_str());
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    {
        auto keyring = std::make_shared<LibSecretStore>();
        wxString secret;
        EXPECT_EQ(SecretStore::SECRET_UNAVAILABLE, keyring->Lookup("/Misc/ProxyPassword", secret));

        const wxString path = dir.File("Zelvanor.ini");
        WriteFileBytes(path, kLegacyFile);
        AppConfigManager store;
        store.Load(path);
        store.SetSecretStore(keyring);
        EXPECT_FALSE(store.SetProxyPassword("typed-new"));
        EXPECT_EQ("plain-old", store.GetProxyPassword());
        store.Flush();
        EXPECT_FALSE(SecretContains(ReadFileBytes(path), "typed-new"));
    }
    if (old != nullptr)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

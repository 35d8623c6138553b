// The settings store keeps what it read: every kind of change, through
// absolute or relative keys, must be seen by the next read.
#include <functional>

#include <gtest/gtest.h>
#include <wx/sstream.h>

#include "CachedFileConfig.h"

namespace
{
// B lies inside A, so that deleting or renaming A can be checked on an entry deeper down. /A/new
// and the group E are missing on purpose: cases create them.
const char* const kText = "[A]\nx=1\ny=text\n[A/B]\nz=deep\n[C]\nw=2\n";

std::unique_ptr<CachedFileConfig> Store()
{
    // The stream ends with this function, so the store must have taken in all its text by the time
    // it is constructed.
    wxStringInputStream stream(kText);
    return std::make_unique<CachedFileConfig>(stream, wxConvUTF8);
}

// Reads every key the cases look at, so each is remembered before a change.
void ReadAll(CachedFileConfig& store)
{
    // /A/new is not in the text, so a key that was looked up and not found is covered as well.
    wxString value;
    for (const char* key : {"/A/x", "/A/y", "/A/B/z", "/C/w", "/A/new"})
        store.Read(key, &value);
}

wxString Value(CachedFileConfig& store, const char* key)
{
    wxString value;
    return store.Read(key, &value) ? value : wxString("(none)");
}

// One change made to a fresh store, and the absolute key whose value must show it afterwards.
struct ChangeCase
{
    const char* name;
    std::function<void(CachedFileConfig&)> change;
    const char* key;
    const char* expected;
};

TEST(CachedFileConfigTest, EveryChangeIsSeenByTheNextRead)
{
    const ChangeCase cases[] = {
        {"text", [](CachedFileConfig& s) { s.Write("/A/y", "other"); }, "/A/y", "other"},
        {"number", [](CachedFileConfig& s) { s.Write("/A/x", 7L); }, "/A/x", "7"},
        {"flag", [](CachedFileConfig& s) { s.Write("/A/x", false); }, "/A/x", "0"},
        {"new entry", [](CachedFileConfig& s) { s.Write("/A/new", "made"); }, "/A/new", "made"},
        {"relative key",
         [](CachedFileConfig& s)
         {
             s.SetPath("/A/B");
             // Written under a short name, but it must replace what was remembered for /A/B/z.
             s.Write("z", "near");
             s.SetPath("/");
         },
         "/A/B/z", "near"},
        {"step up",
         [](CachedFileConfig& s)
         {
             s.SetPath("/A/B");
             // From /A/B this means /A/y, so the step up has to be resolved before the remembered
             // value can be found.
             s.Write("../y", "up");
             s.SetPath("/");
         },
         "/A/y", "up"},
        {"entry deleted", [](CachedFileConfig& s) { s.DeleteEntry("/A/x"); }, "/A/x", "(none)"},
        {"group deleted", [](CachedFileConfig& s) { s.DeleteGroup("/A"); }, "/A/B/z", "(none)"},
        {"everything deleted", [](CachedFileConfig& s) { s.DeleteAll(); }, "/C/w", "(none)"},
        {"entry renamed",
         [](CachedFileConfig& s)
         {
             s.SetPath("/A");
             // Works on names within the current group, hence the change of path first. The new
             // name takes over the old value, 1, although it was remembered as missing.
             s.RenameEntry("x", "new");
             s.SetPath("/");
         },
         "/A/new", "1"},
        {"group renamed", [](CachedFileConfig& s) { s.RenameGroup("A", "E"); }, "/A/B/z", "(none)"},
    };
    for (const ChangeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto store = Store();
        ReadAll(*store);
        // Those who keep what they read from the settings go by the count.
        const unsigned long before = CachedFileConfig::ChangeCount();
        // Read a second time, now that the values are remembered: neither way of answering may
        // move the count.
        ReadAll(*store);
        EXPECT_EQ(CachedFileConfig::ChangeCount(), before) << "reads change nothing";
        c.change(*store);
        // Only growth is asked for, as one change may count more than once.
        EXPECT_GT(CachedFileConfig::ChangeCount(), before);
        EXPECT_EQ(Value(*store, c.key), c.expected);
    }
    // A store made anew (settings loaded again) counts as a change too.
    const unsigned long before = CachedFileConfig::ChangeCount();
    auto store = Store();
    EXPECT_GT(CachedFileConfig::ChangeCount(), before);
}

TEST(CachedFileConfigTest, ARelativeReadFindsItsOwnGroupsEntry)
{
    auto store = Store();
    wxString value;
    store->SetPath("/A");
    ASSERT_TRUE(store->Read("x", &value));
    EXPECT_EQ(value, "1");
    store->SetPath("/C");
    // "x" was just found in /A; the same short name in /C must not be answered from that.
    EXPECT_FALSE(store->Read("x", &value));
    store->SetPath("/A/B");
    ASSERT_TRUE(store->Read("../y", &value));
    EXPECT_EQ(value, "text");
}

TEST(CachedFileConfigTest, ARecordedDefaultIsReadBackAsFound)
{
    auto store = Store();
    store->SetRecordDefaults(true);
    wxString value;
    // The first read reports the key as missing, yet records the default it was given. The second
    // read, with a different default, must find the recorded one.
    EXPECT_FALSE(store->Read("/E/k", &value, "default"));
    EXPECT_TRUE(store->Read("/E/k", &value, "other"));
    EXPECT_EQ(value, "default");
    long number = 0;
    // The same for numbers: 5 is recorded, and the later 6 is ignored.
    EXPECT_FALSE(store->Read("/E/n", &number, 5L));
    EXPECT_TRUE(store->Read("/E/n", &number, 6L));
    EXPECT_EQ(number, 5);
}
} // namespace

// Writing the settings dialog's values back: a failing write makes the
// result false but every other key is still written, group deletions keep
// the keys asked for, and without a configuration object every write fails.
#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "SettingsWriter.h"

namespace
{
// A settings file in memory whose writes of one key fail.
class FailingConfig : public wxFileConfig
{
public:
    FailingConfig(const wxString& failing, const wxString& text)
        : wxFileConfig(Stream(text)), m_failing(failing)
    {
    }

protected:
    bool DoWriteString(const wxString& key, const wxString& value) override
    {
        return Fails(key) ? false : wxFileConfig::DoWriteString(key, value);
    }
    bool DoWriteLong(const wxString& key, long value) override
    {
        return Fails(key) ? false : wxFileConfig::DoWriteLong(key, value);
    }

private:
    static wxStringInputStream& Stream(const wxString& text)
    {
        static wxStringInputStream* stream = nullptr;
        delete stream;
        stream = new wxStringInputStream(text);
        return *stream;
    }
    bool Fails(const wxString& key) const
    {
        return !m_failing.empty() && (GetPath() + "/" + key).EndsWith(m_failing);
    }

    wxString m_failing;
};
} // namespace

TEST(SettingsWriterTest, AFailingWriteLetsTheOthersBeWritten)
{
    const char* const keys[] = {"/Interval/A", "/Interval/B", "/Interval/C", "/Interval/D"};
    for (const char* failing : {"", "/Interval/A", "/Interval/C", "/Interval/D"})
    {
        SCOPED_TRACE(failing);
        FailingConfig config(failing, "");
        SettingsWriter writer(&config);
        writer.Write(keys[0], true);
        writer.Write(keys[1], 7L);
        writer.Write(keys[2], wxString("text"));
        writer.Write(keys[3], false);
        EXPECT_EQ(wxString(failing).empty(), writer.Result());
        for (const char* key : keys)
            EXPECT_EQ(wxString(key) != failing, config.HasEntry(key)) << key;
    }
}

TEST(SettingsWriterTest, ASetterResultCountsAndDeletionsDoNot)
{
    FailingConfig config("", "");
    SettingsWriter writer(&config);
    writer.DeleteGroup("/Missing");
    writer.Record(true);
    EXPECT_TRUE(writer.Result());
    writer.Record(false);
    writer.Write("/G/K", 1L);
    EXPECT_FALSE(writer.Result());
    EXPECT_TRUE(config.HasEntry("/G/K"));
}

TEST(SettingsWriterTest, WithoutAConfigurationEveryWriteFails)
{
    SettingsWriter writer(nullptr);
    writer.DeleteGroup("/Interval", {"/Interval/A"});
    EXPECT_TRUE(writer.Result());
    writer.Write("/Interval/A", true);
    EXPECT_FALSE(writer.Result());
}

TEST(SettingsWriterTest, DeletingAGroupKeepsOnlyTheKeysAskedFor)
{
    FailingConfig config("", "[Misc]\nHideOnClose=1\nProxy=p\nShowTaskbarIcon=0\n[Log]\nA=1\n");
    SettingsWriter writer(&config);
    writer.DeleteGroup("/Misc", {"/Misc/HideOnClose", "/Misc/ShowTaskbarIcon", "/Misc/HideOnMinimise"});
    EXPECT_EQ("1", config.Read("/Misc/HideOnClose", ""));
    EXPECT_EQ("0", config.Read("/Misc/ShowTaskbarIcon", ""));
    EXPECT_FALSE(config.HasEntry("/Misc/Proxy"));
    EXPECT_FALSE(config.HasEntry("/Misc/HideOnMinimise"));
    EXPECT_TRUE(config.HasEntry("/Log/A"));
    EXPECT_TRUE(writer.Result());
}

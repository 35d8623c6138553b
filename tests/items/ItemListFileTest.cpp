// The item list file: exact round trips, the checksum marker (also with CR LF
// line ends), the daily backup, how attribute values are read, the GUID
// checks, and files that cannot be read, which must never be overwritten.
#include <functional>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/confbase.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "CrcMarker.h"
#include "GuidGen.h"
#include "ItemFixtures.h"
#include "LogCapture.h"
#include "ScopedUnprivilegedFiles.h"

namespace
{
// The attribute text goes in as it stands, so the caller writes it as XML: a case can pass
// references such as &#x9; or a raw invalid byte, and must escape its own quotes. The address
// becomes the element's text.
std::string Page(const std::string& attributes, const std::string& address = "http://example.org/")
{
    return "  <Page " + attributes + ">" + address + "</Page>\n";
}

// Builds the declaration and root in the form the list itself saves, so that only the records
// differ from a saved file. The declaration line is 39 bytes long with its line break; one test
// cuts it off by that number. With no records the root has a start tag and an end tag but no child
// elements.
std::string FileOf(const std::string& pages, const std::string& version = "1.4")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorConfig version=\"" + version + "\">\n" +
           pages + "</ZelvanorConfig>\n";
}

// Puts n as eight upper-case hex digits into the first group, so different numbers give different,
// well-formed GUIDs: 99 becomes 00000063-00000000-00000000-00000000. Upper case matters, as a GUID
// in lower case is replaced when the file is read.
std::string Guid(int n)
{
    return std::string(
        wxString::Format("%08X-00000000-00000000-00000000", static_cast<unsigned>(n)).utf8_str());
}

// Goes on one character behind each hit rather than behind the whole fragment, so overlapping hits
// would count too.
size_t Count(const std::string& text, const std::string& fragment)
{
    size_t n = 0;
    for (size_t pos = text.find(fragment); pos != std::string::npos; pos = text.find(fragment, pos + 1))
        ++n;
    return n;
}

// Lists the files of this one folder with their full paths, which is why the results can be
// compared with Path() directly. Without the flag for folders the search does not go down into
// them. The order a folder is read in is not fixed, hence the sort.
wxArrayString FilesIn(const wxString& dir)
{
    wxArrayString files;
    wxDir::GetAllFiles(dir, &files, wxEmptyString, wxDIR_FILES);
    files.Sort();
    return files;
}
} // namespace

class ItemListFileTest : public ItemListTest
{
protected:
    void SetUp() override
    {
        // The base comes first, as it builds the settings and the list that List() and Settings()
        // hand out. The list file then gets a folder of its own, so that a count of the files
        // there sees just the list and what was written beside it, and a test can delete the
        // folder whole.
        ItemListTest::SetUp();
        m_path = Dir().SubDir("lists") + "/items.config";
    }

    const wxString& Path() const { return m_path; }

    // Gives four items in a fixed order: the rich ones numbered 1 to 3, then the plain one. Tests
    // rely on the count of four and on the first item being RichItem(1), and ExpectSameItems
    // compares by position, so a change of order or number here reaches them all.
    void Fill(ConfigManager& list)
    {
        for (int n = 1; n <= 3; ++n)
            list.AddOrReplaceItem(RichItem(n));
        // A record with every text empty and every other field at its default.
        ConfigItem plain;
        plain.guid = wxString(Guid(99));
        // The date is set by hand so that it can be compared after a reload; a record without any
        // date attribute reads as the current time of the list's clock.
        plain.last_check = wxDateTime(1, wxDateTime::Jan, 2000, 0, 0, 0);
        list.AddOrReplaceItem(plain);
    }

    // Compares position by position over all stored fields, not just those of the CSV import, and
    // names the fields that differ. The assertion on the counts keeps the loop from reading past
    // the shorter list; being inside a helper it ends just the helper, and the calling test goes
    // on.
    void ExpectSameItems(const ConfigManager& expected, const ConfigManager& actual)
    {
        ASSERT_EQ(expected.GetCount(), actual.GetCount());
        for (size_t i = 0; i < expected.GetCount(); ++i)
            EXPECT_EQ("", Joined(Differences(expected.GetItemAt(i), actual.GetItemAt(i)))) << "item " << i;
    }

private:
    wxString m_path;
};

// Follows one file through three saves: one during the run, the one a list makes when it ends, and
// one more after a reload. List() stays unchanged throughout and serves as the expected content
// each time.
TEST_F(ItemListFileTest, SaveAndLoadKeepEveryFieldExactly)
{
    Fill(List());
    ASSERT_TRUE(List().WriteConfig(Path()));
    EXPECT_EQ(Path(), Settings().GetLastConfigFile());

    const std::string bytes = ReadFileBytes(Path());
    // A find position of 0 means that the file begins with this text, so the check also rules out
    // a byte order mark or a blank line before the declaration.
    EXPECT_EQ(0u, bytes.find(
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorConfig version=\"1.4\">\n  <Page "
                      "guid=\"00000001-89ABCDEF-01234567-FEDCBA98\" alt_address="))
        << bytes.substr(0, 200);
    // Tabs and line breaks inside values are written as references, so they
    // read back exactly; no raw control character reaches the file.
    EXPECT_NE(std::string::npos, bytes.find("value with&#x9;tab &#xD;&#xA;line&#xA;&#xD;"));
    EXPECT_EQ(std::string::npos, bytes.find("CRC=")) << "saves during a run carry no marker";
    // Every attribute, in order.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(bytes.c_str()));
    std::string order;
    for (const pugi::xml_attribute& attribute : doc.child("ZelvanorConfig").child("Page").attributes())
        order += std::string(attribute.name()) + " ";
    // Each name is followed by a blank, so the expected text ends with one as well. The date
    // last_check is spread over six attributes, and the address is not among the names because it
    // is the text of the element. A new or moved field changes this list.
    EXPECT_EQ(
        "guid alt_address description update_check header_date prev_header_date header_size prev_header_size "
        "last_update last_check_year last_check_month last_check_day last_check_hour last_check_minute "
        "last_check_second last_size prev_size checksum prev_checksum content prev_content result ping "
        "ping_max_sequences ping_max_interval ping_result ping_resp ping_ip state headers post post_fields "
        "tag_start tag_start_regex tag_stop tag_stop_regex reg_ex xml_xpath xml_xpath_html json_xpath "
        "json_xpath_pointer interpreter interpreter_updates specific_value data_type condition value_cmp "
        "whitespace ignores ignore_groups cookies cmd_trigger cmd content_contains snd_trigger snd "
        "comp_cmd_trigger comp_cmd interval minutes hours days ",
        order);

    // A second list reads the file, so that what is compared comes from the file alone and not
    // from memory.
    std::unique_ptr<ConfigManager> loaded = MakeList();
    ASSERT_TRUE(loaded->LoadConfig(Path()));
    EXPECT_TRUE(loaded->IsLoaded());
    EXPECT_TRUE(loaded->IsConfigCrcValid());
    ExpectSameItems(List(), *loaded);
    wxString major, minor;
    EXPECT_EQ(0, loaded->GetFileVersion(major, minor));
    EXPECT_EQ("1", major);
    EXPECT_EQ("4", minor);

    // The save at shut-down appends the marker; the next start verifies it
    // and reads the same items.
    loaded.reset();
    EXPECT_EQ(1u, Count(ReadFileBytes(Path()), "<!-- CRC="));
    // Starts as false, so that a match has to be reported by the call and cannot be left over from
    // the start value.
    bool crcOk = false;
    ASSERT_TRUE(VerifyCrcMarker(Path(), CRC_MARKER_XML, crcOk));
    EXPECT_TRUE(crcOk);
    loaded = MakeList();
    ASSERT_TRUE(loaded->LoadConfig(Path()));
    EXPECT_TRUE(loaded->IsConfigCrcValid());
    ExpectSameItems(List(), *loaded);

    // The marker is not carried into the next save.
    ASSERT_TRUE(loaded->WriteConfig(wxEmptyString));
    EXPECT_EQ(0u, Count(ReadFileBytes(Path()), "CRC="));
}

// Covers what the marker has to tolerate and what it has to notice: changed line ends leave it
// valid, one changed letter does not, and a mismatch is reported without keeping the items from
// loading.
TEST_F(ItemListFileTest, MarkerSurvivesCrLfLineEndsAndCatchesTampering)
{
    Fill(List());
    ASSERT_TRUE(List().WriteConfig(Path()));
    Restart(); // writes the marker
    std::string marked = ReadFileBytes(Path());

    // Another tool turned the line ends into CR LF: still valid, same items.
    std::string crlf;
    // Every line feed becomes CR LF. This changes no value, because line breaks inside values are
    // written as &#xD; and &#xA; and the raw ones stand only between the elements.
    for (char ch : marked)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    ASSERT_TRUE(WriteFileBytes(Path(), crlf));
    std::unique_ptr<ConfigManager> loaded = MakeList();
    ASSERT_TRUE(loaded->LoadConfig(Path()));
    EXPECT_TRUE(loaded->IsConfigCrcValid());
    // Restart left List() empty, so it is filled again to serve as the expected content. It is
    // given no file this time and so writes nothing when it ends.
    Fill(List());
    ExpectSameItems(List(), *loaded);
    // Ended before the next bytes are written: a loaded list saves to its file when it ends, and a
    // later end would replace the altered text with a sound file.
    loaded.reset();

    // A changed character is detected; the items still load.
    const size_t pos = marked.find("Née");
    ASSERT_NE(std::string::npos, pos);
    // One ASCII letter takes the place of another, so the file stays valid UTF-8 and well-formed
    // XML and the checksum is all that can object. The first hit lies in the first item, whose
    // description then begins with \"Mée\". The text changed is the one with plain line feeds, not
    // the CR LF variant.
    marked[pos] = 'M';
    ASSERT_TRUE(WriteFileBytes(Path(), marked));
    loaded = MakeList();
    ASSERT_TRUE(loaded->LoadConfig(Path()));
    EXPECT_FALSE(loaded->IsConfigCrcValid());
    EXPECT_EQ(4u, loaded->GetCount());
    EXPECT_TRUE(loaded->GetItemAt(0).description.StartsWith("M"));

    // A file without marker counts as valid.
    ASSERT_TRUE(WriteFileBytes(Path(), FileOf(Page("guid=\"" + Guid(1) + "\""))));
    // Read by the very list that has just reported a mismatch: the verdict belongs to the file
    // read last and must not stick to the list.
    ASSERT_TRUE(loaded->ReadConfig(Path()));
    EXPECT_TRUE(loaded->IsConfigCrcValid());
}

// The backup is taken by the save itself, just before it replaces the file, and its name carries
// the date of the list's clock. The test moves that clock by hand from 7 to 9 March.
TEST_F(ItemListFileTest, DailyBackupHoldsTheFileBeforeTheDaysFirstSave)
{
    const wxString folder = Dir().SubDir("lists");
    // The date goes between the name and the extension, and the fixture's clock starts on 7 March
    // 2026.
    const wxString backup7 = folder + "/items.2026.03.07.config";
    List().AddOrReplaceItem(RichItem(1));
    ASSERT_TRUE(List().WriteConfig(Path()));
    EXPECT_FALSE(wxFileExists(backup7)) << "nothing to back up before the first save";
    const std::string first = ReadFileBytes(Path());

    List().AddOrReplaceItem(RichItem(2));
    ASSERT_TRUE(List().WriteConfig(Path()));
    // The first save found no file to copy, so it is the second one that takes the day's backup,
    // and the backup holds what the first save wrote.
    EXPECT_EQ(first, ReadFileBytes(backup7));
    const std::string second = ReadFileBytes(Path());

    // Later saves of the day keep the day's backup: two saves of an emptied
    // list must not leave the backup empty as well.
    List().AddOrReplaceItem(RichItem(3));
    ASSERT_TRUE(List().WriteConfig(Path()));
    EXPECT_EQ(first, ReadFileBytes(backup7)) << "one backup per day, taken before its first save";
    const std::string third = ReadFileBytes(Path());

    // One second after midnight: what counts is the calendar date, not the time passed since the
    // last backup. The new day's first save copies the third state, and the backup of the day
    // before stays as it was.
    SetNow(wxDateTime(8, wxDateTime::Mar, 2026, 0, 0, 1));
    ASSERT_TRUE(List().WriteConfig(Path()));
    EXPECT_EQ(third, ReadFileBytes(folder + "/items.2026.03.08.config"));
    EXPECT_EQ(first, ReadFileBytes(backup7));
    // The list file and the backups of the 7th and the 8th; the saves in between left nothing else
    // behind.
    EXPECT_EQ(3u, FilesIn(folder).size());

    // A name without extension gets the date and nothing after it.
    const wxString bare = folder + "/bare";
    // Saved twice because the first save creates the file and the backup needs a file to copy.
    // This also makes the bare name the list's current file, so the save further down names its
    // path in full.
    ASSERT_TRUE(List().WriteConfig(bare));
    ASSERT_TRUE(List().WriteConfig(bare));
    EXPECT_TRUE(wxFileExists(folder + "/bare.2026.03.08"));

    // Backups off: none.
    Settings().GetConfig()->Write("/Misc/ConfigBackups", false);
    // Another new day with the list file in place, so that a backup would be due if the setting
    // were still on.
    SetNow(wxDateTime(9, wxDateTime::Mar, 2026, 12, 0, 0));
    ASSERT_TRUE(List().WriteConfig(Path()));
    EXPECT_FALSE(wxFileExists(folder + "/items.2026.03.09.config"));
}

// Loads one file that holds a record for each case and checks the record at the same position. The
// first cases show that a date is mended part by part from the clock: with the year 2100 and month
// 1, the year becomes 2026 and January stays.
TEST_F(ItemListFileTest, AttributeValuesAreReadWithTheirDefaults)
{
    // Now is 7 March 2026, 10:30:00.
    struct Case
    {
        // Written as XML, since it is pasted into the element unchanged.
        const char* attributes;
        std::function<bool(const ConfigItem&)> check;
        const char* what;
    };
    // Some results are worked out from the value. State 14 is 12 + 2, and the 2 for being checked
    // is dropped, which leaves 12; state 16 is out of range and reads as 0. 4294967296 is one more
    // than 32 bits hold and reads as 0, while 4294967295 just fits. 31 February 2024 becomes the
    // 29th because that year is a leap year. GetMonth() counts from 0, so 1 stands for February.
    const std::vector<Case> cases = {
        {"last_check_year=\"2024\" last_check_day=\"5\" last_check_hour=\"1\" last_check_minute=\"2\" "
         "last_check_second=\"3\"",
         [](const ConfigItem& i) { return i.last_check == wxDateTime(5, wxDateTime::Mar, 2024, 1, 2, 3); },
         "missing month: the current month"},
        {"last_check_year=\"2024\" last_check_month=\"13\" last_check_day=\"5\"",
         [](const ConfigItem& i) { return i.last_check.GetMonth() == wxDateTime::Mar; }, "month 13"},
        {"last_check_month=\"0\"",
         [](const ConfigItem& i) { return i.last_check.GetMonth() == wxDateTime::Mar; }, "month 0"},
        {"last_check_year=\"2100\" last_check_month=\"1\"",
         [](const ConfigItem& i) { return i.last_check.GetYear() == 2026 && i.last_check.GetMonth() == 0; },
         "year 2100"},
        {"last_check_year=\"2024\" last_check_month=\"2\" last_check_day=\"31\"",
         [](const ConfigItem& i) { return i.last_check.GetDay() == 29 && i.last_check.GetMonth() == 1; },
         "31 February: the month's last day"},
        {"",
         [](const ConfigItem& i) { return i.last_check == wxDateTime(7, wxDateTime::Mar, 2026, 10, 30, 0); },
         "no date at all: now"},
        {"update_check=\"17\"", [](const ConfigItem& i) { return i.update_check == 4; }, "update_check 17"},
        {"update_check=\"-1\"", [](const ConfigItem& i) { return i.update_check == 4; }, "update_check -1"},
        {"update_check=\"x\"", [](const ConfigItem& i) { return i.update_check == 4; }, "update_check text"},
        {"update_check=\"16\"", [](const ConfigItem& i) { return i.update_check == 16; }, "update_check 16"},
        {"update_check=\" 5 \"", [](const ConfigItem& i) { return i.update_check == 5; },
         "number with blanks"},
        {"state=\"2\"", [](const ConfigItem& i) { return i.state == 0; }, "being checked is dropped"},
        {"state=\"14\"", [](const ConfigItem& i) { return i.state == 12; }, "state 14"},
        {"state=\"16\"", [](const ConfigItem& i) { return i.state == 0; }, "state 16"},
        {"state=\"-1\"", [](const ConfigItem& i) { return i.state == 0; }, "state -1"},
        {"ping=\"true\"", [](const ConfigItem& i) { return !i.ping; }, "only 1 is true"},
        {"ping=\"1\"", [](const ConfigItem& i) { return i.ping; }, "ping 1"},
        {"", [](const ConfigItem& i) { return i.xml_xpath_html && i.json_xpath_pointer && i.whitespace; },
         "missing flags keep their defaults"},
        {"xml_xpath_html=\"0\"", [](const ConfigItem& i) { return !i.xml_xpath_html; }, "xml_xpath_html 0"},
        {"result=\"Binary content\"", [](const ConfigItem& i) { return i.result == 1; }, "older result text"},
        {"", [](const ConfigItem& i) { return i.result == 0 && i.ping_result == -1 && i.days == 1; },
         "missing result reads 0"},
        {"headers=\"b&#x9;a\"",
         [](const ConfigItem& i)
         { return i.headers.size() == 2 && i.headers[0] == "a" && i.headers[1] == "b"; },
         "headers sorted"},
        {"headers=\"&#x9;x&#x9;\"",
         [](const ConfigItem& i) { return i.headers.size() == 1 && i.headers[0] == "x"; },
         "no empty header lines"},
        {"last_size=\"-1\" checksum=\"4294967296\" ping_resp=\"+5\"",
         [](const ConfigItem& i) { return i.last_size == 0 && i.checksum == 0 && i.ping_resp == 0; },
         "unsigned numbers take digits only, within 32 bits"},
        {"checksum=\"4294967295\" prev_checksum=\" 7\"",
         [](const ConfigItem& i) { return i.checksum == 4294967295u && i.prev_checksum == 7; },
         "unsigned range"},
        {"days=\"abc\" minutes=\"-5\" hours=\"2147483648\"",
         [](const ConfigItem& i) { return i.days == 1 && i.minutes == 0 && i.hours == 0; }, "signed numbers"},
        {"days=\"30\" minutes=\"59\" hours=\"23\"",
         [](const ConfigItem& i) { return i.days == 30 && i.minutes == 59 && i.hours == 23; },
         "the editor's longest interval"},
        {"ping_max_sequences=\"7\" ping_max_interval=\"x\"",
         [](const ConfigItem& i) { return i.ping_max_sequences == 3 && i.ping_max_interval == 1000; },
         "ping numbers the editor does not offer"},
        {"ping_max_sequences=\"10\" ping_max_interval=\"5000\"",
         [](const ConfigItem& i) { return i.ping_max_sequences == 10 && i.ping_max_interval == 5000; },
         "ping numbers the editor offers"},
        {"data_type=\"Integer\" condition=\"Equals\" cmd_trigger=\"9\" comp_cmd_trigger=\"1\"",
         [](const ConfigItem& i)
         { return i.data_type == 2 && i.condition == 3 && i.cmd_trigger == 0 && i.comp_cmd_trigger == 1; },
         "enumeration texts"},
        {"description=\"  padded  \"", [](const ConfigItem& i) { return i.description == "  padded  "; },
         "texts are not trimmed"},
    };
    std::string pages;
    // Case n gets the GUID made from n. The GUIDs have to differ, because a repeated one would be
    // replaced by a fresh one and the comparison of GUIDs below would fail.
    for (size_t n = 0; n < cases.size(); ++n)
        pages += Page("guid=\"" + Guid(static_cast<int>(n)) + "\" " + cases[n].attributes);
    // The address is the element text without line breaks and outer blanks.
    pages += Page("guid=\"" + Guid(1000) + "\"", "\n   http://a.example/\n  b  \n");
    // Other elements under the root are skipped.
    pages += "  <Other guid=\"" + Guid(1001) + "\"/>\n";
    ASSERT_TRUE(WriteFileBytes(Path(), FileOf(pages)));

    ASSERT_TRUE(List().LoadConfig(Path()));
    // One more than the cases, for the record with the spread-out address. The element named Other
    // is not counted, and the records before it keep their positions.
    ASSERT_EQ(cases.size() + 1, List().GetCount());
    for (size_t n = 0; n < cases.size(); ++n)
    {
        const ConfigItem item = List().GetItemAt(n);
        EXPECT_EQ(wxString(Guid(static_cast<int>(n))), item.guid);
        EXPECT_TRUE(cases[n].check(item)) << cases[n].what << ": " << cases[n].attributes;
    }
    EXPECT_EQ("http://a.example/  b", List().GetItemAt(cases.size()).address);
}

// The numbers and codes of the file take what the item editor (and the CSV
// import) take; anything else reads as the field's default with one yellow
// line that names the item and the field. The file stays as it is.
TEST_F(ItemListFileTest, ValuesTheEditorDoesNotAllowReadAsDefaultsWithALine)
{
    // Set up before the load, because the lines it has to collect are written while the file is
    // read.
    LogCapture log;
    struct Case
    {
        const char* attribute;
        const char* value;
        std::function<bool(const ConfigItem&)> check;
        // The default as the log line spells it. For data_type that is the name used in the file,
        // so the default 4 appears as FloatColonDot.
        const char* readsAs;
    };
    // Several values lie just past what is allowed, such as 60 minutes and 31 days, while 59 and
    // 30 are accepted in the last record. Others lie within the range of the choices without being
    // one of them: 750 is no interval on offer although 1000 is. Text in a number field is refused
    // in the same way.
    const std::vector<Case> cases = {
        {"minutes", "-5", [](const ConfigItem& i) { return i.minutes == 0; }, "0"},
        {"minutes", "60", [](const ConfigItem& i) { return i.minutes == 0; }, "0"},
        {"hours", "99", [](const ConfigItem& i) { return i.hours == 0; }, "0"},
        {"hours", "x", [](const ConfigItem& i) { return i.hours == 0; }, "0"},
        {"days", "31", [](const ConfigItem& i) { return i.days == 1; }, "1"},
        {"days", "abc", [](const ConfigItem& i) { return i.days == 1; }, "1"},
        {"update_check", "8", [](const ConfigItem& i) { return i.update_check == 4; }, "4"},
        {"update_check", "0", [](const ConfigItem& i) { return i.update_check == 4; }, "4"},
        {"ping_max_sequences", "77", [](const ConfigItem& i) { return i.ping_max_sequences == 3; }, "3"},
        {"ping_max_interval", "750", [](const ConfigItem& i) { return i.ping_max_interval == 1000; }, "1000"},
        {"cmd_trigger", "77", [](const ConfigItem& i) { return i.cmd_trigger == 0; }, "0"},
        {"comp_cmd_trigger", "5", [](const ConfigItem& i) { return i.comp_cmd_trigger == 0; }, "0"},
        {"data_type", "Decimal", [](const ConfigItem& i) { return i.data_type == 4; }, "FloatColonDot"},
        {"state", "16", [](const ConfigItem& i) { return i.state == 0; }, "0"},
        {"last_size", "-1", [](const ConfigItem& i) { return i.last_size == 0; }, "0"},
    };
    std::string pages;
    // The number of the case goes into the GUID, the description and the address, as the log line
    // quotes all three and each line must lead back to its own record.
    for (size_t n = 0; n < cases.size(); ++n)
        pages += Page("guid=\"" + Guid(static_cast<int>(n)) + "\" description=\"Item " + std::to_string(n) +
                          "\" " + cases[n].attribute + "=\"" + cases[n].value + "\"",
                      "http://h/" + std::to_string(n));
    // Values within what the editor allows read without a word.
    pages += Page("guid=\"" + Guid(500) +
                  "\" interval=\"1\" minutes=\"59\" hours=\"23\" days=\"30\" update_check=\"13\" "
                  "ping_max_sequences=\"5\" ping_max_interval=\"10000\" cmd_trigger=\"8\" "
                  "comp_cmd_trigger=\"1\" data_type=\"IntegerDot\"");
    const std::string file = FileOf(pages);
    ASSERT_TRUE(WriteFileBytes(Path(), file));

    ASSERT_TRUE(List().LoadConfig(Path()));
    ASSERT_EQ(cases.size() + 1, List().GetCount());
    std::vector<wxString> yellow;
    for (const CapturedLog& entry : log.Entries())
        if (entry.level == LOG_LEVEL_YELLOW)
            yellow.push_back(entry.text);
    // Each record but the last holds exactly one refused value and the records are read in order,
    // so line n belongs to case n. The assertion also keeps the index below within the collected
    // lines.
    ASSERT_EQ(cases.size(), yellow.size()) << "one line per refused value, none for the allowed ones";
    for (size_t n = 0; n < cases.size(); ++n)
    {
        const Case& c = cases[n];
        EXPECT_TRUE(c.check(List().GetItemAt(n))) << c.attribute << "=" << c.value;
        const wxString line = wxString::Format(
            "The item list file holds '%s' as '%s' of Item %d (GUID='%s', http://h/%d), which is not allowed "
            "there; it reads as '%s'.",
            c.value, c.attribute, static_cast<int>(n), Guid(static_cast<int>(n)), static_cast<int>(n),
            c.readsAs);
        EXPECT_EQ(line, yellow[n]);
    }
    const ConfigItem allowed = List().GetItemAt(cases.size());
    EXPECT_EQ(59, allowed.minutes);
    EXPECT_EQ(23, allowed.hours);
    EXPECT_EQ(30, allowed.days);
    EXPECT_EQ(13, allowed.update_check);
    EXPECT_EQ(5u, allowed.ping_max_sequences);
    EXPECT_EQ(10000u, allowed.ping_max_interval);
    EXPECT_EQ(8, allowed.cmd_trigger);
    EXPECT_EQ(1, allowed.comp_cmd_trigger);
    EXPECT_EQ(DATA_TYPE_INTEGER_DOT, allowed.data_type);
    // Compared while the list is still alive; when it ends it saves the file with a marker, and
    // the bytes would differ.
    EXPECT_EQ(file, ReadFileBytes(Path())) << "reading leaves the file as it is";
}

// Six records, of which the first and the last have a usable GUID of their own. The other four
// must stay in the list at their places and get a new GUID each, with a yellow line for each of
// them.
TEST_F(ItemListFileTest, MalformedAndRepeatedGuidsGetFreshOnes)
{
    LogCapture log;
    const std::string pages =
        Page("guid=\"" + Guid(1) + "\" description=\"first\"") +
        Page("guid=\"" + Guid(1) + "\" description=\"repeated\"") +
        Page("guid=\"../../etc/passwd\" description=\"path\"") +
        Page("guid=\"0000000a-00000000-00000000-00000000\" description=\"lower case\"") +
        Page("description=\"no guid\"") + Page("guid=\"" + Guid(2) + "\" description=\"last\"");
    ASSERT_TRUE(WriteFileBytes(Path(), FileOf(pages)));
    ASSERT_TRUE(List().LoadConfig(Path()));

    ASSERT_EQ(6u, List().GetCount()) << "no item is lost";
    // The expected order is that of the file: a record that gets a new GUID does not move.
    const char* order[] = {"first", "repeated", "path", "lower case", "no guid", "last"};
    std::set<wxString> guids;
    for (size_t i = 0; i < 6; ++i)
    {
        const ConfigItem item = List().GetItemAt(i);
        EXPECT_EQ(order[i], item.description);
        EXPECT_TRUE(IsWellFormedGuid(item.guid)) << item.guid;
        guids.insert(item.guid);
    }
    // Six different values in the set mean that the fresh GUIDs clash neither with each other nor
    // with those kept from the file.
    EXPECT_EQ(6u, guids.size());
    // Of two records with the same GUID the first one in the file keeps it and the later one gets
    // a new one.
    EXPECT_EQ(wxString(Guid(1)), List().GetItemAt(0).guid);
    EXPECT_EQ(wxString(Guid(2)), List().GetItemAt(5).guid);
    // One line each for the repeated GUID, the one that looks like a path, the one in lower case
    // and the one that is not there at all.
    EXPECT_EQ(4u, log.CountLevel(LOG_LEVEL_YELLOW));
    EXPECT_TRUE(log.Contains("../../etc/passwd", LOG_LEVEL_YELLOW));
    EXPECT_TRUE(log.Contains("occurs twice", LOG_LEVEL_YELLOW));
}

// Each round takes one unreadable file through three steps: an empty list must refuse to save over
// it, the end of the list must leave it alone, and a list with an item must move it aside before
// it saves.
TEST_F(ItemListFileTest, UnreadableFilesLoadNothingAndAreNeverOverwritten)
{
    const std::string good = FileOf(Page("guid=\"" + Guid(1) + "\" description=\"kept\"") +
                                    Page("guid=\"" + Guid(2) + "\" description=\"kept too\""));
    struct Case
    {
        std::string bytes;
        const char* what;
    };
    // The cases range from bytes that are no XML to sound XML without an item under the right
    // root. Cutting four bytes off the end leaves both records whole and damages just the root's
    // closing tag, which is enough to refuse the file; it must not be loaded in part.
    const Case cases[] = {
        {std::string(), "empty file"},
        {good.substr(0, good.size() / 2), "truncated in the middle"},
        {good.substr(0, good.size() - 4), "truncated in the root's end tag"},
        {"this is not XML\n", "not XML"},
        {"<?xml version=\"1.0\"?>\n<Other><Page guid=\"" + Guid(1) + "\"/></Other>\n",
         "another root element"},
        {good + "<ZelvanorConfig/>\n", "two roots"},
        {good + "<!-- CRC=12", "marker cut off"},
        // Elements, but none an item: saving would write an empty list.
        {FileOf("  <Other guid=\"" + Guid(1) + "\"/>\n"), "only foreign elements"},
        {FileOf("  <a><a><a><a><Page guid=\"" + Guid(1) + "\"/></a></a></a></a>\n"), "items nested deeper"},
        {FileOf("  <Pag\xFF guid=\"" + Guid(1) + "\">http://example.org/</Pag\xFF>\n"),
         "a name with an invalid byte"},
    };
    int round = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new second for every round gives each set-aside copy a name of its own, which the test
        // can predict.
        const wxDateTime now(7, wxDateTime::Mar, 2026, 10, 30, round++);
        SetNow(now);
        LogCapture log;
        // Ends the list of the round before, which saves to the same path as it goes. The bytes of
        // this case therefore have to be written afterwards, or that save would replace them.
        Restart();
        ASSERT_TRUE(WriteFileBytes(Path(), c.bytes));

        EXPECT_FALSE(List().LoadConfig(Path()));
        EXPECT_FALSE(List().IsLoaded());
        EXPECT_EQ(0u, List().GetCount());
        EXPECT_TRUE(log.Contains("could not be read", LOG_LEVEL_RED));

        // Neither a save of the empty list nor the save at shut-down touches it.
        EXPECT_FALSE(List().WriteConfig(wxEmptyString));
        // Stands for the end of the program. The new list knows nothing of the file, which is why
        // the file is loaded once more below before an item is added.
        Restart();
        EXPECT_EQ(c.bytes, ReadFileBytes(Path()));

        // Once the user has items to keep, the unreadable file moves aside
        // whole and the list is saved.
        EXPECT_FALSE(List().LoadConfig(Path()));
        // One item makes the difference: the same save was refused while the list was empty, as it
        // would have put nothing in the place of a file that may still hold something.
        List().AddOrReplaceItem(RichItem(5));
        ASSERT_TRUE(List().WriteConfig(wxEmptyString));
        // The copy keeps the full file name and adds the time of the list's clock; in the first
        // round that is items.config.unreadable-20260307-103000.
        const wxString kept = Path() + ".unreadable-" + now.Format("%Y%m%d-%H%M%S");
        EXPECT_EQ(c.bytes, ReadFileBytes(kept));
        EXPECT_TRUE(log.Contains(kept, LOG_LEVEL_RED));
        std::unique_ptr<ConfigManager> reread = MakeList();
        ASSERT_TRUE(reread->LoadConfig(Path()));
        EXPECT_EQ(1u, reread->GetCount());
        reread.reset();
        wxRemoveFile(kept);
    }

    // A missing file is a first start: nothing to protect, no red line.
    LogCapture log;
    Restart();
    // Removed after Restart, since the last save of the old list would bring the file back.
    wxRemoveFile(Path());
    EXPECT_FALSE(List().LoadConfig(Path()));
    // The load returns false here just as for an unreadable file, so the absence of a red line is
    // what tells the two apart. The empty list may be saved this time, as there is nothing it
    // could replace.
    EXPECT_EQ(0u, log.CountLevel(LOG_LEVEL_RED));
    ASSERT_TRUE(List().WriteConfig(wxEmptyString));
    EXPECT_TRUE(wxFileExists(Path()));
}

// A file that exists but may not be opened must be treated like one that cannot be parsed:
// reported in red and left as it is, even once the rights to write it are there again.
TEST_F(ItemListFileTest, FileWithoutReadPermissionIsKept)
{
    const std::string good = FileOf(Page("guid=\"" + Guid(1) + "\""));
    ASSERT_TRUE(WriteFileBytes(Path(), good));
    // The folders stay open to others, so that only the file's own mode
    // stands in the way.
    ASSERT_EQ(0, ::chmod(Dir().Path().utf8_str(), 0755));
    ASSERT_EQ(0, ::chmod(wxPathOnly(Path()).utf8_str(), 0755));
    ASSERT_EQ(0, ::chmod(Path().utf8_str(), 0));
    LogCapture log;
    {
        // The root user can read a file whatever its mode, so the load runs within this scope. The
        // block closes before Restart, so that missing rights cannot be what keeps the last save
        // from replacing the file.
        ScopedUnprivilegedFiles unprivileged;
        EXPECT_FALSE(List().LoadConfig(Path()));
    }
    EXPECT_TRUE(log.Contains("could not be read", LOG_LEVEL_RED));
    // Saving at the end has every right to the file and still keeps it.
    Restart();
    ::chmod(Path().utf8_str(), 0600);
    // The mode was opened again just so that the test can read the bytes back.
    EXPECT_EQ(good, ReadFileBytes(Path()));
}

TEST_F(ItemListFileTest, ControlCharactersCannotBreakTheFile)
{
    ConfigItem item = RichItem(1);
    // XML 1.0 does not allow these three characters, not even as references, so they are left out
    // of the file and the letters around them stay: the content reads back as \"abc\". The b is a
    // literal of its own because a hex escape takes in every hex digit that follows, and
    // \"\\x01b\" would be a single character.
    item.content = wxString("a\x01") + "b" + wxString(wxUniChar(0x0B)) + "c" + wxString(wxUniChar(0xFFFE));
    item.description = wxString("\x1b[31mred");
    List().AddOrReplaceItem(item);
    ASSERT_TRUE(List().WriteConfig(Path()));
    std::unique_ptr<ConfigManager> loaded = MakeList();
    ASSERT_TRUE(loaded->LoadConfig(Path()));
    EXPECT_EQ("abc", loaded->GetItemAt(0).content);
    // The escape character alone is dropped; the rest of the sequence is ordinary text and stays.
    EXPECT_EQ("[31mred", loaded->GetItemAt(0).description);
}

TEST_F(ItemListFileTest, OtherTopLevelNodesStayAndOldMarkersGo)
{
    // The first 39 bytes of FileOf are its declaration line. They are cut off so that the user's
    // comment can stand between a declaration and the root, and a marker with a wrong checksum
    // follows after the root.
    const std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- kept by the user -->\n" +
                              FileOf(Page("guid=\"" + Guid(1) + "\"")).substr(39) + "<!-- CRC=1 -->\n";
    ASSERT_TRUE(WriteFileBytes(Path(), bytes));
    ASSERT_TRUE(List().LoadConfig(Path()));
    EXPECT_FALSE(List().IsConfigCrcValid());
    ASSERT_TRUE(List().WriteConfig(wxEmptyString));
    const std::string written = ReadFileBytes(Path());
    // This holds for a lost comment too: find would return npos, the largest value there is, and
    // the comparison would fail.
    EXPECT_LT(written.find("<!-- kept by the user -->"), written.find("<ZelvanorConfig"));
    EXPECT_EQ(0u, Count(written, "CRC="));

    // An empty list: a root without children, read back as no items.
    List().RemoveItem(wxString(Guid(1)));
    ASSERT_TRUE(List().WriteConfig(wxEmptyString));
    EXPECT_NE(std::string::npos, ReadFileBytes(Path()).find("<ZelvanorConfig version=\"1.4\"/>"));
    // A root without any children is a valid empty list and reads as a success. A root that holds
    // only elements other than items is refused instead, as
    // UnreadableFilesLoadNothingAndAreNeverOverwritten shows.
    ASSERT_TRUE(List().ReadConfig(wxEmptyString));
    EXPECT_EQ(0u, List().GetCount());
}

// Covers which file a list works on after a good save, after a failed one and when no path was
// ever given, and how the version in a file compares with the program's own.
TEST_F(ItemListFileTest, PathsAndVersions)
{
    // A blank-padded path is trimmed; it becomes the current and last file.
    List().AddOrReplaceItem(RichItem(1));
    ASSERT_TRUE(List().WriteConfig("  " + Path() + " "));
    EXPECT_EQ(Path(), Settings().GetLastConfigFile());
    wxString current;
    EXPECT_TRUE(List().GetConfigPath(current));
    EXPECT_EQ(Path(), current);

    // A failed save changes neither the list, nor the last file, nor the
    // current one: the next save goes where the list was.
    const wxString nowhere = Dir().File("missing-folder/items.config");
    EXPECT_FALSE(List().WriteConfig(nowhere));
    EXPECT_EQ(Path(), Settings().GetLastConfigFile());
    EXPECT_TRUE(List().GetConfigPath(current));
    EXPECT_EQ(Path(), current);
    EXPECT_EQ(1u, List().GetCount());
    List().AddOrReplaceItem(RichItem(2));
    ASSERT_TRUE(List().WriteConfig(wxEmptyString));
    // Both items are in the old file, which proves that the save with an empty path went there and
    // not to the folder that does not exist.
    EXPECT_EQ(2u, Count(ReadFileBytes(Path()), "<Page "));

    // No path at all: the data file in the data folder.
    std::unique_ptr<ConfigManager> fresh = MakeList();
    EXPECT_FALSE(fresh->LoadConfig(wxEmptyString));
    // The result false says that no path was set, yet the default is still filled in. The last
    // file noted in the settings is Path() at this point, and the new list does not turn to it by
    // itself.
    EXPECT_FALSE(fresh->GetConfigPath(current));
    EXPECT_EQ(DataDir() + "Zelvanor.config", current);

    struct Case
    {
        const char* version;
        int expected;
    };
    // 0 stands for the program's own version, 1 for a newer file and -1 for an older one. -2 means
    // that the text is not two numbers with a dot between them: \"14\" has no dot and \"1.x\" has
    // no minor number. The file is read in all five cases, so a caller has to ask for the version
    // separately.
    for (const Case& c : {Case{"1.4", 0}, Case{"2.0", 1}, Case{"1.3", -1}, Case{"14", -2}, Case{"1.x", -2}})
    {
        ASSERT_TRUE(WriteFileBytes(Path(), FileOf("", c.version)));
        ASSERT_TRUE(fresh->ReadConfig(Path()));
        wxString major, minor;
        EXPECT_EQ(c.expected, fresh->GetFileVersion(major, minor)) << c.version;
    }
    wxString major, minor;
    ConfigManager::GetConfigVersion(major, minor);
    EXPECT_EQ("1", major);
    EXPECT_EQ("4", minor);
}

TEST_F(ItemListFileTest, NothingIsSavedByAListThatNeverTouchedAFile)
{
    const wxString defaultFile = DataDir() + "Zelvanor.config";
    const std::string bytes = FileOf(Page("guid=\"" + Guid(1) + "\""));
    ASSERT_TRUE(WriteFileBytes(defaultFile, bytes));
    // The file lies where a list without a path would save. The list that ends here has neither
    // loaded nor saved, so writing its empty content there would wipe out the record.
    Restart();
    EXPECT_EQ(bytes, ReadFileBytes(defaultFile));
}

// Between a sound file and an unreadable one lie files that load but are not quite as they should
// be. For those the list makes a copy, names it in the log and then lets the save go ahead.
TEST_F(ItemListFileTest, DamageThatLoadsIsLoggedAndTheFileKeptAside)
{
    // The final e is a literal of its own because it is a hex digit and would otherwise become
    // part of the escape before it. The same split occurs in the other texts below.
    const std::string page = Page("guid=\"" + Guid(1) +
                                  "\" description=\"Gr\xC3\xBC\xC3\x9F"
                                  "e\"");
    std::string marked =
        std::string(AppendCrcMarker(wxString::FromUTF8(FileOf(page)), CRC_MARKER_XML).utf8_str());
    // Changed after the marker was computed, so the checksum no longer fits. Six characters
    // replace six, \"http:/\" by \"https:\", and the file stays well-formed.
    marked.replace(marked.find("http://example.org/"), 6, "https:");
    struct Case
    {
        const char* what;
        std::string bytes;
        wxString description; // of the item read
        int level;            // LOG_LEVEL_DEFAULT: nothing to say, no copy
        const char* fragment;
    };
    // The level follows what the read costs. Red goes with content that is given up, an element or
    // a byte; yellow goes with files whose item reads whole although the version is newer or the
    // checksum differs.
    const Case cases[] = {
        {"sound", FileOf(page),
         wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F"
                            "e"),
         LOG_LEVEL_DEFAULT, ""},
        {"a foreign element beside the item", FileOf(page + "  <Note>mine</Note>\n"),
         wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F"
                            "e"),
         LOG_LEVEL_RED, "1 element that is not an item is dropped"},
        // Only the bad byte becomes U+FFFD; the other characters stay as they were.
        {"invalid UTF-8",
         FileOf(Page("guid=\"" + Guid(1) +
                     "\" description=\"Gr\xC3\xBC\xFF\xC3\x9F"
                     "e\"")),
         wxString::FromUTF8("Gr\xC3\xBC\xEF\xBF\xBD\xC3\x9F"
                            "e"),
         LOG_LEVEL_RED, "not UTF-8"},
        {"newer version", FileOf(page, "1.5"),
         wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F"
                            "e"),
         LOG_LEVEL_YELLOW, "newer version 1.5"},
        {"marker does not match", marked,
         wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F"
                            "e"),
         LOG_LEVEL_YELLOW, "checksum does not match"},
    };
    int round = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxDateTime now(7, wxDateTime::Mar, 2026, 10, 30, round++);
        SetNow(now);
        LogCapture log;
        // The list of the previous round saves to the same path as it ends, so this comes before
        // the bytes of the case are written.
        Restart();
        ASSERT_TRUE(WriteFileBytes(Path(), c.bytes));
        ASSERT_TRUE(List().LoadConfig(Path()));
        ASSERT_EQ(1u, List().GetCount());
        EXPECT_EQ(c.description, List().GetItemAt(0).description);
        const wxString kept = Path() + ".damaged-" + now.Format("%Y%m%d-%H%M%S");
        if (c.level == LOG_LEVEL_DEFAULT)
        {
            EXPECT_FALSE(wxFileExists(kept));
            EXPECT_EQ(0u, log.CountLevel(LOG_LEVEL_RED) + log.CountLevel(LOG_LEVEL_YELLOW));
            continue;
        }
        EXPECT_TRUE(log.Contains(c.fragment, c.level)) << log.Texts().back();
        // The copy is already named in the log before any save, so the user learns of it from the
        // load.
        EXPECT_TRUE(log.Contains(kept, c.level));
        // The save goes ahead; the file as it was stays in the copy.
        ASSERT_TRUE(List().WriteConfig(wxEmptyString));
        EXPECT_EQ(c.bytes, ReadFileBytes(kept));
        wxRemoveFile(kept);
    }
}

TEST_F(ItemListFileTest, AFailedSaveIsLoggedInRed)
{
    LogCapture log;
    const wxString path = Dir().File("missing-folder/items.config");
    List().AddOrReplaceItem(RichItem(1));
    EXPECT_FALSE(List().WriteConfig(path));
    // The end of the line is the system's own text for a missing file or folder, so the log gives
    // the cause and not just the fact.
    EXPECT_TRUE(log.Contains("'" + path + "' could not be saved: No such file or directory", LOG_LEVEL_RED));
}

// The last save, at the end of the program, cannot ask anybody: a list that
// cannot be written to its file is kept beside the settings file instead,
// with a red line that names it; a list the user chose not to save is not.
TEST_F(ItemListFileTest, AListThatCannotBeSavedAtTheEndIsKeptBesideTheSettings)
{
    LogCapture log;
    Fill(List());
    ASSERT_TRUE(List().WriteConfig(Path()));
    // With the folder gone, the list still has a current file but can no longer write to it.
    // Restart then makes the last save fail.
    ASSERT_TRUE(wxFileName::Rmdir(Dir().File("lists"), wxPATH_RMDIR_RECURSIVE));
    Restart();
    // The copy goes to the data folder under the list's own file name plus the clock's time:
    // items.config.unsaved-20260307-103000.
    const wxString kept = DataDir() + "items.config.unsaved-" +
                          wxDateTime(7, wxDateTime::Mar, 2026, 10, 30, 0).Format("%Y%m%d-%H%M%S");
    ASSERT_TRUE(wxFileExists(kept));
    EXPECT_TRUE(
        log.Contains("The item list could not be saved to '" + Path() + "'; it was kept as '" + kept + "'",
                     LOG_LEVEL_RED));
    bool crcOk = false;
    // The copy carries a marker that matches, as any last save does, so it can be loaded later
    // like an ordinary list file.
    EXPECT_TRUE(VerifyCrcMarker(kept, CRC_MARKER_XML, crcOk) && crcOk);
    // Filled anew because Restart emptied List(). It never gets a file and so writes nothing when
    // it goes out of scope.
    ConfigManager expected;
    Fill(expected);
    std::unique_ptr<ConfigManager> recovered = MakeList();
    ASSERT_TRUE(recovered->ReadConfig(kept));
    ExpectSameItems(expected, *recovered);
    // Ends without a save, so that the kept file is not written once more and can be removed
    // below.
    recovered->SkipSaveAtEnd();
    recovered.reset();

    // Quit without saving: nothing is written, nothing kept.
    ASSERT_TRUE(wxRemoveFile(kept));
    // Creates the folder again; it was deleted above, and the save that gives the list its file
    // needs it.
    Dir().SubDir("lists");
    Fill(List());
    ASSERT_TRUE(List().WriteConfig(Path()));
    ASSERT_TRUE(wxFileName::Rmdir(Dir().File("lists"), wxPATH_RMDIR_RECURSIVE));
    // Has to be called before Restart, since the save it prevents happens when the list ends.
    List().SkipSaveAtEnd();
    // Drops the red line of the first half, so that the count at the end covers the second half
    // alone.
    log.Clear();
    Restart();
    // The clock has not moved, so a copy made now would have the same name as the one removed
    // above.
    EXPECT_TRUE(FilesIn(DataDir()).Index(kept) == wxNOT_FOUND);
    EXPECT_FALSE(wxDirExists(Dir().File("lists")));
    EXPECT_EQ(0u, log.CountLevel(LOG_LEVEL_RED));
}

// A list file from elsewhere may declare a legacy charset: its texts read in
// that charset (they were read as Latin-1 and saved so, which lost the
// quotes, the euro sign and every Japanese letter), its checksum holds as
// before, and it is saved as UTF-8 that reads back to the same texts.
TEST_F(ItemListFileTest, ListFilesAreReadInTheCharsetTheyDeclare)
{
    struct Case
    {
        const char* charset;
        std::string description; // the bytes in that charset
        std::string address;
        const char* expectedDescription; // UTF-8
        const char* expectedAddress;
        const char* damage; // a red line that names it, nullptr when sound
    };
    // The same byte means different things here: 0x93 is an opening quote in windows-1252 and the
    // first half of a letter in Shift_JIS. The expected texts therefore come out only if the
    // declared charset is really used.
    const Case cases[] = {
        {"windows-1252", "\x93Preis\x94 \x80 5 \x96 Caf\xE9",
         "http://b\xFC"
         "cher.example/stra\xDF"
         "e",
         "\xE2\x80\x9CPreis\xE2\x80\x9D \xE2\x82\xAC 5 \xE2\x80\x93 Caf\xC3\xA9",
         "http://b\xC3\xBC"
         "cher.example/stra\xC3\x9F"
         "e",
         nullptr},
        {"ISO-8859-15", "\xA4 5 \xBD", "http://example.org/\xE9t\xE9", "\xE2\x82\xAC 5 \xC5\x93",
         "http://example.org/\xC3\xA9t\xC3\xA9", nullptr},
        {"Shift_JIS", "\x93\xFA\x96\x7B", "http://example.org/\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC",
         "http://example.org/\xE6\x97\xA5\xE6\x9C\xAC", nullptr},
        // Only the stray byte is lost; the file as it was stays in a copy.
        {"Shift_JIS", "\x93\xFA\xFF\x96\x7B", "http://example.org/", "\xE6\x97\xA5\xEF\xBF\xBD\xE6\x9C\xAC",
         "http://example.org/", "bytes that are not Shift_JIS"},
    };
    int round = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.charset) + ": " + c.expectedDescription);
        const wxDateTime now(7, wxDateTime::Mar, 2026, 11, 0, round++);
        SetNow(now);
        Restart();
        // Put together by hand because FileOf always declares UTF-8.
        const std::string body =
            "<?xml version=\"1.0\" encoding=\"" + std::string(c.charset) +
            "\"?>\n<ZelvanorConfig version=\"1.4\">\n" +
            Page("guid=\"" + Guid(1) + "\" description=\"" + c.description + "\"", c.address) +
            "</ZelvanorConfig>\n";
        // The marker as it is counted for bytes that are no UTF-8: over the
        // bytes, each one character.
        const wxString marked =
            AppendCrcMarker(wxString(body.data(), wxConvISO8859_1, body.size()), CRC_MARKER_XML);
        // ISO 8859-1 maps each byte to the character of the same number and back, so the body
        // comes through both conversions unchanged and just gains the marker.
        const std::string bytes(marked.mb_str(wxConvISO8859_1));
        ASSERT_TRUE(WriteFileBytes(Path(), bytes));

        // Set up after Restart, so that nothing the previous round's list logs at its end is
        // counted here.
        LogCapture log;
        ASSERT_TRUE(List().LoadConfig(Path()));
        ASSERT_EQ(1u, List().GetCount());
        EXPECT_EQ(wxString::FromUTF8(c.expectedDescription), List().GetItemAt(0).description);
        EXPECT_EQ(wxString::FromUTF8(c.expectedAddress), List().GetItemAt(0).address);
        // Holds for the record with the stray byte as well: the checksum is taken over the bytes
        // of the file and not over the decoded text.
        EXPECT_TRUE(List().IsConfigCrcValid());
        if (c.damage == nullptr)
        {
            EXPECT_EQ(0u, log.CountLevel(LOG_LEVEL_RED) + log.CountLevel(LOG_LEVEL_YELLOW));
        }
        else
        {
            EXPECT_TRUE(log.Contains(c.damage, LOG_LEVEL_RED));
            // The copy is there before anything has been saved, so it is the load that makes it.
            EXPECT_EQ(bytes, ReadFileBytes(Path() + ".damaged-" + now.Format("%Y%m%d-%H%M%S")));
        }

        // Saved as UTF-8 under a declaration that says so, and read back alike.
        ASSERT_TRUE(List().WriteConfig(wxEmptyString));
        const std::string saved = ReadFileBytes(Path());
        EXPECT_EQ(0u, saved.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
        // FromUTF8 returns an empty string for bytes that are not valid UTF-8, so a length above
        // zero shows that the whole file is.
        EXPECT_TRUE(wxString::FromUTF8(saved.data(), saved.size()).length() > 0) << "not UTF-8";
        std::unique_ptr<ConfigManager> again = MakeList();
        ASSERT_TRUE(again->LoadConfig(Path()));
        ASSERT_EQ(1u, again->GetCount());
        EXPECT_EQ(wxString::FromUTF8(c.expectedDescription), again->GetItemAt(0).description);
        EXPECT_EQ(wxString::FromUTF8(c.expectedAddress), again->GetItemAt(0).address);
        // Ended before the folder is cleared, as its last save writes there too. The next round
        // then starts with nothing but the list file.
        again.reset();
        for (const wxString& file : FilesIn(wxPathOnly(Path())))
            if (file != Path())
                wxRemoveFile(file); // the day's backup, a copy of a damaged file
    }
}

// A charset the program cannot read: nothing is loaded, the log says why,
// and neither the saves of the run nor the one at its end touch the file;
// no backup is taken of it either.
TEST_F(ItemListFileTest, AListFileInACharsetTheProgramCannotReadIsLeftAsItWas)
{
    const std::string bytes =
        "<?xml version=\"1.0\" encoding=\"x-unknown-zz\"?>\n<ZelvanorConfig version=\"1.4\">\n" +
        Page("guid=\"" + Guid(1) + "\" description=\"\x93Preis\x94 \x80 5\"") + "</ZelvanorConfig>\n";
    ASSERT_TRUE(WriteFileBytes(Path(), bytes));
    LogCapture log;
    // The list that ends here has never had a file, so the bytes written just before stay as they
    // are.
    Restart();
    EXPECT_FALSE(List().LoadConfig(Path()));
    EXPECT_EQ(0u, List().GetCount());
    EXPECT_TRUE(log.Contains("could not be read", LOG_LEVEL_RED));
    EXPECT_TRUE(log.Contains("declares the encoding 'x-unknown-zz'", LOG_LEVEL_RED));
    EXPECT_FALSE(List().WriteConfig(wxEmptyString));
    // Brings on the save at the end of the run. The list is empty and its file was unreadable, so
    // nothing may be written.
    Restart();
    EXPECT_EQ(bytes, ReadFileBytes(Path()));
    // The one file left is the list file itself. Refusing to save has to come before the backup
    // step, or the folder would hold a second file.
    EXPECT_EQ(1u, FilesIn(wxPathOnly(Path())).size()) << "a backup or a copy was made";
}

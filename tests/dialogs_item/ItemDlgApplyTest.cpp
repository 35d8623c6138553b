// The item editor's load and apply: stored items shown in the controls and
// written back unchanged by either OK button (a table of items that together
// switch on every option, compared field by field), the GUID and the reset
// check results, the checks that refuse an apply with their messages, and
// the verification of the address against the loopback server, directly and
// through a proxy.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <functional>
#include <variant>

#include <wx/choice.h>
#include <wx/control.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/confbase.h>

#include "AppConfigManager.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "CurlManager.h"
#include "DisplaySettle.h"
#include "GuidGen.h"
#include "ItemDlg.h"
#include "ItemDlgFixture.h"
#include "ItemField.h"
#include "LoopbackServer.h"
#include "ModalDialogDriver.h"
#include "RecordFields.h"
#include "Screenshot.h"
#include "TestLimits.h"
#include "TestText.h"
#include "WindowDriver.h"
#include "WindowTest.h"

namespace
{
// Every stored field but the time of the last check, which applying sets to
// the current time.
RecordFields<ConfigItem> StoredFields(bool withGuid)
{
    RecordFields<ConfigItem> fields;
    for (const ItemField& field : ItemField::All())
    {
        const std::string name = field.name;
        if (field.kind == ItemField::DATE || (!withGuid && name == "guid"))
            continue;
        const ItemField* f = &field;
        fields.push_back({name, [f](const ConfigItem& item) {
                              return std::visit([&item](auto member) { return ShowField(item.*member); },
                                                f->member);
                          }});
    }
    return fields;
}

wxArrayString Lines(std::initializer_list<const char*> lines)
{
    wxArrayString sorted(true);
    for (const char* line : lines)
        sorted.Add(line);
    return sorted;
}

class ItemDlgApplyTest : public ItemDlgFixture
{
protected:
    void SetUp() override
    {
        ItemDlgFixture::SetUp();
        AppConfigManager* store = settings->Store();
        ASSERT_TRUE(store->SetTool(1, "Editor", "gedit %new"));
        ASSERT_TRUE(store->SetTool(2, "Diff", "meld %old %new"));
        // The round trips need no network; the verification tests switch it on.
        settings->Config()->Write("/Misc/VerifyAddress", false);
    }
};

// Items whose check results are already those of a fresh item, so that a
// round trip must give them back field by field.
std::vector<ConfigItem> RoundTripItems()
{
    std::vector<ConfigItem> items;
    ConfigItem a; // header only, every switch of the general page on
    a.guid = "0000000A-00000000-00000000-00000001";
    a.address = "https://example.invalid/a?x=1";
    a.alt_address = "https://example.invalid/alt";
    a.description = "Item A";
    a.update_check = CHECK_TYPE_HEADER_SIZE;
    a.state = ITEM_STATE_DISABLED;
    a.cookies = true;
    a.whitespace = false;
    a.ignores = true;
    a.ignore_groups = "news|sport";
    a.ping = true;
    a.ping_max_sequences = 10;
    a.ping_max_interval = 5000;
    a.headers = Lines({"Accept: text/html", "X-Token: abc"});
    a.post = true;
    a.post_fields = "q=1&r=2";
    a.tag_start = "<body>";
    a.tag_start_regex = true;
    a.reg_ex = "price: ([0-9]+)";
    a.interpreter = true;
    a.interpreter_updates = true;
    a.specific_value = true;
    a.data_type = DATA_TYPE_INTEGER_COLON;
    a.condition = CONDITION_NOT_EQUAL;
    a.value_cmp = "42";
    a.cmd_trigger = ACTION_TRIGGER_ITEM_ONCE;
    a.cmd = "Diff";
    a.content_contains = "sale";
    a.snd_trigger = ACTION_TRIGGER_ITEM_STATE_CHANGE;
    a.snd = "/usr/share/sounds/ding.wav";
    a.comp_cmd_trigger = 1;
    a.comp_cmd = "Editor";
    a.interval = true;
    a.minutes = 59;
    a.hours = 23;
    a.days = 30;
    items.push_back(a);

    ConfigItem b; // quick + deep as fall-back, stop tag, XML/XPath on XML
    b.guid = "0000000B-00000000-00000000-00000002";
    b.address = "http://example.invalid/b";
    b.description = "Item B";
    b.update_check =
        CHECK_TYPE_HEADER_DATE | CHECK_TYPE_HEADER_SIZE | CHECK_TYPE_CONTENT | CHECK_TYPE_CONTENT_FALLBACK;
    b.ping_max_sequences = 1;
    b.ping_max_interval = 500;
    b.tag_stop = "</main>";
    b.xml_xpath = "//div[@id='x']";
    b.xml_xpath_html = false;
    b.interpreter = true;
    b.interpreter_updates = true;
    b.specific_value = false;
    b.data_type = DATA_TYPE_STRING;
    b.condition = CONDITION_EQUAL;
    b.cmd_trigger = ACTION_TRIGGER_GLOBAL_STATE_CHANGE;
    b.content_contains = "keyword";
    b.snd_trigger = ACTION_TRIGGER_GLOBAL_EVERY_UPDATE;
    b.minutes = 5;
    b.hours = 1;
    b.days = 0;
    items.push_back(b);

    ConfigItem c; // quick + deep always, both tags with RegEx, JSONPath
    c.guid = "0000000C-00000000-00000000-00000003";
    c.address = "http://example.invalid/c.json";
    c.description = "Item C";
    c.update_check = CHECK_TYPE_HEADER_DATE | CHECK_TYPE_CONTENT;
    c.ping_max_sequences = 2;
    c.ping_max_interval = 2000;
    c.tag_start = "\"items\"";
    c.tag_start_regex = false;
    c.tag_stop = "\\]";
    c.tag_stop_regex = true;
    c.json_xpath = "$.items[0].price";
    c.json_xpath_pointer = false;
    c.interpreter = false;
    c.interpreter_updates = false;
    c.data_type = DATA_TYPE_BOOLEAN;
    c.condition = CONDITION_ABOVE;
    c.cmd_trigger = ACTION_TRIGGER_ITEM_STATE_CHANGE;
    c.cmd = "Editor";
    c.snd_trigger = ACTION_TRIGGER_ITEM_INITIAL_ONCE;
    c.snd = "bell.wav";
    c.comp_cmd_trigger = 0;
    c.comp_cmd = "Diff";
    items.push_back(c);

    ConfigItem d; // content check off, ping only; JSON Pointer
    d.guid = "0000000D-00000000-00000000-00000004";
    d.address = "example.invalid";
    d.description = "Item D";
    d.update_check = CHECK_TYPE_NO_CONTENT;
    d.ping = true;
    d.ping_max_sequences = 5;
    d.ping_max_interval = 3000;
    d.json_xpath = "/items/0";
    d.json_xpath_pointer = true;
    d.data_type = DATA_TYPE_FLOAT_DOT_COLON;
    items.push_back(d);

    ConfigItem e; // deep check only, the defaults of a new item elsewhere
    e.guid = "0000000E-00000000-00000000-00000005";
    e.address = "http://example.invalid/e";
    e.description = "Item E";
    e.cmd_trigger = ACTION_TRIGGER_GLOBAL_INITIAL_ONCE;
    e.snd_trigger = ACTION_TRIGGER_GLOBAL_ONCE;
    e.interpreter = true;
    e.interpreter_updates = false;
    items.push_back(e);
    return items;
}
} // namespace

TEST_F(ItemDlgApplyTest, LoadThenOkKeepGuidWritesEveryFieldBackUnchanged)
{
    const std::vector<ConfigItem> items = RoundTripItems();
    const RecordFields<ConfigItem> fields = StoredFields(true);
    for (const ConfigItem& stored : items)
    {
        SCOPED_TRACE(Utf8(stored.description));
        if (stored.update_check == CHECK_TYPE_HEADER_SIZE)
            desktop->MessageAnswer(wxOK); // the header-only warning
        const wxDateTime before = wxDateTime::Now();
        Edit(stored);
        const ConfigItem applied = Confirm(wxID_NO);
        ExpectSameFields(stored, applied, fields);
        EXPECT_TRUE(applied.last_check.IsBetween(before, wxDateTime::Now()));
    }
}

TEST_F(ItemDlgApplyTest, LoadThenOkGivesANewGuidAndKeepsEveryOtherField)
{
    const std::vector<ConfigItem> items = RoundTripItems();
    const RecordFields<ConfigItem> fields = StoredFields(false);
    for (const ConfigItem& stored : items)
    {
        SCOPED_TRACE(Utf8(stored.description));
        if (stored.update_check == CHECK_TYPE_HEADER_SIZE)
            desktop->MessageAnswer(wxOK);
        Edit(stored);
        const ConfigItem applied = Confirm(wxID_OK);
        ExpectSameFields(stored, applied, fields);
        EXPECT_NE(stored.guid, applied.guid);
        EXPECT_TRUE(IsWellFormedGuid(applied.guid)) << Utf8(applied.guid);
    }
}

TEST_F(ItemDlgApplyTest, EitherOkResetsTheCheckResultsAndEveryStateBitButDisabled)
{
    for (int button : {wxID_OK, wxID_NO})
    {
        SCOPED_TRACE(button);
        for (uint32_t disabled : {0u, static_cast<uint32_t>(ITEM_STATE_DISABLED)})
        {
            ConfigItem stored = RoundTripItems()[4];
            stored.state = disabled | ITEM_STATE_CHECKING | ITEM_STATE_BROKEN | ITEM_STATE_UPDATED;
            stored.header_date = stored.prev_header_date = "Tue, 01 Feb 2022 10:11:12 GMT";
            stored.header_size = stored.prev_header_size = "1234";
            stored.last_update = "2022-02-01 10:11:12";
            stored.last_check = wxDateTime(1, wxDateTime::Feb, 2022);
            stored.last_size = stored.prev_size = 1234;
            stored.checksum = stored.prev_checksum = 0xDEADBEEF;
            stored.content = stored.prev_content = "42";
            stored.result = CHECK_RESULT_OK;
            stored.ping_result = PING_RESULT_ALIVE;
            stored.ping_resp = 17;
            stored.ping_ip = "127.0.0.1";

            Edit(stored);
            const ConfigItem applied = Confirm(button);
            const ConfigItem fresh;
            for (const char* name :
                 {"header_date", "prev_header_date", "header_size", "prev_header_size", "last_update",
                  "last_size", "prev_size", "checksum", "prev_checksum", "content", "prev_content", "result",
                  "ping_result", "ping_resp", "ping_ip"})
            {
                const auto& all = ItemField::All();
                const auto field =
                    std::find_if(all.begin(), all.end(),
                                 [name](const ItemField& f) { return f.name == std::string(name); });
                ASSERT_NE(all.end(), field) << name;
                EXPECT_TRUE(field->Same(fresh, applied)) << name;
            }
            EXPECT_EQ(disabled, applied.state);
            EXPECT_TRUE(applied.last_check.IsLaterThan(wxDateTime(2, wxDateTime::Feb, 2022)));
        }
    }
}

TEST_F(ItemDlgApplyTest, ANewItemShowsNoGuidAndAlwaysGetsOne)
{
    Open();
    WindowDriver ui(dialog);
    EXPECT_EQ("GUID: (not yet calculated)", ui.Text("ID_LBL_GUID"));
    EXPECT_FALSE(dialog->FindWindow(wxID_NO)->IsEnabled());
    // Keeping an empty GUID is not possible.
    EXPECT_TRUE(dialog->ApplyToItem(true, true));
    EXPECT_TRUE(IsWellFormedGuid(dialog->item.guid)) << Utf8(dialog->item.guid);

    ConfigItem empty = RoundTripItems()[1];
    empty.guid.clear();
    Close();
    Edit(empty);
    EXPECT_EQ("GUID: (not yet calculated)", WindowDriver(dialog).Text("ID_LBL_GUID"));
    EXPECT_FALSE(dialog->FindWindow(wxID_NO)->IsEnabled());
    Close();
    Edit(RoundTripItems()[1]);
    EXPECT_EQ("GUID: 0000000B-00000000-00000000-00000002", WindowDriver(dialog).Text("ID_LBL_GUID"));
    EXPECT_TRUE(dialog->FindWindow(wxID_NO)->IsEnabled());
}

TEST_F(ItemDlgApplyTest, TextsAreTrimmedAndHeaderLinesTidied)
{
    Open();
    WindowDriver ui(dialog);
    ui.SetText("ID_TXT_ITEM_ADDR", "  http://example.invalid/page \t");
    ui.SetText("ID_TXT_ITEM_ALT_ADDR", " http://example.invalid/alt ");
    ui.SetText("ID_TXT_ITEM_DESCR", "   ");
    // A CR, alone or before an LF, ends a line as an LF does.
    ui.SetText("ID_TXT_HEADER_ENTRIES", "b: 2\r\n\r\n  a: 1  \rc: 3\n");
    ASSERT_TRUE(dialog->ApplyToItem(false, true));
    EXPECT_EQ("http://example.invalid/page", dialog->item.address);
    EXPECT_EQ("http://example.invalid/alt", dialog->item.alt_address);
    EXPECT_EQ("http://example.invalid/page", dialog->item.description);
    // The item file keeps header lines sorted.
    EXPECT_EQ("a: 1|b: 2|c: 3", wxJoin(dialog->item.headers, '|'));

    const ConfigItem applied = dialog->item;
    Close();
    Edit(applied);
    EXPECT_EQ("a: 1\nb: 2\nc: 3", WindowDriver(dialog).Text("ID_TXT_HEADER_ENTRIES"));
}

TEST_F(ItemDlgApplyTest, UnusedTagsAreStoredEmptyWithTheirRegExFlag)
{
    Open();
    WindowDriver ui(dialog);
    ui.SetCheck("ID_CHK_USE_TAG_START", true);
    ui.SetText("ID_TXT_TAG_START", "<h1>");
    ui.SetCheck("ID_CHK_TAG_START_REG_EX", true);
    ui.SetCheck("ID_CHK_USE_TAG_START", false);
    ui.SetText("ID_TXT_INTERPRETER_VALUE_CMP", "7");
    ASSERT_TRUE(dialog->ApplyToItem(false, true));
    EXPECT_EQ("", dialog->item.tag_start);
    EXPECT_TRUE(dialog->item.tag_start_regex);

    const ConfigItem applied = dialog->item;
    Close();
    Edit(applied);
    WindowDriver loaded(dialog);
    EXPECT_FALSE(loaded.Checked("ID_CHK_USE_TAG_START"));
    EXPECT_FALSE(loaded.Checked("ID_CHK_TAG_START_REG_EX"));
    EXPECT_FALSE(loaded.Enabled("ID_TXT_TAG_START"));
}

TEST_F(ItemDlgApplyTest, CheckTypeAndHeaderChoicesGiveTheStoredBits)
{
    struct Case
    {
        int checkEntry;
        int headerEntry;
        int stored;
    };
    const Case cases[] = {{0, 0, 1},  {0, 1, 2},  {0, 2, 3}, {1, 0, 4}, {1, 2, 4},
                          {2, 2, 15}, {2, 0, 13}, {3, 2, 7}, {3, 1, 6}, {4, 2, 16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.checkEntry << "/" << c.headerEntry);
        if (c.checkEntry == 0)
            desktop->MessageAnswer(wxOK);
        Open();
        WindowDriver ui(dialog);
        // The header choice is open to the user only while a header check is chosen.
        ui.Select("ID_CHO_UPDATE_CHECK", 3);
        ui.Select("ID_CHO_UPDATE_CHECK_HEADER", c.headerEntry);
        ui.Select("ID_CHO_UPDATE_CHECK", c.checkEntry);
        ui.SetCheck("ID_CHK_PING", true);
        ASSERT_TRUE(dialog->ApplyToItem(false, true));
        EXPECT_EQ(c.stored, dialog->item.update_check);
        Close();
    }
    ASSERT_EQ(3u, desktop->messages.size());
    EXPECT_EQ("Zelvanor Warning", desktop->messages[0].caption);
    EXPECT_EQ(wxICON_WARNING, desktop->messages[0].icon);
    EXPECT_TRUE(desktop->messages[0].message.StartsWith("Using the Header as only update check method"));
}

TEST_F(ItemDlgApplyTest, RefusalsTellWhyAndLeaveTheItemAsItWas)
{
    struct Case
    {
        const char* what;
        std::function<void(ItemDlg&, WindowDriver&)> setup;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {"still downloading", [](ItemDlg& d, WindowDriver&) { d.ready = false; }, "Zelvanor Information",
         "Please wait for the download / UI refresh to finish."},
        {"own command without a tool",
         [](ItemDlg&, WindowDriver& ui)
         { ui.Select("ID_CHO_CMD_TRIGGER", ACTION_TRIGGER_ITEM_EVERY_UPDATE); },
         "Zelvanor Error", "You need to enter a valid command to run on update."},
        {"own sound of blanks",
         [](ItemDlg&, WindowDriver& ui)
         {
             ui.Select("ID_CHO_SND_TRIGGER", ACTION_TRIGGER_ITEM_ONCE);
             ui.SetText("ID_TXT_SND", "   ");
         },
         "Zelvanor Error", "You need to enter a valid sound to play on update."},
        {"own compare command without a tool",
         [](ItemDlg&, WindowDriver& ui) { ui.Select("ID_CHO_COMP_CMD_TRIGGER", 1); }, "Zelvanor Error",
         "You need to enter a valid comparison command to run."},
        {"RegEx with JSON",
         [](ItemDlg&, WindowDriver& ui)
         {
             ui.SetCheck("ID_CHK_USE_REGEX", true);
             ui.SetCheck("ID_CHK_USE_JSON_XPATH", true);
         },
         "Zelvanor Error",
         "Cannot apply RegEx, XML/XPath and JSON/XPath filter in combination.\nPlease select and setup only "
         "one type of filter."},
        {"nothing to check", [](ItemDlg&, WindowDriver& ui) { ui.Select("ID_CHO_UPDATE_CHECK", 4); },
         "Zelvanor Error",
         "Cannot apply the settings to the item as no method was selected to check.\nEither header/content "
         "check or ping (or any combination) must be selected."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        desktop->messages.clear();
        desktop->MessageAnswer(wxOK);
        Edit(RoundTripItems()[4]);
        WindowDriver ui(dialog);
        c.setup(*dialog, ui);
        EXPECT_FALSE(dialog->ApplyToItem(false, false));
        ASSERT_EQ(1u, desktop->messages.size());
        EXPECT_EQ(c.caption, desktop->messages[0].caption);
        EXPECT_EQ(c.text, desktop->messages[0].message);
        EXPECT_EQ(wxOK, desktop->messages[0].buttons);
        ExpectSameFields(RoundTripItems()[4], dialog->item, StoredFields(true));
        Close();
    }
}

TEST_F(ItemDlgApplyTest, OneFilterAloneAndAPingOnlyItemPass)
{
    Open();
    WindowDriver ui(dialog);
    ui.SetCheck("ID_CHK_USE_JSON_XPATH", true);
    ui.SetText("ID_TXT_JSON_XPATH", "/a");
    ui.Select("ID_CHO_UPDATE_CHECK", 4);
    ui.SetCheck("ID_CHK_PING", true);
    ui.SetCheck("ID_CHK_INTERPRETER", true);
    ui.Select("ID_CHO_INTERPRETER_SPECIFIC_VALUE", 1);
    ui.Select("ID_CHO_INTERPRETER_DATA_TYPE", DATA_TYPE_BOOLEAN);
    ASSERT_TRUE(dialog->ApplyToItem(false, false));
    EXPECT_EQ("/a", dialog->item.json_xpath);
    EXPECT_EQ(CHECK_TYPE_NO_CONTENT, dialog->item.update_check);
    EXPECT_TRUE(dialog->item.specific_value);
}

// The address is verified with a transfer that a check of the item would
// send, so the settings' user agent and proxy take part.
class ItemDlgVerifyTest : public ItemDlgApplyTest
{
protected:
    void SetUp() override
    {
        ItemDlgApplyTest::SetUp();
        settings->Config()->Write("/Misc/VerifyAddress", true);
        settings->Config()->Write("/CURL/UserAgent", "Zelvanor-Test/2.0");
    }

    bool ApplyAddress(const wxString& address, bool verify = true)
    {
        Open();
        WindowDriver ui(dialog);
        ui.SetText("ID_TXT_ITEM_ADDR", address);
        ui.SetText("ID_TXT_HEADER_ENTRIES", "X-Item: verified");
        return dialog->ApplyToItem(false, verify);
    }

    static wxString Refusal(const wxString& address)
    {
        return "You need to enter a valid address.\nAddress: '" + address + "'\nError: '";
    }
};

TEST_F(ItemDlgVerifyTest, AReachableAddressIsAcceptedWithTheSettingsUserAgent)
{
    LoopbackServer server;
    server.Script("/page", ScriptedResponse::Text("fine"));
    EXPECT_TRUE(ApplyAddress("  " + server.WxUrl("/page") + " "));
    ASSERT_EQ(1u, server.RequestCount());
    const RecordedRequest request = server.LastRequest();
    EXPECT_EQ("GET", request.method);
    EXPECT_EQ("Zelvanor-Test/2.0", request.Header("User-Agent"));
    EXPECT_EQ("verified", request.Header("X-Item"));
    EXPECT_TRUE(desktop->messages.empty());
    EXPECT_EQ(server.WxUrl("/page"), dialog->item.address);
}

namespace
{
// A shown window whose text (its own label or a child's) contains fragment.
bool ShowsText(wxWindow* window, const wxString& fragment)
{
    if (!window->IsShown())
        return false;
    if (auto* control = dynamic_cast<wxControl*>(window); control && control->GetLabel().Contains(fragment))
        return true;
    for (wxWindow* child : window->GetChildren())
        if (ShowsText(child, fragment))
            return true;
    return false;
}

// The busy note's first line, as the run's language shows it.
wxString VerifyingNoteStart()
{
    return wxGetTranslation("Verifying address.\nPlease wait...").BeforeFirst('\n');
}
} // namespace

TEST_F(ItemDlgVerifyTest, TheNoteShowsAndTheWindowsRepaintWhileASlowAddressIsVerified)
{
    // The page answers only once the test has seen what the user sees while
    // waiting (or, when the window froze meanwhile, after half the check's
    // own timeout of a minute: long enough that a busy machine does not pass
    // it while all is well). The release may come before the request reaches
    // the server; it counts all the same.
    LoopbackServer server;
    server.Script("/slow", ScriptedResponse::Text("fine").StallAfter(0));
    std::mutex mutex;
    std::condition_variable seenChanged;
    bool seen = false;
    std::thread answer(
        [&]
        {
            std::unique_lock<std::mutex> lock(mutex);
            seenChanged.wait_for(lock, std::chrono::milliseconds(HangMs(3000)), [&seen] { return seen; });
            server.ReleaseStalled();
        });

    wxFrame* other = Own(new wxFrame(nullptr, wxID_ANY, "Another window"));
    other->Show();
    Open();
    WindowDriver ui(dialog);
    ui.SetText("ID_TXT_ITEM_ADDR", server.WxUrl("/slow"));
    dialog->Show();
    SettleDisplay();

    struct Watch
    {
        bool note = false;
        bool otherDisabled = false;
        int paints = 0;
        int paintsAtNote = 0;
        bool repainted = false;
    } watch;
    const auto countPaint = [&watch](wxPaintEvent& event)
    {
        ++watch.paints;
        event.Skip();
    };
    dialog->Bind(wxEVT_PAINT, countPaint);
    // Looks at the screen every few milliseconds (the toolkit's timers run
    // while it waits) until the dialog has repainted with the note shown.
    struct Look : wxTimer
    {
        std::function<void()> step;
        void Notify() override { step(); }
    } look;
    look.step = [&]
    {
        if (!watch.note)
        {
            for (wxWindow* window : wxTopLevelWindows)
                if (window != dialog && window != other && ShowsText(window, VerifyingNoteStart()))
                    watch.note = true;
            if (watch.note)
            {
                watch.otherDisabled = !other->IsEnabled();
                watch.paintsAtNote = watch.paints;
                dialog->Refresh();
            }
        }
        else if (!watch.repainted && watch.paints > watch.paintsAtNote)
        {
            watch.repainted = true;
            look.Stop();
            std::lock_guard<std::mutex> lock(mutex);
            seen = true;
            seenChanged.notify_all();
        }
    };
    look.Start(10);

    EXPECT_TRUE(dialog->ApplyToItem(false, true));
    look.Stop();
    answer.join();
    dialog->Unbind(wxEVT_PAINT, countPaint);
    EXPECT_TRUE(watch.note) << "the busy note was not shown during the transfer";
    EXPECT_TRUE(watch.otherDisabled);
    EXPECT_TRUE(watch.repainted) << "the editor did not repaint during the transfer";
    EXPECT_TRUE(other->IsEnabled());
    EXPECT_EQ(1u, server.RequestCount());
    EXPECT_EQ(server.WxUrl("/slow"), dialog->item.address);
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(ItemDlgVerifyTest, AnEditorEndedWhileItVerifiesStopsTheTransferAndSaysNothing)
{
    // The page never answers unless the transfer goes on past a while.
    LoopbackServer server;
    server.Script("/stall", ScriptedResponse::Text("late").StallAfter(0));
    std::mutex mutex;
    std::condition_variable overChanged;
    bool over = false;
    bool answeredLate = false;
    std::thread late(
        [&]
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (!overChanged.wait_for(lock, std::chrono::milliseconds(kEffectMs), [&over] { return over; }))
            {
                answeredLate = true;
                server.ReleaseStalled();
            }
        });

    Open();
    WindowDriver(dialog).SetText("ID_TXT_ITEM_ADDR", server.WxUrl("/stall"));
    // The program's end ends the editor as a cancel once the transfer runs.
    struct EndEditor : wxTimer
    {
        std::function<void()> step;
        void Notify() override { step(); }
    } end;
    end.step = [&]
    {
        if (server.RequestCount() == 0 || !dialog->IsModal())
            return;
        end.Stop();
        dialog->EndModal(wxID_CANCEL);
    };
    const int result = ModalDialogDriver::RunModal(*dialog,
                                                   [&](wxDialog& editor)
                                                   {
                                                       end.Start(10);
                                                       WindowDriver(editor).Click(wxID_OK);
                                                   });
    end.Stop();
    {
        std::lock_guard<std::mutex> lock(mutex);
        over = true;
        overChanged.notify_all();
    }
    late.join();
    EXPECT_EQ(wxID_CANCEL, result);
    EXPECT_FALSE(answeredLate) << "the transfer went on after the editor was ended";
    EXPECT_TRUE(desktop->messages.empty());
    EXPECT_TRUE(dialog->item.guid.empty());
}

TEST_F(ItemDlgVerifyTest, ScreenshotVerifyingAddress)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    // A page that takes a few seconds: the note is pictured meanwhile.
    LoopbackServer server;
    server.Script("/slow", ScriptedResponse::Text(std::string(8, 'x')).Slow(1, 400));
    Open();
    WindowDriver(dialog).SetText("ID_TXT_ITEM_ADDR", server.WxUrl("/slow"));
    dialog->Show();
    SettleDisplay();
    bool saved = false;
    struct Shot : wxTimer
    {
        std::function<void()> step;
        void Notify() override { step(); }
    } shot;
    shot.step = [&]
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (window != dialog && ShowsText(window, VerifyingNoteStart()))
            {
                shot.Stop();
                saved = SaveScreenshot(window, "item-editor-verifying-address");
                return;
            }
    };
    shot.Start(10);
    EXPECT_TRUE(dialog->ApplyToItem(false, true));
    shot.Stop();
    EXPECT_TRUE(saved);
}

TEST_F(ItemDlgVerifyTest, RefusedPortAndHttpErrorAreRefusedWithTheReason)
{
    LoopbackServer server;
    server.Script("/missing", ScriptedResponse::Status(404, "not here"));
    const wxString refused = wxString::Format("http://127.0.0.1:%d/page", LoopbackServer::ClosedPort());
    for (const wxString& address : {refused, server.WxUrl("/missing")})
    {
        SCOPED_TRACE(Utf8(address));
        desktop->messages.clear();
        desktop->MessageAnswer(wxOK);
        EXPECT_FALSE(ApplyAddress(address));
        ASSERT_EQ(1u, desktop->messages.size());
        const ScriptedDesktop::Message& box = desktop->messages[0];
        EXPECT_EQ("Zelvanor Error", box.caption);
        EXPECT_EQ(wxICON_ERROR, box.icon);
        EXPECT_TRUE(box.message.StartsWith(Refusal(address))) << Utf8(box.message);
        EXPECT_TRUE(box.message.EndsWith(
            "'\n\n(You can press SHIFT+OK when closing this dialog to skip this check.)"))
            << Utf8(box.message);
        EXPECT_TRUE(dialog->item.guid.empty());
        Close();
    }
}

TEST_F(ItemDlgVerifyTest, GoesThroughTheProxyOfTheSettings)
{
    LoopbackServer target;
    target.Script("/page", ScriptedResponse::Text("direct"));
    LoopbackServer proxy;
    proxy.Script("/page", ScriptedResponse::Text("proxied"));
    settings->Config()->Write("/Misc/Proxy", " 127.0.0.1 ");
    settings->Config()->Write("/Misc/ProxyPort", static_cast<long>(proxy.Port()));
    settings->Config()->Write("/Misc/ProxyType", 0L);

    EXPECT_TRUE(ApplyAddress(target.WxUrl("/page")));
    EXPECT_EQ(0u, target.RequestCount());
    ASSERT_EQ(1u, proxy.RequestCount());
    EXPECT_EQ(target.Url("/page"), proxy.LastRequest().target);
    EXPECT_EQ("Zelvanor-Test/2.0", proxy.LastRequest().Header("User-Agent"));
}

TEST_F(ItemDlgVerifyTest, ShiftOrTheSettingSkipsTheVerification)
{
    const wxString refused = wxString::Format("http://127.0.0.1:%d/page", LoopbackServer::ClosedPort());
    EXPECT_TRUE(ApplyAddress(refused, false));
    Close();
    EXPECT_TRUE(ApplyAddress("", false));
    Close();
    settings->Config()->Write("/Misc/VerifyAddress", false);
    EXPECT_TRUE(ApplyAddress(refused, true));
    EXPECT_TRUE(desktop->messages.empty());
}

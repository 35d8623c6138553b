// The item information window's Information page: its controls, the setters,
// the tool tip lines of the command fields, the four action buttons with
// their boxes, the programs and browser they start, the pages and the
// stored geometry.
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/confbase.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "AppConfigManager.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "DisplaySettle.h"
#include "EventPump.h"
#include "InfoDlgFixture.h"
#include "ItemsReportDlg.h"
#include "KeyboardDriver.h"
#include "ModalDialogDriver.h"
#include "ScreenOfItsOwn.h"
#include "Screenshot.h"
#include "TempDir.h"
#include "TestLimits.h"
#include "WindowDriver.h"

namespace
{
const char* const kInfoGuid = "0123ABCD-4567EF01-89ABCDEF-00000001";

using InfoDlgTest = InfoDlgFixture;

std::vector<wxString> Strings(const wxArrayString& array)
{
    return std::vector<wxString>(array.begin(), array.end());
}

// The setters of plain fields, with the field each fills.
struct SetterCase
{
    void (InfoDlg::*set)(const wxString&);
    const char* field;
    const char* tip;
};
const SetterCase kSetters[] = {
    {&InfoDlg::SetDescription, "ID_TXT_DESCRIPTION", "Description of the item"},
    {&InfoDlg::SetGUID, "ID_TXT_GUID", "GUID computed by Zelvanor to uniquely identify this item"},
    {&InfoDlg::SetAddress, "ID_TXT_ADDRESS", "Web address of this item"},
    {&InfoDlg::SetLastUpdate, "ID_TXT_LAST_UPDATE",
     "Time stamp when this item has been updated the last time"},
    {&InfoDlg::SetLastCheck, "ID_TXT_LAST_CHECK", "Time stamp when this item has been checked the last time"},
    {&InfoDlg::SetNextCheck, "ID_TXT_NEXT_CHECK", "Time stamp when this item will be checked the next time"},
    {&InfoDlg::SetInterval, "ID_TXT_INTERVAL", nullptr},
    {&InfoDlg::SetResult, "ID_TXT_RESULT", "Result of last check"},
    {&InfoDlg::SetContent, "ID_TXT_CONTENT",
     "Current content of item (Interpreter only and limited in amount of characters)"},
    {&InfoDlg::SetLenCrc, "ID_TXT_LEN_CRC",
     "Length and CRC computed as a result of current and previous check"},
    {&InfoDlg::SetHeader, "ID_TXT_HEADER",
     "Date and size information obtained from header (current and previous check)"},
    {&InfoDlg::SetState, "ID_TXT_STATE", "Current state of this item"},
    {&InfoDlg::SetPing, "ID_TXT_PING", "Current state of ping response for item (if performed)"},
};

// Registers the tools the item's commands name and puts the item in the list.
void PutItem(int cmdTrigger, const wxString& cmd, int compTrigger, const wxString& compCmd,
             int sndTrigger = 0, const wxString& snd = "")
{
    ConfigItem item;
    item.guid = kInfoGuid;
    item.address = "http://127.0.0.1/page";
    item.cmd_trigger = cmdTrigger;
    item.cmd = cmd;
    item.comp_cmd_trigger = compTrigger;
    item.comp_cmd = compCmd;
    item.snd_trigger = sndTrigger;
    item.snd = snd;
    ConfigManager::Instance()->AddOrReplaceItem(item);
}
} // namespace

TEST_F(InfoDlgTest, HasTheControlsOfItsLayout)
{
    InfoDlg* dialog = Open("");
    WindowDriver ui(dialog);
    EXPECT_EQ("Item info", dialog->GetTitle());
    EXPECT_EQ("wxID_ANY", dialog->wxDialog::GetName());
    EXPECT_TRUE(dialog->HasFlag(wxMAXIMIZE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER | wxCLOSE_BOX));

    auto* book = ui.Find<wxNotebook>("ID_NB_INFO_DLG");
    ASSERT_NE(nullptr, book);
    ASSERT_EQ(4u, book->GetPageCount());
    const char* const pages[4] = {"Information", "Content history", "Ping history", "Plot"};
    const char* const panels[4] = {"ID_PAN_INFO", "ID_PAN_CONTENT_HISTORY", "ID_PAN_PING_HISTORY",
                                   "ID_PAN_PLOT"};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(pages[i], book->GetPageText(i));
        EXPECT_EQ(panels[i], book->GetPage(i)->GetName());
    }
    EXPECT_EQ(0, book->GetSelection());

    for (const SetterCase& c : kSetters)
    {
        auto* field = ui.Find<wxTextCtrl>(c.field);
        ASSERT_NE(nullptr, field) << c.field;
        EXPECT_FALSE(field->IsEditable()) << c.field;
        EXPECT_TRUE(field->GetValue().empty()) << c.field;
        EXPECT_GE(field->GetMinSize().x, 200) << c.field;
        if (c.tip != nullptr)
            EXPECT_EQ(c.tip, field->GetToolTipText()) << c.field;
        else
            EXPECT_FALSE(field->GetToolTipText().empty()) << c.field;
    }
    auto* stateLabel = ui.Find<wxStaticText>("ID_LBL_STATE");
    ASSERT_NE(nullptr, stateLabel);
    EXPECT_EQ("State:", stateLabel->GetLabel());
    EXPECT_EQ(InfoDlg::ID_LBL_STATE, stateLabel->GetId());

    // Open is usable at once; the three actions wait for their setters.
    const struct
    {
        const char* name;
        const char* label;
        bool enabled;
        const char* field;
        const char* fieldTip;
    } buttons[] = {
        {"ID_BTN_OPEN", "Open", true, nullptr, nullptr},
        {"ID_BTN_RUN", "Run", false, "ID_TXT_CMD",
         "Command applied on update (only shown if enabled for item)."},
        {"ID_BTN_SND", "Play", false, "ID_TXT_SND",
         "Sound played on update (only played if enabled for item)."},
        {"ID_BTN_COMP_CMD", "Run", false, "ID_TXT_COMP_CMD",
         "Compare command used (only shown if enabled for item)."},
    };
    for (const auto& b : buttons)
    {
        auto* button = ui.Find<wxButton>(b.name);
        ASSERT_NE(nullptr, button) << b.name;
        EXPECT_EQ(b.label, button->GetLabel()) << b.name;
        EXPECT_EQ(b.enabled, button->IsEnabled()) << b.name;
        EXPECT_FALSE(button->GetToolTipText().empty()) << b.name;
        if (b.field != nullptr)
            EXPECT_EQ(b.fieldTip, ui.ToolTip(b.field)) << b.field;
    }

    auto* contentPlot = ui.Find<wxChoice>("ID_CHO_CONTENT_PLOT");
    auto* pingPlot = ui.Find<wxChoice>("ID_CHO_PING_PLOT");
    ASSERT_NE(nullptr, contentPlot);
    ASSERT_NE(nullptr, pingPlot);
    EXPECT_EQ((std::vector<wxString>{"Content", "Checksum", "Size"}), Strings(contentPlot->GetStrings()));
    EXPECT_EQ("Size", contentPlot->GetStringSelection());
    EXPECT_EQ((std::vector<wxString>{"Result", "Response"}), Strings(pingPlot->GetStrings()));
    EXPECT_EQ("Response", pingPlot->GetStringSelection());
    for (const char* name :
         {"ID_BTN_CONTENT_EXPORT", "ID_BTN_PING_EXPORT", "ID_BTN_CONTENT_PLOT", "ID_BTN_PING_PLOT"})
        EXPECT_NE(nullptr, ui.Find<wxButton>(name)) << name;

    const struct
    {
        wxListCtrl* list;
        std::vector<std::pair<const char*, int>> columns;
    } lists[] = {
        {ContentList(dialog),
         {{"Time stamp", wxLIST_FORMAT_LEFT},
          {"Result", wxLIST_FORMAT_LEFT},
          {"Content", wxLIST_FORMAT_LEFT},
          {"Checksum", wxLIST_FORMAT_RIGHT},
          {"Size", wxLIST_FORMAT_RIGHT}}},
        {PingList(dialog),
         {{"Time stamp", wxLIST_FORMAT_LEFT},
          {"Ping", wxLIST_FORMAT_LEFT},
          {"Response (ms)", wxLIST_FORMAT_RIGHT},
          {"IP", wxLIST_FORMAT_LEFT}}},
    };
    for (const auto& l : lists)
    {
        ASSERT_NE(nullptr, l.list);
        EXPECT_TRUE(l.list->InReportView());
        EXPECT_EQ(0, l.list->GetItemCount());
        ASSERT_EQ(static_cast<int>(l.columns.size()), l.list->GetColumnCount());
        for (size_t i = 0; i < l.columns.size(); ++i)
        {
            wxListItem column;
            column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT);
            ASSERT_TRUE(l.list->GetColumn(static_cast<int>(i), column));
            EXPECT_EQ(l.columns[i].first, column.GetText());
            EXPECT_EQ(l.columns[i].second, column.GetAlign()) << l.columns[i].first;
            EXPECT_GT(l.list->GetColumnWidth(static_cast<int>(i)), 0) << l.columns[i].first;
        }
    }
    EXPECT_NE(nullptr, ui.FindById(wxID_OK));
}

TEST_F(InfoDlgTest, SettersFillTheirFields)
{
    InfoDlg* dialog = Open("");
    WindowDriver ui(dialog);
    for (const SetterCase& c : kSetters)
    {
        const wxString text = wxString::FromUTF8("value of ") + c.field + wxString::FromUTF8(" ä;\"x\"");
        (dialog->*c.set)(text);
        EXPECT_EQ(text, ui.Text(c.field)) << c.field;
        (dialog->*c.set)("");
        EXPECT_EQ("", ui.Text(c.field)) << c.field;
    }
}

TEST_F(InfoDlgTest, CommandSettersEnableTheirButtonsAndAddTipLines)
{
    const struct
    {
        void (InfoDlg::*set)(const wxString&, const wxString&);
        const char* field;
        const char* button;
        const char* tip;
    } setters[] = {
        {&InfoDlg::SetCommand, "ID_TXT_CMD", "ID_BTN_RUN",
         "Command applied on update (only shown if enabled for item)."},
        {&InfoDlg::SetCompareCommand, "ID_TXT_COMP_CMD", "ID_BTN_COMP_CMD",
         "Compare command used (only shown if enabled for item)."},
    };
    for (const auto& s : setters)
    {
        InfoDlg* dialog = Open("");
        WindowDriver ui(dialog);
        const wxString tip = s.tip;

        (dialog->*s.set)("tool", "");
        EXPECT_EQ("tool", ui.Text(s.field));
        EXPECT_EQ(tip, ui.ToolTip(s.field));
        EXPECT_FALSE(ui.Enabled(s.button)) << "no extra text";

        (dialog->*s.set)("", "A");
        EXPECT_EQ(tip + "\nA", ui.ToolTip(s.field));
        EXPECT_FALSE(ui.Enabled(s.button)) << "no command";

        (dialog->*s.set)("tool", "B");
        EXPECT_EQ(tip + "\nA\nB", ui.ToolTip(s.field));
        EXPECT_TRUE(ui.Enabled(s.button));

        (dialog->*s.set)("", "");
        EXPECT_FALSE(ui.Enabled(s.button));
        DestroyWindow(dialog);
    }

    InfoDlg* dialog = Open("");
    WindowDriver ui(dialog);
    const wxString soundTip = ui.ToolTip("ID_TXT_SND");
    dialog->SetSound("/no/such/file.wav");
    EXPECT_EQ("/no/such/file.wav", ui.Text("ID_TXT_SND"));
    EXPECT_TRUE(ui.Enabled("ID_BTN_SND"));
    EXPECT_EQ(soundTip, ui.ToolTip("ID_TXT_SND"));
    dialog->SetSound("");
    EXPECT_FALSE(ui.Enabled("ID_BTN_SND"));
}

TEST_F(InfoDlgTest, OpenHandsTheAddressFieldToTheBrowser)
{
    settings->Config()->Write("/Commands/DefaultBrowser", true);
    InfoDlg* dialog = Open(kInfoGuid);
    WindowDriver ui(dialog);

    dialog->SetAddress("http://127.0.0.1/a b");
    desktop->BrowserAnswer(true);
    ui.Click("ID_BTN_OPEN");
    ASSERT_EQ(1u, desktop->browserUrls.size());
    EXPECT_EQ("http://127.0.0.1/a b", desktop->browserUrls[0]);
    EXPECT_TRUE(desktop->messages.empty());

    // A password in the address is not shown; the browser gets the address
    // as typed.
    dialog->SetAddress("http://alice:s3cret@127.0.0.1/a");
    EXPECT_EQ("http://alice:***@127.0.0.1/a", ui.Find<wxTextCtrl>("ID_TXT_ADDRESS")->GetValue());
    desktop->BrowserAnswer(true);
    ui.Click("ID_BTN_OPEN");
    ASSERT_EQ(2u, desktop->browserUrls.size());
    EXPECT_EQ("http://alice:s3cret@127.0.0.1/a", desktop->browserUrls[1]);
    desktop->browserUrls.clear();

    // An empty address still goes to the browser; its failure is reported.
    dialog->SetAddress("");
    desktop->BrowserAnswer(false);
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_OPEN");
    ASSERT_EQ(1u, desktop->browserUrls.size());
    EXPECT_EQ("", desktop->browserUrls[0]);
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Unable to launch the item in the web-browser.", desktop->messages[0].message);
    EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
    EXPECT_EQ(wxICON_EXCLAMATION, desktop->messages[0].icon);
    EXPECT_EQ(wxOK, desktop->messages[0].buttons);
}

TEST_F(InfoDlgTest, RunButtonsStartTheItemsRegisteredToolsAsArgumentVectors)
{
    AppConfigManager* store = settings->Store();
    store->SetTool(1, "update", "/opt/tools/update %guid");
    store->SetTool(2, "compare", "/opt/tools/compare %addr");
    // The item's own command and compare command (odd triggers).
    PutItem(1, "update", 1, "compare");
    InfoDlg* dialog = Open(kInfoGuid);
    dialog->SetCommand("shown text is not used", "x");
    dialog->SetCompareCommand("shown text is not used", "x");
    WindowDriver ui(dialog);

    desktop->ExecuteAnswer(4242);
    ui.Click("ID_BTN_RUN");
    desktop->ExecuteAnswer(4243);
    ui.Click("ID_BTN_COMP_CMD");
    ASSERT_EQ(2u, desktop->executed.size());
    EXPECT_EQ((std::vector<wxString>{"/opt/tools/update", kInfoGuid}), Strings(desktop->executed[0]));
    EXPECT_EQ((std::vector<wxString>{"/opt/tools/compare", "http://127.0.0.1/page"}),
              Strings(desktop->executed[1]));
    EXPECT_TRUE(desktop->messages.empty());

    // A start that fails gives the button's box.
    desktop->ExecuteAnswer(0);
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_RUN");
    desktop->ExecuteAnswer(0);
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_COMP_CMD");
    ASSERT_EQ(2u, desktop->messages.size());
    EXPECT_EQ("Unable to run command. Inspect log for more information.", desktop->messages[0].message);
    EXPECT_EQ("Unable to run compare command. Inspect log for more information.",
              desktop->messages[1].message);
    for (const auto& m : desktop->messages)
    {
        EXPECT_EQ("Zelvanor Error", m.caption);
        EXPECT_EQ(wxICON_EXCLAMATION, m.icon);
    }
}

TEST_F(InfoDlgTest, RunButtonsSayWhenTheItemNamesNoRegisteredTool)
{
    settings->Store()->SetTool(1, "update", "/opt/tools/update");
    // Commands that name no tool: nothing starts, a box says why.
    PutItem(1, "rm -rf ~", 1, "not-a-tool");
    InfoDlg* dialog = Open(kInfoGuid);
    dialog->SetCommand("rm -rf ~", "x");
    dialog->SetCompareCommand("not-a-tool", "x");
    WindowDriver ui(dialog);
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_RUN");
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_COMP_CMD");
    EXPECT_TRUE(desktop->executed.empty());
    ASSERT_EQ(2u, desktop->messages.size());
    EXPECT_EQ("The command 'rm -rf ~' is not a registered tool, so nothing has been started.",
              desktop->messages[0].message);
    EXPECT_EQ("The command 'not-a-tool' is not a registered tool, so nothing has been started.",
              desktop->messages[1].message);
    EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);

    // The global command (even trigger) naming no tool says so as well.
    settings->Config()->Write("/Commands/Command", "ghost");
    PutItem(2, "update", 0, "");
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_RUN");
    ASSERT_EQ(3u, desktop->messages.size());
    EXPECT_EQ("The command 'ghost' is not a registered tool, so nothing has been started.",
              desktop->messages[2].message);

    // No command selected at the press (trigger 0, empty global compare
    // command): nothing starts and nothing is shown.
    PutItem(0, "update", 2, "update");
    ui.Click("ID_BTN_RUN");
    ui.Click("ID_BTN_COMP_CMD");
    EXPECT_TRUE(desktop->executed.empty());
    EXPECT_EQ(3u, desktop->messages.size());
}

TEST_F(InfoDlgTest, PlayReportsAMissingSoundFile)
{
    PutItem(0, "", 0, "", 1, Dir().File("missing.wav"));
    InfoDlg* dialog = Open(kInfoGuid);
    dialog->SetSound(Dir().File("missing.wav"));
    desktop->MessageAnswer(wxOK);
    WindowDriver(dialog).Click("ID_BTN_SND");
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Unable to play sound. Inspect log for more information.", desktop->messages[0].message);
    EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);

    // No sound selected at the press: nothing is shown.
    PutItem(0, "", 0, "", 0, Dir().File("missing.wav"));
    WindowDriver(dialog).Click("ID_BTN_SND");
    EXPECT_EQ(1u, desktop->messages.size());
}

TEST_F(InfoDlgTest, OkEndsTheModalRun)
{
    InfoDlg* dialog = Open(kInfoGuid);
    EXPECT_EQ(wxID_OK,
              ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); }));
}

// Length/CRC and Header texts of real checks: the window widens for them
// within the screen, and a text wider than the screen wraps onto lines.
TEST_F(InfoDlgTest, LongFieldsShowTheirWholeText)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    InfoDlg* dialog = Open("");
    WindowDriver ui(dialog);
    // On one line where it fits, else on as many lines as it needs (once the
    // toolkit has given the fields their new sizes, which it does later).
    const auto showsAll = [&ui](const char* name)
    {
        auto* field = ui.Find<wxTextCtrl>(name);
        const int width = field->GetTextExtent(field->GetValue()).x;
        if (!field->IsMultiLine())
            return field->GetSize().x > width;
        const int lines = width / field->GetSize().x + 1;
        return field->GetSize().y >= lines * field->GetCharHeight();
    };
    const wxString lenCrc =
        "length = 4294967295 (prev. length = 4294967295); CRC = 4294967295 (prev. CRC = 4294967295)";
    const wxString header = "header/date = 'Tue, 03 Jun 2025 10:00:00 GMT' (prev. date = 'Mon, 02 Jun 2025 "
                            "10:00:00 GMT'); header/size = '1234567' (prev. size = '1234560')";
    dialog->SetLenCrc(lenCrc);
    dialog->SetHeader(header);
    dialog->Show();
    wxYield();
    EXPECT_LE(dialog->GetSize().x, area.width);
    EXPECT_EQ(lenCrc, ui.Text("ID_TXT_LEN_CRC"));
    EXPECT_EQ(header, ui.Text("ID_TXT_HEADER"));
    EXPECT_TRUE(PumpUntil([&showsAll] { return showsAll("ID_TXT_LEN_CRC"); }));
    EXPECT_TRUE(PumpUntil([&showsAll] { return showsAll("ID_TXT_HEADER"); }));

    // Wider than any screen: the text wraps onto the lines it needs.
    wxString dates;
    for (int i = 0; i < 4; ++i)
        dates +=
            wxString::Format("Tue, %02d Jun 2025 10:00:00 GMT (replayed by a proxy at 10:%02d) ", i + 1, i);
    const wxString wide =
        "header/date = '" + dates + "' (prev. date = ''); header/size = '' (prev. size = '')";
    dialog->SetHeader(wide);
    wxYield();
    EXPECT_EQ(wide, ui.Text("ID_TXT_HEADER"));
    EXPECT_TRUE(ui.Find<wxTextCtrl>("ID_TXT_HEADER")->IsMultiLine());
    EXPECT_TRUE(PumpUntil([&showsAll] { return showsAll("ID_TXT_HEADER"); }));
    EXPECT_LE(dialog->GetSize().x, area.width);
    EXPECT_LE(dialog->GetSize().y, area.height);

    // Longer than the screen is high: the window stays on the screen.
    dialog->SetHeader(wide + wide + wide + wide + wide + wide + wide + wide);
    wxYield();
    EXPECT_LE(dialog->GetSize().y, area.height);

    // A short text again: one line, as the other fields.
    dialog->SetHeader("header/date = '' (prev. date = ''); header/size = '' (prev. size = '')");
    wxYield();
    EXPECT_FALSE(ui.Find<wxTextCtrl>("ID_TXT_HEADER")->IsMultiLine());
}

// A long field that widens the shown window or takes more lines makes the
// Information page larger; the toolkit gives the page its new size later.
// Meanwhile no control of the page is laid out smaller than it needs (the
// toolkit complains of a button squeezed to a few pixels, which the listener
// turns into a failure): neither right after the setter, nor once the page has
// its new size. Run on a 1024x768 screen by the test below too.
TEST_F(InfoDlgTest, LongFieldsNeverSqueezeTheOtherControls)
{
    InfoDlg* dialog = Open(kInfoGuid);
    dialog->SetCommand("notify-tool", "/usr/bin/notify-send %desc");
    dialog->SetSound("/usr/share/sounds/zelvanor.wav");
    dialog->SetCompareCommand("meld", "/usr/bin/meld %old %new");
    dialog->Show();
    SettleDisplay();
    wxWindow* page = WindowDriver(dialog).Find<wxWindow>("ID_PAN_INFO");
    ASSERT_NE(nullptr, page);
    const auto squeezed = [page]
    {
        std::string names;
        for (wxWindow* control : page->GetChildren())
        {
            const wxSize size = control->GetSize();
            const wxSize least = control->GetEffectiveMinSize();
            if (size.x < least.x || size.y < least.y)
                names += wxString::Format(" %s (%dx%d, needs %dx%d)", control->GetName(), size.x, size.y,
                                          least.x, least.y)
                             .utf8_string();
        }
        return names;
    };

    wxString dates;
    for (int i = 0; i < 6; ++i)
        dates +=
            wxString::Format("Tue, %02d Mar 2024 10:40:00 GMT (replayed by a proxy at 10:%02d) ", i + 1, i);
    const wxString wide = "header/date = '" + dates + "' (prev. date = ''); header/size = '1407'";
    const struct
    {
        const char* what;
        wxString header;
    } steps[] = {
        {"one line, the window widens",
         "header/date = 'Tue, 12 Mar 2024 10:40:00 GMT' (prev. date = 'Tue, 12 Mar 2024 09:40:00 GMT'); "
         "header/size = '1407' (prev. size = '1370')"},
        {"wider than the screen: wraps", wide},
        {"longer than the screen is high", wide + wide + wide + wide + wide + wide + wide + wide},
        {"one line again", "header/date = '' (prev. date = ''); header/size = '' (prev. size = '')"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        dialog->SetHeader(step.header);
        EXPECT_EQ("", squeezed()) << "right after the setter";
        const wxSize least = page->GetSizer()->GetMinSize();
        EXPECT_TRUE(PumpUntil(
            [page, least]
            {
                const wxSize size = page->GetSize();
                return size.x >= least.x && size.y >= least.y;
            }))
            << "the page is " << page->GetSize().x << "x" << page->GetSize().y << ", it needs " << least.x
            << "x" << least.y;
        SettleDisplay();
        EXPECT_EQ("", squeezed()) << "with the page's new size";
    }
}

TEST(InfoDlgOnTheSmallestScreen, LongFieldsNeverSqueezeTheOtherControlsInEnglishAndGerman)
{
    ScreenOfItsOwn("1024x768x24")
        .ExpectOwnCasesPassInEnglishAndGerman("InfoDlgTest.LongFieldsNeverSqueezeTheOtherControls", nullptr,
                                              1);
}

namespace
{
const char* const kInfoWindowManagerMark = "ZVN_INFO_WINDOW_MANAGER";

// Until the window manager has framed the shown window (the toolkit then
// knows the frame's size).
bool Framed(wxTopLevelWindow* window)
{
    return PumpUntil(
        [window]
        {
            SettleDisplay();
            return window->IsShown() && window->GetSize() != window->GetClientSize();
        },
        kEffectMs);
}
} // namespace

// Run by the test below on a screen of its own with a window manager: the
// frame of a dialog is unknown again once the report is closed, and the
// information window is the next dialog that opens.
TEST_F(InfoDlgTest, OpensAtItsFullSizeAfterTheItemsReportWasClosed)
{
    if (std::getenv(kInfoWindowManagerMark) == nullptr)
        GTEST_SKIP() << "run on a screen with a window manager by "
                        "InfoDlgUnderAWindowManager.OpensAtItsFullSizeAfterTheItemsReportInEnglishAndGerman";
    auto* main = Own(new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(100, 100), wxSize(800, 600)));
    main->Show();
    ASSERT_TRUE(Framed(main));
    auto* report = Own(new ItemsReportDlg(main));
    report->Show();
    ASSERT_TRUE(Framed(report));
    KeyboardDriver keys;
    ASSERT_TRUE(keys.Focus(report));
    keys.Press(WXK_ESCAPE);
    ASSERT_TRUE(PumpUntil(
        [report]
        {
            SettleDisplay();
            return !report->IsShown();
        }))
        << "Escape closes the report";

    // As the main window fills it for an item never checked.
    InfoDlg dialog(main);
    dialog.SetDescription("Watched page");
    dialog.SetGUID(kInfoGuid);
    dialog.SetAddress("http://127.0.0.1/page");
    dialog.SetResult("Unknown state");
    dialog.SetLenCrc("length = 0 (prev. length = 0); CRC = 0 (prev. CRC = 0)");
    dialog.SetHeader(
        "header/date = 'unknown' (prev. date = 'unknown'); header/size = 'unknown' (prev. size = "
        "'unknown')");
    dialog.SetCommand("notify-tool", "/usr/bin/notify-send %desc");
    dialog.SetCompareCommand("meld", "/usr/bin/meld %old %new");
    wxSize inside, least, button, buttonLeast;
    ModalDialogDriver::RunModal(dialog,
                                [&](wxDialog& shown)
                                {
                                    wxWindow* page = WindowDriver(shown).Find<wxWindow>("ID_PAN_INFO");
                                    auto* run = WindowDriver(shown).Find<wxButton>("ID_BTN_COMP_CMD");
                                    if (Framed(&shown) && page != nullptr && run != nullptr)
                                    {
                                        // Its last row whole once the page has its size.
                                        least = shown.GetSizer()->GetMinSize();
                                        PumpUntil(
                                            [&]
                                            {
                                                SettleDisplay();
                                                return shown.GetClientSize().y >= least.y &&
                                                       page->GetSize().y >= page->GetSizer()->GetMinSize().y;
                                            });
                                        inside = shown.GetClientSize();
                                        button = run->GetSize();
                                        buttonLeast = run->GetEffectiveMinSize();
                                    }
                                    shown.EndModal(wxID_OK);
                                });
    ASSERT_NE(wxSize(), least) << "the dialog was never framed";
    EXPECT_GE(inside.x, least.x);
    EXPECT_GE(inside.y, least.y) << "the inside is " << inside.x << "x" << inside.y << ", it needs "
                                 << least.x << "x" << least.y;
    EXPECT_GE(button.y, buttonLeast.y) << "the last row's Run button is cut";
}

TEST(InfoDlgUnderAWindowManager, OpensAtItsFullSizeAfterTheItemsReportInEnglishAndGerman)
{
    ScreenOfItsOwn screen("1280x1024x24");
    ASSERT_TRUE(screen.StartWindowManager());
    screen.ExpectOwnCasesPassInEnglishAndGerman("InfoDlgTest.OpensAtItsFullSizeAfterTheItemsReportWasClosed",
                                                kInfoWindowManagerMark, 1);
}

TEST_F(InfoDlgTest, KeepsItsGeometry)
{
    ExpectGeometryKept([] { return new InfoDlg(nullptr); }, "InfoDlg");
}

TEST_F(InfoDlgTest, Screenshot)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    for (int i = 0; i < 12; ++i)
    {
        const wxString time = wxString::Format("2024-03-%02d 10:%02d:00", i + 1, i * 4);
        AddContent(kInfoGuid, time, i % 5 == 4 ? 2 : 0, 0x1234567u * (i + 3), 1000 + 37 * i,
                   wxString::Format("Price: %d.%02d EUR", 19 + i, i * 7 % 100));
        AddPing(kInfoGuid, time, i % 6 == 5 ? 0 : 1, 12000 + 731 * i, "127.0.0.1");
    }
    InfoDlg* dialog = Open(kInfoGuid);
    dialog->SetDescription("Price of the blue kettle");
    dialog->SetAddress("https://shop.example/kettle/blue");
    dialog->SetLastUpdate("2024-03-12 10:44:00");
    dialog->SetLastCheck("2024-03-12 10:44:00");
    dialog->SetNextCheck("in 00:59:12 (as of 2024-03-12 10:44:48) -> future");
    dialog->SetInterval("1 hour (global interval)");
    dialog->SetResult("OK");
    dialog->SetContent("30.77 EUR");
    dialog->SetLenCrc("length = 1407 (prev. length = 1370); CRC = 439041101 (prev. CRC = 253635900)");
    dialog->SetHeader(
        "header/date = 'Tue, 12 Mar 2024 10:40:00 GMT' (prev. date = 'Tue, 12 Mar 2024 09:40:00 "
        "GMT'); header/size = '1407' (prev. size = '1370')");
    dialog->SetState("Updated");
    dialog->SetPing("Alive (12.73 ms, 127.0.0.1)");
    dialog->SetCommand("notify-tool", "/usr/bin/notify-send %desc");
    dialog->SetSound("/usr/share/sounds/zelvanor.wav");
    dialog->SetCompareCommand("meld", "/usr/bin/meld %old %new");
    const char* const names[4] = {"info-dialog", "info-dialog-content-history", "info-dialog-ping-history",
                                  "info-dialog-plot"};
    for (int page = 0; page < 4; ++page)
    {
        if (page > 0)
            ShowPage(dialog, page);
        EXPECT_TRUE(SaveScreenshot(dialog, names[page])) << names[page];
    }
    // A header too long for the screen wraps.
    ShowPage(dialog, 0);
    wxString dates;
    for (int i = 0; i < 6; ++i)
        dates +=
            wxString::Format("Tue, %02d Mar 2024 10:40:00 GMT (replayed by a proxy at 10:%02d) ", i + 1, i);
    dialog->SetHeader("header/date = '" + dates +
                      "' (prev. date = ''); header/size = '1407' (prev. size = '')");
    EXPECT_TRUE(SaveScreenshot(dialog, "info-dialog-long-header"));
}

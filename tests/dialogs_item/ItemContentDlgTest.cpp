// The item content window driven as a user would: both contents with their
// info lines, the search through the real find dialog (forward, backward,
// case, whole words; tables of steps), the find key, the wrap mode and its
// setting, and the external editor, started with a real recorder program
// whose arguments are compared one by one.
#include <dlfcn.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/confbase.h>
#include <wx/dir.h>
#include <wx/fdrepdlg.h>
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/radiobox.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "AppConfigManager.h"
#include "CaseFreeSearches.h"
#include "CommandPlaceholders.h"
#include "ContentFiles.h"
#include "EventPump.h"
#include "FindDialogFill.h"
#include "ItemContentDlg.h"
#include "KeyboardDriver.h"
#include "LogCapture.h"
#include "Screenshot.h"
#include "StoreLockProbe.h"
#include "SystemLocale.h"
#include "TempDir.h"
#include "TestLanguage.h"
#include "TestText.h"
#include "WindowDriver.h"
#include "WindowTest.h"

namespace
{
// Well formed, four groups of eight hexadecimal digits, so the window accepts it as part of a file
// name.
const char* const kGuid = "0000ABCD-00000001-00000002-00000003";

// Each pair of current and previous values differs, so that mixing up the two in an info line
// shows.
ConfigItem SampleItem()
{
    ConfigItem item;
    item.guid = kGuid;
    item.address = "https://shop.example/lamp";
    item.description = "Lamp";
    // The largest unsigned 32-bit value: formatted as a signed number of that width it would
    // appear as -1. The checksum below is beyond the signed range as well.
    item.last_size = 4294967295u;
    item.prev_size = 17;
    item.checksum = 3735928559u;
    item.prev_checksum = 1;
    item.header_date = "Tue, 03 Jun 2025 10:00:00 GMT";
    // Left empty on purpose of the info line, which must then show an empty pair of quotes instead
    // of dropping the part.
    item.prev_header_date = "";
    item.header_size = "12345";
    item.prev_header_size = "12";
    return item;
}

// Builds a key event without the display. The bits of modifiers become the event's separate flags,
// so a handler sees the same state as with a real key press.
wxKeyEvent KeyDown(int keycode, int modifiers)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = keycode;
    event.m_uniChar = static_cast<wxChar>(keycode);
    event.SetAltDown((modifiers & wxMOD_ALT) != 0);
    event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    event.SetMetaDown((modifiers & wxMOD_META) != 0);
    return event;
}

class ItemContentDlgTest : public WindowTest
{
protected:
    // Remembers the window in the member that FindStep() works on, so a test calls Open() before
    // its first search step.
    ItemContentDlg* Open()
    {
        dialog = Own(new ItemContentDlg(nullptr));
        return dialog;
    }

    // Types into the find dialog and presses its Find button, as a user
    // does; returns the selected text, or "box: " and the message of the box
    // that came up instead.
    wxString FindStep(const wxString& what, bool forward = true, bool matchCase = false,
                      bool wholeWord = false)
    {
        // An open find dialog is used again, so that a sequence of steps goes through the same
        // one; only the first step has to open it.
        wxFindReplaceDialog* find = dialog->GetFindDialog();
        if (find == nullptr)
        {
            WindowDriver(dialog).Click("ID_BTN_FIND");
            find = dialog->GetFindDialog();
        }
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the function returns by hand.
        EXPECT_NE(nullptr, find);
        if (find == nullptr)
            return "no find dialog";
        // The dialog enables its Find button for a search text only.
        FillFindDialog(*find, what, matchCase, wholeWord, forward);
        if (!WindowDriver(find).FindById(wxID_FIND)->IsEnabled())
            return "disabled";
        // The number of boxes before the click tells whether this step brought up a new one; the
        // list also holds those of earlier steps.
        const size_t boxes = desktop->messages.size();
        // The answer must be waiting before the click, because a message box would come up and be
        // answered inside it.
        desktop->MessageAnswer(wxOK); // one left unused does no harm
        WindowDriver(find).Click(wxID_FIND);
        if (desktop->messages.size() > boxes)
            return "box: " + desktop->messages.back().message;
        // A hit is reported as its offset and text, such as "9:word". The content has single line
        // feeds as line ends, so offsets in the view and in GetContent() agree. Without a
        // selection at the start the result is "0:".
        long from = 0, to = 0;
        dialog->GetContentView()->GetSelection(&from, &to);
        return wxString::Format("%ld:%s", from, dialog->GetContent().Mid(from, to - from));
    }

    // The window opened last. A test that destroys it and goes on has to call Open() again before
    // the next step.
    ItemContentDlg* dialog = nullptr;
};
} // namespace

TEST_F(ItemContentDlgTest, ShowsBothContentsAndTheValuesOfTheLastTwoChecks)
{
    Open();
    WindowDriver ui(dialog);
    EXPECT_EQ("Inspect item content", dialog->GetTitle());
    // Before any content is set, the values read as unknown and not as zero, which would be a
    // possible length or checksum.
    EXPECT_EQ("Length = (unknown), CRC = (unknown), prev. CRC = (unknown)", ui.Text("ID_TXT_ITEM_LEN_CRC"));
    EXPECT_EQ(0, ui.Selection("ID_CHO_WRAP_MODE"));
    EXPECT_FALSE(dialog->IsShown()) << "built hidden";

    // An AccelKey without values means that no shortcut is set, so the window falls back to
    // CTRL+F.
    dialog->SetContent("a\r\nb\rc", "old\r\ntext", SampleItem(), AccelKey());
    // The pair and the lone carriage return have both become one line feed, in the stored content
    // as well as in the view.
    EXPECT_EQ("a\nb\nc", dialog->GetContent());
    EXPECT_EQ("a\nb\nc", ui.Text("ID_TXT_CONTENT"));
    EXPECT_EQ("old\ntext", ui.Text("ID_TXT_PREV_CONTENT"));
    EXPECT_EQ(AppConfigManager::Instance()->GetTempDir() + kGuid + ".new", ui.Text("ID_TXT_ITEM_FILE"));
    EXPECT_EQ("Length = 4294967295, prev. size = 17, CRC = 3735928559, prev. CRC = 1",
              ui.Text("ID_TXT_ITEM_LEN_CRC"));
    EXPECT_EQ("Header/date = 'Tue, 03 Jun 2025 10:00:00 GMT', prev. date = ''; Header/size = '12345', prev. "
              "size = '12'",
              ui.Text("ID_TXT_ITEM_HEADER"));
    auto* link = ui.Find<wxHyperlinkCtrl>("ID_HYC_ITEM_ADDRESS");
    ASSERT_NE(nullptr, link);
    EXPECT_EQ("https://shop.example/lamp", link->GetURL());
    EXPECT_EQ("https://shop.example/lamp", link->GetLabel());

    // The link opens through the desktop seam.
    desktop->BrowserAnswer(true);
    // Built by hand with the link's own id and URL, as a click would send it.
    wxHyperlinkEvent click(link, link->GetId(), link->GetURL());
    link->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(1u, desktop->browserUrls.size());
    EXPECT_EQ("https://shop.example/lamp", desktop->browserUrls[0]);

    // Only a well-formed GUID becomes part of the file's path.
    ConfigItem hostile = SampleItem();
    hostile.guid = "../../etc/passwd";
    // The address is emptied too, to show that the link does not keep the URL of the item before.
    hostile.address.clear();
    dialog->SetContent("x", "", hostile, AccelKey());
    EXPECT_EQ("", ui.Text("ID_TXT_ITEM_FILE"));
    EXPECT_EQ("", link->GetURL());
}

TEST_F(ItemContentDlgTest, ALinkNoBrowserCouldOpenIsToldInTheLog)
{
    Open();
    dialog->SetContent("x", "", SampleItem(), AccelKey());
    auto* link = WindowDriver(dialog).Find<wxHyperlinkCtrl>("ID_HYC_ITEM_ADDRESS");
    ASSERT_NE(nullptr, link);
    // Set up after the window has its content, so that the single entry expected below can only
    // come from the click.
    LogCapture log;
    // The browser refuses to start. The user learns of it from one log line that names the
    // address.
    desktop->BrowserAnswer(false);
    wxHyperlinkEvent click(link, link->GetId(), link->GetURL());
    link->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(1u, desktop->browserUrls.size());
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("Unable to open 'https://shop.example/lamp' in the web-browser.", log.Entries()[0].text);
    EXPECT_EQ(LOG_LEVEL_YELLOW, log.Entries()[0].level);
}

TEST_F(ItemContentDlgTest, AnAddressWithAmpersandsShowsAsTyped)
{
    Open();
    auto* link = WindowDriver(dialog).Find<wxHyperlinkCtrl>("ID_HYC_ITEM_ADDRESS");
    ASSERT_NE(nullptr, link);
    // In a wxWidgets label a single "&" marks a mnemonic and "&&" stands for one "&". The
    // addresses contain both, one of them with an "&" at the very end, and each must come back
    // unchanged.
    for (const char* address : {"https://shop.example/find?a=1&b=2", "https://shop.example/R&&D?x=_y_&"})
    {
        ConfigItem item = SampleItem();
        item.address = address;
        dialog->SetContent("x", "", item, AccelKey());
        EXPECT_EQ(address, link->GetLabelText());
        EXPECT_EQ(address, link->GetURL());
    }
}

namespace
{
// Looks a function up by name among the libraries already loaded, so no GTK headers are needed.
// The result is null if the name is absent. The cast is not checked: F must match the real
// signature.
template <class F> F GtkCall(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// The text the link's label lays out and paints (mnemonic marks taken out,
// as the display shows it).
wxString DrawnLinkText(wxHyperlinkCtrl* link)
{
    // Looked up once, at the first call. GTK's objects are handled as plain pointers that are only
    // passed on.
    static const auto child = GtkCall<void* (*)(void*)>("gtk_bin_get_child");
    static const auto layout = GtkCall<void* (*)(void*)>("gtk_label_get_layout");
    static const auto text = GtkCall<const char* (*)(void*)>("pango_layout_get_text");
    // Any missing piece yields a text that equals none of the addresses, so the comparison fails
    // with a readable reason instead of a crash.
    if (child == nullptr || layout == nullptr || text == nullptr || link->GetHandle() == nullptr)
        return "no GTK";
    // A GTK link button is a container with one child, and that child is the label that draws the
    // text.
    void* label = child(link->GetHandle());
    if (label == nullptr)
        return "no label";
    // The text belongs to the layout and is UTF-8; the conversion makes a copy of it.
    return wxString::FromUTF8(text(layout(label)));
}
} // namespace

// Underscores were doubled on the screen: the toolkit escapes them for a
// mnemonic that the link's label never reads.
TEST_F(ItemContentDlgTest, AnAddressShowsItsUnderscoresOnce)
{
    Open();
    auto* link = WindowDriver(dialog).Find<wxHyperlinkCtrl>("ID_HYC_ITEM_ADDRESS");
    ASSERT_NE(nullptr, link);
    dialog->Show();
    // Single and doubled underscores next to ampersands, and a literal "&amp;" that must not be
    // turned into "&".
    for (const char* address :
         {"https://example.org/php_warning.html", "https://shop.example/R&&D?x=_y__&z=&amp;_", "a_&_b"})
    {
        ConfigItem item = SampleItem();
        item.address = address;
        dialog->SetContent("x", "", item, AccelKey());
        EXPECT_EQ(address, DrawnLinkText(link));
        // The URL stays as it was: what is done to the label for display must not reach the
        // address to open.
        EXPECT_EQ(address, link->GetURL());
    }
}

TEST_F(ItemContentDlgTest, FindWalksForwardAndBackwardThroughTheContent)
{
    Open();
    // Offsets:        0         10        20
    dialog->SetContent("Word one\r\nword two, WORD.\r\nsword", "", SampleItem(), AccelKey());
    // The message also announces what the next step does: after a miss the search begins again at
    // its starting end.
    const wxString notFound =
        "box: String could not be found in content.\nTry \"Find\" again to start search from the beginning.";
    // The steps form one sequence. Each goes on from where the one before left off, so inserting,
    // removing or reordering a row changes what the later ones find.
    struct Step
    {
        const char* what;
        bool forward, matchCase, wholeWord;
        wxString expected;
    };
    // Changing the search text starts over, which is why "WORD" is found at 19 right after a miss
    // for "word", and "word" then at 0. Changing only the direction or a check box keeps the
    // position, unless the step before was a miss.
    const Step steps[] = {
        {"word", true, false, false, "0:Word"}, // a new text starts at the start, case folded
        {"word", true, false, false, "9:word"},
        {"word", true, false, false, "19:WORD"},
        {"word", true, false, false, "26:word"}, // inside sword
        {"word", true, false, false, notFound},
        {"word", true, false, false, "0:Word"},   // after a miss: from the start again
        {"word", false, false, false, notFound},  // nothing before the first
        {"word", false, false, false, "26:word"}, // after a miss: from the end
        {"word", false, false, false, "19:WORD"},
        {"word", false, true, false, "9:word"}, // match case skips WORD... going back from 19
        {"word", false, true, false, notFound}, // ... and Word
        {"WORD", true, true, false, "19:WORD"},
        {"word", true, false, true, "0:Word"},  // whole word at the very start
        {"word", true, false, true, "9:word"},  // and at the start of a line
        {"word", true, false, true, "19:WORD"}, // before a full stop
        {"word", true, false, true, notFound},  // sword is none
        {"", true, false, false, "disabled"},
    };
    int index = 0;
    for (const Step& s : steps)
        EXPECT_EQ(s.expected, FindStep(s.what, s.forward, s.matchCase, s.wholeWord)) << "step " << index++;

    // Should an empty search text arrive all the same, it is refused.
    wxFindDialogEvent empty(wxEVT_FIND_NEXT, dialog->GetFindDialog()->GetId());
    empty.SetFlags(wxFR_DOWN);
    desktop->MessageAnswer(wxOK);
    dialog->GetEventHandler()->ProcessEvent(empty);
    EXPECT_EQ("You need to enter a string to find.", desktop->messages.back().message);
    EXPECT_EQ(wxICON_ERROR, desktop->messages.back().icon);
}

// A person's own text is found without case by Unicode's rules whatever the
// desktop's locale and the program's language.
TEST_F(ItemContentDlgTest, FindWithoutCaseFindsLettersBeyondAsciiInAnyLocaleAndLanguage)
{
    ForEachLocaleAndLanguage(
        [&]
        {
            // Each combination of locale and language gets a window of its own, built while that
            // combination is in force.
            Open();
            dialog->SetContent(U(kCaseFreeLines[0]) + "\r\n" + U(kCaseFreeLines[1]), "", SampleItem(),
                               AccelKey());
            for (const CaseFreeSearch& search : kCaseFreeSearches)
            {
                const wxString found = U(search.found);
                // The expected offset comes from an exact search for the spelling that stands in
                // the content. The step has to reach the same place from a search text that may
                // differ in case.
                const size_t at = dialog->GetContent().find(found);
                EXPECT_EQ(wxString::Format("%zu:", at) + found, FindStep(U(search.what))) << search.what;
            }
            DestroyWindow(dialog);
            // The window is gone, so the member must not go on pointing at it.
            dialog = nullptr;
        });
}

TEST_F(ItemContentDlgTest, FindKeepsItsPositionAcrossANewContentAndDoesNothingOnAnEmptyOne)
{
    Open();
    // The hits lie at 4 and 14, so after the second step the position is 17.
    dialog->SetContent("one two three two", "", SampleItem(), AccelKey());
    EXPECT_EQ("4:two", FindStep("two"));
    EXPECT_EQ("14:two", FindStep("two"));
    // A shorter text while the find dialog stays open: the position lies
    // past its end, so the next step misses and the one after starts over.
    dialog->SetContent("two", "", SampleItem(), AccelKey());
    EXPECT_TRUE(FindStep("two").StartsWith("box: String could not be found"));
    EXPECT_EQ("0:two", FindStep("two"));

    // An empty content: no step, not even a message.
    dialog->SetContent("", "", SampleItem(), AccelKey());
    // Nothing is selected and no box came up, hence offset 0 with an empty text. The line below
    // shows the same for a search text not used before.
    EXPECT_EQ("0:", FindStep("two"));
    EXPECT_EQ("0:", FindStep("one"));
}

TEST_F(ItemContentDlgTest, TheFindKeyOpensTheFindDialogOnce)
{
    Open();
    dialog->SetContent("text", "", SampleItem(), AccelKey());
    struct Case
    {
        AccelKey key;
        int keycode, modifiers;
        bool opens;
        const char* why;
    };
    const AccelKey unset;
    // The modifiers are given as a sum: wxMOD_CONTROL is 2 and wxMOD_SHIFT is 4, which makes 6.
    const AccelKey ctrlShiftF{true, 6, 'F'};
    // Without a shortcut it is enough that CTRL is among the modifiers. A shortcut of the user's
    // needs exactly its own set, and it replaces CTRL+F instead of adding to it.
    const Case cases[] = {
        {unset, 'F', wxMOD_CONTROL, true, "no shortcut: CTRL+F"},
        {unset, 'F', wxMOD_CONTROL | wxMOD_SHIFT | wxMOD_ALT, true, "other modifiers are not examined"},
        {unset, 'F', wxMOD_NONE, false, "F alone"},
        {unset, 'G', wxMOD_CONTROL, false, "another key"},
        {ctrlShiftF, 'F', wxMOD_CONTROL | wxMOD_SHIFT, true, "the user's shortcut"},
        {ctrlShiftF, 'F', wxMOD_CONTROL, false, "a modifier missing"},
        {ctrlShiftF, 'F', wxMOD_CONTROL | wxMOD_SHIFT | wxMOD_ALT, false, "a modifier too many"},
    };
    for (const Case& c : cases)
    {
        // The key arrives together with the content, so each row hands both over again to the same
        // window.
        dialog->SetContent("text", "", SampleItem(), c.key);
        wxKeyEvent key = KeyDown(c.keycode, c.modifiers);
        // Sent where the user types: the content view, or any other control.
        for (const char* target : {"ID_TXT_CONTENT", "ID_CHO_WRAP_MODE"})
        {
            wxWindow* control = WindowDriver(dialog).Find(target);
            // The event names the control it is sent to, as one from the keyboard would.
            key.SetEventObject(control);
            control->GetEventHandler()->ProcessEvent(key);
            EXPECT_EQ(c.opens, dialog->GetFindDialog() != nullptr) << c.why << " in " << target;
            if (wxFindReplaceDialog* find = dialog->GetFindDialog())
            {
                EXPECT_TRUE(find->IsShown());
                // Pressed again: the same dialog, shown again.
                find->Hide();
                // Hidden first, so that a second press has something to do: it must bring back the
                // same dialog and not create another.
                control->GetEventHandler()->ProcessEvent(key);
                EXPECT_EQ(find, dialog->GetFindDialog());
                EXPECT_TRUE(find->IsShown());
                // Closes the find dialog as its own close button would. Left open, it would make
                // the next target or row find a dialog that its own key press did not open.
                wxFindDialogEvent close(wxEVT_FIND_CLOSE, find->GetId());
                close.SetEventObject(find);
                dialog->GetEventHandler()->ProcessEvent(close);
                EXPECT_EQ(nullptr, dialog->GetFindDialog());
            }
        }
    }
}

// Typed through the display: after each key the idle passes enable the Find
// button for a search text only.
TEST_F(ItemContentDlgTest, TheFindButtonFollowsTheTypedSearchText)
{
    // The keys go through the display, so the layout must be known for 'a' to produce an "a".
    ASSERT_TRUE(KeyboardDriver::SetLayout("us"));
    Open();
    dialog->SetContent("alpha", "", SampleItem(), AccelKey());
    dialog->Show();
    WindowDriver(dialog).Click("ID_BTN_FIND");
    wxFindReplaceDialog* find = dialog->GetFindDialog();
    ASSERT_NE(nullptr, find);
    wxTextCtrl* text = WindowDriver(find).First<wxTextCtrl>();
    ASSERT_NE(nullptr, text);
    wxWindow* button = WindowDriver(find).FindById(wxID_FIND);
    ASSERT_NE(nullptr, button);
    // Waits until the button has the wanted state and returns whether it got there. Idle
    // processing is run on each try because wxWidgets updates the state of controls in idle time,
    // which pumping events alone may not reach.
    auto afterIdle = [button](bool enabled)
    {
        return PumpUntil(
            [&]
            {
                wxTheApp->ProcessIdle();
                return button->IsEnabled() == enabled;
            });
    };
    KeyboardDriver keys;
    ASSERT_TRUE(keys.Focus(text));
    // Checked before the first key, so that the change to enabled below is known to come from
    // typing.
    EXPECT_TRUE(afterIdle(false)) << "no text";
    keys.Press('a');
    EXPECT_EQ("a", text->GetValue());
    EXPECT_TRUE(afterIdle(true)) << "a text";
    // Deleting the only character has to take the button back to disabled.
    keys.Press(WXK_BACK);
    EXPECT_TRUE(afterIdle(false)) << "the text deleted";
}

TEST_F(ItemContentDlgTest, AReopenedFindDialogKeepsTheLastSearch)
{
    Open();
    dialog->SetContent("alpha beta", "", SampleItem(), AccelKey());
    // Found at 6 although the case differs, since match case is off; as a whole word it may end at
    // the end of the text.
    EXPECT_EQ("6:beta", FindStep("BETA", true, false, true));
    wxFindReplaceDialog* find = dialog->GetFindDialog();
    // The close event makes the window drop its find dialog, so the click below has to build a new
    // one.
    wxFindDialogEvent close(wxEVT_FIND_CLOSE, find->GetId());
    close.SetEventObject(find);
    dialog->GetEventHandler()->ProcessEvent(close);
    WindowDriver(dialog).Click("ID_BTN_FIND");
    ASSERT_NE(nullptr, dialog->GetFindDialog());
    EXPECT_EQ("BETA", dialog->GetFindDialog()->GetData()->GetFindString());
    // The direction and the whole word setting are carried over, and match case, which was off,
    // has not been added.
    EXPECT_EQ(wxFR_DOWN | wxFR_WHOLEWORD, dialog->GetFindDialog()->GetData()->GetFlags());
}

TEST_F(ItemContentDlgTest, TheWrapModeReplacesTheViewAndIsStored)
{
    wxConfigBase* config = settings->Config();
    // A stored number, the entry it must select, and the style the view gets from it. Numbers
    // outside the list, -1 and 7, fall back to entry 0.
    struct Case
    {
        long stored;
        int selected;
        long style;
    };
    const Case cases[] = {
        {2, 2, wxTE_WORDWRAP}, {-1, 0, wxTE_DONTWRAP}, {7, 0, wxTE_DONTWRAP}, {3, 3, wxTE_BESTWRAP}};
    for (const Case& c : cases)
    {
        // Written before the window is built, because the constructor reads it.
        config->Write("/ItemContentDlg/WrapMode", c.stored);
        Open();
        WindowDriver ui(dialog);
        EXPECT_EQ(c.selected, ui.Selection("ID_CHO_WRAP_MODE")) << c.stored;
        // wxTE_BESTWRAP is 0, so it cannot be tested as a flag. Masking with the other three modes
        // leaves 0 for it, which equals the expected style.
        const long wraps = wxTE_DONTWRAP | wxTE_CHARWRAP | wxTE_WORDWRAP; // best wrapping is none of them
        EXPECT_EQ(c.style, dialog->GetContentView()->GetWindowStyleFlag() & wraps) << c.stored;
        EXPECT_TRUE(ui.Find<wxTextCtrl>("ID_TXT_PREV_CONTENT")->HasFlag(wxTE_DONTWRAP)) << "never wraps";
        DestroyWindow(dialog);
        // Closing the window stores the mode in use, so an invalid 7 is replaced by 0. The default
        // of -5 is no possible entry and would reveal a missing value.
        EXPECT_EQ(c.selected, config->ReadLong("/ItemContentDlg/WrapMode", -5)) << c.stored;
    }

    // A change keeps the text, the search position and the find key.
    Open();
    WindowDriver ui(dialog);
    dialog->SetContent("one two two", "", SampleItem(), AccelKey());
    EXPECT_EQ("4:two", FindStep("two"));
    // Kept only to compare the addresses; after the mode has changed, this pointer is not used to
    // reach the old view.
    wxTextCtrl* before = dialog->GetContentView();
    // Copied while the first view is still in place, to be compared with the tooltip of its
    // successor.
    const wxString tip = before->GetToolTipText();
    ui.Select("ID_CHO_WRAP_MODE", 1);
    wxTextCtrl* after = dialog->GetContentView();
    EXPECT_NE(before, after);
    // The new view has taken over the window name as well, so lookups by name find it.
    EXPECT_EQ(after, ui.Find<wxTextCtrl>("ID_TXT_CONTENT"));
    EXPECT_TRUE(after->HasFlag(wxTE_CHARWRAP));
    EXPECT_EQ("one two two", after->GetValue());
    EXPECT_EQ(ItemContentDlg::ID_TXT_CONTENT, after->GetId());
    EXPECT_FALSE(tip.empty());
    EXPECT_EQ(tip, after->GetToolTipText());
    // The step goes on behind the hit at 4. Had the position been lost with the old view, it would
    // have found 4 again.
    EXPECT_EQ("8:two", FindStep("two"));
    // With the find dialog closed, a dialog found after the key press must have been opened by it.
    wxFindDialogEvent close(wxEVT_FIND_CLOSE, dialog->GetFindDialog()->GetId());
    close.SetEventObject(dialog->GetFindDialog());
    dialog->GetEventHandler()->ProcessEvent(close);
    wxKeyEvent key = KeyDown('F', wxMOD_CONTROL);
    after->GetEventHandler()->ProcessEvent(key);
    EXPECT_NE(nullptr, dialog->GetFindDialog()) << "the new view takes the find key";
    DestroyWindow(dialog);
    EXPECT_EQ(1, config->ReadLong("/ItemContentDlg/WrapMode", -5));
}

TEST_F(ItemContentDlgTest, TheWrapModeIsReadAndWrittenUnderTheStoresLock)
{
    // Worker threads read (and so record) settings while the window is open.
    settings->Config()->DeleteEntry("/ItemContentDlg/WrapMode"); // the read records its default
    // Created after the entry is deleted and before the window is opened, so that it sees the
    // write which opening causes.
    BackendWriteProbe probe("WrapMode");
    Open();
    // Each recorded write is a pair: a text that is printed on failure, and whether the lock was
    // held.
    ASSERT_EQ(1u, probe.writes.size());
    EXPECT_TRUE(probe.writes[0].second) << probe.writes[0].first;
    WindowDriver(dialog).Select("ID_CHO_WRAP_MODE", 2);
    DestroyWindow(dialog);
    // Selecting a mode and closing the window add one write between them, not two.
    ASSERT_EQ(2u, probe.writes.size());
    EXPECT_TRUE(probe.writes[1].second) << probe.writes[1].first;
    EXPECT_EQ(2, settings->Config()->ReadLong("/ItemContentDlg/WrapMode", -5));
}

TEST_F(ItemContentDlgTest, TheEditorIsRefusedUntilItsToolAndTheFileAreThere)
{
    AppConfigManager* store = settings->Store();
    wxConfigBase* config = settings->Config();
    // Three tools that differ in their placeholder: the new file, the old file, and the new file
    // by number behind another argument.
    ASSERT_TRUE(store->SetTool(1, "editor-new", "myeditor %new"));
    ASSERT_TRUE(store->SetTool(2, "editor-old", "myeditor %old"));
    ASSERT_TRUE(store->SetTool(3, "editor-2", "myeditor --line=1 %2"));
    Open();
    dialog->SetContent("text", "", SampleItem(), AccelKey());
    const wxString path = GetContentFileName(kGuid, false);
    // One row is one click on the button: what is configured, whether the file is there, and
    // either the box or the launch that must follow.
    struct Case
    {
        const char* editor;
        bool fileExists;
        // A value other than 0 is what the launcher answers: -1 for a launch that fails, a process
        // number for one that succeeds.
        long pid; // 0: no launch expected
        wxString caption, message;
        long icon;
    };
    const wxString notSetUp = "External editor application was not setup properly in configuration.";
    const wxString noTag = "The editor command was not setup correctly (missing %contfile).";
    const wxString noFile = "The content file no longer exists. Maybe it has been updated?";
    // The tool is looked up before the file is checked, as the second row shows: its file is
    // missing as well, but the message is about the setup. A tool that names only the old content
    // is refused because the new file must be among its arguments.
    const Case cases[] = {
        {"", true, 0, "Zelvanor Error", notSetUp, wxICON_EXCLAMATION},
        {"unknown", false, 0, "Zelvanor Error", notSetUp, wxICON_EXCLAMATION}, // before the file check
        {"editor-old", true, 0, "Zelvanor Error", noTag, wxICON_EXCLAMATION},
        {"editor-new", false, 0, "Zelvanor Information", noFile, wxICON_INFORMATION},
        {"myeditor %new", true, -1, "Zelvanor Error", "Running the external editor application failed.",
         wxICON_EXCLAMATION}, // found by its command line; the launch fails
        {"editor-2", true, 4711, "", "", 0},
    };
    for (const Case& c : cases)
    {
        config->Write("/Commands/EditorCmd", c.editor);
        // The file is written or removed for each row, so that no row depends on what the one
        // before left behind.
        if (c.fileExists)
            ASSERT_TRUE(WriteFileBytes(path, "text"));
        else
            wxRemoveFile(path);
        // Both lists keep growing over the rows, so each row compares with the counts taken just
        // before its click.
        const size_t boxes = desktop->messages.size();
        const size_t launches = desktop->executed.size();
        // An answer is prepared only where a launch is expected, and likewise for the box below.
        if (c.pid != 0)
            desktop->ExecuteAnswer(c.pid);
        if (!c.message.empty())
            desktop->MessageAnswer(wxOK);
        WindowDriver(dialog).Click("ID_BTN_OPEN");
        EXPECT_EQ(launches + (c.pid != 0 ? 1 : 0), desktop->executed.size()) << c.editor;
        if (c.message.empty())
        {
            EXPECT_EQ(boxes, desktop->messages.size()) << c.editor;
            // The program, "--line=1" and the path: the placeholder has become one argument, and
            // the argument before it is passed on as written.
            ASSERT_EQ(3u, desktop->executed.back().size());
            EXPECT_EQ("--line=1", desktop->executed.back()[1]);
            EXPECT_EQ(path, desktop->executed.back()[2]);
            // A successful launch brings up no box, so there is nothing left to compare in this
            // row.
            continue;
        }
        ASSERT_EQ(boxes + 1, desktop->messages.size()) << c.editor;
        EXPECT_EQ(c.caption, desktop->messages.back().caption) << c.editor;
        EXPECT_EQ(c.message, desktop->messages.back().message) << c.editor;
        EXPECT_EQ(c.icon, desktop->messages.back().icon) << c.editor;
    }

    // A malformed GUID never reaches a path, nor the editor.
    ConfigItem hostile = SampleItem();
    // The editor set by the last row works and the sample item's file exists, so only the GUID can
    // be the reason for the refusal.
    hostile.guid = "x; rm -rf ~";
    dialog->SetContent("text", "", hostile, AccelKey());
    const size_t launches = desktop->executed.size();
    desktop->MessageAnswer(wxOK);
    WindowDriver(dialog).Click("ID_BTN_OPEN");
    EXPECT_EQ(launches, desktop->executed.size());
    // Without a valid GUID there is no path, and the user gets the same message as for a missing
    // file.
    EXPECT_EQ(noFile, desktop->messages.back().message);
}

TEST_F(ItemContentDlgTest, TheEditorGetsEachValueAsOneLiteralArgument)
{
    // The real launcher and a real program that records what it was given.
    desktop->StartProgramsForReal();
    const wxString runs = Dir().SubDir("runs");
    const wxString program = TestDataPath("actions/argv_recorder");
    ASSERT_TRUE(wxFileName::IsFileExecutable(program));
    // The directory for the records is the program's first argument. The four placeholders after
    // it are what the record is expected to hold, in this order.
    ASSERT_TRUE(
        settings->Store()->SetTool(1, "editor", program + " " + runs + " %contfile %desc %addr %old"));
    settings->Config()->Write("/Commands/EditorCmd", "editor");

    ConfigItem item = SampleItem();
    // Quotes, a command substitution, a separator, backticks and a redirection: a shell would act
    // on each of them, and splitting at blanks would tear the text apart.
    item.description = "it's \"quoted\" $(touch pwned); echo `id` > x";
    item.address = "https://shop.example/a b?x=1&y='2' | tee";
    Open();
    dialog->SetContent("text", "", item, AccelKey());
    const wxString path = GetContentFileName(kGuid, false);
    // The file has to exist, or the window would refuse to start the editor.
    ASSERT_TRUE(WriteFileBytes(path, "text"));
    WindowDriver(dialog).Click("ID_BTN_OPEN");
    ASSERT_EQ(1u, desktop->executed.size());
    EXPECT_TRUE(desktop->messages.empty());

    // The program runs on its own; its record appears whole when it is done.
    wxArrayString records;
    wxStopWatch watch;
    // Looks every 10 milliseconds and gives up after 20 seconds. A look that finds nothing adds
    // nothing to the list, so the array can be used again.
    while (wxDir::GetAllFiles(runs, &records, "run.*", wxDIR_FILES) == 0 && watch.Time() < 20000)
        wxMilliSleep(10);
    ASSERT_EQ(1u, records.size()) << "the editor did not run";
    const std::string bytes = ReadFileBytes(records[0]);
    std::vector<std::string> args;
    // Each argument in the record ends with a zero byte: "a", zero, "b", zero gives two entries.
    // An argument may be empty, and bytes behind the last zero would be ignored.
    for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
        args.push_back(bytes.substr(start, end - start));
    // Compared as UTF-8 bytes, in the order of the placeholders in the command. One argument too
    // many, too few or split in two makes the lists differ.
    const std::vector<std::string> expected = {
        std::string(path.utf8_str()), std::string(item.description.utf8_str()),
        std::string(item.address.utf8_str()),
        std::string((AppConfigManager::Instance()->GetTempDir() + kGuid + ".old").utf8_str())};
    EXPECT_EQ(expected, args);
    EXPECT_FALSE(wxFileExists(Dir().File("pwned")));
}

TEST_F(ItemContentDlgTest, OkHidesTheWindowAndKeepsWhatItShows)
{
    Open();
    dialog->SetContent("kept", "", SampleItem(), AccelKey());
    dialog->Show();
    // OK only hides the window. It is not destroyed, so its controls can still be read afterwards.
    WindowDriver(dialog).Click(wxID_OK);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ("kept", WindowDriver(dialog).Text("ID_TXT_CONTENT"));
}

TEST_F(ItemContentDlgTest, KeepsItsGeometry)
{
    // A function and not a window, so that a new one can be built for each opening.
    ExpectGeometryKept([] { return new ItemContentDlg(nullptr); }, "ItemContentDlg");
}

TEST_F(ItemContentDlgTest, Screenshot)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    Open();
    ConfigItem item = SampleItem();
    item.address = "https://shop.example/lamp?colour=red&size=2"; // "&" shows as typed
    // The previous content differs in its price and has no head section, so the two views can be
    // told apart in the picture.
    dialog->SetContent("<html>\r\n<head><title>Lamp</title></head>\r\n<body>\r\n<h1>Lamp</h1>\r\n"
                       "<p>Price: 12 EUR</p>\r\n</body>\r\n</html>\r\n",
                       "<html>\r\n<body>\r\n<p>Price: 14 EUR</p>\r\n</body>\r\n</html>\r\n", item,
                       AccelKey());
    EXPECT_TRUE(SaveScreenshot(dialog, "item-content"));
}

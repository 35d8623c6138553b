// File choosers and desktop helpers, with the desktop scripted: the filter
// lists, the chooser memory per name, the browser launch without a shell,
// stay-on-top, network interfaces and the rebuilt text view.
#include <memory>

#include <dlfcn.h>
#include <net/if.h>

#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "DesktopHelpers.h"
#include "DesktopServices.h"
#include "DisplaySettle.h"
#include "EventPump.h"
#include "FileChoosers.h"
#include "FileDialogPath.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "ModalDialogDriver.h"
#include "ScriptedDesktop.h"
#include "SettingsLogTest.h"
#include "TestLimits.h"

namespace
{
// Shared setup for the tests of choosers, browser launch, stay-on-top and text view. The functions
// under test are not handed the scripted desktop, yet what they ask for shows up in its recorded
// requests, so it has to exist before a test calls them.
class DesktopTest : public SettingsLogTest
{
protected:
    // The base comes first because it prepares the settings and the log that tests reach through
    // settings and log. The frame then serves as parent for the choosers and for the text control.
    void SetUp() override
    {
        SettingsLogTest::SetUp();
        desktop = std::make_unique<ScriptedDesktop>();
        frame = new wxFrame(nullptr, wxID_ANY, "Host");
        text = new wxTextCtrl(frame, wxID_ANY);
    }
    // Undoes SetUp in reverse, with the base last. Destroy takes the text control along, since a
    // window owns its children, so text needs no release of its own.
    void TearDown() override
    {
        frame->Destroy();
        desktop.reset();
        SettingsLogTest::TearDown();
    }

    // Reads straight from the stored configuration, so a test sees what was really recorded. A
    // missing key leaves value untouched, so it reads as empty just like a key stored empty; this
    // helper cannot tell the two apart.
    wxString Read(const wxString& key)
    {
        wxString value;
        settings->Config()->Read(key, &value);
        return value;
    }

    std::unique_ptr<ScriptedDesktop> desktop;
    // Owned by the toolkit, not by a smart pointer: wxWidgets deletes top-level windows itself
    // once Destroy is called, so deleting it here as well would free it twice.
    wxFrame* frame = nullptr;
    wxTextCtrl* text = nullptr;
};

using BrowseFunction = bool (*)(wxWindow*, wxTextCtrl*, const wxString&, const wxString&);

// Gives BrowseFile the four-argument shape of BrowseFunction so that it fits the table. Its fifth
// argument is a prefix put before the chosen path; empty means the path alone.
bool BrowseAny(wxWindow* parent, wxTextCtrl* text, const wxString& title, const wxString& name)
{
    return BrowseFile(parent, text, title, name, wxEmptyString);
}
} // namespace

TEST_F(DesktopTest, EachChooserHasItsFiltersAndExistenceRule)
{
    struct Row
    {
        const char* function;
        BrowseFunction browse;
        // The toolkit's wildcard form: description and pattern alternate, separated by bars, so
        // the order of the pairs is also part of what is compared.
        const char* filters;
        // True for the choosers whose file is only read as it stands in this table: any file and
        // WAV files. The others accept a name that does not exist yet, although they too use the
        // open style.
        bool mustExist;
    };
    const Row rows[] = {
        {"BrowseFile", BrowseAny, "All files (*)|*", true},
        {"BrowseWavFile", BrowseWavFile, "WAV files (*.wav)|*.wav|All files (*)|*", true},
        {"BrowseDbFile", BrowseDbFile, "DB files (*.db)|*.db|All files (*)|*", false},
        {"BrowseAccelFile", BrowseAccelFile, "Accelerator files (*.accel)|*.accel|All files (*)|*", false},
        {"BrowseHtmlFile", BrowseHtmlFile,
         "HTM files (*.htm)|*.htm|HTML files (*.html)|*.html|All files (*)|*", false},
        {"BrowseCertFile", BrowseCertFile, "CRT files (*.crt)|*.crt|PEM files (*.pem)|*.pem|All files (*)|*",
         false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.function);
        // The answer is set before each call, and cancelling is enough here: the request is
        // recorded before the answer matters, and the browse function must return false.
        desktop->CancelFileChooser();
        EXPECT_FALSE(row.browse(frame, text, "Title", "Chooser"));
        const FileChooserRequest& request = desktop->fileRequests.back();
        EXPECT_EQ(frame, request.parent);
        EXPECT_EQ("Title", request.title);
        EXPECT_EQ(row.filters, request.wildcard);
        // Compares the whole style, not single bits, so an extra flag such as multiple selection
        // would fail the row too.
        EXPECT_EQ(wxFD_OPEN | (row.mustExist ? wxFD_FILE_MUST_EXIST : 0), request.style);
    }
}

TEST_F(DesktopTest, ChooserRemembersFolderAndFilePerName)
{
    // Set before the handler below is bound, so that this change is not counted and changes
    // reflects only what the chooser writes.
    text->SetValue("old");
    int changes = 0;
    text->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++changes; });

    // Never used: nothing proposed, and both keys are recorded empty.
    desktop->ChooseFileAnswer("/home/u/sounds/bell.wav");
    ASSERT_TRUE(BrowseWavFile(frame, text, "Select Wave file to play on update", "ConfigDlg_Snd"));
    EXPECT_EQ("", desktop->fileRequests[0].defaultDir);
    EXPECT_EQ("", desktop->fileRequests[0].defaultFile);
    EXPECT_EQ("/home/u/sounds/bell.wav", text->GetValue());
    // Exactly one text event: whoever listens to the field learns of the chosen file, and is not
    // told twice.
    EXPECT_EQ(1, changes);
    // The chosen path is split at its last separator: /home/u/sounds/bell.wav gives the folder
    // /home/u/sounds and the file bell.wav, stored under the chooser's name.
    EXPECT_EQ("/home/u/sounds", Read("/ConfigDlg_Snd/Dir"));
    EXPECT_EQ("bell.wav", Read("/ConfigDlg_Snd/File"));

    // The same chooser opens there; cancelling changes nothing.
    desktop->CancelFileChooser();
    EXPECT_FALSE(BrowseWavFile(frame, text, "Select Wave file to play on update", "ConfigDlg_Snd"));
    EXPECT_EQ("/home/u/sounds", desktop->fileRequests[1].defaultDir);
    EXPECT_EQ("bell.wav", desktop->fileRequests[1].defaultFile);
    EXPECT_EQ("/home/u/sounds/bell.wav", text->GetValue());
    EXPECT_EQ("/home/u/sounds", Read("/ConfigDlg_Snd/Dir"));

    // Another name is unaffected.
    desktop->CancelFileChooser();
    BrowseWavFile(frame, text, "Select Wave file to play on update", "ItemDlg_Snd");
    EXPECT_EQ("", desktop->fileRequests[2].defaultDir);

    // Without a text control only the memory changes; the prefix goes first.
    desktop->ChooseFileAnswer("/opt/tool/run");
    // A null text control is allowed: the call still returns true and records the choice, but has
    // nowhere to write the path.
    EXPECT_TRUE(BrowseFile(frame, nullptr, "Select an application", "ConfigDlg_ToolCmd", ""));
    EXPECT_EQ("run", Read("/ConfigDlg_ToolCmd/File"));
    desktop->ChooseFileAnswer("/opt/tool/run");
    EXPECT_TRUE(BrowseFile(frame, text, "Select an application", "ConfigDlg_ToolCmd", "nice "));
    // The prefix goes into the text only. The memory is split from the path itself, so "nice "
    // never becomes part of a remembered folder.
    EXPECT_EQ("nice /opt/tool/run", text->GetValue());
}

namespace
{
// The toolkit's file chooser is GTK's own window: reached through GTK, looked
// up in the library loaded (the build machines have no GTK headers).
template <class F> F GtkCall(const char* name)
{
    // Searches the libraries already loaded into the process and gives null when the name is not
    // found, so callers check before calling. Nothing compares F with the real C signature; a
    // wrong F compiles and fails only when called.
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// What a chooser shows (its folder and the name in its name field).
wxString ShownFolder(wxDialog& chooser)
{
    // Looked up once, at the first call, and kept for later ones. GTK hands over a newly allocated
    // string that the caller must release with g_free, hence the second lookup.
    static const auto folder = GtkCall<char* (*)(void*)>("gtk_file_chooser_get_current_folder");
    static const auto release = GtkCall<void (*)(void*)>("g_free");
    char* path = folder != nullptr ? folder(chooser.GetHandle()) : nullptr;
    // The text is copied into a wxString before the GTK string is released. Null, from a missing
    // function or a chooser without a current folder, becomes an empty string.
    const wxString shown = path != nullptr ? wxString::FromUTF8(path) : wxString();
    if (path != nullptr)
        release(path);
    return shown;
}

// Works as ShownFolder does, with the same ownership of the returned string. It reads the editable
// name field, which belongs to a chooser that saves, so the test below opens its choosers with
// wxFD_SAVE.
wxString ShownName(wxDialog& chooser)
{
    static const auto name = GtkCall<char* (*)(void*)>("gtk_file_chooser_get_current_name");
    static const auto release = GtkCall<void (*)(void*)>("g_free");
    char* text = name != nullptr ? name(chooser.GetHandle()) : nullptr;
    const wxString shown = text != nullptr ? wxString::FromUTF8(text) : wxString();
    if (text != nullptr)
        release(text);
    return shown;
}

// Puts the pointer on the chooser and raises it, which gives it the keyboard
// (there is no window manager); false when it does not take it in time.
bool FocusChooser(wxDialog& chooser)
{
    // These take GTK objects as plain pointers because their types are not declared here. Should
    // one lookup fail, the function returns false at once rather than waiting for a focus it
    // cannot observe.
    static const auto gdkWindow = GtkCall<void* (*)(void*)>("gtk_widget_get_window");
    static const auto origin = GtkCall<int (*)(void*, int*, int*)>("gdk_window_get_origin");
    static const auto active = GtkCall<int (*)(void*)>("gtk_window_is_active");
    if (gdkWindow == nullptr || origin == nullptr || active == nullptr)
        return false;
    // Each attempt repeats the whole sequence, since the chooser may not be realized at first and
    // may still move. The origin is read anew each time, and only GTK's own report that the window
    // is active ends the wait early.
    return PumpUntil(
        [&]
        {
            SettleDisplay();
            void* shown = gdkWindow(chooser.GetHandle());
            int x = 0, y = 0;
            if (shown == nullptr || !origin(shown, &x, &y))
                return false;
            // The origin is the window's top left corner in screen coordinates; 40 pixels right
            // and down puts the pointer inside the window instead of on its edge.
            MovePointerOnDisplay(x + 40, y + 40);
            chooser.Raise();
            return active(chooser.GetHandle()) != 0;
        },
        kEffectMs);
}
} // namespace

// The toolkit's own chooser: the folder of a path typed with a folder is the
// one remembered and offered next time, not the folder the chooser showed.
TEST_F(DesktopTest, AChooserOffersTheFolderOfATypedPathNextTime)
{
    const wxString shown = Dir().SubDir("shown");
    const wxString typed = Dir().SubDir("typed");
    // Plants a memory that differs from the path typed later in both folder and name, so that an
    // unchanged memory cannot pass for a correct one.
    settings->Store()->SetFileDialogPath("Chooser", FileDialogPath{shown, "history.csv"});
    // From here the real GTK chooser appears instead of a scripted answer. Requests are still
    // recorded, which the count of two at the end relies on.
    desktop->ChooseWithTheToolkit();
    wxString offeredFolder, offeredName;
    {
        int step = 0;
        // Called for each modal dialog as it opens, while ChooseCsvFile is blocked inside it; step
        // tells the first chooser, which takes the typed path, from the second, which is only
        // inspected and cancelled.
        ModalDialogDriver driver(
            [&](wxDialog& chooser)
            {
                if (++step == 1)
                {
                    // The name field has the keyboard: its text replaced by
                    // a path into another folder, and Enter.
                    ASSERT_TRUE(FocusChooser(chooser));
                    EXPECT_EQ(shown, ShownFolder(chooser));
                    wxUIActionSimulator keys;
                    // Selects the proposed name first, so that the typed path replaces history.csv
                    // instead of being added to it.
                    keys.Char('a', wxMOD_CONTROL);
                    keys.Text(wxString(typed + "/export.csv").utf8_str());
                    keys.Char(WXK_RETURN);
                    // Enter is handled by the event loop, not by the simulator call, so events are
                    // pumped until the chooser has ended its modal state or the time limit runs
                    // out.
                    EXPECT_TRUE(PumpUntil(
                        [&chooser]
                        {
                            SettleDisplay();
                            return !chooser.IsModal();
                        },
                        kEffectMs))
                        << "the chooser took the typed path";
                    return;
                }
                EXPECT_TRUE(FocusChooser(chooser));
                // Read while the chooser is still open; the values are kept outside the lambda
                // because the comparison comes after both calls have returned.
                offeredFolder = ShownFolder(chooser);
                offeredName = ShownName(chooser);
                chooser.EndModal(wxID_CANCEL);
            });
        EXPECT_EQ(typed + "/export.csv", ChooseCsvFile(frame, "Export", "Chooser", "history.csv", wxFD_SAVE));
        // The second call passes history.csv as its default name again, yet the chooser must offer
        // export.csv: a remembered name wins over the default. Cancelling gives an empty path and
        // leaves the memory alone.
        EXPECT_EQ("", ChooseCsvFile(frame, "Export", "Chooser", "history.csv", wxFD_SAVE));
        EXPECT_EQ(2, driver.Count());
    }
    EXPECT_EQ(2u, desktop->fileRequests.size());
    EXPECT_EQ(typed, Read("/Chooser/Dir"));
    EXPECT_EQ("export.csv", Read("/Chooser/File"));
    EXPECT_EQ(typed, offeredFolder);
    EXPECT_EQ("export.csv", offeredName);
}

TEST_F(DesktopTest, OpenInBrowserUsesTheDefaultBrowserOrTheBrowserTool)
{
    // Default browser (the default setting).
    desktop->BrowserAnswer(true);
    EXPECT_TRUE(OpenInBrowser("https://example.org/a b"));
    ASSERT_EQ(1u, desktop->browserUrls.size());
    EXPECT_EQ("https://example.org/a b", desktop->browserUrls[0]);
    EXPECT_TRUE(desktop->executed.empty());

    // Browser tool, found by its identifier; the address is one argument.
    wxConfigBase* config = settings->Config();
    // Switches from the desktop's browser to a configured tool. /Commands/Browser names the tool,
    // and the numbered ID and Command pairs under /Tools are what it is matched against.
    config->Write("/Commands/DefaultBrowser", false);
    config->Write("/Commands/Browser", "Web");
    config->Write("/Tools/ID1", "Editor");
    config->Write("/Tools/Command1", "gedit");
    config->Write("/Tools/ID2", "Web");
    // The quotes keep the program path with its space as one argument. With the address added this
    // makes three: the program, --new-window and the address.
    config->Write("/Tools/Command2", "\"/opt/my browser/run\" --new-window");
    desktop->ExecuteAnswer(4321);
    // Spaces, a semicolon and a command substitution would each mean something to a shell. They
    // must arrive unchanged in a single argument, which shows that no shell reads the address.
    EXPECT_TRUE(OpenInBrowser("https://example.org/a b;$(rm -rf x)"));
    ASSERT_EQ(1u, desktop->executed.size());
    const wxArrayString& argv = desktop->executed[0];
    ASSERT_EQ(3u, argv.size());
    EXPECT_EQ("/opt/my browser/run", argv[0]);
    EXPECT_EQ("--new-window", argv[1]);
    EXPECT_EQ("https://example.org/a b;$(rm -rf x)", argv[2]);
    // The asynchronous flag is zero in wxWidgets and cannot be tested for, so the check is that
    // the synchronous bit is absent: the program must not wait for the browser to end.
    EXPECT_FALSE(desktop->executeFlags[0] & wxEXEC_SYNC);

    // Found by its command text; a start that fails is reported.
    config->Write("/Commands/Browser", "gedit");
    // A process number of zero stands for a failed start. The attempt is still recorded, so
    // executed grows to two here and must stay at two afterwards.
    desktop->ExecuteAnswer(0);
    EXPECT_FALSE(OpenInBrowser("x"));
    EXPECT_EQ("gedit", desktop->executed[1][0]);

    // No such tool: nothing starts.
    config->Write("/Commands/Browser", "web"); // letter case matters
    EXPECT_FALSE(OpenInBrowser("x"));
    config->Write("/Commands/Browser", "");
    EXPECT_FALSE(OpenInBrowser("x"));
    EXPECT_EQ(2u, desktop->executed.size());
    EXPECT_EQ(1u, desktop->browserUrls.size());
}

TEST_F(DesktopTest, StayOnTopChangesOnlyShownWindowsAndSaysSo)
{
    wxDialog* window =
        new wxDialog(nullptr, wxID_ANY, "Tool", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    // The window has not been shown yet: the request must change no style and write no log entry.
    // The null window below must be tolerated in the same way.
    SetStayOnTop(window, true);
    EXPECT_FALSE(window->GetWindowStyleFlag() & wxSTAY_ON_TOP);
    EXPECT_TRUE(log->Entries().empty());
    SetStayOnTop(nullptr, true);

    window->Show();
    SetStayOnTop(window, true);
    EXPECT_TRUE(window->GetWindowStyleFlag() & wxSTAY_ON_TOP);
    // Repeats a request already fulfilled. The log must not gain a second "Configuring" line for
    // it, so the three calls on the shown window leave three entries in all.
    SetStayOnTop(window, true);
    SetStayOnTop(window, false);
    EXPECT_FALSE(window->GetWindowStyleFlag() & wxSTAY_ON_TOP);

    const wxString address = wxString::Format("%p", static_cast<void*>(window));
    // The expected texts contain the address as %p prints it. This makes sure that the form has
    // the 0x prefix before whole messages are compared.
    ASSERT_TRUE(address.StartsWith("0x"));
    const std::vector<CapturedLog>& entries = log->Entries();
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ("Configuring window (address " + address + ") to stay on top: Yes.", entries[0].text);
    EXPECT_EQ("Window (address " + address + ") is configured to stay on top: Yes.", entries[1].text);
    EXPECT_EQ("Configuring window (address " + address + ") to stay on top: No.", entries[2].text);
    for (const CapturedLog& entry : entries)
    {
        EXPECT_EQ(LOG_LEVEL_DEFAULT, entry.level);
        EXPECT_EQ(LOG_MSG_TYPE_FILE_WIN_OPS, entry.kind);
    }
    window->Destroy();
}

TEST_F(DesktopTest, NetworkInterfacesAreIndexedByTheirSystemIndex)
{
    wxArrayString interfaces;
    // An entry left from before must not survive: the function has to rebuild the array, not
    // append to it.
    interfaces.Add("stale");
    ASSERT_TRUE(GetNetworkInterfaces(interfaces));
    struct if_nameindex* list = if_nameindex();
    ASSERT_NE(nullptr, list);
    unsigned maxIndex = 0;
    size_t named = 0;
    // The system's list ends with an entry whose index is zero, so zero is never a real interface.
    // The name's position must equal its index: with lo at 1 and eth0 at 3 the array would be
    // empty, lo, empty, eth0.
    for (struct if_nameindex* entry = list; entry->if_index != 0; ++entry)
    {
        ASSERT_LT(entry->if_index, interfaces.size());
        EXPECT_EQ(wxString(entry->if_name), interfaces[entry->if_index]);
        maxIndex = std::max(maxIndex, entry->if_index);
        ++named;
    }
    if_freenameindex(list);
    // The array reaches just past the highest index, so a highest index of 3 gives four positions.
    // Gaps stay as empty strings, because closing them would shift later names to wrong indexes.
    EXPECT_EQ(maxIndex + 1, interfaces.size());
    EXPECT_EQ("", interfaces[0]);
    size_t nonEmpty = 0;
    for (const wxString& name : interfaces)
        nonEmpty += name.empty() ? 0 : 1;
    // Equal counts mean that the positions without an interface are really empty; the loop above
    // checked only those that have one.
    EXPECT_EQ(named, nonEmpty);
    EXPECT_GE(named, 1u); // at least the loopback
}

TEST_F(DesktopTest, RecreatedTextViewKeepsTextTipAndPlace)
{
    struct Row
    {
        int mode;
        long wrap;
    };
    // Modes 0 to 3 each have a wrap style; 7 and -1 stand for values outside the range, which fall
    // back to no wrapping. wxTE_BESTWRAP is zero, so row 3 really checks that no other wrap bit is
    // set.
    const Row rows[] = {{0, wxTE_DONTWRAP}, {1, wxTE_CHARWRAP}, {2, wxTE_WORDWRAP},
                        {3, wxTE_BESTWRAP}, {7, wxTE_DONTWRAP}, {-1, wxTE_DONTWRAP}};
    const long base = wxTE_READONLY | wxTE_MULTILINE | wxTE_RICH | wxTE_NOHIDESEL;
    for (const Row& row : rows)
        EXPECT_EQ(base | row.wrap, TextCtrlStyleForWrapMode(row.mode)) << row.mode;

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    frame->SetSizer(sizer);
    wxTextCtrl* view = new wxTextCtrl(frame, 1234, "line one\nline two", wxDefaultPosition, wxSize(200, 100),
                                      TextCtrlStyleForWrapMode(2), wxDefaultValidator, "ID_TXT_CONTENT");
    view->SetToolTip("The content.");
    // Differs from the size given at creation, so the check after the rebuild shows that the
    // minimum size was carried over rather than derived from the current size.
    view->SetMinSize(wxSize(150, 80));
    sizer->Add(view, 1, wxEXPAND);
    frame->Layout();
    const wxPoint position = view->GetPosition();
    // Keeps only the address for comparison. RecreateTextCtrl replaces the control and updates the
    // pointer it is given, so the old one must not be used after the call.
    wxTextCtrl* const old = view;

    // Goes from word wrapping, mode 2, to none, mode 0. The caller passes identifier and name
    // again, while text, tip, position and minimum size must come from the old control.
    RecreateTextCtrl(frame, sizer, view, 1234, "ID_TXT_CONTENT", 0);
    ASSERT_NE(old, view);
    EXPECT_EQ("line one\nline two", view->GetValue());
    EXPECT_EQ("The content.", view->GetToolTipText());
    EXPECT_EQ(position, view->GetPosition());
    EXPECT_EQ(wxSize(150, 80), view->GetMinSize());
    EXPECT_EQ("ID_TXT_CONTENT", view->GetName());
    EXPECT_EQ(1234, view->GetId());
    EXPECT_TRUE(view->HasFlag(wxTE_DONTWRAP));
    // The new control has to take the old one's place in the sizer, or it would no longer follow
    // the layout. The cast picks the overload by index; a bare 0 could also mean a null window or
    // sizer.
    EXPECT_EQ(view, sizer->GetItem(static_cast<size_t>(0))->GetWindow());

    // Missing parts: nothing happens.
    wxTextCtrl* same = view;
    RecreateTextCtrl(nullptr, sizer, same, 1234, "x", 1);
    RecreateTextCtrl(frame, nullptr, same, 1234, "x", 1);
    wxTextCtrl* none = nullptr;
    RecreateTextCtrl(frame, sizer, none, 1234, "x", 1);
    EXPECT_EQ(view, same);
    EXPECT_EQ(nullptr, none);
}

TEST(QuoteInBox, KeepsAFewLinesAndTheStartAndEndOfALongOne)
{
    // The ellipsis as UTF-8 bytes, converted to a single character. It counts as one in the length
    // limits below.
    const wxString ellipsis = wxString::FromUTF8("\xE2\x80\xA6");
    const wxString alternation = "(" + wxString('a', 65534) + "|b)"; // a 65 KB expression
    const struct
    {
        wxString text;
        wxString expected;
        const char* why;
    } rows[] = {
        {"", "", "nothing"},
        {"http://127.0.0.1:9/page", "http://127.0.0.1:9/page", "a short text as it is"},
        {wxString('x', 120), wxString('x', 120), "the longest line kept whole"},
        {wxString('x', 60) + wxString('y', 61), wxString('x', 59) + ellipsis + wxString('y', 60),
         "one character more: its start and its end"},
        {alternation, "(" + wxString('a', 58) + ellipsis + wxString('a', 57) + "|b)",
         "an expression of 65 KB"},
        {"Invalid regular expression '" + alternation + "': invalid character range",
         "Invalid regular expression '(" + wxString('a', 30) + ellipsis + wxString('a', 31) +
             "|b)': invalid character range",
         "a message that quotes one ends with its reason"},
        {"1\n2\n3\n4", "1\n2\n3\n4", "four lines"},
        {"1\n2\n3\n4\n5\n6", "1\n2\n3\n4\n" + ellipsis, "more lines: the first four"},
        {"a\n" + wxString('z', 500) + "\nb\n",
         "a\n" + wxString('z', 59) + ellipsis + wxString('z', 60) + "\nb\n",
         "a long line between short ones, and a line end at the end"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(row.expected, QuoteInBox(row.text));
    }
}

TEST(QuoteInBox, AMessageKeepsItsOwnSentencesWholeAndShortensOnlyWhatItQuotes)
{
    // With a list of quoted texts the limits differ: each quoted piece is cut to 120 characters
    // where it stands, and the message itself is bounded by 500 characters a line and ten lines.
    const wxString ellipsis = wxString::FromUTF8("\xE2\x80\xA6");
    const wxString alternation = "(" + wxString('a', 65534) + "|b)";
    // At 348 characters, well over the 120 allowed for a quoted text. It survives whole because it
    // is not listed as quoted and its line, at 470 characters, stays below 500.
    const wxString path = "/home/user/" + wxString('f', 300) + "/Zelvanor.config.20261216-110000.kept";
    const wxString sentences =
        "The item list file '/home/user/Zelvanor.config' exists but could not be read.\nIt is left as it is "
        "and a copy was kept as '" +
        path + "'; saving to it stays off until you save the list under a name or load a list.";
    const wxString tag = "<div class=\"" + wxString('c', 5000) + "\">";
    const struct
    {
        wxString message;
        // The exact texts that the message repeats from elsewhere, found in it by their content.
        // One that is empty, as in the tag row, must change nothing, and one within the limit is
        // left as it is.
        std::vector<wxString> quoted;
        wxString expected;
        const char* why;
    } rows[] = {
        {sentences, {}, sentences, "the program's sentences and the path they name, whole"},
        {"Start tag '" + tag + "' not found.",
         {tag, wxString()},
         "Start tag '<div class=\"" + wxString('c', 47) + ellipsis + wxString('c', 58) + "\">' not found.",
         "the tag shortened where it stands"},
        {"The filter cannot be applied:\nInvalid regular expression '" + alternation +
             "': invalid character range (the expression as it was typed into the item's RegEx field)",
         {alternation},
         "The filter cannot be applied:\nInvalid regular expression '(" + wxString('a', 58) + ellipsis +
             wxString('a', 57) +
             "|b)': invalid character range (the expression as it was typed into the item's "
             "RegEx field)",
         "the reason after the expression whole"},
        {"Regular expression is valid but has multiple (3) matches for the selected content (instead of "
         "exactly "
         "one).",
         {"a"},
         "Regular expression is valid but has multiple (3) matches for the selected content (instead of "
         "exactly "
         "one).",
         "a short quoted text is left alone, wherever its letters stand"},
        {"message: last read: '" + wxString('q', 100000) + "'",
         {},
         "message: last read: '" + wxString('q', 228) + ellipsis + wxString('q', 249) + "'",
         "what the caller could not name is bounded far beyond a sentence"},
        {wxString("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"),
         {},
         "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n" + ellipsis,
         "and so are its lines"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(row.expected, QuoteInBox(row.message, row.quoted));
    }
}

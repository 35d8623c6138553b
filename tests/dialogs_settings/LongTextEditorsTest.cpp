// The editors of the settings' lists keep texts longer than a single-line
// field holds (65,534 bytes of UTF-8 in GTK's entry) whole through OK: an
// ignore rule of every kind, a cookie, and a user agent identifier chosen in
// its combo box.
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "CookieDlg.h"
#include "EventPump.h"
#include "IdentifierDlg.h"
#include "IgnoreDefinition.h"
#include "IgnoreDlg.h"
#include "ModalDialogDriver.h"
#include "TestText.h"
#include "WindowDriver.h"
#include "WindowTest.h"

namespace
{
// A text whose length and checksum stand for it, so that a failure stays
// readable.
std::string Compact(const wxString& text)
{
    const std::string bytes(text.utf8_str());
    return std::to_string(text.length()) + " characters, hash " +
           std::to_string(std::hash<std::string>()(bytes));
}

const wxString kLong = wxString(70000, 'a');
const wxString kLongTwoByte = wxString(40000, wxUniChar(0xE4));   // 80,000 bytes
const wxString kLongRegex = "(?:" + wxString(70000, 'r') + "|b)"; // a valid expression
const wxString kLongReplacement = wxString(66000, 'p') + "$1";

class LongTextEditorsTest : public WindowTest
{
protected:
    // Opens the dialog, lets fill load it and presses OK; true when OK ended it.
    bool ConfirmOk(wxDialog& dialog)
    {
        const int result =
            ModalDialogDriver::RunModal(dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
        return result == wxID_OK;
    }
};
} // namespace

TEST_F(LongTextEditorsTest, IgnoreRulesOfEveryKindComeBackWhole)
{
    const struct
    {
        const char* kind;
        int type;
        std::function<void(IgnoreDlg&)> load;
        std::function<std::string(const IgnoreDlg&)> read;
        std::string expected;
    } cases[] = {
        {"from-to", IGNORE_TYPE_FROM_TO,
         [](IgnoreDlg& d)
         {
             d.SetFrom(kLong);
             d.SetTo(kLongTwoByte);
         },
         [](const IgnoreDlg& d) { return Compact(d.GetFrom()) + " / " + Compact(d.GetTo()); },
         Compact(kLong) + " / " + Compact(kLongTwoByte)},
        {"replace", IGNORE_TYPE_REPLACE,
         [](IgnoreDlg& d)
         {
             d.SetSearch(kLongTwoByte);
             d.SetReplace(kLong);
         },
         [](const IgnoreDlg& d) { return Compact(d.GetSearch()) + " / " + Compact(d.GetReplace()); },
         Compact(kLongTwoByte) + " / " + Compact(kLong)},
        {"RegEx replace", IGNORE_TYPE_REGEX_REPLACE,
         [](IgnoreDlg& d)
         {
             d.SetRegExSearch(kLongRegex);
             d.SetRegExReplace(kLongReplacement);
         },
         [](const IgnoreDlg& d)
         { return Compact(d.GetRegExSearch()) + " / " + Compact(d.GetRegExReplace()); },
         Compact(kLongRegex) + " / " + Compact(kLongReplacement)},
        {"RegEx filter", IGNORE_TYPE_REGEX_FILTER, [](IgnoreDlg& d) { d.SetRegExFilter(kLongRegex); },
         [](const IgnoreDlg& d) { return Compact(d.GetRegExFilter()); }, Compact(kLongRegex)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        IgnoreDlg* dialog = Own(new IgnoreDlg(nullptr));
        dialog->SetType(c.type);
        c.load(*dialog);
        ASSERT_TRUE(ConfirmOk(*dialog))
            << (desktop->messages.empty() ? "" : Utf8(desktop->messages.back().message));
        EXPECT_EQ(c.expected, c.read(*dialog));
        DestroyWindow(dialog);
    }
}

TEST_F(LongTextEditorsTest, ACookieAndAnIdentifierComeBackWhole)
{
    CookieDlg* cookie = Own(new CookieDlg(nullptr));
    cookie->SetName("session");
    cookie->SetValue(kLong);
    ASSERT_TRUE(ConfirmOk(*cookie));
    EXPECT_EQ("session", cookie->GetName());
    EXPECT_EQ(Compact(kLong), Compact(cookie->GetValue()));
    DestroyWindow(cookie);

    // Chosen in the combo box, as the editor shows a stored identifier.
    IdentifierDlg* identifier = Own(new IdentifierDlg(nullptr));
    identifier->SelectDomain("example.org");
    identifier->SelectIdentifier(kLongTwoByte);
    WindowDriver ui(identifier);
    ASSERT_TRUE(PumpUntil([&] { return !ui.Find<wxComboBox>("ID_CBO_IDENTIFIER")->IsEditable(); }));
    ASSERT_TRUE(ConfirmOk(*identifier));
    EXPECT_EQ("example.org", identifier->GetDomain());
    EXPECT_EQ(Compact(kLongTwoByte), Compact(identifier->GetIdentifier()));
    EXPECT_TRUE(desktop->messages.empty());
}

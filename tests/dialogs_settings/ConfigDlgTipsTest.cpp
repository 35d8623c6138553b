// The tips of the settings dialog: every control that explains itself carries
// its tip on every page, in English and in German, and a walk over the whole
// dialog finds no other control with a tip and none without one but OK,
// Cancel and the few controls that their label or their rows explain.
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>
#include <wx/translation.h>

#include "ConfigDlgFixture.h"
#include "TestLanguage.h"
#include "WindowDriver.h"

namespace
{
// The controls with a tip, page by page in the order of the page tree.
const char* const TippedControls[] = {
    // Check
    "ID_CHK_ENABLE_CHECKS",
    "ID_SLD_MINUTES",
    "ID_SLD_HOURS",
    "ID_SLD_DAYS",
    "ID_CHK_ENABLE_RETRY",
    "ID_SPN_RETRY_MINUTES",
    "ID_CHK_ENABLE_RETRY_LIMIT",
    "ID_SPN_RETRY_AMOUNT",
    "ID_CHK_STARTUP_DELAY",
    "ID_SLD_STARTUP_DELAY",
    "ID_SPN_THREADS",
    "ID_CHO_STATE_CHANGED_WARNING",
    "ID_CHK_SIZE_WARNING",
    "ID_SPN_SIZE_WARNING",
    "ID_CHK_SIZE_WARNING_INTERPRETER",
    "ID_CHO_SIZE_CHANGED_WARNING",
    "ID_CHO_SIZE_CHANGED_WARNING_TYPE",
    "ID_CHO_SIZE_CHANGED_WARNING_AMOUNT",
    "ID_CHK_LIMIT_SEQUENTIAL_CHECKS",
    "ID_SPN_LIMIT_SEQUENTIAL_CHECKS",
    // Folders/Tools
    "ID_TXT_TEMP_DIR",
    "ID_CHK_TEMP_DIR_PORTABLE",
    "ID_BTN_TEMP_DIR",
    "ID_TXT_TOOL_CMD_ID",
    "ID_TXT_TOOL_CMD",
    "ID_BTN_TOOL_CMD",
    "ID_BTN_ADD_TOOL_CMD",
    "ID_LST_TOOL_REGISTRY",
    "ID_BTN_UPDATE_TOOL_CMD",
    "ID_BTN_REMOVE_TOOL_CMD",
    "ID_BTN_TOOL_UP",
    "ID_BTN_TOOL_DOWN",
    "ID_CHK_TOOLS_HIDE_CONSOLE",
    "ID_HYC_COMP_TOOL",
    "ID_HYC_EDITOR_TOOL",
    "ID_CHO_EDITOR_CMD",
    "ID_CHO_COMP_CMD",
    "ID_CHK_BROWSER",
    "ID_CHO_BROWSER",
    // I18N/Alert/Log
    "ID_CHK_TRANSLATION",
    "ID_CHO_TRANSLATION",
    "ID_CHO_COMMAND",
    "ID_TXT_SOUND",
    "ID_CHK_SOUND_PORTABLE",
    "ID_BTN_SOUND",
    "ID_CHK_CONTENT_LOGS",
    "ID_CHK_ENCODING_ERRORS",
    "ID_CHK_TAG_ERRORS",
    "ID_CHK_REGEX_ERRORS",
    "ID_CHK_XML_XPATH_ERRORS",
    "ID_CHK_JSON_ERRORS",
    "ID_CHK_STATE_DB",
    "ID_TXT_STATE_DB",
    "ID_CHK_STATE_SB_PORTABLE",
    "ID_BTN_STATE_DB",
    "ID_CHK_HTML_PING_LOG",
    "ID_TXT_HTML_PING_LOG",
    "ID_CHK_HTML_PING_LOG_PORTABLE",
    "ID_BTN_HTML_PING_LOG",
    "ID_CHK_HTML_PING_LOG_CHANGES",
    "ID_CHK_HTML_CONTENT_LOG",
    "ID_TXT_HTML_CONTENT_LOG",
    "ID_CHK_HTML_CONTENT_LOG_PORTABLE",
    "ID_BTN_HTML_CONTENT_LOG",
    "ID_CHK_HTML_CONTENT_LOG_CHANGES",
    "ID_SPN_HTML_LOG_INTERVAL",
    "ID_SPN_HTML_LOG_ENTRIES",
    "ID_CHO_HTML_LOG_WARNING",
    // Misc (and the two labels of the RegEx rows, below)
    "ID_TXT_PROXY",
    "ID_SPN_PROXY_PORT",
    "ID_CHO_PROXY_TYPE",
    "ID_TXT_PROXY_USER_NAME",
    "ID_TXT_PROXY_PASSWORD",
    "ID_CHO_PING_TTL",
    "ID_CHO_PING_SIZE",
    "ID_CHO_LIST_TYPE",
    "ID_CHK_MINIMISE_HIDE_ON_STARTUP",
    "ID_CHK_HIDE_ON_MINIMISE",
    "ID_CHK_HIDE_ON_CLOSE",
    "ID_CHK_SHOW_TOOL_BAR",
    "ID_CHK_ITEM_FOCUS",
    "ID_CHK_ITEM_SELECT",
    "ID_CHK_RAISE_TASK_BAR_TIP_AND_RE_FOCUS",
    "ID_CHK_MAIN_STAY_ON_TOP",
    "ID_CHK_CONTENT_STAY_ON_TOP",
    "ID_CHK_LOG_STAY_ON_TOP",
    "ID_CHK_REGEX_STAY_ON_TOP",
    "ID_CHK_REPORT_STAY_ON_TOP",
    "ID_CHK_SHOW_TOOL_TIPS",
    "ID_CHO_TOOL_TIPS_TIMEOUT",
    "ID_CHOI_TOOL_TIPS_TYPE",
    "ID_CHO_TOOL_TIPS_FILTER",
    "ID_CHK_TOOL_TIPS_FILTER_ERRORS",
    "ID_CHK_KILL_FILE_ENABLED",
    "ID_SPN_CONFIG_SAVE",
    "ID_CHK_CONFIG_BACKUPS",
    "ID_CHK_VERIFY_ADDRESS",
    "ID_CHO_REGEX_FLAVOUR",
    "ID_CHK_REGEX_CASE_SENSITIVE",
    "ID_CHK_REGEX_SUPPORT_EOL",
    "ID_CHK_REGEX_NOT_BOL",
    "ID_CHK_REGEX_NOT_EOL",
    "ID_CHK_REGEX_EMPTY_MATCHES",
    "ID_HYP_REGEX",
    "ID_CHK_DEBUG_CONTENT_FILTER",
    "ID_CHK_DEBUG_DECISION_CHECKS",
    "ID_CHK_DEBUG_IGNORES",
    "ID_CHK_DEBUG_CURL",
    // Menu
    "ID_LST_MENU_ACCEL",
    "ID_CHK_MENU_ACCEL_ALT",
    "ID_CHK_MENU_ACCEL_CTRL",
    "ID_CHK_MENU_ACCEL_SHIFT",
    "ID_TXT_MENU_ACCEL_KEY_STR",
    "ID_TXT_MENU_ACCEL_KEY_CODE",
    "ID_BTN_MENU_ACCEL_UPDATE",
    "ID_BTN_MENU_ACCEL_REMOVE",
    "ID_TXT_ACCEL_FILE",
    "ID_CHK_ACCEL_FILE_PORTABLE",
    "ID_BTN_ACCEL_FILE",
    // Ignores/Replace
    "ID_LST_IGNORES",
    "ID_BTN_ADD_IGNORE",
    "ID_BTN_REMOVE_IGNORE",
    "ID_BTN_IGNORE_TOP",
    "ID_BTN_IGNORE_UP",
    "ID_BTN_IGNORE_TO_POS",
    "ID_BTN_IGNORE_DOWN",
    "ID_BTN_IGNORE_BOTTOM",
    "ID_BTN_REPLACE_IGNORE",
    "ID_BTN_VALIDATE_IGNORE",
    "ID_BTN_RESET_IGNORE",
    "ID_CHK_IGNORES_BEFORE_CONTENT_FILTER",
    "ID_CHK_IGNORES_AFTER_CONTENT_FILTER",
    "ID_BTN_IMPORT_IGNORE",
    "ID_BTN_EXPORT_IGNORE",
    // Cookies, Identifiers
    "ID_LST_COOKIES",
    "ID_BTN_ADD_COOKIE",
    "ID_BTN_REMOVE_COOKIE",
    "ID_LST_IDENTIFIERS",
    "ID_BTN_ADD_IDENTIFIER",
    "ID_BTN_REMOVE_IDENTIFIER",
    // Colours
    "ID_BTN_COLOURS_SET",
    "ID_BTN_COLOURS_RESET",
    "ID_BTN_COLOURS_RESET_ALL",
    // Connectivity
    "ID_TXT_USER_AGENT",
    "ID_BTN_USER_AGENT",
    "ID_SPN_CONNECT_TIMEOUT",
    "ID_CHK_FAIL_ON_ERROR",
    "ID_CHO_ACCEPT_ENCODING",
    "ID_CHO_HTTP_VERSION",
    "ID_CHO_SSL_VERSION",
    "ID_TXT_CA_INFO",
    "ID_CHK_CA_INFO_PORTABLE",
    "ID_BTN_CA_INFO",
    "ID_CHK_SSL_VERIFY_PEER",
    "ID_CHK_VERIFY_HOST",
    "ID_CHK_SSL_VERIFY_STATUS",
    "ID_CHK_FOLLOW_LOCATION",
    "ID_SPN_MAX_REDIRS",
    "ID_CHK_TCP_KEEP_ALIVE",
    "ID_SPN_KEEP_ALIVE_DELAY",
    "ID_SPN_KEEP_ALIVE_FREQUENCY",
    "ID_CHO_RE_USE",
    "ID_SPN_RE_USE_MAX_LIFETIME",
    "ID_TXT_DNS_SERVERS",
    "ID_BTN_DEFAULT_ZVN",
    "ID_BTN_DEFAULT_CURL",
};

// Labels with a tip: they have no identifier of their own and are found by
// their (translated) text.
const char* const TippedLabels[] = {"Compile flavour:", "Match options:"};

// What the walk over the dialog names a control: its window name, or the
// label of OK and Cancel, which carry the toolkit's stock identifiers.
std::string NameOf(wxWindow* window)
{
    if (window->GetId() == wxID_OK)
        return "OK";
    if (window->GetId() == wxID_CANCEL)
        return "Cancel";
    return window->GetName().ToStdString();
}

// The controls a person can point at and read a tip from: OK, Cancel and
// every named control but the page panels, the page tree and plain texts.
void CollectControls(wxWindow* window, std::vector<wxWindow*>& controls)
{
    for (wxWindow* child : window->GetChildren())
    {
        const bool ok = child->GetId() == wxID_OK || child->GetId() == wxID_CANCEL;
        const bool named = child->GetName().StartsWith("ID_") && !wxDynamicCast(child, wxPanel) &&
                           !wxDynamicCast(child, wxBookCtrlBase) && !wxDynamicCast(child, wxStaticText);
        if (ok || named)
            controls.push_back(child);
        CollectControls(child, controls);
    }
}

void CollectLabels(wxWindow* window, const wxString& label, std::vector<wxWindow*>& found)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (wxDynamicCast(child, wxStaticText) && child->GetLabel() == label)
            found.push_back(child);
        CollectLabels(child, label, found);
    }
}

// The lines of a tip that are made of words: a line left in English in the
// German tip (a translated sentence with an English note appended) shows as
// one of these. Lines without a blank (an address as example) stay as they are.
std::set<wxString> WordLines(const wxString& tip)
{
    std::set<wxString> lines;
    for (wxString line : wxSplit(tip, '\n', '\0'))
        if (line.Trim().Trim(false).Contains(" "))
            lines.insert(line);
    return lines;
}

class ConfigDlgTipsTest : public ConfigDlgFixture
{
protected:
    // Control (or label) → its tip, read in the language selected now.
    std::vector<std::pair<wxString, wxString>> Tips(ConfigDlg* dialog) const
    {
        std::vector<std::pair<wxString, wxString>> tips;
        WindowDriver ui(dialog);
        for (const char* name : TippedControls)
            tips.emplace_back(name, ui.ToolTip(name));
        for (const char* label : TippedLabels)
        {
            std::vector<wxWindow*> labels;
            CollectLabels(dialog, wxGetTranslation(label), labels);
            EXPECT_EQ(1u, labels.size()) << label;
            tips.emplace_back(label, labels.empty() ? wxString() : labels.front()->GetToolTipText());
        }
        return tips;
    }
};

TEST_F(ConfigDlgTipsTest, EveryControlThatExplainsItselfCarriesItsTipInEnglishAndInGerman)
{
    ASSERT_EQ(168u, std::size(TippedControls) + std::size(TippedLabels));
    std::vector<std::pair<wxString, wxString>> english;
    {
        const ScopedLanguage language("");
        ASSERT_TRUE(language.Selected());
        ConfigDlg* dialog = Open();
        english = Tips(dialog);
        DestroyWindow(dialog); // in the language it was opened in
    }
    const ScopedLanguage language("de_DE");
    ASSERT_TRUE(language.Selected());
    ConfigDlg* dialog = Open();
    const std::vector<std::pair<wxString, wxString>> german = Tips(dialog);
    DestroyWindow(dialog);

    ASSERT_EQ(english.size(), german.size());
    int missing = 0;
    for (size_t i = 0; i < english.size(); ++i)
    {
        const wxString& control = english[i].first;
        const wxString& tip = english[i].second;
        if (tip.empty())
            ++missing;
        EXPECT_FALSE(tip.empty()) << control << " has no tip";
        EXPECT_FALSE(german[i].second.empty()) << control << " has no German tip";
        const std::set<wxString> englishLines = WordLines(tip);
        for (const wxString& line : WordLines(german[i].second))
            EXPECT_EQ(0u, englishLines.count(line)) << control << " shows in English: " << line;
    }
    EXPECT_EQ(0, missing) << "controls without their tip";
}

TEST_F(ConfigDlgTipsTest, OnlyOkCancelAndTheControlsTheirLabelsOrRowsExplainAreLeftWithoutATip)
{
    ConfigDlg* dialog = Open();
    std::vector<wxWindow*> controls;
    CollectControls(dialog, controls);
    std::set<std::string> withTip;
    std::set<std::string> withoutTip;
    for (wxWindow* control : controls)
        (control->GetToolTipText().empty() ? withoutTip : withTip).insert(NameOf(control));
    // The colour list shows each colour in its rows.
    EXPECT_EQ((std::set<std::string>{"OK", "Cancel", "ID_CHK_SHOW_TASKBAR_ICON", "ID_BTN_CA_INFO_DEFAULT",
                                     "ID_SPN_TIMEOUT", "ID_LST_COLOURS"}),
              withoutTip);
    const std::set<std::string> table(std::begin(TippedControls), std::end(TippedControls));
    EXPECT_EQ(table, withTip);
    DestroyWindow(dialog);
}
} // namespace

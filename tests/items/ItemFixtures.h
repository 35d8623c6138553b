// Items for the item list tests: one with every field away from its default
// and full of text that files get wrong, and a field-by-field comparison
// that names every field that differs.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigItem.h"
#include "ConfigManager.h"
#include "ItemField.h"
#include "LoadedSettings.h"
#include "TestEnvironment.h"

inline wxString U8(const char* text)
{
    return wxString::FromUTF8(text);
}

// Every stored field set, none at its default. Text fields hold non-ASCII
// text (a character beyond the BMP too), XML and CSV specials, tabs, line
// breaks and blanks at both ends; n makes the items differ.
inline ConfigItem RichItem(int n, bool withLineBreaks = true)
{
    const wxString breaks = withLineBreaks ? wxString("\r\nline\n\r") : wxString();
    const wxString tag = wxString::Format("%d", n);
    ConfigItem item;
    item.guid = wxString::Format("%08X-89ABCDEF-01234567-FEDCBA98", static_cast<unsigned>(n));
    item.address = U8("https://example.org/päth?q=1&x=<2>#") + tag;
    item.alt_address = U8(" http://alt.example/ä'\"; ") + tag;
    item.description = U8("Née \"quoted\" & <b>€</b> 😀 ;semicolon ") + tag;
    item.update_check = 16;
    item.header_date = "Tue, 03 Jun 2025 10:00:00 GMT";
    item.prev_header_date = " Mon, 02 Jun 2025 09:00:00 GMT ";
    item.header_size = "12345";
    item.prev_header_size = "0012";
    item.last_update = "2025-06-03 10:00:01";
    item.last_check = wxDateTime(29, wxDateTime::Feb, 2024, 23, 59, 58);
    item.last_size = 4294967295u;
    item.prev_size = 17;
    item.checksum = 3735928559u;
    item.prev_checksum = 1;
    item.content = U8("  value with\ttab ") + breaks + U8("ÿ 日本 ") + tag;
    item.prev_content = U8("%guid %addr '\\' \"") + breaks;
    item.result = 7;
    item.ping = true;
    item.ping_max_sequences = 10;
    item.ping_max_interval = 10000;
    item.ping_result = 1;
    item.ping_resp = 123456;
    item.ping_ip = "::1";
    item.state = 13;
    item.headers.Add("X-B: 2");
    item.headers.Add(U8("Accept: text/é"));
    item.headers.Add("x-lower: 1");
    item.post = true;
    item.post_fields = "a=1&b=<2>";
    item.tag_start = U8("<div id=\"ä\">");
    item.tag_start_regex = true;
    item.tag_stop = "</div>" + breaks;
    item.tag_stop_regex = true;
    item.reg_ex = "^\\s*(\\d+)[;,]$";
    item.xml_xpath = "//div[@id='x']/text()";
    item.xml_xpath_html = false;
    item.json_xpath = "$.items[?(@.price < 10)].name";
    item.json_xpath_pointer = false;
    item.interpreter = true;
    item.interpreter_updates = false;
    item.specific_value = false;
    item.data_type = 5;
    item.condition = 2;
    item.value_cmp = "-3.5";
    item.whitespace = false;
    item.ignores = true;
    item.ignore_groups = "=group1;group2";
    item.cookies = true;
    item.cmd_trigger = 7;
    item.cmd = "notify-send \"%desc\" '%addr'";
    item.content_contains = "@mention";
    item.snd_trigger = 8;
    item.snd = U8("/home/ü/sound file.wav");
    item.comp_cmd_trigger = 1;
    item.comp_cmd = "+meld %1 %2";
    item.interval = true;
    item.minutes = 58;
    item.hours = 22;
    item.days = 29;
    return item;
}

// The names of the fields that differ (all stored fields, or only those the
// CSV import reads).
inline std::vector<std::string> Differences(const ConfigItem& a, const ConfigItem& b, bool csvOnly = false)
{
    return ItemField::Differences(a, b, csvOnly ? &ItemField::Imported : nullptr);
}

inline std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// A settings store loaded from the test's folders and an item list of the
// test's own, with a clock the test sets.
class ItemListTest : public ZvnTest
{
protected:
    void SetUp() override
    {
        ZvnTest::SetUp();
        m_settings = std::make_unique<LoadedSettings>();
        m_now = wxDateTime(7, wxDateTime::Mar, 2026, 10, 30, 0);
        m_list = MakeList();
    }

    void TearDown() override
    {
        m_list.reset();
        m_settings.reset();
        ZvnTest::TearDown();
    }

    std::unique_ptr<ConfigManager> MakeList()
    {
        auto list = std::make_unique<ConfigManager>();
        list->SetClock([this] { return m_now; });
        return list;
    }

    // Ends the list as at shut-down (final save with marker) and starts a
    // fresh one.
    void Restart()
    {
        m_list.reset();
        m_list = MakeList();
    }

    ConfigManager& List() { return *m_list; }
    AppConfigManager& Settings() { return *m_settings->Store(); }
    void SetNow(const wxDateTime& now) { m_now = now; }

private:
    std::unique_ptr<LoadedSettings> m_settings;
    std::unique_ptr<ConfigManager> m_list;
    wxDateTime m_now;
};

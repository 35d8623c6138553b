// Every named character reference of HTML5 through both HTML readers,
// against the list the table was made from: Python's html.entities.html5,
// kept as tests/data/xpath/html5-entities.json (scripts/make-html-entities
// writes it beside the table). A row lost from the table, or a name one
// reader leaves as written, fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <wx/string.h>

#include "LibxmlHtmlReader.h"
#include "TempDir.h"
#include "XPathSelection.h"

namespace
{

struct TableRow
{
    const char* name;
    uint32_t first;
    uint32_t second;
    bool bare;
};

// The table as the mending reads it.
const TableRow kTable[] = {
#include "HtmlEntityTable.inc"
};

std::string Utf8Of(uint32_t first, uint32_t second)
{
    wxString text(wxUniChar(static_cast<wxUint32>(first)));
    if (second != 0)
        text += wxUniChar(static_cast<wxUint32>(second));
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// Python's list: "name;" or "name" (the old names without ";") and the
// characters in UTF-8.
std::map<std::string, std::string> SourceList()
{
    std::map<std::string, std::string> list;
    const nlohmann::json source =
        nlohmann::json::parse(ReadFileBytes(TestDataPath("xpath/html5-entities.json")));
    for (const auto& [name, text] : source.items())
        list[name] = text.get<std::string>();
    return list;
}

// All the text under a node, in document order.
std::string TextOf(const pugi::xml_node& node)
{
    std::string text;
    for (const pugi::xml_node& child : node.children())
    {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
        else if (child.type() == pugi::node_element)
            text += TextOf(child);
    }
    return text;
}

// An attribute value as the XML reader gives it: a tab or a line break
// written in it is a space (XML's normalisation of attribute values, which
// the readers' XML meets however the character came into the page).
std::string AsXmlAttribute(std::string text)
{
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

} // namespace

// The table holds every name of the list with its characters, and whether it
// also stands without ";", and nothing else.
TEST(HtmlNamedReferences, TheTableIsTheListItWasMadeFrom)
{
    const std::map<std::string, std::string> source = SourceList();
    ASSERT_EQ(2231u, source.size()) << "the JSON fixture is Python's whole list";
    std::map<std::string, const TableRow*> table;
    for (const TableRow& row : kTable)
    {
        EXPECT_TRUE(table.emplace(row.name, &row).second) << "twice in the table: " << row.name;
        const auto named = source.find(std::string(row.name) + ";");
        ASSERT_NE(source.end(), named) << "not in the list: " << row.name;
        EXPECT_EQ(named->second, Utf8Of(row.first, row.second)) << row.name;
        EXPECT_EQ(source.count(row.name) == 1, row.bare) << row.name;
    }
    for (const auto& [name, text] : source)
    {
        const bool withSemicolon = name.back() == ';';
        const auto row = table.find(withSemicolon ? name.substr(0, name.size() - 1) : name);
        ASSERT_NE(table.end(), row) << "missing from the table: " << name;
        if (!withSemicolon)
        {
            EXPECT_TRUE(row->second->bare) << name;
            EXPECT_EQ(text, Utf8Of(row->second->first, row->second->second)) << name;
        }
    }
}

// Each name of the list in text and in an attribute value, read as a browser
// reads it by HTML Tidy and by libxml2: "&name;" always; an old name without
// ";" before "]" in both, and before a letter in text (where a browser reads
// the name and then the letter).
TEST(HtmlNamedReferences, EveryNameReadsAsABrowserReadsItOnBothReaders)
{
    const std::map<std::string, std::string> source = SourceList();
    std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Names</title></head><body>\n";
    std::map<std::string, std::pair<std::string, std::string>> expected; // id: the title and the text
    std::map<std::string, std::string> names;                            // id: the name
    int n = 0;
    for (const auto& [name, text] : source)
    {
        const std::string id = "r" + std::to_string(++n);
        names[id] = name;
        if (name.back() == ';')
        {
            page += "<p id=\"" + id + "\" title=\"[&" + name + "]\">[&" + name + "]</p>\n";
            expected[id] = {AsXmlAttribute("[" + text + "]"), "[" + text + "]"};
        }
        else
        {
            page += "<p id=\"" + id + "\" title=\"[&" + name + "]\">[&" + name + "] &" + name + "x</p>\n";
            expected[id] = {AsXmlAttribute("[" + text + "]"), "[" + text + "] " + text + "x"};
        }
    }
    page += "</body></html>\n";

    bool tidyFailed = true;
    std::string reason;
    const std::string byTidy = ConvertHtmlToXml(page, tidyFailed, &reason);
    ASSERT_FALSE(tidyFailed) << reason;
    std::string byLibxml2;
    ASSERT_TRUE(ReadHtmlWithLibxml2(page, byLibxml2));

    for (const auto& [reader, xml] : {std::pair<const char*, const std::string&>{"HTML Tidy", byTidy},
                                      std::pair<const char*, const std::string&>{"libxml2", byLibxml2}})
    {
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_string(xml.c_str(), XmlParseOptions());
        ASSERT_TRUE(parsed) << reader << ": " << parsed.description() << " at " << parsed.offset;
        size_t read = 0;
        int wrong = 0;
        for (const pugi::xpath_node& found : doc.select_nodes("//*[local-name()='p']"))
        {
            const pugi::xml_node p = found.node();
            const auto want = expected.find(p.attribute("id").value());
            if (want == expected.end())
                continue;
            ++read;
            const std::string title = p.attribute("title").value();
            const std::string text = TextOf(p);
            if (title == want->second.first && text == want->second.second)
                continue;
            if (++wrong <= 20)
                ADD_FAILURE() << reader << " reads \"&" << names[want->first]
                              << "\" otherwise than a browser:"
                              << "\n title    " << title << "\n expected " << want->second.first
                              << "\n text     " << text << "\n expected " << want->second.second;
        }
        EXPECT_EQ(expected.size(), read) << reader;
        EXPECT_EQ(0, wrong) << reader << " reads " << wrong << " names otherwise than a browser";
    }
}

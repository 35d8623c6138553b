// libxml2's reading of pages HTML Tidy refuses: XML of the form Tidy gives
// (root in the XHTML namespace, blocks on lines of their own), well-formed
// whatever the markup, unknown elements kept, the text as the page has it.
#include <gtest/gtest.h>

#include <string>

#include <pugixml.hpp>

#include "LibxmlHtmlReader.h"
#include "XPathSelection.h"

namespace
{

// Builds deeply nested markup by repeating a start tag; the end tags are left for the reader to
// supply.
std::string Copies(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

} // namespace

TEST(LibxmlHtmlReader, GivesWellFormedXmlOfTidysForm)
{
    // Each row compares the whole output, line breaks included. In the first, <string> is taken
    // for an unknown element that holds " here" and is closed before the paragraph ends. In the
    // attribute row @click is dropped because no XML name may start with @, while disabled gets an
    // empty value.
    const struct
    {
        const char* quirk;
        const char* html;
        const char* expected; // the whole XML
    } cases[] = {
        {"implied elements, the XHTML namespace", "<p>Array<string> here</p>",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<body>\n<p>Array<string> "
         "here</string></p>\n</body>\n"
         "</html>\n"},
        {"the page's own namespace stays", "<html xmlns=\"http://www.w3.org/TR/REC-html40\"><p>x</p></html>",
         "<html xmlns=\"http://www.w3.org/TR/REC-html40\">\n<body>\n<p>x</p>\n</body>\n</html>\n"},
        {"blocks and line breaks on lines of their own", "<div>a<p>b<br>c</p>d<x>e</x></div>",
         "<html "
         "xmlns=\"http://www.w3.org/1999/xhtml\">\n<body>\n<div>a\n<p>b<br></br>\nc</p>\nd<x>e</x></div>\n"
         "</body>\n</html>\n"},
        {"pre keeps its text; the line break after its start tag is markup",
         "<pre>\n<b>x</b>\n<div>y</div></pre>",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<body>\n<pre><b>x</b>\n<div>y</div></pre>\n</body>\n"
         "</html>\n"},
        {"attributes: no value, names XML has no room for, markup characters",
         "<x-y @click=\"go\" disabled data-a=1 title='say \"<&>\"'>t &amp; &lt;u&gt;</x-y>",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<body><x-y disabled=\"\" data-a=\"1\" "
         "title=\"say &quot;&lt;&amp;>&quot;\">t &amp; &lt;u&gt;</x-y></body>\n</html>\n"},
        {"script text is text", "<script>if (a < b && c) x = \"</p>\";</script><body><o:p></o:p>",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n<script>if (a &lt; b &amp;&amp; c) x = "
         "\"&lt;/p&gt;\";</script>\n</head>\n<body><o:p></o:p></body>\n</html>\n"},
        {"comments, doctype and processing instructions are left out",
         "<!DOCTYPE html><?php x ?><!-- c --><p>x</p>",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<body>\n<p>x</p>\n</body>\n</html>\n"},
        {"the page's charset is not followed: the text is UTF-8 already",
         "<meta charset=\"iso-8859-1\"><p>Caf\xc3\xa9</p>",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n<meta "
         "charset=\"iso-8859-1\"></meta>\n</head>\n"
         "<body>\n<p>Caf\xc3\xa9</p>\n</body>\n</html>\n"},
    };
    for (const auto& c : cases)
    {
        // Filled beforehand so that the comparison also shows the reader replaces old content
        // instead of appending to it.
        std::string xml = "untouched";
        ASSERT_TRUE(ReadHtmlWithLibxml2(c.html, xml)) << c.quirk;
        EXPECT_EQ(c.expected, xml) << c.quirk;
        pugi::xml_document doc;
        // Parsing the output as well guards against an expected text that is itself not
        // well-formed.
        EXPECT_TRUE(doc.load_string(xml.c_str(), XmlParseOptions())) << c.quirk << "\n" << xml;
    }
}

// libxml2 gives up on bytes that are no UTF-8 without ending the open
// elements; the XML is well-formed all the same.
TEST(LibxmlHtmlReader, InputLibxml2GivesUpOnStaysWellFormed)
{
    std::string xml;
    // The input breaks off inside a tag at a lone 0x98, which cannot start a UTF-8 character, with
    // html and head still open. The reader must still report success; what it kept of the page is
    // not checked.
    ASSERT_TRUE(ReadHtmlWithLibxml2("<!DOCTYPE html>\n<html>\n<head><meta c\x98", xml));
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str(), XmlParseOptions())) << xml;
}

TEST(LibxmlHtmlReader, ReadsDeepButSafeNestingAndRefusesDeeper)
{
    std::string xml;
    // None of the 4000 elements is closed in the input, so the reader has to write every end tag
    // itself.
    ASSERT_TRUE(ReadHtmlWithLibxml2(Copies("<div>", 4000) + "<string>deep</string>", xml));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str(), XmlParseOptions()));
    // The full count shows that no level was dropped or merged on the way down.
    EXPECT_EQ(4000u, doc.select_nodes("//div").size());
    EXPECT_STREQ("deep", doc.select_node("//div/string").node().child_value());

    // Reset because xml still holds the previous page. A refusal must return false and leave the
    // caller's string as it was, not half written.
    xml = "untouched";
    // Only the two depths are fixed here: 4000 must be read and 100000 refused. The exact limit
    // between them is left open.
    EXPECT_FALSE(ReadHtmlWithLibxml2(Copies("<div>", 100000) + "x", xml));
    EXPECT_EQ("untouched", xml);
}

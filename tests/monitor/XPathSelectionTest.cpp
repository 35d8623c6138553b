// XPath selection over real-world HTML fixtures and XML: the text a user
// expects, the error texts with their offsets, and the log lines.
#include <clocale>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/confbase.h>

#include "FileText.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "SettingsLogTest.h"
#include "XPathSelection.h"

namespace
{

class XPathSelectionTest : public SettingsLogTest
{
protected:
    static wxString Fixture(const char* name)
    {
        wxString text;
        EXPECT_TRUE(FileText::Read(TestDataPath(wxString("xpath/") + name), text)) << name;
        return text;
    }
};

const char* const kConversionWarning = "XML/XPath: Unable to convert content from HTML to XML. Is it really "
                                       "HTML? Using original content as fall-back.";

} // namespace

TEST_F(XPathSelectionTest, RealWorldHtmlGivesTheExpectedText)
{
    const struct
    {
        const char* file;
        const char* xpath;
        const char* expected; // UTF-8
    } cases[] = {
        // Tag soup: upper-case tags, unquoted attributes, unclosed cells, paragraphs and items.
        {"tag_soup.html", "//td[@id='price']/b", "4.500 EUR"},
        {"tag_soup.html", "//title", "Gebrauchtwagen"},
        {"tag_soup.html", "//tr[1]/td[2]", "Roadster 2000"},
        {"tag_soup.html", "//ul/li[2]", "two"},
        {"tag_soup.html", "//li", "one"}, // several matches: the first one
        {"tag_soup.html", "//font[@color='red']", "Offer ends soon"},
        {"tag_soup.html", "//a[1]/@href", "/a?x=1&y=2"}, // bare ampersand in an attribute
        {"tag_soup.html", "//a[3]/@href", "/c"},
        // Mis-nested b and i are repaired; the blank that Tidy leaves alone between two elements is
        // dropped by the parser's default options (whitespace-only text).
        {"tag_soup.html", "normalize-space(//p[2])", "Second bold bothitalic"},
        {"tag_soup.html", "//td[@class='value']/i", "Private"},
        // Named, numeric and unknown entities.
        {"entities.html", "//title", "Caf\xc3\xa9 & Cr\xc3\xa8me"},
        {"entities.html", "//div[@id='price']", "Prix\xc2\xa0: 12,50\xc2\xa0\xe2\x82\xac"},
        {"entities.html", "//div[@id='numeric']", "\xe2\x82\xac \xe2\x82\xac \xc2\xa9 \xc2\xa9"},
        {"entities.html", "//div[@id='markup']", "5 < 6 > 4 \"quoted\" 'single'"},
        {"entities.html", "//div[@id='raw']", "Tom & Jerry"},
        {"entities.html", "//div[@id='unknown']", "a &bogus; b"},
        {"entities.html", "//p/@title",
         "Fish & Chips \xe2\x80\x94 \xc2\xab"
         "classic\xc2\xbb"},
        // Scripts and styles with markup characters; the real element wins over the one in the script.
        {"scripts.html", "//div[@id='status']", "Operational"},
        {"scripts.html", "//div[@id='version']", "v2.4.1"},
        {"scripts.html", "count(//div)", "2"},
        {"scripts.html", "//noscript/p", "Please enable JavaScript"},
        // A default XHTML namespace does not hide the elements from plain names.
        {"xmlns.html", "//span[@class='version']", "3.1.0"},
        {"xmlns.html", "//div[2]/span[@class='date']", "2023-11-20"},
        {"xmlns.html", "/html/head/title", "Release notes"},
        // Non-ASCII text, in the content and in the expression.
        {"nonascii.html", "//h1",
         "\xd0\x9f\xd0\xbe\xd0\xb3\xd0\xbe\xd0\xb4\xd0\xb0 \xd0\xb2 "
         "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb5"},
        {"nonascii.html", "//div[@id='temp']",
         "\xe2\x88\x92"
         "5 \xc2\xb0"
         "C, \xd1\x81\xd0\xbd\xd0\xb5\xd0\xb3"},
        {"nonascii.html", "//div[@id='jp']",
         "\xe6\x9d\xb1\xe4\xba\xac\xe3\x81\xae\xe5\xa4\xa9\xe6\xb0\x97\xe3\x81\xaf\xe6\x99\xb4\xe3\x82\x8c"},
        {"nonascii.html", "//div[@id='emoji']", "Price drop \xf0\x9f\x8e\x89 now"},
        {"nonascii.html", "//div[@id='mixed']",
         "Z\xc3\xbcrich \xc2\xb7 \xc3\x86r\xc3\xb8 \xc2\xb7 \xc5\x81\xc3\xb3"
         "d\xc5\xba"},
        {"nonascii.html", "//div[contains(., '\xd1\x81\xd0\xbd\xd0\xb5\xd0\xb3')]/@id", "temp"},
    };
    for (const auto& c : cases)
    {
        wxString result, error;
        const bool ok = SelectByXPath(Fixture(c.file), wxString::FromUTF8(c.xpath), true, result, error);
        EXPECT_TRUE(ok) << c.file << " " << c.xpath << ": " << error.utf8_str();
        EXPECT_EQ(wxString::FromUTF8(c.expected), result)
            << c.file << " " << c.xpath << "\n expected " << c.expected << "\n actual   "
            << result.utf8_str();
    }
    EXPECT_FALSE(log->Contains("XML/XPath")); // no warning, no debug line
}

// Text crosses into the libraries as UTF-8 also under the C locale.
TEST_F(XPathSelectionTest, NonAsciiTextUnderTheCLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    wxString result, error;
    const bool ok = SelectByXPath(Fixture("nonascii.html"),
                                  wxString::FromUTF8("//div[contains(., 'Zürich')]"), true, result, error);
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(wxString::FromUTF8("Zürich · Ærø · Łódź"), result);
}

TEST_F(XPathSelectionTest, ValuesOfNumberAndBooleanExpressions)
{
    const wxString xml = "<r><a>1</a><a>2</a><a>3</a><b>2.5</b></r>";
    const struct
    {
        const char* xpath;
        const char* expected;
    } cases[] = {
        {"count(//a)", "3"},        {"sum(//a) div 4", "1.5"},
        {"count(//a) > 2", "true"}, {"count(//a) > 5", "false"}, // a false boolean still has a text
        {"//b * 2", "5"},           {"concat(//a[1], '-', //a[3])", "1-3"},
        {"string(//a[2])", "2"},
    };
    for (const auto& c : cases)
    {
        wxString result, error;
        EXPECT_TRUE(SelectByXPath(xml, c.xpath, false, result, error)) << c.xpath << ": " << error;
        EXPECT_EQ(wxString(c.expected), result) << c.xpath;
    }
}

TEST_F(XPathSelectionTest, ErrorsCarryTheLibraryTextAndOffset)
{
    const struct
    {
        const char* comment;
        const char* content;
        const char* xpath;
        bool html;
        const char* error;
    } cases[] = {
        {"HTML without conversion is not XML", "<html><body><p>one<p>two</body></html>", "//p", false,
         "XML/XPath: Error parsing XML: Start-end tags mismatch at offset 26."},
        {"unquoted attribute", "<div id=x>y</div>", "//div", false,
         "XML/XPath: Error parsing XML: Error parsing element attribute at offset 8."},
        {"no content at all", "", "//a", false,
         "XML/XPath: Error parsing XML: No document element found at offset 0."},
        {"unclosed predicate", "<r><a>1</a></r>", "//a[", false,
         "XML/XPath: Error applying XPath: Unrecognized node test at offset 4."},
        {"unknown function", "<r><a>1</a></r>", "foo(//a)", false,
         "XML/XPath: Error applying XPath: Unrecognized function or wrong parameter count at offset 8."},
        {"trailing garbage", "<r><a>1</a></r>", "//a]", false,
         "XML/XPath: Error applying XPath: Incorrect query at offset 3."},
        {"empty expression", "<r><a>1</a></r>", "", false,
         "XML/XPath: Error applying XPath: Unrecognized node test at offset 0."},
        {"nothing matches", "<r><a>1</a></r>", "//b", false,
         "XML/XPath: Error obtaining result / match: Result is empty."},
        {"the first match has no text", "<r><a/><a>1</a></r>", "//a", false,
         "XML/XPath: Error obtaining result / match: Result is empty."},
        {"empty element in converted HTML", "<p class=empty></p><p>x</p>", "//p[@class='empty']", true,
         "XML/XPath: Error obtaining result / match: Result is empty."},
        {"empty string value", "<r/>", "''", false,
         "XML/XPath: Error obtaining result / match: Result is empty."},
    };
    for (const auto& c : cases)
    {
        wxString result = "stale", error;
        EXPECT_FALSE(SelectByXPath(c.content, c.xpath, c.html, result, error)) << c.comment;
        EXPECT_EQ(wxString(c.error), error) << c.comment << ": " << error.utf8_str();
        EXPECT_TRUE(result.empty()) << c.comment; // cleared at the start of every call
    }
}

// Tidy refuses XML it does not know as HTML; the warning is logged and the
// well-formed content is queried as it is.
TEST_F(XPathSelectionTest, UnconvertibleContentFallsBackWithAWarning)
{
    wxString result, error;
    ASSERT_TRUE(SelectByXPath("<?xml version=\"1.0\"?><feed><entry><title>First</title></entry></feed>",
                              "//entry/title", true, result, error))
        << error;
    EXPECT_EQ("First", result);
    ASSERT_TRUE(log->Contains(kConversionWarning, LOG_LEVEL_YELLOW));
    EXPECT_EQ(LOG_MSG_TYPE_NONE, log->Entries().back().kind);

    // Not well-formed either: the parse error of the unconverted content (the
    // same warning again is dropped by the logging service as a repeat).
    EXPECT_FALSE(SelectByXPath("<page><my-widget>x</page>", "//x", true, result, error));
    EXPECT_EQ("XML/XPath: Error parsing XML: Start-end tags mismatch at offset 20.", error)
        << error.utf8_str();
}

// Downloaded markup nested deep enough to overflow Tidy's stack takes the
// same fall-back instead of crashing the program.
TEST_F(XPathSelectionTest, DeeplyNestedHtmlDoesNotCrash)
{
    wxString html;
    for (int i = 0; i < 100000; ++i)
        html += "<div>";
    html += "x";
    wxString result, error;
    EXPECT_FALSE(SelectByXPath(html, "//div", true, result, error));
    EXPECT_TRUE(log->Contains(kConversionWarning, LOG_LEVEL_YELLOW));
    EXPECT_TRUE(error.StartsWith("XML/XPath: Error parsing XML: ")) << error;
}

TEST_F(XPathSelectionTest, ContentEndsAtTheFirstNul)
{
    const wxString content = wxString("<r><a>1</a></r>") + wxUniChar(0) + "<garbage";
    wxString result, error;
    ASSERT_TRUE(SelectByXPath(content, "//a", false, result, error)) << error;
    EXPECT_EQ("1", result);

    const wxString hidden = wxString("<r><a>1</a></r>") + wxUniChar(0) + "<r><b>2</b></r>";
    EXPECT_FALSE(SelectByXPath(hidden, "//b", false, result, error));
    EXPECT_EQ("XML/XPath: Error obtaining result / match: Result is empty.", error);
}

TEST_F(XPathSelectionTest, DebugSettingLogsPathAndValue)
{
    wxString result, error;
    ASSERT_TRUE(SelectByXPath("<r><a>1</a></r>", "//a", false, result, error));
    EXPECT_FALSE(log->Contains("XML/XPath: [path:"));

    settings->Config()->Write("/Misc/DebugContentFilter", true);
    ASSERT_TRUE(SelectByXPath(wxString::FromUTF8("<r><a>caf\xc3\xa9</a></r>"), "//a", false, result, error));
    ASSERT_TRUE(log->Contains(wxString::FromUTF8("XML/XPath: [path: '//a'][value: 'café']")));
    EXPECT_EQ(LOG_LEVEL_DEFAULT, log->Entries().back().level);
    EXPECT_EQ(LOG_MSG_TYPE_RESULT_DETAILS, log->Entries().back().kind);

    // Failures log no debug line.
    log->Clear();
    EXPECT_FALSE(SelectByXPath("<r/>", "//a", false, result, error));
    EXPECT_TRUE(log->Entries().empty());
}

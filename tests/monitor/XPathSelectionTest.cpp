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

// Each query's result on the page as HTML Tidy reads it and as libxml2 reads
// it (the page with an element Tidy refuses added at its end).
template <class Cases> void ExpectSelectedByBothReaders(const std::string& page, const Cases& cases)
{
    const struct
    {
        const char* reader;
        std::string page;
    } pages[] = {
        {"HTML Tidy", page},
        {"libxml2", page + "<p>Array<string></p>"},
    };
    for (const auto& p : pages)
    {
        for (const auto& c : cases)
        {
            wxString result, error;
            const bool ok =
                SelectByXPath(wxString::FromUTF8(p.page), wxString::FromUTF8(c.xpath), true, result, error);
            EXPECT_TRUE(ok) << p.reader << " " << c.xpath << ": " << error.utf8_str();
            EXPECT_EQ(wxString::FromUTF8(c.expected), result)
                << p.reader << " " << c.xpath << "\n expected " << c.expected << "\n actual   "
                << result.utf8_str();
        }
    }
}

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
        // Mis-nested b and i are repaired; the blank between two elements stays.
        {"tag_soup.html", "normalize-space(//p[2])", "Second bold both italic"},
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
        {"count(//a)", "3"},
        {"sum(//a) div 4", "1.5"},
        {"count(//a) > 2", "true"},
        {"count(//a) > 5", "false"}, // a false boolean still has a text
        {"//b * 2", "5"},
        {"concat(//a[1], '-', //a[3])", "1-3"},
        {"string(//a[2])", "2"},
        // Numbers are written without an exponent, with string functions that
        // count characters in the expression as well.
        {"count(//a) * 10000000000", "30000000000"},
        {"string-length('abc') * 10000000000", "30000000000"},
        {"1 div 3", "0.3333333333333333"},
        {"string-length('abc') div 9", "0.3333333333333333"},
        {"//b div 1000000", "0.0000025"},
        {"string-length(//b) div 1000000", "0.000003"},
        {"-(//b) * 4", "-10"},
        {"-string-length(//b) * 4", "-12"},
        {"1 div 0", "Infinity"},
        {"string-length(//b) div 0", "Infinity"},
        {"-1 div 0", "-Infinity"},
        {"-string-length(//b) div 0", "-Infinity"},
        {"0 div 0", "NaN"},
        {"string-length(//b) * (0 div 0)", "NaN"},
        {"-0", "0"},
        {"string-length('') * -1", "0"},
        {"string-length(//b) > 2", "true"},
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

// Every string function works on characters as XPath 1.0 defines them, on
// text from the page and on literals (the rounding rules of substring are
// the examples of the XPath 1.0 recommendation, in letters of two bytes).
TEST_F(XPathSelectionTest, StringFunctionsCountCharacters)
{
    const struct
    {
        const char* xpath;
        const char* expected; // UTF-8; "" for an empty value
    } cases[] = {
        {"string-length(//title)", "17"},
        {"substring(//title, 1, 3)", "Grö"},
        {"substring(//title, 3, 2)", "öß"},
        {"substring (//title, 1, 3)", "Grö"},
        {"substring(//span[@id='price'], 2)", "12"},
        {"substring(//span[@id='price'], 1, 1)", "€"},
        {"translate(//title, 'ö', 'o')", "Große – Übersicht"},
        {"translate(//title, 'ößÜ–', 'osU-')", "Grose - Ubersicht"},
        {"translate('Grüße', 'üß', 'u')", "Grue"}, // a character without a partner is removed
        {"string-length(//p[@id='party'])", "18"}, // a character beyond 16 bits counts once
        {"substring(//p[@id='party'], 5, 1)", "🎉"},
        {"substring-before(//title, ' – ')", "Größe"},
        {"substring-after(//title, 'Ü')", "bersicht"},
        {"substring-after(//title, 'x')", ""},
        {"contains(//title, 'öß')", "true"},
        {"starts-with(//title, 'Grö')", "true"},
        {"starts-with(//title, 'Gro')", "false"},
        // Only space, tab, carriage return and line feed are XPath white space: the no-break space stays.
        {"normalize-space(//p[@id='blanks'])", "Straße\xc2\xa0und Platz"},
        {"string-length(normalize-space(//p[@id='blanks']))", "16"},
        {"concat(substring(//title, 1, 1), substring(//title, 5, 1), '·')", "Ge·"},
        {"substring('äöüßé', 1.5, 2.6)", "öüß"},
        {"substring('äöüßé', 0, 3)", "äö"},
        {"substring('äöüßé', 0 div 0, 3)", ""},
        {"substring('äöüßé', 1, 0 div 0)", ""},
        {"substring('äöüßé', -42, 1 div 0)", "äöüßé"},
        {"substring('äöüßé', -1 div 0, 1 div 0)", ""},
        {"string-length('')", "0"},
    };
    const wxString page = Fixture("characters.html");
    for (const auto& c : cases)
    {
        wxString result, error;
        const bool ok = SelectByXPath(page, wxString::FromUTF8(c.xpath), true, result, error);
        if (*c.expected == '\0')
        {
            EXPECT_FALSE(ok) << c.xpath << ": " << result.utf8_str();
            EXPECT_EQ("XML/XPath: Error obtaining result / match: Result is empty.", error) << c.xpath;
            continue;
        }
        EXPECT_TRUE(ok) << c.xpath << ": " << error.utf8_str();
        EXPECT_EQ(wxString::FromUTF8(c.expected), result)
            << c.xpath << "\n expected " << c.expected << "\n actual   " << result.utf8_str();
    }
}

// The selected text reads as the page shows it: words apart where the page
// has space between elements, none put in where it has none.
TEST_F(XPathSelectionTest, WordsReadAsThePageShowsThem)
{
    const struct
    {
        const char* xpath;
        const char* expected;
    } cases[] = {
        {"//p[@id='greeting']", "Hello World"},
        {"normalize-space(//table[@id='terms']//tr)", "x and y"},
        {"//p[@id='date']",
         "On the 12th of May, the release 4.2 ships with a much longer list of changes than any "
         "release before it."},
        {"//pre", "for fd in range(fd_low, fd_high):\n    pass"},
        {"normalize-space(//ul[@id='steps'])", "Download Install"},
        {"//ul[@id='steps']/li[2]", "Install"},
    };
    const wxString page = Fixture("spacing.html");
    for (const auto& c : cases)
    {
        wxString result, error;
        EXPECT_TRUE(SelectByXPath(page, c.xpath, true, result, error)) << c.xpath << ": " << error.utf8_str();
        EXPECT_EQ(wxString::FromUTF8(c.expected), result) << c.xpath;
    }

    // XML keeps the white space between its elements too.
    wxString result, error;
    ASSERT_TRUE(SelectByXPath("<r><a>x</a> <b>y</b></r>", "/r", false, result, error)) << error;
    EXPECT_EQ("x y", result);
}

// Custom elements are kept as inline elements; a page that Tidy still
// refuses is read by libxml2, and names Tidy's reason in the log and in the
// error of a query that fails.
TEST_F(XPathSelectionTest, CustomElementsAndRefusedPages)
{
    const struct
    {
        const char* xpath;
        const char* expected;
    } cases[] = {
        {"//relative-time/@datetime", "2024-05-01T10:00:00Z"},
        {"//div[@class='commit']", "mira committed today"},
        {"//p[@id='stars']", "412 stars"},
        {"//star-count/@value", "412"},
    };
    const wxString page = Fixture("custom-element.html");
    for (const auto& c : cases)
    {
        wxString result, error;
        EXPECT_TRUE(SelectByXPath(page, c.xpath, true, result, error)) << c.xpath << ": " << error.utf8_str();
        EXPECT_EQ(wxString::FromUTF8(c.expected), result) << c.xpath;
    }
    EXPECT_FALSE(log->Contains(kConversionWarning));

    wxString result, error;
    ASSERT_TRUE(SelectByXPath(Fixture("stray-element.html"), "//p[@id='value']", true, result, error))
        << error;
    EXPECT_EQ("Version 4.2", result);
    EXPECT_TRUE(
        log->Contains("XML/XPath: HTML Tidy refused the page (line 5 column 23 - Error: <string> is not "
                      "recognized!); it was read with libxml2's HTML parser instead.",
                      LOG_LEVEL_YELLOW));
    EXPECT_FALSE(SelectByXPath(Fixture("stray-element.html"), "//p[@id='missing']", true, result, error));
    EXPECT_TRUE(error.StartsWith("XML/XPath: Error obtaining result / match: Result is empty.")) << error;
    EXPECT_TRUE(error.EndsWith(" HTML Tidy refused the page (line 5 column 23 - Error: <string> is not "
                               "recognized!); it was read with libxml2's HTML parser instead."))
        << error;

    // Markup too deep to hand to Tidy says so.
    wxString deep;
    for (int i = 0; i < 6000; ++i)
        deep += "<div>";
    EXPECT_FALSE(SelectByXPath(deep, "//div", true, result, error));
    EXPECT_TRUE(error.EndsWith(" HTML Tidy refused the page: the markup nests deeper than 5000 levels"))
        << error;
}

// Pages with elements HTML does not have (and so HTML Tidy refuses) are read
// with libxml2's HTML parser: the unknown element stays where it stands and
// ends where a browser ends it, and the log says which reader was used.
TEST_F(XPathSelectionTest, PagesWithUnknownElementsAreReadAsABrowserReadsThem)
{
    const wxString docs =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>API</title></head><body>\n"
        "<p id=\"type\">Type: Array<string> here</p>\n"
        "<p id=\"returns\">Returns the names.</p>\n</body></html>\n";
    const wxString search =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Shop</title></head><body>\n"
        "<header><search><form action=\"/find\"><input name=\"q\"><button>Go</button>"
        "</form></search></header>\n"
        "<main><h1>Results</h1><p class=\"count\">12 results</p></main>\n</body></html>\n";
    const wxString maths =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Constants</title></head><body>\n"
        "<p id=\"pi\">&pi; is about <pi>3.14159</pi></p>\n"
        "<p id=\"see\">See <ulink url=\"https://example.org/manual\">the manual</ulink> "
        "for more.</p>\n</body></html>\n";
    const wxString office = Fixture("office-export.html");
    const struct
    {
        const char* quirk;
        const wxString& page;
        const char* xpath;
        const char* expected; // UTF-8
    } cases[] = {
        // A generic type in running text: the element ends with its paragraph.
        {"<string> in text", docs, "//p[@id='type']", "Type: Array here"},
        {"<string> in text", docs, "//p[@id='type']/string", " here"},
        {"<string> in text", docs, "count(//string)", "1"},
        {"<string> in text", docs, "//p[@id='returns']", "Returns the names."},
        {"<string> in text", docs, "//title", "API"},
        {"<string> in text", docs, "string-length(//p[@id='type'])", "16"},
        // A current HTML element that holds a form.
        {"<search>", search, "//search/form/@action", "/find"},
        {"<search>", search, "//search/form/input/@name", "q"},
        {"<search>", search, "//main/p[@class='count']", "12 results"},
        {"<search>", search, "normalize-space(//main)", "Results 12 results"},
        // Elements of other vocabularies left in a page.
        {"<pi>", maths, "//pi", "3.14159"},
        {"<pi>", maths, "//p[@id='pi']", "\xcf\x80 is about 3.14159"},
        {"<ulink>", maths, "//ulink/@url", "https://example.org/manual"},
        {"<ulink>", maths, "//p[@id='see']", "See the manual for more."},
        // A page exported from office software, with its <o:p> and conditional sections.
        {"<o:p>", office, "//p[@id='umbrella']", "129,00\xc2\xa0\xe2\x82\xac"},
        {"<o:p>", office, "//td[1]/p", "Sonnenschirm"},
        {"<o:p>", office, "//div/p[1]/b", "Preisliste Sommer"},
        {"<o:p>", office, "count(//o:p)", "5"},
        {"<o:p>", office, "namespace-uri(//o:p)", "urn:schemas-microsoft-com:office:office"},
        {"<o:p>", office, "substring-after(//p[@class='MsoListParagraph'], 'Gartenstuhl: ')",
         "49,90\xc2\xa0\xe2\x82\xac"},
        {"<o:p>", office, "starts-with(//p[@class='MsoListParagraph'], '-')", "true"},
        {"<o:p>", office, "//title", "Preisliste"},
    };
    for (const auto& c : cases)
    {
        wxString result, error;
        const bool ok = SelectByXPath(c.page, wxString::FromUTF8(c.xpath), true, result, error);
        EXPECT_TRUE(ok) << c.quirk << " " << c.xpath << ": " << error.utf8_str();
        EXPECT_EQ(wxString::FromUTF8(c.expected), result)
            << c.quirk << " " << c.xpath << "\n expected " << c.expected << "\n actual   "
            << result.utf8_str();
    }
    // Each page's line, once (the logging service drops a repeated line).
    for (const char* element : {"<string>", "<search>", "<pi>", "<o:p>"})
    {
        EXPECT_TRUE(
            log->Contains(wxString::Format("Error: %s is not recognized!", element), LOG_LEVEL_YELLOW))
            << element;
    }
    EXPECT_EQ(4u, log->Entries().size());
    for (const auto& entry : log->Entries())
    {
        EXPECT_TRUE(entry.text.StartsWith("XML/XPath: HTML Tidy refused the page (line ")) << entry.text;
        EXPECT_TRUE(entry.text.EndsWith("); it was read with libxml2's HTML parser instead.")) << entry.text;
    }

    // A query that finds nothing names both readers.
    wxString result, error;
    EXPECT_FALSE(SelectByXPath(docs, "//table", true, result, error));
    EXPECT_EQ(
        "XML/XPath: Error obtaining result / match: Result is empty. HTML Tidy refused the page (line 3 "
        "column 25 - Error: <string> is not recognized!); it was read with libxml2's HTML parser instead.",
        error)
        << error.utf8_str();
}

// A numeric reference to NUL (or to no character at all) reads as U+FFFD,
// as in a browser, whichever reader reads the page; before, Tidy's raw NUL
// cut the text and every query failed.
TEST_F(XPathSelectionTest, NumericReferencesToNoCharacterReadAsReplacementCharacter)
{
    const std::string page = "<!DOCTYPE html>\n<html><head><title>Codes</title></head><body>\n"
                             "<p id=\"a\">x&#0;y</p>\n"
                             "<p id=\"b\" title=\"a&#0;b\">x&#x0000;y</p>\n"
                             "<p id=\"c\">x&#0y &#X00;</p>\n"
                             "<p id=\"d\">x&#xD800;y&#x110000;z&#99999999999;</p>\n"
                             "<p id=\"e\">&#150;&#x80; &#65;&#x41;</p>\n"
                             "<p id=\"after\">still read</p>\n"
                             "<script>var nul = \"&#0;\";</script>\n</body></html>\n";
    const struct
    {
        const char* xpath;
        const char* expected; // UTF-8
    } cases[] = {
        {"//p[@id='a']", "x\xef\xbf\xbdy"},
        {"//p[@id='b']/@title", "a\xef\xbf\xbd"
                                "b"},
        {"//p[@id='b']", "x\xef\xbf\xbdy"},
        {"//p[@id='c']", "x\xef\xbf\xbdy \xef\xbf\xbd"},
        {"//p[@id='d']", "x\xef\xbf\xbdy\xef\xbf\xbdz\xef\xbf\xbd"},
        {"//p[@id='e']", "\xe2\x80\x93\xe2\x82\xac AA"}, // 0x80-0x9F as windows-1252
        {"//p[@id='after']", "still read"},
        {"string-length(//p[@id='a'])", "3"},
        {"contains(//script, 'nul = \"&#0;\"')", "true"}, // script text is no markup
    };
    ExpectSelectedByBothReaders(page, cases);
}

// In an attribute value a browser reads "&" before a name and "=" as it is
// written ("?q=1&not=1" is no "¬"); HTML Tidy decoded the old entity names
// without ";" there. Where a browser decodes, it still does.
TEST_F(XPathSelectionTest, AttributeValuesKeepAmpersandsAsABrowserReadsThem)
{
    const std::string page = "<!DOCTYPE html>\n<html><head><title>Links</title></head><body>\n"
                             "<a id=\"not\" href=\"/s?q=1&not=1&para=3\">search</a>\n"
                             "<a id=\"copy\" href='/l?a=1&copy=2&AMP=3&sup2=4'>list</a>\n"
                             "<a id=\"unquoted\" href=/s?q=1&not=1&lang=de>unquoted</a>\n"
                             "<a id=\"spaced\" href = \"/s?x&reg=1\">spaced</a>\n"
                             "<a id=\"escaped\" href=\"/s?a=1&amp;not=2\">escaped</a>\n"
                             "<a id=\"decoded\" title=\"&copy; 2024 &amp; a&not;=b\">decoded</a>\n"
                             "<p id=\"text\">&not;=1 &amp; &copy;</p>\n"
                             "<script>var u = \"/s?q=1&not=1\";</script>\n</body></html>\n";
    const struct
    {
        const char* xpath;
        const char* expected; // UTF-8
    } cases[] = {
        {"//a[@id='not']/@href", "/s?q=1&not=1&para=3"},
        {"//a[@id='copy']/@href", "/l?a=1&copy=2&AMP=3&sup2=4"},
        {"//a[@id='unquoted']/@href", "/s?q=1&not=1&lang=de"},
        {"//a[@id='spaced']/@href", "/s?x&reg=1"},
        {"//a[@id='escaped']/@href", "/s?a=1&not=2"},
        {"//a[@id='decoded']/@title", "\xc2\xa9 2024 & a\xc2\xac=b"},
        {"//p[@id='text']", "\xc2\xac=1 & \xc2\xa9"},
        {"contains(//script, '/s?q=1&not=1')", "true"},
        {"string-length(//a[@id='not']/@href)", "19"},
    };
    ExpectSelectedByBothReaders(page, cases);
}

// Names are matched as they are written: plain names whatever default
// namespace the document declares, prefixed names by their prefix.
TEST_F(XPathSelectionTest, NamesWithPrefixesAndNamespaces)
{
    const wxString feed = "<rss xmlns:dc=\"http://purl.org/dc/elements/1.1/\" version=\"2.0\">"
                          "<channel><item><title>First</title><dc:creator>Ana</dc:creator>"
                          "<category xml:lang=\"de\">Neu</category></item></channel></rss>";
    const wxString atom =
        "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>Entry</title></entry></feed>";
    const struct
    {
        const wxString& content;
        const char* xpath;
        const char* expected; // "" for an empty value
    } cases[] = {
        {feed, "//item/dc:creator", "Ana"},
        {feed, "name(//dc:creator)", "dc:creator"},
        {feed, "local-name(//dc:creator)", "creator"},
        {feed, "namespace-uri(//dc:creator)", "http://purl.org/dc/elements/1.1/"},
        {feed, "//category/@xml:lang", "de"},
        {feed, "count(//media:content)", "0"}, // a prefix the document does not use
        {feed, "//media:content", ""},
        {feed, "child::rss/child::channel/child::item/child::title", "First"},
        {feed, "//@version", "2.0"},
        {atom, "//entry/title", "Entry"},
        // The same names where string functions count characters.
        {feed, "substring(//item/dc:creator, 2)", "na"},
        {feed, "string-length(name(//dc:creator))", "10"},
        {feed, "substring(local-name(//dc:creator), 1, 3)", "cre"},
        {feed, "substring(namespace-uri(//dc:creator), 8, 8)", "purl.org"},
        {feed, "substring(//category/@xml:lang, 1)", "de"},
        {feed, "string-length(//media:content)", "0"},
        {feed, "substring(//media:content, 1)", ""},
        {feed, "translate(child::rss/child::channel/child::item/child::title, 'F', 'f')", "first"},
        {feed, "string-length(/rss/@*)", "3"},
        {atom, "substring(//entry/title, 1)", "Entry"},
        {atom, "substring(/feed/@xmlns, 1)", ""},
        {atom, "/feed/@xmlns", ""}, // a namespace declaration is no attribute
        {feed, "count(/rss/@*)", "1"},
    };
    for (const auto& c : cases)
    {
        wxString result, error;
        const bool ok = SelectByXPath(c.content, c.xpath, false, result, error);
        if (*c.expected == '\0')
        {
            EXPECT_FALSE(ok) << c.xpath;
            EXPECT_EQ("XML/XPath: Error obtaining result / match: Result is empty.", error) << c.xpath;
            continue;
        }
        EXPECT_TRUE(ok) << c.xpath << ": " << error.utf8_str();
        EXPECT_EQ(wxString::FromUTF8(c.expected), result) << c.xpath;
    }
}

// Well-formed XML nested far deeper than any page is queried without
// running out of stack.
TEST_F(XPathSelectionTest, DeeplyNestedXml)
{
    wxString xml;
    for (int i = 0; i < 100000; ++i)
        xml += "<a>";
    xml += "x";
    for (int i = 0; i < 100000; ++i)
        xml += "</a>";
    wxString result, error;
    ASSERT_TRUE(SelectByXPath(xml, "count(//a)", false, result, error)) << error;
    EXPECT_EQ("100000", result);
    ASSERT_TRUE(SelectByXPath(xml, "//a[not(a)]", false, result, error)) << error;
    EXPECT_EQ("x", result);
    // The copy for a string function that counts characters too.
    ASSERT_TRUE(SelectByXPath(xml, "string-length(//a[not(a)])", false, result, error)) << error;
    EXPECT_EQ("1", result);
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

    // Not well-formed either: read by libxml2 instead, which keeps the
    // unknown elements.
    EXPECT_FALSE(SelectByXPath("<page><my-widget>x</page>", "//x", true, result, error));
    EXPECT_EQ(
        "XML/XPath: Error obtaining result / match: Result is empty. HTML Tidy refused the page (line 1 "
        "column 1 - Error: <page> is not recognized!); it was read with libxml2's HTML parser instead.",
        error)
        << error.utf8_str();
    ASSERT_TRUE(SelectByXPath("<page><my-widget>x</page>", "/html/body/page/my-widget", true, result, error))
        << error;
    EXPECT_EQ("x", result);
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

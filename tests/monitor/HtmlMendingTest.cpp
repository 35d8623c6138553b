// The markup handed to the HTML readers: references a reader would read
// otherwise than a browser are mended in text and attribute values, and
// nothing else changes (scripts, styles, comments, tags, other references).
#include <gtest/gtest.h>

#include <string>

#include "HtmlMending.h"

TEST(HtmlMending, ReferencesAreMendedWhereABrowserReadsThemOtherwise)
{
    const HtmlReader tidy = HtmlReader::TIDY;
    const HtmlReader libxml2 = HtmlReader::LIBXML2;
    const struct
    {
        const char* quirk;
        HtmlReader reader;
        const char* html;
        const char* expected; // nullptr: left as it is
    } cases[] = {
        // Numeric references to no character.
        {"NUL in text", tidy, "<p>x&#0;y</p>", "<p>x&#xFFFD;y</p>"},
        {"NUL in hex without ';'", tidy, "<p>x&#x0000y</p>", "<p>x&#xFFFD;y</p>"},
        {"NUL in an attribute", tidy, "<p title='a&#0;b'>", "<p title='a&#xFFFD;b'>"},
        {"a surrogate", tidy, "&#xD800;&#57343;", "&#xFFFD;&#xFFFD;"},
        {"beyond U+10FFFF", tidy, "&#x110000;&#1114111;", "&#xFFFD;&#1114111;"},
        {"too many digits for any type", tidy, "&#99999999999999999999999;", "&#xFFFD;"},
        {"a character", tidy, "<p>&#65;&#x20AC;&#xFFFF;</p>", nullptr},
        {"no digits: no reference", tidy, "<p>&#; &#x; &#xg;</p>", nullptr},
        {"NUL after a '<' in text", tidy, "5 < 6 &#0;", "5 < 6 &#xFFFD;"},
        // An ampersand before a name and "=" in an attribute value.
        {"a query string", tidy, "<a href=\"/s?q=1&not=1&para=3\">",
         "<a href=\"/s?q=1&amp;not=1&amp;para=3\">"},
        {"single quotes", tidy, "<a href='?a&b=1'>", "<a href='?a&amp;b=1'>"},
        {"no quotes", tidy, "<a href=?a&copy=1>x", "<a href=?a&amp;copy=1>x"},
        {"blanks around '='", tidy, "<a href = \"?a&reg=1\">", "<a href = \"?a&amp;reg=1\">"},
        {"no blank before the attribute", tidy, "<a id=\"x\"href=\"?a&not=1\">",
         "<a id=\"x\"href=\"?a&amp;not=1\">"},
        {"after an attribute without a value", tidy, "<input disabled value=\"a&b=c\">",
         "<input disabled value=\"a&amp;b=c\">"},
        {"upper-case tag", tidy, "<A HREF=\"?a&AMP=1\">", "<A HREF=\"?a&amp;AMP=1\">"},
        {"references a browser decodes", tidy, "<a title=\"&copy; &amp; &not;=1 &not x&not\">", nullptr},
        {"'=' outside the value", tidy, "<a title=\"a&not\"=1>", nullptr},
        {"a name with '=' in text", tidy, "<p>&not=1</p>", nullptr},
        {"an end tag's attributes", tidy, "</a title=\"&not=1\">", nullptr},
        // Where nothing is markup.
        {"script", tidy, "<script>u = \"?a&not=1\"; n = \"&#0;\"; s = '<a href=\"&not=1\">';</script>",
         nullptr},
        {"script ends at its own end tag", tidy,
         "<SCRIPT type=x>a = '</p><a href=\"&not=1\">'</Script ><a href=\"&not=1\">",
         "<SCRIPT type=x>a = '</p><a href=\"&not=1\">'</Script ><a href=\"&amp;not=1\">"},
        {"style", tidy, "<style>a[href=\"&not=1\"]::after { content: \"&#0;\" }</style>", nullptr},
        {"unclosed script", tidy, "<script>x = \"&#0;\"", nullptr},
        {"comment", tidy, "<!-- <a href=\"&not=1\"> &#0; --><p>&#0;</p>",
         "<!-- <a href=\"&not=1\"> &#0; --><p>&#xFFFD;</p>"},
        {"doctype", tidy, "<!DOCTYPE html><p>&#0;", "<!DOCTYPE html><p>&#xFFFD;"},
        // What only libxml2 reads otherwise.
        {"0x80-0x9F for HTML Tidy", tidy, "&#150;&#x80;", nullptr},
        {"0x80-0x9F for libxml2", libxml2, "&#150;&#x80;&#x81;&#159;", "&#x2013;&#x20AC;&#x81;&#x178;"},
        // Office software's conditional sections are comments for both
        // (HTML Tidy keeps them as sections the XML reader refuses); other
        // sections only for libxml2.
        {"conditional sections for HTML Tidy", tidy, "<p><![if !supportLists]>-<![endif]>x</p>", "<p>-x</p>"},
        {"conditional sections for libxml2", libxml2, "<p><![if !supportLists]>-<![endif]>x</p>",
         "<p>-x</p>"},
        {"upper case, blanks", tidy, "<![ IF gte mso 9]>a<![ENDIF]>", "a"},
        {"no conditional section for HTML Tidy", tidy, "<p><![CDATA[x]]> <![iffy]></p>", nullptr},
        // HTML5's named references, which libxml2 does not know.
        {"HTML5 names for libxml2", libxml2, "<p title=\"&check;\">&NewLine;&ThinSpace;&fjlig;&star",
         "<p title=\"&#x2713;\">&#xA;&#x2009;&#x66;&#x6A;&star"},
        {"HTML 4 names and unknown ones", libxml2, "&amp;&copy;&nosuchname;", "&#x26;&#xA9;&nosuchname;"},
        {"HTML5 names for HTML Tidy", tidy, "<p title=\"&check;\">&NewLine;", nullptr},
        // Names for two characters, which HTML Tidy does not know either.
        {"two-character names for HTML Tidy", tidy, "<p title=\"&nvlt;\">&NotEqualTilde;&fjlig;&check;",
         "<p title=\"&#x3C;&#x20D2;\">&#x2242;&#x338;&#x66;&#x6A;&check;"},
        // An old name without ";" before more letters is read alone in text,
        // as browsers read it; in an attribute value it is no reference.
        {"old names before letters for HTML Tidy", tidy, "<p>&copy2 &notin &ampx &notit; &copy &not;</p>",
         "<p>&#xA9;2 &#xAC;in &#x26;x &#xAC;it; &copy &not;</p>"},
        {"old names for libxml2", libxml2, "<p>&copy2 &copy &AMP &not; &notit;</p>",
         "<p>&#xA9;2 &#xA9; &#x26; &#xAC; &#xAC;it;</p>"},
        {"old names in an attribute for libxml2", libxml2, "<a title=\"&copy &copyx &not=1 &lt\">",
         "<a title=\"&#xA9; &copyx &amp;not=1 &#x3C;\">"},
        {"old names in an attribute for HTML Tidy", tidy, "<a title=\"&copy &copyx\">", nullptr},
        {"the rest for libxml2", libxml2, "<p title=\"&#0;&not=1\">&#0;</p>",
         "<p title=\"&#xFFFD;&amp;not=1\">&#xFFFD;</p>"},
        {"nothing to mend for libxml2", libxml2, "<p>x</p>", nullptr},
    };
    for (const auto& c : cases)
    {
        std::string mended = "untouched";
        const bool changed = MendHtml(c.html, c.reader, mended);
        if (c.expected == nullptr)
        {
            EXPECT_FALSE(changed) << c.quirk << ": " << mended;
            EXPECT_EQ("untouched", mended) << c.quirk;
            continue;
        }
        EXPECT_TRUE(changed) << c.quirk;
        EXPECT_EQ(c.expected, mended) << c.quirk << "\n input " << c.html;
    }
}

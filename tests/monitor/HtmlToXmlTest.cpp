// HTML Tidy conversion: real-world markup becomes XML that pugixml parses,
// Tidy's refusals fall back to the input, its diagnostics never reach the
// terminal, and markup nested deep enough to overflow Tidy's stack is not
// handed to it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <pugixml.hpp>

#include "TempDir.h"
#include "XPathSelection.h"

namespace
{

// Everything written to the stderr descriptor while the function runs.
template <typename F> std::string CaptureStderr(F&& f)
{
    // Text already buffered for stderr has to go to the real descriptor first. Left in the buffer,
    // it would be flushed into the temporary file and counted as output of the function.
    std::fflush(stderr);
    // mkstemp writes the chosen name over the X's, so the template has to be a writable array. The
    // same array then names the file for unlink.
    char path[] = "/tmp/zvn-stderr-XXXXXX";
    const int fd = mkstemp(path);
    // This duplicate is the only way back to the original stderr, because the dup2 below closes
    // what descriptor 2 referred to.
    const int saved = dup(2);
    dup2(fd, 2);
    f();
    // Flushed while descriptor 2 still leads to the file. After the restore, the rest of the
    // captured text would land on the terminal and be missing from the result.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    // Descriptor 2 was a duplicate of fd and shared its file offset, which now stands behind the
    // last byte written. Without the seek the loop would read nothing.
    lseek(fd, 0, SEEK_SET);
    char buf[4096];
    ssize_t got;
    while ((got = read(fd, buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(got));
    close(fd);
    unlink(path);
    return text;
}

// Tidy's report lines ("line 1 column 8 - Error: ...", "Info: ...", "Tidy
// found ..."); other text on stderr, such as the desktop's accessibility
// warnings that a toolkit thread may print at any moment, does not count.
bool HasTidyDiagnostics(const std::string& text)
{
    for (const char* mark : {"Error:", "Warning:", "Info:", "Tidy", "line "})
    {
        if (text.find(mark) != std::string::npos)
            return true;
    }
    return false;
}

// Returns an empty string when n is zero or negative.
std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

} // namespace

TEST(HtmlToXml, RealWorldFixturesBecomeWellFormedXml)
{
    for (const char* name : {"tag_soup.html", "entities.html", "scripts.html", "xmlns.html", "nonascii.html",
                             "characters.html", "spacing.html", "custom-element.html"})
    {
        const std::string html = ReadFileBytes(TestDataPath(wxString("xpath/") + name));
        ASSERT_FALSE(html.empty()) << name;
        // Starts as true so that the check below passes only if the conversion itself cleared the
        // flag.
        bool failed = true;
        std::string xml;
        const std::string diagnostics = CaptureStderr([&] { xml = ConvertHtmlToXml(html, failed); });
        EXPECT_FALSE(failed) << name;
        EXPECT_FALSE(HasTidyDiagnostics(diagnostics)) << name << ": " << diagnostics;
        pugi::xml_document doc;
        // Parsed with pugixml's strict result check as the proof of well-formedness: an unclosed
        // or mismatched tag makes the result false, and its offset leads into the XML printed
        // after it.
        const pugi::xml_parse_result parsed = doc.load_string(xml.c_str(), pugi::parse_default);
        EXPECT_TRUE(parsed) << name << ": " << parsed.description() << " at " << parsed.offset << "\n" << xml;
    }
}

TEST(HtmlToXml, RefusedMarkupComesBackUnchangedWithoutNoise)
{
    // Several errors are joined with "; " in the order Tidy meets them, and columns count from 1:
    // in the second case "<p>" takes columns 1 to 3, so the first unknown element is reported at
    // column 4. The deep inputs get a reason that is not a Tidy message, since they are turned
    // away before Tidy runs. In the list case each pair adds two levels, 40000 in all, because a
    // new inner list keeps the outer item open.
    const struct
    {
        const char* comment;
        std::string input;
        const char* reason;
    } cases[] = {
        {"an element HTML does not have, an error for Tidy",
         "<html><body><p><string>x</string></p></body></html>",
         "line 1 column 16 - Error: <string> is not recognized!"},
        {"two such elements", "<p><string>x</string> <integer>1</integer></p>",
         "line 1 column 4 - Error: <string> is not recognized!; line 1 column 23 - Error: <integer> is not "
         "recognized!"},
        {"XML vocabulary Tidy does not know", "<?xml version=\"1.0\"?><root><a>1</a></root>",
         "line 1 column 22 - Error: <root> is not recognized!"},
        {"nesting beyond the safe limit", Repeat("<div>", 100000) + "x",
         "the markup nests deeper than 5000 levels"},
        {"inline nesting beyond the limit", Repeat("<span>", 100000) + "x",
         "the markup nests deeper than 5000 levels"},
        {"lists nested in list items", Repeat("<dl><dd>", 20000) + "x",
         "the markup nests deeper than 5000 levels"},
    };
    for (const auto& c : cases)
    {
        // The opposite start value from the fixtures test: here the conversion has to set the
        // flag.
        bool failed = false;
        std::string xml;
        std::string reason;
        const std::string diagnostics =
            CaptureStderr([&] { xml = ConvertHtmlToXml(c.input, failed, &reason); });
        EXPECT_TRUE(failed) << c.comment;
        EXPECT_EQ(c.input, xml) << c.comment;
        EXPECT_EQ(c.reason, reason) << c.comment;
        EXPECT_FALSE(HasTidyDiagnostics(diagnostics)) << c.comment << ": " << diagnostics;
    }
}

// Custom elements (names with a hyphen) are kept, inline as browsers show them.
TEST(HtmlToXml, CustomElementsAreKept)
{
    bool failed = true;
    // A sentinel: a successful conversion must leave the caller's reason alone, which an initially
    // empty string could not show.
    std::string reason = "untouched";
    const std::string xml = ConvertHtmlToXml(
        "<p>Updated <relative-time datetime=\"2024-05-01\">today</relative-time></p>", failed, &reason);
    ASSERT_FALSE(failed) << reason;
    EXPECT_EQ("untouched", reason);
    EXPECT_NE(std::string::npos,
              xml.find("<p>Updated <relative-time datetime=\"2024-05-01\">today</relative-time></p>"))
        << xml;
}

TEST(HtmlToXml, DeepButSafeNestingIsConverted)
{
    bool failed = true;
    // 4000 levels lie below the 5000 named in the refusal message, so this page has to pass
    // through Tidy and keep all its text.
    const std::string xml = ConvertHtmlToXml(Repeat("<div>", 4000) + "deep" + Repeat("</div>", 4000), failed);
    ASSERT_FALSE(failed);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    // Selects the innermost div, the only one without a div child, so the text must still sit at
    // the bottom of the chain.
    EXPECT_STREQ("deep", doc.select_node("//div[not(div)]").node().child_value());
}

TEST(HtmlToXml, TextAndPlainPagesConvert)
{
    bool failed = true;
    std::string xml = ConvertHtmlToXml("just text", failed);
    EXPECT_FALSE(failed);
    EXPECT_NE(std::string::npos, xml.find("<body>\njust text\n</body>")) << xml;

    xml = ConvertHtmlToXml("", failed); // Tidy builds an empty document
    EXPECT_FALSE(failed);
    EXPECT_NE(std::string::npos, xml.find("<body>\n</body>")) << xml;
}

TEST(HtmlToXml, NestingEstimate)
{
    // The expected number is the greatest count of elements open at one time, not the count of
    // tags: html, body and two divs give 4, three closed siblings give 1. Surplus end tags must
    // not push the count below zero, or the div after them would give less than 1. In the stray
    // "<" case "< 6" opens nothing but "a<b" does, which gives 2 with the div around it.
    const struct
    {
        const char* comment;
        std::string html;
        size_t expected;
    } cases[] = {
        {"plain nesting", "<html><body><div><div>x</div></div></body></html>", 4},
        {"closed siblings do not add up", "<div></div><div></div><div></div>", 1},
        {"upper-case names", "<DIV><Div></div></DIV>", 2},
        {"void elements", "<div><br><img src=x><hr><input></div>", 1},
        {"self-closing tags", "<div><span/><foo /></div>", 1},
        {"unclosed list items are siblings", Repeat("<li>", 500), 0},
        {"unclosed paragraphs are siblings", "<div>" + Repeat("<p>", 500) + "</div>", 1},
        {"comments hide tags", "<div><!-- <div><div><div> --></div>", 1},
        {"unterminated comment ends the scan", "<div><!-- <div><div>", 1},
        {"script text hides tags", "<script>document.write('<div><div><div>')</script><div></div>", 1},
        {"script ends only at its own end tag", "<script>x='</div><div>'</script><b>y</b>", 1},
        {"quoted '>' inside attributes", "<div title='a>b' data-x=\"<div>\"><span>x</span></div>", 2},
        {"doctype and declarations", "<!DOCTYPE html><?xml version='1.0'?><div></div>", 1},
        {"stray '<' in text", "<div>5 < 6 and a<b</div>", 2},
        {"more end tags than start tags", "</div></div><div></div>", 1},
        {"unclosed inline elements nest", Repeat("<span>", 300), 300},
    };
    // The limit passed here is far above every expected value, so it never cuts a count short.
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, EstimateHtmlNesting(c.html, 100000))
            << c.comment << ": " << c.html.substr(0, 80);

    // Stops counting just above the limit.
    EXPECT_EQ(11u, EstimateHtmlNesting(Repeat("<div>", 1000), 10));
}

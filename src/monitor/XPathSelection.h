// Selecting a text value from XML, or from HTML turned into XML, with an
// XPath 1.0 expression.
#pragma once

#include <cstddef>
#include <string>

class wxString;

// Evaluates the XPath 1.0 expression on the content (converted from HTML
// first when html is set) and gives the string value of the result: for a
// node set the text of its first node in document order. True only for a
// non-empty value; otherwise error holds the reason (followed by Tidy's, when
// Tidy refused the HTML) and result is empty.
// HTML that Tidy refuses is queried as it is when it is well-formed XML (a
// feed), else as libxml2's HTML parser reads it; a warning says which.
// Content after a NUL character is ignored. Logs, with
// "/Misc/DebugContentFilter", the value.
bool SelectByXPath(const wxString& content, const wxString& xpath, bool html, wxString& result,
                   wxString& error);

// pugixml's parse options for the XML: its defaults, and white space between
// elements kept as text of the page ("<b>Hello</b> <i>World</i>" reads
// "Hello World").
unsigned int XmlParseOptions();

// Runs HTML Tidy over UTF-8 HTML and gives well-formed XML (UTF-8). When
// Tidy cannot convert it (it refuses documents with errors), failed is set,
// the input comes back unchanged and reason (when given) tells why, in
// Tidy's words. Tidy's diagnostics are kept away from the terminal. Tidy
// sees the markup with the references it reads unlike a browser mended
// (HtmlMending.h).
//
// Tidy recurses once per nesting level (up to about 400 bytes of stack per
// level, 8 MiB overflow near 20,000 levels of some elements), so markup that
// nests deeper than kMaxHtmlNesting is not handed to it and counts as not
// convertible.
std::string ConvertHtmlToXml(const std::string& html, bool& failed, std::string* reason = nullptr);

constexpr size_t kMaxHtmlNesting = 5000;

// A quick upper estimate of how deep the elements of the markup nest, as far
// as it matters for Tidy; stops counting above the limit.
size_t EstimateHtmlNesting(const std::string& html, size_t limit);

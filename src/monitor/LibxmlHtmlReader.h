// Reading HTML that HTML Tidy refuses (elements it does not know, such as
// <string> in "Array<string>", <search> or office software's <o:p>) with
// libxml2's HTML parser, which keeps unknown elements where they stand, as
// a browser does. The result has the form of Tidy's XML, so the same XPath
// expressions find the same things: lower-case names, an html root in the
// XHTML namespace (unless the page names another), block elements and line
// breaks on lines of their own so that their words stay apart; comments,
// processing instructions and the doctype are left out.
#pragma once

#include <string>

// Reads UTF-8 HTML (the page's own charset declarations are not followed)
// and gives well-formed XML (UTF-8). False, with xml untouched, when the
// markup nests deeper than the HTML readers take (kMaxHtmlNesting) or
// libxml2 read no element.
bool ReadHtmlWithLibxml2(const std::string& html, std::string& xml);

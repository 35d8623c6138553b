// Selecting a text value from XML, or from HTML turned into XML, with an
// XPath 1.0 expression.
#pragma once

#include <string>

// Runs HTML Tidy over UTF-8 HTML and gives well-formed XML (UTF-8). When
// Tidy cannot convert it (it refuses documents with errors), failed is set
// and the input comes back unchanged. Tidy's diagnostics are kept away from
// the terminal.
std::string ConvertHtmlToXml(const std::string& html, bool& failed);

// The pages of the engine benchmarks: the same bytes for the same arguments
// on every run. An HTML page shaped like an article of a news site (menu,
// article with a price line in <div id="content">, side bar, footer), a JSON
// document with the same article and a binary file. The version changes the
// article's price, text and date, nothing else.
#pragma once

#include <cstddef>
#include <string>

namespace bench
{
std::string HtmlPage(unsigned n, unsigned version, size_t approxBytes = 12000);
std::string JsonPage(unsigned n, unsigned version);
std::string BinaryPage(unsigned n, unsigned version, size_t bytes = 4096);
// "Mon, 03 Mar 2025 08:00:00 GMT", moved on by one hour per version.
std::string LastModified(unsigned version);
} // namespace bench

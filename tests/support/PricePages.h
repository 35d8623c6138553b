// Pages of prices as shops serve them, of any length, for the tests and
// benchmarks of the checks over large pages: a JSON list and an HTML table,
// one article a line, with the kinds of text that people's rules remove or
// rewrite (dates, session codes, stock counts, links with a reference).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include <wx/string.h>

// A JSON price list of at least length characters.
inline wxString JsonPriceList(size_t length)
{
    std::string page = "{\"shop\":\"Example\",\"currency\":\"EUR\",\"articles\":[\n";
    page.reserve(length + 400);
    char line[400];
    for (unsigned i = 0; page.size() < length; ++i)
        page.append(line, static_cast<size_t>(std::snprintf(
                              line, sizeof line,
                              "  {\"sku\":\"S%06u\", \"name\":\"Article %u <b>blue</b>&nbsp;M\", "
                              "\"price\":\"%u.%02u EUR\", \"was\":\"$%u.99\", \"stock\":%u, "
                              "\"rating\":%u.%u, \"updated\":\"2024-05-%02uT10:%02u:00Z\", "
                              "\"session\":\"%08x%08x%08x%08x\", \"avail\":\"%s\"},\n",
                              i % 1000000, i, i % 900, i % 100, i % 90, i % 37, i % 5, i % 10, i % 28 + 1,
                              i % 60, i * 2654435761u, i * 40503u, i ^ 0x5bd1e995u, i * 97u,
                              i % 3 == 0 ? "Out of stock" : "In stock")));
    page += "]}\n";
    return wxString::FromUTF8(page);
}

// An HTML table of prices of at least length characters.
inline wxString HtmlPriceTable(size_t length)
{
    std::string page = "<!DOCTYPE html>\n<html><head><title>Prices</title></head><body>\n<h1>Prices</h1>\n"
                       "<table>\n<tr><th>Article</th><th>Price</th></tr>\n";
    page.reserve(length + 300);
    char line[300];
    for (unsigned i = 0; page.size() < length; ++i)
        page.append(line, static_cast<size_t>(std::snprintf(
                              line, sizeof line,
                              "<tr><td><a href=\"/article/%u?ref=%08x\">Article %u</a></td>"
                              "<td class=\"price\">%u.%02u EUR</td><td>%s</td></tr>\n",
                              i, i * 2654435761u, i, i % 900, i % 100, i % 3 == 0 ? "sold out" : "")));
    page += "</table>\n<p>Updated daily.</p>\n</body></html>\n";
    return wxString::FromUTF8(page);
}

/*
 * Builds the benchmark pages from their arguments alone, with no clock, file or state kept between
 * calls. Each page starts its own generators, and the order of draws fixes the text, so an extra
 * draw changes every word after it. The HTML and JSON pages seed the article alike and draw the
 * title first, so both carry the same title and price.
 */
#include "PageSet.h"

#include <cstdint>
#include <cstdio>

namespace bench
{
namespace
{
// Lower-case ASCII letters only: Sentence capitalises by arithmetic, and the pages insert the
// words without escaping.
const char* const kWords[] = {"market",  "city",    "council", "river",  "bridge",  "school", "winter",
                              "report",  "station", "weather", "museum", "harbour", "garden", "festival",
                              "library", "street",  "season",  "train",  "company", "review"};

// A small generator, so that the text depends on the page only.
struct Words
{
    uint32_t state;
    explicit Words(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    const char* Next()
    {
        state = state * 1664525u + 1013904223u;
        // The high bits are used because the low bits of such a generator repeat after a short
        // period.
        return kWords[(state >> 16) % (sizeof(kWords) / sizeof(kWords[0]))];
    }
    std::string Sentence(int words)
    {
        std::string text;
        for (int i = 0; i < words; ++i)
            text += std::string(i ? " " : "") + Next();
        // Needs at least one word, since an empty text has no first letter to change.
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
        return text + ".";
    }
};

std::string Price(unsigned n, unsigned version)
{
    char text[32];
    // Page 95 at version 3 costs 15.16: 10 + 5, and 116 % 100.
    std::snprintf(text, sizeof(text), "%u.%02u", 10 + n % 90, (version * 7 + n) % 100);
    return text;
}
} // namespace

std::string LastModified(unsigned version)
{
    char text[64];
    // Version 30 gives 04 Mar, 06:00; the day stays within March up to version 695.
    std::snprintf(text, sizeof(text), "Mon, %02u Mar 2025 %02u:00:00 GMT", 3 + version / 24, version % 24);
    return text;
}

std::string HtmlPage(unsigned n, unsigned version, size_t approxBytes)
{
    Words site(1);
    // Page 1 at version 1000 would share its seed with page 2 at version 0.
    Words article(n * 1000 + version);
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Article " +
                       std::to_string(n) +
                       "</title><link rel=\"stylesheet\" href=\"/site.css\"></head><body>\n";
    page += "<nav><ul>";
    for (int i = 0; i < 12; ++i)
        page += std::string("<li><a href=\"/section/") + site.Next() + "\">" + site.Next() + "</a></li>";
    page += "</ul></nav>\n<div id=\"content\"><h1>" + article.Sentence(6) +
            "</h1>\n<p class=\"date\">Version " + std::to_string(version) +
            "</p>\n<p>Price: " + Price(n, version) + " EUR</p>\n";
    for (int i = 0; i < 4; ++i)
        page += "<p>" + article.Sentence(30) + "</p>\n";
    page += "</div>\n<aside><h2>More</h2><ul>";
    Words filler(n + 7);
    // Adding 200 on the left avoids the unsigned wrap that subtracting it from a small approxBytes
    // would cause.
    while (page.size() + 200 < approxBytes)
        page +=
            "<li><a href=\"/more/" + std::to_string(page.size()) + "\">" + filler.Sentence(8) + "</a></li>\n";
    page += "</ul></aside>\n<footer><p>&copy; 2025 Example News</p></footer>\n</body></html>\n";
    return page;
}

std::string JsonPage(unsigned n, unsigned version)
{
    Words article(n * 1000 + version);
    std::string json = "{\"article\":{\"id\":" + std::to_string(n) + ",\"title\":\"" + article.Sentence(6) +
                       "\",\"price\":\"" + Price(n, version) + "\",\"tags\":[";
    for (int i = 0; i < 4; ++i)
        json += std::string(i ? "," : "") + "\"" + article.Next() + "\"";
    json += "],\"body\":\"" + article.Sentence(60) + "\"},\"meta\":{\"served\":\"static\"}}";
    return json;
}

std::string BinaryPage(unsigned n, unsigned version, size_t bytes)
{
    // The explicit length keeps the zero bytes, where a plain C string would end; fewer than 16
    // bytes are never returned.
    std::string data = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    uint32_t x = n * 2654435761u + version * 40503u + 1;
    while (data.size() < bytes)
    {
        x = x * 1664525u + 1013904223u;
        data.push_back(static_cast<char>(x >> 24));
    }
    return data;
}
} // namespace bench

// Pages as the program meets them, of any length, for the tests and the
// benchmark of the expressions people write (tests/data/regex/ordinary.tsv):
// a shop listing, a log, a JSON list and a German page. Each is framed as a
// page of its kind is served, with what the corpus selects (a title, a
// heading, the body and a main part, a price table, a total, a JSON price
// and text, a German price, lines that the line filters keep), and filled
// with its kind of lines (articles,
// log lines, records, paragraphs) up to the length asked for; the fill sits
// inside the main part, so that "anything up to a closing tag" spans the page.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include <wx/string.h>

enum class OrdinaryPage
{
    SHOP,
    LOG,
    JSON,
    GERMAN,
};

inline const char* OrdinaryPageName(OrdinaryPage kind)
{
    switch (kind)
    {
    case OrdinaryPage::SHOP:
        return "shop listing";
    case OrdinaryPage::LOG:
        return "log";
    case OrdinaryPage::JSON:
        return "JSON list";
    case OrdinaryPage::GERMAN:
        return "German page";
    }
    return "";
}

namespace ordinary_pages
{
// One line of the fill for the n-th article, entry or paragraph.
inline std::string FillLine(OrdinaryPage kind, unsigned n)
{
    static const char* const words[] = {"sale",   "offer", "new",  "limited", "free",  "special",
                                        "coupon", "deal",  "gift", "bonus",   "cheap", "bargain"};
    static const char* const levels[] = {"INFO", "DEBUG", "INFO", "WARN", "INFO", "ERROR", "TRACE", "INFO"};
    static const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const monate[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                         "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    static const char* const tage[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
    char line[700];
    int length = 0;
    switch (kind)
    {
    case OrdinaryPage::SHOP:
        length = std::snprintf(
            line, sizeof line,
            "<div class=\"product\" data-id=\"%u\" data-track=\"p%08x\"><a href=\"/p/%u?sid=%08x&amp;utm_source=mail\">"
            "Article %u &ndash; %s %s</a> <span class=\"price\">%u.%03u,%02u&nbsp;€</span> <s>$%u,%03u.99</s> "
            "<time datetime=\"2024-%02u-%02uT%02u:%02u:00Z\">%s, %s %u, 2024</time> %u views, %u comments "
            "(%s) <!-- rendered in %u ms --></div>\n",
            n, n * 2654435761u, n, n * 40503u, n, words[n % 12], words[(n / 12) % 12], n % 9 + 1, n % 1000,
            n % 100, n % 9 + 1, n % 1000, n % 12 + 1, n % 28 + 1, n % 24, n % 60, days[n % 7], months[n % 12],
            n % 28 + 1, n % 5000, n % 70, n % 4 == 0 ? "sold out" : "in stock", n % 300);
        break;
    case OrdinaryPage::LOG:
        length = std::snprintf(
            line, sizeof line,
            "2024-%02u-%02u %02u:%02u:%02u.%03u [%s] worker-%u: request %08x for /api/v1/items/%u took %u ms "
            "(user=u%u@example.com, session=%08x%08x) %s\n",
            n % 12 + 1, n % 28 + 1, n % 24, n % 60, (n * 7) % 60, n % 1000, levels[n % 8], n % 16, n * 2654435761u,
            n, n % 900, n % 5000, n * 40503u, n ^ 0x5bd1e995u,
            n % 8 == 5   ? "failed: connection refused"
            : n % 8 == 3 ? "slow response, retrying"
                         : "ok");
        break;
    case OrdinaryPage::JSON:
        length = std::snprintf(
            line, sizeof line,
            "  {\"id\":\"%08x-%04x-4%03x-a%03x-%08x%04x\", \"sku\":\"S%06u\", \"name\":\"Article %u \\\"%s\\\"\", "
            "\"price\":\"%u.%02u\", \"currency\":\"EUR\", \"stock\":%u, \"updated\":\"2024-05-%02uT10:%02u:00Z\", "
            "\"text\":\"Line one\\nline two with a \\\\ and a \\\"quote\\\"\", \"tags\":[\"%s\",\"%s\"]},\n",
            n * 2654435761u, n % 65536, n % 4096, n % 4096, n * 40503u, n % 65536, n % 1000000, n, words[n % 12],
            n % 900, n % 100, n % 50, n % 28 + 1, n % 60, words[(n / 3) % 12], n % 2 == 0 ? "hot" : "new");
        break;
    case OrdinaryPage::GERMAN:
        length = std::snprintf(
            line, sizeof line,
            "<p>%s, %u. %s 2024: Die Größe des Angebots ändert sich täglich. Preis: %u.%03u,%02u € (Stand: %02u.%02u.2024, "
            "%02u:%02u Uhr), vor %u Stunden aktualisiert. Straße %u, %05u Köln. Nur noch %u Stück vorrätig &ndash; "
            "jetzt %s!</p>\n",
            tage[n % 7], n % 28 + 1, monate[n % 12], n % 9 + 1, n % 1000, n % 100, n % 28 + 1, n % 12 + 1, n % 24,
            n % 60, n % 23 + 1, n % 200, 10000 + n % 89999, n % 30, n % 3 == 0 ? "reduziert" : "versandkostenfrei");
        break;
    }
    return std::string(line, static_cast<size_t>(length));
}
} // namespace ordinary_pages

// A page of the kind of at least length characters.
inline wxString MakeOrdinaryPage(OrdinaryPage kind, size_t length)
{
    std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Example page</title>\n"
        "<script>var csrf=\"a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d6\"; window.token = 'q9w8e7r6t5y4u3i2o1p0';</script>\n"
        "<style>body { font: 12px sans-serif; }</style>\n</head>\n<body>\n<h1>Example page</h1>\n"
        "<p>Last updated: Monday, 5 February 2024 10:15 &middot; Visitors: 12,345</p>\n"
        "<table class=\"prices\"><tr><td>Total: 1234 EUR</td><td>$1,234.56</td><td>Preis: 1.234,56 €</td></tr></table>\n"
        "<pre>{\"price\":\"19.99\", \"total\": 42, \"body\":\"A \\\"quoted\\\" word and a \\\\ backslash\"}</pre>\n"
        // Lines that the corpus's line filters keep.
        "<div class=\"product\">Notice: [WARN] an error, a warning, Preis: 1,00 € (price)</div>\n"
        "2024-01-01 00:00:00 [INFO] page served\n"
        "<main>\n";
    page.reserve(length + 1000);
    for (unsigned n = 0; page.size() < length; ++n)
        page += ordinary_pages::FillLine(kind, n);
    page += "</main>\n<footer><p>&copy; 2024 Example &amp; Co. (Stand: 01.02.2024)</p></footer>\n</body></html>\n";
    return wxString::FromUTF8(page);
}

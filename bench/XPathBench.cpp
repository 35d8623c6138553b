// XPath selection on a 1 MiB page shaped like a shop's category page:
// HTML Tidy's conversion (and the mending of the markup before it),
// pugixml's parse and query and, for an expression whose string functions
// count characters, the copy of the tree that libxml2 queries and its
// query; alone and together. Also libxml2's reading of a page Tidy refuses.
#include <benchmark/benchmark.h>

#include <string>

#include <pugixml.hpp>
#include <wx/init.h>
#include <wx/string.h>

#include "HtmlMending.h"
#include "LibxmlHtmlReader.h"
#include "XPathDocument.h"
#include "XPathSelection.h"

namespace
{

// Head with styles and scripts, a navigation list, then product cards with
// entities, non-ASCII text, unquoted attributes and unclosed paragraphs and
// list items, until the page reaches the size.
std::string MakeShopPage(size_t targetBytes)
{
    std::string page = "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta "
                       "charset=\"utf-8\">\n<title>Kaffeem\xc3\xbchlen &amp; "
                       "Zubeh\xc3\xb6r</title>\n<link rel=stylesheet href=/css/site.css>\n<style>.product > "
                       "h2 { font-size: 1.2em }"
                       "</style>\n<script>window.dataLayer = window.dataLayer || []; if (a < b && c) { "
                       "track('view'); }</script>\n"
                       "</head>\n<body class=category>\n<div id=nav><ul>";
    for (int i = 0; i < 40; ++i)
        page += "<li><a href=/c/" + std::to_string(i) + ">Kategorie " + std::to_string(i) + "</a>";
    page += "</ul></div>\n<div id=products>\n";
    for (int i = 0; page.size() < targetBytes; ++i)
    {
        const std::string n = std::to_string(i);
        page +=
            "<div class=product id=p" + n + " data-sku='SKU-" + n + "'>\n<h2><a href=\"/p/" + n +
            "?ref=list&amp;pos=" + n + "\">Caf\xc3\xa9 M\xc3\xbchle Modell " + n + "</a></h2>\n" +
            "<img src=/img/" + n + ".jpg alt=\"Modell " + n + "\">\n<span class=price>" +
            std::to_string(10 + i % 90) + ",99&nbsp;&euro;</span>\n<p>Kegelmahlwerk aus Edelstahl, " +
            "stufenlos einstellbar &ndash; ideal f\xc3\xbcr Espresso<br>\n<p>Lieferzeit: 2&ndash;3 Tage\n" +
            "<ul class=features><li>Gewicht " + std::to_string(i % 5 + 1) + " kg<li>Farbe schwarz</ul>\n" +
            "<script>track('impression', " + n + ");</script>\n</div>\n";
    }
    page += "</div>\n<div id=footer>&copy; 2024 Kaffeehaus</div>\n</body>\n</html>\n";
    return page;
}

const std::string& XPathPage()
{
    static const std::string page = MakeShopPage(1u << 20);
    return page;
}

const std::string& ConvertedPage()
{
    static const std::string xml = []
    {
        bool failed = false;
        std::string converted = ConvertHtmlToXml(XPathPage(), failed);
        return failed ? std::string() : converted;
    }();
    return xml;
}

const char* const kQuery = "//div[@id='p1500']/span[@class='price']";
// The same, by libxml2: substring counts characters.
const char* const kCharacterQuery = "substring(//div[@id='p1500']/span[@class='price'], 1, 5)";

} // namespace

static void BM_HtmlToXml1MiB(benchmark::State& state)
{
    for (auto _ : state)
    {
        bool failed = false;
        benchmark::DoNotOptimize(ConvertHtmlToXml(XPathPage(), failed));
        if (failed)
            state.SkipWithError("Tidy refused the page");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(XPathPage().size()));
}
BENCHMARK(BM_HtmlToXml1MiB)->Unit(benchmark::kMillisecond);

// The markup's mending before Tidy: 0 the page as it is (nothing to mend,
// found by a look at its references), 1 the page with bare "&" in its links'
// query strings (the whole markup scanned and copied).
static void BM_HtmlMending1MiB(benchmark::State& state)
{
    std::string page = XPathPage();
    if (state.range(0) == 1)
    {
        for (size_t at = page.find("&amp;pos="); at != std::string::npos; at = page.find("&amp;pos=", at))
            page.erase(at + 1, 4);
    }
    for (auto _ : state)
    {
        std::string mended;
        benchmark::DoNotOptimize(MendHtml(page, HtmlReader::TIDY, mended));
        benchmark::DoNotOptimize(mended);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_HtmlMending1MiB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// libxml2's reading of the same page, as for a page that Tidy refuses.
static void BM_HtmlReadByLibxml21MiB(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::string xml;
        if (!ReadHtmlWithLibxml2(XPathPage(), xml))
            state.SkipWithError("libxml2 read no element");
        benchmark::DoNotOptimize(xml);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(XPathPage().size()));
}
BENCHMARK(BM_HtmlReadByLibxml21MiB)->Unit(benchmark::kMillisecond);

static void BM_XmlParse1MiB(benchmark::State& state)
{
    const std::string& xml = ConvertedPage();
    for (auto _ : state)
    {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_string(xml.c_str(), XmlParseOptions()));
    }
}
BENCHMARK(BM_XmlParse1MiB)->Unit(benchmark::kMillisecond);

static void BM_XPathQuery1MiB(benchmark::State& state)
{
    pugi::xml_document doc;
    doc.load_string(ConvertedPage().c_str(), XmlParseOptions());
    const pugi::xpath_query query(kQuery);
    for (auto _ : state)
        benchmark::DoNotOptimize(query.evaluate_string(doc));
}
BENCHMARK(BM_XPathQuery1MiB)->Unit(benchmark::kMillisecond);

// The copy of the tree that an expression counting characters is evaluated on.
static void BM_XPathDocument1MiB(benchmark::State& state)
{
    pugi::xml_document doc;
    doc.load_string(ConvertedPage().c_str(), XmlParseOptions());
    for (auto _ : state)
    {
        const XPathDocument document(doc);
        benchmark::DoNotOptimize(&document);
    }
}
BENCHMARK(BM_XPathDocument1MiB)->Unit(benchmark::kMillisecond);

static void BM_XPathQueryByCharacters1MiB(benchmark::State& state)
{
    pugi::xml_document doc;
    doc.load_string(ConvertedPage().c_str(), XmlParseOptions());
    const XPathDocument document(doc);
    std::string value, error;
    long offset = 0;
    for (auto _ : state)
    {
        document.EvaluateString(kCharacterQuery, value, error, offset);
        benchmark::DoNotOptimize(value);
    }
    if (value.empty())
        state.SkipWithError("the query found nothing");
}
BENCHMARK(BM_XPathQueryByCharacters1MiB)->Unit(benchmark::kMillisecond);

// Everything one selection on HTML does: convert, parse, compile, evaluate.
static void BM_XPathSelectionFromHtml1MiB(benchmark::State& state)
{
    std::string value;
    for (auto _ : state)
    {
        bool failed = false;
        const std::string xml = ConvertHtmlToXml(XPathPage(), failed);
        pugi::xml_document doc;
        doc.load_string(xml.c_str(), XmlParseOptions());
        value = pugi::xpath_query(kQuery).evaluate_string(doc);
    }
    if (value.empty())
        state.SkipWithError("the query found nothing");
}
BENCHMARK(BM_XPathSelectionFromHtml1MiB)->Unit(benchmark::kMillisecond);

// The content function as the pipeline calls it, from the wide string on,
// with a plain path and with a string function that counts characters.
static void BM_SelectByXPathHtml1MiB(benchmark::State& state)
{
    // The settings store behind the debug switch needs the toolkit started.
    static wxInitializer toolkit;
    const wxString content = wxString::FromUTF8(XPathPage().data(), XPathPage().size());
    const char* const query = state.range(0) == 0 ? kQuery : kCharacterQuery;
    wxString result, error;
    for (auto _ : state)
    {
        if (!SelectByXPath(content, query, true, result, error))
            state.SkipWithError("the selection failed");
    }
    state.SetLabel(query);
}
BENCHMARK(BM_SelectByXPathHtml1MiB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

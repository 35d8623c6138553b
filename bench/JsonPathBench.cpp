// JSONPath over a 5 MiB document shaped like a shop's product feed.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>
#include <wx/init.h>
#include <wx/string.h>

#include "JsonPath.h"
#include "JsonSelection.h"

namespace
{

// A product feed of about the given size: nested objects, arrays, strings
// with non-ASCII text, integers and fractions.
std::string MakeProductFeed(size_t targetBytes)
{
    nlohmann::json products = nlohmann::json::array();
    std::string text;
    // The size test sees only the text of the last dump, which is renewed after every 500
    // products. Dumping after each one would make the generation quadratic. The feed thus holds a
    // multiple of 500 products and may exceed the target.
    for (int i = 0; text.size() < targetBytes; ++i)
    {
        nlohmann::json reviews = nlohmann::json::array();
        // Products have 0 to 3 reviews in turn. Product 6 gets two, rated (6 + 0) % 5 + 1 = 2 and
        // (6 + 1) % 5 + 1 = 3.
        for (int r = 0; r < i % 4; ++r)
            reviews.push_back(
                {{"rating", (i + r) % 5 + 1}, {"text", "Sehr gut, schnelle Lieferung \u2013 gerne wieder"}});
        products.push_back({{"id", i},
                            {"sku", "SKU-" + std::to_string(100000 + i)},
                            {"name", "Caf\u00e9 grinder model " + std::to_string(i)},
                            {"price", (i % 997) / 10.0 + 0.99},
                            {"currency", "EUR"},
                            {"tags", {"kitchen", i % 2 ? "sale" : "new", "coffee"}},
                            {"stock", {{"warehouse", i % 7}, {"store", i % 3}, {"available", i % 5 != 0}}},
                            {"reviews", reviews}});
        if (i % 500 == 499)
            text = nlohmann::json{{"store", {{"name", "Kaffeehaus"}, {"products", products}}}}.dump();
    }
    return text;
}

const nlohmann::json& Feed()
{
    // Generated and parsed on the first call only, then shared read-only by the queries.
    static const nlohmann::json doc = nlohmann::json::parse(MakeProductFeed(5u << 20));
    return doc;
}

void RunQuery(benchmark::State& state, const char* path)
{
    // Fetched before the loop, so the first query benchmark does not count the building of the
    // feed.
    const nlohmann::json& doc = Feed();
    size_t matches = 0;
    for (auto _ : state)
    {
        const JsonPathResult r = JsonPathQuery(doc, path);
        if (!r.ok)
        {
            state.SkipWithError(r.error.message.c_str());
            // SkipWithError does not leave a range-based loop by itself.
            break;
        }
        matches = r.values.size();
        benchmark::DoNotOptimize(r.values.data());
    }
    state.counters["matches"] = static_cast<double>(matches);
}

} // namespace

static void BM_JsonParse5MiB(benchmark::State& state)
{
    // The text is made outside the loop, so only the parsing is timed.
    const std::string text = MakeProductFeed(5u << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonParse5MiB)->Unit(benchmark::kMillisecond);

static void BM_JsonPathSingleValue(benchmark::State& state)
{
    // The feed must hold more than 12,000 products for this index to exist; a smaller target size
    // would leave nothing to select.
    RunQuery(state, "$.store.products.12000.price");
}
BENCHMARK(BM_JsonPathSingleValue)->Unit(benchmark::kMicrosecond);

static void BM_JsonPathFilter(benchmark::State& state)
{
    // Prices run from 0.99 to 100.59 and are below 10 while i % 997 is at most 90 (9.99). Every
    // fifth product is unavailable, so about 7 in 100 match.
    RunQuery(state, "$.store.products[?@.price < 10 && @.stock.available == true].sku");
}
BENCHMARK(BM_JsonPathFilter)->Unit(benchmark::kMillisecond);

static void BM_JsonPathDescendant(benchmark::State& state)
{
    // The descendant step has to visit the whole document. Four successive products have 0 + 1 + 2
    // + 3 = 6 ratings to find.
    RunQuery(state, "$..reviews[*].rating");
}
BENCHMARK(BM_JsonPathDescendant)->Unit(benchmark::kMillisecond);

static void BM_JsonPathRegexFilter(benchmark::State& state)
{
    // match() must cover the whole string, so ids 1000 to 1999 qualify, while 10000 fails on its
    // fifth digit.
    RunQuery(state, "$.store.products[?match(@.name, '.*model 1[0-9]{3}')].id");
}
BENCHMARK(BM_JsonPathRegexFilter)->Unit(benchmark::kMillisecond);

// The content function as the pipeline calls it: conversion, parse, query, text.
static void BM_SelectByJsonPath5MiB(benchmark::State& state)
{
    // The settings store behind the debug switch needs the toolkit started.
    static wxInitializer toolkit;
    const std::string text = MakeProductFeed(5u << 20);
    // Done once before timing; the loop measures SelectByJson alone, which receives the document
    // as text and so cannot reuse a parsed one from here.
    const wxString content = wxString::FromUTF8(text.data(), text.size());
    wxString result, error;
    for (auto _ : state)
    {
        if (!SelectByJson(content, "$.store.products.12000.sku", false, result, error))
            state.SkipWithError("the selection failed");
    }
}
BENCHMARK(BM_SelectByJsonPath5MiB)->Unit(benchmark::kMillisecond);

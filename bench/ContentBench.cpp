// Speed of the text conversion of downloads and of the content functions on
// pages of typical and large size. Everything here must stay linear in the
// length of the page.
#include <benchmark/benchmark.h>

#include <string>

#include <wx/strconv.h>

#include "EncodingDet.h"
#include "TextFunctions.h"

namespace
{
// The literals are UTF-8 in all three entries; the charset in brackets is the one MakePage encodes
// the line into. Entry i goes with kCharsets[i], so both arrays must keep the same order and
// length.
const char* const kProse[] = {
    // 0: French (UTF-8 page)
    "Le march\xC3\xA9 couvert de la vieille ville ouvre ses portes bien avant l'aube. Les mara\xC3\xAE"
    "chers "
    "arrivent des villages voisins avec leurs camionnettes charg\xC3\xA9"
    "es de poireaux et de fromages.\n",
    // 1: Russian (windows-1251 page)
    "\xD0\x9D\xD0\xB0\xD1\x88 \xD0\xB4\xD0\xBE\xD0\xBC \xD1\x81\xD1\x82\xD0\xBE\xD1\x8F\xD0\xBB "
    "\xD0\xBD\xD0\xB0 "
    "\xD0\xBA\xD1\x80\xD0\xB0\xD1\x8E \xD0\xBF\xD0\xBE\xD1\x81\xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0, \xD1\x83 "
    "\xD1\x81\xD0\xB0\xD0\xBC\xD0\xBE\xD0\xB9 \xD0\xBE\xD0\xBF\xD1\x83\xD1\x88\xD0\xBA\xD0\xB8 "
    "\xD1\x80\xD0\xBE\xD1\x89\xD0\xB8.\n",
    // 2: Japanese (Shift_JIS page)
    "\xE7\xA7\x81\xE3\x81\xAE\xE7\x94\x9F\xE3\x81\xBE\xE3\x82\x8C\xE3\x81\x9F\xE7\x94\xBA\xE3\x81\xAF\xE3\x80"
    "\x81"
    "\xE5\xB1\xB1\xE3\x81\xA8\xE6\xB5\xB7\xE3\x81\xAB\xE6\x8C\x9F\xE3\x81\xBE\xE3\x82\x8C\xE3\x81\x9F\xE5\xB0"
    "\x8F"
    "\xE3\x81\x95\xE3\x81\xAA\xE6\xB8\xAF\xE7\x94\xBA\xE3\x81\xA7\xE3\x81\x99\xE3\x80\x82\n",
};
const char* const kCharsets[] = {"UTF-8", "WINDOWS-1251", "SHIFT_JIS"};

// An HTML page of about size bytes in the charset of the kind.
std::string MakePage(size_t size, int kind)
{
    const wxString line = wxString::FromUTF8(kProse[kind]);
    wxCSConv conv(kCharsets[kind]);
    size_t length = 0;
    // The length is passed both ways because the bytes are copied by count into the paragraph, not
    // up to a terminator.
    const wxCharBuffer encoded = conv.cWC2MB(line.wc_str(), line.length(), &length);
    const std::string paragraph = "<p>" + std::string(encoded.data(), length) + "</p>\n";
    std::string page = "<html><head><title>Page</title></head><body>\n";
    // Only whole paragraphs are added, so no multi-byte character is cut in half. The loop stops
    // while the page is still shorter than size, and the 15 closing bytes can then take it at most
    // 14 bytes past size.
    while (page.size() + paragraph.size() < size)
        page += paragraph;
    return page + "</body></html>\n";
}

// About size characters of markup-heavy text with numbers and white space.
wxString MakeText(size_t size)
{
    const wxString block =
        L"<tr>\t<td class=\"n\">  1234 </td>\r\n\r\n   <td>caf\u00e9 price: 42 EUR</td>  </tr>\n";
    wxString text;
    // The loop below stops at the first length of at least size, which overshoots by less than one
    // block. Reserving one block more than size therefore avoids any reallocation.
    text.reserve(size + block.length());
    while (text.length() < size)
        text += block;
    return text;
}
} // namespace

static void BM_ConvertWithDetection(benchmark::State& state)
{
    const std::string page = MakePage(static_cast<size_t>(state.range(0)), static_cast<int>(state.range(1)));
    // Built once, outside the timed loop, so the figures hold conversion only.
    const EncodingDet converter;
    for (auto _ : state)
    {
        // The outputs start afresh in every iteration, so a result left by the previous one cannot
        // pass the check below.
        int flags = 0;
        bool binary = false;
        wxString log;
        const wxString text =
            converter.Convert(page.data(), page.size(), "http://127.0.0.1/", "", flags, binary, log);
        // Both a non-empty text and flags equal to 4 are required; otherwise the case is reported
        // as an error instead of a speed.
        if (text.empty() || flags != 4)
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(text.wx_str());
    }
    // Throughput counts the encoded input bytes. The same prose has different lengths in different
    // charsets, so the characters per second differ from case to case even at equal byte rates.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
    state.SetLabel(kCharsets[state.range(1)]);
}
// The first argument is the page size and the second the index into kProse and kCharsets, which
// gives six cases. A new charset needs an entry in both arrays and its index here.
BENCHMARK(BM_ConvertWithDetection)
    ->ArgsProduct({{1 << 20, 10 << 20}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);
// A UTF-8 page near the download cap of 64 MiB (its peak memory: run this case
// alone under GNU time).
BENCHMARK(BM_ConvertWithDetection)->Args({50 << 20, 0})->Iterations(3)->Unit(benchmark::kMillisecond);

// Pages without a label in the multi-byte encodings, whole or with one stray
// Latin-1 byte in the middle (which makes the conversion decode around it).
static void BM_ConvertMultiByte(benchmark::State& state)
{
    // Each line is held as UTF-8 and encoded into its charset below, before timing starts. The
    // second benchmark argument indexes this table, so its order must agree with the values 0 to 4
    // in the registration.
    static const struct
    {
        const char* charset;
        const char* line; // UTF-8
    } kPages[] = {
        {"SHIFT_JIS",
         "\xE7\xA7\x81\xE3\x81\xAE\xE7\x94\x9F\xE3\x81\xBE\xE3\x82\x8C\xE3\x81\x9F\xE7\x94\xBA\xE3\x81"
         "\xAF\xE3\x80\x81\xE5\xB1\xB1\xE3\x81\xA8\xE6\xB5\xB7\xE3\x81\xAB\xE6\x8C\x9F\xE3\x81\xBE\xE3\x82"
         "\x8C\xE3\x81\x9F\xE5\xB0\x8F\xE3\x81\x95\xE3\x81\xAA\xE6\xB8\xAF\xE7\x94\xBA\xE3\x81\xA7\xE3"
         "\x81\x99\xE3\x80\x82"},
        {"EUC-JP",
         "\xE7\xA7\x81\xE3\x81\xAE\xE7\x94\x9F\xE3\x81\xBE\xE3\x82\x8C\xE3\x81\x9F\xE7\x94\xBA\xE3\x81"
         "\xAF\xE3\x80\x81\xE5\xB1\xB1\xE3\x81\xA8\xE6\xB5\xB7\xE3\x81\xAB\xE6\x8C\x9F\xE3\x81\xBE\xE3\x82"
         "\x8C\xE3\x81\x9F\xE5\xB0\x8F\xE3\x81\x95\xE3\x81\xAA\xE6\xB8\xAF\xE7\x94\xBA\xE3\x81\xA7\xE3"
         "\x81\x99\xE3\x80\x82"},
        {"EUC-KR",
         "\xEC\x9A\xB0\xEB\xA6\xAC \xEB\x8F\x99\xEB\x84\xA4\xEC\x97\x90\xEB\x8A\x94 \xEC\x98\xA4\xEB"
         "\x9E\x98\xEB\x90\x9C \xEC\x8B\x9C\xEC\x9E\xA5\xEC\x9D\xB4 \xED\x95\x98\xEB\x82\x98 \xEC\x9E\x88"
         "\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4."},
        {"BIG5",
         "\xE6\x88\x91\xE5\xB0\x8F\xE6\x99\x82\xE5\x80\x99\xE4\xBD\x8F\xE5\x9C\xA8\xE4\xB8\x80\xE5"
         "\x80\x8B\xE9\x9D\xA0\xE8\xBF\x91\xE6\xB2\xB3\xE9\x82\x8A\xE7\x9A\x84\xE5\xB0\x8F\xE9\x8E\xAE"
         "\xE3\x80\x82"},
        {"GB18030", "\xE6\x88\x91\xE7\x9A\x84\xE5\xAE\xB6\xE4\xB9\xA1\xE5\x9C\xA8\xE5\x8D\x97\xE6\x96\xB9\xE3"
                    "\x80\x82"},
    };
    const auto& page = kPages[state.range(1)];
    const wxString line = wxString::FromUTF8(page.line);
    wxCSConv conv(page.charset);
    size_t length = 0;
    const wxCharBuffer encoded = conv.cWC2MB(line.wc_str(), line.length(), &length);
    const std::string paragraph = "<p>" + std::string(encoded.data(), length) + "</p>\n";
    std::string bytes = "<html><head><title>Page</title></head><body>\n";
    while (bytes.size() + paragraph.size() < static_cast<size_t>(state.range(0)))
        bytes += paragraph;
    bytes += "</body></html>\n";
    // Searching for the next paragraph start from the middle puts the extra line between two
    // paragraphs, never inside a multi-byte character. The byte E9 is followed by a space, so it
    // stands alone.
    if (state.range(2) != 0)
        bytes.insert(bytes.find("<p>", bytes.size() / 2), "<p>Caf\xE9 au lait</p>\n");
    const EncodingDet converter;
    for (auto _ : state)
    {
        int flags = 0;
        bool binary = false;
        wxString log;
        const wxString text =
            converter.Convert(bytes.data(), bytes.size(), "http://127.0.0.1/", "", flags, binary, log);
        // The last condition guards the stray byte case: an e with acute accent in the text would
        // mean that E9 was read as Latin-1 instead of being decoded around.
        if (text.empty() || flags != 4 || text.Contains(wxString::FromUTF8("\xC3\xA9")))
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(text.wx_str());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.SetLabel(std::string(page.charset) + (state.range(2) != 0 ? ", one stray byte" : ""));
}
// Size, index into kPages and stray byte switch: 2 x 5 x 2 gives 20 cases.
BENCHMARK(BM_ConvertMultiByte)
    ->ArgsProduct({{1 << 20, 10 << 20}, {0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

static void BM_SelectByRegEx(benchmark::State& state)
{
    wxString text = MakeText(static_cast<size_t>(state.range(0)));
    // The generated blocks hold no "Total:", so the only match lies at the very end and the search
    // has to pass over the whole text first.
    text += "<span id=\"total\">Total: 9876</span>";
    const RegExOptions options;
    for (auto _ : state)
    {
        wxString result;
        wxString error;
        size_t start = 0;
        size_t length = 0;
        if (!SelectByRegEx(text, "Total: ([0-9]+)", result, start, length, error, options))
            state.SkipWithError("no selection");
    }
    // length() counts characters, so the rate here is in characters, with the accented letter of
    // each block counted as one.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.length()));
}
BENCHMARK(BM_SelectByRegEx)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

static void BM_ReplaceByRegEx(benchmark::State& state)
{
    const wxString text = MakeText(static_cast<size_t>(state.range(0)));
    // Patterns and replacements are paired by index. Each block of the text has two numbers (1234
    // and 42) and six tags. It has no letter x, so "x*" matches only empty strings, which tests
    // that the replacement moves on after a match of length zero.
    const char* const patterns[] = {"[0-9]+", "<[^>]*>", "x*"};
    const char* const replacements[] = {"#", "", "-"};
    const int which = static_cast<int>(state.range(1));
    const RegExOptions options;
    int count = 0;
    for (auto _ : state)
    {
        // The replacement changes its argument, so each iteration needs the original text again.
        // The copy is part of the measured time.
        wxString content = text;
        count = ReplaceByRegEx(content, patterns[which], replacements[which], options);
        if (count == 0)
            state.SkipWithError("nothing replaced");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.length()));
    // count is that of the last iteration; the input is the same each time, so it stands for all
    // of them.
    state.SetLabel(wxString::Format("%s: %d replacements", patterns[which], count).ToStdString());
}
BENCHMARK(BM_ReplaceByRegEx)->ArgsProduct({{1 << 20, 4 << 20}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

static void BM_FilterByRegExLines(benchmark::State& state)
{
    const wxString text = MakeText(static_cast<size_t>(state.range(0)));
    const RegExOptions options;
    for (auto _ : state)
    {
        // The copy gives each iteration the same unfiltered input, and its cost is included in the
        // time. The pattern occurs once in every block, in "price: 42".
        wxString content = text;
        benchmark::DoNotOptimize(FilterByRegEx(content, "price: [0-9]+", true, true, options));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.length()));
}
BENCHMARK(BM_FilterByRegExLines)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

static void BM_NormaliseWhitespace(benchmark::State& state)
{
    const wxString text = MakeText(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
    {
        // Copied within the timed loop, because a second pass over text that is already normalised
        // would measure different work.
        wxString content = text;
        NormaliseWhitespace(content, state.range(1) != 0);
        benchmark::DoNotOptimize(content.wx_str());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.length()));
}
// The second argument is handed on as the function's bool, so both settings are timed at both
// sizes.
BENCHMARK(BM_NormaliseWhitespace)->ArgsProduct({{1 << 20, 4 << 20}, {0, 1}})->Unit(benchmark::kMillisecond);

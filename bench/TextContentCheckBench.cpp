// The whole text check on a 1 MiB news page, as it runs on the GUI thread:
// tags, 100 global ignore rules (before and after the filters), a RegEx or
// an XPath filter, whitespace, the checksum with its comparison against the
// content file, or the value interpreter. The time per page is what the
// user's window waits for every checked item.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <wx/confbase.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/string.h>

#include "AppConfigManager.h"
#include "CheckEvaluation.h"
#include "ConfigItem.h"
#include "GlobalIgnoreRules.h"
#include "LogManager.h"
#include "DropLogSink.h"
#include "StandardDirs.h"
#include "TextContentCheck.h"

namespace
{
const char* const kGuid = "0BE0C400-11111111-22222222-33333333";

// The program's folders in a folder of its own, a settings store with 100
// ignore rules, and a logging service that drops its lines. The rules run
// after the filters (the default), or before and after them.
class BenchSetup
{
public:
    explicit BenchSetup(bool rulesBeforeFilters = true)
    {
        static wxInitializer init;
        char pattern[] = "/tmp/zvn-bench-XXXXXX";
        m_dir = wxString::FromUTF8(::mkdtemp(pattern));
        StandardDirs::SetExecutableDir(m_dir + "/");
        StandardDirs::SetUserLocalDataDir(m_dir + "/");
        StandardDirs::SetUserDataDir(m_dir + "/");
        StandardDirs::SetUserConfigDir(m_dir + "/");
        StandardDirs::SetTempDir(m_dir);
        LogManager::SetSinkFactory([] { return new DropLogSink; });
        AppConfigManager::Instance()->Load(m_dir + "/Zelvanor.ini");
        AddRules(rulesBeforeFilters);
    }
    ~BenchSetup()
    {
        delete LogManager::Instance();
        delete AppConfigManager::Instance();
        wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
        StandardDirs::ClearOverrides();
    }

private:
    // A global list as it grows over the years: most rules are for other
    // sites and find nothing here; some remove the page's own noise.
    static void AddRules(bool beforeFilters)
    {
        AppConfigManager* store = AppConfigManager::Instance();
        store->GetConfig()->Write("/Ignores/BeforeContentFilter", beforeFilters);
        store->GetConfig()->Write("/Ignores/AfterContentFilter", true);
        long n = 1;
        auto add = [&](int type, const wxString& from, const wxString& to, const wxString& regEx,
                       const wxString& regExReplace, const wxString& filter, bool lineByLine,
                       bool keepOnMatch, bool caseSensitive, const wxString& groups)
        {
            store->SetIgnore(n++, type, from, to, 0, regEx, regExReplace, filter, lineByLine, keepOnMatch,
                             false, caseSensitive, groups);
        };
        // Noise of this page.
        add(0, "<!-- ad:start -->", "<!-- ad:end -->", "", "", "", false, true, true, "");
        add(0, "<script", "</script>", "", "", "", false, true, true, "");
        add(2, "", "", "Updated [0-9]{2}:[0-9]{2}:[0-9]{2}", "Updated", "", false, true, true, "");
        add(2, "", "", "sid=[0-9a-f]{16}", "sid=", "", false, true, true, "");
        add(1, "readers online", "", "", "", "", false, true, false, "");
        add(3, "", "", "Visitors today", "", "", true, false, true, "");
        // Rules of other sites: plain, without case, expressions, filters.
        for (int i = 0; n <= 100; ++i)
        {
            const wxString k = wxString::Format("%d", i);
            switch (i % 6)
            {
            case 0:
            case 1:
                add(1, "Sponsored by partner " + k, "", "", "", "", false, true, true, "");
                break;
            case 2:
                add(0, "<!-- promo " + k + " -->", "<!-- /promo " + k + " -->", "", "", "", false, true, true,
                    "");
                break;
            case 3:
                add(1, "Cookie banner " + k, "", "", "", "", false, true, false, "");
                break;
            case 4:
                add(2, "", "", "ticket-" + k + "-[0-9]+", "ticket", "", false, true, true, "");
                break;
            case 5:
                add(3, "", "", "^Weather in city " + k, "", "", true, false, true, "weather");
                break;
            }
        }
    }

    wxString m_dir;
};

// About size bytes of a news page: a head with scripts, articles with
// times, counters and session links, advertising blocks, a table of
// stock prices and a footer.
wxString MakeNewsPage(size_t size)
{
    wxString page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Daily "
        "Courier</title>\n<script>var t = Date.now(); track('view', t);</script>\n</head>\n<body>\n"
        "<div id=\"top\">Updated 13:45:10 - 1234 readers online</div>\n<main id=\"news\">\n";
    const wxString article = wxString::FromUTF8(
        "<article class=\"story\">\n  <h2><a href=\"/story?sid=0123456789abcdef\">Caf\xC3\xA9 owners"
        " debate the new market rules</a></h2>\n  <p class=\"meta\">Updated 09:12:33 &middot; 17 "
        "comments</p>\n"
        "  <p>The council met on Tuesday to discuss    the plans for the old market hall.\tTraders\r\n"
        "  asked for longer opening hours &ndash; and for fewer parking fees.</p>\n"
        "  <!-- ad:start --><div class=\"ad\">Buy now!</div><!-- ad:end -->\n"
        "  <script>track('impression');</script>\n</article>\n");
    while (static_cast<size_t>(page.length()) + 2000 < size)
        page += article;
    page += "<table id=\"stocks\"><tr><td>ACME</td><td>101.25</td></tr><tr><td>Globex</td><td>87.10</td></tr>"
            "</table>\n<p>Visitors today: 48211</p>\n</main>\n<footer>&copy; 2024 Daily Courier</footer>\n"
            "</body>\n</html>\n";
    return page;
}

const wxString& Page()
{
    static const wxString page = MakeNewsPage(1u << 20);
    return page;
}

ConfigItem BaseItem()
{
    ConfigItem item;
    item.guid = kGuid;
    item.description = "Daily Courier";
    item.address = "http://127.0.0.1/news";
    item.ignores = true;
    item.whitespace = true;
    return item;
}

// Runs the check once to learn the stored checksum and size, so that the
// measured runs take the common road: unchanged, compared with the content
// file.
void RunPipeline(benchmark::State& state, ConfigItem item, int expectedOutcome)
{
    const bool before = state.range(0) != 0;
    BenchSetup setup(before);
    CheckEvaluation record;
    bool found = false;
    if (CheckTextContent(record, item, Page(), found, nullptr) == CHECK_OUTCOME_FAILED)
    {
        state.SkipWithError("the check failed");
        return;
    }
    item.checksum = record.checksum;
    item.last_size = record.size;
    const size_t selected = record.size;
    for (auto _ : state)
    {
        record.Reset();
        const int outcome = CheckTextContent(record, item, Page(), found, nullptr);
        if (outcome != expectedOutcome)
            state.SkipWithError("unexpected outcome");
        LogManager::Instance()->Flush();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Page().length()));
    state.SetLabel(wxString::Format("rules %s, %lu characters kept", before ? "before+after" : "after only",
                                    static_cast<unsigned long>(selected))
                       .ToStdString());
}
} // namespace

// Tags around the news and the rules, no filter: most of the page goes
// through the rules, whitespace, the checksum and the file comparison.
static void BM_CheckTextTagsIgnores(benchmark::State& state)
{
    ConfigItem item = BaseItem();
    item.tag_start = "<main id=\"news\">";
    item.tag_stop = "</main>";
    RunPipeline(state, item, CHECK_OUTCOME_UNCHANGED);
}
BENCHMARK(BM_CheckTextTagsIgnores)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Tags, the rules and a RegEx that selects the table.
static void BM_CheckTextTagsRegExIgnores(benchmark::State& state)
{
    ConfigItem item = BaseItem();
    item.tag_start = "<main id=\"news\">";
    item.tag_stop = "</main>";
    item.reg_ex = "<table id=\"stocks\">(.*)</table>";
    RunPipeline(state, item, CHECK_OUTCOME_UNCHANGED);
}
BENCHMARK(BM_CheckTextTagsRegExIgnores)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// XPath on the HTML page, the rules, whitespace and the interpreter.
static void BM_CheckTextXPathIgnoresInterpreter(benchmark::State& state)
{
    ConfigItem item = BaseItem();
    item.xml_xpath = "//table[@id='stocks']//tr[1]/td[2]";
    item.interpreter = true;
    item.data_type = DATA_TYPE_FLOAT_COLON_DOT;
    item.condition = CONDITION_ABOVE;
    item.value_cmp = "100";
    RunPipeline(state, item, CHECK_OUTCOME_UPDATED);
}
BENCHMARK(BM_CheckTextXPathIgnoresInterpreter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The 100 rules alone on the whole page.
static void BM_ApplyIgnores100Rules(benchmark::State& state)
{
    BenchSetup setup;
    for (auto _ : state)
    {
        wxString content = Page();
        ApplyIgnores(content, "");
        benchmark::DoNotOptimize(content.wx_str());
        LogManager::Instance()->Flush();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Page().length()));
}
BENCHMARK(BM_ApplyIgnores100Rules)->Unit(benchmark::kMillisecond);

// The item editor's content view with a page of 1 MiB: taking the page into
// the view, highlighting the range between the start and stop tags, and
// refreshing a filter's result page, each on the GUI thread (goal: under
// 200 ms each). Run under a display:
//   xvfb-run -a build/bench/item/zvn_item_bench
#include <benchmark/benchmark.h>
#include <memory>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "ConfigManager.h"
#include "CurlManager.h"
#include "GuiBenchMain.h"
#include "ItemDlg.h"

namespace
{
// About 1 MiB of HTML lines, with the tagged part in the middle.
wxString Page()
{
    wxString page = "<html><body>\n";
    for (int i = 0; page.length() < 512 * 1024; ++i)
        page += wxString::Format("<div class=\"row\"><span>%d</span> some text of the page</div>\n", i);
    page += "<div id=\"price\">Price: 42 EUR</div>\n";
    while (page.length() < 1024 * 1024)
        page += "<p>more text below the monitored part, line after line</p>\n";
    return page + "</body></html>\n";
}
} // namespace

class ItemDlgContentBench
{
public:
    ItemDlgContentBench() : m_Dialog(new ItemDlg(nullptr)) { m_Dialog->Show(); }
    ~ItemDlgContentBench()
    {
        m_Dialog->Destroy();
        wxTheApp->Yield();
    }

    void Load(const wxString& page)
    {
        m_Dialog->downloadedContent = page;
        m_Dialog->SetContentSource();
    }
    void SetTags(const wxString& start, const wxString& stop)
    {
        m_Dialog->m_chkUseTagStart->SetValue(!start.empty());
        m_Dialog->m_txtTagStart->ChangeValue(start);
        m_Dialog->m_chkUseTagStop->SetValue(!stop.empty());
        m_Dialog->m_txtTagStop->ChangeValue(stop);
    }
    void Highlight() { m_Dialog->UpdateContentView(); }
    void SetRegEx(const wxString& expression)
    {
        m_Dialog->m_chkUseRegex->SetValue(true);
        m_Dialog->m_txtRegex->ChangeValue(expression);
    }
    wxString RefreshRegEx() { return m_Dialog->ApplyRegExFilter(); }

private:
    ItemDlg* m_Dialog;
};

static void BM_LoadPage(benchmark::State& state)
{
    const wxString page = Page();
    ItemDlgContentBench view;
    for (auto _ : state)
        view.Load(page);
}
BENCHMARK(BM_LoadPage)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_HighlightTagRange(benchmark::State& state)
{
    ItemDlgContentBench view;
    view.Load(Page());
    view.SetTags("<div id=\"price\">", "</div>");
    for (auto _ : state)
        view.Highlight();
}
BENCHMARK(BM_HighlightTagRange)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_RefreshFilterResult(benchmark::State& state)
{
    ItemDlgContentBench view;
    view.Load(Page());
    view.SetTags("<div id=\"price\">", "</div>");
    view.SetRegEx("Price: (\\d+)");
    for (auto _ : state)
        if (view.RefreshRegEx() != "42")
            state.SkipWithError("the filter found no price");
}
BENCHMARK(BM_RefreshFilterResult)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv,
                            []
                            {
                                // The transfer layer goes only after the editors' preview worker.
                                if (WorkerThread::ExitHandle exit = ItemDlg::LastPreviewExit())
                                    exit->Wait(5000);
                                delete CurlManager::Instance();
                                delete ConfigManager::Instance();
                            });
}

/*
 * Walks the window tree depth first and sizes every page of each book control it meets, an outer
 * page before the books inside it.
 */
#include "BookPages.h"

#include <wx/bookctrl.h>
#include <wx/notebook.h>
#include <wx/window.h>

namespace
{
void LayOutPagesWithin(wxWindow* window)
{
    if (auto* book = wxDynamicCast(window, wxBookCtrlBase))
    {
        for (size_t i = 0; i < book->GetPageCount(); ++i)
        {
            wxWindow* page = book->GetPage(i);
            wxSize size = page->GetSize();
            // Grows only: a 300x200 page with a best size of 400x150 becomes 400x200.
            size.IncTo(page->GetBestSize());
            page->SetSize(size);
            page->Layout();
        }
    }
    for (wxWindow* child : window->GetChildren())
        LayOutPagesWithin(child);
}
} // namespace

void LayOutBookPages(wxWindow* window)
{
    // The notebooks themselves first take their places at the window's size.
    window->Layout();
    LayOutPagesWithin(window);
}

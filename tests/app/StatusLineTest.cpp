// The main window's status line: a new text is there at once for anyone who
// reads it, and drawn with the window's next repaint rather than at once, so
// that the several texts a check sets cost one drawing, not one each; drawn
// as the toolkit's own status bar draws it.
#include <cstring>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "EventPump.h"
#include "StatusLine.h"
#include "TestEnvironment.h"

namespace
{
// Shows the frame with the line as its status bar, and counts the line's
// repaints (the line still draws itself) until it was drawn once.
bool ShowCountingPaints(wxFrame* frame, wxStatusBar* line, int& paints)
{
    frame->SetStatusBar(line);
    paints = 0;
    line->Bind(wxEVT_PAINT,
               [&paints](wxPaintEvent& event)
               {
                   ++paints;
                   event.Skip();
               });
    frame->Show();
    const bool drawn = PumpUntil([&] { return frame->IsShownOnScreen() && paints > 0; });
    PumpPending();
    return drawn;
}

// What the display shows of a window.
wxImage Picture(wxWindow* window)
{
    const wxSize size = window->GetSize();
    wxBitmap picture(size);
    {
        wxWindowDC source(window);
        wxMemoryDC memory(picture);
        memory.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
    return picture.ConvertToImage();
}
} // namespace

TEST(StatusLine, TextsAreDrawnWithTheNextRepaintNotEachAtOnce)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "status line");
    auto* line = new StatusLine(frame, wxID_ANY, "idStatusBar");
    int paints = 0;
    ASSERT_TRUE(ShowCountingPaints(frame, line, paints));

    const int before = paints;
    for (const char* text :
         {"Checking 'one' on thread #1...", "Downloading... (4096 bytes read)", "Check succeeded."})
    {
        line->SetStatusText(text);
        EXPECT_EQ(text, line->GetStatusText()) << "at once for whoever reads it";
    }
    EXPECT_EQ(before, paints) << "nothing drawn while the texts are set";
    EXPECT_TRUE(PumpUntil([&] { return paints > before; })) << "drawn with the next repaint";
    EXPECT_EQ("Check succeeded.", line->GetStatusText());
    frame->Destroy();
    PumpPending();
}

TEST(StatusLine, DrawsItsTextAsTheToolkitsStatusBarDoes)
{
    // It draws its fields itself (the font's height measured once): the
    // same pixels as the toolkit's own, in the theme's colours and in a
    // user's.
    const struct
    {
        const char* name;
        wxColour back, text;
    } cases[] = {{"theme colours", wxNullColour, wxNullColour},
                 {"user colours", wxColour(250, 200, 200), wxColour(200, 0, 0)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        int paints = 0;
        wxImage pictures[2];
        for (int i = 0; i < 2; ++i)
        {
            auto* frame = new wxFrame(nullptr, wxID_ANY, "status line", wxPoint(20, 20), wxSize(400, 120));
            wxStatusBar* line = i == 0 ? static_cast<wxStatusBar*>(new StatusLine(frame, wxID_ANY, "ours"))
                                       : new wxStatusBar(frame, wxID_ANY, 0, "toolkits");
            if (c.back.IsOk())
                line->SetBackgroundColour(c.back);
            if (c.text.IsOk())
                line->SetForegroundColour(c.text);
            line->SetStatusText(wxString::FromUTF8("Checking 'Gjy & Co. \xc3\xbc' on thread #1..."));
            ASSERT_TRUE(ShowCountingPaints(frame, line, paints));
            pictures[i] = Picture(line);
            frame->Destroy();
            PumpPending();
        }
        ASSERT_TRUE(pictures[0].IsOk() && pictures[1].IsOk());
        ASSERT_EQ(pictures[1].GetSize(), pictures[0].GetSize());
        EXPECT_EQ(0, std::memcmp(pictures[1].GetData(), pictures[0].GetData(),
                                 static_cast<size_t>(pictures[0].GetWidth() * pictures[0].GetHeight() * 3)));
    }
}

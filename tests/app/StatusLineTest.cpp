// The main window's status line: a new text is there at once for anyone who
// reads it, and drawn with the window's next repaint rather than at once, so
// that the several texts a check sets cost one drawing, not one each.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include "EventPump.h"
#include "StatusLine.h"
#include "TestEnvironment.h"

TEST(StatusLine, TextsAreDrawnWithTheNextRepaintNotEachAtOnce)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "status line");
    auto* line = new StatusLine(frame, wxID_ANY, "idStatusBar");
    frame->SetStatusBar(line);
    int paints = 0;
    line->Bind(wxEVT_PAINT,
               [&paints](wxPaintEvent& event)
               {
                   ++paints;
                   event.Skip();
               });
    frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen() && paints > 0; }));
    PumpPending();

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

// Dialog geometry: stored values checked against the screen (off-screen
// positions and impossible sizes are refused), all-or-nothing loading, the
// round trip through a real dialog, and where a dialog without a stored
// place opens: on the screen's middle while its window is hidden, and where
// it was put when the desktop takes it elsewhere as it shows.
#include <memory>

#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>

#include "AppConfigManager.h"
#include "DisplaySettle.h"
#include "DlgSettings.h"
#include "EventPump.h"
#include "GtkFunction.h"
#include "LoadedSettings.h"
#include "TestEnvironment.h"
#include "TestLimits.h"
#include "WxPrinters.h"

namespace
{
class DlgSettingsTest : public ZvnTest
{
protected:
    void SetUp() override
    {
        ZvnTest::SetUp();
        settings = std::make_unique<LoadedSettings>();
        DlgSettings::SetScreenSizeSource([] { return wxSize(1920, 1080); });
        dialog = new wxDialog(nullptr, wxID_ANY, "Test", wxDefaultPosition, wxSize(200, 150),
                              wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    }
    void TearDown() override
    {
        dialog->Destroy();
        DlgSettings::SetScreenSizeSource(nullptr);
        DlgSettings::SetDisplaysSource(nullptr);
        settings.reset();
        ZvnTest::TearDown();
    }

    void Store(const wxString& group, long x, long y, long w, long h, long iconised, long maximised)
    {
        wxConfigBase* config = settings->Config();
        config->Write("/" + group + "/FrameX", x);
        config->Write("/" + group + "/FrameY", y);
        config->Write("/" + group + "/FrameW", w);
        config->Write("/" + group + "/FrameH", h);
        config->Write("/" + group + "/Iconised", iconised);
        config->Write("/" + group + "/Maximised", maximised);
    }

    std::unique_ptr<LoadedSettings> settings;
    wxDialog* dialog = nullptr;
};
} // namespace

TEST_F(DlgSettingsTest, StoredValuesAreCheckedAgainstTheScreen)
{
    struct Row
    {
        long x, y, w, h;
        int ex, ey, ew, eh;
        const char* why;
    };
    // Screen 1920 x 1080.
    const Row rows[] = {
        {100, 80, 640, 480, 100, 80, 640, 480, "an ordinary window"},
        {-1919, 1079, 1919, 1080, -1919, 1079, 1919, 1080, "the extremes that are still taken"},
        {-1920, -1080, 1920, 1081, -1, -1, -1, -1, "one step beyond each limit"},
        {1920, 1080, 0, 0, -1, -1, -1, -1, "right of and below the screen, empty size"},
        {5000, -5000, -3, 100000, -1, -1, -1, -1, "far off screen (a monitor that is gone)"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.why);
        Store("Geo", row.x, row.y, row.w, row.h, 0, 0);
        DlgSettings geometry("Geo");
        geometry.Load(dialog);
        EXPECT_EQ(row.ex, geometry.GetX());
        EXPECT_EQ(row.ey, geometry.GetY());
        EXPECT_EQ(row.ew, geometry.GetW());
        EXPECT_EQ(row.eh, geometry.GetH());
        EXPECT_FALSE(geometry.IsIconised());
        EXPECT_FALSE(geometry.IsMaximised());
        geometry.SetSaved(true);
    }
}

TEST_F(DlgSettingsTest, APositionOnNoDisplayIsNotAppliedTheDialogIsCentredInstead)
{
    // Two displays side by side, the right one smaller: the screen's
    // bounding box holds corners that no display shows.
    const DisplayArea first{wxRect(0, 0, 1280, 1024), wxRect(0, 0, 1280, 1024)};
    DlgSettings::SetDisplaysSource(
        [&] {
            return std::vector<DisplayArea>{first, {wxRect(1280, 0, 640, 480), wxRect(1280, 0, 640, 480)}};
        });
    const struct
    {
        long x, y;
        bool applied;
        const char* why;
    } cases[] = {
        {100, 80, true, "on the first display"},
        {1500, 100, true, "on the second display"},
        {1500, 900, false, "below the smaller display, inside the screen's box"},
        {4000, 60, false, "right of the screen (refused by the screen's size as well)"},
        {-300, 10, false, "left of every display"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        dialog->SetSize(30, 40, 200, 150);
        Store("Geo", c.x, c.y, 300, 250, 0, 0);
        DlgSettings geometry("Geo");
        geometry.Load(dialog);
        EXPECT_EQ(wxSize(300, 250), dialog->GetSize()) << "the size is kept either way";
        if (c.applied)
            EXPECT_EQ(wxPoint(c.x, c.y), dialog->GetPosition());
        else
        {
            // Centred on the first display's work area (the dialog has no
            // parent).
            const wxRect& area = first.work;
            EXPECT_EQ(wxPoint(area.x + (area.width - 300) / 2, area.y + (area.height - 250) / 2),
                      dialog->GetPosition());
        }
        geometry.SetSaved(true);
    }
}

// The stored place and size are kept where they fit the work area of their
// display (to the pixel), and brought inside it where they do not.
TEST_F(DlgSettingsTest, ADialogOpensAtItsStoredFrameWithinTheWorkArea)
{
    // 1280 x 800 with a panel of 44 along its bottom.
    DlgSettings::SetDisplaysSource(
        [] {
            return std::vector<DisplayArea>{{wxRect(0, 0, 1280, 800), wxRect(0, 0, 1280, 756)}};
        });
    const struct
    {
        wxRect stored;
        wxRect expected;
        const char* why;
    } cases[] = {
        {wxRect(368, 0, 782, 756), wxRect(368, 0, 782, 756), "filling the work area's height"},
        {wxRect(368, 40, 782, 756), wxRect(368, 0, 782, 756), "reaching onto the panel"},
        {wxRect(900, 300, 782, 790), wxRect(498, 0, 782, 756),
         "past the right edge and taller than the area"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        Store("Geo", c.stored.x, c.stored.y, c.stored.width, c.stored.height, 0, 0);
        DlgSettings geometry("Geo");
        geometry.Load(dialog);
        EXPECT_EQ(c.expected, dialog->GetRect());
        EXPECT_EQ(c.stored, wxRect(geometry.GetX(), geometry.GetY(), geometry.GetW(), geometry.GetH()))
            << "the stored values themselves stay";
        geometry.SetSaved(true);
    }
}

// A settings file that holds the frame's keys but not the flags (written
// by hand, or by another version) still opens the dialog where it was left;
// a missing or refused key leaves only its own value unset.
TEST_F(DlgSettingsTest, AMissingKeyLeavesOnlyItsOwnValueUnset)
{
    Store("NoFlags", 10, 20, 300, 200, 1, 1);
    settings->Config()->DeleteEntry("/NoFlags/Iconised");
    settings->Config()->DeleteEntry("/NoFlags/Maximised");
    DlgSettings noFlags("NoFlags");
    dialog->SetSize(5, 6, 210, 160);
    noFlags.Load(dialog);
    EXPECT_EQ(wxRect(10, 20, 300, 200), dialog->GetRect());
    EXPECT_FALSE(noFlags.IsIconised());
    EXPECT_FALSE(noFlags.IsMaximised());
    EXPECT_FALSE(dialog->IsMaximized());
    // The read recorded the defaults.
    EXPECT_EQ(0, settings->Config()->ReadLong("/NoFlags/Maximised", -2));
    noFlags.SetSaved(true);

    // FrameX missing: the size still counts, the place is unknown.
    Store("NoX", 10, 20, 300, 200, 0, 0);
    settings->Config()->DeleteEntry("/NoX/FrameX");
    DlgSettings noX("NoX");
    dialog->SetSize(5, 6, 210, 160);
    noX.Load(dialog);
    EXPECT_EQ(-1, noX.GetX());
    EXPECT_EQ(20, noX.GetY());
    EXPECT_EQ(wxSize(300, 200), dialog->GetSize());
    EXPECT_NE(wxPoint(5, 6), dialog->GetPosition()) << "centred, as a dialog without a place";
    noX.SetSaved(true);

    // A width the screen refuses: the height still counts.
    Store("WideW", 10, 20, 5000, 200, 0, 0);
    DlgSettings wide("WideW");
    dialog->SetSize(5, 6, 210, 160);
    wide.Load(dialog);
    EXPECT_EQ(-1, wide.GetW());
    EXPECT_EQ(wxRect(10, 20, 210, 200), dialog->GetRect());
    wide.SetSaved(true);
}

namespace
{
// A dialog as every dialog of the program is built.
class GeometryDlg : public wxDialog, public DlgSettings
{
public:
    GeometryDlg()
        : wxDialog(nullptr, wxID_ANY, "Geometry", wxDefaultPosition, wxSize(220, 170),
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          DlgSettings("GeometryDlg")
    {
        Load(this);
    }
    ~GeometryDlg() override { CaptureGeometry(this); }
};
} // namespace

TEST_F(DlgSettingsTest, DialogReappearsWhereItWasLeft)
{
    {
        // Never moved or resized: still stored, as a real geometry.
        GeometryDlg first;
    }
    long w = 0;
    EXPECT_TRUE(settings->Config()->Read("/GeometryDlg/FrameW", &w));
    EXPECT_GT(w, 0);

    {
        GeometryDlg second;
        second.Show();
        second.SetSize(120, 90, 333, 222);
    }
    long x = 0, y = 0, h = 0, iconised = -1, maximised = -1;
    settings->Config()->Read("/GeometryDlg/FrameX", &x);
    settings->Config()->Read("/GeometryDlg/FrameY", &y);
    settings->Config()->Read("/GeometryDlg/FrameW", &w);
    settings->Config()->Read("/GeometryDlg/FrameH", &h);
    settings->Config()->Read("/GeometryDlg/Iconised", &iconised);
    settings->Config()->Read("/GeometryDlg/Maximised", &maximised);
    EXPECT_EQ(120, x);
    EXPECT_EQ(90, y);
    EXPECT_EQ(333, w);
    EXPECT_EQ(222, h);
    EXPECT_EQ(0, iconised);
    EXPECT_EQ(0, maximised);

    GeometryDlg third;
    EXPECT_EQ(wxPoint(120, 90), third.GetPosition());
    EXPECT_EQ(wxSize(333, 222), third.GetSize());
    third.SetSaved(true);
}

TEST_F(DlgSettingsTest, ADialogEndedBeforeItWasShownKeepsTheStoredPosition)
{
    // Stored where the user left it.
    Store("GeometryDlg", 120, 90, 333, 222, 0, 0);
    {
        GeometryDlg early;
        // The toolkit's default corner of a window that never reached the
        // screen (as after an orderly end while it was being opened).
        early.SetSize(0, 0, 340, 230);
    }
    wxConfigBase* config = settings->Config();
    EXPECT_EQ(120, config->ReadLong("/GeometryDlg/FrameX", -2));
    EXPECT_EQ(90, config->ReadLong("/GeometryDlg/FrameY", -2));
    EXPECT_EQ(340, config->ReadLong("/GeometryDlg/FrameW", -2)) << "its size is its own";

    // Nothing stored yet: no position is made up either.
    config->DeleteGroup("/GeometryDlg");
    {
        GeometryDlg early;
        early.SetSize(0, 0, 340, 230);
    }
    EXPECT_EQ(-1, config->ReadLong("/GeometryDlg/FrameX", -2));
    EXPECT_EQ(-1, config->ReadLong("/GeometryDlg/FrameY", -2));

    // Once shown, its place is taken, also after it was hidden again (as a
    // modal dialog is before it is destroyed).
    {
        GeometryDlg shown;
        shown.Show();
        shown.SetSize(150, 110, 340, 230);
        shown.Hide();
    }
    EXPECT_EQ(150, config->ReadLong("/GeometryDlg/FrameX", -2));
    EXPECT_EQ(110, config->ReadLong("/GeometryDlg/FrameY", -2));
}

TEST_F(DlgSettingsTest, SaveWritesNothingWhenThereIsNothingToWrite)
{
    {
        DlgSettings nothingCaptured("Nothing");
    }
    EXPECT_FALSE(settings->Config()->HasGroup("/Nothing"));
    {
        DlgSettings alreadySaved("Saved");
        alreadySaved.CaptureGeometry(dialog);
        alreadySaved.SetSaved(true);
    }
    EXPECT_FALSE(settings->Config()->HasGroup("/Saved"));
    {
        DlgSettings unnamed("");
        unnamed.Load(dialog);
        EXPECT_EQ(-1, unnamed.GetX());
        unnamed.CaptureGeometry(dialog);
    }
    // A null dialog is ignored.
    DlgSettings geometry("Null");
    geometry.CaptureGeometry(nullptr);
    geometry.ApplyGeometry(nullptr);
    geometry.Load(nullptr);
    EXPECT_EQ(-1, geometry.GetX());
}

TEST_F(DlgSettingsTest, StoreWithoutFileReadsNothing)
{
    settings.reset();
    delete AppConfigManager::Instance();
    AppConfigManager::Instance(); // not loaded: no backend
    dialog->SetSize(7, 8, 230, 180);
    DlgSettings geometry("Unloaded");
    geometry.Load(dialog);
    EXPECT_EQ(-1, geometry.GetX());
    EXPECT_EQ(wxSize(230, 180), dialog->GetSize());
    geometry.CaptureGeometry(dialog); // the save finds no backend
    settings = std::make_unique<LoadedSettings>();
}

namespace
{
// A dialog of the program's kind with the given parent.
class ChildGeometryDlg : public wxDialog, public DlgSettings
{
public:
    ChildGeometryDlg(wxWindow* parent, const wxString& name, const wxSize& size)
        : wxDialog(parent, wxID_ANY, name, wxDefaultPosition, size,
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxMAXIMIZE_BOX |
                       wxMINIMIZE_BOX),
          DlgSettings(name)
    {
        Load(this);
    }
    ~ChildGeometryDlg() override { CaptureGeometry(this); }
};

// Counts the map events of a window's widget, as the display sends them.
struct MapEvents
{
    explicit MapEvents(wxWindow* window) : m_widget(window->GetHandle())
    {
        using Handler = int (*)(void*, void*, void*);
        static const auto connect =
            GtkFunction<unsigned long (*)(void*, const char*, Handler, void*, void*, int)>(
                "g_signal_connect_data");
        if (connect != nullptr)
            m_id = connect(m_widget, "map-event", &MapEvents::OnMap, this, nullptr, 0);
    }
    ~MapEvents()
    {
        static const auto disconnect =
            GtkFunction<void (*)(void*, unsigned long)>("g_signal_handler_disconnect");
        if (disconnect != nullptr && m_id != 0)
            disconnect(m_widget, m_id);
    }
    MapEvents(const MapEvents&) = delete;
    MapEvents& operator=(const MapEvents&) = delete;
    static int OnMap(void*, void*, void* self)
    {
        ++static_cast<MapEvents*>(self)->count;
        return 0; // the toolkit's own handler goes on
    }
    int count = 0;

private:
    void* m_widget;
    unsigned long m_id = 0;
};

// Where a window of the size is centred on the rectangle.
wxPoint CentredOn(const wxRect& on, const wxSize& size)
{
    return wxPoint(on.x + (on.width - size.x) / 2, on.y + (on.height - size.y) / 2);
}
} // namespace

TEST_F(DlgSettingsTest, ADialogOfAHiddenWindowOpensCentredOnTheScreen)
{
    DlgSettings::SetScreenSizeSource(nullptr);
    const wxRect area = wxDisplay(0u).GetClientArea();
    // The main window hidden (to the tray) away from the screen's middle.
    auto* window = new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(40, 50), wxSize(300, 200));
    MapEvents maps(window);
    for (const bool everShown : {false, true})
    {
        SCOPED_TRACE(everShown ? "shown, then hidden" : "never shown");
        if (everShown)
        {
            // The display's answer to the show comes before the hide: the
            // toolkit takes a late answer for a show of its own and counts
            // the frame as shown again (seen on a busy display).
            const int mapsBefore = maps.count;
            window->Show();
            ASSERT_TRUE(PumpUntil([&] { return maps.count > mapsBefore; }, kEffectMs));
            window->Hide();
            SettleDisplay();
            ASSERT_FALSE(window->IsShown());
        }
        ChildGeometryDlg opened(window, "FromTheTray", wxSize(240, 160));
        const wxPoint expected = CentredOn(area, opened.GetSize());
        EXPECT_NEAR(expected.x, opened.GetPosition().x, 1);
        EXPECT_NEAR(expected.y, opened.GetPosition().y, 1);
        opened.SetSaved(true);
    }
    window->Destroy();
}

TEST_F(DlgSettingsTest, ADialogTheDesktopPutsElsewhereAsItShowsGoesWhereItWasPut)
{
    auto* window = new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(200, 150), wxSize(800, 600));
    window->Show();
    SettleDisplay();
    wxPoint put;
    wxPoint shown;
    {
        ChildGeometryDlg next(window, "Next", wxSize(600, 500));
        put = next.GetPosition();
        // As a window manager may, after another dialog of its kind was on
        // the screen: it takes the dialog to the screen's corner as it maps it.
        next.Bind(wxEVT_SHOW,
                  [&next](wxShowEvent& event)
                  {
                      if (event.IsShown())
                          next.Move(0, 0);
                      event.Skip();
                  });
        next.Show();
        SettleDisplay();
        PumpPending();
        shown = next.GetPosition();
        next.Hide();
    }
    EXPECT_EQ(CentredOn(window->GetScreenRect(), wxSize(600, 500)), put) << "put on the main window's middle";
    EXPECT_EQ(put, shown);
    EXPECT_EQ(put.x, settings->Config()->ReadLong("/Next/FrameX", -2)) << "the corner is not stored";
    EXPECT_EQ(put.y, settings->Config()->ReadLong("/Next/FrameY", -2));

    // A dialog the user moves on later is stored where the user left it.
    {
        ChildGeometryDlg next(window, "Next", wxSize(600, 500));
        next.Show();
        SettleDisplay();
        next.Move(0, 0);
        SettleDisplay();
        next.Hide();
    }
    EXPECT_EQ(0, settings->Config()->ReadLong("/Next/FrameX", -2));
    EXPECT_EQ(0, settings->Config()->ReadLong("/Next/FrameY", -2));
    window->Destroy();
}

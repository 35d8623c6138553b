#include "DlgSettings.h"

#include <algorithm>

#include <wx/confbase.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include "AppConfigManager.h"

namespace
{
DlgSettings::ScreenSizeSource& ScreenSource()
{
    static DlgSettings::ScreenSizeSource source;
    return source;
}

DlgSettings::DisplaysSource& Displays()
{
    static DlgSettings::DisplaysSource source;
    return source;
}

wxString Key(const wxString& group, const char* name)
{
    return wxString::Format("/%s/%s", group, name);
}
} // namespace

DlgSettings::DlgSettings(const wxString& name) : m_name(name) {}

DlgSettings::~DlgSettings()
{
    // The dialog itself goes after this base.
    if (m_dialog)
    {
        m_dialog->Unbind(wxEVT_SHOW, m_showHandler);
        m_dialog->Unbind(wxEVT_MOVE, m_moveHandler);
    }
    Save();
}

void DlgSettings::SetDisplaysSource(DisplaysSource source)
{
    Displays() = std::move(source);
}

std::vector<DisplayArea> DlgSettings::GetDisplays()
{
    if (Displays())
        return Displays()();
    std::vector<DisplayArea> displays;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
    {
        const wxDisplay display(i);
        displays.push_back({display.GetGeometry(), display.GetClientArea()});
    }
    return displays;
}

bool DlgSettings::IsOnADisplay(const wxPoint& point)
{
    return DialogPlacement::OnADisplay(point, GetDisplays());
}

void DlgSettings::KeepOnDisplay(wxTopLevelWindow* dialog)
{
    if (dialog == nullptr)
        return;
    const wxRect rect = dialog->GetRect();
    // Moved only: its size is the one it grew to.
    const wxRect within =
        DialogPlacement::Within(rect, rect.GetSize(), DialogPlacement::WorkAreaOf(rect, GetDisplays()));
    if (within.GetPosition() != rect.GetPosition())
        dialog->Move(within.GetPosition());
}

void DlgSettings::OnDialogShow(wxShowEvent& event)
{
    if (event.IsShown() && !m_shown && m_dialog && m_placed != wxDefaultPosition &&
        !m_dialog->IsMaximized() && !m_dialog->IsIconized() && m_dialog->GetPosition() != m_placed)
    {
        // A dialog mapped after another of its kind was on the screen is put
        // where the window manager likes (the screen's corner), not where it
        // was asked to go.
        m_stray = m_dialog->GetPosition();
        m_dialog->Move(m_placed);
    }
    if (event.IsShown())
        m_shown = true;
    event.Skip();
}

void DlgSettings::SetScreenSizeSource(ScreenSizeSource source)
{
    ScreenSource() = std::move(source);
}

wxSize DlgSettings::GetScreenSize()
{
    if (ScreenSource())
        return ScreenSource()();
    return wxSize(wxSystemSettings::GetMetric(wxSYS_SCREEN_X), wxSystemSettings::GetMetric(wxSYS_SCREEN_Y));
}

void DlgSettings::Load(wxTopLevelWindow* dialog)
{
    if (dialog == nullptr || m_name.empty())
        return;
    if (!m_dialog)
    {
        m_dialog = dialog;
        m_shown = dialog->IsShown();
        m_showHandler = [this](wxShowEvent& event) { OnDialogShow(event); };
        dialog->Bind(wxEVT_SHOW, m_showHandler);
        // The program's own moves before the dialog shows (a dialog that
        // grew keeps itself on the display); the desktop's come once shown.
        m_moveHandler = [this](wxMoveEvent& event)
        {
            if (m_dialog && !m_dialog->IsShown() && !m_shown)
                m_placed = m_dialog->GetPosition();
            event.Skip();
        };
        dialog->Bind(wxEVT_MOVE, m_moveHandler);
    }

    const wxSize screen = GetScreenSize();
    const int sw = screen.GetWidth();
    const int sh = screen.GetHeight();

    AppConfigManager* store = AppConfigManager::Instance();
    wxMutexLocker lock(store->GetMutex());
    wxConfigBase* config = store->GetConfig();

    // Every key is read (a missing one records its default) and counts on
    // its own: a dialog whose flags were never stored still opens where it
    // was left.
    auto read = [&](const char* name, long def, bool& found)
    {
        long value = def;
        found = config != nullptr && config->Read(Key(m_name, name), &value, def);
        return value;
    };
    bool found = false;
    const long x = read("FrameX", -1, found);
    m_x = (found && -sw < x && x < sw) ? static_cast<int>(x) : -1;
    const long y = read("FrameY", -1, found);
    m_y = (found && -sh < y && y < sh) ? static_cast<int>(y) : -1;
    const long w = read("FrameW", -1, found);
    m_w = (found && 1 <= w && w < sw) ? static_cast<int>(w) : -1;
    const long h = read("FrameH", -1, found);
    m_h = (found && 1 <= h && h <= sh) ? static_cast<int>(h) : -1;
    const long iconised = read("Iconised", 0, found);
    m_iconised = found && iconised != 0;
    const long maximised = read("Maximised", 0, found);
    m_maximised = found && maximised != 0;
    ApplyGeometry(dialog);
    m_placed = dialog->IsShown() ? wxDefaultPosition : dialog->GetPosition();
}

void DlgSettings::ApplyGeometry(wxTopLevelWindow* dialog)
{
    if (dialog == nullptr)
        return;
    // A hidden parent's place is stale, or none at all.
    const wxWindow* parent = dialog->GetParent();
    const wxRect centreOn = parent != nullptr && parent->IsShown() ? parent->GetScreenRect() : wxRect();
    const wxSize minimum = dialog->GetMinSize();
    const wxRect frame = DialogPlacement::Place(wxRect(m_x, m_y, m_w, m_h), dialog->GetSize(),
                                                wxSize(std::max(0, minimum.x), std::max(0, minimum.y)),
                                                GetDisplays(), centreOn);
    dialog->SetSize(frame);
    dialog->Maximize(m_maximised);
    dialog->Iconize(m_iconised);
    dialog->Layout();
}

void DlgSettings::CaptureGeometry(wxTopLevelWindow* dialog)
{
    if (dialog == nullptr)
        return;
    // Before it was ever shown, a dialog's position is the toolkit's
    // default (or what Load put there), not a place on the screen.
    if (m_shown || dialog->IsShown())
    {
        // Still where the desktop put it against the request: that is no
        // place the user chose.
        const wxPoint pos = m_stray != wxDefaultPosition && dialog->GetScreenPosition() == m_stray
                                ? m_placed
                                : dialog->GetScreenPosition();
        m_x = pos.x;
        m_y = pos.y;
    }
    const wxSize size = dialog->GetSize();
    m_w = size.GetWidth();
    m_h = size.GetHeight();
    m_iconised = dialog->IsIconized();
    m_maximised = dialog->IsMaximized();
}

void DlgSettings::Save()
{
    if (m_name.empty() || m_saved)
        return;
    if (m_x == -1 && m_y == -1 && m_w == -1 && m_h == -1 && !m_iconised && !m_maximised)
        return;

    AppConfigManager* store = AppConfigManager::Instance();
    wxMutexLocker lock(store->GetMutex());
    wxConfigBase* config = store->GetConfig();
    if (config == nullptr)
        return;
    config->Write(Key(m_name, "FrameX"), static_cast<long>(m_x));
    config->Write(Key(m_name, "FrameY"), static_cast<long>(m_y));
    config->Write(Key(m_name, "FrameW"), static_cast<long>(m_w));
    config->Write(Key(m_name, "FrameH"), static_cast<long>(m_h));
    config->Write(Key(m_name, "Iconised"), m_iconised);
    config->Write(Key(m_name, "Maximised"), m_maximised);
}

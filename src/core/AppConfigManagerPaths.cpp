// Settings keys with logic of their own: the effective paths of data files
// with their "Portable" companions, the temporary folder, the main window's
// layout, the kill file, the regular-expression flags and the user agent.
#include <algorithm>

#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/regex.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include "AppConfigManager.h"
#include "CachedFileConfig.h"
#include "GtkFunction.h"
#include "StandardDirs.h"

namespace K = SettingKeys;

namespace
{
wxString DirWithSeparator(wxString dir)
{
    if (!dir.empty() && !wxFileName::IsPathSeparator(dir.Last()))
        dir += wxFileName::GetPathSeparator();
    return dir;
}

// The folder of content files inside a base folder (which ends with a
// separator), created when missing; a failure shows no message.
wxString PagesDir(const wxString& base)
{
    const wxString dir = base + "pages" + wxFileName::GetPathSeparator();
    if (!wxDirExists(dir))
        wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL);
    return dir;
}
} // namespace

// --- Effective paths ---

wxString AppConfigManager::EffectivePath(const SettingKeys::Path& key, bool fallback)
{
    wxMutexLocker lock(m_mutex);
    if (ReadBool(key.portable))
        return StandardDirs::GetExecutableDir() + DataFileName(key.ext);
    if (m_config != nullptr)
    {
        wxString stored;
        if (m_config->Read(key.key, &stored, wxString()))
        {
            stored.Trim(true); // leading blanks stay: they may be part of the name
            if (!stored.empty())
                return stored;
        }
    }
    wxString path;
    const bool exists = FindDataFile(path, key.ext, fallback);
    if (fallback && !exists)
        return StandardDirs::GetExecutableDir() + DataFileName(key.ext);
    return path;
}

bool AppConfigManager::WritePath(const SettingKeys::Path& key, const wxString& path, bool portable)
{
    wxMutexLocker lock(m_mutex);
    const bool a = m_config != nullptr && m_config->Write(key.key, path);
    const bool b = WriteBool(key.portable, portable);
    return a && b;
}

wxString AppConfigManager::GetSoundPath()
{
    return EffectivePath(K::Sound, false);
}
bool AppConfigManager::SetSoundPath(const wxString& path, bool portable)
{
    return WritePath(K::Sound, path, portable);
}
wxString AppConfigManager::GetLogStateDBPath()
{
    return EffectivePath(K::LogStateDB, false);
}

bool AppConfigManager::SetLogStateDBPath(const wxString& path, bool portable)
{
    return WritePath(K::LogStateDB, path, portable);
}

wxString AppConfigManager::GetHTMLContentLogPath()
{
    return EffectivePath(K::HTMLContentLog, false);
}

bool AppConfigManager::SetHTMLContentLogPath(const wxString& path, bool portable)
{
    return WritePath(K::HTMLContentLog, path, portable);
}

wxString AppConfigManager::GetHTMLPingLogPath()
{
    return EffectivePath(K::HTMLPingLog, false);
}

bool AppConfigManager::SetHTMLPingLogPath(const wxString& path, bool portable)
{
    return WritePath(K::HTMLPingLog, path, portable);
}

// With no bundle anywhere this names the (missing) file beside the executable.
wxString AppConfigManager::GetCurlCAInfoPath()
{
    return EffectivePath(K::CurlCAInfo, true);
}

bool AppConfigManager::SetCurlCAInfoPath(const wxString& path, bool portable)
{
    return WritePath(K::CurlCAInfo, path, portable);
}

wxString AppConfigManager::GetCurlCAInfoCached()
{
    wxMutexLocker lock(m_mutex);
    if (!m_caInfoPath.empty())
        return m_caInfoPath.Clone();
    return GetCurlCAInfoPath();
}

void AppConfigManager::SetCurlCAInfoCache(const wxString& path)
{
    wxMutexLocker lock(m_mutex);
    m_caInfoPath = path.Clone();
}

wxString AppConfigManager::GetAccelFilePath()
{
    return EffectivePath(K::AccelFile, false);
}

bool AppConfigManager::SetAccelFilePath(const wxString& path, bool portable)
{
    return WritePath(K::AccelFile, path, portable);
}

wxString AppConfigManager::GetLogFilePath()
{
    return EffectivePath(K::LogFile, false);
}

// --- Temporary folder ---

wxString AppConfigManager::GetTempDir()
{
    wxMutexLocker lock(m_mutex);
    wxLogNull silence; // on a worker thread this silences only that thread
    wxString candidate;
    if (GetTempDirPortable())
        candidate = PagesDir(StandardDirs::GetExecutableDir());
    else
        candidate = ReadText(K::TempDir);
    candidate.Trim(true).Trim(false);
    if (!candidate.empty())
    {
        candidate = DirWithSeparator(candidate);
        if (wxDirExists(candidate))
            return candidate;
    }
    // A user-defined folder that does not exist is never created here.
    return DirWithSeparator(PagesDir(m_userDataDir));
}

bool AppConfigManager::SetTempDir(const wxString& path, bool portable)
{
    wxMutexLocker lock(m_mutex);
    wxString dir = path;
    dir.Trim(true).Trim(false);
    wxString stored = m_userDataDir;
    if (!dir.empty())
    {
        dir = DirWithSeparator(dir);
        wxLogNull silence;
        if (wxDirExists(dir) || wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL))
            stored = dir;
    }
    const bool a = WriteText(K::TempDir, stored);
    const bool b = WriteBool(K::TempDirPortable, portable);
    return a && b;
}

bool AppConfigManager::TempDirExists()
{
    wxMutexLocker lock(m_mutex);
    const wxString dir = ReadText(K::TempDir);
    return dir.empty() || wxDirExists(dir);
}

// --- Main window layout ---

void AppConfigManager::SetScreenSizeSource(ScreenSizeSource source)
{
    wxMutexLocker lock(m_mutex);
    m_screenSize = std::move(source);
}

void AppConfigManager::GetScreenSize(int& width, int& height) const
{
    if (m_screenSize)
    {
        m_screenSize(width, height);
        return;
    }
    width = wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
    height = wxSystemSettings::GetMetric(wxSYS_SCREEN_Y);
}

void AppConfigManager::GetLayout(int& x, int& y, int& width, int& height) const
{
    wxMutexLocker lock(m_mutex);
    x = m_frameX;
    y = m_frameY;
    width = m_frameW;
    height = m_frameH;
}

void AppConfigManager::SetLayout(int x, int y, int width, int height)
{
    wxMutexLocker lock(m_mutex);
    m_frameX = x;
    m_frameY = y;
    m_frameW = width;
    m_frameH = height;
}

void AppConfigManager::SetLayoutFromFrame(wxTopLevelWindow* frame)
{
    if (frame == nullptr)
        return;
    wxPoint position = frame->GetPosition();
    // The toolkit works the frame's place out from the inside's and the
    // frame it last measured; after one of the desktop's own message boxes
    // that measure is wrong, and the place taken would be the inside's,
    // which moves the window at every start. GTK asks the window manager;
    // not while the window goes to the task bar, where the window manager
    // may be moving its frame away.
    using GetPosition = void (*)(void* window, int* x, int* y);
    if (const auto get = GtkFunction<GetPosition>("gtk_window_get_position");
        get != nullptr && frame->GetHandle() != nullptr && frame->IsShown() && !frame->IsIconized())
        get(frame->GetHandle(), &position.x, &position.y);
    const wxSize size = frame->GetSize();
    SetLayout(position.x, position.y, size.x, size.y);
}

void AppConfigManager::SaveLayout()
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr)
        return;
    int sw = 0, sh = 0;
    GetScreenSize(sw, sh);
    // Each value is kept only when it fits the screen; the bounds themselves
    // are not written.
    if (-sw < m_frameX && m_frameX < sw)
        m_config->Write(K::LayoutX, static_cast<long>(m_frameX));
    if (-sh < m_frameY && m_frameY < sh)
        m_config->Write(K::LayoutY, static_cast<long>(m_frameY));
    if (0 < m_frameW && m_frameW <= sw)
        m_config->Write(K::LayoutWidth, static_cast<long>(m_frameW));
    if (0 < m_frameH && m_frameH <= sh)
        m_config->Write(K::LayoutHeight, static_cast<long>(m_frameH));
}

void AppConfigManager::LoadLayout()
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr)
        return;
    int sw = 0, sh = 0;
    GetScreenSize(sw, sh);

    // A stored size below the window's current size, or above the screen,
    // gives way to the current size.
    const long dw = m_frameW, dh = m_frameH;
    long w = 0, h = 0;
    if (m_config->Read(K::LayoutWidth, &w, dw) && m_config->Read(K::LayoutHeight, &h, dh))
    {
        m_frameW = (dw <= w && w <= std::max({dw, 0L, static_cast<long>(sw)})) ? w : dw;
        m_frameH = (dh <= h && h <= std::max({dh, 0L, static_cast<long>(sh)})) ? h : dh;
    }

    const long dx = m_frameX, dy = m_frameY;
    long x = 0, y = 0;
    if (m_config->Read(K::LayoutX, &x, dx) && m_config->Read(K::LayoutY, &y, dy))
    {
        m_frameX = (-sw <= x && x <= sw) ? x : dx;
        m_frameY = (-sh <= y && y <= sh) ? y : dy;
    }
}

bool AppConfigManager::ApplyLayout(wxTopLevelWindow* frame, bool trayIconInstalled)
{
    if (frame == nullptr)
        return false;
    int x, y, w, h;
    GetLayout(x, y, w, h);
    // A value still at -1 leaves that coordinate to the toolkit.
    frame->SetSize(x, y, w, h, wxSIZE_AUTO);
    frame->Layout();
    if (trayIconInstalled && GetShowTaskbarIcon() && GetMinimiseHideOnStartup())
    {
        const bool hidden = GetHideOnMinimise();
        if (!hidden)
        {
            // The toolkit works the window's smallest size out again once
            // it shows the window; minimised by then, the window's inside
            // counts as empty, and the smallest size comes out as large as
            // the screen. The one worked out already is kept.
            frame->SetMinSize(frame->GetMinSize());
        }
        // A window whose size was set is shown only once the window manager
        // has told the frame's size, and meanwhile the toolkit holds it at
        // 2x1 pixels and lays its content out at that size (a tool bar of -5
        // pixels): so would a window that starts minimised, which the window
        // manager takes under its care at that size, and one that starts
        // hidden in the tray and is first shown when the tray goes. Its size
        // set as a client size, the window is shown at once at its own
        // whenever it first shows; where it appears once framed is put right
        // then (FramedWindow).
        frame->SetClientSize(frame->GetClientSize());
        if (hidden)
        {
            frame->Hide();
            return false;
        }
        frame->Show();
        frame->Iconize(true);
        return true;
    }
    frame->Show();
    frame->Restore();
    if (wxTheApp != nullptr)
        wxTheApp->SetTopWindow(frame);
    return false;
}

// --- Kill file ---

bool AppConfigManager::CheckKillFile()
{
    wxMutexLocker lock(m_mutex);
    if (!GetKillFileEnabled() || m_config == nullptr)
        return false;
    // Beside the executable in portable mode, else in the per-user data
    // folder: never the working folder or the folder of a settings file
    // given on the command line, which another user may be able to write.
    const wxString folder = m_portable ? StandardDirs::GetExecutableDir() : m_userDataDir;
    const wxString path = folder + DataFileName("kill");
    if (!wxFileExists(path))
        return false;
    wxLogNull silence;
    wxRemoveFile(path);
    return true;
}

// --- Regular-expression flags ---

int AppConfigManager::GetRegExCompileFlags()
{
    wxMutexLocker lock(m_mutex);
    int flags = wxRE_EXTENDED;
    switch (GetRegExFlavour())
    {
    case 0:
        flags = wxRE_BASIC;
        break;
    case 2:
        flags = wxRE_ADVANCED;
        break;
    default:
        break;
    }
    if (!GetRegExCaseSensitive())
        flags |= wxRE_ICASE;
    if (GetRegExSupportEOL())
        flags |= wxRE_NEWLINE;
    return flags;
}

int AppConfigManager::GetRegExMatchFlags()
{
    wxMutexLocker lock(m_mutex);
    int flags = 0;
    if (GetRegExNotBOL())
        flags |= wxRE_NOTBOL;
    if (GetRegExNotEOL())
        flags |= wxRE_NOTEOL;
    return flags;
}

// --- User agent, moved once from its older key ---

wxString AppConfigManager::GetCurlUserAgent()
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr)
        return K::CurlUserAgent.def;
    // Existence tests only: nothing is recorded here.
    const bool hasLegacy = m_config->HasEntry(K::LegacyUserAgent);
    if (m_config->HasEntry(K::CurlUserAgent.key))
    {
        wxString value;
        m_config->Read(K::CurlUserAgent.key, &value);
        if (hasLegacy)
            m_config->DeleteGroup(K::LegacyUserAgentGroup);
        return value;
    }
    if (hasLegacy)
    {
        // Moved as it stands, so that a variable in a file written by hand
        // stays one.
        const bool expand = m_config->IsExpandingEnvVars();
        m_config->SetExpandEnvVars(false);
        wxString stored;
        m_config->Read(K::LegacyUserAgent, &stored);
        stored.Trim(true);
        m_config->Write(K::CurlUserAgent.key, stored);
        m_config->SetExpandEnvVars(expand);
        m_config->DeleteGroup(K::LegacyUserAgentGroup);
        wxString value;
        m_config->Read(K::CurlUserAgent.key, &value);
        return value;
    }
    return K::CurlUserAgent.def;
}

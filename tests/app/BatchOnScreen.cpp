#include "BatchOnScreen.h"

#include <algorithm>
#include <thread>
#include <utility>

#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include "ChildProcess.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "DaemonProcess.h"
#include "DisplayUser.h"
#include "FileNames.h"
#include "LoopbackServer.h"
#include "ScreenOfItsOwn.h"
#include "TestLimits.h"
#include "ToolkitMessages.h"

// Named: a unity build puts this beside the tests of the program.
namespace batch_on_screen
{
using std::chrono::milliseconds;

const char* const kShown = "Zelvanor: main window shown";

// A path as the program's command line takes it.
std::string NativePath(const wxString& path)
{
    return FileNames::Native(path);
}

// Polls what the program does until the condition holds: its progress is
// real time.
template <typename Condition> bool WaitFor(Condition condition, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + milliseconds(timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(milliseconds(50));
    }
    return true;
}

// Runs xdotool on the display the environment names; its lines.
std::vector<std::string> XdotoolLines(const std::vector<std::string>& args)
{
    std::vector<std::string> lines;
    ChildProcess tool;
    if (!tool.Start(FindProgram("xdotool"), args))
        return lines;
    for (std::string line; tool.ReadLine(line, kEffectMs);)
        lines.push_back(line);
    tool.WaitForExit(kEffectMs);
    return lines;
}

// Its first line.
std::string Xdotool(const std::vector<std::string>& args)
{
    const std::vector<std::string> lines = XdotoolLines(args);
    return lines.empty() ? std::string() : lines.front();
}

// Whether a line of the strip shows a selected row: a run of the theme's
// selection blue across the row's name.
bool BlueLine(const std::vector<uint32_t>& pixels, size_t start, int width)
{
    int blue = 0;
    for (size_t x = start; x < start + static_cast<size_t>(width); ++x)
    {
        const int r = (pixels[x] >> 16) & 0xff, g = (pixels[x] >> 8) & 0xff, b = pixels[x] & 0xff;
        if (b >= 150 && b >= r + 80 && b >= g + 40)
            ++blue;
    }
    return blue >= 30;
}

// The lines of the strip in which a selected row shows.
int BlueLines(const std::vector<uint32_t>& pixels, int width)
{
    int lines = 0;
    for (size_t start = 0; start + static_cast<size_t>(width) <= pixels.size();
         start += static_cast<size_t>(width))
        lines += BlueLine(pixels, start, width) ? 1 : 0;
    return lines;
}

// The first of them, -1 for none.
int FirstBlueLine(const std::vector<uint32_t>& pixels, int width)
{
    int line = 0;
    for (size_t start = 0; start + static_cast<size_t>(width) <= pixels.size();
         start += static_cast<size_t>(width), ++line)
        if (BlueLine(pixels, start, width))
            return line;
    return -1;
}

long Ms(std::chrono::steady_clock::duration span)
{
    return static_cast<long>(std::chrono::duration_cast<milliseconds>(span).count());
}
} // namespace batch_on_screen

// A variable of this process's environment, which the programs started
// here inherit, set for the batch's time.
class BatchOnScreen::ScopedDisplay
{
public:
    explicit ScopedDisplay(const std::string& value)
    {
        m_had = wxGetEnv("DISPLAY", &m_old);
        wxSetEnv("DISPLAY", value);
    }
    ~ScopedDisplay()
    {
        if (m_had)
            wxSetEnv("DISPLAY", m_old);
        else
            wxUnsetEnv("DISPLAY");
    }

private:
    wxString m_old;
    bool m_had = false;
};

BatchOnScreen::BatchOnScreen(std::string program, wxString dataDir, wxString work)
    : m_program(std::move(program)), m_dataDir(std::move(dataDir)), m_work(std::move(work))
{
}

BatchOnScreen::~BatchOnScreen()
{
    // The program first, then its desktop.
    m_child.reset();
    m_person.reset();
    m_notices.Stop();
    if (m_service)
        m_service->Stop();
    m_display.reset();
    m_screen.reset();
}

std::string BatchOnScreen::StartDesktop()
{
    return StartDesktopWith([this](std::string& why) { return m_notices.Start(why, m_screen->Display()); });
}

std::string BatchOnScreen::StartDesktop(NoticeService::Answer answer, int delayMs)
{
    m_service = std::make_unique<NoticeService>();
    return StartDesktopWith(
        [this, answer, delayMs](std::string& why)
        {
            if (!m_service->Start(why))
                return false;
            m_service->SetAnswer(answer, delayMs);
            return true;
        });
}

std::string BatchOnScreen::StartScreen()
{
    return StartDesktopWith([](std::string&) { return true; });
}

std::string BatchOnScreen::StartDesktopWith(const std::function<bool(std::string& why)>& startNotices)
{
    m_screen = std::make_unique<ScreenOfItsOwn>("1280x1024x24");
    if (m_screen->Display().empty())
        return "Xvfb did not start";
    m_display = std::make_unique<ScopedDisplay>(m_screen->Display());
    if (!m_screen->StartWindowManager())
        return "openbox did not start";
    std::string why;
    if (!startNotices(why))
        return why;
    m_person = std::make_unique<DisplayUser>(m_screen->Display());
    return m_person->IsOpen() ? std::string() : "the display could not be reached";
}

std::string BatchOnScreen::StartProgram(int items, bool throughProxy, const std::string& misc,
                                        const std::string& moreSettings)
{
    m_items = items;
    // Pages answered without waiting for the client's delayed ACK: the
    // checks come as fast as the program takes them.
    LoopbackServer::SetNoDelay(true);
    m_server = std::make_unique<LoopbackServer>();
    LoopbackServer::SetNoDelay(false);
    ConfigManager writer;
    for (int n = 1; n <= items; ++n)
    {
        const std::string path = "/page/" + std::to_string(n);
        m_server->Script(path, ScriptedResponse::Text("<html><head><title>Page " + std::to_string(n) +
                                                          "</title></head><body><p>Article " +
                                                          std::to_string(n) + "</p></body></html>",
                                                      "text/html; charset=utf-8"));
        ConfigItem item;
        item.guid = wxString::Format("0DA40000-00000000-00000000-%08X", n);
        item.description = wxString::Format("page %03d", n);
        item.address = m_server->WxUrl(path);
        // Checked just now: nothing is due, only "Check all" checks.
        item.last_check = wxDateTime::Now();
        if (m_adjust)
            m_adjust(item, n);
        writer.AddOrReplaceItem(item);
    }
    const wxString list = m_work + "/items.config";
    if (!writer.WriteConfig(list))
        return "the item list was not written";
    const std::string proxy =
        throughProxy
            ? "Proxy=127.0.0.1\nProxyPort=" + std::to_string(m_server->Port()) + "\nProxyUserName=me\n"
            : std::string();
    const std::string settings = "[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\n" + proxy + misc +
                                 "[Interval]\nDays=1\nHours=0\nMinutes=0\n" + moreSettings;
    wxFFile(m_dataDir + "Zelvanor.ini", "wb").Write(settings.data(), settings.size());

    m_child = std::make_unique<ChildProcess>();
    // What its toolkit complains of fails the test that runs it.
    m_child->SetErrorFile(m_errorFile.empty() ? ToolkitMessages::ProgramErrorFile() : m_errorFile);
    const wxString before = wxGetCwd();
    wxSetWorkingDirectory(m_work);
    const bool started = m_child->Start(
        m_program, {"-c", batch_on_screen::NativePath(list), "-l", batch_on_screen::NativePath(LogFile())});
    wxSetWorkingDirectory(before);
    if (started)
        m_pid = m_child->Pid();
    std::vector<std::string> output;
    if (!started || !m_child->WaitForLine(batch_on_screen::kShown, kStartMs, &output))
        return "the program did not show its window";
    if (output != std::vector<std::string>{batch_on_screen::kShown})
        return "the program showed a message box: " + output.front();

    // The program's window is the one as large as the test needs: its icon
    // in a tray shows too, and may show first.
    std::string window;
    if (!batch_on_screen::WaitFor(
            [&]
            {
                const std::vector<std::string> shown = batch_on_screen::XdotoolLines(
                    {"search", "--onlyvisible", "--pid", std::to_string(m_child->Pid())});
                for (const std::string& id : shown)
                {
                    const wxRect area = m_person->WindowArea(std::stoul(id));
                    if (area.width >= kStripWidth && area.height >= 300)
                        window = id;
                }
                ++m_windowSearches;
                return !window.empty();
            },
            kStartMs))
        return "the program's window was not found";
    m_window = window;
    batch_on_screen::Xdotool({"windowmove", window, "0", "0"});
    if (!batch_on_screen::WaitFor(
            [&]
            {
                m_inside = m_person->WindowArea(std::stoul(window));
                return !m_inside.IsEmpty() && m_inside.x < 100 && m_inside.y < 100;
            },
            kEffectMs))
        return "the window did not move to the screen's left: it is at " + std::to_string(m_inside.x) + "," +
               std::to_string(m_inside.y);
    if (m_inside.width < kStripWidth || m_inside.height < 300)
        return "the window is too small";
    // From the list's first row below the menu bar and the tool bar (where
    // its white background begins, beside the rows' names) to above the
    // status line; and the status line at the window's foot. A row selected
    // at the list's top counts.
    int listTop = -1;
    if (!batch_on_screen::WaitFor(
            [&]
            {
                const std::vector<uint32_t> column =
                    m_person->Read(wxRect(m_inside.x + kStripWidth - 20, m_inside.y, 1, m_inside.height / 2));
                for (size_t y = 30; y < column.size() && listTop < 0; ++y)
                    if (column[y] == 0xffffff)
                        listTop = static_cast<int>(y);
                return listTop >= 0;
            },
            10000))
        return "the list was not found below the tool bar";
    m_list = wxRect(m_inside.x, m_inside.y + listTop, kStripWidth, m_inside.height - 60 - listTop);
    m_status = wxRect(m_inside.x, m_inside.GetBottom() - 26, kStripWidth, 22);

    // A click into the list beside the rows' names gives it the keyboard
    // focus and selects the row it hits; once that is drawn, CTRL+Space
    // takes the selection back, so the tests begin with the focus in the
    // list and nothing selected. (Read before the click was drawn, "nothing
    // selected" told nothing.)
    if (!m_person->Click(m_inside.x + 250, m_list.y + 8))
        return "the click into the list failed";
    // The hand leaves the list then: a pointer resting on it holds the list
    // still.
    if (!m_person->MoveTo(m_inside.GetRight() + 40, m_inside.y + m_inside.height / 2))
        return "the pointer did not leave the list";
    if (!batch_on_screen::WaitFor([&] { return SelectedLines() > 0; }, kEffectMs))
        return "the click into the list selected no row";
    if (!m_person->PressKeys({"Control_L", "space"}))
        return "CTRL+Space was not pressed";
    if (!batch_on_screen::WaitFor([&] { return SelectedLines() == 0; }, kEffectMs))
        return "CTRL+Space left a row selected" + KeyboardFocus();
    return std::string();
}

std::string BatchOnScreen::KeyboardFocus() const
{
    // Where keys pressed on the display went: the window that has the
    // keyboard's focus, the one the window manager names active, and the
    // program's own, with the place it has now.
    const wxRect now = m_window.empty() ? wxRect() : m_person->WindowArea(std::stoul(m_window));
    return " (the keyboard's focus: window " + batch_on_screen::Xdotool({"getwindowfocus"}) +
           ", active: " + batch_on_screen::Xdotool({"getactivewindow"}) +
           "; the program's window: " + m_window + " at " + std::to_string(now.x) + "," +
           std::to_string(now.y) + ")";
}

int BatchOnScreen::SelectedLines() const
{
    return SelectedLines(m_person->Read(m_list), m_list.width);
}

int BatchOnScreen::FirstSelectedLine() const
{
    return FirstSelectedLine(m_person->Read(m_list), m_list.width);
}

int BatchOnScreen::FirstSelectedLine(const std::vector<uint32_t>& pixels, int width)
{
    return batch_on_screen::FirstBlueLine(pixels, width);
}

int BatchOnScreen::SelectedLines(const std::vector<uint32_t>& listPixels, int width)
{
    return batch_on_screen::BlueLines(listPixels, width);
}

void BatchOnScreen::SlowPages()
{
    for (int n = 1; n <= m_items; ++n)
        m_server->Script("/page/" + std::to_string(n),
                         ScriptedResponse::Text("<html><body><p>Article " + std::to_string(n) +
                                                    " of a slow server</p></body></html>",
                                                "text/html; charset=utf-8")
                             .Slow(16, 100));
}

std::string BatchOnScreen::CheckAll()
{
    if (!m_person->PressKeys({"Alt_L", "F5"}))
        return "the keys were not pressed";
    return batch_on_screen::WaitFor([&] { return m_server->RequestCount() > 0; }, kStartMs)
               ? std::string()
               : "no check reached the server" + KeyboardFocus();
}

BatchOnScreen::Figures BatchOnScreen::Watch(const Plan& plan)
{
    Figures figures;
    figures.firstCheck = Clock::now();
    figures.firstRequests = m_server->RequestCount();
    Clock::time_point keyPressed{}, keyDrawn{};
    std::vector<uint32_t> lastList = m_person->Read(m_list), lastStatus = m_person->Read(m_status);
    const size_t all = static_cast<size_t>(m_items);
    const auto watching = [&]
    {
        const Clock::time_point now = Clock::now();
        if (keyPressed != Clock::time_point{} && keyDrawn == Clock::time_point{} &&
            now - keyPressed < plan.watched)
            return true;
        return now - figures.firstCheck < plan.watched && m_server->RequestCount() < all;
    };
    while (watching())
    {
        Sample sample;
        sample.requests = m_server->RequestCount();
        std::vector<uint32_t> nowList = m_person->Read(m_list), nowStatus = m_person->Read(m_status);
        sample.at = Clock::now();
        sample.changed = nowList != lastList || nowStatus != lastStatus;
        if (keyPressed != Clock::time_point{} && keyDrawn == Clock::time_point{} &&
            batch_on_screen::BlueLines(nowList, m_list.width) > 0)
            keyDrawn = sample.at;
        figures.samples.push_back(sample);
        lastList.swap(nowList);
        lastStatus.swap(nowStatus);
        // A person presses Down once the checks are well under way.
        if (keyPressed == Clock::time_point{} &&
            (sample.at - figures.firstCheck > plan.keyAfter ||
             (plan.keyAtRequests > 0 && sample.requests >= plan.keyAtRequests)) &&
            batch_on_screen::BlueLines(lastList, m_list.width) == 0)
        {
            keyPressed = Clock::now();
            if (!m_person->PressKeys({"Down"}))
                break;
            figures.keyPressed = true;
        }
        std::this_thread::sleep_for(plan.sampleEvery);
    }
    figures.watchedUntil = Clock::now();

    // Every check's start waits for the next change on the screen (the
    // first check counts from the moment its request was seen, each later
    // one from the sample that saw it; one started while the list rests after
    // the key, from the end of the rest).
    const Clock::time_point restEnds = keyPressed + Milliseconds(kListRestMs);
    std::vector<Clock::time_point> starts{figures.firstCheck}, changes;
    for (size_t i = 0; i < figures.samples.size(); ++i)
    {
        const Sample& sample = figures.samples[i];
        if (sample.requests > (i == 0 ? figures.firstRequests : figures.samples[i - 1].requests))
            starts.push_back(keyPressed != Clock::time_point{} && sample.at >= keyPressed &&
                                     sample.at < restEnds
                                 ? restEnds
                                 : sample.at);
        if (sample.changed)
            changes.push_back(sample.at);
    }
    for (const Clock::time_point start : starts)
    {
        const auto next = std::lower_bound(changes.begin(), changes.end(), start);
        figures.longestWaitMs =
            std::max(figures.longestWaitMs,
                     batch_on_screen::Ms((next == changes.end() ? figures.watchedUntil : *next) - start));
    }
    figures.started = figures.samples.empty() ? figures.firstRequests : figures.samples.back().requests;
    figures.changes = changes.size();
    figures.keyMs = keyDrawn == Clock::time_point{} ? -1 : batch_on_screen::Ms(keyDrawn - keyPressed);
    figures.watchedMs = batch_on_screen::Ms(figures.watchedUntil - figures.firstCheck);
    if (figures.watchedMs > 0)
        figures.framesPerSecond = 1000.0 * static_cast<double>(figures.changes) / figures.watchedMs;
    return figures;
}

int BatchOnScreen::End()
{
    if (!m_child)
        return -1;
    wxFFile(m_dataDir + "Zelvanor.kill", "wb").Close();
    return m_child->WaitForExit(kStartMs);
}

void BatchOnScreen::EndScreen()
{
    // The test's own connection goes first: the display library would end
    // the test at its next call on a display that is gone.
    m_person.reset();
    if (m_screen)
        m_screen->EndServer();
}

std::vector<std::string> BatchOnScreen::OutputAfterTheWindow()
{
    std::vector<std::string> lines;
    std::string line;
    while (m_child && m_child->ReadLine(line, kStartMs))
        lines.push_back(line);
    return lines;
}

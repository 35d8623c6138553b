// A large page through the download path: its memory peak and the speed of
// its conversion to text. One command:
//
//   build/bench/engine/zvn_large_page [--mib 50] [--mode all|convert|download]
//
// "convert" turns the page's bytes into text with the charset converter
// alone; "download" fetches it from a loopback server with a download worker
// and takes its result as the monitoring engine does. Each mode runs in a
// process of its own ("all" starts both), so that each peak is its own. The
// peak is the process's high-water mark of resident memory less what it held
// before the step (the page itself, and in "download" the server's copy).
// The page is HTML, declared UTF-8, mostly ASCII with a few accented letters
// on every line, as a real page of that size would be.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>

#include "BenchRuntime.h"
#include "DownloadOutcome.h"
#include "DownloadRequest.h"
#include "DownloadThread.h"
#include "EncodingDet.h"
#include "EventPosting.h"
#include "ZVNEventBase.h"
#include "TempDir.h"
#include "WorkerThread.h"

namespace
{
std::string MakePage(size_t bytes)
{
    static const char kHead[] =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Large</title></head><body>\n";
    static const char kLine[] =
        "<p class=\"row\">Grüße aus Köln, line of a long page with a price of 12 € and more "
        "text to fill it.</p>\n";
    std::string page;
    page.reserve(bytes + sizeof(kLine));
    page += kHead;
    while (page.size() + sizeof(kLine) < bytes)
        page += kLine;
    page.append(bytes - page.size(), ' ');
    return page;
}

void Report(const char* mode, size_t pageBytes, long baseKiB, double seconds, size_t chars)
{
    const long peakKiB = bench::PeakResidentKiB();
    const double mib = static_cast<double>(pageBytes) / (1024.0 * 1024.0);
    const double deltaMiB = static_cast<double>(peakKiB - baseKiB) / 1024.0;
    std::printf("%-8s page %.1f MiB, %zu characters: %.3f s (%.0f MB/s); peak %.0f MiB over %.0f MiB held "
                "before (%.2f x the page), %.0f MiB in all (%.2f x)\n",
                mode, mib, chars, seconds, static_cast<double>(pageBytes) / 1e6 / seconds, deltaMiB,
                baseKiB / 1024.0, deltaMiB / mib, peakKiB / 1024.0, peakKiB / 1024.0 / mib);
}

int RunConvert(size_t pageBytes)
{
    EncodingDet converter;
    const std::string page = MakePage(pageBytes);
    const long base = bench::ResidentKiB();
    const double start = bench::WallSeconds();
    int flags = 0;
    bool binary = false;
    wxString log;
    const wxString text =
        converter.Convert(page.data(), page.size(), "http://127.0.0.1/large", "utf-8", flags, binary, log);
    const double seconds = bench::WallSeconds() - start;
    Report("convert", pageBytes, base, seconds, text.length());
    return text.empty() ? 1 : 0;
}

// Keeps the final record of the worker's job.
class ResultCatcher : public wxEvtHandler
{
public:
    ResultCatcher()
    {
        Bind(zvnEVT_DOWNLOAD_COMPLETED, &ResultCatcher::OnResult, this);
        Bind(zvnEVT_DOWNLOAD_ERROR, &ResultCatcher::OnResult, this);
    }
    std::unique_ptr<DownloadOutcome> outcome;
    bool done = false;

private:
    void OnResult(wxCommandEvent& event)
    {
        outcome = TakeEventRecord<DownloadOutcome>(event);
        done = true;
    }
};

// Answers every connection with the page, as plainly as a server can: the
// time measured is the program's, not a test server's.
void ServePage(int listener, const std::string& page)
{
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                             std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n";
    for (;;)
    {
        const int connection = accept(listener, nullptr, nullptr);
        if (connection < 0)
            return;
        std::string request;
        char buffer[4096];
        ssize_t got = 0;
        while (request.find("\r\n\r\n") == std::string::npos &&
               (got = recv(connection, buffer, sizeof(buffer), 0)) > 0)
            request.append(buffer, static_cast<size_t>(got));
        for (const std::string* part : {&head, &page})
        {
            size_t sent = 0;
            while (sent < part->size())
            {
                const ssize_t n = send(connection, part->data() + sent, part->size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
        }
        shutdown(connection, SHUT_WR);
        while (recv(connection, buffer, sizeof(buffer), 0) > 0)
        {
        }
        close(connection);
    }
}

// The page server runs in a child process on 127.0.0.1, so that its copy of
// the page stays out of the measured process; it ends with its parent.
// Returns the page's address, empty when the server could not start.
std::string StartServerProcess(size_t pageBytes)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener, 4) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return std::string();
    int ready[2];
    if (pipe(ready) != 0)
        return std::string();
    const pid_t child = fork();
    if (child < 0)
        return std::string();
    if (child == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const std::string page = MakePage(pageBytes);
        if (write(ready[1], "r", 1) != 1)
            _exit(1);
        ServePage(listener, page);
        _exit(0);
    }
    close(listener);
    close(ready[1]);
    char byte = 0;
    const bool started = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (!started)
        return std::string();
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/large";
}

int RunDownload(size_t pageBytes, const std::string& url)
{
    if (url.empty())
        return 1;
    TempDir folder;
    bench::RedirectFolders(folder.Path());

    ResultCatcher catcher;
    auto* worker = new DownloadThread(&catcher, "LargePage", 0);
    DownloadRequest request;
    request.address = wxString::FromUTF8(url.c_str());
    request.guid = bench::Guid(1);
    const long base = bench::ResidentKiB();
    const double start = bench::WallSeconds();
    if (!worker->SetItem(request))
        return 1;
    if (!bench::PumpUntil([&] { return catcher.done; }, 120000))
    {
        std::fprintf(stderr, "no result within two minutes\n");
        return 1;
    }
    const double seconds = bench::WallSeconds() - start;
    const size_t chars = catcher.outcome ? catcher.outcome->content.length() : 0;
    Report("download", pageBytes, base, seconds, chars);
    worker->End();
    bench::PumpUntil([] { return false; }, 200);
    return chars == 0 ? 1 : 0;
}
} // namespace

int main(int argc, char** argv)
{
    const size_t pageBytes = static_cast<size_t>(bench::OptionLong(argc, argv, "--mib", 50)) * 1024 * 1024;
    const std::string mode = bench::Option(argc, argv, "--mode", "all");
    if (mode == "all")
    {
        int failed = 0;
        for (const char* each : {"convert", "download"})
        {
            const std::string command = std::string(argv[0]) + " --mode " + each + " --mib " +
                                        std::to_string(pageBytes / (1024 * 1024));
            failed |= std::system(command.c_str());
        }
        return failed ? 1 : 0;
    }
    const std::string url = mode == "download" ? StartServerProcess(pageBytes) : std::string();
    if (!bench::StartToolkit(argc, argv))
        return 1;
    const int code = mode == "convert" ? RunConvert(pageBytes) : RunDownload(pageBytes, url);
    bench::StopToolkit();
    return code;
}

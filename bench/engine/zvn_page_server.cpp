// The page server of the peer benchmarks: serves generated article pages at
// /page/<n> (n from 1) on 127.0.0.1 until it is ended (SIGTERM or SIGINT),
// after writing its address into a file once it listens. It runs in a
// process of its own, so that each checker is measured alone.
//
//   zvn_page_server --pages 200 --url-file FILE [--size BYTES] [--changing 1]
//
// --size is the pages' approximate size (default 12000; 0 gives the smallest
// article page, about 1.6 KB). With --changing 1 every request of a page
// gets its next version (new article text and Last-Modified), so each check
// finds a change.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "BenchRuntime.h"
#include "LoopbackServer.h"
#include "PageSet.h"

int main(int argc, char** argv)
{
    const long pages = bench::OptionLong(argc, argv, "--pages", 200);
    const std::string urlFile = bench::Option(argc, argv, "--url-file", std::string());
    const long size = bench::OptionLong(argc, argv, "--size", 12000);
    const bool changing = bench::OptionLong(argc, argv, "--changing", 0) != 0;
    if (urlFile.empty() || pages < 1 || size < 0)
    {
        std::fprintf(stderr,
                     "usage: zvn_page_server --pages N --url-file FILE [--size BYTES] [--changing 1]\n");
        return 2;
    }

    // Blocked before the server's threads start, so that they inherit the
    // mask and the signal reaches the wait below.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    // Without the wait for the client's delayed ACK, so that a fetch takes
    // the time of the client and the page, not of the server.
    LoopbackServer::SetNoDelay(true);
    auto server = std::make_unique<LoopbackServer>();
    // The server answers from several threads.
    std::mutex versionsLock;
    std::map<long, unsigned> versions;
    for (long n = 1; n <= pages; ++n)
    {
        const unsigned page = static_cast<unsigned>(n);
        const std::string path = "/page/" + std::to_string(n);
        if (!changing)
        {
            server->Script(path, ScriptedResponse::Text(bench::HtmlPage(page, 0, static_cast<size_t>(size)),
                                                        "text/html; charset=utf-8")
                                     .LastModified(bench::LastModified(0)));
            continue;
        }
        server->Script(path,
                       [&versionsLock, &versions, page, size](const RecordedRequest&)
                       {
                           unsigned version;
                           {
                               std::lock_guard<std::mutex> hold(versionsLock);
                               version = versions[page]++;
                           }
                           return ScriptedResponse::Text(
                                      bench::HtmlPage(page, version, static_cast<size_t>(size)),
                                      "text/html; charset=utf-8")
                               .LastModified(bench::LastModified(version % (24 * 28)));
                       });
    }
    {
        const std::string part = urlFile + ".part";
        std::ofstream out(part);
        out << server->Url("") << "\n";
        out.close();
        std::rename(part.c_str(), urlFile.c_str());
    }

    int signal = 0;
    sigwait(&ending, &signal);
    const size_t requests = server->RequestCount();
    server.reset();
    std::fprintf(stderr, "zvn_page_server: %zu requests served\n", requests);
    return 0;
}

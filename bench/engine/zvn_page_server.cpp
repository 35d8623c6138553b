// The page server of the peer benchmark: serves generated article pages at
// /page/<n> (n from 1) on 127.0.0.1 until it is ended (SIGTERM or SIGINT),
// after writing its address into a file once it listens. It runs in a
// process of its own, so that each checker is measured alone.
//
//   zvn_page_server --pages 200 --url-file FILE
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "BenchRuntime.h"
#include "LoopbackServer.h"
#include "PageSet.h"

int main(int argc, char** argv)
{
    const long pages = bench::OptionLong(argc, argv, "--pages", 200);
    const std::string urlFile = bench::Option(argc, argv, "--url-file", std::string());
    if (urlFile.empty() || pages < 1)
    {
        std::fprintf(stderr, "usage: zvn_page_server --pages N --url-file FILE\n");
        return 2;
    }

    // Blocked before the server's threads start, so that they inherit the
    // mask and the signal reaches the wait below.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    auto server = std::make_unique<LoopbackServer>();
    for (long n = 1; n <= pages; ++n)
        server->Script(
            "/page/" + std::to_string(n),
            ScriptedResponse::Text(bench::HtmlPage(static_cast<unsigned>(n), 0), "text/html; charset=utf-8")
                .LastModified(bench::LastModified(0)));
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

// Cost of hiding secrets, which every logged text pays on its caller's
// thread: an ordinary line without secrets, and a response header block.
#include <benchmark/benchmark.h>

#include "SecretRedaction.h"

static void BM_RedactPlainLine(benchmark::State& state)
{
    const wxString text = "[Updated]: Example page (GUID='0A1B2C3D-4E5F6071-8293A4B5-C6D7E8F9', "
                          "https://example.org/news).";
    for (auto _ : state)
        benchmark::DoNotOptimize(RedactSecrets(text));
}
BENCHMARK(BM_RedactPlainLine);

static void BM_RedactHeaderBlock(benchmark::State& state)
{
    const wxString text = "Header for address: https://example.org/ (GUID='G', https://example.org/)\n"
                          "HTTP/1.1 200 OK\nContent-Type: text/html; charset=utf-8\nContent-Length: 5123\n"
                          "Set-Cookie: sid=8f14e45fceea167a5a36dedd4bea2543; Path=/; HttpOnly\n"
                          "Set-Cookie: theme=dark; Path=/\nCache-Control: no-cache\nServer: nginx";
    for (auto _ : state)
        benchmark::DoNotOptimize(RedactSecrets(text));
}
BENCHMARK(BM_RedactHeaderBlock);

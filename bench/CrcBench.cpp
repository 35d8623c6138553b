// Checksum speed over typical page sizes.
#include <benchmark/benchmark.h>
#include <string>

#include "CRC.h"

static void BM_CrcBuffer(benchmark::State& state)
{
    std::string data(static_cast<size_t>(state.range(0)), 'x');
    CRC crc;
    for (auto _ : state)
        benchmark::DoNotOptimize(crc.CalcBuffer(data.data(), data.size()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CrcBuffer)->Arg(4096)->Arg(1 << 20);

static void BM_CrcString(benchmark::State& state)
{
    // U+00E9 lies outside ASCII and takes two bytes in UTF-8, so this input is not the plain
    // one-byte text of the buffer case.
    wxString text(wxUniChar(0xE9), static_cast<size_t>(state.range(0)));
    CRC crc;
    for (auto _ : state)
        benchmark::DoNotOptimize(crc.CalcString(text));
    // The argument counts characters here: 4096 of them would be 8192 bytes in UTF-8.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CrcString)->Arg(4096)->Arg(1 << 20);

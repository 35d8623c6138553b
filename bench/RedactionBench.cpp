// Cost of hiding secrets, which every logged text pays on its caller's
// thread: an ordinary line without secrets, a response header block, and
// texts of 10,000 to 1,000,000 characters that a server may send in one
// header line (or a person type into an address), built to make a scan go
// back or ahead over the text many times. The cost grows in proportion to the length (the complexity line of
// each text reads "N").
#include <string>
#include <vector>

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

// An item's address with a password, as every line about the item shows it.
static void BM_RedactTypedAddress(benchmark::State& state)
{
    const wxString address = "http:/alice:s3cret@example.org/news?page=2";
    for (auto _ : state)
        benchmark::DoNotOptimize(RedactAddress(address));
}
BENCHMARK(BM_RedactTypedAddress);

namespace
{
// piece repeated up to length characters.
std::string Repeated(const std::string& piece, size_t length)
{
    std::string value;
    value.reserve(length + piece.size());
    while (value.size() < length)
        value += piece;
    value.resize(length);
    return value;
}

// A response header block of a server, one line of it long; for
// RedactSecrets.
wxString HeaderBlock(const std::string& value)
{
    return wxString::FromUTF8("HTTP/1.1 200 OK\nX-Note: " + value + "\nContent-Type: text/html");
}

// One address; for RedactAddress.
wxString Address(const std::string& value)
{
    return wxString::FromUTF8(value);
}

void RedactLong(benchmark::State& state, const std::string& piece, wxString (*build)(const std::string&),
                wxString (*redact)(const wxString&))
{
    const wxString text = build(Repeated(piece, static_cast<size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(redact(text));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Every "@" of a word ending its user part.
void BM_RedactLongAts(benchmark::State& state)
{
    RedactLong(state, "@", HeaderBlock, RedactSecrets);
}
// An authority after each "://", with "@" and ":" in it.
void BM_RedactLongMixed(benchmark::State& state)
{
    RedactLong(state, "@:/@@:://a:b@", HeaderBlock, RedactSecrets);
}
// Many passwords, each hidden.
void BM_RedactLongAddresses(benchmark::State& state)
{
    RedactLong(state, "http://u:p@h/ ", HeaderBlock, RedactSecrets);
}
// Cookie notices without a value, and quotes.
void BM_RedactLongNotices(benchmark::State& state)
{
    RedactLong(state, "Added cookie x'\"", HeaderBlock, RedactSecrets);
}
// One address as typed, "@" and ":" all through it.
void BM_RedactLongAddress(benchmark::State& state)
{
    RedactLong(state, "a:@", Address, RedactAddress);
}
// One address with one slash after its scheme, which libcurl reads: a long
// password of "@" and ":".
wxString SlashAddress(const std::string& value)
{
    return wxString::FromUTF8("http:/alice:" + value + "@h/");
}
void BM_RedactLongSlashAddress(benchmark::State& state)
{
    RedactLong(state, ":@", SlashAddress, RedactAddress);
}
// A server's text in a line about a transfer, built to make a plain search
// for the password go back over the text at every character: the password
// is many "a" and a "b", the text "a" all through.
wxString HideInLongText(const wxString& text)
{
    static const std::vector<PasswordText> passwords = {wxString('a', 999) + "b", wxString("s3cret")};
    return HidePasswordTexts(text, passwords);
}
wxString PlainText(const std::string& value)
{
    return wxString::FromUTF8(value);
}
void BM_HidePasswordTexts(benchmark::State& state)
{
    RedactLong(state, "a", PlainText, HideInLongText);
}
} // namespace

BENCHMARK(BM_RedactLongAts)->RangeMultiplier(10)->Range(10000, 1000000)->Complexity();
BENCHMARK(BM_RedactLongMixed)->RangeMultiplier(10)->Range(10000, 1000000)->Complexity();
BENCHMARK(BM_RedactLongAddresses)->RangeMultiplier(10)->Range(10000, 1000000)->Complexity();
BENCHMARK(BM_RedactLongNotices)->RangeMultiplier(10)->Range(10000, 1000000)->Complexity();
BENCHMARK(BM_RedactLongAddress)->RangeMultiplier(10)->Range(10000, 1000000)->Complexity();
BENCHMARK(BM_RedactLongSlashAddress)->RangeMultiplier(10)->Range(10000, 1000000)->Complexity();
BENCHMARK(BM_HidePasswordTexts)->RangeMultiplier(10)->Range(10000, 1000000)->Complexity();

// libFuzzer target for the I-Regexp matcher. The input is a pattern, a NUL
// byte and a subject; without a NUL the pattern is matched against itself.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "IRegexp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(text, '\0', size);
    const size_t patternSize = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size;
    const std::string pattern(text, patternSize);
    const std::string subject = nul ? std::string(text + patternSize + 1, size - patternSize - 1) : pattern;

    const IRegexp re(pattern);
    const bool matches = re.Matches(subject);
    const bool found = re.Search(subject);
    if (matches && !found) // a whole match is also a found substring
        __builtin_trap();
    return 0;
}

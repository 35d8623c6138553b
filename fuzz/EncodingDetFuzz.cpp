// libFuzzer target for the text conversion of downloaded content: the input
// is a page's bytes, converted as a download thread converts them (the
// uchardet detector, the byte-order step, the web's decoders and the
// fall-backs): once without a charset from the server and once with one
// of a few labels the input's last byte picks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "EncodingDet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const EncodingDet converter;
    static const char* const kCharsets[] = {
        "utf-8",  "utf-7", "utf-16",      "utf-32", "euc-jp",       "gb18030", "gbk",       "shift_jis",
        "euc-kr", "big5",  "iso-2022-jp", "koi8-r", "windows-1252", "euc-tw",  "x-no-such", "ucs-2"};
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::string address = "http://127.0.0.1/page";
    int flags = 0;
    bool binary = false;
    wxString log;
    converter.Convert(bytes, size, address, "", flags, binary, log);
    if (size > 0)
    {
        const char* charset = kCharsets[data[size - 1] % (sizeof kCharsets / sizeof kCharsets[0])];
        converter.Convert(bytes, size, address, charset, flags, binary, log);
    }
    return 0;
}

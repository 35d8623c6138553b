// libFuzzer target for the mending of markup before the HTML readers read
// it: the input is a page, mended once for each reader. A reference never
// grows to more than three times its length ("&#0" is "&#xFFFD;"), so
// neither does the page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "HtmlMending.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string html(reinterpret_cast<const char*>(data), size);
    for (const HtmlReader reader : {HtmlReader::TIDY, HtmlReader::LIBXML2})
    {
        std::string mended;
        if (MendHtml(html, reader, mended) && mended.size() > 3 * html.size())
            std::abort();
    }
    return 0;
}

// HTML Tidy turns downloaded HTML into XML that pugixml can parse; pugixml
// evaluates the XPath expression. All text crosses into the libraries as
// UTF-8, whatever the process locale is.
#include "XPathSelection.h"

#include <cstring>

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

std::string ConvertHtmlToXml(const std::string& html, bool& failed)
{
    failed = true;
    std::string result;

    TidyDoc doc = tidyCreate();
    TidyBuffer output;
    TidyBuffer diagnostics;
    tidyBufInit(&output);
    tidyBufInit(&diagnostics);

    // Without an error buffer Tidy prints its findings on stderr.
    const bool configured = tidySetErrorBuffer(doc, &diagnostics) >= 0 && tidyOptSetBool(doc, TidyXmlOut, yes) &&
                            tidyOptSetBool(doc, TidyQuiet, yes) && tidyOptSetBool(doc, TidyNumEntities, yes) &&
                            tidyOptSetBool(doc, TidyShowWarnings, no);
    // Recoverable problems (return values 1 and 2) are accepted; when Tidy
    // finds errors it writes no output, which ends in the fall-back below.
    if (configured && tidyParseString(doc, html.c_str()) >= 0 && tidyCleanAndRepair(doc) >= 0 &&
        tidySaveBuffer(doc, &output) >= 0 && output.bp && output.size > 0)
    {
        const char* text = reinterpret_cast<const char*>(output.bp);
        result.assign(text, strnlen(text, output.size));
        failed = result.empty();
    }

    tidyBufFree(&output);
    tidyBufFree(&diagnostics);
    tidyRelease(doc);

    if (failed)
        result = html;
    return result;
}

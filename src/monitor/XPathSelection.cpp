// HTML Tidy turns downloaded HTML into XML that pugixml parses and queries;
// a page Tidy refuses is read with libxml2's HTML parser instead, unless it
// is XML already. An expression whose string functions count characters is
// evaluated by libxml2 on a copy of pugixml's tree. All text crosses into the libraries
// as UTF-8, whatever the process locale is.
#include "XPathSelection.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include <pugixml.hpp>
#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>
#include <wx/intl.h>
#include <wx/string.h>

#include "AppConfigManager.h"
#include "AsciiCase.h"
#include "HtmlMending.h"
#include "LibxmlHtmlReader.h"
#include "LogManager.h"
#include "XPathDocument.h"

namespace
{

// The names' lengths are known at compile time, so most comparisons end at
// the length: a large page has tens of thousands of tags.
bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    for (const std::string_view n : names)
    {
        if (name == n)
            return true;
    }
    return false;
}

// Elements that never contain others.
bool IsVoidElement(std::string_view name)
{
    return IsOneOf(name, {"area", "base", "basefont", "br", "col", "command", "embed", "frame", "hr", "img",
                          "input", "isindex", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Elements that an unclosed sibling of the same kind ends, so a run of them
// does not nest in Tidy's tree.
bool IsImplicitlyClosed(std::string_view name)
{
    return IsOneOf(name, {"li", "p", "td", "th", "tr", "option", "optgroup", "dt", "dd", "thead", "tbody",
                          "tfoot", "colgroup", "caption", "rb", "rt", "rtc", "rp"});
}

// Elements whose content is text up to their end tag.
bool IsRawText(std::string_view name)
{
    return IsOneOf(name, {"script", "style", "textarea", "title", "xmp"});
}

// The errors among Tidy's findings ("line 3 column 1 - Error: <string> is
// not recognized!"), a few of them, on one line.
std::string TidyErrors(const TidyBuffer& diagnostics)
{
    constexpr int kMaxErrors = 3;
    std::string errors;
    if (diagnostics.bp == nullptr)
        return errors;
    const std::string text(reinterpret_cast<const char*>(diagnostics.bp),
                           strnlen(reinterpret_cast<const char*>(diagnostics.bp), diagnostics.size));
    int count = 0;
    for (size_t start = 0; start < text.size() && count < kMaxErrors;)
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find("Error:") != std::string::npos)
            errors += (count++ > 0 ? "; " : "") + line;
        start = end + 1;
    }
    if (errors.empty())
    {
        // No error line: the first thing Tidy said.
        const size_t first = text.find_first_not_of(" \t\r\n");
        if (first != std::string::npos)
            errors = text.substr(first, text.find('\n', first) - first);
    }
    return errors;
}

} // namespace

size_t EstimateHtmlNesting(const std::string& html, size_t limit)
{
    size_t depth = 0;
    size_t deepest = 0;
    size_t i = 0;
    const size_t n = html.size();
    while (deepest <= limit)
    {
        i = html.find('<', i);
        if (i == std::string::npos || i + 1 >= n)
            break;
        ++i;
        if (html.compare(i, 3, "!--") == 0)
        {
            const size_t end = html.find("-->", i + 3);
            if (end == std::string::npos)
                break;
            i = end + 3;
            continue;
        }
        const bool closing = html[i] == '/';
        if (closing)
            ++i;
        if (i >= n || !std::isalpha(static_cast<unsigned char>(html[i])))
            continue; // "<!DOCTYPE", "<?xml", a lone "<"
        std::string name;
        while (i < n &&
               (std::isalnum(static_cast<unsigned char>(html[i])) || html[i] == '-' || html[i] == ':'))
            name += AsciiLower(html[i++]);
        // To the end of the tag, past quoted attribute values.
        char quote = 0;
        bool selfClosing = false;
        for (; i < n; ++i)
        {
            const char c = html[i];
            if (quote)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
            {
                selfClosing = i > 0 && html[i - 1] == '/';
                ++i;
                break;
            }
        }
        if (IsVoidElement(name) || IsImplicitlyClosed(name))
            continue;
        if (closing)
        {
            if (depth > 0)
                --depth;
            continue;
        }
        if (selfClosing)
            continue;
        if (IsRawText(name))
        {
            const size_t end = html.find("</", i);
            size_t j = end;
            // The raw text ends only at the element's own end tag.
            while (j != std::string::npos)
            {
                std::string endName;
                size_t k = j + 2;
                while (k < n && std::isalnum(static_cast<unsigned char>(html[k])))
                    endName += AsciiLower(html[k++]);
                if (endName == name)
                    break;
                j = html.find("</", j + 2);
            }
            if (j == std::string::npos)
                break;
            i = j;
            continue;
        }
        deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

std::string ConvertHtmlToXml(const std::string& html, bool& failed, std::string* reason)
{
    failed = true;
    std::string result;
    if (EstimateHtmlNesting(html, kMaxHtmlNesting) > kMaxHtmlNesting)
    {
        if (reason != nullptr)
            *reason =
                wxString::Format(_("the markup nests deeper than %zu levels"), kMaxHtmlNesting).utf8_str();
        return html;
    }

    // Without a language set, every new Tidy document takes the
    // environment's by switching the whole process to the user's locale
    // (setlocale(LC_ALL, "")) and leaving it there: every thread would then
    // fold letter case by the user's rules, Turkish ones among them. Its
    // reasons go into the log, which is English.
    static const bool tidyLanguageSet = tidySetLanguage("en");
    (void)tidyLanguageSet;
    TidyDoc doc = tidyCreate();
    TidyBuffer output;
    TidyBuffer diagnostics;
    tidyBufInit(&output);
    tidyBufInit(&diagnostics);

    // Without an error buffer Tidy prints its findings on stderr. The XHTML
    // printer keeps inline content on its line (the XML printer breaks the
    // line before every inline element: "12<sup>th</sup>" became "12\nth")
    // and ends block elements with a line break, so their words stay apart;
    // no wrapping puts breaks into text either. Custom elements
    // (<relative-time>) are inline, as browsers show them.
    const bool configured = tidySetErrorBuffer(doc, &diagnostics) >= 0 &&
                            tidyOptSetBool(doc, TidyXhtmlOut, yes) && tidyOptSetBool(doc, TidyQuiet, yes) &&
                            tidyOptSetBool(doc, TidyNumEntities, yes) &&
                            tidyOptSetBool(doc, TidyShowWarnings, no) && tidyOptSetInt(doc, TidyWrapLen, 0) &&
                            tidyOptSetInt(doc, TidyUseCustomTags, TidyCustomInline);
    // Recoverable problems (return values 1 and 2) are accepted; when Tidy
    // finds errors it writes no output, which ends in the fall-back below.
    std::string mended;
    const std::string& input = MendHtml(html, HtmlReader::TIDY, mended) ? mended : html;
    if (configured && tidyParseString(doc, input.c_str()) >= 0 && tidyCleanAndRepair(doc) >= 0 &&
        tidySaveBuffer(doc, &output) >= 0 && output.bp && output.size > 0)
    {
        const char* text = reinterpret_cast<const char*>(output.bp);
        result.assign(text, strnlen(text, output.size));
        failed = result.empty();
    }

    if (failed && reason != nullptr)
        *reason = TidyErrors(diagnostics);
    tidyBufFree(&output);
    tidyBufFree(&diagnostics);
    tidyRelease(doc);

    if (failed)
        result = html;
    return result;
}

namespace
{

// The libraries read C strings: the UTF-8 text ends at the first NUL.
std::string ToUtf8CString(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data() ? utf8.data() : "");
}

} // namespace

unsigned int XmlParseOptions()
{
    return pugi::parse_default | pugi::parse_ws_pcdata;
}

bool SelectByXPath(const wxString& content, const wxString& xpath, bool html, wxString& result,
                   wxString& error)
{
    result.clear();

    std::string xml = ToUtf8CString(content);
    std::string refusal;
    wxString readNote; // how a page that Tidy refused was read
    pugi::xml_document doc;
    pugi::xml_parse_result parsed;
    bool loaded = false;
    if (html)
    {
        bool failed = false;
        std::string converted = ConvertHtmlToXml(xml, failed, &refusal);
        if (!failed)
        {
            xml.swap(converted);
        }
        else
        {
            // Content that is XML already (a feed) is queried as it is, as
            // before; other markup Tidy refused is read by libxml2.
            parsed = doc.load_string(xml.c_str(), XmlParseOptions());
            loaded = true;
            std::string read;
            if (!parsed && ReadHtmlWithLibxml2(xml, read))
            {
                xml.swap(read);
                loaded = false;
                readNote = wxString::Format(
                    _("HTML Tidy refused the page (%s); it was read with libxml2's HTML parser instead."),
                    wxString::FromUTF8(refusal));
                LogManager::Instance()->AddLog("XML/XPath: " + readNote, LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
            }
            else
            {
                LogManager::Instance()->AddLog(
                    "XML/XPath: Unable to convert content from HTML to XML. Is it really HTML? "
                    "Using original content as fall-back.",
                    LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
            }
        }
    }
    // A failure after Tidy refused the page says why it did.
    const auto fail = [&](const wxString& text)
    {
        error = text;
        if (!readNote.empty())
            error += " " + readNote;
        else if (!refusal.empty())
            error += " " + wxString::Format(_("HTML Tidy refused the page: %s"), wxString::FromUTF8(refusal));
        return false;
    };

    if (!loaded)
        parsed = doc.load_string(xml.c_str(), XmlParseOptions());
    if (!parsed)
        return fail(wxString::Format(_("XML/XPath: Error parsing XML: %s at offset %ld."),
                                     wxString::FromUTF8(parsed.description()),
                                     static_cast<long>(parsed.offset)));

    // pugixml compiles the expression (its error texts and offsets are the
    // ones users know) and evaluates it, unless a string function must count
    // characters: libxml2 does that on a copy of the tree.
    const std::string expression = ToUtf8CString(xpath);
    const bool byCharacters = XPathDocument::CountsCharacters(expression);
    std::string value;
    try
    {
        const pugi::xpath_query query(expression.c_str());
        if (!byCharacters)
            value = query.evaluate_string(doc);
    }
    catch (const pugi::xpath_exception& e)
    {
        return fail(wxString::Format(_("XML/XPath: Error applying XPath: %s at offset %ld."),
                                     wxString::FromUTF8(e.what()), static_cast<long>(e.result().offset)));
    }
    if (byCharacters)
    {
        std::string evaluationError;
        long offset = 0;
        const XPathDocument document(doc);
        doc.reset();
        if (!document.EvaluateString(expression, value, evaluationError, offset))
            return fail(wxString::Format(_("XML/XPath: Error applying XPath: %s at offset %ld."),
                                         wxString::FromUTF8(evaluationError), offset));
    }

    result = wxString::FromUTF8(value);
    if (result.empty())
        return fail(_("XML/XPath: Error obtaining result / match: Result is empty."));
    if (AppConfigManager::Instance()->GetDebugContentFilter())
        LogManager::Instance()->AddLog(
            wxString::Format("XML/XPath: [path: '%s'][value: '%s']", xpath, result), LOG_LEVEL_DEFAULT,
            LOG_MSG_TYPE_RESULT_DETAILS);
    return true;
}

// JSON selection: nlohmann-json parses the document and resolves JSON
// Pointers, the program's own evaluator runs JSONPath. Text crosses into and
// out of the library as UTF-8, whatever the process locale is.
#include "JsonSelection.h"

#include <string>

#include <nlohmann/json.hpp>
#include <wx/intl.h>
#include <wx/string.h>

#include "AppConfigManager.h"
#include "JsonPath.h"
#include "LogManager.h"

using nlohmann::json;

// Goes with the library's own exception id as the code, while the category below goes with code 1
// for the nesting check made here before parsing.
const char* const kJsonParserCategory = "nlohmann/json";
const char* const kJsonNestingCategory = "zelvanor/json";

namespace
{

// Offset of the first bracket that opens a level beyond the limit, or npos;
// brackets inside strings do not count.
size_t FindExcessNesting(const std::string& text, size_t limit)
{
    // Counts brackets still open. Exactly limit levels pass: with a limit of 2, "[[]]" is accepted
    // and "[[[" returns 2, the offset of the third bracket.
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            // Skips the character after a backslash, so an escaped quote does not end the string
            // and a bracket following it is still read as text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > limit)
                return i;
        }
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    // Unbalanced or otherwise malformed text also ends here; reporting it is left to the parser.
    return std::string::npos;
}

// The library's message without its "[json.exception.parse_error.101] ".
std::string MessageOf(const json::exception& e)
{
    std::string message = e.what();
    if (!message.empty() && message[0] == '[')
    {
        // The exception id is reported separately as the code, so the prefix would only repeat it.
        // A message without the closing "] " is kept whole.
        const size_t end = message.find("] ");
        if (end != std::string::npos)
            message.erase(0, end + 2);
    }
    return message;
}

// A string value yields its bare content without quotes or escapes; other types yield JSON text,
// so null becomes the four letters "null" and an object stays on one line.
std::string TextOf(const json& value)
{
    if (value.is_string())
        return value.get_ref<const std::string&>();
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

wxString FromUtf8(const std::string& text)
{
    return wxString::FromUTF8(text.data(), text.size());
}

std::string ToUtf8(const wxString& text)
{
    // The buffer must stay alive while its bytes are copied. Passing the length keeps embedded
    // zero bytes.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data() ? utf8.data() : "", utf8.length());
}

} // namespace

// Returns true only with a non-empty result and leaves error untouched then; each false return
// sets error first. With pointer set, expression is read as a JSON Pointer, otherwise as JSONPath.
bool SelectByJson(const wxString& content, const wxString& expression, bool pointer, wxString& result,
                  wxString& error)
{
    result.clear();

    const std::string text = ToUtf8(content);
    // Runs before the parse so that too deep a text is refused before a document tree is built.
    // The offset counts UTF-8 bytes, not characters of content.
    const size_t excess = FindExcessNesting(text, kMaxJsonNesting);
    if (excess != std::string::npos)
    {
        error =
            wxString::Format(_("JSON/XPath: Error parsing JSON: Category: %s, code: %d, message: %s."),
                             kJsonNestingCategory, 1,
                             wxString::Format("arrays and objects nested deeper than %zu levels at byte %zu",
                                              kMaxJsonNesting, excess));
        return false;
    }
    json doc;
    try
    {
        doc = json::parse(text);
    }
    catch (const json::exception& e)
    {
        error = wxString::Format(_("JSON/XPath: Error parsing JSON: Category: %s, code: %d, message: %s."),
                                 kJsonParserCategory, e.id, FromUtf8(MessageOf(e)));
        return false;
    }

    const bool debug = AppConfigManager::Instance()->GetDebugContentFilter();
    const std::string path = ToUtf8(expression);
    std::string valueText;
    if (pointer)
    {
        try
        {
            const json::json_pointer where(path);
            // A pointer to a missing element leaves valueText empty, as a malformed one does, and
            // both end in the empty-result error below.
            if (doc.contains(where))
                valueText = TextOf(doc.at(where));
        }
        catch (const json::exception&)
        {
            // A malformed pointer resolves to nothing: the result is empty.
        }
    }
    else
    {
        // The matches point into doc, so doc must outlive them and stay unmodified until their
        // text is taken.
        const JsonPathResult matches = JsonPathQuery(doc, path);
        if (!matches.ok)
        {
            error = wxString::Format(
                _("JSON/XPath: Error obtaining result / match: Category: %s, code: %d, message: %s."),
                JsonPathErrorCategory(), matches.error.code, FromUtf8(matches.error.message));
            return false;
        }
        const size_t count = matches.values.size();
        if (count == 0)
        {
            error = _("JSON/XPath expression is not applicable for selected content (no matches found).");
            return false;
        }
        if (count > 1)
        {
            // Several matches are a failure even if their values are equal, since duplicates are
            // counted. The debug log lists each one, numbered from 1.
            error = wxString::Format(_("JSON/XPath expression is valid but has multiple (%lu) matches for "
                                       "selected content (instead of exactly one)."),
                                     static_cast<unsigned long>(count));
            if (debug)
            {
                for (size_t i = 0; i < count; ++i)
                    LogManager::Instance()->AddLog(wxString::Format("JSON/XPath #%lu/%lu: '%s'",
                                                                    static_cast<unsigned long>(i + 1),
                                                                    static_cast<unsigned long>(count),
                                                                    FromUtf8(TextOf(*matches.values[i]))),
                                                   LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_RESULT_DETAILS);
            }
            return false;
        }
        valueText = TextOf(*matches.values[0]);
    }

    result = FromUtf8(valueText);
    // Also catches a match whose value is an empty string, in both modes. A JSON null passes,
    // because its text is "null".
    if (result.empty())
    {
        error = _("JSON/XPath: Error obtaining result / match: Result is empty.");
        return false;
    }
    if (debug)
        LogManager::Instance()->AddLog(
            wxString::Format("JSON/XPath: [path: '%s'][value: '%s']", expression, result), LOG_LEVEL_DEFAULT,
            LOG_MSG_TYPE_RESULT_DETAILS);
    return true;
}

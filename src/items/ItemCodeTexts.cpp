/*
 * Turns the small integer codes of an item into fixed English texts and back. For results, data
 * types and conditions the code is the index into a text table, which TextOf and ValueOf both use,
 * so the order of the entries decides which code a text means. Ping results and triggers are
 * handled case by case instead. The two shown-text functions first get the English text and then
 * look it up in the translation catalogue.
 */
#include "ItemCodeTexts.h"

#include "ConfigItem.h"

#include <wx/intl.h>

#include <iterator>

namespace
{
// Marked for the catalogue: the file texts stay English, ResultToShownText
// translates them.
const char* const kResultTexts[] = {wxTRANSLATE("OK"),
                                    wxTRANSLATE("OK Binary"),
                                    wxTRANSLATE("Connection error"),
                                    wxTRANSLATE("CURL error"),
                                    wxTRANSLATE("No content"),
                                    wxTRANSLATE("No header date"),
                                    wxTRANSLATE("No header size"),
                                    wxTRANSLATE("CRC invalid"),
                                    wxTRANSLATE("Start tag not found"),
                                    wxTRANSLATE("Stop tag not found"),
                                    wxTRANSLATE("RegEx invalid"),
                                    wxTRANSLATE("XML/XPath invalid"),
                                    wxTRANSLATE("JSON/XPath invalid"),
                                    wxTRANSLATE("Interpreter failed"),
                                    wxTRANSLATE("Unknown state")};
// Codes 2 and 4 are named as numbers further down, so an entry inserted before them would change
// what "Integer", "Float" and the fallback mean.
const char* const kDataTypeTexts[] = {"Boolean",       "IntegerDot",    "IntegerColon",
                                      "FloatDotColon", "FloatColonDot", "String"};
const char* const kConditionTexts[] = {"Equal", "NotEqual", "Above", "Below"};

// N is deduced from the array, so a longer table widens the valid range by itself. The fallback is
// not checked and must be a valid index: condition 7 becomes 3 and gives "Below".
template <size_t N> wxString TextOf(const char* const (&texts)[N], int value, int fallback)
{
    if (value < 0 || value >= static_cast<int>(N))
        value = fallback;
    return texts[value];
}

template <size_t N> int ValueOf(const char* const (&texts)[N], const wxString& text, int fallback)
{
    for (size_t i = 0; i < N; ++i)
        if (text == texts[i])
            return static_cast<int>(i);
    return fallback;
}

wxString Trimmed(const wxString& text)
{
    wxString copy = text;
    copy.Trim(true).Trim(false);
    return copy;
}
} // namespace

wxString ResultToText(int result)
{
    // A code nobody knows is no success: it reads as the unknown state.
    return TextOf(kResultTexts, result, CHECK_RESULT_UNKNOWN);
}

int TextToResult(const wxString& text)
{
    const wxString t = Trimmed(text);
    // A second spelling of code 1, which is written back as "OK Binary".
    if (t == "Binary content")
        return 1;
    return ValueOf(kResultTexts, t, 0);
}

wxString PingResultToText(int result)
{
    // Code -1 takes the default branch, and its "Unknown" is read back as -1.
    switch (result)
    {
    case 0:
        return wxTRANSLATE("Broken");
    case 1:
        return wxTRANSLATE("Alive");
    default:
        return wxTRANSLATE("Unknown");
    }
}

wxString ResultToShownText(int result)
{
    // The English text is the catalogue key; without a translation wxGetTranslation returns it
    // unchanged.
    return wxGetTranslation(ResultToText(result));
}

wxString PingResultToShownText(int result)
{
    return wxGetTranslation(PingResultToText(result));
}

int TextToPingResult(const wxString& text)
{
    const wxString t = Trimmed(text);
    if (t == "Broken")
        return 0;
    if (t == "Alive")
        return 1;
    return -1;
}

wxString DataTypeToText(int type)
{
    return TextOf(kDataTypeTexts, type, 4);
}

int TextToDataType(const wxString& text)
{
    const wxString t = Trimmed(text);
    // The short names have no table entry of their own: "Integer" is read as 2 and written back as
    // "IntegerColon".
    if (t == "Integer")
        return 2;
    if (t == "Float")
        return 4;
    return ValueOf(kDataTypeTexts, t, 4);
}

wxString ConditionToText(int condition)
{
    return TextOf(kConditionTexts, condition, 3);
}

int TextToCondition(const wxString& text)
{
    return ValueOf(kConditionTexts, Trimmed(text), 3);
}

wxString TriggerToText(int trigger)
{
    // The upper bound keeps the result to a single digit, as '0' + trigger leaves the digits above
    // 9.
    if (trigger < 0 || trigger > 8)
        trigger = 0;
    return wxString(wxUniChar('0' + trigger));
}

int TextToTrigger(const wxString& text)
{
    const wxString t = Trimmed(text);
    // The length is tested first, so t[0] is not touched on an empty text; "08" has two characters
    // and gives 0.
    if (t.length() == 1 && t[0] >= '0' && t[0] <= '8')
        return static_cast<int>(t[0].GetValue() - '0');
    return 0;
}

/*
 * Turns the content selected from a page and a comparison value into truth values, integers,
 * floating-point numbers or texts, and tests a condition between them. EvaluateInterpreter drives
 * the path: clean-up, checks for the numeric types, separator processing, conversion, comparison,
 * then the result text and an optional log line. The separator functions are also callable on
 * their own, so that a text prepared elsewhere has the same form as one that was compared. Nothing
 * is kept between calls; a failed check or conversion is told through the error text, with false
 * as the return value.
 */
#include "ValueInterpreter.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include <wx/intl.h>

#include "AppConfigManager.h"
#include "AsciiCase.h"
#include "LogManager.h"
#include "NumberText.h"
#include "TextFunctions.h"

namespace
{
// The item's data types and conditions, as numbers.
enum
{
    // Callers pass these as plain ints, so the numbers must stay in step with the DataType values
    // the header lists.
    kBoolean = 0,
    kIntegerDot = 1,
    kIntegerColon = 2,
    kFloatDotColon = 3,
    kFloatColonDot = 4,
    kString = 5
};
enum
{
    kEqual = 0,
    kNotEqual = 1,
    kAbove = 2,
    kBelow = 3
};

// Counted after clean-up but before separators are dropped, so thousands separators use up part of
// the limit.
const size_t kMaxNumericLength = 64;

wxString InterpreterYesNo(bool value)
{
    return value ? _("yes") : _("no");
}

// A base-10 signed 32-bit integer; the whole text must form the number.
bool ReadInteger(const wxString& text, long& value)
{
    long number = 0;
    // Where long has 64 bits, a text such as "2147483648" converts but lies above INT_MAX and is
    // refused here. On failure the caller's value is left untouched.
    if (!text.ToCLong(&number, 10) || number < INT_MIN || number > INT_MAX)
        return false;
    value = number;
    return true;
}

// A number with "." as decimal mark, read the same under every locale; the
// whole text must form it. Infinity and not-a-number are no values a page
// shows as a number.
bool ReadFloat(const wxString& text, double& value)
{
    double number = 0;
    if (!text.ToCDouble(&number) || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

bool FloatsEqual(double value, double compare)
{
    const double difference = std::fabs(value - compare);
    // The tolerance grows with the operands: "0.30000000000000004" and "0.3" differ by about
    // 5.6e-17, well within the roughly 1.3e-15 allowed. For opposite numbers the sum is 0 and so
    // is the relative tolerance, which leaves only differences below DBL_MIN as equal.
    return difference <= DBL_EPSILON * std::fabs(value + compare) * 10 || difference < DBL_MIN;
}

// Needs only == and < of T; the other two conditions are derived from them. A condition outside 0
// to 3 never holds.
template <typename T> bool Holds(int condition, const T& value, const T& compare)
{
    switch (condition)
    {
    case kEqual:
        return value == compare;
    case kNotEqual:
        return !(value == compare);
    case kAbove:
        return compare < value;
    case kBelow:
        return value < compare;
    default:
        return false;
    }
}

// Character codes compared one by one, case-sensitive.
int CompareCodes(const wxString& a, const wxString& b)
{
    const size_t n = std::min(a.length(), b.length());
    for (size_t i = 0; i < n; ++i)
    {
        const wxUniChar::value_type ca = a[i].GetValue();
        const wxUniChar::value_type cb = b[i].GetValue();
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // The common part is equal here, so the shorter text sorts first: "abc" comes before "abcd".
    if (a.length() == b.length())
        return 0;
    return a.length() < b.length() ? -1 : 1;
}
} // namespace

bool ReadTruthValue(const wxString& text)
{
    // Only the exact text "0" counts; "00" and "0.0" read as true.
    if (text == "0")
        return false;
    const wxString upper = AsciiUpper(text);
    return !(upper == "FALSE" || upper == "NO" || upper == "OFF" || upper == "OFFLINE" ||
             upper == "DISABLED");
}

wxString ProcessFloatSeparators(const wxString& text, int dataType)
{
    wxString processed = text;
    // The thousands separator must go before the decimal mark is rewritten. For FloatDotColon
    // "1.234,5" becomes "1234,5" and then "1234.5"; in the reverse order both marks would be dots
    // and the fraction would be lost.
    processed.Replace(dataType == kFloatDotColon ? "." : ",", wxEmptyString);
    // Finds nothing for FloatColonDot, whose commas are already gone: "1,234.5" is "1234.5" by
    // now.
    processed.Replace(",", ".");
    return processed;
}

wxString ApplyTypeSeparators(const wxString& text, int dataType)
{
    switch (dataType)
    {
    case kIntegerDot:
    case kIntegerColon:
    {
        wxString processed = text;
        processed.Replace(dataType == kIntegerDot ? "." : ",", wxEmptyString);
        return processed;
    }
    case kFloatDotColon:
    case kFloatColonDot:
        return ProcessFloatSeparators(text, dataType);
    default:
        return text;
    }
}

// Takes the same clean-up and separator steps as EvaluateInterpreter but makes no checks, so a
// text that is no number is returned as well, without an error.
wxString InterpreterResultText(const wxString& content, int dataType)
{
    wxString text = content;
    CleanupText(text, dataType != kString);
    return ApplyTypeSeparators(text, dataType);
}

// Needed because a stored "1234.5" handed back as a FloatDotColon comparison value would lose its
// dot as a thousands separator and read as 12345. Here it becomes "1234,5", which
// ProcessFloatSeparators turns into 1234.5 again.
wxString StoredResultAsComparison(const wxString& stored, int dataType)
{
    wxString compare = stored;
    compare.Trim(true).Trim(false);
    if (dataType != kFloatDotColon && dataType != kFloatColonDot)
        return compare;
    size_t separators = 0;
    for (const wxUniChar c : compare)
        separators += (c == '.' || c == ',') ? 1 : 0;
    // Without a separator there is nothing to convert, and with two or more, as in "1.234,5", the
    // text is already in the page's notation.
    if (separators != 1)
        return compare;
    const wxString mark = dataType == kFloatDotColon ? "," : ".";
    // One of the two replacements changes the mark if it is the other type's; the remaining one
    // swaps the mark for itself.
    compare.Replace(".", mark);
    compare.Replace(",", mark);
    return compare;
}

bool EvaluateInterpreter(const wxString& content, bool updates, const wxString& compare, int dataType,
                         int condition, wxString& result, wxString& error)
{
    return EvaluateInterpreter(content, updates, compare, dataType, condition, result, error,
                               AppConfigManager::Instance()->GetDebugContentFilter());
}

bool EvaluateInterpreter(const wxString& content, bool updates, const wxString& compare, int dataType,
                         int condition, wxString& result, wxString& error, bool debugLog)
{
    error.clear();
    wxString v = content;
    wxString c = compare;
    const bool isString = dataType == kString;
    CleanupText(v, !isString);
    // Without updates the comparison value stays as given, and the checks below skip it too.
    if (updates)
        CleanupText(c, !isString);

    if (!isString)
    {
        // These early returns leave result as the caller passed it and write no log line.
        if (v.empty() || (updates && c.empty()))
        {
            error = _("Cannot evaluate empty value to a numeric type.");
            return false;
        }
        if (v.length() > kMaxNumericLength || (updates && c.length() > kMaxNumericLength))
        {
            error = _("Cannot evaluate a value with a length of more than 64 characters to a numeric type.");
            return false;
        }
    }

    bool outcome = false;
    wxString detail;
    if (dataType == kBoolean)
    {
        const bool value = ReadTruthValue(v);
        const bool comp = ReadTruthValue(c);
        // As numbers, true is above false: value 1 against comparison 0 holds for Above and
        // NotEqual.
        outcome = Holds(condition, value ? 1 : 0, comp ? 1 : 0);
        detail =
            wxString::Format("Interpreter (bool): [value: '%d'][comp.: '%d'][content: '%s'][result: '%s']",
                             value ? 1 : 0, comp ? 1 : 0, v, InterpreterYesNo(outcome));
    }
    else if (dataType == kIntegerDot || dataType == kIntegerColon)
    {
        // Both sides alike: a comparison value may be written as the page
        // writes its numbers ("1.000"), and a stored result reads back.
        v = ApplyTypeSeparators(v, dataType);
        const wxString compareNumber = ApplyTypeSeparators(c, dataType);
        long value = 0;
        long comp = 0;
        // A text of separators alone passes the empty check above but is empty by now, and fails
        // here.
        if (!ReadInteger(v, value))
            error = wxString::Format(_("Cannot convert selected content ('%s') to an integer type."), v);
        else if (!updates)
            detail = wxString::Format("(int): [value: '%s'][comp.: '%s'][content: '%s'][result: '%s']", v, c,
                                      v, InterpreterYesNo(false));
        else if (!ReadInteger(compareNumber, comp))
            error = wxString::Format(_("Cannot convert comparison value ('%s') to an integer type."),
                                     compareNumber);
        else
        {
            outcome = Holds(condition, value, comp);
            detail = wxString::Format("(int-upd): [value: '%ld'][comp.: '%ld'][content: '%s'][result: '%s']",
                                      value, comp, v, InterpreterYesNo(outcome));
        }
    }
    else if (dataType == kFloatDotColon || dataType == kFloatColonDot)
    {
        const wxString rawCompare = c;
        v = ProcessFloatSeparators(v, dataType);
        double value = 0;
        double comp = 0;
        if (!ReadFloat(v, value))
            error = wxString::Format(_("Cannot convert selected content ('%s') to a float type."), v);
        else if (!updates)
            detail = wxString::Format("(float): [value: '%s'][comp.: '%s'][content: '%s'][result: '%s']", v,
                                      rawCompare, v, InterpreterYesNo(false));
        else
        {
            c = ProcessFloatSeparators(c, dataType);
            if (!ReadFloat(c, comp))
                error = wxString::Format(_("Cannot convert comparison value ('%s') to a float type."), c);
            else
            {
                // The tolerance serves Equal and NotEqual only; Above and Below compare the
                // doubles directly.
                const bool equal = FloatsEqual(value, comp);
                switch (condition)
                {
                case kEqual:
                    outcome = equal;
                    break;
                case kNotEqual:
                    outcome = !equal;
                    break;
                case kAbove:
                    outcome = value > comp;
                    break;
                case kBelow:
                    outcome = value < comp;
                    break;
                default:
                    outcome = false;
                    break;
                }
                // The numbers in the form the result is stored in, not the
                // C library's locale.
                detail = wxString::Format(
                    "(float-upd): [value: '%s'][comp.: '%s'][content: '%s'][result: '%s']",
                    FormatPointDecimal(value, 6), FormatPointDecimal(comp, 6), v, InterpreterYesNo(outcome));
            }
        }
    }
    else
    {
        // Text, and every type outside 0 to 5 after the numeric preparation.
        if (!updates)
            detail = wxString::Format("(string): [value: '%s'][comp.: '%s'][content: '%s'][result: '%s']", v,
                                      c, v, InterpreterYesNo(false));
        else
        {
            // The sign of the code comparison against 0 stands for the order of the texts. Digits
            // count as characters, so "10" is below "9".
            outcome = Holds(condition, CompareCodes(v, c), 0);
            detail = wxString::Format("(string-upd): [value: '%s'][comp.: '%s'][content: '%s'][result: '%s']",
                                      v, c, v, InterpreterYesNo(outcome));
        }
    }

    // Also reached after a failed conversion, so result then holds the text that could not be
    // read.
    result = v;
    // Each branch above sets either detail or error, so an empty detail means there is an error to
    // log.
    if (debugLog)
        LogManager::Instance()->AddLog(
            wxString::Format("Interpreter result: '%s'.", detail.empty() ? error : detail), LOG_LEVEL_DEFAULT,
            LOG_MSG_TYPE_RESULT_DETAILS);
    // False covers both a condition that does not hold and a failure; only error tells them apart.
    return outcome;
}

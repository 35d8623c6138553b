#include "NumberText.h"

#include <charconv>

#include <wx/intl.h>
#include <wx/translation.h>

wxString DecimalSeparator()
{
    // TRANSLATORS: the character between the whole part and the decimals of
    // a number.
    const wxString separator = wxGETTEXT_IN_CONTEXT("decimal separator", ".");
    return separator.empty() ? wxString(".") : separator;
}

wxString FormatPointDecimal(double value, int decimals)
{
    // std::to_chars ignores the C library's locale, which a toolkit or a
    // library may have switched to a language of its own.
    char buffer[512];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return wxString::FromCDouble(value, decimals);
    return wxString::FromAscii(buffer, static_cast<size_t>(result.ptr - buffer));
}

wxString FormatDecimal(double value, int decimals)
{
    wxString text = FormatPointDecimal(value, decimals);
    const wxString separator = DecimalSeparator();
    if (separator != ".")
        text.Replace(".", separator);
    return text;
}

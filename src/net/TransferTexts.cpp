/*
 * Turns raw transfer data into values and display texts. A response header goes through
 * ParseHeaderFields into a map, whose values HeaderMainValue, HeaderParameter and
 * ParseContentLength can take apart; the other functions format figures, progress and debug
 * blocks. They share no state of their own, so they can be called in any order.
 */
#include "TransferTexts.h"

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <vector>

#include <curl/curl.h>
#include <wx/intl.h>

#include "AsciiCase.h"
#include "CurlOptions.h"
#include "NumberText.h"
#include "SecretRedaction.h"

namespace
{
// Step shared by the main value and the parameter: surrounding quotes go.
wxString StripQuotes(wxString value)
{
    // An empty pair of quotes needs its own test because the general one asks for more than two
    // characters; a single quote character stays. The last trim drops blanks that stood inside the
    // quotes.
    value.Trim(true).Trim(false);
    if (value == wxT("\"\""))
        return wxString();
    if (value.length() > 2 && value[0] == '"' && value.Last() == '"')
        value = value.Mid(1, value.length() - 2);
    return value.Trim(true).Trim(false);
}
} // namespace

std::map<wxString, wxString> ParseHeaderFields(const wxString& headerText)
{
    wxString text = headerText;
    // Wide literals: headers are parsed on every transfer, and a narrow one is
    // converted through the locale each time.
    text.Replace(wxT("\r\n"), wxT("\n"));
    // Has to follow the CRLF step: the other way round, each CRLF would become two line ends, and
    // the empty line between them would flush a field before its continuation is read.
    text.Replace(wxT("\r"), wxT("\n"));

    // Join continuation lines to their field first, so that a folded value is
    // never mistaken for a field of its own. An empty line ends a block.
    std::vector<wxString> lines;
    wxString current;
    auto flush = [&]()
    {
        if (!current.empty())
            lines.push_back(current);
        current.clear();
    };
    size_t start = 0;
    // The bound is inclusive, so an empty text or one ending in a line end gives one last empty
    // line, which only flushes.
    while (start <= text.length())
    {
        size_t end = text.find('\n', start);
        if (end == wxString::npos)
            end = text.length();
        wxString line = text.Mid(start, end - start);
        start = end + 1;
        if (line.empty())
        {
            flush();
            continue;
        }
        // Tested before the trim, which removes the leading blank that marks a continuation.
        const bool continuation = line[0] == ' ' || line[0] == '\t';
        line.Trim(true).Trim(false);
        // Only an entry with a colon can be continued; an indented line after a status line starts
        // an entry of its own.
        if (continuation && current.Find(':') != wxNOT_FOUND)
        {
            if (!line.empty())
                current << ' ' << line;
            continue;
        }
        flush();
        current = line;
    }
    flush();

    std::map<wxString, wxString> fields;
    for (const wxString& line : lines)
    {
        const int colon = line.Find(':');
        if (colon == wxNOT_FOUND)
            continue;
        wxString name = line.Left(colon);
        wxString value = line.Mid(colon + 1);
        name.Trim(true).Trim(false);
        value.Trim(true).Trim(false);
        // An empty value is skipped rather than stored, so it does not wipe out the value an
        // earlier response sent for the same field.
        if (name.empty() || value.empty())
            continue;
        fields[AsciiLower(name)] = AsciiLower(value);
    }
    return fields;
}

wxString HeaderMainValue(const wxString& value)
{
    wxString v = value;
    v.Trim(true).Trim(false);
    if (v.empty())
        return v;
    const int semicolon = v.Find(';');
    if (semicolon != wxNOT_FOUND)
        v = v.Left(semicolon);
    return StripQuotes(v);
}

wxString HeaderParameter(const wxString& value, const wxString& name)
{
    // The search is case-sensitive, so for values from ParseHeaderFields the name has to be in
    // lower case. It must include the "=", which would otherwise stay at the front of the result.
    const size_t at = value.find(name);
    if (name.empty() || at == wxString::npos)
        return wxString();
    wxString rest = value.Mid(at + name.length());
    const int semicolon = rest.Find(';');
    if (semicolon != wxNOT_FOUND)
        rest = rest.Left(semicolon);
    return StripQuotes(rest);
}

long ParseContentLength(const wxString& value)
{
    long length = -1;
    // ToLong fails on trailing text and on numbers outside the range of long, so "12 bytes" gives
    // -1 and not 12.
    if (value.empty() || !value.ToLong(&length) || length < 0)
        return -1;
    return length;
}

std::string FormatMicroseconds(int64_t us)
{
    char buffer[64];
    // Integer parts keep the point independent of the locale: 3004500 splits into 3 and 4500,
    // which is padded to "3.004500". Both parts would carry a minus sign, so us must not be
    // negative.
    std::snprintf(buffer, sizeof buffer, "%" PRId64 ".%06" PRId64, us / 1000000, us % 1000000);
    return buffer;
}

std::string FormatStatistics(const std::string& url, const std::string& guid, const TransferFigures& figures)
{
    const auto seconds = [](int64_t us)
    {
        wxString text = wxString::FromUTF8(FormatMicroseconds(us));
        text.Replace(".", DecimalSeparator());
        return text;
    };
    const auto count = [](int64_t number) { return wxString::FromUTF8(std::to_string(number)); };
    wxString text = wxString::Format(_("Statistics for: %s (GUID='%s'): "), RedactAddress(FromBytes(url)),
                                     FromBytes(guid));
    if (figures.downloaded_bytes > 0)
    {
        // The plural rule takes 32 bits: a larger count keeps its last digits.
        const int64_t bytes = figures.downloaded_bytes;
        // For example 5000000001 becomes 1000000001: plural rules look at the last digits, and the
        // added 1000000000 keeps the number from passing for a plain 1.
        const unsigned rule = bytes <= UINT_MAX ? static_cast<unsigned>(bytes)
                                                : static_cast<unsigned>(1000000000 + bytes % 1000000);
        text +=
            wxString::Format(wxPLURAL("Downloaded: %s byte. ", "Downloaded: %s bytes. ", rule), count(bytes));
    }
    if (figures.total_time_us > 0)
        text += wxString::Format(_("Total d/l time: %s s. "), seconds(figures.total_time_us));
    // The division drops the remainder: 1536 bytes per second shows as 1, and anything below 1024
    // as 0.
    if (figures.speed_bytes_per_s > 0)
        text += wxString::Format(_("Average d/l speed: %s kB/s "), count(figures.speed_bytes_per_s / 1024));
    if (figures.name_lookup_us > 0)
        text += wxString::Format(_("Name lookup: %s s. "), seconds(figures.name_lookup_us));
    if (figures.connect_us > 0)
        text += wxString::Format(_("Connect: %s s."), seconds(figures.connect_us));
    return std::string(text.utf8_str());
}

wxString ProgressText(int64_t done, int64_t total, bool upload)
{
    if (total > 0)
    {
        // Converted to double before multiplying, so a large byte count cannot overflow: 512 of
        // 2048 gives 25. The result is not capped at 100.
        const double percent = static_cast<double>(done) * 100.0 / static_cast<double>(total);
        return wxString::Format(upload ? _("%s%% uploaded") : _("%s%% downloaded"),
                                FormatDecimal(percent, 2));
    }
    // Without a known total a percentage has no finite value.
    const wxString count = wxString::Format("%" wxLongLongFmtSpec "d", static_cast<wxLongLong_t>(done));
    return wxString::Format(upload ? _("%s bytes uploaded") : _("%s bytes downloaded"), count);
}

bool DebugText(int infoType, const char* data, size_t size, wxString& text)
{
    wxString label;
    switch (infoType)
    {
    case CURLINFO_TEXT:
        text = wxString::Format(_("== Info: %s"), FromBytes(data, size));
        return true;
    case CURLINFO_HEADER_IN:
        label = _("<= Recv header");
        break;
    case CURLINFO_HEADER_OUT:
        label = _("=> Send header");
        break;
    case CURLINFO_DATA_IN:
        label = _("<= Recv data");
        break;
    case CURLINFO_DATA_OUT:
        label = _("=> Send data");
        break;
    case CURLINFO_SSL_DATA_IN:
        label = _("<= Recv SSL data");
        break;
    case CURLINFO_SSL_DATA_OUT:
        label = _("=> Send SSL data");
        break;
    default:
        return false;
    }
    const unsigned long n = static_cast<unsigned long>(size);
    // Both numbers are padded with zeros to a fixed width, so 1500 bytes read as 0000001500 and
    // 0x000005dc.
    text = wxString::Format(_("%s, %10.10lu bytes (0x%8.8lx)\n"), label, n, n);
    return true;
}

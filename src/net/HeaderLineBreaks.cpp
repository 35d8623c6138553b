/*
 * Finds CR and LF characters in a request's user agent, cookies and extra header lines, takes them
 * out and words a log line for each text that changed. HasHeaderLineBreaks only looks and stops at
 * the first hit, while DropHeaderLineBreaks edits the request in place through Drop. No state is
 * kept between calls.
 */
#include "HeaderLineBreaks.h"

#include <wx/arrstr.h>
#include <wx/intl.h>

#include "DownloadRequest.h"

namespace
{
// Drops the line breaks; whether there were any.
bool Drop(wxString& text)
{
    // Leaves before building a copy, so a text without breaks stays untouched and the result tells
    // the caller whether to log.
    if (!HoldsLineBreak(text))
        return false;
    wxString kept;
    kept.reserve(text.length());
    for (const wxUniChar c : text)
        if (c != '\r' && c != '\n')
            kept += c;
    text = kept;
    return true;
}

// The text before the first separator; nothing without one, as the whole
// text may be a value.
wxString NameOf(const wxString& text, wxUniChar separator)
{
    const size_t at = text.find(separator);
    return at == wxString::npos ? wxString() : text.Left(at);
}
} // namespace

wxString WithLineBreaksShown(const wxString& text)
{
    wxString shown;
    // Spare room for four breaks, as a break grows from one character to two; with more the string
    // simply grows.
    shown.reserve(text.length() + 4);
    for (const wxUniChar c : text)
    {
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else
            shown += c;
    }
    return shown;
}

bool HoldsLineBreak(const wxString& text)
{
    return text.find_first_of("\r\n") != wxString::npos;
}

wxString WithoutLineBreaks(const wxString& text)
{
    wxString kept = text.Clone();
    Drop(kept);
    return kept;
}

bool HasHeaderLineBreaks(const DownloadRequest& request)
{
    if (HoldsLineBreak(request.user_agent))
        return true;
    for (const wxString& cookie : request.cookies)
        if (HoldsLineBreak(cookie))
            return true;
    for (const wxString& line : request.headers)
        if (HoldsLineBreak(line))
            return true;
    return false;
}

std::vector<wxString> DropHeaderLineBreaks(DownloadRequest& request)
{
    std::vector<wxString> told;
    if (HoldsLineBreak(request.user_agent))
    {
        told.push_back(wxString::Format(_("The user agent \"%s\" holds a line break; it is sent without it."),
                                        WithLineBreaksShown(request.user_agent)));
        Drop(request.user_agent);
    }
    for (wxString& cookie : request.cookies)
    {
        // Taken before Drop, so that a break inside the name still shows: a cookie of a, LF, b=1
        // is logged as "a\nb" and sent as "ab=1". Without a "=" the name is empty, and the message
        // does not give the value away.
        const wxString name = WithLineBreaksShown(NameOf(cookie, '='));
        if (Drop(cookie))
            told.push_back(
                wxString::Format(_("The cookie \"%s\" holds a line break; it is sent without it."), name));
    }
    for (wxString& line : request.headers)
    {
        const wxString name = WithLineBreaksShown(NameOf(line, ':'));
        if (Drop(line))
            told.push_back(wxString::Format(
                _("The header line \"%s\" holds a line break; it is sent without it."), name));
    }
    return told;
}

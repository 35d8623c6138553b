/*
 * Finds start and stop tags in a text and turns them into a half-open range. FindTag does one
 * search from an offset; the other two functions call it for the start tag, then for the stop tag
 * from where the start tag ended.
 */
#include "TagRange.h"

#include "RegExWorkLimit.h"
#include "TextFunctions.h"

TagMatch FindTag(const wxString& content, const TagSpec& tag, size_t from)
{
    TagMatch match;
    // An offset equal to the length is still searched: a start tag may end the content.
    if (from > content.length())
        return match;
    if (!tag.regex)
    {
        const size_t pos = content.find(tag.text, from);
        if (pos == wxString::npos)
            return match;
        match.found = true;
        match.start = pos;
        match.length = tag.text.length();
        return match;
    }
    wxString value;
    size_t start = 0;
    size_t length = 0;
    const wxString region = from == 0 ? content : content.Mid(from);
    if (!SelectByRegEx(region, tag.text, value, start, length, match.error))
        return match;
    match.found = true;
    // The expression saw only the region, so its position is shifted back: from 5 and a hit at 2
    // give 7.
    match.start = from + start;
    match.length = length;
    return match;
}

TagMatch FindTagToShow(const wxString& content, const TagSpec& startTag, const TagSpec& stopTag, bool stop,
                       wxString& startError)
{
    const RegExWorkLimit limit;
    startError.clear();
    if (!stop)
        return FindTag(content, startTag);
    size_t from = 0;
    if (startTag.Active())
    {
        const TagMatch start = FindTag(content, startTag);
        if (start.found)
            from = start.start + start.length;
        else
            startError = start.error;
    }
    return FindTag(content, stopTag, from);
}

TagRange TagRange::Find(const wxString& content, const TagSpec& startTag, const TagSpec& stopTag)
{
    // Both tags' expressions within one work budget, as in a check.
    const RegExWorkLimit limit;
    TagRange range;
    range.end = content.length();
    size_t searchFrom = 0;
    if (startTag.Active())
    {
        const TagMatch start = FindTag(content, startTag);
        if (start.found)
        {
            // In "xxSTARTabcEND" the start tag gives 2 and searchFrom 7; END at 10 makes the range
            // 2 to 10, "STARTabc".
            range.start = start.start;
            searchFrom = start.start + start.length;
        }
        else
        {
            range.startFailed = true;
            range.startError = start.error;
        }
    }
    if (stopTag.Active())
    {
        const TagMatch stop = FindTag(content, stopTag, searchFrom);
        if (stop.found)
            range.end = stop.start;
        else
        {
            range.stopFailed = true;
            range.stopError = stop.error;
        }
    }
    // One failed tag also discards the other's hit.
    if (!range.Ok())
    {
        range.start = 0;
        range.end = content.length();
    }
    return range;
}

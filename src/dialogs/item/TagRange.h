// The part of a content that a start and a stop tag select, with the same
// positions as the monitoring engine's tag step: the start tag belongs to
// the part, the stop tag does not, and the stop tag is searched behind the
// end of the start tag wherever that stands. A tag is plain text (first
// exact occurrence) or a regular expression (the value it selects). An empty
// tag text counts as no tag.
#pragma once

#include <cstddef>

#include <wx/string.h>

struct TagSpec
{
    wxString text;
    bool regex = false;
    bool used = false;
    bool Active() const { return used && !text.empty(); }
};

struct TagMatch
{
    bool found = false;
    size_t start = 0; // in the searched content
    size_t length = 0;
    wxString error; // the regular expression's reason when it failed
};

struct TagRange
{
    size_t start = 0; // first character of the selected part
    size_t end = 0;   // just behind it
    bool startFailed = false;
    bool stopFailed = false;
    wxString startError; // non-empty when the start RegEx failed
    wxString stopError;
    bool Ok() const { return !startFailed && !stopFailed; }

    // With tags that fail, start 0 and end the content's length.
    static TagRange Find(const wxString& content, const TagSpec& startTag, const TagSpec& stopTag);
};

// The first occurrence of tag in content at or behind from.
TagMatch FindTag(const wxString& content, const TagSpec& tag, size_t from = 0);

// The tag that "Go to" selects: the start tag, or the stop tag behind the
// start tag wherever that stands (from the content's start when the start
// tag is not found, its regular expression's reason then in startError).
// Both tags' expressions within one work budget, as in a check.
TagMatch FindTagToShow(const wxString& content, const TagSpec& startTag, const TagSpec& stopTag, bool stop,
                       wxString& startError);

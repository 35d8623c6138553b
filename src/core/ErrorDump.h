// Dump files of failed content steps: the content a step was given, kept in
// "<temporary folder><GUID>.<kind>.dump" so that the user can see what the
// page looked like when a tag, an expression or a conversion did not match.
#pragma once

#include <cstddef>
#include <wx/string.h>

// Writes the first count bytes unchanged; each dump replaces the previous one
// of the same item and kind. The kinds "encoding_error", "tag_error",
// "regex_error", "xml_xpath_error" and "json_error" are written only while
// their switch in "/Log" is on. name is the item's GUID; an empty one stands
// for the product name, a malformed one writes (and deletes) nothing and logs
// a red line. False when nothing was written. Safe on a worker thread.
bool WriteErrorDump(const wxString& name, const wxString& kind, const char* content, size_t count,
                    bool binary);

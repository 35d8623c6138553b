// The checksum trailer of the program's configuration files: appended after
// the owner has written a file, checked before the file is parsed, so that a
// file changed by hand or damaged can be reported.
#pragma once

#include <string>
#include <wx/string.h>

enum CrcMarkerStyle
{
    CRC_MARKER_INI = 0, // "[CRC]\nCRC=%lu\n"
    CRC_MARKER_XML = 1  // "<!-- CRC=%lu -->\n"
};

// Appends the marker to an existing file; false on any failure.
bool WriteCrcMarker(const wxString& path, int style);

// False when the file has no usable marker (callers then count it as valid);
// otherwise true, with crcOk telling whether the text matches the marker.
// The marker is the last occurrence of its start ("[CRC]", "<!-- CRC=") at
// the start of a line, so a value holding that text does not count.
bool VerifyCrcMarker(const wxString& path, int style, bool& crcOk);

// The text as it is written with its marker appended (line ends kept in the
// file's own style). Owners that build their file in memory use it to write
// the file and its marker in one atomic step.
wxString AppendCrcMarker(const wxString& text, int style);

// The same on a file's bytes, for large files: valid UTF-8 is handled without
// decoding the whole text into a string. AppendCrcMarkerUtf8 decodes
// anything else (a byte-order mark, bytes that are no UTF-8) as a file is
// read, marks the text as above and returns UTF-8. VerifyCrcMarkerBytes
// decodes a UTF-16 or UTF-32 mark's text and counts bytes that are no UTF-8
// one character each; a UTF-8 mark is not counted. On UTF-8 the results
// equal those of the text forms on the decoded text.
bool VerifyCrcMarkerBytes(const std::string& bytes, int style, bool& crcOk);
std::string AppendCrcMarkerUtf8(const std::string& utf8, int style);

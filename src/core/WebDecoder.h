// Decodes downloaded bytes in an encoding as a browser does: every sequence
// that means nothing in the encoding becomes one U+FFFD and the rest of the
// page reads right, where the system's converter refuses the whole text.
// Single-byte encodings and the double-byte ones of Japan, Korea and Taiwan
// go through tables made once from the system's converters (one look-up a
// character); the others through the system's converter, taken up again
// after each sequence it refuses. Safe to call from several threads.
#pragma once

#include <cstddef>
#include <string>

#include <wx/string.h>

#include "WebEncodings.h"

// What a decoding met.
struct DecodeCounts
{
    size_t errors = 0;   // undecodable sequences, one U+FFFD each
    size_t nonAscii = 0; // characters beyond 7-bit ASCII
    size_t extension =
        0; // of these, from an extension area that detectors do not know (Big5's Hong Kong set)
};

class WebDecoder
{
public:
    // The bytes as text in the encoding. false when the system has no
    // converter for it, or when the text is empty; with stopAtBroken also
    // at the first undecodable sequence, which otherwise becomes U+FFFD.
    static bool Decode(const WebEncoding& encoding, const char* bytes, size_t length, wxString& text,
                       bool stopAtBroken = false);

    // Through the system converter of that name (a charset the web table
    // does not know); false as above.
    static bool DecodeByName(const std::string& converter, const char* bytes, size_t length, wxString& text,
                             bool stopAtBroken = false);

    // As the web reads that label, or, for a name the web does not know,
    // through the system's converter of that name; false as above.
    static bool DecodeLabel(const std::string& label, const char* bytes, size_t length, wxString& text,
                            bool stopAtBroken = false);

    // Decodes without making text. cleaned, when given, gets the bytes less
    // the undecodable sequences and the extension characters: what a
    // detector that does not know them can judge. false without a converter.
    static bool Count(const WebEncoding& encoding, const char* bytes, size_t length, DecodeCounts& counts,
                      std::string* cleaned = nullptr);

    // UTF-8 in the program's reading: a broken sequence becomes one U+FFFD,
    // its continuation bytes none; with stopAtBroken the first one ends the
    // decoding with false instead.
    static bool DecodeUtf8(const char* bytes, size_t length, bool stopAtBroken, wxString& text);

    // The length of the run of 7-bit bytes at p (eight at a time: a page is
    // mostly markup).
    static size_t AsciiRun(const unsigned char* p, const unsigned char* end);
};

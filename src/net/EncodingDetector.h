// The question that the text conversion of downloads asks a charset detector,
// and the vocabulary of its answers. Encodings are numbered as the compact
// encoding detector numbers them (0 to 74), whichever detector answers, so
// that the conversion's table and its flags mean the same for every detector.
#pragma once

#include <cstddef>
#include <string>

#include <wx/string.h>

#include "DetectedEncoding.h"

// One detector verdict.
struct EncodingAnswer
{
    int encoding = ENC_UNKNOWN;
    bool reliable = false;
    // The charset as the detector (or the server) named it; the conversion
    // falls back to this name when the number has no character set of its own.
    std::string charset;
    // The server or the page named the charset: a UTF-8 page so declared
    // keeps its few broken bytes as U+FFFD rather than becoming another charset.
    bool declared = false;
};

class EncodingDetector
{
public:
    virtual ~EncodingDetector() = default;

    // url and httpCharset are hints (the transfer's address and the
    // "charset=" of its content type, empty when there is none). Called by
    // several download threads at once: an implementation keeps no state
    // between calls.
    virtual EncodingAnswer Detect(const char* bytes, size_t length, const std::string& url,
                                  const std::string& httpCharset) const = 0;
};

// The short name of an encoding number for the conversion log; "Unknown"
// outside 0 to 74.
wxString EncodingName(int encoding);

// The encoding number of a charset name as detectors and servers write them
// (case does not matter); ENC_UNKNOWN for names without a number.
int EncodingFromCharsetName(const std::string& name);

// Turns the bytes of a download into text, or declares them binary: a
// byte-order mark (or a leading '<' in 16 or 32 bits) decides first, then a
// charset detector, then a fixed row of fall-back conversions from the most
// specific to the most general. A mark of UTF-8, UTF-16 or UTF-32 and an
// answer of UTF-8 are read in that encoding whatever the bytes hold, each
// broken sequence one U+FFFD, as a browser reads them. What was done is
// reported as conversion flags and a one-line log. One object serves all
// download threads at once; a conversion keeps everything it decides in
// locals.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <wx/fontenc.h>
#include <wx/string.h>

class EncodingDetector;

// The conversion flags, a sum of these values (the first two come alone).
enum EncodingConvFlags
{
    ENC_CONV_NO_BYTES = 1,        // no content buffer; nothing tried
    ENC_CONV_ZERO_LENGTH = 2,     // a length of 0; nothing tried
    ENC_CONV_DETECTOR_ASKED = 4,  // no byte-order verdict gave text
    ENC_CONV_BINARY = 8,          // the detector declared the content binary
    ENC_CONV_ASCII_FAILED = 16,   // 7-bit ASCII verdict, but the bytes are not
    ENC_CONV_UTF8_FAILED = 32,    // the UTF-8 conversion gave no text
    ENC_CONV_CHARSET_FAILED = 64, // no character set for the answer, or no text from it
    ENC_CONV_SYSTEM_FAILED = 128, // the system's encoding gave no text
    ENC_CONV_LOCALE_FAILED = 256, // the locale conversion neither: the result is empty
    ENC_CONV_RESULT_USABLE = 512  // added by the caller for text or a binary verdict
};

class EncodingDet
{
public:
    // With the uchardet detector.
    EncodingDet();
    // With another detector (tests drive every branch through a fake one).
    explicit EncodingDet(std::unique_ptr<EncodingDetector> detector);
    virtual ~EncodingDet();
    EncodingDet(const EncodingDet&) = delete;
    EncodingDet& operator=(const EncodingDet&) = delete;

    // bytes may be null (flags 1). address and charset are the transfer's
    // address and the "charset=" of its content type, as 8-bit text. Flags
    // and binary are reset first; log is written only when a verdict was
    // reached and is otherwise left as it was. Returns empty for binary
    // content or when no step gave text.
    wxString Convert(const char* bytes, size_t length, const std::string& address, const std::string& charset,
                     int& flags, bool& binary, wxString& log) const;
    // The same with the media type of the content type ("application/json"):
    // JSON, which is UTF-8 by its standard, is read as UTF-8 unless a mark
    // or the label of another charset says otherwise.
    wxString Convert(const char* bytes, size_t length, const std::string& address, const std::string& charset,
                     const std::string& type, int& flags, bool& binary, wxString& log) const;

    // Whether a media type is JSON: "application/json" or "...+json".
    static bool IsJsonType(const std::string& type);

    // The decoders a byte-order verdict selects.
    enum BomDecoder
    {
        BOM_UTF7,
        BOM_UTF8,
        BOM_UTF16LE,
        BOM_UTF16BE,
        BOM_UTF32LE,
        BOM_UTF32BE
    };
    struct BomVerdict
    {
        BomDecoder decoder = BOM_UTF8;
        size_t skip = 0; // leading bytes that are not content
    };

    // The steps of Convert, each on the bytes and their length.
    static bool DetectBom(const char* bytes, size_t length, BomVerdict& verdict);
    static bool ConvertUnicode(const char* bytes, size_t length, const BomVerdict& verdict, wxString& text);
    static bool ConvertAscii(const char* bytes, size_t length, wxString& text);
    static bool ConvertUtf8(const char* bytes, size_t length, wxString& text);
    // Every broken sequence becomes one U+FFFD (as browsers decode a page
    // declared UTF-8); false only without bytes.
    static bool ConvertUtf8Replacing(const char* bytes, size_t length, wxString& text);
    static bool IsValidUtf8(const char* bytes, size_t length);
    // Well-formed UTF-8 that holds at least one multi-byte sequence.
    static bool IsMultiByteUtf8(const char* bytes, size_t length);
    // At least one well-formed multi-byte UTF-8 sequence, whatever else the
    // bytes hold.
    static bool HoldsMultiByteUtf8(const char* bytes, size_t length);
    // Well-formed multi-byte sequences and broken sequences in the bytes.
    static void CountUtf8Sequences(const char* bytes, size_t length, size_t& multiByte, size_t& broken);
    static bool ConvertCharset(const char* bytes, size_t length, wxFontEncoding encoding, wxString& text);
    // As the web reads that name (or, for a name the web does not know,
    // through the system's converter of that name), every undecodable
    // sequence one U+FFFD.
    static bool ConvertCharsetByName(const char* bytes, size_t length, const std::string& charset,
                                     wxString& text);
    static bool ConvertLocale(const char* bytes, size_t length, wxString& text);

    // The character set of a detector encoding number; false for numbers
    // without one.
    static bool ToFontEncoding(int encoding, wxFontEncoding& fontEncoding);

    // The system's encoding, read once: the toolkit finds it by switching
    // the process locale back and forth, which must not happen while
    // download threads convert.
    static wxFontEncoding SystemEncoding();

private:
    std::unique_ptr<EncodingDetector> m_detector;
};

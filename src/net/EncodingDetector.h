// The question that the text conversion of downloads asks a charset detector,
// and the vocabulary of its answers. Encodings are numbered as the compact
// encoding detector numbers them (0 to 74), whichever detector answers, so
// that the conversion's table and its flags mean the same for every detector.
#pragma once

#include <cstddef>
#include <string>

#include <wx/string.h>

enum DetectedEncoding
{
    ENC_ISO_8859_1 = 0,
    ENC_ISO_8859_2 = 1,
    ENC_ISO_8859_3 = 2,
    ENC_ISO_8859_4 = 3,
    ENC_ISO_8859_5 = 4,
    ENC_ISO_8859_6 = 5,
    ENC_ISO_8859_7 = 6,
    ENC_ISO_8859_8 = 7,
    ENC_ISO_8859_9 = 8,
    ENC_ISO_8859_10 = 9,
    ENC_EUC_JP = 10,
    ENC_SHIFT_JIS = 11,
    ENC_ISO_2022_JP = 12,
    ENC_BIG5 = 13,
    ENC_GB2312 = 14,
    ENC_EUC_CN = 15,
    ENC_EUC_KR = 16,
    ENC_UNICODE = 17,
    ENC_EUC_DEC = 18,
    ENC_CNS = 19,
    ENC_BIG5_CP950 = 20,
    ENC_CP932 = 21,
    ENC_UTF8 = 22,
    ENC_UNKNOWN = 23,
    ENC_ASCII_7BIT = 24,
    ENC_KOI8_R = 25,
    ENC_CP1251 = 26,
    ENC_CP1252 = 27,
    ENC_KOI8_U = 28,
    ENC_CP1250 = 29,
    ENC_ISO_8859_15 = 30,
    ENC_CP1254 = 31,
    ENC_CP1257 = 32,
    ENC_ISO_8859_11 = 33,
    ENC_CP874 = 34,
    ENC_CP1256 = 35,
    ENC_CP1255 = 36,
    ENC_ISO_8859_8_I = 37,
    ENC_HEBREW_VISUAL = 38,
    ENC_CP852 = 39,
    ENC_CSN_369103 = 40,
    ENC_CP1253 = 41,
    ENC_CP866 = 42,
    ENC_ISO_8859_13 = 43,
    ENC_ISO_2022_KR = 44,
    ENC_GBK = 45,
    ENC_GB18030 = 46,
    ENC_BIG5_HKSCS = 47,
    ENC_ISO_2022_CN = 48,
    ENC_TSCII = 49,
    ENC_TAMIL_MONO = 50,
    ENC_TAMIL_BI = 51,
    ENC_JAGRAN = 52,
    ENC_HINDI_MACINTOSH = 53,
    ENC_UTF7 = 54,
    ENC_BHASKAR = 55,
    ENC_HTCHANAKYA = 56,
    ENC_UTF16BE = 57,
    ENC_UTF16LE = 58,
    ENC_UTF32BE = 59,
    ENC_UTF32LE = 60,
    ENC_BINARY = 61,
    ENC_HZ_GB_2312 = 62,
    ENC_UTF8UTF8 = 63,
    ENC_TAM_ELANGO = 64,
    ENC_TAM_LTTMBARANI = 65,
    ENC_TAM_SHREE = 66,
    ENC_TAM_TBOOMIS = 67,
    ENC_TAM_TMNEWS = 68,
    ENC_TAM_WEBTAMIL = 69,
    ENC_KDDI_SHIFT_JIS = 70,
    ENC_DOCOMO_SHIFT_JIS = 71,
    ENC_SOFTBANK_SHIFT_JIS = 72,
    ENC_KDDI_ISO_2022_JP = 73,
    ENC_SOFTBANK_ISO_2022_JP = 74,
    ENC_NUM_ENCODINGS = 75
};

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

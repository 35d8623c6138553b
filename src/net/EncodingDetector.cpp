/*
 * Translates between the encoding numbers that detectors answer with and charset names, through
 * two constant tables. One table is indexed by the number and gives the name to show; the other is
 * searched by spelling and gives the number. They are not mirror images: several spellings lead to
 * one number, and some shown names, such as "Unicode" or "Binary", have no row in the search table
 * and come back as ENC_UNKNOWN. Neither direction reports an error, since bad input ends in
 * "Unknown" or ENC_UNKNOWN. Nothing is kept between calls, so they can come in any order and from
 * several threads at once.
 */
#include "EncodingDetector.h"

#include <algorithm>

#include "AsciiCase.h"

namespace
{
// The position is the encoding number: 0 gives "ISO-8859-1", 22 gives "UTF-8". A new name must
// therefore go in at the place its ENC_ constant has, because an insertion elsewhere shifts every
// name after it. The array's size catches a surplus name at compile time, but a missing one still
// compiles and leaves a null pointer at the end.
const char* const kEncodingNames[ENC_NUM_ENCODINGS] = {"ISO-8859-1",
                                                       "ISO-8859-2",
                                                       "ISO-8859-3",
                                                       "ISO-8859-4",
                                                       "ISO-8859-5",
                                                       "ISO-8859-6",
                                                       "ISO-8859-7",
                                                       "ISO-8859-8",
                                                       "ISO-8859-9",
                                                       "ISO-8859-10",
                                                       "EUC-JP",
                                                       "Shift_JIS",
                                                       "ISO-2022-JP",
                                                       "Big5",
                                                       "GB2312",
                                                       "EUC-CN",
                                                       "EUC-KR",
                                                       "Unicode",
                                                       "EUC-DEC",
                                                       "CNS",
                                                       "Big5-CP950",
                                                       "CP932",
                                                       "UTF-8",
                                                       "Unknown",
                                                       "ASCII",
                                                       "KOI8-R",
                                                       "windows-1251",
                                                       "windows-1252",
                                                       "KOI8-U",
                                                       "windows-1250",
                                                       "ISO-8859-15",
                                                       "windows-1254",
                                                       "windows-1257",
                                                       "ISO-8859-11",
                                                       "windows-874",
                                                       "windows-1256",
                                                       "windows-1255",
                                                       "ISO-8859-8-I",
                                                       "Hebrew-visual",
                                                       "cp852",
                                                       "CSN_369103",
                                                       "windows-1253",
                                                       "IBM866",
                                                       "ISO-8859-13",
                                                       "ISO-2022-KR",
                                                       "GBK",
                                                       "GB18030",
                                                       "Big5-HKSCS",
                                                       "ISO-2022-CN",
                                                       "TSCII",
                                                       "Tamil-mono",
                                                       "Tamil-bi",
                                                       "Jagran",
                                                       "Hindi-Macintosh",
                                                       "UTF-7",
                                                       "Bhaskar",
                                                       "HTChanakya",
                                                       "UTF-16BE",
                                                       "UTF-16LE",
                                                       "UTF-32BE",
                                                       "UTF-32LE",
                                                       "Binary",
                                                       "HZ-GB-2312",
                                                       "UTF8UTF8",
                                                       "TAM_ELANGO",
                                                       "TAM_LTTMBARANI",
                                                       "TAM_SHREE",
                                                       "TAM_TBOOMIS",
                                                       "TAM_TMNEWS",
                                                       "TAM_WEBTAMIL",
                                                       "KDDI-Shift_JIS",
                                                       "DoCoMo-Shift_JIS",
                                                       "SoftBank-Shift_JIS",
                                                       "KDDI-ISO-2022-JP",
                                                       "SoftBank-ISO-2022-JP"};

// One accepted spelling and the number it stands for. A number may have many rows, as ISO-8859-1
// has four, but a second row with the same name would never be reached, because the search stops
// at the first match.
struct CharsetNumber
{
    // Compared whole with the upper-cased input, so a row holding a lower-case letter could never
    // match.
    const char* name; // upper case
    // More than a label: in a detector's answer this number steers EncodingDet::Convert.
    // ENC_ASCII_7BIT, for instance, makes it try plain ASCII and then UTF-8 before any other
    // character set.
    int encoding;
};

// The names uchardet answers with, plus the usual aliases that servers send.
const CharsetNumber kCharsetNumbers[] = {
    {"ISO-8859-1", ENC_ISO_8859_1},
    {"LATIN1", ENC_ISO_8859_1},
    {"ISO8859-1", ENC_ISO_8859_1},
    {"ISO_8859-1", ENC_ISO_8859_1},
    {"ISO-8859-2", ENC_ISO_8859_2},
    {"LATIN2", ENC_ISO_8859_2},
    {"ISO-8859-3", ENC_ISO_8859_3},
    {"ISO-8859-4", ENC_ISO_8859_4},
    {"ISO-8859-5", ENC_ISO_8859_5},
    {"ISO-8859-6", ENC_ISO_8859_6},
    {"ISO-8859-7", ENC_ISO_8859_7},
    {"ISO-8859-8", ENC_ISO_8859_8},
    {"ISO-8859-9", ENC_ISO_8859_9},
    {"ISO-8859-10", ENC_ISO_8859_10},
    {"EUC-JP", ENC_EUC_JP},
    {"SHIFT_JIS", ENC_SHIFT_JIS},
    {"SHIFT-JIS", ENC_SHIFT_JIS},
    {"SJIS", ENC_SHIFT_JIS},
    {"X-SJIS", ENC_SHIFT_JIS},
    {"ISO-2022-JP", ENC_ISO_2022_JP},
    {"BIG5", ENC_BIG5},
    {"GB2312", ENC_GB2312},
    {"EUC-CN", ENC_EUC_CN},
    {"EUC-KR", ENC_EUC_KR},
    {"UHC", ENC_EUC_KR},
    {"CP949", ENC_EUC_KR},
    {"EUC-TW", ENC_CNS},
    {"CP950", ENC_BIG5_CP950},
    {"CP932", ENC_CP932},
    {"WINDOWS-31J", ENC_CP932},
    {"UTF-8", ENC_UTF8},
    {"UTF8", ENC_UTF8},
    {"ASCII", ENC_ASCII_7BIT},
    {"US-ASCII", ENC_ASCII_7BIT},
    {"KOI8-R", ENC_KOI8_R},
    {"WINDOWS-1251", ENC_CP1251},
    {"CP1251", ENC_CP1251},
    {"WINDOWS-1252", ENC_CP1252},
    {"CP1252", ENC_CP1252},
    {"KOI8-U", ENC_KOI8_U},
    {"WINDOWS-1250", ENC_CP1250},
    {"CP1250", ENC_CP1250},
    {"ISO-8859-15", ENC_ISO_8859_15},
    {"WINDOWS-1254", ENC_CP1254},
    {"WINDOWS-1257", ENC_CP1257},
    {"ISO-8859-11", ENC_ISO_8859_11},
    {"TIS-620", ENC_ISO_8859_11},
    {"WINDOWS-874", ENC_CP874},
    {"WINDOWS-1256", ENC_CP1256},
    {"WINDOWS-1255", ENC_CP1255},
    {"ISO-8859-8-I", ENC_ISO_8859_8_I},
    {"IBM852", ENC_CP852},
    {"CP852", ENC_CP852},
    {"WINDOWS-1253", ENC_CP1253},
    {"IBM866", ENC_CP866},
    {"CP866", ENC_CP866},
    {"ISO-8859-13", ENC_ISO_8859_13},
    {"ISO-2022-KR", ENC_ISO_2022_KR},
    {"GBK", ENC_GBK},
    {"GB18030", ENC_GB18030},
    {"BIG5-HKSCS", ENC_BIG5_HKSCS},
    {"ISO-2022-CN", ENC_ISO_2022_CN},
    {"UTF-7", ENC_UTF7},
    {"UTF-16BE", ENC_UTF16BE},
    {"UTF-16LE", ENC_UTF16LE},
    {"UTF-32BE", ENC_UTF32BE},
    {"UTF-32LE", ENC_UTF32LE},
    {"HZ-GB-2312", ENC_HZ_GB_2312},
};
} // namespace

// The name for logs and display; EncodingDet::Convert puts it in its log line. It need not be a
// spelling that EncodingFromCharsetName accepts.
wxString EncodingName(int encoding)
{
    // The number is a plain int and is used as an index below, so both ends are checked.
    // ENC_NUM_ENCODINGS itself is already one past the last name.
    if (encoding < 0 || encoding >= ENC_NUM_ENCODINGS)
        return "Unknown";
    return kEncodingNames[encoding];
}

// Finds the number for a charset name in any mix of ASCII case: "Utf8" becomes "UTF8" and gives
// ENC_UTF8. Apart from case the spelling must match exactly, so surrounding blanks or quotes make
// a name unknown, as does an empty string.
int EncodingFromCharsetName(const std::string& name)
{
    std::string upper = name;
    // Plain std::toupper would follow the process locale here, and it is undefined for negative
    // values, which bytes from 0x80 up are where char is signed.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return AsciiUpper(c); });
    for (const CharsetNumber& entry : kCharsetNumbers)
        if (upper == entry.name)
            return entry.encoding;
    // Unknown means only that the numbering lacks the name. Convert can still decode such an
    // answer if its charset field carries the name, which it looks up as a web label and otherwise
    // hands to the conversion by name.
    return ENC_UNKNOWN;
}

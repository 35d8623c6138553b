/*
 * Turns the name or number of an encoding into one row of a constant table, which says how bytes
 * in it are decoded. Labels go through a hash map built from the label table when one is first
 * looked up; detector numbers go through a short table of their own; both tables refer to
 * encodings by name, and the name is resolved to the row. A separate scanner pulls the encoding's
 * name out of an XML declaration and hands it back as plain text, so a caller still has to look it
 * up as a label. Results are pointers into static constant data: nobody frees them, they stay
 * valid for the whole run, and two labels of the same encoding give the same pointer.
 */
#include "WebEncodings.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "DetectedEncoding.h"

namespace
{
// The web's encodings, then a few more that servers and detectors name.
// GBK is read by the gb18030 decoder, as the standard does; EUC-JP by the
// converter with Microsoft's extensions (the circled numbers of row 13);
// Big5 by Microsoft's code page 950 joined with the Hong Kong set.
const WebEncoding kEncodings[] = {
    {"UTF-8", ENC_UTF8, nullptr, WEB_UTF8, 1, false},
    {"IBM866", ENC_CP866, "IBM866", WEB_SINGLE_BYTE, 1, false},
    {"ISO-8859-2", ENC_ISO_8859_2, "ISO-8859-2", WEB_SINGLE_BYTE, 1, false},
    {"ISO-8859-3", ENC_ISO_8859_3, "ISO-8859-3", WEB_SINGLE_BYTE, 1, false},
    {"ISO-8859-4", ENC_ISO_8859_4, "ISO-8859-4", WEB_SINGLE_BYTE, 1, false},
    {"ISO-8859-5", ENC_ISO_8859_5, "ISO-8859-5", WEB_SINGLE_BYTE, 1, false},
    {"ISO-8859-6", ENC_ISO_8859_6, "ISO-8859-6", WEB_SINGLE_BYTE, 1, false},
    {"ISO-8859-7", ENC_ISO_8859_7, "ISO-8859-7", WEB_SINGLE_BYTE, 1, false},
    {"ISO-8859-8", ENC_ISO_8859_8, "ISO-8859-8", WEB_SINGLE_BYTE, 1, false},
    {"ISO-8859-8-I", ENC_ISO_8859_8_I, "ISO-8859-8", WEB_SINGLE_BYTE, 1, false},
    {"ISO-8859-10", ENC_ISO_8859_10, "ISO-8859-10", WEB_SINGLE_BYTE, 1, false},
    {"ISO-8859-13", ENC_ISO_8859_13, "ISO-8859-13", WEB_SINGLE_BYTE, 1, false},
    {"ISO-8859-14", ENC_UNKNOWN, "ISO-8859-14", WEB_SINGLE_BYTE, 1, false},
    {"ISO-8859-15", ENC_ISO_8859_15, "ISO-8859-15", WEB_SINGLE_BYTE, 1, false},
    {"ISO-8859-16", ENC_UNKNOWN, "ISO-8859-16", WEB_SINGLE_BYTE, 1, false},
    {"KOI8-R", ENC_KOI8_R, "KOI8-R", WEB_SINGLE_BYTE, 1, false},
    {"KOI8-U", ENC_KOI8_U, "KOI8-U", WEB_SINGLE_BYTE, 1, false},
    {"macintosh", ENC_UNKNOWN, "MACINTOSH", WEB_SINGLE_BYTE, 1, false},
    {"windows-874", ENC_CP874, "CP874", WEB_SINGLE_BYTE, 1, false},
    {"windows-1250", ENC_CP1250, "CP1250", WEB_SINGLE_BYTE, 1, false},
    {"windows-1251", ENC_CP1251, "CP1251", WEB_SINGLE_BYTE, 1, false},
    {"windows-1252", ENC_CP1252, "CP1252", WEB_SINGLE_BYTE, 1, false},
    {"windows-1253", ENC_CP1253, "CP1253", WEB_SINGLE_BYTE, 1, false},
    {"windows-1254", ENC_CP1254, "CP1254", WEB_SINGLE_BYTE, 1, false},
    {"windows-1255", ENC_CP1255, "CP1255", WEB_SINGLE_BYTE, 1, false},
    {"windows-1256", ENC_CP1256, "CP1256", WEB_SINGLE_BYTE, 1, false},
    {"windows-1257", ENC_CP1257, "CP1257", WEB_SINGLE_BYTE, 1, false},
    {"windows-1258", ENC_UNKNOWN, "CP1258", WEB_SINGLE_BYTE, 1, false},
    {"x-mac-cyrillic", ENC_UNKNOWN, "MAC-CYRILLIC", WEB_SINGLE_BYTE, 1, false},
    {"GBK", ENC_GBK, "GB18030", WEB_ICONV, 1, true},
    {"gb18030", ENC_GB18030, "GB18030", WEB_ICONV, 1, true},
    {"Big5", ENC_BIG5, nullptr, WEB_BIG5, 1, true},
    {"EUC-JP", ENC_EUC_JP, "EUC-JP-MS", WEB_ICONV, 1, true},
    {"ISO-2022-JP", ENC_ISO_2022_JP, "ISO-2022-JP", WEB_ICONV, 1, false},
    {"Shift_JIS", ENC_SHIFT_JIS, nullptr, WEB_SHIFT_JIS, 1, true},
    {"EUC-KR", ENC_EUC_KR, nullptr, WEB_EUC_KR, 1, true},
    {"UTF-16BE", ENC_UTF16BE, "UTF-16BE", WEB_ICONV, 2, false},
    {"UTF-16LE", ENC_UTF16LE, "UTF-16LE", WEB_ICONV, 2, false},
    {"x-user-defined", ENC_UNKNOWN, nullptr, WEB_SINGLE_BYTE, 1, false},
    // Browsers show pages in these as one replacement character (an old
    // way of smuggling markup); a watched page is read in its own encoding.
    {"ISO-2022-KR", ENC_ISO_2022_KR, "ISO-2022-KR", WEB_ICONV, 1, false},
    {"ISO-2022-CN", ENC_ISO_2022_CN, "ISO-2022-CN", WEB_ICONV, 1, false},
    {"ISO-2022-CN-EXT", ENC_UNKNOWN, "ISO-2022-CN-EXT", WEB_ICONV, 1, false},
    // Not the web's, read all the same.
    {"UTF-32LE", ENC_UTF32LE, "UTF-32LE", WEB_ICONV, 4, false},
    {"UTF-32BE", ENC_UTF32BE, "UTF-32BE", WEB_ICONV, 4, false},
    {"UTF-7", ENC_UTF7, "UTF-7", WEB_ICONV, 1, false},
    {"IBM852", ENC_CP852, "IBM852", WEB_SINGLE_BYTE, 1, false},
    {"EUC-TW", ENC_CNS, "EUC-TW", WEB_ICONV, 1, true},
};

// One row of the label table. Both members point to string literals, so the table owns nothing and
// needs no clean-up.
struct Label
{
    // ForLabel lowers the case of what it is asked before it looks here, so a row with a capital
    // letter could never be found.
    const char* label; // lower case
    // Must match the name of a row of kEncodings exactly, case included ("Big5", "gb18030",
    // "macintosh"). A misspelt name still compiles, but leaves the label with a null encoding,
    // which callers see as an unknown label.
    const char* encoding;
};

// Every label of the web's encoding standard (but hz-gb-2312, which the
// system has no converter for), then the program's own few.
const Label kLabels[] = {
    {"unicode-1-1-utf-8", "UTF-8"},
    {"unicode11utf8", "UTF-8"},
    {"unicode20utf8", "UTF-8"},
    {"utf-8", "UTF-8"},
    {"utf8", "UTF-8"},
    {"x-unicode20utf8", "UTF-8"},
    {"866", "IBM866"},
    {"cp866", "IBM866"},
    {"csibm866", "IBM866"},
    {"ibm866", "IBM866"},
    {"csisolatin2", "ISO-8859-2"},
    {"iso-8859-2", "ISO-8859-2"},
    {"iso-ir-101", "ISO-8859-2"},
    {"iso8859-2", "ISO-8859-2"},
    {"iso88592", "ISO-8859-2"},
    {"iso_8859-2", "ISO-8859-2"},
    {"iso_8859-2:1987", "ISO-8859-2"},
    {"l2", "ISO-8859-2"},
    {"latin2", "ISO-8859-2"},
    {"csisolatin3", "ISO-8859-3"},
    {"iso-8859-3", "ISO-8859-3"},
    {"iso-ir-109", "ISO-8859-3"},
    {"iso8859-3", "ISO-8859-3"},
    {"iso88593", "ISO-8859-3"},
    {"iso_8859-3", "ISO-8859-3"},
    {"iso_8859-3:1988", "ISO-8859-3"},
    {"l3", "ISO-8859-3"},
    {"latin3", "ISO-8859-3"},
    {"csisolatin4", "ISO-8859-4"},
    {"iso-8859-4", "ISO-8859-4"},
    {"iso-ir-110", "ISO-8859-4"},
    {"iso8859-4", "ISO-8859-4"},
    {"iso88594", "ISO-8859-4"},
    {"iso_8859-4", "ISO-8859-4"},
    {"iso_8859-4:1988", "ISO-8859-4"},
    {"l4", "ISO-8859-4"},
    {"latin4", "ISO-8859-4"},
    {"csisolatincyrillic", "ISO-8859-5"},
    {"cyrillic", "ISO-8859-5"},
    {"iso-8859-5", "ISO-8859-5"},
    {"iso-ir-144", "ISO-8859-5"},
    {"iso8859-5", "ISO-8859-5"},
    {"iso88595", "ISO-8859-5"},
    {"iso_8859-5", "ISO-8859-5"},
    {"iso_8859-5:1988", "ISO-8859-5"},
    {"arabic", "ISO-8859-6"},
    {"asmo-708", "ISO-8859-6"},
    {"csiso88596e", "ISO-8859-6"},
    {"csiso88596i", "ISO-8859-6"},
    {"csisolatinarabic", "ISO-8859-6"},
    {"ecma-114", "ISO-8859-6"},
    {"iso-8859-6", "ISO-8859-6"},
    {"iso-8859-6-e", "ISO-8859-6"},
    {"iso-8859-6-i", "ISO-8859-6"},
    {"iso-ir-127", "ISO-8859-6"},
    {"iso8859-6", "ISO-8859-6"},
    {"iso88596", "ISO-8859-6"},
    {"iso_8859-6", "ISO-8859-6"},
    {"iso_8859-6:1987", "ISO-8859-6"},
    {"csisolatingreek", "ISO-8859-7"},
    {"ecma-118", "ISO-8859-7"},
    {"elot_928", "ISO-8859-7"},
    {"greek", "ISO-8859-7"},
    {"greek8", "ISO-8859-7"},
    {"iso-8859-7", "ISO-8859-7"},
    {"iso-ir-126", "ISO-8859-7"},
    {"iso8859-7", "ISO-8859-7"},
    {"iso88597", "ISO-8859-7"},
    {"iso_8859-7", "ISO-8859-7"},
    {"iso_8859-7:1987", "ISO-8859-7"},
    {"sun_eu_greek", "ISO-8859-7"},
    {"csiso88598e", "ISO-8859-8"},
    {"csisolatinhebrew", "ISO-8859-8"},
    {"hebrew", "ISO-8859-8"},
    {"iso-8859-8", "ISO-8859-8"},
    {"iso-8859-8-e", "ISO-8859-8"},
    {"iso-ir-138", "ISO-8859-8"},
    {"iso8859-8", "ISO-8859-8"},
    {"iso88598", "ISO-8859-8"},
    {"iso_8859-8", "ISO-8859-8"},
    {"iso_8859-8:1988", "ISO-8859-8"},
    {"visual", "ISO-8859-8"},
    {"csiso88598i", "ISO-8859-8-I"},
    {"iso-8859-8-i", "ISO-8859-8-I"},
    {"logical", "ISO-8859-8-I"},
    {"csisolatin6", "ISO-8859-10"},
    {"iso-8859-10", "ISO-8859-10"},
    {"iso-ir-157", "ISO-8859-10"},
    {"iso8859-10", "ISO-8859-10"},
    {"iso885910", "ISO-8859-10"},
    {"l6", "ISO-8859-10"},
    {"latin6", "ISO-8859-10"},
    {"iso-8859-13", "ISO-8859-13"},
    {"iso8859-13", "ISO-8859-13"},
    {"iso885913", "ISO-8859-13"},
    {"iso-8859-14", "ISO-8859-14"},
    {"iso8859-14", "ISO-8859-14"},
    {"iso885914", "ISO-8859-14"},
    {"csisolatin9", "ISO-8859-15"},
    {"iso-8859-15", "ISO-8859-15"},
    {"iso8859-15", "ISO-8859-15"},
    {"iso885915", "ISO-8859-15"},
    {"iso_8859-15", "ISO-8859-15"},
    {"l9", "ISO-8859-15"},
    {"iso-8859-16", "ISO-8859-16"},
    {"cskoi8r", "KOI8-R"},
    {"koi", "KOI8-R"},
    {"koi8", "KOI8-R"},
    {"koi8-r", "KOI8-R"},
    {"koi8_r", "KOI8-R"},
    {"koi8-ru", "KOI8-U"},
    {"koi8-u", "KOI8-U"},
    {"csmacintosh", "macintosh"},
    {"mac", "macintosh"},
    {"macintosh", "macintosh"},
    {"x-mac-roman", "macintosh"},
    {"dos-874", "windows-874"},
    {"iso-8859-11", "windows-874"},
    {"iso8859-11", "windows-874"},
    {"iso885911", "windows-874"},
    {"tis-620", "windows-874"},
    {"windows-874", "windows-874"},
    {"cp1250", "windows-1250"},
    {"windows-1250", "windows-1250"},
    {"x-cp1250", "windows-1250"},
    {"cp1251", "windows-1251"},
    {"windows-1251", "windows-1251"},
    {"x-cp1251", "windows-1251"},
    {"ansi_x3.4-1968", "windows-1252"},
    {"ascii", "windows-1252"},
    {"cp1252", "windows-1252"},
    {"cp819", "windows-1252"},
    {"csisolatin1", "windows-1252"},
    {"ibm819", "windows-1252"},
    {"iso-8859-1", "windows-1252"},
    {"iso-ir-100", "windows-1252"},
    {"iso8859-1", "windows-1252"},
    {"iso88591", "windows-1252"},
    {"iso_8859-1", "windows-1252"},
    {"iso_8859-1:1987", "windows-1252"},
    {"l1", "windows-1252"},
    {"latin1", "windows-1252"},
    {"us-ascii", "windows-1252"},
    {"windows-1252", "windows-1252"},
    {"x-cp1252", "windows-1252"},
    {"cp1253", "windows-1253"},
    {"windows-1253", "windows-1253"},
    {"x-cp1253", "windows-1253"},
    {"cp1254", "windows-1254"},
    {"csisolatin5", "windows-1254"},
    {"iso-8859-9", "windows-1254"},
    {"iso-ir-148", "windows-1254"},
    {"iso8859-9", "windows-1254"},
    {"iso88599", "windows-1254"},
    {"iso_8859-9", "windows-1254"},
    {"iso_8859-9:1989", "windows-1254"},
    {"l5", "windows-1254"},
    {"latin5", "windows-1254"},
    {"windows-1254", "windows-1254"},
    {"x-cp1254", "windows-1254"},
    {"cp1255", "windows-1255"},
    {"windows-1255", "windows-1255"},
    {"x-cp1255", "windows-1255"},
    {"cp1256", "windows-1256"},
    {"windows-1256", "windows-1256"},
    {"x-cp1256", "windows-1256"},
    {"cp1257", "windows-1257"},
    {"windows-1257", "windows-1257"},
    {"x-cp1257", "windows-1257"},
    {"cp1258", "windows-1258"},
    {"windows-1258", "windows-1258"},
    {"x-cp1258", "windows-1258"},
    {"x-mac-cyrillic", "x-mac-cyrillic"},
    {"x-mac-ukrainian", "x-mac-cyrillic"},
    {"chinese", "GBK"},
    {"csgb2312", "GBK"},
    {"csiso58gb231280", "GBK"},
    {"gb2312", "GBK"},
    {"gb_2312", "GBK"},
    {"gb_2312-80", "GBK"},
    {"gbk", "GBK"},
    {"iso-ir-58", "GBK"},
    {"x-gbk", "GBK"},
    {"gb18030", "gb18030"},
    {"big5", "Big5"},
    {"big5-hkscs", "Big5"},
    {"cn-big5", "Big5"},
    {"csbig5", "Big5"},
    {"x-x-big5", "Big5"},
    {"cseucpkdfmtjapanese", "EUC-JP"},
    {"euc-jp", "EUC-JP"},
    {"x-euc-jp", "EUC-JP"},
    {"csiso2022jp", "ISO-2022-JP"},
    {"iso-2022-jp", "ISO-2022-JP"},
    {"csshiftjis", "Shift_JIS"},
    {"ms932", "Shift_JIS"},
    {"ms_kanji", "Shift_JIS"},
    {"shift-jis", "Shift_JIS"},
    {"shift_jis", "Shift_JIS"},
    {"sjis", "Shift_JIS"},
    {"windows-31j", "Shift_JIS"},
    {"x-sjis", "Shift_JIS"},
    {"cseuckr", "EUC-KR"},
    {"csksc56011987", "EUC-KR"},
    {"euc-kr", "EUC-KR"},
    {"iso-ir-149", "EUC-KR"},
    {"korean", "EUC-KR"},
    {"ks_c_5601-1987", "EUC-KR"},
    {"ks_c_5601-1989", "EUC-KR"},
    {"ksc5601", "EUC-KR"},
    {"ksc_5601", "EUC-KR"},
    {"windows-949", "EUC-KR"},
    {"csiso2022kr", "ISO-2022-KR"},
    {"iso-2022-cn", "ISO-2022-CN"},
    {"iso-2022-cn-ext", "ISO-2022-CN-EXT"},
    {"iso-2022-kr", "ISO-2022-KR"},
    {"unicodefffe", "UTF-16BE"},
    {"utf-16be", "UTF-16BE"},
    {"csunicode", "UTF-16LE"},
    {"iso-10646-ucs-2", "UTF-16LE"},
    {"ucs-2", "UTF-16LE"},
    {"unicode", "UTF-16LE"},
    {"unicodefeff", "UTF-16LE"},
    {"utf-16", "UTF-16LE"},
    {"utf-16le", "UTF-16LE"},
    {"x-user-defined", "x-user-defined"},
    // The names uchardet answers with that the standard does not list, and
    // the usual aliases of the system's converters.
    {"uhc", "EUC-KR"},
    {"cp949", "EUC-KR"},
    {"cp932", "Shift_JIS"},
    {"cp950", "Big5"},
    {"euc-cn", "GBK"},
    {"euc-tw", "EUC-TW"},
    {"utf-32le", "UTF-32LE"},
    {"utf-32be", "UTF-32BE"},
    {"utf-7", "UTF-7"},
    {"ibm852", "IBM852"},
    {"cp852", "IBM852"},
};

// The numbers the conversion has a character set for, and the encoding
// each reads as on the web.
struct NumberRow
{
    // The key of the search in ForNumber. Should two rows hold the same number, the earlier one
    // wins.
    int number;
    // Again an exact name from kEncodings. It may belong to a row with another number:
    // ENC_ISO_8859_9 leads to windows-1254, whose own number is ENC_CP1254, so going from number
    // to encoding and back need not return the number one began with.
    const char* encoding;
};
// Kept apart from the number column of kEncodings because the two differ on purpose: several
// numbers may share one encoding here (ENC_SHIFT_JIS and ENC_CP932 both give Shift_JIS), while
// some encodings that have a number there, such as GBK and gb18030, have no row here and so are
// not found by number.
const NumberRow kNumbers[] = {
    {ENC_ISO_8859_1, "windows-1252"},
    {ENC_ISO_8859_2, "ISO-8859-2"},
    {ENC_ISO_8859_3, "ISO-8859-3"},
    {ENC_ISO_8859_4, "ISO-8859-4"},
    {ENC_ISO_8859_5, "ISO-8859-5"},
    {ENC_ISO_8859_6, "ISO-8859-6"},
    {ENC_ISO_8859_7, "ISO-8859-7"},
    {ENC_ISO_8859_8, "ISO-8859-8"},
    {ENC_ISO_8859_9, "windows-1254"},
    {ENC_ISO_8859_10, "ISO-8859-10"},
    {ENC_EUC_JP, "EUC-JP"},
    {ENC_SHIFT_JIS, "Shift_JIS"},
    {ENC_CP932, "Shift_JIS"},
    {ENC_BIG5, "Big5"},
    {ENC_BIG5_CP950, "Big5"},
    {ENC_EUC_KR, "EUC-KR"},
    // The detector's "Unicode" is taken as UTF-32, not UTF-16.
    {ENC_UNICODE, "UTF-32LE"},
    {ENC_UTF8, "UTF-8"},
    {ENC_KOI8_R, "KOI8-R"},
    {ENC_KOI8_U, "KOI8-U"},
    {ENC_CP1251, "windows-1251"},
    {ENC_CP1252, "windows-1252"},
    {ENC_CP1250, "windows-1250"},
    {ENC_CP1254, "windows-1254"},
    {ENC_CP1257, "windows-1257"},
    {ENC_CP1256, "windows-1256"},
    {ENC_CP1255, "windows-1255"},
    {ENC_CP1253, "windows-1253"},
    {ENC_ISO_8859_15, "ISO-8859-15"},
    {ENC_ISO_8859_11, "windows-874"},
    {ENC_ISO_8859_13, "ISO-8859-13"},
    {ENC_CP874, "windows-874"},
    {ENC_CP852, "IBM852"},
    {ENC_CP866, "IBM866"},
    {ENC_UTF7, "UTF-7"},
    {ENC_UTF16BE, "UTF-16BE"},
    {ENC_UTF16LE, "UTF-16LE"},
    {ENC_UTF32BE, "UTF-32BE"},
    {ENC_UTF32LE, "UTF-32LE"},
};

// The five characters that the web's standards count as ASCII white space. Unlike isspace, it
// leaves out the vertical tab, does not depend on the locale and takes bytes above 0x7F, which may
// be negative as char, without undefined behaviour.
bool IsAsciiWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Hands out the one map from lower-case label to encoding, made at the first call and only read
// afterwards.
const std::unordered_map<std::string, const WebEncoding*>& LabelMap()
{
    // The language makes the initialisation of a local static run once even when several threads
    // arrive together; the others wait until the map is complete. As the map is const from then
    // on, look-ups need no lock.
    static const std::unordered_map<std::string, const WebEncoding*> map = []
    {
        std::unordered_map<std::string, const WebEncoding*> built;
        // Named searches kEncodings from its start for each label, a cost paid only in this one
        // pass. emplace keeps the entry already there, so if a label were listed twice the first
        // row would count.
        for (const Label& label : kLabels)
            built.emplace(label.label, WebEncodings::Named(label.encoding));
        return built;
    }();
    return map;
}
} // namespace

// A plain walk through the table with a case-sensitive comparison: "Shift_JIS" is found,
// "shift_jis" is not, and should go through ForLabel instead. The name must not be null, since
// strcmp reads it.
const WebEncoding* WebEncodings::Named(const char* name)
{
    for (const WebEncoding& encoding : kEncodings)
        if (std::strcmp(encoding.name, name) == 0)
            return &encoding;
    return nullptr;
}

// Trims, checks the length, lowers the case and then looks the label up. For example " GB2312\n"
// has 8 characters; trimming leaves first = 1 and last = 7, the six characters become "gb2312",
// and the map gives the GBK row, whose converter is GB18030.
const WebEncoding* WebEncodings::ForLabel(const std::string& label)
{
    size_t first = 0;
    size_t last = label.size();
    // For a label of nothing but white space this loop runs until first equals last, which the
    // check below takes as empty.
    while (first < last && IsAsciiWhitespace(label[first]))
        ++first;
    // The bound is first, not 0, so last - 1 cannot wrap round below zero and an empty label is
    // never indexed.
    while (last > first && IsAsciiWhitespace(label[last - 1]))
        --last;
    // The longest label in the table has 19 characters, so the limit of 32 turns no known label
    // away; it spares copying and hashing a long string that cannot match. A longer label added to
    // the table would need a higher limit.
    if (first == last || last - first > 32)
        return nullptr;
    std::string lower = label.substr(first, last - first);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    const auto& map = LabelMap();
    const auto found = map.find(lower);
    // The stored pointer may itself be null if a row names an encoding that kEncodings lacks, so a
    // caller has one test for both cases.
    return found == map.end() ? nullptr : found->second;
}

// Finds the number's row and resolves its name through Named. Numbers without a row, ENC_UNKNOWN
// among them, give nullptr, so the caller must be ready for a verdict it cannot use.
const WebEncoding* WebEncodings::ForNumber(int number)
{
    for (const NumberRow& row : kNumbers)
        if (row.number == number)
            return Named(row.encoding);
    return nullptr;
}

// Works on raw bytes and does not decode them, so it finds a declaration only where the markup is
// written in ASCII bytes; in UTF-16 the zero bytes between the letters break the match. In <?xml
// version="1.0" encoding='utf-8'?> the word "encoding" starts at 20, the equals sign is at 28, the
// opening quote at 29 and the closing one at 35, so the five characters from 30 are returned.
std::string WebEncodings::XmlDeclaredLabel(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && IsAsciiWhitespace(text[at]))
        ++at;
    // White space must follow the five characters, which keeps out other instructions such as
    // <?xml-stylesheet. The size is tested before text[at + 5] is read, as the text may end right
    // after "<?xml". A byte order mark is not white space here, so a text that still has one gives
    // an empty result.
    if (text.compare(at, 5, "<?xml") != 0 || at + 5 >= text.size() || !IsAsciiWhitespace(text[at + 5]))
        return std::string();
    const size_t close = text.find("?>", at);
    // A declaration cut off before its end, as in a partly received page, counts as none.
    if (close == std::string_view::npos)
        return std::string();
    // Limiting the search to the declaration keeps the word "encoding" further down the page from
    // being taken for it.
    const std::string_view declaration = text.substr(at, close - at);
    const size_t name = declaration.find("encoding");
    if (name == std::string_view::npos)
        return std::string();
    // 8 is the length of "encoding"; i now stands just after the word. XML allows white space on
    // both sides of the equals sign, hence the two skipping loops, each with its own check that
    // the declaration has not ended.
    size_t i = name + 8;
    while (i < declaration.size() && IsAsciiWhitespace(declaration[i]))
        ++i;
    if (i >= declaration.size() || declaration[i] != '=')
        return std::string();
    ++i;
    while (i < declaration.size() && IsAsciiWhitespace(declaration[i]))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return std::string();
    // Either kind of quote may open the value, but only the same kind closes it, so the one met is
    // remembered while i moves on to the first character of the value.
    const char quote = declaration[i++];
    const size_t end = declaration.find(quote, i);
    if (end == std::string_view::npos)
        return std::string();
    // Copied into a string of its own, so the result outlives the caller's buffer. It is neither
    // trimmed nor lowered, which ForLabel does later; an empty value looks the same as no
    // declaration.
    return std::string(declaration.substr(i, end - i));
}

// Counts the rows of kLabels, the program's additional names included, so it grows by itself when
// a row is added.
size_t WebEncodings::LabelCount()
{
    return sizeof(kLabels) / sizeof(kLabels[0]);
}

// Gives labels in the order of the table, not of the map, for indexes from 0 to LabelCount() - 1.
// Anything beyond gives nullptr, so a walk may also stop at the first null.
const char* WebEncodings::LabelAt(size_t index)
{
    return index < LabelCount() ? kLabels[index].label : nullptr;
}

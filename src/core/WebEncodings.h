// The encodings as the web reads them: every label a page or a server may
// write, the encoding it stands for, the number the conversion log gives it
// and the system converter that decodes it. Browsers read several labels as
// a larger encoding than their name says (iso-8859-1 as windows-1252,
// gb2312 as GBK, shift_jis as windows-31j, ks_c_5601-1987 as EUC-KR,
// tis-620 as windows-874, big5 with the Hong Kong characters); a page
// watched here must read as the browser shows it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How the bytes of an encoding are decoded.
enum WebDecoderKind
{
    WEB_UTF8,        // the program's own UTF-8 decoder
    WEB_SINGLE_BYTE, // a table of the 256 byte values
    WEB_SHIFT_JIS,   // double-byte tables, made once from the system converter
    WEB_EUC_KR,
    WEB_BIG5,
    WEB_ICONV // the system converter, resynchronised after each undecodable sequence
};

struct WebEncoding
{
    const char* name;      // as the web's encoding standard writes it
    int number;            // the detector numbering (ENC_UNKNOWN where it has none)
    const char* converter; // the system converter's name (nullptr: none needed)
    WebDecoderKind kind;
    // For the system converter: the size of the unit an undecodable
    // sequence is skipped by (2 and 4 for UTF-16 and UTF-32).
    unsigned unit;
    // A lead byte followed by a byte that cannot end its sequence is one
    // undecodable sequence, unless that byte is 7-bit (the CJK encodings).
    bool pairErrors;
};

class WebEncodings
{
public:
    // The encoding a label names, read as browsers read it (white space
    // around it and case do not matter), or one of the few further names
    // servers and detectors use (uhc, cp949, cp950, euc-tw, utf-32, ...);
    // nullptr for a name the program cannot read.
    static const WebEncoding* ForLabel(const std::string& label);

    // The encoding the conversion uses for a detector verdict by number:
    // the numbers the conversion has a character set for, read as the web
    // reads them (ISO-8859-1 as windows-1252, ISO-8859-9 as windows-1254,
    // ISO-8859-11 as windows-874, Big5 with its Hong Kong characters);
    // nullptr for the others.
    static const WebEncoding* ForNumber(int number);

    // The encoding of the standard's name, e.g. "Shift_JIS".
    static const WebEncoding* Named(const char* name);

    // The encoding that an XML declaration at the start of the text names,
    // as written (white space before the declaration is let pass); empty
    // when there is none.
    static std::string XmlDeclaredLabel(std::string_view text);

    // The label table's size (for tests walking it) and its rows.
    static size_t LabelCount();
    static const char* LabelAt(size_t index);
};

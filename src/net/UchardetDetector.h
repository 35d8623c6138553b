// The charset detector of the program: libuchardet, plus what uchardet does
// not offer itself: a binary verdict, a reliability flag and the charset the
// server or the page declares. The verdicts, in order:
// - the declared charset is the server's, else the one a <meta> tag at the
//   head of the page names (as browsers read it, ISO-8859-1 and us-ascii as
//   windows-1252, ISO-8859-9 as windows-1254);
// - a declared UTF-16/UTF-32 charset that the bytes decode with;
// - binary, when the first bytes as a whole are not text: many zero bytes
//   or many control bytes;
// - the declared charset, when the bytes are consistent with it, or UTF-8
//   declared for bytes that are UTF-8 but for a few broken sequences;
// - UTF-8, for well-formed UTF-8 with multi-byte sequences;
// - uchardet's answer, reliable when it names a charset.
#pragma once

#include "EncodingDetector.h"

class UchardetDetector : public EncodingDetector
{
public:
    EncodingAnswer Detect(const char* bytes, size_t length, const std::string& url,
                          const std::string& httpCharset) const override;

    // How many leading bytes the binary check reads.
    static constexpr size_t kBinaryCheckBytes = 8 * 1024;
    // How many bytes uchardet reads at most from each part of the sample.
    static constexpr size_t kSampleBytes = 64 * 1024;

    // How many leading bytes are searched for a <meta> charset.
    static constexpr size_t kMetaScanBytes = 1024;

    // Of the first kBinaryCheckBytes: zero and control bytes (other than
    // white space, form feed and escape) making up more than a tenth, or
    // more than one zero byte per 2 KiB. A stray zero byte in a page is text.
    static bool LooksBinary(const char* bytes, size_t length);

    // The charset a <meta charset> or <meta http-equiv="Content-Type"> tag
    // names in the first kMetaScanBytes, lower case; empty for none. Pages
    // in 16 bits without a byte-order mark are read through their low bytes
    // and give "utf-16le" or "utf-16be" when their tag names UTF-16.
    static std::string MetaCharset(const char* bytes, size_t length);

    // "utf-16"/"ucs-2"/"utf-32" without a byte order get the order the zero
    // bytes show (text in 16 or 32 bits without a mark); others unchanged.
    static std::string WithByteOrder(const std::string& label, const char* bytes, size_t length);

    // Well-formed UTF-8 except for a few broken sequences: at least four
    // well-formed multi-byte sequences for each broken one.
    static bool IsMostlyUtf8(const char* bytes, size_t length);

    // Whether the bytes can be text in the named charset: valid UTF-8 for
    // UTF-8, 7-bit bytes for ASCII, any bytes for windows-1252 and -1254,
    // otherwise a strict decoding by the name that succeeds; never when the
    // bytes are well-formed UTF-8 with multi-byte sequences (a legacy label
    // on a UTF-8 page, the common server mistake).
    static bool IsConsistentWith(const char* bytes, size_t length, const std::string& charset);

    // uchardet's charset name for the bytes; empty when it names none.
    static std::string RunUchardet(const char* bytes, size_t length);
};

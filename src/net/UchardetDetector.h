// The charset detector of the program: libuchardet, plus what uchardet does
// not offer itself: a binary verdict, a reliability flag and the charset the
// server or the page declares. The verdicts, in order:
// - the declared charset is the server's, else the one an XML document's
//   declaration or an HTML page's <meta> tag names (its XML declaration's
//   where it has none), read as browsers read labels (ISO-8859-1 and
//   us-ascii as windows-1252, gb2312 as GBK, ...);
// - a declared UTF-16/UTF-32 charset that the bytes decode with;
// - binary, when the first bytes as a whole are not text: many zero bytes
//   or many control bytes;
// - the declared charset, when the bytes are consistent with it but for a
//   few undecodable sequences; a declared UTF-8 when the bytes hold a
//   well-formed multi-byte sequence, whatever else they hold;
// - UTF-8, for UTF-8 with multi-byte sequences and at most a few broken ones;
// - uchardet's answer, reliable when it names a charset; a multi-byte
//   encoding that a few stray bytes hide from uchardet is still found.
#pragma once

#include "EncodingDetector.h"

struct DecodeCounts;
struct WebEncoding;

class UchardetDetector : public EncodingDetector
{
public:
    EncodingAnswer Detect(const char* bytes, size_t length, const std::string& url,
                          const std::string& httpCharset) const override;

    // How many leading bytes the binary check reads.
    static constexpr size_t kBinaryCheckBytes = 8 * 1024;
    // How many bytes uchardet reads at most from each part of the sample.
    static constexpr size_t kSampleBytes = 64 * 1024;

    // How many leading bytes hold an XML declaration, and how many a page
    // in 16 bits without a mark is searched for its <meta> through its low
    // bytes.
    static constexpr size_t kMetaScanBytes = 1024;

    // Of the first kBinaryCheckBytes: zero and control bytes (other than
    // white space, form feed and escape) making up more than a tenth, or
    // more than one zero byte per 2 KiB. A stray zero byte in a page is text.
    static bool LooksBinary(const char* bytes, size_t length);

    // The charset the page names itself, lower case, empty for none: an
    // XML document's declaration's; an HTML page's (by its doctype or first
    // element) <meta>'s, else its XML declaration's, as in a browser.
    static std::string PageCharset(const char* bytes, size_t length);

    // The encoding of an XML declaration at the start of the bytes.
    static std::string XmlCharset(const char* bytes, size_t length);

    // The charset the first <meta charset> or <meta http-equiv="Content-Type">
    // tag names: in the first kMetaScanBytes wherever it stands (a browser's
    // prescan), else in the page's head before the body begins (comments,
    // scripts and styles are skipped as a browser skips them). Pages in 16 bits without a byte-order mark are
    // read through their low bytes and give "utf-16le" or "utf-16be" when their tag names UTF-16. A label
    // read in 8 bits that names UTF-16 gives "utf-8".
    static std::string MetaCharset(const char* bytes, size_t length);

    // "utf-16"/"ucs-2"/"utf-32" without a byte order get the order the zero
    // bytes show (text in 16 or 32 bits without a mark); others unchanged.
    static std::string WithByteOrder(const std::string& label, const char* bytes, size_t length);

    // Well-formed UTF-8 except for a few broken sequences: at least four
    // well-formed multi-byte sequences for each broken one.
    static bool IsMostlyUtf8(const char* bytes, size_t length);

    // Whether the bytes can be text in the named charset, read as browsers
    // read it: valid UTF-8 for UTF-8, otherwise a decoding with at most a
    // few undecodable sequences (a name the web does not know: a strict
    // decoding by the name that succeeds); never when the bytes are
    // well-formed UTF-8 with multi-byte sequences (a legacy label on a UTF-8
    // page, the common server mistake).
    static bool IsConsistentWith(const char* bytes, size_t length, const std::string& charset);

    // A few undecodable sequences: one, and one more for every 32
    // characters beyond ASCII.
    static bool IsNearlyClean(const DecodeCounts& counts);

    // uchardet's charset name for the bytes; empty when it names none. A
    // multi-byte encoding that a few stray bytes (or Big5's Hong Kong
    // characters) hide from uchardet is named all the same.
    static std::string RunUchardet(const char* bytes, size_t length);

private:
    // What uchardet reads of a page.
    static std::string Sample(const char* bytes, size_t length);
    static std::string AskUchardet(const std::string& sample);
    static bool IsMultiByteCandidate(const WebEncoding& encoding);
    static bool SameDecoder(const WebEncoding& one, const WebEncoding& other);
};

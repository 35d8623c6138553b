// The charset detector of the program: libuchardet, plus what uchardet does
// not offer itself: a binary verdict, a reliability flag and the server's
// charset as a hint. The verdicts, in order:
// - a UTF-16/UTF-32 charset from the server that the bytes decode with;
// - binary, when the first bytes hold a zero byte or many control bytes;
// - the server's charset, when the bytes are consistent with it;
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

    // A zero byte, or control bytes other than white space, form feed and
    // escape making up more than a tenth of the first kBinaryCheckBytes.
    static bool LooksBinary(const char* bytes, size_t length);

    // Whether the bytes can be text in the named charset: valid UTF-8 for
    // UTF-8, 7-bit bytes for ASCII, otherwise a strict decoding by the name
    // that succeeds, unless the bytes are well-formed UTF-8 with multi-byte
    // sequences (a legacy label on a UTF-8 page, the common server mistake).
    static bool IsConsistentWith(const char* bytes, size_t length, const std::string& charset);

    // uchardet's charset name for the bytes; empty when it names none.
    static std::string RunUchardet(const char* bytes, size_t length);
};

/*
 * Turns a page's bytes into characters by one of four routes: a UTF-8 loop, a table of single
 * bytes, tables of byte pairs, or iconv directly. Each route is a template that hands characters,
 * undecodable sequences and extension pairs to a sink; TextSink builds the text, CountSink counts
 * and can copy the bytes without the sequences that failed. DecodeWith picks the route from the
 * encoding's kind, and a sink whose Error returns false ends the decoding there. The tables are
 * filled on first use and kept for the life of the process. Both sinks hold back a last part, so
 * Finish must run before the result is read.
 */
#include "WebDecoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <iconv.h>
#include <sys/mman.h>

#include "FileText.h"

namespace
{
constexpr uint32_t kReplacement = 0xFFFD;

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// The byte order is spelled out so that the output can be read straight as uint32_t and no byte
// order mark is put in front, as plain "UTF-32" may do.
const char* const kCodePoints = "UTF-32LE";
#else
const char* const kCodePoints = "UTF-32BE";
#endif

// A text of many megabytes is written page by page into fresh memory; in
// huge pages that is a few hundred faults instead of tens of thousands.
void AskForHugePages(const wxString& text, size_t capacity)
{
    constexpr uintptr_t kHugePage = 2 * 1024 * 1024;
    const size_t bytes = capacity * sizeof(wchar_t);
    // Below 8 MiB nothing is asked; with a wchar_t of four bytes that is a capacity of 2,097,152
    // characters.
    if (bytes < 4 * kHugePage)
        return;
    const uintptr_t start = reinterpret_cast<uintptr_t>(text.wx_str());
    // The start is rounded up and the end down, so that the advice covers only huge pages lying
    // wholly inside the buffer: one from 3 MiB to 13 MiB is advised from 4 to 12 MiB. The result
    // of madvise is not looked at, as the text comes out the same without it.
    const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t last = (start + bytes) & ~(kHugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Collects the characters in slices appended to the reserved text (no
// second buffer the size of the page). A strict sink refuses the first
// undecodable sequence.
class TextSink
{
public:
    // The callers pass the number of bytes as expected, enough for a decoding that gives at most
    // one character per byte. The reservation comes before the advice, which needs the address of
    // the final buffer.
    TextSink(wxString& text, size_t expected, bool strict) : m_text(text), m_strict(strict)
    {
        m_text.clear();
        m_text.reserve(expected);
        AskForHugePages(m_text, expected);
    }

    // ASCII bytes are widened as they are, cut where the slice fills: 40,000 bytes into an empty
    // slice go as 16,384, 16,384 and 7,232, and the last part waits for the next Flush.
    void PutAscii(const unsigned char* p, size_t count)
    {
        while (count > 0)
        {
            if (m_used == kSlice)
                Flush();
            const size_t take = std::min(count, kSlice - m_used);
            for (size_t i = 0; i < take; ++i)
                m_slice[m_used + i] = static_cast<wchar_t>(p[i]);
            m_used += take;
            p += take;
            count -= take;
        }
    }

    // One code point becomes one wchar_t, which holds characters above U+FFFF only where wchar_t
    // has 32 bits, as on Linux.
    void Put(uint32_t codePoint)
    {
        if (m_used == kSlice)
            Flush();
        m_slice[m_used++] = static_cast<wchar_t>(codePoint);
    }

    // One replacement character stands for the whole sequence, however many bytes it has. On a
    // strict refusal the characters before it stay in the slice and the text, and the caller
    // decides what becomes of them.
    bool Error(size_t /*at*/, size_t /*count*/)
    {
        if (m_strict)
            return false;
        Put(kReplacement);
        return true;
    }

    // The pair's character has already come through Put, so the text needs nothing more.
    void Extension(size_t /*at*/, size_t /*count*/) {}

    void Finish() { Flush(); }

private:
    void Flush()
    {
        m_text.append(m_slice, m_used);
        m_used = 0;
    }

    // The slice lies inside the sink, which the callers keep on the stack: 64 KiB with a wchar_t
    // of four bytes.
    static constexpr size_t kSlice = 16 * 1024;
    wxString& m_text;
    bool m_strict;
    wchar_t m_slice[kSlice];
    size_t m_used = 0;
};

// Counts what a decoding meets and keeps the bytes a detector can judge.
class CountSink
{
public:
    // The results are reset here, before any byte is read, so old counts never mix with new ones.
    // cleaned may be nullptr when only the counts are wanted.
    CountSink(const char* bytes, DecodeCounts& counts, std::string* cleaned)
        : m_bytes(bytes), m_counts(counts), m_cleaned(cleaned)
    {
        m_counts = DecodeCounts();
        if (m_cleaned != nullptr)
            m_cleaned->clear();
    }

    // ASCII needs no work here: it is not counted, and its bytes reach cleaned because Drop and
    // Finish copy from the original bytes by offset.
    void PutAscii(const unsigned char*, size_t) {}

    // Counts code points, not sequences: a pair that decodes to a letter and its mark adds two,
    // and an extension pair is counted here as well as in extension.
    void Put(uint32_t codePoint)
    {
        if (codePoint >= 0x80)
            ++m_counts.nonAscii;
    }

    bool Error(size_t at, size_t count)
    {
        ++m_counts.errors;
        Drop(at, count);
        return true;
    }

    void Extension(size_t at, size_t count)
    {
        ++m_counts.extension;
        Drop(at, count);
    }

    // Copies what follows the last dropped sequence. Without this call, bytes that decode without
    // an error would leave cleaned empty.
    void Finish(size_t length)
    {
        if (m_cleaned != nullptr && length > m_kept)
            m_cleaned->append(m_bytes + m_kept, length - m_kept);
    }

private:
    // Copies the bytes between the previous dropped sequence and this one, then moves past it.
    // With ten bytes and a drop of two at offset 3, bytes 0 to 2 are copied here and 5 to 9 by
    // Finish. The offsets must come in rising order, as the decoders give them.
    void Drop(size_t at, size_t count)
    {
        if (m_cleaned == nullptr)
            return;
        if (at > m_kept)
            m_cleaned->append(m_bytes + m_kept, at - m_kept);
        m_kept = at + count;
    }

    const char* m_bytes;
    DecodeCounts& m_counts;
    std::string* m_cleaned;
    size_t m_kept = 0;
};

// ---- UTF-8 ----

template <typename Sink> bool DecodeUtf8With(const unsigned char* bytes, size_t length, Sink& sink)
{
    const unsigned char* p = bytes;
    const unsigned char* const end = bytes + length;
    while (p < end)
    {
        const size_t run = WebDecoder::AsciiRun(p, end);
        if (run > 0)
        {
            sink.PutAscii(p, run);
            p += run;
            continue;
        }
        uint32_t code = 0;
        const size_t size =
            FileText::Utf8SequenceAt(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p), 0, code);
        if (size == 0)
        {
            // The refused byte and all continuation bytes after it make one error: E2 82 41 gives
            // an error of two bytes, and the 41 is then read as "A". The first byte is skipped
            // whatever it is, so the loop always moves on.
            const unsigned char* const start = p;
            ++p;
            while (p < end && *p >= 0x80 && *p <= 0xBF)
                ++p;
            if (!sink.Error(static_cast<size_t>(start - bytes), static_cast<size_t>(p - start)))
                return false;
            continue;
        }
        sink.Put(code);
        p += size;
    }
    return true;
}

// ---- the system converter ----

// One code point from a few bytes; 0 characters when the converter refuses
// them or leaves bytes over.
size_t DecodeSequence(iconv_t converter, const char* bytes, size_t length, uint32_t out[2])
{
    // Puts the converter back in its initial state. One handle serves thousands of pairs, and a
    // letter held back from a refused one would otherwise show up in the next.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);
    size_t inLeft = length;
    uint32_t buffer[4];
    char* outAt = reinterpret_cast<char*>(buffer);
    size_t outLeft = sizeof(buffer);
    if (iconv(converter, &in, &inLeft, &outAt, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return 0;
    // windows-1255 and -1258 hold a letter back for a mark that may follow.
    if (iconv(converter, nullptr, nullptr, &outAt, &outLeft) == static_cast<size_t>(-1))
        return 0;
    // Counts what both calls wrote: 12 of 16 bytes left means one character. The buffer has room
    // for four so that a result of more than two is seen and refused rather than cut.
    const size_t produced = (sizeof(buffer) - outLeft) / sizeof(uint32_t);
    if (produced == 0 || produced > 2)
        return 0;
    std::memcpy(out, buffer, produced * sizeof(uint32_t));
    return produced;
}

// Owns one iconv descriptor that converts from the named encoding to code points. iconv_open
// reports failure as -1, not as null, so ok() must be asked before handle is used. Copying is
// ruled out because both copies would close the same descriptor.
struct ConverterHandle
{
    explicit ConverterHandle(const char* name) : handle(iconv_open(kCodePoints, name)) {}
    ~ConverterHandle()
    {
        if (ok())
            iconv_close(handle);
    }
    ConverterHandle(const ConverterHandle&) = delete;
    ConverterHandle& operator=(const ConverterHandle&) = delete;
    bool ok() const { return handle != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle;
};

// How to go on after iconv refuses a sequence, since iconv stops there without saying how many
// bytes to skip. The defaults skip one byte and have no special cases.
struct IconvReading
{
    unsigned unit = 1;       // an undecodable sequence is skipped by this many bytes
    bool pairErrors = false; // a lead byte and a following 8-bit byte are one sequence
    bool eucLeads = false;   // the lead bytes are EUC's (0x8E, 0x8F, 0xA1 to 0xFE), not 0x81 to 0xFE
    bool euroAt80 = false;   // gb18030's single byte 0x80
    // A byte the web refuses on its own where the converter gives it a
    // character (EUC-JP's C1 bytes); nullptr for none.
    bool (*refused)(unsigned char byte) = nullptr;
};

bool IsLeadByte(const IconvReading& reading, unsigned char byte)
{
    if (reading.eucLeads)
        return byte == 0x8E || byte == 0x8F || (byte >= 0xA1 && byte <= 0xFE);
    return byte >= 0x81 && byte <= 0xFE;
}

// The bytes the refused sequence at in takes: its lead byte and the 8-bit
// bytes that lead takes with it; a stray byte alone, so that the byte after
// it is read afresh.
size_t RefusedLength(const IconvReading& reading, const unsigned char* in, size_t inLeft)
{
    // Needs at least one byte at in. With pairErrors and a unit of 1, 0x81 0x30 skips only the
    // lead, so that the digit survives, while 0x81 0xFF skips both bytes.
    size_t skip = std::min<size_t>(reading.unit, inLeft);
    if (!reading.pairErrors || !IsLeadByte(reading, in[0]) || inLeft < 2 || in[1] < 0x80)
        return skip;
    skip = 2;
    // EUC-JP's three-byte form: 0x8F and two bytes of JIS X 0212.
    if (reading.eucLeads && in[0] == 0x8F && in[1] >= 0xA1 && in[1] <= 0xFE && inLeft >= 3 && in[2] >= 0x80)
        skip = 3;
    return skip;
}

bool IsEucJpRefused(unsigned char byte)
{
    // 0x8E and 0x8F lie between the two ranges and are left out, because they are lead bytes that
    // the converter must see.
    return (byte >= 0x80 && byte <= 0x8D) || (byte >= 0x90 && byte <= 0xA0) || byte == 0xFF;
}

// Lets iconv read as far as it can, then acts on why it stopped: all read, a sequence cut short,
// or one refused. iconv moves in itself, so the offsets given to the sink are counted from bytes.
// False comes only from the sink's refusal; the characters before it have been put by then.
template <typename Sink>
bool DecodeIconvWith(iconv_t converter, const IconvReading& reading, const char* bytes, size_t length,
                     Sink& sink)
{
    uint32_t out[4096];
    char* in = const_cast<char*>(bytes);
    const char* const end = bytes + length;
    const auto put = [&](char* outAt)
    {
        const size_t produced = static_cast<size_t>(outAt - reinterpret_cast<char*>(out)) / sizeof(uint32_t);
        for (size_t i = 0; i < produced; ++i)
            sink.Put(out[i]);
    };
    while (in < end)
    {
        // The converter reads up to the next byte the web refuses by itself.
        const char* stop = end;
        if (reading.refused != nullptr)
            stop = std::find_if(static_cast<const char*>(in), end,
                                [&](char c) { return reading.refused(static_cast<unsigned char>(c)); });
        size_t inLeft = static_cast<size_t>(stop - in);
        size_t result = 0;
        int error = 0;
        // E2BIG means that out is full, not that the input is wrong, so the loop empties it and
        // goes on from the same place: 10,000 ASCII bytes take rounds of 4096, 4096 and 1808
        // characters.
        do
        {
            char* outAt = reinterpret_cast<char*>(out);
            size_t outLeft = sizeof(out);
            result = iconv(converter, &in, &inLeft, &outAt, &outLeft);
            // Saved before put runs, as the sink may allocate memory and change errno.
            error = errno;
            put(outAt);
        } while (result == static_cast<size_t>(-1) && error == E2BIG && inLeft > 0);
        const size_t at = static_cast<size_t>(in - bytes);
        // Everything before stop has been read. If that is not the end of the bytes, in now stands
        // on a refused byte, which is an error of its own.
        if (result != static_cast<size_t>(-1) || inLeft == 0)
        {
            if (stop == end)
                break;
            if (!sink.Error(at, 1))
                return false;
            ++in;
            continue;
        }
        if (error == EINVAL)
        {
            // A sequence cut short by the end of the bytes, or by a refused
            // byte, which it takes with it.
            const size_t count = stop == end ? inLeft : inLeft + 1;
            // In EUC-JP, 0xA4 0xFF stops the converter before the 0xFF with one byte left over, so
            // the error covers two bytes.
            if (!sink.Error(at, count))
                return false;
            in += count;
            continue;
        }
        const unsigned char* const here = reinterpret_cast<const unsigned char*>(in);
        // Reached only after the converter has refused the byte, so a 0x80 that ends a valid pair
        // has already been read with its lead. 0x20AC is the euro sign.
        if (reading.euroAt80 && here[0] == 0x80)
        {
            sink.Put(0x20AC);
            ++in;
            continue;
        }
        // The skip must be at least 1 or the loop would stand still, so a reading's unit may not
        // be 0. The converter is not reset here: a stateful encoding keeps its shift state across
        // the skipped bytes.
        const size_t skip = RefusedLength(reading, here, inLeft);
        if (!sink.Error(at, skip))
            return false;
        in += skip;
    }
    // A stateful encoding may still hold a character.
    char* outAt = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof(out);
    iconv(converter, nullptr, nullptr, &outAt, &outLeft);
    put(outAt);
    return true;
}

IconvReading ReadingOf(const WebEncoding& encoding)
{
    IconvReading reading;
    reading.unit = encoding.unit;
    reading.pairErrors = encoding.pairErrors;
    // The converter's name decides this and eucLeads, so they hold for every encoding that uses
    // such a converter, whereas refused goes by the encoding's own name. The comparisons heed
    // case.
    reading.euroAt80 = encoding.converter != nullptr && std::strcmp(encoding.converter, "GB18030") == 0;
    reading.eucLeads = encoding.converter != nullptr && std::strncmp(encoding.converter, "EUC-", 4) == 0;
    if (std::strcmp(encoding.name, "EUC-JP") == 0)
        reading.refused = IsEucJpRefused;
    return reading;
}

// For a converter known only by name, just the unit can be told: "utf-16le" gives 2, so that
// skipping a broken unit leaves the following ones aligned. Upper-casing by hand keeps the locale
// out of it.
IconvReading ReadingOfName(const std::string& name)
{
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    IconvReading reading;
    if (upper.find("UTF-16") != std::string::npos || upper.find("UCS-2") != std::string::npos)
        reading.unit = 2;
    else if (upper.find("UTF-32") != std::string::npos || upper.find("UCS-4") != std::string::npos)
        reading.unit = 4;
    return reading;
}

// ---- single-byte tables ----

constexpr uint32_t kNoCharacter = 0xFFFFFFFFu;

// Indexed by the byte itself; an entry is a code point or kNoCharacter, which lies above every
// code point.
struct SingleByteTable
{
    uint32_t characters[256];
};

// Gives nullptr when the system lacks the converter. An encoding without a converter name needs
// none: its bytes 0x80 to 0xFF become U+F780 to U+F7FF.
std::unique_ptr<SingleByteTable> BuildSingleByteTable(const WebEncoding& encoding)
{
    auto table = std::make_unique<SingleByteTable>();
    for (uint32_t byte = 0; byte < 0x80; ++byte)
        table->characters[byte] = byte;
    if (encoding.converter == nullptr)
    {
        // x-user-defined: the upper half in a private-use row.
        for (uint32_t byte = 0x80; byte < 0x100; ++byte)
            table->characters[byte] = 0xF780 + byte - 0x80;
        return table;
    }
    ConverterHandle converter(encoding.converter);
    if (!converter.ok())
        return nullptr;
    // The web's windows code pages give the bytes they leave undefined in
    // 0x80 to 0x9F as the C1 control of the same value; elsewhere such a
    // byte is undecodable.
    const bool windowsCodePage = std::strncmp(encoding.name, "windows-", 8) == 0;
    for (uint32_t byte = 0x80; byte < 0x100; ++byte)
    {
        const char in = static_cast<char>(byte);
        uint32_t out[2];
        // Only a byte that gives exactly one character counts. The undefined 0x81 of windows-1252
        // thus becomes U+0081, while an undefined byte from 0xA0 up becomes kNoCharacter.
        if (DecodeSequence(converter.handle, &in, 1, out) == 1)
            table->characters[byte] = out[0];
        else
            table->characters[byte] = (windowsCodePage && byte < 0xA0) ? byte : kNoCharacter;
    }
    // Where the web's tables differ from the system's converters.
    static const struct
    {
        const char* encoding;
        unsigned byte;
        uint32_t codePoint;
    } kWebCharacters[] = {
        {"KOI8-U", 0xAE, 0x045E},    {"KOI8-U", 0xBE, 0x040E},         {"macintosh", 0xC6, 0x2206},
        {"macintosh", 0xF0, 0xF8FF}, {"x-mac-cyrillic", 0xFF, 0x20AC}, {"windows-1255", 0xCA, 0x05BA},
    };
    // Comes last, so that these entries replace what the converter gave.
    for (const auto& character : kWebCharacters)
        if (std::strcmp(character.encoding, encoding.name) == 0)
            table->characters[character.byte] = character.codePoint;
    return table;
}

// The key is the encoding's address, so callers must pass the lasting object and not a temporary
// copy. A failed build is stored as nullptr and not tried again. The lock is held while a table is
// built; the pointer stays valid after it, since no entry is ever removed or replaced.
const SingleByteTable* SingleByteTableOf(const WebEncoding& encoding)
{
    static std::mutex mutex;
    static std::map<const WebEncoding*, std::unique_ptr<SingleByteTable>> tables;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = tables.find(&encoding);
    if (found == tables.end())
        found = tables.emplace(&encoding, BuildSingleByteTable(encoding)).first;
    return found->second.get();
}

template <typename Sink>
bool DecodeSingleByteWith(const SingleByteTable& table, const unsigned char* bytes, size_t length, Sink& sink)
{
    const unsigned char* p = bytes;
    const unsigned char* const end = bytes + length;
    while (p < end)
    {
        const size_t run = WebDecoder::AsciiRun(p, end);
        if (run > 0)
        {
            sink.PutAscii(p, run);
            p += run;
            continue;
        }
        const uint32_t character = table.characters[*p];
        // Each undecodable byte is an error by itself, so two in a row count as two.
        if (character == kNoCharacter)
        {
            if (!sink.Error(static_cast<size_t>(p - bytes), 1))
                return false;
        }
        else
        {
            sink.Put(character);
        }
        ++p;
    }
    return true;
}

// ---- double-byte tables ----

constexpr uint32_t kLead = 0xFFFFFFFEu;
constexpr uint32_t kPairsPerLead = 191; // trail bytes 0x40 to 0xFE
// Code points end at 0x10FFFF, so the two top bits are free for flags. Both may be set in one
// entry; kValueMask takes them off again.
constexpr uint32_t kExtensionBit = 0x80000000u;
constexpr uint32_t kTwoBit = 0x40000000u;
constexpr uint32_t kValueMask = 0x3FFFFFFFu;

// single says whether a byte stands alone or opens a pair, and only a lead is looked up in pairs.
// That has 126 rows of 191 entries, 24,066 in all.
struct DoubleByteTable
{
    uint32_t single[128]; // bytes 0x80 to 0xFF: a character, kLead or kNoCharacter
    // The pairs of lead bytes 0x81 to 0xFE and trail bytes 0x40 to 0xFE: a
    // code point (with kExtensionBit for an extension character), kTwoBit
    // and an index into twoCharacters, or 0 for a pair that means nothing.
    std::vector<uint32_t> pairs = std::vector<uint32_t>(126 * kPairsPerLead, 0);
    std::vector<std::pair<uint32_t, uint32_t>> twoCharacters;
};

bool IsPrivateUse(uint32_t codePoint)
{
    return codePoint >= 0xE000 && codePoint <= 0xF8FF;
}

// Fills the pairs of the lead bytes from the converters in order: the first
// that gives a character decides; a private-use character only counts from
// the last one, and only with keepPrivateUse (Shift_JIS's user-defined rows
// are private use on the web too, Big5's are not).
void FillPairs(DoubleByteTable& table, const std::vector<iconv_t>& converters, bool keepPrivateUse,
               bool (*isTrail)(unsigned), bool (*isExtension)(unsigned lead))
{
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    {
        // Relies on single being filled before this function is called; a byte not marked kLead
        // there gets no pairs.
        if (table.single[lead - 0x80] != kLead)
            continue;
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
        {
            if (!isTrail(trail))
                continue;
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            uint32_t& entry = table.pairs[(lead - 0x81) * kPairsPerLead + (trail - 0x40)];
            // Stops at the first converter that fills the entry, so their order is their rank.
            for (size_t i = 0; i < converters.size() && entry == 0; ++i)
            {
                uint32_t out[2];
                const size_t produced = DecodeSequence(converters[i], pair, 2, out);
                const bool last = i + 1 == converters.size();
                if (produced == 1 && (!IsPrivateUse(out[0]) || (last && keepPrivateUse)))
                    entry = out[0];
                else if (produced == 2 && out[1] >= 0x300 && out[1] <= 0x36F) // a letter and its mark
                {
                    // kTwoBit also keeps the entry of the very first such pair, whose index is 0,
                    // apart from an empty one.
                    entry = kTwoBit | static_cast<uint32_t>(table.twoCharacters.size());
                    table.twoCharacters.emplace_back(out[0], out[1]);
                }
            }
            if (entry != 0 && isExtension != nullptr && isExtension(lead))
                entry |= kExtensionBit;
        }
    }
}

bool IsShiftJisTrail(unsigned byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

bool IsEucKrTrail(unsigned byte)
{
    // Wider than the code page's own trail bytes: the converter refuses the gaps, such as 0x5B,
    // and those pairs stay 0.
    return byte >= 0x41 && byte <= 0xFE;
}

bool IsBig5Trail(unsigned byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
}

// Big5's Hong Kong rows, which a detector of plain Big5 refuses.
bool IsBig5Extension(unsigned lead)
{
    return lead < 0xA1 || lead > 0xF9;
}

std::unique_ptr<DoubleByteTable> BuildShiftJis()
{
    ConverterHandle cp932("CP932");
    if (!cp932.ok())
        return nullptr;
    auto table = std::make_unique<DoubleByteTable>();
    for (unsigned byte = 0x80; byte < 0x100; ++byte)
    {
        // The single bytes are set by rule, not by the converter: 0x80 stands for itself, 0xB1
        // becomes U+FF71, and 0xA0 and 0xFD to 0xFF are undecodable.
        uint32_t& single = table->single[byte - 0x80];
        if (byte == 0x80)
            single = 0x80;
        else if (byte >= 0xA1 && byte <= 0xDF)
            single = 0xFF61 + byte - 0xA1; // half-width katakana
        else if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC))
            single = kLead;
        else
            single = kNoCharacter;
    }
    FillPairs(*table, {cp932.handle}, true, IsShiftJisTrail, nullptr);
    return table;
}

std::unique_ptr<DoubleByteTable> BuildEucKr()
{
    ConverterHandle cp949("CP949");
    if (!cp949.ok())
        return nullptr;
    auto table = std::make_unique<DoubleByteTable>();
    for (unsigned byte = 0x80; byte < 0x100; ++byte)
        table->single[byte - 0x80] = (byte >= 0x81 && byte <= 0xFE) ? kLead : kNoCharacter;
    FillPairs(*table, {cp949.handle}, true, IsEucKrTrail, nullptr);
    return table;
}

// Both converters must exist, or there is no table at all. CP950 comes first, so the Hong Kong set
// only fills the pairs that CP950 leaves empty or gives a private-use character.
std::unique_ptr<DoubleByteTable> BuildBig5()
{
    ConverterHandle cp950("CP950");
    ConverterHandle hongKong("BIG5-HKSCS");
    if (!cp950.ok() || !hongKong.ok())
        return nullptr;
    auto table = std::make_unique<DoubleByteTable>();
    for (unsigned byte = 0x80; byte < 0x100; ++byte)
        table->single[byte - 0x80] = (byte >= 0x81 && byte <= 0xFE) ? kLead : kNoCharacter;
    FillPairs(*table, {cp950.handle, hongKong.handle}, false, IsBig5Trail, IsBig5Extension);
    // The web's Big5 has the control pictures and a half-width box where
    // neither converter does.
    const auto set = [&](unsigned lead, unsigned trail, uint32_t codePoint)
    { table->pairs[(lead - 0x81) * kPairsPerLead + (trail - 0x40)] = codePoint; };
    // Trail bytes 0xC0 to 0xDF become U+2400 to U+241F. These entries carry no kExtensionBit, in
    // step with IsBig5Extension, which is false for the leads 0xA3 and 0xF9.
    for (unsigned trail = 0xC0; trail <= 0xDF; ++trail)
        set(0xA3, trail, 0x2400 + trail - 0xC0);
    set(0xA3, 0xE0, 0x2421);
    set(0xF9, 0xFE, 0xFFED);
    return table;
}

// Each table is a static of its own case, so it is built when its kind is first asked for, and C++
// makes other threads wait meanwhile. A failed build stays nullptr for the rest of the run.
const DoubleByteTable* DoubleByteTableOf(WebDecoderKind kind)
{
    switch (kind)
    {
    case WEB_SHIFT_JIS:
    {
        static const std::unique_ptr<DoubleByteTable> table = BuildShiftJis();
        return table.get();
    }
    case WEB_EUC_KR:
    {
        static const std::unique_ptr<DoubleByteTable> table = BuildEucKr();
        return table.get();
    }
    case WEB_BIG5:
    {
        static const std::unique_ptr<DoubleByteTable> table = BuildBig5();
        return table.get();
    }
    default:
        return nullptr;
    }
}

template <typename Sink>
bool DecodeDoubleByteWith(const DoubleByteTable& table, const unsigned char* bytes, size_t length, Sink& sink)
{
    const unsigned char* p = bytes;
    const unsigned char* const end = bytes + length;
    while (p < end)
    {
        const size_t run = WebDecoder::AsciiRun(p, end);
        if (run > 0)
        {
            sink.PutAscii(p, run);
            p += run;
            continue;
        }
        const size_t at = static_cast<size_t>(p - bytes);
        // AsciiRun found nothing, so the byte is at least 0x80 and the index lies within 0 to 127.
        const uint32_t single = table.single[*p - 0x80];
        if (single != kLead)
        {
            if (single == kNoCharacter)
            {
                if (!sink.Error(at, 1))
                    return false;
            }
            else
            {
                sink.Put(single);
            }
            ++p;
            continue;
        }
        // A lead with no byte after it is one error, and as nothing is left to read, the sink's
        // answer is the result.
        if (p + 1 == end)
            return sink.Error(at, 1);
        const unsigned trail = p[1];
        // The builders mark only 0x81 to 0xFE as leads, which keeps the row in range. Big5's 0xA4
        // 0x40 is row 35, column 0, entry 6685.
        const uint32_t entry =
            (trail >= 0x40 && trail <= 0xFE) ? table.pairs[(*p - 0x81) * kPairsPerLead + (trail - 0x40)] : 0;
        if (entry == 0)
        {
            // A 7-bit byte after the lead is read again on its own.
            const size_t count = trail < 0x80 ? 1 : 2;
            if (!sink.Error(at, count))
                return false;
            p += count;
            continue;
        }
        if (entry & kTwoBit)
        {
            const auto& two = table.twoCharacters[entry & kValueMask];
            sink.Put(two.first);
            sink.Put(two.second);
        }
        else
        {
            sink.Put(entry & kValueMask);
        }
        if (entry & kExtensionBit)
            sink.Extension(at, 2);
        p += 2;
    }
    return true;
}

// ---- dispatch ----

template <typename Sink>
bool DecodeWith(const WebEncoding& encoding, const char* bytes, size_t length, Sink& sink, bool& known)
{
    const unsigned char* const data = reinterpret_cast<const unsigned char*>(bytes);
    // A false result alone could mean that the sink refused a sequence or that no decoder is
    // available; known tells them apart. When it ends up false, the sink has received nothing.
    known = true;
    switch (encoding.kind)
    {
    case WEB_UTF8:
        return DecodeUtf8With(data, length, sink);
    case WEB_SINGLE_BYTE:
    {
        const SingleByteTable* table = SingleByteTableOf(encoding);
        if (table != nullptr)
            return DecodeSingleByteWith(*table, data, length, sink);
        break;
    }
    case WEB_SHIFT_JIS:
    case WEB_EUC_KR:
    case WEB_BIG5:
    {
        const DoubleByteTable* table = DoubleByteTableOf(encoding.kind);
        if (table != nullptr)
            return DecodeDoubleByteWith(*table, data, length, sink);
        break;
    }
    case WEB_ICONV:
    {
        // Opened anew for each decoding, because a converter carries state and cannot be shared as
        // the tables are.
        ConverterHandle converter(encoding.converter);
        if (converter.ok())
            return DecodeIconvWith(converter.handle, ReadingOf(encoding), bytes, length, sink);
        break;
    }
    }
    known = false;
    return false;
}

// Cuts trailing U+0000 characters off, unless the text has nothing else.
void DropTrailingNuls(wxString& text)
{
    const size_t last = text.find_last_not_of(wxUniChar(0));
    if (last != wxString::npos)
        text.erase(last + 1);
}
} // namespace

// Without input, text is left as it was; on every later failure it is cleared.
bool WebDecoder::Decode(const WebEncoding& encoding, const char* bytes, size_t length, wxString& text,
                        bool stopAtBroken)
{
    if (bytes == nullptr || length == 0)
        return false;
    bool known = false;
    bool whole = false;
    {
        // The sink writes into text through a reference, so its scope ends, with the last slice
        // flushed, before text is examined and trimmed.
        TextSink sink(text, length, stopAtBroken);
        whole = DecodeWith(encoding, bytes, length, sink, known);
        sink.Finish();
    }
    if (!known || text.empty() || (stopAtBroken && !whole))
    {
        text.clear();
        return false;
    }
    DropTrailingNuls(text);
    return true;
}

// Takes whatever name iconv knows, with none of the web's special cases beyond the unit that the
// name suggests. It treats text as Decode does.
bool WebDecoder::DecodeByName(const std::string& converter, const char* bytes, size_t length, wxString& text,
                              bool stopAtBroken)
{
    if (bytes == nullptr || length == 0 || converter.empty())
        return false;
    ConverterHandle handle(converter.c_str());
    if (!handle.ok())
        return false;
    bool whole = false;
    {
        TextSink sink(text, length, stopAtBroken);
        whole = DecodeIconvWith(handle.handle, ReadingOfName(converter), bytes, length, sink);
        sink.Finish();
    }
    if (text.empty() || (stopAtBroken && !whole))
    {
        text.clear();
        return false;
    }
    DropTrailingNuls(text);
    return true;
}

bool WebDecoder::DecodeLabel(const std::string& label, const char* bytes, size_t length, wxString& text,
                             bool stopAtBroken)
{
    if (label.empty())
        return false;
    // The web's meaning of a label goes before the system's converter of the same name. If the
    // web's decoder then fails, the converter is not tried.
    const WebEncoding* web = WebEncodings::ForLabel(label);
    if (web != nullptr)
        return Decode(*web, bytes, length, text, stopAtBroken);
    return DecodeByName(label, bytes, length, text, stopAtBroken);
}

bool WebDecoder::Count(const WebEncoding& encoding, const char* bytes, size_t length, DecodeCounts& counts,
                       std::string* cleaned)
{
    // Made before the check, so that empty input also resets counts and cleaned; it then counts as
    // success. With an encoding that cannot be decoded the result is false, yet cleaned holds all
    // the bytes.
    CountSink sink(bytes, counts, cleaned);
    if (bytes == nullptr || length == 0)
        return true;
    bool known = false;
    DecodeWith(encoding, bytes, length, sink, known);
    sink.Finish(length);
    return known;
}

// Unlike Decode, this keeps trailing U+0000 characters, takes empty input as success, and after a
// strict refusal leaves in text what came before the broken sequence.
bool WebDecoder::DecodeUtf8(const char* bytes, size_t length, bool stopAtBroken, wxString& text)
{
    TextSink sink(text, length, stopAtBroken);
    const bool whole = DecodeUtf8With(reinterpret_cast<const unsigned char*>(bytes), length, sink);
    sink.Finish();
    return whole;
}

// Tests eight bytes at once by their top bits, then finds the exact end byte by byte: 20 ASCII
// bytes and a 0xC3 give two words, then four single bytes. Before end, a result of 0 means that
// the byte at p is 0x80 or more, on which the table decoders rely.
size_t WebDecoder::AsciiRun(const unsigned char* p, const unsigned char* end)
{
    const unsigned char* q = p;
    while (end - q >= 8)
    {
        uint64_t word;
        // Copied rather than read through a cast pointer, since q need not be aligned for a 64-bit
        // word.
        std::memcpy(&word, q, 8);
        if (word & 0x8080808080808080ull)
            break;
        q += 8;
    }
    while (q < end && *q < 0x80)
        ++q;
    return static_cast<size_t>(q - p);
}

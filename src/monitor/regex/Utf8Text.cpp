/*
 * Encodes wide-character text as UTF-8 and translates positions between characters and bytes.
 * Assign fills the byte string and notes the byte offset of each 256th character; ByteOf and
 * CharacterOf start at such a mark, or at the last position found if that lies closer, and walk
 * from one lead byte to the next. In pure ASCII text both positions are equal and no walk is
 * needed. The const lookups move the shared cursor, so two threads must not query one object at
 * the same time.
 */
#include "Utf8Text.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The bytes of the character whose first byte this is.
size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

// Appends the character; false for one that is no code point.
inline bool AppendCharacter(uint32_t c, std::string& bytes)
{
    if (c < 0x80)
        bytes += static_cast<char>(c);
    else if (c < 0x800)
    {
        // Six bits go to each continuation byte, the rest to the lead: U+00E9 gives 0xC3 (0xE9 >>
        // 6 is 3), then 0xA9.
        bytes += static_cast<char>(0xC0 | (c >> 6));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        if (c >= 0xD800 && c <= 0xDFFF)
            return false;
        bytes += static_cast<char>(0xE0 | (c >> 12));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c <= 0x10FFFF)
    {
        bytes += static_cast<char>(0xF0 | (c >> 18));
        bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
        return false;
    return true;
}
} // namespace

bool Utf8Text::Convert(const wchar_t* text, size_t length, std::string& bytes)
{
    bytes.clear();
    for (size_t i = 0; i < length; ++i)
        if (!AppendCharacter(static_cast<uint32_t>(text[i]), bytes))
            return false;
    return true;
}

bool Utf8Text::Assign(const wchar_t* text, size_t length)
{
    m_length = length;
    m_cursorCharacter = 0;
    m_cursorByte = 0;
    m_bytes.clear();
    m_marks.clear();
    m_ascii = true;
    // Most pages are ASCII but for a few characters: the bytes are reserved
    // for that, and grow once where the text holds more.
    m_bytes.reserve(length + length / 8 + 16);
    m_marks.reserve(length / kMarkStep + 1);
    for (size_t i = 0; i < length; ++i)
    {
        // Noted before the character is appended, so a mark is its first byte. The first mark is
        // 0, so CharacterOf finds a mark at or before any byte.
        if (i % kMarkStep == 0)
            m_marks.push_back(m_bytes.size());
        const uint32_t c = static_cast<uint32_t>(text[i]);
        if (c >= 0x80)
            m_ascii = false;
        if (!AppendCharacter(c, m_bytes))
            return false;
    }
    return true;
}

size_t Utf8Text::ByteOf(size_t character) const
{
    if (m_ascii || character == 0)
        return character;
    if (character >= m_length)
        return m_bytes.size();
    // Character 600 starts at mark 2, character 512, and walks 88 steps, or fewer when the cursor
    // stands between 512 and 600.
    size_t c = (character / kMarkStep) * kMarkStep;
    size_t b = m_marks[character / kMarkStep];
    if (m_cursorCharacter <= character && m_cursorCharacter > c)
    {
        c = m_cursorCharacter;
        b = m_cursorByte;
    }
    for (; c < character; ++c)
        b += SequenceLength(static_cast<unsigned char>(m_bytes[b]));
    m_cursorCharacter = c;
    m_cursorByte = b;
    return b;
}

size_t Utf8Text::CharacterOf(size_t byte) const
{
    if (m_ascii || byte == 0)
        return byte;
    if (byte >= m_bytes.size())
        return m_length;
    // The last mark at or before the byte.
    const size_t mark =
        static_cast<size_t>(std::upper_bound(m_marks.begin(), m_marks.end(), byte) - m_marks.begin()) - 1;
    size_t c = mark * kMarkStep;
    size_t b = m_marks[mark];
    if (m_cursorByte <= byte && m_cursorByte > b)
    {
        c = m_cursorCharacter;
        b = m_cursorByte;
    }
    // A byte inside a character gives the character after it: byte 1 of a leading two-byte
    // character gives 1.
    while (b < byte)
    {
        b += SequenceLength(static_cast<unsigned char>(m_bytes[b]));
        ++c;
    }
    m_cursorCharacter = c;
    m_cursorByte = b;
    return c;
}

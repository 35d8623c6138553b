// A text of the toolkit's strings (UTF-32) as UTF-8, for RE2, with the ways
// between the positions of the two: characters in the program, bytes in RE2.
// Positions asked for in rising order (the matches of one text, the lines of
// one text) cost a step for each character between them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class Utf8Text
{
public:
    // Converts length characters. False, with nothing kept, when one of them
    // is no code point (a surrogate or beyond U+10FFFF): no engine takes such
    // a text.
    bool Assign(const wchar_t* text, size_t length);
    // The same into bytes, without the ways between positions.
    static bool Convert(const wchar_t* text, size_t length, std::string& bytes);
    const std::string& Bytes() const { return m_bytes; }
    size_t ByteOf(size_t character) const;
    size_t CharacterOf(size_t byte) const;

private:
    // A mark, the byte of every kMarkStep-th character, bounds each walk.
    static constexpr size_t kMarkStep = 256;

    std::string m_bytes;
    std::vector<size_t> m_marks;
    bool m_ascii = true;
    size_t m_length = 0;
    // The last position found, where the next walk may start.
    mutable size_t m_cursorCharacter = 0;
    mutable size_t m_cursorByte = 0;
};

// Interoperable regular expressions (I-Regexp, RFC 9485), the pattern
// language of the JSONPath functions match() and search().
//
// The patterns come from downloaded-content queries and the subjects from
// downloaded documents, so the matcher is a Thompson automaton: time is
// linear in the subject, memory is bounded by the pattern, and nothing
// recurses over the subject. The time also grows with the pattern's states,
// so every search counts against the thread's RegExWorkLimit and finds
// nothing once that is used up. Unicode categories (\p{L}, \P{Nd}, ...) are
// looked up in the Unicode tables of GLib.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class IRegexp
{
public:
    // A pattern that is not I-Regexp, is not valid UTF-8 or would build an
    // automaton larger than the limit gives an invalid object.
    explicit IRegexp(const std::string& pattern);
    ~IRegexp();
    IRegexp(const IRegexp&) = delete;
    IRegexp& operator=(const IRegexp&) = delete;

    bool IsValid() const { return m_program != nullptr; }

    // The whole text matches the pattern (false for an invalid pattern).
    bool Matches(const std::string& text) const;
    // Some substring of the text matches (false for an invalid pattern).
    bool Search(const std::string& text) const;

    // Upper limit of automaton states; a{1000}{1000} stays below it only
    // when it is small enough to run quickly.
    static constexpr size_t kMaxStates = 20000;

private:
    struct Program;
    bool Run(const std::string& text, bool anchored) const;

    std::unique_ptr<Program> m_program;
};

// The engine's pattern parsed into a small tree, checked for what RE2 can
// express, and written again in RE2's syntax with every flag, class and
// anchor spelt out.
#include "Re2Translation.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

namespace re2_translation
{
using Range = std::pair<char32_t, char32_t>;
using Ranges = std::vector<Range>;

constexpr char32_t kLastCodePoint = 0x10FFFF;
// RE2 takes counts up to this.
constexpr long kMostRepeats = 1000;
// Deepest nesting of groups; keeps the recursion of the parser and of the
// checks small (the engine allows 250).
constexpr int kDeepestNesting = 250;

// Sorted, without overlaps or neighbours.
Ranges Normalised(Ranges ranges)
{
    std::sort(ranges.begin(), ranges.end());
    Ranges out;
    for (const Range& r : ranges)
    {
        if (!out.empty() && r.first <= out.back().second + 1)
            out.back().second = std::max(out.back().second, r.second);
        else
            out.push_back(r);
    }
    return out;
}

Ranges Complement(const Ranges& set)
{
    Ranges out;
    char32_t next = 0;
    for (const Range& r : Normalised(set))
    {
        if (r.first > next)
            out.emplace_back(next, r.first - 1);
        next = r.second + 1;
    }
    if (next <= kLastCodePoint)
        out.emplace_back(next, kLastCodePoint);
    return out;
}

Ranges Union(Ranges a, const Ranges& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return Normalised(std::move(a));
}

bool Contains(const Ranges& set, char32_t c)
{
    for (const Range& r : set)
        if (c >= r.first && c <= r.second)
            return true;
    return false;
}

// The engine's classes without UCP: ASCII, as the C locale has them.
const Ranges kDigit{{'0', '9'}};
const Ranges kWord{{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}};
const Ranges kSpace{{0x09, 0x0D}, {' ', ' '}};

// A POSIX class by name; false for a name the engine does not know.
bool PosixClass(const std::u32string& name, bool caseless, Ranges& set)
{
    const Ranges alpha{{'A', 'Z'}, {'a', 'z'}};
    const Ranges graph{{0x21, 0x7E}};
    if (name == U"alpha")
        set = alpha;
    else if (name == U"lower")
        set = caseless ? alpha : Ranges{{'a', 'z'}};
    else if (name == U"upper")
        set = caseless ? alpha : Ranges{{'A', 'Z'}};
    else if (name == U"alnum")
        set = Union(alpha, kDigit);
    else if (name == U"digit")
        set = kDigit;
    else if (name == U"xdigit")
        set = {{'0', '9'}, {'A', 'F'}, {'a', 'f'}};
    else if (name == U"space")
        set = kSpace;
    else if (name == U"blank")
        set = {{0x09, 0x09}, {' ', ' '}};
    else if (name == U"cntrl")
        set = {{0x00, 0x1F}, {0x7F, 0x7F}};
    else if (name == U"graph")
        set = graph;
    else if (name == U"print")
        set = {{0x20, 0x7E}};
    else if (name == U"punct")
        set = {{0x21, 0x2F}, {0x3A, 0x40}, {0x5B, 0x60}, {0x7B, 0x7E}};
    else if (name == U"word")
        set = kWord;
    else if (name == U"ascii")
        set = {{0x00, 0x7F}};
    else
        return false;
    return true;
}

enum class Kind
{
    Empty,
    Chars,
    TextStart, // \A, ^ without multiline
    LineStart, // ^ with multiline
    TextEnd,   // \z
    DollarEnd, // $ without multiline, \Z: the end or before a final line break
    LineEnd,   // $ with multiline
    WordBoundary,
    NotWordBoundary,
    Group,
    Concat,
    Alternation,
    Repeat
};

struct Node
{
    Kind kind = Kind::Empty;
    // Chars: fixed is never folded; foldable takes the other cases of its
    // characters when caseless.
    Ranges fixed;
    Ranges foldable;
    bool negated = false;
    bool caseless = false;
    // Group: its number, 0 for a group that does not capture.
    size_t capture = 0;
    // Repeat.
    long min = 0;
    long max = -1; // -1: no upper limit
    bool greedy = true;
    std::vector<size_t> kids;
};

struct Flags
{
    bool caseless = false;
    bool multiline = false;
    bool dotAll = false;
    bool extended = false;
    bool noAutoCapture = false;
    bool ungreedy = false;
};

bool IsHex(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char32_t HexValue(char32_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

bool IsAsciiAlnum(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// White space that the extended flag skips (Unicode's Pattern_White_Space).
bool IsPatternSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0x200E || c == 0x200F || c == 0x2028 ||
           c == 0x2029;
}

class Parser
{
public:
    Parser(const std::u32string& pattern, const Flags& flags, std::vector<Node>& nodes)
        : m_p(pattern), m_flags(flags), m_nodes(nodes)
    {
    }

    // False with the reason when the pattern uses what RE2 cannot express.
    bool Parse(size_t& root, wxString& reason)
    {
        const bool ok = ParseAlternation(root, 0) && (AtEnd() || Fail("an unmatched parenthesis"));
        reason = m_reason;
        return ok;
    }

    size_t Captures() const { return m_captures; }

    // A part of the pattern written otherwise for a backtracking search.
    struct Rewrite
    {
        size_t start = 0;
        size_t end = 0;
        std::u32string text;
    };
    // Where a backtracking search takes its steps (positions in the pattern),
    // and the parts written otherwise so that it takes fewer.
    const std::vector<size_t>& Callouts() const { return m_callouts; }
    const std::vector<Rewrite>& Rewrites() const { return m_rewrites; }

private:
    bool AtEnd() const { return m_pos >= m_p.size(); }
    char32_t Peek(size_t ahead = 0) const
    {
        return m_pos + ahead < m_p.size() ? m_p[m_pos + ahead] : 0xFFFFFFFF;
    }

    bool Fail(const char* reason)
    {
        if (m_reason.empty())
            m_reason = reason;
        return false;
    }

    size_t Add(Node node)
    {
        m_nodes.push_back(std::move(node));
        return m_nodes.size() - 1;
    }

    size_t AddChars(Ranges fixed, Ranges foldable, bool negated)
    {
        Node node;
        node.kind = Kind::Chars;
        node.fixed = Normalised(std::move(fixed));
        node.foldable = Normalised(std::move(foldable));
        node.negated = negated;
        node.caseless = m_flags.caseless;
        return Add(std::move(node));
    }

    size_t AddKind(Kind kind)
    {
        Node node;
        node.kind = kind;
        return Add(std::move(node));
    }

    // With the extended flag: white space and comments up to a line break.
    void SkipSpace()
    {
        if (!m_flags.extended)
            return;
        while (!AtEnd())
        {
            if (IsPatternSpace(Peek()))
                ++m_pos;
            else if (Peek() == '#')
            {
                while (!AtEnd() && Peek() != '\n')
                    ++m_pos;
            }
            else
                break;
        }
    }

    bool ParseAlternation(size_t& out, int depth)
    {
        if (depth > kDeepestNesting)
            return Fail("groups nested too deeply");
        std::vector<size_t> branches;
        std::vector<size_t> starts;
        for (;;)
        {
            starts.push_back(m_pos);
            size_t branch = 0;
            if (!ParseBranch(branch, depth))
                return false;
            branches.push_back(branch);
            if (Peek() != '|')
                break;
            ++m_pos;
        }
        if (branches.size() == 1)
        {
            out = branches[0];
            return true;
        }
        // Each branch tried is a step of a backtracking search.
        m_callouts.insert(m_callouts.end(), starts.begin(), starts.end());
        Node node;
        node.kind = Kind::Alternation;
        node.kids = std::move(branches);
        out = Add(std::move(node));
        return true;
    }

    bool ParseBranch(size_t& out, int depth)
    {
        std::vector<size_t> items;
        for (;;)
        {
            SkipSpace();
            if (AtEnd() || Peek() == '|' || Peek() == ')')
                break;
            size_t item = 0;
            bool isItem = false;
            const size_t itemStart = m_pos;
            if (!ParseItem(item, isItem, depth))
                return false;
            const size_t itemEnd = m_pos;
            if (!isItem)
            {
                // The engine applies a quantifier here to the item before.
                SkipSpace();
                if (QuantifierAhead())
                    return Fail("a quantifier after an option setting, a comment or \\E");
                continue;
            }
            if (!ParseQuantifiers(item, itemStart, itemEnd))
                return false;
            items.push_back(item);
        }
        if (items.size() == 1)
        {
            out = items[0];
            return true;
        }
        Node node;
        node.kind = items.empty() ? Kind::Empty : Kind::Concat;
        node.kids = std::move(items);
        out = Add(std::move(node));
        return true;
    }

    bool QuantifierAhead()
    {
        const char32_t c = Peek();
        if (c == '*' || c == '+' || c == '?')
            return true;
        if (c != '{')
            return false;
        const size_t at = m_pos;
        long min = 0;
        long max = 0;
        const bool count = ReadCount(min, max);
        m_pos = at;
        return count;
    }

    // A quantifier's {n}, {n,} or {n,m}: false (and nothing read) when the
    // brace is a literal one.
    bool ReadCount(long& min, long& max)
    {
        size_t i = m_pos + 1;
        auto number = [&](long& value)
        {
            const size_t start = i;
            value = 0;
            while (i < m_p.size() && m_p[i] >= '0' && m_p[i] <= '9')
            {
                value = std::min<long>(value * 10 + static_cast<long>(m_p[i] - '0'), 1000000);
                ++i;
            }
            return i > start;
        };
        if (!number(min))
            return false;
        max = min;
        if (i < m_p.size() && m_p[i] == ',')
        {
            ++i;
            if (i < m_p.size() && m_p[i] == '}')
                max = -1;
            else if (!number(max))
                return false;
        }
        if (i >= m_p.size() || m_p[i] != '}')
            return false;
        m_pos = i + 1;
        return true;
    }

    // A quantifier after the item; itemStart and itemEnd are where the item
    // stands in the pattern, where it is one of its own.
    bool ParseQuantifiers(size_t& item, size_t itemStart = std::u32string::npos,
                          size_t itemEnd = std::u32string::npos)
    {
        SkipSpace();
        long min = 0;
        long max = -1;
        const char32_t c = Peek();
        if (c == '*')
            ++m_pos;
        else if (c == '+')
        {
            min = 1;
            ++m_pos;
        }
        else if (c == '?')
        {
            max = 1;
            ++m_pos;
        }
        else if (c == '{')
        {
            if (!ReadCount(min, max))
            {
                // A brace that begins no count is a literal one; with the
                // extended flag the engine reads some of them otherwise.
                return !m_flags.extended || Fail("a brace with the extended flag");
            }
        }
        else
            return true;

        if (min > kMostRepeats || max > kMostRepeats)
            return Fail("a count above 1,000");
        bool greedy = !m_flags.ungreedy;
        if (Peek() == '?')
        {
            greedy = !greedy;
            ++m_pos;
        }
        else if (Peek() == '+')
            return Fail("a possessive quantifier");
        const Kind kind = m_nodes[item].kind;
        if (kind != Kind::Chars && kind != Kind::Group)
            return Fail("a quantifier after an assertion or a quantifier");
        // What follows a repeat of a varying count is tried again at each
        // count a backtracking search gives back or takes on. A lazy repeat
        // of one character without an upper limit takes on one at a time,
        // which would make a step of each character; it is written as
        // blocks of 64, a step each, and a lazy rest, tried in the same
        // order.
        if (!greedy && kind == Kind::Chars && max == -1 && min <= 1 && itemStart != std::u32string::npos)
        {
            const std::u32string atom = m_p.substr(itemStart, itemEnd - itemStart);
            const std::u32string lazy = m_flags.ungreedy ? U"" : U"?";
            Rewrite rewrite;
            rewrite.start = itemStart;
            rewrite.end = m_pos;
            rewrite.text =
                (min == 1 ? atom : U"") + U"(?:" + atom + U"{64}(?C))*" + lazy + atom + U"{0,63}" + lazy;
            m_rewrites.push_back(rewrite);
        }
        else if (min != max)
            m_callouts.push_back(m_pos);
        Node node;
        node.kind = Kind::Repeat;
        node.min = min;
        node.max = max;
        node.greedy = greedy;
        node.kids.push_back(item);
        item = Add(std::move(node));
        // A second quantifier, which the engine applies to the first.
        SkipSpace();
        if (QuantifierAhead())
            return Fail("a quantifier after an assertion or a quantifier");
        return true;
    }

    // One item; isItem is false for what adds nothing (an option setting, a
    // comment, an empty \Q\E).
    bool ParseItem(size_t& out, bool& isItem, int depth)
    {
        isItem = true;
        const char32_t c = Peek();
        switch (c)
        {
        case '(':
            return ParseGroup(out, isItem, depth);
        case '[':
            ++m_pos;
            return ParseClass(out);
        case '.':
            ++m_pos;
            out = m_flags.dotAll ? AddChars({{0, kLastCodePoint}}, {}, false)
                                 : AddChars({{'\n', '\n'}}, {}, true);
            return true;
        case '^':
            ++m_pos;
            out = AddKind(m_flags.multiline ? Kind::LineStart : Kind::TextStart);
            m_usesCaret = true;
            return true;
        case '$':
            ++m_pos;
            out = AddKind(m_flags.multiline ? Kind::LineEnd : Kind::DollarEnd);
            m_usesDollar = true;
            return true;
        case '\\':
            return ParseEscape(out, isItem);
        default:
            ++m_pos;
            out = AddChars({}, {{c, c}}, false);
            return true;
        }
    }

    // After the backslash: a class by name (\d, \w, \s and their negations),
    // the same inside a bracket and out.
    bool NamedClass(char32_t e, bool& named, Ranges& set, bool& negated)
    {
        named = true;
        negated = e == 'D' || e == 'W' || e == 'S';
        switch (e)
        {
        case 'd':
        case 'D':
            set = kDigit;
            return true;
        case 'w':
        case 'W':
            set = kWord;
            return true;
        case 's':
        case 'S':
            set = kSpace;
            return true;
        case 'h':
        case 'H':
        case 'v':
        case 'V':
            return Fail("\\h or \\v, whose matches the engine's own optimisations change");
        default:
            named = false;
            return true;
        }
    }

    bool ParseEscape(size_t& out, bool& isItem)
    {
        ++m_pos;
        if (AtEnd())
            return Fail("a backslash at the end");
        const char32_t e = Peek();
        ++m_pos;
        bool named = false;
        Ranges set;
        bool negated = false;
        if (!NamedClass(e, named, set, negated))
            return false;
        if (named)
        {
            out = AddChars(std::move(set), {}, negated);
            return true;
        }
        switch (e)
        {
        case 'N':
            if (Peek() == '{')
                return Fail("a character by its code point");
            out = AddChars({{'\n', '\n'}}, {}, true);
            return true;
        case 'A':
            out = AddKind(Kind::TextStart);
            return true;
        case 'z':
            out = AddKind(Kind::TextEnd);
            return true;
        case 'Z':
            out = AddKind(Kind::DollarEnd);
            return true;
        case 'b':
            out = AddKind(Kind::WordBoundary);
            return true;
        case 'B':
            out = AddKind(Kind::NotWordBoundary);
            return true;
        case 'Q':
        {
            // Literal up to \E or the end; each character an item of its own.
            const size_t stop = m_p.find(U"\\E", m_pos);
            const size_t end = stop == std::u32string::npos ? m_p.size() : stop;
            if (end == m_pos)
            {
                m_pos = stop == std::u32string::npos ? end : end + 2;
                isItem = false;
                return true;
            }
            // All but the last character go in front; the quantifier that
            // may follow takes the last.
            std::vector<size_t> items;
            for (size_t i = m_pos; i < end; ++i)
                items.push_back(AddChars({}, {{m_p[i], m_p[i]}}, false));
            m_pos = stop == std::u32string::npos ? end : end + 2;
            if (items.size() == 1)
            {
                out = items[0];
                return true;
            }
            // A quantifier after \Q..\E applies to its last character only.
            const size_t last = items.back();
            items.pop_back();
            size_t quantified = last;
            if (!ParseQuantifiers(quantified))
                return false;
            items.push_back(quantified);
            Node node;
            node.kind = Kind::Concat;
            node.kids = std::move(items);
            out = Add(std::move(node));
            return true;
        }
        case 'E':
            isItem = false;
            return true;
        default:
            break;
        }
        char32_t literal = 0;
        if (!EscapedCharacter(e, literal, false))
            return false;
        out = AddChars({}, {{literal, literal}}, false);
        return true;
    }

    // After the backslash and e: the character an escape stands for, where
    // it is one.
    bool EscapedCharacter(char32_t e, char32_t& c, bool inClass)
    {
        switch (e)
        {
        case 'a':
            c = 0x07;
            return true;
        case 'e':
            c = 0x1B;
            return true;
        case 'f':
            c = 0x0C;
            return true;
        case 'n':
            c = 0x0A;
            return true;
        case 'r':
            c = 0x0D;
            return true;
        case 't':
            c = 0x09;
            return true;
        case 'b':
            if (!inClass)
                break;
            c = 0x08;
            return true;
        case 'x':
            // Exactly two hexadecimal digits, else a literal x.
            if (IsHex(Peek()) && IsHex(Peek(1)))
            {
                c = HexValue(Peek()) * 16 + HexValue(Peek(1));
                m_pos += 2;
            }
            else
                c = 'x';
            return true;
        case 'u':
            // Exactly four hexadecimal digits, else a literal u.
            if (IsHex(Peek()) && IsHex(Peek(1)) && IsHex(Peek(2)) && IsHex(Peek(3)))
            {
                c = ((HexValue(Peek()) * 16 + HexValue(Peek(1))) * 16 + HexValue(Peek(2))) * 16 +
                    HexValue(Peek(3));
                m_pos += 4;
                if (c >= 0xD800 && c <= 0xDFFF)
                    return Fail("a surrogate code point");
            }
            else
                c = 'u';
            return true;
        case 'U':
            c = 'U';
            return true;
        default:
            break;
        }
        if (e >= '0' && e <= '9')
            return Fail("a back reference or an octal escape");
        if (e == 'g' || e == 'k')
            return Fail("a back reference");
        if (e == 'K')
            return Fail("\\K");
        if (e == 'G')
            return Fail("\\G");
        if (e == 'R')
            return Fail("\\R");
        if (e == 'p' || e == 'P')
            return Fail("a Unicode property");
        if (e < 0x80 && IsAsciiAlnum(e))
            return Fail("an escape RE2 has no equal for");
        c = e;
        return true;
    }

    bool ParseClass(size_t& out)
    {
        // '[' read.
        bool negated = false;
        if (Peek() == '^')
        {
            negated = true;
            ++m_pos;
        }
        Ranges fixed;
        Ranges foldable;
        bool first = true;
        // The engine loses the characters beyond U+00FF of a negated class
        // by name (\W, [:^alpha:]) where a POSIX class follows it: such a
        // class stays with it.
        bool negatedSet = false;
        bool posixSet = false;
        for (;;)
        {
            if (AtEnd())
                return Fail("an unterminated class");
            const char32_t c = Peek();
            if (c == ']' && !first)
            {
                ++m_pos;
                break;
            }
            first = false;
            if (c == '[' && (Peek(1) == ':' || Peek(1) == '.' || Peek(1) == '='))
            {
                bool negatedPosix = false;
                if (!ParsePosix(fixed, negatedPosix))
                    return false;
                negatedSet = negatedSet || negatedPosix;
                posixSet = posixSet || !negatedPosix;
                if (negatedSet && posixSet)
                    return Fail("a negated class by name beside a POSIX class");
                continue;
            }
            char32_t low = 0;
            bool isSet = false;
            Ranges set;
            if (!ParseClassAtom(low, isSet, set))
                return false;
            if (isSet)
            {
                negatedSet = negatedSet || Contains(set, 0x100);
                if (negatedSet && posixSet)
                    return Fail("a negated class by name beside a POSIX class");
                fixed = Union(std::move(fixed), set);
                continue;
            }
            char32_t high = low;
            if (Peek() == '-' && Peek(1) != ']' && Peek(1) != 0xFFFFFFFF)
            {
                ++m_pos;
                if (Peek() == '[' && (Peek(1) == ':' || Peek(1) == '.' || Peek(1) == '='))
                    return Fail("a range that ends in a POSIX class");
                bool highIsSet = false;
                if (!ParseClassAtom(high, highIsSet, set))
                    return false;
                if (highIsSet || high < low)
                    return Fail("an invalid range");
            }
            foldable.emplace_back(low, high);
        }
        out = AddChars(std::move(fixed), std::move(foldable), negated);
        return true;
    }

    bool ParsePosix(Ranges& fixed, bool& negated)
    {
        // At "[:" ("[." and "[=" the engine refuses).
        if (Peek(1) != ':')
            return Fail("a collating element");
        const size_t close = m_p.find(U":]", m_pos + 2);
        if (close == std::u32string::npos)
            return Fail("an unterminated POSIX class");
        std::u32string name = m_p.substr(m_pos + 2, close - m_pos - 2);
        m_pos = close + 2;
        negated = !name.empty() && name[0] == '^';
        if (negated)
            name.erase(0, 1);
        if (name == U"<" || name == U">")
            return Fail("a word start or end");
        Ranges set;
        if (!PosixClass(name, m_flags.caseless, set))
            return Fail("an unknown POSIX class");
        fixed = Union(std::move(fixed), negated ? Complement(set) : set);
        return true;
    }

    // One character of a class, or a class escape (isSet with its set).
    bool ParseClassAtom(char32_t& c, bool& isSet, Ranges& set)
    {
        isSet = false;
        const char32_t first = Peek();
        ++m_pos;
        if (first != '\\')
        {
            c = first;
            return true;
        }
        if (AtEnd())
            return Fail("a backslash at the end");
        const char32_t e = Peek();
        ++m_pos;
        bool negated = false;
        if (!NamedClass(e, isSet, set, negated))
            return false;
        if (isSet)
        {
            if (negated)
                set = Complement(set);
            return true;
        }
        if (e == 'Q' || e == 'E')
            return Fail("\\Q or \\E in a class");
        if (e == 'N' || e == 'R' || e == 'X' || e == 'B')
            return Fail("an escape RE2 has no equal for");
        return EscapedCharacter(e, c, true);
    }

    // At '(': a group, an option setting or a comment.
    bool ParseGroup(size_t& out, bool& isItem, int depth)
    {
        ++m_pos;
        size_t capture = 0;
        bool scoped = false; // (?flags:...) with flags of its own
        Flags inner = m_flags;
        if (Peek() == '*')
            return Fail("a verb or a start option");
        if (Peek() == '?')
        {
            ++m_pos;
            const char32_t k = Peek();
            if (k == '#')
            {
                const size_t close = m_p.find(U')', m_pos);
                if (close == std::u32string::npos)
                    return Fail("an unterminated comment");
                m_pos = close + 1;
                isItem = false;
                // A quantifier after a comment applies to the item before.
                return true;
            }
            if (k == ':')
                ++m_pos;
            else if (k == '<' && Peek(1) != '=' && Peek(1) != '!')
            {
                if (!SkipName('>'))
                    return false;
                capture = ++m_captures;
            }
            else if (k == '\'')
            {
                if (!SkipName('\''))
                    return false;
                capture = ++m_captures;
            }
            else if (k == 'P' && Peek(1) == '<')
            {
                ++m_pos;
                if (!SkipName('>'))
                    return false;
                capture = ++m_captures;
            }
            else if (k == '=' || k == '!' || k == '<')
                return Fail("a lookaround");
            else if (k == '>')
                return Fail("an atomic group");
            else if (k == '|')
                return Fail("a branch reset group");
            else if (k == '(')
                return Fail("a conditional group");
            else
            {
                // Option letters, then ')' for the rest of the group or ':'.
                bool on = true;
                bool any = false;
                for (;;)
                {
                    const char32_t f = Peek();
                    ++m_pos;
                    if (f == ')' || f == ':')
                    {
                        if (!any && f == ')' && !on)
                            return Fail("an empty option setting");
                        if (f == ')')
                        {
                            m_flags = inner;
                            isItem = false;
                            return true;
                        }
                        scoped = true;
                        break;
                    }
                    any = true;
                    switch (f)
                    {
                    case '-':
                        if (!on)
                            return Fail("a second minus in an option setting");
                        on = false;
                        any = false;
                        break;
                    case 'i':
                        inner.caseless = on;
                        break;
                    case 'm':
                        inner.multiline = on;
                        break;
                    case 's':
                        inner.dotAll = on;
                        break;
                    case 'x':
                        if (Peek() == 'x')
                            return Fail("the flag xx");
                        inner.extended = on;
                        break;
                    case 'n':
                        inner.noAutoCapture = on;
                        break;
                    case 'U':
                        inner.ungreedy = on;
                        break;
                    case 'J':
                        break;
                    default:
                        return Fail("a group or option RE2 has no equal for");
                    }
                }
            }
        }
        else if (!m_flags.noAutoCapture)
            capture = ++m_captures;

        const Flags outer = m_flags;
        if (scoped)
            m_flags = inner;
        size_t body = 0;
        if (!ParseAlternation(body, depth + 1))
            return false;
        if (Peek() != ')')
            return Fail("an unmatched parenthesis");
        ++m_pos;
        m_flags = outer;
        Node node;
        node.kind = Kind::Group;
        node.capture = capture;
        node.kids.push_back(body);
        out = Add(std::move(node));
        return true;
    }

    // A group's name up to its closing character.
    bool SkipName(char32_t close)
    {
        ++m_pos;
        const size_t end = m_p.find(close, m_pos);
        if (end == std::u32string::npos)
            return Fail("an unterminated group name");
        m_pos = end + 1;
        return true;
    }

public:
    bool m_usesCaret = false;
    bool m_usesDollar = false;

private:
    const std::u32string& m_p;
    size_t m_pos = 0;
    Flags m_flags;
    std::vector<Node>& m_nodes;
    size_t m_captures = 0;
    std::vector<size_t> m_callouts;
    std::vector<Rewrite> m_rewrites;
    wxString m_reason;
};

// Checks of the tree and its writing in RE2's syntax.
class Writer
{
public:
    explicit Writer(const std::vector<Node>& nodes) : m_nodes(nodes) {}

    bool Nullable(size_t n) const
    {
        const Node& node = m_nodes[n];
        switch (node.kind)
        {
        case Kind::Chars:
            return false;
        case Kind::Concat:
            for (size_t kid : node.kids)
                if (!Nullable(kid))
                    return false;
            return true;
        case Kind::Alternation:
            for (size_t kid : node.kids)
                if (Nullable(kid))
                    return true;
            return false;
        case Kind::Group:
            return Nullable(node.kids[0]);
        case Kind::Repeat:
            return node.min == 0 || Nullable(node.kids[0]);
        default:
            return true;
        }
    }

    // Consumes nothing and holds nothing whose truth differs between the
    // position before a final line break and the end after it.
    bool EndOnly(size_t n) const
    {
        const Node& node = m_nodes[n];
        switch (node.kind)
        {
        case Kind::Empty:
        case Kind::DollarEnd:
        case Kind::LineEnd:
            return true;
        case Kind::Concat:
        case Kind::Alternation:
        case Kind::Group:
        case Kind::Repeat:
            for (size_t kid : node.kids)
                if (!EndOnly(kid))
                    return false;
            return true;
        default:
            return false;
        }
    }

    // Walks the tree once: whether every end before a final line break is
    // followed only by what behaves alike at both ends (endTail), which line
    // starts may be followed by nothing (followNullable), and whether a body
    // that can match nothing is repeated.
    bool Check(size_t n, bool endTail, bool followNullable, wxString& reason)
    {
        const Node& node = m_nodes[n];
        switch (node.kind)
        {
        case Kind::DollarEnd:
            if (!endTail)
            {
                reason = "the end of the text before a final line break, followed by more";
                return false;
            }
            if (m_repeats > 0)
            {
                reason = "the end of the text before a final line break, repeated";
                return false;
            }
            return true;
        case Kind::LineStart:
            if (followNullable)
                m_lineStartAtEnd = true;
            return true;
        case Kind::Concat:
            for (size_t i = 0; i < node.kids.size(); ++i)
            {
                bool restEndOnly = true;
                bool restNullable = true;
                for (size_t j = i + 1; j < node.kids.size(); ++j)
                {
                    restEndOnly = restEndOnly && EndOnly(node.kids[j]);
                    restNullable = restNullable && Nullable(node.kids[j]);
                }
                if (!Check(node.kids[i], endTail && restEndOnly, followNullable && restNullable, reason))
                    return false;
            }
            return true;
        case Kind::Alternation:
        case Kind::Group:
            for (size_t kid : node.kids)
                if (!Check(kid, endTail, followNullable, reason))
                    return false;
            return true;
        case Kind::Repeat:
        {
            const size_t body = node.kids[0];
            const bool again = node.max != 1;
            m_repeats += again ? 1 : 0;
            const bool ok = Check(body, endTail, followNullable, reason);
            m_repeats -= again ? 1 : 0;
            return ok;
        }
        default:
            return true;
        }
    }

    void Write(size_t n, std::string& out, std::vector<size_t>& groups)
    {
        const Node& node = m_nodes[n];
        switch (node.kind)
        {
        case Kind::Empty:
            out += "(?:)";
            return;
        case Kind::Chars:
            WriteChars(node, out);
            return;
        case Kind::TextStart:
            out += "\\A";
            return;
        case Kind::LineStart:
            out += "(?m:^)";
            return;
        case Kind::TextEnd:
            out += "\\z";
            return;
        case Kind::DollarEnd:
            // The line break it stands before is taken by a group of its
            // own, so that a match that took it can end before it.
            out += "(\\n?)\\z";
            groups.push_back(0);
            return;
        case Kind::LineEnd:
            out += "(?m:$)";
            return;
        case Kind::WordBoundary:
            out += "\\b";
            return;
        case Kind::NotWordBoundary:
            out += "\\B";
            m_notWordBoundary = true;
            return;
        case Kind::Group:
            if (node.capture != 0)
            {
                out += '(';
                groups.push_back(node.capture);
            }
            else
                out += "(?:";
            Write(node.kids[0], out, groups);
            out += ')';
            return;
        case Kind::Concat:
            for (size_t kid : node.kids)
                Write(kid, out, groups);
            return;
        case Kind::Alternation:
            out += "(?:";
            for (size_t i = 0; i < node.kids.size(); ++i)
            {
                if (i > 0)
                    out += '|';
                Write(node.kids[i], out, groups);
            }
            out += ')';
            return;
        case Kind::Repeat:
        {
            // Without a limit, a body that can match nothing ends the repeat
            // in the engine at its first pass that matched nothing, where
            // RE2 goes on: written out in the engine's order of ways.
            if (node.max == -1 && Nullable(node.kids[0]))
            {
                Piece loop;
                if (WriteEndlessRepeat(node, loop))
                {
                    Append(out, groups, loop);
                    return;
                }
                m_matchFromEngine = true;
            }
            out += "(?:";
            Write(node.kids[0], out, groups);
            out += ')';
            if (node.min == 0 && node.max == -1)
                out += '*';
            else if (node.min == 1 && node.max == -1)
                out += '+';
            else if (node.min == 0 && node.max == 1)
                out += '?';
            else
            {
                char count[48];
                if (node.max == -1)
                    std::snprintf(count, sizeof count, "{%ld,}", node.min);
                else if (node.max == node.min)
                    std::snprintf(count, sizeof count, "{%ld}", node.min);
                else
                    std::snprintf(count, sizeof count, "{%ld,%ld}", node.min, node.max);
                out += count;
            }
            if (!node.greedy)
                out += '?';
            return;
        }
        }
    }

    bool LineStartAtEnd() const { return m_lineStartAtEnd; }
    bool MatchFromEngine() const { return m_matchFromEngine; }
    bool NotWordBoundary() const { return m_notWordBoundary; }

private:
    // A part of the pattern in RE2's syntax and the engine's groups it holds,
    // in their order (as Write gives them).
    struct Piece
    {
        std::string text;
        std::vector<size_t> groups;
    };
    // The ways a node matches, in the order the engine tries them, cut at
    // each way that matches nothing: a run of ways that each take a
    // character or more, or one way that takes none (and whether an
    // assertion decides it).
    struct Segment
    {
        bool empty = false;
        bool conditional = false;
        Piece piece;
    };
    using Segments = std::vector<Segment>;

    // Ways enough to write any pattern people use; beyond them the repeat
    // stays as written and the engine gives its result.
    static constexpr size_t kMostSegments = 64;
    static constexpr size_t kLongestPiece = 1 << 16;

    static void Append(std::string& out, std::vector<size_t>& groups, const Piece& piece)
    {
        out += piece.text;
        groups.insert(groups.end(), piece.groups.begin(), piece.groups.end());
    }

    static Piece Joined(const Piece& a, const Piece& b)
    {
        Piece joined = a;
        Append(joined.text, joined.groups, b);
        return joined;
    }

    Piece Written(size_t n)
    {
        Piece piece;
        Write(n, piece.text, piece.groups);
        return piece;
    }

    // The alternatives in their order, one item.
    static Piece Either(const std::vector<const Piece*>& alternatives)
    {
        Piece piece;
        if (alternatives.size() == 1)
        {
            piece = *alternatives[0];
            return piece;
        }
        piece.text = "(?:";
        for (size_t i = 0; i < alternatives.size(); ++i)
        {
            if (i > 0)
                piece.text += '|';
            Append(piece.text, piece.groups, *alternatives[i]);
        }
        piece.text += ')';
        return piece;
    }

    static Piece Repeated(const Piece& body, const char* quantifier)
    {
        Piece piece;
        piece.text = "(?:";
        Append(piece.text, piece.groups, body);
        piece.text += ')';
        piece.text += quantifier;
        return piece;
    }

    // Adds a segment, joining a run of ways that take characters to the
    // one before.
    static void Add(Segments& segments, Segment segment)
    {
        if (!segment.empty && !segments.empty() && !segments.back().empty)
        {
            Piece& last = segments.back().piece;
            last = Either({&last, &segment.piece});
            return;
        }
        segments.push_back(std::move(segment));
    }

    static Segment Some(Piece piece)
    {
        Segment segment;
        segment.piece = std::move(piece);
        return segment;
    }

    static Segment None(Piece piece, bool conditional)
    {
        Segment segment;
        segment.empty = true;
        segment.conditional = conditional;
        segment.piece = std::move(piece);
        return segment;
    }

    // False where the node's ways cannot be written so (a repeat of a body
    // that can match nothing inside it), or would be too many.
    bool SegmentsOf(size_t n, Segments& out)
    {
        out.clear();
        const Node& node = m_nodes[n];
        if (!Nullable(n))
        {
            out.push_back(Some(Written(n)));
            return true;
        }
        switch (node.kind)
        {
        case Kind::Empty:
            out.push_back(None(Piece(), false));
            return true;
        case Kind::TextStart:
        case Kind::LineStart:
        case Kind::TextEnd:
        case Kind::DollarEnd:
        case Kind::LineEnd:
        case Kind::WordBoundary:
        case Kind::NotWordBoundary:
            out.push_back(None(Written(n), true));
            return true;
        case Kind::Group:
        {
            if (!SegmentsOf(node.kids[0], out))
                return false;
            for (Segment& segment : out)
            {
                Piece group;
                group.text = node.capture != 0 ? "(" : "(?:";
                if (node.capture != 0)
                    group.groups.push_back(node.capture);
                Append(group.text, group.groups, segment.piece);
                group.text += ')';
                segment.piece = std::move(group);
            }
            return true;
        }
        case Kind::Alternation:
            for (size_t kid : node.kids)
            {
                Segments ways;
                if (!SegmentsOf(kid, ways))
                    return false;
                for (Segment& way : ways)
                    Add(out, std::move(way));
            }
            return Within(out);
        case Kind::Concat:
        {
            if (!SegmentsOf(node.kids[0], out))
                return false;
            for (size_t k = 1; k < node.kids.size(); ++k)
            {
                Segments next;
                if (!SegmentsOf(node.kids[k], next))
                    return false;
                const Piece whole = Written(node.kids[k]);
                Segments joined;
                for (const Segment& first : out)
                {
                    if (!first.empty)
                    {
                        Add(joined, Some(Joined(first.piece, whole)));
                        continue;
                    }
                    for (const Segment& second : next)
                    {
                        Segment both = second;
                        both.conditional = first.conditional || second.conditional;
                        both.piece = Joined(first.piece, second.piece);
                        Add(joined, std::move(both));
                    }
                }
                out = std::move(joined);
                if (!Within(out))
                    return false;
            }
            return true;
        }
        case Kind::Repeat:
        {
            // A body that can match nothing makes many ways that match
            // nothing, each with its groups.
            if (Nullable(node.kids[0]) || node.min != 0)
                return false;
            const Piece body = Written(node.kids[0]);
            std::string more = "{1,";
            more += node.max == -1 ? std::string() : std::to_string(node.max);
            more += node.greedy ? "}" : "}?";
            const Piece taken = Repeated(body, more.c_str());
            if (node.greedy)
            {
                out.push_back(Some(taken));
                out.push_back(None(Piece(), false));
            }
            else
            {
                out.push_back(None(Piece(), false));
                out.push_back(Some(taken));
            }
            return true;
        }
        default:
            return false;
        }
    }

    static bool Within(const Segments& segments)
    {
        if (segments.size() > kMostSegments)
            return false;
        for (const Segment& segment : segments)
            if (segment.piece.text.size() > kLongestPiece)
                return false;
        return true;
    }

    // A repeat without a limit whose body can match nothing, in the
    // engine's order: a pass that matched nothing ends it, where the rest
    // is tried, before the body's later ways; a lazy repeat tries the rest
    // first, so a pass that matched nothing adds no way of its own. False
    // where that cannot be written (an assertion decides the first way that
    // matches nothing, or the body's ways are beyond SegmentsOf).
    bool WriteEndlessRepeat(const Node& node, Piece& out)
    {
        Segments ways;
        if (!SegmentsOf(node.kids[0], ways))
            return false;
        std::vector<const Piece*> taking;
        for (const Segment& way : ways)
            if (!way.empty)
                taking.push_back(&way.piece);
        const Piece all = taking.empty() ? Piece() : Either(taking);
        // The passes before the last, the body as it stands.
        const Piece body = Written(node.kids[0]);
        for (long k = 1; k < node.min; ++k)
            out = Joined(out, body);
        Piece loop;
        if (node.greedy)
        {
            // Ways before the first that matches nothing (B), after it (A),
            // and that way (E): B* (A B*)*? E.
            const auto first =
                std::find_if(ways.begin(), ways.end(), [](const Segment& way) { return way.empty; });
            if (first == ways.end() || first->conditional)
                return false;
            std::vector<const Piece*> before;
            std::vector<const Piece*> after;
            for (auto it = ways.begin(); it != ways.end(); ++it)
                if (!it->empty)
                    (it < first ? before : after).push_back(&it->piece);
            const Piece b = before.empty() ? Piece() : Repeated(Either(before), "*");
            loop = b;
            if (!after.empty())
                loop = Joined(loop, Repeated(Joined(Either(after), b), "*?"));
            loop = Joined(loop, first->piece);
        }
        else if (node.min == 0)
        {
            if (!taking.empty())
                loop = Repeated(all, "*?");
        }
        else
        {
            // The first pass of a lazy repeat of one or more: each way of the
            // body, then as few passes more as the rest allows.
            const Piece more = taking.empty() ? Piece() : Repeated(all, "*?");
            std::vector<Piece> alternatives;
            for (const Segment& way : ways)
                alternatives.push_back(way.empty ? way.piece : Joined(way.piece, more));
            std::vector<const Piece*> each;
            for (const Piece& alternative : alternatives)
                each.push_back(&alternative);
            loop = Either(each);
        }
        out = Joined(out, loop);
        return out.text.size() <= kLongestPiece;
    }

    static void WriteCharacter(char32_t c, std::string& out)
    {
        if (c < 0x80 && IsAsciiAlnum(c))
            out += static_cast<char>(c);
        else
        {
            char hex[16];
            std::snprintf(hex, sizeof hex, "\\x{%X}", static_cast<unsigned>(c));
            out += hex;
        }
    }

    // A class of the ranges; RE2 takes no surrogates, which no text holds.
    static void WriteClass(const Ranges& set, bool negated, std::string& out)
    {
        // RE2 takes a class of a letter in its two ASCII cases for the letter
        // without case, and where it merges such a class with others of an
        // alternation, it adds the other cases beyond ASCII (the long s, the
        // Kelvin sign): written as two letters, it keeps to them.
        if (!negated && set.size() == 2 && set[0].first == set[0].second && set[1].first == set[1].second &&
            set[0].first >= 'A' && set[0].first <= 'Z' && set[1].first == set[0].first + ('a' - 'A'))
        {
            out += "(?:";
            out += static_cast<char>(set[0].first);
            out += '|';
            out += static_cast<char>(set[1].first);
            out += ')';
            return;
        }
        out += negated ? "[^" : "[";
        bool any = false;
        for (Range r : set)
        {
            for (const Range& part : {Range{r.first, std::min<char32_t>(r.second, 0xD7FF)},
                                      Range{std::max<char32_t>(r.first, 0xE000), r.second}})
            {
                if (part.first > part.second)
                    continue;
                WriteCharacter(part.first, out);
                if (part.second != part.first)
                {
                    out += '-';
                    WriteCharacter(part.second, out);
                }
                any = true;
            }
        }
        if (!any)
        {
            // RE2 has no empty class: nothing, or everything.
            out.resize(out.size() - (negated ? 2 : 1));
            out += negated ? "[\\x{0}-\\x{10FFFF}]" : "[^\\x{0}-\\x{10FFFF}]";
            return;
        }
        out += ']';
    }

    // The characters of the two orbits of other cases that cross between
    // ASCII and the rest: k, K and the Kelvin sign; s, S and the long s.
    static Ranges FoldedBeyond(const Ranges& fixed, const Ranges& foldable)
    {
        static const char32_t orbits[2][3] = {{'K', 'k', 0x212A}, {'S', 's', 0x17F}};
        Ranges extra;
        for (const auto& orbit : orbits)
        {
            int inFixed = 0;
            bool inFoldable = false;
            for (char32_t c : orbit)
            {
                inFixed += Contains(fixed, c) ? 1 : 0;
                inFoldable = inFoldable || Contains(foldable, c);
            }
            if (inFixed == 0 || inFixed == 3 || inFoldable)
                continue;
            for (char32_t c : orbit)
                if (!Contains(fixed, c))
                    extra.emplace_back(c, c);
        }
        return Normalised(extra);
    }

    static void WriteChars(const Node& node, std::string& out)
    {
        if (!node.caseless || node.foldable.empty())
        {
            const Ranges set = Union(node.fixed, node.foldable);
            // A single character without a class.
            if (!node.negated && set.size() == 1 && set[0].first == set[0].second)
                WriteCharacter(set[0].first, out);
            else
                WriteClass(set, node.negated, out);
            return;
        }
        // RE2 folds the whole of a caseless class, the engine only the
        // characters written as such: its classes by name keep to their own.
        if (!node.negated)
        {
            if (node.fixed.empty())
            {
                out += "(?i:";
                WriteClass(node.foldable, false, out);
                out += ')';
                return;
            }
            out += "(?:";
            WriteClass(node.fixed, false, out);
            out += "|(?i:";
            WriteClass(node.foldable, false, out);
            out += "))";
            return;
        }
        // Not in the fixed set nor a case of the foldable one: RE2 also
        // leaves out the other cases of the fixed set, which are put back.
        const Ranges extra = FoldedBeyond(node.fixed, node.foldable);
        if (!extra.empty())
            out += "(?:";
        out += "(?i:";
        WriteClass(Union(node.fixed, node.foldable), true, out);
        out += ')';
        if (!extra.empty())
        {
            out += '|';
            WriteClass(extra, false, out);
            out += ')';
        }
    }

    const std::vector<Node>& m_nodes;
    bool m_lineStartAtEnd = false;
    bool m_matchFromEngine = false;
    bool m_notWordBoundary = false;
    int m_repeats = 0; // repeats around the node checked
};
} // namespace re2_translation

using namespace re2_translation;

Re2Translation::Re2Translation(const wxString& enginePattern, uint32_t compileOptions, uint32_t matchOptions)
{
    if ((compileOptions & ~(PCRE2_UTF | PCRE2_ALT_BSUX | PCRE2_CASELESS | PCRE2_MULTILINE | PCRE2_DOTALL)) !=
            0 ||
        (compileOptions & (PCRE2_UTF | PCRE2_ALT_BSUX)) != (PCRE2_UTF | PCRE2_ALT_BSUX))
    {
        m_reason = "compile options RE2 has no equal for";
        return;
    }
    if ((matchOptions & ~(PCRE2_NOTBOL | PCRE2_NOTEOL)) != 0)
    {
        m_reason = "match options RE2 has no equal for";
        return;
    }

    std::u32string pattern;
    pattern.reserve(enginePattern.length());
    for (wxString::const_iterator it = enginePattern.begin(); it != enginePattern.end(); ++it)
        pattern += static_cast<char32_t>((*it).GetValue());

    Flags flags;
    flags.caseless = (compileOptions & PCRE2_CASELESS) != 0;
    flags.multiline = (compileOptions & PCRE2_MULTILINE) != 0;
    flags.dotAll = (compileOptions & PCRE2_DOTALL) != 0;

    std::vector<Node> nodes;
    Parser parser(pattern, flags, nodes);
    size_t root = 0;
    if (!parser.Parse(root, m_reason))
        return;
    if ((matchOptions & PCRE2_NOTBOL) != 0 && parser.m_usesCaret)
    {
        m_reason = "^ where the text's start is no line start";
        return;
    }
    if ((matchOptions & PCRE2_NOTEOL) != 0 && parser.m_usesDollar)
    {
        m_reason = "$ where the text's end is no line end";
        return;
    }

    Writer writer(nodes);
    if (!writer.Check(root, true, true, m_reason))
        return;
    writer.Write(root, m_pattern, m_groups);

    // The engine's pattern with a callout at each place where a
    // backtracking search steps: at the start of each try, before each
    // branch of an alternation, and after each repeat of a varying count.
    std::vector<size_t> callouts = parser.Callouts();
    callouts.push_back(0);
    std::sort(callouts.begin(), callouts.end());
    callouts.erase(std::unique(callouts.begin(), callouts.end()), callouts.end());
    std::vector<Parser::Rewrite> rewrites = parser.Rewrites();
    std::sort(rewrites.begin(), rewrites.end(),
              [](const Parser::Rewrite& a, const Parser::Rewrite& b) { return a.start < b.start; });
    // A rewritten part holds the steps of its own.
    callouts.erase(std::remove_if(callouts.begin(), callouts.end(),
                                  [&](size_t at)
                                  {
                                      return std::any_of(rewrites.begin(), rewrites.end(),
                                                         [at](const Parser::Rewrite& r)
                                                         { return at > r.start && at < r.end; });
                                  }),
                   callouts.end());
    std::u32string trial;
    size_t copied = 0;
    size_t nextCallout = 0;
    size_t nextRewrite = 0;
    while (nextCallout < callouts.size() || nextRewrite < rewrites.size())
    {
        // A callout at a rewritten part's start goes before it.
        if (nextCallout < callouts.size() &&
            (nextRewrite == rewrites.size() || callouts[nextCallout] <= rewrites[nextRewrite].start))
        {
            trial += pattern.substr(copied, callouts[nextCallout] - copied);
            trial += U"(?C)";
            copied = callouts[nextCallout++];
            continue;
        }
        const Parser::Rewrite& rewrite = rewrites[nextRewrite++];
        trial += pattern.substr(copied, rewrite.start - copied);
        trial += rewrite.text;
        copied = rewrite.end;
    }
    trial += pattern.substr(copied);
    for (const char32_t c : trial)
        m_trialPattern += wxUniChar(static_cast<wxUint32>(c));
    m_engineGroups = parser.Captures();
    m_endGroups = std::find(m_groups.begin(), m_groups.end(), 0) != m_groups.end();
    m_lineStartAtEnd = writer.LineStartAtEnd();
    m_matchFromEngine = writer.MatchFromEngine();
    m_insideCharacter = writer.NotWordBoundary();
    m_translated = true;
}

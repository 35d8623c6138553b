// I-Regexp (RFC 9485) parsed into a small syntax tree and compiled into a
// Thompson automaton that is run over the code points of the subject.
#include "IRegexp.h"

#include <utility>
#include <vector>

#include <glib.h>

#include "RegExWorkLimit.h"

namespace
{

// Deepest nesting of groups; keeps the parser's and compiler's recursion small.
constexpr int kMaxGroupDepth = 100;
// Larger counts in {n,m} cannot fit under the state limit anyway.
constexpr int kMaxCount = 1000000;
// The work of one live state for one character, in the units of
// RegExWorkLimit: a class looked up and the next states added, some 8 ns.
constexpr uint64_t kStateWork = 16;

// Strict decoder for the pattern: false on malformed UTF-8 or a surrogate.
bool DecodeStrict(const std::string& s, size_t& i, uint32_t& cp)
{
    // The caller makes sure that i is inside s. On success i moves past the whole sequence; on
    // failure it stays where it was, while cp may already hold a partial value.
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra;
    uint32_t min;
    if (c < 0x80)
    {
        cp = c;
        ++i;
        return true;
    }
    if ((c & 0xE0) == 0xC0)
    {
        cp = c & 0x1F;
        extra = 1;
        min = 0x80;
    }
    else if ((c & 0xF0) == 0xE0)
    {
        cp = c & 0x0F;
        extra = 2;
        min = 0x800;
    }
    else if ((c & 0xF8) == 0xF0)
    {
        cp = c & 0x07;
        extra = 3;
        // min is the smallest code point that needs this many bytes. It lets the check below
        // refuse overlong forms: C0 80 would decode to 0, which is below 0x80.
        min = 0x10000;
    }
    else
        return false;
    // i + extra is the index of the last continuation byte, so a sequence cut off by the end of
    // the string is refused before it is read.
    if (i + extra >= s.size())
        return false;
    for (int k = 1; k <= extra; ++k)
    {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80)
            return false;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
        // 0x20AC.
        cp = (cp << 6) | (cc & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    i += extra + 1;
    return true;
}

// Lenient decoder for subjects: a malformed byte reads as U+FFFD.
uint32_t DecodeLenient(const std::string& s, size_t& i)
{
    uint32_t cp;
    const size_t start = i;
    if (DecodeStrict(s, i, cp))
        return cp;
    // Only one byte is skipped, so the caller's loop always advances and the bytes after it get
    // their own chance: E2 41 reads as U+FFFD and then "A".
    i = start + 1;
    return 0xFFFD;
}

// A set of code points: the union of the ranges, categories and complements, with negated turning
// the result around as a whole. Ranges stand in pattern order and may overlap.
struct CharClass
{
    bool negated = false;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    uint32_t categories = 0;           // \p{..}: a character of one of these
    std::vector<uint32_t> complements; // \P{..}: a character outside these

    bool Contains(uint32_t c) const
    {
        bool in = false;
        for (const auto& r : ranges)
        {
            if (c >= r.first && c <= r.second)
            {
                in = true;
                break;
            }
        }
        // The Unicode type is looked up only when no range has matched and the class names a
        // category at all.
        if (!in && (categories != 0 || !complements.empty()))
        {
            const uint32_t bit = 1u << static_cast<unsigned>(g_unichar_type(c));
            if (categories & bit)
                in = true;
            // Each complement is tested by itself, because the entries of a class are a union:
            // [\P{L}\P{N}] contains "a", which is outside N. Merging the masks into one would lose
            // it.
            for (uint32_t m : complements)
            {
                if (!(m & bit))
                {
                    in = true;
                    break;
                }
            }
        }
        return in != negated;
    }
};

enum class NodeKind
{
    Empty,
    Class,
    Concat,
    Alt,
    Repeat
};

// A node of the syntax tree. Nodes refer to each other by index into one vector, since pointers
// would dangle when it grows. cls is the class index of a Class node; min and max belong to
// Repeat, whose single kid is the repeated piece.
struct Node
{
    NodeKind kind = NodeKind::Empty;
    int cls = -1;
    std::vector<int> kids;
    int min = 0;
    int max = 0; // -1: unbounded
};

// GLib's general categories are numbered from 0 to 29, so each has its own bit in 32.
// CharClass::Contains builds its bit in the same way, and the two must agree.
constexpr uint32_t Bit(GUnicodeType t)
{
    return 1u << static_cast<unsigned>(t);
}

// The categories named by a one- or two-letter category name, 0 if unknown.
uint32_t CategoryMask(uint32_t major, uint32_t minor)
{
    struct Entry
    {
        char major;
        char minor;
        uint32_t mask;
    };
    static const Entry entries[] = {
        {'L', 'l', Bit(G_UNICODE_LOWERCASE_LETTER)},
        {'L', 'm', Bit(G_UNICODE_MODIFIER_LETTER)},
        {'L', 'o', Bit(G_UNICODE_OTHER_LETTER)},
        {'L', 't', Bit(G_UNICODE_TITLECASE_LETTER)},
        {'L', 'u', Bit(G_UNICODE_UPPERCASE_LETTER)},
        {'M', 'c', Bit(G_UNICODE_SPACING_MARK)},
        {'M', 'e', Bit(G_UNICODE_ENCLOSING_MARK)},
        {'M', 'n', Bit(G_UNICODE_NON_SPACING_MARK)},
        {'N', 'd', Bit(G_UNICODE_DECIMAL_NUMBER)},
        {'N', 'l', Bit(G_UNICODE_LETTER_NUMBER)},
        {'N', 'o', Bit(G_UNICODE_OTHER_NUMBER)},
        {'P', 'c', Bit(G_UNICODE_CONNECT_PUNCTUATION)},
        {'P', 'd', Bit(G_UNICODE_DASH_PUNCTUATION)},
        {'P', 'e', Bit(G_UNICODE_CLOSE_PUNCTUATION)},
        {'P', 'f', Bit(G_UNICODE_FINAL_PUNCTUATION)},
        {'P', 'i', Bit(G_UNICODE_INITIAL_PUNCTUATION)},
        {'P', 'o', Bit(G_UNICODE_OTHER_PUNCTUATION)},
        {'P', 's', Bit(G_UNICODE_OPEN_PUNCTUATION)},
        {'Z', 'l', Bit(G_UNICODE_LINE_SEPARATOR)},
        {'Z', 'p', Bit(G_UNICODE_PARAGRAPH_SEPARATOR)},
        {'Z', 's', Bit(G_UNICODE_SPACE_SEPARATOR)},
        {'S', 'c', Bit(G_UNICODE_CURRENCY_SYMBOL)},
        {'S', 'k', Bit(G_UNICODE_MODIFIER_SYMBOL)},
        {'S', 'm', Bit(G_UNICODE_MATH_SYMBOL)},
        {'S', 'o', Bit(G_UNICODE_OTHER_SYMBOL)},
        {'C', 'c', Bit(G_UNICODE_CONTROL)},
        {'C', 'f', Bit(G_UNICODE_FORMAT)},
        {'C', 'n', Bit(G_UNICODE_UNASSIGNED)},
        {'C', 'o', Bit(G_UNICODE_PRIVATE_USE)},
        {'C', 's', Bit(G_UNICODE_SURROGATE)},
    };
    uint32_t mask = 0;
    // With minor 0 every row of the major letter is joined, so "L" gives five bits and "Lu" one.
    // The comparison is case-sensitive: "lu" gives 0, which the parser refuses.
    for (const Entry& e : entries)
    {
        if (static_cast<uint32_t>(e.major) == major &&
            (minor == 0 || static_cast<uint32_t>(e.minor) == minor))
            mask |= e.mask;
    }
    return mask;
}

} // namespace

namespace
{

// One state of the automaton. Char consumes a character of class cls and goes to out; Split goes
// to both out and out1, and Jump to out, without consuming anything. Targets are indices into the
// states vector and stay -1 until the compiler patches them.
struct State
{
    enum Kind : uint8_t
    {
        Char,
        Split,
        Jump,
        Match
    } kind;
    int out = -1;
    int out1 = -1;
    int cls = -1;
};

} // namespace

// What a valid pattern compiles to. start is not always state 0: for "a|b" the Split is added
// after the state for "a", so the automaton starts at state 1.
struct IRegexp::Program
{
    std::vector<CharClass> classes;
    std::vector<State> states;
    int start = -1;
};

namespace
{

// Recursive descent over the pattern's code points: alternatives, branches, pieces, atoms. Every
// parse method returns false on a syntax error, and its out parameter counts only on true. Nodes
// and classes added before an error stay in the vectors, so the caller has to drop them.
class Parser
{
public:
    Parser(const std::vector<uint32_t>& p, std::vector<Node>& nodes, std::vector<CharClass>& classes)
        : m_p(p), m_nodes(nodes), m_classes(classes)
    {
    }

    bool Parse(int& root)
    {
        if (!ParseAlt(root, 0))
            return false;
        // ParseAlt also stops at a ")" that no group opened; requiring the whole pattern to be
        // used up refuses "a)".
        return m_pos == m_p.size();
    }

private:
    bool AtEnd() const { return m_pos >= m_p.size(); }
    uint32_t Peek(size_t ahead = 0) const
    {
        // Past the end this gives a value that is no code point, so comparisons with characters
        // simply fail there and need no separate end check.
        return m_pos + ahead < m_p.size() ? m_p[m_pos + ahead] : 0xFFFFFFFFu;
    }

    int AddNode(NodeKind kind)
    {
        Node n;
        n.kind = kind;
        m_nodes.push_back(std::move(n));
        return static_cast<int>(m_nodes.size() - 1);
    }

    int AddClassNode(CharClass cls)
    {
        m_classes.push_back(std::move(cls));
        const int node = AddNode(NodeKind::Class);
        m_nodes[node].cls = static_cast<int>(m_classes.size() - 1);
        return node;
    }

    bool ParseAlt(int& out, int depth)
    {
        // Depth is 0 outside all groups and grows by one with each "(" that ParseAtom enters.
        if (depth > kMaxGroupDepth)
            return false;
        int branch;
        if (!ParseBranch(branch, depth))
            return false;
        // A lone branch is passed up as it is, so an Alt node has at least two kids.
        if (Peek() != '|')
        {
            out = branch;
            return true;
        }
        std::vector<int> kids{branch};
        while (Peek() == '|')
        {
            ++m_pos;
            if (!ParseBranch(branch, depth))
                return false;
            kids.push_back(branch);
        }
        out = AddNode(NodeKind::Alt);
        m_nodes[out].kids = std::move(kids);
        return true;
    }

    // Reads pieces up to "|", ")" or the end and leaves that character to the caller. No pieces at
    // all are valid and give an Empty node, as in "()" or "a|".
    bool ParseBranch(int& out, int depth)
    {
        std::vector<int> kids;
        while (!AtEnd() && Peek() != '|' && Peek() != ')')
        {
            int piece;
            if (!ParsePiece(piece, depth))
                return false;
            kids.push_back(piece);
        }
        if (kids.size() == 1)
        {
            out = kids[0];
            return true;
        }
        out = AddNode(kids.empty() ? NodeKind::Empty : NodeKind::Concat);
        m_nodes[out].kids = std::move(kids);
        return true;
    }

    bool ParseCount(int& value)
    {
        if (!(Peek() >= '0' && Peek() <= '9'))
            return false;
        long long v = 0;
        while (Peek() >= '0' && Peek() <= '9')
        {
            v = v * 10 + (Peek() - '0');
            // Holding the value just above the maximum keeps further digits from overflowing it:
            // 9999999999 stays at 1000001, which ParsePiece then refuses.
            if (v > kMaxCount)
                v = kMaxCount + 1;
            ++m_pos;
        }
        value = static_cast<int>(v);
        return true;
    }

    // Takes an atom and at most one quantifier. A second one, as in "a**", is read as the next
    // atom and refused there, since "*" is no normal character.
    bool ParsePiece(int& out, int depth)
    {
        int atom;
        if (!ParseAtom(atom, depth))
            return false;
        int min, max;
        switch (Peek())
        {
        case '*':
            min = 0;
            max = -1;
            ++m_pos;
            break;
        case '+':
            min = 1;
            max = -1;
            ++m_pos;
            break;
        case '?':
            min = 0;
            max = 1;
            ++m_pos;
            break;
        case '{':
            ++m_pos;
            if (!ParseCount(min))
                return false;
            // "{2}" means exactly two, "{2,}" sets max to -1 for no upper bound, and "{3,2}" is
            // refused. The lower count is required, so "{,3}" is refused too.
            max = min;
            if (Peek() == ',')
            {
                ++m_pos;
                if (Peek() == '}')
                    max = -1;
                else if (!ParseCount(max) || max < min)
                    return false;
            }
            if (Peek() != '}')
                return false;
            ++m_pos;
            if (min > kMaxCount || max > kMaxCount)
                return false;
            break;
        default:
            out = atom;
            return true;
        }
        out = AddNode(NodeKind::Repeat);
        m_nodes[out].kids.push_back(atom);
        m_nodes[out].min = min;
        m_nodes[out].max = max;
        return true;
    }

    static bool IsNormalChar(uint32_t c)
    {
        return c <= 0x27 || c == ',' || c == '-' || (c >= 0x2F && c <= 0x3E) || (c >= 0x40 && c <= 0x5A) ||
               (c >= 0x5E && c <= 0x7A) || (c >= 0x7E && c <= 0xD7FF) || (c >= 0xE000 && c <= 0x10FFFF);
    }

    // After the backslash: one of the single-character escapes.
    bool ParseSingleCharEsc(uint32_t& c)
    {
        // The position moves only when the escape is known. Escapes of other regular expression
        // dialects, such as "\d" or "\w", end in the default case and make the pattern invalid.
        const uint32_t e = Peek();
        switch (e)
        {
        case 'n':
            c = '\n';
            break;
        case 'r':
            c = '\r';
            break;
        case 't':
            c = '\t';
            break;
        case '(':
        case ')':
        case '*':
        case '+':
        case '-':
        case '.':
        case '?':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '{':
        case '|':
        case '}':
            c = e;
            break;
        default:
            return false;
        }
        ++m_pos;
        return true;
    }

    // At 'p' or 'P' after the backslash: "\p{Lu}" and friends.
    bool ParseCategoryEsc(CharClass& cls)
    {
        const bool complement = Peek() == 'P';
        ++m_pos;
        if (Peek() != '{')
            return false;
        ++m_pos;
        const uint32_t major = Peek();
        if (major == 0xFFFFFFFFu)
            return false;
        ++m_pos;
        // 0 stands for a name of one letter, which CategoryMask reads as all categories of that
        // letter.
        uint32_t minor = 0;
        if (Peek() != '}')
        {
            minor = Peek();
            if (minor == 0xFFFFFFFFu)
                return false;
            ++m_pos;
        }
        if (Peek() != '}')
            return false;
        ++m_pos;
        const uint32_t mask = CategoryMask(major, minor);
        if (mask == 0)
            return false;
        // Categories can share one mask because they are a union; complements have to stay apart
        // for the test in CharClass::Contains.
        if (complement)
            cls.complements.push_back(mask);
        else
            cls.categories |= mask;
        return true;
    }

    bool ParseClassChar(uint32_t& c)
    {
        const uint32_t p = Peek();
        if (p == '\\')
        {
            ++m_pos;
            return ParseSingleCharEsc(c);
        }
        // These characters must be escaped inside brackets; a plain "-" at the start or end of the
        // expression is taken by ParseBracket before it gets here.
        if (p == '-' || p == '[' || p == ']' || p == 0xFFFFFFFFu)
            return false;
        c = p;
        ++m_pos;
        return true;
    }

    // One CCE1 of a bracket expression: a character, a range or a category.
    bool ParseClassEntry(CharClass& cls)
    {
        if (Peek() == '\\' && (Peek(1) == 'p' || Peek(1) == 'P'))
        {
            ++m_pos;
            return ParseCategoryEsc(cls);
        }
        uint32_t lo;
        if (!ParseClassChar(lo))
            return false;
        uint32_t hi = lo;
        // A "-" right before "]" is no range but a character of its own, left for ParseBracket:
        // "[a-]" holds "a" and "-". A range running backwards, as in "[z-a]", is refused.
        if (Peek() == '-' && Peek(1) != ']')
        {
            ++m_pos;
            if (!ParseClassChar(hi) || hi < lo)
                return false;
        }
        cls.ranges.emplace_back(lo, hi);
        return true;
    }

    bool ParseBracket(CharClass& cls)
    {
        // '[' already consumed
        if (Peek() == '^')
        {
            cls.negated = true;
            ++m_pos;
        }
        // At least one entry is required, so "[]" and "[^]" are invalid.
        if (Peek() == '-')
        {
            cls.ranges.emplace_back('-', '-');
            ++m_pos;
        }
        else if (!ParseClassEntry(cls))
            return false;
        // An unclosed bracket ends the loop as well, because ParseClassEntry fails at the end of
        // the pattern.
        while (Peek() != ']')
        {
            if (Peek() == '-')
            {
                ++m_pos;
                if (Peek() != ']')
                    return false;
                cls.ranges.emplace_back('-', '-');
                break;
            }
            if (!ParseClassEntry(cls))
                return false;
        }
        ++m_pos;
        return true;
    }

    // Every atom but a group becomes a Class node, even a single character, so the automaton needs
    // only one kind of consuming state. A group returns its inner node directly; nothing is
    // captured.
    bool ParseAtom(int& out, int depth)
    {
        const uint32_t c = Peek();
        CharClass cls;
        if (c == '(')
        {
            ++m_pos;
            // ParseAlt returns true at the end of the pattern too, so the closing ")" has to be
            // checked here.
            if (!ParseAlt(out, depth + 1) || Peek() != ')')
                return false;
            ++m_pos;
            return true;
        }
        if (c == '[')
        {
            ++m_pos;
            if (!ParseBracket(cls))
                return false;
        }
        else if (c == '.')
        {
            ++m_pos;
            // "." is every character except line feed and carriage return.
            cls.negated = true;
            cls.ranges.emplace_back('\n', '\n');
            cls.ranges.emplace_back('\r', '\r');
        }
        else if (c == '\\')
        {
            ++m_pos;
            if (Peek() == 'p' || Peek() == 'P')
            {
                if (!ParseCategoryEsc(cls))
                    return false;
            }
            else
            {
                uint32_t e;
                if (!ParseSingleCharEsc(e))
                    return false;
                cls.ranges.emplace_back(e, e);
            }
        }
        else if (IsNormalChar(c))
        {
            ++m_pos;
            cls.ranges.emplace_back(c, c);
        }
        else
            return false;
        out = AddClassNode(std::move(cls));
        return true;
    }

    const std::vector<uint32_t>& m_p;
    size_t m_pos = 0;
    std::vector<Node>& m_nodes;
    std::vector<CharClass>& m_classes;
};

} // namespace

namespace
{

// Builds the automaton; every step checks the state limit, so huge counts
// in {n,m} end the compilation early.
class Compiler
{
public:
    Compiler(const std::vector<Node>& nodes, std::vector<State>& states) : m_nodes(nodes), m_states(states) {}

    // A piece of the automaton under construction: where it is entered, and the targets still
    // open, which are patched once the state that follows is known. A start of -1 means nothing
    // has been added yet.
    struct Frag
    {
        int start = -1;
        std::vector<std::pair<int, int>> holes; // (state, 0 = out, 1 = out1)
    };

    bool Compile(int node, Frag& out)
    {
        // Each node that compiles adds at least one state, so even a count of a million or nested
        // counts soon stop here. The check comes before the adding, so the constructor compares
        // the final size once more.
        if (m_states.size() > IRegexp::kMaxStates)
            return false;
        const Node& n = m_nodes[node];
        switch (n.kind)
        {
        case NodeKind::Empty:
        {
            // The Jump consumes nothing but gives the fragment an entry and an open target like
            // any other.
            const int s = Add(State::Jump);
            out.start = s;
            out.holes = {{s, 0}};
            return true;
        }
        case NodeKind::Class:
        {
            const int s = Add(State::Char);
            m_states[s].cls = n.cls;
            out.start = s;
            out.holes = {{s, 0}};
            return true;
        }
        case NodeKind::Concat:
        {
            Frag acc;
            for (int kid : n.kids)
            {
                Frag f;
                if (!Compile(kid, f))
                    return false;
                Append(acc, std::move(f));
            }
            out = std::move(acc);
            return true;
        }
        case NodeKind::Alt:
        {
            // Chains one Split per branch except the last. "a|b|c" gives 0 = a, 1 = Split(0, 3), 2
            // = b, 3 = Split(2, 4), 4 = c with start 1; the open ends of all branches are
            // collected together.
            Frag acc;
            int prevSplit = -1;
            for (size_t i = 0; i < n.kids.size(); ++i)
            {
                Frag f;
                if (!Compile(n.kids[i], f))
                    return false;
                int entry = f.start;
                if (i + 1 < n.kids.size())
                {
                    const int s = Add(State::Split);
                    m_states[s].out = f.start;
                    entry = s;
                }
                if (prevSplit < 0)
                    acc.start = entry;
                else
                    m_states[prevSplit].out1 = entry;
                prevSplit = entry;
                acc.holes.insert(acc.holes.end(), f.holes.begin(), f.holes.end());
            }
            out = std::move(acc);
            return true;
        }
        case NodeKind::Repeat:
        {
            Frag acc;
            // The automaton has no counters, so the piece is compiled anew for each required
            // round: "a{2,4}" becomes two plain copies and two optional ones, six states in all.
            for (int i = 0; i < n.min; ++i)
            {
                Frag f;
                if (!Compile(n.kids[0], f))
                    return false;
                Append(acc, std::move(f));
            }
            if (n.max < 0)
            {
                // The Split is entered first, its out leads into the body and the body's ends
                // return to it; out1 is the only way on. "a+" is thus one copy of "a" followed by
                // the loop for "a*".
                const int s = Add(State::Split);
                Frag f;
                if (!Compile(n.kids[0], f))
                    return false;
                m_states[s].out = f.start;
                Patch(f.holes, s);
                Frag loop;
                loop.start = s;
                loop.holes = {{s, 1}};
                Append(acc, std::move(loop));
            }
            else
            {
                for (int i = n.min; i < n.max; ++i)
                {
                    const int s = Add(State::Split);
                    Frag f;
                    if (!Compile(n.kids[0], f))
                        return false;
                    m_states[s].out = f.start;
                    Frag opt;
                    opt.start = s;
                    opt.holes = std::move(f.holes);
                    // The body's ends and the Split's way around it stay open together, so both
                    // lead to whatever comes next.
                    opt.holes.emplace_back(s, 1);
                    Append(acc, std::move(opt));
                }
            }
            // "{0}" and "{0,0}" compile no copy at all; a Jump stands in so that the fragment has
            // a start.
            if (acc.start < 0)
            {
                const int s = Add(State::Jump);
                acc.start = s;
                acc.holes = {{s, 0}};
            }
            out = std::move(acc);
            return true;
        }
        }
        return false;
    }

    // Adding may move the states in memory, so callers keep the index and never a reference.
    int Add(State::Kind kind)
    {
        State s;
        s.kind = kind;
        m_states.push_back(s);
        return static_cast<int>(m_states.size() - 1);
    }

    void Patch(const std::vector<std::pair<int, int>>& holes, int target)
    {
        for (const auto& h : holes)
        {
            if (h.second == 0)
                m_states[h.first].out = target;
            else
                m_states[h.first].out1 = target;
        }
    }

    // Joins f behind acc: the open ends of acc lead to f's start, and f's ends become the open
    // ones. An empty acc simply becomes f.
    void Append(Frag& acc, Frag&& f)
    {
        if (acc.start < 0)
        {
            acc = std::move(f);
            return;
        }
        Patch(acc.holes, f.start);
        acc.holes = std::move(f.holes);
    }

private:
    const std::vector<Node>& m_nodes;
    std::vector<State>& m_states;
};

} // namespace

// m_program is set only in the last step. A pattern with malformed UTF-8, a syntax error or too
// many states leaves it empty, and Matches and Search then return false for every text.
IRegexp::IRegexp(const std::string& pattern)
{
    std::vector<uint32_t> cps;
    cps.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size();)
    {
        uint32_t cp;
        if (!DecodeStrict(pattern, i, cp))
            return;
        cps.push_back(cp);
    }

    auto program = std::make_unique<Program>();
    std::vector<Node> nodes;
    int root;
    Parser parser(cps, nodes, program->classes);
    if (!parser.Parse(root))
        return;

    Compiler compiler(nodes, program->states);
    Compiler::Frag frag;
    if (!compiler.Compile(root, frag) || program->states.size() > kMaxStates)
        return;
    // The Match state comes after the size check, so a program can hold kMaxStates + 1 states.
    const int match = compiler.Add(State::Match);
    compiler.Patch(frag.holes, match);
    program->start = frag.start;
    m_program = std::move(program);
}

// Defaulted here, after the definition of Program, since a std::unique_ptr needs the complete type
// to delete it.
IRegexp::~IRegexp() = default;

// True only when the pattern fits the whole text. False can also mean an invalid pattern or a
// reached work limit; the same holds for Search, which looks for a fit anywhere in the text.
bool IRegexp::Matches(const std::string& text) const
{
    return m_program && Run(text, true);
}

bool IRegexp::Search(const std::string& text) const
{
    return m_program && Run(text, false);
}

// Follows all live states side by side, one character at a time, so nothing is ever read twice.
// current holds the Char states waiting for the next character.
bool IRegexp::Run(const std::string& text, bool anchored) const
{
    // Every step passes all live states, never more than the automaton has:
    // its work grows with the text alone, so the text brings the allowance
    // of that many states per character and the search always finishes
    // (unless an expression before it in the check used the budget up).
    const std::vector<State>& states = m_program->states;
    RegExWorkLimit limit;
    if (limit.Reached())
        return false;
    // The allowance counts bytes, and a text never has more characters than bytes. With 10 states
    // it is 176 per character, while a step with 3 live states spends 64.
    limit.Allow(text.size(), (states.size() + 1) * kStateWork);

    // A state is marked with the generation in which it was last added, so the marks need no
    // clearing between characters. Generations start at 1, as 0 means never added.
    std::vector<uint32_t> mark(states.size(), 0);
    uint32_t generation = 0;
    std::vector<int> current, next, stack;
    current.reserve(states.size());
    next.reserve(states.size());
    bool matched = false;

    // Adds the state and everything reachable from it without input.
    auto add = [&](std::vector<int>& list, int s0)
    {
        stack.push_back(s0);
        while (!stack.empty())
        {
            const int s = stack.back();
            stack.pop_back();
            // Besides avoiding duplicates, the mark ends cycles that consume nothing, such as
            // those of "(a*)*", which would otherwise run forever.
            if (s < 0 || mark[s] == generation)
                continue;
            mark[s] = generation;
            const State& st = states[s];
            switch (st.kind)
            {
            case State::Split:
                stack.push_back(st.out1);
                stack.push_back(st.out);
                break;
            case State::Jump:
                stack.push_back(st.out);
                break;
            case State::Match:
                matched = true;
                break;
            case State::Char:
                list.push_back(s);
                break;
            }
        }
    };

    ++generation;
    add(current, m_program->start);
    // The pattern fits the empty string, so a search succeeds in any text, an empty one included.
    if (!anchored && matched)
        return true;

    for (size_t i = 0; i < text.size();)
    {
        if (limit.Spend((current.size() + 1) * kStateWork))
            return false;
        const uint32_t c = DecodeLenient(text, i);
        ++generation;
        next.clear();
        // For a whole match only a Match state reached after the last character counts: "a"
        // against "ab" matches after the first character and must not stay matched.
        matched = false;
        for (int s : current)
        {
            const State& st = states[s];
            if (m_program->classes[st.cls].Contains(c))
                add(next, st.out);
        }
        if (!anchored)
        {
            if (matched)
                return true;
            // A search may begin at every position, so the start joins the live states after each
            // character. It shares the generation with the states just added, which keeps it from
            // being listed twice.
            add(next, m_program->start);
        }
        current.swap(next);
        // Without live states no further character can be taken, so the answer is settled: true
        // only if this character was the last and completed the pattern.
        if (anchored && current.empty())
            return matched && i >= text.size();
        if (!anchored && matched)
            return true;
    }
    // For an empty text, matched still comes from the start state, so "a*" matches "" and "a" does
    // not.
    return matched;
}

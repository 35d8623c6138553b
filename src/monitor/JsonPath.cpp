// JSONPath: a recursive-descent parser that builds a small query tree with
// the well-typedness checks of the standard, and an evaluator that applies
// it to a document. Parse errors are thrown inside this file only and turned
// into a JsonPathError at the entry point.
#include "JsonPath.h"

#include <charconv>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "IRegexp.h"
#include "RegExWorkLimit.h"
#include "TextHelpers.h"

using nlohmann::json;

namespace
{

// Keeping every parsed index and slice bound within this range lets the evaluator add an array
// length or a step to one without overflowing int64_t.
constexpr int64_t kMaxSafeInt = 9007199254740991; // 2^53 - 1, the I-JSON range of indexes
// Nodes visited, values compared and results produced before a query is
// given up; far above what real queries on real documents need.
constexpr uint64_t kWorkLimit = 50000000;
// Compiled patterns kept by one Evaluator. The pattern argument of match() and search() can itself
// be read from the document, so each filtered node may bring a new one; without a cap the cache
// would grow with the document.
constexpr size_t kRegexCacheSize = 256;

// Thrown by the parser at the first problem and caught in JsonPathQuery. The offset counts bytes
// of the query text, not characters, and JsonPathQuery appends it to the message.
struct ParseError
{
    int code;
    size_t offset;
    std::string what;
};

// Kept apart from ParseError because it has no position: the query was well formed, only its
// evaluation took too much work.
struct WorkLimitReached
{
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

// The kind decides which fields count. Name uses name; Index uses index; NameOrIndex uses both,
// and index only when indexValid is set; Slice uses the has flags, start, end and step; Filter
// uses filter.
struct Selector
{
    enum Kind
    {
        Name,
        Index,
        NameOrIndex, // the numeric dot form: a member name, or an index into an array
        Wildcard,
        Slice,
        Filter
    } kind = Name;
    std::string name;
    int64_t index = 0;
    // Set only for NameOrIndex. The Index kind leaves it false and uses index regardless, so it
    // must not be tested for that kind.
    bool indexValid = false;
    // Tells a missing bound from a written 0. The default for a missing bound depends on the sign
    // of the step and on the array length, so it can be filled in only during evaluation.
    bool hasStart = false;
    bool hasEnd = false;
    int64_t start = 0;
    int64_t end = 0;
    int64_t step = 1;
    ExprPtr filter;
};

// One step of a query. Its selectors run in written order on each input node and their results are
// appended without removing duplicates, so $[0,0] gives the first element twice.
struct Segment
{
    bool descendant = false;
    std::vector<Selector> selectors;
};

// Used for the whole query and for the queries inside filters. An absolute one starts at the
// document root, a relative one at the node the filter is testing.
struct Query
{
    bool absolute = true;
    // May be empty: "$" alone yields just the root, and "@" the tested node.
    std::vector<Segment> segments;

    // At most one node for any document: names and indexes only.
    bool IsSingular() const
    {
        for (const Segment& s : segments)
        {
            // Judged by form, not by outcome: @.a[0] is singular, while @[0:1] is not, although it
            // can select one element at most. The size test comes first, so selectors[0] exists
            // when it is read below.
            if (s.descendant || s.selectors.size() != 1)
                return false;
            const Selector::Kind k = s.selectors[0].kind;
            if (k != Selector::Name && k != Selector::Index && k != Selector::NameOrIndex)
                return false;
        }
        return true;
    }
};

// The types of function parameters and results. The parser's checks compare them, so the evaluator
// can rely on each call standing where its result makes sense.
enum class FnType
{
    Value,
    Logical,
    Nodes
};

enum class Fn
{
    Length,
    Count,
    Match,
    Search,
    Value
};

// A row of the function table. The parser checks calls against result and params; the evaluator
// switches on fn. A new function therefore needs a row here and a case in CallValue or
// CallLogical, according to its result type.
struct FnInfo
{
    const char* name;
    Fn fn;
    FnType result;
    std::vector<FnType> params;
};

const FnInfo* FindFunction(const std::string& name)
{
    // Static because Expr::fn keeps a pointer to a row long after this function has returned.
    static const FnInfo functions[] = {
        {"length", Fn::Length, FnType::Value, {FnType::Value}},
        {"count", Fn::Count, FnType::Value, {FnType::Nodes}},
        {"match", Fn::Match, FnType::Logical, {FnType::Value, FnType::Value}},
        {"search", Fn::Search, FnType::Logical, {FnType::Value, FnType::Value}},
        {"value", Fn::Value, FnType::Value, {FnType::Nodes}},
    };
    for (const FnInfo& f : functions)
    {
        if (name == f.name)
            return &f;
    }
    return nullptr;
}

enum class CmpOp
{
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge
};

// A node of the filter tree. As with Selector, kind decides which fields hold something: op for
// Compare, literal for Literal, query for QueryTest, fn for Call. The offset is the place in the
// query text that a type error points to.
struct Expr
{
    enum Kind
    {
        Or,
        And,
        Not,
        Compare,
        Literal,
        QueryTest, // a query: existence test, node list or singular value by context
        Call
    } kind;
    size_t offset = 0;
    bool parenthesized = false; // "(...)" is a logical expression even around a query
    std::vector<ExprPtr> kids;  // Or/And operands, Not operand, Compare sides, Call arguments
    CmpOp op = CmpOp::Eq;
    // Evaluation hands out pointers to this value instead of copying it, so the tree has to
    // outlive the evaluation.
    json literal;
    std::unique_ptr<Query> query;
    const FnInfo* fn = nullptr;
};

ExprPtr MakeExpr(Expr::Kind kind, size_t offset)
{
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->offset = offset;
    return e;
}

// Offset of the first byte that is not valid UTF-8, or npos.
size_t FindInvalidUtf8(const std::string& s)
{
    size_t i = 0;
    while (i < s.size())
    {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        // The lead byte gives the number of continuation bytes, its own payload bits, and the
        // smallest code point that really needs this length.
        int extra;
        uint32_t cp, min;
        if ((c & 0xE0) == 0xC0)
        {
            extra = 1;
            cp = c & 0x1F;
            min = 0x80;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            extra = 2;
            cp = c & 0x0F;
            min = 0x800;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            extra = 3;
            cp = c & 0x07;
            min = 0x10000;
        }
        else
            return i;
        // i + extra is the position of the sequence's last byte, so this catches a sequence cut
        // off by the end of the text before the loop reads past it.
        if (i + extra >= s.size())
            return i;
        for (int k = 1; k <= extra; ++k)
        {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Rejects overlong forms, values beyond Unicode and surrogates. For example, C0 80 decodes
        // to 0, which is below the two-byte minimum of 0x80.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += extra + 1;
    }
    return std::string::npos;
}

// These helpers take an int because Peek returns -1 at the end of the text. That value fails each
// of these tests, so loops over digits or name characters stop there without a separate end check.
bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}
bool IsAlpha(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsLower(int c)
{
    return c >= 'a' && c <= 'z';
}
// Bytes of non-ASCII characters count as name characters; the text is
// checked to be valid UTF-8 before parsing.
bool IsNameFirst(int c)
{
    return IsAlpha(c) || c == '_' || c >= 0x80;
}
bool IsNameChar(int c)
{
    return IsNameFirst(c) || IsDigit(c);
}

// Turns the text into a Query. Filters descend from ParseOr through ParseAnd and ParseBasic to
// ParsePrimary, which returns to ParseSegments for nested queries. All methods share m_pos, and an
// optional whitespace run is given back when what was hoped for does not follow it, so the caller
// decides whether it is allowed there.
class Parser
{
public:
    // Keeps a reference only, so the text must outlive the parser.
    explicit Parser(const std::string& text) : m_s(text) {}

    Query ParseRoot()
    {
        // Comes before any parsing because names and quoted strings copy bytes above 0x7F
        // unchecked.
        const size_t bad = FindInvalidUtf8(m_s);
        if (bad != std::string::npos)
            throw ParseError{JSONPATH_BAD_UTF8, bad, "Invalid UTF-8"};
        if (Peek() != '$')
            FailHere("Expected '$'");
        ++m_pos;
        Query q;
        q.absolute = true;
        ParseSegments(q);
        // ParseSegments stops quietly at anything that does not begin a segment, so leftovers are
        // detected here. That includes trailing blanks: "$.a " fails at offset 3.
        if (!AtEnd())
            FailHere("Unexpected " + Describe());
        return q;
    }

private:
    // Bounds the recursion. Brackets, parentheses and calls each hold one, and any path by which
    // the parser re-enters itself goes through one of these three. The limit thereby also bounds
    // the depth of the tree, and with it the recursion of CheckLogical and of the evaluator.
    class DepthGuard
    {
    public:
        DepthGuard(Parser& p) : m_p(p)
        {
            if (++m_p.m_depth > kJsonPathMaxNesting)
                throw ParseError{JSONPATH_TOO_DEEP, m_p.m_pos, "Nesting too deep"};
        }
        ~DepthGuard() { --m_p.m_depth; }

    private:
        Parser& m_p;
    };

    bool AtEnd() const { return m_pos >= m_s.size(); }
    int Peek(size_t ahead = 0) const
    {
        // Goes through unsigned char so that bytes from 0x80 up stay positive and cannot be
        // mistaken for the -1 that marks the end.
        return m_pos + ahead < m_s.size() ? static_cast<unsigned char>(m_s[m_pos + ahead]) : -1;
    }

    std::string Describe() const
    {
        if (AtEnd())
            return "end of expression";
        const int c = Peek();
        // Only printable ASCII is quoted; a lone byte of a longer UTF-8 character would make the
        // message invalid UTF-8.
        if (c >= 0x20 && c < 0x7F)
            return std::string("character '") + static_cast<char>(c) + "'";
        return "character";
    }

    [[noreturn]] void Fail(int code, size_t at, const std::string& what) { throw ParseError{code, at, what}; }
    // A syntax error at the current position; at the end of the text it is
    // an unexpected end.
    [[noreturn]] void FailHere(const std::string& what)
    {
        Fail(AtEnd() ? JSONPATH_UNEXPECTED_END : JSONPATH_SYNTAX, m_pos, what);
    }

    void SkipS()
    {
        while (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')
            ++m_pos;
    }

    void Expect(char c)
    {
        if (Peek() != static_cast<unsigned char>(c))
            FailHere(std::string("Expected '") + c + "' but found " + Describe());
        ++m_pos;
    }

    // Appends segments until the text no longer continues the query. It serves the top-level query
    // as well as @ and $ queries in filters, so stopping is not an error here; the caller judges
    // what follows.
    void ParseSegments(Query& q)
    {
        for (;;)
        {
            // Blanks are allowed before a segment but belong to the query only if a segment
            // follows. In "@.a == 1" the blank after "a" is therefore given back.
            const size_t save = m_pos;
            SkipS();
            Segment seg;
            // Has to be tested before the single dot, which would otherwise take the first dot of
            // ".." and then fail on the second.
            if (Peek() == '.' && Peek(1) == '.')
            {
                m_pos += 2;
                seg.descendant = true;
                if (Peek() == '[')
                    ParseBracketed(seg);
                else
                    ParseDotSelector(seg);
            }
            else if (Peek() == '.')
            {
                ++m_pos;
                ParseDotSelector(seg);
            }
            else if (Peek() == '[')
                ParseBracketed(seg);
            else
            {
                m_pos = save;
                return;
            }
            q.segments.push_back(std::move(seg));
        }
    }

    // After "." or "..": a wildcard, a member name or the numeric form.
    void ParseDotSelector(Segment& seg)
    {
        Selector sel;
        const int c = Peek();
        if (c == '*')
        {
            ++m_pos;
            sel.kind = Selector::Wildcard;
        }
        else if (IsNameFirst(c))
        {
            const size_t start = m_pos;
            while (IsNameChar(Peek()))
                ++m_pos;
            sel.kind = Selector::Name;
            sel.name = m_s.substr(start, m_pos - start);
        }
        else if (IsDigit(c))
        {
            const size_t start = m_pos;
            while (IsDigit(Peek()))
                ++m_pos;
            // Whether the digits are a name or an index is known only once the node is: {"0": 1}
            // is looked up by name and [1] by position.
            sel.kind = Selector::NameOrIndex;
            sel.name = m_s.substr(start, m_pos - start);
            // The digits always serve as a name, but as an index only in canonical form and in
            // range. "01" can thus match just a member called "01". The limit of 16 digits, the
            // length of kMaxSafeInt, keeps stoll from overflowing and throwing.
            if ((sel.name == "0" || sel.name[0] != '0') && sel.name.size() <= 16)
            {
                const int64_t v = std::stoll(sel.name);
                if (v <= kMaxSafeInt)
                {
                    sel.index = v;
                    sel.indexValid = true;
                }
            }
        }
        else
            FailHere("Expected a member name, '*' or an index but found " + Describe());
        seg.selectors.push_back(std::move(sel));
    }

    // Parses "[...]" with m_pos on the opening bracket. At least one selector is required, and a
    // comma must be followed by another, so "[]" and "[0,]" both fail in ParseSelector.
    void ParseBracketed(Segment& seg)
    {
        DepthGuard guard(*this);
        ++m_pos; // '['
        SkipS();
        for (;;)
        {
            seg.selectors.push_back(ParseSelector());
            SkipS();
            if (Peek() == ',')
            {
                ++m_pos;
                SkipS();
                continue;
            }
            if (Peek() == ']')
            {
                ++m_pos;
                return;
            }
            FailHere("Expected ',' or ']' but found " + Describe());
        }
    }

    static bool IsIntStart(int c) { return IsDigit(c) || c == '-'; }

    // The first character settles the kind, except that an integer may be an index or the start of
    // a slice; that is decided by looking for a ':' behind it.
    Selector ParseSelector()
    {
        Selector sel;
        const int c = Peek();
        if (c == '\'' || c == '"')
        {
            sel.kind = Selector::Name;
            sel.name = ParseString();
            return sel;
        }
        if (c == '*')
        {
            ++m_pos;
            sel.kind = Selector::Wildcard;
            return sel;
        }
        if (c == '?')
        {
            ++m_pos;
            SkipS();
            sel.kind = Selector::Filter;
            sel.filter = ParseOr();
            // ParseOr also accepts a bare literal or a value call such as length(@.a), since it
            // parses function arguments too. As a filter condition these are rejected here.
            CheckLogical(*sel.filter);
            return sel;
        }
        if (!IsIntStart(c) && c != ':')
            FailHere("Expected a selector (name, index, slice, '*' or filter) but found " + Describe());

        bool hasFirst = false;
        int64_t first = 0;
        if (c != ':')
        {
            first = ParseInt();
            hasFirst = true;
        }
        const size_t save = m_pos;
        SkipS();
        // Without a colon the integer was a plain index, and the blanks after it go back to the
        // caller.
        if (Peek() != ':')
        {
            m_pos = save;
            sel.kind = Selector::Index;
            sel.index = first;
            return sel;
        }
        ++m_pos;
        SkipS();
        sel.kind = Selector::Slice;
        sel.hasStart = hasFirst;
        sel.start = first;
        // Each part after the first colon is optional. "1:5:2" gives start 1, end 5, step 2,
        // whereas "::-1" leaves both bounds unset and only changes the step from its default of 1.
        if (IsIntStart(Peek()))
        {
            sel.end = ParseInt();
            sel.hasEnd = true;
            SkipS();
        }
        if (Peek() == ':')
        {
            ++m_pos;
            SkipS();
            if (IsIntStart(Peek()))
                sel.step = ParseInt();
        }
        return sel;
    }

    // An index or slice bound: "0", or an optional minus and digits without
    // a leading zero, within +-(2^53-1).
    int64_t ParseInt()
    {
        const size_t at = m_pos;
        bool negative = false;
        if (Peek() == '-')
        {
            negative = true;
            ++m_pos;
        }
        if (!IsDigit(Peek()))
            FailHere("Expected a digit but found " + Describe());
        if (Peek() == '0')
        {
            ++m_pos;
            if (negative)
                Fail(JSONPATH_BAD_NUMBER, at, "'-0' is not a valid integer");
            if (IsDigit(Peek()))
                Fail(JSONPATH_BAD_NUMBER, at, "Leading zeros are not allowed");
            return 0;
        }
        uint64_t v = 0;
        int digits = 0;
        while (IsDigit(Peek()))
        {
            // Stops accumulating after 17 digits, which always fit in uint64_t, but goes on
            // counting. A very long number can then not wrap round to a small value that would
            // pass the range check.
            if (++digits <= 17)
                v = v * 10 + static_cast<uint64_t>(Peek() - '0');
            ++m_pos;
        }
        if (digits > 16 || v > static_cast<uint64_t>(kMaxSafeInt))
            Fail(JSONPATH_BAD_NUMBER, at, "Integer out of range");
        return negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    }

    unsigned ParseHex4()
    {
        unsigned v = 0;
        for (int k = 0; k < 4; ++k)
        {
            const int c = Peek();
            unsigned d;
            if (IsDigit(c))
                d = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                d = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                d = static_cast<unsigned>(c - 'A' + 10);
            else
                Fail(AtEnd() ? JSONPATH_UNEXPECTED_END : JSONPATH_BAD_STRING, m_pos,
                     "Expected a hexadecimal digit");
            v = v * 16 + d;
            ++m_pos;
        }
        return v;
    }

    // A quoted string with the escapes of the standard; the other quote
    // character needs no escape and may not be escaped.
    std::string ParseString()
    {
        const int quote = Peek();
        const size_t at = m_pos;
        ++m_pos;
        std::string out;
        for (;;)
        {
            if (AtEnd())
                Fail(JSONPATH_UNEXPECTED_END, at, "Unterminated string literal");
            const int c = Peek();
            if (c == quote)
            {
                ++m_pos;
                return out;
            }
            if (c < 0x20)
                Fail(JSONPATH_BAD_STRING, m_pos, "Control character in string literal");
            if (c != '\\')
            {
                out += static_cast<char>(c);
                ++m_pos;
                continue;
            }
            // An escape error is reported at its backslash, an unterminated string at its opening
            // quote. Reading at the end of the text gives -1, which reaches the default case and
            // is reported as unterminated there.
            const size_t escAt = m_pos;
            ++m_pos;
            const int e = Peek();
            ++m_pos;
            switch (e)
            {
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '/':
                out += '/';
                break;
            case '\\':
                out += '\\';
                break;
            case 'u':
            {
                uint32_t cp = ParseHex4();
                if (cp >= 0xDC00 && cp <= 0xDFFF)
                    Fail(JSONPATH_BAD_STRING, escAt, "Unpaired surrogate in string literal");
                if (cp >= 0xD800 && cp <= 0xDBFF)
                {
                    if (Peek() != '\\' || Peek(1) != 'u')
                        Fail(JSONPATH_BAD_STRING, escAt, "Unpaired surrogate in string literal");
                    m_pos += 2;
                    const uint32_t low = ParseHex4();
                    if (low < 0xDC00 || low > 0xDFFF)
                        Fail(JSONPATH_BAD_STRING, escAt, "Unpaired surrogate in string literal");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, cp);
                break;
            }
            default:
                // The quote cannot be a case label because it varies. Only the quote that opened
                // the string may be escaped: \' is valid in '...' and an error in "...".
                if (e == quote)
                {
                    out += static_cast<char>(quote);
                    break;
                }
                if (e < 0)
                    Fail(JSONPATH_UNEXPECTED_END, at, "Unterminated string literal");
                Fail(JSONPATH_BAD_STRING, escAt, "Invalid escape sequence in string literal");
            }
        }
    }

    // First walks over the number to enforce the JSON grammar, then converts the same range of
    // text. Unlike ParseInt it accepts "-0", and numbers with a fraction or an exponent become
    // doubles.
    json ParseNumber()
    {
        const size_t at = m_pos;
        if (Peek() == '-')
            ++m_pos;
        if (!IsDigit(Peek()))
            FailHere("Expected a digit but found " + Describe());
        if (Peek() == '0')
        {
            ++m_pos;
            if (IsDigit(Peek()))
                Fail(JSONPATH_BAD_NUMBER, at, "Leading zeros are not allowed");
        }
        while (IsDigit(Peek()))
            ++m_pos;
        bool integral = true;
        bool negativeExponent = false;
        if (Peek() == '.')
        {
            ++m_pos;
            integral = false;
            if (!IsDigit(Peek()))
                FailHere("Expected a digit after '.' but found " + Describe());
            while (IsDigit(Peek()))
                ++m_pos;
        }
        if (Peek() == 'e' || Peek() == 'E')
        {
            ++m_pos;
            integral = false;
            if (Peek() == '+' || Peek() == '-')
            {
                negativeExponent = Peek() == '-';
                ++m_pos;
            }
            if (!IsDigit(Peek()))
                FailHere("Expected a digit in the exponent but found " + Describe());
            while (IsDigit(Peek()))
                ++m_pos;
        }
        const char* first = m_s.data() + at;
        const char* last = m_s.data() + m_pos;
        // Integers stay exact as long as they fit int64_t. A larger one, such as
        // 12345678901234567890, falls through and is converted to the nearest double.
        if (integral)
        {
            int64_t v;
            const auto r = std::from_chars(first, last, v);
            if (r.ec == std::errc() && r.ptr == last)
                return json(v);
        }
        // from_chars ignores the locale, unlike strtod.
        double d = 0;
        const auto r = std::from_chars(first, last, d);
        // from_chars reports overflow and underflow with the same code. The sign of the exponent
        // tells them apart: 1e400 is an error, 1e-400 becomes 0.
        if (r.ec == std::errc::result_out_of_range)
        {
            if (!negativeExponent)
                Fail(JSONPATH_BAD_NUMBER, at, "Number out of range");
            d = 0;
        }
        else if (r.ec != std::errc())
            Fail(JSONPATH_BAD_NUMBER, at, "Malformed number");
        return json(d);
    }

    // "||" binds weaker than "&&" because its operands are whole ParseAnd results: a || b && c
    // becomes Or(a, And(b, c)). A single operand is returned without a wrapper, so callers may get
    // any kind of node and have to check it.
    ExprPtr ParseOr()
    {
        const size_t at = m_pos;
        ExprPtr first = ParseAnd();
        size_t save = m_pos;
        SkipS();
        if (!(Peek() == '|' && Peek(1) == '|'))
        {
            m_pos = save;
            return first;
        }
        ExprPtr e = MakeExpr(Expr::Or, at);
        e->kids.push_back(std::move(first));
        // Further operands go into the same node, so a long chain makes the tree wider, not
        // deeper, and does not count against the nesting limit. ParseAnd does the same.
        while (Peek() == '|' && Peek(1) == '|')
        {
            m_pos += 2;
            SkipS();
            e->kids.push_back(ParseAnd());
            save = m_pos;
            SkipS();
        }
        m_pos = save;
        return e;
    }

    // Works like ParseOr, one level tighter. Its operands come from ParseBasic, so an "||" inside
    // an operand needs parentheses.
    ExprPtr ParseAnd()
    {
        const size_t at = m_pos;
        ExprPtr first = ParseBasic();
        size_t save = m_pos;
        SkipS();
        if (!(Peek() == '&' && Peek(1) == '&'))
        {
            m_pos = save;
            return first;
        }
        ExprPtr e = MakeExpr(Expr::And, at);
        e->kids.push_back(std::move(first));
        while (Peek() == '&' && Peek(1) == '&')
        {
            m_pos += 2;
            SkipS();
            e->kids.push_back(ParseBasic());
            save = m_pos;
            SkipS();
        }
        m_pos = save;
        return e;
    }

    // Parentheses get no node of their own; the inner expression is returned with a flag. The
    // content must be a condition, so "(1)" and "(length(@.a))" are rejected here.
    ExprPtr ParseParen()
    {
        DepthGuard guard(*this);
        ++m_pos; // '('
        SkipS();
        ExprPtr e = ParseOr();
        CheckLogical(*e);
        SkipS();
        Expect(')');
        // Lets CheckArgument tell count(@.*) from count((@.*)). The second has a condition as its
        // argument, not a list of nodes.
        e->parenthesized = true;
        return e;
    }

    // Moves forward only when an operator was found. The two-character forms are tried before "<"
    // and ">", otherwise "<=" would be read as "<" and the "=" would be left over.
    bool ParseCmpOp(CmpOp& op)
    {
        const int a = Peek(), b = Peek(1);
        if (a == '=' && b == '=')
            op = CmpOp::Eq;
        else if (a == '!' && b == '=')
            op = CmpOp::Ne;
        else if (a == '<' && b == '=')
            op = CmpOp::Le;
        else if (a == '>' && b == '=')
            op = CmpOp::Ge;
        else if (a == '<')
            op = CmpOp::Lt;
        else if (a == '>')
            op = CmpOp::Gt;
        else
            return false;
        m_pos += (op == CmpOp::Lt || op == CmpOp::Gt) ? 1 : 2;
        return true;
    }

    // A paren expression, a negation, a comparison, or a bare query, literal
    // or call whose use the caller checks.
    ExprPtr ParseBasic()
    {
        // The position is that of the whole term, so an error about a negation or comparison
        // points to its start.
        const size_t at = m_pos;
        if (Peek() == '!')
        {
            ++m_pos;
            SkipS();
            ExprPtr inner;
            if (Peek() == '(')
                inner = ParseParen();
            else
            {
                inner = ParsePrimary();
                // Rejected at once for a clearer message. Other operands that are no condition,
                // such as length(@.a), are found when CheckLogical reaches this Not node.
                if (inner->kind == Expr::Literal)
                    Fail(JSONPATH_TYPE_ERROR, inner->offset, "A literal cannot be negated");
            }
            ExprPtr e = MakeExpr(Expr::Not, at);
            e->kids.push_back(std::move(inner));
            return e;
        }
        // No comparison is looked for after a parenthesis, so "(@.a) == 1" fails in the caller,
        // which finds "==" where it expects the expression to go on or end.
        if (Peek() == '(')
            return ParseParen();

        ExprPtr lhs = ParsePrimary();
        const size_t save = m_pos;
        SkipS();
        CmpOp op;
        if (!ParseCmpOp(op))
        {
            m_pos = save;
            return lhs;
        }
        SkipS();
        ExprPtr rhs = ParsePrimary();
        // Checked only now because @.* is a fine existence test by itself and becomes wrong only
        // as one side of a comparison.
        CheckComparable(*lhs);
        CheckComparable(*rhs);
        ExprPtr e = MakeExpr(Expr::Compare, at);
        e->op = op;
        e->kids.push_back(std::move(lhs));
        e->kids.push_back(std::move(rhs));
        return e;
    }

    // The smallest unit of a filter: a query, a literal or a call. Whether it fits its place is
    // for the caller to check.
    ExprPtr ParsePrimary()
    {
        const size_t at = m_pos;
        const int c = Peek();
        if (c == '@' || c == '$')
        {
            ++m_pos;
            ExprPtr e = MakeExpr(Expr::QueryTest, at);
            e->query = std::make_unique<Query>();
            // Both forms are the same node kind; the flag alone decides whether Run starts at the
            // root or at the tested node.
            e->query->absolute = c == '$';
            ParseSegments(*e->query);
            return e;
        }
        if (c == '"' || c == '\'')
        {
            ExprPtr e = MakeExpr(Expr::Literal, at);
            e->literal = ParseString();
            return e;
        }
        if (c == '-' || IsDigit(c))
        {
            ExprPtr e = MakeExpr(Expr::Literal, at);
            e->literal = ParseNumber();
            return e;
        }
        if (IsLower(c))
        {
            while (IsLower(Peek()) || IsDigit(Peek()) || Peek() == '_')
                ++m_pos;
            const std::string name = m_s.substr(at, m_pos - at);
            // The parenthesis must follow the name directly: "length (@.a)" ends up as an unknown
            // name. With one, even "true(" is looked up as a function.
            if (Peek() == '(')
                return ParseCall(name, at);
            ExprPtr e = MakeExpr(Expr::Literal, at);
            if (name == "true")
                e->literal = true;
            else if (name == "false")
                e->literal = false;
            else if (name == "null")
                e->literal = nullptr;
            else
                Fail(JSONPATH_SYNTAX, at, "Unknown name '" + name + "'");
            return e;
        }
        FailHere("Expected a query, a literal or a function but found " + Describe());
    }

    // Parses and checks a call, with m_pos on the opening parenthesis. Arguments are parsed as
    // general expressions first and compared with the declared parameters afterwards, when their
    // number is known to be right.
    ExprPtr ParseCall(const std::string& name, size_t at)
    {
        const FnInfo* fn = FindFunction(name);
        if (!fn)
            Fail(JSONPATH_UNKNOWN_FUNCTION, at, "Unknown function '" + name + "'");
        DepthGuard guard(*this);
        ++m_pos; // '('
        SkipS();
        ExprPtr e = MakeExpr(Expr::Call, at);
        e->fn = fn;
        if (Peek() != ')')
        {
            for (;;)
            {
                e->kids.push_back(ParseOr());
                SkipS();
                if (Peek() != ',')
                    break;
                ++m_pos;
                SkipS();
            }
        }
        Expect(')');
        // Must come before the loop below, which uses the index of each argument to read params.
        if (e->kids.size() != fn->params.size())
            Fail(JSONPATH_TYPE_ERROR, at,
                 "Function '" + name + "' takes " + std::to_string(fn->params.size()) +
                     (fn->params.size() == 1 ? " argument" : " arguments"));
        for (size_t i = 0; i < e->kids.size(); ++i)
            CheckArgument(*e->kids[i], fn->params[i], name);
        return e;
    }

    // Checks of the standard's type system, made once while parsing.

    void CheckComparable(const Expr& e)
    {
        if (e.kind == Expr::QueryTest && !e.query->IsSingular())
            Fail(JSONPATH_TYPE_ERROR, e.offset,
                 "A comparison needs a singular query (names and indexes only)");
        if (e.kind == Expr::Call && e.fn->result != FnType::Value)
            Fail(JSONPATH_TYPE_ERROR, e.offset,
                 std::string("The result of function '") + e.fn->name + "' cannot be compared");
    }

    // Ensures that an expression can act as a condition. A query always can, as an existence test,
    // and a comparison had its sides checked when it was built, so only And, Or and Not need a
    // descent into their operands.
    void CheckLogical(const Expr& e)
    {
        switch (e.kind)
        {
        case Expr::Or:
        case Expr::And:
        case Expr::Not:
            for (const ExprPtr& k : e.kids)
                CheckLogical(*k);
            break;
        case Expr::Compare:
        case Expr::QueryTest:
            break;
        case Expr::Call:
            if (e.fn->result == FnType::Value)
                Fail(JSONPATH_TYPE_ERROR, e.offset,
                     std::string("The result of function '") + e.fn->name +
                         "' cannot be used as a condition");
            break;
        case Expr::Literal:
            Fail(JSONPATH_TYPE_ERROR, e.offset, "A literal cannot be used as a condition");
        }
    }

    // Decides whether one argument fits its parameter. Fail does not return, so no case runs on
    // into the next.
    void CheckArgument(const Expr& e, FnType param, const std::string& name)
    {
        switch (param)
        {
        case FnType::Value:
            if (e.kind == Expr::Literal)
                return;
            // A parenthesized query is a logical expression and so no value: length(@.a) passes,
            // length((@.a)) does not.
            if (!e.parenthesized && (e.kind == Expr::QueryTest || e.kind == Expr::Call))
            {
                if (e.kind == Expr::QueryTest && !e.query->IsSingular())
                    Fail(JSONPATH_TYPE_ERROR, e.offset,
                         "Function '" + name +
                             "' needs a value here; use a singular query (names and indexes only)");
                if (e.kind == Expr::Call && e.fn->result != FnType::Value)
                    Fail(JSONPATH_TYPE_ERROR, e.offset, "Function '" + name + "' needs a value here");
                return;
            }
            Fail(JSONPATH_TYPE_ERROR, e.offset, "Function '" + name + "' needs a value here");
        case FnType::Logical:
            if (e.kind == Expr::Call && e.fn->result != FnType::Value)
                return;
            CheckLogical(e);
            return;
        case FnType::Nodes:
            if (!e.parenthesized &&
                (e.kind == Expr::QueryTest || (e.kind == Expr::Call && e.fn->result == FnType::Nodes)))
                return;
            Fail(JSONPATH_TYPE_ERROR, e.offset, "Function '" + name + "' needs a query here");
        }
    }

    const std::string& m_s;
    size_t m_pos = 0;
    int m_depth = 0;
};

// A value of the filter language: nothing, or a JSON value that lives in the
// document, in the query, or here.
struct Value
{
    // Separates "nothing" from JSON null. Without a value, Get() returns the default null of
    // owned, so callers must test this first.
    bool present = false;
    // Does not point to owned but to a value elsewhere, so a copied or moved Value stays valid as
    // long as that other value lives.
    const json* ref = nullptr;
    json owned;

    const json& Get() const { return ref ? *ref : owned; }
    static Value Of(const json* p)
    {
        Value v;
        v.present = true;
        v.ref = p;
        return v;
    }
    static Value Own(json j)
    {
        Value v;
        v.present = true;
        v.owned = std::move(j);
        return v;
    }
};

// -1, 0 or 1; integers compare exactly, everything else as doubles.
int CompareNumbers(const json& a, const json& b)
{
    // is_number_integer is also true for unsigned values. The mixed case is ordinary: nlohmann's
    // parser stores non-negative integers as unsigned, while ParseNumber produces signed ones.
    if (a.is_number_integer() && b.is_number_integer())
    {
        const bool au = a.is_number_unsigned(), bu = b.is_number_unsigned();
        if (au && bu)
        {
            const uint64_t x = a.get<uint64_t>(), y = b.get<uint64_t>();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        if (!au && !bu)
        {
            const int64_t x = a.get<int64_t>(), y = b.get<int64_t>();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        // One unsigned (beyond int64 or not) and one signed.
        if (au)
        {
            const int64_t y = b.get<int64_t>();
            // The sign is settled before the cast. Cast to uint64_t, -1 would become
            // 18446744073709551615 and compare equal to that number.
            if (y < 0)
                return 1;
            const uint64_t x = a.get<uint64_t>();
            return x < static_cast<uint64_t>(y) ? -1 : (x > static_cast<uint64_t>(y) ? 1 : 0);
        }
        const int64_t x = a.get<int64_t>();
        if (x < 0)
            return -1;
        const uint64_t y = b.get<uint64_t>();
        return static_cast<uint64_t>(x) < y ? -1 : (static_cast<uint64_t>(x) > y ? 1 : 0);
    }
    // Reached when at least one side is a floating-point number, so 1 and 1.0 are equal.
    const double x = a.get<double>(), y = b.get<double>();
    return x < y ? -1 : (x > y ? 1 : 0);
}

size_t CountCodePoints(const std::string& s)
{
    size_t n = 0;
    for (unsigned char c : s)
    {
        // Continuation bytes have the form 10xxxxxx and are skipped, so each character counts
        // once, at its lead byte: a two-byte "é" has length 1.
        if ((c & 0xC0) != 0x80)
            ++n;
    }
    return n;
}

// Applies a checked Query to one document. Run turns a list of nodes into the next, segment by
// segment; filters evaluate their expression for each candidate and call Run again for the queries
// in it. Nodes are pointers into the document, never copies, and all nested runs count against the
// same work budget.
class Evaluator
{
public:
    explicit Evaluator(const json& root) : m_root(root) {}

    void Run(const Query& q, const json& current, std::vector<const json*>& out)
    {
        // Both lists are local because Run is re-entered through filters while an outer Run is
        // still using its own.
        std::vector<const json*> nodes{q.absolute ? &m_root : &current};
        std::vector<const json*> next;
        for (const Segment& seg : q.segments)
        {
            next.clear();
            ApplySegment(seg, nodes, next);
            nodes.swap(next);
            if (nodes.empty())
                break;
        }
        // Replaces whatever out held. If the work limit is hit earlier, out is left as it was.
        out = std::move(nodes);
    }

private:
    // Counts work before it is done and ends the whole evaluation by an exception, however deep in
    // nested filters it happens.
    void Tick(uint64_t n = 1)
    {
        m_work += n;
        if (m_work > kWorkLimit)
            throw WorkLimitReached{};
    }

    // Appends to out what the selectors find on each input node. For "..", the selectors run on
    // the node itself too, not only on what lies below it.
    void ApplySegment(const Segment& seg, const std::vector<const json*>& in, std::vector<const json*>& out)
    {
        if (!seg.descendant)
        {
            for (const json* node : in)
                ApplySelectors(seg, *node, out);
            return;
        }
        // The node and its descendants in document order, without recursion,
        // so deep documents cannot exhaust the stack.
        std::vector<const json*> stack;
        for (const json* node : in)
        {
            stack.push_back(node);
            while (!stack.empty())
            {
                const json* n = stack.back();
                stack.pop_back();
                Tick();
                ApplySelectors(seg, *n, out);
                if (n->is_array() || n->is_object())
                {
                    // Children are pushed last to first so that the first is popped first. For
                    // [[1], 2] the visits are the array, [1], 1 and then 2, which is document
                    // order.
                    for (auto it = n->crbegin(); it != n->crend(); ++it)
                        stack.push_back(&*it);
                }
            }
        }
    }

    void ApplySelectors(const Segment& seg, const json& node, std::vector<const json*>& out)
    {
        for (const Selector& sel : seg.selectors)
            ApplySelector(sel, node, out);
    }

    void Push(std::vector<const json*>& out, const json* p)
    {
        Tick();
        out.push_back(p);
    }

    // The node must be an array. Negative indexes count from the end: with 3 elements, -1 becomes
    // 2, while -4 becomes -1 and selects nothing.
    void SelectIndex(const json& node, int64_t index, std::vector<const json*>& out)
    {
        const int64_t len = static_cast<int64_t>(node.size());
        const int64_t i = index < 0 ? index + len : index;
        if (i >= 0 && i < len)
            Push(out, &node[static_cast<size_t>(i)]);
    }

    // A selector that does not fit the node's type selects nothing and is no error: a name on an
    // array, an index on an object, anything on a number.
    void ApplySelector(const Selector& sel, const json& node, std::vector<const json*>& out)
    {
        switch (sel.kind)
        {
        case Selector::Name:
            if (node.is_object())
            {
                const auto it = node.find(sel.name);
                if (it != node.end())
                    Push(out, &*it);
            }
            break;
        case Selector::NameOrIndex:
            if (node.is_object())
            {
                const auto it = node.find(sel.name);
                if (it != node.end())
                    Push(out, &*it);
            }
            else if (node.is_array() && sel.indexValid)
                SelectIndex(node, sel.index, out);
            break;
        case Selector::Index:
            if (node.is_array())
                SelectIndex(node, sel.index, out);
            break;
        case Selector::Wildcard:
            if (node.is_array() || node.is_object())
            {
                for (auto it = node.cbegin(); it != node.cend(); ++it)
                    Push(out, &*it);
            }
            break;
        case Selector::Slice:
            if (node.is_array())
                ApplySlice(sel, node, out);
            break;
        case Selector::Filter:
            if (node.is_array() || node.is_object())
            {
                for (auto it = node.cbegin(); it != node.cend(); ++it)
                {
                    // Charges for each candidate, also for those the filter rejects; Push charges
                    // only for hits.
                    Tick();
                    if (EvalLogical(*sel.filter, *it))
                        Push(out, &*it);
                }
            }
            break;
        }
    }

    // Turns the bounds into positions, clamps them to the array and walks from start to end, with
    // end excluded. With 5 elements, [1:5:2] gives positions 1 and 3, and [-2:] gives 3 and 4.
    void ApplySlice(const Selector& sel, const json& node, std::vector<const json*>& out)
    {
        const int64_t len = static_cast<int64_t>(node.size());
        const int64_t step = sel.step;
        // A step of 0 would never reach the end; it selects nothing.
        if (step == 0)
            return;
        const int64_t start = sel.hasStart ? sel.start : (step > 0 ? 0 : len - 1);
        // Going backwards, the excluded end has to lie before position 0. It cannot be written as
        // -1, which means the last element, so -len - 1 is used: with 3 elements, -4 normalizes to
        // -1 and [::-1] yields 2, 1, 0.
        const int64_t end = sel.hasEnd ? sel.end : (step > 0 ? len : -len - 1);
        const auto normalize = [len](int64_t i) { return i >= 0 ? i : len + i; };
        const int64_t nStart = normalize(start), nEnd = normalize(end);
        if (step > 0)
        {
            const int64_t lower = std::min(std::max(nStart, int64_t(0)), len);
            const int64_t upper = std::min(std::max(nEnd, int64_t(0)), len);
            for (int64_t i = lower; i < upper; i += step)
                Push(out, &node[static_cast<size_t>(i)]);
        }
        else
        {
            // The clamp reaches down to -1 here, the excluded position before the first element.
            // For an empty array both bounds become -1 and the loop does not run.
            const int64_t upper = std::min(std::max(nStart, int64_t(-1)), len - 1);
            const int64_t lower = std::min(std::max(nEnd, int64_t(-1)), len - 1);
            for (int64_t i = upper; lower < i; i += step)
                Push(out, &node[static_cast<size_t>(i)]);
        }
    }

    std::vector<const json*> EvalNodes(const Expr& e, const json& current)
    {
        std::vector<const json*> nodes;
        if (e.kind == Expr::QueryTest)
            Run(*e.query, current, nodes);
        return nodes;
    }

    // Evaluates a condition for one candidate node. Or and And stop at the first operand that
    // decides, so later operands may never be evaluated.
    bool EvalLogical(const Expr& e, const json& current)
    {
        switch (e.kind)
        {
        case Expr::Or:
            for (const ExprPtr& k : e.kids)
            {
                if (EvalLogical(*k, current))
                    return true;
            }
            return false;
        case Expr::And:
            for (const ExprPtr& k : e.kids)
            {
                if (!EvalLogical(*k, current))
                    return false;
            }
            return true;
        case Expr::Not:
            return !EvalLogical(*e.kids[0], current);
        case Expr::Compare:
            return Compare(e.op, EvalValue(*e.kids[0], current), EvalValue(*e.kids[1], current));
        case Expr::QueryTest:
            // Tests existence, not truth: @.a holds for {"a": false} and {"a": null} as well.
            return !EvalNodes(e, current).empty();
        case Expr::Call:
            return CallLogical(e, current);
        case Expr::Literal:
            break;
        }
        return false;
    }

    // Gives one value or nothing. The result may point into the document or the query tree, so no
    // JSON is copied for literals and member values.
    Value EvalValue(const Expr& e, const json& current)
    {
        switch (e.kind)
        {
        case Expr::Literal:
            return Value::Of(&e.literal);
        case Expr::QueryTest:
        {
            const std::vector<const json*> nodes = EvalNodes(e, current);
            // The checks let only singular queries come here, so the list has one node or none;
            // none becomes "nothing", not null.
            return nodes.size() == 1 ? Value::Of(nodes[0]) : Value();
        }
        case Expr::Call:
            return CallValue(e, current);
        default:
            return Value();
        }
    }

    Value CallValue(const Expr& e, const json& current)
    {
        switch (e.fn->fn)
        {
        case Fn::Length:
        {
            const Value v = EvalValue(*e.kids[0], current);
            if (!v.present)
                return Value();
            const json& j = v.Get();
            if (j.is_string())
                return Value::Own(
                    json(static_cast<uint64_t>(CountCodePoints(j.get_ref<const std::string&>()))));
            if (j.is_array() || j.is_object())
                return Value::Own(json(static_cast<uint64_t>(j.size())));
            return Value();
        }
        case Fn::Count:
            // Counts nodes as Run returns them, duplicates included. No nodes give 0, which is a
            // value, unlike the "nothing" that length() returns for a missing argument.
            return Value::Own(json(static_cast<uint64_t>(EvalNodes(*e.kids[0], current).size())));
        case Fn::Value:
        {
            const std::vector<const json*> nodes = EvalNodes(*e.kids[0], current);
            // value() accepts queries that are not singular, so several nodes are possible here;
            // like none at all, they give "nothing".
            return nodes.size() == 1 ? Value::Of(nodes[0]) : Value();
        }
        default:
            return Value();
        }
    }

    bool CallLogical(const Expr& e, const json& current)
    {
        if (e.fn->fn != Fn::Match && e.fn->fn != Fn::Search)
            return false;
        const Value subject = EvalValue(*e.kids[0], current);
        const Value pattern = EvalValue(*e.kids[1], current);
        // A missing or non-string argument makes the function false instead of failing the query.
        if (!subject.present || !pattern.present || !subject.Get().is_string() || !pattern.Get().is_string())
            return false;
        const std::string& text = subject.Get().get_ref<const std::string&>();
        // Charges roughly by subject length before searching: a text of 6400 bytes costs 101
        // units. The matching itself is limited separately by m_regexLimit.
        Tick(text.size() / 64 + 1);
        const IRegexp& re = Regex(pattern.Get().get_ref<const std::string&>());
        const bool found = e.fn->fn == Fn::Match ? re.Matches(text) : re.Search(text);
        // A search stopped at the work limit tells nothing: the query is too costly.
        if (m_regexLimit.Reached())
            throw WorkLimitReached{};
        return found;
    }

    // Compiles each pattern once while it stays in the cache; invalid ones are kept too, as
    // objects that match nothing. The reference is good only until the next call, because a new
    // pattern arriving at a full cache removes all entries.
    const IRegexp& Regex(const std::string& pattern)
    {
        auto it = m_regexes.find(pattern);
        if (it != m_regexes.end())
            return *it->second;
        if (m_regexes.size() >= kRegexCacheSize)
            m_regexes.clear();
        return *m_regexes.emplace(pattern, std::make_unique<IRegexp>(pattern)).first->second;
    }

    // Deep equality with numbers compared by value, without recursion.
    bool Equal(const json& a, const json& b)
    {
        std::vector<std::pair<const json*, const json*>> stack{{&a, &b}};
        while (!stack.empty())
        {
            const json& x = *stack.back().first;
            const json& y = *stack.back().second;
            stack.pop_back();
            Tick();
            // Has to come before the type comparison: a signed, an unsigned and a floating-point
            // number have different types in nlohmann's json, yet may be equal.
            if (x.is_number() && y.is_number())
            {
                if (CompareNumbers(x, y) != 0)
                    return false;
                continue;
            }
            if (x.type() != y.type())
                return false;
            switch (x.type())
            {
            case json::value_t::array:
                if (x.size() != y.size())
                    return false;
                for (size_t i = 0; i < x.size(); ++i)
                    stack.emplace_back(&x[i], &y[i]);
                break;
            case json::value_t::object:
                // With equal sizes it is enough to find each key of x in y, because then y has no
                // room for another.
                if (x.size() != y.size())
                    return false;
                for (auto it = x.cbegin(); it != x.cend(); ++it)
                {
                    const auto other = y.find(it.key());
                    if (other == y.end())
                        return false;
                    stack.emplace_back(&*it, &*other);
                }
                break;
            default:
                // Only values without children remain, so this comparison cannot recurse.
                if (x != y)
                    return false;
            }
        }
        return true;
    }

    // Defined for two numbers or two strings; any other pair is not ordered and gives false in
    // both directions.
    bool Less(const Value& a, const Value& b)
    {
        if (!a.present || !b.present)
            return false;
        const json& x = a.Get();
        const json& y = b.Get();
        if (x.is_number() && y.is_number())
            return CompareNumbers(x, y) < 0;
        // std::string compares bytes as unsigned values, which for UTF-8 is the order of the code
        // points.
        if (x.is_string() && y.is_string())
            return x.get_ref<const std::string&>() < y.get_ref<const std::string&>();
        return false;
    }

    // Two missing values are equal, so @.x == @.y holds when neither member exists. A missing
    // value and null are different.
    bool Same(const Value& a, const Value& b)
    {
        if (!a.present || !b.present)
            return a.present == b.present;
        return Equal(a.Get(), b.Get());
    }

    // Only Ne is a plain negation. Le and Ge are built from Less or Same, since negating Less
    // would make "a" >= 1 true: strings and numbers are not ordered, so Less is false both ways.
    bool Compare(CmpOp op, const Value& a, const Value& b)
    {
        switch (op)
        {
        case CmpOp::Eq:
            return Same(a, b);
        case CmpOp::Ne:
            return !Same(a, b);
        case CmpOp::Lt:
            return Less(a, b);
        case CmpOp::Le:
            return Less(a, b) || Same(a, b);
        case CmpOp::Gt:
            return Less(b, a);
        case CmpOp::Ge:
            return Less(b, a) || Same(a, b);
        }
        return false;
    }

    // A reference, and results point into it, so the document must neither change nor go away
    // while they are used.
    const json& m_root;
    uint64_t m_work = 0;
    std::unordered_map<std::string, std::unique_ptr<IRegexp>> m_regexes;
    // The searches of match() and search() share one work budget (the check's).
    RegExWorkLimit m_regexLimit;
};

} // namespace

const char* JsonPathErrorCategory()
{
    return "zelvanor/jsonpath";
}

// Parses the whole query before evaluating, so a syntax error costs no work on the document. The
// returned values point into doc, and the caller has to keep it alive and unchanged while using
// them.
JsonPathResult JsonPathQuery(const json& doc, const std::string& path)
{
    JsonPathResult result;
    try
    {
        Parser parser(path);
        // The evaluator keeps pointers to literals in this tree, so it has to live until Run is
        // finished.
        const Query query = parser.ParseRoot();
        Evaluator evaluator(doc);
        evaluator.Run(query, doc, result.values);
        // Reached only when neither parsing nor evaluation threw. On an error the values are
        // cleared, so no partial result gets out.
        result.ok = true;
    }
    catch (const ParseError& e)
    {
        result.values.clear();
        result.error.code = e.code;
        result.error.offset = e.offset;
        result.error.message = e.what + " at offset " + std::to_string(e.offset);
    }
    catch (const WorkLimitReached&)
    {
        result.values.clear();
        result.error.code = JSONPATH_TOO_COSTLY;
        // No place in the text is to blame, so the offset is the end of the query.
        result.error.offset = path.size();
        result.error.message = "Evaluation stopped: the query needs more work than allowed";
    }
    return result;
}

#include "ToolkitRegExSyntax.h"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <wx/regex.h>

namespace
{
// The letters of the embedded options, in the toolkit's order.
wxString OptionLetters(uint32_t options)
{
    wxString letters;
    if ((options & PCRE2_CASELESS) != 0)
        letters += 'i';
    if ((options & PCRE2_MULTILINE) != 0)
        letters += 'm';
    if ((options & PCRE2_DOTALL) != 0)
        letters += 's';
    if ((options & PCRE2_EXTENDED) != 0)
        letters += 'x';
    return letters;
}

// The directors at the start, then the leading embedded options of an
// advanced pattern (Tcl's letters, which select the syntax too); flags may
// change.
wxString ConvertMetasyntax(wxString expr, int& flags)
{
    const size_t prefix = 3;
    if (expr.length() > prefix && expr.StartsWith("***"))
    {
        switch (expr[prefix].GetValue())
        {
        case ':': // the rest is an advanced pattern
            flags &= ~wxRE_BASIC;
            flags |= wxRE_ADVANCED;
            expr.erase(0, prefix + 1);
            break;
        case '=': // the rest is literal text
            flags &= ~(wxRE_BASIC | wxRE_ADVANCED);
            expr.replace(0, prefix + 1, "\\Q");
            break;
        default: // an invalid director fails to compile as it stands
            break;
        }
    }

    if ((flags & wxRE_ADVANCED) == 0 || !expr.StartsWith("(?"))
        return expr;

    enum class Syntax
    {
        None,
        Basic,
        Extended,
        Literal
    } syntax = Syntax::None;
    wxString kept; // letters the toolkit does not know, handed on
    uint32_t on = 0;
    uint32_t off = 0;
    for (size_t i = 2; i < expr.length(); ++i)
    {
        const wxUniChar c = expr[i];
        if (c == ')')
        {
            kept += OptionLetters(on);
            if (off != 0)
                kept += "-" + OptionLetters(off);
            size_t afterOptions = 0;
            if (kept.empty())
                expr.erase(0, i + 1);
            else
            {
                expr.replace(2, i - 2, kept);
                afterOptions = kept.length() + 3; // "(?" letters ")"
            }
            flags &= ~wxRE_ADVANCED;
            switch (syntax)
            {
            case Syntax::None:
                flags |= wxRE_ADVANCED;
                break;
            case Syntax::Basic:
                flags |= wxRE_BASIC;
                break;
            case Syntax::Extended:
                break;
            case Syntax::Literal:
                expr.insert(afterOptions, "\\Q");
                break;
            }
            break;
        }
        // Groups and assertions such as "(?:" are no options.
        if (c < 'a' || c > 'z')
            break;
        switch (c.GetValue())
        {
        case 'b':
            syntax = Syntax::Basic;
            break;
        case 'e':
            syntax = Syntax::Extended;
            break;
        case 'q':
            syntax = Syntax::Literal;
            break;
        case 'm':
        case 'n':
            off &= ~PCRE2_MULTILINE;
            on |= PCRE2_MULTILINE;
            off |= PCRE2_DOTALL;
            break;
        case 'p':
            off |= PCRE2_DOTALL;
            break;
        case 'w':
            off &= ~(PCRE2_MULTILINE | PCRE2_DOTALL);
            on |= PCRE2_MULTILINE | PCRE2_DOTALL;
            break;
        case 'c':
            off |= PCRE2_CASELESS;
            break;
        case 't':
            off |= PCRE2_EXTENDED;
            break;
        case 's':
            off &= ~PCRE2_DOTALL;
            on |= PCRE2_DOTALL;
            break;
        case 'i':
            off &= ~PCRE2_CASELESS;
            on |= PCRE2_CASELESS;
            break;
        case 'x':
            off &= ~PCRE2_EXTENDED;
            on |= PCRE2_EXTENDED;
            break;
        default:
            kept += c;
            break;
        }
    }
    return expr;
}

// Tcl's word boundaries \m \M \y \Y of the advanced flavour.
wxString ConvertWordBoundaries(const wxString& expr)
{
    wxString out;
    out.reserve(expr.length());
    for (wxString::const_iterator it = expr.begin(), end = expr.end(); it != end; ++it)
    {
        if (*it == '\\')
        {
            ++it;
            if (it == end)
            {
                out += '\\';
                break;
            }
            const char* replacement = nullptr;
            switch ((*it).GetValue())
            {
            case 'm':
                replacement = "[[:<:]]";
                break;
            case 'M':
                replacement = "[[:>:]]";
                break;
            case 'y':
                replacement = "\\b";
                break;
            case 'Y':
                replacement = "\\B";
                break;
            }
            if (replacement != nullptr)
            {
                out += replacement;
                continue;
            }
            out += '\\';
        }
        out += *it;
    }
    return out;
}
} // namespace

ToolkitEnginePattern ToolkitEngineSyntax(const wxString& pattern, int compileFlags)
{
    int flags = compileFlags;
    ToolkitEnginePattern engine;
    engine.pattern = ConvertMetasyntax(pattern, flags);
    if ((flags & wxRE_BASIC) != 0)
        engine.pattern = wxRegEx::ConvertFromBasic(engine.pattern);
    else if ((flags & wxRE_ADVANCED) != 0)
        engine.pattern = ConvertWordBoundaries(engine.pattern);
    // The toolkit hands the pattern over as a C string.
    const size_t nul = engine.pattern.find(wxUniChar(0));
    if (nul != wxString::npos)
        engine.pattern.resize(nul);

    // UTF for the characters beyond ASCII, \uXXXX as the toolkit's earlier
    // engine took it; '.' matches a line break unless lines count.
    engine.options = PCRE2_UTF | PCRE2_ALT_BSUX;
    engine.options |= (flags & wxRE_NEWLINE) != 0 ? PCRE2_MULTILINE : PCRE2_DOTALL;
    if ((flags & wxRE_ICASE) != 0)
        engine.options |= PCRE2_CASELESS;
    return engine;
}

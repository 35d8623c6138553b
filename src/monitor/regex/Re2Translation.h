// Whether RE2 runs a pattern of the toolkit's engine with the engine's own
// results, and the pattern that does so in RE2's syntax.
//
// The pattern is read as PCRE2 reads it (the syntax and options that
// ToolkitEngineSyntax gives, with PCRE2_UTF and PCRE2_ALT_BSUX) and written
// again with every meaning spelt out: the flags of each item, the classes as
// the engine fills them (\s holds the vertical tab, \w and the POSIX classes
// know ASCII only and no other case, [[:lower:]] without case is
// [[:alpha:]]), the ends of the text and of lines as the engine takes them.
// What RE2 cannot express leaves the pattern untranslated, with the reason:
// back references, lookaround, atomic and possessive groups, recursion,
// conditionals, \K, \G, \R, Unicode properties, verbs, counts above 1,000,
// the end of the text before a final line break followed by more pattern or
// repeated,
// and the match options NOTBOL and NOTEOL where the pattern has ^ or $.
//
// Some differences are left for the matcher to mend at run time, since RE2
// has no way to write them:
// - the end of the text before a final line break ($, \Z) is written as an
//   optional line break and the end, in a group of its own: a match that
//   took the line break ends before it (the group says so);
// - a line start (^ with multiline) matches at the very end of a text that
//   ends with a line break in RE2, not in the engine: only a match that ends
//   there can have used it (LineStartAtEnd);
// - a repeat without a limit whose body can match nothing ends in the engine
//   at its first pass that matched nothing, where RE2 tries the body's other
//   ways on (and keeps the groups of the pass before): such a repeat is
//   written out in the engine's order of ways, the body's ways before its
//   first one that takes nothing repeated, then that one, which ends it
//   (its groups a copy each, the copy set last holding the group); where an
//   assertion decides that first way, or the body holds such a repeat of
//   its own, both engines find a match at the same place but may end it
//   otherwise, and each match is taken from the engine where RE2 found it
//   (MatchFromEngine). With a limit, both engines try the same ways;
// - RE2 reads UTF-8 byte by byte, and \B holds between the bytes of one
//   character: a match of a pattern with \B may begin inside a character,
//   where the engine has no position (MayBeginInsideCharacter).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

class Re2Translation
{
public:
    // compileOptions and matchOptions as PCRE2 takes them.
    Re2Translation(const wxString& enginePattern, uint32_t compileOptions, uint32_t matchOptions);

    // RE2 gives the engine's results with Pattern().
    bool IsTranslated() const { return m_translated; }
    // In RE2's syntax, UTF-8, for RE2 with its default options.
    const std::string& Pattern() const { return m_pattern; }
    // The engine's pattern with a callout (?C) at its start, before each
    // branch of an alternation and after each repeat of a varying count:
    // where a backtracking search over it steps, and nowhere else.
    const wxString& TrialPattern() const { return m_trialPattern; }
    // Why the pattern stays with the engine (empty when translated).
    const wxString& Reason() const { return m_reason; }

    // For each of RE2's groups (index 0 is RE2's group 1) the engine's group
    // number, or 0 for a group of the end of the text before a final line
    // break. An engine's group may have several copies in a repeat written
    // out.
    const std::vector<size_t>& Groups() const { return m_groups; }
    // The engine's groups (without the whole match).
    size_t EngineGroupCount() const { return m_engineGroups; }
    bool HasEndGroups() const { return m_endGroups; }
    bool LineStartAtEnd() const { return m_lineStartAtEnd; }
    bool MatchFromEngine() const { return m_matchFromEngine; }
    bool MayBeginInsideCharacter() const { return m_insideCharacter; }

private:
    bool m_translated = false;
    std::string m_pattern;
    wxString m_trialPattern;
    wxString m_reason;
    std::vector<size_t> m_groups;
    size_t m_engineGroups = 0;
    bool m_endGroups = false;
    bool m_lineStartAtEnd = false;
    bool m_matchFromEngine = false;
    bool m_insideCharacter = false;
};

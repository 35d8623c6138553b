#include "TextFunctions.h"

#include <algorithm>
#include <string>
#include <vector>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/regex.h>
#include <wx/thread.h>

#include "AppConfigManager.h"
#include "LogManager.h"
#include "RegExScanner.h"
#include "RegExWorkLimit.h"

namespace
{
// One token of a replacement text: literal text, or the text of a group.
struct ReplacementToken
{
    wxString literal;
    size_t group = wxString::npos;
};

// Keeps the toolkit's log messages of the current thread for the span of a
// scope instead of showing them.
class LogCollector : public wxLog
{
public:
    LogCollector() : m_main(wxThread::IsMain()), m_wasEnabled(wxLog::EnableLogging(true))
    {
        m_previous = m_main ? wxLog::SetActiveTarget(this) : wxLog::SetThreadActiveTarget(this);
    }
    ~LogCollector() override
    {
        wxLog::EnableLogging(m_wasEnabled);
        if (m_main)
            wxLog::SetActiveTarget(m_previous);
        else
            wxLog::SetThreadActiveTarget(m_previous);
    }
    LogCollector(const LogCollector&) = delete;
    LogCollector& operator=(const LogCollector&) = delete;

    const wxString& Text() const { return m_text; }

protected:
    void DoLogTextAtLevel(wxLogLevel /*level*/, const wxString& msg) override
    {
        if (!m_text.empty())
            m_text += '\n';
        m_text += msg;
    }

private:
    bool m_main;
    bool m_wasEnabled;
    wxLog* m_previous = nullptr;
    wxString m_text;
};

// The toolkit's replacement syntax. A trailing lone backslash stays a
// backslash. False when a back reference names a group beyond maxGroup.
bool ParseReplacement(const wxString& replacement, size_t maxGroup, std::vector<ReplacementToken>& tokens)
{
    tokens.clear();
    wxString literal;
    auto flushLiteral = [&]()
    {
        if (!literal.empty())
        {
            tokens.push_back(ReplacementToken{literal, wxString::npos});
            literal.clear();
        }
    };
    const size_t n = replacement.length();
    for (size_t i = 0; i < n; ++i)
    {
        const wxUniChar c = replacement[i];
        if (c == '&')
        {
            flushLiteral();
            tokens.push_back(ReplacementToken{wxString(), 0});
        }
        else if (c == '\\' && i + 1 < n)
        {
            const wxUniChar next = replacement[i + 1];
            if (next >= '0' && next <= '9')
            {
                size_t group = 0;
                size_t j = i + 1;
                for (; j < n && replacement[j] >= '0' && replacement[j] <= '9'; ++j)
                {
                    group = group * 10 + static_cast<size_t>(replacement[j].GetValue() - '0');
                    if (group > maxGroup)
                        return false;
                }
                flushLiteral();
                tokens.push_back(ReplacementToken{wxString(), group});
                i = j - 1;
            }
            else
            {
                literal += next;
                ++i;
            }
        }
        else
            literal += c;
    }
    flushLiteral();
    return true;
}

// The text of one part of a match; empty for a group that took no part.
wxString PartText(const wxString& content, const RegExSpan& part)
{
    return part.start == wxString::npos ? wxString() : content.Mid(part.start, part.length);
}

void AppendReplacement(wxString& out, const wxString& content, const std::vector<ReplacementToken>& tokens,
                       const std::vector<RegExSpan>& parts)
{
    for (const ReplacementToken& token : tokens)
    {
        if (token.group == wxString::npos)
            out += token.literal;
        else if (token.group < parts.size() && parts[token.group].start != wxString::npos)
            out.append(content, parts[token.group].start, parts[token.group].length);
    }
}
} // namespace

RegExOptions RegExOptions::FromSettings()
{
    AppConfigManager* settings = AppConfigManager::Instance();
    RegExOptions options;
    options.compileFlags = settings->GetRegExCompileFlags();
    options.matchFlags = settings->GetRegExMatchFlags();
    options.debugContentFilter = settings->GetDebugContentFilter();
    return options;
}

wxString RegExStoppedError(const wxString& expression)
{
    const RegExWorkLimit limit;
    if (limit.Reason() == RegExWorkLimit::STOPPED_MEMORY)
        return wxString::Format(
            _("The regular expression '%s' was stopped: it needs more memory than a text of "
              "this length allows."),
            expression);
    return wxString::Format(
        _("The regular expression '%s' was stopped: it needs more work than a text of this length allows."),
        expression);
}

wxString RegExReasonBeside(const wxString& reason, const wxString& expression)
{
    return reason == RegExStoppedError(expression) ? RegExStoppedReason() : reason;
}

wxString RegExStoppedReason()
{
    const RegExWorkLimit limit;
    if (limit.Reason() == RegExWorkLimit::STOPPED_MEMORY)
        return _("The search was stopped: it needs more memory than a text of this length allows.");
    return _("The search was stopped: it needs more work than a text of this length allows.");
}

wxString RegExCompileError(const wxString& pattern, const RegExOptions& options)
{
    LogCollector collector;
    wxRegEx regex;
    if (regex.Compile(pattern, options.compileFlags))
        return wxString();
    if (collector.Text().empty())
        return _("Regular expression is not valid (and cannot be compiled).");
    return collector.Text();
}

bool SelectByRegEx(const wxString& content, const wxString& pattern, wxString& result, size_t& start,
                   size_t& length, wxString& error)
{
    return SelectByRegEx(content, pattern, result, start, length, error, RegExOptions::FromSettings());
}

int ReplaceByRegEx(wxString& content, const wxString& pattern, const wxString& replacement)
{
    return ReplaceByRegEx(content, pattern, replacement, RegExOptions::FromSettings());
}

int FilterByRegEx(wxString& content, const wxString& pattern, bool lineByLine, bool keepOnMatch)
{
    return FilterByRegEx(content, pattern, lineByLine, keepOnMatch, RegExOptions::FromSettings());
}

bool SelectByRegEx(const wxString& content, const wxString& pattern, wxString& result, size_t& start,
                   size_t& length, wxString& error, const RegExOptions& options)
{
    result.clear();
    if (pattern.empty())
        return false;

    wxLogNull noToolkitLog;
    RegExScanner scanner(pattern, options.compileFlags, options.matchFlags);
    if (!scanner.IsValid())
    {
        error = _("Regular expression is not valid (and cannot be compiled).");
        return false;
    }
    // The value is the whole match or the only group; the parts of a
    // multiple match are read only for the debugging lines.
    if (!options.debugContentFilter)
        scanner.WantParts(std::min<size_t>(scanner.GetPartCount(), 2));
    std::vector<RegExSpan> parts;
    if (!scanner.Start(content, parts))
    {
        error = scanner.Stopped()
                    ? RegExStoppedError(pattern)
                    : _("Regular expression is not applicable for the selected content (no matches found).");
        return false;
    }

    const size_t count = parts.size();
    if (count >= 3)
    {
        error = wxString::Format(_("Regular expression is valid but has multiple (%lu) matches for the "
                                   "selected content (instead of exactly one)."),
                                 static_cast<unsigned long>(count));
        if (options.debugContentFilter)
        {
            for (size_t i = 0; i < count; ++i)
                LogManager::Instance()->AddLog(
                    wxString::Format("RegEx #%lu/%lu: '%s'", static_cast<unsigned long>(i + 1),
                                     static_cast<unsigned long>(count), PartText(content, parts[i])),
                    LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_QUEUING);
        }
        return false;
    }

    // A group that took no part has no position.
    const RegExSpan selected = count == 0 ? RegExSpan() : parts[count == 2 ? 1 : 0];
    if (selected.start == wxString::npos || selected.length == 0 ||
        selected.start + selected.length > content.length())
    {
        error =
            _("Regular expression: Error obtaining result / match: Result is empty or has invalid index.");
        return false;
    }
    result = content.Mid(selected.start, selected.length);
    start = selected.start;
    length = selected.length;
    if (options.debugContentFilter)
        LogManager::Instance()->AddLog(
            wxString::Format("RegEx: [query: '%s'][result: '%s'](index: %lu, length: %lu)", pattern, result,
                             static_cast<unsigned long>(start), static_cast<unsigned long>(length)),
            LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_QUEUING);
    return true;
}

int ReplaceByRegEx(wxString& content, const wxString& pattern, const wxString& replacement,
                   const RegExOptions& options)
{
    if (pattern.empty())
        return 0;

    wxLogNull noToolkitLog;
    RegExScanner scanner(pattern, options.compileFlags, options.matchFlags);
    if (!scanner.IsValid())
        return 0;
    // A back reference to a missing group is an error of the toolkit's
    // replacement (it asserts); the content stays as it is.
    std::vector<ReplacementToken> tokens;
    if (scanner.GetPartCount() == 0 || !ParseReplacement(replacement, scanner.GetPartCount() - 1, tokens))
        return 0;
    // Only the groups the replacement names are read.
    size_t wanted = 1;
    for (const ReplacementToken& token : tokens)
        if (token.group != wxString::npos)
            wanted = std::max(wanted, token.group + 1);
    scanner.WantParts(wanted);

    std::vector<RegExSpan> parts;
    if (!scanner.Start(content, parts))
        return 0;

    const size_t size = content.length();
    wxString out;
    out.reserve(size);
    size_t copied = 0; // content before this position is in out
    int count = 0;
    for (;;)
    {
        const size_t matchStart = parts[0].start;
        const size_t matchEnd = matchStart + parts[0].length;
        if (matchStart == wxString::npos || matchStart < copied || matchEnd > size)
            break;
        out.append(content, copied, matchStart - copied);
        AppendReplacement(out, content, tokens, parts);
        ++count;

        size_t next = matchEnd;
        if (matchEnd == matchStart)
        {
            // A match of nothing: keep the next character and search after it.
            if (matchStart < size)
                out += content[matchStart];
            next = matchStart + 1;
        }
        copied = next;
        if (next > size || !scanner.Find(content, next, parts))
            break;
    }
    // Stopped at the work limit: the content stays as it was, not replaced
    // in part.
    if (count == 0 || scanner.Stopped())
        return 0;
    if (copied < size)
        out.append(content, copied, wxString::npos);
    content.swap(out);
    return count;
}

int FilterByRegEx(wxString& content, const wxString& pattern, bool lineByLine, bool keepOnMatch,
                  const RegExOptions& options)
{
    if (pattern.empty())
        return 0;

    wxLogNull noToolkitLog;
    RegExScanner scanner(pattern, options.compileFlags, options.matchFlags);
    if (!scanner.IsValid())
        return 0;

    wxString out;
    int lines = 0;
    if (lineByLine)
    {
        const size_t size = content.length();
        // Never longer than the content and a line break: one buffer, whose
        // pages are taken only as lines are written.
        out.reserve(size + 1);
        size_t pos = 0;
        while (pos < size)
        {
            size_t end = content.find_first_of("\r\n", pos);
            if (end == wxString::npos)
                end = size;
            // Each line is a text of its own.
            if (end > pos && scanner.Matches(content, pos, end - pos) == keepOnMatch)
            {
                out.append(content, pos, end - pos);
                out += '\n';
                ++lines;
            }
            pos = end + 1;
        }
    }
    else
    {
        std::vector<RegExSpan> parts;
        if (scanner.Start(content, parts))
        {
            for (const RegExSpan& part : parts)
            {
                // A group that took no part writes an empty line.
                out += PartText(content, part);
                out += '\n';
                ++lines;
            }
        }
    }
    // Stopped at the work limit: the content stays as it was.
    if (scanner.Stopped())
        return 0;
    content.swap(out);
    return lines;
}

void NormaliseWhitespace(wxString& text, bool joinLines)
{
    // Each pass gives what repeating its rule until nothing changes would.
    // A pass never lengthens the text, so each writes over the text it reads
    // (n <= i): one buffer for all of them.
    std::wstring s = text.ToStdWstring();
    wchar_t* const p = s.empty() ? nullptr : &s[0];
    size_t size = s.size();
    size_t n = 0;

    // TAB to blank, CR to LF, runs of blanks to one blank.
    for (size_t i = 0; i < size; ++i)
    {
        wchar_t c = p[i];
        if (c == L'\t')
            c = L' ';
        else if (c == L'\r')
            c = L'\n';
        if (c == L' ' && n > 0 && p[n - 1] == L' ')
            continue;
        p[n++] = c;
    }
    size = n;
    n = 0;

    // No blank before an LF.
    for (size_t i = 0; i < size; ++i)
    {
        const wchar_t c = p[i];
        if (c == L'\n')
            while (n > 0 && p[n - 1] == L' ')
                --n;
        p[n++] = c;
    }
    size = n;
    n = 0;

    // No blank after an LF, and no empty lines.
    for (size_t i = 0; i < size; ++i)
    {
        const wchar_t c = p[i];
        if ((c == L' ' || c == L'\n') && n > 0 && p[n - 1] == L'\n')
            continue;
        p[n++] = c;
    }

    while (n > 0 && p[n - 1] == L'\n')
        --n;
    s.resize(n);
    if (joinLines)
        for (wchar_t& c : s)
            if (c == L'\n')
                c = L' ';
    text = wxString(s);
}

void CleanupText(wxString& text, bool removeBlanks)
{
    wxString out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        const wxUniChar c = *it;
        if (c == '\n')
            continue;
        out += c == '\t' ? wxUniChar(' ') : c;
    }
    out.Trim(true).Trim(false);
    if (removeBlanks)
    {
        wxString compact;
        compact.reserve(out.length());
        for (wxString::const_iterator it = out.begin(); it != out.end(); ++it)
            if (*it != ' ')
                compact += *it;
        out.swap(compact);
    }
    text.swap(out);
}

/*
 * Runs its tests from cheap to costly and returns the message of the first one that fails. The
 * patterns are counted first, so the tests after that can rely on a single pattern being set.
 */
#include "IgnoreEntryCheck.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/regex.h>

#include "IgnoreRuleChecks.h"

namespace
{
// Compiles a copy without trailing white space, so the caller's text stays as it was typed. The
// flags take part in the answer: a pattern may compile with one set of flags and fail with
// another.
bool Compiles(const wxString& pattern, int flags)
{
    // The editor shows its own message; the toolkit's would be a second one.
    wxLogNull noToolkitLog;
    wxString trimmed = pattern;
    trimmed.Trim(true);
    wxRegEx regEx;
    return regEx.Compile(trimmed, flags);
}
} // namespace

wxString IgnoreEntryError(const IgnoreEntry& entry, int regExCompileFlags)
{
    const bool from = IsIgnorePatternSet(entry.from);
    const bool search = IsIgnorePatternSet(entry.search);
    const bool regExSearch = IsIgnorePatternSet(entry.regExSearch);
    const bool regExFilter = IsIgnorePatternSet(entry.regExFilter);
    const int set = int(from) + int(search) + int(regExSearch) + int(regExFilter);
    if (set == 0)
        return _("Either an ignore/replace or \"RegEx\" must be setup (all are empty).");
    // With from and regExFilter both set the sum is 2, and the entry is refused here before either
    // is looked at.
    if (set > 1)
        return _("Multiple ignore/replace patterns and/or the \"RegEx\" are set.\nPlease setup only one of: "
                 "Ignore "
                 "or replace pattern; RegEx replace or RegEx filter.");
    // Disabled Keep boxes cannot be unticked, so their ticks must not
    // block OK; they are enabled whenever To is not empty.
    if (from && entry.keepEnabled && !IsIgnorePatternSet(entry.to))
    {
        // With keep at 0 a From text alone is complete; the values 1 to 3 are refused.
        switch (entry.keep)
        {
        case 1:
            return _("The ignore \"to\" string cannot be empty and \"from\" string kept.");
        case 2:
            return _("The ignore \"to\" string cannot be empty and \"to\" string kept.");
        case 3:
            return _("The ignore \"to\" string cannot be empty and \"from\" and \"to\" string kept.");
        default:
            break;
        }
    }
    if ((regExSearch && !Compiles(entry.regExSearch, regExCompileFlags)) ||
        (regExFilter && !Compiles(entry.regExFilter, regExCompileFlags)))
        return _("Regular expression is not valid (and cannot be compiled).");
    return wxString();
}

/*
 * Runs one search, replacement or filtering on a sample text and packs the outcome into a
 * RegExTrialResult. A non-empty pattern is compiled first, and a compile error ends the trial
 * before the engine function runs. Failed replace and filter trials return an empty result with
 * one reason.
 */
#include "RegExTrial.h"

#include <wx/intl.h>

#include "RegExWorkLimit.h"

namespace
{
// A pattern that does not compile fails with the toolkit's message.
bool Compiles(const wxString& pattern, const RegExOptions& options, RegExTrialResult& trial)
{
    trial.error = RegExCompileError(pattern, options);
    return trial.error.empty();
}
} // namespace

RegExTrialResult TryMatch(const wxString& input, const wxString& pattern, const RegExOptions& options)
{
    RegExTrialResult trial;
    // The engine gives no reason for an empty pattern.
    if (pattern.empty())
    {
        trial.error = _("Regular expression is empty.");
        return trial;
    }
    if (!Compiles(pattern, options, trial))
        return trial;
    // Only SelectByRegEx needs these; the position is not reported.
    size_t start = 0;
    size_t length = 0;
    trial.ok = SelectByRegEx(input, pattern, trial.result, start, length, trial.error, options);
    return trial;
}

RegExTrialResult TryReplace(const wxString& input, const wxString& pattern, const wxString& replacement,
                            const RegExOptions& options)
{
    RegExTrialResult trial;
    if (!pattern.empty() && !Compiles(pattern, options, trial))
        return trial;
    // Must exist before the engine runs, because Reached() is asked afterwards to tell a stopped
    // run from an ordinary failure.
    const RegExWorkLimit limit;
    trial.result = input;
    // Works in place on the copy. A count of 0 means failure, so the untouched input is cleared
    // below instead of passing as output.
    trial.ok = ReplaceByRegEx(trial.result, pattern, replacement, options) > 0;
    if (!trial.ok)
    {
        trial.result.clear();
        trial.error = limit.Reached() ? RegExStoppedError(pattern) : _("RegEx replace failed.");
    }
    return trial;
}

RegExTrialResult TryFilter(const wxString& input, const wxString& pattern, bool lineByLine, bool keepOnMatch,
                           const RegExOptions& options)
{
    RegExTrialResult trial;
    if (!pattern.empty() && !Compiles(pattern, options, trial))
        return trial;
    const RegExWorkLimit limit;
    trial.result = input;
    trial.ok = FilterByRegEx(trial.result, pattern, lineByLine, keepOnMatch, options) > 0;
    if (!trial.ok)
    {
        trial.result.clear();
        trial.error = limit.Reached() ? RegExStoppedError(pattern) : _("RegEx filter failed.");
    }
    return trial;
}

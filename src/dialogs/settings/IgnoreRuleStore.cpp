/*
 * Reads the numbered ignore rules into a list without gaps and writes such a list back. The
 * highest number found among the keys bounds the loading, so a gap does not end it. Each loaded
 * rule keeps its stored number as its origin, since its place in the list may differ. Storing
 * needs those origins, together with the hit counts read at loading, to find out what was counted
 * in the meantime.
 */
#include "IgnoreRuleStore.h"

#include <algorithm>
#include <set>

#include <wx/confbase.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/thread.h>

#include "AppConfigManager.h"
#include "LogManager.h"
#include "SettingKeys.h"
#include "SettingsWriter.h"

namespace K = SettingKeys;

namespace
{
// The number at the end of a rule key ("From12" gives 12), or 0.
long RuleNumberOf(const wxString& name)
{
    // The part before the number must match one of these names in full, so other entries of the
    // group do not raise the highest number. A new kind of rule key has to be added here to be
    // counted.
    static const std::set<wxString> prefixes = {
        "Type",        "From",       "To",          "Keep",          "RegEx",         "RegExReplace",
        "RegExFilter", "LineByLine", "KeepOnMatch", "ApplyForGroup", "CaseSensitive", "Groups"};
    // For "RegExReplace3" the walk back from the end stops at 12, which leaves the name
    // "RegExReplace" and the number 3.
    size_t digits = name.length();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    // No number, a leading zero, or more digits than a rule number has.
    if (digits == name.length() || name[digits] == '0' || name.length() - digits > 9)
        return 0;
    if (prefixes.count(name.Left(digits)) == 0)
        return 0;
    // At most nine digits get here, so the value stays below 1000000000 and fits a 32-bit long.
    long n = 0;
    for (size_t i = digits; i < name.length(); ++i)
        n = n * 10 + (name[i] - '0');
    return n;
}
} // namespace

long LastStoredIgnoreNumber(AppConfigManager& store)
{
    wxMutexLocker lock(store.GetMutex());
    wxConfigBase* config = store.GetConfig();
    if (config == nullptr)
        return 0;
    // The current path is state shared by all users of this config object, so it is put back
    // before the lock is released.
    const wxString old = config->GetPath();
    long last = 0;
    if (config->HasGroup(K::IgnoresGroup))
    {
        config->SetPath(K::IgnoresGroup);
        wxString name;
        long index = 0;
        // Entries come in no promised order and numbers may be missing, so all names are read and
        // the largest number is kept.
        for (bool more = config->GetFirstEntry(name, index); more; more = config->GetNextEntry(name, index))
            last = std::max(last, RuleNumberOf(name));
    }
    config->SetPath(old);
    return last;
}

// If the store refuses number 3 of 1 to 4, the rules are numbered 1, 2, 3, their origins are 1, 2,
// 4, and 3 is listed as skipped.
LoadedIgnoreRules LoadIgnoreRules(AppConfigManager& store)
{
    LoadedIgnoreRules loaded;
    const bool regExCaseSensitive = store.GetRegExCaseSensitive();
    const long last = LastStoredIgnoreNumber(store);
    for (long n = 1; n <= last; ++n)
    {
        IgnoreDefinition rule;
        int type = IGNORE_TYPE_NOT_SET;
        if (!store.GetIgnore(n, type, rule.from_search, rule.to_replace, rule.keep, rule.reg_ex,
                             rule.reg_ex_replace, rule.reg_ex_filter, rule.line_by_line, rule.keep_on_match,
                             rule.apply_for_group, rule.case_sensitive, rule.groups))
        {
            loaded.skipped.push_back(n);
            LogManager::Instance()->AddLog(
                wxString::Format(_("Ignore definition %ld in the settings is not valid and was left out."),
                                 n),
                LOG_LEVEL_YELLOW);
            continue;
        }
        // An unknown type is treated like a missing one and worked out from the patterns below.
        if (type < IGNORE_TYPE_FROM_TO || type > IGNORE_TYPE_REGEX_FILTER)
            type = IGNORE_TYPE_NOT_SET;
        if (type == IGNORE_TYPE_REGEX_REPLACE || type == IGNORE_TYPE_REGEX_FILTER)
            rule.case_sensitive = regExCaseSensitive;
        // The first pattern that is set decides. A plain text becomes a From-To rule, never a
        // replace rule, and a rule without patterns stays untyped.
        if (type == IGNORE_TYPE_NOT_SET)
        {
            if (!rule.from_search.empty())
                type = IGNORE_TYPE_FROM_TO;
            else if (!rule.reg_ex.empty())
                type = IGNORE_TYPE_REGEX_REPLACE;
            else if (!rule.reg_ex_filter.empty())
                type = IGNORE_TYPE_REGEX_FILTER;
        }
        rule.type = type;
        long hits = 0;
        rule.hit_count = store.GetIgnoreHitCount(n, hits) ? hits : 0;
        rule.number = static_cast<int>(loaded.rules.size() + 1);
        loaded.rules.push_back(rule);
        loaded.origins.push_back(n);
    }
    return loaded;
}

// A number whose count cannot be read gets no entry, which keeps "no count" apart from a count of
// 0.
std::map<long, long> StoredIgnoreHitCounts(AppConfigManager& store, long last)
{
    std::map<long, long> counts;
    for (long n = 1; n <= last; ++n)
    {
        long hits = 0;
        if (store.GetIgnoreHitCount(n, hits))
            counts[n] = hits;
    }
    return counts;
}

void StoreIgnoreRules(SettingsWriter& writer, AppConfigManager& store,
                      const std::vector<IgnoreDefinition>& rules, const std::vector<long>& origins,
                      const std::map<long, long>& loaded)
{
    // Held from reading the counts to the last write, so that no other holder of the mutex adds
    // hits in between. LastStoredIgnoreNumber locks it again on the same thread, so it has to be a
    // recursive mutex.
    wxMutexLocker lock(store.GetMutex());
    // The backend asks the log whether to trace each line it adds or drops;
    // for tens of thousands of keys the asking outweighs the writing.
    wxLogNull quiet;
    // Must come before the group is deleted, and while the stored numbers still match the origins.
    const std::map<long, long> now = StoredIgnoreHitCounts(store, LastStoredIgnoreNumber(store));
    writer.DeleteGroup(K::IgnoresGroup, {K::IgnoresDebug.key, K::IgnoresBeforeContentFilter.key,
                                         K::IgnoresAfterContentFilter.key});
    for (size_t i = 0; i < rules.size(); ++i)
    {
        const IgnoreDefinition& r = rules[i];
        const long n = static_cast<long>(i + 1);
        writer.Record(store.SetIgnore(n, r.type, r.from_search, r.to_replace, r.keep, r.reg_ex,
                                      r.reg_ex_replace, r.reg_ex_filter, r.line_by_line, r.keep_on_match,
                                      r.apply_for_group, r.case_sensitive, r.groups));
        long hits = r.hit_count;
        // A rule without an origin gets 0 and is written with its own hit count.
        const long origin = i < origins.size() ? origins[i] : 0;
        const auto stored = now.find(origin);
        const auto before = loaded.find(origin);
        // Loaded with 5 hits and now stored with 8, a rule gains 3: it is written with 8, or with
        // 3 if its count was set to 0 in the list. A stored count that is equal or lower changes
        // nothing.
        if (origin > 0 && stored != now.end() && before != loaded.end() && stored->second > before->second)
            hits += stored->second - before->second;
        writer.Record(store.SetIgnoreHitCount(n, hits));
    }
}

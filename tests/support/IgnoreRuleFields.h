// The fields of a global ignore rule, for comparing rules field by field.
#pragma once

#include "IgnoreDefinition.h"
#include "RecordFields.h"

// Ties a name to each listed member through a member pointer, so that a comparison can walk the
// table and say which field differs.
inline const RecordFields<IgnoreDefinition>& IgnoreRuleFields()
{
    // Built at the first call and shared by later ones. A member added to IgnoreDefinition takes
    // no part until it has a line here.
    static const RecordFields<IgnoreDefinition> fields = {
        Field("number", &IgnoreDefinition::number),
        Field("type", &IgnoreDefinition::type),
        Field("from_search", &IgnoreDefinition::from_search),
        Field("to_replace", &IgnoreDefinition::to_replace),
        Field("keep", &IgnoreDefinition::keep),
        Field("reg_ex", &IgnoreDefinition::reg_ex),
        Field("reg_ex_replace", &IgnoreDefinition::reg_ex_replace),
        Field("reg_ex_filter", &IgnoreDefinition::reg_ex_filter),
        Field("line_by_line", &IgnoreDefinition::line_by_line),
        Field("keep_on_match", &IgnoreDefinition::keep_on_match),
        Field("apply_for_group", &IgnoreDefinition::apply_for_group),
        Field("case_sensitive", &IgnoreDefinition::case_sensitive),
        Field("groups", &IgnoreDefinition::groups),
        Field("hit_count", &IgnoreDefinition::hit_count),
    };
    return fields;
}

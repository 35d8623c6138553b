// One global ignore or replace rule of the settings.
#pragma once

#include <wx/string.h>

enum IgnoreType
{
    IGNORE_TYPE_NOT_SET = -1,
    IGNORE_TYPE_FROM_TO = 0,
    IGNORE_TYPE_REPLACE = 1,
    IGNORE_TYPE_REGEX_REPLACE = 2,
    IGNORE_TYPE_REGEX_FILTER = 3
};

struct IgnoreDefinition
{
    int number = -1; // position n of the rule in the stored list
    int type = IGNORE_TYPE_NOT_SET;
    wxString from_search;
    wxString to_replace;
    int keep = 0; // bit 1 keeps the From text, bit 2 the To text
    wxString reg_ex;
    wxString reg_ex_replace;
    wxString reg_ex_filter;
    bool line_by_line = false;
    bool keep_on_match = true;
    bool apply_for_group = false;
    bool case_sensitive = true;
    wxString groups; // group names joined with "|"
    long hit_count = 0;
};

// The ignore rules CSV file ("Ignore.csv"): UTF-8, ";"-separated, a header
// line of the twelve column names, one record per rule. Cells that a
// spreadsheet would run as formulas are written with an apostrophe in front,
// and line breaks stay inside quoted cells; the import takes both back, so
// an export reads back as it was written.
#pragma once

#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

#include "IgnoreDefinition.h"

// The whole file, replaced in one step (a failed export leaves an earlier
// file as it was).
bool WriteIgnoreCsv(const wxString& path, const std::vector<IgnoreDefinition>& rules);

struct IgnoreCsvImport
{
    bool ok = false;
    // The file's rules in file order, numbered by their record (1 for the
    // first after the header), hit counts 0.
    std::vector<IgnoreDefinition> rules;
    // Every group name of the rules, sorted, each group once.
    wxArrayString groups;
    // Records without a pattern, or with more than one kind; not imported.
    int dropped = 0;
    // Why a file with readable content was refused, for the user; empty
    // when the file could not be read (the log tells why).
    wxString refusal;

    // The warning about dropped records; empty when none were dropped.
    wxString DroppedWarning() const;
};

// Reads the file and logs how that went. When ok is false the caller keeps
// its rules.
IgnoreCsvImport ReadIgnoreCsv(const wxString& path);

// The pattern and the compile options that the toolkit's wxRegEx hands to
// its engine (PCRE2) for a pattern and its wxRE_* flags: the directors
// "***:" and "***=", the leading embedded options and the Tcl word
// boundaries of the advanced flavour, and the basic flavour's syntax are
// rewritten as the toolkit rewrites them. The toolkit keeps these steps to
// itself, so they are repeated here; the program matches through PCRE2
// directly, with a bound on its work that the toolkit's matching cannot have.
#pragma once

#include <cstdint>

#include <wx/string.h>

struct ToolkitEnginePattern
{
    wxString pattern;     // in the engine's syntax
    uint32_t options = 0; // PCRE2 compile options
};

ToolkitEnginePattern ToolkitEngineSyntax(const wxString& pattern, int compileFlags);

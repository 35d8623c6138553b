// Command placeholders: the tags ("%addr", "%desc", "%content", "%new", ...,
// "%hostname", "%hostip") that commands on update, compare commands, external
// tools and the external editor hold, replaced by an item's values.
//
// Commands are started from argument vectors, never through a shell: a
// command line is split into program and arguments first, and each argument
// is then expanded on its own, so a value (an address, a description,
// downloaded content) stays inside the argument where its tag stands,
// whatever it holds. Expansion is one left-to-right pass over the template:
// text a tag inserts is never searched for tags again, and at each "%" the
// longest tag that matches wins ("%resp" before "%res"). There is no escape
// for a literal tag; text that is no tag is kept as it stands.
//
// Callers that start a command use ExpandCommandArgs and hand the vector to
// DesktopServices::Execute.
#pragma once

#include <functional>
#include <wx/arrstr.h>
#include <wx/string.h>

class ConfigItem;

// The program and its arguments: the command line split by the toolkit's
// Unix rules (blanks separate; single and double quotes and backslashes
// group and are removed), then every argument expanded by ExpandCommandText.
// The content folder is AppConfigManager::GetTempDir() (with its separator).
// An empty or blank command line gives no arguments: there is nothing to
// start. An argument whose value is empty stays, as an empty argument.
wxArrayString ExpandCommandArgs(const ConfigItem& item, const wxString& commandLine,
                                const wxString& contentFolder);

// One text with every tag replaced, the host tags included; the host name and
// address are looked up only when the text holds a host tag.
wxString ExpandCommandText(const ConfigItem& item, const wxString& text, const wxString& contentFolder);

// The item's tags only, in the same single pass; "%hostname" and "%hostip"
// stay as they stand. Use ExpandCommandText instead of this followed by
// ReplaceHostPlaceholders: that pair would search inserted values again.
wxString ExpandToolTags(const ConfigItem& item, const wxString& text, const wxString& contentFolder);

// The machine's full host name and the IPv4 address it resolves to (dotted
// decimal), and, when the command is not empty, every "%hostname" and
// "%hostip" in it replaced by them in one pass.
void ReplaceHostPlaceholders(wxString& hostName, wxString& hostAddress, wxString& command);

// Where the host name and address come from; the toolkit's lookup unless
// replaced (tests). Set it before any expansion runs.
using HostLookup = std::function<void(wxString& hostName, wxString& hostAddress)>;
void SetHostLookup(HostLookup lookup);

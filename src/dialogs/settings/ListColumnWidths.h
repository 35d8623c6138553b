// The column widths of the settings dialog's six lists, indexed by the
// dialog's ListKind, each a map from column index to width in pixels. The
// main window keeps one for the whole run (never stored in a file), so the
// widths last from one opening of the dialog to the next.
#pragma once

#include <map>
#include <vector>

using ListColumnWidths = std::vector<std::map<int, int>>;

// Column widths of a table on the screen: each column as wide as its header
// and content want, but none wider than a share of the screen, so that one
// long address or description does not push the other columns out of view.
#pragma once

#include <vector>

// natural: the width each column wants; least: the width none goes below
// (its header); widest: the most each column gets above its least width (all
// three of the same length).
std::vector<int> FitColumnWidths(const std::vector<int>& natural, const std::vector<int>& least,
                                 const std::vector<int>& widest);

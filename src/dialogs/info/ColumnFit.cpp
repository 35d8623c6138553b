/*
 * Caps each wanted width, then raises it to the least: wanted 500, least 120 and widest 100 give
 * 120.
 */
#include "ColumnFit.h"

#include <algorithm>

std::vector<int> FitColumnWidths(const std::vector<int>& natural, const std::vector<int>& least,
                                 const std::vector<int>& widest)
{
    std::vector<int> widths(natural);
    // Columns beyond the shortest vector keep their natural width.
    for (size_t i = 0; i < widths.size() && i < least.size() && i < widest.size(); ++i)
        widths[i] = std::max(least[i], std::min(natural[i], widest[i]));
    return widths;
}

// The arithmetic of the plot window's axes, free of any window: the range a
// set of values needs, room around a range that has none, "nice" tick steps
// (1, 2 or 5 times a power of ten) and short tick labels.
#pragma once

#include <vector>

#include <wx/string.h>

struct PlotRange
{
    double min = 0.0;
    double max = 1.0;

    double Span() const { return max - min; }
    // The span, or the largest double when it does not fit one (-1e308 to 1e308).
    double SafeSpan() const;
    // Where value lies in the range, 0 at min and 1 at max, without
    // overflowing on ranges wider than the largest double.
    double Fraction(double value) const;
    bool operator==(const PlotRange& other) const { return min == other.min && max == other.max; }
};

class PlotScale
{
public:
    // Never more ticks than this, whatever the range and step.
    static constexpr size_t kMaxTicks = 1000;

    // Smallest and largest finite value; false when there is none.
    static bool Bounds(const std::vector<double>& values, PlotRange& range);
    // A range of (almost) no width, a single point or constant values, is
    // widened around its value; any other range is kept.
    static PlotRange Pad(const PlotRange& range);
    // The smallest nice step that splits span into at most maxTicks parts.
    static double TickStep(double span, int maxTicks);
    // The nice step after step (1 -> 2 -> 5 -> 10).
    static double NextStep(double step);
    // The multiples of step inside the range, ascending.
    static std::vector<double> Ticks(const PlotRange& range, double step);
    // Whether the labels of an axis are written as mantissa and exponent
    // ("1.5e9"), because the plain form would be long.
    static bool Scientific(const PlotRange& range, double step);
    // The label of one tick, with as many decimals as the step needs.
    static wxString Label(double value, double step, bool scientific);
};

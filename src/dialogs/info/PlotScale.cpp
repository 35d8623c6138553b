/*
 * Does the number work behind the plot's axes. Bounds finds the range of the data and Pad gives it
 * a width; TickStep and NextStep choose a step, Ticks lists its multiples, and Scientific and
 * Label turn them into text. Scientific is decided once for a whole axis and handed to each Label
 * call, so that its labels share one form. Small tolerances throughout absorb the rounding of
 * decimal fractions stored as doubles.
 */
#include "PlotScale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The power of ten of a nice step (the k of 1, 2 or 5 times 10^k); the small
// nudge keeps 1e-3, stored as 0.000999..., from falling to the next power down.
int StepExponent(double step)
{
    return static_cast<int>(std::floor(std::log10(step) + 1e-9));
}

// The value must not be zero, whose logarithm is minus infinity and has no int. Scientific and
// Label both return before calling this with zero.
int ValueExponent(double value)
{
    return static_cast<int>(std::floor(std::log10(std::fabs(value)) + 1e-12));
}

// Drops trailing zeros of a decimal fraction, and the point when nothing is left after it.
wxString TrimZeros(wxString text)
{
    // Without a point, trailing zeros are part of the number itself and must stay.
    if (text.find('.') == wxString::npos)
        return text;
    while (text.EndsWith("0"))
        text.RemoveLast();
    if (text.EndsWith("."))
        text.RemoveLast();
    return text;
}

wxString Plain(double value, int decimals)
{
    wxString text = wxString::FromCDouble(value, decimals);
    // A value that rounds to zero from below would read "-0".
    if (text.find_first_not_of("-0.") == wxString::npos)
        text = "0";
    return text;
}

// A step of 0.05 has exponent -2 and needs 2 decimals; a step of 20 needs none.
int PlainDecimals(double step)
{
    return std::max(0, -StepExponent(step));
}
} // namespace

double PlotRange::SafeSpan() const
{
    const double span = Span();
    return std::isfinite(span) ? span : std::numeric_limits<double>::max();
}

double PlotRange::Fraction(double value) const
{
    // Halving before subtracting keeps a range of -1e308 to 1e308 finite. A range without width
    // puts every value in the middle.
    const double half = max / 2 - min / 2;
    return half > 0 ? (value / 2 - min / 2) / half : 0.5;
}

bool PlotScale::Bounds(const std::vector<double>& values, PlotRange& range)
{
    // With no finite value the range is left as the caller passed it.
    bool any = false;
    for (double value : values)
    {
        if (!std::isfinite(value))
            continue;
        if (!any)
            range.min = range.max = value;
        range.min = std::min(range.min, value);
        range.max = std::max(range.max, value);
        any = true;
    }
    return any;
}

PlotRange PlotScale::Pad(const PlotRange& range)
{
    const double magnitude = std::max(std::fabs(range.min), std::fabs(range.max));
    // The width is judged relative to the size of the values. A constant 50 becomes 45 to 55, and
    // a constant 0 becomes -1 to 1.
    if (range.Span() > magnitude * 1e-12)
        return range;
    const double centre = range.min / 2 + range.max / 2;
    const double room = magnitude > 0 ? magnitude * 0.1 : 1.0;
    return PlotRange{centre - room, centre + room};
}

double PlotScale::TickStep(double span, int maxTicks)
{
    if (!(span > 0) || !std::isfinite(span))
        return 1.0;
    const double raw = span / std::max(1, maxTicks);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    // The fraction lies between 1 and 10 and is rounded up to a nice number. A span of 10 in at
    // most 4 parts gives 2.5, hence a step of 5 and only 2 parts.
    const double fraction = raw / magnitude;
    const double nice = fraction <= 1 + 1e-9 ? 1 : fraction <= 2 + 1e-9 ? 2 : fraction <= 5 + 1e-9 ? 5 : 10;
    return nice * magnitude;
}

double PlotScale::NextStep(double step)
{
    const int exponent = StepExponent(step);
    const double magnitude = std::pow(10.0, exponent);
    const long leading = std::lround(step / magnitude);
    return (leading < 2 ? 2 : leading < 5 ? 5 : 10) * magnitude;
}

std::vector<double> PlotScale::Ticks(const PlotRange& range, double step)
{
    std::vector<double> ticks;
    if (!(step > 0) || !std::isfinite(range.min) || !std::isfinite(range.max) || range.max < range.min)
        return ticks;
    const double tolerance = step * 1e-9;
    // Index of the first multiple inside the range: for 0.3 to 1 with step 0.2 it is 2, giving
    // 0.4, 0.6, 0.8 and 1. Each tick is multiplied out from its index, so rounding errors do not
    // add up along the axis.
    const double first = std::ceil(range.min / step - 1e-9);
    for (size_t i = 0; i < kMaxTicks; ++i)
    {
        double value = (first + static_cast<double>(i)) * step;
        // Past the range, or a step lost in the doubles of a huge value.
        if (value > range.max + tolerance || (!ticks.empty() && value <= ticks.back()))
            break;
        if (std::fabs(value) < tolerance)
            value = 0.0;
        ticks.push_back(value);
    }
    return ticks;
}

bool PlotScale::Scientific(const PlotRange& range, double step)
{
    const double magnitude = std::max(std::fabs(range.min), std::fabs(range.max));
    if (!(magnitude > 0) || !(step > 0))
        return false;
    const int decimals = PlainDecimals(step);
    // Compares label lengths, signs left out. Up to 1.5e9 with step 5e8, the plain form takes 10
    // characters and "1.5e9" takes 5, so scientific wins; up to 200000 the plain form has 6 and is
    // kept.
    const int plainLength = std::max(1, ValueExponent(magnitude) + 1) + (decimals > 0 ? decimals + 1 : 0);
    const int mantissaDecimals = std::max(0, ValueExponent(magnitude) - StepExponent(step));
    const int exponentLength = static_cast<int>(wxString::Format("%d", ValueExponent(magnitude)).length());
    const int scientificLength = 1 + (mantissaDecimals > 0 ? mantissaDecimals + 1 : 0) + 1 + exponentLength;
    return plainLength > 7 && scientificLength < plainLength;
}

wxString PlotScale::Label(double value, double step, bool scientific)
{
    if (!(step > 0))
        step = 1.0;
    if (!scientific)
        return Plain(value, PlainDecimals(step));
    if (std::fabs(value) < step * 1e-9)
        return "0";
    int exponent = ValueExponent(value);
    int decimals = std::min(15, std::max(0, exponent - StepExponent(step)));
    wxString mantissa = wxString::FromCDouble(value / std::pow(10.0, exponent), decimals);
    // 9.96 with one decimal rounds up to 10.0: one power of ten more.
    if (mantissa.StartsWith("10") || mantissa.StartsWith("-10"))
    {
        ++exponent;
        decimals = std::min(15, std::max(0, exponent - StepExponent(step)));
        mantissa = wxString::FromCDouble(value / std::pow(10.0, exponent), decimals);
    }
    return TrimZeros(mantissa) + wxString::Format("e%d", exponent);
}

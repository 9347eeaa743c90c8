/*
 * Averages and sums of amplitudes and levels, built on a robust mean of three neighbouring values.
 * RobustMean reduces any run by repeated three-value passes. GetAverageEx and GetLevelAverage sort
 * values largest first before using it. The run averages drop cells without a level, and work in
 * amplitudes even when given energies.
 */
#include "common/LevelUtil.h"

#include "platform/gfx/GfxCalc.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Worked example for values sorted largest first: 500, 2, 1 gives d1=498 and d2=1, so corr=-1 and
// the result is 1.5, the midpoint of 2 and the close value 1. For 3, 2, 1, with d1 equal to d2,
// the result is 2. For 10, 2, 1: d1=8, d2=1, corr=-7/99, result about 1.96.
double RobustMean3(double a, double b, double c)
{
    const double d1 = std::fabs(a - b);
    const double d2 = std::fabs(b - c);
    const double oneIn99 = 0.010101010101010102;
    double corr = 0.0;
    if (d1 < d2)
        corr = (100.0 * d1 < d2) ? d1 : (d2 - d1) * oneIn99;
    else if (d2 < d1)
        corr = (100.0 * d2 < d1) ? -d2 : (d2 - d1) * oneIn99;
    return b + 0.5 * corr;
}

std::vector<double> SortedDescending(const double* x, int n)
{
    std::vector<double> copy(x, x + n);
    // NaN last: a comparison that is not a strict weak order would let the sort run off the end.
    std::sort(copy.begin(), copy.end(), [](double a, double b) {
        if (std::isnan(a))
            return false;
        return std::isnan(b) || a > b;
    });
    return copy;
}
} // namespace

double RobustMean(const double* x, int n)
{
    if (!x || n <= 0)
        return 0.0;
    if (n == 1)
        return x[0];
    if (n == 2)
        return (x[0] + x[1]) * 0.5;
    if (n == 3)
        return RobustMean3(x[0], x[1], x[2]);
    // Reduce three at a time without recursion, so that long runs cannot exhaust the stack.
    std::vector<double> y(x, x + n);
    while (y.size() > 3) {
        // Each window reads values of the current pass only: y[i] is overwritten after y[i+1] and
        // y[i+2] are read, and later windows start at i+1. Five values give three, four give two.
        for (size_t i = 0; i + 2 < y.size(); ++i)
            y[i] = RobustMean3(y[i], y[i + 1], y[i + 2]);
        y.resize(y.size() - 2);
    }
    return RobustMean(y.data(), static_cast<int>(y.size()));
}

double GetAverageEx(const double* x, int n, int mode)
{
    if (mode == 0 || mode == 1)
        return CGfxCalc::GetAverage(x, n, mode);
    if (mode == 2) {
        if (!x || n <= 0)
            return 0.0;
        const std::vector<double> sorted = SortedDescending(x, n);
        return RobustMean(sorted.data(), n);
    }
    return 0.0;
}

double GetLevelAverage(double* x, int n, int mode)
{
    if (!x || n <= 0)
        return 0.0;
    if (mode == 0 || mode == 1) {
        for (int i = 0; i < n; ++i)
            x[i] = x[i] * x[i];
        return std::sqrt(CGfxCalc::GetAverage(x, n, mode));
    }
    if (mode == 2) {
        for (int i = 0; i < n; ++i)
            x[i] = CGfxCalc::GetPressureDecibel(x[i], 1.0); // 20·log10, the floor level for none
        const std::vector<double> sorted = SortedDescending(x, n);
        // Example, mode 2: amplitudes 10 and 100 give levels 20 and 40. Their mean is 30, so the
        // result is 10^1.5, about 31.6.
        return std::pow(10.0, 0.05 * RobustMean(sorted.data(), n));
    }
    return 0.0;
}

bool IsMissingLevel(double level)
{
    return level == 0.0 || level == HUGE_VAL || std::isnan(level);
}

bool HoldsLevel(double value)
{
    return value > 0.0 && std::isfinite(value);
}

double AverageRunLevels(std::vector<double> amplitudes, int mode)
{
    // Taken by value, so removing cells and the in-place change by GetLevelAverage leave the
    // caller's vector as it was.
    std::erase_if(amplitudes, [](double v) { return !HoldsLevel(v); });
    return amplitudes.empty() ? 0.0 : GetLevelAverage(amplitudes.data(), static_cast<int>(amplitudes.size()), mode);
}

double AverageRunEnergies(const std::vector<double>& energies, int mode)
{
    std::vector<double> amplitudes;
    amplitudes.reserve(energies.size());
    for (double e : energies)
        amplitudes.push_back(HoldsLevel(e) ? std::sqrt(e) : 0.0);
    const double amplitude = AverageRunLevels(std::move(amplitudes), mode);
    return amplitude * amplitude;
}

double SumLevels(const double* levels, int n)
{
    if (!levels)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        if (!IsMissingLevel(levels[i]))
            sum += std::pow(10.0, 0.1 * levels[i]);
    // Example: 60 and 60 dB sum to 2e6 in linear power, about 63.01 dB. A negative n sums nothing
    // and gives 0.
    return sum > 0.0 ? 10.0 * std::log10(sum) : 0.0;
}

#pragma once
// Averages and sums of levels. Levels are summed in linear power (10^(L/10)) and converted back
// with 10·log10; a level of 0 or HUGE_VAL is missing and takes no part.
#include <vector>

// The outlier-robust mean: of three values (in the given order) the middle one moved towards the
// nearer neighbour; longer runs are reduced three at a time until three or fewer remain.
// 0 for no values.
double RobustMean(const double* x, int n);

// Modes 0 and 1: the averages of the graphics library; mode 2: the robust mean of the values
// sorted largest first; other modes 0.0.
double GetAverageEx(const double* x, int n, int mode);

// Average of amplitudes. Modes 0 and 1 square every value in place and return the root of their
// average; mode 2 replaces every value in place by its level 20·log10(value) (a value of 0 or less
// has no level and becomes the floor level) and returns the amplitude of the robust mean of the
// levels; other modes 0.0.
double GetLevelAverage(double* x, int n, int mode);

// True for the values that stand for a missing level: 0, HUGE_VAL (and NaN).
bool IsMissingLevel(double level);

// Whether a value of a measured map (an amplitude or an energy) holds a level: positive and finite.
// 0, a negative value, HUGE_VAL and NaN stand for a cell in which nothing was measured.
bool HoldsLevel(double value);

// The one rule by which the runs of a subsystem are averaged cell by cell: GetLevelAverage in the
// mode over the amplitudes that hold a level. A run without a level in the cell takes no part (as
// a zero it would pull a mean in decibels down to the floor level); 0.0 (no level) when none holds
// one.
double AverageRunLevels(std::vector<double> amplitudes, int mode);
// The same rule over energies (squared amplitudes times one factor): the energy of the averaged
// amplitude, so that an averaged energy is what the averaged map gives for the same cell.
double AverageRunEnergies(const std::vector<double>& energies, int mode);

// Sum of levels in linear power; missing levels are skipped. 0.0 (missing) when nothing is summed.
double SumLevels(const double* levels, int n);

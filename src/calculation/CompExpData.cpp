/*
 * Pairs a calculated map with the averaged measurement of the same subsystem as two-row functions,
 * measured in row 0 and calculated in row 1, filed in a comparison map. CreateRpmComparison makes
 * one pair per calculated RPM across frequencies, and CreateOrderComparison makes one pair per
 * order across RPMs. Both reach the measurement through the project's DAQ access and CAveExpData.
 * Both turn measured amplitudes into decibels against a reference chosen by the subsystem's kind,
 * and mark a missing value with HUGE_VAL. Both read m_func and m_project, and return null when
 * either side cannot be had.
 */
#include "calculation/CompExpData.h"

#include <algorithm>
#include <cmath>

#include "calculation/AnalysisProjectAccess.h"
#include "calculation/RpmMapView.h"
#include "experiments/AveExpData.h"
#include "experiments/DAQConfig.h"
#include "experiments/DaqProjectAccess.h"
#include "platform/base/Format.h"
#include "platform/elements/ZuSubsystemTable.h"
#include "platform/gfx/GfxUtil.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "spectral/MultiVectorFunction.h"
#include "spectral/OrderBand.h"
#include "spectral/OrderList.h"
#include "spectral/ZuOTFunc.h"
#include "spectral/ZuRpmFunc.h"
#include "spectral/ZuRpmMultiVecFunc.h"

namespace {
constexpr double kPressureReference = 2.0e-5;
constexpr double kVelocityReference = 1.0;

std::unique_ptr<CMultiVectorFunction> NewPair(double key, int points, int kind, const std::string& subsystem)
{
    CZuSubsystemTable rows;
    rows.Add("Exp");
    rows.Add("Calc");
    auto pair = std::make_unique<CMultiVectorFunction>(Format("%g", key), &rows, points, nullptr, kind);
    pair->SetLabel(subsystem);
    return pair;
}
} // namespace

CCompExpData::CCompExpData() = default;
CCompExpData::~CCompExpData() = default;

// Decibels of value against reference: 2e-3 against 2e-5 is 20·log10(100) = 40. A value or
// reference that is zero or negative gives HUGE_VAL, the mark both comparisons use for a missing
// value.
double CCompExpData::MeasuredLevel(double value, double reference)
{
    return value > 0.0 && reference > 0.0 ? 20.0 * std::log10(value / reference) : HUGE_VAL;
}

// The kind returned by CompleteSubsystemName picks the reference. A kind of 5 or above takes 2e-5,
// and anything lower takes 1.0, including -1 when there is no project.
double CCompExpData::Reference(const std::string& subsystem) const
{
    std::string name = subsystem;
    const int kind = m_project ? m_project->CompleteSubsystemName(name) : -1;
    return kind >= 5 ? kPressureReference : kVelocityReference;
}

std::unique_ptr<CZuRpmMultiVecFunc> CCompExpData::NewComparison(const std::string& subsystem) const
{
    // An SPL map gets the SPL comparison title and type; every other type of m_func gets the
    // vibration ones.
    const bool spl = m_func->GetType() == ElementType::Spl;
    auto comparison = std::make_unique<CZuRpmMultiVecFunc>(
        FormatString(spl ? IDS_SPL_COMPARISON : IDS_VIBRATION_COMPARISON, subsystem.c_str()), nullptr,
        spl ? ElementType::SplComparison : ElementType::VibrationComparison);
    comparison->SetLabel(subsystem);
    return comparison;
}

std::unique_ptr<CZuRpmMultiVecFunc> CCompExpData::CreateRpmComparison(CFeedback* feedback)
{
    // Returns null, with nothing made, when m_func is no valid RPM map, there is no project or DAQ
    // access, or the averaging yields no measured map.
    const CRpmMapView calc(m_func);
    if (!calc.IsValid() || !m_project)
        return nullptr;
    std::string subsystem = calc.GetLabel();
    CGfxUtil::RemoveWaveSign(subsystem);

    IDaqProjectAccess* daq = m_project->GetDaqProjectAccess();
    if (!daq)
        return nullptr;
    CAveExpData averaging(daq);
    std::unique_ptr<CZuRpmFunc> measured = averaging.AverageRpmFuncs(subsystem, nullptr, 1, nullptr, feedback);
    if (!measured)
        return nullptr;
    // The smoothing width in rows is the margin divided by the RPM step, truncated: margin 120
    // with step 50 gives 2, and a margin under one step gives 0. Without a DAQ configuration the
    // step is taken as 50.
    const float margin = m_project->GetInputEnergyRpmMargin();
    const CDAQConfig* config = daq->GetDAQConfig();
    const int step = config ? config->GetRpmMargin() : 50;
    // A configuration without an RPM step of its own cannot say how many rows the margin spans.
    if (margin > 0.0f && step > 0)
        measured->SetSmoothingWidth(static_cast<int>(margin / static_cast<float>(step)));

    // Rows of the measured map are frequencies, its table index an RPM row.
    measured->SetAxisFlag(0);
    const double reference = Reference(subsystem);
    auto comparison = NewComparison(subsystem);
    const int points = calc.GetFreqCount();
    // Each calculated RPM row becomes one pair across the calculated frequency axis. The measured
    // row is found by RPM, and measured column j is read for calculated frequency j.
    for (int i = 0; i < calc.GetRpmCount(); ++i) {
        const double rpm = calc.GetRpm(i);
        auto pair = NewPair(rpm, points, m_func->GetType(), subsystem);
        for (int j = 0; j < points; ++j)
            pair->DataIndex(j) = calc.GetFreq(j);
        const int k = measured->FindRpmIndex(rpm);
        for (int j = 0; j < points; ++j) {
            // When no measured row exists for this RPM (k below 0), or the frequency lies beyond
            // the measured map, the value is 0, which MeasuredLevel turns into HUGE_VAL.
            const double m = k >= 0 && j < measured->GetFreqCount() ? measured->GetSmoothedValue(k, j) : 0.0;
            pair->DataValue(j, 0) = MeasuredLevel(m, reference);
            double value = HUGE_VAL;
            // The calculated side is stored as the view gives it, and is HUGE_VAL when the view
            // has no value for the cell.
            pair->DataValue(j, 1) = calc.Value(i, j, value) ? value : HUGE_VAL;
        }
        comparison->AddRpmData(rpm, std::move(pair));
    }
    return comparison;
}

std::unique_ptr<CZuRpmMultiVecFunc> CCompExpData::CreateOrderComparison()
{
    // Needs an order-tracked calculation with at least one order map, because order 0's map
    // supplies the RPM axis of every pair.
    const auto* calc = DynamicDowncast<CZuOTFunc>(m_func);
    if (!calc || !m_project || calc->GetOrderCount() == 0 || !calc->GetOrderFunc(0))
        return nullptr;
    std::string subsystem = calc->GetLabel();
    CGfxUtil::RemoveWaveSign(subsystem);

    IDaqProjectAccess* daq = m_project->GetDaqProjectAccess();
    if (!daq)
        return nullptr;
    CAveExpData averaging(daq);
    std::unique_ptr<CZuOTFunc> measured = averaging.AverageRpmVecFuncs(subsystem, nullptr, 1);
    if (!measured)
        return nullptr;

    const double reference = Reference(subsystem);
    const double factor = m_project->GetDaqConfigValue();
    const COctaveManager* bands = m_project->GetOctaveManager();
    // The measured values in the band of each order frequency become levels.
    for (int o = 0; o < measured->GetOrderCount(); ++o) {
        CZuRpmFunc* map = measured->GetOrderFunc(o);
        // Only the band of each row that holds this order at that row's RPM is turned into a
        // level; the rest of each measured map keeps its raw values.
        for (int r = 0; map && r < map->GetRpmCount(); ++r) {
            const int band = GetOrderBandIndex(map->GetRpm(r), measured->GetOrder(o), factor, bands);
            if (band >= 0 && band < map->GetFreqCount())
                map->DataValue(r, band) = MeasuredLevel(map->DataValue(r, band), reference);
        }
    }

    auto comparison = NewComparison(subsystem);
    const CZuRpmFunc* axis = calc->GetOrderFunc(0);
    // Every order's pair spans the RPMs of order 0's calculated map.
    const int columns = axis->GetRpmCount();
    // Orders beyond what the calculation holds have nothing to pair.
    const int orders = std::min(m_project->GetOrderList().GetSize(), calc->GetOrderCount());
    for (int o = 0; o < orders; ++o) {
        const double order = calc->GetOrder(o);
        const CZuRpmFunc* calcMap = calc->GetOrderFunc(o);
        // The measured map of the same order, wherever the measurement lists it.
        const CZuRpmFunc* expMap = nullptr;
        // Orders are matched with OrdersEqual rather than by position, so a measurement that lists
        // them in another sequence still pairs. An order the measurement lacks leaves expMap null
        // and the Exp row HUGE_VAL.
        for (int k = 0; k < measured->GetOrderCount() && !expMap; ++k)
            if (COrderList::OrdersEqual(measured->GetOrder(k), order))
                expMap = measured->GetOrderFunc(k);
        auto pair = NewPair(order, columns, m_func->GetType(), subsystem);
        for (int c = 0; c < columns; ++c) {
            const double rpm = axis->GetRpm(c);
            pair->DataIndex(c) = rpm;
            // Each side is read in the band its map filed the order in: the calculation files an
            // order by its frequency cut to whole hertz, the measured map by the frequency itself.
            // At a band edge the two differ (112.5 Hz: the calculation's 100 Hz band, the
            // measurement's 125 Hz band).
            double calcValue = HUGE_VAL;
            const int calcBand = GetOrderBandIndexInt(rpm, order, factor, bands);
            // The calculated map is read at column c directly, taking each order map to share
            // order 0's RPM axis. The measured map is searched by RPM, since its axis is its own.
            if (calcMap && calcBand >= 0 && c < calcMap->GetRpmCount() && calcBand < calcMap->GetFreqCount())
                calcValue = calcMap->DataValue(c, calcBand);
            double expValue = HUGE_VAL;
            const int band = GetOrderBandIndex(rpm, order, factor, bands);
            if (expMap) {
                const int row = expMap->FindRpmIndex(rpm);
                if (band >= 0 && row >= 0 && band < expMap->GetFreqCount())
                    expValue = expMap->DataValue(row, band);
            }
            pair->DataValue(c, 0) = expValue;
            pair->DataValue(c, 1) = calcValue;
        }
        comparison->AddRpmData(order, std::move(pair));
    }
    return comparison;
}

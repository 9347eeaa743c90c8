/*
 * Builds side-by-side comparison tables of two SPL or vibration-level results, over RPM maps or
 * over order tables. Each builder takes the element kind, the label and the keys from the first
 * result, makes the table with NewTable and one entry per RPM or per order with NewEntry, and
 * fills column 0 from the second result and column 1 from the first. In the RPM builder a cell
 * either result cannot supply holds HUGE_VAL.
 */
#include "calculation/ResultCompTable.h"

#include <cmath>

#include "calculation/RpmMapView.h"
#include "platform/base/Format.h"
#include "platform/elements/ZuSubsystemTable.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "spectral/MultiVectorFunction.h"
#include "spectral/ZuOTFunc.h"
#include "spectral/ZuRpmFunc.h"
#include "spectral/ZuRpmMultiVecFunc.h"

namespace {

// The title text and the comparison kind both follow the input kind: SPL picks the SPL ones, any
// other kind the vibration ones. This is why the builders let through only SPL and vibration
// level.
std::unique_ptr<CZuRpmMultiVecFunc> NewTable(int kind, const std::string& label)
{
    const bool spl = kind == ElementType::Spl;
    auto table = std::make_unique<CZuRpmMultiVecFunc>(
        FormatString(spl ? IDS_SPL_COMPARISON : IDS_VIBRATION_COMPARISON, label.c_str()), nullptr,
        spl ? ElementType::SplResultComparison : ElementType::VibrationResultComparison);
    table->SetLabel(label);
    return table;
}

// The second name is added first, so column 0 belongs to the second result and column 1 to the
// first, as in Columns. The entry is named by its key in %g form: 1500 gives "1500", 2.5 gives
// "2.5".
std::unique_ptr<CMultiVectorFunction> NewEntry(double key, int points, int kind, const std::string& label,
                                               const CResultCompTable::Columns& columns)
{
    CZuSubsystemTable names;
    names.Add(columns.second);
    names.Add(columns.first);
    auto entry = std::make_unique<CMultiVectorFunction>(Format("%g", key), &names, points, nullptr, kind);
    entry->SetLabel(label);
    return entry;
}
} // namespace

std::string CResultCompTable::ColumnName(const std::string& resultSet, const std::string& project)
{
    return Format("%s(%s)", resultSet.c_str(), project.c_str());
}

std::unique_ptr<CZuRpmMultiVecFunc> CResultCompTable::BuildRpm(const CMElement* first, const CMElement* second,
                                                               const Columns& columns)
{
    const CRpmMapView f1(first);
    const CRpmMapView f2(second);
    if (!f1.IsValid() || !f2.IsValid())
        return nullptr;
    const int kind = first->GetType();
    if (kind != ElementType::Spl && kind != ElementType::VibrationLevel)
        return nullptr;
    const std::string label = f1.GetLabel();
    auto table = NewTable(kind, label);
    const int points = f1.GetFreqCount();
    for (int r = 0; r < f1.GetRpmCount(); ++r) {
        const double rpm = f1.GetRpm(r);
        auto entry = NewEntry(rpm, points, kind, label, columns);
        // RPMs are matched by value. An RPM the second map lacks gives a negative row, so its
        // whole column 0 is HUGE_VAL.
        const int row2 = f2.FindRpmIndex(rpm);
        for (int j = 0; j < points; ++j) {
            entry->DataIndex(j) = f1.GetFreq(j);
            // The second result's level in the band of the same frequency, never at another's index.
            const int band2 = j < f2.GetFreqCount() && f2.GetFreq(j) == f1.GetFreq(j) ? j : -1;
            double value = HUGE_VAL;
            entry->DataValue(j, 0) = row2 >= 0 && band2 >= 0 && f2.Value(row2, band2, value) ? value : HUGE_VAL;
            entry->DataValue(j, 1) = f1.Value(r, j, value) ? value : HUGE_VAL;
        }
        table->AddRpmData(rpm, std::move(entry));
    }
    return table;
}

std::unique_ptr<CZuRpmMultiVecFunc> CResultCompTable::BuildOrder(const CZuOTFunc* first, const CZuOTFunc* second,
                                                                 const Columns& columns)
{
    if (!first || !second || first->GetOrderCount() == 0 || !first->GetOrderFunc(0))
        return nullptr;
    const int kind = first->GetType();
    if (kind != ElementType::Spl && kind != ElementType::VibrationLevel)
        return nullptr;
    const std::string label = first->GetLabel();
    auto table = NewTable(kind, label);
    // Every entry uses the RPMs of the first result's first order function, and the second result
    // is read at those same RPM values.
    const CZuRpmFunc* axis = first->GetOrderFunc(0);
    const int points = axis->GetRpmCount();
    for (int o = 0; o < first->GetOrderCount(); ++o) {
        const double order = first->GetOrder(o);
        auto entry = NewEntry(order, points, kind, label, columns);
        for (int j = 0; j < points; ++j) {
            const double rpm = axis->GetRpm(j);
            entry->DataIndex(j) = rpm;
            // Each result files an order's level in the band its own band set and factor give
            // the order's frequency: the second is never read at the first one's band.
            entry->DataValue(j, 0) = second->GetOrderLevel(order, rpm);
            entry->DataValue(j, 1) = first->GetOrderLevel(order, rpm);
        }
        table->AddRpmData(order, std::move(entry));
    }
    return table;
}

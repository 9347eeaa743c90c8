/*
 * Computes per-subsystem input energies from the measured functions of the acquisition's
 * experiments and keeps them in m_results. Calculate first checks that the subsystems have
 * experiments. For each subsystem it then collects them, falling back to the mirrored subsystem
 * when allowed, and squares and scales each measured function by the subsystem's energy factor. It
 * sorts the values into cells by analysis RPM and by band or order, and averages each cell into
 * one result; RPM results may also be smoothed over the RPM margin. A failure or cancel discards
 * every result; AddData instead makes empty results on the same axes, and TakeResults hands
 * results to the caller.
 */
#include "calculation/InputEnergyCalculator.h"

#include <cmath>

#include "experiments/DAQConfig.h"
#include "experiments/DaqProjectAccess.h"
#include "experiments/ExpInfo.h"
#include "platform/base/Format.h"
#include "platform/elements/MElement.h"
#include "platform/elements/ZuSubsystemTable.h"
#include "platform/gfx/GfxUtil.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "common/LevelUtil.h"
#include "spectral/OTMultiVecFunc.h"
#include "spectral/RPMOptions.h"
#include "spectral/RpmManager.h"
#include "spectral/ZuRpmFunc.h"

namespace {
// A DAQ project built from universal files has this element type.
constexpr int kUniversalFileProject = 1;

// Universal-file projects are resampled to the analysis range when it is given as a range.
bool ResamplesToRange(const IDaqProjectAccess* daq, const CRPMOptions* rpm)
{
    // Both conditions must hold: the DAQ access is a CMElement of type kUniversalFileProject, and
    // the RPM options are in range mode. Otherwise, including with null options, copies are
    // duplicated without resampling.
    const auto* project = dynamic_cast<const CMElement*>(daq);
    return project && project->GetType() == kUniversalFileProject && rpm && rpm->GetMode() == CRPMOptions::modeRange;
}

// The energies of the experiments' measured functions: each function (find, null when missing) is
// resampled (resample) or copied, relabelled to its own side for a symmetric subsystem, and its
// values v become v * v * factor of its subsystem (square). False, after reporting it through the
// feedback, when a function is missing, cannot be copied or its subsystem has no factor.
template <class Func, class Find, class Resample, class FactorOf, class Square>
bool MeasuredEnergies(const CMElementList& experiments, bool resample, bool symmetric, Find find, Resample resampled,
                      FactorOf factorOf, Square square, std::vector<std::unique_ptr<Func>>& energies,
                      CFeedback* feedback)
{
    // Stops at the first experiment that fails. Energies already pushed stay in the vector, and
    // both callers drop the whole run on false.
    for (CMElement* element : experiments) {
        auto* experiment = dynamic_cast<IDaqExperimentData*>(element);
        const CExpInfo* info = experiment ? experiment->GetExpInfo() : nullptr;
        // The measured function is looked up by the experiment info's first name. An element that
        // is no IDaqExperimentData, or has no info, counts as missing.
        const Func* measured = info ? find(*experiment, info->GetName(0)) : nullptr;
        if (!measured) {
            feedback->Warning(MessageTextOf(IDS_NO_RPM_FUNCTION), IDS_NO_RPM_FUNCTION);
            return false;
        }
        std::unique_ptr<Func> copy;
        if (resample) {
            copy = resampled(measured);
        } else {
            std::unique_ptr<CMElement> duplicate = measured->Duplicate();
            // Only a duplicate of the same function type is kept; any other leaves copy empty and
            // ends the run at the check below.
            if (ElementCast<Func>(duplicate.get()))
                copy.reset(static_cast<Func*>(duplicate.release()));
        }
        if (!copy)
            return false;
        copy->SetType(ElementType::Energy);
        // With symmetric data the functions come from the mirrored subsystem. Relabelling them to
        // the own side also makes the factor below that of the own subsystem.
        if (symmetric) {
            std::string own;
            if (CGfxUtil::GetSymmetricSubsystem(copy->GetLabel(), &own))
                copy->SetLabel(own);
        }
        const double factor = factorOf(copy->GetLabel());
        // Written as !(factor > 0.0) so that zero, negative and NaN factors all stop the run.
        if (!(factor > 0.0))
            return false;
        // A value of 0.5 with factor 4 becomes 0.5 × 0.5 × 4 = 1.0.
        square(*copy, factor);
        energies.push_back(std::move(copy));
    }
    return true;
}

// The row of an analysis RPM, matched by the exact float value (stored results were averaged that
// way); rpmKeys.size() when there is none.
size_t RowOfRpm(const std::vector<float>& rpmKeys, float rpm)
{
    // Linear search: with keys {1000, 1050, 1100}, 1050 gives row 1 and 1075 gives 3, the size,
    // which callers skip.
    size_t row = 0;
    while (row < rpmKeys.size() && rpmKeys[row] != rpm)
        ++row;
    return row;
}
} // namespace

CInputEnergyCalculator::CInputEnergyCalculator() = default;

CInputEnergyCalculator::~CInputEnergyCalculator()
{
    DeleteResults();
}

int CInputEnergyCalculator::TakeResults(CMElementList& out)
{
    // The count is taken before the list is emptied. The elements move to out, so the destructor's
    // DeleteResults no longer reaches them.
    const int count = m_results.GetSize();
    out.Append(m_results);
    m_results.Clear();
    return count;
}

void CInputEnergyCalculator::DeleteResults()
{
    m_results.Clear(1);
}

std::vector<double> CInputEnergyCalculator::AnalysisRpms() const
{
    // Empty without RPM options; the options' float array is widened to double for the result
    // axes.
    std::vector<float> rpms;
    if (m_rpmOptions)
        m_rpmOptions->MakeRpmArray(rpms);
    return std::vector<double>(rpms.begin(), rpms.end());
}

std::vector<double> CInputEnergyCalculator::BandCentres() const
{
    return m_bands ? m_bands->GetFreqArray() : std::vector<double>();
}

int CInputEnergyCalculator::CollectExperiments(const std::string& subsystem, CMElementList& list, bool& symmetric) const
{
    symmetric = false;
    list.Clear();
    if (!m_daqProject)
        return 0;
    // The mirrored subsystem is tried only when the own subsystem has no used experiments and
    // m_useSymmetric is 1. symmetric becomes true just when the mirror supplied the list. Returns
    // the list's size, or 0 without a DAQ project.
    if (m_daqProject->GetUsedDAQExperimentsOf(subsystem, list) > 0 || m_useSymmetric != 1)
        return list.GetSize();
    std::string mirror;
    if (CGfxUtil::GetSymmetricSubsystem(subsystem, &mirror) && m_daqProject->GetUsedDAQExperimentsOf(mirror, list) > 0)
        symmetric = true;
    return list.GetSize();
}

bool CInputEnergyCalculator::CheckExperiments()
{
    // True when every subsystem has experiments, and also when m_subsystems is null. With m_report
    // other than 1, the first subsystem without experiments returns false with no warning. With 1,
    // the missing names are gathered one per line into a single warning, and past kMaxReported the
    // list ends in "..." and the scan stops.
    std::string missing;
    int count = 0;
    for (int i = 0; m_subsystems && i < m_subsystems->GetCount(); ++i) {
        CMElementList list;
        bool symmetric = false;
        if (CollectExperiments((*m_subsystems)[i], list, symmetric) > 0)
            continue;
        if (m_report != 1)
            return false;
        if (++count > kMaxReported) {
            missing += "...";
            break;
        }
        missing += (*m_subsystems)[i] + "\n";
    }
    if (count == 0)
        return true;
    m_progress->Warning(FormatString(IDS_NO_EXPERIMENTS, missing.c_str()), IDS_NO_EXPERIMENTS);
    return false;
}

double CInputEnergyCalculator::EnergyFactor(const std::string& subsystem) const
{
    // The factor is returned even when it is not positive, after the warning; MeasuredEnergies
    // stops the run on it.
    const double factor = m_daqProject ? m_daqProject->GetSubsystemEnergyFactor(subsystem) : 0.0;
    if (!(factor > 0.0))
        m_progress->Warning(FormatString(IDS_NO_MODEL_SUBSYSTEM, subsystem.c_str()), IDS_NO_MODEL_SUBSYSTEM);
    return factor;
}

std::unique_ptr<CMElement> CInputEnergyCalculator::EnergiesByRpm(const std::string& subsystem,
                                                                 const CMElementList& experiments, bool symmetric)
{
    (void)subsystem;
    std::vector<std::unique_ptr<CZuRpmFunc>> energies;
    const bool ok = MeasuredEnergies<CZuRpmFunc>(
        experiments, ResamplesToRange(m_daqProject, m_rpmOptions), symmetric,
        [](IDaqExperimentData& e, const std::string& name) { return e.FindRpmFuncByName(name); },
        [this](const CZuRpmFunc* measured) { return CRpmManager(m_rpmOptions).CreateRpmFunc(measured); },
        [this](const std::string& label) { return EnergyFactor(label); },
        [](CZuRpmFunc& copy, double factor) {
            for (int r = 0; r < copy.GetRpmCount(); ++r)
                for (int b = 0; b < copy.GetFreqCount(); ++b) {
                    double& x = copy.DataValue(r, b);
                    x = x * x * factor;
                }
        },
        energies, m_progress);
    if (!ok || energies.empty())
        return nullptr;

    const std::vector<double> rpms = AnalysisRpms();
    const std::vector<double> centres = BandCentres();
    std::vector<float> rpmKeys(rpms.begin(), rpms.end());
    // Each cell gathers one analysis RPM and band's energies from all experiments, stored flat at
    // row × band count + band: with 3 bands, RPM row 2 and band 1 fall in cell 7.
    std::vector<std::vector<double>> cells(rpms.size() * centres.size());
    for (const auto& energy : energies)
        for (int r = 0; r < energy->GetRpmCount(); ++r) {
            // Measured RPMs not on the analysis list are skipped, and bands beyond the analysis
            // centres are dropped.
            const size_t row = RowOfRpm(rpmKeys, static_cast<float>(energy->GetRpm(r)));
            if (row == rpmKeys.size())
                continue;
            for (int b = 0; b < energy->GetFreqCount() && static_cast<size_t>(b) < centres.size(); ++b)
                cells[row * centres.size() + static_cast<size_t>(b)].push_back(energy->DataValue(r, b));
        }

    // The result takes the first energy's label, which after relabelling is the own subsystem's
    // side.
    const std::string label = energies.front()->GetLabel();
    auto result = CZuRpmFunc::NewRpmFunc(label, ElementType::Energy, nullptr, label, centres.data(),
                                         static_cast<int>(centres.size()), rpms.data(), static_cast<int>(rpms.size()));
    if (!result)
        return nullptr;
    result->SetAxisFlag(0);
    // AverageRunEnergies reduces each cell with the averaging mode m_averaging.
    for (size_t r = 0; r < rpms.size(); ++r)
        for (size_t b = 0; b < centres.size(); ++b)
            result->DataValue(static_cast<int>(r), static_cast<int>(b)) =
                AverageRunEnergies(cells[r * centres.size() + b], m_averaging);

    // Smoothing over the RPM margin, unless the acquisition switched it off; the rows whose window
    // would leave the map are cut.
    const CDAQConfig* config = m_daqProject ? m_daqProject->GetDAQConfig() : nullptr;
    const double step = m_rpmOptions ? m_rpmOptions->GetRpmStep() : 0.0;
    // Smoothing runs only when the configuration is missing or its GetOption60 is 0, and both the
    // width and the RPM step are positive.
    if ((!config || config->GetOption60() == 0) && m_smoothingWidth > 0.0f && step > 0.0) {
        // n is the half-window in rows, truncated: width 100 with step 50 gives 2. A map with
        // fewer than 2n rows is left unsmoothed.
        const int n = static_cast<int>(m_smoothingWidth / step);
        const int rows = result->GetRpmCount();
        if (n > 0 && 2 * n <= rows) {
            result->SetSmoothingWidth(n);
            // All smoothed values are gathered before any is written back, and then the width is
            // reset to 0, so the map holds plain values.
            std::vector<double> smoothed(static_cast<size_t>(rows) * centres.size());
            for (int r = 0; r < rows; ++r)
                for (size_t b = 0; b < centres.size(); ++b)
                    smoothed[static_cast<size_t>(r) * centres.size() + b] =
                        result->GetSmoothedValue(r, static_cast<int>(b));
            result->SetSmoothingWidth(0);
            for (int r = 0; r < rows; ++r)
                for (size_t b = 0; b < centres.size(); ++b)
                    result->DataValue(r, static_cast<int>(b)) = smoothed[static_cast<size_t>(r) * centres.size() + b];
            // The tail is cut first so that removing the head does not shift it. For example, 20
            // rows with n 2 lose rows 18–19, then rows 0–1, leaving 16.
            result->RemoveRows(rows - n, n);
            result->RemoveRows(0, n);
        }
    }
    return result;
}

std::unique_ptr<CMElement> CInputEnergyCalculator::EnergiesByOrder(const std::string& subsystem,
                                                                   const CMElementList& experiments, bool symmetric)
{
    (void)subsystem;
    // Each data set's order levels, brought onto the analysis's orders: a data set measured with
    // other orders, or in another sequence, must not lend a column to the wrong order.
    std::vector<std::unique_ptr<COTMultiVecFunc>> inOrders;
    // levelsOf replaces order-tracked levels with a copy brought onto m_orders. inOrders owns
    // these copies and must live until MeasuredEnergies has made its own copy, since find hands
    // back a raw pointer. Levels of another type, or with an empty order list, are returned as
    // found.
    auto levelsOf = [this, &inOrders](IDaqExperimentData& e, const std::string& name) -> CMultiVectorFunction* {
        CMultiVectorFunction* levels = e.FindOrderLevelsOf(name);
        const auto* ot = dynamic_cast<const COTMultiVecFunc*>(levels);
        if (!ot || ot->GetOrderList().GetSize() == 0)
            return levels;
        inOrders.push_back(ot->InOrders(m_orders));
        return inOrders.back().get();
    };
    std::vector<std::unique_ptr<CMultiVectorFunction>> energies;
    const bool ok = MeasuredEnergies<CMultiVectorFunction>(
        experiments, ResamplesToRange(m_daqProject, m_rpmOptions), symmetric, levelsOf,
        [this](const CMultiVectorFunction* measured) {
            return CRpmManager(m_rpmOptions).CreateSubsystemTable(measured);
        },
        [this](const std::string& label) { return EnergyFactor(label); },
        [](CMultiVectorFunction& copy, double factor) {
            for (int i = 0; i < copy.GetDataCount(); ++i)
                for (int k = 0; k < copy.GetSubsystemCount(); ++k) {
                    double& x = copy.DataValue(i, k);
                    x = x * x * factor;
                }
        },
        energies, m_progress);
    if (!ok || energies.empty())
        return nullptr;

    const std::vector<double> rpms = AnalysisRpms();
    std::vector<float> rpmKeys(rpms.begin(), rpms.end());
    // Cells are RPM row × order; column k of each energy stands for the k-th order of m_orders.
    // Rows are matched by the data index taken as RPM.
    const size_t orderCount = static_cast<size_t>(m_orders.GetSize());
    std::vector<std::vector<double>> cells(rpms.size() * orderCount);
    for (const auto& energy : energies)
        for (int i = 0; i < energy->GetDataCount(); ++i) {
            const size_t row = RowOfRpm(rpmKeys, static_cast<float>(energy->DataIndex(i)));
            if (row == rpmKeys.size())
                continue;
            for (int k = 0; k < energy->GetSubsystemCount() && static_cast<size_t>(k) < orderCount; ++k)
                cells[row * orderCount + static_cast<size_t>(k)].push_back(energy->DataValue(i, k));
        }

    // One column per analysis order with the RPMs as data index, so the result takes the
    // analysis's axes whatever orders the measurements held.
    CZuSubsystemTable columns;
    for (size_t o = 0; o < orderCount; ++o)
        columns.Add(FormatString(IDS_ORDER_NAME, m_orders[static_cast<int>(o)]));
    const std::string label = energies.front()->GetLabel();
    auto result =
        std::make_unique<COTMultiVecFunc>(label, &columns, static_cast<int>(rpms.size()), nullptr, ElementType::Energy);
    result->SetLabel(label);
    result->SetOrderList(m_orders);
    result->SetDataIndexArray(rpms);
    for (size_t r = 0; r < rpms.size(); ++r)
        for (size_t o = 0; o < orderCount; ++o)
            result->DataValue(static_cast<int>(r), static_cast<int>(o)) =
                AverageRunEnergies(cells[r * orderCount + o], m_averaging);
    return result;
}

int CInputEnergyCalculator::Calculate()
{
    // CheckExperiments runs before progress begins, so missing experiments end the call with 0 and
    // no progress shown.
    if (!m_subsystems || !CheckExperiments())
        return 0;
    CFeedback& progress = *m_progress;
    progress.Begin("", m_subsystems->GetCount());
    // Earlier results are dropped first. From here on, a cancel or a failed subsystem deletes
    // every result, so the list is all or nothing.
    DeleteResults();
    for (int i = 0; i < m_subsystems->GetCount(); ++i) {
        const std::string subsystem = (*m_subsystems)[i];
        if (progress.IsCancelled()) {
            DeleteResults();
            progress.End();
            return 0;
        }
        progress.SetText(Format("Calculating Energy for [%s]...", subsystem.c_str()));
        CMElementList experiments;
        bool symmetric = false;
        CollectExperiments(subsystem, experiments, symmetric);
        // m_inputKind 0 computes energies over RPM and bands; any other value computes them over
        // RPM and orders.
        std::unique_ptr<CMElement> result = m_inputKind == 0 ? EnergiesByRpm(subsystem, experiments, symmetric)
                                                             : EnergiesByOrder(subsystem, experiments, symmetric);
        if (!result) {
            DeleteResults();
            progress.End();
            return 0;
        }
        m_results.Add(result.release());
        progress.Step();
    }
    progress.End();
    return m_results.IsEmpty() ? 0 : 1;
}

int CInputEnergyCalculator::AddData()
{
    // Makes empty results, one per subsystem, on the axes Calculate would use, with values as
    // their constructors leave them. An RPM map that NewRpmFunc cannot create is skipped, so the
    // returned count can be below the subsystem count.
    DeleteResults();
    const std::vector<double> rpms = AnalysisRpms();
    const std::vector<double> centres = BandCentres();
    for (int i = 0; m_subsystems && i < m_subsystems->GetCount(); ++i) {
        const std::string name = (*m_subsystems)[i];
        if (m_inputKind == 0) {
            auto result =
                CZuRpmFunc::NewRpmFunc(name, ElementType::Energy, nullptr, name, centres.data(),
                                       static_cast<int>(centres.size()), rpms.data(), static_cast<int>(rpms.size()));
            if (result) {
                result->SetAxisFlag(0);
                m_results.Add(result.release());
            }
        } else {
            CZuSubsystemTable columns;
            for (int o = 0; o < m_orders.GetSize(); ++o)
                columns.Add(FormatString(IDS_ORDER_NAME, m_orders[o]));
            auto result = std::make_unique<COTMultiVecFunc>(name, &columns, static_cast<int>(rpms.size()), nullptr,
                                                            ElementType::Energy);
            result->SetLabel(name);
            result->SetOrderList(m_orders);
            result->SetDataIndexArray(rpms);
            m_results.Add(result.release());
        }
    }
    return m_results.GetSize();
}

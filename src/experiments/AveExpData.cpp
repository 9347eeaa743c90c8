/*
 * Averages one subsystem's results across the experiments that measured it. CollectExperiments
 * gathers the data sets from a given source or from the project, and the first of them must name
 * the subsystem. AverageRpmFuncs settles an RPM axis (from the caller, from the maps when their
 * grids agree, or from the project's RPM dialog), brings every map onto it through CRpmManager and
 * averages cell by cell. AverageRpmVecFuncs does the same per order from multi-vector functions,
 * and AverageSubsystemData turns one RPM row into per-band energies. The project supplies the
 * averaging mode, band centres and DAQ settings; m_options keeps the last axis derived.
 */
#include "experiments/AveExpData.h"

#include <climits>

#include "experiments/DAQConfig.h"
#include "common/LevelUtil.h"
#include "experiments/CalcOptions.h"
#include "experiments/DaqProjectAccess.h"
#include "experiments/ExpInfo.h"
#include "platform/base/Format.h"
#include "platform/elements/MElement.h"
#include "platform/elements/MElementList.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "spectral/MultiVectorFunction.h"
#include "spectral/OTMultiVecFunc.h"
#include "spectral/OrderBand.h"
#include "spectral/RPMOptions.h"
#include "spectral/RpmManager.h"
#include "spectral/ZuOTFunc.h"
#include "spectral/ZuRpmFunc.h"

CAveExpData::CAveExpData(IDaqProjectAccess* project) : m_project(project) {}

CAveExpData::~CAveExpData() = default;

// A given source wins over the project, and its used children are taken as they are, with no check
// that they name the subsystem. Elements that are not experiment data are dropped.
std::vector<IDaqExperimentData*> CAveExpData::CollectExperiments(const std::string& name, IDaqExperimentSource* source)
{
    CMElementList list;
    if (source)
        source->GetUsedChildren(list);
    else if (m_project)
        m_project->FindDAQExperimentsBySubsystem(name, list);
    std::vector<IDaqExperimentData*> experiments;
    for (CMElement* e : list)
        if (auto* data = dynamic_cast<IDaqExperimentData*>(e))
            experiments.push_back(data);
    return experiments;
}

bool CAveExpData::NamesSubsystem(IDaqExperimentData* experiment, const std::string& name)
{
    const CExpInfo* info = experiment ? experiment->GetExpInfo() : nullptr;
    // Name 0 or name 1 of the description must match; an experiment without a description never
    // names the subsystem.
    return info && (info->GetName(0) == name || info->GetName(1) == name);
}

bool CAveExpData::RpmGridsAgree(const std::string& name, const std::vector<IDaqExperimentData*>& experiments)
{
    // Experiments without a map of that name are skipped. The arrays must match exactly, value for
    // value, and zero or one map counts as agreement.
    const CZuRpmFunc* first = nullptr;
    for (IDaqExperimentData* e : experiments) {
        const CZuRpmFunc* map = e->FindRpmFuncByName(name);
        if (!map)
            continue;
        if (!first) {
            first = map;
            continue;
        }
        if (map->GetRpmArray() != first->GetRpmArray() || map->GetFreqArray() != first->GetFreqArray())
            return false;
    }
    return true;
}

std::vector<double> CAveExpData::ResultRpms(const CRPMOptions& options)
{
    std::vector<double> rpms;
    // List mode copies the float list into doubles; any mode other than list or range gives no
    // rows.
    if (options.GetMode() == CRPMOptions::modeList) {
        for (float r : *options.GetRpmList())
            rpms.push_back(r);
        return rpms;
    }
    if (options.GetMode() != CRPMOptions::modeRange || options.GetRpmMin() > options.GetRpmMax())
        return rpms;
    // A step of 0, below 0 or NaN fails this test and gives the minimum alone, e.g. min 1000 with
    // step 0 gives {1000}.
    if (!(options.GetRpmStep() > 0.0f)) {
        rpms.push_back(options.GetRpmMin());
        return rpms;
    }
    options.MakeRpmArrayD(rpms);
    return rpms;
}

namespace {
std::vector<double> BandCentres(IDaqProjectAccess* project)
{
    // Without a project or a band set there are no centres, so the result map has no bands.
    COctaveManagerEx* bands = project ? project->GetOctaveManager() : nullptr;
    return bands ? bands->GetFreqArray() : std::vector<double>();
}

// A map with one all-zero row per RPM over the band centres, rows named with their RPM.
std::unique_ptr<CZuRpmFunc> CreateResultMap(const std::string& name, const std::vector<double>& freqs,
                                            const std::vector<double>& rpms)
{
    auto map = CZuRpmFunc::NewRpmFunc(name, ElementType::SpectrumMap, nullptr, name, freqs.data(),
                                      static_cast<int>(freqs.size()), rpms.data(), static_cast<int>(rpms.size()));
    if (!map)
        return nullptr;
    map->SetAxisFlag(0);
    // Rows are named with two decimals, e.g. RPM 1500 names its row "1500.00".
    for (int r = 0; r < map->GetRpmCount(); ++r)
        if (CZuFunc* row = map->GetRowFunc(r))
            row->SetName(Format("%.2f", map->GetRpm(r)));
    return map;
}
} // namespace

std::unique_ptr<CZuRpmFunc> CAveExpData::AverageRpmFuncs(const std::string& name, IDaqExperimentSource* source,
                                                         int message, const CRPMOptions* options, CFeedback* feedback)
{
    std::vector<IDaqExperimentData*> experiments = CollectExperiments(name, source);
    // With no experiment nothing is averaged, and m_options keeps its previous value.
    if (experiments.empty()) {
        if (message)
            feedback->Information(MessageTextOf(IDS_NO_EXPERIMENTS_FOR_SUBSYSTEM), IDS_NO_EXPERIMENTS_FOR_SUBSYSTEM);
        return nullptr;
    }
    // Only the first experiment's description is checked; the others are taken as collected.
    if (!NamesSubsystem(experiments.front(), name))
        return nullptr;

    if (!options) {
        CDAQConfig* config = m_project ? m_project->GetDAQConfig() : nullptr;
        // Sweep mode applies whenever there is no DAQ config, so the non-sweep branches below only
        // run with a config present.
        const bool sweep = !config || config->GetOption60() == 0;
        if (RpmGridsAgree(name, experiments)) {
            m_options = std::make_unique<CRPMOptions>();
            m_options->SetMode(CRPMOptions::modeList);
            // With agreeing grids the axis comes from the first map found: all its RPMs in sweep
            // mode, otherwise only the configured reference RPM.
            if (sweep) {
                for (IDaqExperimentData* e : experiments)
                    if (const CZuRpmFunc* map = e->FindRpmFuncByName(name)) {
                        for (double r : map->GetRpmArray())
                            m_options->GetRpmList()->push_back(static_cast<float>(r));
                        break;
                    }
            } else {
                m_options->GetRpmList()->push_back(static_cast<float>(config->GetRpmRef()));
            }
        } else {
            // Disagreeing grids need the dialog, and the dialog needs message, project and config.
            // Without them, or when the dialog is cancelled, the call gives null and m_options is
            // unchanged.
            if (!message || !m_project || !config)
                return nullptr;
            auto edited = std::make_unique<CRPMOptions>();
            if (sweep) {
                edited->SetRange(static_cast<float>(config->GetRpmLow()), static_cast<float>(config->GetRpmHigh()),
                                 static_cast<float>(config->GetRpmMargin()));
            } else {
                edited->SetMode(CRPMOptions::modeList);
                edited->GetRpmList()->push_back(static_cast<float>(config->GetRpmRef()));
            }
            if (!m_project->EditRpmOptions(*edited))
                return nullptr;
            // Accepted values are written back to the DAQ config, truncated to int, and the
            // document is marked modified, so the next averaging starts from them.
            if (sweep) {
                config->SetRpmLow(static_cast<int>(edited->GetRpmMin()));
                config->SetRpmHigh(static_cast<int>(edited->GetRpmMax()));
                config->SetRpmMargin(static_cast<int>(edited->GetRpmStep()));
            } else if (!edited->GetRpmList()->empty()) {
                config->SetRpmRef(static_cast<int>(edited->GetRpmList()->front()));
            }
            m_project->SetModified();
            m_options = std::move(edited);
        }
        // From here on the derived axis is used, and GetRpmOptions returns it after the call.
        options = m_options.get();
    }

    // Every map is brought onto the rows of the result first, so cells of one row always mean one
    // RPM, whatever axis an experiment was measured on.
    const std::vector<double> rpms = ResultRpms(*options);
    CRPMOptions grid;
    grid.SetMode(CRPMOptions::modeList);
    for (double r : rpms)
        grid.GetRpmList()->push_back(static_cast<float>(r));
    const CRpmManager manager(&grid);
    std::vector<std::unique_ptr<CZuRpmFunc>> maps;
    for (IDaqExperimentData* e : experiments) {
        const CZuRpmFunc* map = e->FindRpmFuncByName(name);
        if (!map)
            continue;
        // A map whose RPM array already equals the axis exactly is duplicated; any other map is
        // rebuilt on the axis by the manager. A null copy is dropped, so that experiment takes no
        // part.
        if (map->GetRpmArray() == rpms) {
            auto copy = map->Duplicate();
            maps.emplace_back(static_cast<CZuRpmFunc*>(copy.release()));
        } else {
            maps.push_back(manager.CreateRpmFunc(map));
        }
        if (!maps.back())
            maps.pop_back();
    }
    if (maps.empty())
        return nullptr;

    auto result = CreateResultMap(name, BandCentres(m_project), rpms);
    if (!result)
        return nullptr;
    // Rows and bands are limited to what both the first map and the result hold. A later map with
    // fewer rows or bands adds nothing to the cells it lacks, so cells can average different
    // numbers of experiments.
    const int rows = std::min(maps.front()->GetRpmCount(), result->GetRpmCount());
    const int freqs = std::min(maps.front()->GetFreqCount(), result->GetFreqCount());
    std::vector<std::vector<double>> values(static_cast<size_t>(rows) * static_cast<size_t>(freqs));
    for (const auto& map : maps)
        for (int r = 0; r < rows && r < map->GetRpmCount(); ++r)
            for (int k = 0; k < freqs && k < map->GetFreqCount(); ++k)
                values[static_cast<size_t>(r) * freqs + k].push_back(map->DataValue(r, k));
    // Without a project, mode 0 is passed to AverageRunLevels.
    const int mode = m_project ? m_project->GetAveragingMode() : 0;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < freqs; ++k)
            result->DataValue(r, k) = AverageRunLevels(std::move(values[static_cast<size_t>(r) * freqs + k]), mode);
    return result;
}

std::unique_ptr<CZuOTFunc> CAveExpData::AverageRpmVecFuncs(const std::string& name, IDaqExperimentSource* source,
                                                           int /*flag*/)
{
    std::vector<IDaqExperimentData*> experiments = CollectExperiments(name, source);
    // Here disagreeing grids always give null with no dialog, and the flag is not used.
    if (experiments.empty() || !NamesSubsystem(experiments.front(), name) || !RpmGridsAgree(name, experiments))
        return nullptr;
    std::vector<const CMultiVectorFunction*> funcs;
    for (IDaqExperimentData* e : experiments)
        if (const CMultiVectorFunction* f = e->FindOrderLevelsOf(name))
            funcs.push_back(f);
    if (funcs.empty())
        return nullptr;

    const CMultiVectorFunction* first = funcs.front();
    // The runs are averaged order by order: a run that lists its orders otherwise than the first
    // is brought onto the first's.
    std::vector<std::unique_ptr<COTMultiVecFunc>> inOrders;
    // Other functions are converted only when the first is an order function. inOrders owns the
    // converted copies and funcs points into them, so it must live until the values are collected.
    if (const auto* firstOt = dynamic_cast<const COTMultiVecFunc*>(first))
        for (const CMultiVectorFunction*& f : funcs)
            if (const auto* ot = dynamic_cast<const COTMultiVecFunc*>(f);
                ot && ot != firstOt && !(ot->GetOrderList() == firstOt->GetOrderList())) {
                inOrders.push_back(ot->InOrders(firstOt->GetOrderList()));
                f = inOrders.back().get();
            }
    const int dataCount = first->GetDataCount();
    std::vector<double> orders;
    // The order axis comes from the first function's order list, or else from the project's
    // calculation options. With neither it is empty and no values are collected.
    if (const auto* ot = dynamic_cast<const COTMultiVecFunc*>(first)) {
        for (int j = 0; j < ot->GetOrderList().GetSize(); ++j)
            orders.push_back(ot->GetOrderList()[j]);
    } else if (CCalcOptions* calc = m_project ? m_project->GetCalcOptions() : nullptr) {
        for (int j = 0; j < calc->GetOrderList().GetSize(); ++j)
            orders.push_back(calc->GetOrderList()[j]);
    }
    const int orderCount = static_cast<int>(orders.size());
    std::vector<std::vector<double>> values(static_cast<size_t>(orderCount) * static_cast<size_t>(dataCount));
    // Cell j * dataCount + i gathers data point i of order j from each function, e.g. with 50 data
    // points, point 3 of order 2 lands in cell 103.
    for (const CMultiVectorFunction* f : funcs)
        for (int j = 0; j < orderCount && j < f->GetSubsystemCount(); ++j)
            for (int i = 0; i < dataCount && i < f->GetDataCount(); ++i)
                values[static_cast<size_t>(j) * dataCount + i].push_back(f->DataValue(i, j));

    std::vector<double> rpms;
    if (dataCount > 0) {
        const double lo = first->DataIndex(0);
        const double hi = first->DataIndex(dataCount - 1);
        // Truncated to whole RPM; a stored difference outside the int range is no step at all.
        const double gap = dataCount >= 2 ? first->DataIndex(1) - first->DataIndex(0) : 0.0;
        // For example, data indices 1000, 1050, ..., 3000 give step 50 and 41 rows from 1000 to
        // 3000. A gap of 0.5 truncates to 0 and leaves the single row 1000.
        const int step = gap >= 1.0 && gap < double(INT_MAX) ? static_cast<int>(gap) : 0;
        if (step <= 0)
            rpms.push_back(lo);
        else
            // The axis comes from a stored function: a forged last index must not make it endless.
            for (double r = lo; r <= hi && static_cast<int>(rpms.size()) < CRPMOptions::kMaxRpmCount; r += step)
                rpms.push_back(r);
    }
    CDAQConfig* config = m_project ? m_project->GetDAQConfig() : nullptr;
    // The gear factor defaults to 1 without a DAQ config. It is used both to build the result and
    // to place each order in a band.
    const float gear = config ? config->GetFactor3() : 1.0f;
    const std::vector<double> freqs = BandCentres(m_project);
    auto result = CZuOTFunc::BuildOTFunc(name, ElementType::SpectrumMap, nullptr, name, freqs.data(),
                                         static_cast<int>(freqs.size()), rpms.data(), static_cast<int>(rpms.size()),
                                         orders, gear);
    if (!result)
        return nullptr;
    const COctaveManagerEx* bands = m_project ? m_project->GetOctaveManager() : nullptr;
    const int mode = m_project ? m_project->GetAveragingMode() : 0;
    for (int j = 0; j < result->GetOrderCount() && j < orderCount; ++j) {
        CZuRpmFunc* map = result->GetOrderFunc(j);
        if (!map)
            continue;
        for (int i = 0; i < map->GetRpmCount(); ++i) {
            // Each order map fills only one band per row: the band GetOrderBandIndex finds for
            // that RPM, order and gear. A negative or out-of-range band leaves the row as built.
            // Row i takes data point i, and rows past the data get 0.
            const int band = GetOrderBandIndex(map->GetRpm(i), orders[static_cast<size_t>(j)], gear, bands);
            if (band < 0 || band >= map->GetFreqCount())
                continue;
            map->DataValue(i, band) =
                i < dataCount ? AverageRunLevels(values[static_cast<size_t>(j) * dataCount + i], mode) : 0.0;
        }
    }
    return result;
}

int CAveExpData::AverageSubsystemData(const std::string& name, double rpm, std::vector<double>& out)
{
    if (!m_project)
        return 0;
    std::vector<IDaqExperimentData*> experiments = CollectExperiments(name, nullptr);
    if (experiments.empty())
        return 0;
    // Per experiment with a map of the subsystem: its energies at the RPM, none where its map has
    // no such row.
    std::vector<std::vector<double>> arrays;
    for (IDaqExperimentData* e : experiments) {
        const CZuRpmFunc* map = e->FindRpmFuncByName(name);
        if (!map)
            continue;
        // Energies start at 0 for every band of the map, and only a found row fills them. Each
        // energy is the amplitude squared times the project's factor, e.g. level 2 with factor 0.5
        // gives 2.
        std::vector<double> energies(static_cast<size_t>(map->GetFreqCount()), 0.0);
        const int row = map->FindRpmIndex(rpm);
        if (row >= 0) {
            const double factor = m_project->GetSubsystemEnergyFactor(map->GetName());
            for (int k = 0; k < map->GetFreqCount(); ++k) {
                const double v = map->DataValue(row, k);
                energies[static_cast<size_t>(k)] = v * v * factor;
            }
        }
        arrays.push_back(std::move(energies));
    }
    if (arrays.empty())
        return 0;
    // Cell by cell as the averaged map: an experiment without a level there takes no part.
    const int mode = m_project->GetAveragingMode();
    // The output length follows the first array. Each band is averaged over the arrays that reach
    // it, so bands of longer arrays beyond that length are ignored.
    out.assign(arrays.front().size(), 0.0);
    std::vector<double> column;
    for (size_t k = 0; k < out.size(); ++k) {
        column.clear();
        for (const auto& a : arrays)
            if (k < a.size())
                column.push_back(a[k]);
        out[k] = AverageRunEnergies(column, mode);
    }
    return 1;
}

/*
 * Keeps an analysis of one document and feeds measured data from a DAQ project through the hybrid
 * SEA model. The chain runs CalcInputEnergy, then CalcInputPower, then CalcEnergyResult, and the
 * result sets then drive response functions over RPM or over orders: vibration level, SPL,
 * dominant path and power contribution. Every step clears m_failure and records its reason through
 * Fail. The RPM range is narrowed after an energy run and undone before the next run; it is kept
 * across saving by a marker or by DeriveNarrowing. Anything by order needs an order factor, taken
 * from the DAQ configuration or from the stored maps.
 */
#include "app/AnalysisProject.h"

#include <cmath>

#include "app/DaqProject.h"
#include "calculation/CompExpData.h"
#include "calculation/InputEnergyCalculator.h"
#include "calculation/InputEnergyFolder.h"
#include "calculation/InputPowerCalculator.h"
#include "calculation/InputPowerFolder.h"
#include "calculation/ResultCompTable.h"
#include "calculation/SPLsFolder.h"
#include "calculation/Solver.h"
#include "models/HSEADominantPathData.h"
#include "models/HSEAOptions.h"
#include "models/HSEAPowerContribution.h"
#include "models/HSEAResultData.h"
#include "app/ModelProject.h"
#include "app/TALVOProject.h"
#include "platform/archive/Archive.h"
#include "platform/base/Format.h"
#include "platform/elements/ZuSubsystemTable.h"
#include "platform/gfx/GfxUtil.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/modeldb/ModelData.h"
#include "platform/modeldb/ModelSubsystem.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "spectral/MultiVectorFunction.h"
#include "spectral/OctFreqIndexMap.h"
#include "spectral/OrderBand.h"
#include "spectral/ZuOTDpFunc.h"
#include "spectral/ZuOTFunc.h"
#include "spectral/ZuOTMultiVecFunc.h"
#include "spectral/ZuOTPcFunc.h"
#include "spectral/ZuOTResultData.h"
#include "spectral/ZuOTSelFunc.h"
#include "spectral/ZuRpmDpFunc.h"
#include "spectral/ZuRpmFunc.h"
#include "spectral/ZuRpmMultiVecFunc.h"
#include "spectral/ZuRpmPcFunc.h"
#include "spectral/ZuRpmResultData.h"

// Loading reads the stored schema through GetObjectSchema; Serialize treats 0xFFFFFFFF as the
// current kSchema.
IMPLEMENT_SERIAL(CAnalysisProject, CBaseProject, CAnalysisProject::kSchema | VERSIONABLE_SCHEMA)

namespace {
// Earlier builds wrote this schema, with the narrowed RPM range after the band set.
constexpr uint32_t kSchemaNarrowedRange = 9;
} // namespace

CAnalysisProject::CAnalysisProject() = default;
CAnalysisProject::CAnalysisProject(const std::string& name) : CBaseProject(name) {}
CAnalysisProject::~CAnalysisProject() = default;

void CAnalysisProject::SetOctaveManager(std::unique_ptr<COctaveManagerEx> bands)
{
    // A band set placed here stops GetOctaveManager from copying the DAQ project's set.
    m_bands = std::move(bands);
}

CDaqProject* CAnalysisProject::GetDaqProject() const
{
    // A negative id means the analysis has no DAQ project. The project is looked up through the
    // owning document each time it is needed.
    if (m_daqProjectID < 0 || !GetOwner())
        return nullptr;
    return DynamicDowncast<CDaqProject>(GetOwner()->FindProjectByID(m_daqProjectID));
}

COctaveManagerEx* CAnalysisProject::GetOctaveManager()
{
    // The copy is made once. Later changes to the DAQ project's band set do not reach this
    // analysis. Without a DAQ project the result stays null until a set is placed.
    if (!m_bands)
        if (CDaqProject* daq = GetDaqProject())
            m_bands = std::make_unique<COctaveManagerEx>(*daq->GetOctaveManager());
    return m_bands.get();
}

double CAnalysisProject::GetDaqConfigValue() const
{
    if (CDaqProject* daq = GetDaqProject())
        return daq->GetDAQConfig()->GetFactor3();
    // Without the DAQ project (deleted after the analysis was made) the maps the analysis holds
    // still tell the factor their bands were chosen with.
    const double held = HeldOrderFactor();
    // The factor held by stored maps is preferred. m_keptOrderFactor only bridges the time in
    // which RecalcInputPowers has deleted the input powers that hold it.
    return held > 0.0 ? held : m_keptOrderFactor;
}

namespace {
// The order factor a stored map by order was made with; 0.0 for any other element, and for a
// factor that places no order frequency.
double OrderFactorOf(CMElement* element)
{
    // Example: a map whose factor is NaN or -1 gives 0.0, so the search moves on to the next
    // element.
    float factor = 0.0f;
    if (const auto* map = DynamicDowncast<CZuOTFunc>(element))
        factor = map->GetOrderFactor();
    else if (const auto* functions = DynamicDowncast<CZuOTSelFunc>(element))
        factor = functions->GetOrderFactor();
    else if (const auto* table = DynamicDowncast<CZuOTMultiVecFunc>(element))
        factor = table->GetOrderFactor();
    return std::isfinite(factor) && factor > 0.0f ? factor : 0.0;
}
} // namespace

// The first positive factor found wins; the factors of other maps are not compared with it.
double CAnalysisProject::HeldOrderFactor() const
{
    // The input powers first: every energy result by order is solved from them, band by band.
    if (CInputPowerFolder* powers = GetInputPowerFolder())
        for (int i = 0; i < powers->GetChildCount(); ++i)
            if (const double factor = OrderFactorOf(powers->GetChild(i)); factor > 0.0)
                return factor;
    // Then the functions made under the result sets, and the SPL tables by single input powers.
    for (int i = 0; i < GetChildCount(); ++i) {
        CMElement* child = GetChild(i);
        // Only result sets by order and SPL folders are searched, and only their direct children.
        if (!DynamicDowncast<CZuOTResultData>(child) && !DynamicDowncast<CSPLsFolder>(child))
            continue;
        for (int k = 0; k < child->GetChildCount(); ++k)
            if (const double factor = OrderFactorOf(child->GetChild(k)); factor > 0.0)
                return factor;
    }
    return 0.0;
}

bool CAnalysisProject::HasOrderFactor() const
{
    // Every calculation or comparison by order goes through this check, directly or through
    // KnowsOrderFrequencies.
    return GetDaqConfigValue() > 0.0; // false for NaN too
}

bool CAnalysisProject::KnowsOrderFrequencies(CFeedback* feedback) const
{
    if (HasOrderFactor())
        return true;
    // The feedback is used unchecked, so callers must pass one.
    feedback->Warning(MessageTextOf(IDS_ORDER_FACTOR_UNKNOWN), IDS_ORDER_FACTOR_UNKNOWN);
    return false;
}

int CAnalysisProject::CompleteSubsystemName(std::string& name) const
{
    // The name goes to the owner's lookup by reference, and Completed relies on that lookup
    // rewriting it. Without an owner the result is -1 and the name is unchanged.
    return GetOwner() ? GetOwner()->GetSubsystemType(name, 1) : -1;
}

bool CAnalysisProject::GetSubsystemParam(const std::string& name, double& mass, double& volume) const
{
    const CModelData* model = GetOwner() ? GetOwner()->GetModelData() : nullptr;
    std::string plain = name;
    // The model is searched for the name without its wave sign.
    CGfxUtil::RemoveWaveSign(plain);
    const CModelSubsystem* subsystem = model ? model->GetSubsystem(plain, 0, 1) : nullptr;
    if (!subsystem)
        return false;
    mass = subsystem->GetMass();
    volume = subsystem->GetVolume();
    return true;
}

const COctaveManager* CAnalysisProject::GetModelOctaveManager() const
{
    return GetOwner() ? GetOwner()->GetOctaveManager() : nullptr;
}

std::vector<int32_t>& CAnalysisProject::GetFreqIndexArray()
{
    // Only an empty array triggers a build. A failed build, or a map with no entries, is therefore
    // retried on every call.
    if (m_freqIndex.empty())
        BuildFreqIndexArray();
    return m_freqIndex;
}

CHSEAModelData* CAnalysisProject::GetHSEAModelData() const
{
    CModelProject* model = GetOwner() ? GetOwner()->GetModelProject() : nullptr;
    return model ? model->GetHSEAModelData() : nullptr;
}

int CAnalysisProject::GetInputPowerSubsystems(CZuSubsystemTable& table) const
{
    // The table is cleared first, so without the folder the caller gets an empty table and 0.
    table.Clear();
    CInputPowerFolder* folder = GetInputPowerFolder();
    return folder ? folder->GetSubsystemTable(table) : 0;
}

int CAnalysisProject::GetInputEnergySubsystems(CZuSubsystemTable& table) const
{
    table.Clear();
    CInputEnergyFolder* folder = GetInputEnergyFolder();
    return folder ? folder->GetSubsystemTable(table) : 0;
}

int CAnalysisProject::BuildFreqIndexArray()
{
    // Cleared before any check, so a failed build leaves no stale indexes behind.
    m_freqIndex.clear();
    COctaveManagerEx* bands = GetOctaveManager();
    const COctaveManager* model = GetModelOctaveManager();
    if (!bands || !model)
        return 0;
    // The map links the analysis band set to the model's band set; both are required.
    COctFreqIndexMap map(bands, model);
    if (!map.Build())
        return 0;
    for (int i : map.GetMap())
        m_freqIndex.push_back(i);
    return 1;
}

int CAnalysisProject::Fail(const std::string& why)
{
    // Returning 0 lets callers write return Fail(...) in functions that report success as 1.
    m_failure = why;
    return 0;
}

CInputEnergyFolder* CAnalysisProject::GetInputEnergyFolder() const
{
    // The folder is found by its localized name, so it has to be created with that same name.
    return DynamicDowncast<CInputEnergyFolder>(FindOne(LoadString(IDS_INPUT_ENERGY_FOLDER), 1, 1));
}

CInputPowerFolder* CAnalysisProject::GetInputPowerFolder() const
{
    return DynamicDowncast<CInputPowerFolder>(FindOne(LoadString(IDS_INPUT_POWER_FOLDER), 1, 1));
}

namespace {
template <class Folder>
Folder* FindOrAddFolder(CAnalysisProject& project, Folder* existing)
{
    // Otherwise a new folder is created, with the project as constructor argument, and added as a
    // child. The pointer returned is the one AddChild gives back.
    if (existing)
        return existing;
    return project.AddChild(std::make_unique<Folder>(&project));
}
} // namespace

int CAnalysisProject::CalcInputEnergy(const CZuSubsystemTable& table, int force, CFeedback* feedback)
{
    // Cleared first, so a reason left by an earlier run is never reported for this one.
    m_failure.clear();
    CDaqProject* daq = GetDaqProject();
    if (!daq || !GetOwner())
        return Fail("The analysis project has no DAQ project with measured data to take the input energies from.");
    CInputEnergyFolder* folder = FindOrAddFolder(*this, GetInputEnergyFolder());
    if (!folder)
        return 0;
    // Without force, subsystems that already have an energy item are dropped: {A, B, C} with B
    // done becomes {A, C}. The walk runs backward so RemoveAt never shifts an index that has not
    // been visited yet.
    CZuSubsystemTable todo(table);
    if (!force)
        for (int i = todo.GetCount() - 1; i >= 0; --i)
            if (folder->FindRpmItem(todo[i]))
                todo.RemoveAt(i);
    // Having nothing left to calculate counts as success.
    if (todo.GetCount() == 0)
        return 1;

    // The energies are calculated over the range before any narrowing, so that a later run
    // narrows from the same range instead of narrowing the narrowed range again.
    if (m_narrowed && m_rpmOptions == m_narrowedRpm)
        m_rpmOptions = m_unnarrowedRpm;
    // If the range was edited after narrowing, it no longer equals m_narrowedRpm and is used as
    // edited. Either way the run starts unnarrowed.
    m_narrowed = false;

    CInputEnergyCalculator calc;
    calc.m_subsystems = &todo;
    calc.m_daqProject = daq;
    calc.m_rpmOptions = &m_rpmOptions;
    calc.m_averaging = GetOwner()->GetHSEAOptions().m_nMeanMethod;
    calc.m_useSymmetric = m_ieOptions.GetUseSymmetric();
    calc.m_smoothingWidth = m_ieOptions.GetRpmMargin();
    calc.m_inputKind = m_projectType;
    calc.m_orders = m_orders;
    calc.m_otSetting = m_otSetting;
    calc.m_bands = GetOctaveManager();
    calc.m_report = 1;
    calc.m_progress = feedback;
    if (!calc.Calculate())
        return Fail("No input energy could be calculated from the measured data: check that the DAQ project's "
                    "experiments of these subsystems are used and hold spectra over the analysis RPM range.");
    CMElementList results;
    calc.TakeResults(results);
    // The results go into the folder even when subsystems were skipped, so the folder then holds
    // old and new items together.
    folder->AddItems(results);

    const float margin = m_ieOptions.GetRpmMargin();
    const float step = m_rpmOptions.GetRpmStep();
    // The range is narrowed only when the DAQ configuration's option 60 is 0 and both margin and
    // step are positive.
    if (daq->GetDAQConfig()->GetOption60() == 0 && margin > 0.0f && step > 0.0f) {
        std::vector<double> rpms;
        const int n = m_rpmOptions.MakeRpmArrayD(rpms);
        // Worked example: margin 250 and step 100 give k = 2 (truncated). With 21 RPMs, 4 < 21
        // holds, so the range becomes rpms[2] to rpms[18].
        const int k = static_cast<int>(margin / step);
        // A margin that covers half the axis or more would leave no RPM (or turn the range
        // around): the range stays as it is.
        if (k > 0 && 2 * k < n) {
            // The range from before narrowing is saved first; the next energy run restores it from
            // here.
            m_unnarrowedRpm = m_rpmOptions;
            m_rpmOptions.SetRpmMin(static_cast<float>(rpms[static_cast<size_t>(k)]));
            m_rpmOptions.SetRpmMax(static_cast<float>(rpms[static_cast<size_t>(n - 1 - k)]));
            // The narrowed copy lets the next run tell whether the user has changed the range
            // since.
            m_narrowedRpm = m_rpmOptions;
            m_narrowed = true;
        }
    }
    return 1;
}

int CAnalysisProject::CalcInputPower(const CZuSubsystemTable* table, int force, int revise, CFeedback* feedback)
{
    m_failure.clear();
    CInputEnergyFolder* energies = GetInputEnergyFolder();
    if (!energies)
        return Fail("The analysis project has no input energies: calculate them first.");
    if (!GetHSEAModelData())
        return Fail(CInputPowerCalculator::kNoModelReason);
    CInputPowerFolder* folder = FindOrAddFolder(*this, GetInputPowerFolder());
    if (!folder)
        return 0;
    CZuSubsystemTable todo;
    // A null table means every subsystem that has an input energy.
    if (table)
        todo = *table;
    else
        energies->GetSubsystemTable(todo);
    if (!force)
        for (int i = todo.GetCount() - 1; i >= 0; --i)
            if (folder->FindRpmItem(todo[i]))
                todo.RemoveAt(i);
    if (todo.GetCount() == 0)
        return 1;
    CMElementList inputs;
    energies->GetItems(todo, inputs);
    if (inputs.GetSize() == 0)
        return Fail("The input-energy folder holds none of the chosen subsystems.");
    // Every remaining subsystem needs an energy item of its own. The first one without an item is
    // named in a warning, and 0 is returned without setting m_failure.
    for (int i = 0; i < todo.GetCount(); ++i)
        if (!energies->FindRpmItem(todo[i])) {
            feedback->Warning(FormatString(IDS_INPUT_POWER_NOT_CALCULATED, todo[i].c_str()),
                              IDS_INPUT_POWER_NOT_CALCULATED);
            return 0;
        }

    CInputPowerCalculator calc(this);
    calc.SetFeedback(feedback);
    calc.SetInputs(inputs);
    calc.SetModelData(GetHSEAModelData());
    int kind = -1;
    // The kind is read from the first input: an RPM function gives 0, a multi-vector function
    // gives 1, anything else gives -1.
    if (DynamicDowncast<CZuRpmFunc>(inputs[0]))
        kind = 0;
    else if (DynamicDowncast<CMultiVectorFunction>(inputs[0]))
        kind = 1;
    calc.SetInputKind(kind);
    // By order each power is filed in the band of its order frequency: without the factor every
    // order would fall into the lowest band.
    if (kind == 1 && !HasOrderFactor())
        return Fail(MessageTextOf(IDS_ORDER_FACTOR_UNKNOWN));
    // The factor is passed for every kind; for an RPM kind it may be 0.
    calc.SetOrderFactor(static_cast<float>(GetDaqConfigValue()));
    calc.SetBandSet(GetOctaveManager());
    calc.SetRevise(revise);
    if (calc.Calculate())
        return 1;
    return Fail(calc.GetFailureReason());
}

int CAnalysisProject::CalcInputPowerChain(const CZuSubsystemTable& table, int force, int revise, CFeedback* feedback)
{
    // The energy step is skipped without a DAQ project, and the powers are then calculated from
    // whatever energies the folder already holds.
    if (GetDaqProject() && !CalcInputEnergy(table, force, feedback))
        return 0;
    // The result is normalised to 0 or 1 for callers that compare it.
    return CalcInputPower(&table, force, revise, feedback) ? 1 : 0;
}

CZuData* CAnalysisProject::FindEnergyResult(const CZuSubsystemTable& table, CFeedback* feedback) const
{
    // A set matches when its input-power subsystems and the table have the same count and every
    // table name is found among the inputs: {A, B} matches inputs {B, A} but not {A, B, C}.
    for (int i = 0; i < GetChildCount(); ++i) {
        CZuSubsystemTable inputs;
        if (m_projectType == typeRpm) {
            auto* set = DynamicDowncast<CZuRpmResultData>(GetChild(i));
            if (!set)
                continue;
            set->CollectInputPowerSubsystems(inputs, 1, feedback);
        } else if (m_projectType == typeOrder) {
            auto* set = DynamicDowncast<CZuOTResultData>(GetChild(i));
            if (!set)
                continue;
            set->CollectInputPowerSubsystems(inputs, 1, feedback);
        } else {
            // A project type other than RPM or order never matches anything.
            return nullptr;
        }
        if (inputs.GetCount() != table.GetCount())
            continue;
        bool all = true;
        for (int k = 0; k < table.GetCount() && all; ++k)
            all = inputs.GetIndex(table[k]) >= 0;
        if (all)
            return static_cast<CZuData*>(GetChild(i));
    }
    return nullptr;
}

CZuData* CAnalysisProject::CalcEnergyResult(const CZuSubsystemTable& table, int force, CFeedback* feedback)
{
    m_failure.clear();
    CZuData* existing = FindEnergyResult(table, feedback);
    // Only force 1 recalculates; any other value returns the stored set.
    if (existing && force != 1)
        return existing;
    if (!GetHSEAModelData()) {
        Fail(CInputPowerCalculator::kNoModelReason);
        return nullptr;
    }
    // A result by order whose order frequencies are not known could not be read: the one it would
    // replace stays.
    if (m_projectType == typeOrder && !HasOrderFactor()) {
        Fail(MessageTextOf(IDS_ORDER_FACTOR_UNKNOWN));
        return nullptr;
    }
    CInputPowerFolder* folder = GetInputPowerFolder();
    CMElementList functions;
    // The functions are collected first; the check below then makes sure each chosen subsystem has
    // its own input power.
    if (folder)
        folder->GetFunctionsForSubsystems(table, functions);
    // Solving for fewer inputs than were chosen would give a result that looks complete.
    for (int i = 0; i < table.GetCount(); ++i)
        if (!folder || !folder->FindRpmItem(table[i])) {
            // Only the first missing subsystem is named. m_failure stays empty, and the warning is
            // the only report.
            feedback->Warning(FormatString(IDS_INPUT_POWER_NOT_CALCULATED, table[i].c_str()),
                              IDS_INPUT_POWER_NOT_CALCULATED);
            return nullptr;
        }
    CSolver solver;
    solver.SetFeedback(feedback);
    solver.SetProject(this);
    solver.SetModelData(GetHSEAModelData());
    solver.SetInputs(functions);
    // The solve mode follows the project type; every type other than order solves by RPM.
    solver.SetMode(m_projectType == typeOrder ? CSolver::MODE_ORDER : CSolver::MODE_RPM);
    if (!solver.Run()) {
        Fail("The hybrid SEA model could not be solved for these input powers: check that every subsystem "
             "of the model has its modal density, damping and coupling loss factors.");
        return nullptr;
    }
    std::unique_ptr<CZuData> result = solver.TakeResult();
    // The old set is deleted only after the new solve has succeeded, so a failed solve keeps the
    // old one.
    if (existing)
        DeleteChild(existing, 1);
    return AddChild(std::move(result));
}

CZuData* CAnalysisProject::CalcInputPowerByName(const CZuSubsystemTable& table, int force, CFeedback* feedback)
{
    return CalcEnergyResult(table, force, feedback);
}

CZuData* CAnalysisProject::FindInputPower(const CZuSubsystemTable& table) const
{
    return FindEnergyResult(table);
}

int CAnalysisProject::AddInputEnergyData(const CZuSubsystemTable& table)
{
    // The folder is created before the count is checked, so an empty table still leaves a new,
    // empty folder behind.
    CInputEnergyFolder* folder = FindOrAddFolder(*this, GetInputEnergyFolder());
    if (!folder || table.GetCount() == 0)
        return 0;
    CInputEnergyCalculator calc;
    calc.m_subsystems = &table;
    calc.m_rpmOptions = &m_rpmOptions;
    calc.m_inputKind = m_projectType;
    calc.m_orders = m_orders;
    calc.m_otSetting = m_otSetting;
    calc.m_bands = GetOctaveManager();
    calc.m_report = 1;
    // This path adds data without a DAQ project, averaging or progress. The results are filed
    // whatever count AddData returns.
    const int count = calc.AddData();
    CMElementList results;
    calc.TakeResults(results);
    folder->AddItems(results);
    return count;
}

void CAnalysisProject::DeleteResults()
{
    // Every child except the two input folders goes, including the SPL folder and comparison
    // tables. The walk runs backward so deletion does not shift the unvisited children.
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        CMElement* child = GetChild(i);
        if (DynamicDowncast<CInputEnergyFolder>(child) || DynamicDowncast<CInputPowerFolder>(child))
            continue;
        DeleteChild(child, 1);
    }
}

int CAnalysisProject::RecalcInputPowers(int revise, CFeedback* feedback)
{
    m_failure.clear();
    if (m_projectType == typeOrder) {
        // The factor must be known before the input powers are deleted, because they may be the
        // only place that holds it.
        if (!HasOrderFactor())
            return Fail(MessageTextOf(IDS_ORDER_FACTOR_UNKNOWN));
        // Kept here because HeldOrderFactor reads the input powers that are about to be deleted.
        m_keptOrderFactor = GetDaqConfigValue();
    }
    DeleteResults();
    if (CMElement* folder = GetInputPowerFolder())
        while (folder->GetChildCount() > 0)
            folder->DeleteChild(folder->GetChild(folder->GetChildCount() - 1));
    // A null table with force 1 recalculates the powers of every subsystem the energy folder
    // holds.
    if (!CalcInputPower(nullptr, 1, revise, feedback))
        return 0; // the factor stays kept for the next try
    // The new input powers hold the factor, as they do once the project is read again.
    m_keptOrderFactor = 0.0;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Response functions of one target

namespace {
// The driver's name, or the document's target subsystem when it is empty.
std::string TargetName(const CAnalysisProject& project, const std::string& name)
{
    // Without an owner, an empty name stays empty, and callers such as CalcSPL then give null.
    if (!name.empty() || !project.GetOwner())
        return name;
    return project.GetOwner()->GetTargetSubsystem();
}

// The model's name of the subsystem (with its wave sign); unchanged when the model lacks it.
std::string Completed(const CAnalysisProject& project, const std::string& name)
{
    // If the lookup finds nothing, the name is returned as it was passed.
    std::string full = name;
    project.CompleteSubsystemName(full);
    return full;
}

// Progress of a driver over the keys of a result set. On a feedback that shows other work already
// (an order driver over its RPM drivers, the SPL table over its inputs) the driver's range is a
// part of that work's current step, so that it never takes over the range it runs in.
class DriverProgress
{
public:
    DriverProgress(CFeedback* feedback, int count, const char* text)
        : m_feedback(feedback), m_nested(feedback->IsActive())
    {
        // The driver's whole range is shown inside the outer work's current step instead of
        // replacing that range.
        if (m_nested)
            m_feedback->BeginPart(0);
        m_feedback->Begin(text, count);
    }
    // The destructor ends whichever scope was begun, so an early return from a driver loop still
    // closes the progress.
    ~DriverProgress()
    {
        if (m_nested)
            m_feedback->EndPart();
        else
            m_feedback->End();
    }
    DriverProgress(const DriverProgress&) = delete;
    DriverProgress& operator=(const DriverProgress&) = delete;
    void Step() { m_feedback->Step(); }

private:
    CFeedback* m_feedback;
    bool m_nested;
};

double OrderOfEntry(const COrderList& orders, const CZuOTResultData& set, int i)
{
    // The project's order list comes first, then the set's own keys: with 3 listed orders and 5
    // entries, entries 3 and 4 use the set's keys.
    return i < orders.GetSize() ? orders.GetAt(i) : set.GetKey(i);
}

// A function over RPM of one target with one entry per result of the set, each entry taken from
// the result in the order's band at that RPM (every band for order 0). create makes the function
// for the target; entry gives a result's entry for the completed name and band (null: failure).
template <class Func, class Create, class Entry>
std::unique_ptr<Func> BandDriver(CAnalysisProject& project, CZuRpmResultData* set, const std::string& name,
                                 double order, const char* text, CFeedback* feedback, Create create, Entry entry)
{
    // The function is created under the target name, but results are looked up under the completed
    // name.
    if (!set)
        return nullptr;
    const std::string target = TargetName(project, name);
    std::unique_ptr<Func> func = create(*set, target);
    if (!func)
        return nullptr;
    const std::string full = Completed(project, target);
    const double factor = project.GetDaqConfigValue();
    COctaveManagerEx* bands = project.GetOctaveManager();
    DriverProgress progress(feedback, set->GetResultCount(), text);
    for (int i = 0; i < set->GetResultCount(); ++i) {
        const double rpm = set->GetKey(i);
        // An order of 0 or less passes band -1, which means every band; otherwise the band is
        // where the order falls at this RPM.
        const int band = order > 0.0 ? GetOrderBandIndexInt(rpm, order, factor, bands) : -1;
        auto* result = DynamicDowncast<CHSEAResultData>(set->GetResult(i));
        auto value = result ? entry(*result, full, band, feedback) : nullptr;
        // If any single RPM fails, the whole function is discarded.
        if (!value)
            return nullptr;
        func->AddRpmData(rpm, std::move(value));
        progress.Step();
    }
    return func;
}

// A function over orders with one per-order function for each entry of the set: orderAt gives an
// entry's order, perOrder its function (null: failure).
template <class Func, class OrderAt, class PerOrder>
std::unique_ptr<Func> OrderDriver(CZuOTResultData& set, std::unique_ptr<Func> func, const char* text,
                                  CFeedback* feedback, OrderAt orderAt, PerOrder perOrder)
{
    // A missing function is reported before any progress starts.
    if (!func)
        return nullptr;
    DriverProgress progress(feedback, set.GetResultCount(), text);
    for (int i = 0; i < set.GetResultCount(); ++i) {
        const double order = orderAt(i);
        auto value = perOrder(set.GetResult(i), order);
        // A failure at any order discards the whole map by order.
        if (!value)
            return nullptr;
        func->AddOrder(order, std::move(value));
        progress.Step();
    }
    return func;
}
} // namespace

std::unique_ptr<CZuRpmFunc> CAnalysisProject::CalcVibrationLevel(CZuRpmResultData* set, const std::string& name,
                                                                 CFeedback* feedback)
{
    if (!set)
        return nullptr;
    // Rows are keyed by the set's RPM keys. The target name creates the function, and the
    // completed name selects each result's subsystem.
    const std::string target = TargetName(*this, name);
    std::unique_ptr<CZuRpmFunc> func = set->CreateVibrationFunc(target);
    if (!func)
        return nullptr;
    const std::string full = Completed(*this, target);
    DriverProgress progress(feedback, set->GetResultCount(), "Calculating Vibration Level...");
    for (int i = 0; i < set->GetResultCount(); ++i) {
        auto* result = DynamicDowncast<CHSEAResultData>(set->GetResult(i));
        std::unique_ptr<CZuFunc> row = result ? result->CreateVibrationLevelFunc(full, feedback) : nullptr;
        if (!row)
            return nullptr;
        func->AddRow(set->GetKey(i), std::move(row));
        progress.Step();
    }
    return func;
}

std::unique_ptr<CZuOTFunc> CAnalysisProject::CalcVibrationLevelOT(CZuOTResultData* set, const std::string& name,
                                                                  CFeedback* feedback)
{
    // The order versions check the factor first, so an unknown factor produces a warning and a
    // null instead of a wrong band.
    if (!set || !KnowsOrderFrequencies(feedback))
        return nullptr;
    // Each entry's per-RPM set is run through CalcVibrationLevel with the name as given, and that
    // name is resolved again for each set.
    return OrderDriver(
        *set, set->CreateVibrationFunc(TargetName(*this, name)), "Calculating Vibration Level...", feedback,
        [&](int i) { return OrderOfEntry(m_orders, *set, i); },
        [&](CZuRpmResultData* perSet, double) { return CalcVibrationLevel(perSet, name, feedback); });
}

CZuRpmMultiVecFunc* CAnalysisProject::FindSPL(CZuRpmResultData* set, const std::string& name) const
{
    // A null set or an empty resolved name gives an empty target, which makes the search fail
    // before set is used.
    const std::string target = set ? Completed(*this, TargetName(*this, name)) : std::string();
    if (target.empty())
        return nullptr;
    // The search uses the same formatted title that CalcSPL gives the table, so a stored table is
    // found by that title.
    return DynamicDowncast<CZuRpmMultiVecFunc>(set->FindOne(FormatString(IDS_SPL_NAME, target.c_str()), 1, 1));
}

std::unique_ptr<CZuRpmMultiVecFunc> CAnalysisProject::CalcSPL(CZuRpmResultData* set, const std::string& name,
                                                              CFeedback* feedback)
{
    if (!set)
        return nullptr;
    const std::string target = Completed(*this, TargetName(*this, name));
    if (target.empty())
        return nullptr;
    const std::string title = FormatString(IDS_SPL_NAME, target.c_str());
    // The title is the one FindSPL searches for.
    std::unique_ptr<CZuRpmMultiVecFunc> func = set->CreateSplFunc(target, title, ElementType::Spl);
    if (!func)
        return nullptr;
    DriverProgress progress(feedback, set->GetResultCount(), "Calculating SPL...");
    for (int i = 0; i < set->GetResultCount(); ++i) {
        auto* result = DynamicDowncast<CHSEAResultData>(set->GetResult(i));
        std::unique_ptr<CZuFunc> row = result ? result->CreateSPLFunc(target, feedback) : nullptr;
        if (!row)
            return nullptr;
        func->AddRpmData(set->GetKey(i), std::move(row));
        progress.Step();
    }
    return func;
}

std::unique_ptr<CZuOTFunc> CAnalysisProject::CalcSPLOT(CZuOTResultData* set, const std::string& name, int recalculate,
                                                       CFeedback* feedback)
{
    if (!set || !KnowsOrderFrequencies(feedback))
        return nullptr;
    const std::string target = Completed(*this, TargetName(*this, name));
    return OrderDriver(
        *set, set->CreateSplFunc(target), "Calculating SPL...", feedback,
        [&](int i) { return OrderOfEntry(m_orders, *set, i); },
        [&](CZuRpmResultData* perSet, double) {
            // With recalculate 0 a function the order's set keeps is taken: as a copy.
            std::unique_ptr<CZuRpmMultiVecFunc> own;
            // Only a copy of the kept table is used. If Duplicate yields another type, own stays
            // null and the order fails.
            if (CZuRpmMultiVecFunc* kept = recalculate ? nullptr : FindSPL(perSet, name)) {
                auto copy = kept->Duplicate();
                if (DynamicDowncast<CZuRpmMultiVecFunc>(copy.get()))
                    own.reset(static_cast<CZuRpmMultiVecFunc*>(copy.release()));
            } else {
                own = CalcSPL(perSet, name, feedback);
            }
            if (!own)
                return std::unique_ptr<CZuRpmFunc>();
            // The order map holds spectrum maps over RPM: one row per RPM entry of the SPL table, over
            // the bands of its rows.
            auto* firstRow = DynamicDowncast<CZuFunc>(own->GetRpmData(0));
            // Without a readable first row there are 0 bands, and the map carries only RPM keys.
            const int points = firstRow ? firstRow->GetDataCount() : 0;
            auto map = std::make_unique<CZuRpmFunc>(own->GetName(), points, nullptr, ElementType::Spl);
            for (int b = 0; b < points; ++b)
                map->SetFreq(b, firstRow->DataIndex(b));
            map->SetLabel(target);
            for (int k = 0; k < own->GetRpmCount(); ++k) {
                auto* row = DynamicDowncast<CZuFunc>(own->GetRpmData(k));
                if (!row)
                    return std::unique_ptr<CZuRpmFunc>();
                // The rows are copied, so the map owns them after own is freed at the end of the
                // lambda.
                map->AddRow(own->GetRpm(k),
                            std::unique_ptr<CZuFunc>(static_cast<CZuFunc*>(row->Duplicate().release())));
            }
            return std::unique_ptr<CZuRpmFunc>(std::move(map));
        });
}

std::unique_ptr<CZuRpmDpFunc> CAnalysisProject::SearchDominantPath(CZuRpmResultData* set, const std::string& name,
                                                                   double order, CFeedback* feedback)
{
    // By RPM, band -1 (order 0) takes each result over all bands; a positive order picks one band
    // per RPM.
    return BandDriver<CZuRpmDpFunc>(
        *this, set, name, order, "Searching Dominant Path...", feedback,
        [](CZuRpmResultData& s, const std::string& target) { return s.CreateDominantPathFunc(target); },
        [](CHSEAResultData& r, const std::string& full, int band, CFeedback* f) {
            return r.CreateDominantPathData(full, band, f);
        });
}

std::unique_ptr<CZuRpmPcFunc> CAnalysisProject::CalcPowerContribution(CZuRpmResultData* set, const std::string& name,
                                                                      double order, CFeedback* feedback)
{
    return BandDriver<CZuRpmPcFunc>(
        *this, set, name, order, "Calculating Power Contribution...", feedback,
        [](CZuRpmResultData& s, const std::string& target) { return s.CreatePowerContributionFunc(target); },
        [](CHSEAResultData& r, const std::string& full, int band, CFeedback* f) {
            return r.CreatePowerContribution(full, band, f);
        });
}

std::unique_ptr<CZuOTDpFunc> CAnalysisProject::SearchDominantPathOT(CZuOTResultData* set, const std::string& name,
                                                                    CFeedback* feedback)
{
    if (!set || !KnowsOrderFrequencies(feedback))
        return nullptr;
    // Each entry's order comes from the set's keys and selects the band at each RPM of that
    // entry's set.
    return OrderDriver(
        *set, set->CreateDominantPathFunc(TargetName(*this, name)), "Searching Dominant Path...", feedback,
        [&](int i) { return set->GetKey(i); },
        [&](CZuRpmResultData* perSet, double order) { return SearchDominantPath(perSet, name, order, feedback); });
}

std::unique_ptr<CZuOTPcFunc> CAnalysisProject::CalcPowerContributionOT(CZuOTResultData* set, const std::string& name,
                                                                       CFeedback* feedback)
{
    if (!set || !KnowsOrderFrequencies(feedback))
        return nullptr;
    // The function is created under the completed name, unlike the vibration-level and
    // dominant-path maps.
    return OrderDriver(
        *set, set->CreatePowerContributionFunc(Completed(*this, TargetName(*this, name))),
        "Calculating Power Contribution...", feedback, [&](int i) { return OrderOfEntry(m_orders, *set, i); },
        [&](CZuRpmResultData* perSet, double order) { return CalcPowerContribution(perSet, name, order, feedback); });
}

void CAnalysisProject::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        const uint32_t stored = ar.GetObjectSchema();
        // Only schemas 8 and 9 load. Anything older reports IDS_ANALYSIS_TOO_OLD to the archive's
        // feedback, if it has one, and throws. Anything newer throws with no message.
        const uint32_t schema = stored == 0xFFFFFFFFu ? kSchema : stored;
        if (schema < 8) {
            if (CFeedback* feedback = ar.GetFeedback())
                feedback->Error(MessageTextOf(IDS_ANALYSIS_TOO_OLD), IDS_ANALYSIS_TOO_OLD);
            CArchive::ThrowBadSchema(Format("analysis project of schema %u", schema));
        }
        if (schema > kSchemaNarrowedRange)
            CArchive::ThrowBadSchema(Format("analysis project of schema %u", schema));
    }
    // The base project's data comes first on both paths, and the fields below follow it in this
    // exact order.
    CBaseProject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteObject(&m_rpmOptions);
        ar.WriteObject(&m_ieOptions);
        ar << m_projectType;
        m_orders.Serialize(ar);
        ar << m_otSetting << m_daqProjectID;
        // The index count is written as an int32 ahead of the indexes; loading reads it back the
        // same way.
        ar << static_cast<int32_t>(m_freqIndex.size());
        for (int32_t i : m_freqIndex)
            ar << i;
        // The band set may be copied from the DAQ project here, so saving can create m_bands.
        if (COctaveManagerEx* bands = GetOctaveManager()) {
            bands->Serialize(ar);
        } else {
            // Without a DAQ project there is no band set to copy; an empty one keeps the layout.
            COctaveManagerEx(OCTAVE_BAND_USER).Serialize(ar);
        }
        return;
    }
    const uint32_t storedSchema = ar.GetObjectSchema();
    // If an options object cannot be read, the current options stay in place.
    if (auto rpm = ar.ReadOwned<CRPMOptions>())
        m_rpmOptions = *rpm;
    if (auto ie = ar.ReadOwned<CCalcIEOptions>())
        m_ieOptions = *ie;
    ar >> m_projectType;
    m_orders.Serialize(ar);
    ar >> m_otSetting >> m_daqProjectID;
    const int32_t count = ar.ReadSignedCount(4, "band indexes in an analysis project");
    m_freqIndex.assign(static_cast<size_t>(count), 0);
    for (auto& i : m_freqIndex)
        ar >> i;
    // A band set is always read, because storing always writes one, even if it is empty.
    auto bands = std::make_unique<COctaveManagerEx>(OCTAVE_BAND_USER);
    bands->Serialize(ar);
    m_bands = std::move(bands);
    m_narrowed = false;
    // Only schema 9 carries a narrowed-range marker. The marker must be 0 or 1, or the load
    // throws.
    if (storedSchema == kSchemaNarrowedRange) {
        uint8_t narrowed = 0;
        ar >> narrowed;
        if (narrowed > 1)
            CArchive::ThrowBadSchema("analysis project: narrowed-range marker");
        if (narrowed) {
            // The range from before narrowing is read first, then the narrowed one, and nothing is
            // derived in that case.
            m_unnarrowedRpm.Serialize(ar);
            m_narrowedRpm.Serialize(ar);
            m_narrowed = true;
            return;
        }
    }
    // Without a marker, or with marker 0, narrowing is inferred from the stored energies.
    DeriveNarrowing();
}

void CAnalysisProject::DeriveNarrowing()
{
    // An input-energy run over a range with a margin of k steps gives energies over the range less
    // k steps at either end, and narrows the project's range to just that. So when the stored
    // energies span exactly the stored range, that range is the narrowed one, and the range the
    // energies were calculated over is it widened again by k steps.
    m_narrowed = false;
    const float margin = m_ieOptions.GetRpmMargin();
    const float step = m_rpmOptions.GetRpmStep();
    // The negated comparisons also reject a NaN margin or step. Only RPM options of mode 0 are
    // considered.
    if (m_rpmOptions.GetMode() != 0 || !(margin > 0.0f) || !(step > 0.0f))
        return;
    // Worked example: stored range 1200 to 2800, step 100, margin 250 gives k = 2. An energy
    // spanning exactly 1200 to 2800 with the same count makes the range before narrowing 1000 to
    // 3000.
    const int k = static_cast<int>(margin / step);
    std::vector<double> rpms;
    const int n = m_rpmOptions.MakeRpmArrayD(rpms);
    CInputEnergyFolder* energies = GetInputEnergyFolder();
    if (k <= 0 || n == 0 || !energies)
        return;
    for (int i = 0; i < energies->GetChildCount(); ++i) {
        auto* energy = DynamicDowncast<CZuRpmFunc>(energies->GetChild(i));
        if (!energy)
            continue;
        // The first RPM energy alone decides the outcome. The ends are compared at float
        // precision, because the options keep them as floats.
        if (energy->GetRpmCount() != n || static_cast<float>(energy->GetRpm(0)) != static_cast<float>(rpms.front()) ||
            static_cast<float>(energy->GetRpm(n - 1)) != static_cast<float>(rpms.back()))
            return;
        m_narrowedRpm = m_rpmOptions;
        m_unnarrowedRpm = m_rpmOptions;
        m_unnarrowedRpm.SetRpmMin(static_cast<float>(rpms.front() - k * static_cast<double>(step)));
        m_unnarrowedRpm.SetRpmMax(static_cast<float>(rpms.back() + k * static_cast<double>(step)));
        m_narrowed = true;
        return;
    }
}

void CAnalysisProject::GetModelDataParams(int* kind, double* start, double* end) const
{
    *kind = -1;
    *start = *end = 0.0;
    CTALVOProject* owner = GetOwner();
    if (CModelProject* model = owner ? owner->GetModelProject() : nullptr)
        model->GetModelDataParams(kind, start, end);
}

IDaqProjectAccess* CAnalysisProject::GetDaqProjectAccess() const
{
    // Null when there is no DAQ project.
    return GetDaqProject();
}

// ---------------------------------------------------------------------------------------------
// SPL of a target by single input powers

CSPLsFolder* CAnalysisProject::GetSPLsFolder() const
{
    // The first SPL folder bearing the localized folder name is returned.
    const std::string name = LoadString(IDS_SPL_FOLDER);
    for (int i = 0; i < GetChildCount(); ++i)
        if (auto* folder = DynamicDowncast<CSPLsFolder>(GetChild(i)); folder && folder->GetName() == name)
            return folder;
    return nullptr;
}

std::unique_ptr<CSPLsFolder> CAnalysisProject::CreateSPLsFolder()
{
    // The folder is created with a null parent; the caller adds it as a child.
    return std::make_unique<CSPLsFolder>(LoadString(IDS_SPL_FOLDER), nullptr, ElementType::SplFolder);
}

namespace {
// The SPLs (calc) of the result sets, of one input each: those of the sets with input powers are
// kept, each with the set's input subsystem added to columns. False when an SPL cannot be made.
template <class Set, class Calc, class Func>
bool SplsOfInputs(const std::vector<CZuData*>& results, Calc calc, CZuSubsystemTable& columns,
                  std::vector<std::unique_ptr<Func>>& kept, CFeedback* feedback)
{
    // A failed SPL aborts the whole build. A set that reports no input powers is dropped, and a
    // kept set adds only its first input as a column, so columns and kept stay index-aligned.
    for (CZuData* result : results) {
        auto* set = DynamicDowncast<Set>(result);
        std::unique_ptr<Func> spl(calc(set));
        if (!spl)
            return false;
        CZuSubsystemTable inputs;
        // A downcast that fails gives calc a null set, which the SPL functions answer with null,
        // so set is never used here while null.
        if (set->CollectInputPowerSubsystems(inputs, 1, feedback) > 0) {
            columns.Add(inputs[0]);
            kept.push_back(std::move(spl));
        }
    }
    return true;
}

template <class T, class Owned>
std::vector<T*> Pointers(const std::vector<std::unique_ptr<Owned>>& owned)
{
    // These are non-owning views; the unique pointers in kept must outlive the table build.
    std::vector<T*> pointers;
    for (const auto& p : owned)
        pointers.push_back(p.get());
    return pointers;
}
} // namespace

CZuRpmSelFunc* CAnalysisProject::BuildSPLByInputPowers(const std::string& target, const CZuSubsystemTable& table,
                                                       int force, CFeedback* progress)
{
    CSPLsFolder* folder = GetSPLsFolder();
    if (!folder)
        folder = AddChild(CreateSPLsFolder());
    if (!folder)
        return nullptr;
    // A stored table for this target and table is returned even when force is 1.
    if (CZuRpmSelFunc* stored = folder->FindSPL(target, table))
        return stored;
    if (m_projectType == typeOrder && !KnowsOrderFrequencies(progress))
        return nullptr;

    // Each input may need its energy result solved first: the bar moves once per input.
    struct ProgressScope
    {
        CFeedback* p;
        ~ProgressScope() { p->End(); }
    } scope{progress};
    progress->Begin(FormatString(IDS_SPL_BY_INPUT_TITLE, target.c_str()), table.GetCount());
    std::vector<CZuData*> results;
    for (int i = 0; i < table.GetCount(); ++i) {
        // The position moves before each input's work, so the bar shows the inputs already done.
        progress->SetPos(i);
        CZuSubsystemTable one;
        one.Add(table[i]);
        CZuData* result = FindEnergyResult(one, progress);
        // Force 1 solves each single input again, replacing its stored result set.
        if (!result || force == 1) {
            // A missing input power is named by the energy calculation itself.
            CInputPowerFolder* powers = GetInputPowerFolder();
            // Checked before the solve. When the power is missing, CalcEnergyResult has already
            // named it; this warning covers a solve that fails although the power exists.
            const bool hasPower = powers && powers->FindRpmItem(table[i]);
            // The solve shows its own range inside this input's step.
            progress->BeginPart(0);
            result = CalcEnergyResult(one, force, progress);
            progress->EndPart();
            if (!result) {
                if (hasPower)
                    progress->Warning(FormatString(IDS_INPUT_POWER_NOT_CALCULATED, table[i].c_str()),
                                      IDS_INPUT_POWER_NOT_CALCULATED);
                return nullptr;
            }
        }
        results.push_back(result);
    }

    const std::string title = FormatString(IDS_SPL_BY_INPUT_TITLE, target.c_str());
    CZuSubsystemTable columns;
    std::unique_ptr<CZuRpmSelFunc> built;
    // By RPM each set gives its SPL table. By order, CalcSPLOT runs with recalculate 1, so every
    // per-order table is made new.
    if (m_projectType == typeRpm) {
        std::vector<std::unique_ptr<CZuRpmMultiVecFunc>> kept;
        if (!SplsOfInputs<CZuRpmResultData>(
                results, [&](CZuRpmResultData* set) { return CalcSPL(set, target, progress); }, columns, kept,
                progress))
            return nullptr;
        // The tables in kept are freed on return; BuildRpmTable gets only views of them.
        built = CSPLsFolder::BuildRpmTable(target, title, columns, Pointers<const CMElement>(kept));
    } else if (m_projectType == typeOrder) {
        std::vector<std::unique_ptr<CZuOTFunc>> kept;
        if (!SplsOfInputs<CZuOTResultData>(
                results, [&](CZuOTResultData* set) { return CalcSPLOT(set, target, 1, progress); }, columns, kept,
                progress))
            return nullptr;
        // By order the table is built with the order factor and band set, so that each column is
        // placed in its bands.
        built = CSPLsFolder::BuildOrderTable(target, title, columns, Pointers<const CZuOTFunc>(kept),
                                             GetDaqConfigValue(), GetOctaveManager());
    }
    if (!built)
        return nullptr;
    // The folder owns the table; the pointer returned belongs to it.
    return folder->AddChild(std::move(built));
}

CZuRpmSelFunc* CAnalysisProject::BuildSPLByInputPowers2(const std::string& target, const CZuSubsystemTable& table,
                                                        int force, CFeedback* progress)
{
    return BuildSPLByInputPowers(target, table, force, progress);
}

// ---------------------------------------------------------------------------------------------
// Comparison tables

namespace {
// The first child of the set of one of the two kinds that is a table labelled so.
CMElement* FindTable(const CMElement& set, int kind1, int kind2, const std::string& label)
{
    for (int i = 0; i < set.GetChildCount(); ++i) {
        auto* table = DynamicDowncast<CZuRpmMultiVecFunc>(set.GetChild(i));
        if (table && (table->GetType() == kind1 || table->GetType() == kind2) && table->GetLabel() == label)
            return table;
    }
    return nullptr;
}

CZuRpmMultiVecFunc* PutTable(CMElement& set, std::unique_ptr<CZuRpmMultiVecFunc> table, int kind1, int kind2)
{
    if (!table)
        return nullptr;
    // An older table with the same label and either kind is deleted before the new one is added,
    // so a set holds one of each label.
    if (CMElement* old = FindTable(set, kind1, kind2, table->GetLabel()))
        set.DeleteChild(old, 1);
    return set.AddChild(std::move(table));
}

// The analysis project that holds a result set; null when none does.
CAnalysisProject* OwningProject(CMElement* element)
{
    // The element itself is checked first, then each parent in turn; a null element gives null.
    for (CMElement* e = element; e; e = e->GetParent())
        if (auto* project = DynamicDowncast<CAnalysisProject>(e))
            return project;
    return nullptr;
}

std::string PlainLabel(const CMElement* func)
{
    std::string label;
    if (const auto* rpm = DynamicDowncast<CZuRpmFunc>(func))
        label = rpm->GetLabel();
    else if (const auto* multi = DynamicDowncast<CZuRpmMultiVecFunc>(func))
        label = multi->GetLabel();
    else if (const auto* ot = DynamicDowncast<CZuOTFunc>(func))
        label = ot->GetLabel();
    // The label is empty for other function types; the wave sign is removed so the name can be
    // resolved again.
    CGfxUtil::RemoveWaveSign(label);
    return label;
}
} // namespace

CZuRpmMultiVecFunc* CAnalysisProject::AddRpmResultData(CMElement* func, CFeedback* feedback)
{
    // The selected function must sit directly in an RPM result set.
    auto* set = func ? DynamicDowncast<CZuRpmResultData>(func->GetParent()) : nullptr;
    if (!set)
        return nullptr;
    CCompExpData comparison;
    comparison.SetResultFunc(func);
    comparison.SetAnalysisProject(this);
    // The measured comparison replaces any earlier vibration or SPL comparison under the same
    // label.
    return PutTable(*set, comparison.CreateRpmComparison(feedback), ElementType::VibrationComparison,
                    ElementType::SplComparison);
}

CZuRpmMultiVecFunc* CAnalysisProject::AddOTResultData(CMElement* func)
{
    auto* set = func ? DynamicDowncast<CZuOTResultData>(func->GetParent()) : nullptr;
    if (!set)
        return nullptr;
    CCompExpData comparison;
    comparison.SetResultFunc(func);
    comparison.SetAnalysisProject(this);
    return PutTable(*set, comparison.CreateOrderComparison(), ElementType::VibrationComparison,
                    ElementType::SplComparison);
}

CZuRpmMultiVecFunc* CAnalysisProject::AddResultTable(CMElement* func, CZuRpmResultData* second)
{
    auto* first = func ? DynamicDowncast<CZuRpmResultData>(func->GetParent()) : nullptr;
    CAnalysisProject* secondProject = OwningProject(second);
    // The second calculation replaces the selected function when both come from one set.
    if (!first || !secondProject || second == first)
        return nullptr;
    // The plain label is passed as the name, and the other project resolves it again against its
    // own document.
    const std::string label = PlainLabel(func);
    CMElement* other = nullptr;
    // Only SPL and vibration-level functions are compared; any other type gives null.
    if (func->GetType() == ElementType::Spl)
        other = AddResult(second, secondProject->CalcSPL(second, label));
    else if (func->GetType() == ElementType::VibrationLevel)
        other = AddResult(second, secondProject->CalcVibrationLevel(second, label));
    if (!other)
        return nullptr;
    // The second calculation forms the first column and this project's set the second.
    const CResultCompTable::Columns columns{CResultCompTable::ColumnName(second->GetName(), secondProject->GetName()),
                                            CResultCompTable::ColumnName(first->GetName(), GetName())};
    return PutTable(*first, CResultCompTable::BuildRpm(func, other, columns), ElementType::VibrationResultComparison,
                    ElementType::SplResultComparison);
}

CZuRpmMultiVecFunc* CAnalysisProject::AddResultTableOT(CMElement* func, CZuOTResultData* second)
{
    auto* first = func ? DynamicDowncast<CZuOTResultData>(func->GetParent()) : nullptr;
    auto* selected = DynamicDowncast<CZuOTFunc>(func);
    CAnalysisProject* secondProject = OwningProject(second);
    // By order, the selected function must itself be a map by order, and this project's factor
    // must be known.
    if (!first || !selected || !secondProject || second == first || !HasOrderFactor())
        return nullptr;
    const std::string label = PlainLabel(func);
    CZuOTFunc* other = nullptr;
    if (func->GetType() == ElementType::Spl)
        other = AddResult(second, secondProject->CalcSPLOT(second, label, 1));
    else if (func->GetType() == ElementType::VibrationLevel)
        other = AddResult(second, secondProject->CalcVibrationLevelOT(second, label));
    if (!other)
        return nullptr;
    const CResultCompTable::Columns columns{CResultCompTable::ColumnName(second->GetName(), secondProject->GetName()),
                                            CResultCompTable::ColumnName(first->GetName(), GetName())};
    return PutTable(*first, CResultCompTable::BuildOrder(selected, other, columns),
                    ElementType::VibrationResultComparison, ElementType::SplResultComparison);
}

bool CAnalysisProject::CanCompareWithMeasured(const CMElement* selected) const
{
    // Comparison needs measured data, so a DAQ project, and an SPL or vibration-level function.
    return GetDaqProject() && selected &&
           (selected->GetType() == ElementType::Spl || selected->GetType() == ElementType::VibrationLevel);
}

CZuRpmMultiVecFunc* CAnalysisProject::CompareWithMeasured(CMElement* selected, CFeedback* feedback)
{
    if (!CanCompareWithMeasured(selected))
        return nullptr;
    if (m_projectType == typeRpm)
        return AddRpmResultData(selected, feedback);
    if (m_projectType == typeOrder)
        return AddOTResultData(selected);
    return nullptr;
}

uint32_t CAnalysisProject::WhyNotComparable(CAnalysisProject& other)
{
    // Returns 0 when comparable, otherwise the string id of the reason.
    if (m_projectType == typeRpm) {
        // Side by side band by band: a level of another band set would stand under a band it
        // does not belong to.
        const COctaveManagerEx* bands = GetOctaveManager();
        const COctaveManagerEx* otherBands = other.GetOctaveManager();
        return bands && otherBands && *bands == *otherBands ? 0 : IDS_COMPARE_OTHER_BANDS;
    }
    // By order each result is read in its own bands; the orders, and the frequency the rows are
    // weighted at, must be the same. The maps keep their factor as a float.
    if (!(m_orders == other.GetOrderList()))
        return IDS_COMPARE_OTHER_ORDERS;
    // Factors are compared as floats: 0.5 and 0.5000000001 count as equal, matching the maps'
    // stored precision.
    if (!HasOrderFactor() || !other.HasOrderFactor() ||
        static_cast<float>(GetDaqConfigValue()) != static_cast<float>(other.GetDaqConfigValue()))
        return IDS_COMPARE_OTHER_ORDER_FACTOR;
    return 0;
}

CZuRpmMultiVecFunc* CAnalysisProject::CompareWithResult(CMElement* selected, CZuData* second)
{
    // An incomparable pair gives null silently; WhyNotComparable supplies the reason.
    if (CAnalysisProject* secondProject = OwningProject(second); !secondProject || WhyNotComparable(*secondProject))
        return nullptr;
    if (m_projectType == typeRpm)
        return AddResultTable(selected, DynamicDowncast<CZuRpmResultData>(second));
    if (m_projectType == typeOrder)
        return AddResultTableOT(selected, DynamicDowncast<CZuOTResultData>(second));
    return nullptr;
}

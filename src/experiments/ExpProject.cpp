/*
 * Holds a measured-data tree: one RPM signal data part and excitation parts, each holding data-set
 * blocks, plus the list of experiments that supply excitation names and sensor groups. Settings
 * such as the DAQ config, calc options and octave bands are read through the linked DAQ project,
 * with optional overrides taking precedence. Excitation index 0 stands for name 1 of the first
 * experiment, and index i above 0 for name 0 of experiment i-1; the group, sensor and channel
 * lookups all go through this index. Blocks carry run numbers, and an experiment maps to a run, so
 * per-experiment copies keep only that run's blocks. Storing writes the element tree, then the
 * channel values and mode, which loading reads back in the same order.
 */
#include "experiments/ExpProject.h"

#include "common/ProjectLookups.h"

#include <algorithm>

#include "experiments/DAQConfig.h"
#include "common/ElementCopy.h"
#include "experiments/CalcOptions.h"
#include "experiments/DaqProjectAccess.h"
#include "experiments/ExpData.h"
#include "experiments/ExpDataSet.h"
#include "experiments/ExpInfo.h"
#include "experiments/Excitation.h"
#include "experiments/RPMSignalData.h"
#include "experiments/Sensor.h"
#include "experiments/SensorGroup.h"
#include "experiments/SensorProject.h"
#include "platform/archive/Archive.h"
#include "platform/base/Format.h"
#include "platform/gfx/OctaveManager.h"
#include "spectral/FFT.h"

// The schema is flagged versionable so that Serialize can read it back with GetObjectSchema and
// reject any other value.
IMPLEMENT_SERIAL(CExpProject, CMElement, CExpProject::kSchema | VERSIONABLE_SCHEMA)

namespace {
// Name given to the RPM signal part that CreateDefaultChildren adds.
constexpr const char* kRpmSignalDataName = "RPM Signal Data";
}

CExpProject::CExpProject() = default;

CExpProject::CExpProject(const std::string& name, CMElement* parent, int type) : CMElement(name, parent, type) {}

CExpProject::~CExpProject() = default;

// Looks for the owning container first through this tree's own parents, then through the DAQ
// project's parents, and falls back to the sensor group default when neither has an owner.
int CExpProject::GetSystemChannelCount() const
{
    // A measured-data tree of a measurement window hangs nowhere: its DAQ project knows the container.
    const IProjectLookups* project = IProjectLookups::FindOwner(this);
    if (!project)
        project = IProjectLookups::FindOwner(dynamic_cast<const CMElement*>(m_daqProject));
    return project ? project->GetSystemChannelCount() : CSensorGroup::kDefaultChannelCount;
}

// The callback is optional: a tree without one, such as the copies made below, refreshes nothing.
void CExpProject::RefreshViews() const
{
    if (m_refreshViews)
        m_refreshViews();
}

CDAQConfig* CExpProject::GetDAQConfig() const
{
    return m_daqProject ? m_daqProject->GetDAQConfig() : nullptr;
}

// An override, when set, wins over the DAQ project's calc options.
CCalcOptions* CExpProject::GetCalcOptionsData() const
{
    if (m_calcOptionsOverride)
        return m_calcOptionsOverride;
    return m_daqProject ? m_daqProject->GetCalcOptions() : nullptr;
}

// ---- runs ----

namespace {
// The blocks of the tree's parts (the RPM signal data and the excitations), part by part.
template <class Visit>
void ForEachBlock(const CMElement& project, Visit visit)
{
    // Only direct children that are RPM signal data or excitations are visited, and of these only
    // their direct data-set children; other kinds of child are skipped.
    for (int i = 0; i < project.GetChildCount(); ++i) {
        const CMElement* part = project.GetChild(i);
        if (!DynamicDowncast<CRPMSignalData>(part) && !DynamicDowncast<CExcitation>(part))
            continue;
        for (int j = 0; j < part->GetChildCount(); ++j)
            if (const auto* block = DynamicDowncast<CExpDataSet>(part->GetChild(j)))
                visit(*block);
    }
}
} // namespace

// An experiment not in the map has run 0, the same run that blocks carry until one is set.
int CExpProject::GetRunOf(const CMElement* experiment) const
{
    const auto it = m_runs.find(experiment);
    return it == m_runs.end() ? 0 : it->second;
}

// Run 0 is never stored; erasing gives the same answer from GetRunOf and keeps the map down to
// experiments with a real run.
void CExpProject::SetRunOf(const CMElement* experiment, int run)
{
    if (run == 0)
        m_runs.erase(experiment);
    else
        m_runs[experiment] = run;
}

// Takes the highest run known from both the map and every block, plus one, so a number still in
// use is never handed out again. Example: map {A: 2}, blocks with runs 0 and 3 gives 4; an empty
// tree with an empty map gives 1.
int CExpProject::MakeNewRun() const
{
    int last = 0;
    for (const auto& [experiment, run] : m_runs)
        last = std::max(last, run);
    ForEachBlock(*this, [&last](const CExpDataSet& block) { last = std::max(last, block.GetRun()); });
    return last + 1;
}

// A child that is not a data set always belongs, so copies keep it. A data set belongs only when
// its run equals the experiment's run; for an experiment without a run, that is run 0.
bool CExpProject::BelongsTo(const CMElement* block, const CMElement* experiment) const
{
    const auto* set = DynamicDowncast<CExpDataSet>(block);
    return !set || set->GetRun() == GetRunOf(experiment);
}

// Also true for a tree that has no blocks at all.
bool CExpProject::HoldsOnlyBlocksOf(const CMElement* experiment) const
{
    const int run = GetRunOf(experiment);
    bool only = true;
    ForEachBlock(*this, [&](const CExpDataSet& block) { only = only && block.GetRun() == run; });
    return only;
}

// Only the RPM signal data's children are checked, and BelongsTo passes a child that is not a data
// set as well.
bool CExpProject::HasBlocksOf(const CMElement* experiment) const
{
    const CRPMSignalData* signal = GetRPMSignalData();
    for (int i = 0; signal && i < signal->GetChildCount(); ++i)
        if (BelongsTo(signal->GetChild(i), experiment))
            return true;
    return false;
}

// Returns null when the duplicate lacks children, because the filtering below uses the part's
// child indices to address the copy's children.
std::unique_ptr<CMElement> CExpProject::CopyPartFor(const CMElement& part, const CMElement* experiment,
                                                    CMElement* parent) const
{
    std::unique_ptr<CMElement> copy = part.Duplicate();
    if (!copy || copy->GetChildCount() != part.GetChildCount())
        return nullptr;
    // The copy hangs below the new project before anything of it changes: no window hears of it.
    copy->SetParent(parent);
    // Deletes from the back so that removing child j does not shift the children still to be
    // checked. Example: blocks with runs 1, 2, 1 copied for run 1 keep the first and third blocks.
    for (int j = part.GetChildCount() - 1; j >= 0; --j)
        if (!BelongsTo(part.GetChild(j), experiment))
            copy->DeleteChild(j, 1);
    // Relabels by each child's new position, so labels run without gaps again. In the example, the
    // former third block takes the label of position 2.
    for (int j = 0; j < copy->GetChildCount(); ++j)
        if (DynamicDowncast<CExpDataSet>(copy->GetChild(j)))
            copy->GetChild(j)->SetName(CExpDataSet::MakeLabel(j + 1));
    return copy;
}

// Yields a project for one listed experiment that has an ExpInfo: the RPM part plus the
// excitations named by the experiment, each reduced to this experiment's run. The result is null
// when any condition fails or any part copy fails.
std::unique_ptr<CExpProject> CExpProject::ProjectOfExperiment(CMElement* experiment) const
{
    if (!experiment || m_experiments.Index(experiment) < 0)
        return nullptr;
    auto* data = dynamic_cast<IDaqExperimentData*>(experiment);
    const CExpInfo* info = data ? data->GetExpInfo() : nullptr;
    if (!info)
        return nullptr;
    // The response's excitation first, as the experiment names its excitations; one the tree does
    // not hold gives no map, as in the tree itself.
    std::vector<const CMElement*> parts{GetRPMSignalData()};
    // Name 1 is taken before name 0. An excitation that is missing, or already taken because both
    // names are equal, is skipped.
    for (const std::string& name : {info->GetName(1), info->GetName(0)})
        if (const CExcitation* excitation = FindExcitation(name);
            excitation && std::find(parts.begin(), parts.end(), excitation) == parts.end())
            parts.push_back(excitation);
    // Without an RPM signal part no project is made, even if excitations exist.
    if (!parts.front())
        return nullptr;
    // The new project has no parent, so its channel count comes through the DAQ project copied
    // below. The runs map and the calc options override are not carried over.
    auto project = std::make_unique<CExpProject>(GetName(), nullptr, GetType());
    project->m_mode = m_mode;
    project->m_channelValues = m_channelValues;
    project->m_daqProject = m_daqProject;
    project->m_bandsOverride = m_bandsOverride;
    for (const CMElement* part : parts) {
        std::unique_ptr<CMElement> copy = CopyPartFor(*part, experiment, project.get());
        if (!copy)
            return nullptr;
        project->AddChild(std::move(copy));
    }
    // With this one experiment in the list, excitation index 0 is its name 1 and index 1 is its
    // name 0.
    project->SetExperiment(experiment);
    return project;
}

// ---- experiments ----

void CExpProject::SetExperiment(CMElement* experiment)
{
    // Replaces the whole list; a null experiment leaves it empty, so the excitation name count
    // drops to 0.
    m_experiments = CMElementList();
    if (experiment)
        m_experiments.Add(experiment);
}

IDaqExperimentData* CExpProject::GetExperimentData(int i) const
{
    return dynamic_cast<IDaqExperimentData*>(m_experiments.At(i));
}

CExpInfo* CExpProject::GetExperimentInfo(int i) const
{
    IDaqExperimentData* data = GetExperimentData(i);
    return data ? data->GetExpInfo() : nullptr;
}

// Appends to whatever the vector already holds and skips experiments without info; the result is
// always 1.
int CExpProject::CollectExperimentObjects(std::vector<CObject*>& objects) const
{
    for (int i = 0; i < GetExperimentCount(); ++i)
        if (CExpInfo* info = GetExperimentInfo(i))
            objects.push_back(info);
    return 1;
}

// ---- excitations ----

int CExpProject::GetExcitationNameCount() const
{
    // n experiments give n+1 names: the first experiment contributes two, each later one
    // contributes one. Example: 2 experiments give 3 names.
    const int n = GetExperimentCount();
    return n > 0 ? n + 1 : 0;
}

std::string CExpProject::GetExcitationName(int i) const
{
    if (i < 0)
        return std::string();
    // Indices 0 and 1 both read the first experiment: index 0 takes its name 1, index 1 its name
    // 0.
    const CExpInfo* info = GetExperimentInfo(i == 0 ? 0 : i - 1);
    if (!info)
        return std::string();
    return info->GetName(i == 0 ? 1 : 0);
}

CSensorGroup* CExpProject::GetExcitationGroup(int i) const
{
    if (i < 0)
        return nullptr;
    const CExpInfo* info = GetExperimentInfo(i == 0 ? 0 : i - 1);
    return info ? info->GetSensorGroup(i == 0 ? 1 : 0) : nullptr;
}

// The inverse of GetExcitationName, in the same order of checks, so the first match wins. A name
// that is found nowhere gives -1, which GetExcitationGroup turns into null.
int CExpProject::GetExcitationIndex(const std::string& name) const
{
    if (const CExpInfo* first = GetExperimentInfo(0); first && first->GetName(1) == name)
        return 0;
    for (int i = 0; i < GetExperimentCount(); ++i)
        if (const CExpInfo* info = GetExperimentInfo(i); info && info->GetName(0) == name)
            return i + 1;
    return -1;
}

// ElementCast makes the result null when the element found is not an excitation.
CExcitation* CExpProject::FindExcitation(const std::string& name) const
{
    return ElementCast<CExcitation>(FindOne(name, 1, 1));
}

CExcitation* CExpProject::GetExcitationForExperiment(int i) const
{
    const CExpInfo* info = GetExperimentInfo(i);
    return info ? FindExcitation(info->GetName(0)) : nullptr;
}

// The current excitation is the one named by the DAQ project's target subsystem.
CExcitation* CExpProject::GetCurrentExcitation() const
{
    return m_daqProject ? FindExcitation(m_daqProject->GetTargetSubsystemName()) : nullptr;
}

CRPMSignalData* CExpProject::GetRPMSignalData() const
{
    return ElementCast<CRPMSignalData>(FindOneChild(RUNTIME_CLASS(CRPMSignalData)));
}

// Returns 1 only when the RPM signal part exists and holds at least one data set or other child.
int CExpProject::HasRpmSignalData() const
{
    const CRPMSignalData* data = GetRPMSignalData();
    return data && data->GetChildCount() > 0 ? 1 : 0;
}

// Same search order as GetExcitationIndex, but it yields the experiment itself.
CMElement* CExpProject::FindExperimentByExcitation(const std::string& name) const
{
    if (const CExpInfo* first = GetExperimentInfo(0); first && first->GetName(1) == name)
        return m_experiments.At(0);
    for (int i = 0; i < GetExperimentCount(); ++i)
        if (const CExpInfo* info = GetExperimentInfo(i); info && info->GetName(0) == name)
            return m_experiments.At(i);
    return nullptr;
}

// Returns 1 when the local point has a non-zero entry in the calc options list of the side the
// excitation names on its experiment.
int CExpProject::IsLocalPointValid(const std::string& excitation, int localPoint) const
{
    auto* experiment = dynamic_cast<IDaqExperimentData*>(FindExperimentByExcitation(excitation));
    if (!experiment || !experiment->GetExpInfo() || !experiment->GetCalcOptions())
        return 0;
    const CExpInfo* info = experiment->GetExpInfo();
    // Side 0 when the excitation is the experiment's name 0, else side 1 when it is name 1.
    // Example: the response excitation found through the first experiment's name 1 reads list
    // entry 1.
    const int side = info->GetName(0) == excitation ? 0 : (info->GetName(1) == excitation ? 1 : -1);
    const CSubsystemLPInfoList& list = experiment->GetCalcOptions()->GetSubsystemLPInfoList();
    if (side < 0 || side >= list.GetSize())
        return 0;
    const CSubsystemLPInfo& points = list[side];
    return localPoint >= 0 && localPoint < points.GetSize() && points.GetAt(localPoint) != 0 ? 1 : 0;
}

// ---- sensor groups ----

CSensorGroup* CExpProject::GroupOf(const std::string& excitation) const
{
    // An unknown name gives index -1, and so a null group.
    return GetExcitationGroup(GetExcitationIndex(excitation));
}

int CExpProject::GetGroupItemCount(int group) const
{
    const CSensorGroup* g = GetExcitationGroup(group);
    return g ? g->GetMemberCount() : 0;
}

int CExpProject::GetGroupItemCount(const std::string& excitation) const
{
    const CSensorGroup* g = GroupOf(excitation);
    return g ? g->GetMemberCount() : 0;
}

std::string CExpProject::GetGroupItemText(int group, int item) const
{
    const CSensorGroup* g = GetExcitationGroup(group);
    // A missing group or an out-of-range item gives an empty text, which FindSensorById turns into
    // null without searching.
    return g && item >= 0 && item < g->GetMemberCount() ? g->GetMember(item).text : std::string();
}

std::string CExpProject::GetGroupItemText(const std::string& excitation, int item) const
{
    return GetGroupItemText(GetExcitationIndex(excitation), item);
}

int CExpProject::GetGroupItemValue(int group, int item) const
{
    const CSensorGroup* g = GetExcitationGroup(group);
    // -1 stands for no channel.
    return g && item >= 0 && item < g->GetMemberCount() ? g->GetMemberValue(item) : -1;
}

int CExpProject::GetGroupItemValue(const std::string& excitation, int item) const
{
    return GetGroupItemValue(GetExcitationIndex(excitation), item);
}

CSensor* CExpProject::FindSensorById(const std::string& id) const
{
    CSensorProject* sensors = m_daqProject ? m_daqProject->GetSensorProject() : nullptr;
    return sensors && !id.empty() ? ElementCast<CSensor>(sensors->FindOne(id, -1, 1)) : nullptr;
}

CSensor* CExpProject::FindSensor(int group, int item) const
{
    return FindSensorById(GetGroupItemText(group, item));
}

CSensor* CExpProject::FindSensor(const std::string& excitation, int item) const
{
    return FindSensorById(GetGroupItemText(excitation, item));
}

int CExpProject::GetChannelInfo(int group, int item, CHANNELINFO& info) const
{
    const CSensor* sensor = FindSensor(group, item);
    if (!sensor)
        return 0;
    info = sensor->GetChannelInfo();
    return 1;
}

// Packs the hit as item * 65536 + group, checking groups in order and then items in order.
// Example: group 2, item 3 gives 196610. The result is -1 when no member uses the channel.
int CExpProject::FindGroupItemByChannel(int channel) const
{
    for (int g = 0; g < GetExcitationNameCount(); ++g) {
        const CSensorGroup* group = GetExcitationGroup(g);
        if (!group)
            continue;
        for (int i = 0; i < group->GetMemberCount(); ++i)
            if (group->GetMemberValue(i) == channel)
                return i * 65536 + g;
    }
    return -1;
}

int CExpProject::SetChannelInfo(const CHANNELINFO& info)
{
    const int packed = FindGroupItemByChannel(info.Channel);
    if (packed < 0)
        return 0;
    // Unpacks the value from FindGroupItemByChannel: 196610 % 65536 is group 2 and 196610 / 65536
    // is item 3.
    CSensor* sensor = FindSensor(packed % 65536, packed / 65536);
    if (!sensor)
        return 0;
    sensor->SetChannelInfo(info);
    return 1;
}

// ---- channel values ----

float CExpProject::GetChannelRange(int channel)
{
    // The vector is sized lazily on first access; an out-of-range channel reads the default value.
    if (m_channelValues.empty())
        ResizeChannelRanges();
    return channel >= 0 && channel < static_cast<int>(m_channelValues.size())
               ? m_channelValues[static_cast<size_t>(channel)]
               : kDefaultChannelValue;
}

// Returns the channel it was given even when that channel is out of range and nothing was stored.
int CExpProject::SetChannelRange(int channel, float value)
{
    if (m_channelValues.empty())
        ResizeChannelRanges();
    if (channel >= 0 && channel < static_cast<int>(m_channelValues.size()))
        m_channelValues[static_cast<size_t>(channel)] = value;
    return channel;
}

// Only grows, filling new entries with the default value; a smaller system channel count leaves
// the extra entries in place.
void CExpProject::ResizeChannelRanges()
{
    const int n = GetSystemChannelCount();
    if (n > static_cast<int>(m_channelValues.size()))
        m_channelValues.resize(static_cast<size_t>(n), kDefaultChannelValue);
}

// Builds the default parts first when the tree is empty. The resize makes the vector hold at least
// n entries, so every index in the loop exists, and an empty function skips the loop.
void CExpProject::LoadChannelRanges(const std::function<double(int)>& channelValue)
{
    if (GetChildCount() == 0)
        CreateDefaultChildren();
    ResizeChannelRanges();
    const int n = GetSystemChannelCount();
    for (int i = 0; i < n && channelValue; ++i)
        m_channelValues[static_cast<size_t>(i)] = static_cast<float>(channelValue(i));
}

// ---- settings through the DAQ project ----

COctaveManager* CExpProject::GetOctaveManager() const
{
    // The bands override wins here, while GetFreqBandInfo below always reads the DAQ project's
    // octave manager.
    if (m_bandsOverride)
        return m_bandsOverride;
    return m_daqProject ? m_daqProject->GetOctaveManager() : nullptr;
}

const COctaveManager* CExpProject::GetFreqBandInfo() const
{
    return m_daqProject ? m_daqProject->GetOctaveManager() : nullptr;
}

float CExpProject::GetSamplingFrequency() const
{
    // Prefers the rate of the first channel of the first data set of the current excitation; a
    // tree without that chain falls back to the DAQ config.
    if (GetChildCount() > 0)
        if (const CExcitation* excitation = GetCurrentExcitation())
            if (const CExpDataSet* set = excitation->GetDataSet(0))
                if (const auto* data = ElementCast<CExpData>(set->GetChild(0)))
                    return data->GetSamplingFrequency();
    return GetConfigSamplingFrequency();
}

double CExpProject::GetBlockLength(float fs, float b, float c) const
{
    // Each argument that is zero or negative is replaced by its configured value: the config
    // sampling rate, the calc options line count, and the config's maximum frequency.
    if (fs <= 0.0f)
        fs = GetConfigSamplingFrequency();
    if (b <= 0.0f)
        b = GetCalcOptionFloat();
    if (c <= 0.0f)
        c = GetDAQConfig() ? GetDAQConfig()->GetMaxFreq() : 0.0f;
    return NearestPowerOfTwoOfRatio(fs, b, c);
}

float CExpProject::GetConfigSamplingFrequency() const
{
    return GetDAQConfig() ? GetDAQConfig()->GetSamplingFreq() : 0.0f;
}

// Like the getters below, this reads the DAQ config through the DAQ project and returns a fixed
// fallback when either one is missing.
int CExpProject::GetBlockMode() const
{
    return GetDAQConfig() ? GetDAQConfig()->GetVersion5Field() : 0;
}
int CExpProject::GetMeasurementMode() const
{
    return GetDAQConfig() ? GetDAQConfig()->GetOption60() : 0;
}
int CExpProject::GetRpmLow() const
{
    return GetDAQConfig() ? GetDAQConfig()->GetRpmLow() : 0;
}
int CExpProject::GetRpmHigh() const
{
    return GetDAQConfig() ? GetDAQConfig()->GetRpmHigh() : 0;
}
int CExpProject::GetRpmStep() const
{
    return GetDAQConfig() ? GetDAQConfig()->GetRpmMargin() : 0;
}
int CExpProject::GetConstantRpm() const
{
    return GetDAQConfig() ? GetDAQConfig()->GetRpmRef() : 0;
}
int CExpProject::GetRpmSignalChannel() const
{
    // -1 means no RPM channel when there is no config.
    return GetDAQConfig() ? GetDAQConfig()->GetRpmChannel() : -1;
}
float CExpProject::GetCalcOptionFloat() const
{
    // The line count comes from the override calc options when one is set.
    return GetCalcOptionsData() ? GetCalcOptionsData()->GetLineCount() : 0.0f;
}
float CExpProject::GetCalcOptionFloat2() const
{
    return GetCalcOptionsData() ? GetCalcOptionsData()->GetOrderBandWidth() : 0.0f;
}
int CExpProject::GetCalcOptionInt() const
{
    return GetWindowType();
}
float CExpProject::GetHighPassFreq() const
{
    return GetCalcOptionsData() ? GetCalcOptionsData()->GetHighPassFreq() : 0.0f;
}
int CExpProject::GetWindowType() const
{
    return GetCalcOptionsData() ? GetCalcOptionsData()->GetWindowType() : 0;
}
int CExpProject::GetDefaultEngineCount() const
{
    // The ratio is truncated toward zero.
    return GetDAQConfig() ? static_cast<int>(GetDAQConfig()->GetRpmRatio()) : 0;
}
int CExpProject::GetDefaultPulseCount() const
{
    return GetDAQConfig() ? static_cast<int>(GetDAQConfig()->GetPulsesPerRev()) : 0;
}
float CExpProject::GetDefaultDetectionLevel() const
{
    return GetDAQConfig() ? GetDAQConfig()->GetBandAveFactor() : 0.0f;
}
float CExpProject::GetDefaultGearCount() const
{
    // The fallback is 1 rather than 0, unlike the other getters.
    return GetDAQConfig() ? GetDAQConfig()->GetFactor3() : 1.0f;
}

// ---- building the tree ----

void CExpProject::CreateDefaultChildren()
{
    // The RPM part comes first, then one excitation per excitation name in index order. With no
    // experiments only the RPM part is made; views are refreshed after each addition.
    AddChild(std::make_unique<CRPMSignalData>(kRpmSignalDataName, this, ElementType::RpmSignal));
    RefreshViews();
    for (int i = 0; i < GetExcitationNameCount(); ++i) {
        const std::string name = GetExcitationName(i);
        AddChild(std::make_unique<CExcitation>(name, this, ElementType::Excitation));
        RefreshViews();
    }
}

namespace {
// Takes a data set whose channels could not be made out of its parent again and renumbers the rest.
void DropDataSet(CMElement* parent, CMElement* set)
{
    // Relabels every child by position, so labels stay gapless. Example: dropping set 2 of 3 gives
    // the former set 3 the label of position 2.
    parent->DeleteChild(set, 1);
    for (int i = 0; i < parent->GetChildCount(); ++i)
        parent->GetChild(i)->SetName(CExpDataSet::MakeLabel(i + 1));
}
} // namespace

CExpDataSet* CExpProject::AddRpmSignalDataSet()
{
    CRPMSignalData* signal = GetRPMSignalData();
    if (!signal)
        return nullptr;
    CExpDataSet* set = signal->AddDataSet();
    if (!set)
        return nullptr;
    // Channels are made with silent feedback. On failure the new set is removed again and views
    // are not refreshed.
    if (!set->CreateChannels()) {
        DropDataSet(signal, set);
        return nullptr;
    }
    RefreshViews();
    return set;
}

CExpDataSet* CExpProject::AddExcitationDataSet(int excitation, CFeedback* feedback)
{
    // The excitation is addressed through the excitation-name index scheme, not through its child
    // position.
    CExcitation* element = FindExcitation(GetExcitationName(excitation));
    if (!element)
        return nullptr;
    CExpDataSet* set = element->AddDataSet();
    if (!set)
        return nullptr;
    if (!set->CreateChannels(feedback)) {
        DropDataSet(element, set);
        return nullptr;
    }
    RefreshViews();
    return set;
}

// Keeps only the data sets in the selection, then adds every element the tree's Find returns under
// each kept set's name that is not already listed. Since labels are positional, this matches
// blocks at the same position under the other parts.
int CExpProject::ExpandDataSetSelection(CMElementList& list) const
{
    for (int i = list.GetSize() - 1; i >= 0; --i)
        if (!ElementCast<CExpDataSet>(list[i]))
            list.RemoveAt(i);
    // The size is fixed before the loop, so elements added by the search are not searched again.
    // The result is always 1.
    const int n = list.GetSize();
    for (int i = 0; i < n; ++i) {
        CMElementList same;
        Find(list[i]->GetName(), same, -1, 1);
        for (CMElement* e : same)
            if (list.Index(e) < 0)
                list.Add(e);
    }
    return 1;
}

// Copies the RPM part, the current excitation and the experiment's own excitation into a
// parentless project. The result is null when the experiment is not listed or any part is missing
// or fails to copy.
std::unique_ptr<CExpProject> CExpProject::CloneWithExperiment(CMElement* experiment) const
{
    if (!experiment || m_experiments.Index(experiment) < 0)
        return nullptr;
    auto* data = dynamic_cast<IDaqExperimentData*>(experiment);
    const CExpInfo* info = data ? data->GetExpInfo() : nullptr;
    const CMElement* parts[3] = {GetRPMSignalData(), GetCurrentExcitation(),
                                 info ? FindExcitation(info->GetName(0)) : nullptr};
    auto clone = std::make_unique<CExpProject>(GetName(), nullptr, GetType());
    clone->m_mode = m_mode;
    // Another run's blocks are no part of the experiment's measurement.
    const bool ownOnly = !HoldsOnlyBlocksOf(experiment);
    std::vector<std::unique_ptr<CMElement>> copies;
    // Every copy is made before any is attached, so a failed copy leaves nothing half-built; the
    // clone is simply dropped.
    for (const CMElement* part : parts) {
        auto copy = !part     ? nullptr
                    : ownOnly ? CopyPartFor(*part, experiment, clone.get())
                              : CopyElementViaTempFile(part);
        if (!copy)
            return nullptr;
        copies.push_back(std::move(copy));
    }
    for (auto& copy : copies) {
        // A copy made through the temporary file does not hang under the clone yet, so its parent
        // is set here before it is added.
        copy->SetParent(clone.get());
        clone->AddChild(std::move(copy));
    }
    clone->SetExperiment(experiment);
    clone->m_channelValues = m_channelValues;
    clone->m_daqProject = m_daqProject;
    return clone;
}

// Writes a project for one experiment. It returns false when the experiment is not listed or a
// part is missing, and true once the record is written.
bool CExpProject::StoreCloneWithExperiment(CArchive& ar, CMElement* experiment)
{
    if (!experiment || m_experiments.Index(experiment) < 0)
        return false;
    auto* data = dynamic_cast<IDaqExperimentData*>(experiment);
    const CExpInfo* info = data ? data->GetExpInfo() : nullptr;
    CMElement* parts[3] = {GetRPMSignalData(), GetCurrentExcitation(),
                           info ? FindExcitation(info->GetName(0)) : nullptr};
    for (CMElement* part : parts) {
        if (!part)
            return false;
    }
    // A project that hangs below the experiment went into the archive with it, parts and all: the
    // record cannot name them again (a reader owns each stored element once), so it is written
    // from copies.
    bool belowExperiment = false;
    for (const CMElement* up = GetParent(); up && !belowExperiment; up = up->GetParent())
        belowExperiment = up == experiment;
    // The lending path is used only when none of the listed conditions holds; otherwise a clone is
    // written.
    if (belowExperiment || parts[2] == parts[1] || parts[2] == parts[0] || !HoldsOnlyBlocksOf(experiment)) {
        // One element cannot be lent twice either, and a tree of several runs lends only part of
        // each part: such a record is written from copies as well.
        std::unique_ptr<CExpProject> clone = CloneWithExperiment(experiment);
        if (!clone)
            return false;
        ar << static_cast<const CObject*>(clone.get());
        return true;
    }
    // A temporary parentless record that borrows this tree's parts for the length of the write.
    CExpProject record(GetName(), nullptr, GetType());
    record.m_mode = m_mode;
    record.m_channelValues = m_channelValues;
    record.m_daqProject = m_daqProject;
    record.SetExperiment(experiment);
    // Lend the parts in clone order; on the way back each returns to its own index.
    struct Lent
    {
        CMElement* element;
        int index;
    };
    std::vector<Lent> lent;
    for (CMElement* part : parts)
        lent.push_back({part, GetChildIndex(part)});
    // Returns the parts in ascending original index, so each MoveChild lands at its final place.
    // Example: parts from indices 0 and 3 of 5 children: appending and moving index 0 first, then
    // index 3, restores the order; descending order would push the second part one place too far.
    auto giveBack = [&] {
        std::vector<Lent> order = lent;
        std::sort(order.begin(), order.end(), [](const Lent& a, const Lent& b) { return a.index < b.index; });
        for (const Lent& l : order) {
            std::unique_ptr<CMElement> owned = record.ReleaseChild(l.element);
            // A part the record does not hold is skipped.
            if (!owned)
                continue;
            CMElement* back = AddChild(std::move(owned));
            MoveChild(GetChildIndex(back), l.index);
        }
    };
    // Each part leaves this tree and is owned by the record until it is given back.
    for (const Lent& l : lent)
        record.AddChild(ReleaseChild(l.element));
    // Whether the write succeeds or throws, the parts return, so this tree is whole again before
    // the exception propagates.
    try {
        ar << static_cast<const CObject*>(&record);
    } catch (...) {
        giveBack();
        throw;
    }
    giveBack();
    return true;
}

void CExpProject::StoreChannelValuesAndMode(CArchive& ar) const
{
    // The layout is an int32 count, then that many raw floats, then the mode; Serialize reads the
    // same order.
    ar << static_cast<int32_t>(m_channelValues.size());
    if (!m_channelValues.empty())
        ar.Write(m_channelValues.data(), m_channelValues.size() * sizeof(float));
    ar << m_mode;
}

void CExpProject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Its elements step the archive's feedback, when the writer gave it one.
        CMElement::Serialize(ar);
        StoreChannelValuesAndMode(ar);
        return;
    }
    const uint32_t schema = ar.GetObjectSchema();
    // Besides kSchema, 0xFFFFFFFF is accepted; any other schema throws before anything else is
    // read.
    if (schema != 0xFFFFFFFFu && schema != kSchema)
        CArchive::ThrowBadSchema(Format("experiment project of schema %u", schema));
    CMElement::Serialize(ar);
    int32_t n = 0;
    ar >> n;
    // The count is checked before any allocation, so a corrupt count cannot ask for an oversized
    // vector.
    if (n < 0 || n > kMaxChannelValues)
        CArchive::ThrowBadSchema(Format("experiment project with %d channel values", n));
    std::vector<float> values(static_cast<size_t>(n));
    if (n > 0)
        ar.Read(values.data(), values.size() * sizeof(float));
    ar >> m_mode;
    // The values replace the member only after the mode has been read as well.
    m_channelValues = std::move(values);
}

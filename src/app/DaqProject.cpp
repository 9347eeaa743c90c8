/*
 * Keeps a DAQ project's experiments, one per pair of subsystems, each holding measured data sets,
 * and stores the project's acquisition configuration, calculation options and frequency bands. It
 * makes data sets for a measurement window as one document step (MakeMeasuredData), and
 * TakeBackMeasuredData undoes that step with the mark it returned. It copies the project's options
 * into data sets to choose which to recalculate, runs the recalculator made by a factory
 * registered for all projects, and can take maps from measurement files written after the project
 * was saved. The averaged map it holds (m_averagedData) and those of its experiments are dropped
 * whenever a data set or experiment is added or removed. It also opens data sets or a measurement
 * file in a DAQ system document.
 */
#include "app/DaqProject.h"

#include <algorithm>
#include <chrono>

#include "acquisition/DAQIO.h"
#include "app/DAQExperiment.h"
#include "app/DAQSystemDocument.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOExp.h"
#include "app/TALVOProject.h"
#include "common/WorkFolder.h"
#include "experiments/AveExpData.h"
#include "experiments/ExpInfo.h"
#include "experiments/ExpProject.h"
#include "models/HSEAOptions.h"
#include "platform/archive/Archive.h"
#include "platform/base/Format.h"
#include "platform/elements/MElementList.h"
#include "platform/elements/StoredState.h"
#include "platform/elements/ZuSubsystemTable.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/modeldb/ModelData.h"
#include "platform/modeldb/ModelSubsystem.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "spectral/RPMOptions.h"
#include "spectral/ZuOTFunc.h"
#include "spectral/ZuRpmFunc.h"

namespace {
// One factory serves every project; while it is empty, Recalculate returns 0 and reports nothing.
std::function<std::unique_ptr<IDAQRecalculator>(CDaqProject&)>& RecalculatorFactory()
{
    static std::function<std::unique_ptr<IDAQRecalculator>(CDaqProject&)> factory;
    return factory;
}
// Shared by all projects like the factory; EditRpmOptions answers false while no editor is set.
std::function<bool(CRPMOptions&)>& RpmOptionsEditor()
{
    static std::function<bool(CRPMOptions&)> editor;
    return editor;
}
// The project document that holds the project; null for a project outside one.
CTALVODoc* DocumentOf(const CDaqProject& project)
{
    // A site that is not a project document also gives null, so steps then run without the
    // document.
    return project.GetOwner() ? dynamic_cast<CTALVODoc*>(project.GetOwner()->GetSite()) : nullptr;
}
// Air density (kg/m³) and speed of sound (m/s) of the acoustic energy.
constexpr double kAirDensity = 1.21;
// With these the energy factor of an acoustic subsystem is V/(c²ρ): 1 m³ gives 1/(343²·1.21) =
// 1/142355.29 ≈ 7.02e-6.
constexpr double kSoundSpeed = 343.0;
} // namespace

// Schema 0: the layout is versioned by the byte Serialize writes first, not by the class schema.
IMPLEMENT_SERIAL(CDaqProject, CBaseProject, 0)

CDaqProject::CDaqProject() = default;
CDaqProject::CDaqProject(const std::string& name) : CBaseProject(name) {}
CDaqProject::~CDaqProject() = default;

COctaveManagerEx* CDaqProject::GetModelOctaveManager() const
{
    // Null when the project has no owner.
    return GetOwner() ? GetOwner()->GetOctaveManager() : nullptr;
}

COctaveManagerEx* CDaqProject::GetOctaveManager()
{
    // Built once and reused; a later change of the maximum frequency does not rebuild it until
    // SetOctaveManager replaces it. The model's band type and lowest frequency are used when the
    // model has bands; otherwise third octaves from the default start; the upper end is always the
    // configured maximum frequency.
    if (!m_bands) {
        const COctaveManagerEx* model = GetModelOctaveManager();
        const double upper = m_daqConfig.GetMaxFreq();
        if (model && model->GetFreqCount() > 0)
            m_bands = std::make_unique<COctaveManagerEx>(model->GetBandType(), model->GetFreq(0), upper);
        else
            m_bands = std::make_unique<COctaveManagerEx>(OCTAVE_BAND_THIRD, COctaveManager::kDefaultStartFreq, upper);
    }
    return m_bands.get();
}

void CDaqProject::SetOctaveManager(std::unique_ptr<COctaveManagerEx> bands)
{
    // Passing null makes the next GetOctaveManager build the bands again.
    m_bands = std::move(bands);
}

std::string CDaqProject::GetTargetSubsystemName() const
{
    // Empty without an owner.
    return GetOwner() ? GetOwner()->GetTargetSubsystem() : std::string();
}

void CDaqProject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The version goes first, because reading checks it before reading anything else; the
        // fields after it must stay in this order for the reader.
        ar << kVersion;
        CBaseProject::Serialize(ar);
        m_daqConfig.Serialize(ar);
        ar.WriteObject(&m_calcOptions);
        ar << m_maxChannel;
        // This builds the bands if none exist yet, so a stored project always carries a band
        // record for the version 7 reader.
        GetOctaveManager()->Serialize(ar);
        ar << m_extraText << m_extraValue1 << m_extraValue2;
        ar << static_cast<int32_t>(m_extraList.size());
        for (int32_t v : m_extraList)
            ar << v;
        return;
    }
    uint8_t version = 0;
    ar >> version;
    // A newer layout is refused before any of it is read.
    if (version > kVersion)
        CArchive::ThrowBadSchema(Format("DAQ project of version %d", version));
    CBaseProject::Serialize(ar);
    m_daqConfig.Serialize(ar);
    // Checked only after the base and configuration parts are read; the message includes the
    // project's name.
    if (version < kOldestVersion)
        CArchive::ThrowBadSchema(Format("DAQ project \"%s\" of version %d", GetName().c_str(), version));
    auto options = ar.ReadOwned<CCalcOptions>();
    // A null options record leaves the options the project had.
    if (options)
        m_calcOptions = *options;
    // Each later version adds fields; an older file leaves these members as they were.
    if (version >= 6)
        ar >> m_maxChannel;
    if (version >= 7) {
        // The bands read replace any that were built lazily; they are made with the user band
        // type, and Serialize then fills them.
        auto bands = std::make_unique<COctaveManagerEx>(OCTAVE_BAND_USER);
        bands->Serialize(ar);
        m_bands = std::move(bands);
    }
    if (version >= 8) {
        ar >> m_extraText >> m_extraValue1 >> m_extraValue2;
        // The count is read and checked first, then the list is sized to it and each value read in
        // turn.
        const int32_t count = ar.ReadSignedCount(4, "values in a DAQ project");
        m_extraList.assign(static_cast<size_t>(count), 0);
        for (auto& v : m_extraList)
            ar >> v;
    }
}

// ---- experiments ----

int CDaqProject::ExpTypeCode(const std::string& name0, const std::string& name1) const
{
    // -1 when either name is empty; otherwise the type follows which of the two names are
    // structures, e.g. structure then acoustic gives ExpStructureAcoustic.
    if (name0.empty() || name1.empty())
        return -1;
    const bool s0 = IsStructure(name0) != 0;
    const bool s1 = IsStructure(name1) != 0;
    if (s0 && s1)
        return ElementType::ExpStructureStructure;
    if (s0)
        return ElementType::ExpStructureAcoustic;
    if (s1)
        return ElementType::ExpAcousticStructure;
    return ElementType::ExpAcousticAcoustic;
}

// Names are matched crossed: name0 against the second subsystem, name1 against the first, as
// CreateExp stores them.
CTALVOExp* CDaqProject::FindExp(const std::string& name0, const std::string& name1) const
{
    if (name0.empty() || name1.empty())
        return nullptr;
    for (int i = 0; i < GetChildCount(); ++i)
        if (auto* exp = ElementCast<CTALVOExp>(GetChild(i));
            exp && exp->GetSecondSubsystem() == name0 && exp->GetFirstSubsystem() == name1)
            return exp;
    return nullptr;
}

std::unique_ptr<CTALVOExp> CDaqProject::CreateExp(const std::string& name0, const std::string& name1) const
{
    // Both names must be in the owner's subsystem table; without an owner, or with an unknown
    // name, no experiment is made.
    const CZuSubsystemTable* table = GetOwner() ? GetOwner()->GetModelSubsystemTable() : nullptr;
    const int i0 = table ? table->GetIndex(name0) : -1;
    const int i1 = table ? table->GetIndex(name1) : -1;
    if (i0 < 0 || i1 < 0)
        return nullptr;
    // The name is built from the two table indices, so each pair names its experiment the same
    // way.
    const std::string name = FormatString(IDS_AVERAGE_EXP_NAME, i0, i1);
    // The experiment points at this project as parent but is not yet added; AddDataSet adds it.
    auto exp = std::make_unique<CTALVOExp>(name, const_cast<CDaqProject*>(this), ExpTypeCode(name0, name1));
    exp->SetDescription(FormatString(IDS_AVERAGE_EXP_DESCRIPTION, name.c_str(), name0.c_str(), name1.c_str()));
    exp->SetSecondSubsystem(name0);
    exp->SetFirstSubsystem(name1);
    // A new experiment is marked in use.
    exp->SetUseFlag(1);
    return exp;
}

int CDaqProject::AddMeasuredData(const std::vector<CExpInfo*>& list, std::vector<CDAQExperiment*>& out)
{
    // 1 only while every entry was non-null and got a data set; a failed entry does not stop the
    // others.
    int all = 1;
    // All entries of one call get the same time, in seconds since the epoch, written into the
    // caller's descriptions.
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (CExpInfo* info : list) {
        if (!info) {
            all = 0;
            continue;
        }
        info->SetTime(now);
        if (CDAQExperiment* set = AddDataSet(*info))
            out.push_back(set);
        else
            all = 0;
    }
    return all;
}

CDAQExperiment* CDaqProject::AddDataSet(const CExpInfo& info)
{
    const std::string name0 = info.GetName(0);
    const std::string name1 = info.GetName(1);
    // An existing experiment for the pair is reused; otherwise a new one is created and added, and
    // when none comes out no data set is made.
    CTALVOExp* exp = FindExp(name0, name1);
    if (!exp) {
        exp = AddChild(CreateExp(name0, name1));
        if (!exp)
            return nullptr;
    }
    // The experiment builds the data set from the description and keeps it as its child.
    CDAQExperiment* set = exp->AddChild(exp->CreateDAQExperiment(info));
    return set;
}

int CDaqProject::GetUsedDAQExperiments(CMElementList& list) const
{
    // Appends to list without clearing it, so the count returned includes what list held before.
    for (int i = 0; i < GetChildCount(); ++i)
        if (auto* exp = ElementCast<CTALVOExp>(GetChild(i)))
            exp->GetUsedChildren(list);
    return list.GetSize();
}

int CDaqProject::GetUsedDAQExperimentsOf(const std::string& name, CMElementList& list) const
{
    // Cleared first, unlike GetUsedDAQExperiments, so only this subsystem's data sets are
    // returned.
    list.Clear();
    // Experiments are named by the indices of their pair; the one of a subsystem is the one that
    // excites it.
    for (int i = 0; i < GetChildCount(); ++i)
        if (auto* exp = ElementCast<CTALVOExp>(GetChild(i));
            exp && (exp->GetName() == name || exp->GetSecondSubsystem() == name))
            exp->GetUsedChildren(list);
    return list.GetSize();
}

int CDaqProject::FindDAQExperimentsBySubsystem(const std::string& name, CMElementList& list)
{
    list.Clear();
    CMElementList all;
    Find(RUNTIME_CLASS(CDAQExperiment), all, -1);
    // Only data sets marked in use (flag 1) and naming the subsystem as either of their two names
    // are taken.
    for (CMElement* e : all) {
        auto* set = static_cast<CDAQExperiment*>(e);
        if (set->GetUseFlag() == 1 && set->GetInfoNameIndex(name) >= 0)
            list.Add(set);
    }
    return list.GetSize();
}

int CDaqProject::CollectResponseSubsystems(CZuSubsystemTable& table) const
{
    CMElementList all;
    // The table is not cleared: a second name counts once, and only where the data set has an RPM
    // map named after it.
    Find(RUNTIME_CLASS(CDAQExperiment), all, -1);
    for (CMElement* e : all) {
        auto* set = static_cast<CDAQExperiment*>(e);
        const std::string name1 = set->GetSecondInfoName();
        if (set->FindRpmFuncByName(name1))
            table.AddUnique(name1);
    }
    return table.GetCount();
}

int CDaqProject::CollectExcitationSubsystems(CZuSubsystemTable& table) const
{
    // A source subsystem of the owner is listed when some experiment named by it or exciting it
    // has used data sets.
    table.Clear();
    if (!GetOwner())
        return 0;
    const CZuSubsystemTable& sources = GetOwner()->GetSourceSubsystems();
    for (int i = 0; i < sources.GetCount(); ++i) {
        CMElementList used;
        if (GetUsedDAQExperimentsOf(sources[i], used) > 0)
            table.Add(sources[i]);
    }
    return table.GetCount();
}

int CDaqProject::CollectForRecalc(CMElementList& out, const CCalcOptions* newOptions, int force)
{
    // New options become the project's own before they are spread to the data sets.
    if (newOptions)
        m_calcOptions = *newOptions;
    CMElementList used;
    GetUsedDAQExperiments(used);
    const CCalcOptions& p = m_calcOptions;
    for (CMElement* e : used) {
        auto* set = static_cast<CDAQExperiment*>(e);
        CCalcOptions* o = set->GetCalcOptions();
        // A data set whose recalculation fails keeps its maps, and knows them made with other
        // options than those copied in here.
        const CCalcOptions held = *o;
        bool copied = false;
        // Copies one field through a getter and setter pair when force is set or the values
        // differ; e.g. with force 0 and line counts 400 and 800, 800 is written and copied becomes
        // true.
        auto sync = [&](auto get, auto put) {
            if (force || (o->*get)() != (p.*get)()) {
                (o->*put)((p.*get)());
                copied = true;
            }
        };
        sync(&CCalcOptions::GetHighPassFreq, &CCalcOptions::SetHighPassFreq);
        sync(&CCalcOptions::GetOrderBandWidth, &CCalcOptions::SetOrderBandWidth);
        sync(&CCalcOptions::GetLineCount, &CCalcOptions::SetLineCount);
        sync(&CCalcOptions::GetResolution, &CCalcOptions::SetResolution);
        sync(&CCalcOptions::GetWindowType, &CCalcOptions::SetWindowType);
        // The order list is compared as a whole by IsEqual and copied as a whole.
        if (force || !o->GetOrderList().IsEqual(p.GetOrderList())) {
            o->SetOrderList(p.GetOrderList());
            copied = true;
        }
        // What the data set holds changed, whether or not its maps come out other than they were.
        if (!(*o == held))
            set->NotifyChanged();
        // Options changed where the maps were not made again (the data set's local points chosen in
        // Measured Data Management, say) count as well as those changed here.
        if (copied || set->MapsMadeWithOtherOptions() || set->MapsNotMadeHere() || !set->FindRpmFuncOfFirstName() ||
            !set->FindRpmFuncOfSecondName())
            out.Add(set);
    }
    // Counts what out holds, including entries it had before the call.
    return out.GetSize();
}

int CDaqProject::TakeMapsOfNewerFiles(std::filesystem::file_time_type saved)
{
    CMElementList sets;
    Find(RUNTIME_CLASS(CDAQExperiment), sets);
    int taken = 0;
    for (CMElement* e : sets) {
        auto* set = static_cast<CDAQExperiment*>(e);
        const std::string path = CDAQIO::GetDaqFilePath(set);
        std::error_code ec;
        // Only a file written strictly after saved is read; an empty path or a time that cannot be
        // read skips the data set.
        if (path.empty() || std::filesystem::last_write_time(path, ec) <= saved || ec)
            continue;
        // A file that cannot be read leaves the maps as they are: the recalculation says why.
        CDAQIO io(set);
        const std::unique_ptr<CMElement> record = io.LoadRecord(set);
        // Counts data sets whose maps were taken; a record of another class, or none, changes
        // nothing.
        if (auto* stored = DynamicDowncast<CDAQExperiment>(record.get()); stored && set->TakeMapsOfItsFile(*stored))
            ++taken;
    }
    return taken;
}

int CDaqProject::SetTargetLocalPoints(const CSubsystemLPInfo& target, CMElementList* changed)
{
    // A target with no name and no points is ignored and nothing changes.
    if (target.GetName().empty() && target.GetSize() == 0)
        return 0;
    CMElementList used;
    GetUsedDAQExperiments(used);
    int count = 0;
    for (CMElement* e : used) {
        auto* set = static_cast<CDAQExperiment*>(e);
        CSubsystemLPInfoList& list = set->GetCalcOptions()->GetSubsystemLPInfoList();
        // The list is grown to two entries so that index 1, the second subsystem, exists.
        if (list.GetSize() < 2)
            list.SetSize(2);
        // A data set already holding the target is neither counted nor listed as changed.
        if (list[1] == target)
            continue;
        list[1] = target;
        ++count;
        if (changed)
            changed->Add(e);
    }
    return count;
}

void CDaqProject::SetRecalculatorFactory(std::function<std::unique_ptr<IDAQRecalculator>(CDaqProject&)> factory)
{
    RecalculatorFactory() = std::move(factory);
}

bool CDaqProject::HasRecalculatorFactory()
{
    return static_cast<bool>(RecalculatorFactory());
}

int CDaqProject::Recalculate(CMElementList& list, CFeedback* feedback)
{
    // No factory, or a factory that makes nothing, ends with 0 and no message.
    std::unique_ptr<IDAQRecalculator> calculator = RecalculatorFactory() ? RecalculatorFactory()(*this) : nullptr;
    if (!calculator)
        return 0;
    // An empty run would pass for a finished one: the user is told that nothing was recalculated.
    if (list.IsEmpty()) {
        // Feedback is used here and on every later path, so it must not be null once a calculator
        // exists.
        feedback->Information(MessageTextOf(IDS_RECALC_NOTHING), IDS_RECALC_NOTHING);
        return 1;
    }
    // The maps of the data sets are replaced in place, and a data set that fails keeps what it had:
    // the project is changed by what came out other than before, not by the run itself.
    const CStoredState before(*this);
    const int done = calculator->Calculate(list, feedback);
    if (before.Differs())
        NotifyChanged();
    if (done) {
        feedback->Information(MessageTextOf(IDS_CALCULATION_FINISHED), IDS_CALCULATION_FINISHED);
        return 1;
    }
    // A failed run is never reported as finished: the user gets the error report instead.
    const std::string path = Format("%s/_daq_recalc.err", GetWorkFolderPath(GetOwner()).c_str());
    calculator->ReportErrors(path);
    std::string text = FormatString(IDS_RECALC_ERRORS, path.c_str());
    // The reasons the calculator gives are appended only when there are any.
    if (const std::string reasons = calculator->DescribeErrors(); !reasons.empty())
        text += "\n\n" + reasons;
    feedback->Warning(text, IDS_RECALC_ERRORS);
    return 0;
}

CMElement* CDaqProject::AverageRpmFuncs(const std::string& name, int message, const CRPMOptions* options,
                                        CFeedback* feedback)
{
    // The previous average is released first, so a failed averaging leaves none rather than the
    // old one.
    m_averagedData.reset();
    CAveExpData average(this);
    m_averagedData = average.AverageRpmFuncs(name, nullptr, message, options, feedback);
    if (m_averagedData)
        m_averagedData->SetParent(this); // the project's own, as the experiment's map is the experiment's
    return m_averagedData.get();
}

CMElement* CDaqProject::AverageRpmVecFuncs(const std::string& name, int flag)
{
    m_averagedData.reset();
    CAveExpData average(this);
    m_averagedData = average.AverageRpmVecFuncs(name, nullptr, flag);
    if (m_averagedData)
        m_averagedData->SetParent(this); // the project's own, as the experiment's map is the experiment's
    return m_averagedData.get();
}

// The base class sees the new element before the averages over it are dropped.
void CDaqProject::OnElementAdded(CMElement* element)
{
    CBaseProject::OnElementAdded(element);
    DropAveragesOver(element);
}

// Averages are dropped while the element is still attached, so its parents can still be found.
void CDaqProject::OnElementRemoving(CMElement* element)
{
    DropAveragesOver(element);
    CBaseProject::OnElementRemoving(element);
}

void CDaqProject::DropAveragedMaps()
{
    for (int i = 0; i < GetChildCount(); ++i)
        if (auto* experiment = ElementCast<CTALVOExp>(GetChild(i)))
            experiment->DropAveragedData();
    // Drops every experiment's averages as well as the project's own.
    m_averagedData.reset();
}

void CDaqProject::DropAveragesOver(CMElement* element)
{
    if (!element)
        return;
    // An element directly under a data set, other than a measured-data tree, counts as its data
    // set; then the averages of that data set's experiment are dropped.
    CMElement* set = ElementCast<CDAQExperiment>(element) ? element : nullptr;
    if (!set && ElementCast<CDAQExperiment>(element->GetParent()) && !ElementCast<CExpProject>(element))
        set = element->GetParent();
    if (set) {
        if (auto* experiment = ElementCast<CTALVOExp>(set->GetParent()))
            experiment->DropAveragedData();
    } else if (!ElementCast<CTALVOExp>(element)) {
        return;
    }
    m_averagedData.reset();
}

// ---- what the measured data ask of the project ----

int CDaqProject::GetAveragingMode() const
{
    // Mode 2 when there is no owner.
    return GetOwner() ? GetOwner()->GetHSEAOptions().m_nMeanMethod : 2;
}

double CDaqProject::GetSubsystemEnergyFactor(const std::string& name) const
{
    const CModelData* model = GetOwner() ? GetOwner()->GetModelData() : nullptr;
    const CModelSubsystem* subsystem = model ? model->GetSubsystem(name, 0, 1) : nullptr;
    // 0 when there is no owner, model or subsystem of that name.
    if (!subsystem)
        return 0.0;
    if (subsystem->IsAcoustic())
        return subsystem->GetVolume() / (kSoundSpeed * kSoundSpeed * kAirDensity);
    // A structural subsystem's factor is its mass.
    return subsystem->GetMass();
}

bool CDaqProject::EditRpmOptions(CRPMOptions& options)
{
    // False while no editor is registered.
    return RpmOptionsEditor() ? RpmOptionsEditor()(options) : false;
}

void CDaqProject::SetModified()
{
    NotifyChanged();
}

void CDaqProject::SetRpmOptionsEditor(std::function<bool(CRPMOptions&)> editor)
{
    RpmOptionsEditor() = std::move(editor);
}

bool CDaqProject::HasRpmOptionsEditor()
{
    return static_cast<bool>(RpmOptionsEditor());
}

MeasuredDataMade CDaqProject::MakeMeasuredData(const std::vector<CExpInfo*>& list, CMElementList& dataSets)
{
    // What a window is given to measure into is taken back when it measures nothing: the project,
    // and its document's modified flag, are then as before.
    MeasuredDataMade made;
    // The mark is taken before anything changes, so the step can later be taken back as a whole.
    made.mark = BeginStep();
    // Experiments that existed before are recorded, so only those created in this step are listed
    // for taking back.
    std::vector<CMElement*> experimentsBefore;
    for (int i = 0; i < GetChildCount(); ++i)
        experimentsBefore.push_back(GetChild(i));
    std::vector<CDAQExperiment*> added;
    // Data sets are added as a change owned by the step, not as a separate edit.
    OwnChange(made.mark, [&] { AddMeasuredData(list, added); });
    for (CDAQExperiment* set : added) {
        dataSets.Add(set);
        made.dataSets.push_back(set);
        CMElement* experiment = set->GetParent();
        // Each new experiment is listed once, however many data sets it received.
        if (std::find(experimentsBefore.begin(), experimentsBefore.end(), experiment) == experimentsBefore.end() &&
            std::find(made.experiments.begin(), made.experiments.end(), experiment) == made.experiments.end())
            made.experiments.push_back(experiment);
    }
    return made;
}

int CDaqProject::OpenDAQSystemDoc(IDAQSystemDocument* doc, const std::vector<CExpInfo*>& list)
{
    // Nothing is made when there is no document or no description.
    if (!doc || list.empty())
        return 0;
    CMElementList dataSets;
    const MeasuredDataMade made = MakeMeasuredData(list, dataSets);
    doc->SetMeasuredData(this, dataSets);
    doc->SetMeasuredDataMade(made);
    // The title is the fixed text "DAQ System".
    doc->SetTitle("DAQ System");
    doc->SendInitialUpdate();
    doc->UpdateAllViews();
    return 1;
}

int CDaqProject::TakeBackMeasuredData(const MeasuredDataMade& made, const std::function<bool(const CMElement*)>& kept)
{
    // The addresses are only compared: whatever the user deleted meanwhile is not reached.
    const auto contains = [](const std::vector<CMElement*>& list, const CMElement* e) {
        // Only addresses are compared, so elements deleted meanwhile are never dereferenced.
        return std::find(list.begin(), list.end(), e) != list.end();
    };
    int removed = 0;
    const auto undo = [&] {
        for (int i = 0; i < GetChildCount(); ++i) {
            CMElement* experiment = GetChild(i);
            // Scans backwards so a deletion does not skip the next data set; a data set the caller
            // keeps stays.
            for (int j = experiment->GetChildCount() - 1; j >= 0; --j) {
                CMElement* set = experiment->GetChild(j);
                if (contains(made.dataSets, set) && !(kept && kept(set))) {
                    experiment->DeleteChild(set, 1);
                    ++removed;
                }
            }
        }
        // Only experiments made by the step and now empty are deleted; experiments that existed
        // before stay even if empty.
        for (int i = GetChildCount() - 1; i >= 0; --i)
            if (CMElement* experiment = GetChild(i);
                contains(made.experiments, experiment) && experiment->GetChildCount() == 0)
                DeleteChild(experiment, 1);
    };
    TakeBackStep(made.mark, undo);
    // Counts data sets removed, not experiments.
    return removed;
}

StepMark CDaqProject::BeginStep() const
{
    const CTALVODoc* document = DocumentOf(*this);
    // Without a document an empty mark is returned, and OwnChange and TakeBackStep then run the
    // change or undo directly.
    return document ? document->BeginStep() : StepMark{};
}

void CDaqProject::OwnChange(StepMark& step, const std::function<void()>& change)
{
    if (CTALVODoc* document = DocumentOf(*this))
        document->OwnChange(step, change);
    else
        change();
}

void CDaqProject::TakeBackStep(const StepMark& step, const std::function<void()>& undo)
{
    if (CTALVODoc* document = DocumentOf(*this))
        document->TakeBackStep(step, undo);
    else
        undo();
}

int CDaqProject::OpenStoredData(const CMElementList& dataSets, const std::string& title, CFeedback* feedback)
{
    // Opens with reader mode 1.
    return OpenDataSets(dataSets, title, 1, feedback);
}

namespace {
// The measurement file at path read on its own; null after the reader's warnings to the feedback.
std::unique_ptr<CExpProject> ReadFileAlone(CDAQIO& reader, const std::string& path, CFeedback* feedback)
{
    reader.SetFeedback(feedback);
    std::unique_ptr<CExpProject> project = reader.LoadFile(path);
    // Warnings are reported only when nothing was read.
    if (!project)
        for (const tagERRORINFO& error : reader.GetErrorList())
            feedback->Warning(CDAQIO::FormatFileError(error, path));
    return project;
}

// The window shows what the reader read, titled title; opened (when given) takes its tree.
void ShowRead(IDAQSystemDocument& doc, std::unique_ptr<CExpProject> project, CDAQIO& reader, const std::string& title,
              CExpProject** opened)
{
    // Set before the tree is moved into the document, which owns it afterwards.
    if (opened)
        *opened = project.get();
    doc.SetReadData(std::move(project), reader.ReleaseRead());
    doc.SetTitle(title);
    doc.SendInitialUpdate();
    doc.UpdateAllViews();
}
} // namespace

int CDaqProject::OpenDataSets(const CMElementList& dataSets, const std::string& title, int mode, CFeedback* feedback,
                              CExpProject** opened, IDAQSystemDocument* doc)
{
    if (dataSets.IsEmpty())
        return 0;
    if (!doc)
        doc = GetTALVOApp().OpenDAQSystemView(0);
    if (!doc)
        return 0;
    CDAQIO reader(dataSets);
    reader.SetMode(mode);
    reader.SetFeedback(feedback);
    std::unique_ptr<CExpProject> project = reader.MergeProjects();
    // Any reader error fails the opening, even when a tree came out; its experiment list is
    // cleared before it is dropped, and the window is closed.
    if (!project || !reader.GetErrorList().empty()) {
        for (const tagERRORINFO& error : reader.GetErrorList())
            feedback->Warning(CDAQIO::FormatError(error));
        if (project)
            project->SetExperiments(CMElementList());
        doc->CloseDocument();
        return 0;
    }
    // The tree refers back to this project before the document shows it.
    project->SetDAQProject(this);
    ShowRead(*doc, std::move(project), reader, title, opened);
    return 1;
}

int CDaqProject::OpenRawData(const std::string& path, CFeedback* feedback, CExpProject** opened)
{
    IDAQSystemDocument* doc = GetTALVOApp().OpenDAQSystemView(0);
    // With no window, the file is kept in the project only when the caller wants the tree.
    if (!doc)
        return opened ? KeepRawData(path, feedback, opened) : 0;
    // Read on its own, a data set's file would show and store the texts of the file's copy of the
    // data set, not those the data set holds; two data sets naming one file tell nothing of which
    // one it is. The data set opened is taken as it is: what it holds was edited after the file.
    CMElementList owners;
    // Searches the data sets under every experiment for one whose measurement file path is path.
    for (int i = 0; i < GetChildCount(); ++i)
        for (int j = 0; j < GetChild(i)->GetChildCount(); ++j)
            if (CMElement* set = GetChild(i)->GetChild(j);
                DynamicDowncast<CDAQExperiment>(set) && !path.empty() && CDAQIO::GetDaqFilePath(set) == path)
                owners.Add(set);
    // Exactly one owner: it is opened with mode 0 and titled with the path; none or several: the
    // file is read alone.
    if (owners.GetSize() == 1)
        return OpenDataSets(owners, path, 0, feedback, opened, doc);
    CDAQIO reader(CMElementList{});
    std::unique_ptr<CExpProject> project = ReadFileAlone(reader, path, feedback);
    // A file that cannot be read closes the window that was opened for it.
    if (!project) {
        doc->CloseDocument();
        return 0;
    }
    project->SetDAQProject(this);
    ShowRead(*doc, std::move(project), reader, path, opened);
    return 1;
}

int CDaqProject::KeepRawData(const std::string& path, CFeedback* feedback, CExpProject** opened)
{
    CDAQIO reader(CMElementList{});
    std::unique_ptr<CExpProject> project = ReadFileAlone(reader, path, feedback);
    if (!project)
        return 0;
    project->SetDAQProject(this);
    // The tree kept before goes before the data set it lists.
    m_keptRawData.reset();
    // The objects the reader read are kept with the tree.
    m_keptRawRead = reader.ReleaseRead();
    m_keptRawData = std::move(project);
    *opened = m_keptRawData.get();
    return 1;
}

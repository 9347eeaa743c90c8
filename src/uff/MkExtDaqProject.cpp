#include "uff/MkExtDaqProject.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <filesystem>
#include <fstream>
#include <ctime>
#include <map>
#include <new>
#include <system_error>

#include "acquisition/DAQCalculator.h"
#include "app/DAQExperiment.h"
#include "app/ProjectTreeWindow.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOExp.h"
#include "app/TALVOProject.h"
#include "common/ProjectLookups.h"
#include "common/SubsystemManager.h"
#include "experiments/CalcOptions.h"
#include "experiments/DAQConfig.h"
#include "experiments/SubsystemLPInfo.h"
#include "planning/DAQPPExpPlan.h"
#include "planning/SensorAssignment.h"
#include "platform/base/Feedback.h"
#include "platform/base/Format.h"
#include "platform/elements/MElement.h"
#include "platform/gfx/BandSetCheck.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/win/MessageTarget.h"
#include "platform/win/Messages.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringTable.h"
#include "platform/win/StringIds.h"
#include "platform/win/ZuRegOptions.h"
#include "uff/DAQPPFreqData.h"
#include "uff/DAQPPUFData.h"
#include "uff/DAQPPRpmData.h"
#include "uff/ExtUFDaqProject.h"
#include "uff/SplitUf.h"
#include "uff/UFDaqData.h"
#include "uff/UFExpInfo.h"
#include "uff/UFImportUI.h"
#include "uff/UFLineReader.h"
#include "uff/UFScanner.h"

namespace {
constexpr int kAbscFrequency = 18;
constexpr int kAbscRpm = 19;

// What a step with a range of its own reports, on the feedback of the whole import: the step's
// progress shows nothing there, so it cannot end the import's range.
class CReportsOnly : public CSilentFeedback
{
public:
    explicit CReportsOnly(CFeedback& whole) : m_whole(whole) {}

protected:
    void OnReport(const SReport& report) override { m_whole.Report(report.severity, report.text, report.stringId); }

private:
    CFeedback& m_whole;
};

std::string FileTitle(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A run named by the local time of its first dataset, as its ID line 3 gave it.
std::string RunTime(int timeKey)
{
    const time_t t = timeKey;
    std::tm tm{};
    char text[64];
    if (!localtime_r(&t, &tm) || !std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm))
        return Format("%d", timeKey);
    return text;
}

// The time keys within tolerance of key, as a range of ints.
std::pair<int, int> ToleranceWindow(int key, int tolerance)
{
    const long long lo = static_cast<long long>(key) - tolerance;
    const long long hi = static_cast<long long>(key) + tolerance;
    return {static_cast<int>(std::max<long long>(lo, INT_MIN)), static_cast<int>(std::min<long long>(hi, INT_MAX))};
}

// A dataset the import cannot take: the import stops with this text, before the project changes.
[[noreturn]] void Refuse(const CDAQPPUFIndex& index, const std::string& field, const std::string& why)
{
    const std::string dataset = FormatString(IDS_UF_DATASET_AT, index.GetFileTitle().c_str(), index.GetOffset());
    throw CUFImportAbort(FormatString(IDS_UF_DATASET_REFUSED, dataset.c_str(), field.c_str(), why.c_str()));
}
} // namespace

CMkExtDaqProject::CMkExtDaqProject(CTALVOProject& container, CExtUFDaqProject* project)
    : m_targetName(container.GetTargetSubsystem()), m_container(container), m_project(project)
{
    if (project) {
        m_coefficient = project->GetBandValue();
        m_structureOption = project->GetListSelection();
        m_doubling = project->GetOctaveCheck();
        m_bands = project->GetOctaveManager();
    }
    uint32_t tolerance = 0;
    if (ReadRegOptionById(IDS_OPT_RUN_TOLERANCE, tolerance) && tolerance < 86400u * 366u)
        m_tolerance = static_cast<int>(tolerance);
}

CMkExtDaqProject::~CMkExtDaqProject()
{
    Release();
}

void CMkExtDaqProject::CloseLater(std::unique_ptr<CUFLineReader> file)
{
    // Unmapping a large file takes a while: that goes on beside the import.
    if (!file || file->GetSize() < kCloseLaterSize)
        return;
    try {
        m_closing.emplace_back([f = std::move(file)]() mutable { f.reset(); });
    } catch (const std::system_error&) {
        // No thread to spare: the file was closed here.
    }
}

void CMkExtDaqProject::Release()
{
    for (std::thread& t : m_closing)
        t.join();
    m_closing.clear();
    ClearScan();
    m_fileBatch.clear();
}

void CMkExtDaqProject::ClearScan()
{
    m_groups.clear();
    m_runs.clear();
    m_runByKey.clear();
    m_groupsByName.clear();
    m_groupOrder.clear();
    m_groupBatch.clear();
    m_checkedAxis.reset();
    m_tally = Tally();
}

int CMkExtDaqProject::SelectDAQSystem()
{
    IUFImportUI* ui = GetUFImportUI();
    const int choice = ui ? ui->SelectDAQSystem() : -1;
    if (choice != 1)
        return choice < 0 ? -1 : 0;
    CDaqProject* templ = nullptr;
    auto* project =
        static_cast<CExtUFDaqProject*>(m_container.AddExtDaqProject(std::make_unique<CExtUFDaqProject>(), &templ));
    if (!project)
        return -1;
    if (auto* earlier = dynamic_cast<CExtUFDaqProject*>(templ))
        CopyProjectSetup(*earlier, *project);
    SaveNodeTable(*project);
    m_project = project;
    m_bands = project->GetOctaveManager();
    if (auto* doc = dynamic_cast<CTALVODoc*>(m_container.GetSite()))
        doc->AddProjectToViews(project);
    // The planning wizard opens on the selected project: the new one.
    if (IProjectTreeWindow* tree = GetTALVOApp().GetProjectTreeWindow())
        tree->SetActiveIndex(m_container.GetProjectIndex(project));
    SendToMainWindow(WM_COMMAND, kCmdPlanningMenu, 0);
    return 1;
}

void CMkExtDaqProject::CopyProjectSetup(CExtUFDaqProject& source, CExtUFDaqProject& destination)
{
    if (&source == &destination)
        return;
    if (const COctaveManagerEx* bands = source.GetOctaveManager())
        destination.SetOctaveManager(std::make_unique<COctaveManagerEx>(*bands));
    destination.GetDAQConfig()->Copy(*source.GetDAQConfig());
    *destination.GetCalcOptions() = *source.GetCalcOptions();
    for (const auto& entry : source.GetNodeMap().Nodes())
        destination.GetNodeMap().SetAt(entry.second);
    CDAQPPExpPlanList& from = source.GetExpPlans();
    CDAQPPExpPlanList& to = destination.GetExpPlans();
    for (int i = 0; i < from.GetPlanCount(); ++i) {
        const CDAQPPExpPlan* plan = from.GetPlan(i);
        if (CDAQPPExpPlan* copy = to.AddPlan(plan->GetChannelCount(), plan->GetName()))
            *copy = *plan;
    }
    to.GetColumns() = from.GetColumns();
    destination.SetPlanMaxChannel(source.GetPlanMaxChannel());
}

void CMkExtDaqProject::SaveNodeTable() const
{
    if (m_project)
        SaveNodeTable(*m_project);
}

namespace {
// Whether the table at path is the one this project's map was written as: a regular file (not a
// link) whose header is what WriteTextFile gives it, the project's name and the path. Only the
// head is read: the file may be anything.
bool IsTableOfProject(const std::string& path, const std::string& projectName)
{
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::regular)
        return false;
    const std::string header = Format("#@%s\n# %s\n", projectName.c_str(), path.c_str());
    std::ifstream in(path, std::ios::binary);
    std::string head(header.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    return in.gcount() == static_cast<std::streamsize>(header.size()) && head == header;
}
} // namespace

void CMkExtDaqProject::SaveNodeTable(const CExtUFDaqProject& project)
{
    const CTALVOProject* owner = project.GetOwner();
    const std::string folder = owner ? FolderOf(owner->GetDocumentPath()) : std::string();
    if (folder.empty())
        return;
    try {
        const std::string path = folder + "/" + CUFNodeMap::kTableFileName;
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
            // A table that is there belongs to the universal files beside it, or is one the user
            // keeps: only the project's own copy is brought up to date, and never emptied.
            if (project.GetNodeMap().GetCount() == 0 || !IsTableOfProject(path, project.GetName()))
                return;
        }
        project.GetNodeMap().WriteTextFile(path, project.GetName());
    } catch (...) {
        // The node table is a convenience copy of what the project holds; a failed write loses
        // nothing.
    }
}

std::string CMkExtDaqProject::FindNodeTable(const std::vector<std::string>& files)
{
    for (const std::string& file : files) {
        const std::string folder = FolderOf(file);
        const std::string path = (folder.empty() ? std::string(".") : folder) + "/" + CUFNodeMap::kTableFileName;
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec))
            return path;
    }
    return std::string();
}

bool CMkExtDaqProject::LoadNodeTable(const std::string& path, CUFNodeMap& map, std::string& why)
{
    CUFNodeMap read;
    try {
        std::string title;
        read.ReadTextFile(path, title);
    } catch (const CUFNodeTableError& e) {
        why = e.kind == CUFNodeTableError::Kind::NotText
                  ? FormatString(IDS_UF_TABLE_NOT_TEXT, e.line)
                  : FormatString(IDS_UF_TABLE_LP_LIMIT, e.node, e.line, e.lp + 1, CUFNodeMap::kMaxLocalPoints);
        return false;
    } catch (const std::exception& e) {
        why = *e.what() ? e.what() : LoadString(IDS_UF_FILE_UNREADABLE);
        return false;
    }
    if (read.GetCount() == 0) {
        why = LoadString(IDS_UF_NAMES_NO_NODE);
        return false;
    }
    map = read;
    return true;
}

int CMkExtDaqProject::LocalPointCount(const std::string& subsystem) const
{
    const CSensorAssignment* assignment = m_container.GetSensorAssignment();
    const int row = assignment ? assignment->FindRow(subsystem) : -1;
    if (const int assigned = row >= 0 ? assignment->GetItemCount(row) : 0; assigned > 0)
        return assigned;
    // Without sensors assigned to the subsystem its local points reach up to the highest one its
    // data name, so no data are dropped for want of a sensor list. Points of the node table without
    // data would only be empty columns of every band and engine speed.
    const auto it = m_dataPoints.find(subsystem);
    return it == m_dataPoints.end() ? 0 : it->second;
}

void CMkExtDaqProject::BeginUndo()
{
    m_undo = Undo();
    m_undo.bands = std::make_unique<COctaveManagerEx>(*m_project->GetOctaveManager());
    m_undo.calcOptions = *m_project->GetCalcOptions();
    m_undo.config = *m_project->GetDAQConfig();
    m_undo.bandValue = m_project->GetBandValue();
    m_undo.listSelection = m_project->GetListSelection();
    m_undo.octaveCheck = m_project->GetOctaveCheck();
}

void CMkExtDaqProject::TakeOut(CMElement& parent, CMElement& child)
{
    const int index = parent.GetChildIndex(&child);
    std::unique_ptr<CMElement> owned = parent.ReleaseChild(&child);
    if (owned)
        m_undo.taken.push_back({&parent, index, std::move(owned)});
}

void CMkExtDaqProject::RollBack()
{
    // The data sets made go first (they hold the memory), then the experiments made for them.
    for (auto it = m_undo.added.rbegin(); it != m_undo.added.rend(); ++it)
        if (CMElement* parent = (*it)->GetParent())
            parent->DeleteChild(*it, 1);
    m_undo.added.clear();
    for (auto it = m_undo.taken.rbegin(); it != m_undo.taken.rend(); ++it) {
        CMElement* element = it->element.release();
        it->parent->AddChild(element);
        const int last = it->parent->GetChildCount() - 1;
        if (it->index >= 0 && it->index < last)
            it->parent->MoveChild(last, it->index);
    }
    m_undo.taken.clear();
    if (m_undo.bands)
        m_project->SetOctaveManager(std::move(m_undo.bands));
    m_bands = m_project->GetOctaveManager();
    *m_project->GetCalcOptions() = m_undo.calcOptions;
    m_project->GetDAQConfig()->Copy(m_undo.config);
    m_project->SetBandValue(m_undo.bandValue);
    m_project->SetListSelection(m_undo.listSelection);
    m_project->SetOctaveCheck(m_undo.octaveCheck);
}

int CMkExtDaqProject::ImportUFData(CFeedback* feedback)
{
    IUFImportUI* ui = GetUFImportUI();
    if (!m_project || !ui)
        return 0;
    try {
        return Import(*ui, *feedback);
    } catch (const std::bad_alloc&) {
        // Whichever window started the import, running out of memory ends it here with a message
        // instead of ending the program.
        ui->CloseProgress();
        Release();
        feedback->Warning(LoadString(IDS_UF_OUT_OF_MEMORY));
        return 0;
    }
}

int CMkExtDaqProject::Import(IUFImportUI& ui, CFeedback& messages)
{
    m_subsystems = CZuSubsystemTable();
    m_shortNames = CZuSubsystemTable();
    if (const CZuSubsystemTable* model = m_container.GetModelSubsystemTable())
        m_subsystems = *model;
    if (!m_targetName.empty())
        m_subsystems.AddUnique(m_targetName);
    m_notes.clear();
    // Every experiment pairs a measured subsystem with the target: without one nothing could be
    // filed, so the user is told before choosing files.
    if (m_targetName.empty()) {
        messages.Warning(MessageTextOf(IDS_UF_NO_TARGET_SUBSYSTEM), IDS_UF_NO_TARGET_SUBSYSTEM);
        return 0;
    }
    if (!ImportDialogStep(ui, messages))
        return 0;

    // Every run's set-up, and the band sets it makes, are checked before anything of the project
    // changes: a run without usable RPM values, or bands the project could not be opened with
    // again, leave the project as it was.
    bool lineBandsMade = false;
    for (auto& run : m_runs) {
        std::string why;
        if (!CheckRunSetup(*run, why)) {
            messages.Warning(why.empty() ? LoadString(IDS_UF_NO_VALID_RPM) : why);
            Release();
            return 0;
        }
        std::string source;
        const std::unique_ptr<COctaveManagerEx> bands = PlanBands(*run, lineBandsMade, source);
        if (!bands)
            continue;
        lineBandsMade = lineBandsMade || m_rpmMode != kModeOrder;
        if (std::string fault = CBandSetCheck::Storable(*bands); !fault.empty()) {
            messages.Warning(FormatString(IDS_UF_BANDS_NOT_STORABLE, source.c_str(), fault.c_str()));
            Release();
            return 0;
        }
    }
    // Without sensors assigned, a subsystem's data sets have the local points its data name.
    m_dataPoints.clear();
    for (const auto& group : m_groups)
        for (int p = 0; p < group->GetPointCount(); ++p) {
            int& points = m_dataPoints[group->GetName()];
            points = std::max(points, group->GetPointNumber(p) + 1);
        }

    // Until every run is built, what the project had is kept aside: running out of memory or a
    // cancel on the way leaves the project as it was.
    BeginUndo();
    int built = 1;
    try {
        RemoveEarlierExperiments();
        CFeedback* progress = ui.ShowProgress();
        progress->Begin("Importing Exp Data...", static_cast<int64_t>(m_runs.size()));
        for (auto& run : m_runs) {
            ApplyRunSetup(*run);
            progress->BeginPart(1);
            built = TargetDataStep(*run, *progress);
            progress->EndPart();
            if (!built)
                break;
        }
        progress->End();
    } catch (...) {
        RollBack();
        throw;
    }
    ui.CloseProgress();
    if (!built) {
        Release();
        RollBack();
        messages.Warning(MessageTextOf(IDS_OPERATION_FAILED), IDS_OPERATION_FAILED);
        return 0;
    }
    m_undo = Undo(); // the earlier data sets taken out go now
    SaveNodeTable();
    Release();
    int sets = 0;
    for (int e = 0; e < m_project->GetChildCount(); ++e)
        for (int i = 0; i < m_project->GetChild(e)->GetChildCount(); ++i)
            sets += ElementCast<CDAQExperiment>(m_project->GetChild(e)->GetChild(i)) != nullptr;
    if (sets == 0) {
        // Not "Finished." over an empty project: what kept each subsystem out is the message.
        if (m_notes.empty())
            m_notes.push_back(FormatString(IDS_UF_TARGET_ONLY, m_targetName.c_str()));
        std::string why;
        for (const std::string& note : m_notes)
            why += "\n" + note;
        messages.Warning(FormatString(IDS_UF_NOTHING_TO_IMPORT, why.c_str()), IDS_UF_NOTHING_TO_IMPORT);
        return 0;
    }
    std::string text = MessageTextOf(IDS_FINISHED);
    for (const std::string& note : m_notes)
        text += "\n" + note;
    messages.Information(text, IDS_FINISHED);
    return 1;
}

int CMkExtDaqProject::ImportDialogStep(IUFImportUI& ui, CFeedback& messages)
{
    for (;;) {
        Release();
        m_notes.clear();
        m_tally = Tally();
        CUFImportSettings settings;
        settings.files = &m_project->GetSourceFiles();
        settings.nodeMap = &m_project->GetNodeMap();
        settings.modelBands = m_container.GetOctaveManager();
        settings.bands = m_bands;
        settings.calcOptions = m_project->GetCalcOptions();
        settings.choice = m_rpmMode == kModeFixed ? 0 : (m_rpmMode == kModeOrder ? 2 : 1);
        settings.fixedRpm = m_rpmStart;
        settings.orderText = Format("%.2f", m_order);
        settings.structureOption = m_structureOption;
        settings.namesFromDataset = m_namesFromDataset;
        settings.subsystems = &m_subsystems;
        settings.shortNames = &m_shortNames;
        settings.snap = m_snap;
        settings.coefficient = m_coefficient;
        settings.doubling = m_doubling;
        settings.coefficientSwitch = m_coefficientSwitch;
        if (!ui.RunImportDialog(settings))
            return 0;
        switch (settings.choice) {
        case 0:
            m_rpmMode = kModeFixed;
            m_rpmStart = settings.fixedRpm;
            break;
        case 2:
            m_rpmMode = kModeOrder;
            m_order = std::atof(settings.orderText.c_str());
            break;
        default:
            m_rpmMode = kModeFromData;
            break;
        }
        m_snap = settings.snap;
        m_namesFromDataset = settings.namesFromDataset;
        m_nodeTablePath = settings.nodeTable;
        m_coefficient = settings.coefficient;
        m_coefficientSwitch = settings.coefficientSwitch;
        m_structureOption = settings.structureOption;
        m_doubling = settings.doubling;

        CFeedback* progress = ui.ShowProgress();
        progress->Begin("Importing Universal Files", 0);
        try {
            const int result = FileStep(ui, *progress);
            ui.CloseProgress();
            if (!result) {
                Release();
                messages.Warning(MessageTextOf(IDS_OPERATION_FAILED), IDS_OPERATION_FAILED);
            }
            return result;
        } catch (const CUFImportAbort&) {
            // Told already; back to the import dialog.
            ui.CloseProgress();
        }
    }
}

int CMkExtDaqProject::FileStep(IUFImportUI& ui, CFeedback& progress)
{
    progress.SetText("Splitting huge universal files...");
    std::vector<std::string>& list = m_project->GetSourceFiles();
    const std::vector<std::string> chosen = list;
    list.clear();
    CReportsOnly splitReports(progress);
    for (const std::string& file : chosen) {
        CSplitUf split(file, &splitReports);
        if (split.GetParts().empty())
            list.push_back(file);
        else
            list.insert(list.end(), split.GetParts().begin(), split.GetParts().end());
    }

    // Experiments know their universal file by its name alone: a second file of the same name
    // from another folder would land on the first one's experiments, so it is left out and told.
    std::map<std::string, std::string> byTitle;
    std::vector<std::string> files;
    for (const std::string& file : list) {
        const std::string title = FileTitle(file);
        auto it = byTitle.find(title);
        if (it == byTitle.end()) {
            byTitle.emplace(title, file);
            files.push_back(file);
        } else if (it->second != file) {
            m_notes.push_back(FormatString(IDS_UF_SAME_NAME_IMPORTED, file.c_str(), it->second.c_str()));
        }
    }
    m_importedFiles = files;

    // A file that repeats what another file holds for the same run is read again as a run of its
    // own; the scan then starts over, at most once for each such file.
    const size_t notesBefore = m_notes.size();
    std::vector<std::string> repeats;
    int binary = 0;
    for (int batches = 0;; ++batches) {
        try {
            if (!ScanFiles(files, progress, binary))
                return 0;
            break;
        } catch (const RepeatedPoints& repeat) {
            m_fileBatch[repeat.fileIndex] = batches + 1;
            m_notes.resize(notesBefore);
            ClearScan();
            repeats.push_back(FormatString(IDS_UF_RUN_OF_ITS_OWN, files[repeat.fileIndex].c_str(),
                                           repeat.otherFile.c_str(), RunTime(repeat.timeKey).c_str()));
        }
    }
    m_notes.insert(m_notes.end(), repeats.begin(), repeats.end());
    if (binary > 0)
        m_notes.push_back(FormatString(IDS_UF_BINARY_SKIPPED, binary));

    // The groups of one run are one stretch: those read together first, then each file read as a
    // run of its own, each by time key.
    std::stable_sort(m_groups.begin(), m_groups.end(), [this](const auto& a, const auto& b) {
        return std::pair(BatchOf(*a), a->GetTimeKey()) < std::pair(BatchOf(*b), b->GetTimeKey());
    });
    // Files of which nothing can be imported say why, and the import dialog opens again (where the
    // node table or the reading of the RPM can be changed) instead of making an empty project.
    if (std::none_of(m_groups.begin(), m_groups.end(), [](const auto& g) { return g->GetBlockCount() > 0; })) {
        progress.Warning(NothingToImport(), IDS_UF_NOTHING_TO_IMPORT);
        throw CUFImportAbort(std::string());
    }

    CUFDataCheckInput check;
    check.subsystems = &m_subsystems;
    check.clearFlag = m_clearFlag;
    for (const auto& g : m_groups)
        check.groups.push_back(g.get());
    if (!ui.RunDataCheck(check))
        throw CUFImportAbort(std::string());
    m_clearFlag = check.clearFlag;
    return 1;
}

int CMkExtDaqProject::ScanFiles(const std::vector<std::string>& files, CFeedback& progress, int& binary)
{
    binary = 0;
    progress.Begin(std::string(), static_cast<int64_t>(files.size()));
    for (size_t i = 0; i < files.size(); ++i) {
        progress.SetText(Format("Scanning in [%s]...", FileTitle(files[i]).c_str()));
        // Each file is a part of the bar; leaving the loop body in any way closes it.
        progress.BeginPart(1);
        struct PartEnd
        {
            CFeedback& feedback;
            ~PartEnd() { feedback.EndPart(); }
        } partEnd{progress};
        // Mapped page by page as the scan reaches it: the scan searches a large file on every
        // core, which then share the faulting in too.
        auto file = std::make_unique<CUFLineReader>();
        if (!file->Open(files[i])) {
            m_notes.push_back(FormatString(IDS_UF_FILE_NOT_OPENED, files[i].c_str()));
            continue;
        }
        progress.Begin(std::string(), static_cast<int64_t>(file->GetSize()));
        CUFScanner scan;
        scan.feedback = &progress;
        // Spectra (auto and cross) and order functions are imported; other function types are
        // passed over.
        scan.dataset = [&](std::unique_ptr<CDAQPPUFIndex>& index, CUFLineReader& reader) {
            const int type = index->GetFuncType();
            ++m_tally.datasets;
            ++m_tally.functionTypes[type];
            if (type == kFuncAutoSpectrum || type == kFuncSpectrum || type == kFuncOrder)
                OnDataset(static_cast<int>(i), files[i], *index, reader, type == kFuncOrder);
        };
        std::string error;
        int result = 0;
        try {
            result = scan.Scan(*file, &error);
            if (!result && !error.empty())
                throw CUFImportAbort(error);
        } catch (const CUFImportAbort& e) {
            if (*e.what())
                progress.Warning(e.what());
            throw;
        }
        binary += scan.GetBinaryCount();
        CloseLater(std::move(file));
        if (!result)
            return 0;
    }
    return 1;
}

bool CMkExtDaqProject::ResolveSubsystem(CDAQPPUFIndex& index)
{
    if (m_namesFromDataset) {
        std::string name = index.GetSubsystem();
        if (m_subsystems.GetIndex(name) < 0)
            name = CSubsystemManager(&m_subsystems, &m_shortNames).FindByShortName(name);
        if (name.empty() || index.GetLP() < 0) {
            ++m_tally.unknownNames[index.GetSubsystem()];
            return false;
        }
        CheckLocalPoint(index, name, index.GetLP());
        index.SetPoint(name, index.GetLP());
        // The node map learns the points the datasets name, under their own node numbers when free.
        CUFNodeMap& map = m_project->GetNodeMap();
        CUFNode node(name, index.GetLP());
        if (!map.FindNode(node)) {
            const int number = index.GetRespNode();
            if (number > 0 && map.Nodes().count(number) == 0) {
                node.m_nNode = number;
                map.SetAt(node);
            } else {
                map.AddNewNode(node);
            }
        }
    } else {
        const auto& nodes = m_project->GetNodeMap().Nodes();
        auto it = nodes.find(index.GetRespNode());
        if (it == nodes.end()) {
            ++m_tally.unknownNodes[index.GetRespNode()];
            return false;
        }
        index.SetPoint(it->second.m_strSSName, it->second.m_nLP);
    }
    if (m_subsystems.GetIndex(index.GetSubsystem()) < 0) {
        ++m_tally.unknownNames[index.GetSubsystem()];
        return false;
    }
    CheckLocalPoint(index, index.GetSubsystem(), index.GetLP());
    return true;
}

void CMkExtDaqProject::CheckLocalPoint(const CDAQPPUFIndex& index, const std::string& subsystem, int lp)
{
    // A data set has a column per local point up to the highest its data name: a point far beyond
    // any a subsystem has would make gigabytes of empty columns.
    if (lp >= CUFNodeMap::kMaxLocalPoints)
        throw CUFImportAbort(FormatString(IDS_UF_DATA_LP_LIMIT, index.GetFileTitle().c_str(),
                                          static_cast<int>(index.GetOffset()), lp + 1, subsystem.c_str(),
                                          CUFNodeMap::kMaxLocalPoints));
}

std::string CMkExtDaqProject::NothingToImport() const
{
    // The first step of the road that no dataset got past says why.
    auto listed = [](const auto& counts, auto text) {
        std::string out;
        int shown = 0;
        for (const auto& entry : counts) {
            if (shown == 8) {
                out += ", ...";
                break;
            }
            out += (shown++ ? ", " : "") + text(entry.first);
        }
        return out;
    };
    std::string why;
    if (m_tally.datasets == 0) {
        why = MessageTextOf(IDS_UF_NO_DATASET);
    } else if (m_tally.spectra == 0) {
        why = FormatString(IDS_UF_NO_USABLE_KIND, m_tally.datasets,
                           listed(m_tally.functionTypes, [](int type) { return Format("%d", type); }).c_str());
    } else if (m_tally.overAxis == 0 && m_tally.ordersPassed > 0) {
        why = MessageTextOf(IDS_UF_ORDERS_NEED_ORDER_MODE);
    } else if (m_tally.overAxis == 0) {
        why = MessageTextOf(IDS_UF_NOT_OVER_AXIS);
    } else if (!m_tally.unknownNodes.empty() && m_tally.unknownNames.empty()) {
        why = FormatString(IDS_UF_NODES_NOT_IN_TABLE,
                           listed(m_tally.unknownNodes, [](int node) { return Format("%d", node); }).c_str());
    } else {
        const std::string names = listed(
            m_tally.unknownNames, [](const std::string& name) { return name.empty() ? std::string("\"\"") : name; });
        // Read through the node table, the names are the table's, not the datasets'.
        if (m_namesFromDataset)
            why = FormatString(IDS_UF_NAMES_NOT_SUBSYSTEMS, names.c_str());
        else if (!m_nodeTablePath.empty())
            why = FormatString(IDS_UF_TABLE_NAMES_NOT_SUBSYSTEMS, m_nodeTablePath.c_str(), names.c_str());
        else
            why = FormatString(IDS_UF_PROJECT_TABLE_NAMES_NOT_SUBSYSTEMS, names.c_str());
    }
    return FormatString(IDS_UF_NOTHING_TO_IMPORT, why.c_str());
}

int CMkExtDaqProject::BatchOfFile(int fileIndex) const
{
    const auto it = m_fileBatch.find(fileIndex);
    return it == m_fileBatch.end() ? 0 : it->second;
}

int CMkExtDaqProject::BatchOf(const CUFDaqData& group) const
{
    const auto it = m_groupBatch.find(&group);
    return it == m_groupBatch.end() ? 0 : it->second;
}

void CMkExtDaqProject::CheckRepeated(const CUFDaqData& group, int fileIndex, const std::string& path, double rpm,
                                     int point) const
{
    // Another file's spectrum of the same point at the same RPM in the same run: the two files
    // measured that run each for themselves (a copy of a measurement, one processed otherwise),
    // and one group would keep only the first of them. The parts of a split file, or files of one
    // run that each hold other points, never meet here.
    const CDAQPPUFData* held = group.FindBlock(rpm, point);
    const CDAQPPUFIndex* index = held ? held->GetIndex() : nullptr;
    if (index && index->GetFile() != path)
        throw RepeatedPoints{fileIndex, index->GetFile(), group.GetTimeKey()};
}

CUFDaqData* CMkExtDaqProject::FindOrAddGroup(const std::string& name, int timeKey, int batch)
{
    // The first group made of this name and batch whose time key lies within the tolerance. Groups
    // of one name are kept by time key, so a file of many runs finds its group without a walk over
    // all.
    auto& byKey = m_groupsByName[name];
    const auto [lo, hi] = ToleranceWindow(timeKey, m_tolerance);
    CUFDaqData* found = nullptr;
    for (auto it = byKey.lower_bound(lo); it != byKey.end() && it->first <= hi; ++it)
        if (BatchOf(*it->second) == batch && (!found || m_groupOrder[it->second] < m_groupOrder[found]))
            found = it->second;
    if (found)
        return found;
    auto group = std::make_unique<CUFDaqData>();
    std::string typed = name;
    group->SetSubsystem(name, m_container.GetSubsystemType(typed, 0), GetSubsystemParamByName(&m_container, name));
    group->SetCoefficient(m_coefficient);
    group->SetCoefficientSwitch(m_coefficientSwitch);
    group->SetDoubling(m_doubling);
    m_groups.push_back(std::move(group));
    CUFDaqData* made = m_groups.back().get();
    m_groupOrder[made] = m_groups.size();
    if (batch != 0)
        m_groupBatch[made] = batch;
    byKey.emplace(made->GetTimeKey(), made);
    return made;
}

void CMkExtDaqProject::AddToGroup(CUFDaqData& group, std::unique_ptr<CDAQPPUFData>& block, double rpm, int structure)
{
    const int before = group.GetTimeKey();
    group.AddBlock(block, rpm, structure, m_tolerance);
    if (group.GetTimeKey() == before)
        return;
    // The group's time key follows its latest block: its place among the groups of its name too.
    auto& byKey = m_groupsByName[group.GetName()];
    for (auto it = byKey.lower_bound(before); it != byKey.end() && it->first == before; ++it)
        if (it->second == &group) {
            byKey.erase(it);
            break;
        }
    byKey.emplace(group.GetTimeKey(), &group);
}

TAG_UFRPMINFO* CMkExtDaqProject::FindRun(int timeKey, int batch) const
{
    // The first run of the batch made whose time key lies within the tolerance.
    const auto [lo, hi] = ToleranceWindow(timeKey, m_tolerance);
    size_t best = m_runs.size();
    for (auto it = m_runByKey.lower_bound(lo); it != m_runByKey.end() && it->first <= hi; ++it)
        if (m_runs[it->second]->batch == batch)
            best = std::min(best, it->second);
    return best < m_runs.size() ? m_runs[best].get() : nullptr;
}

TAG_UFRPMINFO* CMkExtDaqProject::AddRun(std::unique_ptr<TAG_UFRPMINFO> run)
{
    m_runByKey.emplace(run->timeKey, m_runs.size());
    m_runs.push_back(std::move(run));
    return m_runs.back().get();
}

void CMkExtDaqProject::CheckValueCount(const CDAQPPUFIndex& index, const CUFLineReader& file)
{
    const uint64_t size = file.GetSize();
    const uint64_t left = size > file.Tell() ? size - file.Tell() : 0;
    if (std::string why = CDAQPPUFData::CheckCount(index.GetNumValues(), CDAQPPUFData::NumbersPerValue(index), left);
        !why.empty())
        Refuse(index, LoadString(IDS_UF_FIELD_VALUE_COUNT), why);
}

void CMkExtDaqProject::CheckLineAxis(const CDAQPPUFIndex& index)
{
    // The bands the project would make of this dataset's lines must be storable; the datasets of a
    // run share their axis, so each axis is checked once.
    const LineAxis axis{index.GetAbscMin(), index.GetAbscIncrement(), index.GetNumValues()};
    if (m_checkedAxis && m_checkedAxis->min == axis.min && m_checkedAxis->step == axis.step &&
        m_checkedAxis->count == axis.count)
        return;
    const std::string why = CBandSetCheck::Storable(*m_project->BuildLineBands(axis.min, axis.step, axis.count));
    if (!why.empty())
        Refuse(index, FormatString(IDS_UF_FIELD_AXIS, axis.min, axis.step), why);
    m_checkedAxis = axis;
}

void CMkExtDaqProject::OnDataset(int fileIndex, const std::string& path, CDAQPPUFIndex& index, CUFLineReader& file,
                                 bool order)
{
    index.SetFile(path);
    const int time = index.GetCreated();
    ++m_tally.spectra;
    if (!order) {
        if (index.GetAxisDataType(0) != kAbscFrequency)
            return;
        ++m_tally.overAxis;
        const double rpm = m_rpmMode == kModeFixed ? m_rpmStart : index.GetZValue();
        if (!ResolveSubsystem(index))
            return;
        ++m_tally.withSubsystem;
        CheckValueCount(index, file);
        if (std::string why = TAG_UFRPMINFO::CheckRpm(rpm); !why.empty())
            Refuse(index, LoadString(IDS_UF_FIELD_RPM), why);
        if (m_rpmMode != kModeOrder)
            CheckLineAxis(index);
        std::string typed = index.GetSubsystem();
        const int structure =
            m_container.GetSubsystemType(typed, 0) < CUFDaqData::kKindStructureLimit && m_structureOption == 1;
        std::unique_ptr<CDAQPPUFData> block = std::make_unique<CDAQPPFreqData>();
        block->SetIndex(index);
        const int batch = BatchOfFile(fileIndex);
        CUFDaqData* group = FindOrAddGroup(index.GetSubsystem(), time, batch);
        TAG_UFRPMINFO* run = FindRun(time, batch);
        if (!run) {
            auto made = std::make_unique<TAG_UFRPMINFO>();
            made->timeKey = time;
            made->batch = batch;
            if (m_snap && fileIndex > 0 && !m_runs.empty()) {
                made->rpms = m_runs.front()->rpms;
                made->gridIndexes = m_runs.front()->gridIndexes;
            }
            run = AddRun(std::move(made));
        }
        int at = m_snap && fileIndex > 0 ? run->FindNearestRpm(rpm) : -1;
        if (at < 0)
            at = run->FindOrInsertRpm(rpm);
        const double gridRpm = run->rpms[static_cast<size_t>(at)];
        CheckRepeated(*group, fileIndex, path, gridRpm, index.GetLP());
        group->SetDescription(path);
        AddToGroup(*group, block, gridRpm, structure);
        return;
    }
    if (m_rpmMode != kModeOrder) {
        ++m_tally.ordersPassed;
        return;
    }
    if (index.GetAxisDataType(0) != kAbscRpm)
        return;
    ++m_tally.overAxis;
    if (!ResolveSubsystem(index))
        return;
    ++m_tally.withSubsystem;
    CheckValueCount(index, file);
    std::string typed = index.GetSubsystem();
    const int structure =
        m_container.GetSubsystemType(typed, 0) < CUFDaqData::kKindStructureLimit && m_structureOption == 1;
    auto rpmData = std::make_unique<CDAQPPRpmData>();
    rpmData->SetIndex(index);
    UFReadOptions options;
    options.bGToSI = structure;
    std::string error;
    if (!rpmData->ReadValues(file, options, &error)) {
        throw CUFImportAbort(Format("%s\n%s", index.MakeErrorText().c_str(), error.c_str()));
    }
    const std::vector<double>& rpms = rpmData->GetRpm();
    for (size_t i = 0; i < rpms.size(); ++i)
        if (std::string why = TAG_UFRPMINFO::CheckRpm(rpms[i]); !why.empty())
            Refuse(index, FormatString(IDS_UF_FIELD_RPM_OF_VALUE, static_cast<int>(i) + 1), why);
    if (std::string why = CBandSetCheck::Storable(*m_project->BuildOrderBands(m_order, rpms)); !why.empty())
        Refuse(index, FormatString(IDS_UF_FIELD_ORDER, m_order), why);
    const int batch = BatchOfFile(fileIndex);
    CUFDaqData* group = FindOrAddGroup(index.GetSubsystem(), time, batch);
    CheckRepeated(*group, fileIndex, path, 0.0, index.GetLP());
    group->SetDescription(path);
    TAG_UFRPMINFO* run = FindRun(time, batch);
    const bool made = run == nullptr;
    if (made) {
        auto fresh = std::make_unique<TAG_UFRPMINFO>();
        fresh->timeKey = time;
        fresh->batch = batch;
        run = AddRun(std::move(fresh));
    }
    for (double r : rpms)
        run->FindOrInsertRpm(r);
    if (made)
        for (size_t k = 0; k < run->rpms.size(); ++k)
            run->gridIndexes.push_back(static_cast<int>(k));
    std::unique_ptr<CDAQPPUFData> block = std::move(rpmData);
    AddToGroup(*group, block, 0.0, structure);
}

void CMkExtDaqProject::RemoveEarlierExperiments()
{
    // Taken out rather than deleted: they come back if the import does not finish.
    if (m_clearFlag) {
        while (m_project->GetChildCount() > 0)
            TakeOut(*m_project, *m_project->GetChild(m_project->GetChildCount() - 1));
        return;
    }
    // Data sets of files no longer listed go, and so do those of the files read now: their
    // experiments are made again from the new data.
    std::vector<std::string> keep;
    for (const std::string& file : m_project->GetSourceFiles()) {
        const std::string title = FileTitle(file);
        bool readNow = false;
        for (const auto& g : m_groups)
            readNow = readNow || FileTitle(g->GetDescription()) == title;
        if (!readNow)
            keep.push_back(file);
    }
    for (int e = m_project->GetChildCount() - 1; e >= 0; --e) {
        auto* exp = ElementCast<CTALVOExp>(m_project->GetChild(e));
        for (int i = exp ? exp->GetChildCount() - 1 : -1; i >= 0; --i) {
            auto* set = ElementCast<CDAQExperiment>(exp->GetChild(i));
            if (set && !CExtUFDaqProject::IsOfFiles(*set, keep))
                TakeOut(*exp, *set);
        }
    }
}

bool CMkExtDaqProject::CheckRunSetup(TAG_UFRPMINFO& run, std::string& why)
{
    if (m_rpmMode == kModeOrder)
        return true;
    if (m_rpmMode == kModeFixed) {
        run.BuildFixedGrid();
        return !run.rpms.empty();
    }
    TAG_UFRPMINFO::Grid grid;
    if (run.BuildGrid(grid, &why))
        return true;
    const auto [from, to] = GroupsOfRun(run);
    const std::string file = from < to ? FileTitle(m_groups[from]->GetDescription()) : std::string("?");
    if (!why.empty()) {
        why = FormatString(IDS_UF_RUN_REFUSED, RunTime(run.timeKey).c_str(), file.c_str(), why.c_str());
    } else if (!run.rpms.empty()) {
        // Spectra of one engine speed (a file of a test bench, or one whose Z value is unset) have
        // no run-up to read the RPM from: the message says which reading takes them.
        const std::string detail =
            run.rpms.size() == 1 || run.rpms.front() == run.rpms.back()
                ? FormatString(IDS_UF_NO_RPM_RUN, RunTime(run.timeKey).c_str(), file.c_str(), run.rpms.front())
                : FormatString(IDS_UF_RPM_TOO_CLOSE, RunTime(run.timeKey).c_str(), file.c_str(), run.rpms.front(),
                               run.rpms.back());
        why = LoadString(IDS_UF_NO_VALID_RPM) + "\n" + detail;
    }
    return false;
}

std::pair<size_t, size_t> CMkExtDaqProject::GroupsOfRun(const TAG_UFRPMINFO& run) const
{
    // The groups are sorted by batch and time key once the files are scanned: a run's groups are
    // one stretch.
    const auto [lo, hi] = ToleranceWindow(run.timeKey, m_tolerance);
    const auto key = [this](const auto& g) { return std::pair(BatchOf(*g), g->GetTimeKey()); };
    const auto first = std::lower_bound(m_groups.begin(), m_groups.end(), std::pair(run.batch, lo),
                                        [&](const auto& g, const std::pair<int, int>& at) { return key(g) < at; });
    const auto last = std::upper_bound(first, m_groups.end(), std::pair(run.batch, hi),
                                       [&](const std::pair<int, int>& at, const auto& g) { return at < key(g); });
    return {static_cast<size_t>(first - m_groups.begin()), static_cast<size_t>(last - m_groups.begin())};
}

std::unique_ptr<COctaveManagerEx> CMkExtDaqProject::PlanBands(const TAG_UFRPMINFO& run, bool lineBandsMade,
                                                              std::string& source) const
{
    if (m_rpmMode == kModeOrder) {
        std::vector<double> rpms;
        for (double r : run.rpms)
            if (r != 0.0)
                rpms.push_back(r);
        source = FormatString(IDS_UF_RUN_AT_ORDER, RunTime(run.timeKey).c_str(), m_order);
        return m_project->BuildOrderBands(m_order, rpms);
    }
    const COctaveManagerEx* current = m_project->GetOctaveManager();
    const bool empty = !current || current->GetFreqCount() == 0 || current->GetBandType() != OCTAVE_BAND_USER;
    if (!empty || lineBandsMade)
        return nullptr; // the project keeps the bands it has
    CUFDaqData* first = nullptr;
    const auto [from, to] = GroupsOfRun(run);
    for (size_t g = from; g < to; ++g)
        if (m_groups[g]->GetBlockCount() > 0) {
            first = m_groups[g].get();
            break;
        }
    TAG_UFRPMINFO::Grid grid;
    TAG_UFRPMINFO copy = run;
    if (m_rpmMode == kModeFromData)
        copy.BuildGrid(grid);
    const double start = m_rpmMode == kModeFixed ? m_rpmStart : copy.GridRpm(0);
    const CDAQPPUFData* block = first ? first->FindBlock(start, 0) : nullptr;
    const CDAQPPUFIndex* index = block ? block->GetIndex() : nullptr;
    if (!index)
        return nullptr; // the project's default bands are made again
    source = FormatString(IDS_UF_DATASET_AT, index->GetFileTitle().c_str(), index->GetOffset());
    return m_project->BuildLineBands(index->GetAbscMin(), index->GetAbscIncrement(), index->GetNumValues());
}

void CMkExtDaqProject::ApplyRunSetup(TAG_UFRPMINFO& run)
{
    TAG_UFRPMINFO::Grid grid;
    if (m_rpmMode == kModeFromData)
        run.BuildGrid(grid);
    const COctaveManagerEx* current = m_project->GetOctaveManager();
    const bool empty = !current || current->GetFreqCount() == 0 || current->GetBandType() != OCTAVE_BAND_USER;
    if (m_rpmMode == kModeOrder) {
        COrderList orders;
        orders.Add(m_order);
        m_project->GetCalcOptions()->SetOrderList(orders);
    }
    if (m_rpmMode == kModeOrder || empty) {
        std::string source;
        std::unique_ptr<COctaveManagerEx> bands = PlanBands(run, false, source);
        if (bands)
            m_project->SetOctaveManager(std::move(bands));
        else
            m_project->ResetBands();
    }
    m_bands = m_project->GetOctaveManager();
    m_rpmStep = m_rpmMode == kModeFromData ? grid.step : 0;

    CDAQConfig* config = m_project->GetDAQConfig();
    if (const CDAQConfig* shared = m_container.GetDAQConfig())
        config->Copy(*shared);
    if (m_bands && m_bands->GetFreqCount() > 0)
        config->SetMaxFreq(static_cast<float>(m_bands->GetFreq(m_bands->GetFreqCount() - 1)));
    config->SetOption60(m_rpmMode);
    if (m_rpmMode == kModeFixed)
        config->SetRpmRef(m_rpmStart);
    if (m_rpmMode == kModeFromData) {
        // The grid was checked to fit 32-bit RPMs before the project changed.
        config->SetRpmLow(grid.start);
        config->SetRpmHigh(
            static_cast<int>(static_cast<long long>(grid.start) + static_cast<long long>(grid.count - 1) * grid.step));
        config->SetRpmMargin(grid.step);
    }
    m_project->SetBandValue(m_coefficient);
    m_project->SetListSelection(m_structureOption);
    m_project->SetOctaveCheck(m_doubling);
}

int CMkExtDaqProject::TargetDataStep(TAG_UFRPMINFO& run, CFeedback& progress)
{
    progress.SetText("Importing target data...");
    CUFDaqData::BuildContext context;
    context.mode = m_rpmMode;
    context.bands = m_bands;
    context.orders = &m_project->GetCalcOptions()->GetOrderList();
    context.orderBandWidth = m_project->GetCalcOptions()->GetOrderBandWidth();
    context.order = m_order;
    context.run = &run;
    context.notes = &m_notes;

    const auto [from, to] = GroupsOfRun(run);
    CUFDaqData* target = nullptr;
    for (size_t g = from; g < to && !target; ++g)
        if (m_groups[g]->GetName() == m_targetName)
            target = m_groups[g].get();
    std::unique_ptr<CUFDaqData> emptyTarget;
    if (!target) {
        emptyTarget = std::make_unique<CUFDaqData>();
        std::string typed = m_targetName;
        emptyTarget->SetSubsystem(m_targetName, m_container.GetSubsystemType(typed, 0), 0.0);
        emptyTarget->SetCoefficient(m_coefficient);
        emptyTarget->SetCoefficientSwitch(m_coefficientSwitch);
        emptyTarget->SetDoubling(m_doubling);
        target = emptyTarget.get();
    }
    target->SetProperty(GetSubsystemParamByName(&m_container, m_targetName));
    CUFDaqData::BuildContext targetContext = context;
    targetContext.localPoints = LocalPointCount(m_targetName);
    const std::vector<std::unique_ptr<CMElement>> targetFuncs = target->BuildFunctions(targetContext);

    auto addSelection = [&](CDAQExperiment& set, const CUFDaqData& group) {
        const int n = LocalPointCount(group.GetName());
        CSubsystemLPInfo info(n);
        for (int i = 0; i < n; ++i)
            info.SetAt(i, 0);
        for (int p = 0; p < group.GetPointCount(); ++p) {
            const int point = group.GetPointNumber(p);
            if (point >= 0 && point < n && group.GetPointFlag(p))
                info.SetAt(point, 1);
        }
        info.SetName(group.GetName());
        set.GetCalcOptions()->GetSubsystemLPInfoList().Add(info);
    };
    auto addFunc = [&](CDAQExperiment& set, std::unique_ptr<CMElement> func) {
        if (!func)
            return;
        func->SetParent(&set);
        set.AddChild(std::move(func));
    };

    progress.Begin(std::string(), static_cast<int64_t>(to - from));
    for (size_t g = from; g < to; ++g) {
        const std::unique_ptr<CUFDaqData>& group = m_groups[g];
        if (group.get() == target)
            continue;
        progress.Step();
        if (progress.IsCancelled())
            return 0;
        if (group->GetBlockCount() == 0)
            continue;
        CUFExpInfo info;
        info.SetName(0, group->GetName());
        info.SetName(1, m_targetName);
        info.SetValue(0, group->GetProperty());
        info.SetValue(1, target->GetProperty());
        info.SetInt(0, run.timeKey);
        info.SetTime(run.timeKey);
        info.SetUFFile(group->GetDescription());
        if (const CDAQPPUFData* block = group->GetBlock(0))
            info.GetIndex() = *block->GetIndex();
        m_undo.added.reserve(m_undo.added.size() + 2); // so what is added is always recorded
        const int experiments = m_project->GetChildCount();
        CDAQExperiment* set = m_project->AddUFExperiment(info);
        if (m_project->GetChildCount() > experiments)
            m_undo.added.push_back(m_project->GetChild(m_project->GetChildCount() - 1));
        if (set)
            m_undo.added.push_back(set);
        if (!set) {
            m_notes.push_back(FormatString(IDS_UF_NO_EXPERIMENT, group->GetName().c_str(),
                                           FileTitle(group->GetDescription()).c_str()));
            group->Release();
            continue;
        }
        set->SetUseFlag(1);
        set->SetDescription(Format("%s\r\n%s", kExternalDataLabel, group->GetDescription().c_str()));
        progress.SetText(Format("%s -> %s - #%01d", set->GetFirstInfoName().c_str(), set->GetSecondInfoName().c_str(),
                                set->GetSerial()));
        CUFDaqData::BuildContext groupContext = context;
        groupContext.localPoints = LocalPointCount(group->GetName());
        for (auto& func : group->BuildFunctions(groupContext))
            addFunc(*set, std::move(func));
        for (const auto& func : targetFuncs)
            addFunc(*set, func->Duplicate());
        set->GetCalcOptions()->GetSubsystemLPInfoList().RemoveAll();
        addSelection(*set, *group);
        addSelection(*set, *target);
        CDAQCalculator::CombineLocalPoints(set);
        if (m_rpmMode == kModeFromData || m_rpmMode == kModeOrder)
            CDAQCalculator::AverageLocalPoints(set);
        group->Release();
    }
    return 1;
}

#include "app/TALVODoc.h"

#include "acquisition/DaqCopyJournal.h"
#include "app/AnalysisProject.h"
#include "app/AnalysisProjectExchange.h"
#include "app/BaseProject.h"
#include "app/DAQExperiment.h"
#include "app/DaqProject.h"
#include "app/ModelDataText.h"
#include "app/ModelProject.h"
#include "app/ProjectHistory.h"
#include "app/ProjectTreeWindow.h"
#include "app/TALVOApp.h"
#include "common/ModuleInfo.h"
#include "common/WorkFolder.h"
#include "experiments/CalcOptions.h"
#include "platform/gfx/OctaveManager.h"
#include "spectral/RPMOptions.h"
#include "models/HSEAOptions.h"
#include "platform/win/ObjectLifetime.h"
#include "platform/archive/Archive.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Feedback.h"
#include "platform/base/Format.h"
#include "platform/elements/ZuData.h"
#include "platform/elements/ZuStdData.h"
#include "platform/win/StringTable.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/WaitCursor.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
// The only model data the ".dmd" command takes in.
constexpr int kInputPowerDataType = ElementType::InputPowerData;

int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// File name without folder and extension.
std::string StemOf(const std::string& path)
{
    return fs::path(path).stem().string();
}

// Creation and modification time of a file in seconds since 1970; false when it cannot be read.
bool FileTimes(const std::string& path, int64_t& created, int64_t& modified)
{
    struct stat st
    {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    modified = static_cast<int64_t>(st.st_mtime);
    // The file systems we run on keep no creation time that the standard library reads; the
    // modification time is the closest we have.
    created = modified;
    return true;
}
} // namespace

CTALVODoc::CTALVODoc()
{
    m_project.SetSite(this);
    InitHistory(std::string());
    SetPathName(std::string());
}

CTALVODoc::~CTALVODoc()
{
    CTALVOApp& app = GetTALVOApp();
    if (app.GetMainDocument() == this)
        app.SetMainDocument(nullptr);
    // Whoever shows or exposes the document lets go of it.
    NotifyObjectGoing(this);
}

void CTALVODoc::SetModifiedFlag(int modified)
{
    const bool changed = (m_modified != 0) != (modified != 0);
    m_modified = modified;
    ++m_modifiedStamp;
    if (changed && m_modifiedListener)
        m_modifiedListener();
}

StepMark CTALVODoc::BeginStep() const
{
    return StepMark{!IsModified(), m_modifiedStamp};
}

void CTALVODoc::OwnChange(StepMark& step, const std::function<void()>& change)
{
    if (m_modifiedStamp != step.stamp)
        step.unmodifiedBefore = false;
    change();
    step.stamp = m_modifiedStamp;
}

void CTALVODoc::TakeBackStep(const StepMark& step, const std::function<void()>& undo)
{
    const bool onlyTheStep = step.unmodifiedBefore && m_modifiedStamp == step.stamp;
    undo();
    if (onlyTheStep)
        SetModifiedFlag(0);
}

void CTALVODoc::SetPathName(const std::string& path)
{
    const bool changed = path != m_pathName;
    m_pathName = path;
    m_project.SetDocumentPath(path);
    m_title = path.empty() ? std::string("Untitled") : fs::path(path).filename().string();
    // The window's title names the file, whichever road gave the document another one.
    if (changed && m_modifiedListener)
        m_modifiedListener();
}

std::string CTALVODoc::GetProductVersionText()
{
    return CModuleInfo().GetProductVersionText();
}

std::string CTALVODoc::GetFileVersionText()
{
    return CModuleInfo().GetFileVersionText();
}

void CTALVODoc::InitHistory(const std::string& path)
{
    m_history = std::make_unique<CProjectHistory>(GetTALVOApp().GetAppName(), kHistoryAppORVEX);
    m_history->SetAppVersion(GetProductVersionText());
    int64_t created = 0, modified = 0;
    if (!path.empty() && FileTimes(path, created, modified)) {
        m_history->SetPathName(path);
        m_history->SetCreationTime(created);
        m_history->SetModifiedTime(modified);
    } else {
        m_history->SetCreationTime(Now());
        m_history->SetModifiedTime(Now());
    }
}

void CTALVODoc::UpdateHistoryForStore(const std::string& path)
{
    const std::string current = StemOf(m_pathName);
    if (!m_pathName.empty() && current != StemOf(path)) {
        // Saved under a new name: the new file gets a record of its own, made from the old one.
        auto record = std::make_unique<CProjectHistory>(GetTALVOApp().GetAppName(), kHistoryAppORVEX);
        record->SetAppVersion(GetProductVersionText());
        record->SetPathName(path);
        record->SetCreationTime(Now());
        record->SetModifiedTime(Now());
        record->AddChild(std::unique_ptr<CMElement>(m_history.release()));
        m_history = std::move(record);
    } else {
        m_history->SetAppVersion(GetProductVersionText());
        m_history->SetPathName(path);
        m_history->SetModifiedTime(Now());
    }
    BoundHistoryDepth(*m_history);
}

void CTALVODoc::BoundHistoryDepth(CMElement& history)
{
    // Each save under a new name nests the history one level deeper, and every level is one more
    // object nesting in the file, which readers bound. The oldest records beyond the bound go, so
    // a project can be saved under new names without end and always opens again.
    std::vector<std::pair<CMElement*, int>> stack{{&history, 1}};
    while (!stack.empty()) {
        auto [element, depth] = stack.back();
        stack.pop_back();
        if (depth >= kMaxHistoryDepth) {
            element->RemoveAll();
            continue;
        }
        for (int i = 0; i < element->GetChildCount(); ++i)
            stack.emplace_back(element->GetChild(i), depth + 1);
    }
}

void CTALVODoc::RefreshFileProperties()
{
    const CModuleInfo module;
    m_fileProperties.SetString(kFilePropAppName, GetTALVOApp().GetAppName());
    m_fileProperties.SetString(kFilePropModuleName, module.GetFileName());
    m_fileProperties.SetLong(kFilePropModuleTime, static_cast<int64_t>(module.GetFileTime()));
    m_fileProperties.SetString(kFilePropFileVersion, module.GetFileVersionText());
    m_fileProperties.SetString(kFilePropProductVersion, module.GetProductVersionText());
}

void CTALVODoc::Serialize(CArchive& ar)
{
    // One display for the whole read or write: a range begun here is ended however it ends; a
    // range the caller had begun stays the caller's.
    CFeedback* const progress = m_progress;
    struct SProgressOfProject
    {
        CTALVOProject& project;
        CFeedback* progress;
        bool idle;
        ~SProgressOfProject()
        {
            project.SetFeedback(SilentFeedback());
            if (idle && progress->IsActive())
                progress->End();
        }
    } given{m_project, progress, !progress->IsActive()};
    m_project.SetFeedback(progress);
    // What the projects' own objects report while they are read goes to the same feedback, unless
    // the reader of the file gave the archive its own.
    if (ar.IsLoading() && !ar.GetFeedback())
        ar.SetFeedback(progress);
    ar.m_pDocument = this;
    m_project.Serialize(ar);
    if (ar.IsStoring()) {
        RefreshFileProperties();
        m_fileProperties.Serialize(ar);
        UpdateHistoryForStore(ar.GetFileName());
        ar.WriteObject(m_history.get());
        return;
    }
    m_fileProperties.DeleteAll();
    m_fileProperties.Serialize(ar);
    m_history.reset();
    if (m_fileProperties.GetData(kFilePropFileVersion)) {
        m_history = ar.ReadOwned<CProjectHistory>();
        if (m_history)
            m_history->SetPathName(ar.GetFileName());
    }
    if (!m_history) {
        // Files of older versions carry no history: start one for the file as it is.
        InitHistory(ar.GetFileName());
        m_history->SetAppName(std::string());
        m_history->SetType(kHistoryAppUnknown);
    }
}

void CTALVODoc::DeleteContents()
{
    m_project.DeleteContents();
    m_fileProperties.DeleteAll();
    InitHistory(std::string());
    SetModifiedFlag(0);
}

bool CTALVODoc::OnOpenDocument(const std::string& path, std::string* error, CFeedback* feedback,
                               const std::function<void()>& replacing)
{
    // Whatever way the read ends, the progress it showed goes.
    struct EndFeedback
    {
        CFeedback* feedback;
        ~EndFeedback()
        {
            if (feedback && feedback->IsActive())
                feedback->End();
        }
    } endFeedback{feedback};
    if (!ReadDocumentFile(path, error, feedback))
        return false;
    if (replacing)
        replacing();
    ShowReadDocument();
    return true;
}

bool CTALVODoc::ReadDocumentFile(const std::string& path, std::string* error, CFeedback* feedback)
{
    // The archive's feedback while the file is read: the bytes read move the caller's feedback
    // (when given), and what the objects read report goes where the document's reports go.
    class CReadFeedback final : public CFeedback
    {
    public:
        CReadFeedback(CFeedback* bytes, CFeedback* reports) : m_bytes(bytes), m_reports(reports) {}

    protected:
        void OnProgress(int level) override
        {
            if (m_bytes)
                m_bytes->SetPos(Ranges()[static_cast<size_t>(level)].done);
        }
        void OnReport(const SReport& report) override
        {
            m_reports->Report(report.severity, report.text, report.stringId);
        }

    private:
        CFeedback* m_bytes;
        CFeedback* m_reports;
    };
    // The model project takes its data numbering back as it is read; a file that fails after it
    // must not leave that numbering to the project still open.
    const uint32_t numbering = CZuData::GetCreationCount();
    DeleteContents();
    try {
        // The project window is built whole once the file is read.
        CMElement::CSilentTree silent;
        CReadFeedback reading(feedback, m_progress);
        CArchive ar(path, CArchive::load);
        reading.Begin(std::string(), static_cast<int64_t>(ar.BytesRemaining()));
        if (feedback)
            feedback->Begin(Format("Reading [%s]...", std::filesystem::path(path).filename().string().c_str()),
                            static_cast<int64_t>(ar.BytesRemaining()));
        ar.SetFeedback(&reading);
        Serialize(ar);
        // Nothing follows the history: bytes after it are a file run into another, or damage.
        ar.ExpectEnd("project history");
        if (feedback)
            feedback->SetPos(static_cast<int64_t>(ar.Position()));
    } catch (const CNotProjectFileException& e) {
        if (error)
            *error = Format("%s\n\n%s", path.c_str(), e.what());
        DeleteContents();
        CZuData::SetCreationCount(numbering);
        return false;
    } catch (const std::exception& e) {
        if (error)
            *error = FormatString(IDS_PROJECT_FILE_UNREADABLE, path.c_str(), e.what());
        DeleteContents();
        CZuData::SetCreationCount(numbering);
        return false;
    }
    SetPathName(path);
    SetModifiedFlag(0);
    // A save of this file that was killed part way left its temporary file behind.
    CAtomicFile::RemoveStaleTemporaries(path);
    return true;
}

void CTALVODoc::ShowReadDocument()
{
    CWaitCursor wait;
    ResumeInterruptedSaves(DocumentFolderOf(m_pathName));
    ResumeMeasuredDataCopy();
    TakeMapsOfNewerMeasurementFiles();
    AddProjectsToViews();
    GetTALVOApp().SetMainDocument(this);
    if (IProjectTreeWindow* tree = GetTALVOApp().GetProjectTreeWindow())
        tree->RefreshItems();
    EnsureWorkFolder(m_pathName);
}

void CTALVODoc::TakeMapsOfNewerMeasurementFiles()
{
    // A run's measurement file is written as the run is stored, the project file only when the
    // project is saved: a project closed without saving after a run holds maps of fewer runs than
    // the file. The project differs from its file once it has taken the file's.
    if (m_pathName.empty())
        return;
    std::error_code ec;
    const fs::file_time_type saved = fs::last_write_time(m_pathName, ec);
    if (ec)
        return;
    CMElementList projects;
    m_project.GetDaqProjects(projects);
    int taken = 0;
    for (CMElement* project : projects)
        if (auto* daq = DynamicDowncast<CDaqProject>(project))
            taken += daq->TakeMapsOfNewerFiles(saved);
    if (taken > 0)
        SetModifiedFlag(1);
}

void CTALVODoc::ResumeMeasuredDataCopy()
{
    if (m_pathName.empty())
        return;
    CMElementList projects, dataSets;
    m_project.GetDaqProjects(projects);
    for (CMElement* project : projects)
        project->Find(RUNTIME_CLASS(CDAQExperiment), dataSets);
    const CDaqCopyJournal::SRecovery done = CDaqCopyJournal::Recover(m_pathName, dataSets);
    if (!done.found)
        return;
    if (!done.failures.empty())
        m_progress->Warning(FormatString(IDS_PUSH_RESUMED_FAILED, done.failures.c_str()), IDS_PUSH_RESUMED_FAILED);
    else if (done.restored > 0 || (!done.saved && done.finished == 0))
        m_progress->Information(MessageTextOf(IDS_PUSH_RESUMED_UNDONE), IDS_PUSH_RESUMED_UNDONE);
    else
        m_progress->Information(MessageTextOf(IDS_PUSH_RESUMED_DONE), IDS_PUSH_RESUMED_DONE);
}

void CTALVODoc::ResumeInterruptedSaves(const std::string& folder)
{
    if (folder.empty())
        return;
    std::vector<CDaqCopyJournal::SRecovery> recovered;
    for (const std::string& project : CDaqCopyJournal::SavesInto(folder))
        recovered.push_back(CDaqCopyJournal::RecoverSave(project));
    if (!m_pathName.empty() && DocumentFolderOf(m_pathName) == folder) {
        // A save from this project file into another folder, found from here as well.
        recovered.push_back(CDaqCopyJournal::RecoverSaveNotedBeside(m_pathName));
        // A journal or note that a kill stopped before it was first written is no more than its
        // writer's temporary file.
        for (const std::string& journal :
             {CDaqCopyJournal::PathOf(m_pathName), CDaqCopyJournal::PathOf(m_pathName, CDaqCopyJournal::Kind::Save),
              CDaqCopyJournal::NotePathOf(m_pathName)})
            CAtomicFile::RemoveStaleTemporaries(journal);
    }
    for (const CDaqCopyJournal::SRecovery& done : recovered) {
        if (!done.found)
            continue;
        const std::string& project = done.projectFile;
        if (!done.failures.empty())
            m_progress->Warning(FormatString(IDS_SAVE_RESUMED_FAILED, project.c_str(), done.failures.c_str()),
                                IDS_SAVE_RESUMED_FAILED);
        else if (done.saved)
            m_progress->Information(FormatString(IDS_SAVE_RESUMED_DONE, project.c_str()), IDS_SAVE_RESUMED_DONE);
        else
            m_progress->Information(FormatString(IDS_SAVE_RESUMED_UNDONE, project.c_str()), IDS_SAVE_RESUMED_UNDONE);
    }
}

bool CTALVODoc::OnSaveDocument(const std::string& given, std::string* error, const ReplaceQuestion& replace,
                               std::string* measurementFile)
{
    // A name without a folder is taken in the working folder, as the file chooser gives it: the
    // work folder and the measurement files are found beside the project file only by its folder.
    const std::string path =
        given.empty() || fs::path(given).is_absolute() ? given : fs::absolute(given).lexically_normal().string();
    // Storing updates the history for the new file; a file that was never written must leave no
    // trace in it (no record of a save under another name, no path of a file that does not exist).
    CProjectHistory* const previous = m_history.get();
    const std::string previousVersion = previous->GetAppVersion();
    const std::string previousPath = previous->GetPathName();
    const int64_t previousModified = previous->GetModifiedTime();
    // The data sets find their measurement files in the work folder beside the project file: a
    // save into another folder takes them along, or it does not happen.
    // A save into the folder that a kill left half done is put right first: its kept files and its
    // journal are not left behind for good, and what it replaced is not taken for the user's file.
    ResumeInterruptedSaves(DocumentFolderOf(path));
    CMeasurementCopy copy(m_project, m_pathName, path);
    std::string why, fault;
    bool written = false;
    try {
        // Opening the archive checks the target first: a save that cannot write the project file
        // asks nothing and copies nothing. A save makes no folder of its path either.
        CArchive ar(path, CArchive::store);
        if (copy.Check(path, replace, why, fault) && copy.Copy(path, *m_progress, why, fault)) {
            Serialize(ar);
            ar.Close();
            written = true;
        }
    } catch (const std::exception& e) {
        why = FormatString(IDS_PROJECT_FILE_UNWRITABLE, path.c_str(), e.what());
        fault.clear();
    }
    if (!written) {
        copy.Undo();
        if (m_history.get() != previous)
            m_history.reset(static_cast<CProjectHistory*>(m_history->ReleaseChild(previous).release()));
        m_history->SetAppVersion(previousVersion);
        m_history->SetPathName(previousPath);
        m_history->SetModifiedTime(previousModified);
        if (error)
            *error = why;
        if (measurementFile)
            *measurementFile = fault;
        return false;
    }
    // The files the copy replaced go only now that the save has succeeded.
    copy.Keep();
    SetPathName(path);
    // The work folder beside the file, once the file is there.
    EnsureWorkFolder(path);
    SetModifiedFlag(0);
    return true;
}

void CTALVODoc::OnCloseDocument()
{
    CWaitCursor wait;
    // The trees go first: they must never show elements that are gone.
    if (IProjectTreeWindow* tree = GetTALVOApp().GetProjectTreeWindow())
        tree->RemoveAllTrees();
    m_project.DeleteAllProjects();
    if (GetTALVOApp().GetMainDocument() == this)
        GetTALVOApp().SetMainDocument(nullptr);
}

namespace {
// A new project numbers its data elements from the start, whatever the session made before: the
// count belongs to the model project, which stores it and takes it back when it is read.
void RestartDataNumbering()
{
    CZuData::SetCreationCount(0);
}

// A new project's file goes into the folder named for it, which the new project makes (a save
// itself makes no folder of its path).
void MakeFolderOf(const std::string& projectFile)
{
    std::error_code ec;
    fs::create_directories(fs::path(projectFile).parent_path(), ec);
}
} // namespace

bool CTALVODoc::NewProjectFromModelFile(const std::string& projectFile, int modelKind, const std::string& modelFile,
                                        std::string* error, CFeedback* feedback)
{
    GetTALVOApp().SetMainDocument(this);
    RestartDataNumbering();
    CBaseProject* model = m_project.CreateModelProjectFromFile(modelKind, modelFile, feedback);
    if (!model && error)
        *error = FormatString(IDS_NO_MODEL_FROM_FILE, modelFile.c_str());
    return StartWithModel(model, projectFile, error);
}

bool CTALVODoc::NewProjectInteractive(const std::string& projectFile, std::string* error, CFeedback* feedback)
{
    GetTALVOApp().SetMainDocument(this);
    RestartDataNumbering();
    return StartWithModel(m_project.CreateModelProject(feedback), projectFile, error);
}

bool CTALVODoc::NewProjectWithModel(const std::string& projectFile, const std::function<CBaseProject*()>& makeModel,
                                    std::string* error, const std::function<void()>& replacing)
{
    // The project still open keeps its place, its trees and its data numbering while the model is
    // made: this document stays out of the project window until it stands saved.
    const uint32_t numbering = CZuData::GetCreationCount();
    RestartDataNumbering();
    CBaseProject* model = makeModel ? makeModel() : nullptr;
    if (model)
        MakeFolderOf(projectFile);
    if (!model || !OnSaveDocument(projectFile, error)) {
        m_project.DeleteAllProjects();
        CZuData::SetCreationCount(numbering);
        return false;
    }
    if (replacing)
        replacing();
    GetTALVOApp().SetMainDocument(this);
    return true;
}

// A new project stands once its model exists and it is saved under its name; anything less leaves
// no document behind.
bool CTALVODoc::StartWithModel(CBaseProject* model, const std::string& projectFile, std::string* error)
{
    if (!model) {
        GetTALVOApp().SetMainDocument(nullptr);
        return false;
    }
    AddProjectToViews(model);
    MakeFolderOf(projectFile);
    if (!OnSaveDocument(projectFile, error)) {
        OnCloseDocument();
        return false;
    }
    return true;
}

std::string CTALVODoc::GetTabLabel(const CBaseProject* project) const
{
    if (!project)
        return std::string();
    for (int i = 0; i < m_project.GetProjectCount(); ++i) {
        const CBaseProject* other = m_project.GetProject(i);
        if (other == project)
            break;
        if (other->GetName() == project->GetName())
            return Format("%s (ID %d)", project->GetName().c_str(), project->GetID());
    }
    return project->GetName();
}

void CTALVODoc::AddProjectToViews(CBaseProject* project)
{
    IProjectTreeWindow* tree = GetTALVOApp().GetProjectTreeWindow();
    if (!project || !tree)
        return;
    // The trees follow the container's order, as the commands find a project's tree at the
    // project's index: a project's tree goes after the trees of the projects before it, once.
    const int index = m_project.GetProjectIndex(project);
    int at = index < 0 ? tree->GetTreeCount() : 0;
    for (int i = 0; i < tree->GetTreeCount(); ++i) {
        CMElement* shown = tree->GetTreeProject(i);
        if (shown == project)
            return;
        const int shownIndex = m_project.GetProjectIndex(DynamicDowncast<CBaseProject>(shown));
        if (index >= 0 && shownIndex >= 0 && shownIndex < index)
            at = i + 1;
    }
    tree->InsertTree(at, project, GetTabLabel(project));
}

void CTALVODoc::AddProjectsToViews()
{
    for (int i = 0; i < m_project.GetProjectCount(); ++i)
        AddProjectToViews(m_project.GetProject(i));
}

CDaqProject* CTALVODoc::NewDaqProject()
{
    CDaqProject* daq = m_project.AddDaqProject();
    AddProjectToViews(daq);
    return daq;
}

CAnalysisProject* CTALVODoc::AddRpmAnalysisProject(const CRPMOptions* rpm, CDaqProject* daq,
                                                   const COctaveManagerEx* bands)
{
    CAnalysisProject* project = m_project.AddAnalysisProject(rpm, bands);
    if (!project)
        return nullptr;
    AddProjectToViews(project);
    SetModifiedFlag(1);
    project->SetProjectType(0);
    if (daq)
        project->SetDaqProjectID(daq->GetID());
    project->BuildFreqIndexArray();
    return project;
}

CAnalysisProject* CTALVODoc::AddOrderAnalysisProject(CDaqProject* daq, const CRPMOptions* rpm, const COrderList* orders,
                                                     float otSetting)
{
    if (!daq)
        return nullptr;
    CAnalysisProject* project = m_project.AddAnalysisProject(rpm, nullptr);
    if (!project)
        return nullptr;
    AddProjectToViews(project);
    SetModifiedFlag(1);
    project->SetProjectType(1);
    project->SetDaqProjectID(daq->GetID());
    if (orders)
        project->SetOrderList(*orders);
    project->BuildFreqIndexArray();
    project->SetOTSetting(otSetting);
    return project;
}

CAnalysisProject* CTALVODoc::AddOrderAnalysisProjectFromDaq(CDaqProject* daq)
{
    if (!daq)
        return nullptr;
    const CCalcOptions* options = daq->GetCalcOptions();
    const COrderList& orders = options->GetOrderList();
    // Without a first order there is no RPM that a band belongs to.
    if (orders.GetCount() < 1 || !(orders[0] > 0.0))
        return nullptr;
    CRPMOptions rpm;
    rpm.SetMode(CRPMOptions::modeList);
    std::vector<float>& list = *rpm.GetRpmList();
    if (const COctaveManagerEx* bands = daq->GetOctaveManager())
        for (int i = 0; i < bands->GetFreqCount(); ++i)
            list.push_back(static_cast<float>(bands->GetFreq(i) * 60.0 / orders[0]));
    return AddOrderAnalysisProject(daq, &rpm, &orders, options->GetOrderBandWidth());
}

CBaseProject* CTALVODoc::AddModelVariant(CFeedback* feedback)
{
    CModelProject* project = m_project.AddModelProject(feedback);
    if (!project)
        return nullptr;
    AddProjectToViews(project);
    SetModifiedFlag(1);
    GetTALVOApp().OpenModelView(project->GetModelData(0));
    return project;
}

int CTALVODoc::GetProjectIndex(CBaseProject* project) const
{
    return m_project.GetProjectIndex(project);
}

int CTALVODoc::RemoveProject(CBaseProject* project)
{
    const int index = m_project.GetProjectIndex(project);
    if (index < 0)
        return index;
    // The tree goes while its elements still exist: the window looks at its selection on the way.
    if (IProjectTreeWindow* tree = GetTALVOApp().GetProjectTreeWindow())
        tree->RemoveTree(index);
    m_project.RemoveProjectAt(index);
    SetModifiedFlag(1);
    return index;
}

bool CTALVODoc::RemoveProjectAt(int index, CFeedback* feedback)
{
    if (index == 0) {
        feedback->Warning(MessageTextOf(IDS_CANNOT_REMOVE_MODEL), IDS_CANNOT_REMOVE_MODEL);
        return false;
    }
    if (index < 0 || index >= m_project.GetProjectCount())
        return false;
    if (IProjectTreeWindow* tree = GetTALVOApp().GetProjectTreeWindow())
        tree->RemoveTree(index);
    m_project.RemoveProjectAt(index);
    SetModifiedFlag(1);
    return true;
}

CZuData* CTALVODoc::ReadModelDataFile(const std::string& path, CFeedback* feedback)
{
    CModelProject* model = m_project.GetModelProject();
    if (!model)
        return nullptr;
    // Data of another kind come and go again: the project is as it was, and so is its flag. A
    // reader that fails has added nothing and said why; only then does it show a message, under
    // which a run may be stored that keeps the mark.
    StepMark step = BeginStep();
    CZuData* data = nullptr;
    OwnChange(step, [&] { data = ReadModelDataText(model, path, 0, feedback); });
    if (!data)
        return nullptr;
    if (data->GetType() != kInputPowerDataType) {
        TakeBackStep(step, [&] { model->DeleteChild(data); });
        feedback->Warning(MessageTextOf(IDS_NOT_HSEA_MODEL_DATA), IDS_NOT_HSEA_MODEL_DATA);
        return nullptr;
    }
    SetModifiedFlag(1);
    return data;
}

bool CTALVODoc::CanExportHSEAModelText() const
{
    CModelProject* model = m_project.GetModelProject();
    return model && model->GetHSEAModelData();
}

int CTALVODoc::ExportHSEAModelText(const std::string& path, CFeedback* feedback)
{
    return ::ExportHSEAModelText(m_project, path, feedback);
}

bool CTALVODoc::CanExportAnalysisProject() const
{
    return DynamicDowncast<CAnalysisProject>(GetTALVOApp().GetProject(-1)) != nullptr;
}

int CTALVODoc::ExportAnalysisProjectFile(const std::string& path, CFeedback* feedback)
{
    auto* project = DynamicDowncast<CAnalysisProject>(GetTALVOApp().GetProject(-1));
    if (!project)
        return 0;
    try {
        ExportAnalysisProject(*project, path);
        return 1;
    } catch (const std::exception& e) {
        feedback->Error(e.what());
        return 0;
    }
}

CAnalysisProject* CTALVODoc::ImportAnalysisProjectFile(const std::string& path, CFeedback* feedback)
{
    try {
        CAnalysisProject* project = ImportAnalysisProject(m_project, path, feedback);
        AddProjectToViews(project);
        // The imported analysis lives only in memory until the document is saved.
        SetModifiedFlag();
        return project;
    } catch (const CNotProjectFileException& e) {
        // Told as File > Open tells of a file that is no project: the file, then what it is not.
        feedback->Error(Format("%s\n\n%s", path.c_str(), e.what()));
        return nullptr;
    } catch (const std::exception& e) {
        feedback->Error(e.what());
        return nullptr;
    }
}

void CTALVODoc::OnElementAdded(int projectIndex, CMElement* element)
{
    // A tree the project window shows changed: the document has something to save.
    IProjectTreeWindow* tree = ShowingWindow();
    if (tree && tree->AddElement(projectIndex, element))
        SetModifiedFlag(1);
}

void CTALVODoc::OnElementRemoved(int projectIndex, CMElement* element)
{
    IProjectTreeWindow* tree = ShowingWindow();
    if (tree && tree->RemoveElement(projectIndex, element))
        SetModifiedFlag(1);
}

void CTALVODoc::OnElementRenamed(int projectIndex, CMElement* element)
{
    IProjectTreeWindow* tree = ShowingWindow();
    if (tree && tree->RenameElement(projectIndex, element))
        SetModifiedFlag(1);
}

IProjectTreeWindow* CTALVODoc::ShowingWindow() const
{
    return GetTALVOApp().GetMainDocument() == this ? GetTALVOApp().GetProjectTreeWindow() : nullptr;
}

std::string CTALVODoc::GetWorkFolderOf(const std::string& path)
{
    if (path.empty())
        return std::string();
    return WorkFolderOf(DocumentFolderOf(path));
}

std::string CTALVODoc::EnsureWorkFolder(const std::string& path)
{
    const std::string folder = GetWorkFolderOf(path);
    if (folder.empty())
        return folder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

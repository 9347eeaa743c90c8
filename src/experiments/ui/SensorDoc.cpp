#include "experiments/ui/SensorDoc.h"

#include <algorithm>
#include <ctime>

#include "acquisition/DaqCopyJournal.h"
#include "app/DaqProject.h"
#include "app/TALVODoc.h"
#include "app/VerRes.h"
#include "app/WorkFolderUsers.h"
#include "experiments/SensorListFile.h"
#include "experiments/SensorProject.h"
#include "experiments/ui/ExpFrame.h"
#include "experiments/ui/SensorCommands.h"
#include "platform/base/Format.h"
#include "platform/elements/MElementList.h"
#include "platform/elements/StoredState.h"
#include "platform/elements/ZuStdData.h"
#include "platform/ui/DlgFeedback.h"
#include "platform/win/PromptService.h"
#include "platform/win/StatusBarFallback.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WaitCursor.h"

namespace {
// The catalogue's own file: the sample's and every export are ".dat".
const char* const kSensorListFilter = "Sensor List Files (*.dat)|*.dat|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";

CSensorDoc* g_sensorDoc = nullptr;
CSensorDoc::MeasuredDataSaver g_saver;
} // namespace

CSensorDoc::CSensorDoc(CSensorProject* project, CTALVODoc* projectDoc, QObject* parent)
    : QObject(parent), m_project(project), m_projectDoc(projectDoc)
{
    g_sensorDoc = this;
}

CSensorDoc::~CSensorDoc()
{
    if (g_sensorDoc == this)
        g_sensorDoc = nullptr;
}

CSensorDoc* CSensorDoc::GetSensorDoc()
{
    return g_sensorDoc;
}

std::string CSensorDoc::GetTitle() const
{
    return m_project ? m_project->GetName() : std::string("Sensor Project");
}

void CSensorDoc::SetMeasuredDataSaver(MeasuredDataSaver saver)
{
    g_saver = std::move(saver);
}

bool CSensorDoc::HasMeasuredDataSaver()
{
    return static_cast<bool>(g_saver);
}

const CSensorDoc::CommandTable& CSensorDoc::Commands()
{
    static const CommandTable table = [] {
        CommandTable t;
        auto add = [&t](int id, CommandTable::Entry::EnableRule enabled, bool (CSensorDoc::*action)()) {
            CommandTable::Entry e;
            e.id = id;
            e.enabled = std::move(enabled);
            // The command ran, whatever the user then chose in its dialogs.
            e.run = [action](CSensorDoc& doc, const CSensorDoc&) {
                (doc.*action)();
                return true;
            };
            t.Add(std::move(e));
        };
        auto hasProject = [](const CSensorDoc& doc) { return doc.m_project != nullptr; };
        add(ID_SENSOR_IMPORT, hasProject, &CSensorDoc::OnImport);
        add(ID_SENSOR_EXPORT, hasProject, &CSensorDoc::DoFileSave);
        add(
            ID_SENSOR_PUSH, [](const CSensorDoc& doc) { return doc.m_project && doc.m_projectDoc && g_saver; },
            &CSensorDoc::OnPushToMeasuredData);
        return t;
    }();
    return table;
}

bool CSensorDoc::IsCommandEnabled(int id) const
{
    return Commands().IsEnabled(id, *this);
}

bool CSensorDoc::OnCommand(int id)
{
    return Commands().Run(id, *this, *this);
}

bool CSensorDoc::OnImport()
{
    if (!m_project)
        return false;
    // The file replaces the sensors, bundles and groups: asked only when there are some to lose.
    const bool anything =
        !m_project->GetAllSensors().empty() || m_project->GetBundleCount() > 0 || m_project->GetGroupCount() > 0;
    if (anything && AfxMessageBox(IDS_IMPORT_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    FileChooserOptions options;
    options.title = "Import Sensor List";
    options.defaultExt = "dat";
    options.filter = kSensorListFilter;
    std::string path;
    if (!PromptOpenFile(options, path))
        return false;
    std::string title = LoadString(IDS_NO_TITLE);
    // The reader fills the catalogue only from a file it read whole.
    if (!ReadSensorListFile(*m_project, path, title, &*CStatusBarFallback(nullptr))) {
        AfxMessageBox(Format("The sensor list %s could not be read. The sensor list was not changed.", path.c_str()),
                      MB_ICONEXCLAMATION);
        UpdateAllViews();
        return false;
    }
    RecordImportTitle(title);
    SetModified();
    return true;
}

bool CSensorDoc::DoFileSave()
{
    if (!m_project)
        return false;
    FileChooserOptions options;
    options.title = "Export Sensor List";
    options.defaultExt = "dat";
    options.filter = kSensorListFilter;
    options.initialName = GetTitle();
    options.overwritePrompt = true;
    std::string path;
    if (!PromptSaveFile(options, path))
        return false;
    char when[64] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%m/%d/%Y %H:%M", &local);
    const std::string title = Format("%s %s [Sensor Info.]", when, GetAppVersionText().c_str());
    if (!WriteSensorListFile(*m_project, path, title)) {
        AfxMessageBox(Format("The sensor list could not be written to %s.", path.c_str()), MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool CSensorDoc::OnPushToMeasuredData()
{
    if (!m_projectDoc || !g_saver)
        return false;
    CMElementList projects;
    m_projectDoc->GetTALVOProject().GetDaqProjects(projects);
    // Without a channel record of measured data there is nothing to copy into: nothing is asked
    // and no copy is claimed.
    const bool measured = std::any_of(projects.begin(), projects.end(), [](CMElement* project) {
        CMElementList channels;
        return project->Find(ElementType::MeasuredDataSet, channels) > 0;
    });
    if (!measured)
        return false;
    // The measurement files lie in the work folder that every project file of the folder shares: a
    // file that another of them names would take the new calibration behind that project's back.
    if (const std::vector<std::string> others =
            CWorkFolderUsers::OfMeasurementFiles(m_projectDoc->GetPathName(), projects);
        !others.empty()) {
        AfxFormatMessageBox(IDS_PUSH_SHARED, MB_OK | MB_ICONEXCLAMATION, CWorkFolderUsers::Join(others).c_str());
        return false;
    }
    // A run going would be stored into its measurement files at the calibration it started with.
    if (const CExpFrame* measuring = CExpFrame::Measuring()) {
        AfxFormatMessageBox(IDS_PUSH_MEASURING, MB_OK | MB_ICONEXCLAMATION,
                            measuring->windowTitle().toStdString().c_str());
        return false;
    }
    if (AfxMessageBox(IDS_PUSH_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // A measurement window holds the samples it read when it opened, and its save writes them back
    // over their files: one left open would undo the copy, or be undone by it. The windows close
    // first, as they do with the project, each asking about what it holds stored nowhere else; a
    // window the user keeps keeps the copy from starting.
    if (!CExpFrame::CloseAll())
        return false;
    bool ok = true;
    std::string error;
    int changed = 0;
    std::string notRecalculated;
    {
        CWaitCursor wait;
        CDlgFeedback progress;
        progress.Begin("Updating sensor properties for experimenal data...", projects.GetSize());
        // What a run killed part way needs to be put right when the project is next opened.
        CDaqCopyJournal journal(m_projectDoc->GetPathName());
        std::vector<std::unique_ptr<IMeasuredDataUpdate>> updates;
        for (CMElement* element : projects) {
            progress.Step();
            // Data imported from universal files have no measurement files of ours to bring in line.
            auto* daq = DynamicDowncast<CDaqProject>(element);
            if (!daq || daq->IsUFData())
                continue;
            std::unique_ptr<IMeasuredDataUpdate> update = g_saver(*daq);
            if (!update)
                continue;
            ok = update->Apply(progress, journal, error);
            changed += update->GetChangedCount();
            if (const std::string failures = update->GetRecalcFailures(); ok && !failures.empty())
                notRecalculated += (notRecalculated.empty() ? "" : "\n") + failures;
            updates.push_back(std::move(update));
            if (!ok)
                break;
        }
        // The measurement files were written: the project file goes with them at once, so that
        // the two never disagree about a calibration, whatever the user later answers on closing.
        if (ok) {
            if (!journal.IsEmpty())
                CDaqCopyJournal::Step("written");
            ok = m_projectDoc->OnSaveDocument(m_projectDoc->GetPathName(), &error);
            if (ok && !journal.IsEmpty()) {
                CDaqCopyJournal::Step("saved");
                journal.MarkSaved();
            }
        }
        // A failure anywhere takes back every project's part, the last first.
        if (!ok)
            for (auto it = updates.rbegin(); it != updates.rend(); ++it)
                (*it)->Undo();
        // The previous files kept aside go with the parts (or came back with Undo); the journal
        // goes after them, so that no kept file outlives the journal that names it.
        updates.clear();
        if (ok && !journal.IsEmpty())
            CDaqCopyJournal::Step("cleaned");
        journal.Remove();
        progress.End();
    }
    if (!ok)
        AfxFormatMessageBox(IDS_PUSH_FAILED, MB_ICONEXCLAMATION, error.c_str());
    else if (!notRecalculated.empty())
        AfxFormatMessageBox(IDS_PUSH_DONE_NOT_RECALCULATED, MB_ICONEXCLAMATION, changed, notRecalculated.c_str());
    else if (changed > 0)
        AfxFormatMessageBox(IDS_PUSH_DONE, MB_OK | MB_ICONINFORMATION, changed);
    else
        AfxMessageBox(IDS_PUSH_DONE_UNCHANGED, MB_OK | MB_ICONINFORMATION);
    return ok;
}

void CSensorDoc::RecordImportTitle(const std::string& title)
{
    if (m_projectDoc)
        m_projectDoc->GetTALVOProject().GetFileProperties().Add(
            std::make_unique<CZuStdStringData>(kFilePropSensorTitle, title));
}

void CSensorDoc::SetModified(CSensor* hint, int code)
{
    if (m_projectDoc)
        m_projectDoc->SetModifiedFlag();
    UpdateAllViews(hint, code);
}

CSensorDoc::CEdit::CEdit(CSensorDoc& doc)
    : m_doc(doc), m_before(doc.m_project ? std::make_unique<CStoredState>(*doc.m_project) : nullptr)
{}

CSensorDoc::CEdit::~CEdit() = default;

void CSensorDoc::CEdit::Mark(CSensor* hint, int code) const
{
    if (m_before && m_before->Differs())
        m_doc.SetModified(hint, code);
}

void CSensorDoc::UpdateAllViews(CSensor* hint, int code)
{
    emit Updated(hint, code);
}

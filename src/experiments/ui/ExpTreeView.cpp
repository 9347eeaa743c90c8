/*
 * Shows the measurement document's project as a tree and turns the user's choices in it into
 * commands on the document. A CProjectTreeModel holds the rows, and the document's signals keep it
 * in step: whole rebuilds happen only for another project, while single elements are added,
 * removed or renamed in place. m_filling is raised whenever the view moves its own current row, so
 * that only a user's pick reaches OnCurrentChanged and is broadcast to the other views. The run's
 * messages reach OnMessage through a queued message target that the document holds as its notify
 * target, and most of them go on to the document. Commands() holds the command table, and
 * OnCommand and IsCommandEnabled both go through it.
 */
#include "experiments/ui/ExpTreeView.h"

#include "acquisition/ui/DlgAccelRpm.h"
#include "acquisition/ui/DlgDaqDataCheck.h"
#include "acquisition/ui/DlgQmxGainSetting.h"
#include "acquisition/ui/DlgRealTimeMonitor.h"
#include "acquisition/ui/EnsureQMXConnection.h"
#include "acquisition/ui/FormProgress.h"
#include "acquisition/ui/PSheetDAQOptions.h"
#include "app/DaqProject.h"
#include "calculation/CalcProjectManager.h"
#include "common/ProjectLookups.h"
#include "experiments/Excitation.h"
#include "experiments/ExpData.h"
#include "experiments/ExpDataSet.h"
#include "experiments/DaqProjectAccess.h"
#include "experiments/ExpProject.h"
#include "experiments/RPMSignalData.h"
#include "experiments/SensorInfo.h"
#include "experiments/SensorProject.h"
#include "experiments/ui/DlgExpProperty.h"
#include "experiments/ui/DlgSensorProperty.h"
#include "experiments/ui/ExpAnalysisOptions.h"
#include "experiments/ui/ExpDoc.h"
#include "platform/elements/MElement.h"
#include "platform/elements/MElementList.h"
#include "platform/elements/StoredState.h"
#include "platform/ui/DlgInputBox.h"
#include "platform/ui/ProjectTreeModel.h"
#include "platform/win/Messages.h"
#include "platform/win/PromptService.h"
#include "platform/win/QueuedMessageTarget.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WaitCursor.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>

#include <cstdlib>
#include <memory>

namespace {
// Pairs of description and pattern separated by bars and closed by a double bar, handed to the
// save prompt as it stands.
constexpr const char* kDumpFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";

// Names each data set below parent by its position among all children, one-based, so other
// children still take a number: children [set, other, set] give the labels of 1 and 3.
void Renumber(CMElement* parent)
{
    for (int i = 0; i < parent->GetChildCount(); ++i)
        if (ElementCast<CExpDataSet>(parent->GetChild(i)))
            parent->GetChild(i)->SetName(CExpDataSet::MakeLabel(i + 1));
}
} // namespace

// The model is parented to the view, so Qt deletes it with the view.
CExpTreeView::CExpTreeView(CExpDoc* doc, QWidget* parent)
    : QTreeView(parent), m_doc(doc), m_model(new CProjectTreeModel(this))
{
    setObjectName("ExpTreeView");
    setModel(m_model);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMinimumWidth(160);
    // The document sends its run messages to this target, and each one reaches OnMessage; the
    // destructor compares the document's target with this one.
    m_target = std::make_unique<CQueuedMessageTarget>(
        [this](uint32_t msg, uintptr_t w, intptr_t l) { return OnMessage(msg, w, l); });
    m_doc->SetNotifyTarget(m_target.get());
    connect(m_doc, &CExpDoc::InitialUpdate, this, &CExpTreeView::OnInitialUpdate);
    connect(m_doc, &CExpDoc::Update, this, &CExpTreeView::OnUpdate);
    connect(m_doc, &CExpDoc::ProjectReplaced, this, [this] {
        // The rows name the old project's elements, which go now; the new project is shown by the
        // next update, as a first one is.
        m_filling = true;
        m_model->Clear();
        m_filling = false;
        m_current = nullptr;
    });
    connect(m_doc, &CExpDoc::ElementAdded, this, &CExpTreeView::OnElementAdded);
    connect(m_doc, &CExpDoc::ElementRemoving, this, &CExpTreeView::OnElementRemoving);
    // A rename only redraws the element's row and leaves the selection and the other views alone.
    connect(m_doc, &CExpDoc::ElementRenamed, m_model, &CProjectTreeModel::ElementChanged);
    // This must follow setModel, because setModel gives the view a new selection model and a
    // connection made earlier would watch the old one.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &CExpTreeView::OnCurrentChanged);
}

// Ends the run and clears the target only while the document still points at this view's target,
// so a target set by another owner is left in place.
CExpTreeView::~CExpTreeView()
{
    // The monitor watches this window's project: it does not outlive the window.
    CDlgRealTimeMonitor::DestroyInstance();
    // A run that still reports to this window ends before the window goes.
    if (m_doc->GetNotifyTarget() == m_target.get()) {
        m_doc->EndRun();
        m_doc->SetNotifyTarget(nullptr);
    }
}

QModelIndex CExpTreeView::IndexOf(const CMElement* element) const
{
    return m_model->IndexOf(element);
}

// Rows without an element are ignored, as are changes the view makes itself. The hint is sent with
// this as sender so that OnUpdate skips it here.
void CExpTreeView::OnCurrentChanged(const QModelIndex& current)
{
    CMElement* element = m_model->ElementOf(current);
    if (m_filling || !element)
        return;
    m_current = element;
    m_doc->UpdateAllViews(this, CExpDoc::kHintSelect, m_current);
    emit CommandStateChanged();
}

// An element that has no row leaves the selection and m_current as they were. The move is silent
// towards the other views, but the command state is still refreshed.
void CExpTreeView::SelectElement(CMElement* element)
{
    const QModelIndex index = IndexOf(element);
    if (!index.isValid())
        return;
    m_filling = true;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_filling = false;
    m_current = element;
    emit CommandStateChanged();
}

// Returns early when the single root already is the document's project, so ordinary updates never
// rebuild the tree. A null project leaves the tree empty.
void CExpTreeView::Refill()
{
    CMElement* project = m_doc->GetProject();
    if (m_model->RootCount() == 1 && m_model->RootAt(0) == project)
        return;
    m_filling = true;
    m_model->Clear();
    if (project) {
        m_model->AddRootElement(project);
        // The project and its groups open; what is below them opens on demand.
        const QModelIndex root = m_model->index(0, 0);
        expand(root);
        for (int i = 0; i < m_model->rowCount(root); ++i)
            expand(m_model->index(i, 0, root));
    }
    m_filling = false;
    // The current element must still be in the tree.
    if (m_current && !IndexOf(m_current).isValid())
        m_current = project;
}

// A valid parent index means the model has a root, so RootAt(0) below names the project row.
void CExpTreeView::OnElementAdded(CMElement* element)
{
    // Below a parent the tree does not show (yet), the element comes with its parent.
    if (!element || !IndexOf(element->GetParent()).isValid())
        return;
    m_model->AddElement(element);
    // A new group of the project opens as the project's groups do.
    if (element->GetParent() == m_model->RootAt(0))
        expand(IndexOf(element));
}

// Runs before the element goes, so its parent and ancestry can still be read. currentGoes is
// worked out before RemoveElement for the same reason: a selected channel record under a removed
// data set moves to the data set's parent.
void CExpTreeView::OnElementRemoving(CMElement* element)
{
    if (!element || !IndexOf(element).isValid())
        return;
    // The selection moves to what holds the element, never onto a neighbour on its own: the other
    // views hear of it with the next update.
    const bool currentGoes = m_current && (m_current == element || element->IsAncestorOf(m_current));
    if (currentGoes)
        m_current = element->GetParent();
    m_filling = true;
    m_model->RemoveElement(element);
    // The new current row is set while m_filling is up, so OnCurrentChanged does not broadcast it.
    if (currentGoes && IndexOf(m_current).isValid())
        selectionModel()->setCurrentIndex(IndexOf(m_current), QItemSelectionModel::ClearAndSelect);
    m_filling = false;
    if (currentGoes)
        emit CommandStateChanged();
}

// A document without experiments shows nothing. Otherwise the project becomes current, the tree is
// filled and the project is selected.
void CExpTreeView::OnInitialUpdate()
{
    CMElementList experiments;
    m_doc->AppendExperiments(experiments);
    if (experiments.IsEmpty())
        return;
    m_current = m_doc->GetProject();
    Refill();
    SelectElement(m_current);
    const CExpDAQAccess& daq = m_doc->DAQ();
    // Only with units attached are the channels checked and the RPM signal channel's parameter set
    // to 1; each failed step calls SetActive(0) before the closing SetActive(1).
    if (daq.GetUnitCount() > 0) {
        if (!daq.CheckAllChannels())
            daq.SetActive(0);
        // The engine-speed pulses are measured in every run, whatever the groups name.
        const CExpProject* project = m_doc->GetProject();
        if (project && !daq.SetChannelParam(project->GetRpmSignalChannel(), 1))
            daq.SetActive(0);
        daq.SetActive(1);
    }
}

// Hints from this view are skipped. OnDelete and the other handlers here send with a null sender,
// so they reach this view as well.
void CExpTreeView::OnUpdate(QObject* sender, int, CMElement* element)
{
    if (sender == this)
        return;
    // A current element outside the document's project is dropped, so it cannot be selected again
    // below.
    if (m_current && m_doc->GetProject() && m_current != m_doc->GetProject() &&
        !m_doc->GetProject()->IsAncestorOf(m_current))
        m_current = nullptr;
    // The rows follow the project's tree by themselves; only another project is shown afresh.
    Refill();
    // The hinted element wins when it has a row; otherwise the old current element is selected
    // again, for example the parent that OnDelete passes after a deletion.
    if (element && IndexOf(element).isValid())
        SelectElement(element);
    else if (m_current)
        SelectElement(m_current);
    emit CommandStateChanged();
}

const CExpTreeView::CommandTable& CExpTreeView::Commands()
{
    // Built once, on the first call, as a function-local static.
    static const CommandTable table = [] {
        using Entry = CommandTable::Entry;
        CommandTable t;
        // toolBarPos: the place on the frame's command bar (a new hundred behind a separator);
        // menu "System": the developer menu.
        auto add = [&t](int id, const char* text, int toolBarPos, const char* menu, int menuPos,
                        Entry::EnableRule enabled, Entry::Action run) {
            Entry e;
            e.id = id;
            e.text = text;
            e.toolBarPos = toolBarPos;
            e.menu = menu;
            e.menuPos = menuPos;
            e.enabled = std::move(enabled);
            e.run = std::move(run);
            t.Add(std::move(e));
        };
        // unitsReady asks more than unitsThere: every unit must be ready, not just one present.
        // Both need a project and a nonzero state.
        auto hasProject = [](const CExpTreeView& v) { return v.m_doc->GetProject() != nullptr; };
        // A run can start (and the gains be set) when every unit is ready.
        auto unitsReady = [](const CExpTreeView& v) {
            const CExpDAQAccess& daq = v.m_doc->DAQ();
            return v.m_doc->GetProject() && daq.AreAllUnitsReady() && daq.GetState() != 0;
        };
        auto unitsThere = [](const CExpTreeView& v) {
            const CExpDAQAccess& daq = v.m_doc->DAQ();
            return v.m_doc->GetProject() && daq.GetUnitCount() > 0 && daq.GetState() != 0;
        };

        // A failed connection ends the command with false. A failed setup also shows a message.
        add(ID_SETUP_CHANNELS, "Set Up Channels", 0, "", 0, unitsThere, [](CExpTreeView& v, const CExpTreeView&) {
            auto* daqProject = dynamic_cast<CMElement*>(v.m_doc->GetProject()->GetDAQProject());
            IProjectLookups* lookups = IProjectLookups::FindOwner(daqProject);
            if (!EnsureQMXConnection(lookups, 0, 1, &v))
                return false;
            if (!v.m_doc->SetupChannels()) {
                AfxMessageBox(IDS_SETUP_FAILED, MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
            return true;
        });
        add(ID_START_RUN, "Start Measurement", 1, "", 0, unitsReady, [](CExpTreeView& v, const CExpTreeView&) {
            // A window of stored runs measures nothing until its channels are set up: a run started
            // without them would acquire nothing and end as if it had measured.
            if (!v.m_doc->IsRunConfigured()) {
                AfxMessageBox(IDS_RUN_NOT_SET_UP, MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
            // Reached only with configured channels; a refused start is reported and the command
            // returns false.
            if (!v.m_doc->StartRun()) {
                AfxMessageBox(IDS_RUN_NOT_STARTED, MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
            return true;
        });
        add(ID_GAIN_SETTING, "Gain Setting", 2, "", 0, unitsReady, [](CExpTreeView& v, const CExpTreeView&) {
            // The gains are this window's own: they go into its project, and each of its runs sets
            // its project's ranges on the units as it starts.
            v.m_doc->KeepSetUpThrough([&v] {
                CDlgQmxGainSetting dialog(v.m_doc->GetProject(), v.window());
                dialog.DoModal();
            });
            return true;
        });
        add(ID_PROPERTIES, "Properties", 100, "", 0, hasProject, [](CExpTreeView& v, const CExpTreeView&) {
            v.OnProperties();
            return true;
        });
        add(
            ID_DELETE, "Delete", 101, "", 0,
            [](const CExpTreeView& v) {
                if (ElementCast<CExpDataSet>(v.m_current) || ElementCast<CCalcProjectManager>(v.m_current))
                    return true;
                return v.m_current && v.m_current == v.m_doc->GetProject();
            },
            [](CExpTreeView& v, const CExpTreeView&) {
                v.OnDelete();
                return true;
            });
        add(ID_DATA_CHECK, "Data Check", 102, "", 0, hasProject, [](CExpTreeView& v, const CExpTreeView&) {
            v.OnDataCheck();
            return true;
        });
        add(
            ID_EXP_ANALYSIS_OPTIONS, "Analysis Options", 103, "", 0,
            [](const CExpTreeView& v) {
                const CExpProject* project = v.m_doc->GetProject();
                const CRPMSignalData* signal = project ? project->GetRPMSignalData() : nullptr;
                return signal && signal->GetChildCount() > 0;
            },
            [](CExpTreeView& v, const CExpTreeView&) {
                v.OnAnalysisOptions();
                return true;
            });
        add(ID_DAQ_OPTIONS, "DAQ Options", 104, "", 0, hasProject, [](CExpTreeView& v, const CExpTreeView&) {
            v.OnDaqOptions();
            return true;
        });
        add(
            ID_ACCEL_RPM, "Acceleration RPM", 105, "", 0,
            [](const CExpTreeView& v) {
                const CExpProject* project = v.m_doc->GetProject();
                return project && project->GetMode() != 1 && v.SelectedPulseChannel() != nullptr;
            },
            [](CExpTreeView& v, const CExpTreeView&) {
                return CDlgAccelRpm::ShowStoredPulse(*v.SelectedPulseChannel(), v.m_doc->GetProject()->GetMode(),
                                                     v.window()) != nullptr;
            });
        // toolBarPos -1 keeps these entries off the command bar, and menuPos orders them as 0, 1
        // and 2 in the developer menu.
        add(ID_REAL_TIME_MONITOR, "&Real Time Monitor", -1, "System", 0, unitsThere,
            [](CExpTreeView& v, const CExpTreeView&) {
                return CDlgRealTimeMonitor::Open(v.m_doc->GetProject(), v.window()) != nullptr;
            });
        add(ID_DUMP, "&Dump Data ...", -1, "System", 1, hasProject, [](CExpTreeView& v, const CExpTreeView&) {
            v.OnDump(false);
            return true;
        });
        add(ID_DUMP_PARAM, "&Dump Data (with Parameter)...", -1, "System", 2, hasProject,
            [](CExpTreeView& v, const CExpTreeView&) {
                v.OnDump(true);
                return true;
            });
        // Runs nothing, yet counts as handled while a project is open.
        add(ID_NOTHING, "", -1, "", 0, hasProject, [](CExpTreeView&, const CExpTreeView&) { return true; });
        return t;
    }();
    return table;
}

bool CExpTreeView::IsCommandEnabled(int id) const
{
    return Commands().IsEnabled(id, *this);
}

// A selected data set stands for its first record, and an empty set gives null. The record counts
// only when its data set sits directly below CRPMSignalData.
CExpData* CExpTreeView::SelectedPulseChannel() const
{
    CMElement* element = m_current;
    if (ElementCast<CExpDataSet>(element))
        element = element->GetChildCount() > 0 ? element->GetChild(0) : nullptr;
    auto* data = ElementCast<CExpData>(element);
    CExpDataSet* set = data ? data->GetDataSet() : nullptr;
    return set && ElementCast<CRPMSignalData>(set->GetParent()) ? data : nullptr;
}

bool CExpTreeView::OnCommand(int id)
{
    return Commands().Run(id, *this, *this);
}

void CExpTreeView::OnAnalysisOptions()
{
    CExpProject* project = m_doc->GetProject();
    // The calculation data are rebuilt only when the options dialog returns true.
    if (!project || !RunExpAnalysisOptions(*project, this))
        return;
    {
        // The wait cursor is scoped to the rebuild and goes before the views update.
        CWaitCursor wait;
        m_doc->BuildCalcData();
    }
    m_doc->UpdateAllViews(nullptr, CExpDoc::kHintNone, project);
}

void CExpTreeView::OnDataCheck()
{
    // Only one check dialog exists; while it is open, the command does nothing.
    if (!CDlgDaqDataCheck::GetInstance())
        CDlgDaqDataCheck::CreateInstance(m_doc->GetProject(), window());
}

void CExpTreeView::OnDaqOptions()
{
    CPSheetDAQOptions sheet(MessageTextOf(IDS_DAQ_OPTIONS), m_doc->GetProject(), &m_doc->GetExpOptions(), 0, window());
    IDaqProjectAccess* daq = m_doc->GetProject()->GetDAQProject();
    auto* daqProject = dynamic_cast<CDaqProject*>(daq);
    // The snapshot is taken before the dialog and only when the DAQ project is a CDaqProject.
    const auto before = daqProject ? std::make_unique<CStoredState>(*daqProject) : nullptr;
    if (sheet.DoModal() != IDOK)
        return;
    sheet.m_page1.SaveToExpOptions();
    sheet.m_page2.SaveToExpOptions();
    // The calculation pages write into the DAQ project's options: its document has changes to save
    // when they came out other than they were.
    if (daq && (sheet.m_pageCalc.IsInitialized() || sheet.m_pageBandAve.IsInitialized()))
        if (!before || before->Differs())
            daq->SetModified();
    // No element is hinted, so this view reselects its own current element.
    m_doc->UpdateAllViews(nullptr, 0, nullptr);
}

void CExpTreeView::OnDelete()
{
    CExpProject* project = m_doc->GetProject();
    CMElement* element = m_current;
    if (!project || !element)
        return;
    CMElement* hint = nullptr;
    if (element == project) {
        if (AfxFormatMessageBox(IDS_DELETE_PROJECT, MB_YESNO | MB_ICONQUESTION, project->GetName().c_str()) != IDYES)
            return;
        // Walks backwards so that each deletion leaves the indices still to visit unchanged.
        // Excitations and RPM signal data stay but lose all their children, calculation managers
        // go whole, and other children are left alone.
        for (int i = project->GetChildCount() - 1; i >= 0; --i) {
            CMElement* child = project->GetChild(i);
            if (ElementCast<CExcitation>(child) || ElementCast<CRPMSignalData>(child)) {
                for (int j = child->GetChildCount() - 1; j >= 0; --j) {
                    // Told before the deletion, while the child still exists.
                    m_doc->SamplesChanging(child->GetChild(j));
                    child->DeleteChild(j, 1);
                }
            } else if (ElementCast<CCalcProjectManager>(child)) {
                project->DeleteChild(child, 1);
            }
        }
        hint = project;
    } else if (ElementCast<CExpDataSet>(element)) {
        if (AfxMessageBox(IDS_DELETE_SELECTED, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // The block goes everywhere: its pulse channel and every excitation's data set of it.
        CMElementList selection;
        selection.Add(element);
        // Adds the related data sets to the selection, so the list may hold sets of several
        // parents.
        project->ExpandDataSetSelection(selection);
        // The hint is the clicked set's parent, read before the set is deleted.
        hint = element->GetParent();
        std::vector<CMElement*> parents;
        for (CMElement* set : selection) {
            CMElement* parent = set->GetParent();
            if (std::find(parents.begin(), parents.end(), parent) == parents.end())
                parents.push_back(parent);
            m_doc->SamplesChanging(set);
            parent->DeleteChild(set, 1);
        }
        // Renumbered after all deletions: deleting set 2 of three sets turns the former third set
        // into label 2.
        for (CMElement* parent : parents)
            Renumber(parent);
    } else if (ElementCast<CCalcProjectManager>(element)) {
        if (AfxMessageBox(IDS_DELETE_SELECTED, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        hint = element->GetParent();
        hint->DeleteChild(element, 1);
    } else {
        return;
    }
    // Set before the broadcast, so m_current never names a deleted element when OnUpdate runs.
    m_current = hint;
    m_doc->SetModifiedFlag();
    // Every view is told what is left, so that none keeps the deleted element.
    m_doc->UpdateAllViews(nullptr, CExpDoc::kHintNone, hint);
    // An open check dialog is refreshed after the views have been told.
    if (CDlgDaqDataCheck* check = CDlgDaqDataCheck::GetInstance())
        check->Refresh();
}

void CExpTreeView::OnProperties()
{
    auto* data = ElementCast<CExpData>(m_current);
    CExpDataSet* set = data ? data->GetDataSet() : nullptr;
    // Channel records of excitation data sets get the modal sensor dialog; every other selection
    // gets the project's dialog below.
    if (data && set && !ElementCast<CRPMSignalData>(set->GetParent())) {
        tagSENSORINFO info;
        if (!data->GetSensorInfo(info))
            return;
        CDlgSensorProperty dialog(this);
        dialog.m_values.id = info.ID;
        dialog.m_values.manufacturer = info.Manufacturer;
        dialog.m_values.model = info.Model;
        dialog.m_values.serialNumber = info.SerialNumber;
        dialog.m_values.sensitivity = info.ChannelInfo.Sensitivity;
        dialog.m_values.limit = info.ChannelInfo.Limit;
        // Acceleration with unit 0 gives choice 1, other acceleration units give 0, force gives 3
        // and pressure gives 2. Other data types keep the dialog's default.
        switch (info.ChannelInfo.DataType) {
        case SENSOR_DATATYPE_ACCELERATION:
            dialog.m_values.unitChoice = info.ChannelInfo.Unit == 0 ? 1 : 0;
            break;
        case SENSOR_DATATYPE_FORCE:
            dialog.m_values.unitChoice = 3;
            break;
        case SENSOR_DATATYPE_PRESSURE:
            dialog.m_values.unitChoice = 2;
            break;
        default:
            break;
        }
        dialog.m_channel = info.ChannelInfo.Channel;
        dialog.m_scale = info.ChannelInfo.Scale;
        dialog.m_comment = info.ChannelInfo.Comment;
        if (dialog.DoModal() != IDOK)
            return;
        // Only the identity, sensitivity and limit are copied back; the unit choice, channel,
        // scale and comment are only shown.
        info.ID = dialog.m_values.id;
        info.Manufacturer = dialog.m_values.manufacturer;
        info.Model = dialog.m_values.model;
        info.SerialNumber = dialog.m_values.serialNumber;
        info.ChannelInfo.Sensitivity = dialog.m_values.sensitivity;
        info.ChannelInfo.Limit = dialog.m_values.limit;
        // An OK on the values as they were leaves the run as it was.
        const CStoredState before(*data);
        data->ReplaceSensorInfo(info);
        if (!before.Differs())
            return;
        // A new sensitivity rescales the record's samples.
        m_doc->SamplesChanging(set);
        m_doc->SetModifiedFlag();
        m_doc->UpdateAllViews(nullptr, CExpDoc::kHintNone, data);
        return;
    }
    CExpProject* project = m_doc->GetProject();
    CDlgExpProperty* dialog = CDlgExpProperty::CreateInstance(this, this);
    // When CreateInstance returns null, nothing is shown.
    if (!dialog)
        return;
    // Data read from a file on their own have no data set of a project to keep their texts: an
    // edit would go with the window, so they are only shown, and the dialog says why.
    bool readAlone = false;
    // One experiment without a parent is enough to make the dialog read-only.
    for (CMElement* e : project->GetExperimentList())
        readAlone = readAlone || !e->GetParent();
    dialog->SetMode(readAlone ? CDlgExpProperty::modeReadOnly : CDlgExpProperty::modeStored);
    if (readAlone)
        dialog->SetReadOnlyNote(LoadString(IDS_EXP_TEXTS_READ_ALONE));
    dialog->SetDAQProject(project->GetDAQProject());
    dialog->SetExperiment(project->GetExperimentList());
    // What the dialog sends its opener arrives in OnMessage.
    dialog->SetOpenerWindow(m_target.get());
    // The dialog is modeless: the method returns while it stays open.
    dialog->Create();
}

void CExpTreeView::OnDump(bool withParameter)
{
    FileChooserOptions options;
    options.title = "Dump Data";
    options.filter = kDumpFilter;
    options.defaultExt = "txt";
    options.overwritePrompt = true;
    std::string path;
    // A cancel at either prompt ends the dump without writing.
    if (!PromptSaveFile(options, path))
        return;
    int param = 0;
    if (withParameter) {
        std::string text;
        if (!InputBox("Please, input the parameter.", "Parameter", text, this))
            return;
        // Text that is not a number gives 0 and a leading number is kept, so "abc" gives 0 and
        // "12x" gives 12.
        param = std::atoi(text.c_str());
    }
    CWaitCursor wait;
    // The dump covers the current element, whatever kind it is.
    m_doc->WriteDump(m_current, path, param);
}

intptr_t CExpTreeView::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    // Emitted for every message before it is handled, including those that fall to the default.
    emit MessageHandled(msg);
    switch (msg) {
    case WM_ZU_DAQ_STARTED: {
        // Only one progress form exists: an open one is brought forward, otherwise a new one is
        // made over the document's units.
        if (CFormProgress* form = CFormProgress::GetInstance()) {
            form->showNormal();
            form->raise();
        } else if (CFormProgress* created =
                       CFormProgress::CreateInstance(window(), m_target.get(), m_doc->DAQ().Units())) {
            created->Create();
            const CExpProject* project = m_doc->GetProject();
            // The stop button shows only in project mode 0.
            if (created->StopButton())
                created->StopButton()->setVisible(project && project->GetMode() == 0);
        }
        return 0;
    }
    case WM_ZU_DAQ_STOPPED:
        // A run that lost a unit ends here without completing: what came before is kept.
        m_doc->OnRunStopped();
        return 0;
    case WM_ZU_DAQ_STOP:
        return m_doc->StopRun();
    case WM_ZU_DAQ_COMPLETE: {
        const intptr_t result = m_doc->OnDAQComplete();
        // The views are told only when the document returns 0.
        if (result == 0)
            m_doc->UpdateAllViews(nullptr, CExpDoc::kHintRunDone, m_doc->GetProject());
        return result;
    }
    case WM_ZU_DAQ_DATA:
        // Each data message resets the monitor's channel to -1. While any unit flag is set, the
        // data are refused with -1 and never reach the document.
        if (CDlgRealTimeMonitor* monitor = CDlgRealTimeMonitor::GetInstance())
            monitor->SetChannel(-1);
        if (m_doc->DAQ().IsAnyUnitFlagSet())
            return -1;
        return m_doc->OnDAQData(wParam, lParam);
    case WM_ZU_DAQ_RECORD_START:
    // Both starts go to the same document handler.
    case WM_ZU_SAMPLING_START:
        return m_doc->OnRecordStartMsg();
    case WM_ZU_DAQ_RECORD_END:
        return m_doc->OnRecordEndMsg();
    case WM_ZU_SAMPLING_STOP:
        return m_doc->OnTriggerReset();
    case WM_ZU_SAMPLING_CLOSED: {
        // The run cancelled in the sampling window: the units are idle again, and the window's
        // commands say so at once.
        const intptr_t result = m_doc->OnDAQAbort();
        emit CommandStateChanged();
        return result;
    }
    case WM_ZU_SET_MODIFIED:
        // A nonzero wParam marks the document as modified, and zero clears the mark.
        m_doc->SetModifiedFlag(wParam != 0);
        return 0;
    case WM_ZU_DAQ_TRANSFER_BEGIN:
    case WM_ZU_DAQ_TRANSFER_DONE: {
        // The run's progress: the manager shows it through the run's feedback.
        intptr_t result = 0;
        m_doc->GetRunManager().RouteMessage(msg, wParam, lParam, &result);
        return result;
    }
    case WM_ZU_SAMPLING_ENDED:
    case WM_ZU_SAMPLING_DESTROY:
        if (CFormProgress* form = CFormProgress::GetInstance())
            return form->Target()->SendMessage(msg, wParam, lParam);
        return 0;
    default:
        return 0;
    }
}

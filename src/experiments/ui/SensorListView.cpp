/*
 * Shows the project's sensors on three tabs, each a CSensorListCtrl filled from one project
 * category (tab index + 1). A document update that carries a sensor switches to its tab, refills
 * that tab when the code is non-zero and selects the sensor; an update without a sensor refills
 * all tabs. Commands come from a static table shared by all views and are enabled whenever a
 * project is loaded: a modeless new-sensor dialog, delete, edit and workbook import. A
 * double-click adds the sensor to the bundle of an open bundle dialog if there is one, otherwise
 * it opens the sensor's properties.
 */
#include "experiments/ui/SensorListView.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "experiments/ImportSensorListFromExcel.h"
#include "experiments/SensorProject.h"
#include "experiments/ui/DlgImportSensorList.h"
#include "experiments/ui/DlgSensorBundle.h"
#include "experiments/ui/DlgSensorProperty.h"
#include "experiments/ui/SensorCommands.h"
#include "experiments/ui/SensorDoc.h"
#include "experiments/ui/SensorListCtrl.h"
#include "platform/win/PromptService.h"
#include "platform/win/StatusBarFallback.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"

namespace {
// Tab names in tab order; the icons and unit choices below follow the same order.
constexpr uint32_t kCategoryNameIds[3] = {IDS_CATEGORY_ACCELEROMETERS, IDS_CATEGORY_MICROPHONES, IDS_CATEGORY_HAMMERS};
const char* const kWorkbookFilter = "Excel Workbooks (*.xlsx)|*.xlsx|All Files (*.*)|*.*||";
} // namespace

CSensorListView::CSensorListView(CSensorDoc* doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("SensorListView"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SensorTabs"));
    const QStyle::StandardPixmap icons[] = {QStyle::SP_DriveHDIcon, QStyle::SP_MediaVolume, QStyle::SP_ArrowDown};
    for (int t = 0; t < 3; ++t) {
        m_lists[t] = new CSensorListCtrl(m_tabs);
        m_lists[t]->setObjectName(QStringLiteral("SensorList%1").arg(t));
        m_tabs->addTab(m_lists[t], style()->standardIcon(icons[t]),
                       QString::fromStdString(LoadString(kCategoryNameIds[t])));
        connect(m_lists[t], &QTreeWidget::itemDoubleClicked, this,
                [this, t](QTreeWidgetItem* item, int) { OnDoubleClick(t, m_lists[t]->indexOfTopLevelItem(item)); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    connect(doc, &CSensorDoc::Updated, this, &CSensorListView::OnUpdate);
}

CSensorListView::~CSensorListView()
{
    // The modeless new-sensor dialog, if still open, goes with the view.
    if (m_newDialog)
        delete m_newDialog.data();
}

void CSensorListView::OnInitialUpdate()
{
    for (int t = 0; t < 3; ++t)
        FillTab(t);
}

void CSensorListView::FillTab(int tab)
{
    CSensorProject* project = m_doc->GetSensorProject();
    // Tab t shows category t + 1; with no project the list is given null.
    m_lists[tab]->Fill(project ? project->GetCategory(tab + 1) : nullptr);
}

void CSensorListView::OnUpdate(CSensor* hint, int code)
{
    if (!hint) {
        OnInitialUpdate();
        return;
    }
    // Sensor types 1 to 3 map to tabs 0 to 2; other types leave the view unchanged.
    const int tab = hint->GetType() - 1;
    if (tab < 0 || tab > 2)
        return;
    // Code 0 only selects, so a caller that has already refilled the tabs avoids a second fill.
    if (code != 0)
        FillTab(tab);
    m_tabs->setCurrentIndex(tab);
    // A name not found (negative row) leaves the selection as it is.
    const int row = m_lists[tab]->FindRow(hint->GetName());
    if (row >= 0) {
        m_lists[tab]->clearSelection();
        QTreeWidgetItem* item = m_lists[tab]->topLevelItem(row);
        item->setSelected(true);
        m_lists[tab]->setCurrentItem(item);
        m_lists[tab]->scrollToItem(item);
    }
}

const CSensorListView::CommandTable& CSensorListView::Commands()
{
    static const CommandTable table = [] {
        CommandTable t;
        auto add = [&t](int id, CommandTable::Entry::Action run) {
            CommandTable::Entry e;
            e.id = id;
            // Every command shares one rule: enabled while the document holds a project.
            e.enabled = [](const CSensorListView& v) { return v.m_doc->GetSensorProject() != nullptr; };
            e.run = std::move(run);
            t.Add(std::move(e));
        };
        add(ID_SENSOR_NEW, [](CSensorListView& v, const CSensorListView&) {
            // Only one new-sensor dialog at a time; a repeated command reuses it and just resets
            // its unit for the current tab.
            if (!v.m_newDialog) {
                v.m_newDialog = new CDlgSensorProperty(&v, true);
                v.m_newDialog->setWindowFlag(Qt::Window);
                CSensorListView* view = &v;
                // Add sends 1 and close sends 2; OnNewSensorMessage tells them apart.
                v.m_newDialog->onAdd = [view](CDlgSensorProperty&) { view->OnNewSensorMessage(1); };
                v.m_newDialog->onClosed = [view] { view->OnNewSensorMessage(2); };
                v.m_newDialog->Create();
            }
            v.SetNewSensorUnit(v.m_tabs->currentIndex());
            return true;
        });
        add(ID_SENSOR_DELETE, [](CSensorListView& v, const CSensorListView&) {
            v.DeleteSelected();
            return true;
        });
        add(ID_SENSOR_PROPERTY, [](CSensorListView& v, const CSensorListView&) {
            const std::vector<std::string> ids = v.m_lists[v.m_tabs->currentIndex()]->SelectedIDs();
            if (!ids.empty())
                v.EditSensor(ids.front());
            return true;
        });
        add(ID_SENSOR_EXCEL_IMPORT, [](CSensorListView& v, const CSensorListView&) {
            v.ImportFromWorkbook();
            return true;
        });
        return t;
    }();
    return table;
}

bool CSensorListView::IsCommandEnabled(int id) const
{
    return Commands().IsEnabled(id, *this);
}

bool CSensorListView::OnCommand(int id)
{
    return Commands().Run(id, *this, *this);
}

void CSensorListView::SetNewSensorUnit(int tab)
{
    // Unit choice per tab: 0 for tab 0, 2 for tab 1, 3 for tab 2, the same values EditSensor uses
    // for acceleration, other and force sensors.
    static const int kChoice[3] = {0, 2, 3};
    if (m_newDialog && tab >= 0 && tab < 3)
        m_newDialog->SetUnitChoice(kChoice[tab]);
}

void CSensorListView::OnNewSensorMessage(int wParam)
{
    if (!m_newDialog)
        return;
    // Any value but 1 closes the dialog and forgets it, so the next new command creates a fresh
    // one.
    if (wParam != 1) {
        m_newDialog->DestroyWindow();
        m_newDialog = nullptr;
        return;
    }
    CSensorProject* project = m_doc->GetSensorProject();
    // The dialog stays open after an add, so several sensors can be entered in turn; a failed add
    // leaves the document untouched.
    if (CSensor* sensor = project ? project->AddSensor(m_newDialog->m_values, &*CStatusBarFallback(nullptr)) : nullptr)
        m_doc->SetModified(sensor, 1);
}

void CSensorListView::DeleteSelected()
{
    CSensorListCtrl* list = m_lists[m_tabs->currentIndex()];
    const std::vector<std::string> ids = list->SelectedIDs();
    // Nothing is deleted without a selection or without a Yes answer.
    if (ids.empty() || AfxMessageBox(IDS_DELETE_SELECTED, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CSensorProject* project = m_doc->GetSensorProject();
    for (const std::string& id : ids)
        if (CMElement* element = project->FindOne(id, -1))
            if (CMElement* parent = element->GetParent())
                parent->DeleteChild(element);
    m_doc->SetModified();
}

void CSensorListView::EditSensor(const std::string& id)
{
    CSensorProject* project = m_doc->GetSensorProject();
    CSensor* sensor = project ? project->FindSensor(id) : nullptr;
    if (!sensor)
        return;
    CDlgSensorProperty dlg(this, false);
    const CHANNELINFO& ch = sensor->GetChannelInfo();
    dlg.m_values.id = sensor->GetName();
    dlg.m_values.manufacturer = sensor->GetManufacturer();
    dlg.m_values.model = sensor->GetModel();
    dlg.m_values.serialNumber = sensor->GetSerialNumber();
    dlg.m_values.sensitivity = ch.Sensitivity;
    dlg.m_values.limit = ch.Limit;
    dlg.m_channel = ch.Channel;
    dlg.m_scale = ch.Scale;
    dlg.m_comment = ch.Comment;
    // Acceleration maps to choice 1 when Unit is 0 and 0 otherwise, force to 3, every other type
    // to 2.
    switch (ch.DataType) {
    case SENSOR_DATATYPE_ACCELERATION:
        dlg.m_values.unitChoice = ch.Unit == 0 ? 1 : 0;
        break;
    case SENSOR_DATATYPE_FORCE:
        dlg.m_values.unitChoice = 3;
        break;
    default:
        dlg.m_values.unitChoice = 2;
        break;
    }
    // The unit is locked while editing, so an edit cannot move the sensor to another type.
    dlg.m_unitEnabled = false;
    if (dlg.DoModal() != IDOK)
        return;
    const CSensorDoc::CEdit edit(*m_doc);
    // The change is marked only when UpdateSensor succeeds.
    if (project->UpdateSensor(sensor, dlg.m_values, &*CStatusBarFallback(nullptr)))
        edit.Mark(sensor, 1);
}

void CSensorListView::ImportFromWorkbook()
{
    // Only one import dialog at a time: when one is open, the command does nothing.
    if (ImportDialog())
        return;
    FileChooserOptions options;
    options.title = "Import Sensors from a Workbook";
    options.filter = kWorkbookFilter;
    options.defaultExt = "xlsx";
    std::string path;
    if (!PromptOpenFile(options, path))
        return;
    CDlgImportSensorList* dialog = CDlgImportSensorList::CreateInstance(this, path, this);
    dialog->setWindowFlag(Qt::Window);
    // The dialog hands its records back through onRecords, which may happen more than once while
    // it stays open.
    dialog->onRecords = [this](const std::vector<tagSENSORINFO>& records) { AddImportedRecords(records); };
    dialog->Create();
}

std::vector<CSensor*> CSensorListView::AddImportedRecords(const std::vector<tagSENSORINFO>& records)
{
    CSensorProject* project = m_doc->GetSensorProject();
    if (!project)
        return {};
    const std::vector<CSensor*> added =
        CImportSensorListFromExcel::AddAllToProject(*project, records, &*CStatusBarFallback(nullptr));
    if (added.empty())
        return added;
    // A single sensor goes the same way as a new one: refill its tab and select it.
    if (added.size() == 1) {
        m_doc->SetModified(added.front(), 1);
    } else {
        // The tabs are filled once for the whole import, then the last sensor added is shown.
        m_doc->SetModified();
        m_doc->UpdateAllViews(added.back(), 0);
    }
    // The title is recorded only when something was added and the import dialog is still open.
    if (CDlgImportSensorList* dialog = ImportDialog())
        m_doc->RecordImportTitle(dialog->GetTitle());
    return added;
}

void CSensorListView::OnDoubleClick(int tab, int row)
{
    // Clicks outside the three tabs or past the list's rows are ignored.
    if (tab < 0 || tab > 2 || row < 0 || row >= m_lists[tab]->topLevelItemCount())
        return;
    // Column 0 of the row holds the sensor ID used for the look-ups below.
    const std::string id = m_lists[tab]->topLevelItem(row)->text(0).toStdString();
    if (CDlgSensorBundle* bundleDialog = CDlgSensorBundle::GetInstance()) {
        AddSensorToBundle(id, bundleDialog->GetBundleID());
        return;
    }
    EditSensor(id);
}

bool CSensorListView::AddSensorToBundle(const std::string& sensorID, const std::string& bundleID)
{
    CSensorProject* project = m_doc->GetSensorProject();
    CSensor* sensor = project ? project->FindSensor(sensorID) : nullptr;
    CSensorBundle* bundle = project ? project->FindBundleByID(bundleID) : nullptr;
    if (!sensor || !bundle)
        return false;
    // A bundle holds sensors of one data type: that of the sensors it names that still exist.
    int common = 0;
    for (const std::string& id : bundle->GetSensors())
        if (const CSensor* member = project->FindSensor(id)) {
            common = member->GetChannelInfo().DataType;
            break;
        }
    // Zero means no named sensor still exists, so any type is accepted; a bundle whose first found
    // member is a force sensor rejects an acceleration sensor.
    if (common != 0 && common != sensor->GetChannelInfo().DataType)
        return false;
    // When the bundle refuses the sensor, the document is not marked.
    if (!bundle->AddSensor(sensorID))
        return false;
    m_doc->SetModified();
    return true;
}

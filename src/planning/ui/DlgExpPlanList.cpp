/*
 * Shows a project's experiment plans in a table and acts on the selected rows. In choose mode only
 * View and Use show; in manage mode the editing buttons show instead. New, edit and copy open the
 * plan editor, delete and the arrows change the plan list, and Cable Map opens the cable map on
 * chosen unit groups. Use writes a plan into the channel database and the sensor bundles, tells
 * the main window, and closes the list. Each cell keeps its plan's index, and every change sits
 * between making a CPlanChange and marking it.
 */
#include "planning/ui/DlgExpPlanList.h"

#include "platform/ui/WindowDataWatch.h"
#include "acquisition/BlixChDB.h"
#include "app/TALVOProject.h"
#include "experiments/SensorBundle.h"
#include "experiments/SensorProject.h"
#include "planning/QMXSensorMap.h"
#include "planning/QMXSensorMapList.h"
#include "planning/ui/DlgExpPlanCableMap.h"
#include "planning/ui/DlgExpPlanMap.h"
#include "planning/ui/DlgRegSlotGroup.h"
#include "planning/ui/PlanDialogServices.h"
#include "platform/base/Format.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageTarget.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <set>

CDlgExpPlanList* CDlgExpPlanList::ShowInstance(CTALVOProject* project, QWidget* parent)
{
    return Instances().ShowFor(ProgramKey(), [&] {
        auto* list = new CDlgExpPlanList(project, parent);
        // The list shows the plans of the project it was opened on: it closes when that goes.
        CWindowDataWatch::Watch(list, project);
        list->Create();
        return list;
    });
}

void CDlgExpPlanList::DestroyInstance()
{
    // With no list open this does nothing.
    if (CDlgExpPlanList* list = GetInstance())
        list->CloseWindow();
}

QTableWidget* CDlgExpPlanList::CreatePlanTable(QWidget* parent, const QStringList& headers,
                                               const std::vector<int>& widths, int minWidth, int minHeight)
{
    // The column count comes from the widths. The table is read-only, selects whole rows, allows
    // several at once, and stretches its last column to fill the width.
    const int cols = static_cast<int>(widths.size());
    auto* list = new QTableWidget(0, cols, parent);
    list->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < cols; ++c) {
        list->setColumnWidth(c, widths[c]);
        list->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    list->horizontalHeader()->setStretchLastSection(true);
    list->verticalHeader()->hide();
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(true);
    list->setMinimumSize(minWidth, minHeight);
    return list;
}

CDlgExpPlanList::CDlgExpPlanList(CTALVOProject* project, QWidget* parent)
    : CZuDialog(parent, kTemplateId), m_project(project)
{
    setObjectName(QStringLiteral("DlgExpPlanList"));
    setWindowTitle(QStringLiteral("Experiment Plans"));

    m_list = CreatePlanTable(this,
                             {QStringLiteral("Name"), QStringLiteral("BLIX"), QStringLiteral("CH."),
                              QStringLiteral("Slot"), QStringLiteral("Comments")},
                             {120, 50, 50, 110, 300}, 560, 240);
    m_list->setObjectName(QStringLiteral("Plans3163"));

    auto* buttons = new QHBoxLayout;
    auto add = [this, buttons](int id, const QString& text, void (CDlgExpPlanList::*handler)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QStringLiteral("Button%1").arg(id));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
        return b;
    };
    add(2001, QStringLiteral("New..."), &CDlgExpPlanList::OnNew);
    add(2002, QStringLiteral("Edit..."), &CDlgExpPlanList::OnEdit);
    add(2004, QStringLiteral("Copy..."), &CDlgExpPlanList::OnCopy);
    add(2005, QStringLiteral("View..."), &CDlgExpPlanList::OnView);
    add(2003, QStringLiteral("Use"), &CDlgExpPlanList::OnUse);
    add(3031, QStringLiteral("Delete"), &CDlgExpPlanList::OnDelete);
    add(3036, QString(), &CDlgExpPlanList::OnUp)->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    add(3032, QString(), &CDlgExpPlanList::OnDown)->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    add(2009, QStringLiteral("Cable Map..."), &CDlgExpPlanList::OnCableMap);
    buttons->addStretch(1);

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Button2"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    layout->addLayout(bottom);
    resize(820, 400);
    // Every list starts in choose mode; SetMode switches which buttons show.
    SetMode(modeChoose);
}

CDlgExpPlanList::~CDlgExpPlanList() = default;

QPushButton* CDlgExpPlanList::Button(int id) const
{
    return findChild<QPushButton*>(QStringLiteral("Button%1").arg(id));
}

bool CDlgExpPlanList::OnInitDialog()
{
    // The channel database stays as it is until a plan is put to use: opening the list to look
    // must not lose an imported assignment.
    Refill();
    return CZuDialog::OnInitDialog();
}

void CDlgExpPlanList::SetMode(int mode)
{
    m_mode = mode;
    const bool manage = mode == modeManage;
    // Manage mode shows the new, edit, copy, cable map, delete and arrow buttons and hides Use and
    // View; any other mode does the reverse.
    for (int id : {2001, 2002, 2004, 2009, 3031, 3036, 3032})
        Button(id)->setVisible(manage);
    for (int id : {2003, 2005})
        Button(id)->setVisible(!manage);
}

void CDlgExpPlanList::FillRow(int row, int planIndex)
{
    const CQMXSensorMap* plan = m_project->GetSensorMapList()->GetPlan(planIndex);
    // The columns are name, used units, used channels, the unit group as text, and comment.
    const std::string texts[] = {plan->GetName(), Format("%d", plan->GetUsedUnitCount()),
                                 Format("%d", plan->GetUsedChannelCount()), UnitGroupText(plan->GetUnitGroupNumber()),
                                 plan->GetComment()};
    for (int c = 0; c < 5; ++c) {
        auto* item = new QTableWidgetItem(QString::fromStdString(texts[c]));
        // Each cell keeps the plan index, which SelectedPlans and the language update read back.
        item->setData(Qt::UserRole, planIndex);
        m_list->setItem(row, c, item);
    }
}

void CDlgExpPlanList::changeEvent(QEvent* event)
{
    // On a language change only the Slot column is rewritten from UnitGroupText; a row with no
    // item there, or whose plan is gone, keeps its text.
    if (event->type() == QEvent::LanguageChange && m_list && m_project) {
        const CQMXSensorMapList* plans = m_project->GetSensorMapList();
        for (int row = 0; row < m_list->rowCount(); ++row) {
            QTableWidgetItem* item = m_list->item(row, 3);
            const CQMXSensorMap* plan = item && plans ? plans->GetPlan(item->data(Qt::UserRole).toInt()) : nullptr;
            if (plan)
                item->setText(QString::fromStdString(UnitGroupText(plan->GetUnitGroupNumber())));
        }
    }
    CZuDialog::changeEvent(event);
}

void CDlgExpPlanList::Refill()
{
    const CQMXSensorMapList* plans = m_project ? m_project->GetSensorMapList() : nullptr;
    m_list->clearContents();
    // Without a project or plan list the table has no rows; otherwise row i shows plan i.
    m_list->setRowCount(plans ? plans->GetPlanCount() : 0);
    for (int i = 0; plans && i < plans->GetPlanCount(); ++i)
        FillRow(i, i);
}

void CDlgExpPlanList::SelectRows(const std::vector<int>& rows)
{
    m_list->clearSelection();
    for (int r : rows)
        if (r >= 0 && r < m_list->rowCount())
            m_list->selectionModel()->select(m_list->model()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

std::vector<int> CDlgExpPlanList::SelectedPlans() const
{
    // The set drops duplicates and sorts, so rows selected as 4 then 1 give the plans of rows 1
    // then 4.
    std::set<int> rows;
    for (const QModelIndex& idx : m_list->selectionModel()->selectedRows())
        rows.insert(idx.row());
    std::vector<int> plans;
    for (int r : rows)
        if (const QTableWidgetItem* item = m_list->item(r, 0))
            plans.push_back(item->data(Qt::UserRole).toInt());
    return plans;
}

int CDlgExpPlanList::FirstSelected() const
{
    const std::vector<int> plans = SelectedPlans();
    // Returns -1 when nothing is selected.
    return plans.empty() ? -1 : plans.front();
}

void CDlgExpPlanList::OpenEditor(int mode, CQMXSensorMap* plan)
{
    // An editor holding the user's edits asks before it takes another plan.
    CDlgExpPlanMap::Open(m_project, mode, plan, parentWidget());
}

void CDlgExpPlanList::OnNew()
{
    // A new plan starts from nothing; Copy below opens the same new mode with the selected plan.
    OpenEditor(CDlgExpPlanMap::modeNew, nullptr);
}

void CDlgExpPlanList::OnEdit()
{
    if (CQMXSensorMap* plan = m_project->GetSensorMapList()->GetPlan(FirstSelected()))
        OpenEditor(CDlgExpPlanMap::modeEdit, plan);
}

void CDlgExpPlanList::OnCopy()
{
    if (CQMXSensorMap* plan = m_project->GetSensorMapList()->GetPlan(FirstSelected()))
        OpenEditor(CDlgExpPlanMap::modeNew, plan);
}

void CDlgExpPlanList::OnView()
{
    if (CQMXSensorMap* plan = m_project->GetSensorMapList()->GetPlan(FirstSelected()))
        OpenEditor(CDlgExpPlanMap::modeView, plan);
}

void CDlgExpPlanList::OnUse()
{
    const CQMXSensorMap* plan = m_project->GetSensorMapList()->GetPlan(FirstSelected());
    if (!plan)
        return;
    // The plan is applied first, then the main window gets the channel property command, and then
    // the list closes.
    UsePlan(*m_project, *plan);
    SendToMainWindow(WM_COMMAND, ID_BLIX_CHANNEL_PROPERTY, 0);
    CloseWindow();
}

void CDlgExpPlanList::OnDelete()
{
    CQMXSensorMapList* plans = m_project->GetSensorMapList();
    const std::vector<int> selected = SelectedPlans();
    if (selected.empty())
        return;
    if (AfxMessageBox(IDS_DELETE_SELECTED, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // By name: each removal closes a gap, so indices taken before it would point past it.
    std::vector<std::string> names;
    for (int i : selected)
        if (const CQMXSensorMap* plan = plans->GetPlan(i))
            names.push_back(plan->GetName());
    // The change is made before the first removal, and the table is refilled before the change is
    // marked.
    const CPlanChange change(m_project);
    for (const std::string& name : names)
        plans->RemovePlan(name);
    Refill();
    change.Mark();
}

void CDlgExpPlanList::Move(int delta)
{
    CQMXSensorMapList* plans = m_project->GetSensorMapList();
    const int i = FirstSelected();
    const CPlanChange change(m_project);
    // Only the first selected plan moves. Nothing happens with no selection or when the swap
    // fails; moving row 2 up refills rows 2 and 1 and selects row 1.
    if (i < 0 || !plans->SwapPlans(i, i + delta))
        return;
    FillRow(i, i);
    FillRow(i + delta, i + delta);
    SelectRows({i + delta});
    change.Mark();
}

void CDlgExpPlanList::OnUp()
{
    Move(-1);
}

void CDlgExpPlanList::OnDown()
{
    Move(1);
}

void CDlgExpPlanList::OnCableMap()
{
    // The slot-group chooser is modal and takes at most four ticks; cancelling it leaves any open
    // map as it is.
    CDlgRegSlotGroup choose(m_project, this);
    choose.SetMaxTicked(CDlgExpPlanCableMap::kMaxGroups);
    if (choose.DoModal() != IDOK)
        return;
    // ShowInstance keeps an open map with its old groups, so that map is closed first for the new
    // choice to take effect.
    CDlgExpPlanCableMap::DestroyInstance();
    CDlgExpPlanCableMap::ShowInstance(m_project, choose.GetSelection(), parentWidget());
}

void CDlgExpPlanList::UsePlan(CTALVOProject& project, const CQMXSensorMap& plan)
{
    CBlixChDB* db = project.GetBlixChDB();
    // With no channel database nothing is changed or marked.
    if (!db)
        return;
    const CPlanChange change(&project);
    CBlixChDB::CItemList* items = db->GetItemList();
    // The channel database is emptied, then refilled from the plan.
    items->DeleteAll();
    const int channels = project.GetSystemChannelCount();
    for (int c = 0; c < channels; ++c) {
        tagSENSORMAP row;
        // Only channels below the system channel count whose row has both a sensor and a subsystem
        // become items.
        if (!plan.GetRow(c, row) || row.sensor.empty() || row.subsystem.empty())
            continue;
        auto item = std::make_unique<CBlixChDB::CItem>();
        item->SetSubsystem(row.subsystem);
        item->SetBlixSN(row.unitName);
        item->SetBlixCh(static_cast<uint8_t>(row.channel));
        item->SetSensor(row.sensor);
        items->Add(std::move(item));
    }
    if (CSensorProject* sensors = project.GetSensorProject()) {
        auto bundleOf = [sensors](const CBlixChDB::CItem& item) {
            return sensors->FindBundleByID(FormatString(IDS_BLIX_BUNDLE_ID, UnitNumberOf(item.GetBlixSN())));
        };
        // All bundles are emptied in one pass before any sensor is placed, so a unit with two
        // items does not lose the first item's sensor when its bundle is reached again.
        for (int i = 0; i < items->GetSize(); ++i) {
            // A unit's bundle is found by the id formatted from its unit number, or added when
            // none has that id.
            const std::string id = FormatString(IDS_BLIX_BUNDLE_ID, UnitNumberOf(items->GetAt(i)->GetBlixSN()));
            if (CSensorBundle* bundle = sensors->FindBundleByID(id))
                bundle->RemoveAllSensors();
            else
                sensors->AddBundle(id);
        }
        // Each sensor at its channel's position, whatever the unit's other channel holds.
        for (int i = 0; i < items->GetSize(); ++i)
            if (CSensorBundle* bundle = bundleOf(*items->GetAt(i)))
                bundle->SetSensorAt(items->GetAt(i)->GetBlixCh(), items->GetAt(i)->GetSensor());
    }
    change.Mark();
}

void CDlgExpPlanList::CloseWindow()
{
    // The list is always ended as cancelled.
    EndDialog(IDCANCEL);
}

// An OK does nothing and leaves the list open.
void CDlgExpPlanList::OnOK() {}

void CDlgExpPlanList::OnCancel()
{
    // Cancel ends the list the same way DestroyInstance and Use do.
    CloseWindow();
}

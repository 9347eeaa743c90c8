/*
 * Lists the channel plans of a universal-file DAQ project in a table and acts on the selected
 * rows. New, copy and edit open the plan editor. Delete and the up and down arrows change the
 * project's plan list, and Excel writes the selected plans to a workbook. Each cell keeps its
 * plan's index, rows are refilled from the project after a change, and every change sits between
 * making a CPlanChange and marking it.
 */
#include "planning/ui/DlgDAQPPExpPlanList.h"

#include "platform/ui/WindowDataWatch.h"
#include "app/TALVOProject.h"
#include "planning/DAQPPExpPlanList.h"
#include "planning/ExportExpPlanToExcel.h"
#include "planning/ui/DlgDAQPPExpPlanEdit.h"
#include "planning/ui/DlgExpPlanList.h"
#include "planning/ui/PlanDialogServices.h"
#include "platform/base/Format.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/StatusBarFeedback.h"
#include "uff/ExtUFDaqProject.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <set>

CDlgDAQPPExpPlanList* CDlgDAQPPExpPlanList::ShowInstance(CExtUFDaqProject* project, QWidget* parent)
{
    return Instances().ShowFor(ProgramKey(), [&] {
        auto* list = new CDlgDAQPPExpPlanList(project, parent);
        // The list shows the plans of the project it was opened on: it closes when that goes.
        CWindowDataWatch::Watch(list, project);
        list->Create();
        return list;
    });
}

// With no container project, the exporter gets no subsystem table, an empty target subsystem and a
// null owner; the cell context and the columns always come from the project.
std::unique_ptr<CExportExpPlanToExcel> CDlgDAQPPExpPlanList::MakeExporter(CExtUFDaqProject& project)
{
    const CTALVOProject* owner = project.GetOwner();
    return std::make_unique<CExportExpPlanToExcel>(owner ? owner->GetModelSubsystemTable() : nullptr,
                                                   owner ? owner->GetTargetSubsystem() : std::string(), owner,
                                                   project.MakeCellContext(), project.GetExpPlans().GetColumns());
}

CDlgDAQPPExpPlanList::CDlgDAQPPExpPlanList(CExtUFDaqProject* project, QWidget* parent)
    : CZuDialog(parent, kTemplateId), m_project(project)
{
    setObjectName(QStringLiteral("DlgDAQPPExpPlanList"));
    setWindowTitle(QStringLiteral("Channel Plans"));

    m_list = CDlgExpPlanList::CreatePlanTable(
        this, {QStringLiteral("Name"), QStringLiteral("CH."), QStringLiteral("Comments")}, {80, 40, 300}, 440, 200);
    m_list->setObjectName(QStringLiteral("List%1").arg(IDC_LIST));
    // A double-click on any cell edits the first selected plan, as the Edit button does.
    connect(m_list, &QTableWidget::itemDoubleClicked, this, [this] { OnEdit(); });

    auto* buttons = new QVBoxLayout;
    // Every button made here goes into the vertical column and is named Button<id> so Button() can
    // find it; none becomes the default button.
    auto add = [this, buttons](int id, const QString& text, void (CDlgDAQPPExpPlanList::*handler)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QStringLiteral("Button%1").arg(id));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
        return b;
    };
    add(IDC_NEW, QStringLiteral("New..."), &CDlgDAQPPExpPlanList::OnNew);
    add(IDC_COPY, QStringLiteral("Copy..."), &CDlgDAQPPExpPlanList::OnCopy);
    add(IDC_EDIT, QStringLiteral("Edit..."), &CDlgDAQPPExpPlanList::OnEdit);
    add(IDC_DELETE, QStringLiteral("Delete"), &CDlgDAQPPExpPlanList::OnDelete);
    add(IDC_EXPORT, QStringLiteral("Excel..."), &CDlgDAQPPExpPlanList::OnExport);
    auto* moves = new QHBoxLayout;
    buttons->addLayout(moves);
    auto* up = add(IDC_UP, QString(), &CDlgDAQPPExpPlanList::OnUp);
    up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    up->setToolTip(QStringLiteral("Move up"));
    auto* down = add(IDC_DOWN, QString(), &CDlgDAQPPExpPlanList::OnDown);
    down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    down->setToolTip(QStringLiteral("Move down"));
    // The arrows are taken back out of the column and set side by side in the row that was added
    // just after the Excel button.
    buttons->removeWidget(up);
    buttons->removeWidget(down);
    moves->addWidget(up);
    moves->addWidget(down);
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Button2"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(600, 320);
}

CDlgDAQPPExpPlanList::~CDlgDAQPPExpPlanList() = default;

QPushButton* CDlgDAQPPExpPlanList::Button(int id) const
{
    return findChild<QPushButton*>(QStringLiteral("Button%1").arg(id));
}

bool CDlgDAQPPExpPlanList::OnInitDialog()
{
    Refill();
    return CZuDialog::OnInitDialog();
}

void CDlgDAQPPExpPlanList::FillRow(int row, int planIndex)
{
    const CDAQPPExpPlan* plan = m_project->GetExpPlans().GetPlan(planIndex);
    // The columns are name, channel count and comment; a plan of 16 channels shows 16 under CH.
    const std::string texts[] = {plan->GetName(), Format("%d", plan->GetChannelCount()), plan->GetComment()};
    for (int c = 0; c < 3; ++c) {
        auto* item = new QTableWidgetItem(QString::fromStdString(texts[c]));
        // Each cell keeps the plan index, so SelectedPlans reads plans back from rows rather than
        // from row text.
        item->setData(Qt::UserRole, planIndex);
        m_list->setItem(row, c, item);
    }
}

void CDlgDAQPPExpPlanList::Refill()
{
    m_list->clearContents();
    // Without a project the table has no rows; otherwise row i shows plan i.
    const int count = m_project ? m_project->GetExpPlans().GetPlanCount() : 0;
    m_list->setRowCount(count);
    for (int i = 0; i < count; ++i)
        FillRow(i, i);
}

void CDlgDAQPPExpPlanList::SelectRows(const std::vector<int>& rows)
{
    m_list->clearSelection();
    // Rows outside the table are skipped, and each row kept is selected whole.
    for (int r : rows)
        if (r >= 0 && r < m_list->rowCount())
            m_list->selectionModel()->select(m_list->model()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

std::vector<int> CDlgDAQPPExpPlanList::SelectedPlans() const
{
    // The set drops duplicates and sorts the rows, so a selection made on rows 4 then 1 yields the
    // plans of rows 1 then 4.
    std::set<int> rows;
    for (const QModelIndex& idx : m_list->selectionModel()->selectedRows())
        rows.insert(idx.row());
    std::vector<int> plans;
    for (int r : rows)
        if (const QTableWidgetItem* item = m_list->item(r, 0))
            plans.push_back(item->data(Qt::UserRole).toInt());
    return plans;
}

void CDlgDAQPPExpPlanList::OnNew()
{
    // A new plan starts from no plan, in the editor's own-new mode; Copy and Edit below use only
    // the first selected plan.
    if (m_project)
        OpenDAQPPPlanEditor(m_project, CDlgDAQPPExpPlan::modeNewOwn, nullptr, parentWidget());
}

void CDlgDAQPPExpPlanList::OnCopy()
{
    const std::vector<int> plans = SelectedPlans();
    if (m_project && !plans.empty())
        OpenDAQPPPlanEditor(m_project, CDlgDAQPPExpPlan::modeNew, m_project->GetExpPlans().GetPlan(plans.front()),
                            parentWidget());
}

void CDlgDAQPPExpPlanList::OnEdit()
{
    const std::vector<int> plans = SelectedPlans();
    if (m_project && !plans.empty())
        OpenDAQPPPlanEditor(m_project, CDlgDAQPPExpPlan::modeEdit, m_project->GetExpPlans().GetPlan(plans.front()),
                            parentWidget());
}

void CDlgDAQPPExpPlanList::OnDelete()
{
    const std::vector<int> plans = SelectedPlans();
    if (!m_project || plans.empty())
        return;
    if (AfxMessageBox(IDS_DELETE_SELECTED, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // Names first: removing a plan moves the indexes of those after it.
    std::vector<std::string> names;
    for (int i : plans)
        if (const CDAQPPExpPlan* plan = m_project->GetExpPlans().GetPlan(i))
            names.push_back(plan->GetName());
    // The change is made before the first removal and marked after the last; an index whose plan
    // is missing adds no name.
    const CPlanChange change(m_project->GetOwner());
    for (const std::string& name : names)
        m_project->GetExpPlans().RemovePlan(name);
    change.Mark();
    Refill();
}

void CDlgDAQPPExpPlanList::Move(int step)
{
    const std::vector<int> plans = SelectedPlans();
    if (!m_project || plans.empty())
        return;
    // Only the first selected plan moves. Since row i shows plan i, its index is also its row.
    const int row = plans.front();
    const int other = row + step;
    // A move past either end is ignored: up from row 0 gives -1, and down from the last row gives
    // the row count.
    if (other < 0 || other >= m_list->rowCount())
        return;
    const CPlanChange change(m_project->GetOwner());
    if (!m_project->GetExpPlans().SwapPlans(row, other))
        return;
    // Only the two swapped rows are refilled, and the selection follows the moved plan: moving row
    // 3 up refills rows 3 and 2 and selects row 2.
    FillRow(row, row);
    FillRow(other, other);
    SelectRows({other});
    change.Mark();
}

void CDlgDAQPPExpPlanList::OnUp()
{
    Move(-1);
}

void CDlgDAQPPExpPlanList::OnDown()
{
    Move(1);
}

void CDlgDAQPPExpPlanList::OnExport()
{
    const std::vector<int> plans = SelectedPlans();
    if (!m_project)
        return;
    // The project check comes first, so with no project nothing is shown; with a project but no
    // selection, the user is told.
    if (plans.empty()) {
        AfxMessageBox(IDS_NO_PLAN_SELECTED);
        return;
    }
    FileChooserOptions options;
    options.title = "Export Channel Plans";
    options.defaultExt = "xlsx";
    // The suggested file is named after the first selected plan, so a plan named Run1 gives
    // Run1.xlsx.
    options.initialName = Format("%s.xlsx", m_project->GetExpPlans().GetPlan(plans.front())->GetName().c_str());
    options.filter = LoadString(IDS_WORKBOOK_FILTER);
    options.overwritePrompt = true;
    // When the container has a document path, the chooser starts in that document's folder;
    // otherwise no folder is set.
    if (const CTALVOProject* owner = m_project->GetOwner(); owner && !owner->GetDocumentPath().empty())
        options.initialFolder = std::filesystem::path(owner->GetDocumentPath()).parent_path().string();
    std::string path;
    // Cancelling the save prompt returns before any exporter is made.
    if (!PromptSaveFile(options, path))
        return;
    // The status bar feedback lives on the stack for the whole Export call that reports to it, and
    // only the selected plan indexes are exported.
    CStatusBarFeedback progress;
    std::unique_ptr<CExportExpPlanToExcel> exporter = MakeExporter(*m_project);
    exporter->SetFeedback(&progress);
    exporter->Export(m_project->GetExpPlans(), plans, path);
}

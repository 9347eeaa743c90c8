/*
 * Lists the project's unit groups with a tick box each, and shows in the grid the units of the
 * group whose row is current. The list is filled in the project's order, so a row number is a
 * group's index. OK turns the ticked rows into m_selection, requiring at least one and at most
 * m_maxTicked when that is set, and only then ends the dialog.
 */
#include "planning/ui/DlgRegSlotGroup.h"

#include "app/TALVOProject.h"
#include "planning/QMXBlixList.h"
#include "planning/ui/PlanDialogServices.h"
#include "platform/base/Format.h"
#include "platform/ui/MSFlexGrid.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/ui/DialogButtons.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

CDlgRegSlotGroup::CDlgRegSlotGroup(CTALVOProject* project, QWidget* parent)
    : CZuDialog(parent, kTemplateId), m_project(project)
{
    setObjectName(QStringLiteral("DlgRegSlotGroup"));
    setWindowTitle(QStringLiteral("Choose Unit Groups"));
    m_maxSlot = project ? GetBlixUnitCount(*project) : 0;

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("Groups3163"));
    m_list->setMinimumWidth(150);
    // Showing a group changes nothing, so the row changes made while filling the list need no
    // guard.
    connect(m_list, &QListWidget::currentRowChanged, this, &CDlgRegSlotGroup::OnSelectGroup);

    m_grid = new CMSFlexGrid(this);
    m_grid->setObjectName(QStringLiteral("Grid3262"));
    m_grid->SetCols(5);
    // Rows and columns are as in the unit registration: grid row r is slot r, and column c is
    // position c.
    m_grid->SetRows(m_maxSlot + 1);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    m_grid->SetColWidth(0, 70);
    for (int c = 1; c <= 4; ++c) {
        m_grid->SetTextMatrix(0, c, Format("BLIX #%d", c));
        m_grid->SetColWidth(c, 90);
    }
    LabelSlotRows(*m_grid);
    m_grid->setMinimumSize(440, 260);

    auto* buttons = CDialogButtons::OkCancel(this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Unit groups:"), this), 0, 0);
    layout->addWidget(m_list, 1, 0);
    layout->addWidget(m_grid, 0, 1, 2, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
}

void CDlgRegSlotGroup::changeEvent(QEvent* event)
{
    // The slots' headings and the groups' names are composed in the language loaded.
    if (event->type() == QEvent::LanguageChange && m_grid) {
        LabelSlotRows(*m_grid);
        const CQMXBlixListArray* groups = m_project ? &m_project->GetBlixLists() : nullptr;
        for (int i = 0; groups && i < m_list->count() && i < groups->GetSize(); ++i)
            m_list->item(i)->setText(QString::fromStdString(UnitGroupText(groups->GetAt(i)->GetNumber())));
    }
    CZuDialog::changeEvent(event);
}

bool CDlgRegSlotGroup::OnInitDialog()
{
    if (m_project) {
        const CQMXBlixListArray& groups = m_project->GetBlixLists();
        for (int i = 0; i < groups.GetSize(); ++i) {
            auto* item =
                new QListWidgetItem(QString::fromStdString(UnitGroupText(groups.GetAt(i)->GetNumber())), m_list);
            // Every row starts unticked; SetTicked ticks one afterwards, and before the list is
            // filled it finds no item and does nothing.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    m_list->setCurrentRow(m_list->count() > 0 ? 0 : -1);
    OnSelectGroup(m_list->currentRow());
    return CZuDialog::OnInitDialog();
}

void CDlgRegSlotGroup::SetTicked(int index, bool ticked)
{
    if (QListWidgetItem* item = m_list->item(index))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void CDlgRegSlotGroup::OnSelectGroup(int index)
{
    // The grid reads the project's group itself, not a copy; with no project, every cell is
    // emptied.
    const CQMXBlixList* group = m_project ? m_project->GetBlixLists().GetAt(index) : nullptr;
    for (int r = 1; r <= m_maxSlot; ++r)
        for (int c = 1; c <= 4; ++c)
            m_grid->SetTextMatrix(r, c, group ? group->GetUnitName(r - 1, c - 1) : std::string());
}

void CDlgRegSlotGroup::OnOK()
{
    std::vector<int> ticked;
    // Rows are taken in order, so the selection comes out ascending.
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            ticked.push_back(i);
    if (ticked.empty()) {
        AfxMessageBox(IDS_TICK_ONE_GROUP, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Laying more groups side by side than there is room for would drop the surplus unseen.
    if (m_maxTicked > 0 && static_cast<int>(ticked.size()) > m_maxTicked) {
        AfxFormatMessageBox(IDS_AT_MOST_UNIT_GROUPS, MB_OK | MB_ICONEXCLAMATION, m_maxTicked);
        return;
    }
    // m_selection keeps its last value until an OK that passes both checks.
    m_selection = ticked;
    EndDialog(IDOK);
}

/*
 * Works on copies of the project's unit groups held in m_groups and shows one copy at a time in
 * the grid, writing the grid back into that copy whenever the user leaves it. StoreGrid is the
 * gate for that: it rewrites what was typed, refuses duplicates and only then copies the cells
 * into the group, so a failed store keeps the user on the group. Reading the hardware fills the
 * grid only. OK stores the grid once more, hands the project fresh copies of every group and
 * points the plans at them.
 */
#include "planning/ui/DlgRegQMXBlix.h"

#include "acquisition/QmxBlixChMgr.h"
#include "app/TALVOProject.h"
#include "planning/QMXBlixList.h"
#include "planning/QMXSensorMapList.h"
#include "planning/ui/PlanDialogServices.h"
#include "platform/base/Format.h"
#include "platform/ui/EditFlexGrid.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/ui/DialogButtons.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

CDlgRegQMXBlix::CDlgRegQMXBlix(CTALVOProject* project, QWidget* parent)
    : CZuDialog(parent, kTemplateId), m_project(project)
{
    setObjectName(QStringLiteral("DlgRegQMXBlix"));
    setWindowTitle(QStringLiteral("Blix Unit Registration"));
    // Without a project there are no slots, so the grid has only its heading row and every loop
    // over slots does nothing.
    m_maxSlot = project ? GetBlixUnitCount(*project) : 0;
    if (project) {
        const CQMXBlixListArray& groups = project->GetBlixLists();
        for (int i = 0; i < groups.GetSize(); ++i)
            if (const CQMXBlixList* g = groups.GetAt(i))
                m_groups.push_back(std::make_unique<CQMXBlixList>(*g, g->GetNumber()));
    }

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("Groups3163"));
    m_list->setMinimumWidth(150);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Rows set by FillList and by the revert in OnSelectGroup are not the user's choice, and
        // the guard keeps them from storing the grid or switching groups.
        if (!m_filling)
            OnSelectGroup(row);
    });

    m_grid = new CEditFlexGrid(this);
    m_grid->setObjectName(QStringLiteral("Grid3262"));
    m_grid->SetCols(5);
    // One row per slot under the heading: grid row r holds slot r, which the groups index as r -
    // 1, and column c holds position c - 1.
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
    // The cell being typed into stands out.
    m_grid->setStyleSheet(QStringLiteral("QTableView::item:focus { background: #00FFFF; }"));

    auto* add = new QPushButton(QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("Button3270"));
    connect(add, &QPushButton::clicked, this, &CDlgRegQMXBlix::OnAddGroup);
    auto* remove = new QPushButton(QStringLiteral("Delete"), this);
    remove->setObjectName(QStringLiteral("Button3031"));
    connect(remove, &QPushButton::clicked, this, &CDlgRegQMXBlix::OnDeleteGroup);
    auto* read = new QPushButton(this);
    read->setObjectName(QStringLiteral("Button2001"));
    read->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    read->setText(QStringLiteral("Hardware"));
    read->setToolTip(QString::fromStdString(LoadString(IDS_READ_FROM_HARDWARE)));
    connect(read, &QPushButton::clicked, this, &CDlgRegQMXBlix::OnReadHardware);

    auto* buttons = CDialogButtons::OkCancel(this);

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Unit groups:"), this));
    side->addWidget(m_list, 1);
    auto* groupButtons = new QHBoxLayout;
    groupButtons->addWidget(add);
    groupButtons->addWidget(remove);
    side->addLayout(groupButtons);

    auto* right = new QVBoxLayout;
    auto* tools = new QHBoxLayout;
    tools->addWidget(read);
    tools->addStretch(1);
    right->addLayout(tools);
    right->addWidget(m_grid, 1);

    auto* layout = new QGridLayout(this);
    layout->addLayout(side, 0, 0);
    layout->addLayout(right, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);
    layout->setColumnStretch(1, 1);
}

CDlgRegQMXBlix::~CDlgRegQMXBlix() = default;

QPushButton* CDlgRegQMXBlix::Button(int id) const
{
    return findChild<QPushButton*>(QStringLiteral("Button%1").arg(id));
}

const CQMXBlixList* CDlgRegQMXBlix::GetWorkingGroup(int i) const
{
    return i >= 0 && i < GetGroupCount() ? m_groups[static_cast<size_t>(i)].get() : nullptr;
}

void CDlgRegQMXBlix::changeEvent(QEvent* event)
{
    // The slots' headings and the groups' names are composed in the language loaded.
    if (event->type() == QEvent::LanguageChange && m_grid) {
        LabelSlotRows(*m_grid);
        for (int i = 0; i < m_list->count() && i < GetGroupCount(); ++i)
            m_list->item(i)->setText(
                QString::fromStdString(UnitGroupText(m_groups[static_cast<size_t>(i)]->GetNumber())));
    }
    CZuDialog::changeEvent(event);
}

bool CDlgRegQMXBlix::OnInitDialog()
{
    // The first group is selected when there is one; with none, -1 makes ShowGroup clear the grid
    // and StoreGrid return false, so OK does not close.
    m_selected = m_groups.empty() ? -1 : 0;
    FillList();
    ShowGroup(m_selected);
    return CZuDialog::OnInitDialog();
}

void CDlgRegQMXBlix::FillList()
{
    m_filling = true;
    m_list->clear();
    for (const auto& g : m_groups)
        m_list->addItem(QString::fromStdString(UnitGroupText(g->GetNumber())));
    m_list->setCurrentRow(m_selected);
    m_filling = false;
}

void CDlgRegQMXBlix::ClearGrid()
{
    for (int r = 1; r <= m_maxSlot; ++r)
        for (int c = 1; c <= 4; ++c)
            m_grid->SetTextMatrix(r, c, std::string());
}

void CDlgRegQMXBlix::ShowGroup(int index)
{
    const CQMXBlixList* group = GetWorkingGroup(index);
    if (!group) {
        ClearGrid();
        return;
    }
    for (int r = 1; r <= m_maxSlot; ++r)
        for (int c = 1; c <= 4; ++c)
            m_grid->SetTextMatrix(r, c, group->GetUnitName(r - 1, c - 1));
}

bool CDlgRegQMXBlix::StoreGrid()
{
    if (m_selected < 0)
        return false;
    if (m_selected >= GetGroupCount())
        return true;
    // Whatever was typed becomes a unit's registered name, or nothing when it is no serial number.
    // A name registered before reads as its own number again.
    for (int r = 1; r <= m_maxSlot; ++r)
        for (int c = 1; c <= 4; ++c) {
            // For n = 12 the cell becomes IDS_UNIT_LABEL formatted with 12, and text giving less
            // than 1 empties the cell; rewriting comes before the duplicate check so that two
            // spellings of one unit compare equal.
            const int n = UnitNumberOf(m_grid->GetTextMatrix(r, c));
            m_grid->SetTextMatrix(r, c, n < 1 ? std::string() : FormatString(IDS_UNIT_LABEL, n));
        }
    // Every filled cell is compared with every other; a label found at row 2 column 1 and at row 3
    // column 4 is reported with 2, 1, 3, 4, and nothing reaches the group, though the grid keeps
    // its rewritten text.
    for (int r = 1; r <= m_maxSlot; ++r)
        for (int c = 1; c <= 4; ++c) {
            const std::string text = m_grid->GetTextMatrix(r, c);
            if (text.empty())
                continue;
            for (int r2 = 1; r2 <= m_maxSlot; ++r2)
                for (int c2 = 1; c2 <= 4; ++c2) {
                    if ((r2 == r && c2 == c) || m_grid->GetTextMatrix(r2, c2) != text)
                        continue;
                    AfxFormatMessageBox(IDS_APPEARS_TWICE, MB_OK | MB_ICONEXCLAMATION, text.c_str(), r, c, r2, c2);
                    return false;
                }
        }
    CQMXBlixList& group = *m_groups[static_cast<size_t>(m_selected)];
    for (int r = 1; r <= m_maxSlot; ++r)
        for (int c = 1; c <= 4; ++c)
            group.SetUnitName(r - 1, c - 1, m_grid->GetTextMatrix(r, c));
    return true;
}

void CDlgRegQMXBlix::OnSelectGroup(int index)
{
    if (index == m_selected)
        return;
    // Leaving a group stores it first; when that fails, the list is put back on it under
    // m_filling, so the user stays on the cells to correct.
    if (m_selected >= 0 && !StoreGrid()) {
        m_filling = true;
        m_list->setCurrentRow(m_selected);
        m_filling = false;
        return;
    }
    m_selected = index;
    ShowGroup(m_selected);
}

void CDlgRegQMXBlix::OnAddGroup()
{
    int maxNumber = -1;
    for (const auto& g : m_groups)
        maxNumber = std::max(maxNumber, g->GetNumber());
    // The new group copies the units of the selected group (the first when none is selected) and
    // takes a number one above the highest: numbers 0, 1 and 4 give 5, and no groups at all give
    // an empty group numbered 0.
    const CQMXBlixList* source = GetWorkingGroup(m_selected >= 0 ? m_selected : 0);
    m_groups.push_back(source ? std::make_unique<CQMXBlixList>(*source, maxNumber + 1)
                              : std::make_unique<CQMXBlixList>(maxNumber + 1));
    m_selected = GetGroupCount() - 1;
    FillList();
    ShowGroup(m_selected);
}

void CDlgRegQMXBlix::OnDeleteGroup()
{
    // The first group stays: plans without a group of their own fall back on it.
    if (m_selected <= 0 || m_selected >= GetGroupCount())
        return;
    const CQMXBlixList& group = *m_groups[static_cast<size_t>(m_selected)];
    const std::string text = UnitGroupText(group.GetNumber());
    const CQMXSensorMapList* plans = m_project ? m_project->GetSensorMapList() : nullptr;
    // A group that IsUnitGroupUsed reports for the plans is refused before the user is asked.
    if (plans && plans->IsUnitGroupUsed(group.GetNumber())) {
        AfxFormatMessageBox(IDS_GROUP_IN_USE, MB_OK | MB_ICONEXCLAMATION, text.c_str());
        return;
    }
    if (AfxFormatMessageBox(IDS_DELETE_ELEMENT, MB_OKCANCEL | MB_ICONQUESTION, text.c_str()) != IDOK)
        return;
    // Groups after the removed one move up an index, and the selection falls back on the first
    // group, which cannot be removed.
    m_groups.erase(m_groups.begin() + m_selected);
    m_selected = 0;
    FillList();
    ShowGroup(m_selected);
}

void CDlgRegQMXBlix::OnReadHardware()
{
    CQmxBlixChMgr inventory;
    if (!GetQMXChannelInventory(m_project, inventory, this))
        return;
    // Only the grid changes; the group takes these serials on the next store, when the user leaves
    // it or presses OK.
    ClearGrid();
    const CQmxBlixChInfoList& channels = inventory.GetBlixChInfoList();
    const CQmxBlixInfoList& units = inventory.GetBlixInfoList();
    const CQmxBoardInfoList& boards = inventory.GetBoardInfoList();
    int lastSlot = -1;
    int position = 1;
    for (int i = 0; i < channels.GetSize(); ++i) {
        const CQmxBlixChInfo& ch = channels[i];
        // Only each unit's channel 0 is taken, so a unit is placed once, not once per channel.
        if (ch.GetUnitChannelIndex() != 0)
            continue;
        const std::string serial = ch.GetBlixSerial();
        // When the unit or its board cannot be found, 255 is kept, and the range check below drops
        // it unless m_maxSlot is 255 or more.
        int slot = 255;
        const int u = units.FindBySerial(serial);
        if (u >= 0) {
            const int b = boards.FindBySerial(units[u].GetBoardSerial());
            if (b >= 0)
                slot = boards[b].GetSlot();
        }
        // Positions count up within a run of units on one slot and restart when the slot changes:
        // units A and B on slot 2, then C on slot 3, go to (2,1), (2,2) and (3,1); a fifth unit in
        // a run is left out.
        if (slot != lastSlot)
            position = 1;
        lastSlot = slot;
        if (slot >= 1 && slot <= m_maxSlot && position <= 4) {
            m_grid->SetTextMatrix(slot, position, serial);
            ++position;
        }
    }
    AfxMessageBox(IDS_FINISHED, MB_OK | MB_ICONINFORMATION);
}

void CDlgRegQMXBlix::OnOK()
{
    if (!StoreGrid())
        return;
    if (m_project) {
        // The change is marked only after the project holds the new groups and the plans have been
        // pointed at them.
        const CPlanChange change(m_project);
        CQMXBlixListArray& groups = m_project->GetBlixLists();
        // A group left as it was stays the project's own: the windows built on it stay open.
        std::vector<std::unique_ptr<CQMXBlixList>> edited;
        for (auto& g : m_groups)
            edited.push_back(std::make_unique<CQMXBlixList>(*g, g->GetNumber()));
        groups.TakeGroups(std::move(edited));
        // The plans get the pointers of the groups the project now holds, not those of the
        // dialog's copies.
        if (CQMXSensorMapList* plans = m_project->GetSensorMapList())
            plans->SetUnitGroups(groups.Pointers());
        change.Mark();
    }
    EndDialog(IDOK);
}

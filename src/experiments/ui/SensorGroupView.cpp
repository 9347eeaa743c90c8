/*
 * Shows the project's sensor groups as a grid: one row per group with its label and member count,
 * one column per channel holding the member set on that channel, and a last "*" row. Rebuild reads
 * everything from the document and recreates every item; it runs once on construction and again on
 * each Updated signal of the document. Channel cells are edited through an in-cell combo that
 * offers the slots of the group's bundles, and the chosen text is parsed back in OnCellEdited,
 * which first empties that channel and then sets the new member. Menu commands come from one
 * static table shared by all views, each acting on the current row and column.
 */
#include "experiments/ui/SensorGroupView.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "experiments/SensorProject.h"
#include "experiments/ui/DlgSensorGroup.h"
#include "experiments/ui/SensorCommands.h"
#include "experiments/ui/SensorDoc.h"
#include "platform/base/Format.h"
#include "platform/win/StatusBarFallback.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"

namespace {

// What a command of the grid acts on: the current row (the first when none is) and column.
struct GroupCell
{
    CSensorProject* project;
    int row;
    int col;
    // Null when the row holds no group, as on the trailing "*" row; every action except insert
    // checks it before touching a group.
    CSensorGroup* group;
};

// Slot is 0-based and shown 1-based; OnCellEdited reads this text back by splitting it at its last
// '#', taking the trimmed text before it as the bundle ID and the number after it as the slot.
std::string MemberText(const std::string& bundleID, int slot)
{
    return Format(LoadString(IDS_BUNDLE_MEMBER_NAME).c_str(), bundleID.c_str(), slot + 1);
}

// The in-cell list of the channel columns.
class CChannelDelegate : public QStyledItemDelegate
{
public:
    explicit CChannelDelegate(CSensorGroupView* view) : QStyledItemDelegate(view), m_view(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // Only the channel columns (2 and up) of rows that hold a group get an editor; returning
        // null leaves the label, the count and the "*" row without one.
        if (index.column() < 2 || !m_view->GroupOfRow(index.row()))
            return nullptr;
        auto* combo = new QComboBox(parent);
        // CellChoices puts an empty entry first, so picking it clears the channel.
        combo->addItems(m_view->CellChoices(index.row()));
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        // Text that is not in the list (findText gives -1) falls back to that empty first choice.
        combo->setCurrentIndex(std::max(0, combo->findText(index.data().toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // Row, column and text are copied into the queued call because the editor and the index
        // are gone by the time it runs; the model item itself is not written here.
        const std::string text = static_cast<QComboBox*>(editor)->currentText().toStdString();
        const int row = index.row();
        const int col = index.column();
        // The grid is rebuilt after the edit; not while the editor still belongs to it.
        QMetaObject::invokeMethod(
            m_view, [view = m_view, row, col, text] { view->OnCellEdited(row, col, text); }, Qt::QueuedConnection);
    }

private:
    CSensorGroupView* m_view;
};
} // namespace

CSensorGroupView::CSensorGroupView(CSensorDoc* doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("SensorGroupView"));
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("GroupGrid"));
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    // Editing starts on a double-click, a click on a selected cell or the edit key; the delegate
    // then decides per cell whether an editor is made.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed);
    m_grid->setItemDelegate(new CChannelDelegate(this));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    connect(doc, &CSensorDoc::Updated, this, &CSensorGroupView::OnUpdate);
    // Fills the grid at once; from then on the document's Updated signal refills it.
    Rebuild();
}

// Hint and code are ignored: every update rebuilds the whole grid.
void CSensorGroupView::OnUpdate(CSensor*, int)
{
    Rebuild();
}

// Null without a project; otherwise whatever the project's GetGroup gives for that row.
CSensorGroup* CSensorGroupView::GroupOfRow(int row) const
{
    CSensorProject* project = m_doc->GetSensorProject();
    return project ? project->GetGroup(row) : nullptr;
}

void CSensorGroupView::Rebuild()
{
    // The current cell is read before clear() so it can be restored afterwards.
    const int row = m_grid->currentRow();
    const int col = m_grid->currentColumn();
    // Painting stays off while every item is recreated and turns back on at the end.
    m_grid->setUpdatesEnabled(false);
    m_grid->clear();
    CSensorProject* sensors = m_doc->GetSensorProject();
    const int channels = sensors ? sensors->GetChannelCount() : CSensorGroup::kDefaultChannelCount;
    m_grid->setColumnCount(2 + channels);
    QStringList headers{QStringLiteral("Group #"), QStringLiteral("Count")};
    for (int c = 1; c <= channels; ++c)
        headers << QString::fromStdString(Format("Ch.%d", c));
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->setColumnWidth(0, 80);
    m_grid->setColumnWidth(1, 50);
    for (int c = 0; c < channels; ++c)
        m_grid->setColumnWidth(2 + c, 95); // room for "B12-Front #8"
    CSensorProject* project = m_doc->GetSensorProject();
    const int count = project ? project->GetGroupCount() : 0;
    // One row beyond the groups holds "*": with 3 groups, rows 0 to 2 are groups and row 3 is "*".
    m_grid->setRowCount(count + 1);
    // Label, count and "*" cells are made read-only; only member cells keep the editable flag.
    auto fixed = [](const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        return item;
    };
    for (int g = 0; g < count; ++g) {
        const CSensorGroup* group = project->GetGroup(g);
        m_grid->setItem(g, 0, fixed(QString::fromStdString(Format("Group %d", g + 1))));
        m_grid->setItem(g, 1, fixed(QString::number(group ? group->GetMemberCount() : 0)));
        // Each member fills the column of its channel; when two members share a channel, the later
        // one is shown.
        for (int m = 0; group && m < group->GetMemberCount(); ++m) {
            const tagSENSORGROUPMEMBER member = group->GetMember(m);
            const CSensorBundle* bundle = project->FindBundleByNo(member.bundle);
            // A member whose channel lies outside 0 to channels-1 gets no cell.
            if (member.channel < 0 || member.channel >= channels)
                continue;
            m_grid->setItem(
                g, 2 + member.channel,
                new QTableWidgetItem(QString::fromStdString(MemberText(bundle ? bundle->GetID() : "", member.slot))));
        }
    }
    m_grid->setItem(count, 0, fixed(QStringLiteral("*")));
    // Restored only when a cell was current; the row is clamped to the "*" row, so current row 5
    // after deleting down to 3 groups lands on row 3.
    if (row >= 0)
        m_grid->setCurrentCell(std::min(row, count), std::max(col, 0));
    m_grid->setUpdatesEnabled(true);
}

QStringList CSensorGroupView::CellChoices(int row) const
{
    QStringList choices{QString()};
    const CSensorGroup* group = GroupOfRow(row);
    const CSensorProject* project = m_doc->GetSensorProject();
    if (!group || !project)
        return choices;
    for (int number : group->GetBundles()) {
        const CSensorBundle* bundle = project->FindBundleByNo(number);
        if (!bundle)
            break;
        for (int s = 0; s < bundle->GetCount(); ++s)
            choices << QString::fromStdString(MemberText(bundle->GetID(), s));
    }
    return choices;
}

// Applies a combo choice to the group on that row; an unknown bundle or slot leaves the channel
// empty.
void CSensorGroupView::OnCellEdited(int row, int col, const std::string& text)
{
    CSensorGroup* group = GroupOfRow(row);
    CSensorProject* project = m_doc->GetSensorProject();
    const int channel = col - 2;
    if (!group || !project || channel < 0)
        return;
    group->RemoveMembersOnChannel(channel);
    const size_t hash = text.rfind('#');
    // hash >= 1 needs at least one character before the '#'; empty text, the first choice, just
    // leaves the channel cleared.
    if (!text.empty() && hash != std::string::npos && hash >= 1) {
        std::string id = text.substr(0, hash);
        // Drops trailing spaces: "B12-Front #8" has its '#' at index 10, the ID becomes
        // "B12-Front" and the slot atoi("8") - 1 = 7.
        id.erase(id.find_last_not_of(' ') + 1);
        const int slot = std::atoi(text.c_str() + hash + 1) - 1;
        const CSensorBundle* bundle = project->FindBundleByID(id);
        if (bundle && slot >= 0 && slot < bundle->GetCount()) {
            tagSENSORGROUPMEMBER member;
            member.text = bundle->GetSensorID(slot);
            member.bundle = bundle->GetNumber();
            member.slot = slot;
            member.channel = channel;
            group->SetMember(member, project->GetChannelCount(), &*CStatusBarFallback(nullptr));
        }
    }
    // Marked even when nothing was set, since the channel was already emptied above.
    m_doc->SetModified();
}

// Built on the first call as a function-local static and shared by every view; each entry works on
// the view it is given.
const CSensorGroupView::CommandTable& CSensorGroupView::Commands()
{
    static const CommandTable table = [] {
        CommandTable t;
        // minGroups is the least group count at which a command is enabled: 2 for up and down, 1
        // for copy and shift, 0 for the rest. With no project every command is disabled.
        auto add = [&t](int id, int minGroups, std::function<void(CSensorGroupView&, const GroupCell&)> act) {
            CommandTable::Entry e;
            e.id = id;
            e.enabled = [minGroups](const CSensorGroupView& v) {
                const CSensorProject* project = v.m_doc->GetSensorProject();
                return project && project->GetGroupCount() >= minGroups;
            };
            e.run = [act = std::move(act)](CSensorGroupView& v, const CSensorGroupView&) {
                // With no current row (-1), the action works on row 0.
                const int row = std::max(0, v.m_grid->currentRow());
                act(v, GroupCell{v.m_doc->GetSensorProject(), row, v.m_grid->currentColumn(), v.GroupOfRow(row)});
                // Reports the command as handled even when the action changed nothing.
                return true;
            };
            t.Add(std::move(e));
        };
        add(ID_SENSOR_INSERT, 0, [](CSensorGroupView& v, const GroupCell& c) {
            // Inserts at the current row, which may be the "*" row; the document is marked
            // whatever the dialog returns.
            CSensorGroup* inserted = c.project->InsertGroup(c.row);
            CDlgSensorGroup dlg(c.project, inserted, &v);
            dlg.DoModal();
            v.m_doc->SetModified();
        });
        add(ID_SENSOR_PROPERTY, 0, [](CSensorGroupView& v, const GroupCell& c) {
            if (!c.group)
                return;
            // The document is marked through the guard only when the dialog ends with IDOK.
            const CSensorDoc::CEdit edit(*v.m_doc);
            CDlgSensorGroup dlg(c.project, c.group, &v);
            if (dlg.DoModal() == IDOK)
                edit.Mark();
        });
        add(ID_SENSOR_DELETE_ROW, 0, [](CSensorGroupView& v, const GroupCell& c) {
            if (!c.group)
                return;
            c.project->DeleteGroup(c.row);
            v.m_doc->SetModified();
        });
        add(ID_SENSOR_DELETE, 0, [](CSensorGroupView& v, const GroupCell& c) {
            QTableWidgetItem* item = v.m_grid->item(c.row, c.col);
            // Acts only on a non-empty channel cell of a group row.
            if (c.group && c.col >= 2 && item && !item->text().isEmpty()) {
                c.group->RemoveMembersOnChannel(c.col - 2);
                v.m_doc->SetModified();
            }
        });
        add(ID_SENSOR_COPY, 1, [](CSensorGroupView& v, const GroupCell& c) {
            const QList<QTableWidgetSelectionRange> ranges = v.m_grid->selectedRanges();
            // Runs from the top of the first selected range, or the current row, down to the
            // current row and stops at the last group: top row 1 with current row 3 calls
            // DuplicateGroup for 1, 2 and 3.
            const int first = ranges.isEmpty() ? c.row : std::min(ranges.front().topRow(), c.row);
            const int count = c.project->GetGroupCount();
            for (int r = first; r <= c.row && r < count; ++r)
                c.project->DuplicateGroup(r);
            v.m_doc->SetModified();
        });
        for (const int id : {ID_SENSOR_UP, ID_SENSOR_DOWN})
            add(id, 2, [id](CSensorGroupView& v, const GroupCell& c) {
                const int other = id == ID_SENSOR_UP ? c.row - 1 : c.row + 1;
                // Marked and followed only when SwapGroups reports a swap.
                if (c.group && c.project->SwapGroups(c.row, other)) {
                    v.m_doc->SetModified();
                    // Moves the current cell onto the group's new row so that repeated moves carry
                    // the same group along.
                    v.Follow(other, c.col);
                }
            });
        for (const int id : {ID_SENSOR_LEFT, ID_SENSOR_RIGHT})
            add(id, 1, [id](CSensorGroupView& v, const GroupCell& c) {
                // Left shifts by -1 and right by +1; marked only when ShiftGroup reports a change.
                if (c.group && c.project->ShiftGroup(c.row, id == ID_SENSOR_LEFT ? -1 : 1))
                    v.m_doc->SetModified();
            });
        return t;
    }();
    return table;
}

bool CSensorGroupView::IsCommandEnabled(int id) const
{
    return Commands().IsEnabled(id, *this);
}

void CSensorGroupView::Follow(int row, int col)
{
    Rebuild();
    // Both indices are clamped to the rebuilt grid, so a row past the end lands on the "*" row.
    m_grid->setCurrentCell(std::clamp(row, 0, m_grid->rowCount() - 1), std::clamp(col, 0, m_grid->columnCount() - 1));
}

bool CSensorGroupView::OnCommand(int id)
{
    return Commands().Run(id, *this, *this);
}

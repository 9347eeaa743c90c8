/*
 * Shows the sensor project's bundles in a read-only grid: one row per bundle holding its ID and
 * sensor IDs, then a closing "*" row. The grid is rebuilt from the project each time the document
 * emits Updated, and the current cell is put back afterwards. A single static command table maps
 * command ids to actions on the current cell. Each command is enabled only while the document has
 * a project and its rule holds. Actions change the project and call SetModified, which emits
 * Updated and so rebuilds the grid. A click keeps an open bundle dialog on the clicked row, and a
 * double click on column 0 renames the bundle.
 */
#include "experiments/ui/SensorBundleView.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>

#include "experiments/SensorProject.h"
#include "experiments/ui/DlgBlixBundleName.h"
#include "experiments/ui/DlgSensorBundle.h"
#include "experiments/ui/SensorCommands.h"
#include "experiments/ui/SensorDoc.h"
#include "platform/base/Format.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"

namespace {
// Column 0 holds the bundle ID; columns 1 to kMaxSensors hold one sensor slot each.
constexpr int kColumns = 1 + CSensorBundle::kMaxSensors;

// What a command of the grid acts on: the current row and column and the row's bundle (null on
// the "*" row).
struct BundleCell
{
    CSensorProject* project;
    int row;
    int col;
    CSensorBundle* bundle;
};
} // namespace

CSensorBundleView::CSensorBundleView(CSensorDoc* doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("SensorBundleView"));
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("BundleGrid3070"));
    m_grid->setColumnCount(kColumns);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    SetHeadings();
    m_grid->setColumnWidth(0, 120);
    for (int c = 1; c < kColumns; ++c)
        m_grid->setColumnWidth(c, 95);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    connect(m_grid, &QTableWidget::cellClicked, this, &CSensorBundleView::OnClick);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &CSensorBundleView::OnDoubleClick);
    // Every document change rebuilds the whole grid; OnUpdate ignores the hint and code.
    connect(doc, &CSensorDoc::Updated, this, &CSensorBundleView::OnUpdate);
    Rebuild();
}

void CSensorBundleView::SetHeadings()
{
    QStringList headers{QStringLiteral("Bundle ID")};
    for (int s = 1; s <= CSensorBundle::kMaxSensors; ++s)
        headers << QString::fromStdString(FormatString(IDS_BUNDLE_SENSOR_HEADING, s));
    m_grid->setHorizontalHeaderLabels(headers);
}

void CSensorBundleView::changeEvent(QEvent* event)
{
    // The numbered headings are composed, so the translator of window texts cannot follow them.
    if (event->type() == QEvent::LanguageChange)
        SetHeadings();
    QWidget::changeEvent(event);
}

void CSensorBundleView::OnUpdate(CSensor*, int)
{
    Rebuild();
}

void CSensorBundleView::Rebuild()
{
    // The current cell is read before clearContents so that it can be restored once the rows are
    // refilled.
    const int row = m_grid->currentRow();
    const int col = m_grid->currentColumn();
    // Repainting is held off until the grid is complete, so the user never sees it half cleared.
    m_grid->setUpdatesEnabled(false);
    m_grid->clearContents();
    CSensorProject* project = m_doc->GetSensorProject();
    const int count = project ? project->GetBundleCount() : 0;
    // The row count is one per bundle plus the "*" row, which sits at index count.
    m_grid->setRowCount(count + 1);
    for (int b = 0; b < count; ++b) {
        const CSensorBundle* bundle = project->GetBundle(b);
        m_grid->setItem(b, 0, new QTableWidgetItem(QString::fromStdString(bundle->GetID())));
        // An empty bundle shows its count, 0, where its first sensor would stand.
        m_grid->setItem(b, 1, new QTableWidgetItem(QString::number(bundle->GetCount())));
        // Sensor s goes in column s+1, so a bundle with one or more sensors has its count in
        // column 1 overwritten by sensor 0.
        for (int s = 0; s < bundle->GetCount(); ++s)
            m_grid->setItem(b, s + 1, new QTableWidgetItem(QString::fromStdString(bundle->GetSensorID(s))));
    }
    m_grid->setItem(count, 0, new QTableWidgetItem(QStringLiteral("*")));
    // If bundles were removed, the old row is clamped to the "*" row, so row 5 with 3 bundles
    // becomes row 3; a column of -1 becomes 0.
    if (row >= 0)
        m_grid->setCurrentCell(std::min(row, count), std::max(col, 0));
    m_grid->setUpdatesEnabled(true);
}

CSensorBundle* CSensorBundleView::BundleOfRow(int row) const
{
    CSensorProject* project = m_doc->GetSensorProject();
    return project ? project->GetBundle(row) : nullptr;
}

const CSensorBundleView::CommandTable& CSensorBundleView::Commands()
{
    // The table is built once, on first use, and shared by every view; each entry is given its
    // view only when it is checked or run.
    static const CommandTable table = [] {
        CommandTable t;
        using Rule = std::function<bool(const CSensorProject&)>;
        auto add = [&t](int id, Rule rule, std::function<void(CSensorBundleView&, const BundleCell&)> act) {
            CommandTable::Entry e;
            e.id = id;
            e.enabled = [rule = std::move(rule)](const CSensorBundleView& v) {
                const CSensorProject* project = v.m_doc->GetSensorProject();
                // A null rule means the command needs nothing beyond a sensor project.
                return project && (!rule || rule(*project));
            };
            // The cell is read when the command runs, and run reports true even when the action
            // changes nothing.
            e.run = [act = std::move(act)](CSensorBundleView& v, const CSensorBundleView&) {
                const int row = v.m_grid->currentRow();
                act(v, BundleCell{v.m_doc->GetSensorProject(), row, v.m_grid->currentColumn(), v.BundleOfRow(row)});
                return true;
            };
            t.Add(std::move(e));
        };
        const Rule oneBundle = [](const CSensorProject& p) { return p.GetBundleCount() >= 1; };
        const Rule twoBundles = [](const CSensorProject& p) { return p.GetBundleCount() >= 2; };
        const Rule oneGroup = [](const CSensorProject& p) { return p.GetGroupCount() >= 1; };

        // On the "*" row the dialog opens with an empty bundle ID.
        add(ID_SENSOR_NEW, nullptr, [](CSensorBundleView& v, const BundleCell& c) {
            if (CDlgSensorBundle* dlg = CDlgSensorBundle::CreateInstance(&v)) {
                dlg->setWindowFlag(Qt::Window);
                dlg->SetBundleID(c.bundle ? c.bundle->GetID() : std::string());
                dlg->Create();
            }
        });
        add(ID_SENSOR_INSERT, nullptr, [](CSensorBundleView& v, const BundleCell& c) {
            CDlgBlixBundleName dlg(c.project, &v);
            if (dlg.DoModal() == IDOK) {
                c.project->AddBundle(dlg.GetBundleID());
                v.m_doc->SetModified();
            }
        });
        add(ID_SENSOR_DELETE, nullptr, [](CSensorBundleView& v, const BundleCell& c) {
            QTableWidgetItem* item = v.m_grid->item(c.row, c.col);
            // Only a sensor column counts, and only when no group uses the bundle; RemoveSensor's
            // result decides whether the document is marked.
            if (c.bundle && c.col >= 1 && item && v.CheckNotInUse(c.bundle) &&
                c.bundle->RemoveSensor(item->text().toStdString()))
                v.m_doc->SetModified();
        });
        add(ID_SENSOR_DELETE_ROW, nullptr, [](CSensorBundleView& v, const BundleCell& c) {
            // The "*" row and bundles used by a group are refused; CheckNotInUse has already
            // reported the groups.
            if (c.bundle && v.CheckNotInUse(c.bundle)) {
                c.project->DeleteBundle(c.row);
                v.m_doc->SetModified();
            }
        });
        add(ID_SENSOR_COPY, oneBundle, [](CSensorBundleView& v, const BundleCell& c) {
            const QList<QTableWidgetSelectionRange> ranges = v.m_grid->selectedRanges();
            // The copied rows run from the top of the first selected range, or from the current
            // row, down to the current row; a selection from row 1 with the cursor on row 3 copies
            // rows 1 to 3. Rows without a bundle are skipped.
            const int first = ranges.isEmpty() ? c.row : std::min(ranges.front().topRow(), c.row);
            std::vector<int> numbers;
            for (int r = std::max(first, 0); r <= c.row; ++r)
                if (const CSensorBundle* b = v.BundleOfRow(r))
                    numbers.push_back(b->GetNumber());
            for (int n : numbers)
                c.project->CopyBundle(n);
            if (!numbers.empty())
                v.m_doc->SetModified();
        });
        for (const int id : {ID_SENSOR_UP, ID_SENSOR_DOWN})
            add(id, twoBundles, [id](CSensorBundleView& v, const BundleCell& c) {
                // Up swaps with the row above and down with the row below; Follow then moves the
                // cursor with the bundle. A false result from SwapBundles marks nothing.
                const int other = id == ID_SENSOR_UP ? c.row - 1 : c.row + 1;
                if (c.bundle && c.project->SwapBundles(c.row, other)) {
                    v.m_doc->SetModified();
                    v.Follow(other, c.col);
                }
            });
        for (const int id : {ID_SENSOR_LEFT, ID_SENSOR_RIGHT})
            add(id, oneGroup, [id](CSensorBundleView& v, const BundleCell& c) {
                if (!c.bundle || c.col < 1)
                    return;
                // Column c holds sensor c-1, so left swaps sensors c-2 and c-1 and right swaps c-1
                // and c. For example, left on column 3 swaps sensors 1 and 2 and moves the cursor
                // to column 2, while left on column 1 gives a = -1 and is refused.
                const int a = id == ID_SENSOR_LEFT ? c.col - 2 : c.col - 1;
                const int b = a + 1;
                if (a >= 0 && b < c.bundle->GetCount()) {
                    c.bundle->SwapSensors(a, b);
                    v.m_doc->SetModified();
                    v.Follow(c.row, id == ID_SENSOR_LEFT ? c.col - 1 : c.col + 1);
                }
            });
        add(ID_SENSOR_SORT, twoBundles, [](CSensorBundleView& v, const BundleCell& c) {
            if (AfxMessageBox(IDS_SORT_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
            // Byte-wise, as the IDs are compared everywhere else: "10" sorts before "2".
            const CSensorDoc::CEdit edit(*v.m_doc);
            const int n = c.project->GetBundleCount();
            // Each position i is compared with every later j and swapped whenever i orders after j
            // by ID and then by name. Position i therefore ends up with the smallest of the rest,
            // and entries equal in both keys are never swapped.
            for (int i = 0; i < n - 1; ++i)
                for (int j = i + 1; j < n; ++j) {
                    const CSensorBundle* x = c.project->GetBundle(i);
                    const CSensorBundle* y = c.project->GetBundle(j);
                    int order = std::strcmp(x->GetBundleID().c_str(), y->GetBundleID().c_str());
                    if (order == 0)
                        order = std::strcmp(x->GetBundleName().c_str(), y->GetBundleName().c_str());
                    if (order > 0)
                        c.project->SwapBundles(i, j);
                }
            // The document is marked only when the sort changed what the project stores, so a list
            // that was already sorted marks nothing.
            edit.Mark();
        });
        return t;
    }();
    return table;
}

bool CSensorBundleView::IsCommandEnabled(int id) const
{
    return Commands().IsEnabled(id, *this);
}

bool CSensorBundleView::CheckNotInUse(const CSensorBundle* bundle) const
{
    std::vector<int> groups;
    if (m_doc->GetSensorProject()->GetGroupsUsingBundle(bundle->GetNumber(), groups) == 0)
        return true;
    std::string text = "group #:";
    // Groups are listed one-based: groups 0 and 2 give "group #:1,3,".
    for (int g : groups)
        text += Format("%d,", g + 1);
    AfxFormatMessageBox(IDS_BUNDLE_IN_USE, MB_OK, text.c_str());
    return false;
}

void CSensorBundleView::Follow(int row, int col)
{
    Rebuild();
    // The rebuild comes first so that the row count reflects the change; the target cell is then
    // clamped inside the grid.
    m_grid->setCurrentCell(std::clamp(row, 0, m_grid->rowCount() - 1), std::clamp(col, 0, kColumns - 1));
}

bool CSensorBundleView::OnCommand(int id)
{
    return Commands().Run(id, *this, *this);
}

void CSensorBundleView::OnClick(int row, int)
{
    // A click retargets the bundle dialog only while it is open, and the "*" row leaves it as it
    // was.
    if (CDlgSensorBundle* dlg = CDlgSensorBundle::GetInstance())
        if (const CSensorBundle* bundle = BundleOfRow(row))
            dlg->SetBundleID(bundle->GetID());
}

void CSensorBundleView::OnDoubleClick(int row, int col)
{
    CSensorBundle* bundle = BundleOfRow(row);
    if (!bundle || col != 0)
        return;
    CDlgBlixBundleName dlg(m_doc->GetSensorProject(), this);
    dlg.m_number = bundle->GetBundleID();
    dlg.m_name = bundle->GetBundleName();
    if (dlg.DoModal() != IDOK)
        return;
    const std::string id = dlg.GetBundleID();
    // The rename is refused whenever FindBundleByID finds a bundle with the new ID, and the bundle
    // is left unchanged.
    if (m_doc->GetSensorProject()->FindBundleByID(id)) {
        AfxFormatMessageBox(IDS_ID_USED, MB_OK, id.c_str());
        return;
    }
    bundle->SetID(id);
    // SetModified emits Updated, which rebuilds the grid with the new ID.
    m_doc->SetModified();
}

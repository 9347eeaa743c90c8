/*
 * Edits which sensor bundles and channels the local points of each subsystem use. The table object
 * built in OnInitDialog from m_data holds the subsystems; the upper list shows one row per
 * subsystem with its bundle names, and the lower grid shows the selected subsystem's local points
 * with channel, sensor id and serial. Clicking a list row selects a subsystem, double-clicking
 * also opens the bundle picker, and a click in the grid's channel row fills the combo with that
 * point's channel choices, one of which can be written back to the table. After each change the
 * watch list is renewed and the views refilled; OK validates the table before closing, and without
 * a unit connection the dialog opens read-only.
 */
#include "acquisition/ui/DlgSubsystemSensorTable.h"

#include "acquisition/ui/DlgSelectBundle.h"
#include "acquisition/ui/EnsureQMXConnection.h"
#include "experiments/Sensor.h"
#include "experiments/SensorBundle.h"
#include "experiments/SensorGroup.h"
#include "experiments/SensorProject.h"
#include "platform/base/Format.h"
#include "platform/ui/FlexGridEx.h"
#include "platform/ui/WindowDataWatch.h"
#include "platform/win/PromptService.h"
#include "platform/win/WaitCursor.h"
#include "platform/ui/DialogButtons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Grid widths of the table's layout, in pixels (the first column holds the subsystem name).
constexpr int kNameColumnWidth = 133;
constexpr int kLpColumnWidth = 80;

} // namespace

CDlgSubsystemSensorTable* CDlgSubsystemSensorTable::CreateInstance(const void* key, QWidget* parent)
{
    // One dialog per key, created modeless (modal flag 0).
    return Instances().RegisterNew(key, [parent] { return new CDlgSubsystemSensorTable(0, parent); });
}

bool CDlgSubsystemSensorTable::DestroyInstance(const void* key)
{
    // Gone at once, not on the next loop turn.
    QWidget* table = Instances().Release(key);
    // Release hands back the registered widget, or null when the key has none; deleting null does
    // nothing, and the result tells whether one existed.
    delete table;
    return table != nullptr;
}

// A nonzero modal flag makes Finish close through the base dialog even when the dialog is shown
// modeless.
CDlgSubsystemSensorTable::CDlgSubsystemSensorTable(int modal, QWidget* parent) : CZuDialog(parent, IDD), m_bModal(modal)
{
    setObjectName(QStringLiteral("DlgSubsystemSensorTable"));
    setWindowTitle(QStringLiteral("Subsystem Sensor Table"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("Control%1").arg(IDC_CHANNEL));
    m_combo->setMinimumWidth(140);
    // One name column plus kBundleColumns bundle columns; FillList adds more when a subsystem has
    // more bundles.
    m_list = new QTableWidget(0, 1 + kBundleColumns, this);
    m_list->setObjectName(QStringLiteral("Control%1").arg(IDC_SUBSYSTEMS));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->setVisible(false);
    m_list->setMinimumHeight(140);
    m_grid = new CFlexGridEx(this);
    m_grid->setObjectName(QStringLiteral("Control%1").arg(IDC_GRID));
    m_grid->SetEditFlags(0);
    m_grid->setMinimumHeight(120);
    auto* comboRow = new QHBoxLayout;
    comboRow->addWidget(new QLabel(tr("Channel:"), this));
    comboRow->addWidget(m_combo);
    comboRow->addStretch(1);
    auto* buttons = CDialogButtons::OkCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(comboRow);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buttons);
    setMinimumSize(620, 440);

    connect(m_list, &QTableWidget::cellClicked, this, [this](int row, int) { SelectSubsystem(row); });
    // A double-click first selects the row, so the picker opens for that subsystem.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        SelectSubsystem(row);
        OnSelectBundle();
    });
    // FillGrid blocks the selection model while rebuilding, so this fires only for cell changes
    // made afterwards.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { OnGridCell(m_grid->GetRow(), m_grid->GetCol()); });
    // activated fires only on a user choice, so the entries added in OnGridCell do not write a
    // channel.
    connect(m_combo, qOverload<int>(&QComboBox::activated), this, &CDlgSubsystemSensorTable::OnChannelChosen);
}

CDlgSubsystemSensorTable::~CDlgSubsystemSensorTable() = default;

bool CDlgSubsystemSensorTable::OnInitDialog()
{
    CWaitCursor wait;
    QStringList headers{QStringLiteral("Subsystem")};
    for (int i = 1; i <= kBundleColumns; ++i)
        headers << QStringLiteral("Bundle %1").arg(i);
    m_list->setHorizontalHeaderLabels(headers);
    m_list->setColumnWidth(0, 150);
    for (int i = 1; i <= kBundleColumns; ++i)
        m_list->setColumnWidth(i, 70);
    m_table = std::make_unique<CSubsystemSensorTable>(m_data.sensors, m_data.systemChannels);
    // In the read-only case Build, FillList and FillGrid are skipped, so list and grid stay empty
    // and disabled, and OnOK also returns early on m_readOnly.
    if (!EnsureQMXConnection(m_data.project, 0, 0, this)) {
        // Without the units the table can only be looked at.
        m_readOnly = true;
        m_list->setEnabled(false);
        m_combo->setEnabled(false);
        m_grid->setEnabled(false);
        if (auto* box = findChild<QDialogButtonBox*>())
            box->button(QDialogButtonBox::Ok)->setEnabled(false);
        return true;
    }
    std::vector<std::string> missing;
    // Build reports the sensor ids it could not find; each is shown in its own message after the
    // watch is set up.
    m_table->Build(m_data.subsystems, &missing);
    WatchTable();
    for (const std::string& id : missing)
        AfxMessageBox(Format("Sensor not found.\n\nSensor ID: %s", id.c_str()), MB_OK | MB_ICONEXCLAMATION);
    m_nSelected = 0;
    FillList();
    FillGrid();
    return true;
}

void CDlgSubsystemSensorTable::WatchTable()
{
    // The table shows and checks the sensor list's sensors and bundles themselves: when one of
    // them is deleted (in the sensor window, by an import, with the project), the table closes.
    CWindowDataWatch* watch = CWindowDataWatch::Of(this);
    // Clearing first makes the watch match the table after bundles or channels change; the sensor
    // project is watched along with each point's sensor and each bundle.
    watch->Clear();
    CWindowDataWatch::Watch(this, m_table->GetSensorProject());
    for (int i = 0; i < m_table->GetCount(); ++i) {
        const CSSData& ss = m_table->Get(i);
        for (const CLPData& lp : ss.lps)
            CWindowDataWatch::Watch(this, lp.sensor);
        for (const CBundleData& b : ss.bundles)
            CWindowDataWatch::Watch(this, b.bundle);
    }
}

std::unique_ptr<CSensorGroup> CDlgSubsystemSensorTable::LookupSubsystem(const std::string& name) const
{
    return m_table ? m_table->LookupSubsystem(name) : nullptr;
}

void CDlgSubsystemSensorTable::FillList()
{
    if (!m_table)
        return;
    // Column c holds bundle c - 1, so columns up to index most are needed; e.g. if the widest
    // subsystem has two bundles more than kBundleColumns, two columns are added. Columns are never
    // removed, so they stay after bundles go.
    size_t most = kBundleColumns;
    for (int i = 0; i < m_table->GetCount(); ++i)
        most = std::max(most, m_table->Get(i).bundles.size());
    // More bundles than columns: further columns named by their index.
    for (int c = m_list->columnCount(); c <= static_cast<int>(most); ++c) {
        m_list->insertColumn(c);
        m_list->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromStdString(Format("BLIX %d", c))));
        m_list->setColumnWidth(c, 70);
    }
    m_list->setRowCount(m_table->GetCount());
    for (int r = 0; r < m_table->GetCount(); ++r) {
        const CSSData& ss = m_table->Get(r);
        m_list->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(ss.name)));
        for (int c = 1; c < m_list->columnCount(); ++c) {
            const size_t b = static_cast<size_t>(c - 1);
            // Cells beyond a subsystem's bundles, or for a null bundle, are blank.
            const QString text = b < ss.bundles.size() && ss.bundles[b].bundle
                                     ? QString::fromStdString(ss.bundles[b].bundle->GetBundleName())
                                     : QString();
            m_list->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    // Reselects the remembered subsystem after the rows are rebuilt.
    if (m_nSelected >= 0 && m_nSelected < m_list->rowCount())
        m_list->selectRow(m_nSelected);
}

void CDlgSubsystemSensorTable::FillGrid()
{
    // No table or an out-of-range selection gives null, and the grid shows only its headers.
    const CSSData* ss =
        m_table && m_nSelected >= 0 && m_nSelected < m_table->GetCount() ? &m_table->Get(m_nSelected) : nullptr;
    const int lps = ss ? static_cast<int>(ss->lps.size()) : 0;
    // Blocks the selection signals so resizing and clearing do not call OnGridCell.
    QSignalBlocker block(m_grid->selectionModel());
    m_grid->SetRows(4);
    // At least two columns, so a subsystem without points still shows one blank column; e.g. 3
    // local points give 4 columns.
    m_grid->SetCols(std::max(2, lps + 1));
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    m_grid->Clear();
    m_grid->SetColWidth(0, kNameColumnWidth);
    m_grid->SetTextMatrix(0, 0, "Subsystem");
    for (int c = 1; c < m_grid->GetCols(); ++c)
        m_grid->SetColWidth(c, kLpColumnWidth);
    for (int i = 0; i < lps; ++i) {
        const CLPData& lp = ss->lps[static_cast<size_t>(i)];
        // Row 0 holds "LP#n", row 1 the channel, row 2 the sensor id and row 3 the serial; only
        // row 1 reacts in OnGridCell.
        m_grid->SetTextMatrix(0, i + 1, Format("LP#%d", i + 1));
        m_grid->SetTextMatrix(1, i + 1, lp.channel ? lp.channel->GetDisplayText() : std::string());
        m_grid->SetTextMatrix(2, i + 1, lp.sensor ? lp.sensor->GetID() : std::string());
        m_grid->SetTextMatrix(3, i + 1, lp.sensor ? lp.sensor->GetSerialNumber() : std::string());
    }
    // The fixed column repeats the subsystem name in rows 1 to 3, or stays blank without a
    // selection.
    for (int r = 1; r <= 3; ++r)
        m_grid->SetTextMatrix(r, 0, ss ? ss->name : std::string());
}

void CDlgSubsystemSensorTable::SelectSubsystem(int index)
{
    if (!m_table || index < 0 || index >= m_table->GetCount())
        return;
    m_nSelected = index;
    // Clearing the combo and m_comboLp keeps a later choice from going to a local point of the
    // previous subsystem.
    m_combo->clear();
    m_comboLp = -1;
    FillGrid();
}

void CDlgSubsystemSensorTable::OnSelectBundle()
{
    // Read-only mode or no valid selection opens no picker.
    if (!m_table || m_readOnly || m_nSelected < 0 || m_nSelected >= m_table->GetCount())
        return;
    CSSData& ss = m_table->Get(m_nSelected);
    CDlgSelectBundle dialog(this);
    // Candidates are offered only when the subsystem has an inventory; its current bundles come
    // preselected, and cancelling leaves the table untouched.
    if (ss.inventory)
        for (CSensorBundle* bundle : m_table->CandidateBundles(*ss.inventory))
            dialog.AddCandidate(bundle);
    for (const CBundleData& b : ss.bundles)
        dialog.AddSelected(b.bundle);
    if (dialog.DoModal() != IDOK)
        return;
    // A new bundle set can change the local points, so the watch is renewed, the combo reset and
    // both views refilled.
    m_table->SetBundles(m_nSelected, dialog.GetSelected());
    WatchTable();
    m_combo->clear();
    m_comboLp = -1;
    FillList();
    FillGrid();
}

void CDlgSubsystemSensorTable::OnGridCell(int row, int col)
{
    m_combo->clear();
    m_comboLp = -1;
    // Only the channel row, right of the fixed column, offers choices; any other cell leaves the
    // combo empty. Column c maps to local point c - 1.
    if (!m_table || row != 1 || col < 1 || m_nSelected < 0 || m_nSelected >= m_table->GetCount())
        return;
    const int lp = col - 1;
    // Rejects the blank column shown for a subsystem without points.
    if (lp >= static_cast<int>(m_table->Get(m_nSelected).lps.size()))
        return;
    int current = -1;
    for (const auto& choice : m_table->ChannelChoices(m_nSelected, lp, &current))
        m_combo->addItem(QString::fromStdString(choice.label), choice.data);
    // ChannelChoices reports the current entry; -1 leaves the combo without a current item. Each
    // item's data is the value handed to ChooseChannel.
    m_combo->setCurrentIndex(current);
    m_comboLp = lp;
}

void CDlgSubsystemSensorTable::OnChannelChosen(int entry)
{
    if (!m_table || m_comboLp < 0 || entry < 0 || entry >= m_combo->count())
        return;
    // Only a change reported by ChooseChannel renews the watch and refills the grid; the list
    // shows bundles only and is not refilled.
    if (m_table->ChooseChannel(m_nSelected, m_comboLp, m_combo->itemData(entry).toInt())) {
        WatchTable();
        FillGrid();
    }
}

void CDlgSubsystemSensorTable::OnOK()
{
    if (!m_table || m_readOnly)
        return;
    CSubsystemSensorTable::CFinding finding;
    // On a failed check the finding's message id and text are shown and the dialog stays open.
    if (!m_table->Validate(finding)) {
        PromptMessageBox(finding.messageId, finding.text, std::string(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Finish(1);
}

void CDlgSubsystemSensorTable::OnCancel()
{
    Finish(2);
}

void CDlgSubsystemSensorTable::Finish(int code)
{
    // Code 1 is OK, any other value cancel. A modal dialog or one shown modally closes through the
    // base; a modeless one is hidden, its onClosed callback gets the code, and then the window is
    // destroyed.
    if (m_bModal || !IsModeless()) {
        code == 1 ? CZuDialog::OnOK() : CZuDialog::OnCancel();
        return;
    }
    hide();
    if (onClosed)
        onClosed(code);
    DestroyWindow();
}

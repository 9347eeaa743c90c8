/*
 * Edits the input gain of each acquisition channel, by hand or by a trial run that picks gains
 * from measured levels. A gain table built in OnInitDialog from the project and the units holds
 * one row per channel; the list shows the rows whose channel is in the units' channel inventory,
 * each item keeping its table row index as user data, and hand changes go to both the table and
 * the list text. Adjust starts a run through the run manager with this dialog as its support:
 * CanStart prepares the trial, OnDataReady chooses gains from it, and the run's window messages
 * reach OnMessage through a queued message target. OK applies the table to the project and units.
 */
#include "acquisition/ui/DlgQmxGainSetting.h"

#include "acquisition/DAQ.h"
#include "acquisition/MultiQMXInterface.h"
#include "acquisition/ui/EnsureQMXConnection.h"
#include "acquisition/ui/FormProgress.h"
#include "common/ProjectLookups.h"
#include "experiments/DaqProjectAccess.h"
#include "experiments/ExpProject.h"
#include "platform/base/Format.h"
#include "platform/elements/MElement.h"
#include "platform/win/Messages.h"
#include "platform/win/PromptService.h"
#include "platform/win/QueuedMessageTarget.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/ui/DialogButtons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Status text of the progress form while gains are chosen from the trial data.
constexpr const char* kAdjusting = "<< Adjusting Gain... >>";

// %g gives the shortest form, e.g. 10.0f shows as "10" and 0.5f as "0.5"; combo and list use this
// same text, which lets OnListClick find a gain by its text.
QString GainText(float gain)
{
    return QString::fromStdString(Format("%g", static_cast<double>(gain)));
}

IProjectLookups* LookupsOf(CExpProject* project)
{
    // A null project gives null lookups; otherwise the project's DAQ project is passed as an
    // element to find its owner.
    return project ? IProjectLookups::FindOwner(dynamic_cast<CMElement*>(project->GetDAQProject())) : nullptr;
}
} // namespace

CDlgQmxGainSetting::CDlgQmxGainSetting(CExpProject* project, QWidget* parent)
    : CZuDialog(parent, 4090), m_project(project)
{
    setObjectName(QStringLiteral("DlgQmxGainSetting"));
    setWindowTitle(QStringLiteral("Gain Setting"));
    // Messages posted to the target are handed to OnMessage; the dialog owns the target, and the
    // destructor detaches it from the interface before it goes.
    m_target = std::make_unique<CQueuedMessageTarget>(
        [this](uint32_t msg, uintptr_t wParam, intptr_t lParam) { return OnMessage(msg, wParam, lParam); });

    m_list = new QTableWidget(0, 4, this);
    m_list->setObjectName(QStringLiteral("List3159"));
    m_list->setHorizontalHeaderLabels(
        {QStringLiteral("Ch"), QStringLiteral("BLIX"), QStringLiteral("Subsystem"), QStringLiteral("Gain")});
    for (int c = 0; c < 4; ++c)
        m_list->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    // Minimum width is the columns' sum plus 24: 44 + 90 + 240 + 70 = 444, so 468 pixels.
    const int widths[] = {44, 90, 240, 70};
    int total = 0;
    for (int c = 0; c < 4; ++c) {
        m_list->setColumnWidth(c, widths[c]);
        total += widths[c];
    }
    m_list->setMinimumSize(total + 24, 260);

    m_gainCombo = new QComboBox(this);
    m_gainCombo->setObjectName(QStringLiteral("Combo3099"));
    // Entries follow the order of kGains, so a combo index is an index into kGains, as
    // OnSelectGain relies on.
    for (float g : CGainTable::kGains)
        m_gainCombo->addItem(GainText(g));
    m_gainCombo->setMinimumWidth(90);
    m_readBackButton = new QPushButton(QStringLiteral("Read Back"), this);
    m_readBackButton->setObjectName(QStringLiteral("Button3012"));
    m_levelEdit = new QLineEdit(this);
    m_levelEdit->setObjectName(QStringLiteral("Edit3115"));
    m_durationEdit = new QLineEdit(this);
    m_durationEdit->setObjectName(QStringLiteral("Edit3107"));
    for (QLineEdit* e : {m_levelEdit, m_durationEdit}) {
        e->setAlignment(Qt::AlignRight);
        e->setMinimumWidth(80);
    }
    m_adjustButton = new QPushButton(QStringLiteral("Adjust"), this);
    m_adjustButton->setObjectName(QStringLiteral("Button3009"));
    for (QPushButton* b : {m_readBackButton, m_adjustButton})
        b->setAutoDefault(false);

    auto* manual = new QGroupBox(QStringLiteral("Gain of the selected channels"), this);
    auto* m = new QFormLayout(manual);
    m->addRow(QStringLiteral("Gain:"), m_gainCombo);
    m->addRow(m_readBackButton);
    auto* automatic = new QGroupBox(QStringLiteral("Automatic adjustment"), this);
    auto* a = new QFormLayout(automatic);
    a->addRow(QStringLiteral("Level [%]:"), m_levelEdit);
    a->addRow(QStringLiteral("Duration [s]:"), m_durationEdit);
    a->addRow(m_adjustButton);
    auto* side = new QVBoxLayout;
    side->addWidget(manual);
    side->addWidget(automatic);
    side->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_list, 1);
    body->addLayout(side);
    auto* buttons = CDialogButtons::OkCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);

    connect(m_readBackButton, &QPushButton::clicked, this, &CDlgQmxGainSetting::OnReadBack);
    connect(m_adjustButton, &QPushButton::clicked, this, &CDlgQmxGainSetting::OnAdjust);
    // activated fires only on a user choice, so OnListClick setting the current index does not
    // write a gain back.
    connect(m_gainCombo, &QComboBox::activated, this, &CDlgQmxGainSetting::OnSelectGain);
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &CDlgQmxGainSetting::OnListClick);
}

CDlgQmxGainSetting::~CDlgQmxGainSetting()
{
    // A run still going when the dialog is destroyed is aborted, but only while the DAQ exists;
    // the notify window is then cleared so the interface no longer points at the target being
    // destroyed.
    if (m_manager.IsRunning() && CDAQ::Exists())
        m_manager.OnDAQAbort();
    ReleaseNotifyWindow();
    CFormProgress::DestroyInstance();
}

CMultiQMXInterface* CDlgQmxGainSetting::Units() const
{
    // Fetched from the global DAQ each time rather than stored, so every caller must handle null.
    return CDAQ::GetMultiInterface();
}

void CDlgQmxGainSetting::ReleaseNotifyWindow()
{
    // Clears the interface's notify window only if this dialog set it and the DAQ still exists;
    // the flag is reset either way, so a second call does nothing.
    if (m_notifying && CDAQ::Exists()) {
        if (CMultiQMXInterface* daq = Units())
            daq->SetNotifyWindow(nullptr, 0, 0, 0);
    }
    m_notifying = false;
}

bool CDlgQmxGainSetting::OnInitDialog()
{
    // Without a project or units the table is not built, and FillList shows whatever it holds.
    if (m_project) {
        if (CMultiQMXInterface* daq = Units())
            m_table.Build(*m_project, *daq);
    }
    FillList();
    return CZuDialog::OnInitDialog();
}

void CDlgQmxGainSetting::FillList()
{
    m_list->clearContents();
    m_list->setRowCount(0);
    CMultiQMXInterface* daq = Units();
    if (!daq)
        return;
    const CQmxBlixChInfoList& inventory = daq->GetChannelManager().GetBlixChInfoList();
    // Rows whose channel is missing from the inventory are skipped, so list rows and table rows
    // can differ; that is why each item stores its table index.
    for (int r = 0; r < m_table.GetCount(); ++r) {
        const tagGAININFO& row = m_table.Rows()[static_cast<size_t>(r)];
        const int at = inventory.FindByChannelNumber(row.channel);
        if (at < 0)
            continue;
        const CQmxBlixChInfo& ch = inventory[at];
        // Pulse rows show a fixed translated text; the others show the excitation name of the
        // row's group and the 1-based local point, e.g. item 0 as "LP#1".
        const std::string subsystem =
            row.pulse
                ? TranslateText("** Pulse Signal **") // a cell text: the window's translator passes it by
                : Format("%s - LP#%d", m_project ? m_project->GetExcitationName(row.group).c_str() : "", row.item + 1);
        // The channel is shown 1-based; the BLIX column joins the unit serial and the unit channel
        // number.
        const QString texts[] = {
            QString::fromStdString(Format("%d", row.channel + 1)),
            QString::fromStdString(Format("%s-%1d", ch.GetBlixSerial().c_str(), static_cast<int>(ch.GetUnitChannel()))),
            QString::fromStdString(subsystem), GainText(row.gain)};
        const int line = m_list->rowCount();
        m_list->insertRow(line);
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // Every cell of a row carries the table index r; OnSelectGain and OnListClick read it
            // from column 0.
            item->setData(Qt::UserRole, r);
            m_list->setItem(line, c, item);
        }
    }
}

// Loading fills the edits from the members. Saving takes the level as any float and the duration
// as an integer from kMinDuration to kMaxDuration; on failure it shows a message, focuses the
// offending edit and leaves both members unchanged, as they are written only after both checks
// pass.
bool CDlgQmxGainSetting::DoDataExchange(bool saveAndValidate)
{
    if (!saveAndValidate) {
        m_levelEdit->setText(QString::fromStdString(Format("%g", static_cast<double>(m_fLevel))));
        m_durationEdit->setText(QString::number(m_nDuration));
        return true;
    }
    bool ok = false;
    const float level = m_levelEdit->text().trimmed().toFloat(&ok);
    if (!ok) {
        AfxMessageBox("Please enter a number.", MB_OK | MB_ICONEXCLAMATION);
        m_levelEdit->setFocus();
        return false;
    }
    const int duration = m_durationEdit->text().trimmed().toInt(&ok);
    if (!ok || duration < kMinDuration || duration > kMaxDuration) {
        AfxMessageBox(Format("Please enter an integer between %d and %d.", kMinDuration, kMaxDuration),
                      MB_OK | MB_ICONEXCLAMATION);
        m_durationEdit->setFocus();
        return false;
    }
    m_fLevel = level;
    m_nDuration = duration;
    return true;
}

void CDlgQmxGainSetting::OnReadBack()
{
    // Refreshes the table's gains from the units; the list is redrawn even when there are no
    // units.
    if (CMultiQMXInterface* daq = Units())
        m_table.ReadBack(*daq);
    FillList();
}

void CDlgQmxGainSetting::OnSelectGain(int index)
{
    // Only combo indexes 0 to 2 are taken; any other index changes nothing.
    if (index < 0 || index >= 3)
        return;
    const float gain = CGainTable::kGains[index];
    // The gain goes to every selected row with a valid table index; only the gain column text is
    // updated, without a full refill.
    for (const QModelIndex& selected : m_list->selectionModel()->selectedRows()) {
        QTableWidgetItem* item = m_list->item(selected.row(), 0);
        const int r = item ? item->data(Qt::UserRole).toInt() : -1;
        if (r < 0 || r >= m_table.GetCount())
            continue;
        m_table.Rows()[static_cast<size_t>(r)].gain = gain;
        if (QTableWidgetItem* text = m_list->item(selected.row(), 3))
            text->setText(GainText(gain));
    }
}

void CDlgQmxGainSetting::OnListClick()
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // The topmost selected row decides the combo, e.g. with rows 4 and 2 selected it shows row 2's
    // gain; a gain whose text is not among the entries leaves the combo unchanged.
    int first = rows.front().row();
    for (const QModelIndex& i : rows)
        first = std::min(first, i.row());
    QTableWidgetItem* item = m_list->item(first, 0);
    const int r = item ? item->data(Qt::UserRole).toInt() : -1;
    if (r < 0 || r >= m_table.GetCount())
        return;
    const int at = m_gainCombo->findText(GainText(m_table.Rows()[static_cast<size_t>(r)].gain));
    if (at >= 0)
        m_gainCombo->setCurrentIndex(at);
}

void CDlgQmxGainSetting::OnAdjust()
{
    // Invalid level or duration stops here; every row is then marked for adjustment, and the
    // connection is checked both before and after the channel ranges are resized, before the run
    // is set up.
    if (!UpdateData(true))
        return;
    m_table.SetAdjustAll();
    IProjectLookups* lookups = LookupsOf(m_project);
    if (!EnsureQMXConnection(lookups, 0, 0, this))
        return;
    if (m_project)
        m_project->ResizeChannelRanges();
    if (!EnsureQMXConnection(lookups, 0, 0, this))
        return;
    CMultiQMXInterface* daq = Units();
    if (!daq)
        return;
    m_manager.SetSupport(this);
    m_manager.SetFeedback(&m_runFeedback);
    daq->SetDuration(static_cast<float>(m_nDuration));
    // The notify window and flag are set before Start so the started message reaches this dialog;
    // if Start fails they are released again so the interface holds no pointer to the target.
    daq->SetNotifyWindow(m_target.get(), WM_ZU_DAQ_STARTED, WM_ZU_DAQ_STOPPED, WM_ZU_DAQ_COMPLETE);
    m_notifying = true;
    if (!m_manager.Start()) {
        ReleaseNotifyWindow();
        AfxMessageBox(IDS_RUN_NOT_STARTED, MB_OK | MB_ICONEXCLAMATION);
    }
}

int CDlgQmxGainSetting::CanStart()
{
    // Prepares the units for the trial and returns 1 on every path, so starting is never refused
    // here.
    if (CMultiQMXInterface* daq = Units())
        m_table.PrepareTrial(*daq);
    return 1;
}

int CDlgQmxGainSetting::OnDataReady()
{
    CFormProgress* form = CFormProgress::GetInstance();
    // Without a progress form no gains are chosen and the trial data is left as it is.
    if (!form)
        return 1;
    form->SetStatusText(kAdjusting);
    // Repainting forces the status text to show before the blocking choice below.
    form->repaint();
    CMultiQMXInterface* daq = Units();
    if (daq) {
        const int count = daq->GetFirstUnitValue();
        // Re-reads the fields; if the level is invalid its message shows and the previous m_fLevel
        // is used.
        UpdateData(true);
        m_table.ChooseFromTrial(*daq, count, m_fLevel);
        FillList();
    }
    CFormProgress::DestroyInstance();
    return 1;
}

intptr_t CDlgQmxGainSetting::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    switch (msg) {
    case WM_ZU_DAQ_STARTED:
        // An existing form is shown again; otherwise a new one is created with its stop button
        // hidden, so the trial cannot be stopped from the form.
        if (CFormProgress* form = CFormProgress::GetInstance()) {
            form->showNormal();
        } else if (CFormProgress* created = CFormProgress::CreateInstance(this, m_target.get(), Units())) {
            created->Create();
            if (QPushButton* hidden = created->StopButton())
                hidden->hide();
        }
        return 0;
    case WM_ZU_DAQ_STOPPED:
        return 0;
    case WM_ZU_DAQ_STOP:
        return m_manager.Stop();
    case WM_ZU_DAQ_COMPLETE: {
        // After the manager handles completion the notify window is released, so later messages
        // from the interface no longer come here.
        const intptr_t r = m_manager.OnDAQComplete();
        ReleaseNotifyWindow();
        return r;
    }
    case WM_ZU_DAQ_RECORD_START:
    case WM_ZU_SAMPLING_START:
        return m_manager.OnRecordStart();
    case WM_ZU_DAQ_RECORD_END:
        return m_manager.OnRecordEnd();
    case WM_ZU_SAMPLING_STOP:
        return m_manager.OnTriggerReset();
    case WM_ZU_SAMPLING_CLOSED:
        return m_manager.OnDAQAbort();
    case WM_ZU_DAQ_TRANSFER_BEGIN:
    case WM_ZU_DAQ_TRANSFER_DONE: {
        intptr_t r = 0;
        m_manager.RouteMessage(msg, wParam, lParam, &r);
        return r;
    }
    case WM_ZU_SAMPLING_ENDED:
    case WM_ZU_SAMPLING_DESTROY:
        // Ended and destroy messages are passed on synchronously to the progress form's own
        // target; 0 when there is no form.
        if (CFormProgress* form = CFormProgress::GetInstance())
            return form->Target()->SendMessage(msg, wParam, lParam);
        return 0;
    default:
        return 0;
    }
}

void CDlgQmxGainSetting::OnOK()
{
    // Invalid fields keep the dialog open; the table is applied only when both project and units
    // exist, yet the dialog closes with IDOK either way.
    if (!UpdateData(true))
        return;
    CMultiQMXInterface* daq = Units();
    if (m_project && daq)
        m_table.Apply(*m_project, *daq);
    EndDialog(IDOK);
}

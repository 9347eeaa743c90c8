/*
 * Builds and drives the unit-connection dialog: a two-column table of units (1-based number,
 * address), an address field, and side buttons whose clicks are routed by control id to the On
 * handlers. Every handler that connects, disconnects, initialises or moves units calls
 * RefusedWhileMeasuring first, and connect and initialise also ask for confirmation. After a
 * change that alters the unit list, the table is rebuilt from the interface with Refill, so its
 * rows mirror the interface's unit order. OnInitDialog loads the address field from the profile
 * and fills the table.
 */
#include "acquisition/ui/DlgQMXConnection.h"

#include "acquisition/MultiQMXInterface.h"
#include "acquisition/ui/DlgBlixStatus.h"
#include "acquisition/ui/DlgConnectWaiting.h"
#include "platform/base/Format.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/WaitCursor.h"
#include "platform/win/ZuRegOptions.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

CDlgQMXConnection::CDlgQMXConnection(CMultiQMXInterface* units, QWidget* parent)
    : CZuDialog(parent, 4098), m_units(units)
{
    setObjectName(QStringLiteral("DlgQMXConnection"));
    setWindowTitle(QStringLiteral("QMX Connection"));

    m_list = new QTableWidget(0, 2, this);
    m_list->setObjectName(QStringLiteral("Units3163"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("IP Address")});
    m_list->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->setColumnWidth(0, 40);
    m_list->setColumnWidth(1, 150);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMinimumSize(220, 160);

    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("Address"));
    m_address->setPlaceholderText(QStringLiteral("IP address of the unit"));

    auto* side = new QVBoxLayout;
    AddButton(QStringLiteral("Connect"), 2001);
    AddButton(QStringLiteral("Disconnect"), 2002);
    AddButton(QStringLiteral("Initialize"), 2004);
    AddButton(QStringLiteral("Status..."), 2003);
    // The arrow buttons carry icons instead of text, with a tooltip naming the move; they are kept
    // in members so they can be laid out in their own row below the others.
    m_moveUp = AddButton(QString(), 3020);
    m_moveUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_moveUp->setToolTip(QStringLiteral("Move up"));
    m_moveDown = AddButton(QString(), 3019);
    m_moveDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_moveDown->setToolTip(QStringLiteral("Move down"));
    // Button finds each button by the object name AddButton gave it, so these ids must match the
    // ones passed to AddButton above; the list order sets the top-to-bottom order Connect,
    // Disconnect, Initialize, Status.
    for (int id : {2001, 2002, 2004, 2003})
        side->addWidget(Button(id));
    auto* moves = new QHBoxLayout;
    moves->addWidget(m_moveUp);
    moves->addWidget(m_moveDown);
    side->addLayout(moves);
    side->addStretch(1);

    auto* addressRow = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Address:"), this);
    label->setBuddy(m_address);
    addressRow->addWidget(label);
    addressRow->addWidget(m_address, 1);

    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addLayout(addressRow, 0, 0);
    grid->addWidget(m_list, 1, 0);
    grid->addLayout(side, 1, 1);
    grid->addWidget(close, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);
    resize(440, 300);
}

// Names the button "Button<id>", which is how Button looks it up, and connects its click to the
// handler chosen by id; an id without a case yields a button that does nothing. Auto-default is
// off, so a focused button does not become the one Enter presses.
QPushButton* CDlgQMXConnection::AddButton(const QString& text, int id)
{
    auto* b = new QPushButton(text, this);
    b->setObjectName(QStringLiteral("Button%1").arg(id));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, id] {
        switch (id) {
        case 2001:
            OnConnect();
            break;
        case 2002:
            OnDisconnect();
            break;
        case 2003:
            OnStatus();
            break;
        case 2004:
            OnInitialize();
            break;
        case 3020:
            OnMoveUp();
            break;
        case 3019:
            OnMoveDown();
            break;
        default:
            break;
        }
    });
    return b;
}

QPushButton* CDlgQMXConnection::Button(int id) const
{
    // Null when no child carries that name, e.g. for an id never passed to AddButton.
    return findChild<QPushButton*>(QStringLiteral("Button%1").arg(id));
}

bool CDlgQMXConnection::OnInitDialog()
{
    // The last address stored by OnConnect is offered again; the default text applies only when
    // the profile holds none.
    m_address->setText(QString::fromStdString(GetProfileString("QMX", "IP", "0.0.0.0")));
    Refill();
    return true;
}

int CDlgQMXConnection::SelectedRow() const
{
    // selectedRows may come in any order, so the smallest row is kept; with single selection this
    // is simply the selected row.
    const auto rows = m_list->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& i : rows) {
        if (first < 0 || i.row() < first)
            first = i.row();
    }
    return first;
}

void CDlgQMXConnection::Refill()
{
    // Clearing first means a null interface leaves an empty table rather than stale rows.
    m_list->setRowCount(0);
    if (!m_units)
        return;
    const int n = m_units->GetUnitCount();
    m_list->setRowCount(n);
    for (int i = 0; i < n; ++i) {
        // Column 0 shows the 1-based number, e.g. "3" for index 2, and keeps the 0-based index as
        // user data.
        auto* number = new QTableWidgetItem(QString::fromStdString(Format("%d", i + 1)));
        number->setData(Qt::UserRole, i);
        m_list->setItem(i, 0, number);
        m_list->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(m_units->GetUnit(i)->GetAddress())));
    }
}

bool CDlgQMXConnection::Confirm()
{
    // Only OK counts as consent; Cancel or closing the box stops the action.
    return AfxMessageBox(IDS_CONNECT_HARDWARE, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

bool CDlgQMXConnection::RefusedWhileMeasuring(CMultiQMXInterface* units, uint32_t message)
{
    // A unit connected, disconnected, moved or initialised ends the interface's run under the
    // window that measures, which is told nothing and samples on.
    if (!units || units->GetUnitCount() == 0 || units->GetState() != 0)
        return false;
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return true;
}

void CDlgQMXConnection::OnConnect()
{
    // The measuring check comes before the confirmation, so the user is not asked to confirm
    // something that is then refused.
    if (!m_units || RefusedWhileMeasuring(m_units) || !Confirm())
        return;
    // The new unit connects to the address of the field.
    const std::string address = m_address->text().trimmed().toStdString();
    if (!address.empty())
        WriteProfileString("QMX", "IP", address);
    // The wait cursor and waiting window cover the blocking AddUnit call; the window is hidden as
    // soon as it returns, before any message box.
    CWaitCursor wait;
    CDlgConnectWaiting waiting;
    waiting.ShowNow();
    const int added = m_units->AddUnit();
    waiting.hide();
    // Zero from AddUnit counts as failure; the table is then left unchanged.
    if (added)
        Refill();
    else
        AfxMessageBox(IDS_SETUP_FAILED);
}

void CDlgQMXConnection::OnDisconnect()
{
    const int row = SelectedRow();
    // With no selected row nothing happens and no message is shown; the selected row's index is
    // the unit index, since Refill numbers rows in interface order.
    if (!m_units || row < 0 || RefusedWhileMeasuring(m_units))
        return;
    // On failure the table is not refilled.
    if (m_units->RemoveUnit(row))
        Refill();
    else
        AfxMessageBox("Failed to disconnect to QMX.", MB_OK);
}

void CDlgQMXConnection::OnStatus()
{
    // Status is not refused during a run and is shown modally over this dialog.
    CDlgBlixStatus::CModal status(m_units, this);
    status.DoModal();
}

void CDlgQMXConnection::OnMoveUp()
{
    const int row = SelectedRow();
    // The top row cannot move up: for row 0, row - 1 is -1.
    if (!m_units || row < 0 || row - 1 < 0 || RefusedWhileMeasuring(m_units))
        return;
    m_units->SwapUnits(row, row - 1);
    Refill();
    // Refill removed all rows and with them the selection; reselecting the new position keeps the
    // moved unit selected, so repeated clicks keep moving it.
    m_list->selectRow(row - 1);
}

void CDlgQMXConnection::OnMoveDown()
{
    const int row = SelectedRow();
    // The bottom row cannot move down: with 3 units, row 2 gives 3 >= 3.
    if (!m_units || row < 0 || row + 1 >= m_units->GetUnitCount() || RefusedWhileMeasuring(m_units))
        return;
    m_units->SwapUnits(row, row + 1);
    Refill();
    m_list->selectRow(row + 1);
}

void CDlgQMXConnection::OnInitialize()
{
    // Initialising works on all units and needs no selection; the measuring check again precedes
    // the confirmation.
    if (!m_units || RefusedWhileMeasuring(m_units) || !Confirm())
        return;
    CWaitCursor wait;
    CDlgConnectWaiting waiting;
    waiting.ShowNow();
    const bool ok = m_units->Initialize();
    waiting.hide();
    // Only failure is reported; success shows nothing and the table is not refilled.
    if (!ok)
        AfxMessageBox(IDS_SETUP_FAILED);
}

/*
 * Implements the channel-plan editor: a dialog that copies a plan into m_work, shows it through a
 * CDAQPPChannelTable drawn into an embedded grid, and stores it into the project's plan list only
 * from Apply. Editors are kept by the CSingleInstance registry; ShowInstance and Open create one,
 * then SetMode and SetPlan must run in that order, because SetPlan reads m_mode to decide whether
 * the given plan becomes m_source. Every row command edits m_work, redraws grid rows and sets
 * m_changed, which OnClose turns into a store-or-discard question. Two file-level hooks, the
 * plan-list notifier and the derived-editor opener, are shared by every editor.
 */
#include "planning/ui/DlgDAQPPExpPlan.h"

#include "app/TALVOProject.h"
#include "planning/DAQPPChannelTable.h"
#include "planning/DAQPPExpPlanList.h"
#include "planning/SensorAssignment.h"
#include "planning/ui/DlgDAQPPChListOptions.h"
#include "planning/ui/DlgExpPlanAddSubsystem.h"
#include "planning/ui/DlgExpPlanMap.h"
#include "planning/ui/PlanDialogServices.h"
#include "platform/base/Format.h"
#include "platform/ui/EmbeddedGridWnd.h"
#include "platform/ui/WindowDataWatch.h"
#include "platform/ui/FlexGridModel.h"
#include "platform/ui/ZuDataTipCtrl.h"
#include "platform/win/Clipboard.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WaitCursor.h"
#include "uff/ExtUFDaqProject.h"
#include "platform/win/Messages.h"

#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Function-local static, so the hook exists before any editor does and is shared by all of them;
// empty until SetPlanListNotifier is called.
std::function<void(CDlgDAQPPExpPlan::PlanListNotice)>& ListNotifier()
{
    static std::function<void(CDlgDAQPPExpPlan::PlanListNotice)> notifier;
    return notifier;
}

// Shared opener of the second editor; while empty, OnHandOver does nothing and button 3278 stays
// disabled.
CDlgDAQPPExpPlan::DerivedEditorOpener& DerivedOpener()
{
    static CDlgDAQPPExpPlan::DerivedEditorOpener opener;
    return opener;
}

// Calls the notifier only when one is set, so notices sent with no plan list window open are
// dropped.
void TellPlanList(CDlgDAQPPExpPlan::PlanListNotice notice)
{
    if (ListNotifier())
        ListNotifier()(notice);
}

// Body and header colour of columns of type 1; kLocalColor serves types 11 and 12, and kHeadColor
// is the heading colour of every other column.
const QColor kGlobalColor(255, 160, 90);
const QColor kLocalColor(225, 225, 225);
const QColor kHeadColor(204, 255, 204);

// Minimum width by column type: 11 gives 100, 0, 1 and 12 give 50, any other type 70. BuildTable
// widens a column further when its heading needs more.
int ColumnWidth(int type)
{
    if (type == 11)
        return 100;
    return type == 0 || type == 1 || type == 12 ? 50 : 70;
}
} // namespace

// The factory lambda runs only when no editor is registered; WatchData runs before Create, while
// m_source is still null, so at first only the project is watched.
CDlgDAQPPExpPlan* CDlgDAQPPExpPlan::ShowInstance(CExtUFDaqProject* project, QWidget* parent)
{
    bool created = false;
    CDlgDAQPPExpPlan* editor = Instances().ShowFor(
        ProgramKey(),
        [&] {
            auto* made = new CDlgDAQPPExpPlan(project, parent);
            made->WatchData();
            made->Create();
            return made;
        },
        &created);
    // However the editor goes, the plan list updates its commands.
    if (created)
        Instances().OnLeave(ProgramKey(), [] { TellPlanList(editorClosed); });
    return editor;
}

CDlgDAQPPExpPlan* CDlgDAQPPExpPlan::Open(CExtUFDaqProject* project, int mode, CDAQPPExpPlan* plan, QWidget* parent)
{
    // Read before ShowInstance, which would register a new editor and make this test useless.
    const bool open = GetInstance() != nullptr;
    CDlgDAQPPExpPlan* editor = ShowInstance(project, parent);
    // An editor that was already open keeps its mode and plan; the arguments are dropped.
    if (!open) {
        editor->SetMode(mode);
        editor->SetPlan(plan);
    }
    return editor;
}

void CDlgDAQPPExpPlan::DestroyInstance()
{
    // A modal editor ends its loop first; ending it takes it out of the registry.
    if (CDlgDAQPPExpPlan* editor = GetInstance(); editor && !editor->IsModeless())
        editor->EndDialog(IDCANCEL);
    // Called with no editor registered, it still asks the registry to close, which then has
    // nothing to act on.
    Instances().Close(ProgramKey());
}

void CDlgDAQPPExpPlan::SetPlanListNotifier(std::function<void(PlanListNotice)> notifier)
{
    ListNotifier() = std::move(notifier);
}

bool CDlgDAQPPExpPlan::HasPlanListNotifier()
{
    return static_cast<bool>(ListNotifier());
}

bool CDlgDAQPPExpPlan::HasDerivedEditorOpener()
{
    return static_cast<bool>(DerivedOpener());
}

void CDlgDAQPPExpPlan::SetDerivedEditorOpener(DerivedEditorOpener opener)
{
    DerivedOpener() = std::move(opener);
    // The open editor's Hand Over button follows the new opener at once, and stays disabled in
    // view mode whatever the opener is.
    if (CDlgDAQPPExpPlan* open = GetInstance())
        if (QPushButton* b = open->Button(3278))
            b->setEnabled(DerivedOpener() && open->m_mode != modeView);
}

CDlgDAQPPExpPlan::CDlgDAQPPExpPlan(CExtUFDaqProject* project, QWidget* parent, int templateId)
    : CZuDialog(parent, templateId), m_project(project)
{
    setObjectName(QStringLiteral("DlgDAQPPExpPlan"));
    setWindowTitle(QStringLiteral("Channel Plan"));
    // The move tip follows the mouse over the whole dialog, not only over the table.
    setMouseTracking(true);
    // A project reporting a negative channel count is clamped to zero, giving a plan with no rows.
    const int channels = project ? project->GetPlanMaxChannel() : 0;
    m_work = std::make_unique<CDAQPPExpPlan>(std::max(0, channels));
    CDAQPPExpPlanList* list = GetPlanList();
    // Without a project there is no list to check against, so the plan keeps the name its
    // constructor gave it.
    if (list)
        m_work->SetName(list->MakeUniqueName(std::string()));
    m_name = m_work->GetName();
    // Without a project the table shows the default layout of a list of its own.
    static const CDAQPPExpPlanList fallback;
    // The table is built over *m_work; SetPlan assigns into that same object rather than replacing
    // the pointer, so the table keeps working on the shown plan.
    m_table = std::make_unique<CDAQPPChannelTable>(*m_work, list ? *list : fallback,
                                                   project ? project->MakeCellContext() : DAQPPCellContext());

    m_grid = new CEmbeddedGridWnd(this);
    m_grid->setObjectName(QStringLiteral("Grid3279"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setMinimumSize(480, 240);
    m_grid->horizontalHeader()->setFixedHeight(30);
    // Only the message id is used; OnGridMouse reads position and row from the cursor and the
    // grid.
    connect(m_grid, &CEmbeddedGridWnd::MouseNotify, this, [this](quint32 msg, quintptr, qintptr) { OnGridMouse(msg); });

    m_tip = new CZuDataTipCtrl(this);
    m_tip->SetOffset(10, -10);
    m_tip->SetHideOnKey(false);
    m_tip->SetTipFont(font());

    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("Name3137"));
    // The name field draws red text on a yellow base.
    QPalette red = m_nameEdit->palette();
    red.setColor(QPalette::Text, QColor(255, 0, 0));
    red.setColor(QPalette::Base, QColor(255, 255, 0));
    m_nameEdit->setPalette(red);
    m_nameEdit->setMinimumWidth(160);
    m_commentEdit = new QLineEdit(this);
    m_commentEdit->setObjectName(QStringLiteral("Comment3138"));

    // Each button's id chooses its slot in AddButton and the name Button looks it up by.
    auto* tools = new QHBoxLayout;
    tools->addWidget(AddButton(3005, QStringLiteral("Add Subsystem..."), -1, 0));
    tools->addWidget(AddButton(3031, QStringLiteral("Clear Subsystem"), -1, 0));
    tools->addSpacing(12);
    tools->addWidget(AddButton(3036, QString(), QStyle::SP_ArrowUp, IDS_TIP_MOVE_UP));
    tools->addWidget(AddButton(3032, QString(), QStyle::SP_ArrowDown, IDS_TIP_MOVE_DOWN));
    tools->addWidget(AddButton(3034, QStringLiteral("Move"), QStyle::SP_ArrowRight, IDS_TIP_MOVE));
    tools->addWidget(AddButton(3278, QStringLiteral("Hand Over"), QStyle::SP_ArrowForward, 0));
    tools->addSpacing(12);
    tools->addWidget(AddButton(57634, QStringLiteral("Copy"), QStyle::SP_FileIcon, IDS_TIP_COPY));
    tools->addWidget(AddButton(57637, QStringLiteral("Paste"), QStyle::SP_DialogOpenButton, IDS_TIP_PASTE));
    tools->addWidget(AddButton(3280, QStringLiteral("Columns..."), -1, 0));
    tools->addStretch(1);

    // Id 3008 falls to the default case in AddButton and is wired to OnClose.
    m_closeButton = AddButton(3008, QStringLiteral("Close"), -1, 0);

    auto* fields = new QGridLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Name:"), this);
    nameLabel->setObjectName(QStringLiteral("NameLabel"));
    auto* commentLabel = new QLabel(QStringLiteral("Comment:"), this);
    commentLabel->setObjectName(QStringLiteral("CommentLabel"));
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(m_nameEdit, 0, 1);
    fields->addWidget(commentLabel, 0, 2);
    fields->addWidget(m_commentEdit, 0, 3);
    fields->setColumnStretch(3, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(tools);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    resize(1000, 620);
}

CDlgDAQPPExpPlan::~CDlgDAQPPExpPlan() = default;

CDAQPPExpPlanList* CDlgDAQPPExpPlan::GetPlanList() const
{
    return m_project ? &m_project->GetExpPlans() : nullptr;
}

QPushButton* CDlgDAQPPExpPlan::AddButton(int id, const QString& text, int icon, uint32_t tipId)
{
    auto* button = CDlgExpPlanMap::CreateToolButton(this, id, text, icon, tipId);
    // Any id not listed, 3008 among them, gets OnClose, so a new button id needs its own case
    // here.
    void (CDlgDAQPPExpPlan::*slot)() = nullptr;
    switch (id) {
    case 3005:
        slot = &CDlgDAQPPExpPlan::OnAddSubsystem;
        break;
    case 3031:
        slot = &CDlgDAQPPExpPlan::OnClearSubsystem;
        break;
    case 3036:
        slot = &CDlgDAQPPExpPlan::OnMoveUp;
        break;
    case 3032:
        slot = &CDlgDAQPPExpPlan::OnMoveDown;
        break;
    case 3034:
        slot = &CDlgDAQPPExpPlan::OnMove;
        break;
    case 3278:
        slot = &CDlgDAQPPExpPlan::OnHandOver;
        break;
    case 57634:
        slot = &CDlgDAQPPExpPlan::OnCopy;
        break;
    case 57637:
        slot = &CDlgDAQPPExpPlan::OnPaste;
        break;
    case 3280:
        slot = &CDlgDAQPPExpPlan::OnChooseColumns;
        break;
    default:
        slot = &CDlgDAQPPExpPlan::OnClose;
        break;
    }
    connect(button, &QPushButton::clicked, this, slot);
    return button;
}

QPushButton* CDlgDAQPPExpPlan::Button(int id) const
{
    // Looks the button up by object name, so it returns null for an id no child button is named
    // with.
    return findChild<QPushButton*>(QStringLiteral("Button%1").arg(id));
}

bool CDlgDAQPPExpPlan::OnInitDialog()
{
    // The table is filled before the base initialisation runs, and the Hand Over button starts
    // enabled exactly when an opener is set.
    BuildTable();
    if (QPushButton* b = Button(3278))
        b->setEnabled(static_cast<bool>(DerivedOpener()));
    return CZuDialog::OnInitDialog();
}

bool CDlgDAQPPExpPlan::DoDataExchange(bool saveAndValidate)
{
    // true reads the two edits into m_name and m_comment; false writes those members back into the
    // edits.
    if (saveAndValidate) {
        m_name = m_nameEdit->text().toStdString();
        m_comment = m_commentEdit->text().toStdString();
    } else {
        m_nameEdit->setText(QString::fromStdString(m_name));
        m_commentEdit->setText(QString::fromStdString(m_comment));
    }
    return true;
}

void CDlgDAQPPExpPlan::SetMode(int mode)
{
    // Called first so the buttons and fields exist before the mode changes their text or state.
    EnsureInitialized();
    m_mode = mode;
    switch (mode) {
    // Placing the own subsystem counts as a change, so closing a new plan always asks whether to
    // store it; the Close text is left as it is.
    case modeNewOwn:
        PlaceOwnSubsystem();
        m_changed = true;
        break;
    case modeNew:
        m_closeButton->setText(QString::fromStdString(LoadString(IDS_SET)));
        m_changed = true;
        break;
    case modeEdit:
        m_closeButton->setText(QString::fromStdString(LoadString(IDS_APPLY)));
        m_changed = false;
        break;
    // View mode and any unknown mode value: name and editing commands are disabled, while Copy,
    // Columns and Close stay usable and the comment edit stays enabled.
    default:
        m_nameEdit->setEnabled(false);
        for (int id : {57637, 3005, 3031, 3036, 3032, 3034, 3278})
            if (QPushButton* b = Button(id))
                b->setEnabled(false);
        m_changed = false;
        break;
    }
    DrawAllRows();
}

void CDlgDAQPPExpPlan::PlaceOwnSubsystem()
{
    CTALVOProject* container = m_project ? m_project->GetOwner() : nullptr;
    const CSensorAssignment* assignment = container ? container->GetSensorAssignment() : nullptr;
    // Without a sensor assignment, a target subsystem name or a matching assignment row, nothing
    // is placed and nothing is reported.
    if (!assignment)
        return;
    const std::string own = container->GetTargetSubsystem();
    const int row = own.empty() ? -1 : assignment->FindRow(own);
    if (row < 0)
        return;
    // Only a failed placement is reported, with the subsystem's name in the message.
    if (!m_work->AssignSubsystem(*assignment, row))
        AfxFormatMessageBox(IDS_CANNOT_BE_PLACED, MB_OK | MB_ICONEXCLAMATION, own.c_str());
}

void CDlgDAQPPExpPlan::WatchData()
{
    // The editor works on the plans of the project it was opened on and on the plan it was given:
    // it closes when either goes, so it never stores into a plan that is no more.
    CWindowDataWatch* watch = CWindowDataWatch::Of(this);
    // Clear drops what was watched before, so after SetPlan a plan given earlier no longer closes
    // the editor.
    watch->Clear();
    CWindowDataWatch::Watch(this, m_project, m_source);
}

void CDlgDAQPPExpPlan::SetPlan(CDAQPPExpPlan* plan)
{
    EnsureInitialized();
    if (plan) {
        // A new plan made as a copy needs nothing of the plan once copied: it is no source to
        // store into or to close with.
        m_source = m_mode == modeEdit || m_mode == modeView ? plan : nullptr;
        *m_work = *plan;
        WatchData();
    }
    // Edit and view show the plan's own name and comment; new modes keep the name typed in the
    // edit and put it on the copy, overwriting the copied plan's name.
    if (m_mode == modeEdit || m_mode == modeView) {
        m_name = m_work->GetName();
        m_comment = m_work->GetComment();
    } else {
        UpdateData(true);
        m_work->SetName(m_name);
    }
    {
        // The wait cursor lives only for the rebuild in this block, and the edits are refreshed
        // after it.
        CWaitCursor wait;
        BuildTable();
    }
    UpdateData(false);
}

void CDlgDAQPPExpPlan::BuildTable()
{
    // The cell context is taken again from the project, so layout or option changes made since the
    // last build are used.
    if (m_project)
        m_table->SetContext(m_project->MakeCellContext());
    const std::vector<tagCHTABLECOL>& columns = m_table->GetColumns();
    CFlexGridModel* model = m_grid->GridModel();
    // Updates stay off while styles, sizes and texts are reset, so the grid is not repainted cell
    // by cell.
    m_grid->setUpdatesEnabled(false);
    model->ClearStyles();
    m_grid->SetRows(m_table->GetRowCount());
    m_grid->SetCols(m_table->GetColCount());
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    m_grid->Clear();
    // Row height is the font height plus 4, at least 15: a 13-pixel font gives 17, a 10-pixel font
    // gives 15.
    m_grid->SetRowHeight(std::max(15, m_grid->fontMetrics().height() + 4));
    m_grid->SetColWidth(0, 40);
    const std::vector<std::string> headers = m_table->GetHeaderTexts();
    for (int c = 0; c < m_table->GetColCount(); ++c)
        model->SetText(0, c, QString::fromStdString(headers[static_cast<size_t>(c)]));
    // Entry k of the table's column list is grid column k+1; grid column 0 holds the channel
    // numbers at width 40.
    for (size_t k = 0; k < columns.size(); ++k) {
        const int col = static_cast<int>(k) + 1;
        const int type = columns[k].type;
        // The widths are those of a small table font; a heading never shows cut, in the language
        // it is drawn in.
        const int heading = m_grid->horizontalHeader()->fontMetrics().horizontalAdvance(
                                model->headerData(col - 1, Qt::Horizontal).toString()) +
                            16;
        // Example: a type-0 column whose heading is 60 pixels wide gets max(50, 60 + 16) = 76.
        m_grid->SetColWidth(col, std::max(ColumnWidth(type), heading));
        const QColor color = type == 1 ? kGlobalColor : type == 11 || type == 12 ? kLocalColor : QColor();
        // The heading cell gets the column's colour, or kHeadColor when the type has none; body
        // cells are coloured only for types 1, 11 and 12.
        model->SetCellBackColor(0, col, color.isValid() ? color : kHeadColor);
        if (color.isValid())
            for (int r = 1; r < m_table->GetRowCount(); ++r)
                model->SetCellBackColor(r, col, color);
    }
    DrawAllRows();
    m_grid->setUpdatesEnabled(true);
}

void CDlgDAQPPExpPlan::DrawRow(int channel)
{
    // Channels outside the working plan are ignored, so callers may pass indices from a stale
    // selection.
    if (channel < 0 || channel >= m_work->GetChannelCount())
        return;
    const std::vector<std::string> cells = m_table->GetRowTexts(channel);
    CFlexGridModel* model = m_grid->GridModel();
    // Channel c is grid row c+1; cell 0 of the row texts goes into grid column 0, the channel
    // number column.
    for (size_t c = 0; c < cells.size(); ++c)
        model->SetText(channel + 1, static_cast<int>(c), QString::fromStdString(cells[c]));
}

void CDlgDAQPPExpPlan::DrawAllRows()
{
    m_grid->setUpdatesEnabled(false);
    for (int c = 0; c < m_work->GetChannelCount(); ++c)
        DrawRow(c);
    m_grid->setUpdatesEnabled(true);
}

void CDlgDAQPPExpPlan::MarkChanged()
{
    m_changed = true;
    // When this is not the registered editor, the registered one is marked too, so its closing
    // also asks about storing.
    if (CDlgDAQPPExpPlan* open = GetInstance())
        open->m_changed = true;
}

std::vector<int> CDlgDAQPPExpPlan::GetSelectedChannels() const
{
    std::vector<int> channels;
    // Grid row r is channel r-1; the heading row and rows beyond the plan's channel count are
    // dropped.
    for (int r : m_grid->SelectedRows())
        if (r >= 1 && r <= m_work->GetChannelCount())
            channels.push_back(r - 1);
    return channels;
}

void CDlgDAQPPExpPlan::SelectChannels(int first, int last)
{
    // Selects the data columns 1 to the last one, leaving out the channel number column; with
    // fewer than two columns it still spans column 1.
    m_grid->SelectCells(first + 1, 1, last + 1, std::max(1, m_grid->GetCols() - 1));
}

void CDlgDAQPPExpPlan::SelectTableRows(const std::vector<int>& channels)
{
    m_grid->clearSelection();
    QItemSelection selection;
    CFlexGridModel* model = m_grid->GridModel();
    // Each channel is added as its own row range, so channels need not be adjacent.
    for (int c : channels)
        selection.select(model->IndexOf(c + 1, 1), model->IndexOf(c + 1, std::max(1, m_grid->GetCols() - 1)));
    m_grid->selectionModel()->select(selection, QItemSelectionModel::Select);
    // The current index moves to the first channel without changing the selection just made.
    if (!channels.empty())
        m_grid->selectionModel()->setCurrentIndex(model->IndexOf(channels.front() + 1, 1),
                                                  QItemSelectionModel::NoUpdate);
}

void CDlgDAQPPExpPlan::OnAddSubsystem()
{
    // The subsystem dialog works on m_work directly; nothing is redrawn or marked when it is not
    // confirmed.
    CDlgExpPlanAddSubsystem dialog(m_project ? m_project->GetOwner() : nullptr, this);
    dialog.SetPlan(m_work.get());
    if (dialog.DoModal() != IDOK)
        return;
    DrawAllRows();
    MarkChanged();
}

void CDlgDAQPPExpPlan::OnClearSubsystem()
{
    const int channel = m_grid->GetRow() - 1;
    tagDAQPP_SENSORMAP row;
    // Acts on the grid's current row, not on the selection; the heading row and rows with no
    // subsystem are ignored.
    if (m_grid->GetRow() < 1 || !m_work->GetRow(channel, row) || row.subsystem.empty())
        return;
    const CTALVOProject* container = m_project ? m_project->GetOwner() : nullptr;
    // The project's own target subsystem is never cleared from here.
    if (container && row.subsystem == container->GetTargetSubsystem()) {
        AfxMessageBox(IDS_OWN_SUBSYSTEM_KEPT, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (AfxFormatMessageBox(IDS_DELETE_ELEMENT, MB_OKCANCEL | MB_ICONQUESTION, row.subsystem.c_str()) != IDOK)
        return;
    // Clearing goes by subsystem name, so the whole table is redrawn rather than the current row
    // alone.
    m_work->ClearSubsystem(row.subsystem);
    DrawAllRows();
    MarkChanged();
}

QString CDlgDAQPPExpPlan::MoveTipText() const
{
    std::string text = LoadString(IDS_MOVING);
    // Channel numbers come from grid column 0: channels 3 and 4 append the texts of rows 4 and 5,
    // each as ", <text>ch".
    for (int c : m_moveChannels)
        text += Format(", %sch", m_grid->GetTextMatrix(c + 1, 0).c_str());
    return QString::fromStdString(text);
}

void CDlgDAQPPExpPlan::OnMove()
{
    // A second press cancels the running move without moving anything.
    if (m_moving) {
        m_tip->Show(0);
        m_moving = false;
        return;
    }
    // The channels are fixed when the move starts; selecting other rows during the move does not
    // change what is dropped.
    m_moveChannels = GetSelectedChannels();
    if (m_moveChannels.empty())
        return;
    // Pressed from the keyboard the mouse may be elsewhere: the tip then starts in the middle.
    QPoint at = mapFromGlobal(QCursor::pos());
    if (!rect().contains(at))
        at = rect().center();
    m_tip->SetTip(at, MoveTipText());
    m_tip->Show(1);
    m_moving = true;
}

void CDlgDAQPPExpPlan::OnGridMouse(quint32 msg)
{
    // Mouse moves over the grid keep the tip at the cursor; the button release drops on the grid's
    // current row.
    if (msg == WM_MOUSEMOVE && m_moving) {
        m_tip->SetTip(mapFromGlobal(QCursor::pos()), MoveTipText());
        m_tip->update();
    } else if (msg == WM_LBUTTONUP && m_moving) {
        OnDrop(m_grid->GetRow());
    }
}

void CDlgDAQPPExpPlan::OnDrop(int row)
{
    // The move ends before any check, so a refused or failed drop leaves no move running.
    m_moving = false;
    m_tip->Show(0);
    // Row 0 is the heading row and cancels the drop.
    if (row < 1)
        return;
    const CDAQPPChannelTable::MoveResult result = m_table->MoveTo(m_moveChannels, row - 1);
    // Only results other than moveDone and moveDoesNotFit end the move silently, without a redraw.
    if (result == CDAQPPChannelTable::moveDoesNotFit) {
        AfxMessageBox(IDS_ROWS_PAST_LAST_CHANNEL, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (result == CDAQPPChannelTable::moveDone) {
        CWaitCursor wait;
        DrawAllRows();
        MarkChanged();
    }
}

void CDlgDAQPPExpPlan::OnMoveDown()
{
    std::vector<int> channels = GetSelectedChannels();
    // Nothing is redrawn, marked or reselected unless the table reports the move done.
    if (m_table->MoveDown(channels) != CDAQPPChannelTable::moveDone)
        return;
    DrawAllRows();
    MarkChanged();
    // The rows are reselected so that repeated presses keep moving the same channels.
    SelectTableRows(channels);
}

void CDlgDAQPPExpPlan::OnMoveUp()
{
    std::vector<int> channels = GetSelectedChannels();
    if (m_table->MoveUp(channels) != CDAQPPChannelTable::moveDone)
        return;
    DrawAllRows();
    MarkChanged();
    SelectTableRows(channels);
}

void CDlgDAQPPExpPlan::OnHandOver()
{
    if (GetSelectedChannels().empty() || !DerivedOpener())
        return;
    // The second editor is opened once and reused; the QPointer becomes null if it is deleted, so
    // the next press opens it again, and a null result from the opener hands nothing.
    if (!m_derived)
        m_derived = DerivedOpener()(m_project, parentWidget());
    if (m_derived)
        HandSelectedRowsTo(*m_derived);
}

void CDlgDAQPPExpPlan::HandSelectedRowsTo(CDlgDAQPPExpPlan& target)
{
    // Rows are handed channel for channel, so each returned channel is redrawn at the same row in
    // both editors.
    const std::vector<int> handed = CDAQPPChannelTable::HandRows(*m_work, *target.m_work, GetSelectedChannels());
    for (int c : handed) {
        target.DrawRow(c);
        DrawRow(c);
    }
    // Rows that sit in the other editor are lost unless one of the two stores them: both ask on
    // closing.
    if (!handed.empty()) {
        m_changed = true;
        target.m_changed = true;
    }
}

void CDlgDAQPPExpPlan::OnCopy()
{
    // A failed clipboard write reports IDS_READ_FAILED and skips the success message.
    if (!SetClipboardText(m_table->CopyText())) {
        AfxMessageBox(IDS_READ_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    AfxMessageBox(IDS_COPIED, MB_OK | MB_ICONINFORMATION);
}

void CDlgDAQPPExpPlan::OnPaste()
{
    std::string text;
    // A clipboard that cannot be read is treated as empty text, and Paste decides how to answer
    // that.
    if (!GetClipboardText(text))
        text.clear();
    std::vector<int> changed;
    const CDAQPPChannelTable::PasteResult result = m_table->Paste(text, &changed);
    if (result.status != CDAQPPChannelTable::pasteDone) {
        AfxMessageBox(IDS_READ_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_grid->setUpdatesEnabled(false);
    // Only the channels the paste reports as changed are redrawn, all under one repaint.
    for (int c : changed)
        DrawRow(c);
    m_grid->setUpdatesEnabled(true);
    MarkChanged();
    AfxMessageBox(IDS_PASTED, MB_OK | MB_ICONINFORMATION);
}

void CDlgDAQPPExpPlan::OnChooseColumns()
{
    // The column options belong to the project, so without one there is nothing to choose.
    if (!m_project)
        return;
    CDlgDAQPPChListOptions dialog(m_project, this);
    if (dialog.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    // The chosen columns can change the column count and types, so the whole table is rebuilt
    // rather than its rows redrawn.
    BuildTable();
}

void CDlgDAQPPExpPlan::Apply()
{
    CDAQPPExpPlanList* list = GetPlanList();
    // Without a project there is no list, so nothing is stored and no change is marked.
    if (!list)
        return;
    UpdateData(true);
    // Built before any store and marked last, so the project sees one change for the whole apply.
    const CPlanChange change(m_project->GetOwner());
    if (m_mode == modeNewOwn || m_mode == modeNew) {
        CDAQPPExpPlan* plan = list->AddPlan(m_project->GetPlanMaxChannel(), m_name);
        // The list's name is saved because the whole-plan copy below overwrites it with the
        // working plan's name.
        const std::string name = plan->GetName();
        *plan = *m_work;
        plan->SetName(name);
        plan->SetComment(m_comment);
        TellPlanList(planListChanged);
    } else if (m_mode == modeEdit && m_source) {
        const std::string oldName = m_source->GetName();
        const std::string oldComment = m_source->GetComment();
        *m_source = *m_work;
        m_source->SetName(oldName);
        m_source->SetComment(oldComment);
        bool told = false;
        if (m_name != oldName) {
            // A changed name is made unique by the list first, so the stored name may differ from
            // the typed one.
            m_source->SetName(list->MakeUniqueName(m_name));
            told = true;
        }
        if (m_comment != oldComment) {
            m_source->SetComment(m_comment);
            told = true;
        }
        // Row changes alone send no notice; only a new name or comment makes the plan list fill
        // again.
        if (told)
            TellPlanList(planListChanged);
    } else if (m_mode == modeView && m_source) {
        if (m_comment != m_source->GetComment()) {
            m_source->SetComment(m_comment);
            TellPlanList(planListChanged);
        }
    }
    change.Mark();
}

void CDlgDAQPPExpPlan::OnClose()
{
    // A second editor that refuses to close stops this editor closing too.
    if (m_derived) {
        if (!m_derived->CanClose())
            return;
        m_derived->DestroyWindow();
        m_derived = nullptr;
    }
    UpdateData(true);
    // Name or comment typed into the edits counts as a change even when no row was touched.
    if (m_source && (m_name != m_source->GetName() || m_comment != m_source->GetComment()))
        m_changed = true;
    if (m_changed) {
        // New plans ask whether to apply, edited ones whether to save; Cancel keeps the editor
        // open, No closes it without storing.
        const uint32_t question = m_mode == modeNewOwn || m_mode == modeNew ? IDS_APPLY_CHANGES : IDS_SAVE_CHANGES;
        const int answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES)
            Apply();
    }
    // The registered editor leaves through the registry so the plan list hears editorClosed; a
    // second editor is only destroyed.
    if (GetInstance() == this)
        DestroyInstance();
    else
        DestroyWindow();
}

void CDlgDAQPPExpPlan::OnOK()
{
    // Enter does not close: storing is asked for on closing.
}

void CDlgDAQPPExpPlan::OnCancel()
{
    // The close box and Escape therefore ask about storing just as the Close button does.
    OnClose();
}

void CDlgDAQPPExpPlan::keyPressEvent(QKeyEvent* event)
{
    // While moving, Escape only cancels the move and does not reach OnCancel.
    if (event->key() == Qt::Key_Escape && m_moving) {
        m_moving = false;
        m_tip->Show(0);
        return;
    }
    // Return and Enter are swallowed so they neither close the dialog nor trigger a default
    // button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    CZuDialog::keyPressEvent(event);
}

void CDlgDAQPPExpPlan::mouseMoveEvent(QMouseEvent* event)
{
    // With mouse tracking on, the tip follows the cursor outside the grid too; the event still
    // goes on to the base dialog.
    if (m_moving) {
        m_tip->SetTip(event->position().toPoint(), MoveTipText());
        m_tip->update();
    }
    CZuDialog::mouseMoveEvent(event);
}

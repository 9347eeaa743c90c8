/*
 * Edits one experiment plan in a working copy that a grid shows in bands of five columns: slot,
 * unit, channel, sensor and subsystem. Open or ShowInstance gets the editor from an instance
 * registry; SetMode then SetPlan reset it, and each ends in KeepGiven, which snapshots what was
 * given so HoldsEdits can detect changes and Commit can write back only changed rows. The data
 * watch calls TakeLayoutIn when the project's plans are laid out again, and both the working copy
 * and the snapshot follow. OnStore commits into the project's plan list and closes; the tools and
 * mouse handlers reorder whole two-channel units in the copy.
 */
#include "planning/ui/DlgExpPlanMap.h"

#include "app/TALVOProject.h"
#include "planning/ExpPlanIO.h"
#include "planning/QMXBlixList.h"
#include "planning/QMXSensorMap.h"
#include "planning/QMXSensorMapList.h"
#include "planning/SensorAssignment.h"
#include "planning/ui/DlgExpPlanAddSubsystem.h"
#include "planning/ui/DlgExpPlanList.h"
#include "planning/ui/DlgRegQMXBlix.h"
#include "planning/ui/PlanDialogServices.h"
#include "platform/base/Format.h"
#include "platform/elements/StdioFile.h"
#include "platform/ui/EmbeddedGridWnd.h"
#include "platform/ui/WindowDataWatch.h"
#include "platform/ui/FlexGridModel.h"
#include "platform/ui/ZuDataTipCtrl.h"
#include "platform/win/Clipboard.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WaitCursor.h"
#include "platform/win/Messages.h"

#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Background of the heading row and of the slot cells.
const QColor kHeadColor(204, 255, 204);
// Background of the unit and channel cells, which BuildGrid writes once per layout.
const QColor kUnitColor(255, 255, 204);
// Text colour FillCells gives the sensor and subsystem of a row flagged as assigned; other rows
// are black.
const QColor kAssignedColor(255, 0, 0);
// Dialog units: the unit serials and subsystem names need the room that gives at any font.
const int kBandWidths[CDlgExpPlanMap::kColsPerBand] = {50, 45, 35, 60, 150};
// Column order within a band: BuildGrid and FillCells address these as offsets 0 to 4 from
// ChannelCol.
const char* const kHeadings[CDlgExpPlanMap::kColsPerBand] = {"Slot", "BLIX", "CH#", "Sensor", "Subsystem"};
} // namespace

// The factory lambda builds the editor and sets up its data watch before Create, so the editor is
// tied to its project's objects from the start.
CDlgExpPlanMap* CDlgExpPlanMap::ShowInstance(CTALVOProject* project, QWidget* parent)
{
    return Instances().ShowFor(ProgramKey(), [&] {
        auto* editor = new CDlgExpPlanMap(project, parent);
        editor->WatchData();
        editor->Create();
        return editor;
    });
}

// An open editor whose user cancels the unsaved-edits prompt is brought forward and nullptr is
// returned. Otherwise SetMode must run before SetPlan: SetMode drops the stored plan and makes a
// fresh working copy, and SetPlan then picks the stored plan by mode and copies the given plan in.
CDlgExpPlanMap* CDlgExpPlanMap::Open(CTALVOProject* project, int mode, CQMXSensorMap* plan, QWidget* parent)
{
    if (CDlgExpPlanMap* open = GetInstance(); open && !open->LetGoOfEdits()) {
        open->raise();
        open->activateWindow();
        return nullptr;
    }
    CDlgExpPlanMap* editor = ShowInstance(project, parent);
    editor->SetMode(mode);
    editor->SetPlan(plan);
    return editor;
}

// Closes with IDCANCEL through CloseWindow, without asking about unsaved edits.
void CDlgExpPlanMap::DestroyInstance()
{
    if (CDlgExpPlanMap* editor = GetInstance())
        editor->CloseWindow(IDCANCEL);
}

// The working copy and its snapshot exist before any widget, so HoldsEdits and Commit always have
// both to compare.
CDlgExpPlanMap::CDlgExpPlanMap(CTALVOProject* project, QWidget* parent, int templateId)
    : CZuDialog(parent, templateId), m_project(project)
{
    setObjectName(QStringLiteral("DlgExpPlanMap"));
    setWindowTitle(QStringLiteral("Experiment Plan"));
    // Without a project there are no channels; GetBandCount still yields one band.
    m_channelCount = project ? project->GetSystemChannelCount() : 0;
    m_work = NewWorkingCopy();
    m_name = m_work->GetName();
    m_comment = m_work->GetComment();
    m_given = std::make_unique<CQMXSensorMap>();
    m_given->CopyFrom(*m_work);
    m_givenName = m_name;
    m_givenComment = m_comment;
    // The working copy is laid out on the project's unit groups and sensor assignment: when the
    // plans are laid out again on what changed there, the working copy follows.
    CWindowDataWatch::Of(this)->OnChanged([this](const void*) { TakeLayoutIn(); });

    // The grid's mouse messages go to OnGridMouse, which drives the drag-and-drop move of units.
    m_grid = new CEmbeddedGridWnd(this);
    m_grid->setObjectName(QStringLiteral("Grid3152"));
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setMinimumSize(560, 360);
    connect(m_grid, &CEmbeddedGridWnd::MouseNotify, this, [this](quint32 msg, quintptr, qintptr) { OnGridMouse(msg); });

    // The tip follows the cursor while a move by drag is under way.
    m_tip = new CZuDataTipCtrl(this);
    m_tip->SetOffset(10, -10);
    m_tip->SetHideOnKey(false);
    m_tip->SetTipFont(font());

    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("Name3137"));
    m_commentEdit = new QLineEdit(this);
    m_commentEdit->setObjectName(QStringLiteral("Comment3138"));

    // AddTool connects each button by its id, and SetMode finds the same buttons again by the
    // object name "Button<id>".
    auto* tools = new QHBoxLayout;
    tools->addWidget(AddTool(57634, QStringLiteral("Copy"), QStyle::SP_FileIcon, IDS_TIP_COPY));
    tools->addWidget(AddTool(57637, QStringLiteral("Paste"), QStyle::SP_DialogOpenButton, IDS_TIP_PASTE));
    tools->addWidget(AddTool(3036, QString(), QStyle::SP_ArrowUp, IDS_TIP_UP));
    tools->addWidget(AddTool(3032, QString(), QStyle::SP_ArrowDown, IDS_TIP_DOWN));
    tools->addWidget(AddTool(3034, QStringLiteral("Move"), QStyle::SP_ArrowRight, IDS_TIP_MOVE_BY_DRAG));
    tools->addSpacing(12);
    // SetMode enables and disables this and the other command buttons through these object names,
    // so a renamed one would stay enabled in view mode.
    auto* add = new QPushButton(QStringLiteral("Add Subsystem..."), this);
    add->setObjectName(QStringLiteral("Button3005"));
    connect(add, &QPushButton::clicked, this, &CDlgExpPlanMap::OnAddSubsystem);
    auto* remove = new QPushButton(QStringLiteral("Remove Subsystem"), this);
    remove->setObjectName(QStringLiteral("Button3031"));
    connect(remove, &QPushButton::clicked, this, &CDlgExpPlanMap::OnRemoveSubsystem);
    // Its caption is the working copy's unit group, set by UpdateGroupCaption.
    m_groupButton = new QPushButton(this);
    m_groupButton->setObjectName(QStringLiteral("Button2001"));
    connect(m_groupButton, &QPushButton::clicked, this, &CDlgExpPlanMap::OnUnitGroup);
    tools->addWidget(add);
    tools->addWidget(remove);
    tools->addWidget(m_groupButton);
    tools->addStretch(1);

    // SetMode relabels this as Apply in edit mode and Set otherwise.
    m_storeButton = new QPushButton(QString::fromStdString(LoadString(IDS_SET)), this);
    m_storeButton->setObjectName(QStringLiteral("Button3008"));
    connect(m_storeButton, &QPushButton::clicked, this, &CDlgExpPlanMap::OnStore);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Button2"));
    // No button is auto-default, so Enter never clicks Store or Close; OnOK and keyPressEvent
    // ignore it as well.
    close->setAutoDefault(false);
    m_storeButton->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Name:"), this);
    nameLabel->setObjectName(QStringLiteral("NameLabel"));
    auto* commentLabel = new QLabel(QStringLiteral("Comment:"), this);
    commentLabel->setObjectName(QStringLiteral("CommentLabel"));
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(m_nameEdit, 0, 1);
    fields->addWidget(commentLabel, 1, 0);
    fields->addWidget(m_commentEdit, 1, 1);
    fields->setColumnStretch(1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_storeButton);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(tools);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    resize(1000, 700);
}

CDlgExpPlanMap::~CDlgExpPlanMap() = default;

// The name is a unique one from the plan list for an empty base name, and the copy is laid on the
// first unit group when one exists; without a project the copy has neither.
std::unique_ptr<CQMXSensorMap> CDlgExpPlanMap::NewWorkingCopy() const
{
    auto work = std::make_unique<CQMXSensorMap>(nullptr);
    if (m_project) {
        if (const CQMXSensorMapList* plans = m_project->GetSensorMapList())
            work->SetName(plans->MakeUniqueName(std::string()));
        if (const CQMXBlixList* first = m_project->GetBlixLists().GetAt(0))
            work->RefreshFromUnitGroup(first);
    }
    return work;
}

// A negative icon means no icon and a zero tipId means no tooltip. The object name "Button<id>" is
// what Button looks up.
QPushButton* CDlgExpPlanMap::CreateToolButton(QWidget* parent, int id, const QString& text, int icon, uint32_t tipId)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("Button%1").arg(id));
    if (icon >= 0) {
        button->setIcon(parent->style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
        button->setIconSize(QSize(16, 16));
    }
    if (tipId)
        button->setToolTip(QString::fromStdString(LoadString(tipId)));
    button->setAutoDefault(false);
    return button;
}

// Any id outside the four cases connects to OnMoveByDrag.
QPushButton* CDlgExpPlanMap::AddTool(int id, const QString& text, int icon, uint32_t tipId)
{
    auto* button = CreateToolButton(this, id, text, icon, tipId);
    switch (id) {
    case 57634:
        connect(button, &QPushButton::clicked, this, &CDlgExpPlanMap::OnCopy);
        break;
    case 57637:
        connect(button, &QPushButton::clicked, this, &CDlgExpPlanMap::OnPaste);
        break;
    case 3036:
        connect(button, &QPushButton::clicked, this, &CDlgExpPlanMap::OnUp);
        break;
    case 3032:
        connect(button, &QPushButton::clicked, this, &CDlgExpPlanMap::OnDown);
        break;
    default:
        connect(button, &QPushButton::clicked, this, &CDlgExpPlanMap::OnMoveByDrag);
        break;
    }
    return button;
}

// Returns nullptr when no child button has that id.
QPushButton* CDlgExpPlanMap::Button(int id) const
{
    return findChild<QPushButton*>(QStringLiteral("Button%1").arg(id));
}

// At least one band even when the channel count is zero, so the grid always has columns.
int CDlgExpPlanMap::GetBandCount() const
{
    return std::max(1, GetPlanBandCount(m_channelCount));
}

// The caption and grid are built before the base initialisation, and KeepGiven runs last so the
// snapshot holds the name and comment as the dialog starts with them.
bool CDlgExpPlanMap::OnInitDialog()
{
    UpdateGroupCaption();
    BuildGrid();
    const bool result = CZuDialog::OnInitDialog();
    KeepGiven();
    return result;
}

// true copies the edits into m_name and m_comment, false writes the members into the edits; it
// never fails.
bool CDlgExpPlanMap::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate) {
        m_name = m_nameEdit->text().toStdString();
        m_comment = m_commentEdit->text().toStdString();
    } else {
        m_nameEdit->setText(QString::fromStdString(m_name));
        m_commentEdit->setText(QString::fromStdString(m_comment));
    }
    return true;
}

// Resets the editor for a mode; Open calls SetPlan afterwards to load the plan itself.
void CDlgExpPlanMap::SetMode(int mode)
{
    EnsureInitialized();
    m_mode = mode;
    // Whatever the editor held before goes: the plan it stored into, the working copy, a selection
    // and a drag under way.
    m_stored = nullptr;
    // m_stored is null here, so the watch covers only the project and its plan list until SetPlan
    // names a plan.
    WatchData();
    m_work = NewWorkingCopy();
    m_selection.clear();
    if (m_drag) {
        m_drag = false;
        m_tip->Show(0);
    }
    // Viewing changes nothing but the comment; the other modes edit everything.
    const bool edits = mode != modeView;
    m_nameEdit->setEnabled(edits);
    // The first of the tool ids AddTool switches on is not listed, so copying stays enabled in
    // view mode; the comment edit is never disabled.
    for (int id : {57637, 3005, 3031, 3036, 3032, 3034, 2001})
        if (QPushButton* b = Button(id))
            b->setEnabled(edits);
    m_storeButton->setText(QString::fromStdString(LoadString(mode == modeEdit ? IDS_APPLY : IDS_SET)));
    // When the target subsystem is empty or the assignment has no row for it (FindRow gives -1),
    // nothing is placed and no message is shown.
    if (mode == modeNew) {
        // A new plan holds the project's own subsystem first.
        const std::string fixed = m_project ? m_project->GetTargetSubsystem() : std::string();
        const CSensorAssignment* assignment = m_project ? m_project->GetSensorAssignment() : nullptr;
        const int row = assignment && !fixed.empty() ? assignment->FindRow(fixed) : -1;
        if (row >= 0 && !m_work->AssignSubsystem(*assignment, row))
            AfxFormatMessageBox(IDS_CANNOT_BE_PLACED, MB_OK | MB_ICONEXCLAMATION, fixed.c_str());
    }
    // This order matters: the members feed UpdateData(false), and KeepGiven reads the edits, so
    // the placed target subsystem counts as given and not as an edit.
    m_name = m_work->GetName();
    m_comment = m_work->GetComment();
    UpdateGroupCaption();
    BuildGrid();
    UpdateData(false);
    KeepGiven();
}

// Called whenever m_stored changes, since the watch is rebuilt from the current project, stored
// plan and plan list; absent objects are passed as null.
void CDlgExpPlanMap::WatchData()
{
    // The editor works on the plans of the project it was opened on and on the plan it was given:
    // it closes when either goes (deleted in the list, replaced by an import, the project closed).
    CWindowDataWatch* watch = CWindowDataWatch::Of(this);
    watch->Clear();
    // The plan list tells when its plans were laid out again on changed unit groups or sensors.
    CWindowDataWatch::Watch(this, m_project, m_stored, m_project ? m_project->GetSensorMapList() : nullptr);
}

// Deep copy of the working copy; the name and comment are read from the edits, so they must
// already show m_name and m_comment.
void CDlgExpPlanMap::KeepGiven()
{
    m_given = std::make_unique<CQMXSensorMap>();
    m_given->CopyFrom(*m_work);
    m_givenName = m_nameEdit->text().toStdString();
    m_givenComment = m_commentEdit->text().toStdString();
}

// Compares the name and comment texts, the unit group number, and each row's sensor and subsystem;
// unit names, channels and assigned flags are ignored. A working-copy row the snapshot cannot
// supply, for example row 14 when the snapshot has 14 rows, counts as an edit.
bool CDlgExpPlanMap::HoldsEdits() const
{
    if (m_nameEdit->text().toStdString() != m_givenName || m_commentEdit->text().toStdString() != m_givenComment)
        return true;
    if (m_work->GetUnitGroupNumber() != m_given->GetUnitGroupNumber())
        return true;
    tagSENSORMAP now, given;
    for (int i = 0; i < m_work->GetRowCount(); ++i) {
        m_work->GetRow(i, now);
        if (!m_given->GetRow(i, given) || now.sensor != given.sensor || now.subsystem != given.subsystem)
            return true;
    }
    return false;
}

// Returns false only when the user cancels. No drops the edits; Yes commits them, unless there is
// no project or plan list, in which case they are dropped too.
bool CDlgExpPlanMap::LetGoOfEdits()
{
    if (!HoldsEdits())
        return true;
    raise();
    activateWindow();
    const uint32_t question = m_mode == modeNew ? IDS_APPLY_CHANGES : IDS_SAVE_CHANGES;
    const int answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES && m_project && m_project->GetSensorMapList()) {
        UpdateData(true);
        // The plan change is opened before Commit and marked after it, as in OnStore.
        const CPlanChange change(m_project);
        Commit();
        change.Mark();
    }
    return true;
}

// Null without a project or when the plan's group number names no current group.
const CQMXBlixList* CDlgExpPlanMap::LayoutGroup(const CQMXSensorMap& plan) const
{
    return m_project ? m_project->GetBlixLists().FindGroup(plan.GetUnitGroupNumber()) : nullptr;
}

// Lays a plan onto the project's last layout change; tell is false for the snapshot, so the user
// gets one message per subsystem.
void CDlgExpPlanMap::Relay(CQMXSensorMap& plan, bool tell) const
{
    const CQMXSensorMapList* plans = m_project ? m_project->GetSensorMapList() : nullptr;
    if (!plans)
        return;
    const CQMXSensorMapList::SLayoutChange& change = plans->GetLastLayoutChange();
    // With a subsystem change the method returns here and units are not refreshed: only sensors
    // move.
    if (!change.subsystems.empty()) {
        // Each subsystem takes the sensors the project's plans took; one whose sensors no longer
        // fit leaves the plan, and the user is told.
        for (const CQMXSensorMapList::SSubsystemSensors& s : change.subsystems) {
            if (plan.ReplaceSubsystemSensors(s.subsystem, s.sensors))
                continue;
            plan.ClearSubsystem(s.subsystem);
            if (tell)
                AfxFormatMessageBox(IDS_PLAN_SENSORS_DO_NOT_FIT, MB_OK | MB_ICONEXCLAMATION,
                                    m_nameEdit->text().toStdString().c_str(), s.subsystem.c_str());
        }
        return;
    }
    const CQMXBlixList* group = LayoutGroup(plan);
    tagSENSORMAP row;
    // Whether any row names a unit; the scan stops at the first one.
    bool namesUnits = false;
    for (int i = 0; i < plan.GetRowCount() && !namesUnits; ++i)
        namesUnits = plan.GetRow(i, row) && !row.unitName.empty();
    // Units of a group that went cannot stay: the plan goes onto the first group, as a new plan
    // does, or onto none. While the user chooses another group, the choice lays it anew.
    if (!group && namesUnits && !m_choosingGroup) {
        group = m_project->GetBlixLists().GetAt(0);
        if (!group) {
            // With no group at all, the plan is rebuilt keeping only its name, comment, text and
            // each row's sensor and subsystem, then laid on no group below.
            CQMXSensorMap bare(nullptr);
            bare.SetName(plan.GetName());
            bare.SetComment(plan.GetComment());
            bare.SetText(plan.GetText());
            for (int i = 0; i < plan.GetRowCount(); ++i)
                if (plan.GetRow(i, row)) {
                    bare.SetSensor(i, row.sensor);
                    bare.SetSubsystem(i, row.subsystem);
                }
            plan.CopyFrom(bare);
        }
    }
    plan.RefreshFromUnitGroup(group);
}

// Runs from the data watch when the project's plans were laid out again.
void CDlgExpPlanMap::TakeLayoutIn()
{
    if (!m_project || !m_work)
        return;
    // The unit names before the relay, indexed by channel, for the comparison after it.
    std::vector<std::string> units;
    tagSENSORMAP row;
    for (int i = 0; i < m_work->GetRowCount(); ++i)
        units.push_back(m_work->GetRow(i, row) ? row.unitName : std::string());
    Relay(*m_work, true);
    // The snapshot follows the same relay silently, so HoldsEdits and Commit still compare like
    // with like.
    Relay(*m_given, false);
    bool sameUnits = true;
    for (int i = 0; i < m_work->GetRowCount() && sameUnits; ++i)
        sameUnits = m_work->GetRow(i, row) && row.unitName == units[static_cast<size_t>(i)];
    UpdateGroupCaption();
    // The slot cells hold what the user set there (the cable map's ticks): only new units rebuild
    // them.
    if (sameUnits)
        FillCells();
    else
        BuildGrid();
}

// In modeNew the plan only seeds the copy; otherwise it becomes the plan Commit writes into.
void CDlgExpPlanMap::SetPlan(CQMXSensorMap* plan)
{
    EnsureInitialized();
    // The plan it was given before is no longer its own. A new plan stores into none: one made as
    // a copy of a plan needs nothing of it once copied, and lives on when that plan goes.
    m_stored = m_mode == modeNew ? nullptr : plan;
    WatchData();
    if (plan) {
        m_work->CopyFrom(*plan);
        // The working copy counts the units of the stored plan's group (all positions without one).
        m_work->RefreshFromUnitGroup(m_project ? m_project->GetBlixLists().FindGroup(plan->GetUnitGroupNumber())
                                               : nullptr);
    }
    m_name = m_work->GetName();
    m_comment = m_work->GetComment();
    UpdateGroupCaption();
    // The cached selection refers to the previous plan's channels.
    m_selection.clear();
    {
        // Building the grid for a full plan can take a while; the wait cursor lasts only for that
        // scope.
        CWaitCursor wait;
        BuildGrid();
    }
    UpdateData(false);
    KeepGiven();
}

// The group button shows the working copy's unit group number as text.
void CDlgExpPlanMap::UpdateGroupCaption()
{
    m_groupButton->setText(QString::fromStdString(UnitGroupText(m_work->GetUnitGroupNumber())));
}

void CDlgExpPlanMap::changeEvent(QEvent* event)
{
    // A language change can arrive before the button and working copy exist; both are checked
    // first.
    if (event->type() == QEvent::LanguageChange && m_groupButton && m_work) {
        UpdateGroupCaption();
        RelabelSlotCells();
    }
    CZuDialog::changeEvent(event);
}

// The slot cell is the top cell of a run that BuildGrid merges over eight channel rows.
void CDlgExpPlanMap::BuildSlotCell(int row, int col, int slot)
{
    CFlexGridModel* model = m_grid->GridModel();
    model->SetText(row, col, QString::fromStdString(SlotCellText(slot)));
    model->SetCellBackColor(row, col, kHeadColor);
}

// Slot texts count from 1: slot index 0 shows SlotText(1).
std::string CDlgExpPlanMap::SlotCellText(int slot) const
{
    return SlotText(slot + 1);
}

// Every eighth channel starts a slot: channels 0, 8 and 16 relabel slots 0, 1 and 2. Channels
// without a row are skipped, as BuildGrid skips them.
void CDlgExpPlanMap::RelabelSlotCells()
{
    CFlexGridModel* model = m_grid->GridModel();
    tagSENSORMAP row;
    for (int c = 0; c < GetBandCount() * kRowsPerBand; c += 8)
        if (m_work->GetRow(c, row))
            model->SetText(ChannelRow(c), ChannelCol(c), QString::fromStdString(SlotCellText(c / 8)));
}

// Rebuilds the whole grid: one heading row plus kRowsPerBand channel rows, and a narrow fixed
// column 0 plus five columns per band.
void CDlgExpPlanMap::BuildGrid()
{
    const int bands = GetBandCount();
    CFlexGridModel* model = m_grid->GridModel();
    m_grid->ClearMergedCells();
    model->ClearStyles();
    m_grid->SetRows(kRowsPerBand + 1);
    m_grid->SetCols(1 + bands * kColsPerBand);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    m_grid->Clear();
    m_grid->SetColWidth(0, 10);
    m_grid->SetRowHeight(std::max(15, m_grid->fontMetrics().height() + 4));
    for (int b = 0; b < bands; ++b)
        for (int k = 0; k < kColsPerBand; ++k) {
            // A band's columns start at b*5+1: the second band's slot column is column 6.
            const int col = b * kColsPerBand + 1 + k;
            model->SetText(0, col, QString::fromStdString(k == 0 ? SlotHeading() : kHeadings[k]));
            model->SetCellBackColor(0, col, kHeadColor);
            m_grid->SetColWidth(col, DialogUnitsToPixelsX(k == 0 ? SlotColumnWidth() : kBandWidths[k]));
        }
    for (int c = 0; c < bands * kRowsPerBand; ++c) {
        tagSENSORMAP row;
        if (!m_work->GetRow(c, row))
            continue;
        const int r = ChannelRow(c);
        const int col = ChannelCol(c);
        // Each slot cell spans eight channels and each unit cell spans its two channels; the
        // channel text is 1-based, so channel 0 shows "1".
        if (c % 8 == 0) {
            BuildSlotCell(r, col, c / 8);
            m_grid->SetMergedCells(r, col, 8, 1);
        }
        if (c % 2 == 0) {
            model->SetText(r, col + 1, QString::fromStdString(row.unitName));
            m_grid->SetMergedCells(r, col + 1, 2, 1);
        }
        model->SetCellBackColor(r, col + 1, kUnitColor);
        model->SetText(r, col + 2, QString::number(row.channel + 1));
        model->SetCellBackColor(r, col + 2, kUnitColor);
    }
    // Sensor and subsystem cells are filled last, with the same code TakeLayoutIn uses when units
    // stay unchanged.
    FillCells();
}

// Rewrites only the sensor and subsystem columns (offsets 3 and 4); the unit and channel columns
// stay as BuildGrid set them.
void CDlgExpPlanMap::FillCells()
{
    CFlexGridModel* model = m_grid->GridModel();
    const int shown = GetBandCount() * kRowsPerBand;
    for (int c = 0; c < shown; ++c) {
        const int r = ChannelRow(c);
        const int col = ChannelCol(c);
        tagSENSORMAP row;
        const bool has = m_work->GetRow(c, row);
        const QColor fore = has && row.assigned ? kAssignedColor : QColor(Qt::black);
        // Channels without a row are blanked, so stale text from an earlier plan does not remain.
        model->SetText(r, col + 3, has ? QString::fromStdString(row.sensor) : QString());
        model->SetText(r, col + 4, has ? QString::fromStdString(row.subsystem) : QString());
        model->SetCellForeColor(r, col + 3, fore);
        model->SetCellForeColor(r, col + 4, fore);
    }
}

// The cached m_selection is returned until something clears it, such as a left mouse press,
// SelectChannels, SetMode or SetPlan; a move then keeps working on the same channels while the
// grid selection changes.
std::vector<int> CDlgExpPlanMap::GetSelection()
{
    if (!m_selection.empty())
        return m_selection;
    const std::vector<int> rows = m_grid->SelectedRows();
    const std::vector<int> cols = m_grid->SelectedCols();
    if (rows.empty() || cols.empty())
        return {};
    std::vector<int> channels;
    for (int r : rows) {
        // Only the first selected column maps rows to channels, so a selection covers one band;
        // channels past the channel count or the row count are dropped.
        const int c = CellChannel(r, cols.front());
        if (c >= 0 && c < m_channelCount && c < m_work->GetRowCount())
            channels.push_back(c);
    }
    if (channels.empty())
        return {};
    // Whole units only: a second channel brings its first, a first channel its second.
    tagSENSORMAP row;
    // Example: channels {3,4} where 3 is a unit's second channel and 4 a unit's first become
    // {2,3,4,5}.
    if (m_work->GetRow(channels.front(), row) && row.channel == 1)
        channels.insert(channels.begin(), channels.front() - 1);
    if (m_work->GetRow(channels.back(), row) && row.channel == 0)
        channels.push_back(channels.back() + 1);
    m_selection = channels;
    return m_selection;
}

// The selection covers the sensor and subsystem columns of the channels, and the cache is cleared
// so the next GetSelection reads the grid.
void CDlgExpPlanMap::SelectChannels(int first, int last)
{
    m_selection.clear();
    const int col = ChannelCol(first) + 3;
    m_grid->SelectCells(ChannelRow(first), col, ChannelRow(last), col + 1);
}

void CDlgExpPlanMap::SelectStored()
{
    if (m_selection.empty())
        return;
    const int first = m_selection.front();
    const int last = m_selection.back();
    // Channels that span two bands cannot be one rectangle of cells; the grid selection is then
    // left as it is.
    if (first / kRowsPerBand != last / kRowsPerBand)
        return;
    const int col = ChannelCol(first) + 3;
    m_grid->SelectCells(ChannelRow(first), col, ChannelRow(last), col + 1);
}

// Moves a whole unit: both of its channels swap with the two at the target. The project's sensor
// assignment is then applied to the copy again, and the sensor and subsystem cells are redrawn.
void CDlgExpPlanMap::MovePair(int from, int to)
{
    m_work->SwapRows(from, to);
    m_work->SwapRows(from + 1, to + 1);
    if (m_project && m_project->GetSensorAssignment())
        m_work->ApplyAssignment(*m_project->GetSensorAssignment());
    FillCells();
}

void CDlgExpPlanMap::OnUp()
{
    std::vector<int> selection = GetSelection();
    // A selection starting at channel 0 or 1 has no unit above it.
    if (selection.empty() || selection.front() < 2)
        return;
    // Each selected unit swaps with the one above, top first: units A(2) B(4) C(6) with selection
    // {4..7} become B C A, and the selection becomes {2..5}.
    for (size_t i = 0; i < selection.size(); i += 2)
        MovePair(selection[i], selection[i] - 2);
    for (int& c : selection)
        c -= 2;
    m_selection = selection;
    SelectStored();
}

void CDlgExpPlanMap::OnDown()
{
    std::vector<int> selection = GetSelection();
    // Stops when no whole unit lies below the selection within both the channel count and the row
    // count.
    if (selection.empty() || selection.back() >= m_channelCount - 1 || selection.back() + 2 >= m_work->GetRowCount())
        return;
    // Bottom first, mirroring OnUp: A(2) B(4) C(6) with selection {2..5} become C A B, and the
    // selection becomes {4..7}.
    for (size_t i = selection.size(); i >= 2; i -= 2)
        MovePair(selection[i - 2], selection[i - 2] + 2);
    for (int& c : selection)
        c += 2;
    m_selection = selection;
    SelectStored();
}

// Toggles the move: a second press cancels it. A drag starts only with a non-empty selection, and
// the tip is placed at the cursor in the dialog's coordinates.
void CDlgExpPlanMap::OnMoveByDrag()
{
    if (m_drag) {
        m_tip->Show(0);
        m_drag = false;
        return;
    }
    if (GetSelection().empty())
        return;
    m_tip->SetTip(mapFromGlobal(QCursor::pos()), QString::fromStdString(LoadString(IDS_MOVING)));
    m_tip->Show(1);
    m_drag = true;
}

void CDlgExpPlanMap::OnGridMouse(quint32 msg)
{
    if (msg == WM_MOUSEMOVE && m_drag) {
        m_tip->SetTip(mapFromGlobal(QCursor::pos()), QString::fromStdString(LoadString(IDS_MOVING)));
        m_tip->update();
    } else if (msg == WM_LBUTTONDOWN && !m_drag) {
        m_selection.clear();
    } else if (msg == WM_LBUTTONUP && m_drag) {
        OnDrop(m_grid->GetRow(), m_grid->GetCol());
    }
}

// The drag ends whatever the target is; drops on the heading row or fixed column move nothing.
void CDlgExpPlanMap::OnDrop(int row, int col)
{
    m_drag = false;
    m_tip->Show(0);
    if (row < 1 || col < 1)
        return;
    int target = CellChannel(row, col);
    tagSENSORMAP targetRow;
    if (!m_work->GetRow(target, targetRow))
        return;
    // A drop on a unit's second channel targets its first, so units stay aligned on even channels.
    if (targetRow.channel == 1)
        --target;
    const std::vector<int> selection = GetSelection();
    const int size = static_cast<int>(selection.size());
    if (size == 0 || target + size > m_channelCount || target + size > m_work->GetRowCount())
        return;
    // Each selected unit moves to the target pair by pair: selection {2..5} dropped on channel 8
    // calls MovePair(2,8), then MovePair(4,10).
    for (int i = 0; i + 1 < size; i += 2)
        MovePair(selection[static_cast<size_t>(i)], target + i);
}

// The subsystem dialog places subsystems straight into the working copy.
void CDlgExpPlanMap::OnAddSubsystem()
{
    CDlgExpPlanAddSubsystem dialog(m_project, this);
    dialog.SetPlan(m_work.get());
    dialog.DoModal();
    // A refusal part-way may have placed the subsystems before it: show the copy as it is.
    FillCells();
}

void CDlgExpPlanMap::OnRemoveSubsystem()
{
    // Acts on the grid's current cell; heading cells, channels without a row and empty subsystems
    // are ignored.
    const int channel = CellChannel(m_grid->GetRow(), m_grid->GetCol());
    tagSENSORMAP row;
    if (m_grid->GetRow() < 1 || m_grid->GetCol() < 1 || !m_work->GetRow(channel, row) || row.subsystem.empty())
        return;
    // The project's own subsystem cannot leave the plan; SetMode places it in each new plan.
    if (m_project && row.subsystem == m_project->GetTargetSubsystem()) {
        AfxMessageBox(IDS_OWN_SUBSYSTEM_KEPT, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (AfxFormatMessageBox(IDS_DELETE_ELEMENT, MB_OKCANCEL | MB_ICONQUESTION, row.subsystem.c_str()) != IDOK)
        return;
    m_work->ClearSubsystem(row.subsystem);
    FillCells();
}

void CDlgExpPlanMap::OnUnitGroup()
{
    CDlgRegQMXBlix dialog(m_project, this);
    // While the group dialog is open, Relay does not force a plan whose group went onto the first
    // group; the chosen group lays it anew here.
    m_choosingGroup = true;
    const int result = dialog.DoModal();
    m_choosingGroup = false;
    if (result != IDOK || !m_project)
        return;
    // The group is taken by the dialog's selected index. The grid is rebuilt because the units
    // change.
    m_work->RefreshFromUnitGroup(m_project->GetBlixLists().GetAt(dialog.GetSelectedIndex()));
    UpdateGroupCaption();
    BuildGrid();
}

void CDlgExpPlanMap::OnCopy()
{
    // The plan is written as text into a memory file, then copied to the clipboard as one string.
    CStdioFile file;
    file.OpenMemory(CStdioFile::modeWrite);
    CExpPlanIO io(m_project);
    io.ExportPlanText(file, *m_work);
    if (!SetClipboardText(file.GetMemoryText())) {
        AfxMessageBox(IDS_CLIPBOARD_CANNOT_OPEN, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    AfxMessageBox(IDS_FINISHED, MB_OK | MB_ICONINFORMATION);
}

void CDlgExpPlanMap::OnPaste()
{
    std::string text;
    if (!GetClipboardText(text) || text.empty()) {
        AfxMessageBox(IDS_CLIPBOARD_NO_TEXT, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CStdioFile file;
    file.OpenMemory(CStdioFile::modeRead, text);
    CExpPlanIO io(m_project);
    // The import writes into the working copy; only the sensor and subsystem cells are redrawn,
    // and the unit columns keep what BuildGrid showed.
    io.ImportPlanText(file, *m_work);
    FillCells();
    AfxMessageBox(IDS_FINISHED, MB_OK | MB_ICONINFORMATION);
}

void CDlgExpPlanMap::OnStore()
{
    // The edits are copied into m_name and m_comment first, because Commit reads the members.
    UpdateData(true);
    CQMXSensorMapList* plans = m_project ? m_project->GetSensorMapList() : nullptr;
    // Without a plan list nothing is stored and the dialog stays open.
    if (!plans)
        return;
    const CPlanChange change(m_project);
    Commit();
    // In view mode storing also puts the stored plan to use through the plan list dialog, inside
    // the same marked change.
    if (m_mode == modeView && m_stored)
        CDlgExpPlanList::UsePlan(*m_project, *m_stored);
    change.Mark();
    CloseWindow(IDOK);
}

// Writes the working copy into the project's plan list according to the mode; the plan list dialog
// is refilled and the snapshot is retaken afterwards.
void CDlgExpPlanMap::Commit()
{
    CQMXSensorMapList* plans = m_project ? m_project->GetSensorMapList() : nullptr;
    if (!plans)
        return;
    if (m_mode == modeNew) {
        // The list gives the new plan its name; it is kept across CopyFrom, which would otherwise
        // take the working copy's name.
        CQMXSensorMap* plan = plans->AddPlan(m_work->GetUnitGroupNumber(), m_name);
        const std::string name = plan->GetName();
        plan->CopyFrom(*m_work);
        plan->SetName(name);
        plan->SetComment(m_comment);
    } else if (m_mode == modeEdit && m_stored) {
        // Only what the user changed goes into the plan: the rest of it may have been laid out
        // again (units, sensors) since the editor was given it, and stays as it now is.
        if (m_work->GetUnitGroupNumber() != m_given->GetUnitGroupNumber())
            m_stored->RefreshFromUnitGroup(LayoutGroup(*m_work));
        tagSENSORMAP now, given;
        for (int i = 0; i < m_work->GetRowCount(); ++i) {
            m_work->GetRow(i, now);
            if (m_given->GetRow(i, given) && now.sensor == given.sensor && now.subsystem == given.subsystem)
                continue;
            m_stored->SetSensor(i, now.sensor);
            m_stored->SetSubsystem(i, now.subsystem);
        }
        // A name another plan bears becomes its unique variant (the plan itself bears the old one).
        if (m_name != m_givenName && m_name != m_stored->GetName())
            m_stored->SetName(plans->MakeUniqueName(m_name));
        if (m_comment != m_givenComment)
            m_stored->SetComment(m_comment);
    } else if (m_mode == modeView && m_stored) {
        if (m_comment != m_stored->GetComment())
            m_stored->SetComment(m_comment);
    }
    // The open plan list dialog shows the stored names and comments again.
    if (CDlgExpPlanList* list = CDlgExpPlanList::GetInstance())
        list->Refill();
    // What is stored is what the editor was given from now on.
    KeepGiven();
}

// Ends the dialog with the given result; it does not ask about unsaved edits.
void CDlgExpPlanMap::CloseWindow(int result)
{
    EndDialog(result);
}

void CDlgExpPlanMap::OnOK()
{
    // Enter does not store: storing is the explicit command.
}

void CDlgExpPlanMap::OnCancel()
{
    // Closes without the unsaved-edits prompt that LetGoOfEdits shows.
    CloseWindow(IDCANCEL);
}

void CDlgExpPlanMap::keyPressEvent(QKeyEvent* event)
{
    // Escape closes with IDCANCEL, and Return and Enter are swallowed so they never end the
    // dialog; all other keys go to the base class.
    if (event->key() == Qt::Key_Escape) {
        CloseWindow(IDCANCEL);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    CZuDialog::keyPressEvent(event);
}

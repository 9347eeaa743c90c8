// The plan editor, the add-subsystem dialog and the plan list over a project of the sample model.
#include <gtest/gtest.h>

#include "PlanFixture.h"
#include "acquisition/BlixChDB.h"
#include "experiments/SensorBundle.h"
#include "experiments/SensorProject.h"
#include "planning/QMXBlixList.h"
#include "planning/QMXSensorMap.h"
#include "planning/QMXSensorMapList.h"
#include "planning/SensorAssignment.h"
#include "planning/ui/DlgExpPlanAddSubsystem.h"
#include "planning/ui/DlgExpPlanList.h"
#include "planning/ui/DlgExpPlanMap.h"
#include "planning/ui/DlgRegQMXBlix.h"
#include "planning/ui/DlgSelectSensors.h"
#include "platform/ui/EmbeddedGridWnd.h"
#include "platform/ui/EditFlexGrid.h"
#include "platform/ui/FlexGridModel.h"
#include "platform/ui/ZuDialog.h"
#include "platform/win/Clipboard.h"
#include "platform/win/MessageTarget.h"
#include "platform/win/Messages.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "support/PromptsShown.h"
#include "support/WidgetShot.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <functional>

namespace {

// Drives the plan editor, the add-subsystem dialog, the plan list, and the sensor and unit dialogs
// against CPlanFixture projects. The tests check grid layout, unit-wise selection and moves, drag
// and drop, copy and paste, naming on store, subsystem removal, the rebuild done by Use, and how
// an open editor follows outside changes. Rows copies every row of a plan by index through GetRow;
// Contents and Used reduce those rows so whole plans compare in one assertion. Prompts and nested
// dialogs are answered ahead of time by CScriptedPrompts and CScriptedDialogs. DeleteLater flushes
// deferred deletions before a test checks that a single-instance window is gone.
std::vector<tagSENSORMAP> Rows(const CQMXSensorMap& plan)
{
    std::vector<tagSENSORMAP> rows(static_cast<size_t>(plan.GetRowCount()));
    for (int i = 0; i < plan.GetRowCount(); ++i)
        plan.GetRow(i, rows[static_cast<size_t>(i)]);
    return rows;
}

// Subsystem and sensor of each row, which is what the editor moves.
std::vector<std::pair<std::string, std::string>> Contents(const CQMXSensorMap& plan)
{
    std::vector<std::pair<std::string, std::string>> out;
    // Unit and channel are left out, so two plans compare equal when the same pairs sit at the
    // same row positions.
    for (const tagSENSORMAP& r : Rows(plan))
        out.emplace_back(r.subsystem, r.sensor);
    return out;
}

void DeleteLater()
{
    // Runs pending deferred deletions at once, so a window that closed itself is really destroyed
    // before the tests query GetInstance.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An editor on a new plan holding subsystem A (3 sensors: channels 0-2) and B (2: channels 4-5).
struct EditorRig
{
    // Plans here use units of two channels. A's three sensors take unit 1 and the first channel of
    // unit 2 (channels 0-2, leaving 3 free), and B's two sensors take unit 3 (channels 4-5).
    explicit EditorRig(int channels = 96) : f(channels)
    {
        a = f.Structure(0);
        b = f.Structure(1);
        f.Assign(a, {"S1", "S2", "S3"});
        f.Assign(b, {"S4", "S5"});
        editor.EnsureInitialized();
        editor.SetMode(CDlgExpPlanMap::modeNew);
        editor.SetPlan(nullptr);
        const CSensorAssignment& as = *f.project.GetSensorAssignment();
        // Each call is expected to report 1; the subsystem's row is looked up in the assignment by
        // name.
        EXPECT_EQ(editor.GetWorkingCopy().AssignSubsystem(as, as.FindRow(a)), 1);
        EXPECT_EQ(editor.GetWorkingCopy().AssignSubsystem(as, as.FindRow(b)), 1);
        editor.SetPlan(nullptr);
    }
    // In these plans a row index equals the channel number, so Subsystem(4) is channel 4.
    std::string Subsystem(int row) const
    {
        tagSENSORMAP r;
        editor.GetWorkingCopy().GetRow(row, r);
        return r.subsystem;
    }
    CPlanFixture f;
    std::string a, b;
    // Mutable so that the const Subsystem can reach the editor's working copy.
    mutable CDlgExpPlanMap editor{&f.project};
};

} // namespace

TEST(PlanEditor, GridOf96ChannelsHasThreeBandsLaidOutLikeTheHardware)
{
    EditorRig rig;
    CEmbeddedGridWnd& grid = *rig.editor.Grid();
    // Rows are one header plus 32 channels per band, giving 33; the five headed columns checked
    // are 11 to 15.
    EXPECT_EQ(rig.editor.GetBandCount(), 3);
    EXPECT_EQ(grid.GetRows(), 33);
    EXPECT_EQ(grid.GetCols(), 16);
    // Widths in dialog units, shown at the dialog's font.
    const int widths[] = {50, 45, 35, 60, 150};
    const char* heads[] = {"Slot", "BLIX", "CH#", "Sensor", "Subsystem"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(grid.GetColWidth(11 + k), rig.editor.DialogUnitsToPixelsX(widths[k]));
        EXPECT_EQ(grid.GetTextMatrix(0, 11 + k), heads[k]);
    }
    // Channel 45: band 1, row 14; slot 6 (cell joined from row 13 over 8 rows), unit B23 over 2.
    EXPECT_EQ(grid.GetTextMatrix(9, 6), "Slot 6");
    EXPECT_EQ(grid.rowSpan(8, 5), 8);
    EXPECT_EQ(grid.GetTextMatrix(13, 7), "00023");
    EXPECT_GT(grid.GetColWidth(7), grid.fontMetrics().horizontalAdvance("00023") + 6)
        << "the unit's serial shows whole";
    EXPECT_EQ(grid.rowSpan(12, 6), 2);
    EXPECT_EQ(grid.GetTextMatrix(14, 8), "2");
    EXPECT_EQ(grid.GridModel()->CellBackColor(14, 8), QColor(255, 255, 204));
    EXPECT_EQ(grid.GridModel()->CellBackColor(0, 9), QColor(204, 255, 204));
    // Rows placed by the assignment are red; the others black.
    EXPECT_EQ(grid.GetTextMatrix(1, 4), "S1");
    EXPECT_EQ(grid.GetTextMatrix(1, 5), rig.a);
    EXPECT_EQ(grid.GridModel()->CellForeColor(1, 4), QColor(255, 0, 0));
    // Row 8 is channel 7, which the assignment leaves empty, so it is drawn in black.
    EXPECT_EQ(grid.GridModel()->CellForeColor(8, 4), QColor(Qt::black));

    // Layout problems come back as strings and are joined into the failure message.
    const QStringList faults = GrabAndCheckLayout(rig.editor, "orvex_planning_ui", "DlgExpPlanMap");
    EXPECT_TRUE(faults.isEmpty()) << faults.join("; ").toStdString();
    // The resize is processed before the grab, so the saved picture shows the larger layout.
    rig.editor.resize(1200, 760);
    QApplication::processEvents();
    EXPECT_TRUE(rig.editor.grab().save(QDir(ShotFolder("orvex_planning_ui")).filePath("DlgExpPlanMap96.png")));
}

TEST(PlanEditor, SelectionTakesWholeUnitsAndMovesStopAtTheEnds)
{
    EditorRig rig;
    CDlgExpPlanMap& e = rig.editor;
    // The second channel of unit 2 brings its first.
    e.SelectChannels(5, 5);
    // Channel 5 is the second channel of the unit holding 4-5, so the selection widens to both.
    // Channels 1-2 span units 1 and 2, giving 0-3.
    EXPECT_EQ(e.GetSelection(), (std::vector<int>{4, 5}));
    e.SelectChannels(1, 2);
    EXPECT_EQ(e.GetSelection(), (std::vector<int>{0, 1, 2, 3}));

    const auto before = Contents(e.GetWorkingCopy());
    // Channels 0-1 form the first unit and 94-95 the last of 96, so Up at the top and Down at the
    // bottom leave the working copy unchanged.
    e.SelectChannels(0, 1);
    e.OnUp();
    EXPECT_EQ(Contents(e.GetWorkingCopy()), before);
    e.SelectChannels(94, 95);
    e.OnDown();
    EXPECT_EQ(Contents(e.GetWorkingCopy()), before);

    // B's unit up one: A's second unit and B's exchange places, sensors laid again in order.
    e.SelectChannels(4, 5);
    e.OnUp();
    // The selection follows the moved unit to channels 2-3.
    EXPECT_EQ(e.GetSelection(), (std::vector<int>{2, 3}));
    EXPECT_EQ(rig.Subsystem(2), rig.b);
    EXPECT_EQ(rig.Subsystem(4), rig.a);
    tagSENSORMAP r;
    e.GetWorkingCopy().GetRow(2, r);
    // B's unit now holds channels 2-3 (S4, S5). A's sensors refill channels 0, 1 and 4 in order,
    // so S3 lands on channel 4.
    EXPECT_EQ(r.sensor, "S4");
    e.GetWorkingCopy().GetRow(4, r);
    EXPECT_EQ(r.sensor, "S3");
    // Grid row 3 is channel 2, because row = channel + 1; column 5 holds the subsystem.
    EXPECT_EQ(e.Grid()->GetTextMatrix(3, 5), rig.b);
    // Down again with the stored selection brings it back.
    e.OnDown();
    EXPECT_EQ(rig.Subsystem(4), rig.b);
}

TEST(PlanEditor, DropLandsOnTheUnitsFirstChannelAndAnOverflowMovesNothing)
{
    EditorRig rig(16);
    CDlgExpPlanMap& e = rig.editor;
    // A drop on channel 9 (second channel of unit 4) lands on channel 8.
    e.SelectChannels(4, 5);
    e.OnMoveByDrag();
    EXPECT_TRUE(e.IsDragging());
    e.OnDrop(CDlgExpPlanMap::ChannelRow(9), CDlgExpPlanMap::ChannelCol(9) + 3);
    EXPECT_FALSE(e.IsDragging());
    // B's unit at 4-5 moves to 8-9, and channel 4 is left empty.
    EXPECT_EQ(rig.Subsystem(8), rig.b);
    EXPECT_EQ(rig.Subsystem(9), rig.b);
    EXPECT_EQ(rig.Subsystem(4), "");

    // Two units dropped on the last unit would pass channel 15: nothing moves.
    const auto before = Contents(e.GetWorkingCopy());
    e.SelectChannels(0, 3);
    e.OnMoveByDrag();
    // Channels 0-3 are two units. Dropped on the unit of channel 14 (channels 14-15), they would
    // need 14-17, past the 16 channels, so the drop is refused.
    e.OnDrop(CDlgExpPlanMap::ChannelRow(14), CDlgExpPlanMap::ChannelCol(14) + 3);
    EXPECT_EQ(Contents(e.GetWorkingCopy()), before);
}

TEST(PlanEditor, CopyThenPasteIntoAnotherPlanGivesEqualRows)
{
    EditorRig rig;
    CScriptedPrompts prompts;
    // Two OK answers are queued for the prompts that copy and paste show.
    prompts.Answer(IDOK).Answer(IDOK);
    rig.editor.OnCopy();
    std::string text;
    ASSERT_TRUE(GetClipboardText(text));
    CDlgExpPlanMap other(&rig.f.project);
    other.EnsureInitialized();
    // This second editor gets no mode or plan before Paste; its working copy comes from the
    // clipboard text alone.
    other.OnPaste();
    EXPECT_EQ(Contents(other.GetWorkingCopy()), Contents(rig.editor.GetWorkingCopy()));
    EXPECT_EQ(other.Grid()->GetTextMatrix(1, 5), rig.a);
    // The second prompt shown must carry string 6168.
    EXPECT_EQ(prompts.Records()[1].stringId, 6168u);

    // An empty clipboard: 6018, nothing changes.
    SetClipboardText("");
    prompts.Answer(IDOK);
    other.OnPaste();
    EXPECT_EQ(prompts.Last().stringId, 6018u);
    // Every prompt shown had a scripted answer.
    EXPECT_EQ(prompts.Unexpected(), 0u);
}

TEST(PlanEditor, StoreNamesNewPlansUniquelyEditsInPlaceAndViewPutsToUse)
{
    EditorRig rig;
    CQMXSensorMapList& plans = *rig.f.project.GetSensorMapList();
    // A plan named X already exists, so storing under X must yield the variant X 1.
    plans.AddPlan(0, "X");
    rig.editor.NameEdit()->setText("X");
    rig.editor.CommentEdit()->setText("front");
    rig.editor.OnStore();
    ASSERT_EQ(plans.GetPlanCount(), 2);
    CQMXSensorMap* stored = plans.GetPlan(1);
    EXPECT_EQ(stored->GetName(), "X 1");
    EXPECT_EQ(stored->GetComment(), "front");
    EXPECT_EQ(Contents(*stored), Contents(rig.editor.GetWorkingCopy()));
    // Store ends the dialog with IDOK.
    EXPECT_EQ(rig.editor.EndResult(), IDOK);

    // Edit: the stored plan takes the copy; a name another plan bears gets its variant.
    CDlgExpPlanMap edit(&rig.f.project);
    edit.EnsureInitialized();
    edit.SetMode(CDlgExpPlanMap::modeEdit);
    edit.SetPlan(stored);
    EXPECT_EQ(edit.NameEdit()->text(), "X 1");
    edit.GetWorkingCopy().ClearSubsystem(rig.b);
    edit.NameEdit()->setText("X");
    edit.OnStore();
    // X is borne by the first plan, so the edited plan takes the next variant, X 2, rather than
    // keeping X 1.
    EXPECT_EQ(stored->GetName(), "X 2");
    EXPECT_FALSE(stored->IsSubsystemUsed(rig.b));

    // View: the comment is stored and the plan is put to use.
    CDlgExpPlanMap view(&rig.f.project);
    view.EnsureInitialized();
    view.SetMode(CDlgExpPlanMap::modeView);
    view.SetPlan(stored);
    // In view mode the name and button 3005 are disabled, while the comment stays editable.
    EXPECT_FALSE(view.NameEdit()->isEnabled());
    EXPECT_FALSE(view.Button(3005)->isEnabled());
    view.CommentEdit()->setText("used");
    view.OnStore();
    EXPECT_EQ(stored->GetComment(), "used");
    // Using the edited plan puts its rows into the channel database. B was cleared earlier, so
    // only A's three sensors remain, giving 3 items.
    EXPECT_EQ(rig.f.project.GetBlixChDB()->GetItemList()->GetSize(), 3);
}

TEST(PlanEditor, TheProjectsOwnSubsystemComesFirstAndCannotBeRemoved)
{
    CPlanFixture f;
    const std::string own = f.Structure(2);
    const std::string other = f.Structure(3);
    // The target subsystem is placed first, so its two sensors take channels 0-1, and the other
    // subsystem follows on unit 2 at channel 2.
    f.project.SetTargetSubsystem(own);
    f.Assign(own, {"S1", "S2"});
    f.Assign(other, {"S3"});
    CDlgExpPlanMap e(&f.project);
    e.EnsureInitialized();
    e.SetMode(CDlgExpPlanMap::modeNew);
    e.SetPlan(nullptr);
    tagSENSORMAP r;
    e.GetWorkingCopy().GetRow(1, r);
    EXPECT_EQ(r.subsystem, own);
    EXPECT_EQ(r.sensor, "S2");
    const CSensorAssignment& as = *f.project.GetSensorAssignment();
    e.GetWorkingCopy().AssignSubsystem(as, as.FindRow(other));

    CScriptedPrompts prompts;
    prompts.Answer(IDOK).Answer(IDOK);
    // Grid (1, 5) is channel 0's subsystem cell, which belongs to the project's own subsystem. The
    // removal is refused with string 6229, and the subsystem stays.
    e.Grid()->SetCurrentCell(1, 5);
    e.OnRemoveSubsystem();
    EXPECT_EQ(prompts.Last().stringId, 6229u);
    EXPECT_TRUE(e.GetWorkingCopy().IsSubsystemUsed(own));
    // Grid row 3 is channel 2, where the other subsystem sits; removing it shows 7017 and clears
    // the cell.
    e.Grid()->SetCurrentCell(3, 4);
    e.OnRemoveSubsystem();
    EXPECT_EQ(prompts.Last().stringId, 7017u);
    EXPECT_FALSE(e.GetWorkingCopy().IsSubsystemUsed(other));
    EXPECT_EQ(e.Grid()->GetTextMatrix(3, 5), "");
}

TEST(PlanEditor, AddingSubsystemsCountsWholeUnitsAndRefillsOnCancelToo)
{
    CPlanFixture f(8);
    const std::string a = f.Structure(0), b = f.Structure(1), empty = f.Structure(2), used = f.Structure(3);
    f.Assign(a, {"S1", "S2", "S3"});
    f.Assign(b, {"S4", "S5"});
    f.Assign(used, {"S6"});
    // Placing `used` in a stored plan is what keeps it out of the add list until show all is
    // ticked.
    f.project.GetSensorMapList()->AddPlan(0, "P")->AssignSubsystem(*f.project.GetSensorAssignment(),
                                                                   f.project.GetSensorAssignment()->FindRow(used));
    CDlgExpPlanMap e(&f.project);
    e.EnsureInitialized();
    e.SetPlan(nullptr);
    // Five channels taken (a unit half used counts whole): three free channels, two free units.
    CQMXSensorMap& plan = e.GetWorkingCopy();
    for (int row : {1, 2, 3, 4, 5}) {
        plan.SetSensor(row, "X");
        plan.SetSubsystem(row, "Busy");
    }
    // Rows 1-5 are filled by hand, so five channels count as used, and channel 0 shares a unit
    // with row 1.
    ASSERT_EQ(plan.GetUsedChannelCount(), 5);

    CScriptedDialogs dialogs;
    CScriptedPrompts prompts;
    dialogs.Then([&](CZuDialog& d) {
        auto& add = static_cast<CDlgExpPlanAddSubsystem&>(d);
        std::vector<std::string> names;
        for (int i = 0; i < add.GetItemCount(); ++i)
            names.push_back(add.GetItemName(i));
        // A subsystem of a stored plan shows only with "show all".
        EXPECT_EQ(std::count(names.begin(), names.end(), used), 0);
        EXPECT_EQ(std::count(names.begin(), names.end(), empty), 1);
        for (int i = 0; i < add.GetItemCount(); ++i)
            add.SetTicked(i, add.GetItemName(i) == a);
        EXPECT_EQ(add.ChannelText(), "4/3");
        EXPECT_EQ(add.UnitText(), "2/2");
        prompts.Answer(IDOK);
        // PressOK returning 0 means the dialog stayed open after the 6235 prompt.
        EXPECT_EQ(add.PressOK(), 0);
        EXPECT_EQ(prompts.Last().stringId, 6235u);
        // The first placements stay when a later one cannot be made; the editor shows them.
        plan.SetSensor(0, "");
        plan.SetSubsystem(0, "");
        plan.SetSensor(0, "S9");
        plan.SetSubsystem(0, "Late");
        add.SetShowAll(true);
        EXPECT_GT(add.GetItemCount(), static_cast<int>(names.size()));
        return add.PressCancel();
    });
    e.OnAddSubsystem();
    EXPECT_EQ(e.Grid()->GetTextMatrix(1, 5), "Late");

    // A subsystem without sensors is skipped; B goes on the free unit.
    for (int row : {0, 1, 2, 3, 4, 5}) {
        plan.SetSensor(row, "");
        plan.SetSubsystem(row, "");
    }
    dialogs.Then([&](CZuDialog& d) {
        auto& add = static_cast<CDlgExpPlanAddSubsystem&>(d);
        for (int i = 0; i < add.GetItemCount(); ++i)
            add.SetTicked(i, add.GetItemName(i) == b || add.GetItemName(i) == empty);
        EXPECT_EQ(add.ChannelText(), "2/8");
        return add.PressOK();
    });
    e.OnAddSubsystem();
    EXPECT_TRUE(plan.IsSubsystemUsed(b));
    EXPECT_FALSE(plan.IsSubsystemUsed(empty));
    // With every channel free, B takes the first unit, so grid row 2 (channel 1) shows it.
    EXPECT_EQ(e.Grid()->GetTextMatrix(2, 5), b);
    EXPECT_EQ(prompts.Unexpected(), 0u);
    EXPECT_EQ(dialogs.Unexpected(), 0u);
}

TEST(PlanList, UseRebuildsDatabaseAndBundlesFromThePlanAndSends1110)
{
    CPlanFixture f(16);
    // An imported database survives opening the list.
    auto old = std::make_unique<CBlixChDB::CItem>();
    old->SetSubsystem("Old");
    f.project.GetBlixChDB()->GetItemList()->Add(std::move(old));
    CQMXSensorMap* plan = f.project.GetSensorMapList()->AddPlan(0, "P");
    // Writes a sensor and a subsystem into one plan row. Row n is channel n, and at two channels a
    // unit, row 8 is unit 5 channel 0 and row 11 is unit 6 channel 1.
    auto set = [plan](int row, const char* sensor, const char* subsystem) {
        plan->SetSensor(row, sensor);
        plan->SetSubsystem(row, subsystem);
    };
    set(8, "S1", "A");  // B5 channel 1
    set(11, "S2", "A"); // B6 channel 2, its first channel empty
    set(12, "S3", "");  // no subsystem: no entry
    set(14, "", "A");   // no sensor: no entry
    // A bundle already filled for unit 6, which Use is expected to replace.
    f.project.GetSensorProject()->AddBundle("00006-BLIX")->AddSensor("Stale");

    CRecordingMessageTarget frame;
    // Messages the list sends to the main window are recorded by frame while scope lives.
    CMainWindowTargetScope scope(&frame);
    CDlgExpPlanList* list = CDlgExpPlanList::ShowInstance(&f.project);
    list->SetMode(CDlgExpPlanList::modeChoose);
    // Opening the list leaves the imported item alone.
    EXPECT_EQ(f.project.GetBlixChDB()->GetItemList()->GetSize(), 1);
    const QStringList faults = GrabAndCheckLayout(*list, "orvex_planning_ui", "DlgExpPlanList");
    EXPECT_TRUE(faults.isEmpty()) << faults.join("; ").toStdString();
    EXPECT_EQ(list->ListCtrl()->item(0, 1)->text(), "1");
    EXPECT_EQ(list->ListCtrl()->item(0, 2)->text(), "3");
    list->SelectRows({0});
    list->OnUse();
    DeleteLater();
    // Use closes the list; after the deferred delete no instance remains.
    EXPECT_EQ(CDlgExpPlanList::GetInstance(), nullptr);

    const CBlixChDB::CItemList& items = *f.project.GetBlixChDB()->GetItemList();
    // Only rows 8 and 11 hold both a sensor and a subsystem, so exactly two entries are made and
    // the old item is gone. Channels are 0-based within the unit: 0 for unit 5, 1 for unit 6.
    ASSERT_EQ(items.GetSize(), 2);
    EXPECT_EQ(items.GetAt(0)->GetBlixSN(), "00005");
    EXPECT_EQ(items.GetAt(0)->GetBlixCh(), 0);
    EXPECT_EQ(items.GetAt(1)->GetBlixSN(), "00006");
    EXPECT_EQ(items.GetAt(1)->GetBlixCh(), 1);
    EXPECT_EQ(items.GetAt(1)->GetSensor(), "S2");
    const CSensorBundle* b5 = f.project.GetSensorProject()->FindBundleByID("00005-BLIX");
    const CSensorBundle* b6 = f.project.GetSensorProject()->FindBundleByID("00006-BLIX");
    ASSERT_TRUE(b5 && b6);
    EXPECT_EQ(b5->GetSensors(), (std::vector<std::string>{"S1"}));
    // Unit 6's bundle is rebuilt per channel: its first channel is empty, so the list is {"",
    // "S2"}, and Stale is dropped.
    EXPECT_EQ(b6->GetSensors(), (std::vector<std::string>{"", "S2"}));
    // Use sends exactly one WM_COMMAND, with 1110 as its wParam.
    ASSERT_EQ(frame.Records().size(), 1u);
    EXPECT_EQ(frame.Records()[0].msg, WM_COMMAND);
    EXPECT_EQ(frame.Records()[0].wParam, 1110u);
}

TEST(PlanList, ManagingDeletesSelectedPlansByNameAndReorders)
{
    CPlanFixture f;
    CQMXSensorMapList& plans = *f.project.GetSensorMapList();
    for (const char* name : {"P1", "P2", "P3", "P4"})
        plans.AddPlan(0, name);
    CDlgExpPlanList list(&f.project);
    list.EnsureInitialized();
    list.SetMode(CDlgExpPlanList::modeManage);
    // Manage mode hides button 2003 and shows 2001.
    EXPECT_FALSE(list.Button(2003)->isVisibleTo(&list));
    EXPECT_TRUE(list.Button(2001)->isVisibleTo(&list));
    list.SelectRows({0});
    // P1 is already first, so Up leaves the order as it was; Down then moves P1 to index 1.
    list.OnUp();
    EXPECT_EQ(plans.GetPlan(0)->GetName(), "P1");
    list.OnDown();
    EXPECT_EQ(plans.GetPlan(1)->GetName(), "P1");
    EXPECT_EQ(list.ListCtrl()->item(1, 0)->text(), "P1");

    CScriptedPrompts prompts;
    prompts.Answer(IDOK);
    // The order is now P2, P1, P3, P4, so rows 0, 2 and 3 are P2, P3 and P4, and only P1 remains.
    list.SelectRows({0, 2, 3});
    list.OnDelete();
    EXPECT_EQ(prompts.Last().stringId, 6048u);
    ASSERT_EQ(plans.GetPlanCount(), 1);
    EXPECT_EQ(plans.GetPlan(0)->GetName(), "P1");
    EXPECT_EQ(list.ListCtrl()->rowCount(), 1);
}

namespace {

// The sensors of a subsystem ticked in Sensor Assignment's Change... as a user ticks them, OK.
void ChangeSensors(CTALVOProject& project, const std::string& subsystem, const std::vector<std::string>& ticked)
{
    CDlgSelectSensors picker(&project);
    // The subsystem is set before initialization, which fills the list for it.
    picker.SetSubsystem(subsystem);
    picker.EnsureInitialized();
    // Sensors already assigned are kept in the list, so the ones to stay can be ticked again.
    picker.SetHideAssigned(false);
    for (int i = 0; i < picker.ListCtrl()->count(); ++i) {
        const std::string name = picker.ListCtrl()->item(i)->text().toStdString();
        // Each listed sensor is ticked exactly when its name is in ticked; the rest are unticked.
        picker.SetTicked(i, std::find(ticked.begin(), ticked.end(), name) != ticked.end());
    }
    CScriptedPrompts prompts;
    prompts.Answer(IDOK); // "The number of sensors of ... changes"
    // On failure, the prompts shown are printed.
    EXPECT_EQ(picker.PressOK(), IDOK) << Shown(prompts);
}

// Register Acquisition Units: the unit at slot and position (1-based cells) given a serial, OK.
void RegisterUnit(CTALVOProject& project, int slot, int position, const std::string& serial)
{
    CDlgRegQMXBlix units(&project);
    units.EnsureInitialized();
    // An empty serial presses OK with the grid untouched, which serves as the case where nothing
    // changes.
    if (!serial.empty())
        units.Grid()->SetTextMatrix(slot, position, serial);
    EXPECT_EQ(units.PressOK(), IDOK);
}

// Unit, sensor and subsystem of each row that has a sensor or a subsystem.
std::vector<std::string> Used(const CQMXSensorMap& plan)
{
    std::vector<std::string> out;
    for (const tagSENSORMAP& r : Rows(plan))
        if (!r.sensor.empty() || !r.subsystem.empty())
            out.push_back(r.unitName + "/" + std::to_string(r.channel) + " " + r.sensor + " " + r.subsystem);
    return out;
}

} // namespace

// An editor open on a stored plan follows the unit groups and the sensor assignment its rows are
// laid out on, whoever changes them, and Apply writes only what the user changed in it.
TEST(PlanEditor, FollowsUnitsAndSensorsAndAppliesOnlyWhatTheUserChanged)
{
    struct Case
    {
        const char* name;
        // When true, the test removes B from the open editor before the outside change.
        bool edit; // the user removes B in the editor
        std::function<void(CTALVOProject&, const std::string& a)> change;
        std::vector<std::string> shown; // the editor's rows after the change
    };
    // The layout both subsystems receive: A on units 1 and 2, B on unit 3.
    const std::vector<std::string> laid = {"00001/0 S1 A", "00001/1 S2 A", "00002/0 S3 A", "00003/0 S4 B",
                                           "00003/1 S5 B"};
    const std::vector<Case> cases = {
        {"A loses a sensor",
         false,
         [](CTALVOProject& p, const std::string& a) {
             // S2 is unticked; A's remaining S1 and S3 close up on unit 1, and unit 2 empties.
             ChangeSensors(p, a, {"S1", "S3"});
         },
         {"00001/0 S1 A", "00001/1 S3 A", "00003/0 S4 B", "00003/1 S5 B"}},
        {"a unit renumbered",
         false,
         [](CTALVOProject& p, const std::string&) { RegisterUnit(p, 1, 1, "77"); },
         {"00077/0 S1 A", "00077/1 S2 A", "00002/0 S3 A", "00003/0 S4 B", "00003/1 S5 B"}},
        {"nothing changed in the units", false, [](CTALVOProject& p, const std::string&) { RegisterUnit(p, 1, 1, ""); },
         laid},
        {"A loses a sensor, B removed in the editor",
         true,
         [](CTALVOProject& p, const std::string& a) {
             ChangeSensors(p, a, {"S1", "S3"});
         },
         {"00001/0 S1 A", "00001/1 S3 A"}},
        {"a unit renumbered, B removed in the editor",
         true,
         [](CTALVOProject& p, const std::string&) { RegisterUnit(p, 1, 1, "77"); },
         {"00077/0 S1 A", "00077/1 S2 A", "00002/0 S3 A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlanFixture f(32);
        const std::string a = f.Structure(0), b = f.Structure(1);
        f.Assign(a, {"S1", "S2", "S3"});
        f.Assign(b, {"S4", "S5"});
        const CSensorAssignment& as = *f.project.GetSensorAssignment();
        CQMXSensorMap* stored = f.project.GetSensorMapList()->AddPlan(0, "P");
        stored->AssignSubsystem(as, as.FindRow(a));
        stored->AssignSubsystem(as, as.FindRow(b));
        auto named = [&](std::vector<std::string> rows) {
            for (std::string& r : rows) {
                // The letters A and B at the end of a row are replaced by the fixture's real
                // subsystem names, so expected rows can be written short.
                if (r.size() > 2 && r.compare(r.size() - 2, 2, " A") == 0)
                    r.replace(r.size() - 1, 1, a);
                else if (r.size() > 2 && r.compare(r.size() - 2, 2, " B") == 0)
                    r.replace(r.size() - 1, 1, b);
            }
            return rows;
        };
        ASSERT_EQ(Used(*stored), named(laid));

        CDlgExpPlanMap* editor = CDlgExpPlanMap::Open(&f.project, CDlgExpPlanMap::modeEdit, stored);
        ASSERT_NE(editor, nullptr);
        CScriptedPrompts prompts;
        if (c.edit) {
            prompts.Answer(IDOK);
            // Grid row 5 is channel 4, B's first channel.
            editor->Grid()->SetCurrentCell(5, 5); // channel 4: B
            editor->OnRemoveSubsystem();
        }
        // The editor holds edits only after the user's removal, not after it opens.
        EXPECT_EQ(editor->HoldsEdits(), c.edit);
        // The change is made through other dialogs while the editor stays open on the stored plan.
        c.change(f.project, a);
        // The editor stays open and shows what its rows are now laid out on.
        EXPECT_EQ(CDlgExpPlanMap::GetInstance(), editor);
        EXPECT_EQ(Used(editor->GetWorkingCopy()), named(c.shown));
        // Grid (1, 2) is channel 0's unit cell, which must show the stored plan's current unit
        // name, such as 00077 after renumbering.
        EXPECT_EQ(editor->Grid()->GetTextMatrix(1, 2), Rows(*stored)[0].unitName);
        EXPECT_EQ(editor->HoldsEdits(), c.edit);
        const std::vector<std::string> before = Used(*stored);
        // Apply closes the editor, which the deferred delete then completes.
        editor->Button(3008)->click(); // Apply
        DeleteLater();
        EXPECT_EQ(CDlgExpPlanMap::GetInstance(), nullptr);
        // After Apply the stored plan matches what the editor showed.
        EXPECT_EQ(Used(*stored), named(c.shown));
        if (!c.edit) {
            EXPECT_EQ(Used(*stored), before) << "Apply with nothing edited writes nothing";
        }
        EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
    }
}

// The one editor, opened again from the list for another plan or mode: what the user did in it is
// never dropped without a question, New shows a new plan, and each mode enables what it needs.
TEST(PlanEditor, ReusedAsksBeforeDroppingEditsShowsANewPlanAndEnablesWhatEachModeNeeds)
{
    CPlanFixture f(32);
    const std::string own = f.Structure(0);
    f.project.SetTargetSubsystem(own);
    f.Assign(own, {"S1", "S2"});
    f.Assign(f.Structure(1), {"S3"});
    const CSensorAssignment& as = *f.project.GetSensorAssignment();
    CQMXSensorMapList& plans = *f.project.GetSensorMapList();
    CQMXSensorMap* runUp = plans.AddPlan(0, "Run-up");
    runUp->SetComment("third gear");
    runUp->AssignSubsystem(as, as.FindRow(own));
    runUp->AssignSubsystem(as, as.FindRow(f.Structure(1)));
    CDlgExpPlanList* list = CDlgExpPlanList::ShowInstance(&f.project);
    list->SetMode(CDlgExpPlanList::modeManage);
    list->SelectRows({0});

    // Command ids checked for enabled state, together with the name field, in each mode.
    const std::vector<int> editing = {57637, 3005, 3031, 3036, 3032, 3034, 2001};
    auto enabled = [](CDlgExpPlanMap& e, const std::vector<int>& ids) {
        std::string off;
        if (!e.NameEdit()->isEnabled())
            off += " name";
        for (int id : ids)
            if (!e.Button(id)->isEnabled())
                off += " " + std::to_string(id);
        return off;
    };

    CScriptedPrompts prompts;
    list->OnView();
    CDlgExpPlanMap* editor = CDlgExpPlanMap::GetInstance();
    ASSERT_NE(editor, nullptr);
    // In view mode the name and every listed id are reported disabled.
    EXPECT_EQ(enabled(*editor, editing), " name 57637 3005 3031 3036 3032 3034 2001");
    const QStringList faults = GrabAndCheckLayout(*editor, "orvex_planning_ui", "DlgExpPlanMap-view");
    EXPECT_TRUE(faults.isEmpty()) << faults.join("; ").toStdString();
    // Viewing changes nothing but the comment: nothing asks when it is left.
    list->OnEdit();
    EXPECT_EQ(CDlgExpPlanMap::GetInstance(), editor);
    EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    EXPECT_EQ(editor->GetMode(), CDlgExpPlanMap::modeEdit);
    EXPECT_EQ(enabled(*editor, editing), "");
    EXPECT_EQ(editor->Button(3008)->text(), "Apply");
    EXPECT_EQ(editor->CommentEdit()->text(), "third gear");

    // A comment typed, then New: asked; Cancel keeps the editor as it was.
    editor->CommentEdit()->setText(QStringLiteral("second gear"));
    // The typed comment makes the editor hold changes, so New asks first; Cancel leaves mode,
    // comment and plan as they were.
    prompts.Answer(IDCANCEL);
    list->OnNew();
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_SAVE_CHANGES));
    EXPECT_EQ(editor->GetMode(), CDlgExpPlanMap::modeEdit);
    EXPECT_EQ(editor->CommentEdit()->text(), "second gear");
    EXPECT_EQ(editor->GetStoredPlan(), runUp);

    // No: dropped; the editor shows a new plan as a fresh New does.
    prompts.Answer(IDNO);
    list->OnNew();
    EXPECT_EQ(prompts.Count(), 2u);
    EXPECT_EQ(runUp->GetComment(), "third gear");
    EXPECT_EQ(editor->GetMode(), CDlgExpPlanMap::modeNew);
    EXPECT_EQ(editor->NameEdit()->text(), "Plan 1");
    EXPECT_EQ(editor->CommentEdit()->text(), "");
    EXPECT_EQ(editor->Button(3008)->text(), "Set");
    EXPECT_EQ(editor->GetStoredPlan(), nullptr);
    // A fresh New places only the project's own subsystem, on unit 1.
    EXPECT_EQ(Used(editor->GetWorkingCopy()), (std::vector<std::string>{"00001/0 S1 " + own, "00001/1 S2 " + own}));
    // Grid row 3 is channel 2, where Run-up held its second subsystem.
    EXPECT_EQ(editor->Grid()->GetTextMatrix(3, 4), "") << "no row of Run-up shows";
    EXPECT_FALSE(editor->HoldsEdits());

    // A new plan's edits, then Edit of Run-up: Yes sets the new plan first.
    editor->CommentEdit()->setText(QStringLiteral("idle"));
    // Yes stores the new plan as Plan 1 before the editor switches to Run-up.
    prompts.Answer(IDYES);
    list->OnEdit();
    EXPECT_EQ(prompts.Count(), 3u);
    EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_APPLY_CHANGES));
    ASSERT_EQ(plans.GetPlanCount(), 2);
    EXPECT_EQ(plans.GetPlan(1)->GetName(), "Plan 1");
    EXPECT_EQ(plans.GetPlan(1)->GetComment(), "idle");
    EXPECT_EQ(list->ListCtrl()->rowCount(), 2);
    EXPECT_EQ(editor->GetStoredPlan(), runUp);
    EXPECT_EQ(editor->NameEdit()->text(), "Run-up");

    // View again: Paste is off, so the plan shown cannot change.
    list->SelectRows({0});
    list->OnView();
    ASSERT_TRUE(SetClipboardText("anything"));
    // Button 57637 is disabled in view mode, so the click leaves the working copy equal to Run-up
    // and shows no prompt.
    editor->Button(57637)->click();
    EXPECT_EQ(Contents(editor->GetWorkingCopy()), Contents(*runUp));
    EXPECT_EQ(prompts.Count(), 3u) << Shown(prompts);
    EXPECT_EQ(prompts.Unexpected(), 0u);
    // The single instances are destroyed and flushed so later tests start without them.
    CDlgExpPlanMap::DestroyInstance();
    CDlgExpPlanList::DestroyInstance();
    DeleteLater();
}

// A plan made by Copy... needs nothing of the plan it was copied from: deleting that plan leaves
// the copy's editor open, and Set stores the copy.
TEST(PlanEditor, ACopyLivesOnWhenItsSourceIsDeleted)
{
    CPlanFixture f(32);
    const std::string a = f.Structure(0);
    f.Assign(a, {"S1", "S2"});
    const CSensorAssignment& as = *f.project.GetSensorAssignment();
    CQMXSensorMapList& plans = *f.project.GetSensorMapList();
    plans.AddPlan(0, "X")->AssignSubsystem(as, as.FindRow(a));
    CDlgExpPlanList* list = CDlgExpPlanList::ShowInstance(&f.project);
    list->SetMode(CDlgExpPlanList::modeManage);
    list->SelectRows({0});
    // Copy opens the editor on a copy of X, not on X itself.
    list->OnCopy();
    CDlgExpPlanMap* editor = CDlgExpPlanMap::GetInstance();
    ASSERT_NE(editor, nullptr);
    CScriptedPrompts prompts;
    prompts.Answer(IDOK);
    list->SelectRows({0});
    // Row 0 is still X; deleting it must leave the copy's editor open.
    list->OnDelete();
    DeleteLater();
    ASSERT_EQ(plans.GetPlanCount(), 0);
    ASSERT_EQ(CDlgExpPlanMap::GetInstance(), editor);
    // Set stores the copy; with X gone its name is free, so the plan is stored as X with A's two
    // rows.
    editor->Button(3008)->click();
    DeleteLater();
    ASSERT_EQ(plans.GetPlanCount(), 1);
    EXPECT_EQ(plans.GetPlan(0)->GetName(), "X");
    EXPECT_EQ(Used(*plans.GetPlan(0)), (std::vector<std::string>{"00001/0 S1 " + a, "00001/1 S2 " + a}));
    CDlgExpPlanList::DestroyInstance();
    DeleteLater();
}

// The experiment plan editor on a fresh copy of the sample, walked through the menus as a user
// does: while it stands open on "Run-up", the units or the sensors its rows are laid out on change
// elsewhere and it follows them, so Apply writes no unit or sensor that is gone (the exported
// workbook's plan sheet shows it); the one editor, opened again from the list, asks before it drops what the
// user typed, shows a new plan on New... and enables what each mode needs; and the cable map
// keeps its ticks over a Register Acquisition Units OK that changed nothing.
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SampleProject.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "app/ui/MainFrame.h"
#include "planning/QMXSensorMap.h"
#include "planning/QMXSensorMapList.h"
#include "planning/ui/DlgAssignSensors.h"
#include "planning/ui/DlgExpPlanCableMap.h"
#include "planning/ui/DlgExpPlanList.h"
#include "planning/ui/DlgExpPlanMap.h"
#include "planning/ui/DlgRegQMXBlix.h"
#include "planning/ui/DlgRegSlotGroup.h"
#include "planning/ui/DlgSelectSensors.h"
#include "planning/ui/PlanningCommands.h"
#include "platform/excel/ExcelWrapper.h"
#include "platform/ui/EditFlexGrid.h"
#include "platform/ui/EmbeddedGridWnd.h"
#include "platform/ui/MSFlexGrid.h"
#include "platform/win/CommandIds.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "support/RoadSteps.h"

namespace {
namespace fs = std::filesystem;
using P = CPlanningCommands;

void DeleteLater()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class PlanEditorRoad : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(road::StartProgram());
        root = fs::path(dir.path().toStdString());
        frame = std::make_unique<CMainFrame>();
        road::ShowFrame(*frame);
    }
    void TearDown() override
    {
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDNO);
        frame.reset();
    }

    bool Click(int id) { return road::Click(*frame, id); }
    CTALVOProject& Container() { return frame->GetDocument()->GetTALVOProject(); }
    bool TitleMarked() const { return road::Marked(*frame); }

    // A fresh copy of the sample in a folder of its own, opened with File > Open.
    void OpenFreshSample(const std::string& folder) { road::OpenFreshSample(*frame, root / folder); }

    // Planning > Experiment Plans..., the plan of that name selected.
    CDlgExpPlanList* PlanList(const std::string& name = sample::kPlanName)
    {
        EXPECT_TRUE(Click(P::ID_PLAN_LIST));
        CDlgExpPlanList* list = CDlgExpPlanList::GetInstance();
        if (!list)
            return nullptr;
        for (int r = 0; r < list->ListCtrl()->rowCount(); ++r)
            if (list->ListCtrl()->item(r, 0)->text().toStdString() == name)
                list->SelectRows({r});
        return list;
    }

    // Planning > Sensor Assignment..., the subsystem's row, Change..., only these sensors ticked,
    // OK, OK to "The number of sensors changes", Close.
    void AssignOnly(const std::string& subsystem, const std::vector<std::string>& sensors)
    {
        CScriptedPrompts prompts;
        prompts.Answer(IDOK);
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            auto& assign = dynamic_cast<CDlgAssignSensors&>(d);
            const std::vector<std::string>& shown = assign.ShownSubsystems();
            const auto at = std::find(shown.begin(), shown.end(), subsystem);
            EXPECT_NE(at, shown.end()) << subsystem;
            assign.Grid()->SetCurrentCell(static_cast<int>(at - shown.begin()) + 1, 1);
            assign.OnChange();
            return assign.PressCancel();
        });
        dialogs.Then([&](CZuDialog& d) {
            auto& picker = dynamic_cast<CDlgSelectSensors&>(d);
            picker.SetHideAssigned(false);
            for (int i = 0; i < picker.ListCtrl()->count(); ++i) {
                const std::string name = picker.ListCtrl()->item(i)->text().toStdString();
                picker.SetTicked(i, std::find(sensors.begin(), sensors.end(), name) != sensors.end());
            }
            return picker.PressOK();
        });
        ASSERT_TRUE(Click(P::ID_ASSIGN_SENSORS));
        EXPECT_EQ(dialogs.Unexpected(), 0u);
        ASSERT_EQ(prompts.Count(), 1u) << road::Shown(prompts);
        EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_SENSOR_COUNT_CHANGES));
    }

    // Planning > Register Acquisition Units..., unit group 1, the unit of that serial given
    // another (none: nothing changed), OK.
    void RegisterUnits(const std::string& serial, const std::string& replacement)
    {
        CScriptedDialogs dialogs;
        bool found = serial.empty();
        dialogs.Then([&](CZuDialog& d) {
            auto& units = dynamic_cast<CDlgRegQMXBlix&>(d);
            // The plan's unit group clicked in the list.
            for (int i = 0; i < units.GroupList()->count(); ++i)
                if (units.GroupList()->item(i)->text() == QStringLiteral("Unit group 1"))
                    units.OnSelectGroup(i);
            CEditFlexGrid& grid = *units.Grid();
            for (int r = 1; r < grid.GetRows() && !serial.empty(); ++r)
                for (int c = 1; c < grid.GetCols(); ++c)
                    if (grid.GetTextMatrix(r, c) == serial) {
                        grid.SetTextMatrix(r, c, replacement);
                        found = true;
                    }
            return units.PressOK();
        });
        ASSERT_TRUE(Click(P::ID_REGISTER_UNITS));
        EXPECT_EQ(dialogs.Unexpected(), 0u);
        EXPECT_TRUE(found) << serial;
    }

    // Planning > Export Experiment Plans... into a new workbook: every cell's text of the sheet.
    std::vector<std::string> ExportedSheet(const std::string& sheet)
    {
        const std::string path = (root / ("plans" + std::to_string(++exports) + ".xlsx")).string();
        road::ExportPlans(*frame, path);
        CExcelWrapper excel;
        excel.Create(false);
        std::vector<std::string> cells;
        EXPECT_TRUE(excel.Open(path)) << excel.ErrorText();
        EXPECT_TRUE(excel.SelectSheet(sheet)) << sheet;
        for (const auto& [key, cell] : excel.GetActiveSheet()->Cells())
            cells.push_back(excel.GetCellText(key.first, key.second));
        return cells;
    }

    QTemporaryDir dir;
    fs::path root;
    std::unique_ptr<CMainFrame> frame;
    int exports = 0;
};

bool Holds(const std::vector<std::string>& cells, const std::string& text)
{
    return std::find(cells.begin(), cells.end(), text) != cells.end();
}

// The editor's Name, Up, Down, Move, Add Subsystem, Remove Subsystem, Unit group and Paste that
// are disabled, by caption.
std::string Disabled(CDlgExpPlanMap& editor)
{
    std::string off;
    if (!editor.NameEdit()->isEnabled())
        off += " Name";
    const std::pair<int, const char*> tools[] = {{3036, "Up"},     {3032, "Down"},  {3034, "Move"},  {3005, "Add"},
                                                 {3031, "Remove"}, {2001, "Group"}, {57637, "Paste"}};
    for (const auto& [id, caption] : tools)
        if (!editor.Button(id)->isEnabled())
            off += std::string(" ") + caption;
    return off;
}

} // namespace

// Run-up edited in the plan editor while Sensor Assignment or Register Acquisition Units changes
// what its rows stand on: the editor shows the change, and Apply, with or without an edit of its
// own, leaves the plan as the change made it; the exported workbook's plan sheet says so.
TEST_F(PlanEditorRoad, AnEditorFollowsTheUnitsAndSensorsItsRowsStandOn)
{
    struct Case
    {
        const char* name;
        std::function<void(PlanEditorRoad&)> change;
        const char* comment; // typed in the editor (none: nothing edited)
        std::vector<std::string> sheetHas, sheetLacks;
        const char* unitShown; // the editor's BLIX cell of channel 1
        const char* sensor2Shown;
    };
    const std::vector<Case> cases = {
        {"Roof left with ACC-1, nothing edited",
         [](PlanEditorRoad& t) { t.AssignOnly(sample::kExcited, {"ACC-1"}); },
         nullptr,
         {"ACC-1", "MIC-1"},
         {"ACC-2"},
         "00001",
         ""},
        {"Roof left with ACC-1, the comment edited",
         [](PlanEditorRoad& t) { t.AssignOnly(sample::kExcited, {"ACC-1"}); },
         "second gear",
         {"ACC-1", "MIC-1"},
         {"ACC-2"},
         "00001",
         ""},
        {"unit 00001 registered as 00004, nothing edited",
         [](PlanEditorRoad& t) { t.RegisterUnits("00001", "4"); },
         nullptr,
         {"00004", "ACC-1", "ACC-2"},
         {"00001"},
         "00004",
         "ACC-2"},
        {"unit 00001 registered as 00004, the comment edited",
         [](PlanEditorRoad& t) { t.RegisterUnits("00001", "4"); },
         "second gear",
         {"00004", "ACC-2"},
         {"00001"},
         "00004",
         "ACC-2"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(OpenFreshSample("follow" + std::to_string(++n)));
        CDlgExpPlanList* list = PlanList();
        ASSERT_NE(list, nullptr);
        list->Button(2002)->click(); // Edit...
        CDlgExpPlanMap* editor = CDlgExpPlanMap::GetInstance();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->Grid()->GetTextMatrix(2, 4), "ACC-2");
        const std::string comment = editor->CommentEdit()->text().toStdString();
        if (c.comment)
            editor->CommentEdit()->setText(QString::fromLatin1(c.comment));

        ASSERT_NO_FATAL_FAILURE(c.change(*this));
        DeleteLater();
        ASSERT_EQ(CDlgExpPlanMap::GetInstance(), editor) << "the editor stays open";
        EXPECT_EQ(editor->Grid()->GetTextMatrix(1, 2), c.unitShown);
        EXPECT_EQ(editor->Grid()->GetTextMatrix(2, 4), c.sensor2Shown);
        EXPECT_EQ(editor->CommentEdit()->text().toStdString(), c.comment ? c.comment : comment);
        if (n == 1)
            road::GrabResult(*editor, "plan-editor-followed");

        CScriptedPrompts prompts;
        editor->Button(3008)->click(); // Apply
        EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
        DeleteLater();
        EXPECT_EQ(CDlgExpPlanMap::GetInstance(), nullptr);
        EXPECT_TRUE(TitleMarked());
        const std::vector<std::string> sheet = ExportedSheet(sample::kPlanName);
        for (const std::string& text : c.sheetHas)
            EXPECT_TRUE(Holds(sheet, text)) << text;
        for (const std::string& text : c.sheetLacks)
            EXPECT_FALSE(Holds(sheet, text)) << text;
        if (c.comment) {
            EXPECT_EQ(Container().GetSensorMapList()->GetPlanByName(sample::kPlanName)->GetComment(), c.comment);
        }

        list->PressCancel();
        DeleteLater();
        CScriptedPrompts closing;
        closing.Answer(IDNO);
        ASSERT_TRUE(Click(ID_FILE_CLOSE));
    }
}

// The one editor opened again from the list: Edit... then New... asks before it drops the comment
// typed and then shows a new plan; View... then Edit... enables every control editing needs, and
// in view mode Paste cannot change the plan shown. Nothing the user did not keep marks the project.
TEST_F(PlanEditorRoad, TheOneEditorAsksShowsANewPlanAndEnablesWhatEachModeNeeds)
{
    ASSERT_NO_FATAL_FAILURE(OpenFreshSample("reuse"));
    CDlgExpPlanList* list = PlanList();
    ASSERT_NE(list, nullptr);
    list->Button(2005)->click(); // View...
    CDlgExpPlanMap* editor = CDlgExpPlanMap::GetInstance();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Disabled(*editor), " Name Up Down Move Add Remove Group Paste");

    list->Button(2002)->click(); // Edit...
    EXPECT_EQ(CDlgExpPlanMap::GetInstance(), editor);
    EXPECT_EQ(Disabled(*editor), "");
    EXPECT_EQ(editor->NameEdit()->text().toStdString(), sample::kPlanName);
    EXPECT_EQ(editor->Button(3008)->text(), "Apply");
    const std::string comment = editor->CommentEdit()->text().toStdString();
    editor->CommentEdit()->setText(QStringLiteral("second gear"));

    CScriptedPrompts prompts;
    prompts.Answer(IDCANCEL);
    list->Button(2001)->click(); // New...: kept
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_SAVE_CHANGES));
    EXPECT_EQ(editor->CommentEdit()->text(), "second gear");
    EXPECT_EQ(editor->NameEdit()->text().toStdString(), sample::kPlanName);

    prompts.Answer(IDNO).Answer(IDOK);
    list->Button(2001)->click(); // New...: dropped
    // A new plan starts on the first unit group, which registers no unit in the sample: the
    // project's own subsystem, the cabin on its microphone, cannot be placed there, and says so.
    ASSERT_EQ(prompts.Count(), 3u) << road::Shown(prompts);
    EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_CANNOT_BE_PLACED));
    EXPECT_NE(prompts.Last().text.find(sample::kResponse), std::string::npos) << prompts.Last().text;
    EXPECT_EQ(CDlgExpPlanMap::GetInstance(), editor);
    EXPECT_EQ(editor->NameEdit()->text(), "Plan 1");
    EXPECT_EQ(editor->CommentEdit()->text(), "");
    EXPECT_EQ(editor->Button(3008)->text(), "Set");
    EXPECT_EQ(Disabled(*editor), "");
    // An empty grid, as a fresh New... shows: nothing of Run-up's rows.
    for (int r = 1; r <= 3; ++r)
        for (int c : {4, 5})
            EXPECT_EQ(editor->Grid()->GetTextMatrix(r, c), "") << r << "," << c;
    road::GrabResult(*editor, "plan-editor-new-after-edit");
    EXPECT_EQ(Container().GetSensorMapList()->GetPlanByName(sample::kPlanName)->GetComment(), comment);
    EXPECT_FALSE(TitleMarked());

    // View... once more: Paste is off, so the clipboard cannot change the plan shown.
    list->Button(2005)->click();
    EXPECT_EQ(prompts.Count(), 3u) << road::Shown(prompts);
    const std::string shown = editor->Grid()->GetTextMatrix(2, 4);
    EXPECT_EQ(shown, "ACC-2");
    editor->Button(57637)->click();
    EXPECT_EQ(editor->Grid()->GetTextMatrix(2, 4), shown);
    EXPECT_EQ(prompts.Count(), 3u) << road::Shown(prompts);
    EXPECT_FALSE(TitleMarked());
    EXPECT_EQ(prompts.Unexpected(), 0u);
}

// The cable map over unit group 1 with a cable ticked: Register Acquisition Units, OK with nothing
// changed, leaves it open with its tick, and marks nothing.
TEST_F(PlanEditorRoad, ACableMapKeepsItsTicksOverAnUnchangedRegistration)
{
    ASSERT_NO_FATAL_FAILURE(OpenFreshSample("cables"));
    CDlgExpPlanList* list = PlanList();
    ASSERT_NE(list, nullptr);
    CScriptedDialogs dialogs;
    dialogs.Then([](CZuDialog& d) {
        auto& groups = dynamic_cast<CDlgRegSlotGroup&>(d);
        groups.SetTicked(0, true);
        return groups.PressOK();
    });
    list->Button(2009)->click(); // Cable Map...
    CDlgExpPlanCableMap* map = CDlgExpPlanCableMap::GetInstance();
    ASSERT_NE(map, nullptr);
    map->SetCableTicked(0, true);

    ASSERT_NO_FATAL_FAILURE(RegisterUnits("", ""));
    DeleteLater();
    ASSERT_EQ(CDlgExpPlanCableMap::GetInstance(), map);
    EXPECT_TRUE(map->IsCableTicked(0));
    EXPECT_FALSE(TitleMarked());
    road::GrabResult(*map, "cable-map-after-registration");
}

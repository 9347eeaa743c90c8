// The planning road as a new user walks it, from an empty main window: a project from the sample
// model, a DAQ project for universal files with its planning wizard, the sensors of the local
// points through the wizard, the acquisition units registered, a plan made in the plan list, a
// second one built from cables, and the planning state written to a workbook and read back
// unchanged. Menu commands go through their actions; every dialog is answered by script.
#include <QCoreApplication>
#include <QEvent>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/RoadSteps.h"
#include "app/DaqProject.h"
#include "app/FrameCommands.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "app/VerRes.h"
#include "app/ui/DockTreeWnd.h"
#include "planning/ui/PlanningCommands.h"
#include "planning/QMXBlixList.h"
#include "planning/QMXSensorMap.h"
#include "planning/QMXSensorMapList.h"
#include "planning/SensorAssignment.h"
#include "planning/ui/DlgAssignCables.h"
#include "planning/ui/DlgAssignSensors.h"
#include "planning/ui/DlgExpPlanAddSubsystem.h"
#include "planning/ui/DlgExpPlanCableMap.h"
#include "planning/ui/DlgExpPlanList.h"
#include "planning/ui/DlgExpPlanMap.h"
#include "planning/ui/DlgRegQMXBlix.h"
#include "planning/ui/DlgRegSlotGroup.h"
#include "planning/ui/DlgWizDAQPPMenu.h"
#include "planning/ui/DlgWizSensorAssign.h"
#include "planning/ui/ZuDlgWizard.h"
#include "platform/ui/EditFlexGrid.h"
#include "uff/ExtUFDaqProject.h"
#include "platform/win/StringIds.h"
#include "wiring/WindowServices.h"

namespace {

using road::Click;
using road::Shown;

// Everything the workbook carries, as text: the system size, each unit group's names, the sensors
// of each subsystem and every plan with its channel rows.
std::vector<std::string> PlanningState(CTALVOProject& project)
{
    std::vector<std::string> out;
    out.push_back("channels " + std::to_string(project.GetSystemChannelCount()));
    const CQMXBlixListArray& groups = project.GetBlixLists();
    for (int g = 0; g < groups.GetSize(); ++g) {
        std::string line = "group " + std::to_string(groups[g]->GetNumber());
        for (int s = 0; s < 2; ++s)
            for (int u = 0; u < 4; ++u)
                line += " " + groups[g]->GetUnitName(s, u);
        out.push_back(line);
    }
    const CSensorAssignment& assignment = *project.GetSensorAssignment();
    for (int r = 0; r < assignment.GetRowCount(); ++r) {
        if (assignment.GetItemCount(r) == 0)
            continue;
        std::string line = assignment.GetSubsystemName(r) + ":";
        for (int i = 0; i < assignment.GetItemCount(r); ++i)
            line += " " + assignment.GetItem(r, i);
        out.push_back(line);
    }
    const CQMXSensorMapList& plans = *project.GetSensorMapList();
    for (int p = 0; p < plans.GetPlanCount(); ++p) {
        const CQMXSensorMap& plan = *plans.GetPlan(p);
        out.push_back("plan " + plan.GetName() + " group " + std::to_string(plan.GetUnitGroupNumber()) + " [" +
                      plan.GetComment() + "]");
        for (int c = 0; c < plan.GetRowCount(); ++c) {
            tagSENSORMAP row;
            plan.GetRow(c, row);
            out.push_back(std::to_string(c) + " slot " + std::to_string(row.slot) + " " + row.unitName + "/" +
                          std::to_string(row.channel) + " " + row.sensor + " " + row.subsystem);
        }
    }
    return out;
}

int RowOf(QTableWidget* list, const std::string& text)
{
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->item(r, 0) && list->item(r, 0)->text().toStdString() == text)
            return r;
    return -1;
}

void DeleteLater()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(PlanningRoad, WizardUnitsPlansCablesAndTheWorkbookBackUnchanged)
{
    road::StartProgram();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CMainFrame frame;
    road::ShowFrame(frame);
    ASSERT_EQ(frame.GetDocument(), nullptr);
    road::NewProjectFromSample(frame, dir.path(), QStringLiteral("PlannedCar"));
    ASSERT_NE(frame.GetDocument(), nullptr);
    CTALVODoc& doc = *frame.GetDocument();
    CTALVOProject& container = doc.GetTALVOProject();
    const std::string cabin = "Front Cabin-R";
    const std::string roof = "Roof";

    // Project > New DAQ project for universal files: the project and its planning wizard; the
    // import that follows is left for later: without a target yet, it says that it needs one.
    const int before = container.GetProjectCount();
    {
        CScriptedPrompts prompts;
        prompts.Answer(IDOK);
        CScriptedDialogs dialogs;
        dialogs.Then(road::ChooseDaqSystem(1));
        ASSERT_TRUE(Click(frame, CFrameCommands::ID_NEW_DAQ_PROJECT));
        EXPECT_EQ(dialogs.Unexpected(), 0u);
        ASSERT_EQ(prompts.Count(), 1u);
        EXPECT_EQ(prompts.Last().stringId, IDS_UF_NO_TARGET_SUBSYSTEM);
    }
    ASSERT_EQ(container.GetProjectCount(), before + 1);
    auto* uf = dynamic_cast<CExtUFDaqProject*>(container.GetProject(before));
    ASSERT_NE(uf, nullptr);
    auto* wizard = CDlgWizDAQPPMenu::GetInstance();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->GetProject(), uf);

    // Wizard step 2: the local points' sensors from a file, then the assignment dialog.
    const std::string points = dir.filePath(QStringLiteral("LocalPoints.txt")).toStdString();
    {
        std::FILE* f = std::fopen(points.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string text =
            "#@" + GetAppVersionText() + "\n# points\n#\n" + cabin + "\tM1\n" + roof + "\tS1\tS2\tS3\n";
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    {
        CScriptedPrompts prompts;
        prompts.ChooseFile(points).Answer(IDOK);
        CScriptedDialogs dialogs;
        dialogs
            .Then([](CZuDialog& d) {
                auto& step = dynamic_cast<CDlgWizSensorAssign&>(d);
                step.OnStep(2001);
                return step.EndResult();
            })
            .Then([](CZuDialog& d) { return dynamic_cast<CDlgAssignSensors&>(d).PressOK(); });
        wizard->OnStep(2002);
        EXPECT_EQ(dialogs.Unexpected(), 0u);
        EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
    }
    const CSensorAssignment& assignment = *container.GetSensorAssignment();
    ASSERT_GE(assignment.FindRow(roof), 0);
    EXPECT_EQ(assignment.GetItemCount(assignment.FindRow(roof)), 3);

    // Tools > Register acquisition units: two slots of the first group.
    {
        CScriptedDialogs dialogs;
        dialogs.Then([](CZuDialog& d) {
            auto& dialog = dynamic_cast<CDlgRegQMXBlix&>(d);
            for (int cell = 0; cell < 8; ++cell)
                dialog.Grid()->SetTextMatrix(cell / 4 + 1, cell % 4 + 1, std::to_string(cell + 1));
            return dialog.PressOK();
        });
        ASSERT_TRUE(Click(frame, CPlanningCommands::ID_REGISTER_UNITS));
        EXPECT_EQ(dialogs.Unexpected(), 0u);
    }
    ASSERT_GE(container.GetBlixLists().GetSize(), 1);
    EXPECT_EQ(container.GetBlixLists()[0]->GetUnitName(1, 3), "00008"); // the units' own serial form

    // Tools > Experiment plans: a new plan with the cabin and the roof.
    ASSERT_TRUE(Click(frame, CPlanningCommands::ID_PLAN_LIST));
    CDlgExpPlanList* list = CDlgExpPlanList::GetInstance();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetMode(), CDlgExpPlanList::modeManage);
    list->OnNew();
    CDlgExpPlanMap* editor = CDlgExpPlanMap::GetInstance();
    ASSERT_NE(editor, nullptr);
    {
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            auto& add = dynamic_cast<CDlgExpPlanAddSubsystem&>(d);
            for (const std::string& name : {cabin, roof}) {
                const int row = RowOf(add.ListCtrl(), name);
                EXPECT_GE(row, 0) << name;
                add.SetTicked(row, true);
            }
            return add.PressOK();
        });
        editor->OnAddSubsystem();
        EXPECT_EQ(dialogs.Unexpected(), 0u);
    }
    editor->OnStore();
    DeleteLater();
    const CQMXSensorMapList& plans = *container.GetSensorMapList();
    ASSERT_EQ(plans.GetPlanCount(), 1);
    EXPECT_EQ(plans.GetPlan(0)->GetUsedChannelCount(), 6); // the cabin's unit and the roof's two
    EXPECT_EQ(list->ListCtrl()->rowCount(), 1);

    // The cable map over the first group: the roof's sensors, two cables in exchanged order.
    {
        CScriptedDialogs dialogs;
        dialogs.Then([](CZuDialog& d) {
            auto& groups = dynamic_cast<CDlgRegSlotGroup&>(d);
            groups.SetTicked(0, true);
            return groups.PressOK();
        });
        list->OnCableMap();
        EXPECT_EQ(dialogs.Unexpected(), 0u);
    }
    CDlgExpPlanCableMap* cables = CDlgExpPlanCableMap::GetInstance();
    ASSERT_NE(cables, nullptr);
    {
        CScriptedDialogs dialogs;
        dialogs.Then([&roof](CZuDialog& d) {
            auto& add = dynamic_cast<CDlgExpPlanAddSubsystem&>(d);
            add.SetShowAll(true); // the roof is in a plan already
            const int row = RowOf(add.ListCtrl(), roof);
            EXPECT_GE(row, 0);
            add.SetTicked(row, true);
            return add.PressOK();
        });
        cables->OnAddSubsystem();
        EXPECT_EQ(dialogs.Unexpected(), 0u);
    }
    cables->SetCableTicked(0, true);
    cables->SetCableTicked(1, true);
    {
        CScriptedDialogs dialogs;
        dialogs.Then([](CZuDialog& d) {
            auto& assign = dynamic_cast<CDlgAssignCables&>(d);
            EXPECT_EQ(assign.GetOrder(), (std::vector<int>{0, 1}));
            assign.ChooseCable(1, 1);
            return assign.PressOK();
        });
        cables->PressOK();
        EXPECT_EQ(dialogs.Unexpected(), 0u);
    }
    ASSERT_EQ(plans.GetPlanCount(), 2);
    const CQMXSensorMap& cabled = *plans.GetPlan(1);
    EXPECT_EQ(cabled.GetUnitGroupNumber(), container.GetBlixLists().GetMaxNumber());
    bool roofOnSecondCable = false;
    for (int c = 8; c < 16; ++c) {
        tagSENSORMAP row;
        if (cabled.GetRow(c, row) && row.subsystem == roof)
            roofOnSecondCable = true;
    }
    EXPECT_TRUE(roofOnSecondCable);
    EXPECT_EQ(list->ListCtrl()->rowCount(), 2);
    // The editor stands open on the new plan.
    ASSERT_NE(CDlgExpPlanMap::GetInstance(), nullptr);
    EXPECT_EQ(CDlgExpPlanMap::GetInstance()->GetStoredPlan(), &cabled);
    // With the list and the editor open, the language changes through the menu and back.
    EXPECT_EQ(road::SwitchLanguageThroughTheMenu(frame, "planning-road").join(QLatin1Char('\n')).toStdString(), "");

    // File > Export experiment plans, then the same workbook back in: nothing changes.
    const std::vector<std::string> made = PlanningState(container);
    const std::string workbook = dir.filePath(QStringLiteral("plans.xlsx")).toStdString();
    {
        CScriptedPrompts prompts;
        prompts.ChooseFile(workbook);
        ASSERT_TRUE(Click(frame, CPlanningCommands::ID_EXPORT_PLANS));
        EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
    }
    ASSERT_TRUE(std::filesystem::exists(workbook));
    container.GetSensorMapList()->RemovePlan(0);
    {
        CScriptedPrompts prompts;
        prompts.ChooseFile(workbook);
        ASSERT_TRUE(Click(frame, CPlanningCommands::ID_IMPORT_PLANS));
        EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
    }
    EXPECT_EQ(PlanningState(container), made);
    EXPECT_EQ(list->ListCtrl()->rowCount(), 2);
    EXPECT_TRUE(doc.IsModified());
    // The plans the editor and the cable map held were replaced: they closed with them.
    DeleteLater();
    EXPECT_EQ(CDlgExpPlanMap::GetInstance(), nullptr);
    EXPECT_EQ(CDlgExpPlanCableMap::GetInstance(), nullptr);

    // The plan list, as the user ends with it.
    list->SelectRows({1});
    road::GrabResult(*list, "planning-road-plan-list");

    // The planning windows work on the document: closing it closes them.
    list->OnEdit();
    ASSERT_NE(CDlgExpPlanMap::GetInstance(), nullptr);
    {
        CScriptedPrompts prompts;
        prompts.Answer(IDNO); // not saved
        ASSERT_TRUE(frame.CloseMainDocument());
    }
    DeleteLater();
    EXPECT_EQ(CDlgExpPlanList::GetInstance(), nullptr);
    EXPECT_EQ(CDlgExpPlanMap::GetInstance(), nullptr);
    EXPECT_EQ(CDlgWizDAQPPMenu::GetInstance(), nullptr);
}

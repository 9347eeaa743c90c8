// The result commands from the main frame on the sample project, each run through its dialogs as
// a user would (answered through the test hooks): the comparison with another result (1083 and
// the result selection's answer), the comparison with the measurement (1084), the input-power
// export (1115), the SPL by single input powers of an analysis by order (1181, its report), and
// the input-power dialog of the project window (1056).
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "SampleProject.h"
#include "support/WidgetShot.h"
#include "app/AnalysisProject.h"
#include "app/CalcCommands.h"
#include "app/ModelProject.h"
#include "app/ResultCommands.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "app/ui/DlgInputPowerData.h"
#include "platform/elements/ZuPowerFunc.h"
#include "platform/ui/ZuTableDataFrame.h"
#include "app/ui/DockTreeWnd.h"
#include "app/ui/MTreeCtrlEx.h"
#include "app/ui/MainFrame.h"
#include "platform/ui/ProjectTreeModel.h"
#include "calculation/InputPowerFolder.h"
#include "calculation/ResultCompTable.h"
#include "calculation/SPLsFolder.h"
#include "calculation/ui/DlgExportInputPower.h"
#include "calculation/ui/DlgSelectCalcSubsystem.h"
#include "models/ASEAModelData.h"
#include "models/HSEAGeneralData.h"
#include "models/HSEAModelData.h"
#include "platform/elements/MElementList.h"
#include "platform/elements/ZuVecFunc.h"
#include "platform/elements/ZuSubsystemTable.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/ui/ZuDialog.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ZuRegOptions.h"
#include "spectral/OrderList.h"
#include "spectral/RPMOptions.h"
#include "spectral/ZuOTFunc.h"
#include "spectral/ZuRpmFunc.h"
#include "spectral/ZuRpmMultiVecFunc.h"
#include "spectral/ZuRpmResultData.h"
#include "views/ui/DlgSelectResult.h"
#include "calculation/ui/DlgSelectSubsystem.h"

namespace {
namespace fs = std::filesystem;
using R = CResultCommands;
using C = CCalcCommands;
const char* const kTarget = "Front Cabin-R";

CZuSubsystemTable Table(std::initializer_list<const char*> names)
{
    CZuSubsystemTable t;
    for (const char* n : names)
        t.Add(n);
    return t;
}

std::string FirstLine(const fs::path& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Each test gets a fresh frame and a fresh document built from the sample. Members are initialised
// in declaration order, so `dir` and `templates` are ready before `frame` is constructed, and
// `frame` is ready before SetUp runs.
struct ResultCommandsUi : ::testing::Test
{
    void SetUp() override
    {
        // The language is set before the sample is built, and the tests compare English texts such
        // as "Solve", the file filter and the report heading.
        ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_ENGLISH));
        auto owned = std::make_unique<CTALVODoc>();
        std::string error;
        ASSERT_TRUE(
            sample::Build(*owned, fs::path(ORVEX_SOURCE_DIR) / "samples", (dir / "Sample.orv").string(), &error))
            << error;
        // The raw pointer is taken before the move into the frame. Moving the unique_ptr does not
        // move the document, so `doc`, `model`, `rpmProject` and `ot` stay valid while the frame
        // owns it.
        doc = owned.get();
        model = doc->GetTALVOProject().GetModelProject();
        ASSERT_NE(
            model->ReplaceHSEAModel(std::make_unique<CHSEAModelData>(model->GetASEAModelData(), nullptr, 1, 1, 0, 0)),
            nullptr);
        // The analysis project is at index 2 of the container. Every `Select(2, ...)` in the tests
        // relies on this index.
        rpmProject = DynamicDowncast<CAnalysisProject>(doc->GetTALVOProject().GetProject(2));
        ASSERT_NE(rpmProject, nullptr);
        // A range of 1000 to 1200 in steps of 100 gives the three RPMs 1000, 1100 and 1200. These
        // are the same three rows that AddRpmPowers fills, and 1000 is the first key the export
        // dialog shows.
        rpmProject->GetRPMOptions().SetRange(1000.0f, 1200.0f, 100.0f);
        // An analysis by order over 3000, 4500 and 6000 RPM with orders 2 and 4.
        CRPMOptions rpm;
        // A range of 3000 to 6000 in steps of 1500 gives three RPMs, matching the three values the
        // order report test uses for its input powers.
        rpm.SetRange(3000.0f, 6000.0f, 1500.0f);
        COrderList orders;
        orders.Add(2.0);
        orders.Add(4.0);
        // The order analysis project is built on DAQ project 0 while the test still owns the
        // document. Its index is looked up later through `doc->GetProjectIndex`.
        ot = owned->AddOrderAnalysisProject(owned->GetTALVOProject().GetDaqProject(0), &rpm, &orders, 50.0f);
        ASSERT_NE(ot, nullptr);
        owned->AddProjectsToViews();
        // From here the frame owns the document; the fixture keeps only the raw pointers taken
        // above.
        frame.AttachDocument(std::move(owned));
    }

    // Adds two RPM input-power maps, "IP Roof" and "IP Floor", over the analysis project's bands
    // and its three RPMs. Each value is scale·(1+0.1·band)·(1+rpmRow). For example, Roof at band 2
    // and the second RPM is 1e-3·1.2·2 = 2.4e-3, and Floor is four times Roof everywhere.
    void AddRpmPowers()
    {
        // The band array is copied into a local vector so that `f.data()` stays valid through both
        // calls to NewRpmFunc.
        const std::vector<double> f = rpmProject->GetOctaveManager()->GetFreqArray();
        const std::vector<double> rpms = {1000.0, 1100.0, 1200.0};
        CMElementList list;
        for (auto [name, scale] : {std::pair{"Roof", 1e-3}, std::pair{"Floor", 4e-3}}) {
            auto map = CZuRpmFunc::NewRpmFunc(std::string("IP ") + name, 3, nullptr, name, f.data(),
                                              static_cast<int>(f.size()), rpms.data(), 3);
            for (int r = 0; r < 3; ++r)
                for (int b = 0; b < map->GetFreqCount(); ++b)
                    map->DataValue(r, b) = scale * (1.0 + 0.1 * b) * (1.0 + r);
            // `release` hands each map from its unique_ptr to the list, which then passes the maps
            // to the folder through AddItems.
            list.Add(map.release());
        }
        Powers(rpmProject)->AddItems(list);
    }

    static CInputPowerFolder* Powers(CAnalysisProject* project)
    {
        CInputPowerFolder* folder = project->GetInputPowerFolder();
        return folder ? folder : project->AddChild(std::make_unique<CInputPowerFolder>(project));
    }

    // Selects the element in the tree of the project at index and refreshes the commands.
    void Select(int projectIndex, CMElement* element)
    {
        // The project's tab is made active first, because IndexOf and setCurrentIndex work on the
        // active tree only.
        frame.TreeWindow()->SetActiveIndex(projectIndex);
        CMTreeCtrlEx* tree = frame.TreeWindow()->GetActiveTree();
        ASSERT_NE(tree, nullptr);
        const QModelIndex index = tree->Model()->IndexOf(element);
        ASSERT_TRUE(index.isValid()) << element->GetName();
        tree->setCurrentIndex(index);
        // Recomputes every action's enabled state from the new selection. Without it, Enabled
        // would report the state left by the previous selection.
        frame.UpdateCommandUI();
    }

    // Reads the state as of the last UpdateCommandUI. Tests that change data without changing the
    // selection call UpdateCommandUI themselves before asking.
    bool Enabled(int id) const { return frame.Action(id)->isEnabled(); }

    // The process id is part of the directory name, so test processes running side by side do not
    // share the sample or the exported files.
    fs::path dir =
        fs::path(::testing::TempDir()) / ("orvex_result_ui_" + std::to_string(QCoreApplication::applicationPid()));
    // The frame hands the data windows to the templates it finds by their names: the names and
    // the templates come first.
    bool templates = [] {
        GetTALVOApp().SetLanguage(LANG_ENGLISH);
        // Templates are registered only when none exist yet, so a later fixture in the same
        // process does not register them twice.
        if (GetTALVOApp().GetTemplateCount() == 0)
            GetTALVOApp().RegisterDocTemplates();
        return true;
    }();
    CMainFrame frame;
    CTALVODoc* doc = nullptr;
    CModelProject* model = nullptr;
    CAnalysisProject* rpmProject = nullptr;
    CAnalysisProject* ot = nullptr;
};
} // namespace

TEST_F(ResultCommandsUi, ComparesTheSelectedSplWithAnotherResultChosenInTheTree)
{
    // Two energy results are calculated: `both` sums the Roof and Floor powers, and `roof` uses
    // Roof only. The SPL is attached under `both`, and `roof` serves as the other result to
    // compare with.
    AddRpmPowers();
    auto* both = DynamicDowncast<CZuRpmResultData>(rpmProject->CalcEnergyResult(Table({"Roof", "Floor"}), 0));
    auto* roof = DynamicDowncast<CZuRpmResultData>(rpmProject->CalcEnergyResult(Table({"Roof"}), 0));
    ASSERT_TRUE(both && roof);
    CMElement* spl = rpmProject->AddResult(both, rpmProject->CalcSPL(both, kTarget));
    ASSERT_NE(spl, nullptr);
    frame.TreeWindow()->RefreshItems();

    Select(2, both);
    EXPECT_FALSE(Enabled(R::ID_COMPARE_WITH_RESULT)) << "a result set is not compared";
    Select(2, spl);
    ASSERT_TRUE(Enabled(R::ID_COMPARE_WITH_RESULT));
    frame.Action(R::ID_COMPARE_WITH_RESULT)->trigger();
    // The selection dialog stays open while the user goes on picking in the tree, so the test
    // reaches it through its single instance rather than through a scripted answer.
    CDlgSelectResult* selection = CDlgSelectResult::GetInstance();
    ASSERT_NE(selection, nullptr);

    // The user picks the second result set in the tree; OK hands both to the command.
    Select(2, roof);
    // Refresh makes the open dialog take up the tree's new selection, `roof`. Only then does its
    // OK button become enabled.
    selection->Refresh();
    ASSERT_TRUE(selection->OkButton()->isEnabled());
    EXPECT_EQ(GrabAndCheckLayout(*selection, "orvex_app_ui", "DlgSelectResult").join(QLatin1Char('\n')).toStdString(),
              "");
    // The child count is read before OK, so the new comparison table is the child at index
    // `children`, the last one.
    const int children = both->GetChildCount();
    selection->PressOK();
    EXPECT_EQ(CDlgSelectResult::GetInstance(), nullptr);
    ASSERT_EQ(both->GetChildCount(), children + 1);
    CMElement* table = both->GetChild(children);
    EXPECT_EQ(table->GetType(), ElementType::SplResultComparison);
    EXPECT_TRUE(frame.TreeWindow()->GetTree(2)->Model()->IndexOf(table).isValid()) << "the tree shows the table";
    // Deferred deletions are flushed so the closed selection dialog is destroyed before the
    // fixture and its frame go away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ResultCommandsUi, ComparesAVibrationLevelWithTheMeasurement)
{
    AddRpmPowers();
    auto* set = DynamicDowncast<CZuRpmResultData>(rpmProject->CalcEnergyResult(Table({"Roof"}), 0));
    ASSERT_NE(set, nullptr);
    // The vibration level is calculated for the Roof subsystem and added as a child of the result
    // set. The comparison command is enabled only on this level, not on the set itself.
    CMElement* level = rpmProject->AddResult(set, rpmProject->CalcVibrationLevel(set, "Roof"));
    ASSERT_NE(level, nullptr);
    frame.TreeWindow()->RefreshItems();
    Select(2, set);
    EXPECT_FALSE(Enabled(R::ID_COMPARE_WITH_MEASURED));
    Select(2, level);
    ASSERT_TRUE(Enabled(R::ID_COMPARE_WITH_MEASURED));
    // The scripted prompts are constructed before the command runs, so any message it shows is
    // recorded. The assertion below then prints the last message's text if no table was added.
    CScriptedPrompts prompts;
    const int children = set->GetChildCount();
    frame.Action(R::ID_COMPARE_WITH_MEASURED)->trigger();
    ASSERT_EQ(set->GetChildCount(), children + 1) << (prompts.Count() ? prompts.Last().text : std::string());
    auto* table = DynamicDowncast<CZuRpmMultiVecFunc>(set->GetChild(children));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetLabel(), "Roof");
    ASSERT_GT(table->GetRpmCount(), 0);
    EXPECT_EQ(table->GetVecFunc(0)->GetSubsystem(0), "Exp");
    EXPECT_EQ(table->GetVecFunc(0)->GetSubsystem(1), "Calc");
    // Asked again: the earlier comparison is replaced.
    frame.Action(R::ID_COMPARE_WITH_MEASURED)->trigger();
    // A second comparison replaces the earlier table instead of adding to it, so the child count
    // stays at `children + 1`.
    EXPECT_EQ(set->GetChildCount(), children + 1);
}

TEST_F(ResultCommandsUi, ExportsTheInputPowersOfTheSelectedProject)
{
    Select(2, rpmProject);
    EXPECT_FALSE(Enabled(R::ID_EXPORT_INPUT_POWER)) << "nothing to export yet";
    AddRpmPowers();
    // Adding powers does not change the selection, so the command states are refreshed by hand
    // before the export command is enabled.
    frame.UpdateCommandUI();
    ASSERT_TRUE(Enabled(R::ID_EXPORT_INPUT_POWER));
    const fs::path path = dir / "IP.txt";
    CScriptedDialogs dialogs;
    // Any dialog other than the export dialog is cancelled, so an unexpected dialog ends the
    // command instead of waiting for input.
    dialogs.Then([&](CZuDialog& dlg) {
        auto* exporter = dynamic_cast<CDlgExportInputPower*>(&dlg);
        if (!exporter)
            return dlg.PressCancel();
        // The key combo starts at 1000, the first RPM of the range set in SetUp.
        EXPECT_EQ(exporter->KeyCombo()->currentText(), "1000");
        exporter->KindButton(0)->setChecked(true);
        exporter->PathEdit()->setText(QString::fromStdString(path.string()));
        EXPECT_EQ(GrabAndCheckLayout(dlg, "orvex_app_ui", "DlgExportInputPower").join(QLatin1Char('\n')).toStdString(),
                  "");
        return dlg.PressOK();
    });
    frame.Action(R::ID_EXPORT_INPUT_POWER)->trigger();
    ASSERT_EQ(dialogs.Records().size(), 1u);
    EXPECT_EQ(dialogs.Records()[0].result, IDOK);
    // `rfind(prefix, 0) == 0` tests whether the file starts with the prefix. If the file is
    // missing, FirstLine returns an empty string and the check fails.
    EXPECT_EQ(FirstLine(path).rfind("#@", 0), 0u) << FirstLine(path);
}

// A workbook is made from a text the export writes beside it. A file of the user's of that name
// is replaced only after the user said Yes: No leaves it and the dialog open. The text is then the
// export's own, and a later export to the same workbook replaces it without a question.
TEST_F(ResultCommandsUi, AWorkbookExportAsksBeforeReplacingTheUsersTextBesideIt)
{
    Select(2, rpmProject);
    AddRpmPowers();
    frame.UpdateCommandUI();
    ASSERT_TRUE(Enabled(R::ID_EXPORT_INPUT_POWER));
    const fs::path book = dir / "report.xlsx", text = dir / "report.txt";
    // The user's own text is written beside the workbook under the name the export uses for its
    // text. The steps below run in order and share these files.
    std::ofstream(text) << "the user's own lines\n";
    // Each step gives the answer to the replace question, whether the question is expected, and
    // whether the workbook should exist afterwards.
    struct Step
    {
        int answer;       // to the question, when one is asked
        bool asked, made; // whether the question came, whether the workbook is made
    };
    // The three steps run in order: No leaves everything as it was; Yes replaces the text and
    // makes the workbook; a repeat export finds the export's own text and asks nothing.
    for (const Step& step : {Step{IDNO, true, false}, Step{IDYES, true, true}, Step{IDYES, false, true}}) {
        SCOPED_TRACE(step.answer == IDNO ? "No" : step.asked ? "Yes" : "again");
        CScriptedPrompts prompts;
        prompts.Answer(step.answer);
        int pressed = -1;
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& dlg) {
            auto* exporter = dynamic_cast<CDlgExportInputPower*>(&dlg);
            if (!exporter)
                return dlg.PressCancel();
            exporter->KindButton(0)->setChecked(true);
            exporter->PathEdit()->setText(QString::fromStdString(book.string()));
            pressed = dlg.PressOK();
            // When the answer is No, OK returns 0 and the dialog stays open. Cancel is then
            // pressed so the command returns and the next step can run.
            return pressed == IDOK ? IDOK : dlg.PressCancel();
        });
        frame.Action(R::ID_EXPORT_INPUT_POWER)->trigger();
        ASSERT_EQ(dialogs.Records().size(), 1u);
        EXPECT_EQ(pressed, step.made ? IDOK : 0) << "No keeps the dialog open";
        // The question is checked by its string id, and its text must name the text file it would
        // replace.
        if (step.asked) {
            ASSERT_EQ(prompts.Count(), 1u);
            EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_EXPORT_TEXT_REPLACE));
            EXPECT_NE(prompts.Last().text.find(text.string()), std::string::npos) << prompts.Last().text;
        } else {
            EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
        }
        EXPECT_EQ(fs::exists(book), step.made);
        if (step.made)
            EXPECT_EQ(FirstLine(text).rfind("#@", 0), 0u) << FirstLine(text);
        else
            EXPECT_EQ(FirstLine(text), "the user's own lines");
    }
}

TEST_F(ResultCommandsUi, WritesTheOrderReportOfTheSplBySingleInputPowers)
{
    {
        // The option is written in its own scope, so the registry key is released before the
        // command reads the option.
        CZuRegOptions reg(GetOptionsKeyPath().c_str());
        ASSERT_TRUE(reg.Open());
        ASSERT_TRUE(reg.SetDWORD(LoadString(IDS_OPT_SPL_BY_SINGLE_IP).c_str(), 1));
    }
    const int otIndex = doc->GetProjectIndex(ot);
    Select(otIndex, ot);
    // The command stays disabled until the order project has input powers.
    EXPECT_FALSE(Enabled(C::ID_SPL_BY_SINGLE_IP)) << "no input powers yet";
    const std::vector<double> f = ot->GetOctaveManager()->GetFreqArray();
    const std::vector<double> rpms = {3000.0, 4500.0, 6000.0};
    CMElementList list;
    // Each power is an order map over the three RPMs and orders 2 and 4. Its value is
    // 1e-3·(1+orderIndex+rpmRow), so order 4 at 6000 RPM holds 1e-3·(1+1+2) = 4e-3.
    for (const char* name : {"Roof", "Floor"}) {
        auto map = CZuOTFunc::BuildOTFunc(std::string("IP ") + name, 3, nullptr, name, f.data(),
                                          static_cast<int>(f.size()), rpms.data(), 3, {2.0, 4.0}, 1.0f);
        map->SetLabel(name);
        for (int o = 0; o < 2; ++o)
            for (int r = 0; r < 3; ++r)
                for (int b = 0; b < static_cast<int>(f.size()); ++b)
                    map->GetOrderFunc(o)->DataValue(r, b) = 1e-3 * (1 + o + r);
        list.Add(map.release());
    }
    Powers(ot)->AddItems(list);
    frame.UpdateCommandUI();
    ASSERT_TRUE(Enabled(C::ID_SPL_BY_SINGLE_IP));

    // The command first opens a non-modal list of the input powers, one entry for each of the two
    // maps.
    frame.Action(C::ID_SPL_BY_SINGLE_IP)->trigger();
    CDlgSelectCalcSubsystem* inputs = CDlgSelectCalcSubsystem::GetInstance();
    ASSERT_NE(inputs, nullptr);
    EXPECT_EQ(inputs->windowTitle().toStdString(), LoadString(IDS_SPL_BY_INPUT_CAPTION));
    ASSERT_EQ(inputs->List()->count(), 2);
    EXPECT_EQ(GrabAndCheckLayout(*inputs, "orvex_app_ui", "SplBySingleInputs").join(QLatin1Char('\n')).toStdString(),
              "");

    // The target from the model's cavities, then the report's file.
    const fs::path path = dir / "SplReport.txt";
    // After OK on the list, a modal picker asks for the target cavity. The picker is answered with
    // kTarget; anything else is cancelled.
    CScriptedDialogs dialogs;
    dialogs.Then([&](CZuDialog& dlg) {
        auto* picker = dynamic_cast<CDlgSelectSubsystem*>(&dlg);
        // If the dialog is not a picker, or kTarget is not in its combo, the index is -1 and the
        // dialog is cancelled.
        const int at = picker ? picker->Combo()->findText(kTarget) : -1;
        if (at < 0)
            return dlg.PressCancel();
        picker->Combo()->setCurrentIndex(at);
        return dlg.PressOK();
    });
    CScriptedPrompts prompts;
    // The file prompt that follows the picker is answered with the report path. The test expects
    // exactly one prompt and checks its filter.
    prompts.ChooseFile(path.string());
    inputs->PressOK();
    EXPECT_EQ(dialogs.Unexpected(), 0u);
    ASSERT_EQ(prompts.Count(), 1u) << prompts.Last().text;
    EXPECT_EQ(prompts.Last().file.filter, "Text Files(*.txt)|*.txt|All Files(*.*)|*.*||");
    EXPECT_EQ(FirstLine(path), "##### LINE [dB] #####");
    ASSERT_NE(ot->GetSPLsFolder(), nullptr);
    // The report's calculation leaves one child in the order project's SPLs folder.
    EXPECT_EQ(ot->GetSPLsFolder()->GetChildCount(), 1);
    // The list dialog is destroyed and its deletion flushed before the second command opens a new
    // instance.
    CDlgSelectCalcSubsystem::DestroyInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The structure/acoustic form: the stored table, summed over structures and cavities.
    {
        // A second option enables the structure/acoustic form. The same scripted dialogs and
        // prompts are reused, each given a fresh answer.
        CZuRegOptions reg(GetOptionsKeyPath().c_str());
        ASSERT_TRUE(reg.Open());
        ASSERT_TRUE(reg.SetDWORD(LoadString(IDS_OPT_SPL_BY_SINGLE_IP_COMP).c_str(), 1));
    }
    frame.UpdateCommandUI();
    ASSERT_TRUE(Enabled(C::ID_SPL_BY_SINGLE_IP_COMP));
    frame.Action(C::ID_SPL_BY_SINGLE_IP_COMP)->trigger();
    inputs = CDlgSelectCalcSubsystem::GetInstance();
    ASSERT_NE(inputs, nullptr);
    dialogs.Then([&](CZuDialog& dlg) {
        auto* picker = dynamic_cast<CDlgSelectSubsystem*>(&dlg);
        const int at = picker ? picker->Combo()->findText(kTarget) : -1;
        if (at < 0)
            return dlg.PressCancel();
        picker->Combo()->setCurrentIndex(at);
        return dlg.PressOK();
    });
    const fs::path summed = dir / "SplReportStAc.txt";
    prompts.ChooseFile(summed.string());
    inputs->PressOK();
    std::ifstream in(summed);
    std::string heading, title;
    std::getline(in, heading);
    std::getline(in, title);
    // The second line is the column title of the summed table. It starts with the type and order
    // and the ST and AC columns.
    EXPECT_EQ(title.rfind("TYPE:2, ORDER:0\tST\tAC\t", 0), 0u) << title;
    // The summed form still leaves one child in the SPLs folder.
    EXPECT_EQ(ot->GetSPLsFolder()->GetChildCount(), 1);
    CDlgSelectCalcSubsystem::DestroyInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ResultCommandsUi, TheProjectWindowOpensTheInputPowerDialogToSolveTheModel)
{
    Select(2, rpmProject);
    // Solving is offered for the model project only; with the analysis project selected the
    // command is disabled.
    EXPECT_FALSE(Enabled(R::ID_INPUT_POWER_DATA)) << "an analysis project cannot be solved";
    Select(0, model);
    ASSERT_TRUE(Enabled(R::ID_INPUT_POWER_DATA));
    frame.Action(R::ID_INPUT_POWER_DATA)->trigger();
    // The project window keeps the input-power dialog it opened, so the test reaches it through
    // the tree window.
    CDlgInputPowerData* dialog = frame.TreeWindow()->InputPowerDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetMode(), CDlgInputPowerData::modeSolve);
    EXPECT_EQ(dialog->Button(IDOK)->text(), "Solve");

    // A new set, and a power function for a subsystem chosen in the model's picker.
    dialog->OnNewSet();
    // OnNewSet creates a set and selects it in the dialog. The model tree must show the new set at
    // once.
    ASSERT_NE(dialog->SelectedSet(), nullptr);
    CMTreeCtrlEx* modelTree = frame.TreeWindow()->GetTree(0);
    EXPECT_TRUE(modelTree->Model()->IndexOf(dialog->SelectedSet()).isValid()) << "the tree shows the new set";
    ASSERT_TRUE(dialog->Button(CDlgInputPowerData::IDC_ADD_FUNCTION)->isEnabled());
    CScriptedDialogs dialogs;
    dialogs.Then([&](CZuDialog& dlg) {
        auto* picker = dynamic_cast<CDlgSelectSubsystem*>(&dlg);
        const int at = picker ? picker->Combo()->findText("Roof") : -1;
        if (at < 0)
            return dlg.PressCancel();
        picker->Combo()->setCurrentIndex(at);
        return dlg.PressOK();
    });
    // The add button opens the subsystem picker, which is answered with Roof. The function list
    // then shows one entry whose text starts with "Roof".
    dialog->Button(CDlgInputPowerData::IDC_ADD_FUNCTION)->click();
    EXPECT_EQ(dialogs.Unexpected(), 0u);
    ASSERT_EQ(dialog->FunctionList()->count(), 1);
    EXPECT_EQ(dialog->FunctionList()->item(0)->text().left(4), "Roof");
    dialog->FunctionList()->setCurrentRow(0);
    // Open shows the power function in its data window, once however often it is asked.
    QPushButton* open = dialog->Button(CDlgInputPowerData::IDC_OPEN);
    ASSERT_TRUE(open->isEnabled());
    // The function is looked up by the text of its list entry, so the data window can be found by
    // its function.
    auto* power = dynamic_cast<CZuTableData*>(
        dialog->SelectedSet()->FindFuncByKind(dialog->FunctionList()->item(0)->text().toStdString(), 0));
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(CZuTableDataFrame::FindFrame(power), nullptr);
    open->click();
    // Events are processed so the data window opened by the click is created before it is looked
    // up.
    QApplication::processEvents();
    CZuTableDataFrame* window = CZuTableDataFrame::FindFrame(power);
    ASSERT_NE(window, nullptr) << "the power function's data window opened";
    // A second open finds the existing window and activates it rather than opening another.
    EXPECT_TRUE(dialog->OnOpenFunction());
    EXPECT_EQ(CZuTableDataFrame::FindFrame(power), window) << "a second open activates the same window";
    // Deleting the window closes it before the layout of the dialog is grabbed.
    delete window;
    EXPECT_EQ(
        GrabAndCheckLayout(*dialog, "orvex_app_ui", "DlgInputPowerDataSolve").join(QLatin1Char('\n')).toStdString(),
        "");

    // The same dialog serves a second request; solving adds the set's result to the model and
    // the tree, then the project window closes the dialog.
    frame.Action(R::ID_INPUT_POWER_DATA)->trigger();
    // A second request reuses the open dialog instead of creating another.
    EXPECT_EQ(frame.TreeWindow()->InputPowerDialog(), dialog);
    CScriptedPrompts prompts;
    // Solving must show no message. It adds "Result [Input Power Data]" to the model and its tree,
    // and the project window then drops the dialog.
    dialog->PressOK();
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    CMElement* result = model->FindOneChild("Result [Input Power Data]");
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(modelTree->Model()->IndexOf(result).isValid());
    EXPECT_EQ(frame.TreeWindow()->InputPowerDialog(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // An open dialog goes with the document whose model it edits.
    frame.Action(R::ID_INPUT_POWER_DATA)->trigger();
    ASSERT_NE(frame.TreeWindow()->InputPowerDialog(), nullptr);
    // Every prompt during the close is answered No, so the document closes without saving.
    prompts.responder = [](const PromptRecord&) {
        PromptAnswer no;
        no.result = IDNO; // not saved
        return std::optional<PromptAnswer>(no);
    };
    // Closing the document also closes the input-power dialog that edits its model.
    ASSERT_TRUE(frame.CloseMainDocument());
    EXPECT_EQ(frame.TreeWindow()->InputPowerDialog(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Work a user cancels part way, on the sample project opened through File > Open: what was made
// before the Cancel stays or goes as the user expects, and the document's modified flag (the
// title's star, the save question of File > Close) tells the truth about it.
#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AnalysisProject.h"
#include "app/DaqProject.h"
#include "app/FrameCommands.h"
#include "app/ModelProject.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "app/ui/DlgInputPowerData.h"
#include "app/ui/MTreeCtrlEx.h"
#include "calculation/ui/DlgSelectCalcSubsystem.h"
#include "experiments/CalcOptions.h"
#include "experiments/DAQConfig.h"
#include "models/HSEAGeneralData.h"
#include "platform/elements/ZuData.h"
#include "platform/modeldb/ModelData.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/ZuRegOptions.h"
#include "support/RoadSteps.h"
#include "views/ui/DlgSelectAnalysisProjectType.h"
#include "TreeText.h"

namespace {
namespace fs = std::filesystem;
using road::Click;
using road::Shown;

class CancelledWorkRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (!road::CopyBuiltSample(Root()))
            GTEST_SKIP() << "no sample project was built";
        road::StartProgram();
        road::ShowFrame(frame);
        OpenSample();
    }
    void TearDown() override
    {
        CZuRegOptions options(GetOptionsKeyPath().c_str());
        if (options.Open())
            options.DeleteValue(LoadString(IDS_OPT_ORDER_TRACKING).c_str());
    }

    fs::path Root() const { return fs::path(dir.path().toStdString()); }
    CTALVODoc* Doc() { return frame.GetDocument(); }
    CTALVOProject& Container() { return Doc()->GetTALVOProject(); }

    // File > Open of the sample, with No to the save question when one comes.
    void OpenSample()
    {
        CScriptedPrompts prompts;
        prompts.ChooseFile((Root() / "sample.orv").string());
        if (Doc() && Doc()->IsModified())
            prompts.Answer(IDNO);
        ASSERT_TRUE(Click(frame, ID_FILE_OPEN));
        ASSERT_NE(Doc(), nullptr) << Shown(prompts);
        ASSERT_FALSE(Doc()->IsModified());
        ASSERT_TRUE(frame.windowTitle().startsWith(QStringLiteral("sample.orv - "))) << Title();
    }

    std::string Title() const { return frame.windowTitle().toStdString(); }

    // File > Close answered with Cancel: the texts of the questions asked; the project stays.
    std::vector<std::string> QuestionsOfACancelledClose()
    {
        CScriptedPrompts prompts;
        prompts.Answer(IDCANCEL);
        EXPECT_TRUE(Click(frame, ID_FILE_CLOSE));
        std::vector<std::string> texts;
        for (const PromptRecord& r : prompts.Records())
            texts.push_back(r.text);
        return texts;
    }

    QTemporaryDir dir;
    CMainFrame frame;
};

// The rows of the model project's tree that read "Input Power Data": the sets a user sees.
int ShownInputPowerSets(CMainFrame& frame)
{
    const QAbstractItemModel* model = frame.TreeWindow()->GetTree(0)->Model();
    const QModelIndex root = model->index(0, 0);
    int sets = 0;
    for (int r = 0; r < model->rowCount(root); ++r)
        sets += model->index(r, 0, root).data().toString() == QStringLiteral("Input Power Data");
    return sets;
}
} // namespace

// Project > New Analysis Project, each way it makes a project, then Cancel at the input energies
// that follow: the new project stays in the project window, and the document counts as changed,
// so File > Close asks whether to save it.
TEST_F(CancelledWorkRoad, ANewAnalysisProjectStaysAfterACancelAndIsAskedAboutOnClose)
{
    const auto chooseOrders = [](CZuDialog& d) {
        dynamic_cast<CDlgSelectAnalysisProjectType&>(d).TypeGroup()->button(1)->click();
        return d.PressOK();
    };
    const auto ok = [](CZuDialog& d) { return d.PressOK(); };
    const struct
    {
        const char* way;
        int orderTracking; // the option that offers the choice of the kind
        int daqOption60;   // 2: the DAQ project measures by order, its bands give the RPMs
        std::vector<CZuDialog::ModalHandler> answers;
        int type;
        bool energiesAsked; // the input energies follow at once
    } ways[] = {
        {"by RPM", 0, 0, {ok, ok}, CAnalysisProject::typeRpm, true},
        {"by order, chosen", 1, 0, {ok, chooseOrders, ok}, CAnalysisProject::typeOrder, true},
        {"by order of the DAQ project", 0, 2, {ok}, CAnalysisProject::typeOrder, false},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        if (Doc()->IsModified())
            OpenSample();
        CZuRegOptions options(GetOptionsKeyPath().c_str());
        ASSERT_TRUE(options.Open());
        ASSERT_TRUE(options.SetDWORD(LoadString(IDS_OPT_ORDER_TRACKING).c_str(), w.orderTracking));
        int daqIndex = -1;
        CDaqProject* daq = road::FirstDaqProject(Container(), daqIndex);
        ASSERT_NE(daq, nullptr);
        // The run-up's orders, as the DAQ project's calculation options name them.
        for (double order : {2.0, 4.0})
            daq->GetCalcOptions()->GetOrderList().Add(order);
        daq->GetDAQConfig()->SetOption60(w.daqOption60);
        ASSERT_FALSE(Doc()->IsModified());
        const int projects = Container().GetProjectCount();
        const int tabs = frame.TreeWindow()->Tabs()->count();

        {
            CScriptedPrompts prompts;
            CScriptedDialogs dialogs;
            for (const auto& answer : w.answers)
                dialogs.Then(answer);
            ASSERT_TRUE(Click(frame, CFrameCommands::ID_NEW_ANALYSIS_PROJECT));
            EXPECT_EQ(dialogs.Pending(), 0u);
            EXPECT_EQ(dialogs.Unexpected(), 0u);
            EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
            // The input energies of the new project are asked for next: Cancel there.
            CDlgSelectCalcSubsystem* energies = CDlgSelectCalcSubsystem::GetInstance();
            ASSERT_EQ(energies != nullptr, w.energiesAsked);
            if (energies) {
                EXPECT_EQ(energies->windowTitle(), QStringLiteral("Input Energy Calculation"));
                energies->PressCancel();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            CDlgSelectCalcSubsystem::DestroyInstance();
        }

        ASSERT_EQ(Container().GetProjectCount(), projects + 1);
        auto* made = DynamicDowncast<CAnalysisProject>(Container().GetProject(projects));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetProjectType(), w.type);
        ASSERT_EQ(frame.TreeWindow()->Tabs()->count(), tabs + 1);
        EXPECT_EQ(frame.TreeWindow()->Tabs()->tabText(tabs).toStdString(), made->GetName());
        EXPECT_TRUE(Doc()->IsModified());
        EXPECT_TRUE(frame.windowTitle().startsWith(QStringLiteral("sample.orv* - "))) << Title();
        if (w.daqOption60 == 0 && w.orderTracking == 0)
            road::GrabResult(frame, "new-analysis-project-cancelled");

        EXPECT_EQ(QuestionsOfACancelledClose(), std::vector<std::string>{"Save changes to sample.orv?"});
        ASSERT_NE(Doc(), nullptr);
        EXPECT_EQ(Container().GetProjectCount(), projects + 1);
        EXPECT_EQ(frame.TreeWindow()->Tabs()->tabText(tabs).toStdString(), made->GetName());
    }
}

// Calculation > Input Power Data on the model project, New Set, then Cancel: the new set goes
// again, with what was put into it. The document is as changed as it was before, unless it was
// saved with the set meanwhile: then the file holds a set the project no longer has.
TEST_F(CancelledWorkRoad, ANewInputPowerSetGoesWithACancel)
{
    const struct
    {
        const char* when;
        bool changedBefore;   // an unsaved change made before the dialog opened
        bool savedWithTheSet; // File > Save while the dialog is open, after New Set
        bool modifiedAfter;
    } cases[] = {
        {"an unchanged project", false, false, false},
        {"a project with an unsaved change", true, false, true},
        {"a project saved with the new set", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        if (Doc()->IsModified())
            OpenSample();
        if (c.changedBefore) {
            ASSERT_TRUE(Doc()->RemoveProjectAt(Container().GetProjectCount() - 1));
        }
        const std::string trees = DescribeTrees(*frame.TreeWindow());
        const int sets = ShownInputPowerSets(frame);
        ASSERT_EQ(sets, 1) << "the sample's own set";

        CScriptedPrompts prompts;
        road::Select(frame, 0, Container().GetModelProject());
        ASSERT_TRUE(Click(frame, CommandId::ID_INPUT_POWER_DATA));
        CDlgInputPowerData* dialog = frame.TreeWindow()->InputPowerDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->Button(IDCANCEL)->isVisible());
        dialog->Button(CDlgInputPowerData::IDC_NEW_SET)->click();
        EXPECT_EQ(ShownInputPowerSets(frame), sets + 1);
        // The new set is the one chosen, though it has the name of the sample's: the input goes
        // into it without a question about the sample's input.
        ASSERT_NE(dialog->SelectedSet(), nullptr);
        ASSERT_EQ(dialog->SelectedSet()->GetChildCount(), 0);
        {
            CScriptedDialogs dialogs;
            dialogs.Then(road::PickSubsystem("Roof"));
            dialog->Button(CDlgInputPowerData::IDC_ADD_FUNCTION)->click();
            EXPECT_EQ(dialogs.Unexpected(), 0u);
        }
        EXPECT_EQ(dialog->SelectedSet()->GetChildCount(), 1);
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
        if (c.savedWithTheSet) {
            ASSERT_TRUE(Click(frame, ID_SAVE_PROJECT));
            ASSERT_FALSE(Doc()->IsModified());
        }

        dialog->Button(IDCANCEL)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frame.TreeWindow()->InputPowerDialog(), nullptr);
        EXPECT_EQ(ShownInputPowerSets(frame), sets);
        EXPECT_EQ(DescribeTrees(*frame.TreeWindow()), trees);
        EXPECT_EQ(Doc()->IsModified(), c.modifiedAfter);
        EXPECT_EQ(frame.windowTitle().startsWith(QStringLiteral("sample.orv* - ")), c.modifiedAfter) << Title();
        EXPECT_EQ(QuestionsOfACancelledClose().size(), c.modifiedAfter ? 1u : 0u);
        if (!c.modifiedAfter) {
            EXPECT_EQ(Doc(), nullptr) << "closed without a question";
            OpenSample();
        }
    }
}

// File > New over the open project with an unsaved change (No to saving it, Yes to a new project,
// a folder and a name), then Cancel at one of the new model's steps: nothing is said after it, the
// open project stays as it was, windows, change, title and data numbering included, and no project
// file is written. The
// same name then makes the new project, which takes the place of the open one.
TEST_F(CancelledWorkRoad, ANewProjectCancelledAtItsModelKeepsTheOpenProject)
{
    const std::string name = "NextCar";
    const auto fillNewProject = [&](CZuDialog& d) {
        auto& dlg = dynamic_cast<CDlgNewProject&>(d);
        dlg.FolderEdit()->setText(dir.path());
        dlg.NameEdit()->setText(QString::fromStdString(name));
        return dlg.PressOK();
    };
    const CZuDialog::ModalHandler fromFile = road::ModelFromAFile();
    const auto browseModel = [](CZuDialog& d) {
        auto& info = dynamic_cast<CModelInformationDlg&>(d);
        info.BrowseButton()->click();
        return info.PressOK();
    };
    const auto cancel = [](CZuDialog& d) { return d.PressCancel(); };

    CTALVODoc* const open = Doc();
    ASSERT_TRUE(open->RemoveProjectAt(Container().GetProjectCount() - 1));
    CModelProject* model = Container().GetModelProject();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(frame.OpenModelWindow(model->GetModelData(0)));
    const qsizetype windows = frame.MdiArea()->subWindowList().size();
    const std::string trees = DescribeTrees(*frame.TreeWindow());
    const QString title = frame.windowTitle();
    ASSERT_TRUE(title.startsWith(QStringLiteral("sample.orv* - "))) << Title();
    const uint32_t numbering = CZuData::GetCreationCount();
    const fs::path file = Root() / name / (name + ".orv");

    const struct
    {
        const char* step;
        std::vector<CZuDialog::ModalHandler> dialogs;
        bool chooseModelFile; // the vehicle model file chosen, then the model data file cancelled
    } steps[] = {
        {"New Model", {fillNewProject, cancel}, false},
        {"the model information", {fillNewProject, fromFile, cancel}, false},
        {"the model data file", {fillNewProject, fromFile, browseModel}, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        CScriptedPrompts prompts;
        prompts.Answer(IDNO).Answer(IDYES);
        if (s.chooseModelFile)
            prompts.ChooseFile(road::kSamples + "sample-model.ntf").Cancel();
        CScriptedDialogs dialogs;
        for (const auto& answer : s.dialogs)
            dialogs.Then(answer);
        ASSERT_TRUE(Click(frame, ID_FILE_NEW));
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(prompts.Pending(), 0u) << Shown(prompts);
        EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);

        EXPECT_EQ(Doc(), open);
        EXPECT_EQ(GetTALVOApp().GetMainDocument(), open);
        EXPECT_TRUE(open->IsModified());
        EXPECT_EQ(DescribeTrees(*frame.TreeWindow()), trees);
        EXPECT_EQ(frame.MdiArea()->subWindowList().size(), windows);
        EXPECT_EQ(frame.windowTitle(), title);
        EXPECT_EQ(CZuData::GetCreationCount(), numbering);
        EXPECT_FALSE(fs::exists(file));
    }

    CScriptedPrompts prompts;
    prompts.Answer(IDNO)
        .Answer(IDYES)
        .ChooseFile(road::kSamples + "sample-model.ntf")
        .ChooseFiles({road::kSamples + "sample-model.dmd"});
    CScriptedDialogs dialogs;
    dialogs.Then(fillNewProject).Then(fromFile).Then(browseModel);
    ASSERT_TRUE(Click(frame, ID_FILE_NEW));
    EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->GetPathName(), file.string());
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(GetTALVOApp().GetMainDocument(), Doc());
    EXPECT_TRUE(frame.windowTitle().startsWith(QString::fromStdString(name + ".orv - "))) << Title();
    ASSERT_EQ(frame.TreeWindow()->Tabs()->count(), 1);
    EXPECT_EQ(frame.TreeWindow()->Tabs()->tabText(0), QStringLiteral("Model"));
    EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 0);
}

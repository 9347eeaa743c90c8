// Work a user cancels part way, on the sample project opened through File > Open: what was made
// before the Cancel stays or goes as the user expects, and the document's modified flag (the
// title's star, the save question of File > Close) tells the truth about it.
#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AnalysisProject.h"
#include "app/DaqProject.h"
#include "app/FrameCommands.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "calculation/ui/DlgSelectCalcSubsystem.h"
#include "experiments/CalcOptions.h"
#include "experiments/DAQConfig.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/ZuRegOptions.h"
#include "support/RoadSteps.h"
#include "views/ui/DlgSelectAnalysisProjectType.h"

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

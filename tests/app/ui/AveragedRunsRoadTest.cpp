// A second run of the sample's experiment as a user prepares it: View > Measurement by
// Subsystem... with the simulated units connected. The texts typed for the new run reach its data
// set and stay through the run, Save and reopening.
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../experiments/ui/SimUnits.h"
#include "SampleProject.h"
#include "acquisition/ui/DlgDaqDataCheck.h"
#include "acquisition/ui/DlgDaqDataManagement.h"
#include "acquisition/ui/DlgRealTimeMonitor.h"
#include "acquisition/ui/FormProgress.h"
#include "app/DAQExperiment.h"
#include "app/DaqProject.h"
#include "app/FrameCommands.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOExp.h"
#include "app/TALVOProject.h"
#include "experiments/ExpInfo.h"
#include "experiments/ExpProject.h"
#include "experiments/ui/DaqProjectCommands.h"
#include "experiments/ui/DlgExpProperty.h"
#include "experiments/ui/DlgExpProperty2.h"
#include "experiments/ui/ExpDoc.h"
#include "experiments/ui/ExpFrame.h"
#include "experiments/ui/ExpTreeView.h"
#include "platform/qmx/QmxSimLayout.h"
#include "platform/win/StringIds.h"
#include "platform/win/ZuRegOptions.h"
#include "support/RoadSteps.h"

namespace {
namespace fs = std::filesystem;
using road::Click;
using road::DialogsShown;
using road::Shown;

constexpr int ID_DAQ_DATA_MANAGEMENT = 1091;
using Texts = std::vector<std::string>;

std::optional<PromptAnswer> AnswerOK(const PromptRecord&)
{
    PromptAnswer answer;
    answer.result = IDOK;
    return answer;
}

class AveragedRunsRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = fs::path(dir.path().toStdString());
        if (!road::CopyBuiltSample(root))
            GTEST_SKIP() << "no sample project was built";
        road::StartProgram();
        frame = std::make_unique<CMainFrame>();
        road::ShowFrame(*frame);
        // Project > Acquisition Units...: the units of the sample's channel assignment connected.
        CSimUnits::DisconnectProgramUnits();
        WriteProfileString(CQmxSimLayout::kSettingsSection, "10.0.0.1", "boards=4+4; serial=1; address=10.0.0.1");
        WriteProfileString("QMX", "IP", "10.0.0.1");
        ASSERT_TRUE(CSimUnits::ConnectProgramUnit());
        ASSERT_NO_FATAL_FAILURE(Open());
    }
    void TearDown() override
    {
        if (frame) {
            if (CDlgExpProperty2* dialog = CDlgExpProperty2::GetInstance(frame.get()))
                delete dialog;
        }
        CDlgDaqDataManagement::DestroyInstance();
        CDlgDaqDataCheck::DestroyInstance();
        CDlgRealTimeMonitor::DestroyInstance();
        CFormProgress::DestroyInstance();
        GetTALVOApp().SetDAQSystemViewOpener({});
        // Whatever a failed step left unsaved goes without a question.
        CScriptedPrompts prompts;
        prompts.responder = [](const PromptRecord&) {
            PromptAnswer reply;
            reply.result = IDNO;
            return reply;
        };
        CScriptedDialogs dialogs; // and every dialog it would show is cancelled
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CSimUnits::DisconnectProgramUnits();
    }

    // File > Open of the sample's copy; its DAQ project and experiment EXP0-12.
    void Open()
    {
        CScriptedPrompts prompts;
        prompts.ChooseFile((root / "sample.orv").string());
        ASSERT_TRUE(Click(*frame, ID_FILE_OPEN));
        CDAQExperiment* first = nullptr;
        ASSERT_NO_FATAL_FAILURE(road::FirstMeasuredRun(*frame, daq, daqIndex, experiment, first));
        EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
    }
    CDAQExperiment* Run(int serial) const { return experiment ? experiment->FindDataSetBySerial(serial) : nullptr; }

    // EXP0-12 selected, View > Measurement by Subsystem..., the four texts typed, OK: the
    // measurement window over the new run.
    void PrepareRun(const std::array<QString, 4>& texts)
    {
        measuring = nullptr;
        road::MeasureOn(*frame, units.Daq(), measuring);
        road::Select(*frame, daqIndex, experiment);
        CScriptedPrompts prompts;
        CScriptedDialogs dialogs;
        dialogs.PressCancel(); // the units are not initialised again
        ASSERT_TRUE(Click(*frame, CDaqProjectCommands::ID_MEASURE_BY_SUBSYSTEM));
        CDlgExpProperty2* dialog = CDlgExpProperty2::GetInstance(frame.get());
        ASSERT_NE(dialog, nullptr) << Shown(prompts);
        for (int i = 0; i < 4; ++i) {
            dialog->TextEdit(i)->setFocus();
            QTest::keyClicks(dialog->TextEdit(i), texts[static_cast<size_t>(i)]);
        }
        dialog->PressOK();
        EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
        EXPECT_EQ(dialogs.Unexpected(), 0u) << DialogsShown(dialogs);
        ASSERT_NE(measuring, nullptr) << "the measurement window opened";
    }

    // Start Measurement, Start in the sampling window, the whole run, the data check closed: the
    // run is stored. Then File > Save Project.
    void MeasureAndSave()
    {
        CExpDoc* doc = measuring->GetDocument();
        {
            CScriptedPrompts prompts;
            prompts.responder = AnswerOK;
            ASSERT_TRUE(measuring->OnCommand(CExpTreeView::ID_START_RUN));
            ASSERT_TRUE(QTest::qWaitFor([] { return CFormProgress::GetInstance() != nullptr; }, 5000));
            QPointer<CFormProgress> form(CFormProgress::GetInstance());
            units.Settle();
            ASSERT_TRUE(QTest::qWaitFor([&] { return form && form->StartButton()->isEnabled(); }, 5000));
            QTest::mouseClick(form->StartButton(), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    units.AdvanceUs(20000);
                    return !doc->IsRunActive();
                },
                60000));
        }
        ASSERT_FALSE(doc->IsModified()) << "the run is stored";
        CDlgDaqDataCheck::DestroyInstance();
        ASSERT_NE(Run(2), nullptr) << "the run is #02";
        CScriptedPrompts prompts;
        ASSERT_TRUE(Click(*frame, ID_SAVE_PROJECT));
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
        EXPECT_FALSE(frame->GetDocument()->IsModified());
    }

    static Texts Fields(CDlgExpProperty& dialog)
    {
        Texts texts;
        for (int n = 1; n <= 8; ++n)
            texts.push_back(dialog.TextEdit(n)->text().toStdString());
        return texts;
    }

    QTemporaryDir dir;
    fs::path root;
    CSimUnits units{1};
    std::unique_ptr<CMainFrame> frame;
    CDaqProject* daq = nullptr;
    int daqIndex = -1;
    CTALVOExp* experiment = nullptr;
    CExpFrame* measuring = nullptr;
};
} // namespace

// Label Q0, Text 1 Q1, Text 2 Q2 and Note Q3 typed in Measurement by Subsystem: the new run's
// Properties in its measurement window show all four, and so does Measured Data Management's
// Properties of #02 after the run, File > Save Project, closing and opening the project again.
TEST_F(AveragedRunsRoad, TheFourTextsTypedForANewRunReachItsDataSetAndStay)
{
    ASSERT_NO_FATAL_FAILURE(PrepareRun({"Q0", "Q1", "Q2", "Q3"}));
    // Texts 1 and 2, the label (text 4) and the note (text 7).
    const Texts expected = {"Q1", "Q2", "", "Q0", "", "", "Q3", ""};
    {
        SCOPED_TRACE("the measurement window before the run");
        measuring->TreeView()->SelectElement(measuring->GetDocument()->GetProject());
        ASSERT_TRUE(measuring->OnCommand(CExpTreeView::ID_PROPERTIES));
        CDlgExpProperty* properties = CDlgExpProperty::GetInstance(measuring->TreeView());
        ASSERT_NE(properties, nullptr);
        EXPECT_EQ(Fields(*properties), expected);
        road::GrabResult(*properties, "averaged-runs-new-run-properties");
        properties->PressCancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_NO_FATAL_FAILURE(MeasureAndSave());
    const std::string path = frame->GetDocument()->GetPathName();
    {
        CScriptedPrompts prompts;
        prompts.responder = [](const PromptRecord&) {
            PromptAnswer reply;
            reply.result = IDNO; // no further measurement when the window closes
            return reply;
        };
        CScriptedDialogs dialogs;
        dialogs.PressCancel(); // and no comparison of its data
        ASSERT_TRUE(Click(*frame, ID_FILE_CLOSE));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(frame->GetDocument(), nullptr) << Shown(prompts);
        for (const PromptRecord& r : prompts.Records())
            EXPECT_NE(r.stringId, static_cast<uint32_t>(IDS_SAVE_PROJECT_CHANGES)) << "saved";
    }
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(frame->GetDocument()->GetPathName(), path);
    CDAQExperiment* second = Run(2);
    ASSERT_NE(second, nullptr);
    road::Select(*frame, daqIndex, experiment);
    ASSERT_TRUE(Click(*frame, ID_DAQ_DATA_MANAGEMENT));
    CDlgDaqDataManagement* management = CDlgDaqDataManagement::GetInstance();
    ASSERT_NE(management, nullptr);
    management->ShowDataSet(second);
    management->CommandButton(CDlgDaqDataManagement::ID_DATA_SET_PROPERTIES)->click();
    CDlgExpProperty* properties = CDlgExpProperty::GetInstance(second);
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(Fields(*properties), expected) << "Measured Data Management after reopening";
    properties->PressCancel();
    management->PressOK();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

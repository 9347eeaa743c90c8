// A measurement session on the sample that stores no run, walked as a user walks it: View >
// Measurement by Subsystem... > OK makes the next record, Start Measurement and Start, the
// sampling window closed part-way, the measurement window closed. The record made for the session
// goes with it, from the project window, from the saved file and from Measured Data Management, and
// the project is as unmodified as it was.
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../experiments/ui/SimUnits.h"
#include "acquisition/DAQIO.h"
#include "acquisition/ui/DlgDaqDataManagement.h"
#include "acquisition/ui/DlgExpDataComp.h"
#include "acquisition/ui/FormProgress.h"
#include "app/DAQExperiment.h"
#include "app/DaqProject.h"
#include "app/FrameCommands.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOExp.h"
#include "app/TALVOProject.h"
#include "app/ui/DockTreeWnd.h"
#include "app/ui/MTreeCtrlEx.h"
#include "experiments/ui/DlgExpProperty2.h"
#include "experiments/ui/ExpDoc.h"
#include "experiments/ui/ExpFrame.h"
#include "experiments/ui/ExpTreeView.h"
#include "platform/elements/MElementList.h"
#include "platform/ui/ProjectTreeModel.h"
#include "platform/win/StringIds.h"
#include "platform/win/ZuRegOptions.h"
#include "support/MeasuredRuns.h"
#include "support/RoadSteps.h"

namespace {
namespace fs = std::filesystem;
using road::Click;
using road::DialogsShown;
using road::Shown;

constexpr int ID_DAQ_DATA_MANAGEMENT = 1091;

class UnmeasuredRecordRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = fs::path(dir.path().toStdString());
        if (!road::CopyBuiltSample(root))
            GTEST_SKIP() << "no sample project was built";
        road::StartProgram();
        road::ShowFrame(frame);
        // The units of the sample's channel assignment, connected as the connection dialog does.
        ASSERT_NO_FATAL_FAILURE(road::ConnectSimulatedUnits());
        Open();
    }
    void TearDown() override
    {
        if (CDlgExpProperty2* dialog = CDlgExpProperty2::GetInstance(&frame))
            delete dialog;
        CDlgDaqDataManagement::DestroyInstance();
        CFormProgress::DestroyInstance();
        GetTALVOApp().SetDAQSystemViewOpener({});
        CSimUnits::DisconnectProgramUnits();
    }
    // File > Open of the sample's copy (or of the file saved in its place).
    void Open()
    {
        ASSERT_NO_FATAL_FAILURE(road::OpenProjectFile(frame, (root / "sample.orv").string()));
        daq = road::FirstDaqProject(frame.GetDocument()->GetTALVOProject(), daqIndex);
        ASSERT_NE(daq, nullptr);
    }
    // The records below the DAQ project, as the project window lists them.
    std::vector<std::string> Records() { return road::RecordNames(frame, daqIndex, daq); }
    // Every data set of the DAQ project with the path of the measurement file it names.
    std::vector<std::string> NamedFiles() const
    {
        std::vector<std::string> files;
        CMElementList sets;
        daq->Find(RUNTIME_CLASS(CDAQExperiment), sets, -1);
        for (CMElement* set : sets)
            files.push_back(CDAQIO::GetDaqFilePath(static_cast<CDAQExperiment*>(set)));
        return files;
    }
    // View > Measurement by Subsystem... over the DAQ project, OK as it opens: the measurement
    // window over the new record.
    CExpFrame* MeasureBySubsystem()
    {
        measuring = nullptr;
        road::MeasureOn(frame, units.Daq(), measuring);
        road::MeasureBySubsystem(frame, daqIndex, daq);
        return measuring;
    }
    // Start Measurement, Start in the sampling window, and its close button once the run is at
    // 40 %.
    void StartAndCloseTheSamplingWindow(CExpFrame& window)
    {
        CScriptedPrompts prompts;
        QPointer<CFormProgress> form = road::StartMeasurement(window, units);
        ASSERT_FALSE(form.isNull());
        QTest::mouseClick(form->StartButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                units.AdvanceClocksUs(20000);
                return form && form->ProgressBar()->value() >= form->ProgressBar()->maximum() * 2 / 5;
            },
            10000))
            << "the run at 40 %";
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull()) << "the sampling window went";
        EXPECT_FALSE(window.GetDocument()->IsRunActive());
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    }
    // The measurement window's close button; "Open a new measurement with these experiments?"
    // answered carryOn, then the comparison of the data closed unused.
    void CloseMeasuring(CExpFrame& window, int carryOn)
    {
        const road::ClosedWindow closed = road::CloseMeasurementWindow(window, carryOn);
        ASSERT_EQ(closed.asked.size(), 1u) << Shown(closed.asked);
        EXPECT_EQ(closed.asked.back().stringId, static_cast<uint32_t>(IDS_CARRY_ON));
        EXPECT_EQ(closed.comparisonOffered, carryOn == IDNO) << "the comparison of the data comes after a No";
    }

    QTemporaryDir dir;
    fs::path root;
    CMainFrame frame;
    CSimUnits units{1};
    CDaqProject* daq = nullptr;
    int daqIndex = -1;
    // The measurement window the program opened last.
    CExpFrame* measuring = nullptr;
};
} // namespace

// The sample's record 02 made, its run cancelled at 40 % and the window closed, once with a new
// measurement opened from it and closed again: only the sample's own record stays, the project is
// unmodified as it was, and saved and opened again it names no measurement file that is missing.
// Measured Data Management lists the sample's run alone.
TEST_F(UnmeasuredRecordRoad, ARecordThatNoRunWasStoredIntoGoesWithItsWindow)
{
    const std::vector<std::string> before = Records();
    ASSERT_EQ(before.size(), 1u) << "the sample's run";
    ASSERT_FALSE(frame.GetDocument()->IsModified());
    for (const std::string& file : NamedFiles())
        ASSERT_TRUE(fs::exists(file)) << file;

    ASSERT_NE(MeasureBySubsystem(), nullptr) << "the measurement window opened";
    EXPECT_EQ(Records().size(), before.size() + 1) << "the record to measure into";
    ASSERT_NO_FATAL_FAILURE(StartAndCloseTheSamplingWindow(*measuring));
    EXPECT_EQ(Records().size(), before.size() + 1) << "the window may still measure into it";

    // Closed with a new measurement over the same subsystems: that one has a record of its own.
    QPointer<CExpFrame> first(measuring);
    ASSERT_NO_FATAL_FAILURE(CloseMeasuring(*measuring, IDYES));
    EXPECT_TRUE(first.isNull());
    ASSERT_EQ(CExpFrame::OpenFrames().size(), 1u) << "a new measurement window";
    ASSERT_EQ(measuring, CExpFrame::OpenFrames().front());
    EXPECT_EQ(Records().size(), before.size() + 1);
    ASSERT_NO_FATAL_FAILURE(StartAndCloseTheSamplingWindow(*measuring));
    ASSERT_NO_FATAL_FAILURE(CloseMeasuring(*measuring, IDNO));
    EXPECT_TRUE(CExpFrame::OpenFrames().empty());

    EXPECT_EQ(Records(), before) << "no record without its run";
    EXPECT_FALSE(frame.GetDocument()->IsModified()) << "the project is as it was";
    for (const std::string& file : NamedFiles())
        EXPECT_TRUE(fs::exists(file)) << file;
    road::GrabResult(frame, "unmeasured-record-gone");

    // File > Save, and the file opened again: the sample's record alone, its file there.
    {
        CScriptedPrompts prompts;
        ASSERT_TRUE(Click(frame, ID_SAVE_PROJECT));
        EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
    }
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Records(), before);
    ASSERT_EQ(NamedFiles().size(), before.size());
    for (const std::string& file : NamedFiles())
        EXPECT_TRUE(fs::exists(file)) << file;

    // Project > Measured Data Management... over the sample's experiment: its run, nothing else
    // takes part.
    CTALVOExp* experiment = nullptr;
    CDAQExperiment* dataSet = nullptr;
    road::FirstMeasuredRun(frame, daq, daqIndex, experiment, dataSet);
    road::Select(frame, daqIndex, experiment);
    ASSERT_TRUE(Click(frame, ID_DAQ_DATA_MANAGEMENT));
    CDlgDaqDataManagement* management = CDlgDaqDataManagement::GetInstance();
    ASSERT_NE(management, nullptr);
    EXPECT_EQ(management->List()->rowCount(), static_cast<int>(before.size()));
}

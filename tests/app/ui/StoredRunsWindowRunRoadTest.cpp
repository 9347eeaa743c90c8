// Runs in the window of the sample's stored runs (right-click EXP0-12 > Open, Roof) that could
// end as if they had measured: Start Measurement before Set Up Channels says why and starts
// nothing; the acquisition unit is not taken away under a run (Project > Acquisition Units...,
// Disconnect), and a run whose unit stops answering ends with a message. Every stored run keeps
// its measurement file to the byte and its maps.
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../../experiments/ui/SimUnits.h"
#include "SampleProject.h"
#include "acquisition/DAQ.h"
#include "acquisition/DAQExeManager.h"
#include "acquisition/DAQIO.h"
#include "acquisition/MultiQMXInterface.h"
#include "acquisition/ui/DlgDaqDataCheck.h"
#include "acquisition/ui/DlgQMXConnection.h"
#include "acquisition/ui/FormProgress.h"
#include "app/DAQExperiment.h"
#include "app/TALVOExp.h"
#include "experiments/ui/ExpDoc.h"
#include "experiments/ui/ExpFrame.h"
#include "experiments/ui/ExpTreeView.h"
#include "platform/base/MsClock.h"
#include "platform/elements/StoredState.h"
#include "platform/qmx/QmxSimSystem.h"
#include "platform/win/CommandIds.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "support/MapLevels.h"
#include "support/MeasuredRuns.h"
#include "support/RoadSteps.h"

namespace {
namespace fs = std::filesystem;
using road::Click;
using road::Shown;

// A stored run as it was: its number, its measurement file and that file's bytes, and what its
// data set, maps included, writes into the project file.
class CKeptRun
{
public:
    explicit CKeptRun(CDAQExperiment& set)
        : m_set(set), m_serial(set.GetSerial()), m_file(CDAQIO::GetDaqFilePath(&set)), m_bytes(road::FileBytes(m_file)),
          m_stored(set)
    {
        EXPECT_FALSE(m_bytes.empty()) << m_file;
        EXPECT_GT(set.GetChildCount(), 0) << "#" << set.GetName() << " holds its maps";
    }
    void ExpectKept() const
    {
        SCOPED_TRACE("#" + m_set.GetName());
        EXPECT_EQ(m_set.GetSerial(), m_serial);
        EXPECT_EQ(CDAQIO::GetDaqFilePath(&m_set), m_file);
        EXPECT_EQ(road::FileBytes(m_file), m_bytes) << "its measurement file";
        EXPECT_FALSE(m_stored.Differs()) << "its maps";
    }

private:
    CDAQExperiment& m_set;
    int m_serial;
    std::string m_file;
    std::string m_bytes;
    CStoredState m_stored;
};

// The program's own acquisition unit, a simulated system whose clocks the test moves on: the
// millisecond timer (settling, the sampling window's time) and the samples' microseconds. Project
// > Acquisition Units... works on this unit, and the measurement windows measure with it.
class CProgramUnit
{
public:
    bool Connect()
    {
        CQmxDriverFactoryScope driver([this] {
            sim = CQmxSimSystem::Create(CQmxSimLayout{});
            sim->SetClock([this] { return us.load(); });
            return std::shared_ptr<IQmxSystem>(sim);
        });
        const bool connected = CSimUnits::ConnectProgramUnit();
        Settle();
        return connected;
    }
    // Past the settling time that connecting or a range change restarts.
    void Settle() { ms.Advance(30001); }
    void Advance(int64_t microseconds)
    {
        us += microseconds;
        ms.Advance(static_cast<uint32_t>(microseconds / 1000));
    }
    // Every channel of the system stops answering at that sample of a run.
    void LoseAt(int sample)
    {
        for (int unit = 0; unit < sim->Layout().UnitCount(); ++unit)
            sim->LoseUnitAt(unit, sample);
    }

    std::shared_ptr<CQmxSimSystem> sim;

private:
    CManualMsClock ms{1000};
    std::atomic<int64_t> us{0};
};

class StoredRunsWindowRunRoad : public ::testing::Test, protected road::SampleOnScreen
{
protected:
    void SetUp() override
    {
        if (!StartWithTheSample())
            GTEST_SKIP() << "no sample project was built";
        CSimUnits::DisconnectProgramUnits();
        ASSERT_TRUE(unit.Connect());
        ASSERT_NO_FATAL_FAILURE(road::OpenProjectFile(*frame, (root / "sample.orv").string()));
        road::FirstMeasuredRun(*frame, daq, daqIndex, experiment, first);
    }
    void TearDown() override
    {
        CDlgDaqDataCheck::DestroyInstance();
        CFormProgress::DestroyInstance();
        {
            // A window left open by a failed step goes without storing anything.
            CScriptedPrompts prompts;
            prompts.responder = [](const PromptRecord&) {
                return std::optional<PromptAnswer>(PromptAnswer{IDNO, {}, 0});
            };
            CScriptedDialogs dialogs;
            dialogs.PressCancel().PressCancel();
            if (frame)
                frame->MdiArea()->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        frame.reset();
        // The interface goes before the clocks its unit runs on.
        CSimUnits::DisconnectProgramUnits();
    }

    // Right-click EXP0-12 > Open, Roof: the window of the stored runs.
    CExpFrame* OpenStoredRuns() { return road::OpenExperiment(*frame, daqIndex, *experiment, sample::kExcited).runs; }
    // Start Measurement, then Start in the sampling window once it says the units are ready: the
    // sampling window, sampling.
    QPointer<CFormProgress> StartSampling(CExpFrame& window)
    {
        EXPECT_TRUE(window.OnCommand(CExpTreeView::ID_START_RUN));
        EXPECT_TRUE(QTest::qWaitFor([] { return CFormProgress::GetInstance() != nullptr; }, 5000));
        QPointer<CFormProgress> form(CFormProgress::GetInstance());
        unit.Settle();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return form && form->StartButton()->isEnabled() && form->StatusText() == "<< Start >>"; }, 5000));
        if (form)
            QTest::mouseClick(form->StartButton(), Qt::LeftButton);
        return form;
    }
    // The units' time moved on until the window's run has ended.
    bool RunOut(CExpDoc& doc)
    {
        return QTest::qWaitFor(
            [&] {
                unit.Advance(20000);
                return !doc.IsRunActive();
            },
            30000);
    }
    // A second run of the experiment in the window of its stored runs (Set Up Channels, Start
    // Measurement, Start, the run-up to its end): #02. The window is closed after it.
    CDAQExperiment* MeasureASecondRun()
    {
        CExpFrame* window = OpenStoredRuns();
        EXPECT_NE(window, nullptr);
        if (!window)
            return nullptr;
        road::SetUpChannels(*window);
        CScriptedPrompts prompts;
        StartSampling(*window);
        EXPECT_TRUE(RunOut(*window->GetDocument()));
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
        CDlgDaqDataCheck::DestroyInstance();
        road::CloseMeasurementWindow(*window);
        return experiment->FindDataSetBySerial(2);
    }
    // Project > Acquisition Units...: unit 1 selected, Disconnect, Close. The units listed after
    // the Disconnect, the dialog then grabbed as name (when given).
    int DisconnectUnitOne(const char* grab = nullptr)
    {
        int listed = -1;
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            auto& units = dynamic_cast<CDlgQMXConnection&>(d);
            units.UnitList()->selectRow(0);
            units.Button(2002)->click();
            listed = units.UnitList()->rowCount();
            if (grab)
                road::GrabResult(units, grab);
            return units.PressCancel();
        });
        EXPECT_TRUE(Click(*frame, CommandId::ID_QMX_CONNECTION));
        EXPECT_EQ(dialogs.Pending(), 0u);
        return listed;
    }
    // The measurement window's buttons that measure, enabled or not: Set Up Channels, Start
    // Measurement, Gain Setting.
    static std::vector<bool> MeasuringButtons(const CExpFrame& window)
    {
        return {window.IsCommandEnabled(CExpTreeView::ID_SETUP_CHANNELS),
                window.IsCommandEnabled(CExpTreeView::ID_START_RUN),
                window.IsCommandEnabled(CExpTreeView::ID_GAIN_SETTING)};
    }

    CProgramUnit unit;
    CDAQExperiment*& first = dataSet; // the sample's run
};
} // namespace

// Start Measurement pressed before Set Up Channels: the message says why nothing was started, no
// sampling window comes and no data check, nothing is stored and #01 keeps its number, its file
// and its maps. Set Up Channels, then Start Measurement, measures a run that becomes #02 with a
// file of its own.
TEST_F(StoredRunsWindowRunRoad, StartMeasurementBeforeSetUpChannelsSaysWhyAndStartsNothing)
{
    const CKeptRun kept(*first);
    const std::set<std::string> files = DaqFiles();
    CExpFrame* window = OpenStoredRuns();
    ASSERT_NE(window, nullptr);
    CExpDoc* doc = window->GetDocument();
    EXPECT_EQ(MeasuringButtons(*window), std::vector<bool>({true, true, true}));

    {
        CScriptedPrompts prompts;
        EXPECT_FALSE(window->OnCommand(CExpTreeView::ID_START_RUN));
        ASSERT_EQ(prompts.Count(), 1u) << Shown(prompts);
        EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_RUN_NOT_SET_UP));
        EXPECT_EQ(prompts.Last().text, LoadString(IDS_RUN_NOT_SET_UP));
        EXPECT_EQ(prompts.Last().style & MB_ICONEXCLAMATION, MB_ICONEXCLAMATION);
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(doc->IsRunActive());
    EXPECT_EQ(CFormProgress::GetInstance(), nullptr) << "no sampling window";
    EXPECT_EQ(CDAQ::GetMultiInterface()->GetState(), 1) << "the units are idle";
    EXPECT_EQ(CDlgDaqDataCheck::GetInstance(), nullptr) << "no data check of a run that did not happen";
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(experiment->GetChildCount(), 1);
    EXPECT_EQ(DaqFiles(), files);
    kept.ExpectKept();
    EXPECT_EQ(MeasuringButtons(*window), std::vector<bool>({true, true, true}));

    road::SetUpChannels(*window);
    CScriptedPrompts prompts;
    ASSERT_NE(StartSampling(*window), nullptr);
    ASSERT_TRUE(RunOut(*doc));
    EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    CDAQExperiment* run = experiment->FindDataSetBySerial(2);
    ASSERT_NE(run, nullptr) << "the run is #02";
    EXPECT_EQ(DaqFiles().size(), files.size() + 1);
    EXPECT_TRUE(DaqFiles().count(CDAQIO::GetDaqFileName(run))) << "in a file of its own";
    kept.ExpectKept();
}

// Disconnect pressed in Project > Acquisition Units... while the run goes: the message says why
// the unit stays, the list keeps it, and the sampling window samples on with Stop to press. The
// run ends as any run does and becomes #03; afterwards Disconnect takes the unit away and the
// window's measuring buttons go grey. #01 and #02 keep their files and maps throughout.
TEST_F(StoredRunsWindowRunRoad, TheUnitIsNotDisconnectedUnderARun)
{
    ASSERT_NE(MeasureASecondRun(), nullptr);
    const CKeptRun one(*first);
    const CKeptRun two(*experiment->FindDataSetBySerial(2));
    CExpFrame* window = OpenStoredRuns();
    ASSERT_NE(window, nullptr);
    CExpDoc* doc = window->GetDocument();
    road::SetUpChannels(*window);
    QPointer<CFormProgress> form = StartSampling(*window);
    ASSERT_NE(form, nullptr);
    for (int i = 0; i < 50; ++i) {
        unit.Advance(20000);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(doc->IsRunActive());

    {
        CScriptedPrompts prompts;
        EXPECT_EQ(DisconnectUnitOne("acquisition-units-during-a-run"), 1) << "the unit stays listed";
        ASSERT_EQ(prompts.Count(), 1u) << Shown(prompts);
        EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_UNITS_MEASURING));
        EXPECT_EQ(prompts.Last().text, LoadString(IDS_UNITS_MEASURING));
    }
    EXPECT_EQ(CDAQ::GetMultiInterface()->GetUnitCount(), 1);
    QCoreApplication::processEvents();
    ASSERT_FALSE(form.isNull()) << "the sampling window stays";
    EXPECT_TRUE(doc->IsRunActive());
    EXPECT_EQ(form->StatusText(), CDAQExeManager::kSamplingText);
    EXPECT_FALSE(form->StartButton()->isEnabled());
    EXPECT_TRUE(form->StopButton()->isEnabled());
    EXPECT_EQ(MeasuringButtons(*window), std::vector<bool>({false, false, false})) << "while the run goes";

    {
        CScriptedPrompts prompts;
        ASSERT_TRUE(RunOut(*doc));
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    }
    EXPECT_TRUE(form.isNull()) << "the sampling window went with the run";
    ASSERT_NE(CDlgDaqDataCheck::GetInstance(), nullptr) << "the data check of the run";
    CDlgDaqDataCheck::DestroyInstance();
    CDAQExperiment* third = experiment->FindDataSetBySerial(3);
    ASSERT_NE(third, nullptr) << "the run is #03";
    EXPECT_TRUE(fs::exists(CDAQIO::GetDaqFilePath(third)));
    EXPECT_FALSE(doc->IsModified()) << "and stored";
    EXPECT_EQ(MeasuringButtons(*window), std::vector<bool>({true, true, true}));
    one.ExpectKept();
    two.ExpectKept();

    {
        CScriptedPrompts prompts;
        EXPECT_EQ(DisconnectUnitOne(), 0) << "no run goes: the unit is disconnected";
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    }
    EXPECT_EQ(MeasuringButtons(*window), std::vector<bool>({false, false, false})) << "no unit to measure with";
    one.ExpectKept();
    two.ExpectKept();
}

// The unit stops answering a second into a run: the run ends with the message that says so, the
// sampling window goes, nothing of the run is stored, and #01 and #02 keep their files and maps.
TEST_F(StoredRunsWindowRunRoad, ARunThatLosesItsUnitEndsWithAMessage)
{
    ASSERT_NE(MeasureASecondRun(), nullptr);
    const CKeptRun one(*first);
    const CKeptRun two(*experiment->FindDataSetBySerial(2));
    const std::set<std::string> files = DaqFiles();
    CExpFrame* window = OpenStoredRuns();
    ASSERT_NE(window, nullptr);
    CExpDoc* doc = window->GetDocument();
    road::SetUpChannels(*window);
    unit.LoseAt(51200);
    QPointer<CFormProgress> form = StartSampling(*window);
    ASSERT_NE(form, nullptr);
    CScriptedPrompts prompts;
    ASSERT_TRUE(RunOut(*doc));
    QCoreApplication::processEvents();

    ASSERT_EQ(prompts.Count(), 1u) << Shown(prompts);
    EXPECT_EQ(prompts.Last().text.rfind(FormatString(IDS_RUN_UNIT_LOST, 1), 0), 0u) << prompts.Last().text;
    EXPECT_TRUE(form.isNull()) << "the sampling window went with the run";
    EXPECT_EQ(CDlgDaqDataCheck::GetInstance(), nullptr) << "no data check of a run that kept nothing";
    EXPECT_EQ(experiment->GetChildCount(), 2) << "nothing of the run is stored";
    EXPECT_EQ(DaqFiles(), files);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(MeasuringButtons(*window), std::vector<bool>({true, true, true})) << "the user may measure again";
    one.ExpectKept();
    two.ExpectKept();
}

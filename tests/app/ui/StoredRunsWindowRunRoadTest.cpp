// Runs in the window of the sample's stored runs (right-click EXP0-12 > Open, Roof) that could
// end as if they had measured: Start Measurement before Set Up Channels, or after the units have
// changed since (connected, initialised, or their rate, channels or ranges set by another road),
// says why and starts nothing; the acquisition unit is not taken away under a run
// (Project > Acquisition Units..., Disconnect), nor initialised or set up for another run
// (Measurement by Subsystem and the other roads to the units), and a run whose unit stops
// answering ends with a message; File > Exit ends a run only once the user has confirmed it.
// Every stored run keeps its measurement file to the byte and its maps. A copy of sensor properties
// into a run measured here, killed part way, is taken back or finished with the project file.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../experiments/ui/SimUnits.h"
#include "SampleProject.h"
#include "acquisition/DAQ.h"
#include "acquisition/DAQExeManager.h"
#include "acquisition/DAQIO.h"
#include "acquisition/DaqCopyJournal.h"
#include "acquisition/GainTable.h"
#include "acquisition/MultiQMXInterface.h"
#include "acquisition/ui/DlgBlixStatus.h"
#include "acquisition/ui/DlgConfirmInitHardware.h"
#include "acquisition/ui/DlgDAQConfig.h"
#include "acquisition/ui/DlgDaqDataCheck.h"
#include "acquisition/ui/DlgQMXConnection.h"
#include "acquisition/ui/DlgQmxGainSetting.h"
#include "acquisition/ui/DlgRealTimeMonitor.h"
#include "acquisition/ui/FormProgress.h"
#include "app/DAQExperiment.h"
#include "app/FrameCommands.h"
#include "app/TALVODoc.h"
#include "app/TALVOExp.h"
#include "app/TALVOProject.h"
#include "app/automation/AutoExcitation.h"
#include "experiments/DAQConfig.h"
#include "experiments/Excitation.h"
#include "experiments/ExpData.h"
#include "experiments/ExpDataSet.h"
#include "experiments/ExpProject.h"
#include "experiments/RPMSignalData.h"
#include "experiments/ui/DaqProjectCommands.h"
#include "experiments/ui/DlgExpProperty2.h"
#include "experiments/ui/DlgSensorProperty.h"
#include "experiments/ui/ExpDoc.h"
#include "experiments/ui/ExpFrame.h"
#include "experiments/ui/ExpTreeView.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Format.h"
#include "platform/base/MsClock.h"
#include "platform/elements/StoredState.h"
#include "platform/qmx/QmxDriver.h"
#include "platform/qmx/QmxSimSystem.h"
#include "platform/win/CommandIds.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/ZuRegOptions.h"
#include "support/BusCalls.h"
#include "support/GdbusCall.h"
#include "support/MapLevels.h"
#include "support/MeasuredRuns.h"
#include "support/RoadSteps.h"
#include "support/ServedOnBus.h"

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

// Every block of a data set as its measurement file holds it: each channel's samples are marked
// with the rate of the window's project and are as many as the window's first run after its Set
// Up Channels measured (samples; taken from the first block when 0), and none lies beyond the top
// of the input range the window's project holds for the channel (1000 / range millivolts, as the
// data check reads it). The blocks read.
int ExpectEveryBlockAsSetUp(CDAQExperiment& set, CExpProject& setUp, int& samples)
{
    SCOPED_TRACE("the file of #" + set.GetName());
    CDAQIO io(&set);
    const std::unique_ptr<CExpProject> stored = io.MergeProjects();
    EXPECT_NE(stored, nullptr) << CDAQIO::FormatError(io.GetFirstError());
    if (!stored)
        return 0;
    int blocks = 0;
    const std::function<void(CMElement&)> walk = [&](CMElement& element) {
        auto* excitation = ElementCast<CExcitation>(&element);
        for (int i = 0; !excitation && i < element.GetChildCount(); ++i)
            walk(*element.GetChild(i));
        for (int k = 0; excitation && k < excitation->GetChildCount(); ++k) {
            auto* block = ElementCast<CExpDataSet>(excitation->GetChild(k));
            if (!block)
                continue;
            ++blocks;
            for (int j = 0; j < block->GetChildCount(); ++j) {
                auto* record = ElementCast<CExpData>(block->GetChild(j));
                if (!record)
                    continue;
                SCOPED_TRACE(excitation->GetName() + " block " + block->GetName() + " " + record->GetName());
                const int channel = stored->GetGroupItemValue(excitation->GetName(), record->GetLocalPointNumber());
                ASSERT_GE(channel, 0);
                if (samples == 0)
                    samples = record->GetSampleCount();
                EXPECT_EQ(record->GetSamplingFrequency(), setUp.GetConfigSamplingFrequency());
                EXPECT_EQ(record->GetSampleCount(), samples);
                EXPECT_GT(record->GetPeak(), 0.0);
                EXPECT_LE(record->GetMaxVoltage(), 1000.0 / setUp.GetChannelRange(channel) * (1.0 + 1e-6))
                    << "channel " << channel;
            }
        }
    };
    walk(*stored);
    return blocks;
}

// The program's own acquisition unit, a simulated system whose clocks the test moves on: the
// millisecond timer (settling, the sampling window's time) and the samples' microseconds. Project
// > Acquisition Units... works on this unit, and the measurement windows measure with it.
class CProgramUnit
{
public:
    // How the driver finds the unit at its address: a system of its own, new at each connection.
    CQmxDriver::Factory System()
    {
        return [this] {
            sim = CQmxSimSystem::Create(CQmxSimLayout{});
            sim->SetClock([this] { return us.load(); });
            return std::shared_ptr<IQmxSystem>(sim);
        };
    }
    bool Connect()
    {
        CQmxDriverFactoryScope driver(System());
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
    // The units' time moved on by a second of sampling, the window following it; then, the units'
    // time held, their worker has looked at what they acquired (it polls on its own time).
    void SampleASecond()
    {
        CMultiQMXInterface* units = CDAQ::GetMultiInterface();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                unit.Advance(1000);
                return units->GetLiveSampleCount() > 0;
            },
            5000))
            << "the units sample";
        for (int i = 0; i < 50; ++i) {
            unit.Advance(20000);
            QCoreApplication::processEvents();
        }
        const int polls = unit.sim->CallCount(QmxCall::GetProgress);
        ASSERT_TRUE(QTest::qWaitFor([&] { return unit.sim->CallCount(QmxCall::GetProgress) >= polls + 3; }, 5000));
    }
    // What the user sees of a run that goes on: the sampling window samples with Stop to press,
    // and the measurement window's buttons that measure are grey.
    static void ExpectSamplingOn(const QPointer<CFormProgress>& form, const CExpFrame& window)
    {
        QCoreApplication::processEvents();
        ASSERT_FALSE(form.isNull()) << "the sampling window stays";
        EXPECT_TRUE(window.GetDocument()->IsRunActive());
        EXPECT_EQ(form->StatusText(), CDAQExeManager::kSamplingText);
        EXPECT_FALSE(form->StartButton()->isEnabled());
        EXPECT_TRUE(form->StopButton()->isEnabled());
        EXPECT_EQ(MeasuringButtons(window), std::vector<bool>({false, false, false})) << "while the run goes";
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
    // Set Up Channels, Start Measurement and Start in the window, and a second of sampling: the
    // sampling window, sampling, in form.
    void SampleASecondIn(CExpFrame& window, QPointer<CFormProgress>& form)
    {
        road::SetUpChannels(window);
        form = StartSampling(window);
        ASSERT_NE(form, nullptr);
        ASSERT_NO_FATAL_FAILURE(SampleASecond());
        ASSERT_TRUE(window.GetDocument()->IsRunActive());
    }
    // A run that went on, let to its end: no message comes, the sampling window goes and the data
    // check of the run comes, and the run is stored as the data set of serial in a file of its own,
    // with the window's buttons that measure enabled again. The data set, or null.
    CDAQExperiment* RunOutAndStored(const QPointer<CFormProgress>& form, const CExpFrame& window, int serial)
    {
        CExpDoc& doc = *window.GetDocument();
        {
            CScriptedPrompts prompts;
            EXPECT_TRUE(RunOut(doc));
            EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
        }
        EXPECT_TRUE(form.isNull()) << "the sampling window went with the run";
        EXPECT_NE(CDlgDaqDataCheck::GetInstance(), nullptr) << "the data check of the run";
        CDlgDaqDataCheck::DestroyInstance();
        CDAQExperiment* run = experiment->FindDataSetBySerial(serial);
        EXPECT_NE(run, nullptr) << "the run is a data set";
        EXPECT_TRUE(run && std::filesystem::exists(CDAQIO::GetDaqFilePath(run))) << "in a file of its own";
        EXPECT_FALSE(doc.IsModified()) << "and stored";
        EXPECT_EQ(MeasuringButtons(window), std::vector<bool>({true, true, true}));
        return run;
    }
    // Start Measurement, enabled, in a window whose channels are not set up: the one message says
    // so and nothing starts; runs (the data set the window measures into) keeps its file's bytes,
    // and no file comes or goes.
    void ExpectStartRefused(CExpFrame& window, CDAQExperiment& runs)
    {
        const std::set<std::string> files = DaqFiles();
        const std::string file = CDAQIO::GetDaqFilePath(&runs);
        const std::string bytes = road::FileBytes(file);
        EXPECT_EQ(MeasuringButtons(window), std::vector<bool>({true, true, true}));
        {
            CScriptedPrompts prompts;
            prompts.responder = road::AnswerEvery(IDOK);
            EXPECT_FALSE(window.OnCommand(CExpTreeView::ID_START_RUN));
            ASSERT_EQ(prompts.Count(), 1u) << Shown(prompts);
            EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_RUN_NOT_SET_UP));
            EXPECT_EQ(prompts.Last().text, LoadString(IDS_RUN_NOT_SET_UP));
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(window.GetDocument()->IsRunActive());
        EXPECT_EQ(CFormProgress::GetInstance(), nullptr) << "no sampling window";
        EXPECT_EQ(CDlgDaqDataCheck::GetInstance(), nullptr) << "no data check of a run that did not happen";
        EXPECT_EQ(road::FileBytes(file), bytes) << "nothing added to #" << runs.GetName();
        EXPECT_EQ(DaqFiles(), files);
        EXPECT_FALSE(window.GetDocument()->IsModified());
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
    // Project > Acquisition Units...: the button pressed (2001 Connect, 2004 Initialize), its
    // question answered OK, Close; no other message comes. The units listed after the press.
    int PressAndConfirm(int button, const char* question)
    {
        int listed = -1;
        CQmxDriverFactoryScope driver(unit.System());
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDOK);
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            auto& units = dynamic_cast<CDlgQMXConnection&>(d);
            units.Button(button)->click();
            listed = units.UnitList()->rowCount();
            return units.PressCancel();
        });
        EXPECT_TRUE(Click(*frame, CommandId::ID_QMX_CONNECTION));
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(prompts.Count(), 1u) << "only the question whether to " << question << ": " << Shown(prompts);
        unit.Settle();
        return listed;
    }
    int ConnectAgain() { return PressAndConfirm(2001, "connect"); }
    void InitialiseTheUnits() { PressAndConfirm(2004, "initialise"); }
    // The measurement window's buttons that measure, enabled or not as the window shows them once
    // the program has handled what came meanwhile: Set Up Channels, Start Measurement, Gain Setting.
    static std::vector<bool> MeasuringButtons(const CExpFrame& window)
    {
        QCoreApplication::processEvents();
        return {window.Action(CExpTreeView::ID_SETUP_CHANNELS)->isEnabled(),
                window.Action(CExpTreeView::ID_START_RUN)->isEnabled(),
                window.Action(CExpTreeView::ID_GAIN_SETTING)->isEnabled()};
    }

    // DAQ1 selected, Project > New DAQ Project..., measured with the units: the Acquisition
    // Configuration answered by settings, the dialogs after it by then; no other dialog comes.
    void NewDaqProjectAnswering(const CZuDialog::ModalHandler& settings,
                                const std::function<void(CScriptedDialogs&)>& then)
    {
        road::Select(*frame, daqIndex, daq);
        CScriptedDialogs dialogs;
        dialogs.Then(road::ChooseDaqSystem(0)).Then(settings);
        then(dialogs);
        EXPECT_TRUE(Click(*frame, CFrameCommands::ID_NEW_DAQ_PROJECT));
        EXPECT_EQ(dialogs.Unexpected(), 0u) << road::DialogsShown(dialogs);
    }
    // Gain Setting in a window: every channel selected, the gain chosen, OK.
    static void SetGains(CExpFrame& in, float gain)
    {
        CScriptedPrompts prompts;
        CScriptedDialogs dialogs;
        dialogs.Then([gain](CZuDialog& d) {
            auto& gains = dynamic_cast<CDlgQmxGainSetting&>(d);
            gains.List()->selectAll();
            const int at = gains.GainCombo()->findText(QString::number(static_cast<double>(gain)));
            EXPECT_GE(at, 0);
            gains.GainCombo()->setCurrentIndex(at);
            emit gains.GainCombo()->activated(at);
            return d.PressOK();
        });
        EXPECT_TRUE(in.OnCommand(CExpTreeView::ID_GAIN_SETTING));
        EXPECT_EQ(dialogs.Pending(), 0u) << "the gain setting came";
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    }
    // File > Exit, the question to save the project answered save (and no other question): the
    // program closes; then it is started again on sample.orv, its first measured run found.
    void ExitAndOpenAgain(int save)
    {
        {
            CScriptedPrompts prompts;
            prompts.responder = road::AnswerEvery(save);
            ASSERT_TRUE(Click(*frame, ID_APP_EXIT));
            ASSERT_EQ(prompts.Count(), 1u) << Shown(prompts);
            EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_SAVE_PROJECT_CHANGES));
            EXPECT_FALSE(frame->isVisible()) << "the program closed";
        }
        ASSERT_NO_FATAL_FAILURE(StartAgain());
    }
    // The program started again on sample.orv, its first measured run found.
    void StartAgain()
    {
        frame.reset();
        frame = std::make_unique<CMainFrame>();
        road::ShowFrame(*frame);
        ASSERT_NO_FATAL_FAILURE(road::OpenProjectFile(*frame, (root / "sample.orv").string()));
        road::FirstMeasuredRun(*frame, daq, daqIndex, experiment, first);
    }

    // In the window: Set Up Channels, run 1 at the sample's gains stored as #02 (its maps in
    // ofRunOne), then the window's gains all set to 1. #02, or null.
    CDAQExperiment* RunOneThenGainOne(CExpFrame& window, road::Levels& ofRunOne)
    {
        road::SetUpChannels(window);
        CDAQExperiment* two = RunOutAndStored(StartSampling(window), window, 2);
        EXPECT_NE(two, nullptr) << "run 1 is #02";
        if (two)
            ofRunOne = road::LevelsOf(*two);
        SetGains(window, CGainTable::kGains[1]);
        return two;
    }
    // RunOneThenGainOne, then run 2 into #02 and File > Save Project: #02 (its maps after run 1
    // in ofRunOne, after both in ofBoth), its file holding both runs; or null.
    CDAQExperiment* TwoRunsSaved(CExpFrame& window, road::Levels& ofRunOne, road::Levels& ofBoth)
    {
        CDAQExperiment* two = RunOneThenGainOne(window, ofRunOne);
        if (!two)
            return nullptr;
        EXPECT_EQ(RunOutAndStored(StartSampling(window), window, 2), two) << "run 2 goes into #02";
        EXPECT_TRUE(Click(*frame, ID_SAVE_PROJECT));
        EXPECT_FALSE(road::Marked(*frame));
        ofBoth = road::LevelsOf(*two);
        EXPECT_NE(ofBoth, ofRunOne) << "run 2, at another gain, moves the maps";
        EXPECT_EQ(BlocksInItsFile(*two), 2);
        return two;
    }
    // In the window, RPM Signal Data's block of run 2 (the last), Delete, Yes: nothing is stored
    // yet.
    void DeleteRunTwo(CExpFrame& window, CDAQExperiment& two)
    {
        const CExpProject& shown = *window.GetDocument()->GetProject();
        CMElement* signal = shown.GetRPMSignalData();
        ASSERT_NE(signal, nullptr);
        CMElement* runTwo = signal->GetChild(signal->GetChildCount() - 1);
        ASSERT_TRUE(shown.BelongsTo(runTwo, &two));
        ASSERT_NO_FATAL_FAILURE(DeleteInWindow(window, runTwo, IDS_DELETE_SELECTED));
        EXPECT_FALSE(road::Marked(*frame)) << "nothing is stored before the window saves";
    }
    // The window of stored runs opened (window), TwoRunsSaved in it, then DeleteRunTwo: #02, or null.
    CDAQExperiment* RunTwoDeletedUnstored(CExpFrame*& window, road::Levels& ofRunOne)
    {
        window = OpenStoredRuns();
        EXPECT_NE(window, nullptr);
        road::Levels ofBoth;
        CDAQExperiment* two = window ? TwoRunsSaved(*window, ofRunOne, ofBoth) : nullptr;
        if (two)
            DeleteRunTwo(*window, *two);
        return two;
    }
    // Every sensitivity the channel records of sensor id hold below tree (none without a tree).
    static std::vector<float> SensitivitiesOf(const CMElement* tree, const std::string& id)
    {
        std::vector<float> sensitivities;
        CMElementList records;
        if (tree)
            tree->Find(RUNTIME_CLASS(CExpData), records);
        for (CMElement* e : records) {
            tagSENSORINFO info;
            if (auto* record = DynamicDowncast<CExpData>(e); record && record->GetSensorInfo(info) && info.ID == id)
                sensitivities.push_back(info.ChannelInfo.Sensitivity);
        }
        return sensitivities;
    }
    // The window's Delete on element (a block, or the window's project), the question it asks
    // answered Yes; no other message comes.
    static void DeleteInWindow(CExpFrame& window, CMElement* element, uint32_t question)
    {
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDYES);
        window.TreeView()->SelectElement(element);
        ASSERT_TRUE(window.OnCommand(CExpTreeView::ID_DELETE));
        ASSERT_EQ(prompts.Count(), 1u) << Shown(prompts);
        EXPECT_EQ(prompts.Last().stringId, question);
        EXPECT_TRUE(window.GetDocument()->IsModified());
    }
    // The window's close box, "Save the changes?" answered Yes; nothing else is asked.
    static void SaveAtTheClose(CExpFrame& window)
    {
        const road::ClosedWindow closed = road::CloseMeasurementWindow(window, IDYES);
        ASSERT_EQ(closed.asked.size(), 1u);
        EXPECT_EQ(closed.asked.front().stringId, static_cast<uint32_t>(IDS_SAVE_CHANGES));
    }
    // In the window, Properties of the first accelerometer's record of the data set's first block,
    // its sensitivity doubled, OK: its samples are halved. No message comes.
    static void DoubleTheSensitivity(CExpFrame& window, const CDAQExperiment& set)
    {
        const CExpProject& shown = *window.GetDocument()->GetProject();
        CExpData* accelerometer = nullptr;
        CMElementList records;
        window.GetDocument()->GetProject()->Find(RUNTIME_CLASS(CExpData), records);
        for (CMElement* e : records) {
            auto* record = DynamicDowncast<CExpData>(e);
            tagSENSORINFO info;
            if (!accelerometer && record && record->GetDataSet() && shown.BelongsTo(record->GetDataSet(), &set) &&
                record->GetSensorInfo(info) && info.ID == sample::kSensorIds[0])
                accelerometer = record;
        }
        ASSERT_NE(accelerometer, nullptr);
        const double peak = accelerometer->GetPeak();
        window.TreeView()->SelectElement(accelerometer);
        CScriptedDialogs dialogs;
        dialogs.Then([](CZuDialog& d) {
            QLineEdit* sensitivity = dynamic_cast<CDlgSensorProperty&>(d).SensitivityEdit();
            sensitivity->setText(QString::number(sensitivity->text().toDouble() * 2.0));
            return d.PressOK();
        });
        CScriptedPrompts prompts;
        ASSERT_TRUE(window.OnCommand(CExpTreeView::ID_PROPERTIES));
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
        EXPECT_NEAR(accelerometer->GetPeak(), peak / 2.0, 1e-6 * peak) << "twice the sensitivity halves the samples";
        EXPECT_TRUE(window.GetDocument()->IsModified());
    }
    // The maps the record at the head of the data set's measurement file holds.
    static road::Levels LevelsInItsFile(CDAQExperiment& set)
    {
        CDAQIO io(&set);
        const std::unique_ptr<CMElement> record = io.LoadRecord(&set);
        auto* stored = DynamicDowncast<CDAQExperiment>(record.get());
        EXPECT_NE(stored, nullptr) << CDAQIO::FormatError(io.GetFirstError());
        return stored ? road::LevelsOf(*stored) : road::Levels{};
    }
    // The blocks of the data set's measurement file.
    static int BlocksInItsFile(CDAQExperiment& set)
    {
        CDAQIO io(&set);
        const std::unique_ptr<CExpProject> stored = io.LoadOne(&set);
        EXPECT_NE(stored, nullptr) << CDAQIO::FormatError(io.GetFirstError());
        return stored && stored->GetRPMSignalData() ? stored->GetRPMSignalData()->GetChildCount() : -1;
    }
    // Two sets of maps with the same cells, to the rounding of a calculation made again.
    static void ExpectSameLevels(const road::Levels& got, const road::Levels& expected)
    {
        ASSERT_EQ(got.size(), expected.size());
        for (const auto& [name, cells] : expected) {
            SCOPED_TRACE(name);
            ASSERT_EQ(got.count(name), 1u);
            ASSERT_EQ(got.at(name).size(), cells.size());
            for (size_t i = 0; i < cells.size(); ++i)
                ASSERT_NEAR(got.at(name)[i], cells[i], 1e-6 * std::fabs(cells[i]) + 1e-30) << "cell " << i;
        }
    }
    // Calculation Options and Recalculation..., OK (or the options sheet answered by options):
    // what the program said last.
    PromptRecord Recalculate(const CZuDialog::ModalHandler& options = {})
    {
        road::Select(*frame, daqIndex, daq);
        CScriptedDialogs dialogs;
        if (options)
            dialogs.Then(options);
        else
            dialogs.PressOK();
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDOK);
        EXPECT_TRUE(Click(*frame, CFrameCommands::ID_DAQ_CALC_OPTIONS_RECALC));
        EXPECT_EQ(dialogs.Pending(), 0u);
        return prompts.Records().empty() ? PromptRecord{} : prompts.Last();
    }

    // What ExportDAQRawData writes of the roof's local point 1 (ACC-1) of a measured-data tree.
    std::string RoofExport(const CExpProject& tree)
    {
        const CExcitation* roof = tree.FindExcitation(sample::kExcited);
        EXPECT_NE(roof, nullptr);
        const fs::path path = root / "roof-export.txt";
        if (!roof || !CAutoExcitation::ExportDAQRawData(*roof, 0, path.string()))
            return {};
        return road::FileBytes(path);
    }
    // ... of the samples the data set's measurement file holds.
    std::string RoofExportOfItsFile(CDAQExperiment& set)
    {
        CDAQIO io(&set);
        const std::unique_ptr<CExpProject> stored = io.LoadOne(&set);
        EXPECT_NE(stored, nullptr) << CDAQIO::FormatError(io.GetFirstError());
        return stored ? RoofExport(*stored) : std::string();
    }
    // ... of the tree the data set carries in the project, and of the one the record at the head of
    // its measurement file carries.
    std::vector<std::string> RoofExportsOfItsTrees(CDAQExperiment& set)
    {
        std::vector<std::string> exports;
        if (const auto* tree = DynamicDowncast<CExpProject>(set.FindOneChild(RUNTIME_CLASS(CExpProject))))
            exports.push_back(RoofExport(*tree));
        CDAQIO io(&set);
        const std::unique_ptr<CMElement> record = io.LoadRecord(&set);
        EXPECT_NE(record, nullptr) << CDAQIO::FormatError(io.GetFirstError());
        if (const auto* tree =
                record ? DynamicDowncast<CExpProject>(record->FindOneChild(RUNTIME_CLASS(CExpProject))) : nullptr)
            exports.push_back(RoofExport(*tree));
        return exports;
    }
    // Over the bus: DAQProject's OpenDAQRawData('Roof', serial), its SubsystemData('Roof'),
    // ExportDAQRawData(0, path): what it wrote.
    std::string RoofExportOnTheBus(int serial)
    {
        const QString raw =
            road::PathIn(road::CallBus(road::DaqProjectOnTheBus(daqIndex), QStringLiteral("OpenDAQRawData"),
                                       {QStringLiteral("'%1'").arg(sample::kExcited), QString::number(serial)}));
        EXPECT_FALSE(raw.isEmpty() || raw == QLatin1String("/")) << "#" << serial << "'s raw data";
        const QString roof = road::PathIn(
            road::CallBus(raw, QStringLiteral("SubsystemData"), {QStringLiteral("'%1'").arg(sample::kExcited)}));
        const fs::path path = root / "roof-bus-export.txt";
        EXPECT_EQ(road::CallBus(roof, QStringLiteral("ExportDAQRawData"),
                                {QStringLiteral("0"), QString::fromStdString(path.string())}),
                  QStringLiteral("(true,)"));
        return road::FileBytes(path);
    }
    // Two exports of the same samples; the peaks of both where they differ.
    static testing::AssertionResult SameExport(const std::string& got, const std::string& expected)
    {
        if (got == expected && !got.empty())
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "an export of " << got.size() << " bytes, peak " << PeakOf(got) << ", where " << expected.size()
               << " bytes, peak " << PeakOf(expected) << " were expected";
    }
    static testing::AssertionResult SameExports(const std::vector<std::string>& got, const std::string& expected,
                                                size_t count)
    {
        if (got.size() != count)
            return testing::AssertionFailure() << got.size() << " trees where " << count << " were expected";
        for (const std::string& one : got)
            if (testing::AssertionResult same = SameExport(one, expected); !same)
                return same;
        return testing::AssertionSuccess();
    }
    // The largest magnitude of an export's samples.
    static double PeakOf(const std::string& exported)
    {
        std::istringstream lines(exported);
        std::string line;
        double peak = 0.0;
        while (std::getline(lines, line)) {
            int index = 0;
            double value = 0.0;
            if (std::sscanf(line.c_str(), "%d\t%lf", &index, &value) == 2)
                peak = std::max(peak, std::fabs(value));
        }
        return peak;
    }

    // Project > New DAQ Project... offered beside DAQ1 (OPT_AlwaysNewDaqProject = 1) while it lives.
    struct COfferNewDaqProject
    {
        COfferNewDaqProject() { Set(true); }
        ~COfferNewDaqProject() { Set(false); }
        static void Set(bool on)
        {
            CZuRegOptions options(GetOptionsKeyPath().c_str());
            ASSERT_TRUE(options.Open());
            const std::string name = LoadString(IDS_OPT_ALWAYS_NEW_DAQ_PROJECT);
            if (on)
                ASSERT_TRUE(options.SetDWORD(name.c_str(), 1));
            else
                options.DeleteValue(name.c_str());
        }
    };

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

// The units changed after the window's Set Up Channels and a first run stored as #02: unit 1
// disconnected and connected again, or the units initialised (Project > Acquisition Units...), each
// unit starting again from its own defaults; or their channels set up by another window. Start Measurement, enabled, says that the window's
// channels are not set up, as before any set-up, and starts nothing: #02's file keeps its bytes.
// Set Up Channels again, and the next run is measured as the window set it up: every block #02's
// file holds has the samples of the first run, at the project's rate, and none beyond the
// set-up's range.
TEST_F(StoredRunsWindowRunRoad, StartMeasurementAfterTheUnitsChangedAsksForSetUpChannelsAgain)
{
    const CKeptRun one(*first);
    CExpFrame* window = OpenStoredRuns();
    ASSERT_NE(window, nullptr);
    CExpDoc* doc = window->GetDocument();
    road::SetUpChannels(*window);
    CDAQExperiment* two = RunOutAndStored(StartSampling(*window), *window, 2);
    ASSERT_NE(two, nullptr) << "the first run is #02";
    int samples = 0;
    const int blocksOfARun = ExpectEveryBlockAsSetUp(*two, *doc->GetProject(), samples);
    ASSERT_GT(blocksOfARun, 0);
    ASSERT_GT(samples, 0);
    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"unit 1 disconnected and connected again",
         [&] {
             EXPECT_EQ(DisconnectUnitOne(), 0);
             EXPECT_EQ(MeasuringButtons(*window), std::vector<bool>({false, false, false})) << "no unit";
             EXPECT_EQ(ConnectAgain(), 1);
         }},
        {"the units initialised", [&] { InitialiseTheUnits(); }},
        {"the channels set up in a second window of stored runs, closed since",
         [&] {
             CExpFrame* second = OpenStoredRuns();
             ASSERT_NE(second, nullptr);
             road::SetUpChannels(*second);
             road::CloseMeasurementWindow(*second);
         }},
    };
    int runs = 1;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        const std::set<std::string> files = DaqFiles();
        ASSERT_NO_FATAL_FAILURE(ExpectStartRefused(*window, *two));
        EXPECT_EQ(experiment->GetChildCount(), 2);
        one.ExpectKept();

        road::SetUpChannels(*window);
        ASSERT_EQ(RunOutAndStored(StartSampling(*window), *window, 2), two) << "the run goes into #02";
        EXPECT_EQ(ExpectEveryBlockAsSetUp(*two, *doc->GetProject(), samples), blocksOfARun * ++runs);
        EXPECT_EQ(DaqFiles(), files);
        one.ExpectKept();
    }
}

// The window set up and its first run stored as #02: a second run, nothing else between, is
// measured without a new set-up. Then the units are set by other roads, each followed by Start
// Measurement in the window. A road that sets their rate, channels or ranges otherwise than the
// window set them up ends its set-up: Start Measurement says the channels are not set up and #02's
// file keeps its bytes; Set Up Channels again. Project > New DAQ Project's acquisition settings
// (51200 Hz for the band set's whole range) do so, whether the new project is taken back at
// Calculation Options or made; so does another window's Gain Setting. The window's own Gain
// Setting, and the Real Time Monitor of another window of the same experiment (its pulse channel
// and rate are the window's), keep it: Start Measurement measures at once. Either way every block
// #02's file holds has the samples of the first run, at the project's rate, none beyond the range
// the window's project holds. Under a run, the acquisition settings set nothing: the run is
// measured to its end as the window set it up.
TEST_F(StoredRunsWindowRunRoad, ASetUpEndsWhenAnotherRoadSetsTheUnitsOtherwise)
{
    const COfferNewDaqProject offered;
    const CKeptRun one(*first);
    CExpFrame* window = OpenStoredRuns();
    ASSERT_NE(window, nullptr);
    CExpProject& setUp = *window->GetDocument()->GetProject();
    road::SetUpChannels(*window);
    CDAQExperiment* two = RunOutAndStored(StartSampling(*window), *window, 2);
    ASSERT_NE(two, nullptr) << "the first run is #02";
    int samples = 0;
    const int blocksOfARun = ExpectEveryBlockAsSetUp(*two, setUp, samples);
    ASSERT_GT(blocksOfARun, 0);
    int runs = 1;
    ASSERT_EQ(RunOutAndStored(StartSampling(*window), *window, 2), two) << "the second run goes into #02";
    EXPECT_EQ(ExpectEveryBlockAsSetUp(*two, setUp, samples), blocksOfARun * ++runs);

    CMultiQMXInterface* units = CDAQ::GetMultiInterface();
    CTALVOProject& container = frame->GetDocument()->GetTALVOProject();
    // The Acquisition Configuration as it opens, OK; then Cancel at Calculation Options, or OK to
    // every step.
    const auto newDaqProject = [&](bool made) {
        const int projects = container.GetProjectCount();
        std::string sampling;
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDOK);
        NewDaqProjectAnswering(
            [&](CZuDialog& d) {
                sampling = dynamic_cast<CDlgDAQConfig&>(d).Edit(3118)->text().toStdString();
                return d.PressOK();
            },
            [made](CScriptedDialogs& dialogs) {
                if (made)
                    dialogs.PressOK().PressOK();
                else
                    dialogs.PressCancel();
            });
        EXPECT_EQ(sampling, "51200");
        EXPECT_EQ(units->GetSampleRate(), 51200.0f) << "the units sample as the settings say";
        EXPECT_EQ(container.GetProjectCount(), projects + (made ? 1 : 0));
    };
    // The gains the window's channels were set up with, and another.
    const int channel = setUp.GetGroupItemValue(0, 0);
    const float asSetUp = setUp.GetChannelRange(channel);
    const float another = asSetUp == CGainTable::kGains[2] ? CGainTable::kGains[1] : CGainTable::kGains[2];
    const struct
    {
        const char* what;
        std::function<void()> change;
        bool ends;
    } roads[] = {
        {"New DAQ Project's settings, the project taken back", [&] { newDaqProject(false); }, true},
        {"New DAQ Project's settings, the project made", [&] { newDaqProject(true); }, true},
        {"Gain Setting in the window",
         [&] {
             SetGains(*window, another);
             EXPECT_EQ(setUp.GetChannelRange(channel), another) << "the window's project holds the new gain";
         },
         false},
        {"Gain Setting in a second window of stored runs",
         [&] {
             CExpFrame* second = OpenStoredRuns();
             ASSERT_NE(second, nullptr);
             SetGains(*second, asSetUp);
             EXPECT_EQ(units->GetChannelInputRange(channel), asSetUp);
             road::CloseMeasurementWindow(*second);
         },
         true},
        {"Real Time Monitor of a second window of stored runs, Start and Stop",
         [&] {
             CExpFrame* second = OpenStoredRuns();
             ASSERT_NE(second, nullptr);
             ASSERT_TRUE(second->OnCommand(CExpTreeView::ID_REAL_TIME_MONITOR));
             CDlgRealTimeMonitor* monitor = CDlgRealTimeMonitor::GetInstance();
             ASSERT_NE(monitor, nullptr);
             {
                 CScriptedPrompts prompts;
                 CScriptedDialogs dialogs;
                 dialogs.PressCancel(); // the units are not initialised again
                 monitor->StartButton()->click();
                 EXPECT_EQ(dialogs.Pending(), 0u);
                 EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
             }
             EXPECT_EQ(units->GetState(), 0) << "the monitor measures";
             monitor->StopButton()->click();
             EXPECT_TRUE(QTest::qWaitFor(
                 [&] {
                     unit.Advance(20000);
                     return units->GetState() == 1;
                 },
                 5000));
             CDlgRealTimeMonitor::DestroyInstance();
             road::CloseMeasurementWindow(*second);
         },
         false},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.what);
        r.change();
        const std::set<std::string> files = DaqFiles();
        if (r.ends) {
            ASSERT_NO_FATAL_FAILURE(ExpectStartRefused(*window, *two));
            road::SetUpChannels(*window);
        }
        ASSERT_EQ(RunOutAndStored(StartSampling(*window), *window, 2), two) << "the run goes into #02";
        EXPECT_EQ(ExpectEveryBlockAsSetUp(*two, setUp, samples), blocksOfARun * ++runs);
        EXPECT_EQ(DaqFiles(), files);
        one.ExpectKept();
    }

    // Under a run, the acquisition settings' OK says why it sets nothing and the settings stay open
    // until Cancel: no project is made, and the run samples on to its end as the window set it up.
    QPointer<CFormProgress> form;
    ASSERT_NO_FATAL_FAILURE(SampleASecondIn(*window, form));
    {
        const int projects = container.GetProjectCount();
        int pressed = -1;
        CScriptedPrompts prompts;
        NewDaqProjectAnswering(
            [&](CZuDialog& d) {
                pressed = d.PressOK();
                return d.PressCancel();
            },
            [](CScriptedDialogs&) {});
        EXPECT_EQ(pressed, 0) << "the settings stay open";
        ASSERT_EQ(prompts.Count(), 1u) << Shown(prompts);
        EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_SETTINGS_MEASURING));
        EXPECT_EQ(prompts.Last().text, LoadString(IDS_SETTINGS_MEASURING));
        EXPECT_EQ(container.GetProjectCount(), projects);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSamplingOn(form, *window));
    ASSERT_EQ(RunOutAndStored(form, *window, 2), two);
    EXPECT_EQ(ExpectEveryBlockAsSetUp(*two, setUp, samples), blocksOfARun * ++runs);
    one.ExpectKept();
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
    QPointer<CFormProgress> form;
    ASSERT_NO_FATAL_FAILURE(SampleASecondIn(*window, form));

    {
        CScriptedPrompts prompts;
        EXPECT_EQ(DisconnectUnitOne("acquisition-units-during-a-run"), 1) << "the unit stays listed";
        ASSERT_EQ(prompts.Count(), 1u) << Shown(prompts);
        EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_UNITS_MEASURING));
        EXPECT_EQ(prompts.Last().text, LoadString(IDS_UNITS_MEASURING));
    }
    EXPECT_EQ(CDAQ::GetMultiInterface()->GetUnitCount(), 1);
    ASSERT_NO_FATAL_FAILURE(ExpectSamplingOn(form, *window));

    ASSERT_NE(RunOutAndStored(form, *window, 3), nullptr) << "the run is #03";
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

// Every road that would initialise the units or set them up for a run of its own, taken a second
// into a run in a window of stored runs, the question whether to initialise the units answered OK
// wherever it comes: DAQ1 > Measurement by Subsystem... (then Cancel), Set Up Channels of a second
// window of stored runs, Refresh in the unit status of Project > Acquisition Units..., and OK of a
// Measurement by Subsystem opened before the run. None asks the question; each says the units are
// measuring or does nothing. The run samples on, ends as any run does and becomes a data set with a
// file of its own; every stored run keeps its file and its maps.
TEST_F(StoredRunsWindowRunRoad, NoRoadInitialisesOrSetsUpTheUnitsUnderARun)
{
    CDlgExpProperty2* bySubsystem = nullptr;
    CExpFrame* second = nullptr;
    // DAQ1 selected, View > Measurement by Subsystem...: the dialog, whatever it asks answered by
    // the dialogs given.
    const auto openBySubsystem = [&] {
        road::Select(*frame, daqIndex, daq);
        EXPECT_TRUE(Click(*frame, CDaqProjectCommands::ID_MEASURE_BY_SUBSYSTEM));
        bySubsystem = CDlgExpProperty2::GetInstance(frame.get());
        ASSERT_NE(bySubsystem, nullptr);
    };
    // The question whether to initialise the units, should it come: OK.
    const CZuDialog::ModalHandler initialise = [](CZuDialog& d) {
        return dynamic_cast<CDlgConfirmInitHardware*>(&d) ? d.PressOK() : d.PressCancel();
    };
    const auto okEnabled = [&] {
        return bySubsystem->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
    };
    const struct
    {
        const char* what;
        std::function<void()> before; // before the run starts
        std::function<void(CScriptedDialogs&)> take;
        uint32_t said; // the one message, or 0 for none
    } roads[] = {
        {"DAQ1 > Measurement by Subsystem...",
         {},
         [&](CScriptedDialogs& dialogs) {
             dialogs.Then(initialise);
             openBySubsystem();
             EXPECT_FALSE(okEnabled()) << "nothing to measure with";
             road::GrabResult(*bySubsystem, "measurement-by-subsystem-during-a-run");
             bySubsystem->PressCancel();
         },
         IDS_UNITS_MEASURING},
        {"Set Up Channels of a second window of stored runs", [&] { second = OpenStoredRuns(); },
         [&](CScriptedDialogs& dialogs) {
             ASSERT_NE(second, nullptr);
             dialogs.Then(initialise);
             EXPECT_FALSE(second->IsCommandEnabled(CExpTreeView::ID_SETUP_CHANNELS));
             second->Action(CExpTreeView::ID_SETUP_CHANNELS)->trigger();
             road::CloseMeasurementWindow(*second);
         },
         0},
        {"Project > Acquisition Units..., Status, Refresh",
         {},
         [&](CScriptedDialogs& dialogs) {
             dialogs
                 .Then([](CZuDialog& d) {
                     auto& units = dynamic_cast<CDlgQMXConnection&>(d);
                     units.Button(2003)->click(); // Status
                     return units.PressCancel();
                 })
                 .Then([](CZuDialog& d) {
                     auto& status = dynamic_cast<CDlgBlixStatus&>(d);
                     status.findChild<QPushButton*>(QStringLiteral("Refresh3029"))->click();
                     EXPECT_GT(status.Grid()->rowCount(), 0) << "the units' status as it was";
                     road::GrabResult(status, "unit-status-during-a-run");
                     return status.PressCancel();
                 });
             EXPECT_TRUE(Click(*frame, CommandId::ID_QMX_CONNECTION));
             EXPECT_EQ(dialogs.Pending(), 0u) << "every dialog came";
         },
         IDS_UNITS_MEASURING},
        {"OK of Measurement by Subsystem opened before the run",
         [&] {
             CScriptedDialogs dialogs;
             dialogs.PressCancel(); // the units are not initialised again
             openBySubsystem();
             EXPECT_TRUE(okEnabled());
         },
         [&](CScriptedDialogs&) {
             const size_t windows = CExpFrame::OpenFrames().size();
             bySubsystem->Data().target->noPictureCheck = 1;
             bySubsystem->PressOK();
             EXPECT_EQ(CExpFrame::OpenFrames().size(), windows) << "no measurement window opened";
             bySubsystem->PressCancel();
         },
         IDS_UNITS_MEASURING},
    };

    std::vector<std::unique_ptr<CKeptRun>> kept;
    kept.push_back(std::make_unique<CKeptRun>(*first));
    for (const auto& r : roads) {
        SCOPED_TRACE(r.what);
        const std::set<std::string> files = DaqFiles();
        const int runs = experiment->GetChildCount();
        CExpFrame* window = OpenStoredRuns();
        ASSERT_NE(window, nullptr);
        if (r.before)
            r.before();
        QPointer<CFormProgress> form;
        ASSERT_NO_FATAL_FAILURE(SampleASecondIn(*window, form));

        {
            CScriptedPrompts prompts;
            prompts.responder = road::AnswerEvery(IDOK);
            CScriptedDialogs dialogs;
            r.take(dialogs);
            for (const CScriptedDialogs::Shown& shown : dialogs.Records())
                EXPECT_NE(shown.templateId, 4007) << "the question whether to initialise the units";
            if (r.said) {
                ASSERT_EQ(prompts.Count(), 1u) << Shown(prompts);
                EXPECT_EQ(prompts.Last().stringId, r.said);
                EXPECT_EQ(prompts.Last().text, LoadString(r.said));
                EXPECT_EQ(prompts.Last().style & MB_ICONEXCLAMATION, MB_ICONEXCLAMATION);
            } else {
                EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
            }
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSamplingOn(form, *window));

        CDAQExperiment* run = RunOutAndStored(form, *window, runs + 1);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(experiment->GetChildCount(), runs + 1);
        EXPECT_EQ(DaqFiles().size(), files.size() + 1);
        EXPECT_TRUE(DaqFiles().count(CDAQIO::GetDaqFileName(run))) << "in a file of its own";
        road::CloseMeasurementWindow(*window);
        for (const auto& k : kept)
            k->ExpectKept();
        kept.push_back(std::make_unique<CKeptRun>(*run));
    }
}

// The unit lost a second into a run, whether it stops answering or is initialised under the run
// from elsewhere (its count of samples starts again from nothing): the run ends with the message
// that says so, the sampling window goes, nothing of the run is stored, and #01 and #02 keep their
// files and maps. The window measures again after either.
TEST_F(StoredRunsWindowRunRoad, ARunThatLosesItsUnitEndsWithAMessage)
{
    ASSERT_NE(MeasureASecondRun(), nullptr);
    const CKeptRun one(*first);
    const CKeptRun two(*experiment->FindDataSetBySerial(2));
    const std::set<std::string> files = DaqFiles();
    CExpFrame* window = OpenStoredRuns();
    ASSERT_NE(window, nullptr);
    CExpDoc* doc = window->GetDocument();
    const struct
    {
        const char* what;
        std::function<void()> lose;
    } losses[] = {
        {"stops answering", [&] { unit.LoseAt(51200); }},
        {"initialised under the run", [&] { EXPECT_TRUE(QmxSucceeded(unit.sim->Reinitialize())); }},
    };
    for (const auto& loss : losses) {
        SCOPED_TRACE(loss.what);
        road::SetUpChannels(*window);
        QPointer<CFormProgress> form = StartSampling(*window);
        ASSERT_NE(form, nullptr);
        CScriptedPrompts prompts;
        ASSERT_NO_FATAL_FAILURE(SampleASecond());
        loss.lose();
        ASSERT_TRUE(RunOut(*doc));
        QCoreApplication::processEvents();
        unit.LoseAt(-1);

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
}

// Two more windows of the same stored runs, one opened before the first window's run and one
// during it: while the run goes their buttons that measure are grey, and as soon as it has ended,
// whether it ran out and was stored or lost its unit, every window shows them enabled again, with
// no click anywhere.
TEST_F(StoredRunsWindowRunRoad, EveryWindowShowsItsMeasuringButtonsAsRunsGoElsewhere)
{
    CExpFrame* before = OpenStoredRuns();
    ASSERT_NE(before, nullptr);
    CExpFrame* window = OpenStoredRuns();
    ASSERT_NE(window, nullptr);
    const struct
    {
        const char* what;
        std::function<void(const QPointer<CFormProgress>&)> end;
    } ends[] = {
        {"runs out and is stored",
         [&](const QPointer<CFormProgress>& form) {
             EXPECT_NE(RunOutAndStored(form, *window, experiment->GetChildCount() + 1), nullptr);
         }},
        {"loses its unit",
         [&](const QPointer<CFormProgress>&) {
             CScriptedPrompts prompts;
             unit.LoseAt(51200);
             EXPECT_TRUE(RunOut(*window->GetDocument()));
             unit.LoseAt(-1);
             ASSERT_EQ(prompts.Count(), 1u) << Shown(prompts);
             EXPECT_EQ(prompts.Last().text.rfind(FormatString(IDS_RUN_UNIT_LOST, 1), 0), 0u) << prompts.Last().text;
         }},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.what);
        QPointer<CFormProgress> form;
        ASSERT_NO_FATAL_FAILURE(SampleASecondIn(*window, form));
        CExpFrame* during = OpenStoredRuns();
        ASSERT_NE(during, nullptr);
        for (const CExpFrame* w : {before, during, window})
            EXPECT_EQ(MeasuringButtons(*w), std::vector<bool>({false, false, false})) << "while the run goes";

        ASSERT_NO_FATAL_FAILURE(end.end(form));
        for (const CExpFrame* w : {before, during, window})
            EXPECT_EQ(MeasuringButtons(*w), std::vector<bool>({true, true, true})) << "once the run has ended";
        road::CloseMeasurementWindow(*during);
    }
}

// While a run goes in a window of stored runs, nothing closes or removes the project it writes
// into: the bus calls that would (CloseWindows, CloseProjectFile, OpenProjectFile) answer busy at
// once, naming the measurement window, and Project > Delete Project and the tree's Remove Project
// on DAQ1 say that a measurement is running on it and ask nothing. DAQ1 and its window stay, the
// run samples on, ends as any run does and is stored as #02 in a file of its own; then the project
// closes over the bus as before.
TEST_F(StoredRunsWindowRunRoad, NothingClosesOrRemovesTheProjectARunWritesInto)
{
    ServedOnBus served{QStringLiteral("stored-runs-run-road")};
    QString error;
    ASSERT_TRUE(served.Start(*frame, &error)) << error.toStdString();
    const auto call = [](const char* member, const QStringList& args = {}) {
        return GdbusCall(QStringLiteral("ORVEX.Application"), QStringLiteral("/Application"),
                         QStringLiteral("ORVEX.Automation.") + member, args, 5000);
    };
    const CKeptRun kept(*first);
    CExpFrame* window = OpenStoredRuns();
    ASSERT_NE(window, nullptr);
    QPointer<CFormProgress> form;
    ASSERT_NO_FATAL_FAILURE(SampleASecondIn(*window, form));
    CTALVODoc* const doc = frame->GetDocument();
    const QString busy = QStringLiteral("A measurement is running in the window \"%1\"").arg(window->windowTitle());

    for (const char* member : {"CloseWindows", "CloseProjectFile", "OpenProjectFile"}) {
        SCOPED_TRACE(member);
        const GdbusResult r = call(member, std::string(member) == "OpenProjectFile"
                                               ? QStringList{QString::fromStdString((root / "sample.orv").string())}
                                               : QStringList{});
        EXPECT_NE(r.exitCode, 0) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("ORVEX.Automation.Error.Busy"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(busy)) << r.err.toStdString();
        ASSERT_EQ(frame->GetDocument(), doc) << "the project stays open";
        ASSERT_NO_FATAL_FAILURE(ExpectSamplingOn(form, *window));
    }
    for (const int command : {int(CommandId::ID_REMOVE_PROJECT), int(CommandId::ID_REMOVE_PROJECT_AT)}) {
        SCOPED_TRACE(command);
        CScriptedPrompts prompts;
        road::Select(*frame, daqIndex, daq);
        EXPECT_TRUE(Click(*frame, command));
        ASSERT_EQ(prompts.Count(), 1u) << Shown(prompts);
        EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_PROJECT_MEASURING));
        EXPECT_EQ(prompts.Last().text, FormatString(IDS_PROJECT_MEASURING, daq->GetName().c_str()));
        EXPECT_EQ(doc->GetTALVOProject().GetProjectIndex(daq), daqIndex) << "DAQ1 stays";
        ASSERT_NO_FATAL_FAILURE(ExpectSamplingOn(form, *window));
    }
    {
        // Served as a program the bus started, whose last client leaves under the run: the
        // project stays, however often the close is looked at again.
        ASSERT_TRUE(served.Start(*frame, &error, true)) << error.toStdString();
        served.Service().OnClientsGone();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 700)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(frame->GetDocument(), doc) << "closed under the run";
        ASSERT_NO_FATAL_FAILURE(ExpectSamplingOn(form, *window));
        ASSERT_TRUE(served.Start(*frame, &error)) << error.toStdString();
    }

    ASSERT_NE(RunOutAndStored(form, *window, 2), nullptr) << "the run is #02";
    kept.ExpectKept();
    const GdbusResult closed = call("CloseProjectFile");
    EXPECT_EQ(closed.exitCode, 0) << closed.err.toStdString();
    EXPECT_EQ(frame->GetDocument(), nullptr) << "no run goes: the project closes";
}

// File > Exit a second into a run in a window of stored runs, the project changed (its title
// marked) by the run stored before as #02. The program first asks whether to end the measurement,
// naming its window: Cancel there, or OK and then Cancel at "Save changes to sample.orv?", and the
// program stays open as it was, the run samples on, runs out and is stored into the window's data
// set, whose maps are those its raw samples give. OK and Yes: the program closes, the run going is
// stored nowhere, and the project opened again holds every stored run whole, its file to the byte
// and its maps.
TEST_F(StoredRunsWindowRunRoad, FileExitEndsARunOnlyOnceConfirmed)
{
    ASSERT_NE(MeasureASecondRun(), nullptr);
    ASSERT_TRUE(road::Marked(*frame)) << frame->windowTitle().toStdString();
    CExpFrame* window = OpenStoredRuns();
    ASSERT_NE(window, nullptr);
    CTALVODoc* const project = frame->GetDocument();
    const auto exitAnswering = [&](int aboutTheRun, int aboutTheProject) {
        CScriptedPrompts prompts;
        prompts.responder = [=](const PromptRecord& asked) {
            return road::Answer(asked.stringId == IDS_CLOSE_ENDS_RUN ? aboutTheRun : aboutTheProject);
        };
        EXPECT_TRUE(Click(*frame, ID_APP_EXIT));
        return prompts.Records();
    };
    const std::string endsTheRun = FormatString(IDS_CLOSE_ENDS_RUN, window->windowTitle().toStdString().c_str());
    const struct
    {
        const char* what;
        int aboutTheRun;
        std::vector<uint32_t> asked;
    } cancels[] = {
        {"Cancel at the question about the measurement", IDCANCEL, {IDS_CLOSE_ENDS_RUN}},
        {"OK there, Cancel at the project's question", IDOK, {IDS_CLOSE_ENDS_RUN, IDS_SAVE_PROJECT_CHANGES}},
    };
    std::vector<std::unique_ptr<CKeptRun>> kept;
    kept.push_back(std::make_unique<CKeptRun>(*first));
    kept.push_back(std::make_unique<CKeptRun>(*experiment->FindDataSetBySerial(2)));
    for (const auto& c : cancels) {
        SCOPED_TRACE(c.what);
        QPointer<CFormProgress> form;
        ASSERT_NO_FATAL_FAILURE(SampleASecondIn(*window, form));
        const std::vector<PromptRecord> said = exitAnswering(c.aboutTheRun, IDCANCEL);
        std::vector<uint32_t> asked;
        for (const PromptRecord& r : said)
            asked.push_back(r.stringId);
        ASSERT_EQ(asked, c.asked) << Shown(said);
        EXPECT_EQ(said.front().text, endsTheRun);
        EXPECT_TRUE(frame->isVisible()) << "the program stays open";
        EXPECT_FALSE(frame->IsClosing());
        EXPECT_EQ(frame->GetDocument(), project);
        EXPECT_TRUE(road::Marked(*frame));
        ASSERT_EQ(CExpFrame::OpenFrames(), std::vector<CExpFrame*>{window});
        ASSERT_NO_FATAL_FAILURE(ExpectSamplingOn(form, *window));

        CDAQExperiment* run = RunOutAndStored(form, *window, 3);
        ASSERT_NE(run, nullptr) << "the run is #03";
        road::ExpectTheMapsOfAFullCalculation(*run);
        for (const auto& k : kept)
            k->ExpectKept();
    }

    // Confirmed: the run ends unstored, the project is saved and the program closes.
    CDAQExperiment* three = experiment->FindDataSetBySerial(3);
    ASSERT_NE(three, nullptr);
    std::map<std::string, std::pair<std::string, road::Levels>> stored; // file name: bytes, maps
    for (CDAQExperiment* set : {first, experiment->FindDataSetBySerial(2), three})
        stored[CDAQIO::GetDaqFileName(set)] = {road::FileBytes(CDAQIO::GetDaqFilePath(set)), road::LevelsOf(*set)};
    const std::set<std::string> files = DaqFiles();
    QPointer<CFormProgress> form;
    ASSERT_NO_FATAL_FAILURE(SampleASecondIn(*window, form));
    kept.clear(); // their data sets go with the program
    const std::vector<PromptRecord> said = exitAnswering(IDOK, IDYES);
    ASSERT_EQ(said.size(), 2u) << Shown(said);
    EXPECT_EQ(said[0].text, endsTheRun);
    EXPECT_EQ(said[1].stringId, static_cast<uint32_t>(IDS_SAVE_PROJECT_CHANGES));
    EXPECT_TRUE(frame->IsClosing());
    EXPECT_FALSE(frame->isVisible()) << "the program closed";
    EXPECT_EQ(frame->GetDocument(), nullptr);
    EXPECT_TRUE(CExpFrame::OpenFrames().empty());
    EXPECT_TRUE(form.isNull()) << "the sampling window went with the run";
    EXPECT_EQ(CDAQ::GetMultiInterface()->GetState(), 1) << "the units are idle";
    EXPECT_EQ(DaqFiles(), files) << "the run going was stored nowhere";

    frame.reset();
    frame = std::make_unique<CMainFrame>();
    road::ShowFrame(*frame);
    ASSERT_NO_FATAL_FAILURE(road::OpenProjectFile(*frame, (root / "sample.orv").string()));
    road::FirstMeasuredRun(*frame, daq, daqIndex, experiment, first);
    ASSERT_EQ(experiment->GetChildCount(), 3);
    for (int i = 0; i < experiment->GetChildCount(); ++i) {
        auto* set = DynamicDowncast<CDAQExperiment>(experiment->GetChild(i));
        ASSERT_NE(set, nullptr);
        SCOPED_TRACE("#" + set->GetName());
        const auto it = stored.find(CDAQIO::GetDaqFileName(set));
        ASSERT_NE(it, stored.end());
        EXPECT_EQ(road::FileBytes(CDAQIO::GetDaqFilePath(set)), it->second.first) << "its measurement file";
        EXPECT_EQ(road::LevelsOf(*set), it->second.second) << "its maps";
    }
}

// A run that runs out while New DAQ Project's Acquisition Configuration is open is stored as #02
// under the dialog and marks the project. Cancel takes the new DAQ project back and nothing else:
// the project stays marked, File > Exit asks to save it, and Yes saves a project that, opened
// again, lists #02 with every block of the run and its maps. Cancelled with no run, New DAQ Project
// leaves the unchanged sample unmarked.
TEST_F(StoredRunsWindowRunRoad, ARunStoredUnderACancelledNewDaqProjectStaysInTheProject)
{
    const COfferNewDaqProject offered;
    CTALVOProject& container = frame->GetDocument()->GetTALVOProject();
    const int projects = container.GetProjectCount();
    const auto newDaqProjectCancelled = [&](const std::function<void()>& underTheSettings) {
        NewDaqProjectAnswering(
            [&](CZuDialog& d) {
                underTheSettings();
                return d.PressCancel();
            },
            [](CScriptedDialogs&) {});
        EXPECT_EQ(container.GetProjectCount(), projects) << "the new DAQ project is taken back";
    };
    ASSERT_FALSE(road::Marked(*frame));
    newDaqProjectCancelled([] {});
    EXPECT_FALSE(road::Marked(*frame)) << "nothing else changed the sample";

    const std::string oneBytes = road::FileBytes(CDAQIO::GetDaqFilePath(first));
    const road::Levels oneMaps = road::LevelsOf(*first);
    CExpFrame* window = OpenStoredRuns();
    ASSERT_NE(window, nullptr);
    CExpProject& setUp = *window->GetDocument()->GetProject();
    QPointer<CFormProgress> form;
    ASSERT_NO_FATAL_FAILURE(SampleASecondIn(*window, form));
    CDAQExperiment* two = nullptr;
    newDaqProjectCancelled([&] {
        EXPECT_FALSE(road::Marked(*frame));
        two = RunOutAndStored(form, *window, 2);
        EXPECT_TRUE(road::Marked(*frame)) << "the run stored under the settings";
    });
    ASSERT_NE(two, nullptr) << "the run is #02";
    EXPECT_TRUE(road::Marked(*frame)) << "Cancel took back the new DAQ project, not the run";
    int samples = 0;
    const int blocks = ExpectEveryBlockAsSetUp(*two, setUp, samples);
    ASSERT_GT(blocks, 0);
    const std::string bytes = road::FileBytes(CDAQIO::GetDaqFilePath(two));
    const road::Levels maps = road::LevelsOf(*two);
    road::CloseMeasurementWindow(*window);

    ASSERT_NO_FATAL_FAILURE(ExitAndOpenAgain(IDYES));
    EXPECT_FALSE(road::Marked(*frame));
    EXPECT_EQ(road::FileBytes(CDAQIO::GetDaqFilePath(first)), oneBytes);
    EXPECT_EQ(road::LevelsOf(*first), oneMaps);
    two = experiment->FindDataSetBySerial(2);
    ASSERT_NE(two, nullptr) << "sample.orv lists #02";
    EXPECT_EQ(road::FileBytes(CDAQIO::GetDaqFilePath(two)), bytes);
    EXPECT_EQ(road::LevelsOf(*two), maps);
    window = OpenStoredRuns();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GetDocument()->GetProject()->HasBlocksOf(two)) << "the window lists #02's blocks";
    EXPECT_EQ(ExpectEveryBlockAsSetUp(*two, *window->GetDocument()->GetProject(), samples), blocks);
}

// Run 1 into #02 at the sample's gains, the window's gains all set to 1 and File > Save Project,
// then run 2 into #02 at gain 1, which the measurement file keeps beside run 1. No at the close
// keeps that file; the project opened again holds #02's maps of both runs as that file gives
// them, and Calculation Options and Recalculation makes them from both runs again.
TEST_F(StoredRunsWindowRunRoad, NoAtTheCloseLeavesNoMapsOfFewerRunsThanTheFileHolds)
{
    CExpFrame* window = OpenStoredRuns();
    ASSERT_NE(window, nullptr);
    road::Levels ofRunOne;
    CDAQExperiment* two = RunOneThenGainOne(*window, ofRunOne);
    ASSERT_NE(two, nullptr);
    ASSERT_TRUE(Click(*frame, ID_SAVE_PROJECT));
    ASSERT_FALSE(road::Marked(*frame));
    ASSERT_EQ(RunOutAndStored(StartSampling(*window), *window, 2), two) << "run 2 goes into #02";
    EXPECT_TRUE(road::Marked(*frame));
    const road::Levels ofBoth = road::LevelsOf(*two);
    ASSERT_NE(ofBoth, ofRunOne) << "run 2, at another gain, moves the maps";
    road::ExpectTheMapsOfAFullCalculation(*two);
    const std::string file = CDAQIO::GetDaqFilePath(two);
    const std::string bytes = road::FileBytes(file);
    road::CloseMeasurementWindow(*window);

    ASSERT_NO_FATAL_FAILURE(ExitAndOpenAgain(IDNO));
    two = experiment->FindDataSetBySerial(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(road::FileBytes(file), bytes) << "No keeps both runs";
    EXPECT_EQ(road::LevelsOf(*two), ofBoth) << "the maps #02's file holds";
    EXPECT_TRUE(road::Marked(*frame)) << "which the project file does not hold";
    EXPECT_NE(Recalculate().stringId, static_cast<uint32_t>(IDS_RECALC_NOTHING));
    two = experiment->FindDataSetBySerial(2);
    ASSERT_NE(two, nullptr);
    road::ExpectTheMapsOfAFullCalculation(*two);
    ExpectSameLevels(road::LevelsOf(*two), ofBoth);
}

// Run 1 into #02 at the sample's gains, run 2 at gain 1 and File > Save Project; then, in the
// window, RPM Signal Data's block of run 2, Delete, Yes, and the window's close, Yes: #02's file
// holds run 1 alone, and #02's maps, in the project and in the record at the head of that file,
// are those of run 1. The project asks to be saved and, read again after Yes, holds them. A
// record's new sensitivity in the window's Properties, saved at the close, gives the maps of the
// rescaled samples. The window's Delete of the experiment project, saved, leaves its data sets
// without runs and without maps, and the recalculation says it cannot make them.
TEST_F(StoredRunsWindowRunRoad, TheWindowsSaveOfADeletedOrRescaledRunMakesTheMapsOfWhatItsFileHolds)
{
    CExpFrame* window = OpenStoredRuns();
    ASSERT_NE(window, nullptr);
    road::Levels ofRunOne, ofBoth;
    CDAQExperiment* two = TwoRunsSaved(*window, ofRunOne, ofBoth);
    ASSERT_NE(two, nullptr);

    {
        SCOPED_TRACE("run 2's block deleted");
        ASSERT_NO_FATAL_FAILURE(DeleteRunTwo(*window, *two));
        // The window's Analysis Options makes no maps of samples the file does not hold yet.
        ASSERT_NO_FATAL_FAILURE(road::WindowAnalysisOptions(*window, -1));
        EXPECT_EQ(road::LevelsOf(*two), ofBoth);
        // A file that cannot be written keeps the window open, and #02 its maps of both runs.
        const fs::path file = CDAQIO::GetDaqFilePath(two);
        fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        const road::ClosedWindow refused = road::CloseMeasurementWindow(*window, IDYES);
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        ASSERT_EQ(refused.asked.size(), 2u);
        EXPECT_EQ(refused.asked.back().text, CDAQIO::FormatError(tagERRORINFO{CDAQIO::errReadOnly, two}));
        ASSERT_EQ(CExpFrame::OpenFrames().size(), 1u) << "the window stays";
        EXPECT_EQ(BlocksInItsFile(*two), 2);
        EXPECT_EQ(road::LevelsOf(*two), ofBoth);
        EXPECT_FALSE(road::Marked(*frame));
        ASSERT_NO_FATAL_FAILURE(SaveAtTheClose(*window));
    }
    EXPECT_EQ(BlocksInItsFile(*two), 1) << "#02's file holds run 1 alone";
    road::ExpectTheMapsOfAFullCalculation(*two);
    ExpectSameLevels(road::LevelsOf(*two), ofRunOne);
    EXPECT_EQ(LevelsInItsFile(*two), road::LevelsOf(*two)) << "the record at the head of #02's file";
    EXPECT_TRUE(road::Marked(*frame)) << "the project file holds the maps of both runs";
    const road::Levels ofRunOneAgain = road::LevelsOf(*two);
    ASSERT_NO_FATAL_FAILURE(ExitAndOpenAgain(IDYES));
    two = experiment->FindDataSetBySerial(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(road::LevelsOf(*two), ofRunOneAgain) << "read again";
    EXPECT_FALSE(road::Marked(*frame));
    EXPECT_EQ(Recalculate().stringId, static_cast<uint32_t>(IDS_RECALC_NOTHING)) << "the maps are those of the file";

    {
        SCOPED_TRACE("run 1's first accelerometer rescaled");
        window = OpenStoredRuns();
        ASSERT_NE(window, nullptr);
        ASSERT_NO_FATAL_FAILURE(DoubleTheSensitivity(*window, *two));
        ASSERT_NO_FATAL_FAILURE(SaveAtTheClose(*window));
    }
    road::ExpectTheMapsOfAFullCalculation(*two);
    EXPECT_NE(road::LevelsOf(*two), ofRunOneAgain);
    EXPECT_EQ(LevelsInItsFile(*two), road::LevelsOf(*two)) << "the record at the head of #02's file";
    EXPECT_TRUE(road::Marked(*frame));

    {
        SCOPED_TRACE("every run deleted");
        window = OpenStoredRuns();
        ASSERT_NE(window, nullptr);
        ASSERT_NO_FATAL_FAILURE(DeleteInWindow(*window, window->GetDocument()->GetProject(), IDS_DELETE_PROJECT));
        ASSERT_NO_FATAL_FAILURE(SaveAtTheClose(*window));
    }
    for (CDAQExperiment* set : {first, two}) {
        SCOPED_TRACE("#" + set->GetName());
        EXPECT_EQ(BlocksInItsFile(*set), 0);
        EXPECT_TRUE(road::LevelsOf(*set).empty()) << "no maps of runs its file no longer holds";
        EXPECT_TRUE(LevelsInItsFile(*set).empty());
    }
    EXPECT_TRUE(road::Marked(*frame));
    const PromptRecord said = Recalculate();
    EXPECT_EQ(said.stringId, static_cast<uint32_t>(IDS_RECALC_ERRORS)) << said.text;
    for (CDAQExperiment* set : {first, two})
        EXPECT_NE(said.text.find(FormatString(IDS_RECALC_NO_MAPS, CDAQIO::GetDaqFileName(set).c_str())),
                  std::string::npos)
            << said.text;
    ASSERT_NO_FATAL_FAILURE(ExitAndOpenAgain(IDYES));
    two = experiment->FindDataSetBySerial(2);
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(road::LevelsOf(*two).empty());
    EXPECT_TRUE(road::LevelsOf(*first).empty());
}

// View > Measurement by Subsystem... over EXP0-12, OK, and a run: #02. A record's new sensitivity in
// the window's Properties, "Save the changes?" Yes at its close (No to measuring on): #02's maps, in
// the project and in the record at the head of its file, are those of the rescaled samples, and the
// project asks to be saved.
TEST_F(StoredRunsWindowRunRoad, MeasurementBySubsystemSavesARescaledRunWithItsMaps)
{
    CExpFrame* window = road::MeasureBySubsystem(*frame, daqIndex, experiment);
    ASSERT_NE(window, nullptr);
    CDAQExperiment* two = RunOutAndStored(StartSampling(*window), *window, 2);
    ASSERT_NE(two, nullptr) << "the run is #02";
    ASSERT_TRUE(Click(*frame, ID_SAVE_PROJECT));
    ASSERT_FALSE(road::Marked(*frame));
    const road::Levels unscaled = road::LevelsOf(*two);
    ASSERT_NO_FATAL_FAILURE(DoubleTheSensitivity(*window, *two));
    {
        CScriptedPrompts prompts;
        prompts.responder = [](const PromptRecord& asked) {
            return road::Answer(asked.stringId == IDS_SAVE_CHANGES ? IDYES : IDNO);
        };
        CScriptedDialogs dialogs;
        dialogs.PressCancel(); // the comparison of the data
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(sub, nullptr);
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(prompts.Records().empty());
        EXPECT_EQ(prompts.Records().front().stringId, static_cast<uint32_t>(IDS_SAVE_CHANGES)) << Shown(prompts);
        EXPECT_TRUE(CExpFrame::OpenFrames().empty());
    }
    road::ExpectTheMapsOfAFullCalculation(*two);
    EXPECT_NE(road::LevelsOf(*two), unscaled);
    EXPECT_EQ(LevelsInItsFile(*two), road::LevelsOf(*two)) << "the record at the head of #02's file";
    EXPECT_TRUE(road::Marked(*frame));
}

// Runs 1 and 2 into #02 and File > Save Project, run 2's block deleted in the window; then File >
// Exit: the window asks "Save the changes?" first, Yes, and the project asks to be saved after it,
// Yes. Started again, #02's file holds run 1 alone and #02's maps, in the project and in the
// record at the head of that file, are those of run 1.
TEST_F(StoredRunsWindowRunRoad, FileExitSavesAWindowsDeletedRunBeforeTheProjectAndItsMaps)
{
    CExpFrame* window = nullptr;
    road::Levels ofRunOne;
    CDAQExperiment* two = nullptr;
    ASSERT_NO_FATAL_FAILURE(two = RunTwoDeletedUnstored(window, ofRunOne));
    ASSERT_NE(two, nullptr);
    {
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDYES);
        ASSERT_TRUE(Click(*frame, ID_APP_EXIT));
        std::vector<uint32_t> asked;
        for (const PromptRecord& r : prompts.Records())
            asked.push_back(r.stringId);
        EXPECT_EQ(asked, std::vector<uint32_t>({IDS_SAVE_CHANGES, IDS_SAVE_PROJECT_CHANGES})) << Shown(prompts);
        EXPECT_FALSE(frame->isVisible()) << "the program closed";
    }
    ASSERT_NO_FATAL_FAILURE(StartAgain());
    EXPECT_FALSE(road::Marked(*frame));
    two = experiment->FindDataSetBySerial(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(BlocksInItsFile(*two), 1) << "#02's file holds run 1 alone";
    road::ExpectTheMapsOfAFullCalculation(*two);
    ExpectSameLevels(road::LevelsOf(*two), ofRunOne);
    EXPECT_EQ(LevelsInItsFile(*two), road::LevelsOf(*two)) << "the record at the head of #02's file";
}

// Run 1 stored as #02 in the window of stored runs and File > Save Project: over the bus,
// OpenDAQRawData('Roof', 2) gives the samples #02's measurement file holds. The sample's #01
// carries its samples in the project file as well: its first accelerometer's record rescaled in
// the window (sensitivity 10 to 20) and saved at the close, the bus, the tree #01 carries in the
// project and the one in the record at the head of its file all give the halved samples its file
// holds, and the project asks to be saved. Calculation Options with another time window and
// Recalculation recalculates #01 from its file, and the project saved and opened again still
// gives the halved samples everywhere.
TEST_F(StoredRunsWindowRunRoad, TheBusReadsARunsFileAndAWindowsRescaleReachesEveryCopyOfIt)
{
    ServedOnBus served{QStringLiteral("raw-data-road")};
    QString error;
    ASSERT_TRUE(served.Start(*frame, &error)) << error.toStdString();
    CExpFrame* window = OpenStoredRuns();
    ASSERT_NE(window, nullptr);
    road::SetUpChannels(*window);
    CDAQExperiment* two = RunOutAndStored(StartSampling(*window), *window, 2);
    ASSERT_NE(two, nullptr) << "run 1 is #02";
    road::CloseMeasurementWindow(*window);
    ASSERT_TRUE(Click(*frame, ID_SAVE_PROJECT));
    EXPECT_EQ(two->FindOneChild(RUNTIME_CLASS(CExpProject)), nullptr) << "a measured run carries no tree";
    const std::string ofTwo = RoofExportOfItsFile(*two);
    ASSERT_GT(PeakOf(ofTwo), 0.0);
    EXPECT_TRUE(SameExport(RoofExportOnTheBus(2), ofTwo));

    const std::string unscaled = RoofExportOfItsFile(*first);
    ASSERT_GT(PeakOf(unscaled), 0.0);
    EXPECT_TRUE(SameExport(RoofExportOnTheBus(1), unscaled)) << "the sample as it was";
    EXPECT_TRUE(SameExports(RoofExportsOfItsTrees(*first), unscaled, 2));
    // The bus's windows hold nothing unstored: they close without a question.
    EXPECT_TRUE(road::CloseMeasurementWindows().empty());

    window = OpenStoredRuns();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(DoubleTheSensitivity(*window, *first));
    ASSERT_NO_FATAL_FAILURE(SaveAtTheClose(*window));
    const std::string halved = RoofExportOfItsFile(*first);
    EXPECT_NEAR(PeakOf(halved), PeakOf(unscaled) / 2.0, 1e-6 * PeakOf(unscaled));
    EXPECT_TRUE(SameExport(RoofExportOnTheBus(1), halved));
    EXPECT_TRUE(SameExports(RoofExportsOfItsTrees(*first), halved, 2)) << "the tree in the project and in the record";
    EXPECT_TRUE(SameExport(RoofExportOfItsFile(*two), ofTwo)) << "#02 untouched";
    EXPECT_TRUE(road::Marked(*frame));
    road::ExpectTheMapsOfAFullCalculation(*first);
    EXPECT_TRUE(road::CloseMeasurementWindows().empty());

    const road::Levels beforeRecalculation = road::LevelsOf(*first);
    const PromptRecord said = Recalculate(road::OtherTimeWindow(daq->GetCalcOptions()->GetWindowType()));
    EXPECT_EQ(said.stringId, static_cast<uint32_t>(IDS_CALCULATION_FINISHED)) << said.text;
    EXPECT_NE(road::LevelsOf(*first), beforeRecalculation) << "#01 recalculated with the other time window";
    road::ExpectTheMapsOfAFullCalculation(*first);

    served.Stop();
    ASSERT_NO_FATAL_FAILURE(ExitAndOpenAgain(IDYES));
    ASSERT_TRUE(served.Start(*frame, &error)) << error.toStdString();
    EXPECT_TRUE(SameExport(RoofExportOnTheBus(1), halved)) << "read again";
    EXPECT_TRUE(SameExports(RoofExportsOfItsTrees(*first), halved, 2));
    EXPECT_TRUE(road::CloseMeasurementWindows().empty());
}

// Runs 1 (gain 10) and 2 (gain 1) into #02 and File > Save Project; in the window, run 2's block
// deleted and not yet stored. View > Sensors..., ACC-1's sensitivity 20, Copy into Measured Data,
// Yes: the window is asked about first, "Save the changes?" Yes, and closes; then every file is
// rescaled. #01's and #02's files carry ACC-1 at 20 with the halved samples, #02's holds run 1
// alone, and each data set's maps, in the project and in the record at the head of its file, are
// those of the samples its file holds. A measurement running refuses the copy, naming its window.
TEST_F(StoredRunsWindowRunRoad, CopyIntoMeasuredDataFirstClosesTheWindowsThatHoldSamples)
{
    CExpFrame* window = nullptr;
    road::Levels ofRunOne;
    CDAQExperiment* two = nullptr;
    ASSERT_NO_FATAL_FAILURE(two = RunTwoDeletedUnstored(window, ofRunOne));
    ASSERT_NE(two, nullptr);
    // The peak of ACC-1's record of #02's first block (run 1's), in the window and then in the file.
    const auto peakOfRunOne = [two](const CExpProject& tree) {
        const CExcitation* roof = tree.FindExcitation(sample::kExcited);
        for (int i = 0; roof && i < roof->GetChildCount(); ++i)
            if (const auto* block = ElementCast<CExpDataSet>(roof->GetChild(i));
                block && (tree.GetExperimentList().Index(two) < 0 || tree.BelongsTo(block, two)))
                if (const CExpData* record = block->FindByLocalPoint(0))
                    return record->GetPeak();
        return 0.0;
    };
    const double runOne = peakOfRunOne(*window->GetDocument()->GetProject());
    ASSERT_GT(runOne, 0.0);
    const double peakOfOne = PeakOf(RoofExportOfItsFile(*first));
    ASSERT_NO_FATAL_FAILURE(road::Recalibrate(*frame, sample::kSensorIds[0], "20"));
    {
        const std::vector<PromptRecord> said = road::CopyIntoMeasuredData(*frame, [](const PromptRecord& asked) {
            return road::Answer(asked.stringId == IDS_PUSH_QUESTION || asked.stringId == IDS_SAVE_CHANGES ? IDYES
                                                                                                          : IDOK);
        });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<uint32_t> asked;
        for (const PromptRecord& r : said)
            asked.push_back(r.stringId);
        ASSERT_EQ(asked, std::vector<uint32_t>({IDS_PUSH_QUESTION, IDS_SAVE_CHANGES, IDS_PUSH_DONE})) << Shown(said);
        EXPECT_EQ(said.back().text, FormatString(IDS_PUSH_DONE, 2)) << "both data sets rescaled";
    }
    EXPECT_TRUE(CExpFrame::OpenFrames().empty()) << "the window closed before the copy";
    EXPECT_FALSE(road::Marked(*frame)) << "the copy saved the project";
    EXPECT_EQ(BlocksInItsFile(*two), 1) << "#02's file holds run 1 alone";
    for (CDAQExperiment* set : {first, two}) {
        SCOPED_TRACE("#" + set->GetName());
        CDAQIO io(set);
        const std::unique_ptr<CExpProject> stored = io.LoadOne(set);
        ASSERT_NE(stored, nullptr);
        const std::vector<float> sensitivities = SensitivitiesOf(stored.get(), sample::kSensorIds[0]);
        EXPECT_FALSE(sensitivities.empty());
        for (float sensitivity : sensitivities)
            EXPECT_FLOAT_EQ(sensitivity, 20.0f) << "the calibration the copy reported";
        road::ExpectTheMapsOfAFullCalculation(*set);
        EXPECT_EQ(LevelsInItsFile(*set), road::LevelsOf(*set)) << "the record at the head of its file";
    }
    EXPECT_NEAR(PeakOf(RoofExportOfItsFile(*first)), peakOfOne / 2.0, 1e-6 * peakOfOne);
    {
        CDAQIO io(two);
        const std::unique_ptr<CExpProject> stored = io.LoadOne(two);
        ASSERT_NE(stored, nullptr);
        EXPECT_NEAR(peakOfRunOne(*stored), runOne / 2.0, 1e-6 * runOne) << "#02's run 1 at the new calibration";
    }
    EXPECT_EQ(Recalculate().stringId, static_cast<uint32_t>(IDS_RECALC_NOTHING)) << "the maps are those of the files";

    {
        SCOPED_TRACE("a measurement running");
        window = OpenStoredRuns();
        ASSERT_NE(window, nullptr);
        QPointer<CFormProgress> form;
        ASSERT_NO_FATAL_FAILURE(SampleASecondIn(*window, form));
        ASSERT_NO_FATAL_FAILURE(road::Recalibrate(*frame, sample::kSensorIds[0], "10"));
        const std::string bytes = road::FileBytes(CDAQIO::GetDaqFilePath(first));
        const std::vector<PromptRecord> said = road::CopyIntoMeasuredData(*frame, road::AnswerEvery(IDOK));
        ASSERT_EQ(said.size(), 1u) << Shown(said);
        EXPECT_EQ(said.back().text, FormatString(IDS_PUSH_MEASURING, window->windowTitle().toStdString().c_str()));
        EXPECT_EQ(road::FileBytes(CDAQIO::GetDaqFilePath(first)), bytes) << "nothing copied";
        ASSERT_NO_FATAL_FAILURE(ExpectSamplingOn(form, *window));
        EXPECT_NE(RunOutAndStored(form, *window, 3), nullptr) << "the run goes on and is stored";
    }
}

// Two windows over the sample's run (EXP0-12 > Open, Roof, twice). Its first accelerometer's
// record rescaled in the second and stored at its close; then the same in the first, whose samples
// were read before: its close, "Save the changes?" Yes, says that the file was written by
// something else since and stores nothing, and the window stays. #01's file and maps stay those
// the second window stored; No closes the window.
TEST_F(StoredRunsWindowRunRoad, AWindowStoresNoSamplesReadBeforeAnotherWindowReplacedTheirFile)
{
    CExpFrame* earlier = OpenStoredRuns();
    ASSERT_NE(earlier, nullptr);
    CExpFrame* later = OpenStoredRuns();
    ASSERT_NE(later, nullptr);
    ASSERT_NE(earlier, later);
    ASSERT_NO_FATAL_FAILURE(DoubleTheSensitivity(*later, *first));
    ASSERT_NO_FATAL_FAILURE(SaveAtTheClose(*later));
    const std::string file = CDAQIO::GetDaqFilePath(first);
    const std::string stored = road::FileBytes(file);
    const road::Levels maps = road::LevelsOf(*first);
    road::ExpectTheMapsOfAFullCalculation(*first);

    ASSERT_NO_FATAL_FAILURE(DoubleTheSensitivity(*earlier, *first));
    const road::ClosedWindow refused = road::CloseMeasurementWindow(*earlier, IDYES);
    ASSERT_EQ(refused.asked.size(), 2u);
    EXPECT_EQ(refused.asked.front().stringId, static_cast<uint32_t>(IDS_SAVE_CHANGES));
    EXPECT_EQ(refused.asked.back().text,
              FormatString(IDS_FILE_CHANGED_SINCE_READ, CDAQIO::GetDaqFileName(first).c_str()));
    ASSERT_EQ(CExpFrame::OpenFrames().size(), 1u) << "the window stays";
    EXPECT_EQ(road::FileBytes(file), stored);
    EXPECT_EQ(road::LevelsOf(*first), maps);
    const road::ClosedWindow let = road::CloseMeasurementWindow(*earlier, IDNO);
    ASSERT_EQ(let.asked.size(), 1u);
    EXPECT_TRUE(CExpFrame::OpenFrames().empty());
    EXPECT_EQ(road::FileBytes(file), stored);
}

// A run measured into #02 with the acquisition unit (a data set that carries no tree of its
// channels in the project file, unlike the sample's #01) and File > Save Project; then ACC-1
// recalibrated from 10 to 20 in View > Sensors... and Copy into Measured Data, Yes: both data sets
// are rescaled. The disk is taken as a kill leaves it at each step of the copy (a file's previous
// content kept, the recalculation starting, the files written, the project saved, the kept files
// removed) and before every rename that puts a file the copy wrote in place. Each is opened with
// File > Open. While the project file is the one of before the copy, all of it is taken back and
// the user is told so: both measurement files are those of before to the byte, the catalogue and
// every channel record of ACC-1 (in #01's tree in the project, in each file) say 10, and the maps
// of each data set, in the project and at the head of its file, are those of before. Once the
// project file is the new one, all of it is the completed copy's and says 20, and the user is told
// the copy was finished. Nothing the copy kept is left, and the project shows no change.
TEST_F(StoredRunsWindowRunRoad, ACopyKilledPartWayIsTakenBackOrFinishedForARunMeasuredHere)
{
    CDAQExperiment* two = MeasureASecondRun();
    ASSERT_NE(two, nullptr);
    ASSERT_TRUE(Click(*frame, ID_SAVE_PROJECT));
    ASSERT_FALSE(road::Marked(*frame));
    ASSERT_NE(first->FindOneChild(RUNTIME_CLASS(CExpProject)), nullptr) << "the sample's #01 carries its tree";
    ASSERT_EQ(two->FindOneChild(RUNTIME_CLASS(CExpProject)), nullptr) << "a run measured here carries none";

    // What the open project and its files hold of #01 and #02: the file's bytes, the maps in the
    // project and at the head of the file, and every sensitivity stored for ACC-1.
    struct SHeld
    {
        std::string bytes;
        road::Levels maps;
        road::Levels mapsInFile;
        std::vector<float> sensitivities;
    };
    const auto heldNow = [&] {
        std::vector<SHeld> held;
        for (CDAQExperiment* set : {first, experiment->FindDataSetBySerial(2)}) {
            EXPECT_NE(set, nullptr);
            if (!set)
                return held;
            SHeld h{road::FileBytes(CDAQIO::GetDaqFilePath(set)), road::LevelsOf(*set), LevelsInItsFile(*set), {}};
            const auto collect = [&](const CMElement* tree) {
                for (float sensitivity : SensitivitiesOf(tree, sample::kSensorIds[0]))
                    h.sensitivities.push_back(sensitivity);
            };
            collect(set->FindOneChild(RUNTIME_CLASS(CExpProject)));
            CDAQIO reader(set);
            const std::unique_ptr<CExpProject> file = reader.LoadOne(set);
            EXPECT_NE(file, nullptr) << CDAQIO::FormatError(reader.GetFirstError());
            collect(file.get());
            const std::vector<std::unique_ptr<CObject>> read = reader.ReleaseRead();
            for (const std::unique_ptr<CObject>& record : read)
                if (const auto* stored = dynamic_cast<const CMElement*>(record.get()))
                    collect(stored->FindOneChild(RUNTIME_CLASS(CExpProject)));
            held.push_back(std::move(h));
        }
        return held;
    };
    const auto catalogue = [&] {
        const CSensor* sensor =
            frame->GetDocument()->GetTALVOProject().GetSensorProject()->FindSensor(sample::kSensorIds[0]);
        return sensor ? sensor->GetChannelInfo().Sensitivity : -1.0f;
    };
    // Every copy of the calibration and the maps as held, the calibration's sensitivity everywhere.
    const auto expectAsHeld = [&](const std::vector<SHeld>& expected, float sensitivity) {
        const std::vector<SHeld> now = heldNow();
        ASSERT_EQ(now.size(), expected.size());
        EXPECT_FLOAT_EQ(catalogue(), sensitivity) << "the catalogue";
        for (size_t i = 0; i < now.size(); ++i) {
            SCOPED_TRACE(Format("#%02d", static_cast<int>(i) + 1));
            EXPECT_TRUE(now[i].bytes == expected[i].bytes) << "its measurement file";
            EXPECT_TRUE(now[i].maps == expected[i].maps) << "its maps in the project";
            EXPECT_TRUE(now[i].mapsInFile == expected[i].mapsInFile) << "its maps at the head of its file";
            EXPECT_FALSE(now[i].sensitivities.empty());
            for (float stored : now[i].sensitivities)
                EXPECT_FLOAT_EQ(stored, sensitivity) << "a channel record of " << sample::kSensorIds[0];
        }
    };
    const std::vector<SHeld> before = heldNow();
    ASSERT_EQ(before.size(), 2u);
    ASSERT_NO_FATAL_FAILURE(expectAsHeld(before, 10.0f));
    ASSERT_NO_FATAL_FAILURE(road::Recalibrate(*frame, sample::kSensorIds[0], "20"));

    // The disk at each step of the copy and before each rename, and whether the project file was
    // saved by then and the copy's journal on the disk.
    const QTemporaryDir taken;
    const fs::path snapshots(taken.path().toStdString());
    struct Step
    {
        std::string name;
        bool finished;
        bool journal;
    };
    std::vector<Step> steps;
    const std::string projectFile = (root / "sample.orv").string();
    bool projectSaved = false;
    const auto take = [&](const std::string& name) {
        fs::copy(root, snapshots / name, fs::copy_options::recursive);
        steps.push_back({name, projectSaved, fs::exists(CDaqCopyJournal::PathOf(projectFile))});
    };
    CDaqCopyJournal::SetStepHook([&](const std::string& step) {
        if (!fs::exists(snapshots / step))
            take(step);
    });
    CAtomicFile::SetTestHook([&](CAtomicFile::Moment moment, const std::string& file) {
        if (moment == CAtomicFile::Moment::Rename) {
            take("rename" + std::to_string(steps.size()) + "-" + fs::path(file).filename().string());
            projectSaved = projectSaved || file == projectFile;
        }
        return 0;
    });
    const std::vector<PromptRecord> said = road::CopyIntoMeasuredData(*frame, [](const PromptRecord& asked) {
        return road::Answer(asked.stringId == IDS_PUSH_QUESTION ? IDYES : IDOK);
    });
    CDaqCopyJournal::SetStepHook({});
    CAtomicFile::SetTestHook({});
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back().text, FormatString(IDS_PUSH_DONE, 2)) << Shown(said);
    ASSERT_TRUE(projectSaved);
    for (const char* step : {"kept", "recalculating", "written", "saved", "cleaned"})
        ASSERT_TRUE(fs::exists(snapshots / step)) << step;
    EXPECT_EQ(road::HiddenBelow(root), std::vector<std::string>()) << "the completed copy leaves nothing behind";
    const std::vector<SHeld> after = heldNow();
    ASSERT_NO_FATAL_FAILURE(expectAsHeld(after, 20.0f));
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_NE(after[i].maps, before[i].maps) << "the copy moved the maps of #0" << i + 1;
        EXPECT_EQ(after[i].mapsInFile, after[i].maps);
    }

    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const fs::path folder = snapshots / step.name;
        road::AsAKillLeavesIt(folder);
        ASSERT_NO_FATAL_FAILURE(road::CloseProject(*frame, IDNO));
        std::vector<PromptRecord> told;
        {
            CScriptedPrompts prompts;
            prompts.ChooseFile((folder / "sample.orv").string());
            prompts.responder = road::AnswerEvery(IDOK);
            ASSERT_TRUE(Click(*frame, ID_FILE_OPEN));
            ASSERT_NE(frame->GetDocument(), nullptr) << Shown(prompts);
            for (const PromptRecord& r : prompts.Records())
                if (r.kind == PromptKind::MessageBox)
                    told.push_back(r);
        }
        road::FirstMeasuredRun(*frame, daq, daqIndex, experiment, first);
        ASSERT_NE(first, nullptr);
        if (!step.journal) {
            // Killed before the copy named anything: nothing was replaced, and nothing is said.
            EXPECT_TRUE(told.empty()) << Shown(told);
        } else {
            ASSERT_EQ(told.size(), 1u) << Shown(told);
            EXPECT_EQ(told.front().stringId,
                      static_cast<uint32_t>(step.finished ? IDS_PUSH_RESUMED_DONE : IDS_PUSH_RESUMED_UNDONE))
                << told.front().text;
        }
        ASSERT_NO_FATAL_FAILURE(expectAsHeld(step.finished ? after : before, step.finished ? 20.0f : 10.0f));
        EXPECT_EQ(road::HiddenBelow(folder), std::vector<std::string>());
        EXPECT_FALSE(road::Marked(*frame)) << "the project as its file holds it";
    }
}

// Two runs of the sample's experiment as a user makes and opens them: a second run-up of EXP0-12
// measured with the simulated units through View > Measurement by Subsystem, and the experiment's
// measurement window opened over both (right-click > Open). Each run keeps its own description,
// its own options and its own maps, which are those a full calculation of its own measurement
// file gives with its options; the window's Analysis Options change only what the user changed
// there, and a changed local point reaches every map of its data set, the order levels too. A
// run measured in the window of the stored data becomes a data set of its own with the next free
// number, and the stored one keeps its number, its file and its maps, also after the window's
// Delete.
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../experiments/ui/SimUnits.h"
#include "SampleProject.h"
#include "acquisition/DAQIO.h"
#include "acquisition/ui/DlgDaqDataCheck.h"
#include "acquisition/ui/DlgDaqDataManagement.h"
#include "acquisition/ui/DlgExpDataComp.h"
#include "acquisition/ui/DlgRealTimeMonitor.h"
#include "acquisition/ui/FormProgress.h"
#include "app/DAQExperiment.h"
#include "app/DaqProject.h"
#include "app/FrameCommands.h"
#include "app/TALVODoc.h"
#include "app/TALVOExp.h"
#include "app/TALVOProject.h"
#include "calculation/CalcProjectManager.h"
#include "calculation/ui/DlgSelectSubsystem.h"
#include "calculation/ui/PPageCalcOptions.h"
#include "calculation/ui/PPageLocalPoint.h"
#include "experiments/CalcOptions.h"
#include "experiments/ExpInfo.h"
#include "experiments/ExpProject.h"
#include "experiments/RPMSignalData.h"
#include "experiments/ui/DlgExpProperty2.h"
#include "experiments/ui/ExpDoc.h"
#include "experiments/ui/ExpFrame.h"
#include "experiments/ui/ExpTreeView.h"
#include "platform/base/Format.h"
#include "platform/elements/ElementType.h"
#include "platform/elements/StoredState.h"
#include "platform/elements/ZuVecFunc.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "spectral/ZuRpmFunc.h"
#include "support/MapLevels.h"
#include "support/MeasuredRuns.h"
#include "support/RoadSteps.h"

namespace {
namespace fs = std::filesystem;
using road::Click;
using road::ExpectTheMapsOfAFullCalculation;
using road::Levels;
using road::LevelsOf;
using road::Shown;

constexpr int ID_DAQ_DATA_MANAGEMENT = 1091;

// The sample opened from a copy of the built one, the simulated units connected to the program and
// the measurement windows put on units whose time the test moves on.
class RunsOfAnExperimentRoad : public ::testing::Test, protected road::SampleOnScreen
{
protected:
    void SetUp() override
    {
        if (!StartWithTheSample({}, road::CopySampleAlone))
            GTEST_SKIP() << "no sample project was built";
        ASSERT_NO_FATAL_FAILURE(road::ConnectSimulatedUnits());
        units = std::make_unique<CSimUnits>(1);
        road::MeasureOn(*frame, units->Daq(), measuring);
        ASSERT_NO_FATAL_FAILURE(Open());
    }
    void TearDown() override
    {
        CDlgDaqDataCheck::DestroyInstance();
        CDlgRealTimeMonitor::DestroyInstance();
        CFormProgress::DestroyInstance();
        CDlgDaqDataManagement::DestroyInstance();
        // A window left open by a failed step goes without storing anything.
        {
            CScriptedPrompts prompts;
            prompts.responder = road::AnswerEvery(IDNO);
            CScriptedDialogs dialogs;
            dialogs.PressCancel().PressCancel().PressCancel();
            if (frame)
                frame->MdiArea()->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        GetTALVOApp().SetDAQSystemViewOpener({});
        frame.reset();
        units.reset();
        CSimUnits::DisconnectProgramUnits();
    }

    // File > Open of the sample's copy; its DAQ project, experiment and first data set.
    void Open()
    {
        ASSERT_NO_FATAL_FAILURE(road::OpenProjectFile(*frame, (root / "sample.orv").string()));
        road::FirstMeasuredRun(*frame, daq, daqIndex, experiment, first);
    }
    // File > Save, then File > Open of the same file: the project as it was stored.
    void SaveAndReopen()
    {
        ASSERT_NO_FATAL_FAILURE(Save());
        {
            CScriptedPrompts prompts;
            frame->MdiArea()->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
        }
        ASSERT_NO_FATAL_FAILURE(Open());
    }
    void Save()
    {
        CScriptedPrompts prompts;
        ASSERT_TRUE(Click(*frame, ID_SAVE_PROJECT));
        ASSERT_FALSE(frame->GetDocument()->IsModified()) << Shown(prompts);
    }
    bool Marked() const { return road::Marked(*frame); }

    CDAQExperiment* DataSet(int serial) const { return experiment->FindDataSetBySerial(serial); }
    // Measured Data Management's numbers, as its list shows them.
    std::vector<std::string> Listed()
    {
        road::Select(*frame, daqIndex, experiment);
        EXPECT_TRUE(Click(*frame, ID_DAQ_DATA_MANAGEMENT));
        CDlgDaqDataManagement* management = CDlgDaqDataManagement::GetInstance();
        std::vector<std::string> rows;
        for (int r = 0; management && r < management->List()->rowCount(); ++r)
            rows.push_back(management->List()->item(r, 0)->text().toStdString());
        CDlgDaqDataManagement::DestroyInstance();
        return rows;
    }

    // Start Measurement in the window, Start in the sampling window, the run-up to its end; the
    // data check that follows is closed. No message comes.
    void Run(CExpFrame& window)
    {
        std::vector<PromptRecord> said;
        ASSERT_NO_FATAL_FAILURE(said = road::MeasureTheRun(window, *units));
        EXPECT_TRUE(said.empty()) << Shown(said);
    }

    // Right-click EXP0-12 > Open: the measurement window of its stored runs, the roof's map picked
    // beside it.
    CExpFrame* OpenExperimentWindow()
    {
        return road::OpenExperiment(*frame, daqIndex, *experiment, sample::kExcited).runs;
    }

    // Measured Data Management > the data set's row > Open Data: its measurement window.
    CExpFrame* OpenData(CDAQExperiment* set)
    {
        road::Select(*frame, daqIndex, experiment);
        EXPECT_TRUE(Click(*frame, ID_DAQ_DATA_MANAGEMENT));
        CDlgDaqDataManagement* management = CDlgDaqDataManagement::GetInstance();
        if (!management)
            return nullptr;
        for (int r = 0; r < management->List()->rowCount(); ++r)
            if (management->List()->item(r, 0)->text().toStdString() == "#" + set->GetName())
                management->SelectRow(r);
        const size_t before = CExpFrame::OpenFrames().size();
        CScriptedPrompts prompts;
        EXPECT_TRUE(management->OnCommand(CDlgDaqDataManagement::ID_OPEN_DATA));
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
        CDlgDaqDataManagement::DestroyInstance();
        return CExpFrame::OpenFrames().size() == before + 1 ? CExpFrame::OpenFrames().back() : nullptr;
    }

    // Measured Data Management > the data set > Options...: whether the roof's second local point is
    // ticked on the Local Points page, and, when untick is set, unticked there and OK (else Cancel).
    bool RoofPointTwoInDataManagement(CDAQExperiment* set, bool untick = false)
    {
        road::Select(*frame, daqIndex, experiment);
        EXPECT_TRUE(Click(*frame, ID_DAQ_DATA_MANAGEMENT));
        CDlgDaqDataManagement* management = CDlgDaqDataManagement::GetInstance();
        if (!management)
            return false;
        for (int r = 0; r < management->List()->rowCount(); ++r)
            if (management->List()->item(r, 0)->text().toStdString() == "#" + set->GetName())
                management->SelectRow(r);
        EXPECT_EQ(management->GetSelectedDataSet(), set);
        bool ticked = false;
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            CPPageLocalPoint* page = road::ActivatePage<CPPageLocalPoint>(d);
            if (!page)
                return d.PressCancel();
            page->EnsureInitialized();
            QTreeWidgetItem* roof = page->Tree()->topLevelItem(page->Tree()->topLevelItemCount() - 1);
            EXPECT_EQ(roof->text(0).toStdString(), sample::kExcited);
            ticked = roof->childCount() == 2 && roof->child(1)->checkState(0) == Qt::Checked;
            if (!untick)
                return d.PressCancel();
            roof->child(1)->setCheckState(0, Qt::Unchecked);
            return d.PressOK();
        });
        EXPECT_TRUE(management->OnCommand(CDlgDaqDataManagement::ID_DATA_SET_OPTIONS));
        EXPECT_EQ(dialogs.Pending(), 0u);
        CDlgDaqDataManagement::DestroyInstance();
        return ticked;
    }

    std::unique_ptr<CSimUnits> units;
    CExpFrame* measuring = nullptr;
    CDAQExperiment*& first = dataSet; // the sample's run
};
} // namespace

// The second run's data set keeps its own description and maps when the window of both opens and
// its Analysis Options are OK'd as they stand; a local point unticked there for the first run
// changes that run's maps alone, its band maps and its order levels, to what a full calculation
// of its file gives, and stays so after File > Save and opening again.
TEST_F(RunsOfAnExperimentRoad, EachRunKeepsItsDescriptionAndItsMapsFollowItsOwnLocalPoints)
{
    CDAQExperiment* second = road::MeasureASecondRun(*frame, daqIndex, *experiment, *units);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->GetSerial(), 2);
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    second = DataSet(2);
    ASSERT_NE(second, nullptr);
    const CStoredState firstDescription(*first->GetExpInfo());
    const CStoredState secondDescription(*second->GetExpInfo());
    const CStoredState firstOptions(*first->GetCalcOptions());
    const CStoredState secondOptions(*second->GetCalcOptions());
    const Levels firstMaps = LevelsOf(*first);
    const Levels secondMaps = LevelsOf(*second);
    ASSERT_NE(firstMaps, secondMaps) << "the second run was measured on other channels";
    const std::string order = FormatString(IDS_ORDER_LEVELS, sample::kExcited);
    ASSERT_TRUE(firstMaps.count(order)) << "the sample holds the roof's order levels";

    CExpFrame* window = OpenExperimentWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(Marked());
    EXPECT_FALSE(firstDescription.Differs());
    EXPECT_FALSE(secondDescription.Differs()) << "the second run keeps its own description";

    // Analysis Options, OK as they open: nothing changes.
    ASSERT_NO_FATAL_FAILURE(road::WindowAnalysisOptions(*window, -1));
    EXPECT_FALSE(Marked());
    EXPECT_FALSE(firstOptions.Differs());
    EXPECT_FALSE(secondOptions.Differs());
    EXPECT_EQ(LevelsOf(*first), firstMaps);
    EXPECT_EQ(LevelsOf(*second), secondMaps);

    // The first run's second roof point unticked: its maps change, the second run's do not.
    // Local Points lists the shared target first, then the roof of each data set shown.
    ASSERT_NO_FATAL_FAILURE(road::WindowAnalysisOptions(*window, 1));
    EXPECT_TRUE(Marked());
    EXPECT_FALSE(secondOptions.Differs());
    EXPECT_EQ(LevelsOf(*second), secondMaps);
    const Levels changed = LevelsOf(*first);
    EXPECT_NE(changed.at(sample::kExcited), firstMaps.at(sample::kExcited));
    EXPECT_NE(changed.at(order), firstMaps.at(order)) << "the order levels follow the local points";

    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    second = DataSet(2);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(RoofPointTwoInDataManagement(first));
    EXPECT_TRUE(RoofPointTwoInDataManagement(second));
    EXPECT_EQ(LevelsOf(*first), changed);
    EXPECT_EQ(LevelsOf(*second), secondMaps);
    ExpectTheMapsOfAFullCalculation(*first);
    ExpectTheMapsOfAFullCalculation(*second);
}

// The data set's options are the one truth: a local point unticked in Measured Data Management
// and a high-pass corner set in Calculation Options and Recalculation are what the options show
// after the experiment's window opened and closed and after its Analysis Options were OK'd as they
// stand, through File > Save and opening again; the maps stay those of these options.
TEST_F(RunsOfAnExperimentRoad, OpeningTheWindowKeepsTheOptionsTheDataSetHolds)
{
    EXPECT_TRUE(RoofPointTwoInDataManagement(first, true));
    EXPECT_TRUE(Marked());
    ASSERT_NO_FATAL_FAILURE(Save());
    CExpFrame* window = OpenExperimentWindow();
    ASSERT_NE(window, nullptr);
    road::CloseMeasurementWindow(*window, IDNO);
    EXPECT_FALSE(Marked());
    EXPECT_FALSE(RoofPointTwoInDataManagement(first)) << "the window put the file's options back";

    // Calculation Options and Recalculation..., high-pass 20 -> 50 Hz, OK.
    road::Select(*frame, daqIndex, daq);
    {
        CScriptedPrompts prompts;
        CScriptedDialogs dialogs;
        dialogs.Then([](CZuDialog& d) {
            CPPageCalcOptions* page = road::ActivatePage<CPPageCalcOptions>(d);
            EXPECT_NE(page, nullptr);
            if (!page)
                return d.PressCancel();
            EXPECT_EQ(page->CornerEdit()->text().toStdString(), "20");
            page->CornerEdit()->selectAll();
            QTest::keyClicks(page->CornerEdit(), QStringLiteral("50"));
            return d.PressOK();
        });
        ASSERT_TRUE(Click(*frame, CFrameCommands::ID_DAQ_CALC_OPTIONS_RECALC));
        ASSERT_FALSE(prompts.Records().empty());
        EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_CALCULATION_FINISHED)) << Shown(prompts);
    }
    ASSERT_NO_FATAL_FAILURE(Save());
    const Levels maps = LevelsOf(*first);

    window = OpenExperimentWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(road::WindowAnalysisOptions(*window, -1));
    EXPECT_FALSE(Marked()) << "an OK that changes nothing changes nothing";
    EXPECT_EQ(LevelsOf(*first), maps);
    road::CloseMeasurementWindow(*window, IDNO);

    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    EXPECT_FALSE(RoofPointTwoInDataManagement(first));
    road::Select(*frame, daqIndex, daq);
    {
        CScriptedDialogs dialogs;
        dialogs.Then([](CZuDialog& d) {
            CPPageCalcOptions* page = road::ActivatePage<CPPageCalcOptions>(d);
            EXPECT_NE(page, nullptr);
            if (page) {
                EXPECT_EQ(page->CornerEdit()->text().toStdString(), "50");
            }
            return d.PressCancel();
        });
        CScriptedPrompts prompts;
        ASSERT_TRUE(Click(*frame, CFrameCommands::ID_DAQ_CALC_OPTIONS_RECALC));
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    EXPECT_EQ(LevelsOf(*first), maps);
    ExpectTheMapsOfAFullCalculation(*first);
}

// A run measured in the window of the stored runs is a data set of its own with the next free
// number, in a file of its own; the stored ones keep their numbers, their files and their maps.
// The same after the window's Delete of what it shows (No to storing that when it closes).
TEST_F(RunsOfAnExperimentRoad, ARunInTheWindowOfStoredRunsIsADataSetOfItsOwn)
{
    const std::set<std::string> filesBefore = DaqFiles();
    ASSERT_EQ(filesBefore.size(), 1u);
    const std::string firstFile = CDAQIO::GetDaqFilePath(first);
    const std::string firstBytes = road::FileBytes(firstFile);
    const Levels firstMaps = LevelsOf(*first);
    std::vector<std::string> listed{"#01"};
    for (const bool deleteFirst : {false, true}) {
        SCOPED_TRACE(deleteFirst ? "after the window's Delete" : "as the window opens");
        CExpFrame* window = OpenExperimentWindow();
        ASSERT_NE(window, nullptr);
        CExpDoc* doc = window->GetDocument();
        if (deleteFirst) {
            CScriptedPrompts prompts;
            prompts.Answer(IDYES);
            window->TreeView()->SelectElement(doc->GetProject());
            ASSERT_TRUE(window->OnCommand(CExpTreeView::ID_DELETE));
            EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_DELETE_PROJECT));
        }
        ASSERT_NO_FATAL_FAILURE(road::SetUpChannels(*window));
        ASSERT_NO_FATAL_FAILURE(Run(*window));
        EXPECT_EQ(doc->IsModified(), deleteFirst) << "the run is stored, the Delete is not";
        road::CloseMeasurementWindow(*window, IDNO);

        listed.push_back(Format("#%02d", static_cast<int>(listed.size()) + 1));
        EXPECT_EQ(Listed(), listed);
        CDAQExperiment* run = DataSet(static_cast<int>(listed.size()));
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(first->GetSerial(), 1);
        EXPECT_EQ(CDAQIO::GetDaqFilePath(first), firstFile);
        EXPECT_EQ(road::FileBytes(firstFile), firstBytes);
        EXPECT_EQ(LevelsOf(*first), firstMaps);
        // The run's own file holds the run alone, and its maps are what that file gives.
        CDAQIO reader(run);
        std::unique_ptr<CExpProject> stored = reader.LoadOne(run);
        ASSERT_NE(stored, nullptr);
        ASSERT_NE(stored->GetRPMSignalData(), nullptr);
        EXPECT_EQ(stored->GetRPMSignalData()->GetChildCount(), 1);
        ExpectTheMapsOfAFullCalculation(*run);
        // Written in the plain layout of a data set, as every run's file.
        EXPECT_EQ(road::ClassSchemaIn(CDAQIO::GetDaqFilePath(run), "CDAQExperiment"), 6);
    }
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    EXPECT_EQ(road::ClassSchemaIn(frame->GetDocument()->GetPathName(), "CDAQExperiment"), 6);
    EXPECT_EQ(Listed(), listed);
    std::set<std::string> named;
    for (int i = 0; i < experiment->GetChildCount(); ++i)
        named.insert(CDAQIO::GetDaqFileName(experiment->GetChild(i)));
    EXPECT_EQ(DaqFiles(), named) << "every file is a data set's";
    EXPECT_EQ(named.size(), 3u);
    EXPECT_EQ(LevelsOf(*first), firstMaps);
    for (int serial = 1; serial <= 3; ++serial)
        ExpectTheMapsOfAFullCalculation(*DataSet(serial));
}

// A local point unticked in the window's Analysis Options reaches every map of its data set, the
// order levels too, and ticked again brings them all back, by both roads to the window: the
// experiment's Open and Measured Data Management's Open Data.
TEST_F(RunsOfAnExperimentRoad, EveryMapOfADataSetFollowsALocalPointChangedInItsWindow)
{
    const Levels sample = LevelsOf(*first);
    const std::string order = FormatString(IDS_ORDER_LEVELS, sample::kExcited);
    ASSERT_TRUE(sample.count(order));
    for (const bool openData : {false, true}) {
        SCOPED_TRACE(openData ? "Open Data" : "the experiment's Open");
        CExpFrame* window = openData ? OpenData(first) : OpenExperimentWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_NO_FATAL_FAILURE(road::WindowAnalysisOptions(*window, 1, Qt::Unchecked));
        const Levels unticked = LevelsOf(*first);
        EXPECT_NE(unticked.at(sample::kExcited), sample.at(sample::kExcited));
        EXPECT_NE(unticked.at(order), sample.at(order)) << "the order levels follow the local points";
        ExpectTheMapsOfAFullCalculation(*first);
        ASSERT_NO_FATAL_FAILURE(road::WindowAnalysisOptions(*window, 1, Qt::Checked));
        ExpectTheMapsOfAFullCalculation(*first);
        const Levels again = LevelsOf(*first);
        for (const auto& [name, cells] : sample) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(again.count(name));
            const std::vector<double>& now = again.at(name);
            ASSERT_EQ(now.size(), cells.size());
            for (size_t i = 0; i < cells.size(); ++i)
                ASSERT_NEAR(now[i], cells[i], 1e-6 * std::fabs(cells[i]) + 1e-30) << "cell " << i;
        }
        road::CloseMeasurementWindow(*window, IDNO);
    }
}

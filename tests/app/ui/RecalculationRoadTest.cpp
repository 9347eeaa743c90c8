// Project > Calculation Options and Recalculation... after options changed elsewhere, walked on a
// fresh copy of the sample as a user walks it. A data set's own options chosen in Measured Data
// Management (its local points, its high-pass) are taken in by the next recalculation, which says
// what it did and marks the project for every option it changes; the maps come out as a full
// recalculation of another fresh copy with the same options makes them, the roof's map is its one
// local point left, and the bus reads the same. So are options chosen where the maps stay as they
// were: in the window of stored runs that no longer holds the run's blocks, and before a Copy into
// Measured Data that is given back. The experiment's map window, the average of the
// experiment's runs, never goes on showing numbers its runs no longer hold: a recalculation that
// replaces their maps closes it, and opened again it shows the new average, with one run and with
// a second measured on the simulated units. A Copy into Measured Data makes a data set's maps with
// the options the data set holds, whatever its DAQ project holds, and the project file and the
// measurement file carry them so.
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../experiments/ui/SimUnits.h"
#include "SampleProject.h"
#include "acquisition/ui/DlgDaqDataCheck.h"
#include "acquisition/ui/DlgDaqDataManagement.h"
#include "acquisition/ui/FormProgress.h"
#include "app/DAQExperiment.h"
#include "app/DaqProject.h"
#include "app/FrameCommands.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOExp.h"
#include "app/TALVOProject.h"
#include "calculation/ui/PPageCalcOptions.h"
#include "calculation/ui/PPageLocalPoint.h"
#include "experiments/CalcOptions.h"
#include "experiments/ExpProject.h"
#include "experiments/RPMSignalData.h"
#include "experiments/ui/DlgExpProperty2.h"
#include "experiments/ui/ExpDoc.h"
#include "experiments/ui/ExpFrame.h"
#include "experiments/ui/ExpTreeView.h"
#include "platform/base/Format.h"
#include "platform/elements/ZuVecFunc.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/win/CommandIds.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/ZuRegOptions.h"
#include "spectral/FFT.h"
#include "spectral/ZuRpmFunc.h"
#include "spectral/ZuRpmMultiVecFunc.h"
#include "support/BusCalls.h"
#include "support/MapLevels.h"
#include "support/MeasuredRuns.h"
#include "support/RoadSteps.h"
#include "support/ServedOnBus.h"
#include "views/ui/TALDataDoc.h"
#include "views/ui/TALDataFrame.h"
#include "views/ui/TALDataSelectView.h"
#include "views/ui/TALDataTableView.h"

namespace {
namespace fs = std::filesystem;
using road::Click;
using road::LastSaid;
using road::Shown;
using C = CFrameCommands;

constexpr double kRpm = 1000.0;
constexpr double kBand = 100.0; // Hz
const QString kConnection = QStringLiteral("recalculation-road-server");

// The functions a data set holds (its maps, channel levels and order levels), by name, as the
// project file holds them; its measured-data tree is not one of them.
using Functions = std::map<std::string, std::vector<uint8_t>>;
Functions FunctionsOf(CDAQExperiment& set)
{
    Functions functions;
    for (int i = 0; i < set.GetChildCount(); ++i)
        if (CMElement* child = set.GetChild(i); !DynamicDowncast<CExpProject>(child))
            functions[child->GetName()] = road::StoredBytes(*child);
    return functions;
}

// The cells of a subsystem's map over RPM, RPM-major.
std::vector<double> MapCells(const CDAQExperiment& set, const char* subsystem)
{
    std::vector<double> cells;
    if (const CZuRpmFunc* map = set.FindRpmFuncByName(subsystem))
        for (int r = 0; r < map->GetRpmCount(); ++r)
            for (int b = 0; b < map->GetFreqCount(); ++b)
                cells.push_back(map->DataValue(r, b));
    return cells;
}

// The levels of a subsystem's local point (0-based) the data set holds: one vector function per
// RPM with a column per local point, RPM-major as the map.
std::vector<double> PointLevels(CDAQExperiment& set, const char* subsystem, int point)
{
    std::vector<double> levels;
    const auto* f = DynamicDowncast<CZuRpmMultiVecFunc>(set.FindOneChild(FormatString(IDS_CHANNEL_LEVELS, subsystem)));
    for (int r = 0; f && r < f->GetRpmCount(); ++r)
        if (const CZuVecFunc* vec = f->GetVecFunc(r))
            for (int i = 0; i < vec->GetDataCount(); ++i)
                if (point < vec->GetSubsystemCount())
                    levels.push_back(vec->DataValue(i, point));
    return levels;
}

// On the Local Points page: the roof's second local point unticked.
void UntickRoofsSecondPoint(CZuDialog& d)
{
    auto* page = road::ActivatePage<CPPageLocalPoint>(d);
    ASSERT_NE(page, nullptr);
    page->EnsureInitialized();
    QTreeWidget* tree = page->Tree();
    QTreeWidgetItem* roof = nullptr;
    for (int r = 0; r < tree->topLevelItemCount(); ++r)
        if (tree->topLevelItem(r)->text(0) == QLatin1String(sample::kExcited))
            roof = tree->topLevelItem(r);
    ASSERT_NE(roof, nullptr);
    ASSERT_EQ(roof->childCount(), 2);
    ASSERT_EQ(roof->child(1)->checkState(0), Qt::Checked);
    roof->child(1)->setCheckState(0, Qt::Unchecked);
}

// On the first page of calculation options: the high-pass corner typed over.
std::function<void(CZuDialog&)> HighPass(const char* hz)
{
    return [hz](CZuDialog& d) {
        auto* page = road::ActivatePage<CPPageCalcOptions>(d);
        ASSERT_NE(page, nullptr);
        d.show();
        page->CornerEdit()->setFocus();
        page->CornerEdit()->selectAll();
        QTest::keyClicks(page->CornerEdit(), QString::fromLatin1(hz));
        ASSERT_EQ(page->CornerEdit()->text(), QString::fromLatin1(hz));
    };
}

// On the first page of calculation options: a time window chosen.
std::function<void(CZuDialog&)> TimeWindow(int type)
{
    return [type](CZuDialog& d) {
        auto* page = road::ActivatePage<CPPageCalcOptions>(d);
        ASSERT_NE(page, nullptr);
        QRadioButton* window = page->WindowRadio(type);
        ASSERT_NE(window, nullptr);
        window->click();
        ASSERT_TRUE(window->isChecked());
    };
}

// The largest difference (dB) between two sets of levels, cell by cell where both hold a level.
double LargestDifference(const road::Levels& a, const road::Levels& b)
{
    double largest = 0.0;
    for (const auto& [name, cells] : a)
        if (const auto it = b.find(name); it != b.end() && it->second.size() == cells.size())
            for (size_t i = 0; i < cells.size(); ++i)
                if (cells[i] > 0.0 && it->second[i] > 0.0)
                    largest = std::max(largest, std::fabs(10.0 * std::log10(cells[i] / it->second[i])));
    return largest;
}

// The data set's maps are what its raw samples give with the time window it holds, cell by cell,
// and not what they give with the other window the roads switch between: the two lie decibels
// apart.
void ExpectTheMapsOfTheWindowItHolds(CDAQExperiment& set)
{
    ASSERT_NO_FATAL_FAILURE(road::ExpectTheMapsOfAFullCalculation(set));
    CCalcOptions other = *set.GetCalcOptions();
    other.SetWindowType(other.GetWindowType() == CFFT::windowHanning ? CFFT::windowRectangular : CFFT::windowHanning);
    EXPECT_GT(LargestDifference(road::LevelsOf(set), road::FullCalculationOf(set, other)), 3.0)
        << "the maps of the other window";
}

class RecalculationRoad : public ::testing::Test, protected road::SampleOnScreen
{
protected:
    void SetUp() override
    {
        if (!StartWithTheSample("probe"))
            GTEST_SKIP() << "no sample project was built";
        OpenWindowsOnTheFrame();
    }
    void TearDown() override
    {
        CDlgDaqDataManagement::DestroyInstance();
        CDlgDaqDataCheck::DestroyInstance();
        CFormProgress::DestroyInstance();
        if (frame)
            if (CDlgExpProperty2* dialog = CDlgExpProperty2::GetInstance(frame.get()))
                delete dialog;
        GetTALVOApp().SetDAQSystemViewOpener({});
        served.Stop();
        CloseMainWindow();
        CSimUnits::DisconnectProgramUnits();
        CZuRegOptions options(GetOptionsKeyPath().c_str());
        if (options.Open())
            options.DeleteValue(LoadString(IDS_OPT_ASK_RECALC).c_str());
    }
    // Measurement windows open on the frame, as the program opens them.
    void OpenWindowsOnTheFrame()
    {
        GetTALVOApp().SetDAQSystemViewOpener(
            [this](int checkUnsaved) { return frame->OpenDAQSystemView(checkUnsaved); });
    }

    bool Marked() const { return road::Marked(*frame); }
    std::string Title() const { return frame->windowTitle().toStdString(); }

    // A fresh copy of the sample in a folder of its own, opened with File > Open.
    void OpenFreshSample(const std::string& folder)
    {
        ASSERT_TRUE(road::CopyBuiltSample(root / folder));
        ASSERT_NO_FATAL_FAILURE(Open((root / folder / "sample.orv").string()));
    }
    void Open(const std::string& project)
    {
        ASSERT_NO_FATAL_FAILURE(road::OpenProjectFile(*frame, project));
        road::FirstMeasuredRun(*frame, daq, daqIndex, experiment, dataSet);
        ASSERT_FALSE(Marked()) << Title();
    }
    // The data sets of the project file in folder and of its measurement files carry schema 6.
    static void ExpectDataSetsWrittenPlain(const std::filesystem::path& folder)
    {
        EXPECT_EQ(road::ClassSchemaIn(folder / "sample.orv", "CDAQExperiment"), 6);
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "DAQ"))
            if (entry.path().extension() == ".daq") {
                ++files;
                EXPECT_EQ(road::ClassSchemaIn(entry.path(), "CDAQExperiment"), 6) << entry.path();
            }
        EXPECT_GT(files, 0);
    }
    // File > Save.
    void Save()
    {
        CScriptedPrompts prompts;
        ASSERT_TRUE(frame->SaveDocument());
        ASSERT_FALSE(Marked()) << Title() << Shown(prompts);
    }
    // File > Close Project, the question to save (when one comes) answered.
    void Close(int save)
    {
        ASSERT_NO_FATAL_FAILURE(road::CloseProject(*frame, save));
        daq = nullptr;
        experiment = nullptr;
        dataSet = nullptr;
    }

    // Measured Data Management... on the experiment, the data set's row, Options...: the change made
    // in the sheet, OK; then the dialog's OK.
    void DataSetOptions(CDAQExperiment* set, const std::function<void(CZuDialog&)>& change)
    {
        road::Select(*frame, daqIndex, experiment);
        ASSERT_TRUE(Click(*frame, CommandId::ID_DAQ_DATA_MANAGEMENT));
        CDlgDaqDataManagement* management = CDlgDaqDataManagement::GetInstance();
        ASSERT_NE(management, nullptr);
        management->ShowDataSet(set);
        ASSERT_EQ(management->GetSelectedDataSet(), set);
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            change(d);
            return d.PressOK();
        });
        CScriptedPrompts prompts;
        ASSERT_TRUE(management->OnCommand(CDlgDaqDataManagement::ID_DATA_SET_OPTIONS));
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
        management->PressOK();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Project > Calculation Options... on the DAQ project (no recalculation): the change made in the
    // sheet, OK; no message comes.
    void CalculationOptions(const std::function<void(CZuDialog&)>& change)
    {
        road::Select(*frame, daqIndex, daq);
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            change(d);
            return d.PressOK();
        });
        CScriptedPrompts prompts;
        EXPECT_TRUE(Click(*frame, C::ID_DAQ_CALC_OPTIONS));
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    }

    // Project > Calculation Options and Recalculation... on the DAQ project: the change made in the
    // sheet (none: OK as it opens); a question whether to recalculate every data set answered all.
    // What the program said, in order.
    std::vector<PromptRecord> Recalculate(const std::function<void(CZuDialog&)>& change = {}, int all = IDNO)
    {
        road::Select(*frame, daqIndex, daq);
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            if (change)
                change(d);
            return d.PressOK();
        });
        CScriptedPrompts prompts;
        prompts.responder = [all](const PromptRecord& asked) {
            return road::Answer(asked.stringId == IDS_RECALC_AFTER_OPTIONS ? all : IDOK);
        };
        EXPECT_TRUE(Click(*frame, C::ID_DAQ_CALC_OPTIONS_RECALC));
        EXPECT_EQ(dialogs.Pending(), 0u);
        return prompts.Records();
    }

    // The experiment's averaged map of a subsystem opened as a user opens it: Open on the
    // experiment in the project tree, the subsystem picked. The map window in front.
    CTALDataFrame* OpenExperimentMap(const char* subsystem)
    {
        CTALDataFrame* map = road::OpenExperiment(*frame, daqIndex, *experiment, subsystem).map;
        EXPECT_NE(map, nullptr);
        return map;
    }
    // The level (dB) the map window shows at the RPM in the band.
    static double ShownLevel(CTALDataFrame& window) { return road::ShownLevel(window, kRpm, kBand); }

    // A second run of the experiment measured on the simulated units the sample's channel
    // assignment names: the experiment selected, View > Measurement by Subsystem..., OK; Start
    // Measurement, Start; the data check and the measurement window closed; File > Save.
    void MeasureASecondRun()
    {
        ASSERT_NO_FATAL_FAILURE(road::ConnectSimulatedUnits());
        units = std::make_unique<CSimUnits>(1);
        road::MeasureOn(*frame, units->Daq(), measuring);
        ASSERT_NE(road::MeasureASecondRun(*frame, daqIndex, *experiment, *units), nullptr);
        measuring = nullptr;
        OpenWindowsOnTheFrame();
        ASSERT_EQ(experiment->GetChildCount(), 2) << "the sample's run and the new one";
        ASSERT_NO_FATAL_FAILURE(Save());
    }

    ServedOnBus served{kConnection};
    std::unique_ptr<CSimUnits> units;
    CExpFrame* measuring = nullptr;
};
} // namespace

// Measured Data Management > #01 > Options...: the roof's local point 2 unticked, or the data set's
// own high-pass set to 50 Hz; OK, OK, File > Save. Calculation Options and Recalculation..., OK as
// it opens: the data set is recalculated and the program says the calculation is finished, the
// title carries "*" (the maps changed, or the data set's high-pass went back to the project's
// 20 Hz that the maps are made with). The data set's functions are then those a full
// recalculation of another fresh copy with the same options makes; with one local point left, the
// roof's map is that point's levels, and the bus's averaged map and energy of the roof say the
// same. Saved and opened again they stay so, and the next recalculation has nothing to do. The
// same holds when the project is closed after the save and opened again before the recalculation:
// the options chosen are not forgotten, and neither is that the maps were made with others.
TEST_F(RecalculationRoad, ADataSetsOwnOptionsChosenInDataManagementAreTakenInByTheNextRecalculation)
{
    QString error;
    ASSERT_TRUE(served.Start(*frame, &error)) << error.toStdString();
    struct Case
    {
        const char* name;
        std::function<void(CZuDialog&)> change;
        bool mapsChange;
        bool reopened; // the project closed and opened again between the save and the recalculation
    };
    const Case cases[] = {
        {"the roof's local point 2 unticked", UntickRoofsSecondPoint, true, false},
        {"the data set's own high-pass 50 Hz", HighPass("50"), false, false},
        {"the roof's local point 2 unticked, the project opened again", UntickRoofsSecondPoint, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // What a recalculation of every data set makes with the same options, on a fresh copy.
        Functions expected;
        {
            ASSERT_NO_FATAL_FAILURE(OpenFreshSample("full" + std::to_string(n)));
            ASSERT_NO_FATAL_FAILURE(DataSetOptions(dataSet, c.change));
            CZuRegOptions options(GetOptionsKeyPath().c_str());
            ASSERT_TRUE(options.Open());
            ASSERT_TRUE(options.SetDWORD(LoadString(IDS_OPT_ASK_RECALC).c_str(), 1));
            const std::vector<PromptRecord> said = Recalculate({}, IDYES);
            options.DeleteValue(LoadString(IDS_OPT_ASK_RECALC).c_str());
            ASSERT_FALSE(said.empty());
            EXPECT_EQ(said.front().stringId, IDS_RECALC_AFTER_OPTIONS) << Shown(said);
            EXPECT_EQ(LastSaid(said), IDS_CALCULATION_FINISHED) << Shown(said);
            expected = FunctionsOf(*dataSet);
            ASSERT_NO_FATAL_FAILURE(Close(IDNO));
        }

        ASSERT_NO_FATAL_FAILURE(OpenFreshSample("road" + std::to_string(n)));
        const std::filesystem::path folder = root / ("road" + std::to_string(n));
        // Every data set of the sample is written in the plain layout, in the project file and in
        // each measurement file.
        ASSERT_NO_FATAL_FAILURE(ExpectDataSetsWrittenPlain(folder));
        const Functions before = FunctionsOf(*dataSet);
        const std::vector<double> point1 = PointLevels(*dataSet, sample::kExcited, 0);
        ASSERT_EQ(point1.size(), MapCells(*dataSet, sample::kExcited).size());
        EXPECT_EQ(expected.size(), before.size());
        EXPECT_EQ(expected != before, c.mapsChange) << "the full recalculation's maps";
        ASSERT_NO_FATAL_FAILURE(DataSetOptions(dataSet, c.change));
        EXPECT_TRUE(Marked()) << Title();
        ASSERT_NO_FATAL_FAILURE(Save());
        // Only now, with options not yet applied to its maps, do the data sets carry the note.
        EXPECT_EQ(road::ClassSchemaIn(folder / "sample.orv", "CDAQExperiment"), 7);
        if (c.reopened) {
            ASSERT_NO_FATAL_FAILURE(Close(IDNO));
            ASSERT_NO_FATAL_FAILURE(Open((root / ("road" + std::to_string(n)) / "sample.orv").string()));
            EXPECT_EQ(dataSet->GetCalcOptions()->GetSubsystemLPInfoList()[0].GetAt(1), 0) << "still unticked";
            EXPECT_TRUE(FunctionsOf(*dataSet) == before) << "the maps are not made again by opening";
        }

        const std::vector<PromptRecord> said = Recalculate();
        EXPECT_EQ(LastSaid(said), IDS_CALCULATION_FINISHED) << Shown(said);
        // Every map is what the data set's raw samples give with its options.
        ASSERT_NO_FATAL_FAILURE(road::ExpectTheMapsOfAFullCalculation(*dataSet));
        EXPECT_TRUE(Marked()) << Title();
        EXPECT_FLOAT_EQ(dataSet->GetCalcOptions()->GetHighPassFreq(), daq->GetCalcOptions()->GetHighPassFreq());
        EXPECT_FLOAT_EQ(dataSet->GetCalcOptions()->GetHighPassFreq(), 20.0f);
        EXPECT_TRUE(FunctionsOf(*dataSet) == expected) << "as a full recalculation of a fresh copy makes them";

        // The bus reads what the data set now holds.
        const CZuRpmFunc* roof = dataSet->FindRpmFuncByName(sample::kExcited);
        ASSERT_NE(roof, nullptr);
        const int r = road::IndexOn(roof->GetRpmArray(), kRpm);
        const int k = road::IndexOn(roof->GetFreqArray(), kBand);
        ASSERT_GE(r, 0);
        ASSERT_GE(k, 0);
        ASSERT_EQ(road::IndexOn(daq->GetOctaveManager()->GetFreqArray(), kBand), k) << "the bus's bands are the map's";
        const double level = roof->DataValue(r, k);
        ASSERT_GT(level, 0.0);
        EXPECT_NEAR(road::BusAveragedLevel(daqIndex, sample::kExcited, kRpm, k), level, 1e-9 * level);
        const double energy = level * level * daq->GetSubsystemEnergyFactor(sample::kExcited);
        EXPECT_NEAR(road::BusAveragedEnergy(daqIndex, sample::kExcited, kRpm, k), energy, 1e-6 * energy);

        if (c.mapsChange) {
            // The roof's map is its one local point left, every cell of it: no longer the mean of
            // two.
            const std::vector<double> cells = MapCells(*dataSet, sample::kExcited);
            ASSERT_EQ(cells.size(), point1.size());
            for (size_t i = 0; i < cells.size(); ++i)
                ASSERT_NEAR(cells[i], point1[i], 1e-6 * point1[i]) << "cell " << i;
            EXPECT_TRUE(FunctionsOf(*dataSet) != before);
        } else {
            EXPECT_TRUE(FunctionsOf(*dataSet) == before) << "made at the project's 20 Hz, as they were";
        }

        // Saved, closed and opened again: the same, and nothing left to recalculate.
        ASSERT_NO_FATAL_FAILURE(Close(IDYES));
        ASSERT_NO_FATAL_FAILURE(ExpectDataSetsWrittenPlain(folder));
        ASSERT_NO_FATAL_FAILURE(Open((root / ("road" + std::to_string(n)) / "sample.orv").string()));
        EXPECT_TRUE(FunctionsOf(*dataSet) == expected);
        EXPECT_FLOAT_EQ(dataSet->GetCalcOptions()->GetHighPassFreq(), 20.0f);
        if (c.mapsChange) {
            EXPECT_EQ(dataSet->GetCalcOptions()->GetSubsystemLPInfoList()[0].GetAt(1), 0);
        }
        const std::vector<PromptRecord> again = Recalculate();
        EXPECT_EQ(LastSaid(again), IDS_RECALC_NOTHING) << Shown(again);
        EXPECT_FALSE(Marked()) << Title();
        EXPECT_TRUE(FunctionsOf(*dataSet) == expected);
        ASSERT_NO_FATAL_FAILURE(Close(IDNO));
    }
}

// Open on the experiment, Roof: the window "Roof - Velocity - DAQ1" shows the average of the
// experiment's runs. Calculation Options and Recalculation..., high-pass 50 Hz, OK: the runs' maps
// are made anew, and the window of their old average closes, as a data set's own map window does
// when its map is replaced. Opened again it shows the new average, which is what a fresh start on
// the saved project shows; a recalculation whose maps come out as they are held leaves it open as
// it is. With the sample's run alone, and with a second run measured on the simulated units.
TEST_F(RecalculationRoad, TheExperimentsMapWindowNeverShowsAnAverageItsRunsNoLongerHold)
{
    for (const int runs : {1, 2}) {
        SCOPED_TRACE(std::to_string(runs) + " run(s)");
        const std::string folder = "runs" + std::to_string(runs);
        ASSERT_NO_FATAL_FAILURE(OpenFreshSample(folder));
        if (runs == 2) {
            ASSERT_NO_FATAL_FAILURE(MeasureASecondRun());
        }
        ASSERT_EQ(experiment->GetChildCount(), runs);

        QPointer<CTALDataFrame> window(OpenExperimentMap(sample::kExcited));
        ASSERT_FALSE(window.isNull());
        EXPECT_EQ(window->windowTitle().toStdString().rfind(std::string(sample::kExcited) + " - Velocity", 0), 0u)
            << window->windowTitle().toStdString();
        const double old = ShownLevel(*window);

        const std::vector<PromptRecord> said = Recalculate(HighPass("50"));
        EXPECT_EQ(LastSaid(said), IDS_CALCULATION_FINISHED) << Shown(said);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000)) << "the old average's window closed";

        window = OpenExperimentMap(sample::kExcited);
        ASSERT_FALSE(window.isNull());
        const double now = ShownLevel(*window);
        EXPECT_GT(std::fabs(now - old), 0.1) << "the 50 Hz high-pass moves the level at " << kBand << " Hz";
        if (runs == 1) {
            const CZuRpmFunc* map = dataSet->FindRpmFuncByName(sample::kExcited);
            ASSERT_NE(map, nullptr);
            EXPECT_NEAR(now, 20.0 * std::log10(road::HeldLevel(*map, kRpm, kBand)), 0.006) << "one run: its own map";
        }

        // OK as the options open: every map comes out as it is held, and the window stays with
        // its numbers.
        const Functions held = FunctionsOf(*dataSet);
        const std::vector<PromptRecord> same = Recalculate();
        EXPECT_NE(LastSaid(same), IDS_RECALC_ERRORS) << Shown(same);
        EXPECT_TRUE(FunctionsOf(*dataSet) == held);
        QCoreApplication::processEvents();
        ASSERT_FALSE(window.isNull());
        EXPECT_EQ(ShownLevel(*window), now);

        // A fresh start on the saved project shows the same average.
        ASSERT_NO_FATAL_FAILURE(Close(IDYES));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
        ASSERT_NO_FATAL_FAILURE(Open((root / folder / "sample.orv").string()));
        window = OpenExperimentMap(sample::kExcited);
        ASSERT_FALSE(window.isNull());
        EXPECT_NEAR(ShownLevel(*window), now, 0.006);
        road::GrabResult(*frame, runs == 1 ? "recalculated-experiment-map" : "recalculated-experiment-map-two-runs");
        if (runs == 2) {
            // Measured Data Management, the second run's tick taken off: the average of both no
            // longer holds, and the window opened again shows the first run's own map.
            road::Select(*frame, daqIndex, experiment);
            ASSERT_TRUE(Click(*frame, CommandId::ID_DAQ_DATA_MANAGEMENT));
            CDlgDaqDataManagement* management = CDlgDaqDataManagement::GetInstance();
            ASSERT_NE(management, nullptr);
            QTableWidgetItem* second = management->List()->item(1, CDlgDaqDataManagement::colSerial);
            ASSERT_NE(second, nullptr);
            second->setCheckState(Qt::Unchecked);
            EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000)) << "the two runs' window closed";
            management->PressOK();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            window = OpenExperimentMap(sample::kExcited);
            ASSERT_FALSE(window.isNull());
            const CZuRpmFunc* map = dataSet->FindRpmFuncByName(sample::kExcited);
            ASSERT_NE(map, nullptr);
            EXPECT_NEAR(ShownLevel(*window), 20.0 * std::log10(road::HeldLevel(*map, kRpm, kBand)), 0.006)
                << "the first run alone";
        }
        ASSERT_NO_FATAL_FAILURE(Close(IDNO));
    }
}

// Two roads that change a data set's options and leave it its maps of before. In the window of the
// stored runs (right-click EXP0-12 > Open, Roof) a run measured there becomes #02 and the project
// is saved; the run's blocks deleted in the window, its Analysis Options untick #02's roof local
// point 2, and the window closes with No to saving its changes. Or Measured Data Management unticks
// #01's, ACC-1 is recalibrated to 20 and Sensors > Copy into Measured Data, Yes, fails on the
// read-only project file: the program says so and gives back the files and the maps. Either way
// File > Save writes the note of the options the maps were made with; opened again, the
// data set still has its roof's local point 2 off, and Calculation Options and Recalculation..., OK
// as it opens, recalculates it: every map is what its raw samples give with its options, the roof's
// map its one local point left, and the file written then is plain again.
TEST_F(RecalculationRoad, OptionsChangedWhileTheMapsStayAreTakenInByTheRecalculationAfterReopening)
{
    struct Case
    {
        const char* road;
        const char* folder;
        int serial; // the data set whose options change
        std::function<void(const fs::path& project)> take;
    };
    const Case cases[] = {
        {"Analysis Options of the window of stored runs, the run's blocks deleted there", "window", 2,
         [&](const fs::path&) {
             ASSERT_NO_FATAL_FAILURE(road::ConnectSimulatedUnits());
             units = std::make_unique<CSimUnits>(1);
             road::MeasureOn(*frame, units->Daq(), measuring);
             CExpFrame* window = road::OpenExperiment(*frame, daqIndex, *experiment, sample::kExcited).runs;
             ASSERT_NE(window, nullptr);
             ASSERT_NO_FATAL_FAILURE(road::SetUpChannels(*window));
             std::vector<PromptRecord> said;
             ASSERT_NO_FATAL_FAILURE(said = road::MeasureTheRun(*window, *units));
             EXPECT_TRUE(said.empty()) << Shown(said);
             const CDAQExperiment* run = experiment->FindDataSetBySerial(2);
             ASSERT_NE(run, nullptr);
             ASSERT_NO_FATAL_FAILURE(Save());
             // The run's blocks, the last under RPM Signal Data, Delete, Yes: gone from the window
             // alone.
             CExpProject* shown = window->GetDocument()->GetProject();
             ASSERT_TRUE(shown->HasBlocksOf(run));
             CMElement* signalData = shown->GetRPMSignalData();
             ASSERT_NE(signalData, nullptr);
             ASSERT_EQ(signalData->GetChildCount(), 2);
             {
                 CScriptedPrompts prompts;
                 prompts.Answer(IDYES);
                 window->TreeView()->SelectElement(signalData->GetChild(1));
                 ASSERT_TRUE(window->OnCommand(CExpTreeView::ID_DELETE));
                 EXPECT_EQ(road::LastSaid(prompts.Records()), static_cast<uint32_t>(IDS_DELETE_SELECTED));
             }
             ASSERT_FALSE(shown->HasBlocksOf(run));
             // Local Points lists the target, #01's roof and #02's.
             ASSERT_NO_FATAL_FAILURE(road::WindowAnalysisOptions(*window, 2));
             const road::ClosedWindow closed = road::CloseMeasurementWindow(*window, IDNO);
             EXPECT_EQ(road::LastSaid(closed.asked), static_cast<uint32_t>(IDS_SAVE_CHANGES)) << Shown(closed.asked);
             measuring = nullptr;
             OpenWindowsOnTheFrame();
         }},
        {"Copy into Measured Data given back, the project file read-only", "give-back", 1,
         [&](const fs::path& project) {
             ASSERT_NO_FATAL_FAILURE(DataSetOptions(dataSet, UntickRoofsSecondPoint));
             fs::permissions(project, fs::perms::owner_read | fs::perms::group_read);
             const std::string projectBytes = road::FileBytes(project);
             const std::string measurement = CDAQIO::GetDaqFilePath(dataSet);
             const std::string measurementBytes = road::FileBytes(measurement);
             const road::Levels maps = road::LevelsOf(*dataSet);
             ASSERT_NO_FATAL_FAILURE(road::Recalibrate(*frame, sample::kSensorIds[0], "20"));
             const std::vector<PromptRecord> said = road::CopyIntoMeasuredData(*frame, [](const PromptRecord& asked) {
                 return road::Answer(asked.stringId == IDS_PUSH_QUESTION ? IDYES : IDOK);
             });
             EXPECT_EQ(road::LastSaid(said), static_cast<uint32_t>(IDS_PUSH_FAILED)) << Shown(said);
             EXPECT_EQ(road::FileBytes(project), projectBytes);
             EXPECT_EQ(road::FileBytes(measurement), measurementBytes);
             EXPECT_EQ(road::LevelsOf(*dataSet), maps) << "the maps given back";
             fs::permissions(project, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        ASSERT_NO_FATAL_FAILURE(OpenFreshSample(c.folder));
        const fs::path folder = root / c.folder;
        const fs::path project = folder / "sample.orv";
        ASSERT_NO_FATAL_FAILURE(c.take(project));
        ASSERT_NO_FATAL_FAILURE(Save());
        EXPECT_EQ(road::ClassSchemaIn(project, "CDAQExperiment"), 7) << "the note of the maps' options";
        ASSERT_NO_FATAL_FAILURE(Close(IDNO));

        ASSERT_NO_FATAL_FAILURE(Open(project.string()));
        CDAQExperiment* set = experiment->FindDataSetBySerial(c.serial);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetCalcOptions()->GetSubsystemLPInfoList()[0].GetAt(1), 0) << "still unticked";
        const std::vector<double> point1 = PointLevels(*set, sample::kExcited, 0);
        const std::vector<PromptRecord> said = Recalculate();
        EXPECT_EQ(LastSaid(said), IDS_CALCULATION_FINISHED) << Shown(said);
        ASSERT_NO_FATAL_FAILURE(road::ExpectTheMapsOfAFullCalculation(*set));
        const std::vector<double> cells = MapCells(*set, sample::kExcited);
        ASSERT_EQ(cells.size(), point1.size());
        ASSERT_FALSE(cells.empty());
        for (size_t i = 0; i < cells.size(); ++i)
            ASSERT_NEAR(cells[i], point1[i], 1e-6 * point1[i]) << "cell " << i;
        ASSERT_NO_FATAL_FAILURE(Close(IDYES));
        ASSERT_NO_FATAL_FAILURE(ExpectDataSetsWrittenPlain(folder));
    }
}

// Two roads that leave data set #01 with options other than its DAQ project's before a Copy into
// Measured Data: Project > Calculation Options... (no recalculation), the Hanning window, which #01
// does not take; or #01's own Options... in Measured Data Management, the Hanning window. Then
// ACC-1's sensitivity 20 and Sensors > Copy into Measured Data, Yes: #01 is rescaled and
// recalculated with the window it holds. Its maps are what its rescaled raw samples give with that
// window, in the project, in the copy of the data set its measurement file carries, and in the
// project file opened again, which has nothing left to take in; Calculation Options and
// Recalculation... with the rectangular window then recalculates #01 exactly when it holds
// another window.
TEST_F(RecalculationRoad, CopyIntoMeasuredDataMakesTheMapsWithTheOptionsTheDataSetHolds)
{
    struct Case
    {
        const char* road;
        const char* folder;
        std::function<void()> take;
        int held; // the window #01 holds at the copy
    };
    const Case cases[] = {
        {"Calculation Options... of the DAQ project", "project-options",
         [&] {
             ASSERT_NO_FATAL_FAILURE(CalculationOptions(TimeWindow(CFFT::windowHanning)));
             EXPECT_EQ(daq->GetCalcOptions()->GetWindowType(), CFFT::windowHanning);
         },
         CFFT::windowRectangular},
        {"#01's own options in Measured Data Management", "own-options",
         [&] { ASSERT_NO_FATAL_FAILURE(DataSetOptions(dataSet, TimeWindow(CFFT::windowHanning))); },
         CFFT::windowHanning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        ASSERT_NO_FATAL_FAILURE(OpenFreshSample(c.folder));
        const fs::path folder = root / c.folder;
        const fs::path project = folder / "sample.orv";
        ASSERT_EQ(dataSet->GetCalcOptions()->GetWindowType(), CFFT::windowRectangular) << "as shipped";
        ASSERT_NO_FATAL_FAILURE(c.take());
        ASSERT_NO_FATAL_FAILURE(road::Recalibrate(*frame, sample::kSensorIds[0], "20"));
        const std::vector<PromptRecord> said = road::CopyIntoMeasuredData(*frame, [](const PromptRecord& asked) {
            return road::Answer(asked.stringId == IDS_PUSH_QUESTION ? IDYES : IDOK);
        });
        ASSERT_EQ(LastSaid(said), static_cast<uint32_t>(IDS_PUSH_DONE)) << Shown(said);
        EXPECT_NE(said.back().text.find("recalculated: 1."), std::string::npos) << said.back().text;
        EXPECT_EQ(dataSet->GetCalcOptions()->GetWindowType(), c.held);
        ASSERT_NO_FATAL_FAILURE(ExpectTheMapsOfTheWindowItHolds(*dataSet));
        {
            SCOPED_TRACE("the data set its measurement file carries");
            CDAQIO io(dataSet);
            const std::unique_ptr<CExpProject> file = io.LoadFile(CDAQIO::GetDaqFilePath(dataSet));
            ASSERT_NE(file, nullptr) << CDAQIO::FormatError(io.GetFirstError());
            ASSERT_EQ(file->GetExperimentCount(), 1);
            const auto* record = ElementCast<CDAQExperiment>(file->GetExperimentList().At(0));
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->GetCalcOptions()->GetWindowType(), c.held);
            EXPECT_EQ(road::LevelsOf(*record), road::LevelsOf(*dataSet));
        }
        EXPECT_EQ(road::ClassSchemaIn(project, "CDAQExperiment"), 6) << "the maps are those of its options";

        ASSERT_NO_FATAL_FAILURE(Close(IDNO));
        ASSERT_NO_FATAL_FAILURE(Open(project.string()));
        EXPECT_EQ(dataSet->GetCalcOptions()->GetWindowType(), c.held);
        ASSERT_NO_FATAL_FAILURE(ExpectTheMapsOfTheWindowItHolds(*dataSet));
        const std::vector<PromptRecord> recalculated = Recalculate(TimeWindow(CFFT::windowRectangular));
        EXPECT_EQ(LastSaid(recalculated), c.held == CFFT::windowRectangular
                                              ? static_cast<uint32_t>(IDS_RECALC_NOTHING)
                                              : static_cast<uint32_t>(IDS_CALCULATION_FINISHED))
            << Shown(recalculated);
        EXPECT_EQ(dataSet->GetCalcOptions()->GetWindowType(), CFFT::windowRectangular);
        ASSERT_NO_FATAL_FAILURE(ExpectTheMapsOfTheWindowItHolds(*dataSet));
        ASSERT_NO_FATAL_FAILURE(Close(IDYES));
        ASSERT_NO_FATAL_FAILURE(ExpectDataSetsWrittenPlain(folder));
    }
}

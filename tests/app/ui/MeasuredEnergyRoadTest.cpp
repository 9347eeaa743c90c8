// What an automation client reads of new measured data is what the windows show, without the
// project being closed and opened again: a run-up measured in a new project as a user measures it
// (the measurement window still open), the same data after a recalculation with changed options,
// and the sample's universal file imported into a new DAQ project through the dialogs. Each ends
// on the cabin's energy over the session bus against the level its map window shows. A sensor
// recalibrated and copied into the sample's measured data reaches every number the bus and the
// windows give of them.
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <filesystem>
#include <functional>
#include <string>

#include "../../experiments/ui/SimUnits.h"
#include "SampleProject.h"
#include "acquisition/DAQ.h"
#include "acquisition/DAQIO.h"
#include "acquisition/DaqCopyJournal.h"
#include "acquisition/MultiQMXInterface.h"
#include "acquisition/ui/DlgDaqDataCheck.h"
#include "acquisition/ui/DlgRealTimeMonitor.h"
#include "acquisition/ui/FormProgress.h"
#include "platform/base/AtomicFile.h"
#include "app/AnalysisProject.h"
#include "app/DAQExperiment.h"
#include "app/DaqProject.h"
#include "app/FrameCommands.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOExp.h"
#include "app/TALVOProject.h"
#include "calculation/CalcProjectManager.h"
#include "calculation/InputEnergyFolder.h"
#include "calculation/ui/PPageCalcOptions.h"
#include "calculation/ui/PPageLocalPoint.h"
#include "experiments/CalcOptions.h"
#include "experiments/ExpData.h"
#include "experiments/ExpProject.h"
#include "experiments/Sensor.h"
#include "experiments/SensorProject.h"
#include "experiments/ui/DlgSensorProperty.h"
#include "experiments/ui/SensorListCtrl.h"
#include "experiments/ui/SensorListView.h"
#include "experiments/ui/DlgExpProperty2.h"
#include "experiments/ui/ExpDoc.h"
#include "experiments/ui/ExpFrame.h"
#include "experiments/ui/ExpTreeView.h"
#include "experiments/ui/SensorCommands.h"
#include "experiments/ui/SensorFrame.h"
#include "platform/win/StringIds.h"
#include "platform/win/ZuRegOptions.h"
#include "platform/base/Format.h"
#include "platform/elements/ZuVecFunc.h"
#include "platform/win/StringTable.h"
#include "spectral/ZuRpmFunc.h"
#include "spectral/ZuRpmMultiVecFunc.h"
#include "support/BusCalls.h"
#include "support/MeasuredRuns.h"
#include "support/ServedOnBus.h"
#include "support/RoadSteps.h"
#include "views/ui/QMXDataFrame.h"
#include "views/ui/TALDataFrame.h"
#include "views/ui/TALDataSelectView.h"
#include "views/ui/TALDataTableView.h"

namespace {
namespace fs = std::filesystem;
using road::Click;
using road::FirstChild;
using road::Shown;

constexpr double kRpm = 1000.0;
const QString kConnection = QStringLiteral("measured-energy-server");

// The text of the grid cell in the row headed by the RPM (the grid with RPM down).
QString CellAt(QAbstractItemView& grid, double rpm)
{
    const QAbstractItemModel* model = grid.model();
    for (int r = 0; model && r < model->rowCount(); ++r) {
        bool number = false;
        if (model->headerData(r, Qt::Vertical).toString().toDouble(&number) == rpm && number)
            return model->data(model->index(r, 0)).toString();
    }
    return {};
}

class MeasuredEnergyRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        built = fs::path(ORVEX_BINARY_DIR) / "samples";
        if (!fs::exists(built / sample::kChannelFile) || !fs::exists(built / sample::kSensorFile))
            GTEST_SKIP() << "no sample files were built";
        road::StartProgram();
        frame = std::make_unique<CMainFrame>();
        road::ShowFrame(*frame);
        QString error;
        ASSERT_TRUE(served.Start(*frame, &error)) << error.toStdString();
    }
    void TearDown() override
    {
        CDlgDaqDataCheck::DestroyInstance();
        CDlgRealTimeMonitor::DestroyInstance();
        CFormProgress::DestroyInstance();
        GetTALVOApp().SetDAQSystemViewOpener({});
        served.Stop();
        frame.reset();
        CSimUnits::DisconnectProgramUnits();
    }

    // View > Target and Sources: the cabin is the target, the roof feeds it.
    void SetTarget() { road::SetTargetAndSource(*frame, sample::kResponse, sample::kExcited); }

    // A new project from the sample model, the sensors and the channels of the simulated units, a
    // DAQ project measuring the roof into the cabin, one run-up measured and saved. The
    // measurement window stays open, as it does after a run.
    void MeasureRunUp()
    {
        road::NewProjectFromSample(*frame, dir.path(), QStringLiteral("EnergyCar"));
        ASSERT_NE(frame->GetDocument(), nullptr);
        CTALVOProject& container = frame->GetDocument()->GetTALVOProject();
        road::PlaceSimulatedUnits();
        ASSERT_NO_FATAL_FAILURE(road::ImportSensorList(*frame, built / sample::kSensorFile));
        ASSERT_NE(container.GetSensorProject()->FindSensor(sample::kMicrophoneId), nullptr);
        daq = road::NewMeasuredDaqProject(*frame, daqIndex);
        ASSERT_NE(daq, nullptr);
        ASSERT_NO_FATAL_FAILURE(road::ImportUnitChannels(*frame, built / sample::kChannelFile));
        ASSERT_NO_FATAL_FAILURE(SetTarget());

        units = std::make_unique<CSimUnits>(1);
        CExpFrame* measuring = nullptr;
        road::MeasureOn(*frame, units->Daq(), measuring);
        road::MeasureBySubsystem(*frame, daqIndex, daq);
        ASSERT_NE(measuring, nullptr) << "the measurement window opened";
        ASSERT_NO_FATAL_FAILURE(road::MeasureTheRun(*measuring, *units));
        ASSERT_FALSE(measuring->GetDocument()->IsModified()) << "the run is saved";
        experiment = FirstChild<CTALVOExp>(*daq);
        ASSERT_NE(experiment, nullptr);
        dataSet = FirstChild<CDAQExperiment>(*experiment);
        ASSERT_NE(dataSet, nullptr);
        ASSERT_NE(dataSet->FindRpmFuncByName(sample::kResponse), nullptr) << "the run has its cabin map";
    }

    // File > Open of a project file, every message answered with OK (said: the messages); the
    // first measured run of its DAQ project.
    void OpenProject(const std::string& project, std::vector<PromptRecord>* said = nullptr)
    {
        CScriptedPrompts prompts;
        prompts.ChooseFile(project);
        prompts.responder = road::AnswerEvery(IDOK);
        ASSERT_TRUE(Click(*frame, ID_FILE_OPEN));
        ASSERT_NE(frame->GetDocument(), nullptr) << Shown(prompts);
        if (said)
            for (const PromptRecord& r : prompts.Records())
                if (r.kind == PromptKind::MessageBox)
                    said->push_back(r);
        road::FirstMeasuredRun(*frame, daq, daqIndex, experiment, dataSet);
    }

    // View > Sensors..., Properties of a sensor of the catalogue, its sensitivity typed, OK.
    void Recalibrate(const char* id, const char* sensitivity) { road::Recalibrate(*frame, id, sensitivity); }

    // A subsystem's energy (the cabin's unless another is named) at the RPM in the first band, as
    // the automation client reads it.
    double BusEnergy(const char* subsystem = sample::kResponse)
    {
        return road::BusAveragedEnergy(daqIndex, subsystem, kRpm, 0);
    }

    // The level a map of the data set (the cabin's unless another is named) shows at the RPM in
    // the first band, opened from the project window, in dB without weighting. The band is the
    // map's first frequency, as the bus reads it.
    QString ShownLevel(const char* subsystem = sample::kResponse)
    {
        // The map window of an earlier look goes; the measurement window stays.
        for (QMdiSubWindow* open : frame->MdiArea()->subWindowList())
            if (qobject_cast<CQMXDataFrame*>(open->widget()))
                delete open;
        CZuRpmFunc* map = dataSet->FindRpmFuncByName(subsystem);
        if (!map)
            return {};
        road::Select(*frame, daqIndex, map);
        EXPECT_TRUE(Click(*frame, ID_OPEN_SELECTION));
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        auto* shown = window ? qobject_cast<CTALDataFrame*>(window->widget()) : nullptr;
        if (!shown)
            return {};
        window->resize(900, 600);
        // RPM across, the first of the map's frequencies chosen, no weighting: the column of
        // levels over RPM at the first band.
        EXPECT_TRUE(shown->OnCommand(CQMXDataFrame::IDC_AXIS_RPM));
        EXPECT_TRUE(shown->OnCommand(CQMXDataFrame::IDC_NO_WEIGHTING));
        shown->GetSelectView()->SelectSubset(0);
        QCoreApplication::processEvents();
        return CellAt(*shown->GetTableView(), kRpm);
    }

    // The energy over the bus against the level in the window: p² = E / factor, in dB re 20 µPa.
    // shownLevel: what the window showed.
    void ExpectTheBusReadsTheWindow(const char* grab, double& shownLevel)
    {
        const double energy = BusEnergy();
        const QString shown = ShownLevel();
        ASSERT_FALSE(shown.isEmpty()) << "a level at " << kRpm << " RPM in the window";
        const double factor = daq->GetSubsystemEnergyFactor(sample::kResponse);
        ASSERT_GT(factor, 0.0);
        ASSERT_GT(energy, 0.0) << "the window shows " << shown.toStdString();
        shownLevel = shown.toDouble();
        EXPECT_NEAR(10.0 * std::log10(energy / factor / 4e-10), shownLevel, 0.006) << shown.toStdString();
        road::GrabResult(*frame->MdiArea()->activeSubWindow(), grab);
    }

    QTemporaryDir dir;
    fs::path built;
    std::unique_ptr<CMainFrame> frame;
    ServedOnBus served{kConnection};
    std::unique_ptr<CSimUnits> units;
    CDaqProject* daq = nullptr;
    int daqIndex = -1;
    CTALVOExp* experiment = nullptr;
    CDAQExperiment* dataSet = nullptr;
};

using road::OtherTimeWindow;
} // namespace

TEST_F(MeasuredEnergyRoad, TheBusReadsWhatTheWindowShowsAfterARunAndAfterARecalculation)
{
    ASSERT_NO_FATAL_FAILURE(MeasureRunUp());
    double measured = 0.0;
    {
        SCOPED_TRACE("after the run");
        ASSERT_EQ(CExpFrame::OpenFrames().size(), 1u) << "the measurement window is open";
        ASSERT_NO_FATAL_FAILURE(ExpectTheBusReadsTheWindow("measured-energy-run", measured));
    }

    // Calculation Options and Recalculation... with another time window chosen on its first page:
    // the maps are made anew from the measurement file.
    road::Select(*frame, daqIndex, daq);
    {
        const int before = daq->GetCalcOptions()->GetWindowType();
        CScriptedPrompts prompts;
        CScriptedDialogs dialogs;
        dialogs.Then(OtherTimeWindow(before));
        ASSERT_TRUE(Click(*frame, CFrameCommands::ID_DAQ_CALC_OPTIONS_RECALC));
        EXPECT_NE(daq->GetCalcOptions()->GetWindowType(), before);
        ASSERT_FALSE(prompts.Records().empty());
        EXPECT_EQ(prompts.Last().stringId, IDS_CALCULATION_FINISHED) << Shown(prompts);
    }
    {
        SCOPED_TRACE("after the recalculation");
        double recalculated = 0.0;
        ASSERT_NO_FATAL_FAILURE(ExpectTheBusReadsTheWindow("measured-energy-recalculated", recalculated));
        // The other window gives other levels: the bus followed the new maps.
        EXPECT_GT(std::abs(recalculated - measured), 0.1);
    }
}

// After a run, the measurement window's Analysis Options... OK on the options as they opened
// calculates the run's maps again as they are: the project, saved before, keeps its title without
// "*". The last local point of the data set's first subsystem unticked there is a change, and marks it.
TEST_F(MeasuredEnergyRoad, TheMeasurementWindowsAnalysisOptionsMarkTheProjectOnlyWhenTheyChangeIt)
{
    ASSERT_NO_FATAL_FAILURE(MeasureRunUp());
    ASSERT_EQ(CExpFrame::OpenFrames().size(), 1u);
    QPointer<CExpFrame> measuring = CExpFrame::OpenFrames().front();
    CTALVODoc& doc = *frame->GetDocument();
    {
        CScriptedPrompts prompts;
        ASSERT_TRUE(frame->SaveDocument()); // File > Save
        ASSERT_FALSE(doc.IsModified()) << Shown(prompts);
    }
    const auto marked = [this] { return frame->windowTitle().contains(QStringLiteral("* - ")); };
    ASSERT_FALSE(marked()) << frame->windowTitle().toStdString();
    int points = 0;
    for (const bool untick : {false, true}) {
        SCOPED_TRACE(untick ? "a point unticked" : "OK as they opened");
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            auto* page = d.findChild<CPPageLocalPoint*>();
            EXPECT_NE(page, nullptr);
            if (!page)
                return d.PressCancel();
            page->EnsureInitialized();
            // The last root is the data set's first subsystem, its points below it.
            QTreeWidget* tree = page->Tree();
            QTreeWidgetItem* first = tree->topLevelItem(tree->topLevelItemCount() - 1);
            points = first->childCount();
            if (untick) {
                EXPECT_GE(points, 2) << "a point is left to calculate with";
                first->child(points - 1)->setCheckState(0, Qt::Unchecked);
            } else {
                road::GrabResult(d, "measurement-analysis-options");
            }
            return d.PressOK();
        });
        CScriptedPrompts prompts;
        measuring->TreeView()->SelectElement(measuring->GetDocument()->GetProject());
        ASSERT_TRUE(measuring->TreeView()->IsCommandEnabled(CExpTreeView::ID_EXP_ANALYSIS_OPTIONS));
        ASSERT_TRUE(measuring->OnCommand(CExpTreeView::ID_EXP_ANALYSIS_OPTIONS));
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
        EXPECT_EQ(doc.IsModified(), untick);
        EXPECT_EQ(marked(), untick) << frame->windowTitle().toStdString();
    }
    const CSubsystemLPInfo& first = dataSet->GetCalcOptions()->GetSubsystemLPInfoList()[0];
    ASSERT_EQ(first.GetSize(), points);
    EXPECT_EQ(first.GetAt(points - 1), 0);
    EXPECT_NE(first.GetAt(0), 0);
}

TEST_F(MeasuredEnergyRoad, TheBusReadsWhatTheWindowShowsAfterAnImport)
{
    if (!fs::exists(built / sample::kUniversalFile))
        GTEST_SKIP() << "no universal file was built";
    const fs::path root = fs::path(dir.path().toStdString()) / "samples";
    fs::copy(built, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    road::NewProjectFromSample(*frame, dir.filePath(QStringLiteral("car")), QStringLiteral("ImportedCar"));
    ASSERT_NE(frame->GetDocument(), nullptr);
    ASSERT_NO_FATAL_FAILURE(SetTarget());
    CTALVOProject& container = frame->GetDocument()->GetTALVOProject();
    const int before = container.GetProjectCount();

    // Project > New DAQ project of universal files: the sample's file added, the data check
    // confirmed.
    {
        CScriptedPrompts prompts;
        prompts.ChooseFile((root / sample::kUniversalFile).string());
        prompts.responder = road::AnswerEvery(IDOK);
        CScriptedDialogs dialogs;
        road::AnswerUniversalFileDaqProject(dialogs);
        ASSERT_TRUE(Click(*frame, CFrameCommands::ID_NEW_DAQ_PROJECT));
        ASSERT_EQ(container.GetProjectCount(), before + 1) << Shown(prompts);
    }
    daqIndex = before;
    daq = DynamicDowncast<CDaqProject>(container.GetProject(before));
    ASSERT_NE(daq, nullptr);
    for (int i = 0; i < daq->GetChildCount() && !dataSet; ++i)
        if (auto* pair = DynamicDowncast<CTALVOExp>(daq->GetChild(i)))
            if (auto* set = FirstChild<CDAQExperiment>(*pair); set && set->FindRpmFuncByName(sample::kResponse))
                dataSet = set;
    ASSERT_NE(dataSet, nullptr) << "an imported data set with the cabin's map";

    double imported = 0.0;
    ASSERT_NO_FATAL_FAILURE(ExpectTheBusReadsTheWindow("measured-energy-imported", imported));
}

// Work the measurement window holds and has stored nowhere (a run whose file could not be
// written) is asked about when the project closes, as when the window closes: Cancel keeps the
// project and the window, No lets both go.
TEST_F(MeasuredEnergyRoad, ClosingTheProjectAsksAboutWorkTheMeasurementWindowHolds)
{
    ASSERT_NO_FATAL_FAILURE(MeasureRunUp());
    ASSERT_EQ(CExpFrame::OpenFrames().size(), 1u);
    QPointer<CExpFrame> measuring = CExpFrame::OpenFrames().front();
    measuring->GetDocument()->SetModifiedFlag();
    CTALVODoc* doc = frame->GetDocument();

    for (const int answer : {IDCANCEL, IDNO}) {
        SCOPED_TRACE(answer == IDNO ? "No" : "Cancel");
        CScriptedPrompts prompts;
        prompts.responder = [answer](const PromptRecord& asked) {
            PromptAnswer reply;
            reply.result = asked.stringId == IDS_SAVE_CHANGES ? answer : IDNO;
            return reply;
        };
        Click(*frame, ID_FILE_CLOSE);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::vector<PromptRecord> shown = prompts.Records();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front().stringId, static_cast<uint32_t>(IDS_SAVE_CHANGES)) << Shown(prompts);
        if (answer == IDCANCEL) {
            EXPECT_EQ(frame->GetDocument(), doc) << "the project stays open";
            EXPECT_FALSE(measuring.isNull()) << "and so does the window, with its work";
            EXPECT_TRUE(measuring->GetDocument()->IsModified());
        } else {
            EXPECT_EQ(frame->GetDocument(), nullptr);
            EXPECT_TRUE(measuring.isNull());
        }
    }
}

// A bus call that would put a question on the screen answers at once with an error instead, and
// changes nothing: the open project stays with its changes, the measurement window with its work.
// The project's own changes do not hold up CloseProjectFile, which closes without asking.
TEST_F(MeasuredEnergyRoad, BusCallsThatWouldAskAnswerAtOnceAndLoseNothing)
{
    ASSERT_NO_FATAL_FAILURE(MeasureRunUp());
    ASSERT_EQ(CExpFrame::OpenFrames().size(), 1u);
    QPointer<CExpFrame> measuring = CExpFrame::OpenFrames().front();
    CTALVODoc* const doc = frame->GetDocument();
    const int projects = doc->GetTALVOProject().GetProjectCount();
    const fs::path other = fs::path(dir.path().toStdString()) / "other";
    ASSERT_TRUE(road::CopyBuiltSample(other));
    const QString otherFile = QString::fromStdString((other / "sample.orv").string());
    const QString unsaved = QStringLiteral("The open project %1 has unsaved changes").arg(doc->GetTitle().c_str());
    const QString unstored = QStringLiteral("A measurement window holds data that have not been stored");
    // Well within the bus's own 25 s: a call held by a question would run into it.
    const auto call = [](const char* member, const QStringList& args = {}) {
        return GdbusCall(QStringLiteral("ORVEX.Application"), QStringLiteral("/Application"),
                         QStringLiteral("ORVEX.Automation.") + QLatin1String(member), args, 5000);
    };

    const struct
    {
        const char* member;
        bool projectChanged, windowHolds;
        QString says;
    } cases[] = {
        {"OpenProjectFile", true, false, unsaved},
        {"OpenProjectFile", false, true, unstored},
        {"CloseProjectFile", true, true, unstored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + (c.projectChanged ? ", project changed" : "") +
                     (c.windowHolds ? ", window holds work" : ""));
        doc->SetModifiedFlag(c.projectChanged);
        measuring->GetDocument()->SetModifiedFlag(c.windowHolds);
        CScriptedPrompts prompts;
        const QStringList args = std::string(c.member) == "OpenProjectFile" ? QStringList{otherFile} : QStringList{};
        const GdbusResult r = call(c.member, args);
        EXPECT_NE(r.exitCode, 0) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("ORVEX.Automation.Error.UnsavedChanges"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
        EXPECT_EQ(frame->GetDocument(), doc);
        EXPECT_EQ(doc->IsModified(), c.projectChanged);
        EXPECT_EQ(doc->GetTALVOProject().GetProjectCount(), projects);
        ASSERT_FALSE(measuring.isNull());
        EXPECT_EQ(measuring->GetDocument()->IsModified(), c.windowHolds);
    }

    // The caller reads why in the program's language.
    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_JAPANESE));
    doc->SetModifiedFlag(1);
    measuring->GetDocument()->SetModifiedFlag(false);
    const GdbusResult japanese = call("OpenProjectFile", {otherFile});
    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_ENGLISH));
    EXPECT_TRUE(japanese.err.contains(QString::fromUtf8("に保存されていない変更があります")))
        << japanese.err.toStdString();
    EXPECT_EQ(frame->GetDocument(), doc);

    CScriptedPrompts prompts;
    const GdbusResult closed = call("CloseProjectFile");
    EXPECT_EQ(closed.exitCode, 0) << closed.err.toStdString();
    EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    EXPECT_EQ(frame->GetDocument(), nullptr);
}

namespace {
// What the data set holds of a subsystem, each RPM-major: its map over RPM (RPM by band), its
// channel levels of local points 1 and 2 (RPM by band), its order levels (RPM by order) and its
// order data of local points 1 and 2 (RPM by order).
struct SubsystemNumbers
{
    std::vector<double> map;
    std::vector<double> points[2];
    std::vector<double> orders;
    std::vector<double> orderPoints[2];
};

SubsystemNumbers NumbersOf(const CDAQExperiment& set, const char* subsystem)
{
    SubsystemNumbers n;
    if (const CZuRpmFunc* map = set.FindRpmFuncByName(subsystem))
        for (int r = 0; r < map->GetRpmCount(); ++r)
            for (int b = 0; b < map->GetFreqCount(); ++b)
                n.map.push_back(map->DataValue(r, b));
    // One vector function per RPM with a column per local point.
    auto perPoint = [&](CMElement* found, std::vector<double>(&out)[2]) {
        const auto* f = DynamicDowncast<CZuRpmMultiVecFunc>(found);
        for (int r = 0; f && r < f->GetRpmCount(); ++r)
            if (const CZuVecFunc* vec = f->GetVecFunc(r))
                for (int i = 0; i < vec->GetDataCount(); ++i)
                    for (int p = 0; p < 2 && p < vec->GetSubsystemCount(); ++p)
                        out[p].push_back(vec->DataValue(i, p));
    };
    perPoint(set.FindOneChild(FormatString(IDS_CHANNEL_LEVELS, subsystem)), n.points);
    // The data set keeps no order data per local point: they are calculated here from the samples
    // of its measurement file, as the recalculation calculates them.
    CDAQIO io(const_cast<CDAQExperiment*>(&set));
    if (std::unique_ptr<CExpProject> measured = io.MergeProjects()) {
        CMElementList results;
        if (CCalcProjectManager::BuildCalcDataList(*measured, results, SilentFeedback(), true) == 1)
            for (CMElement* e : results)
                if (e->GetName() == FormatString(IDS_ORDER_DATA, subsystem))
                    perPoint(e, n.orderPoints);
        results.Clear(1);
    }
    if (const auto* levels = DynamicDowncast<CZuVecFunc>(set.FindOneChild(FormatString(IDS_ORDER_LEVELS, subsystem))))
        for (int r = 0; r < levels->GetDataCount(); ++r)
            for (int o = 0; o < levels->GetSubsystemCount(); ++o)
                n.orders.push_back(levels->DataValue(r, o));
    return n;
}

// The samples of a raw export, in order.
std::vector<double> ExportedSamples(const std::string& text)
{
    std::vector<double> samples;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        int index = 0;
        double value = 0.0;
        if (std::sscanf(line.c_str(), "%d\t%lf", &index, &value) == 2)
            samples.push_back(value);
    }
    return samples;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sensitivity each stored copy of a channel carries, by the sensor its record names: the
// channels below the tree.
std::map<std::string, float> Sensitivities(const CMElement& tree)
{
    std::map<std::string, float> out;
    CMElementList channels;
    tree.Find(RUNTIME_CLASS(CExpData), channels);
    for (CMElement* e : channels) {
        tagSENSORINFO info;
        if (DynamicDowncast<CExpData>(e)->GetSensorInfo(info))
            out[info.ID] = info.ChannelInfo.Sensitivity;
    }
    return out;
}

// Every stored copy of a data set's channels carries the agreed sensitivities: the project's
// tree, the measurement file's data set record and its experiment project.
void ExpectEveryStoredCopyCarries(CDAQExperiment& dataSet, const std::map<std::string, float>& agreed)
{
    const CMElement* tree = dataSet.FindOneChild(RUNTIME_CLASS(CExpProject));
    ASSERT_NE(tree, nullptr);
    CDAQIO reader(&dataSet);
    std::unique_ptr<CExpProject> file = reader.LoadOne(&dataSet);
    ASSERT_NE(file, nullptr);
    std::vector<std::unique_ptr<CObject>> read = reader.ReleaseRead();
    ASSERT_EQ(read.size(), 1u);
    const auto* record = dynamic_cast<CMElement*>(read.front().get());
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->FindOneChild(RUNTIME_CLASS(CExpProject)), nullptr);
    const CMElement* copies[] = {tree, file.get(), record->FindOneChild(RUNTIME_CLASS(CExpProject))};
    for (const CMElement* copy : copies)
        for (const auto& [id, sensitivity] : agreed)
            EXPECT_FLOAT_EQ(Sensitivities(*copy).at(id), sensitivity) << id;
}
} // namespace

// On a copy of the sample, ACC-1 (the roof's local point 1) recalibrated from 10 to 20 mV per m/s²
// in its Sensor Properties dialog, then Sensors > Copy into Measured Data, Yes. The question says
// that the measurements are rescaled and recalculated and the project saved; the closing message
// says it was done, for one data set. From then on everything derived from the roof's samples
// follows the new calibration: the bus's raw export of local point 1 is halved, local point 2 as
// it was; the local point's levels are halved too (a level is the root of its lines' energy), the
// roof's map and order levels are the mean of the halved local point and the other, and the bus's
// averaged energy goes with the square of the roof's level. A recalculation with the options unchanged then says
// that it recalculated nothing. The same holds after the project is closed with No at the save
// question (ACC-2 changed meanwhile, not copied) and opened again, and the catalogue, the project's
// channel records and those of the measurement file agree: ACC-1 20, ACC-2 10.
TEST_F(MeasuredEnergyRoad, ACopiedSensorCalibrationReachesEveryNumberOfTheMeasuredData)
{
    const fs::path folder = fs::path(dir.path().toStdString()) / "car";
    ASSERT_TRUE(road::CopyBuiltSample(folder));
    // Order tracking is left as a new installation has it (off): the order levels the sample holds
    // follow the new calibration all the same.
    const std::string project = (folder / "sample.orv").string();
    auto open = [&] { OpenProject(project); };
    auto recalibrate = [&](const char* id, const char* sensitivity) { Recalibrate(id, sensitivity); };
    // The bus's raw export of a local point of the roof: OpenDAQRawData('Roof', 1), its
    // subsystem data, ExportDAQRawData.
    int exports = 0;
    auto busExport = [&](int point) {
        const QString measurement =
            road::PathIn(road::CallBus(road::DaqProjectOnTheBus(daqIndex), QStringLiteral("OpenDAQRawData"),
                                       {QStringLiteral("'%1'").arg(sample::kExcited), QStringLiteral("1")}));
        const QString excitation = road::PathIn(road::CallBus(measurement, QStringLiteral("SubsystemData"),
                                                              {QStringLiteral("'%1'").arg(sample::kExcited)}));
        const fs::path file = fs::path(dir.path().toStdString()) / Format("raw%d.txt", ++exports);
        EXPECT_EQ(road::CallBus(excitation, QStringLiteral("ExportDAQRawData"),
                                {QString::number(point), QString::fromStdString(file.string())}),
                  QStringLiteral("(true,)"));
        return ReadText(file);
    };
    // The bus, the window and the data set against the old numbers and the rescaling.
    const auto rpmRow = [&] {
        const CZuRpmFunc* map = dataSet->FindRpmFuncByName(sample::kExcited);
        for (int r = 0; map && r < map->GetRpmCount(); ++r)
            if (map->GetRpm(r) == kRpm)
                return r;
        return -1;
    };
    // The levels are summed in single precision: equal to about 7 digits.
    constexpr double kClose = 1e-6;
    ASSERT_NO_FATAL_FAILURE(open());
    const SubsystemNumbers before = NumbersOf(*dataSet, sample::kExcited);
    ASSERT_FALSE(before.map.empty());
    ASSERT_EQ(before.points[0].size(), before.map.size());
    ASSERT_EQ(before.points[1].size(), before.map.size());
    ASSERT_FALSE(before.orders.empty());
    ASSERT_EQ(before.orderPoints[0].size(), before.orders.size());
    ASSERT_EQ(before.orderPoints[1].size(), before.orders.size());
    // The roof's numbers are the means over its local points.
    for (size_t i = 0; i < before.map.size(); ++i)
        ASSERT_NEAR(before.map[i], 0.5 * (before.points[0][i] + before.points[1][i]), kClose * before.map[i]) << i;
    for (size_t i = 0; i < before.orders.size(); ++i)
        ASSERT_NEAR(before.orders[i], 0.5 * (before.orderPoints[0][i] + before.orderPoints[1][i]),
                    kClose * before.orders[i] + 1e-30)
            << i;
    const std::string rawBefore[2] = {busExport(0), busExport(1)};
    const double shownBefore = ShownLevel(sample::kExcited).toDouble();
    const int row = rpmRow();
    ASSERT_GE(row, 0);
    const size_t bands =
        before.map.size() / static_cast<size_t>(dataSet->FindRpmFuncByName(sample::kExcited)->GetRpmCount());
    const double energyBefore = BusEnergy(sample::kExcited);
    ASSERT_GT(energyBefore, 0.0);

    // The input energy the sample's results project took from the roof's map at the RPM, first
    // band: a calculated result of the analysis, which the copy says it leaves as it is.
    const auto analysedEnergy = [&]() -> double {
        CMElementList analyses;
        frame->GetDocument()->GetTALVOProject().GetAnalysisProjects(analyses);
        for (CMElement* element : analyses) {
            auto* analysis = static_cast<CAnalysisProject*>(element);
            if (analysis->GetName() != sample::kResultsProjectName || !analysis->GetInputEnergyFolder())
                continue;
            const auto* energies =
                dynamic_cast<const CZuRpmFunc*>(analysis->GetInputEnergyFolder()->FindRpmItem(sample::kExcited));
            const int r = energies ? energies->FindRpmIndex(kRpm) : -1;
            return r >= 0 ? energies->DataValue(r, 0) : -1.0;
        }
        return -1.0;
    };
    const double analysedBefore = analysedEnergy();
    EXPECT_NEAR(analysedBefore, energyBefore, kClose * energyBefore) << "taken from the same map";

    ASSERT_NO_FATAL_FAILURE(recalibrate(sample::kSensorIds[0], "20"));
    {
        CSensorFrame* sensors = CSensorFrame::GetInstance();
        sensors->UpdateCommandUI();
        QAction* copy = sensors->Action(ID_SENSOR_PUSH);
        ASSERT_TRUE(copy && copy->isEnabled());
        CScriptedPrompts prompts;
        prompts.Answer(IDYES).Answer(IDOK);
        copy->trigger();
        ASSERT_EQ(prompts.Count(), 2u) << Shown(prompts);
        const PromptRecord question = prompts.Records().front();
        EXPECT_EQ(question.stringId, static_cast<uint32_t>(IDS_PUSH_QUESTION)) << Shown(prompts);
        for (const char* promise :
             {"rescaled", "recalculated", "saved", "calculated in the analysis projects are not recalculated"})
            EXPECT_NE(question.text.find(promise), std::string::npos) << question.text;
        EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_PUSH_DONE));
        EXPECT_EQ(prompts.Last().text, FormatString(IDS_PUSH_DONE, 1)) << "one data set was rescaled";
        EXPECT_FALSE(frame->GetDocument()->IsModified()) << "the project was saved";
    }

    // Local point 1 is ACC-1's: its samples are halved, and so is each of its levels (a band's or
    // an order's level is the root of the energy of its lines, linear in the samples). The roof's
    // map and order levels are the means over its two local points; its energy goes with the
    // square of its level.
    const auto expectTheNewCalibration = [&] {
        const SubsystemNumbers now = NumbersOf(*dataSet, sample::kExcited);
        ASSERT_EQ(now.map.size(), before.map.size());
        ASSERT_EQ(now.orders.size(), before.orders.size());
        for (size_t i = 0; i < before.map.size(); ++i) {
            ASSERT_NEAR(now.points[0][i], 0.5 * before.points[0][i], kClose * before.points[0][i]) << i;
            ASSERT_NEAR(now.points[1][i], before.points[1][i], kClose * before.points[1][i]) << i;
            const double expected = 0.5 * (0.5 * before.points[0][i] + before.points[1][i]);
            ASSERT_NEAR(now.map[i], expected, kClose * expected) << "band cell " << i;
        }
        for (size_t i = 0; i < before.orders.size(); ++i) {
            const double expected = 0.5 * (0.5 * before.orderPoints[0][i] + before.orderPoints[1][i]);
            ASSERT_NEAR(now.orders[i], expected, kClose * expected + 1e-30) << "order cell " << i;
        }
        const double old = before.map[row * bands];
        const double cell = 0.5 * (0.5 * before.points[0][row * bands] + before.points[1][row * bands]);
        EXPECT_NEAR(now.map[row * bands], cell, kClose * cell);
        const double energy = energyBefore * (cell / old) * (cell / old);
        EXPECT_NEAR(BusEnergy(sample::kExcited), energy, kClose * energy);
        // The window's level in dB moves by what the level did.
        const QString shown = ShownLevel(sample::kExcited);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_NEAR(shown.toDouble() - shownBefore, 20.0 * std::log10(cell / old), 0.006) << shown.toStdString();
        const std::vector<double> samples = ExportedSamples(rawBefore[0]);
        const std::vector<double> halved = ExportedSamples(busExport(0));
        ASSERT_EQ(halved.size(), samples.size());
        ASSERT_FALSE(samples.empty());
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_NEAR(halved[i], 0.5 * samples[i], 1e-6 * std::abs(samples[i])) << "sample " << i;
        EXPECT_EQ(busExport(1), rawBefore[1]) << "local point 2 is ACC-2's, as it was";
    };
    {
        SCOPED_TRACE("after the copy");
        expectTheNewCalibration();
        EXPECT_EQ(analysedEnergy(), analysedBefore) << "as the question says";
    }
    {
        SCOPED_TRACE("a recalculation with the options unchanged");
        road::Select(*frame, daqIndex, daq);
        CScriptedPrompts prompts;
        prompts.responder = [](const PromptRecord& asked) {
            PromptAnswer answer;
            answer.result = asked.stringId == IDS_RECALC_AFTER_OPTIONS ? IDNO : IDOK;
            return answer;
        };
        CScriptedDialogs dialogs;
        dialogs.PressOK();
        ASSERT_TRUE(Click(*frame, CFrameCommands::ID_DAQ_CALC_OPTIONS_RECALC));
        ASSERT_FALSE(prompts.Records().empty());
        EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_RECALC_NOTHING)) << Shown(prompts);
        for (const PromptRecord& r : prompts.Records())
            EXPECT_NE(r.stringId, static_cast<uint32_t>(IDS_CALCULATION_FINISHED));
        expectTheNewCalibration();
    }

    // ACC-2 changed and not copied; the project closed with No at the save question.
    ASSERT_NO_FATAL_FAILURE(recalibrate(sample::kSensorIds[1], "40"));
    {
        CScriptedPrompts prompts;
        prompts.responder = [](const PromptRecord& asked) {
            PromptAnswer answer;
            answer.result = asked.stringId == IDS_SAVE_PROJECT_CHANGES ? IDNO : IDOK;
            return answer;
        };
        ASSERT_TRUE(Click(*frame, ID_FILE_CLOSE));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(prompts.Records().empty());
        EXPECT_EQ(prompts.Records().front().stringId, static_cast<uint32_t>(IDS_SAVE_PROJECT_CHANGES))
            << Shown(prompts);
        ASSERT_EQ(frame->GetDocument(), nullptr);
    }
    ASSERT_NO_FATAL_FAILURE(open());
    {
        SCOPED_TRACE("after No and opening again");
        CSensorProject* catalogue = frame->GetDocument()->GetTALVOProject().GetSensorProject();
        const std::map<std::string, float> agreed = {{sample::kSensorIds[0], 20.0f}, {sample::kSensorIds[1], 10.0f}};
        for (const auto& [id, sensitivity] : agreed) {
            ASSERT_NE(catalogue->FindSensor(id), nullptr);
            EXPECT_FLOAT_EQ(catalogue->FindSensor(id)->GetChannelInfo().Sensitivity, sensitivity) << id;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectEveryStoredCopyCarries(*dataSet, agreed));
        expectTheNewCalibration();
    }
}

using road::HiddenBelow;

// On a copy of the sample, ACC-1 recalibrated from 10 to 20 and Sensors > Copy into Measured Data,
// Yes. The disk is taken at three moments of the copy as a kill there leaves it: with the previous
// measurement file kept aside (the file not yet replaced), with the new measurement file written
// and the project file still the old one, and with the project saved but what the copy kept still
// there, and with those removed but not the journal that names them. Each is opened with
// File > Open: the first two are taken back (the catalogue, the
// project's channel records and both records of the measurement file say 10, and the maps are the
// sample's own), the last two are finished (all say 20, and the maps are those of the completed copy:
// local point 1's levels halved). The user is told which, and nothing the copy kept is left. The
// disk is also taken before every rename that puts a file the copy wrote in place (the journal's
// versions, the new measurement file, its rewrite, the project file), as a kill leaves it: each
// is taken back while the project file is the old one and finished once it is the new one, and
// what the killed writer was writing is gone after the open as well. The
// completed copy itself writes into the measurement file the maps of its recalculation.
TEST_F(MeasuredEnergyRoad, ACopyKilledPartWayIsFinishedOrTakenBackWhenTheProjectIsOpened)
{
    const fs::path root = fs::path(dir.path().toStdString());
    const fs::path folder = root / "car";
    ASSERT_TRUE(road::CopyBuiltSample(folder));
    const std::string name = "sample.orv";
    ASSERT_NO_FATAL_FAILURE(OpenProject((folder / name).string()));
    const SubsystemNumbers before = NumbersOf(*dataSet, sample::kExcited);
    ASSERT_FALSE(before.map.empty());
    ASSERT_FALSE(before.orders.empty());
    ASSERT_FALSE(before.orderPoints[0].empty());

    ASSERT_NO_FATAL_FAILURE(Recalibrate(sample::kSensorIds[0], "20"));
    struct Step
    {
        std::string name;
        bool finished; // the project file was saved
        bool journal;  // the copy's journal was on the disk
    };
    std::vector<Step> steps = {
        {"kept", false, true}, {"written", false, true}, {"saved", true, true}, {"cleaned", true, true}};
    CDaqCopyJournal::SetStepHook([&](const std::string& step) {
        const fs::path taken = root / step;
        if (!fs::exists(taken))
            fs::copy(folder, taken, fs::copy_options::recursive);
        if (step == "written" && !fs::exists(root / "alone"))
            fs::copy(folder, root / "alone", fs::copy_options::recursive);
    });
    const std::string projectFile = (folder / name).string();
    bool projectSaved = false;
    CAtomicFile::SetTestHook([&](CAtomicFile::Moment moment, const std::string& file) {
        if (moment != CAtomicFile::Moment::Rename)
            return 0;
        const std::string step = "rename" + std::to_string(steps.size()) + "-" + fs::path(file).filename().string();
        fs::copy(folder, root / step, fs::copy_options::recursive);
        steps.push_back({step, projectSaved, fs::exists(CDaqCopyJournal::PathOf(projectFile))});
        if (file == projectFile)
            projectSaved = true;
        return 0;
    });
    {
        CSensorFrame* sensors = CSensorFrame::GetInstance();
        sensors->UpdateCommandUI();
        CScriptedPrompts prompts;
        prompts.Answer(IDYES).Answer(IDOK);
        sensors->Action(ID_SENSOR_PUSH)->trigger();
        EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_PUSH_DONE)) << Shown(prompts);
    }
    CDaqCopyJournal::SetStepHook({});
    CAtomicFile::SetTestHook({});
    ASSERT_TRUE(projectSaved);
    ASSERT_GT(steps.size(), 8u) << "the four steps and the renames";
    for (const Step& step : steps)
        ASSERT_TRUE(fs::exists(root / step.name / name)) << step.name;
    EXPECT_EQ(HiddenBelow(folder), std::vector<std::string>()) << "the completed copy leaves nothing behind";
    const SubsystemNumbers after = NumbersOf(*dataSet, sample::kExcited);
    ASSERT_EQ(after.points[0].size(), before.points[0].size());
    for (size_t i = 0; i < before.points[0].size(); ++i)
        ASSERT_NEAR(after.points[0][i], 0.5 * before.points[0][i], 1e-6 * before.points[0][i]) << i;
    {
        SCOPED_TRACE("the data set record the measurement file holds");
        CDAQIO reader(dataSet);
        std::unique_ptr<CExpProject> file = reader.LoadOne(dataSet);
        ASSERT_NE(file, nullptr);
        std::vector<std::unique_ptr<CObject>> read = reader.ReleaseRead();
        file.reset();
        ASSERT_EQ(read.size(), 1u);
        const auto* record = dynamic_cast<CDAQExperiment*>(read.front().get());
        ASSERT_NE(record, nullptr);
        const SubsystemNumbers held = NumbersOf(*record, sample::kExcited);
        EXPECT_EQ(held.map, after.map);
        EXPECT_EQ(held.points[0], after.points[0]);
        EXPECT_EQ(held.orders, after.orders);
    }

    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const bool finished = step.finished;
        road::AsAKillLeavesIt(root / step.name);
        std::vector<PromptRecord> said;
        ASSERT_NO_FATAL_FAILURE(OpenProject((root / step.name / name).string(), &said));
        if (!step.journal) {
            // Killed before the copy named anything: nothing was replaced, and nothing is said.
            EXPECT_EQ(said.size(), 0u) << Shown(said);
        } else {
            ASSERT_EQ(said.size(), 1u) << Shown(said);
            EXPECT_EQ(said.front().stringId,
                      static_cast<uint32_t>(finished ? IDS_PUSH_RESUMED_DONE : IDS_PUSH_RESUMED_UNDONE));
        }
        const float agreed = finished ? 20.0f : 10.0f;
        CSensor* sensor = frame->GetDocument()->GetTALVOProject().GetSensorProject()->FindSensor(sample::kSensorIds[0]);
        ASSERT_NE(sensor, nullptr);
        EXPECT_FLOAT_EQ(sensor->GetChannelInfo().Sensitivity, agreed);
        ASSERT_NO_FATAL_FAILURE(ExpectEveryStoredCopyCarries(*dataSet, {{sample::kSensorIds[0], agreed}}));
        // The project's maps and the order data its measurement file's samples give.
        const SubsystemNumbers now = NumbersOf(*dataSet, sample::kExcited);
        const SubsystemNumbers& expected = finished ? after : before;
        EXPECT_EQ(now.map, expected.map);
        EXPECT_EQ(now.points[0], expected.points[0]);
        EXPECT_EQ(now.orders, expected.orders);
        EXPECT_EQ(now.orderPoints[0], expected.orderPoints[0]);
        EXPECT_EQ(HiddenBelow(root / step.name), std::vector<std::string>());
    }

    // The new measurement file beside the old project without what the copy kept: the file was
    // rescaled where this project never heard of it (by another project sharing its folder, say).
    // Opening says nothing; a recalculation with another time window takes nothing from the file,
    // says so naming the file and the channel, and the maps stay the project's.
    const fs::path alone = root / "alone" / name;
    ASSERT_TRUE(fs::remove(CDaqCopyJournal::PathOf(alone.string())));
    {
        std::vector<PromptRecord> said;
        ASSERT_NO_FATAL_FAILURE(OpenProject(alone.string(), &said));
        EXPECT_TRUE(said.empty());
    }
    road::Select(*frame, daqIndex, daq);
    {
        const int window = daq->GetCalcOptions()->GetWindowType();
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDOK);
        CScriptedDialogs dialogs;
        dialogs.Then(OtherTimeWindow(window));
        ASSERT_TRUE(Click(*frame, CFrameCommands::ID_DAQ_CALC_OPTIONS_RECALC));
        ASSERT_FALSE(prompts.Records().empty());
        const PromptRecord shown = prompts.Last();
        EXPECT_EQ(shown.stringId, static_cast<uint32_t>(IDS_RECALC_ERRORS)) << Shown(prompts);
        for (const std::string& named : {CDAQIO::GetDaqFileName(dataSet), std::string(sample::kSensorIds[0])})
            EXPECT_NE(shown.text.find(named), std::string::npos) << shown.text;
        for (const PromptRecord& r : prompts.Records())
            EXPECT_NE(r.stringId, static_cast<uint32_t>(IDS_CALCULATION_FINISHED));
    }
    const SubsystemNumbers kept = NumbersOf(*dataSet, sample::kExcited);
    EXPECT_EQ(kept.map, before.map);
    EXPECT_EQ(kept.orders, before.orders);
}

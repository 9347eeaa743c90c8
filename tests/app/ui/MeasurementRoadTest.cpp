// The measurement road walked as a new user walks it, from an empty main frame: a new project, the
// sensor catalogue and the channel assignment of the simulated units imported, a DAQ project with
// the units connected, the channels found by the measurement by subsystem, a run-up measured in the
// measurement window with its monitor and progress, the measurement file saved and the DAQ project
// filled, and the measured data opened again from the project tree and from data management.
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QAbstractItemView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QAction>
#include <QComboBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../../experiments/ui/SimUnits.h"
#include "SampleProject.h"
#include "acquisition/BlixChDB.h"
#include "acquisition/DAQ.h"
#include "acquisition/DAQIO.h"
#include "acquisition/MultiQMXInterface.h"
#include "acquisition/ui/DlgDaqDataManagement.h"
#include "acquisition/ui/DlgDaqDataCheck.h"
#include "acquisition/ui/DlgRealTimeMonitor.h"
#include "acquisition/ui/FormProgress.h"
#include "app/DAQExperiment.h"
#include "app/DaqProject.h"
#include "app/FrameCommands.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOExp.h"
#include "app/TALVOProject.h"
#include "experiments/ui/DaqProjectCommands.h"
#include "app/ui/DockTreeWnd.h"
#include "app/ui/MTreeCtrlEx.h"
#include "platform/ui/ProjectTreeModel.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "support/WidgetShot.h"
#include "experiments/Excitation.h"
#include "experiments/ExpData.h"
#include "experiments/ExpDataSet.h"
#include "experiments/ExpProject.h"
#include "experiments/SensorBundle.h"
#include "experiments/SensorProject.h"
#include "experiments/ui/DlgExpProperty2.h"
#include "experiments/ui/ExpDataView.h"
#include "experiments/ui/ExpDoc.h"
#include "experiments/ui/ExpFrame.h"
#include "experiments/ui/ExpTreeView.h"
#include "experiments/ui/SensorCommands.h"
#include "experiments/ui/SensorFrame.h"
#include "calculation/ui/DlgSelectSubsystem.h"
#include "app/ui/MainFrame.h"
#include "platform/ui/ZuChart.h"
#include "spectral/ZuRpmFunc.h"
#include "platform/win/ZuRegOptions.h"
#include "support/MeasuredRuns.h"
#include "support/RoadSteps.h"
#include "wiring/WindowServices.h"

namespace {
namespace fs = std::filesystem;
using road::Click;
using road::DialogsShown;
using road::Shown;

constexpr int ID_DAQ_DATA_MANAGEMENT = 1091;

// The functions a run-up's data set holds after its calculation with order tracking on.
std::vector<std::string> MeasuredFunctionNames()
{
    std::vector<std::string> names;
    for (const char* subsystem : {sample::kExcited, sample::kResponse}) {
        names.push_back(subsystem);
        names.push_back(FormatString(IDS_CHANNEL_LEVELS, subsystem));
        names.push_back(FormatString(IDS_ORDER_LEVELS, subsystem));
    }
    return names;
}

std::string ChildNames(const CMElement& element)
{
    std::string text;
    for (int i = 0; i < element.GetChildCount(); ++i)
        text += "[" + element.GetChild(i)->GetName() + "]";
    return text;
}

// The largest number a table of the window shows outside its RPM, band and order headings.
double LargestShown(QWidget* window)
{
    double largest = 0.0;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        for (int c = 0; model && c < model->columnCount(); ++c) {
            const QString header = model->headerData(c, Qt::Horizontal).toString();
            if (header.startsWith(QStringLiteral("RPM")) || header.startsWith(QStringLiteral("Band")))
                continue;
            for (int r = 0; r < model->rowCount(); ++r) {
                bool number = false;
                const double v = model->data(model->index(r, c)).toString().toDouble(&number);
                if (number)
                    largest = std::max(largest, std::fabs(v));
            }
        }
    }
    return largest;
}
} // namespace

TEST(MeasurementRoad, NewProjectChannelsRunUpSavedAndOpenedAgain)
{
    const fs::path built = fs::path(ORVEX_BINARY_DIR) / "samples";
    if (!fs::exists(built / sample::kChannelFile) || !fs::exists(built / sample::kSensorFile))
        GTEST_SKIP() << "no sample files were built";
    road::StartProgram();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CMainFrame frame;
    road::ShowFrame(frame);
    road::NewProjectFromSample(frame, dir.path(), QStringLiteral("MeasuredCar"));
    ASSERT_NE(frame.GetDocument(), nullptr);
    CTALVOProject& container = frame.GetDocument()->GetTALVOProject();

    // A new user's program has no unit connected yet (an earlier test may have left some); the
    // connection dialog finds the simulated system, units 00001-00008 on one address.
    road::PlaceSimulatedUnits();
    struct Disconnect
    {
        ~Disconnect() { CSimUnits::DisconnectProgramUnits(); }
    } disconnect;

    // View > Sensors, then the sensor window's import: the catalogue the channels name.
    ASSERT_NO_FATAL_FAILURE(road::ImportSensorList(frame, built / sample::kSensorFile));
    EXPECT_NE(container.GetSensorProject()->FindSensor(sample::kMicrophoneId), nullptr);

    // Project > New DAQ project, measured here: the units connected, the settings confirmed.
    int daqIndex = -1;
    CDaqProject* daq = road::NewMeasuredDaqProject(frame, daqIndex);
    ASSERT_NE(daq, nullptr);

    // Project > Acquisition unit channels: the assignment of the units the connection reported.
    ASSERT_NO_FATAL_FAILURE(road::ImportUnitChannels(frame, built / sample::kChannelFile));
    EXPECT_EQ(container.GetBlixChDB()->GetItemList()->GetSize(), 3);

    // View > Target and sources: the cabin is the target, the roof feeds it; the target is the
    // reference of every measurement.
    ASSERT_NO_FATAL_FAILURE(road::SetTargetAndSource(frame, sample::kResponse, sample::kExcited));

    // Order tracking is on, as for an engineer who analyses orders: the run gets maps over order.
    CZuRegOptions options(GetOptionsKeyPath().c_str());
    ASSERT_TRUE(options.Open());
    ASSERT_TRUE(options.SetDWORD(LoadString(IDS_OPT_ORDER_TRACKING).c_str(), 1));

    // The measurement window runs on units whose time the test moves on.
    CSimUnits units(1);
    CExpFrame* measuring = nullptr;
    road::MeasureOn(frame, units.Daq(), measuring);

    // View > Measurement by subsystem over the DAQ project: the channels of both subsystems found.
    road::Select(frame, daqIndex, daq);
    {
        CScriptedPrompts prompts;
        CScriptedDialogs dialogs;
        dialogs.PressCancel(); // the units are not initialised again
        ASSERT_TRUE(Click(frame, CDaqProjectCommands::ID_MEASURE_BY_SUBSYSTEM));
        CDlgExpProperty2* dialog = CDlgExpProperty2::GetInstance(&frame);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(prompts.Count(), 0u) << "no search report: " << Shown(prompts);
        ASSERT_EQ(dialog->List()->rowCount(), 2);
        for (int row = 0; row < 2; ++row)
            EXPECT_GT(dialog->List()->item(row, 2)->text().toInt(), 0) << "channels of row " << row;
        dialog->Data().target->noPictureCheck = 1;
        dialog->PressOK();
        EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
        EXPECT_EQ(dialogs.Unexpected(), 0u) << DialogsShown(dialogs);
    }
    ASSERT_NE(measuring, nullptr) << "the measurement window opened";
    CExpDoc* doc = measuring->GetDocument();
    ASSERT_NE(doc->GetProject(), nullptr);

    // The run-up: the monitor from the window's menu, then Start Measurement. The sampling window
    // waits with the units armed; nothing is sampled until the user presses its Start.
    ASSERT_TRUE(measuring->OnCommand(CExpTreeView::ID_REAL_TIME_MONITOR));
    CDlgRealTimeMonitor* monitor = CDlgRealTimeMonitor::GetInstance();
    ASSERT_NE(monitor, nullptr);
    {
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDOK);
        // Start is there at once; the window says "<< Start >>" when its poll finds every unit ready.
        QPointer<CFormProgress> form = road::StartMeasurement(*measuring, units);
        ASSERT_FALSE(form.isNull());
        units.AdvanceUs(3000000);
        QTest::qWait(0);
        EXPECT_EQ(units.Daq()->GetLiveSampleCount(), 0) << "sampled before Start";
        EXPECT_TRUE(doc->IsRunActive());
        EXPECT_FALSE(form->StopButton()->isEnabled());
        EXPECT_EQ(form->TimeText(), "Sampling Time: 0.0 sec");
        EXPECT_EQ(form->StatusText(), "<< Start >>");

        QTest::mouseClick(form->StartButton(), Qt::LeftButton);
        EXPECT_TRUE(form->StopButton()->isEnabled()) << "Stop during the run";
        EXPECT_FALSE(form->StartButton()->isEnabled());
        // The sampling time counts, the bar and the monitor's engine speed follow the run.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                units.AdvanceClocksUs(20000);
                const QCPGraph* rpm = monitor->Chart()->Curve(0);
                return form && form->TimeText() != "Sampling Time: 0.0 sec" && form->ProgressBar()->value() > 100 &&
                       rpm && rpm->dataCount() > 3;
            },
            10000))
            << (form ? form->TimeText() + " " + std::to_string(form->ProgressBar()->value()) : std::string("no form"))
            << " curve points " << (monitor->Chart()->Curve(0) ? monitor->Chart()->Curve(0)->dataCount() : -1)
            << " live " << units.Daq()->GetLiveSampleCount();
        road::GrabResult(*form, "measurement-sampling");
        road::GrabResult(*monitor, "measurement-monitor");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                units.AdvanceUs(20000);
                return !doc->IsRunActive();
            },
            20000));
        EXPECT_EQ(form, nullptr) << "the sampling window goes with the data";
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    }
    EXPECT_FALSE(doc->IsModified()) << "saved";
    // The monitor drew the run-up: its engine speed rose over the run.
    const QCPGraph* rpm = monitor->Chart()->Curve(0);
    ASSERT_NE(rpm, nullptr);
    EXPECT_GT((rpm->data()->constEnd() - 1)->value, rpm->data()->constBegin()->value + 1000.0);
    // The first measurement with the project's gains clips; the data check says what to do.
    {
        CDlgDaqDataCheck* check = CDlgDaqDataCheck::GetInstance();
        ASSERT_NE(check, nullptr) << "the data check follows the run";
        EXPECT_TRUE(check->Advice()->isVisible());
        EXPECT_NE(check->Advice()->text().indexOf(QStringLiteral("Run Gain Setting")), -1)
            << check->Advice()->text().toStdString();
        EXPECT_EQ(GrabAndCheckLayout(*check, QStringLiteral("roads"), QStringLiteral("measurement-data-check"))
                      .join(QLatin1Char('\n'))
                      .toStdString(),
                  "");
    }
    CDlgDaqDataCheck::DestroyInstance();
    CDlgRealTimeMonitor::DestroyInstance();

    // The DAQ project holds the experiment, its data set has its measurement file.
    CTALVOExp* experiment = road::FirstChild<CTALVOExp>(*daq);
    ASSERT_NE(experiment, nullptr);
    CDAQExperiment* dataSet = road::FirstChild<CDAQExperiment>(*experiment);
    ASSERT_NE(dataSet, nullptr);
    const std::string file = CDAQIO::GetDaqFilePath(dataSet);
    EXPECT_TRUE(fs::exists(file)) << file;
    GetTALVOApp().SetDAQSystemViewOpener([&](int checkUnsaved) { return frame.OpenDAQSystemView(checkUnsaved); });
    const size_t before = CExpFrame::OpenFrames().size();

    // Double-click on the experiment in the tree: its stored data in a measurement window.
    road::Select(frame, daqIndex, experiment);
    {
        // The picker of the experiment's map beside the stored data: this road looks at the data.
        CScriptedDialogs picker;
        picker.PressCancel();
        ASSERT_TRUE(Click(frame, ID_OPEN_SELECTION));
    }
    ASSERT_EQ(CExpFrame::OpenFrames().size(), before + 1);
    CExpFrame* stored = CExpFrame::OpenFrames().back();
    EXPECT_EQ(stored->GetDocument()->GetSavedFlag(), 1) << "stored data";

    // Project > Measured data management over the experiment: open measured data (3027).
    ASSERT_TRUE(Click(frame, ID_DAQ_DATA_MANAGEMENT));
    CDlgDaqDataManagement* management = CDlgDaqDataManagement::GetInstance();
    ASSERT_NE(management, nullptr);
    ASSERT_GE(management->List()->rowCount(), 1);
    management->SelectRow(0);
    ASSERT_TRUE(management->OnCommand(CDlgDaqDataManagement::ID_OPEN_DATA));
    EXPECT_EQ(CExpFrame::OpenFrames().size(), before + 2);
    CDlgDaqDataManagement::DestroyInstance();

    // The roof's first channel in the window opened last: what the units measured, drawn.
    CExpFrame* shown = CExpFrame::OpenFrames().back();
    CExpProject* measured = shown->GetDocument()->GetProject();
    ASSERT_NE(measured, nullptr);
    CExcitation* roof = measured->FindExcitation(sample::kExcited);
    ASSERT_NE(roof, nullptr);
    ASSERT_GE(roof->GetChildCount(), 1);
    auto* set = ElementCast<CExpDataSet>(roof->GetChild(0));
    ASSERT_NE(set, nullptr);
    CExpData* first = set->FindByLocalPoint(0);
    ASSERT_NE(first, nullptr);
    ASSERT_GT(first->GetSampleCount(), 0);
    float peak = 0.0f;
    for (float v : first->GetSamples())
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.0f);
    shown->TreeView()->SelectElement(first);
    shown->GetDocument()->UpdateAllViews(shown->TreeView(), CExpDoc::kHintSelect, first);
    EXPECT_TRUE(shown->DataView()->HasChart());
    if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(shown->parentWidget()))
        sub->showMaximized();
    road::GrabResult(frame, "measurement-road");
    // With the measurement's windows open, the language changes through the menu and back.
    EXPECT_EQ(road::SwitchLanguageThroughTheMenu(frame, "measurement-road").join(QLatin1Char('\n')).toStdString(), "");
    CFormProgress::DestroyInstance();
    GetTALVOApp().SetDAQSystemViewOpener({});

    // The run's data set holds what the calculation makes of it.
    for (const std::string& name : MeasuredFunctionNames())
        EXPECT_NE(dataSet->FindOneChild(name), nullptr) << name << " in " << ChildNames(*dataSet);

    // The measurement windows closed as a user closes them: the measuring one asks whether to
    // measure on (No) and then offers the comparison of the data, closed unused.
    {
        const std::vector<PromptRecord> asked = road::CloseMeasurementWindows();
        EXPECT_LE(asked.size(), 1u) << Shown(asked);
    }
    EXPECT_TRUE(CExpFrame::OpenFrames().empty());
    EXPECT_EQ(dataSet->GetUseFlag(), 1) << "measured data are used";

    // File > Save, then File > Open of the same file.
    {
        CScriptedPrompts prompts;
        prompts.ChooseFile((fs::path(dir.path().toStdString()) / "MeasuredCar.orv").string());
        ASSERT_TRUE(Click(frame, ID_SAVE_PROJECT));
        ASSERT_FALSE(frame.GetDocument()->IsModified()) << Shown(prompts);
    }
    const std::string saved = frame.GetDocument()->GetPathName();
    ASSERT_FALSE(saved.empty());
    ASSERT_NO_FATAL_FAILURE(road::OpenProjectFile(frame, saved));
    ASSERT_NO_FATAL_FAILURE(road::FirstMeasuredRun(frame, daq, daqIndex, experiment, dataSet));

    // In the project window below the data set: the maps over RPM and over order and the channel
    // levels; each opens in its window, which shows the measured levels.
    frame.TreeWindow()->SetActiveIndex(daqIndex);
    CMTreeCtrlEx* tree = frame.TreeWindow()->GetActiveTree();
    ASSERT_NE(tree, nullptr);
    const std::vector<std::string> names = MeasuredFunctionNames();
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        CMElement* function = dataSet->FindOneChild(names[i]);
        ASSERT_NE(function, nullptr) << ChildNames(*dataSet);
        ASSERT_TRUE(tree->Model()->IndexOf(function).isValid()) << "in the tree";
        road::Select(frame, daqIndex, function);
        ASSERT_TRUE(Click(frame, ID_OPEN_SELECTION));
        QMdiSubWindow* window = frame.MdiArea()->activeSubWindow();
        ASSERT_NE(window, nullptr);
        window->resize(900, 600);
        QCoreApplication::processEvents();
        const double shown = LargestShown(window->widget());
        EXPECT_GT(shown, 0.0) << "values in the window";
        const std::string grab = "measured-" + std::to_string(i);
        road::GrabResult(*window, grab.c_str());
    }
    frame.MdiArea()->tileSubWindows();
    QCoreApplication::processEvents();
    road::GrabResult(frame, "measured-maps");
    EXPECT_EQ(road::SwitchLanguageThroughTheMenu(frame, "measured-maps").join(QLatin1Char('\n')).toStdString(), "");

    // Calculation Options and Recalculation... with the dialog's defaults: a data set without its
    // maps gets them again; one whose measurement file is gone says why it has none.
    ASSERT_TRUE(dataSet->FindRpmFuncOfFirstName());
    frame.MdiArea()->closeAllSubWindows();
    dataSet->DeleteChild(dataSet->FindRpmFuncOfFirstName(), 1);
    road::Select(frame, daqIndex, daq);
    {
        CScriptedPrompts prompts;
        CScriptedDialogs dialogs;
        dialogs.PressOK();
        ASSERT_TRUE(Click(frame, CFrameCommands::ID_DAQ_CALC_OPTIONS_RECALC));
        EXPECT_EQ(dialogs.Unexpected(), 0u) << DialogsShown(dialogs);
        ASSERT_FALSE(prompts.Records().empty());
        EXPECT_EQ(prompts.Last().stringId, IDS_CALCULATION_FINISHED) << Shown(prompts);
    }
    EXPECT_NE(dataSet->FindRpmFuncOfFirstName(), nullptr) << "calculated again";
    dataSet->DeleteChild(dataSet->FindRpmFuncOfFirstName(), 1);
    const std::string measurementFile = CDAQIO::GetDaqFilePath(dataSet);
    ASSERT_TRUE(fs::remove(measurementFile));
    {
        CScriptedPrompts prompts;
        CScriptedDialogs dialogs;
        dialogs.PressOK();
        ASSERT_TRUE(Click(frame, CFrameCommands::ID_DAQ_CALC_OPTIONS_RECALC));
        ASSERT_FALSE(prompts.Records().empty());
        EXPECT_EQ(prompts.Last().stringId, IDS_RECALC_ERRORS);
        EXPECT_NE(prompts.Last().text.find(CDAQIO::GetDaqFileName(dataSet)), std::string::npos) << Shown(prompts);
    }
    options.DeleteValue(LoadString(IDS_OPT_ORDER_TRACKING).c_str());
}

namespace {
// The start of the measurement road on the simulated units, as a new user walks it: File > New
// from the sample files, the target (the cabin, fed by the roof), Project > New DAQ Project...
// measured here with the units connected; the sensor list and the channel assignment are imported
// when imported says so, else left for later.
struct CMeasuredRoad
{
    QTemporaryDir dir;
    fs::path built = fs::path(ORVEX_BINARY_DIR) / "samples";
    CMainFrame frame;
    CTALVOProject* container = nullptr;
    CDaqProject* daq = nullptr;
    int daqIndex = -1;

    bool HasSamples() const
    {
        return fs::exists(built / sample::kChannelFile) && fs::exists(built / sample::kSensorFile);
    }
    void Begin(bool imported)
    {
        road::StartProgram();
        ASSERT_TRUE(dir.isValid());
        road::ShowFrame(frame);
        ASSERT_NO_FATAL_FAILURE(road::NewProjectFromSample(frame, dir.path(), QStringLiteral("RoadCar")));
        container = &frame.GetDocument()->GetTALVOProject();
        road::PlaceSimulatedUnits();
        ASSERT_NO_FATAL_FAILURE(road::SetTargetAndSource(frame, sample::kResponse, sample::kExcited));
        daq = road::NewMeasuredDaqProject(frame, daqIndex);
        ASSERT_NE(daq, nullptr);
        if (imported) {
            ASSERT_NO_FATAL_FAILURE(Import());
        }
    }
    // View > Sensors, Import Sensor List...; Project > Acquisition Unit Channels: the sample's files.
    void Import()
    {
        ASSERT_NO_FATAL_FAILURE(road::ImportSensorList(frame, built / sample::kSensorFile));
        ASSERT_NE(container->GetSensorProject()->FindSensor(sample::kMicrophoneId), nullptr);
        ASSERT_NO_FATAL_FAILURE(road::ImportUnitChannels(frame, built / sample::kChannelFile));
        road::Select(frame, daqIndex, daq);
    }
    // View > Measurement by Subsystem...; the units' initialisation asked about first when asked.
    CDlgExpProperty2* OpenMeasureBySubsystem(bool initialiseAsked)
    {
        CScriptedDialogs dialogs;
        if (initialiseAsked)
            dialogs.PressOK();
        road::Select(frame, daqIndex, daq);
        EXPECT_TRUE(Click(frame, CDaqProjectCommands::ID_MEASURE_BY_SUBSYSTEM));
        EXPECT_EQ(dialogs.Unexpected(), 0u) << DialogsShown(dialogs);
        EXPECT_EQ(dialogs.Pending(), 0u) << "the units' initialisation is asked only on the first opening";
        CDlgExpProperty2* dialog = CDlgExpProperty2::GetInstance(&frame);
        EXPECT_TRUE(dialog && dialog->isVisible());
        return dialog;
    }
    static std::vector<std::string> Rows(const CDlgExpProperty2& dialog)
    {
        std::vector<std::string> rows;
        for (int r = 0; r < dialog.List()->rowCount(); ++r)
            rows.push_back(dialog.List()->item(r, 0)->text().toStdString() + " " +
                           dialog.List()->item(r, 2)->text().toStdString());
        return rows;
    }
    // The records of the measurement below the DAQ project, as the project window lists them.
    std::vector<std::string> Records() { return road::RecordNames(frame, daqIndex, daq); }
    ~CMeasuredRoad()
    {
        if (CDlgExpProperty2* dialog = CDlgExpProperty2::GetInstance(&frame))
            delete dialog;
        CFormProgress::DestroyInstance();
        GetTALVOApp().SetDAQSystemViewOpener({});
        CSimUnits::DisconnectProgramUnits();
    }
};
} // namespace

// Measurement by Subsystem set up before the sensors and the channels are there, and cancelled;
// opened again once they are imported, it shows the project as it is now: the cabin with its
// microphone, the roof with its two accelerometers. Adding the roof again and OK measures both,
// without a word about a missing group.
TEST(MeasurementRoad, MeasurementBySubsystemOpenedAgainShowsTheProjectAsItIsNow)
{
    CMeasuredRoad road;
    if (!road.HasSamples())
        GTEST_SKIP() << "no sample files were built";
    ASSERT_NO_FATAL_FAILURE(road.Begin(false));
    CScriptedPrompts prompts;
    CDlgExpProperty2* dialog = road.OpenMeasureBySubsystem(true);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(CMeasuredRoad::Rows(*dialog), (std::vector<std::string>{std::string(sample::kResponse) + " 0"}));
    QTest::keyClick(dialog, Qt::Key_Escape); // Cancel
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);

    ASSERT_NO_FATAL_FAILURE(road.Import());
    ASSERT_EQ(road.OpenMeasureBySubsystem(false), dialog);
    const std::vector<std::string> now{std::string(sample::kResponse) + " 1", std::string(sample::kExcited) + " 2"};
    EXPECT_EQ(CMeasuredRoad::Rows(*dialog), now);

    // Add... the roof with the picker, then OK: the measurement window opens over both.
    CSimUnits units(1);
    CExpFrame* measuring = nullptr;
    road::MeasureOn(road.frame, units.Daq(), measuring);
    dialog->Button(CDlgExpProperty2::IDC_ADD)->click();
    ASSERT_NE(dialog->Picker(), nullptr);
    dialog->Picker()->Combo()->setCurrentText(QString::fromLatin1(sample::kExcited));
    dialog->Picker()->PressOK();
    QCoreApplication::processEvents();
    if (dialog->Picker())
        dialog->Picker()->PressCancel();
    EXPECT_EQ(CMeasuredRoad::Rows(*dialog), now);
    EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    road::GrabResult(*dialog, "measure-by-subsystem-again");
    QPointer<CDlgExpProperty2> alive(dialog);
    dialog->PressOK();
    EXPECT_EQ(prompts.Count(), 0u) << "no message: " << Shown(prompts);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "OK went on and the dialog is done";
    ASSERT_NE(measuring, nullptr) << "the measurement window opened";
    CExpProject* project = measuring->GetDocument()->GetProject();
    ASSERT_NE(project, nullptr);
    EXPECT_NE(project->FindExcitation(sample::kExcited), nullptr);
    EXPECT_EQ(road.Records().size(), 1u);
    measuring->GetDocument()->SetModifiedFlag(false);
    CScriptedDialogs comparison;
    comparison.PressCancel();
    prompts.Answer(IDNO);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(measuring->parentWidget()))
        sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Escape in the sampling window, and its close button on the next run, cancel the run as the
// window's Cancel does: the sampling window goes, the measurement window's Set Up Channels, Start
// Measurement and Gain Setting come back, and no empty record is left in the project window.
TEST(MeasurementRoad, EscapeOrTheCloseButtonInTheSamplingWindowCancelsTheRun)
{
    CMeasuredRoad road;
    if (!road.HasSamples())
        GTEST_SKIP() << "no sample files were built";
    ASSERT_NO_FATAL_FAILURE(road.Begin(true));
    CSimUnits units(1);
    CExpFrame* measuring = nullptr;
    road::MeasureOn(road.frame, units.Daq(), measuring);
    {
        CScriptedPrompts prompts;
        CDlgExpProperty2* dialog = road.OpenMeasureBySubsystem(true);
        ASSERT_NE(dialog, nullptr);
        dialog->PressOK();
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    }
    ASSERT_NE(measuring, nullptr) << "the measurement window opened";
    CExpDoc* doc = measuring->GetDocument();
    const std::vector<std::string> before = road.Records();
    const int buttons[] = {CExpTreeView::ID_SETUP_CHANNELS, CExpTreeView::ID_START_RUN, CExpTreeView::ID_GAIN_SETTING};
    // What the window's buttons show.
    const auto shown = [&](int id) { return measuring->Action(id) && measuring->Action(id)->isEnabled(); };
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "the close button");
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDOK);
        for (int id : buttons)
            ASSERT_TRUE(shown(id)) << id;
        QPointer<CFormProgress> form = road::StartMeasurement(*measuring, units);
        ASSERT_FALSE(form.isNull());
        for (int id : buttons)
            EXPECT_FALSE(shown(id)) << id << " during the run";
        if (escape)
            QTest::keyClick(form, Qt::Key_Escape);
        else
            form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull()) << "the sampling window went";
        EXPECT_FALSE(doc->IsRunActive());
        for (int id : buttons)
            EXPECT_TRUE(shown(id)) << id << " back";
        EXPECT_EQ(road.Records(), before) << "no empty record";
        // The units' time runs on: nothing the run left arrives.
        for (int i = 0; i < 10; ++i) {
            units.AdvanceUs(20000);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(road.Records(), before);
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    }
    road::GrabResult(road.frame, "measurement-run-cancelled");

    // The record the cancelled runs left is the next run's: measured, it holds its measurement file.
    {
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDOK);
        QPointer<CFormProgress> form = road::StartMeasurement(*measuring, units);
        ASSERT_FALSE(form.isNull());
        QTest::mouseClick(form->StartButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                units.AdvanceClocksUs(20000);
                return !doc->IsRunActive();
            },
            30000));
    }
    CDlgDaqDataCheck::DestroyInstance();
    EXPECT_EQ(road.Records(), before);
    CTALVOExp* experiment = road::FirstChild<CTALVOExp>(*road.daq);
    ASSERT_NE(experiment, nullptr);
    CDAQExperiment* record = road::FirstChild<CDAQExperiment>(*experiment);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(fs::exists(CDAQIO::GetDaqFilePath(record))) << "measured";
    for (int id : buttons)
        EXPECT_TRUE(shown(id)) << id << " after the run";
}

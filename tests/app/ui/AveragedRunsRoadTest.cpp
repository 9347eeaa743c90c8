// Two runs of the sample's experiment as a user makes them: the sample's run-up #01 and a second
// run #02 measured with View > Measurement by Subsystem... on the simulated units, whose ramp ends
// below the top RPMs #01 reached, so #02 has no level where #01 has one. The texts typed for the
// new run reach its data set and stay through the run, Save and reopening. Where one run has no
// level, every average and comparison of the runs takes the other alone: the bus's averaged energy
// is the energy of the bus's averaged map, and Compare shows no difference (and draws no point)
// against a run without a level.
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../experiments/ui/SimUnits.h"
#include "SampleProject.h"
#include "acquisition/ui/DlgDaqDataCheck.h"
#include "acquisition/ui/DlgDaqDataManagement.h"
#include "acquisition/ui/DlgExpDataComp.h"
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
#include "models/HSEAOptions.h"
#include "platform/win/StringIds.h"
#include "platform/win/ZuRegOptions.h"
#include "spectral/ZuRpmFunc.h"
#include "support/BusCalls.h"
#include "support/MeasuredRuns.h"
#include "support/RoadSteps.h"
#include "support/ServedOnBus.h"

namespace {
namespace fs = std::filesystem;
using road::Click;
using road::DialogsShown;
using road::Shown;

constexpr int ID_DAQ_DATA_MANAGEMENT = 1091;
const QString kConnection = QStringLiteral("averaged-runs-server");
using Texts = std::vector<std::string>;

// A cell of a run's map holds a level: a positive number.
bool Measured(double value)
{
    return value > 0.0 && std::isfinite(value);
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
        QString error;
        ASSERT_TRUE(served.Start(*frame, &error)) << error.toStdString();
        // Project > Acquisition Units...: the units of the sample's channel assignment connected.
        ASSERT_NO_FATAL_FAILURE(road::ConnectSimulatedUnits());
        ASSERT_NO_FATAL_FAILURE(Open());
    }
    void TearDown() override
    {
        if (frame) {
            if (CDlgExpProperty2* dialog = CDlgExpProperty2::GetInstance(frame.get()))
                delete dialog;
        }
        if (CDlgDaqDataManagement* management = CDlgDaqDataManagement::GetInstance())
            CDlgExpDataComp::DestroyInstance(management);
        CDlgDaqDataManagement::DestroyInstance();
        CDlgDaqDataCheck::DestroyInstance();
        CDlgRealTimeMonitor::DestroyInstance();
        CFormProgress::DestroyInstance();
        GetTALVOApp().SetDAQSystemViewOpener({});
        served.Stop();
        // Whatever a failed step left unsaved goes without a question.
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDNO);
        CScriptedDialogs dialogs; // and every dialog it would show is cancelled
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CSimUnits::DisconnectProgramUnits();
    }

    // File > Open of the sample's copy; its DAQ project and experiment EXP0-12.
    void Open()
    {
        ASSERT_NO_FATAL_FAILURE(road::OpenProjectFile(*frame, (root / "sample.orv").string()));
        CDAQExperiment* first = nullptr;
        ASSERT_NO_FATAL_FAILURE(road::FirstMeasuredRun(*frame, daq, daqIndex, experiment, first));
    }
    CDAQExperiment* Run(int serial) const { return experiment ? experiment->FindDataSetBySerial(serial) : nullptr; }

    // EXP0-12 selected, View > Measurement by Subsystem..., the four texts typed, OK: the
    // measurement window over the new run.
    void PrepareRun(const std::array<QString, 4>& texts)
    {
        measuring = nullptr;
        road::MeasureOn(*frame, units.Daq(), measuring);
        road::MeasureBySubsystem(*frame, daqIndex, experiment, [&](CDlgExpProperty2& dialog) {
            for (int i = 0; i < 4; ++i) {
                dialog.TextEdit(i)->setFocus();
                QTest::keyClicks(dialog.TextEdit(i), texts[static_cast<size_t>(i)]);
            }
        });
        ASSERT_NE(measuring, nullptr) << "the measurement window opened";
    }

    // Start Measurement, Start in the sampling window, the whole run, the data check closed: the
    // run is stored. Then File > Save Project.
    void MeasureAndSave()
    {
        ASSERT_NO_FATAL_FAILURE(road::MeasureTheRun(*measuring, units, 60000));
        ASSERT_FALSE(measuring->GetDocument()->IsModified()) << "the run is stored";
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
    ServedOnBus served{kConnection};
    CDaqProject* daq = nullptr;
    int daqIndex = -1;
    CTALVOExp* experiment = nullptr;
    CExpFrame* measuring = nullptr;
};
} // namespace

// Label Q0, Text 1 Q1, Text 2 Q2 and Note Q3 typed in Measurement by Subsystem: the new run's
// Properties in its measurement window show all four, and so does Measured Data Management's
// Properties of #02 after the run, File > Save Project, closing and opening the project again.
// Take Over in Measurement by Subsystem then brings all four back into its fields.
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
        prompts.responder = road::AnswerEvery(IDNO); // no further measurement when the window closes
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

    // Measurement by Subsystem again, Take Over..., Yes: the last run's four texts come back.
    road::Select(*frame, daqIndex, experiment);
    CScriptedPrompts prompts;
    prompts.Answer(IDYES);
    CScriptedDialogs dialogs;
    dialogs.PressCancel(); // the units are not initialised again
    ASSERT_TRUE(Click(*frame, CDaqProjectCommands::ID_MEASURE_BY_SUBSYSTEM));
    CDlgExpProperty2* dialog = CDlgExpProperty2::GetInstance(frame.get());
    ASSERT_NE(dialog, nullptr);
    dialog->Button(CDlgExpProperty2::IDC_COPY)->click();
    EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_TAKE_OVER_PREVIOUS_DATA)) << Shown(prompts);
    Texts taken;
    for (int i = 0; i < 4; ++i)
        taken.push_back(dialog->TextEdit(i)->text().toStdString());
    EXPECT_EQ(taken, (Texts{"Q0", "Q1", "Q2", "Q3"}));
    dialog->PressCancel();
}

// With #02 measured on a ramp that ends below #01's top RPMs: at an RPM where both runs have a
// level and at one where only #01 has, for the roof and the cabin, the bus's averaged map holds the
// mean in decibels of the levels there are (#01's own where #02 has none), and the bus's averaged
// energy is that map's energy (p² = E / factor), not a mean with the floor level. Measured Data
// Management > Compare..., By frequency, 100 Hz: a difference against "---" is "---", a difference
// of two levels is theirs, and the curve of #02 has no point where it has no level.
TEST_F(AveragedRunsRoad, WhereOneRunHasNoLevelTheAveragesAndTheComparisonTakeTheOther)
{
    ASSERT_EQ(frame->GetDocument()->GetTALVOProject().GetHSEAOptions().m_nMeanMethod, 2)
        << "the sample averages its runs by their mean level in decibels";
    ASSERT_NO_FATAL_FAILURE(PrepareRun({}));
    ASSERT_NO_FATAL_FAILURE(MeasureAndSave());
    CDAQExperiment* first = Run(1);
    CDAQExperiment* second = Run(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    for (const char* subsystem : {sample::kExcited, sample::kResponse}) {
        SCOPED_TRACE(subsystem);
        const CZuRpmFunc* a = first->FindRpmFuncByName(subsystem);
        const CZuRpmFunc* b = second->FindRpmFuncByName(subsystem);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(a->GetRpmArray(), b->GetRpmArray()) << "both runs on the experiment's RPM rows";
        // The last RPM where both have a level in the first band, and the last where only #01 has.
        int both = -1, alone = -1;
        for (int r = 0; r < a->GetRpmCount(); ++r) {
            if (Measured(a->DataValue(r, 0)) && Measured(b->DataValue(r, 0)))
                both = r;
            if (Measured(a->DataValue(r, 0)) && !Measured(b->DataValue(r, 0)))
                alone = r;
        }
        ASSERT_GE(both, 0);
        ASSERT_GE(alone, 0) << "#02 lacks a level where #01 has one";
        const double factor = daq->GetSubsystemEnergyFactor(subsystem);
        ASSERT_GT(factor, 0.0);
        for (const int r : {both, alone}) {
            const double rpm = a->GetRpm(r);
            SCOPED_TRACE(rpm);
            const double v1 = a->DataValue(r, 0), v2 = b->DataValue(r, 0);
            const double expected = Measured(v2) ? std::sqrt(v1 * v2) : v1;
            const double map = road::BusAveragedLevel(daqIndex, subsystem, rpm, 0);
            EXPECT_NEAR(20.0 * std::log10(map), 20.0 * std::log10(expected), 1e-6);
            const double energy = road::BusAveragedEnergy(daqIndex, subsystem, rpm, 0);
            ASSERT_GT(energy, 0.0);
            EXPECT_NEAR(10.0 * std::log10(energy / factor), 20.0 * std::log10(map), 1e-6)
                << "the bus's energy is its map's";
        }
    }

    // Measured Data Management over EXP0-12, Compare..., By frequency, the first band.
    road::Select(*frame, daqIndex, experiment);
    ASSERT_TRUE(Click(*frame, ID_DAQ_DATA_MANAGEMENT));
    CDlgDaqDataManagement* management = CDlgDaqDataManagement::GetInstance();
    ASSERT_NE(management, nullptr);
    {
        CScriptedPrompts prompts;
        management->CommandButton(CDlgDaqDataManagement::ID_COMPARE_DATA_SETS)->click();
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    }
    CDlgExpDataComp* comparison = CDlgExpDataComp::GetInstance(management);
    ASSERT_NE(comparison, nullptr);
    QRadioButton* byFrequency = nullptr;
    for (QRadioButton* radio : comparison->findChildren<QRadioButton*>())
        if (radio->text() == QStringLiteral("By frequency"))
            byFrequency = radio;
    ASSERT_NE(byFrequency, nullptr);
    byFrequency->click();
    ASSERT_EQ(comparison->AxisMode(), 1);
    comparison->SelectValue(0);
    for (int group = 0; group < static_cast<int>(comparison->Groups().size()); ++group) {
        comparison->SelectGroup(group);
        comparison->SelectValue(0);
        const std::vector<CDlgExpDataComp::Series>& series = comparison->CurrentSeries();
        ASSERT_EQ(series.size(), 2u);
        const CZuRpmFunc* maps[2] = {};
        for (size_t k = 0; k < 2; ++k) {
            ASSERT_TRUE(series[k].data == first || series[k].data == second);
            maps[k] = series[k].data->FindRpmFuncByName(comparison->Groups()[static_cast<size_t>(group)].name);
            ASSERT_NE(maps[k], nullptr);
        }
        SCOPED_TRACE(comparison->Groups()[static_cast<size_t>(group)].name);
        QTableWidget* levels = comparison->LevelGrid();
        QTableWidget* diff = comparison->DiffGrid();
        ASSERT_EQ(levels->rowCount(), maps[0]->GetRpmCount());
        ASSERT_EQ(diff->rowCount(), maps[0]->GetRpmCount());
        int missing = 0, compared = 0;
        for (int r = 0; r < maps[0]->GetRpmCount(); ++r) {
            const double v[2] = {maps[0]->DataValue(r, 0), maps[1]->DataValue(r, 0)};
            for (int k = 0; k < 2; ++k) {
                const double point = comparison->Graph()->graph(k)->data()->at(r)->value;
                if (!Measured(v[k])) {
                    EXPECT_EQ(levels->item(r, k + 1)->text(), QStringLiteral("---")) << r;
                    EXPECT_TRUE(std::isnan(point)) << "no point drawn at " << r << ", not one at " << point;
                } else {
                    EXPECT_NEAR(point, levels->item(r, k + 1)->text().toDouble(), 0.006) << r;
                }
            }
            const QString shown = diff->item(r, 1)->text();
            if (!Measured(v[0]) || !Measured(v[1])) {
                ++missing;
                EXPECT_EQ(shown, QStringLiteral("---")) << "RPM row " << r;
            } else {
                ++compared;
                EXPECT_NEAR(shown.toDouble(), std::fabs(20.0 * std::log10(v[0] / v[1])), 0.051) << "RPM row " << r;
            }
        }
        EXPECT_GT(missing, 0);
        EXPECT_GT(compared, 0);
        road::GrabResult(*comparison, group == 0 ? "averaged-runs-compare" : "averaged-runs-compare-experiment");
    }
    CDlgExpDataComp::DestroyInstance(management);
    management->PressOK();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

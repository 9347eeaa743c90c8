#pragma once
// Steps of the road tests that measure on simulated units: the units put where Project >
// Acquisition Units... finds them, or connected outright; View > Measurement by Subsystem... over
// an element of the project window; Set Up Channels, Start Measurement and a whole run in a
// measurement window; the window closed with its close box; and one more run of an experiment
// measured from the project window to its new data set; a local point ticked or unticked in a
// measurement window's Analysis Options. The measurement windows run on the units MeasureOn gives
// them.
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "../experiments/ui/SimUnits.h"
#include "acquisition/ui/DlgDaqDataCheck.h"
#include "acquisition/ui/DlgQMXConnection.h"
#include "acquisition/ui/FormProgress.h"
#include "SampleProject.h"
#include "app/DAQExperiment.h"
#include "app/TALVOExp.h"
#include "calculation/ui/PPageCalcOptions.h"
#include "calculation/ui/PPageLocalPoint.h"
#include "experiments/ExpProject.h"
#include "experiments/ui/DaqProjectCommands.h"
#include "experiments/ui/DlgExpProperty2.h"
#include "experiments/ui/ExpDoc.h"
#include "experiments/ui/ExpFrame.h"
#include "experiments/ui/ExpTreeView.h"
#include "support/RoadSteps.h"

namespace road {

// Project > Acquisition Units... will find the simulated units of the sample's channel assignment;
// no unit is connected yet.
inline void PlaceSimulatedUnits()
{
    CSimUnits::DisconnectProgramUnits();
    CSimUnits::PlaceProgramUnits();
}

// The simulated units of the sample's channel assignment connected to the program, as Connect in
// Project > Acquisition Units... connects them, and no other unit.
inline void ConnectSimulatedUnits()
{
    CSimUnits::DisconnectProgramUnits();
    ASSERT_TRUE(CSimUnits::ConnectProgramUnit());
}

// The answer of Project > Acquisition Units...: the simulated units' address typed, Connect, Close.
inline CZuDialog::ModalHandler ConnectAtTheUnitsAddress()
{
    return [](CZuDialog& d) {
        auto& connection = dynamic_cast<CDlgQMXConnection&>(d);
        if (auto* address = connection.findChild<QLineEdit*>(QStringLiteral("Address")))
            address->setText(QStringLiteral("10.0.0.1"));
        connection.Button(2001)->click(); // Connect
        return IDCANCEL;                  // Close
    };
}

// Selects over (the DAQ project or one of its experiments) in the project window, View >
// Measurement by Subsystem... (the units not set up again), the dialog filled by fill, OK: the
// measurement window that opened over the new run, or null. No message comes on the way.
inline CExpFrame* MeasureBySubsystem(CMainFrame& frame, int daqIndex, CMElement* over,
                                     const std::function<void(CDlgExpProperty2&)>& fill = {})
{
    const std::vector<CExpFrame*> before = CExpFrame::OpenFrames();
    Select(frame, daqIndex, over);
    CScriptedPrompts prompts;
    CScriptedDialogs dialogs;
    dialogs.PressCancel(); // the units are not initialised again
    EXPECT_TRUE(Click(frame, CDaqProjectCommands::ID_MEASURE_BY_SUBSYSTEM));
    CDlgExpProperty2* dialog = CDlgExpProperty2::GetInstance(&frame);
    EXPECT_NE(dialog, nullptr) << Shown(prompts);
    if (!dialog)
        return nullptr;
    if (fill)
        fill(*dialog);
    if (dialog->Data().target)
        dialog->Data().target->noPictureCheck = 1;
    dialog->PressOK();
    EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    EXPECT_EQ(dialogs.Unexpected(), 0u) << DialogsShown(dialogs);
    for (CExpFrame* window : CExpFrame::OpenFrames())
        if (std::find(before.begin(), before.end(), window) == before.end())
            return window;
    ADD_FAILURE() << "no measurement window opened";
    return nullptr;
}

// Set Up Channels in a measurement window (the units not set up again): the window, of stored runs
// too, is made ready to measure. No message comes.
inline void SetUpChannels(CExpFrame& window)
{
    CScriptedPrompts prompts;
    CScriptedDialogs dialogs;
    dialogs.PressCancel(); // the units are not initialised again
    ASSERT_TRUE(window.IsCommandEnabled(CExpTreeView::ID_SETUP_CHANNELS));
    ASSERT_TRUE(window.OnCommand(CExpTreeView::ID_SETUP_CHANNELS));
    EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    EXPECT_EQ(dialogs.Unexpected(), 0u) << DialogsShown(dialogs);
}

// Start Measurement in the measurement window: the sampling window once the units have settled
// and it says "<< Start >>" with Start to press; null (and a failure) where it does not come to
// that. The caller answers what the program asks.
inline QPointer<CFormProgress> StartMeasurement(CExpFrame& window, CSimUnits& units)
{
    QPointer<CFormProgress> sampling;
    [&] {
        ASSERT_TRUE(window.IsCommandEnabled(CExpTreeView::ID_START_RUN));
        ASSERT_TRUE(window.OnCommand(CExpTreeView::ID_START_RUN));
        ASSERT_TRUE(QTest::qWaitFor([] { return CFormProgress::GetInstance() != nullptr; }, 5000))
            << "the sampling window opened";
        QPointer<CFormProgress> form(CFormProgress::GetInstance());
        units.Settle();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return form && form->StartButton()->isEnabled() && form->StatusText() == "<< Start >>"; }, 5000))
            << "the sampling window ready to start";
        sampling = form;
    }();
    return sampling;
}

// Start Measurement, Start once the sampling window says so, the units' time moved on until the
// run is over (within boundMs), and the data check that follows closed. Every message answered
// OK; what they said.
inline std::vector<PromptRecord> MeasureTheRun(CExpFrame& window, CSimUnits& units, int boundMs = 30000)
{
    CScriptedPrompts prompts;
    prompts.responder = AnswerEvery(IDOK);
    [&] {
        CExpDoc* doc = window.GetDocument();
        QPointer<CFormProgress> form = StartMeasurement(window, units);
        ASSERT_FALSE(form.isNull());
        QTest::mouseClick(form->StartButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                units.AdvanceUs(20000);
                return !doc->IsRunActive();
            },
            boundMs))
            << "the run ended";
    }();
    CDlgDaqDataCheck::DestroyInstance();
    return prompts.Records();
}

// What closing a measurement window met: the questions it asked, and whether a dialog (the
// comparison of the data) came after them.
struct ClosedWindow
{
    std::vector<PromptRecord> asked;
    bool comparisonOffered = false;
};

// The answer of the Calculation Options sheet that picks the time window other than current
// and presses OK; Cancel where the sheet has no such page.
inline CZuDialog::ModalHandler OtherTimeWindow(int current)
{
    return [current](CZuDialog& d) {
        CPPageCalcOptions* page = ActivatePage<CPPageCalcOptions>(d);
        if (!page || !page->WindowRadio(current == 0 ? 1 : 0))
            return d.PressCancel();
        page->WindowRadio(current == 0 ? 1 : 0)->click();
        return d.PressOK();
    };
}

// The measurement window's close box: "Open a new measurement with these experiments?" and every
// other question answered with answer; the comparison of the data that a No brings closed unused.
inline ClosedWindow CloseMeasurementWindow(CExpFrame& window, int answer = IDNO)
{
    CScriptedPrompts prompts;
    prompts.responder = AnswerEvery(answer);
    CScriptedDialogs dialogs;
    if (answer == IDNO)
        dialogs.PressCancel();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget()))
        sub->close();
    else
        window.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialogs.Unexpected(), 0u) << DialogsShown(dialogs);
    return {prompts.Records(), !dialogs.Records().empty()};
}

// Every open measurement window closed with its close box, No to every question and the
// comparisons closed unused; the questions they asked.
inline std::vector<PromptRecord> CloseMeasurementWindows()
{
    std::vector<PromptRecord> asked;
    const std::vector<CExpFrame*> open = CExpFrame::OpenFrames();
    for (CExpFrame* window : open) {
        const ClosedWindow closed = CloseMeasurementWindow(*window);
        asked.insert(asked.end(), closed.asked.begin(), closed.asked.end());
    }
    return asked;
}

// Measures one more run of the experiment on the simulated units: the experiment selected, View >
// Measurement by Subsystem..., OK; Start Measurement, Start, the run to its end; the measurement
// window closed with No to measuring on. The new data set, or null. The measurement window must
// be put on the units with MeasureOn.
inline CDAQExperiment* MeasureASecondRun(CMainFrame& frame, int daqIndex, CTALVOExp& experiment, CSimUnits& units)
{
    CDAQExperiment* run = nullptr;
    [&] {
        const int before = experiment.GetChildCount();
        CExpFrame* measuring = MeasureBySubsystem(frame, daqIndex, &experiment);
        ASSERT_NE(measuring, nullptr) << "the measurement window opened";
        QPointer<CExpFrame> window(measuring);
        ASSERT_NO_FATAL_FAILURE(MeasureTheRun(*measuring, units));
        ASSERT_FALSE(measuring->GetDocument()->IsModified()) << "the run is stored";
        CloseMeasurementWindow(*measuring, IDNO);
        EXPECT_TRUE(window.isNull()) << "the measurement window closed";
        ASSERT_EQ(experiment.GetChildCount(), before + 1) << "the run's data set";
        run = DynamicDowncast<CDAQExperiment>(experiment.GetChild(experiment.GetChildCount() - 1));
    }();
    return run;
}

// The measurement window's Analysis Options on its project: on the Local Points page, which lists
// the shared target first and then the roof of each data set the window holds, the second point
// under the root at roofRoot (-1: none) set so; OK. No message comes.
inline void WindowAnalysisOptions(CExpFrame& window, int roofRoot, Qt::CheckState second = Qt::Unchecked)
{
    CScriptedDialogs dialogs;
    dialogs.Then([roofRoot, second](CZuDialog& d) {
        CPPageLocalPoint* page = ActivatePage<CPPageLocalPoint>(d);
        EXPECT_NE(page, nullptr);
        if (!page)
            return d.PressCancel();
        page->EnsureInitialized();
        if (roofRoot >= 0) {
            QTreeWidgetItem* roof = page->Tree()->topLevelItem(roofRoot);
            EXPECT_EQ(roof->text(0).toStdString(), sample::kExcited);
            EXPECT_EQ(roof->childCount(), 2);
            roof->child(1)->setCheckState(0, second);
        }
        return d.PressOK();
    });
    CScriptedPrompts prompts;
    window.TreeView()->SelectElement(window.GetDocument()->GetProject());
    ASSERT_TRUE(window.OnCommand(CExpTreeView::ID_EXP_ANALYSIS_OPTIONS));
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
}

} // namespace road

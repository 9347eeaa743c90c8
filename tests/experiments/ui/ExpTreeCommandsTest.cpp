// The measurement window's commands that open the acquisition windows: when each is enabled, and
// each one opening its window over a measured project and simulated units.
#include <gtest/gtest.h>

#include "SimUnits.h"
#include "acquisition/ui/DlgAccelRpm.h"
#include "acquisition/ui/DlgQmxGainSetting.h"
#include "acquisition/ui/DlgRealTimeMonitor.h"
#include "calculation/ui/PPageCalcOptions.h"
#include "app/DaqProject.h"
#include "app/TALVOProject.h"
#include "experiments/CalcOptions.h"
#include "experiments/DAQConfig.h"
#include "experiments/DaqProjectAccess.h"
#include "experiments/Excitation.h"
#include "experiments/ExpData.h"
#include "experiments/ExpDataSet.h"
#include "experiments/ExpInfo.h"
#include "experiments/ExpProject.h"
#include "experiments/RPMSignalData.h"
#include "experiments/SensorGroup.h"
#include "experiments/SensorProject.h"
#include "experiments/ui/ExpAnalysisOptions.h"
#include "experiments/ui/ExpDoc.h"
#include "experiments/ui/ExpTreeView.h"
#include "platform/base/Format.h"
#include "platform/elements/ZuSubsystemTable.h"
#include "platform/ui/ZuDialog.h"
#include "platform/win/Messages.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/ZuRegOptions.h"
#include "support/WidgetShot.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <memory>
#include <vector>

namespace {
// The channel count set on the container; it is also how many sensors (S1 to S32) are added and
// the bound handed to each group's SetMember.
constexpr int kChannels = 32;
constexpr int kRpmChannel = 15;

// A measured project of one experiment (sensor groups on the simulated units' channels) opened in
// a document with its tree view; the pulse data set is added by the tests that need it.
struct CMeasuredWindow
{
    CMeasuredWindow()
    {
        // The directory name carries the process id, so runs in separate processes use separate
        // folders; the destructor removes it whatever the test left behind.
        dir = std::filesystem::temp_directory_path() / ("orvex_exptreecmd_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        container.SetDocumentPath((dir / "project.orv").string());
        const auto model = std::filesystem::path(ORVEX_SOURCE_DIR) / "samples" / "sample-model.dmd";
        EXPECT_NE(container.CreateModelProjectFromFile(0, model.string()), nullptr);
        const CZuSubsystemTable* table = container.GetModelSubsystemTable();
        std::string structure, response;
        // Both branches test IsStructure, so structure takes the first subsystem that passes and
        // response the second; with fewer than two, the name not found stays empty. The loop is
        // skipped if the model has no subsystem table.
        for (int i = 0; table && i < table->GetCount(); ++i) {
            if (structure.empty() && container.IsStructure((*table)[i]))
                structure = (*table)[i];
            else if (response.empty() && container.IsStructure((*table)[i]))
                response = (*table)[i];
        }
        // The second structural subsystem becomes the target, while the first is only named in the
        // experiment below.
        container.SetTargetSubsystem(response);
        container.SetSystemChannelCount(kChannels);
        daq = container.AddDaqProject();
        // The sampling rate set here is what makes the 25600 samples in AddPulse one second of
        // signal.
        CDAQConfig* config = daq->GetDAQConfig();
        config->SetSamplingFreq(25600.0f);
        config->SetRpmChannel(kRpmChannel);
        config->SetOption60(0);
        CSensorProject* sensors = container.GetSensorProject();
        // Sensor Sn sits on channel n - 1, so S5 is on channel 4 and S32 on channel 31, all
        // acceleration with the same sensitivity.
        for (int i = 1; i <= kChannels; ++i) {
            tagSENSORINFO info;
            info.ID = Format("S%d", i);
            info.ChannelInfo.Channel = i - 1;
            info.ChannelInfo.DataType = SENSOR_DATATYPE_ACCELERATION;
            info.ChannelInfo.Sensitivity = 10.0f;
            EXPECT_NE(sensors->AddSensor(info), nullptr);
        }
        CSensorGroup* reference = sensors->InsertGroup(0);
        CSensorGroup* excited = sensors->InsertGroup(1);
        // The reference group takes S1 to S4 with 1 and positions 0 to 3. The excited group takes
        // S5 to S8 with 2, positions restarting at 0 (c - 4), while the fourth value keeps the
        // sensor's own channel, 4 to 7.
        for (int c = 0; c < 4; ++c)
            reference->SetMember({Format("S%d", c + 1), 1, c, c, 0}, kChannels);
        for (int c = 4; c < 8; ++c)
            excited->SetMember({Format("S%d", c + 1), 2, c - 4, c, 0}, kChannels);
        // Slot 0 pairs the first structure's name with the excited group, and slot 1 pairs the
        // target's name with the reference group.
        CExpInfo info;
        info.SetName(0, structure);
        info.SetName(1, response);
        info.SetInt(0, 1);
        info.SetSensorGroup(0, *excited);
        info.SetSensorGroup(1, *reference);
        info.SetLabel("Run-up");
        // The document is filled from this one experiment, so a return other than 1 means the
        // project was not opened as expected.
        EXPECT_EQ(daq->OpenDAQSystemDoc(&doc, {&info}), 1);
        // The view is built only after the document holds its project, since its initial update
        // reads the project to build the tree.
        view = std::make_unique<CExpTreeView>(&doc);
        view->OnInitialUpdate();
    }
    ~CMeasuredWindow()
    {
        // The view goes before the temporary directory is removed, and before the document it
        // points to is destroyed.
        view.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    CExpProject* Project() const { return doc.GetProject(); }
    // A pulse data set whose channel holds a steady ramp of pulses.
    CExpData* AddPulse()
    {
        // The pulse channel is taken as the new data set's first child; a null set yields a null
        // channel, which callers assert on.
        CExpDataSet* set = Project()->AddRpmSignalDataSet();
        EXPECT_NE(set, nullptr);
        auto* pulse = set ? ElementCast<CExpData>(set->GetChild(0)) : nullptr;
        if (pulse) {
            std::vector<float> samples(25600);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = (i % 64) < 8 ? 5.0f : 0.0f;
            pulse->SetSamples(samples.data(), static_cast<int>(samples.size()));
        }
        // The tree is refreshed so the new data set can be selected and the commands can see it.
        view->OnUpdate(nullptr, CExpDoc::kHintNone, nullptr);
        return pulse;
    }

    std::filesystem::path dir;
    CTALVOProject container;
    CDaqProject* daq = nullptr;
    CExpDoc doc;
    std::unique_ptr<CExpTreeView> view;
};

TEST(ExpTreeCommands, EnabledByUnitsMeasuredDataAndSelection)
{
    CMeasuredWindow w;
    CExpTreeView& v = *w.view;
    ASSERT_NE(w.Project(), nullptr);
    // The program's own interface has no unit: nothing to set gains on or to monitor.
    EXPECT_FALSE(v.IsCommandEnabled(CExpTreeView::ID_GAIN_SETTING));
    EXPECT_FALSE(v.IsCommandEnabled(CExpTreeView::ID_REAL_TIME_MONITOR));
    CSimUnits rig(2);
    // Handing the simulated units to the document is what enables the gain setting and the
    // monitor.
    w.doc.SetDAQInterface(rig.Daq());
    EXPECT_TRUE(v.IsCommandEnabled(CExpTreeView::ID_GAIN_SETTING));
    EXPECT_TRUE(v.IsCommandEnabled(CExpTreeView::ID_REAL_TIME_MONITOR));

    EXPECT_FALSE(v.IsCommandEnabled(CExpTreeView::ID_EXP_ANALYSIS_OPTIONS)) << "no pulse data set yet";
    CExpData* pulse = w.AddPulse();
    ASSERT_NE(pulse, nullptr);
    EXPECT_TRUE(v.IsCommandEnabled(CExpTreeView::ID_EXP_ANALYSIS_OPTIONS));
    CExpDataSet* excitationSet = w.Project()->AddExcitationDataSet(1);
    ASSERT_NE(excitationSet, nullptr);
    v.OnUpdate(nullptr, CExpDoc::kHintNone, nullptr);

    // Each case pairs the tree selection and the project mode with the state expected for the
    // run-up command.
    struct Case
    {
        const char* what;
        CMElement* selected;
        int mode;
        bool enabled;
    };
    // Only the pulse data set or its channel enables the command, and only outside mode 1;
    // excitation data never does.
    const Case cases[] = {
        {"the project", w.Project(), 0, false},
        {"the pulse data set", pulse->GetDataSet(), 0, true},
        {"the pulse channel", pulse, 0, true},
        {"the pulse channel at constant RPM", pulse, 1, false},
        {"the pulse channel in mode 2", pulse, 2, true},
        {"an excitation's data set", excitationSet, 0, false},
        {"an excitation's channel", excitationSet->GetChild(0), 0, false},
    };
    for (const Case& c : cases) {
        w.Project()->SetMode(c.mode);
        v.SelectElement(c.selected);
        EXPECT_EQ(v.IsCommandEnabled(CExpTreeView::ID_ACCEL_RPM), c.enabled) << c.what;
        // Selecting the pulse data set or its channel still yields a pulse channel in mode 1 even
        // though the command is off there, so having a pulse channel is not the same as being
        // enabled.
        EXPECT_EQ(v.SelectedPulseChannel() != nullptr, c.enabled || c.mode == 1) << c.what;
    }
    // Mode 0 with the project selected leaves the command disabled, so OnCommand must refuse and
    // open no window.
    w.Project()->SetMode(0);
    v.SelectElement(w.Project());
    EXPECT_FALSE(v.OnCommand(CExpTreeView::ID_ACCEL_RPM)) << "disabled: nothing opens";
    EXPECT_EQ(CDlgAccelRpm::GetInstance(), nullptr);

    // The band-average page of the analysis options: full layout for free-length blocks.
    EXPECT_EQ(ExpBandAveMask(0, 0), 2 | 0x100 | 0x10);
    EXPECT_EQ(ExpBandAveMask(1, 1), 2 | 0x200 | 0x20);
}

TEST(ExpTreeCommands, EachCommandOpensItsWindow)
{
    CMeasuredWindow w;
    CExpTreeView& v = *w.view;
    CSimUnits rig(2);
    w.doc.SetDAQInterface(rig.Daq());
    CExpData* pulse = w.AddPulse();
    ASSERT_NE(pulse, nullptr);
    const QString shots = ShotFolder("ExpTreeCommands");

    // The real-time monitor: one window, restored when asked again, told of every data block and
    // gone with the measurement window.
    ASSERT_TRUE(v.OnCommand(CExpTreeView::ID_REAL_TIME_MONITOR));
    // The monitor is a single instance looked up through the class, not through the view.
    CDlgRealTimeMonitor* monitor = CDlgRealTimeMonitor::GetInstance();
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_EQ(monitor->GetDAQProject(), w.Project());
    EXPECT_EQ(monitor->GetChannel(), w.Project()->GetRpmSignalChannel());
    EXPECT_EQ(GrabAndCheckLayout(*monitor, shots, "RealTimeMonitor").join(QLatin1Char('\n')).toStdString(), "");
    // Asking again while minimized must bring back the same window restored, not a second one.
    monitor->showMinimized();
    ASSERT_TRUE(v.OnCommand(CExpTreeView::ID_REAL_TIME_MONITOR));
    EXPECT_EQ(CDlgRealTimeMonitor::GetInstance(), monitor);
    EXPECT_FALSE(monitor->isMinimized());
    // A data-block message to the view is passed on to the open monitor, which must keep its RPM
    // signal channel.
    v.OnMessage(WM_ZU_DAQ_DATA, 0, 0);
    EXPECT_EQ(monitor->GetChannel(), w.Project()->GetRpmSignalChannel()) << "a data block keeps the channel";

    // The gain setting over the project, modal.
    {
        CScriptedPrompts prompts;
        CScriptedDialogs dialogs;
        // The callback runs while the modal dialog is shown; it checks the gain table is filled
        // and cancels, so nothing is changed.
        dialogs.Then([&](CZuDialog& dialog) {
            auto* gains = dynamic_cast<CDlgQmxGainSetting*>(&dialog);
            EXPECT_NE(gains, nullptr);
            if (gains) {
                EXPECT_GT(gains->Table().GetCount(), 0);
            }
            EXPECT_EQ(GrabAndCheckLayout(dialog, shots, "QmxGainSetting").join(QLatin1Char('\n')).toStdString(), "");
            return dialog.PressCancel();
        });
        EXPECT_TRUE(v.OnCommand(CExpTreeView::ID_GAIN_SETTING));
        ASSERT_EQ(dialogs.Records().size(), 1u);
        EXPECT_EQ(dialogs.Records()[0].templateId, 4090);
    }

    // The run-up diagnosis of the stored pulse signal, modeless.
    v.SelectElement(pulse->GetDataSet());
    ASSERT_TRUE(v.OnCommand(CExpTreeView::ID_ACCEL_RPM));
    CDlgAccelRpm* diagnosis = CDlgAccelRpm::GetInstance();
    ASSERT_NE(diagnosis, nullptr);
    EXPECT_TRUE(diagnosis->isVisible());
    EXPECT_EQ(GrabAndCheckLayout(*diagnosis, shots, "AccelRpmStored").join(QLatin1Char('\n')).toStdString(), "");
    ASSERT_TRUE(v.OnCommand(CExpTreeView::ID_ACCEL_RPM));
    EXPECT_EQ(CDlgAccelRpm::GetInstance(), diagnosis) << "one window";
    // The window is destroyed here so the later parts start without a diagnosis window open.
    CDlgAccelRpm::DestroyInstance();

    // The analysis options: OK hands what the user changed on the pages to the DAQ project and
    // every experiment; a value left as the pages showed it is carried over nobody's.
    CCalcOptions* daqOptions = w.daq->GetCalcOptions();
    std::vector<CCalcOptions*> experiments;
    // Only experiments that offer DAQ experiment data carry their own calculation options.
    for (CMElement* e : w.Project()->GetExperimentList())
        if (auto* data = dynamic_cast<IDaqExperimentData*>(e))
            experiments.push_back(data->GetCalcOptions());
    ASSERT_FALSE(experiments.empty());
    const float lines = daqOptions->GetLineCount();
    // Only the first experiment is changed before the dialog opens; OK with the pages untouched
    // must then leave the DAQ project's high-pass and line count as they were and keep 33 on that
    // experiment.
    experiments.front()->SetHighPassFreq(33.0f);
    experiments.front()->SetLineCount(1600.0f);
    {
        CScriptedPrompts prompts;
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& dialog) {
            EXPECT_EQ(GrabAndCheckLayout(dialog, shots, "AnalysisOptions").join(QLatin1Char('\n')).toStdString(), "");
            return dialog.PressOK();
        });
        EXPECT_TRUE(v.OnCommand(CExpTreeView::ID_EXP_ANALYSIS_OPTIONS));
        EXPECT_EQ(dialogs.Records().size(), 1u);
    }
    EXPECT_NE(daqOptions->GetHighPassFreq(), 33.0f);
    EXPECT_EQ(daqOptions->GetLineCount(), lines);
    EXPECT_EQ(experiments.front()->GetHighPassFreq(), 33.0f);
    // With the extended pages, a corner typed on the calculation page reaches them all.
    struct SExtendedPages
    {
        // The extended-pages option is switched on for the block's lifetime and back to 0 on
        // leaving, so later tests see the plain pages.
        CZuRegOptions registry{GetOptionsKeyPath().c_str()};
        SExtendedPages()
        {
            EXPECT_TRUE(registry.Open());
            EXPECT_TRUE(registry.SetDWORD(LoadString(IDS_OPT_EXTENDED_PAGES).c_str(), 1));
        }
        ~SExtendedPages() { registry.SetDWORD(LoadString(IDS_OPT_EXTENDED_PAGES).c_str(), 0); }
    };
    {
        SExtendedPages extended;
        CScriptedPrompts prompts;
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& dialog) {
            CPPageCalcOptions* calc = dialog.findChild<CPPageCalcOptions*>();
            EXPECT_NE(calc, nullptr);
            if (!calc)
                return dialog.PressCancel();
            // The page's controls are made ready before typing; select-all then typing replaces
            // whatever corner value was shown with 44.
            calc->EnsureInitialized();
            calc->CornerEdit()->selectAll();
            QTest::keyClicks(calc->CornerEdit(), QStringLiteral("44"));
            return dialog.PressOK();
        });
        EXPECT_TRUE(v.OnCommand(CExpTreeView::ID_EXP_ANALYSIS_OPTIONS));
        EXPECT_EQ(dialogs.Records().size(), 1u);
    }
    // The typed corner reaches the DAQ project and every experiment, while the line counts nobody
    // touched keep their own values (the DAQ's old one and the first experiment's 1600).
    EXPECT_EQ(daqOptions->GetHighPassFreq(), 44.0f);
    for (CCalcOptions* options : experiments)
        EXPECT_EQ(options->GetHighPassFreq(), 44.0f);
    EXPECT_EQ(daqOptions->GetLineCount(), lines);
    EXPECT_EQ(experiments.front()->GetLineCount(), 1600.0f);
    {
        // Cancel leaves the DAQ project's options alone.
        experiments.front()->SetHighPassFreq(55.0f);
        CScriptedDialogs dialogs;
        dialogs.PressCancel();
        EXPECT_TRUE(v.OnCommand(CExpTreeView::ID_EXP_ANALYSIS_OPTIONS));
        EXPECT_EQ(daqOptions->GetHighPassFreq(), 44.0f);
    }

    // Destroying the measurement window must also close the monitor opened earlier in this test.
    w.view.reset();
    EXPECT_EQ(CDlgRealTimeMonitor::GetInstance(), nullptr) << "the monitor goes with the window";
}
} // namespace

// Dialogs of the measurement road that must take what they show and keep what they let the user
// change, walked as a user walks them: the Acquisition Configuration of a second new project while
// the units still sample for the first, the Acquisition Settings of the measured sample, and the
// limits of New Sensor and Sensor Properties at the edges of the range that their refusal names.
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../../experiments/ui/SimUnits.h"
#include "SampleProject.h"
#include "acquisition/DAQ.h"
#include "acquisition/MultiQMXInterface.h"
#include "acquisition/ui/DlgDAQConfig.h"
#include "acquisition/ui/DlgQMXConnection.h"
#include "app/DaqProject.h"
#include "app/FrameCommands.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "experiments/DAQConfig.h"
#include "experiments/SensorProject.h"
#include "experiments/ui/DlgSensorProperty.h"
#include "experiments/ui/SensorCommands.h"
#include "experiments/ui/SensorFrame.h"
#include "experiments/ui/SensorListCtrl.h"
#include "experiments/ui/SensorListView.h"
#include "platform/base/Format.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/qmx/QmxSimLayout.h"
#include "platform/win/StringIds.h"
#include "platform/win/ZuRegOptions.h"
#include "support/RoadSteps.h"
#include "support/WidgetShot.h"

namespace {
namespace fs = std::filesystem;
using road::Click;
using road::Shown;

// The simulated units the connection dialog finds, connected by the first new DAQ project and
// left connected for the program's session; gone again after the test.
struct CUnitsOfTheSession
{
    CUnitsOfTheSession()
    {
        CSimUnits::DisconnectProgramUnits();
        WriteProfileString(CQmxSimLayout::kSettingsSection, "10.0.0.1", "boards=4+4; serial=1; address=10.0.0.1");
        WriteProfileString("QMX", "IP", "10.0.0.1");
    }
    ~CUnitsOfTheSession() { CSimUnits::DisconnectProgramUnits(); }
};

// What the Acquisition Configuration showed as it opened, and how its OK ended.
struct CConfigShown
{
    std::string maxFrequency;
    std::string sampling;
    std::string bandLimit;
    int pressed = -1;
    std::vector<uint32_t> refusals;
};

// Project > New DAQ Project..., measured here: the connection dialog (only while no unit is
// connected) connects the units, the Acquisition Configuration gets configure's answer (it may
// choose a frequency first), then Calculation Options and the engine rotation as they open.
void NewMeasuredDaqProject(CMainFrame& frame, bool connect, const std::function<void(CDlgDAQConfig&)>& configure,
                           CConfigShown& shown)
{
    CScriptedPrompts prompts;
    prompts.responder = [&shown](const PromptRecord& record) -> std::optional<PromptAnswer> {
        shown.refusals.push_back(record.stringId);
        PromptAnswer answer;
        answer.result = IDOK;
        return answer;
    };
    CScriptedDialogs dialogs;
    dialogs.Then(road::ChooseDaqSystem(0));
    if (connect)
        dialogs.Then([](CZuDialog& d) {
            dynamic_cast<CDlgQMXConnection&>(d).Button(2001)->click();
            return IDCANCEL;
        });
    dialogs
        .Then([&](CZuDialog& d) {
            auto& config = dynamic_cast<CDlgDAQConfig&>(d);
            shown.maxFrequency = config.FrequencyCombo()->currentText().toStdString();
            shown.sampling = config.Edit(3118)->text().toStdString();
            shown.bandLimit = config.Edit(3084)->text().toStdString();
            if (configure)
                configure(config);
            shown.pressed = d.PressOK();
            return shown.pressed != 0 ? shown.pressed : d.PressCancel();
        })
        .PressOK()
        .PressOK();
    ASSERT_TRUE(Click(frame, CFrameCommands::ID_NEW_DAQ_PROJECT));
    EXPECT_EQ(dialogs.Unexpected(), 0u);
}

std::string Shown6(double v)
{
    return Format("%g", v);
}
} // namespace

// A first project measured with a low range leaves the units sampling at 12800 Hz. A second new
// project in the same program session asks for the whole range of its band set: its Acquisition
// Configuration opens with the sampling that range needs, and its OK takes every value it shows,
// into the project and into the units.
TEST(AcquisitionValuesRoad, ASecondProjectsAcquisitionConfigurationTakesWhatItShows)
{
    road::StartProgram();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CMainFrame frame;
    road::ShowFrame(frame);
    CUnitsOfTheSession units;

    ASSERT_NO_FATAL_FAILURE(
        road::NewProjectFromSample(frame, dir.filePath(QStringLiteral("first")), QStringLiteral("FirstCar")));
    CConfigShown first;
    ASSERT_NO_FATAL_FAILURE(NewMeasuredDaqProject(
        frame, true,
        [](CDlgDAQConfig& config) {
            // The range of a run sampled at 4096 Hz: the highest band below 1600 Hz.
            int chosen = -1;
            for (int i = 0; i < config.FrequencyCombo()->count(); ++i)
                if (config.FrequencyCombo()->itemData(i).toDouble() < 1600.0)
                    chosen = i;
            ASSERT_GE(chosen, 0);
            config.FrequencyCombo()->setCurrentIndex(chosen);
            emit config.FrequencyCombo()->activated(chosen);
        },
        first));
    EXPECT_EQ(first.pressed, IDOK);
    ASSERT_NE(CDAQ::GetMultiInterface(), nullptr);
    ASSERT_GT(CDAQ::GetMultiInterface()->GetUnitCount(), 0) << "connected";
    EXPECT_FLOAT_EQ(CDAQ::GetMultiInterface()->GetSampleRate(), 12800.0f) << "the units sample for the first project";
    {
        CScriptedPrompts prompts;
        ASSERT_TRUE(Click(frame, ID_SAVE_PROJECT));
        ASSERT_FALSE(frame.GetDocument()->IsModified()) << Shown(prompts);
    }

    // File > New again, the units still connected: Project > New DAQ Project... as it opens.
    ASSERT_NO_FATAL_FAILURE(
        road::NewProjectFromSample(frame, dir.filePath(QStringLiteral("second")), QStringLiteral("SecondCar")));
    CTALVOProject& container = frame.GetDocument()->GetTALVOProject();
    const COctaveManagerEx* bands = container.GetOctaveManager();
    ASSERT_TRUE(bands && bands->GetFreqCount() > 0);
    const double top = bands->GetUpperFreq(bands->GetFreqCount() - 1);
    ASSERT_GT(2.56 * top, 12800.0) << "the sample's range is beyond the first project's sampling";
    CConfigShown second;
    ASSERT_NO_FATAL_FAILURE(NewMeasuredDaqProject(frame, false, {}, second));
    EXPECT_EQ(second.refusals, std::vector<uint32_t>{}) << "OK refuses nothing it showed";
    EXPECT_EQ(second.pressed, IDOK);
    EXPECT_EQ(second.maxFrequency, Shown6(top)) << "the project's whole range";
    const double sampling = std::stod(second.sampling);
    EXPECT_GE(sampling, 2.56 * std::stod(second.maxFrequency)) << second.sampling;
    EXPECT_EQ(second.bandLimit, Shown6(CDlgDAQConfig::BandLimitFor(static_cast<float>(sampling))));

    int index = -1;
    CDaqProject* daq = road::FirstDaqProject(container, index);
    ASSERT_NE(daq, nullptr) << "the project was made";
    EXPECT_EQ(Shown6(daq->GetDAQConfig()->GetMaxFreq()), second.maxFrequency);
    EXPECT_EQ(Shown6(daq->GetDAQConfig()->GetSamplingFreq()), second.sampling);
    EXPECT_EQ(Shown6(daq->GetDAQConfig()->GetBandLimit()), second.bandLimit);
    EXPECT_EQ(Shown6(CDAQ::GetMultiInterface()->GetSampleRate()), second.sampling) << "the units sample as shown";
}

// Project > Acquisition Settings... on the measured sample: every field the dialog lets the user
// change is kept by its OK (the project shows it when the dialog is opened again); what it cannot
// change is not open to a change.
TEST(AcquisitionValuesRoad, AcquisitionSettingsKeepEveryEditTheyAllow)
{
    road::StartProgram();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path root(dir.path().toStdString());
    if (!road::CopyBuiltSample(root))
        GTEST_SKIP() << "no sample project was built";
    CMainFrame frame;
    road::ShowFrame(frame);
    {
        CScriptedPrompts prompts;
        prompts.ChooseFile((root / "sample.orv").string());
        ASSERT_TRUE(Click(frame, ID_FILE_OPEN));
        ASSERT_NE(frame.GetDocument(), nullptr) << Shown(prompts);
    }
    int index = -1;
    CDaqProject* daq = road::FirstDaqProject(frame.GetDocument()->GetTALVOProject(), index);
    ASSERT_NE(daq, nullptr);
    road::Select(frame, index, daq);

    // Opens the settings and hands the dialog to look; OK when press says so. The recalculation
    // that new pulses offer is declined.
    const auto settings = [&](const std::function<void(CDlgDAQConfig&)>& look, bool press) {
        CScriptedPrompts prompts;
        prompts.Answer(IDNO);
        CScriptedDialogs dialogs;
        int pressed = -1;
        dialogs.Then([&](CZuDialog& d) {
            look(dynamic_cast<CDlgDAQConfig&>(d));
            pressed = press ? d.PressOK() : 0;
            return pressed != 0 ? pressed : d.PressCancel();
        });
        EXPECT_TRUE(Click(frame, CFrameCommands::ID_DAQ_SETTINGS));
        EXPECT_EQ(dialogs.Unexpected(), 0u);
        if (press) {
            EXPECT_EQ(pressed, IDOK) << Shown(prompts);
        }
        for (const PromptRecord& told : prompts.Records()) {
            EXPECT_EQ(told.stringId, static_cast<uint32_t>(IDS_RECALC_PULSES)) << told.text;
        }
    };

    // The fields open to the user, found as a user finds them: typed into. Every other one looks
    // closed (greyed), and the range shows the project's.
    std::vector<std::string> open;
    settings(
        [&](CDlgDAQConfig& d) {
            for (QComboBox* combo : d.findChildren<QComboBox*>())
                EXPECT_FALSE(combo->isEnabled()) << combo->objectName().toStdString() << " cannot be changed";
            EXPECT_EQ(d.FrequencyCombo()->currentText().toStdString(), Shown6(daq->GetDAQConfig()->GetMaxFreq()));
            EXPECT_TRUE(
                d.ChannelCombo()->currentText().startsWith(QString::number(daq->GetDAQConfig()->GetRpmChannel() + 1)))
                << d.ChannelCombo()->currentText().toStdString();
            for (QLineEdit* edit : d.findChildren<QLineEdit*>()) {
                const QString before = edit->text();
                QTest::mouseClick(edit, Qt::LeftButton);
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("3"));
                if (edit->text() != before)
                    open.push_back(edit->objectName().toStdString());
                else
                    EXPECT_FALSE(edit->isEnabled()) << edit->objectName().toStdString() << " looks closed";
                edit->setText(before);
            }
            EXPECT_EQ(GrabAndCheckLayout(d, ShotFolder(QStringLiteral("roads")), QStringLiteral("acquisition-settings"))
                          .join(QLatin1Char('\n'))
                          .toStdString(),
                      "");
        },
        false);
    EXPECT_FALSE(open.empty()) << "the pulse settings are open to a change";

    // Each one changed and OK: the dialog opened again shows the change.
    for (size_t i = 0; i < open.size(); ++i) {
        SCOPED_TRACE(open[i]);
        const QString typed = QString::number(2 + static_cast<int>(i));
        settings(
            [&](CDlgDAQConfig& d) {
                auto* edit = d.findChild<QLineEdit*>(QString::fromStdString(open[i]));
                ASSERT_NE(edit, nullptr);
                edit->selectAll();
                QTest::keyClicks(edit, typed);
            },
            true);
        QString now;
        settings([&](CDlgDAQConfig& d) { now = d.findChild<QLineEdit*>(QString::fromStdString(open[i]))->text(); },
                 false);
        EXPECT_EQ(now, typed) << "kept";
    }
}

namespace {
// The sensor window of the open project, with New Sensor's dialog and a sensor's Properties.
struct CSensorRoad
{
    CMainFrame& frame;
    CSensorFrame* sensors = nullptr;
    CSensorListView* view = nullptr;

    void Open()
    {
        ASSERT_TRUE(Click(frame, ID_SENSOR_VIEW));
        sensors = CSensorFrame::GetInstance();
        ASSERT_NE(sensors, nullptr);
        view = sensors->ListView();
        ASSERT_NE(view, nullptr);
    }
    QTreeWidgetItem* Row(const std::string& id) const
    {
        for (int tab = 0; tab < view->Tabs()->count(); ++tab)
            for (int r = 0; r < view->List(tab)->topLevelItemCount(); ++r)
                if (view->List(tab)->topLevelItem(r)->text(0).toStdString() == id)
                    return view->List(tab)->topLevelItem(r);
        return nullptr;
    }
    // New Sensor: the dialog as it opens (reopened when it was closed).
    CDlgSensorProperty* NewSensor()
    {
        if (CDlgSensorProperty* open = view->NewSensorDialog())
            return open;
        sensors->UpdateCommandUI();
        sensors->Action(ID_SENSOR_NEW)->trigger();
        return view->NewSensorDialog();
    }
    // Properties of the sensor, answered by answer.
    void Properties(const std::string& id, const std::function<int(CDlgSensorProperty&)>& answer)
    {
        QTreeWidgetItem* item = Row(id);
        ASSERT_NE(item, nullptr) << id;
        for (int tab = 0; tab < view->Tabs()->count(); ++tab)
            if (view->List(tab) == item->treeWidget())
                view->Tabs()->setCurrentIndex(tab);
        item->treeWidget()->clearSelection();
        item->treeWidget()->setCurrentItem(item);
        item->setSelected(true);
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) { return answer(dynamic_cast<CDlgSensorProperty&>(d)); });
        sensors->UpdateCommandUI();
        ASSERT_TRUE(sensors->Action(ID_SENSOR_PROPERTY)->isEnabled());
        sensors->Action(ID_SENSOR_PROPERTY)->trigger();
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
};

// Types text into the field as a user does.
void Type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}
} // namespace

// New Sensor per unit: a sensitivity or limit that no float holds once it is converted into the
// sensor's unit (a limit of 3.40282e+38 per G is beyond any float per m/s²) is refused with the
// range of that unit; both bounds the refusal names, typed as it prints them, are added, listed as
// numbers, and their Properties take them back on their own OK.
TEST(AcquisitionValuesRoad, SensorValuesAtTheEdgesOfTheNamedRangeAreTakenAndNoneBeyond)
{
    road::StartProgram();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CMainFrame frame;
    road::ShowFrame(frame);
    ASSERT_NO_FATAL_FAILURE(
        road::NewProjectFromSample(frame, dir.filePath(QStringLiteral("limits")), QStringLiteral("LimitCar")));
    CSensorProject* catalogue = frame.GetDocument()->GetTALVOProject().GetSensorProject();
    ASSERT_NE(catalogue, nullptr);
    CSensorRoad road{frame};
    ASSERT_NO_FATAL_FAILURE(road.Open());

    struct Case
    {
        int unit;           // the unit's row in the dialog's list
        bool limit;         // the limit, else the sensitivity
        const char* beyond; // a value refused in that unit
    };
    const Case cases[] = {
        {0, true, "3.40282e+38"}, // the largest float per G is no float per m/s²
        {0, true, "1e-45"},       {0, false, "1.17549e-38"}, {0, false, "3.5e+38"},
        {1, true, "1.17549e-38"}, // below the smallest normal float, as the former message named it
        {1, true, "3.5e+38"},     {1, false, "1e-39"},       {2, true, "1e39"},
        {3, false, "0"},
    };
    const QRegularExpression range(QStringLiteral("from (\\S+) to (\\S+)\\."));
    for (const Case& c : cases) {
        const std::string what =
            std::string(c.limit ? "limit " : "sensitivity ") + c.beyond + " in unit " + std::to_string(c.unit);
        SCOPED_TRACE(what);
        CDlgSensorProperty* dialog = road.NewSensor();
        ASSERT_NE(dialog, nullptr);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QLineEdit* field = c.limit ? dialog->LimitEdit() : dialog->SensitivityEdit();
        dialog->UnitCombo()->setCurrentIndex(c.unit);

        // Beyond the unit's range: refused, the field as typed, nothing added.
        const size_t before = catalogue->GetAllSensors().size();
        QString low, high;
        {
            CScriptedPrompts prompts;
            prompts.Answer(IDOK);
            Type(field, QString::fromLatin1(c.beyond));
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton); // Add
            ASSERT_EQ(prompts.Count(), 1u) << Shown(prompts);
            EXPECT_EQ(prompts.Last().stringId,
                      static_cast<uint32_t>(c.limit ? IDS_SENSOR_LIMIT_RANGE : IDS_SENSOR_SENSITIVITY_RANGE));
            EXPECT_EQ(field->text().toStdString(), c.beyond);
            EXPECT_EQ(catalogue->GetAllSensors().size(), before);
            const QRegularExpressionMatch bounds = range.match(QString::fromStdString(prompts.Last().text));
            ASSERT_TRUE(bounds.hasMatch()) << prompts.Last().text;
            low = bounds.captured(1);
            high = bounds.captured(2);
        }

        // Each named bound, typed as printed: added, listed as a number, taken back by Properties.
        for (const QString& bound : {low, high}) {
            SCOPED_TRACE(bound.toStdString());
            const std::string id = dialog->IdEdit()->text().toStdString();
            CScriptedPrompts prompts;
            Type(field, bound);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
            CSensor* sensor = catalogue->FindSensor(id);
            ASSERT_NE(sensor, nullptr) << "added";
            const CHANNELINFO& ch = sensor->GetChannelInfo();
            const float kept = c.limit ? ch.Limit : ch.Sensitivity;
            EXPECT_TRUE(std::isfinite(kept) && kept >= FLT_MIN && kept <= FLT_MAX) << kept;
            QTreeWidgetItem* row = road.Row(id);
            ASSERT_NE(row, nullptr);
            for (int column = 0; column < row->columnCount(); ++column) {
                EXPECT_FALSE(row->text(column).contains(QStringLiteral("inf"), Qt::CaseInsensitive))
                    << row->text(column).toStdString();
            }
            int pressed = -1;
            ASSERT_NO_FATAL_FAILURE(road.Properties(id, [&](CDlgSensorProperty& d) { return pressed = d.PressOK(); }));
            EXPECT_EQ(pressed, IDOK) << "Properties take what they show";
            EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
            // The fields show six digits: what comes back is the value shown.
            const CHANNELINFO& again = sensor->GetChannelInfo();
            const float now = c.limit ? again.Limit : again.Sensitivity;
            EXPECT_NEAR(now / kept, 1.0f, 1e-5f) << now << " after " << kept;
        }
    }
    if (CDlgSensorProperty* dialog = road.NewSensor()) {
        EXPECT_EQ(GrabAndCheckLayout(*dialog, ShotFolder(QStringLiteral("roads")), QStringLiteral("new-sensor-limits"))
                      .join(QLatin1Char('\n'))
                      .toStdString(),
                  "");
        dialog->PressCancel();
    }
}

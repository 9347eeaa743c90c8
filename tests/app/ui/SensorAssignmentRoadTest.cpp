// The sensor assignment changed by a file or the clipboard, on a fresh copy of the sample with
// "Run-up" open in the plan editor: Sensor Assignment's Load... and Paste and the planning
// wizard's local-point file give the stored plans and the open editor the sensors they load, as
// the sensor picker's OK does, so the exported workbook's Run-up sheet agrees with its Local
// Points sheet, and a plan put to use measures with them (the new measurement file names the
// loaded sensor, never the one it replaced). Sensors a plan cannot wire are refused with its
// warning and change nothing. The sample itself starts with the assignment its plan is laid on.
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../experiments/ui/SimUnits.h"
#include "SampleProject.h"
#include "acquisition/DAQ.h"
#include "acquisition/DAQIO.h"
#include "acquisition/MultiQMXInterface.h"
#include "acquisition/ui/DlgDaqDataCheck.h"
#include "acquisition/ui/FormProgress.h"
#include "app/DAQExperiment.h"
#include "app/DaqProject.h"
#include "app/FrameCommands.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "app/VerRes.h"
#include "app/ui/MainFrame.h"
#include "experiments/Excitation.h"
#include "experiments/ExpData.h"
#include "experiments/ExpDataSet.h"
#include "experiments/ExpProject.h"
#include "experiments/Sensor.h"
#include "experiments/ui/DlgExpProperty2.h"
#include "experiments/ui/ExpDoc.h"
#include "experiments/ui/ExpFrame.h"
#include "experiments/ui/ExpTreeView.h"
#include "planning/ExpPlanIO.h"
#include "planning/ui/DlgAssignSensors.h"
#include "planning/ui/DlgExpPlanList.h"
#include "planning/ui/DlgExpPlanMap.h"
#include "planning/ui/DlgWizDAQPPMenu.h"
#include "planning/ui/DlgWizSensorAssign.h"
#include "planning/ui/PlanningCommands.h"
#include "platform/excel/ExcelWrapper.h"
#include "platform/ui/ColorButton.h"
#include "platform/ui/EmbeddedGridWnd.h"
#include "platform/ui/MSFlexGrid.h"
#include "platform/win/Clipboard.h"
#include "platform/win/CommandIds.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/ZuRegOptions.h"
#include "support/MeasuredRuns.h"
#include "support/RoadSteps.h"

namespace {
namespace fs = std::filesystem;
using P = CPlanningCommands;
using Sensors = std::map<std::string, std::vector<std::string>>;

void DeleteLater()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What the sample lays its plan on: the roof's two accelerometers, the cabin's microphone.
const Sensors kSampleSensors = {{sample::kExcited, {sample::kSensorIds[0], sample::kSensorIds[1]}},
                                {sample::kResponse, {sample::kMicrophoneId}}};

class SensorAssignmentRoad : public ::testing::Test
{
public:
    void SetUp() override
    {
        if (!fs::exists(fs::path(ORVEX_BINARY_DIR) / "samples" / "sample.orv"))
            GTEST_SKIP() << "no sample project was built";
        ASSERT_NO_FATAL_FAILURE(road::StartProgram());
        root = fs::path(dir.path().toStdString());
        frame = std::make_unique<CMainFrame>();
        road::ShowFrame(*frame);
    }
    void TearDown() override
    {
        CDlgDaqDataCheck::DestroyInstance();
        CFormProgress::DestroyInstance();
        CDlgWizDAQPPMenu::DestroyInstance();
        GetTALVOApp().SetDAQSystemViewOpener({});
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDNO);
        CScriptedDialogs dialogs;
        dialogs.PressCancel().PressCancel();
        frame.reset();
        DeleteLater();
        CSimUnits::DisconnectProgramUnits();
        units.reset();
        SetOption(IDS_OPT_ALWAYS_NEW_DAQ_PROJECT, 0);
    }

    static void SetOption(uint32_t id, uint32_t value)
    {
        CZuRegOptions options(GetOptionsKeyPath().c_str());
        ASSERT_TRUE(options.Open());
        ASSERT_TRUE(options.SetDWORD(LoadString(id).c_str(), value));
    }

    bool Click(int id) { return road::Click(*frame, id); }
    CTALVOProject& Container() { return frame->GetDocument()->GetTALVOProject(); }
    bool TitleMarked() const { return road::Marked(*frame); }

    // A fresh copy of the sample in a folder of its own, opened with File > Open.
    void OpenFreshSample(const std::string& folder) { road::OpenFreshSample(*frame, root / folder); }

    // Planning > Experiment Plans..., "Run-up", Edit...: the editor, which stays open.
    CDlgExpPlanMap* EditRunUp()
    {
        EXPECT_TRUE(Click(P::ID_PLAN_LIST));
        CDlgExpPlanList* list = CDlgExpPlanList::GetInstance();
        if (!list)
            return nullptr;
        for (int r = 0; r < list->ListCtrl()->rowCount(); ++r)
            if (list->ListCtrl()->item(r, 0)->text().toStdString() == sample::kPlanName)
                list->SelectRows({r});
        list->Button(2002)->click(); // Edit...
        list->PressCancel();
        DeleteLater();
        return CDlgExpPlanMap::GetInstance();
    }

    // Planning > Sensor Assignment...: what its grid shows of each subsystem (the left side, then
    // the right side), then the command of that id on its tool bar (none: 0), then Close.
    Sensors SensorAssignment(int command = 0)
    {
        Sensors shown;
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            auto& assign = dynamic_cast<CDlgAssignSensors&>(d);
            std::set<std::string> seen; // subsystems of no side show on either
            for (const char* side : {"Radio3209", "Radio3210"}) {
                assign.findChild<QRadioButton*>(QLatin1String(side))->click();
                CMSFlexGrid& grid = *assign.Grid();
                for (int r = 1; r < grid.GetRows(); ++r) {
                    const std::string subsystem = grid.GetTextMatrix(r, 0);
                    if (!seen.insert(subsystem).second)
                        continue;
                    for (int c = 1; c < grid.GetCols(); ++c)
                        if (!grid.GetTextMatrix(r, c).empty())
                            shown[subsystem].push_back(grid.GetTextMatrix(r, c));
                }
            }
            if (command)
                assign.findChild<QPushButton*>(QStringLiteral("Button%1").arg(command))->click();
            return assign.PressCancel();
        });
        EXPECT_TRUE(Click(P::ID_ASSIGN_SENSORS));
        EXPECT_EQ(dialogs.Unexpected(), 0u);
        return shown;
    }

    // A local-point file as Sensor Assignment's Save... writes it, with the lines given.
    std::string PointFile(const std::string& name, const std::string& lines)
    {
        const std::string path = (root / name).string();
        std::ofstream(path, std::ios::binary) << "#@" << GetAppVersionText() << "\n# " << path << "\n#\n" << lines;
        return path;
    }

    // Project > New DAQ project from the sample's universal file: the planning wizard that opens
    // with it.
    CDlgWizDAQPPMenu* UniversalFileProjectWithItsWizard()
    {
        SetOption(IDS_OPT_ALWAYS_NEW_DAQ_PROJECT, 1);
        CScriptedPrompts prompts;
        prompts.ChooseFile((fs::path(Container().GetDocumentPath()).parent_path() / sample::kUniversalFile).string());
        prompts.responder = road::AnswerEvery(IDOK);
        CScriptedDialogs dialogs;
        road::AnswerUniversalFileDaqProject(dialogs);
        EXPECT_TRUE(Click(CFrameCommands::ID_NEW_DAQ_PROJECT));
        EXPECT_EQ(dialogs.Pending(), 0u) << road::Shown(prompts);
        return CDlgWizDAQPPMenu::GetInstance();
    }

    // Planning > Export Experiment Plans... into a new workbook: of the Local Points sheet, each
    // subsystem's sensors; of the Run-up sheet, the sensors of each subsystem's channels in order.
    void ExportedPlans(Sensors& localPoints, Sensors& runUp)
    {
        const std::string path = (root / ("plans" + std::to_string(++exports) + ".xlsx")).string();
        road::ExportPlans(*frame, path);
        CExcelWrapper excel;
        excel.Create(false);
        ASSERT_TRUE(excel.Open(path)) << excel.ErrorText();
        ASSERT_TRUE(excel.SelectSheet(CExpPlanIO::kLocalPointSheet));
        for (int r = 3; !excel.GetCellText(r, 2).empty(); ++r)
            for (int c = 3; !excel.GetCellText(r, c).empty(); ++c)
                localPoints[excel.GetCellText(r, 2)].push_back(excel.GetCellText(r, c));
        ASSERT_TRUE(excel.SelectSheet(sample::kPlanName));
        for (int block = 0; block < 8; ++block)
            for (int i = 0; i < CExpPlanIO::kRowsPerBlock; ++i) {
                const int row = CExpPlanIO::kPlanFirstRow + i;
                const int sensor = 2 + CExpPlanIO::kColumnsPerBlock * block + 3;
                const std::string subsystem = excel.GetCellText(row, sensor + 1);
                if (!subsystem.empty())
                    runUp[subsystem].push_back(excel.GetCellText(row, sensor));
            }
    }

    // The sensor and subsystem of the editor's first channels, "sensor/subsystem" each.
    static std::vector<std::string> EditorChannels(CDlgExpPlanMap& editor)
    {
        std::vector<std::string> shown;
        for (int r = 1; r <= 4; ++r)
            shown.push_back(editor.Grid()->GetTextMatrix(r, 4) + "/" + editor.Grid()->GetTextMatrix(r, 5));
        return shown;
    }

    // Project > Acquisition Units...: the simulated units' address, Connect, Close.
    void ConnectUnits()
    {
        road::PlaceSimulatedUnits();
        CScriptedPrompts prompts;
        prompts.Answer(IDOK); // connect to the hardware
        CScriptedDialogs dialogs;
        dialogs.Then(road::ConnectAtTheUnitsAddress());
        ASSERT_TRUE(Click(CommandId::ID_QMX_CONNECTION));
        EXPECT_EQ(prompts.Unexpected(), 0u) << road::Shown(prompts);
        ASSERT_NE(CDAQ::GetMultiInterface(), nullptr);
        ASSERT_GT(CDAQ::GetMultiInterface()->GetUnitCount(), 0) << "connected";
    }

    // The sample's measured DAQ project selected, Planning > Choose Experiment Plan..., "Run-up",
    // Use: the channels of the plan go to the units and Measurement by Subsystem opens; shown:
    // its rows, "subsystem channels" each. OK there, and the run-up measured on simulated units in
    // the measurement window; the sensors the new measurement file records for each subsystem.
    void UseRunUpAndMeasure(std::vector<std::string>& shown, Sensors* recorded)
    {
        int daqIndex = -1;
        CDaqProject* daq = nullptr;
        for (int i = 0; i < Container().GetProjectCount() && !daq; ++i)
            if ((daq = DynamicDowncast<CDaqProject>(Container().GetProject(i))) && !daq->IsUFData())
                daqIndex = i;
            else
                daq = nullptr;
        ASSERT_NE(daq, nullptr);
        std::set<CMElement*> before;
        CMElementList sets;
        daq->Find(RUNTIME_CLASS(CDAQExperiment), sets, -1);
        for (CMElement* set : sets)
            before.insert(set);

        ASSERT_NO_FATAL_FAILURE(ConnectUnits());
        units.reset(); // the units of an earlier run take their clocks with them
        units = std::make_unique<CSimUnits>(1);
        CExpFrame* measuring = nullptr;
        road::MeasureOn(*frame, units->Daq(), measuring);
        road::Select(*frame, daqIndex, daq);
        {
            CScriptedPrompts prompts;
            CScriptedDialogs dialogs;
            dialogs.PressCancel(); // the units are not initialised again
            ASSERT_TRUE(Click(P::ID_CHOOSE_PLAN));
            CDlgExpPlanList* list = CDlgExpPlanList::GetInstance();
            ASSERT_NE(list, nullptr);
            for (int r = 0; r < list->ListCtrl()->rowCount(); ++r)
                if (list->ListCtrl()->item(r, 0)->text().toStdString() == sample::kPlanName)
                    list->SelectRows({r});
            list->Button(2003)->click(); // Use
            DeleteLater();
            CDlgExpProperty2* dialog = CDlgExpProperty2::GetInstance(frame.get());
            ASSERT_NE(dialog, nullptr) << road::Shown(prompts);
            EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
            for (int r = 0; r < dialog->List()->rowCount(); ++r)
                shown.push_back(dialog->List()->item(r, 0)->text().toStdString() + " " +
                                dialog->List()->item(r, 2)->text().toStdString());
            if (!recorded) {
                dialog->PressCancel();
                return;
            }
            dialog->Data().target->noPictureCheck = 1;
            dialog->PressOK();
            EXPECT_EQ(prompts.Unexpected(), 0u) << road::Shown(prompts);
        }
        ASSERT_NE(measuring, nullptr) << "the measurement window opened";
        ASSERT_NO_FATAL_FAILURE(road::MeasureTheRun(*measuring, *units));

        sets.Clear();
        daq->Find(RUNTIME_CLASS(CDAQExperiment), sets, -1);
        CDAQExperiment* run = nullptr;
        for (CMElement* set : sets)
            if (!before.count(set))
                run = static_cast<CDAQExperiment*>(set);
        ASSERT_NE(run, nullptr) << "the run's data set";
        CDAQIO reader(run);
        std::unique_ptr<CExpProject> file = reader.LoadOne(run);
        ASSERT_NE(file, nullptr) << CDAQIO::GetDaqFilePath(run);
        for (const char* subsystem : {sample::kExcited, sample::kResponse}) {
            CExcitation* excitation = file->FindExcitation(subsystem);
            for (int s = 0; excitation && s < excitation->GetChildCount(); ++s)
                if (auto* set = DynamicDowncast<CExpDataSet>(excitation->GetChild(s)))
                    for (int c = 0; c < set->GetChildCount(); ++c)
                        if (auto* data = DynamicDowncast<CExpData>(set->GetChild(c)); data && data->GetSensor())
                            (*recorded)[subsystem].push_back(data->GetSensor()->GetID());
        }
    }

    QTemporaryDir dir;
    fs::path root;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CSimUnits> units;
    int exports = 0;
};

} // namespace

// The sample as it is built: Sensor Assignment lists the sensors its plan wires, and the exported
// workbook's Local Points agree with its Run-up sheet.
TEST_F(SensorAssignmentRoad, TheSamplesAssignmentIsWhatItsPlanIsLaidOutOn)
{
    ASSERT_NO_FATAL_FAILURE(OpenFreshSample("sample"));
    const Sensors shown = SensorAssignment();
    for (const auto& [subsystem, sensors] : kSampleSensors)
        EXPECT_EQ(shown.count(subsystem) ? shown.at(subsystem) : std::vector<std::string>(), sensors) << subsystem;
    Sensors localPoints, runUp;
    ASSERT_NO_FATAL_FAILURE(ExportedPlans(localPoints, runUp));
    EXPECT_EQ(runUp, kSampleSensors);
    for (const auto& [subsystem, sensors] : runUp)
        EXPECT_EQ(localPoints[subsystem], sensors) << subsystem;
    EXPECT_FALSE(TitleMarked());
}

// Each road that reads an assignment, with "Run-up" open in the plan editor: the editor follows at
// once, Apply keeps what it shows, the exported sheets agree, and Use then measures the roof with
// the loaded sensor alone. A roof line with no sensor takes the roof out of the plan: nothing is
// measured there with the sensor it had.
TEST_F(SensorAssignmentRoad, LoadPasteAndTheWizardGiveThePlansAndTheRunTheLoadedSensors)
{
    enum class ERoad
    {
        Load,
        Paste,
        Wizard
    };
    struct Case
    {
        const char* name;
        ERoad road;
        const char* lines;
        std::vector<std::string> roof;        // the roof's sensors afterwards
        std::vector<std::string> editorShows; // the editor's first four channels
    };
    const std::string mic = std::string(sample::kMicrophoneId) + "/" + sample::kResponse;
    const std::vector<Case> cases = {
        {"Load... of the roof on ACC-1", ERoad::Load, "Roof\tACC-1\n", {"ACC-1"}, {"ACC-1/Roof", "/", mic, "/"}},
        {"Paste of the roof on ACC-2 with the cabin as it was",
         ERoad::Paste,
         "Roof\tACC-2\nFront Cabin-R\tMIC-1\n",
         {"ACC-2"},
         {"ACC-2/Roof", "/", mic, "/"}},
        {"the wizard's local-point file with the roof on ACC-1",
         ERoad::Wizard,
         "Roof\tACC-1\n",
         {"ACC-1"},
         {"ACC-1/Roof", "/", mic, "/"}},
        {"Load... of a roof line with no sensor", ERoad::Load, "Roof\n", {}, {"/", "/", mic, "/"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(OpenFreshSample("case" + std::to_string(++n)));
        CDlgExpPlanMap* editor = EditRunUp();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(EditorChannels(*editor), (std::vector<std::string>{"ACC-1/Roof", "ACC-2/Roof", mic, "/"}));

        {
            const std::string file = PointFile("points" + std::to_string(n) + ".txt", c.lines);
            CDlgWizDAQPPMenu* wizard = c.road == ERoad::Wizard ? UniversalFileProjectWithItsWizard() : nullptr;
            CScriptedPrompts prompts;
            if (c.road != ERoad::Paste)
                prompts.ChooseFile(file);
            prompts.Answer(IDOK);
            if (c.road == ERoad::Load) {
                SensorAssignment(57601); // Load...
            } else if (c.road == ERoad::Paste) {
                // Lines copied before, from another project's Sensor Assignment or a sheet.
                ASSERT_TRUE(SetClipboardText(c.lines));
                SensorAssignment(57637); // Paste
            } else {
                ASSERT_NE(wizard, nullptr);
                CScriptedDialogs dialogs;
                dialogs
                    .Then([](CZuDialog& d) {
                        auto& step = dynamic_cast<CDlgWizSensorAssign&>(d);
                        step.StepButton(2001)->click(); // Load local-point file...
                        return step.EndResult();
                    })
                    .Then([](CZuDialog& d) { return dynamic_cast<CDlgAssignSensors&>(d).PressCancel(); });
                wizard->StepButton(2002)->click(); // Sensor Assignment
                EXPECT_EQ(dialogs.Unexpected(), 0u);
                EXPECT_EQ(dialogs.Pending(), 0u);
            }
            ASSERT_FALSE(prompts.Records().empty());
            EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_FINISHED)) << road::Shown(prompts);
            EXPECT_EQ(prompts.Unexpected(), 0u) << road::Shown(prompts);
        }
        DeleteLater();

        // What Sensor Assignment now shows, the open editor at once, and after Apply the workbook.
        Sensors expected = kSampleSensors;
        expected[sample::kExcited] = c.roof;
        const Sensors shown = SensorAssignment();
        EXPECT_EQ(shown.count(sample::kExcited) ? shown.at(sample::kExcited) : std::vector<std::string>(), c.roof);
        ASSERT_EQ(CDlgExpPlanMap::GetInstance(), editor) << "the editor stays open";
        EXPECT_EQ(EditorChannels(*editor), c.editorShows);
        {
            CScriptedPrompts prompts;
            editor->Button(3008)->click(); // Apply
            EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
        }
        DeleteLater();
        EXPECT_EQ(CDlgExpPlanMap::GetInstance(), nullptr);
        EXPECT_TRUE(TitleMarked());
        Sensors localPoints, runUp;
        ASSERT_NO_FATAL_FAILURE(ExportedPlans(localPoints, runUp));
        for (const auto& [subsystem, sensors] : expected) {
            EXPECT_EQ(localPoints[subsystem], sensors) << subsystem;
            EXPECT_EQ(runUp[subsystem], sensors) << subsystem;
        }

        // The plan put to use, and a run-up measured.
        {
            std::vector<std::string> rows;
            Sensors recorded;
            ASSERT_NO_FATAL_FAILURE(UseRunUpAndMeasure(rows, c.roof.empty() ? nullptr : &recorded));
            // The roof is offered with the channels of its sensors, or not at all.
            std::vector<std::string> offered{std::string(sample::kResponse) + " 1"};
            if (!c.roof.empty())
                offered.push_back(std::string(sample::kExcited) + " " + std::to_string(c.roof.size()));
            EXPECT_EQ(rows, offered);
            EXPECT_EQ(recorded, c.roof.empty() ? Sensors() : expected);
        }

        // Closed as a user closes it: no more measuring, no comparison of the data, not saved.
        road::CloseMeasurementWindows();
        CDlgWizDAQPPMenu::DestroyInstance();
        CScriptedPrompts closing;
        closing.responder = road::AnswerEvery(IDNO);
        CScriptedDialogs dialogs; // and every dialog it would show is cancelled
        ASSERT_TRUE(Click(ID_FILE_CLOSE));
    }
}

// Four sensors on the roof, which "Run-up" cannot wire on its two units beside the cabin's
// microphone: Load... and Paste say so, as the picker does, and change nothing: the assignment,
// the open editor, the stored plans and the project's title stay as they were.
TEST_F(SensorAssignmentRoad, SensorsAPlanCannotWireAreRefusedAndChangeNothing)
{
    const std::string lines = "Roof\tACC-1\tACC-2\tACC-3\tACC-4\n";
    int n = 0;
    for (const int command : {57601, 57637}) {
        SCOPED_TRACE(command == 57601 ? "Load..." : "Paste");
        ASSERT_NO_FATAL_FAILURE(OpenFreshSample("refused" + std::to_string(++n)));
        CDlgExpPlanMap* editor = EditRunUp();
        ASSERT_NE(editor, nullptr);
        const std::vector<std::string> laid = EditorChannels(*editor);
        {
            CScriptedPrompts prompts;
            if (command == 57601)
                prompts.ChooseFile(PointFile("four.txt", lines));
            else
                ASSERT_TRUE(SetClipboardText(lines));
            prompts.Answer(IDOK);
            SensorAssignment(command);
            ASSERT_EQ(prompts.Count(), command == 57601 ? 2u : 1u) << road::Shown(prompts);
            const PromptRecord& said = prompts.Last();
            EXPECT_EQ(said.stringId, static_cast<uint32_t>(IDS_PLAN_SENSORS_DO_NOT_FIT));
            EXPECT_NE(said.text.find(sample::kPlanName), std::string::npos) << said.text;
            EXPECT_NE(said.text.find(sample::kExcited), std::string::npos) << said.text;
        }
        DeleteLater();
        const Sensors shown = SensorAssignment();
        for (const auto& [subsystem, sensors] : kSampleSensors)
            EXPECT_EQ(shown.count(subsystem) ? shown.at(subsystem) : std::vector<std::string>(), sensors) << subsystem;
        ASSERT_EQ(CDlgExpPlanMap::GetInstance(), editor);
        EXPECT_EQ(EditorChannels(*editor), laid);
        {
            CScriptedPrompts prompts;
            editor->Button(3008)->click(); // Apply
            EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
        }
        DeleteLater();
        Sensors localPoints, runUp;
        ASSERT_NO_FATAL_FAILURE(ExportedPlans(localPoints, runUp));
        EXPECT_EQ(runUp, kSampleSensors);
        for (const auto& [subsystem, sensors] : kSampleSensors)
            EXPECT_EQ(localPoints[subsystem], sensors) << subsystem;
        EXPECT_FALSE(TitleMarked());

        CScriptedPrompts closing;
        closing.Answer(IDNO);
        ASSERT_TRUE(Click(ID_FILE_CLOSE));
    }
}

// The analyses of measured data walked on a fresh copy of the sample as a user walks them, with
// order tracking on (OPT_OrderTracking = 1). By engine order: Project > New Analysis Project... over
// DAQ1, "Engine orders", the options as they open, the roof's input energies and powers, the
// energy result, the cabin's SPL and Compare with Measured Data, with the sample's run alone and
// with a second run measured on the simulated units. Every input energy by order is the runs'
// own order levels squared times the roof's mass, averaged as the project averages runs; the
// averaged order map is the same average; the comparison's measured levels are the cabin's. The
// target energy comparison of DAQ1 and of the sample's universal file imported beside it: a model
// band's measured target energy is the energy of the DAQ project's band, or of its lines inside the
// band.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QListWidget>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "../../experiments/ui/SimUnits.h"
#include "SampleProject.h"
#include "acquisition/ui/DlgDaqDataCheck.h"
#include "acquisition/ui/FormProgress.h"
#include "app/AnalysisProject.h"
#include "app/CalcCommands.h"
#include "app/DAQExperiment.h"
#include "app/DaqProject.h"
#include "app/FrameCommands.h"
#include "app/ModelProject.h"
#include "app/ResultCommands.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOExp.h"
#include "app/TALVOProject.h"
#include "calculation/InputEnergyFolder.h"
#include "calculation/InputPowerFolder.h"
#include "experiments/DAQConfig.h"
#include "models/HSEAOptions.h"
#include "models/HSEAResultData.h"
#include "platform/base/Format.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/modeldb/ModelSubsystem.h"
#include "platform/win/Clipboard.h"
#include "platform/win/CommandIds.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/ZuRegOptions.h"
#include "spectral/OTMultiVecFunc.h"
#include "spectral/OrderBand.h"
#include "spectral/ZuOTFunc.h"
#include "spectral/ZuOTResultData.h"
#include "spectral/ZuRpmFunc.h"
#include "spectral/ZuRpmMultiVecFunc.h"
#include "spectral/ZuRpmResultData.h"
#include "support/MapLevels.h"
#include "support/MeasuredRuns.h"
#include "support/RoadSteps.h"
#include "support/WidgetShot.h"
#include "uff/ExtUFDaqProject.h"
#include "views/ui/DlgDaqERComp.h"
#include "views/ui/DlgSelectAnalysisProjectType.h"
#include "views/ui/DlgSelectDaqProject.h"
#include "views/ui/DlgSelectResult.h"
#include "views/ui/PPageAnaRPMSetup.h"
#include "views/ui/HSEADataTableFrame.h"
#include "views/ui/HSEADataTableView.h"
#include "views/ui/DlgSrcTrgDefinition.h"
#include "views/ui/QMXGraphView.h"
#include "views/ui/RMVDataFrame.h"
#include "views/ui/RMVDataGraphView.h"
#include "views/ui/RMVDataSelectView.h"
#include "views/ui/RMVDataTableView.h"
#include "platform/gfx/GfxUtil.h"
#include "platform/ui/ZuTableModel.h"

namespace {
namespace fs = std::filesystem;
using road::Click;
using road::Shown;

constexpr double kPressureReference = 2.0e-5;
constexpr double kRhoC2 = 343.0 * 343.0 * 1.21;

// The A-weighting in dB at f Hz (IEC 61672-1: the pole frequencies 20.6, 107.7, 737.9 and 12194 Hz,
// +2.00 dB to be 0 dB at 1 kHz).
double AWeightingAt(double f)
{
    const double f2 = f * f;
    const double ra =
        12194.0 * 12194.0 * f2 * f2 /
        ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) * (f2 + 12194.0 * 12194.0));
    return 20.0 * std::log10(ra) + 2.0;
}

// The texts of a comparison window's table, subset by subset as its list offers them: [subset][row]
// holds the row's heading, "Exp" and "Calc".
using ShownTables = std::vector<std::vector<std::vector<std::string>>>;
ShownTables ShownCells(CRMVDataFrame& window)
{
    ShownTables tables;
    CZuTableSelectView* list = window.GetSelectView();
    CZuTableModel* cells = window.GetTableView()->TableModel();
    for (int subset = 0; subset < list->model()->rowCount(); ++subset) {
        list->SelectSubset(subset);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.GetTableView()->GetSubset(), subset);
        std::vector<std::vector<std::string>> rows;
        for (int row = 1; row <= cells->rowCount(); ++row) {
            std::vector<std::string> texts;
            for (int col = 0; col < 3; ++col)
                texts.push_back(col == 0 ? cells->headerData(row - 1, Qt::Vertical).toString().toStdString()
                                         : cells->data(cells->IndexOf(row, col)).toString().toStdString());
            rows.push_back(texts);
        }
        tables.push_back(rows);
    }
    list->SelectSubset(0);
    return tables;
}

// The first two lines of what Copy All puts on the clipboard: the title and the column headings.
std::vector<std::string> CopiedAll(CRMVDataFrame& window)
{
    qobject_cast<QPushButton*>(window.Control(CQMXDataFrame::IDC_COPY_ALL))->click();
    std::string text;
    EXPECT_TRUE(GetClipboardText(text));
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; lines.size() < 2 && std::getline(in, line);)
        lines.push_back(line.substr(0, line.find_last_not_of('\r') + 1));
    lines.resize(2);
    return lines;
}

// A run's order levels of a subsystem, as the measurement files them.
const COTMultiVecFunc* OrderLevelsOf(const CDAQExperiment& run, const char* subsystem)
{
    return DynamicDowncast<COTMultiVecFunc>(run.FindOneChild(FormatString(IDS_ORDER_LEVELS, subsystem)));
}

// The level of an order at an RPM that the runs average to, as the sample averages runs (in
// decibels): the geometric mean of the runs that hold a level there; 0 where none does.
double AveragedOrderLevel(const std::vector<const COTMultiVecFunc*>& runs, double rpm, double order)
{
    double logs = 0.0;
    int held = 0;
    for (const COTMultiVecFunc* levels : runs) {
        const int column = levels->GetOrderList().Find(order);
        for (int i = 0; column >= 0 && i < levels->GetDataCount(); ++i)
            if (levels->DataIndex(i) == rpm && levels->DataValue(i, column) > 0.0) {
                logs += std::log(levels->DataValue(i, column));
                ++held;
            }
    }
    return held == 0 ? 0.0 : std::exp(logs / held);
}

// What the target energy comparison copies: per model band (Hz) its measured energy "by Exp".
std::map<double, double> CopiedByExp(const std::string& text)
{
    std::map<double, double> byExp;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        double freq = 0.0, exp = 0.0;
        if (std::sscanf(line.c_str(), "%lf\t%lf", &freq, &exp) == 2)
            byExp[freq] = exp;
    }
    return byExp;
}

// A table as its window shows it: a row of column headings, then each row's heading and cells.
using Table = std::vector<std::vector<std::string>>;

class MeasuredAnalysesRoad : public ::testing::Test, protected road::SampleOnScreen
{
protected:
    void SetUp() override
    {
        if (!StartWithTheSample("probe"))
            GTEST_SKIP() << "no sample project was built";
        SetOption(IDS_OPT_ORDER_TRACKING, 1);
        GetTALVOApp().SetDAQSystemViewOpener(
            [this](int checkUnsaved) { return frame->OpenDAQSystemView(checkUnsaved); });
    }
    void TearDown() override
    {
        CDlgDaqDataCheck::DestroyInstance();
        CFormProgress::DestroyInstance();
        CDlgDaqERComp::DestroyInstance();
        GetTALVOApp().SetDAQSystemViewOpener({});
        CloseMainWindow();
        CSimUnits::DisconnectProgramUnits();
        CZuRegOptions options(GetOptionsKeyPath().c_str());
        if (options.Open())
            for (uint32_t id : {IDS_OPT_ORDER_TRACKING, IDS_OPT_ALWAYS_NEW_DAQ_PROJECT})
                options.DeleteValue(LoadString(id).c_str());
    }
    static void SetOption(uint32_t id, uint32_t value)
    {
        CZuRegOptions options(GetOptionsKeyPath().c_str());
        ASSERT_TRUE(options.Open());
        ASSERT_TRUE(options.SetDWORD(LoadString(id).c_str(), value));
    }

    CTALVOProject& Container() { return frame->GetDocument()->GetTALVOProject(); }
    // The mass of a structure or the volume over rho c^2 of a cavity, from the model.
    double EnergyFactor(const char* subsystem)
    {
        const CModelSubsystem* s = Container().FindModelSubsystem(subsystem);
        EXPECT_NE(s, nullptr) << subsystem;
        if (!s)
            return 0.0;
        return s->IsAcoustic() ? s->GetVolume() / kRhoC2 : s->GetMass();
    }
    // The runs of the experiment that are used, with their order levels of a subsystem.
    std::vector<const COTMultiVecFunc*> UsedOrderLevels(const char* subsystem)
    {
        std::vector<const COTMultiVecFunc*> levels;
        for (int i = 0; i < experiment->GetChildCount(); ++i)
            if (auto* run = DynamicDowncast<CDAQExperiment>(experiment->GetChild(i)); run && run->GetUseFlag()) {
                const COTMultiVecFunc* f = OrderLevelsOf(*run, subsystem);
                EXPECT_NE(f, nullptr) << "run #" << run->GetName() << " holds the order levels of " << subsystem;
                if (f)
                    levels.push_back(f);
            }
        return levels;
    }

    // Project > New Analysis Project... over a DAQ project (DAQ1 unless one is given), chosen in the
    // list of DAQ projects, "Engine orders" (or "Engine speed"), the options as they open (with the
    // RPM Maximum typed over when one is given), the subsystems to calculate as they are offered:
    // the new project, its input energies and powers calculated, and what the program said on the
    // way.
    CAnalysisProject* NewOrderAnalysisProject(std::vector<PromptRecord>& said, CDaqProject* over = nullptr,
                                              bool byOrder = true, double rpmMaximum = 0.0)
    {
        if (!over)
            over = daq;
        const int before = Container().GetProjectCount();
        road::Select(*frame, IndexOf(over), over);
        {
            CScriptedDialogs dialogs;
            dialogs
                .Then([over](CZuDialog& d) {
                    auto* list = dynamic_cast<CDlgSelectDaqProject*>(&d);
                    EXPECT_NE(list, nullptr) << "the DAQ project is asked, not " << typeid(d).name();
                    if (!list)
                        return d.PressCancel();
                    const int at = list->Combo()->findText(QString::fromStdString(over->GetName()));
                    EXPECT_GE(at, 0) << over->GetName() << " is offered";
                    list->Combo()->setCurrentIndex(at);
                    return list->PressOK();
                })
                .Then([byOrder](CZuDialog& d) {
                    auto* asked = dynamic_cast<CDlgSelectAnalysisProjectType*>(&d);
                    EXPECT_NE(asked, nullptr) << "the analysis kind is asked, not " << typeid(d).name();
                    if (!asked)
                        return d.PressCancel();
                    CDlgSelectAnalysisProjectType& type = *asked;
                    auto* kind =
                        type.findChild<QRadioButton*>(byOrder ? QStringLiteral("c3217_1") : QStringLiteral("c3217_0"));
                    EXPECT_NE(kind, nullptr);
                    if (kind) {
                        EXPECT_EQ(kind->text(),
                                  byOrder ? QStringLiteral("Engine orders") : QStringLiteral("Engine speed (RPM)"));
                        kind->setChecked(true);
                    }
                    return type.PressOK();
                })
                .Then([rpmMaximum](CZuDialog& d) { // the analysis options
                    if (rpmMaximum > 0.0) {
                        auto* rpm = road::ActivatePage<CPPageAnaRPMSetup>(d);
                        EXPECT_NE(rpm, nullptr);
                        if (rpm) {
                            rpm->MaxEdit()->setFocus();
                            rpm->MaxEdit()->selectAll();
                            QTest::keyClicks(rpm->MaxEdit(), QString::number(rpmMaximum));
                        }
                    }
                    return d.PressOK();
                });
            EXPECT_TRUE(Click(*frame, CFrameCommands::ID_NEW_ANALYSIS_PROJECT));
            EXPECT_EQ(dialogs.Unexpected(), 0u) << road::DialogsShown(dialogs);
        }
        EXPECT_EQ(Container().GetProjectCount(), before + 1);
        auto* project = DynamicDowncast<CAnalysisProject>(Container().GetProject(Container().GetProjectCount() - 1));
        EXPECT_NE(project, nullptr);
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDOK);
        road::ConfirmCalcSubsystems();
        said = prompts.Records();
        return project;
    }
    int IndexOf(const CBaseProject* project) { return Container().GetProjectIndex(project); }

    // The sample's universal file (beside the sample in folder) imported as a new DAQ project
    // (OPT_AlwaysNewDaqProject = 1): Project > New DAQ Project..., "External data from universal
    // files", the file added, the import and its data check as they open; the Planning Wizard it
    // opens closed. The new DAQ project; null where none came.
    CExtUFDaqProject* ImportTheRunUp(const fs::path& folder)
    {
        SetOption(IDS_OPT_ALWAYS_NEW_DAQ_PROJECT, 1);
        const int before = Container().GetProjectCount();
        {
            CScriptedPrompts prompts;
            prompts.ChooseFiles({(folder / "sample-run-up.unv").string()});
            prompts.responder = road::AnswerEvery(IDOK);
            CScriptedDialogs dialogs;
            road::AnswerUniversalFileDaqProject(dialogs);
            EXPECT_TRUE(Click(*frame, CFrameCommands::ID_NEW_DAQ_PROJECT));
            EXPECT_EQ(dialogs.Unexpected(), 0u) << road::DialogsShown(dialogs);
            EXPECT_EQ(road::LastSaid(prompts.Records()), IDS_FINISHED) << Shown(prompts);
        }
        EXPECT_EQ(Container().GetProjectCount(), before + 1);
        if (auto* wizard = frame->findChild<QDialog*>(QStringLiteral("DlgWizDAQPPMenu")))
            wizard->close();
        return Container().GetProjectCount() == before + 1
                   ? dynamic_cast<CExtUFDaqProject*>(Container().GetProject(before))
                   : nullptr;
    }

    // A result command on a result set (Calculation > Vibration Level... or Sound Pressure Level...)
    // with the subsystem picked: what the program said on the way.
    std::vector<PromptRecord> RunOnResult(int command, int index, CMElement* result, const char* subsystem)
    {
        road::Select(*frame, index, result);
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDOK);
        CScriptedDialogs dialogs;
        dialogs.Then(road::PickSubsystem(subsystem));
        EXPECT_TRUE(Click(*frame, command));
        EXPECT_EQ(dialogs.Pending(), 0u) << "the subsystem picker came";
        return prompts.Records();
    }
    // Calculation > Energy Result... on the analysis, the subsystems as they are offered, OK: what
    // the program said.
    std::vector<PromptRecord> EnergyResult(CAnalysisProject& project)
    {
        road::Select(*frame, IndexOf(&project), &project);
        EXPECT_TRUE(Click(*frame, CCalcCommands::ID_CALC_ENERGY_RESULT));
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDOK);
        road::ConfirmCalcSubsystems();
        return prompts.Records();
    }
    // Project > Delete Result on an element, Yes.
    void DeleteResult(int index, CMElement* element)
    {
        road::Select(*frame, index, element);
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDYES);
        EXPECT_TRUE(Click(*frame, CFrameCommands::ID_EDIT_CUT));
        EXPECT_EQ(road::LastSaid(prompts.Records()), IDS_DELETE_ELEMENT) << Shown(prompts);
    }
    // The texts a function's window shows: Open on it in the project window, its table read off the
    // grid (a row of the column headings, then each row's heading and cells), the window grabbed
    // when a name is given, and closed again.
    Table ShownTable(int index, CMElement* function, const char* grab = nullptr)
    {
        std::vector<Table> shown = ShownSubsets(index, function, grab);
        return shown.empty() ? Table() : shown.front();
    }
    // The same for each choice of the window's RPM selector (an SPL by RPM or a comparison), the
    // choice heading the column headings; the one table shown where it offers none.
    std::vector<Table> ShownSubsets(int index, CMElement* function, const char* grab = nullptr)
    {
        std::vector<Table> tables;
        road::Select(*frame, index, function);
        EXPECT_TRUE(Click(*frame, ID_OPEN_SELECTION));
        QMdiSubWindow* sub = frame->MdiArea()->activeSubWindow();
        auto* window = sub ? qobject_cast<CHSEADataTableFrame*>(sub->widget()) : nullptr;
        EXPECT_NE(window, nullptr) << "the table window of " << function->GetName();
        if (!window)
            return tables;
        sub->resize(900, 600);
        QComboBox* selector = window->RpmCombo();
        const QAbstractItemModel& grid = *window->GetTableView()->model();
        for (int choice = 0; choice < std::max(selector->count(), 1); ++choice) {
            if (selector->count() > 0) {
                selector->setCurrentIndex(choice);
                emit selector->activated(choice);
                QCoreApplication::processEvents();
            }
            Table& texts = tables.emplace_back();
            texts.emplace_back(1, selector->count() > 0 ? selector->itemText(choice).toStdString() : std::string());
            for (int c = 0; c < grid.columnCount(); ++c)
                texts.back().push_back(grid.headerData(c, Qt::Horizontal).toString().toStdString());
            for (int r = 0; r < grid.rowCount(); ++r) {
                texts.emplace_back(1, grid.headerData(r, Qt::Vertical).toString().toStdString());
                for (int c = 0; c < grid.columnCount(); ++c)
                    texts.back().push_back(grid.index(r, c).data().toString().toStdString());
            }
        }
        if (grab)
            road::GrabResult(*sub, grab);
        frame->MdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return tables;
    }
    // Calculation > Compare with Another Result... on a function, the second result set chosen in
    // the project window while the picker is open, OK: what the program said. The picker, still
    // open when it refused the pair, is grabbed when a name is given and closed.
    std::vector<PromptRecord> CompareWithAnotherResult(CMElement* function, CMElement* second,
                                                       const char* grab = nullptr)
    {
        road::Select(*frame, IndexOf(OwningAnalysis(function)), function);
        EXPECT_TRUE(Click(*frame, CResultCommands::ID_COMPARE_WITH_RESULT));
        CDlgSelectResult* picker = CDlgSelectResult::GetInstance();
        EXPECT_NE(picker, nullptr);
        if (!picker)
            return {};
        road::Select(*frame, IndexOf(OwningAnalysis(second)), second);
        picker->Refresh();
        EXPECT_TRUE(picker->OkButton()->isEnabled()) << "the result is offered";
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDOK);
        picker->PressOK();
        if (CDlgSelectResult::GetInstance()) {
            if (grab)
                road::GrabResult(*picker, grab);
            picker->PressCancel();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return prompts.Records();
    }
    static CAnalysisProject* OwningAnalysis(CMElement* element)
    {
        while (element && !DynamicDowncast<CAnalysisProject>(element))
            element = element->GetParent();
        return DynamicDowncast<CAnalysisProject>(element);
    }

    std::unique_ptr<CSimUnits> units;
    CExpFrame* measuring = nullptr;
};

// The cells of a table window that show a level (one without reads "----"), and all its cells.
std::pair<int, int> LevelsOf(const Table& table)
{
    int levels = 0, cells = 0;
    for (size_t r = 1; r < table.size(); ++r)
        for (size_t c = 1; c < table[r].size(); ++c) {
            char* end = nullptr;
            std::strtod(table[r][c].c_str(), &end);
            levels += !table[r][c].empty() && *end == '\0';
            ++cells;
        }
    return {levels, cells};
}
} // namespace

// New Analysis Project by engine orders over DAQ1, as it opens: the roof's input energies by order
// are its runs' order levels squared times its mass (one run: that run's; two: their average in
// decibels, a run without a level left out), and the first run's saved order levels are what its
// raw samples give. The averaged order map of the DAQ project is the same average. The input
// powers, the energy result (whose roof energy at order 2 is the input energy), the cabin's SPL and
// Compare with Measured Data follow; the comparison's measured levels are the cabin's averaged
// order levels, and its window lists the RPMs under "RPM" and runs its chart over the orders on an
// axis titled "Order". In the window, every calculated level is the SPL by order's (read where the
// calculation filed it, at a band edge too); as it opens, A-weighted, every level is the flat one
// weighted at its order's frequency, in both layouts; and every text names RPMs, orders and the
// A-weighted unit for what they are.
TEST_F(MeasuredAnalysesRoad, ByEngineOrderEveryResultFollowsTheRunsOwnOrderLevels)
{
    for (const int runs : {1, 2}) {
        SCOPED_TRACE(std::to_string(runs) + " run(s)");
        const fs::path folder = root / ("runs" + std::to_string(runs));
        ASSERT_NO_FATAL_FAILURE(road::OpenFreshSample(*frame, folder));
        road::FirstMeasuredRun(*frame, daq, daqIndex, experiment, dataSet);
        if (runs == 1) {
            // The run's saved order levels are what its raw samples give.
            const road::Levels full = road::FullCalculationOf(*dataSet);
            const std::string name = FormatString(IDS_ORDER_LEVELS, sample::kExcited);
            const auto it = full.find(name);
            ASSERT_NE(it, full.end());
            const road::Levels held = road::LevelsOf(*dataSet);
            ASSERT_EQ(held.at(name).size(), it->second.size());
            for (size_t i = 0; i < it->second.size(); ++i)
                ASSERT_NEAR(held.at(name)[i], it->second[i], 1e-6 * it->second[i]) << "cell " << i;
        } else {
            ASSERT_NO_FATAL_FAILURE(road::ConnectSimulatedUnits());
            units = std::make_unique<CSimUnits>(1);
            road::MeasureOn(*frame, units->Daq(), measuring);
            CDAQExperiment* second = road::MeasureASecondRun(*frame, daqIndex, *experiment, *units);
            ASSERT_NE(second, nullptr);
            ASSERT_NE(OrderLevelsOf(*second, sample::kExcited), nullptr) << "measured with order tracking on";
            GetTALVOApp().SetDAQSystemViewOpener(
                [this](int checkUnsaved) { return frame->OpenDAQSystemView(checkUnsaved); });
        }
        ASSERT_EQ(experiment->GetChildCount(), runs);
        const std::vector<const COTMultiVecFunc*> roofLevels = UsedOrderLevels(sample::kExcited);
        ASSERT_EQ(roofLevels.size(), static_cast<size_t>(runs));
        ASSERT_EQ(Container().GetHSEAOptions().m_nMeanMethod, 2) << "the sample averages runs in decibels";

        std::vector<PromptRecord> said;
        CAnalysisProject* project = NewOrderAnalysisProject(said);
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(road::LastSaid(said), IDS_CALCULATION_FINISHED) << Shown(said);
        const int index = IndexOf(project);
        ASSERT_NE(project->GetInputEnergyFolder(), nullptr);
        auto* energies =
            DynamicDowncast<COTMultiVecFunc>(project->GetInputEnergyFolder()->FindRpmItem(sample::kExcited));
        ASSERT_NE(energies, nullptr) << Shown(said);
        const COrderList& orders = project->GetOrderList();
        ASSERT_GT(orders.GetSize(), 0);
        ASSERT_EQ(energies->GetSubsystemCount(), orders.GetSize());

        // Every input energy by order, from the runs' saved order levels.
        const double mass = EnergyFactor(sample::kExcited);
        ASSERT_GT(mass, 0.0);
        int compared = 0;
        for (int r = 0; r < energies->GetDataCount(); ++r)
            for (int o = 0; o < orders.GetSize(); ++o) {
                const double level = AveragedOrderLevel(roofLevels, energies->DataIndex(r), orders[o]);
                const double energy = energies->DataValue(r, o);
                if (level <= 0.0) {
                    EXPECT_FALSE(energy > 0.0) << energies->DataIndex(r) << " RPM, order " << orders[o];
                    continue;
                }
                ASSERT_NEAR(energy / (level * level * mass), 1.0, 1e-9)
                    << energies->DataIndex(r) << " RPM, order " << orders[o];
                ++compared;
            }
        EXPECT_GT(compared, energies->GetDataCount()) << "most cells hold a level";

        // The DAQ project's averaged order map, in the band of each order's frequency.
        auto* averaged = DynamicDowncast<CZuOTFunc>(daq->AverageRpmVecFuncs(sample::kExcited, 1));
        ASSERT_NE(averaged, nullptr);
        const COctaveManager* bands = daq->GetOctaveManager();
        const double gear = daq->GetDAQConfig()->GetFactor3();
        int mapped = 0;
        for (int j = 0; j < averaged->GetOrderCount(); ++j) {
            const CZuRpmFunc* map = averaged->GetOrderFunc(j);
            ASSERT_NE(map, nullptr);
            for (int i = 0; i < map->GetRpmCount(); ++i) {
                const int band = GetOrderBandIndex(map->GetRpm(i), averaged->GetOrder(j), gear, bands);
                if (band < 0 || band >= map->GetFreqCount())
                    continue;
                const double level = AveragedOrderLevel(roofLevels, map->GetRpm(i), averaged->GetOrder(j));
                ASSERT_NEAR(map->DataValue(i, band), level, 1e-9 * level)
                    << map->GetRpm(i) << " RPM, order " << averaged->GetOrder(j);
                mapped += level > 0.0;
            }
        }
        EXPECT_GT(mapped, 0);

        // The input powers, then Calculation > Energy Result: the roof's energy at the first order
        // is its input energy.
        ASSERT_NE(project->GetInputPowerFolder(), nullptr);
        auto* powers = DynamicDowncast<CZuOTFunc>(project->GetInputPowerFolder()->FindRpmItem(sample::kExcited));
        ASSERT_NE(powers, nullptr);
        EXPECT_EQ(powers->GetOrderCount(), orders.GetSize());
        road::Select(*frame, index, project);
        ASSERT_TRUE(Click(*frame, CCalcCommands::ID_CALC_ENERGY_RESULT));
        {
            CScriptedPrompts prompts;
            prompts.responder = road::AnswerEvery(IDOK);
            road::ConfirmCalcSubsystems();
            EXPECT_EQ(road::LastSaid(prompts.Records()), IDS_CALCULATION_FINISHED) << Shown(prompts);
        }
        CZuSubsystemTable roof;
        roof.Add(sample::kExcited);
        auto* result = DynamicDowncast<CZuOTResultData>(project->FindEnergyResult(roof));
        ASSERT_NE(result, nullptr);
        const int row = energies->GetDataCount() / 2;
        const int band = GetOrderBandIndexInt(energies->DataIndex(row), orders[0], project->GetDaqConfigValue(),
                                              project->GetOctaveManager());
        ASSERT_GE(band, 0);
        auto* solved = DynamicDowncast<CHSEAResultData>(result->GetResult(0)->GetResult(row));
        ASSERT_NE(solved, nullptr);
        ASSERT_GT(energies->DataValue(row, 0), 0.0);
        EXPECT_NEAR(solved->GetSubsystemValue("Roof-F", band, 0) / energies->DataValue(row, 0), 1.0, 1e-6);

        // Calculation > Sound Pressure Level of the cabin, then Compare with Measured Data.
        road::Select(*frame, index, result);
        {
            CScriptedPrompts prompts;
            CScriptedDialogs dialogs;
            dialogs.Then(road::PickSubsystem(sample::kResponse));
            ASSERT_TRUE(Click(*frame, CCalcCommands::ID_CALC_SPL));
            EXPECT_EQ(dialogs.Pending(), 0u);
        }
        CMElement* spl =
            result->FindOne(FormatString(IDS_SPL_NAME, (std::string(sample::kResponse) + "-").c_str()), 1, 1);
        ASSERT_NE(spl, nullptr);
        road::Select(*frame, index, spl);
        {
            CScriptedPrompts prompts;
            ASSERT_TRUE(Click(*frame, CResultCommands::ID_COMPARE_WITH_MEASURED));
            EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
        }
        CZuRpmMultiVecFunc* comparison = nullptr;
        for (int i = 0; i < result->GetChildCount() && !comparison; ++i)
            if (result->GetChild(i)->GetType() == ElementType::SplComparison)
                comparison = DynamicDowncast<CZuRpmMultiVecFunc>(result->GetChild(i));
        ASSERT_NE(comparison, nullptr) << "the comparison with the measured cabin";
        // Each order's measured row is the cabin's averaged order level in decibels.
        const std::vector<const COTMultiVecFunc*> cabinLevels = UsedOrderLevels(sample::kResponse);
        int paired = 0;
        for (int o = 0; o < comparison->GetRpmCount(); ++o) {
            const auto* pair = DynamicDowncast<CZuVecFunc>(comparison->GetRpmData(o));
            ASSERT_NE(pair, nullptr);
            for (int c = 0; c < pair->GetDataCount(); ++c) {
                const double level = AveragedOrderLevel(cabinLevels, pair->DataIndex(c), comparison->GetRpm(o));
                const double exp = pair->DataValue(c, 0);
                if (level <= 0.0 || !std::isfinite(exp))
                    continue;
                ASSERT_NEAR(exp, 20.0 * std::log10(level / kPressureReference), 1e-6)
                    << pair->DataIndex(c) << " RPM, order " << comparison->GetRpm(o);
                ++paired;
            }
        }
        EXPECT_GT(paired, 0);

        // The comparison in its window: a list of orders, a chart over RPM.
        road::Select(*frame, index, comparison);
        ASSERT_TRUE(Click(*frame, ID_OPEN_SELECTION));
        QMdiSubWindow* sub = frame->MdiArea()->activeSubWindow();
        auto* window = sub ? qobject_cast<CRMVDataFrame*>(sub->widget()) : nullptr;
        ASSERT_NE(window, nullptr);
        sub->resize(900, 600);
        QCoreApplication::processEvents();
        // It opens with the RPMs listed and the orders across the chart.
        auto* list = window->findChild<CRMVDataSelectView*>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("RPM"));
        EXPECT_EQ(list->model()->rowCount(), DynamicDowncast<CZuVecFunc>(comparison->GetRpmData(0))->GetDataCount());
        auto* chart = window->findChild<CRMVDataGraphView*>();
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->xAxis->label(), QStringLiteral("Order"));
        ASSERT_GT(chart->graphCount(), 0);
        for (auto it = chart->graph(0)->data()->constBegin(); it != chart->graph(0)->data()->constEnd(); ++it)
            EXPECT_GE(orders.Find(it->key), 0) << it->key << " is an order of the project";

        // The axis choices name what they put in the rows; no band range is offered over orders.
        auto button = [&](int id) { return qobject_cast<QAbstractButton*>(window->Control(id)); };
        EXPECT_EQ(button(CQMXDataFrame::IDC_AXIS_FREQ)->text(), QStringLiteral("RPM across"));
        EXPECT_EQ(button(CQMXDataFrame::IDC_AXIS_RPM)->text(), QStringLiteral("Order across"));
        EXPECT_TRUE(button(CQMXDataFrame::IDC_AXIS_RPM)->isChecked());
        for (int id : {CQMXDataFrame::IDC_SINGLE_BANDS, CQMXDataFrame::IDC_BAND_RANGE, CQMXDataFrame::IDC_FIRST_BAND,
                       CQMXDataFrame::IDC_LAST_BAND})
            EXPECT_FALSE(window->Control(id)->isVisible()) << id;
        // It opens A-weighted, as the project's options say.
        ASSERT_EQ(Container().GetHSEAOptions().WeightingFilter, 1);
        EXPECT_TRUE(button(CQMXDataFrame::IDC_A_WEIGHTING)->isChecked());
        EXPECT_EQ(chart->yAxis->label(), QStringLiteral("SPL [dB (ref=2E-5Pa) (A-Weight)]"));

        // Each layout, A-weighted and flat: the orders (transposed, one table per RPM) or the
        // RPMs (one table per order) down the rows.
        const double gearFactor = project->GetDaqConfigValue();
        ASSERT_GT(gearFactor, 0.0);
        auto* splByOrder = DynamicDowncast<CZuOTFunc>(spl);
        ASSERT_NE(splByOrder, nullptr);
        const CZuRpmFunc* splAxis = splByOrder->GetOrderFunc(0);
        ASSERT_NE(splAxis, nullptr);
        // The comparison's orders are the SPL's, in its sequence.
        ASSERT_EQ(comparison->GetRpmCount(), splByOrder->GetOrderCount());
        for (int o = 0; o < comparison->GetRpmCount(); ++o)
            ASSERT_EQ(comparison->GetRpm(o), splByOrder->GetOrder(o));
        const int orderCount = comparison->GetRpmCount();
        const int decimals = Container().GetHSEAOptions().HSS_DecimalPlaces;
        std::vector<double> rpms;
        for (int r = 0; r < splAxis->GetRpmCount(); ++r)
            rpms.push_back(splAxis->GetRpm(r));
        for (const bool ordersDown : {true, false}) {
            SCOPED_TRACE(ordersDown ? "orders down the rows" : "RPMs down the rows");
            button(ordersDown ? CQMXDataFrame::IDC_AXIS_RPM : CQMXDataFrame::IDC_AXIS_FREQ)->click();
            button(CQMXDataFrame::IDC_A_WEIGHTING)->click();
            const ShownTables weighted = ShownCells(*window);
            const std::vector<std::string> copiedWeighted = CopiedAll(*window);
            button(CQMXDataFrame::IDC_NO_WEIGHTING)->click();
            const ShownTables flat = ShownCells(*window);
            const std::vector<std::string> copiedFlat = CopiedAll(*window);

            // Copy All names the table's RPM or order, and the levels' quantity and unit.
            const std::string first = ordersDown ? Format("%s\t%g [RPM]", sample::kResponse, rpms[0])
                                                 : Format("%s\tOrder %g", sample::kResponse, comparison->GetRpm(0));
            EXPECT_EQ(copiedWeighted[0], first + "\tSPL [dB (ref=2E-5Pa) (A-Weight)]");
            EXPECT_EQ(copiedFlat[0], first + "\tSPL [dB (ref=2E-5Pa)]");
            for (const std::vector<std::string>* copied : {&copiedWeighted, &copiedFlat})
                EXPECT_EQ((*copied)[1], std::string(ordersDown ? "Order" : "RPM") + "\tExp\tCalc");

            // Every cell: the order and RPM it stands for, its flat level and the A-weighted one.
            ASSERT_EQ(flat.size(), ordersDown ? rpms.size() : static_cast<size_t>(orderCount));
            ASSERT_EQ(weighted.size(), flat.size());
            int calcCells = 0, edgeCells = 0, weightedCells = 0;
            for (size_t subset = 0; subset < flat.size(); ++subset) {
                ASSERT_EQ(flat[subset].size(), ordersDown ? static_cast<size_t>(orderCount) : rpms.size());
                for (size_t row = 0; row < flat[subset].size(); ++row) {
                    const int o = static_cast<int>(ordersDown ? row : subset);
                    const int r = static_cast<int>(ordersDown ? subset : row);
                    const double order = comparison->GetRpm(o), rpm = rpms[static_cast<size_t>(r)];
                    const std::vector<std::string>& cell = flat[subset][row];
                    SCOPED_TRACE(Format("%g RPM, order %g", rpm, order));
                    EXPECT_EQ(cell[0], ordersDown ? CGfxUtil::NumberText(order) : CGfxUtil::NumberText(rpm));
                    // Calc is the SPL by order where it holds a value, "----" where it holds none.
                    const std::string held = splByOrder->GetTableCellData(r + 1, o + 1, 0, decimals);
                    EXPECT_EQ(cell[2], held);
                    if (held != "----") {
                        ++calcCells;
                        edgeCells += GetOrderBandIndexInt(rpm, order, gearFactor, project->GetOctaveManager()) !=
                                     GetOrderBandIndex(rpm, order, gearFactor, project->GetOctaveManager());
                    }
                    // A-weighted: the flat level weighted at the order's frequency.
                    const double a = AWeightingAt(order * rpm * gearFactor / 60.0);
                    for (int k : {1, 2}) {
                        const std::string& shown = weighted[subset][row][static_cast<size_t>(k)];
                        if (cell[static_cast<size_t>(k)] == "----" || cell[static_cast<size_t>(k)] == "0") {
                            EXPECT_EQ(shown, cell[static_cast<size_t>(k)]) << k;
                            continue;
                        }
                        EXPECT_NEAR(std::stod(shown), std::stod(cell[static_cast<size_t>(k)]) + a, 0.015)
                            << (k == 1 ? "Exp" : "Calc") << " at " << order * rpm * gearFactor / 60.0 << " Hz";
                        ++weightedCells;
                    }
                }
            }
            EXPECT_GT(calcCells, static_cast<int>(rpms.size()) * orderCount * 9 / 10) << "almost every cell calculated";
            EXPECT_GT(edgeCells, 0) << "cells at a band edge, where the measured map files the order elsewhere";
            EXPECT_GT(weightedCells, calcCells);
            // 2250 RPM, order 3 (112.5 Hz): the calculation's 100 Hz band.
            if (ordersDown) {
                const int at = road::IndexOn(rpms, 2250.0);
                ASSERT_GE(at, 0);
                EXPECT_NE(flat[static_cast<size_t>(at)][2][2], "----");
            }
        }
        button(CQMXDataFrame::IDC_AXIS_RPM)->click();
        button(CQMXDataFrame::IDC_A_WEIGHTING)->click();
        if (runs == 2) {
            ASSERT_NO_FATAL_FAILURE(road::GrabResult(*sub, "measured-analyses-order-comparison"));
            // Its texts in Japanese too, the axis choices over orders among them.
            EXPECT_EQ(
                CheckLanguageSwitch(*sub, QStringLiteral("roads"), QStringLiteral("measured-analyses-order-comparison"))
                    .join(QLatin1Char('\n'))
                    .toStdString(),
                "");
        }
        frame->MdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_NO_FATAL_FAILURE(road::CloseProject(*frame, IDNO));
    }
}

// View > Target and Sources...: the roof the only source. The sample's universal file imported
// beside DAQ1 (OPT_AlwaysNewDaqProject = 1). Calculation > Target Energy Comparison... on each, Copy:
// at 1000 RPM the cabin's measured energy of every model band is, for DAQ1, its band's level squared
// times the cabin's volume over rho c^2; for the imported lines, the sum of the energies of the
// lines inside the band; and the two agree.
TEST_F(MeasuredAnalysesRoad, TheTargetEnergyOfAModelBandIsTheEnergyOfEveryBandOrLineInsideIt)
{
    ASSERT_NO_FATAL_FAILURE(road::OpenFreshSample(*frame, root / "car"));
    road::FirstMeasuredRun(*frame, daq, daqIndex, experiment, dataSet);
    // View > Target and Sources...: every source but the roof deleted; then the roof added (the
    // sample lists it not) and the cabin the target.
    ASSERT_TRUE(Click(*frame, ID_SRC_TRG_DEFINITION));
    {
        CDlgSrcTrgDefinition* definition = CDlgSrcTrgDefinition::GetInstance();
        ASSERT_NE(definition, nullptr);
        QListWidget* sources = definition->SourceList();
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDYES); // delete the sources chosen
        sources->clearSelection();
        for (int i = 0; i < sources->count(); ++i)
            sources->item(i)->setSelected(sources->item(i)->text() != QLatin1String(sample::kExcited));
        definition->OnDelete();
        EXPECT_EQ(sources->findItems(QStringLiteral("*"), Qt::MatchWildcard).size(),
                  sources->findItems(QLatin1String(sample::kExcited), Qt::MatchExactly).size())
            << Shown(prompts);
    }
    // The dialog stays open for the roof to be added.
    ASSERT_NO_FATAL_FAILURE(road::SetTargetAndSource(*frame, sample::kResponse, sample::kExcited));
    ASSERT_EQ(Container().GetSourceSubsystems().Names(), std::vector<std::string>{sample::kExcited});
    CExtUFDaqProject* uf = ImportTheRunUp(root / "car");
    ASSERT_NE(uf, nullptr);

    // The model's bands.
    int kind = -1;
    double start = 0.0, end = 0.0;
    Container().GetModelProject()->GetModelDataParams(&kind, &start, &end);
    const COctaveManager modelBands(kind, start, end);
    const double factor = EnergyFactor(sample::kResponse);
    ASSERT_GT(factor, 0.0);
    constexpr double kRpm = 1000.0;

    // Copy from the comparison of a DAQ project, at 1000 RPM.
    auto copied = [&](CDaqProject* project) {
        std::map<double, double> byExp;
        road::Select(*frame, IndexOf(project), project);
        // The sample's model has no energy ratio from the roof to the cabin: the comparison says
        // so, and shows the measured energies.
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDOK);
        EXPECT_TRUE(Click(*frame, CommandId::ID_COMPARE_TARGET_ENERGY));
        CDlgDaqERComp* dialog = CDlgDaqERComp::GetInstance();
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return byExp;
        auto* positions = dialog->findChild<QComboBox*>(QStringLiteral("positions"));
        const int at = positions ? positions->findText(QStringLiteral("1000RPM")) : -1;
        EXPECT_GE(at, 0);
        positions->setCurrentIndex(at);
        emit positions->activated(at);
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Copy"))
                button->click();
        std::string text;
        EXPECT_TRUE(GetClipboardText(text));
        EXPECT_NE(text.find("RPM: 1000"), std::string::npos) << text;
        byExp = CopiedByExp(text);
        CDlgDaqERComp::DestroyInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return byExp;
    };

    // DAQ1, banded as the model: the band's own energy.
    const std::map<double, double> banded = copied(daq);
    ASSERT_EQ(banded.size(), static_cast<size_t>(modelBands.GetFreqCount()));
    const CZuRpmFunc* cabin = dataSet->FindRpmFuncByName(sample::kResponse);
    ASSERT_NE(cabin, nullptr);
    const int cabinRow = road::IndexOn(cabin->GetRpmArray(), kRpm);
    ASSERT_GE(cabinRow, 0);
    int measuredBands = 0;
    for (int m = 0; m < modelBands.GetFreqCount(); ++m) {
        const double centre = modelBands.GetFreq(m);
        // Bands above what the run measured have no energy.
        const int k = road::IndexOn(cabin->GetFreqArray(), centre);
        const double level = k >= 0 ? cabin->DataValue(cabinRow, k) : 0.0;
        const auto it = banded.lower_bound(centre * 0.999);
        ASSERT_NE(it, banded.end());
        EXPECT_NEAR(it->second, level * level * factor, 1e-5 * level * level * factor) << centre << " Hz";
        measuredBands += level > 0.0;
    }
    EXPECT_GT(measuredBands, modelBands.GetFreqCount() / 2);

    // The imported lines: every line inside the band.
    const std::map<double, double> lines = copied(uf);
    ASSERT_EQ(lines.size(), static_cast<size_t>(modelBands.GetFreqCount()));
    auto* imported = ElementCast<CDAQExperiment>(uf->GetChild(0)->GetChild(0));
    ASSERT_NE(imported, nullptr);
    const CZuRpmFunc* cabinLines = imported->FindRpmFuncByName(sample::kResponse);
    ASSERT_NE(cabinLines, nullptr);
    const int row = road::IndexOn(cabinLines->GetRpmArray(), kRpm);
    ASSERT_GE(row, 0);
    int compared = 0;
    for (int m = 0; m < modelBands.GetFreqCount(); ++m) {
        const double centre = modelBands.GetFreq(m);
        double sum = 0.0;
        int inside = 0;
        for (int k = 0; k < cabinLines->GetFreqCount(); ++k)
            if (cabinLines->GetFreq(k) >= modelBands.GetLowerFreq(m) &&
                cabinLines->GetFreq(k) < modelBands.GetUpperFreq(m)) {
                const double v = cabinLines->DataValue(row, k);
                sum += v * v * factor;
                ++inside;
            }
        const auto it = lines.lower_bound(centre * 0.999);
        ASSERT_NE(it, lines.end());
        EXPECT_NEAR(it->second, sum, 1e-5 * sum) << centre << " Hz, " << inside << " lines";
        // The same run as DAQ1's, on lines: where the file holds several lines of a band measured
        // there, the band's energy within a fraction of a decibel.
        const auto same = banded.lower_bound(centre * 0.999);
        if (inside > 1 && same->second > 0.0) {
            EXPECT_NEAR(10.0 * std::log10(it->second / same->second), 0.0, 0.5) << centre << " Hz";
            ++compared;
        }
    }
    EXPECT_GT(compared, 5) << "bands of several lines";
}

// Project > Delete Project, Yes, on the DAQ project of an analysis by engine orders (the sample's
// own DAQ1, or the universal file imported as a new DAQ project): the analysis keeps the order
// factor its input powers were made with. A Vibration Level of the roof and the cabin's SPL made on
// its result afterwards, and the SPL of its Energy Result calculated again, show every cell they
// showed before the deletion. With the roof's input power and the functions by order deleted too
// the analysis holds no factor: Input Powers and Vibration Level refuse and say why, and the result
// stays as it was.
TEST_F(MeasuredAnalysesRoad, ByEngineOrderAnAnalysisWhoseDaqProjectWasDeletedKeepsEveryCellOfItsResults)
{
    struct Case
    {
        const char* name;
        bool imported;
    };
    for (const Case& c : {Case{"DAQ1", false}, Case{"the universal file imported", true}}) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root / (c.imported ? "imported" : "own");
        ASSERT_NO_FATAL_FAILURE(road::OpenFreshSample(*frame, folder));
        road::FirstMeasuredRun(*frame, daq, daqIndex, experiment, dataSet);
        CDaqProject* measured = daq;
        if (c.imported) {
            measured = ImportTheRunUp(folder);
            ASSERT_NE(measured, nullptr);
        }
        std::vector<PromptRecord> said;
        CAnalysisProject* project = NewOrderAnalysisProject(said, measured);
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(road::LastSaid(said), IDS_CALCULATION_FINISHED) << Shown(said);
        ASSERT_EQ(project->GetDaqProject(), measured);
        EXPECT_EQ(road::LastSaid(EnergyResult(*project)), IDS_CALCULATION_FINISHED);
        CZuSubsystemTable roof;
        roof.Add(sample::kExcited);
        CMElement* result = project->FindEnergyResult(roof);
        ASSERT_NE(result, nullptr);
        const std::string splName = FormatString(IDS_SPL_NAME, (std::string(sample::kResponse) + "-").c_str());
        const std::string vibrationName = FormatString(IDS_VIBRATION_LEVEL_NAME, "Roof-F");
        // What the result's SPL of the cabin and vibration level of the roof show, made anew.
        const auto shown = [&](CMElement* set, const std::string& name, int command, const char* subsystem,
                               const char* grab = nullptr) {
            const std::vector<PromptRecord> said = RunOnResult(command, IndexOf(project), set, subsystem);
            EXPECT_EQ(said.size(), 0u) << Shown(said);
            CMElement* function = set->FindOne(name, 1, 1);
            EXPECT_NE(function, nullptr) << name;
            return function ? ShownTable(IndexOf(project), function, grab) : Table();
        };
        const Table spl = shown(result, splName, CCalcCommands::ID_CALC_SPL, sample::kResponse);
        const Table vibration = shown(result, vibrationName, CCalcCommands::ID_CALC_VIBRATION_LEVEL, sample::kExcited);
        // Orders at frequencies from the lowest bands to far above 100 Hz, nearly every one with a
        // level.
        const auto [levels, cells] = LevelsOf(spl);
        EXPECT_GT(levels, 9 * cells / 10);
        EXPECT_GT(levels, 200);
        EXPECT_EQ(LevelsOf(vibration), LevelsOf(spl));

        // Project > Delete Project on the DAQ project, Yes: the analysis and its result stay.
        road::Select(*frame, IndexOf(measured), measured);
        {
            CScriptedPrompts prompts;
            prompts.responder = road::AnswerEvery(IDYES);
            ASSERT_TRUE(Click(*frame, CFrameCommands::ID_REMOVE_PROJECT));
            EXPECT_EQ(road::LastSaid(prompts.Records()), IDS_REMOVE_PROJECT_NAMED) << Shown(prompts);
        }
        ASSERT_LT(IndexOf(measured), 0) << "the DAQ project is gone";
        ASSERT_GE(IndexOf(project), 0);
        ASSERT_EQ(project->GetDaqProject(), nullptr);

        // A Vibration Level and SPL made on the result it holds, and the SPL of its Energy Result
        // calculated again, show every cell as before.
        EXPECT_EQ(shown(result, splName, CCalcCommands::ID_CALC_SPL, sample::kResponse), spl);
        EXPECT_EQ(shown(result, vibrationName, CCalcCommands::ID_CALC_VIBRATION_LEVEL, sample::kExcited), vibration);
        said = EnergyResult(*project);
        EXPECT_EQ(road::LastSaid(said), IDS_CALCULATION_FINISHED) << Shown(said);
        result = project->FindEnergyResult(roof);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(shown(result, splName, CCalcCommands::ID_CALC_SPL, sample::kResponse,
                        c.imported ? "order-analysis-without-its-daq-project-spl" : nullptr),
                  spl);

        // Without the roof's input power and the SPL the analysis holds nothing that tells its order
        // frequencies. A Vibration Level is refused, saying why, and the result stays as it was.
        CInputPowerFolder* powers = project->GetInputPowerFolder();
        ASSERT_NE(powers, nullptr);
        DeleteResult(IndexOf(project), powers->FindRpmItem(sample::kExcited));
        DeleteResult(IndexOf(project), result->FindOne(splName, 1, 1));
        const std::vector<uint8_t> kept = road::StoredBytes(*result);
        said = RunOnResult(CCalcCommands::ID_CALC_VIBRATION_LEVEL, IndexOf(project), result, sample::kExcited);
        EXPECT_EQ(road::LastSaid(said), IDS_ORDER_FACTOR_UNKNOWN) << Shown(said);
        EXPECT_EQ(result->FindOne(vibrationName, 1, 1), nullptr);
        EXPECT_EQ(road::StoredBytes(*result), kept);
        // Calculation > Input Powers... from the input energies it keeps: the calculation failed, and why.
        road::Select(*frame, IndexOf(project), project);
        ASSERT_TRUE(Click(*frame, CCalcCommands::ID_CALC_INPUT_POWER));
        {
            CScriptedPrompts prompts;
            prompts.responder = road::AnswerEvery(IDNO);
            road::ConfirmCalcSubsystems();
            EXPECT_EQ(road::LastSaid(prompts.Records()), IDS_CALCULATION_FAILED) << Shown(prompts);
            ASSERT_GT(prompts.Count(), 0u);
            EXPECT_NE(prompts.Last().text.find(LoadString(IDS_ORDER_FACTOR_UNKNOWN)), std::string::npos)
                << prompts.Last().text;
        }
        EXPECT_EQ(powers->FindRpmItem(sample::kExcited), nullptr);
        ASSERT_NO_FATAL_FAILURE(road::CloseProject(*frame, IDNO));
    }
}

// The sample's universal file imported as a new DAQ project (DAQ4, banded in the file's own lines)
// beside DAQ1 (third octaves). An analysis of each, its RPM Maximum typed to DAQ1's so that both
// have the same RPM options; the roof's Energy Result and the cabin's SPL of each. Calculation >
// Compare with Another Result... on the one SPL with the other analysis's result chosen, both ways
// round: by engine order every cell of the comparison is what the two SPL windows show, each column
// its own result's, the level of the same order at the same RPM. By engine speed the picker refuses
// DAQ4's result beside DAQ1's (other bands) with its message and stays open, both ways round; two
// analyses of DAQ1 compare cell by cell as their SPL windows show.
TEST_F(MeasuredAnalysesRoad, CompareWithAnotherResultShowsWhatEachResultHoldsOrRefusesThePair)
{
    ASSERT_NO_FATAL_FAILURE(road::OpenFreshSample(*frame, root / "car"));
    road::FirstMeasuredRun(*frame, daq, daqIndex, experiment, dataSet);
    CExtUFDaqProject* uf = ImportTheRunUp(root / "car");
    ASSERT_NE(uf, nullptr);
    CZuSubsystemTable roof;
    roof.Add(sample::kExcited);
    const std::string splName = FormatString(IDS_SPL_NAME, (std::string(sample::kResponse) + "-").c_str());
    struct Made
    {
        CAnalysisProject* project = nullptr;
        CMElement* result = nullptr;
        CMElement* spl = nullptr;
    };
    // An analysis over a DAQ project with the roof's energy result, and the cabin's SPL made on it.
    const auto made = [&](CDaqProject* over, bool byOrder, double rpmMaximum, bool withSpl = true) {
        Made m;
        std::vector<PromptRecord> said;
        m.project = NewOrderAnalysisProject(said, over, byOrder, rpmMaximum);
        EXPECT_EQ(road::LastSaid(said), IDS_CALCULATION_FINISHED) << Shown(said);
        if (!m.project)
            return m;
        said = EnergyResult(*m.project);
        EXPECT_EQ(road::LastSaid(said), IDS_CALCULATION_FINISHED) << Shown(said);
        m.result = m.project->FindEnergyResult(roof);
        EXPECT_NE(m.result, nullptr);
        if (m.result && withSpl) {
            said = RunOnResult(CCalcCommands::ID_CALC_SPL, IndexOf(m.project), m.result, sample::kResponse);
            EXPECT_EQ(said.size(), 0u) << Shown(said);
            m.spl = m.result->FindOne(splName, 1, 1);
            EXPECT_NE(m.spl, nullptr);
        }
        return m;
    };
    // The comparison the first result set holds; null while it holds none.
    const auto comparisonOf = [](const Made& m) {
        return road::FirstOfType(m.result, ElementType::SplResultComparison);
    };

    // By engine order: DAQ1's third octaves against DAQ4's lines.
    {
        SCOPED_TRACE("by engine order");
        const Made own = made(daq, true, 0.0);
        ASSERT_NE(own.spl, nullptr);
        const Made lines = made(uf, true, own.project->GetRPMOptions().GetRpmMax());
        ASSERT_NE(lines.spl, nullptr);
        ASSERT_TRUE(own.project->GetRPMOptions() == lines.project->GetRPMOptions());
        ASSERT_FALSE(*own.project->GetOctaveManager() == *lines.project->GetOctaveManager());
        const Table ownSpl = ShownTable(IndexOf(own.project), own.spl);
        const Table linesSpl = ShownTable(IndexOf(lines.project), lines.spl);
        // Orders from the lowest bands to far above 100 Hz, nearly every one with a level.
        EXPECT_GT(LevelsOf(linesSpl).first, 200);
        EXPECT_GT(LevelsOf(ownSpl).first, 200);
        for (const bool fromOwn : {true, false}) {
            SCOPED_TRACE(fromOwn ? "DAQ1's SPL first" : "DAQ4's SPL first");
            const Made& first = fromOwn ? own : lines;
            const Made& second = fromOwn ? lines : own;
            const Table& firstSpl = fromOwn ? ownSpl : linesSpl;
            const Table& secondSpl = fromOwn ? linesSpl : ownSpl;
            // The comparison calculates the second SPL anew in place of the one there.
            CMElement* selected = first.result->FindOne(splName, 1, 1);
            ASSERT_NE(selected, nullptr);
            const std::vector<PromptRecord> said = CompareWithAnotherResult(selected, second.result);
            EXPECT_EQ(said.size(), 0u) << Shown(said);
            CMElement* comparison = comparisonOf(first);
            ASSERT_NE(comparison, nullptr);
            // A table per order of the SPL windows, an RPM a row: the second result, then the first.
            const std::vector<Table> cells = ShownSubsets(IndexOf(first.project), comparison,
                                                          fromOwn ? "compare-with-another-result-by-order" : nullptr);
            ASSERT_EQ(cells.size() + 1, firstSpl[0].size());
            int levels = 0;
            for (size_t o = 0; o < cells.size(); ++o) {
                ASSERT_EQ(cells[o].size(), firstSpl.size());
                for (size_t r = 1; r < cells[o].size(); ++r) {
                    SCOPED_TRACE(firstSpl[r][0] + " RPM, " + firstSpl[0][o + 1]);
                    ASSERT_EQ(cells[o][r].size(), 3u);
                    EXPECT_EQ(cells[o][r][0], firstSpl[r][0]);
                    EXPECT_EQ(cells[o][r][1], secondSpl[r][o + 1]);
                    EXPECT_EQ(cells[o][r][2], firstSpl[r][o + 1]);
                    levels += cells[o][r][1] != "----";
                }
            }
            EXPECT_EQ(levels, LevelsOf(secondSpl).first);
        }
    }

    // By engine speed: DAQ4's lines are refused beside DAQ1's third octaves, and nothing is made.
    {
        SCOPED_TRACE("by engine speed");
        const Made own = made(daq, false, 0.0);
        ASSERT_NE(own.spl, nullptr);
        const Made lines = made(uf, false, own.project->GetRPMOptions().GetRpmMax());
        ASSERT_NE(lines.spl, nullptr);
        ASSERT_TRUE(own.project->GetRPMOptions() == lines.project->GetRPMOptions());
        for (const bool fromOwn : {true, false}) {
            const Made& first = fromOwn ? own : lines;
            const std::vector<PromptRecord> said = CompareWithAnotherResult(
                first.spl, (fromOwn ? lines : own).result, fromOwn ? "compare-with-another-result-refused" : nullptr);
            EXPECT_EQ(road::LastSaid(said), IDS_COMPARE_OTHER_BANDS) << Shown(said);
            EXPECT_EQ(said.size(), 1u) << Shown(said);
            EXPECT_EQ(comparisonOf(first), nullptr);
        }
        // A second analysis of DAQ1: one band set, compared cell by cell.
        const Made again = made(daq, false, 0.0);
        ASSERT_NE(again.spl, nullptr);
        const std::vector<Table> ownSpl = ShownSubsets(IndexOf(own.project), own.spl);
        const std::vector<Table> againSpl = ShownSubsets(IndexOf(again.project), again.spl);
        const std::vector<PromptRecord> said = CompareWithAnotherResult(own.spl, again.result);
        EXPECT_EQ(said.size(), 0u) << Shown(said);
        CMElement* comparison = comparisonOf(own);
        ASSERT_NE(comparison, nullptr);
        // A table per RPM, a band a row: the second result, then the first.
        const std::vector<Table> cells = ShownSubsets(IndexOf(own.project), comparison);
        ASSERT_EQ(cells.size(), ownSpl.size());
        ASSERT_EQ(cells.size(), againSpl.size());
        int levels = 0;
        for (size_t t = 0; t < cells.size(); ++t) {
            EXPECT_EQ(cells[t][0][0], ownSpl[t][0][0]);
            ASSERT_EQ(cells[t].size(), ownSpl[t].size());
            for (size_t row = 1; row < cells[t].size(); ++row) {
                SCOPED_TRACE(ownSpl[t][0][0] + ", " + ownSpl[t][row][0]);
                ASSERT_EQ(cells[t][row].size(), 3u);
                EXPECT_EQ(cells[t][row][0], ownSpl[t][row][0]);
                EXPECT_EQ(cells[t][row][1], againSpl[t][row][1]);
                EXPECT_EQ(cells[t][row][2], ownSpl[t][row][1]);
                levels += cells[t][row][1] != "----";
            }
        }
        EXPECT_GT(levels, 100);
    }
    ASSERT_NO_FATAL_FAILURE(road::CloseProject(*frame, IDNO));
}

// An analysis by engine orders over DAQ1 with the roof's Energy Result and the cabin's SPL;
// Project > Delete Project on DAQ1, Yes. File > Import Model Data..., "Read a vehicle model file",
// OK, the sample's model data: the program says it recalculates the input powers, and then that it
// has finished. The roof's input power shows every cell it showed before, and an SPL made on a new
// Energy Result every cell of the one before the import. With the roof's input power and result
// deleted the analysis holds no order factor: a second import leaves it as it is and says so, and
// why.
TEST_F(MeasuredAnalysesRoad, ByEngineOrderAModelImportRecalculatesTheInputPowersOfAnAnalysisWithoutItsDaqProject)
{
    ASSERT_NO_FATAL_FAILURE(road::OpenFreshSample(*frame, root / "car"));
    road::FirstMeasuredRun(*frame, daq, daqIndex, experiment, dataSet);
    std::vector<PromptRecord> said;
    CAnalysisProject* project = NewOrderAnalysisProject(said);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(road::LastSaid(said), IDS_CALCULATION_FINISHED) << Shown(said);
    CZuSubsystemTable roof;
    roof.Add(sample::kExcited);
    const std::string splName = FormatString(IDS_SPL_NAME, (std::string(sample::kResponse) + "-").c_str());
    // The SPL of the cabin made on a new Energy Result, as its window shows it.
    const auto newSpl = [&](const char* grab = nullptr) {
        const std::vector<PromptRecord> solved = EnergyResult(*project);
        EXPECT_EQ(road::LastSaid(solved), IDS_CALCULATION_FINISHED) << Shown(solved);
        CMElement* result = project->FindEnergyResult(roof);
        EXPECT_NE(result, nullptr);
        if (!result)
            return Table();
        const std::vector<PromptRecord> made =
            RunOnResult(CCalcCommands::ID_CALC_SPL, IndexOf(project), result, sample::kResponse);
        EXPECT_EQ(made.size(), 0u) << Shown(made);
        CMElement* spl = result->FindOne(splName, 1, 1);
        EXPECT_NE(spl, nullptr);
        return spl ? ShownTable(IndexOf(project), spl, grab) : Table();
    };
    CInputPowerFolder* powers = project->GetInputPowerFolder();
    ASSERT_NE(powers, nullptr);
    const Table power = ShownTable(IndexOf(project), powers->FindRpmItem(sample::kExcited));
    const Table spl = newSpl();
    EXPECT_GT(LevelsOf(spl).first, 200);

    // Project > Delete Project on DAQ1, Yes.
    road::Select(*frame, daqIndex, daq);
    {
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDYES);
        ASSERT_TRUE(Click(*frame, CFrameCommands::ID_REMOVE_PROJECT));
        EXPECT_EQ(road::LastSaid(prompts.Records()), IDS_REMOVE_PROJECT_NAMED) << Shown(prompts);
    }
    ASSERT_EQ(project->GetDaqProject(), nullptr);

    // File > Import Model Data... from the sample's model data file, every message OK'd.
    const auto importModelData = [&] {
        CScriptedPrompts prompts;
        prompts.ChooseFiles({road::kSamples + "sample-model.dmd"});
        prompts.responder = road::AnswerEvery(IDOK);
        CScriptedDialogs dialogs;
        dialogs.Then(road::ModelFromAFile());
        EXPECT_TRUE(Click(*frame, ID_IMPORT_MODEL_DATA));
        EXPECT_EQ(dialogs.Unexpected(), 0u) << road::DialogsShown(dialogs);
        return prompts.Records();
    };
    said = importModelData();
    ASSERT_EQ(said.size(), 3u) << Shown(said);
    EXPECT_EQ(said[1].stringId, IDS_RECALC_INPUT_POWERS) << Shown(said);
    EXPECT_EQ(said[2].stringId, IDS_FINISHED) << Shown(said);
    // The input powers calculated anew, as they were; the results made on them are gone, as by RPM.
    ASSERT_NE(powers->FindRpmItem(sample::kExcited), nullptr);
    EXPECT_EQ(ShownTable(IndexOf(project), powers->FindRpmItem(sample::kExcited)), power);
    EXPECT_EQ(project->FindEnergyResult(roof), nullptr);
    EXPECT_EQ(newSpl("order-analysis-after-a-model-import-spl"), spl);

    // Nothing left that tells the order factor: the analysis is left as it is, and the message says so.
    DeleteResult(IndexOf(project), powers->FindRpmItem(sample::kExcited));
    DeleteResult(IndexOf(project), project->FindEnergyResult(roof));
    ASSERT_FALSE(project->HasOrderFactor());
    const std::vector<uint8_t> kept = road::StoredBytes(*project);
    said = importModelData();
    EXPECT_EQ(road::LastSaid(said), IDS_OPERATION_FAILED) << Shown(said);
    const auto failed = std::find_if(said.begin(), said.end(),
                                     [](const PromptRecord& r) { return r.stringId == IDS_INPUT_POWER_FAILED; });
    ASSERT_NE(failed, said.end()) << Shown(said);
    EXPECT_NE(failed->text.find(LoadString(IDS_ORDER_FACTOR_UNKNOWN)), std::string::npos) << failed->text;
    EXPECT_EQ(road::StoredBytes(*project), kept);
    ASSERT_NO_FATAL_FAILURE(road::CloseProject(*frame, IDNO));
}

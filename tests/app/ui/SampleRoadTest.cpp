// The sample project walked as a new user walks it, from an empty main frame: the project opened
// through File > Open, then every calculation of the analysis through its command (input energies
// and powers, the energy result, vibration level, sound pressure level, dominant paths and power
// contributions), each result opened in its window with non-zero numbers and grabbed to an image
// in the build folder; the commands around the results (the result-type choice, the input-power
// sources, the analysis options, the comparisons of the measured data and the model data import
// with its recalculation) on the way.
#include <QAbstractItemModel>
#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QTest>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>

#include "support/PromptsShown.h"
#include "support/RoadSteps.h"
#include "SampleProject.h"
#include "app/AnalysisProject.h"
#include "app/CalcCommands.h"
#include "app/DAQExperiment.h"
#include "app/DaqProject.h"
#include "app/ModelProject.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOExp.h"
#include "app/TALVOProject.h"
#include "views/ui/ResultSetCommands.h"
#include "experiments/ui/ExpDataComparison.h"
#include "experiments/ui/SensorCommands.h"
#include "experiments/ui/DlgSensorProperty.h"
#include "experiments/ui/SensorFrame.h"
#include "experiments/ui/SensorListCtrl.h"
#include "experiments/ui/SensorListView.h"
#include "app/ui/DlgNewModel.h"
#include "app/ui/DockTreeWnd.h"
#include "app/ui/MTreeCtrlEx.h"
#include "app/ui/MainFrame.h"
#include "platform/ui/ProjectTreeModel.h"
#include "calculation/InputEnergyFolder.h"
#include "experiments/ExpData.h"
#include "calculation/InputPowerFolder.h"
#include "calculation/ui/DlgSelectCalcSubsystem.h"
#include "calculation/ui/PPageCalcIEOptions.h"
#include "calculation/ui/PPageCalcOptions.h"
#include "acquisition/ui/DlgDAQConfig.h"
#include "app/FrameCommands.h"
#include "experiments/CalcOptions.h"
#include "experiments/DAQConfig.h"
#include "experiments/Sensor.h"
#include "experiments/SensorProject.h"
#include "support/WidgetShot.h"
#include "models/HSEAGeneralData.h"
#include "platform/base/Format.h"
#include "platform/elements/ElementType.h"
#include "platform/elements/StdioFile.h"
#include "platform/elements/ZuData.h"
#include "platform/elements/ZuVecFunc.h"
#include "platform/elements/ZuSubsystemTable.h"
#include "platform/ui/ZuDialog.h"
#include "platform/ui/UiTextTranslator.h"
#include "platform/ui/ZuPropertySheet.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ZuRegOptions.h"
#include "platform/win/StringTable.h"
#include "spectral/ZuRpmDpFunc.h"
#include "spectral/ZuRpmPcFunc.h"
#include "spectral/ZuRpmFunc.h"
#include "acquisition/ui/DlgExpDataComp.h"
#include "views/ui/HSEADataTableDoc.h"
#include "views/ui/HSEADataGraphView.h"
#include "views/ui/HSEADataTableFrame.h"
#include "views/ui/HSEADataTableView.h"
#include "views/ui/DlgSelectResultType.h"
#include "views/ui/PPageIPSrcList.h"

namespace {
namespace fs = std::filesystem;
using Calc = CCalcCommands;

// Where the images of the road go: the build folder, beside the tests.
QString GrabFolder()
{
    const QString folder = QStringLiteral(ORVEX_BINARY_DIR) + QStringLiteral("/road-grabs");
    QDir().mkpath(folder);
    return folder;
}

// Whether a table of the window shows a result: a cell of a value column (not the RPM or band
// axis) that holds a number other than 0 ("----" marks a missing value) or, for paths, a subsystem.
bool ShowsValues(QWidget* window)
{
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        for (int c = 0; model && c < model->columnCount(); ++c) {
            const QString header = model->headerData(c, Qt::Horizontal).toString();
            if (header.startsWith(QStringLiteral("RPM")) || header.startsWith(QStringLiteral("Band")))
                continue;
            for (int r = 0; r < model->rowCount(); ++r) {
                const QString text = model->data(model->index(r, c)).toString();
                bool number = false;
                const double v = text.toDouble(&number);
                if ((number && v != 0.0) || text.contains(QStringLiteral("Roof")))
                    return true;
            }
        }
    }
    return false;
}

// The largest value of a map over RPM; 0 for anything else.
double Largest(const CMElement* e)
{
    double most = 0.0;
    if (auto* f = DynamicDowncast<CZuRpmFunc>(const_cast<CMElement*>(e)))
        for (int r = 0; r < f->GetRpmCount(); ++r)
            for (int b = 0; b < f->GetFreqCount(); ++b)
                most = std::max(most, f->DataValue(r, b));
    return most;
}

class SampleRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_ENGLISH));
        if (GetTALVOApp().GetTemplateCount() == 0)
            GetTALVOApp().RegisterDocTemplates();
        root = fs::path(dir.path().toStdString());
        if (!road::CopyBuiltSample(root))
            GTEST_SKIP() << "no sample project was built";
        frame = std::make_unique<CMainFrame>();
        road::ShowFrame(*frame);
    }
    void TearDown() override { frame.reset(); }

    // Runs a command as its menu item does: only when it is enabled.
    bool Click(int id)
    {
        frame->UpdateCommandUI();
        if (!frame->IsCommandEnabled(id))
            return false;
        return frame->OnCommand(id);
    }

    // File > Open of the sample project, chosen as a user chooses it.
    void OpenSample()
    {
        CScriptedPrompts prompts;
        prompts.ChooseFile((root / "sample.orv").string());
        ASSERT_TRUE(Click(ID_FILE_OPEN));
        ASSERT_NE(frame->GetDocument(), nullptr) << Shown(prompts);
    }

    void Select(CBaseProject* project, CMElement* element = nullptr)
    {
        const int index = frame->GetDocument()->GetProjectIndex(project);
        frame->TreeWindow()->SetActiveIndex(index);
        CMTreeCtrlEx* tree = frame->TreeWindow()->GetActiveTree();
        ASSERT_NE(tree, nullptr);
        tree->setCurrentIndex(tree->Model()->IndexOf(element ? element : static_cast<CMElement*>(project)));
        frame->UpdateCommandUI();
    }

    // Confirms the modeless selection of the calculation's subsystems; the message that ends it.
    uint32_t ConfirmCalcSubsystems()
    {
        CScriptedPrompts prompts;
        CDlgSelectCalcSubsystem* dialog = CDlgSelectCalcSubsystem::GetInstance();
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return 0;
        dialog->PressOK();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CDlgSelectCalcSubsystem::DestroyInstance();
        EXPECT_GE(prompts.Count(), 1u);
        return prompts.Count() ? prompts.Last().stringId : 0;
    }

    // A result command on the selected result set with the subsystem picked; the new child.
    CMElement* RunOnResult(int id, CMElement* set, const char* subsystem)
    {
        std::set<CMElement*> before;
        for (int i = 0; i < set->GetChildCount(); ++i)
            before.insert(set->GetChild(i));
        CScriptedDialogs dialogs;
        dialogs.Then(road::PickSubsystem(subsystem));
        EXPECT_TRUE(Click(id)) << id;
        for (int i = 0; i < set->GetChildCount(); ++i)
            if (!before.count(set->GetChild(i)))
                return set->GetChild(i);
        return nullptr;
    }

    // Opens an element's window from the tree and grabs it; the window.
    QMdiSubWindow* OpenAndGrab(CBaseProject* project, CMElement* element, const QString& name)
    {
        Select(project, element);
        EXPECT_TRUE(Click(ID_OPEN_SELECTION)) << name.toStdString();
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        EXPECT_NE(window, nullptr) << name.toStdString();
        if (!window)
            return nullptr;
        window->resize(760, 520);
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->grab().save(GrabFolder() + QStringLiteral("/%1.png").arg(name)));
        EXPECT_GT(window->widget()->width(), 300) << name.toStdString();
        EXPECT_GT(window->widget()->height(), 200) << name.toStdString();
        return window;
    }

    QTemporaryDir dir;
    fs::path root;
    std::unique_ptr<CMainFrame> frame;
};
} // namespace

TEST_F(SampleRoad, FromOpeningTheSampleToEveryResultInItsWindow)
{
    // File > Open from an empty frame.
    ASSERT_EQ(frame->GetDocument(), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    CTALVODoc* doc = frame->GetDocument();
    CTALVOProject& container = doc->GetTALVOProject();
    ASSERT_NE(container.GetModelProject()->GetHSEAModelData(), nullptr);
    auto* project = DynamicDowncast<CAnalysisProject>(container.GetProject(2));
    ASSERT_NE(project, nullptr);
    CZuSubsystemTable roof;
    roof.Add(sample::kExcited);

    // The analysis options: the input-energy page is there for a project over measured data; a
    // margin set on it reaches the project.
    Select(project);
    {
        CScriptedDialogs dialogs;
        bool seen = false;
        dialogs.Then([&](CZuDialog& d) {
            auto* sheet = dynamic_cast<CZuPropertySheet*>(&d);
            CPPageCalcIEOptions* page = nullptr;
            for (int i = 0; sheet && i < sheet->GetPageCount() && !page; ++i)
                page = dynamic_cast<CPPageCalcIEOptions*>(sheet->GetPage(i));
            if (!page || !sheet->SetActivePage(page))
                return d.PressCancel();
            seen = true;
            page->MarginEdit()->setText(QStringLiteral("50"));
            EXPECT_TRUE(d.grab().save(GrabFolder() + QStringLiteral("/analysis-options.png")));
            EXPECT_GE(page->MarginEdit()->width(), 40);
            return d.PressOK();
        });
        ASSERT_TRUE(Click(ID_ANALYSIS_OPTIONS));
        ASSERT_TRUE(seen);
        EXPECT_FLOAT_EQ(project->GetCalcIEOptions().GetRpmMargin(), 50.0f);
        project->GetCalcIEOptions().SetRpmMargin(0.0f);
    }

    // Input energies and input powers of the roof, then the energy result.
    ASSERT_TRUE(Click(Calc::ID_CALC_INPUT_POWER));
    EXPECT_EQ(ConfirmCalcSubsystems(), 6170u);
    CMElement* energy = project->GetInputEnergyFolder()->FindRpmItem(sample::kExcited);
    CMElement* power = project->GetInputPowerFolder()->FindRpmItem(sample::kExcited);
    ASSERT_NE(energy, nullptr);
    ASSERT_NE(power, nullptr);
    Select(project);
    ASSERT_TRUE(Click(Calc::ID_CALC_ENERGY_RESULT));
    EXPECT_EQ(ConfirmCalcSubsystems(), 6170u);
    CMElement* set = project->FindEnergyResult(roof);
    ASSERT_NE(set, nullptr);

    // What the result set was solved from.
    Select(project, set);
    {
        CScriptedDialogs dialogs;
        QStringList sources;
        dialogs.Then([&](CZuDialog& d) {
            auto* sheet = dynamic_cast<CZuPropertySheet*>(&d);
            auto* page =
                sheet && sheet->GetPageCount() == 1 ? dynamic_cast<CPPageIPSrcList*>(sheet->GetPage(0)) : nullptr;
            if (!page)
                return d.PressCancel();
            sheet->SetActivePage(page);
            for (int i = 0; i < page->List()->count(); ++i)
                sources << page->List()->item(i)->text();
            EXPECT_TRUE(d.grab().save(GrabFolder() + QStringLiteral("/input-power-sources.png")));
            return d.PressOK();
        });
        ASSERT_TRUE(Click(CResultSetCommands::ID_INPUT_POWER_SOURCES));
        EXPECT_EQ(sources, QStringList{QString::fromUtf8(sample::kExcited)});
    }

    // The vibration level through the result-type choice (its first kind), the others directly.
    CMElement* vibration = nullptr;
    {
        std::set<CMElement*> before;
        for (int i = 0; i < set->GetChildCount(); ++i)
            before.insert(set->GetChild(i));
        CScriptedDialogs dialogs;
        dialogs
            .Then([](CZuDialog& d) {
                auto& choice = dynamic_cast<CDlgSelectResultType&>(d);
                choice.Choose(0);
                return d.PressOK();
            })
            .Then(road::PickSubsystem("Floor"));
        ASSERT_TRUE(Click(CResultSetCommands::ID_SELECT_RESULT_TYPE));
        EXPECT_EQ(dialogs.Records().size(), 2u);
        for (int i = 0; i < set->GetChildCount(); ++i)
            if (!before.count(set->GetChild(i)))
                vibration = set->GetChild(i);
    }
    ASSERT_NE(vibration, nullptr);
    Select(project, set);
    CMElement* spl = RunOnResult(Calc::ID_CALC_SPL, set, sample::kResponse);
    Select(project, set);
    CMElement* paths = RunOnResult(Calc::ID_SEARCH_DOMINANT_PATH, set, sample::kResponse);
    Select(project, set);
    CMElement* contributions = RunOnResult(Calc::ID_CALC_POWER_CONTRIBUTION, set, sample::kResponse);
    ASSERT_NE(spl, nullptr);
    ASSERT_NE(paths, nullptr);
    ASSERT_NE(contributions, nullptr);

    // Every result in its window, with numbers above zero.
    struct Shown
    {
        CMElement* element;
        const char* name;
    };
    const Shown results[] = {{energy, "input-energy"},       {power, "input-power"},
                             {vibration, "vibration-level"}, {spl, "sound-pressure-level"},
                             {paths, "dominant-paths"},      {contributions, "power-contributions"}};
    for (const Shown& r : results) {
        SCOPED_TRACE(r.name);
        if (DynamicDowncast<CZuRpmFunc>(r.element)) {
            EXPECT_GT(Largest(r.element), 0.0);
        }
        QMdiSubWindow* window = OpenAndGrab(project, r.element, QString::fromUtf8(r.name));
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(ShowsValues(window->widget()));
    }
    frame->MdiArea()->tileSubWindows();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(GrabFolder() + QStringLiteral("/sample-road.png")));
}

TEST_F(SampleRoad, MeasuredDataAreComparedAndNewModelDataRecalculateTheInputPowers)
{
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    CTALVODoc* doc = frame->GetDocument();
    CTALVOProject& container = doc->GetTALVOProject();
    CDaqProject* daq = container.GetDaqProject(0);
    ASSERT_NE(daq, nullptr);
    auto* experiment = DynamicDowncast<CTALVOExp>(daq->GetChild(0));
    ASSERT_NE(experiment, nullptr);

    // The data set holds the run-up's maps over RPM and over order, both with sound in them.
    {
        auto* set = DynamicDowncast<CDAQExperiment>(experiment->GetChild(0));
        ASSERT_NE(set, nullptr);
        EXPECT_GT(Largest(set->FindRpmFuncByName(sample::kExcited)), 0.0);
        auto* orders =
            DynamicDowncast<CZuVecFunc>(set->FindFuncByNameAndType(FormatString(7088, sample::kExcited), 93));
        ASSERT_NE(orders, nullptr) << "no map over order";
        double loudest = 0.0;
        for (int r = 0; r < orders->GetDataCount(); ++r)
            for (int o = 0; o < orders->GetSubsystemCount(); ++o)
                loudest = std::max(loudest, orders->DataValue(r, o));
        EXPECT_GT(loudest, 0.0);
    }

    // The comparison of the experiment's measured maps: both subsystems, the cabin's too.
    Select(daq, experiment);
    ASSERT_TRUE(Click(CExpDataComparison::ID_COMPARE_EXP_DATA));
    CDlgExpDataComp* comparison = CDlgExpDataComp::GetInstance(frame.get());
    ASSERT_NE(comparison, nullptr);
    ASSERT_FALSE(comparison->Groups().empty());
    EXPECT_FALSE(comparison->CurrentSeries().empty());
    comparison->resize(900, 640);
    QCoreApplication::processEvents();
    EXPECT_TRUE(comparison->grab().save(GrabFolder() + QStringLiteral("/experiment-data-comparison.png")));
    // Opened again it comes to the front; no second one.
    ASSERT_TRUE(Click(CExpDataComparison::ID_COMPARE_EXP_DATA));
    EXPECT_EQ(CDlgExpDataComp::GetInstance(frame.get()), comparison);
    CDlgExpDataComp::DestroyInstance(frame.get());

    // The local-point comparison waits for its option.
    EXPECT_FALSE(Click(CExpDataComparison::ID_COMPARE_EXP_LP_DATA));
    CZuRegOptions options(GetOptionsKeyPath().c_str());
    ASSERT_TRUE(options.Open());
    ASSERT_TRUE(options.SetDWORD(LoadString(IDS_OPT_EXP_COMMANDS).c_str(), 1));
    Select(daq, experiment);
    EXPECT_TRUE(Click(CExpDataComparison::ID_COMPARE_EXP_LP_DATA));
    options.DeleteValue(LoadString(IDS_OPT_EXP_COMMANDS).c_str());
    CDlgExpLPDataComp* points = CDlgExpLPDataComp::GetInstance(frame.get());
    ASSERT_NE(points, nullptr);
    // The measured data sets keep their local-point levels: there is something to compare.
    ASSERT_FALSE(points->CurrentSeries().empty());
    double loudest = 0.0;
    for (const auto& row : points->CurrentSeries().front().values)
        for (double v : row)
            loudest = std::max(loudest, v);
    EXPECT_GT(loudest, 0.0);
    EXPECT_TRUE(points->grab().save(GrabFolder() + QStringLiteral("/local-point-comparison.png")));
    CDlgExpLPDataComp::DestroyInstance(frame.get());
    // Modal for one experiment, as the data management runs it.
    {
        CScriptedDialogs dialogs;
        bool groups = false;
        dialogs.Then([&](CZuDialog& d) {
            groups = !dynamic_cast<CDlgExpDataComp&>(d).Groups().empty();
            return d.PressCancel();
        });
        EXPECT_EQ(CDlgExpDataComp::DoModalFor(daq, experiment, frame.get()), IDCANCEL);
        EXPECT_TRUE(groups);
    }

    // New model data from the hybrid model's file: the analysis projects' input powers are
    // recalculated (6254), then "Finished." (6168); the results project has its powers again.
    auto* results = DynamicDowncast<CAnalysisProject>(container.GetProject(3));
    ASSERT_NE(results, nullptr);
    ASSERT_NE(results->GetInputPowerFolder(), nullptr);
    ASSERT_GT(results->GetInputPowerFolder()->GetChildCount(), 0);
    Select(container.GetModelProject());
    {
        CScriptedDialogs dialogs;
        // The model data come from a file.
        dialogs.Then(road::ModelFromAFile());
        CScriptedPrompts prompts;
        prompts.ChooseFiles({(root / sample::kHybridModelFile).string()});
        ASSERT_TRUE(Click(ID_IMPORT_MODEL_DATA));
        std::vector<uint32_t> ids;
        for (const PromptRecord& r : prompts.Records())
            if (r.kind == PromptKind::MessageBox)
                ids.push_back(r.stringId);
        ASSERT_GE(ids.size(), 2u) << Shown(prompts);
        EXPECT_EQ(ids.front(), 6254u) << Shown(prompts);
        EXPECT_EQ(ids.back(), 6168u) << Shown(prompts);
    }
    EXPECT_TRUE(doc->IsModified());
    ASSERT_NE(results->GetInputPowerFolder(), nullptr);
    CMElement* power = results->GetInputPowerFolder()->FindRpmItem(sample::kExcited);
    ASSERT_NE(power, nullptr);
    EXPECT_GT(Largest(power), 0.0);
}

TEST_F(SampleRoad, AChannelOpensFromTheTreeInATableWithAChart)
{
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    CDaqProject* daq = frame->GetDocument()->GetTALVOProject().GetDaqProject(0);
    ASSERT_NE(daq, nullptr);
    CMElementList channels;
    daq->Find(RUNTIME_CLASS(CExpData), channels, -1);
    CExpData* channel = nullptr;
    for (CMElement* e : channels) {
        auto* data = static_cast<CExpData*>(e);
        if (data->GetName() == std::string(sample::kExcited) + ":01")
            channel = data;
    }
    ASSERT_NE(channel, nullptr) << "the roof's accelerometer";
    ASSERT_GT(channel->GetSampleCount(), 100);

    // Double-click on the channel: its samples over time in the table, drawn in the chart.
    QMdiSubWindow* window = OpenAndGrab(daq, channel, QStringLiteral("channel-table"));
    ASSERT_NE(window, nullptr);
    auto* table = qobject_cast<CHSEADataTableFrame*>(window->widget());
    ASSERT_NE(table, nullptr);
    auto* data = dynamic_cast<CZuVecFunc*>(table->GetHSEADocument()->GetData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetTableRowCount(0), channel->GetSampleCount() + 1);
    EXPECT_EQ(data->GetTableCellData(0, 0, 0, 0), "Time [ms]");
    const double ms = 1000.0 / channel->GetSamplingFrequency();
    for (int row : {1, 2, channel->GetSampleCount()}) {
        EXPECT_NEAR(std::stod(data->GetTableCellData(row, 0, 0, 0)), (row - 1) * ms, 1e-3) << row;
        EXPECT_FLOAT_EQ(static_cast<float>(data->DataValue(row - 1, 0)),
                        channel->GetSamples()[static_cast<size_t>(row - 1)])
            << row;
    }
    // The chart draws the samples over time on linear axes.
    CHSEADataGraphView* chart = table->GetGraphView();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(chart->xAxis->label(), "Time [ms]");
    EXPECT_EQ(chart->xAxis->scaleType(), QCPAxis::stLinear);
    EXPECT_EQ(chart->yAxis->scaleType(), QCPAxis::stLinear);
    ASSERT_GE(chart->graphCount(), 1);
    EXPECT_GT(chart->graph(0)->dataCount(), 100);

    // Opened again it comes forward; the channel deleted, its window closes.
    const int windows = frame->MdiArea()->subWindowList().size();
    Select(daq, channel);
    ASSERT_TRUE(Click(ID_OPEN_SELECTION));
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), windows);
    QPointer<QMdiSubWindow> alive(window);
    ASSERT_EQ(channel->GetParent()->DeleteChild(channel), 1);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
}

// Started in Japanese, the sample's channel window (a table with its chart) is made in Japanese;
// the language menu then turns it and the main window English and back with the window left open.
TEST_F(SampleRoad, WindowsMadeInJapaneseFollowTheLanguageMenu)
{
    // As the program does, every window is put into the language loaded when it shows.
    CUiTextTranslator::Install();
    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_JAPANESE));
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    CDaqProject* daq = frame->GetDocument()->GetTALVOProject().GetDaqProject(0);
    ASSERT_NE(daq, nullptr);
    CMElementList channels;
    daq->Find(RUNTIME_CLASS(CExpData), channels, -1);
    CMElement* channel = nullptr;
    for (CMElement* e : channels)
        if (!channel)
            channel = e;
    ASSERT_NE(channel, nullptr);
    QMdiSubWindow* window = OpenAndGrab(daq, channel, QStringLiteral("channel-table-jpn-start"));
    ASSERT_NE(window, nullptr);
    auto* table = qobject_cast<CHSEADataTableFrame*>(window->widget());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetGraphView()->xAxis->label().toStdString(), TranslateText("Time [ms]"));

    EXPECT_EQ(
        road::SwitchLanguageThroughTheMenu(*frame, "sample-road-japanese-start").join(QLatin1Char('\n')).toStdString(),
        "");
    EXPECT_EQ(table->GetGraphView()->xAxis->label(), QStringLiteral("Time [ms]"));
}

// The dominant paths of the sample's "Run-up Results" opened from the tree: every column as wide
// as its heading and its cells (subsystem names with their powers), each power with its unit.
TEST_F(SampleRoad, TheDominantPathsAndPowerContributionsShowWholeTextsWithTheirUnit)
{
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    CTALVOProject& container = frame->GetDocument()->GetTALVOProject();
    CAnalysisProject* results = nullptr;
    for (int i = 0; i < container.GetProjectCount() && !results; ++i)
        if (container.GetProject(i)->GetName() == sample::kResultsProjectName)
            results = DynamicDowncast<CAnalysisProject>(container.GetProject(i));
    ASSERT_NE(results, nullptr);
    struct Case
    {
        const CRuntimeClass* kind;
        const char* image;
        bool powersInCells; // the dominant paths give each step's power with its unit in the cell
    };
    const Case cases[] = {{RUNTIME_CLASS(CZuRpmDpFunc), "run-up-dominant-paths", true},
                          {RUNTIME_CLASS(CZuRpmPcFunc), "run-up-power-contributions", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.image);
        CMElementList found;
        results->Find(k.kind, found, -1);
        ASSERT_GE(found.GetSize(), 1);
        QMdiSubWindow* window = OpenAndGrab(results, found[0], QString::fromLatin1(k.image));
        ASSERT_NE(window, nullptr);
        auto* frameWindow = qobject_cast<CHSEADataTableFrame*>(window->widget());
        ASSERT_NE(frameWindow, nullptr);
        CHSEADataTableView* grid = frameWindow->GetTableView();
        const QAbstractItemModel* model = grid->model();
        ASSERT_GE(model->columnCount(), 2);
        ASSERT_GE(model->rowCount(), 1);
        int powers = 0;
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString heading = model->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->fontMetrics().horizontalAdvance(heading) + 12)
                << heading.toStdString();
            for (int r = 0; r < model->rowCount(); ++r) {
                const QString text = model->data(model->index(r, c)).toString();
                EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(text) + 8) << text.toStdString();
                if (!k.powersInCells)
                    continue;
                if (text.endsWith(QStringLiteral(" W)")))
                    ++powers;
                else
                    EXPECT_TRUE(text.isEmpty()) << text.toStdString();
            }
        }
        EXPECT_EQ(powers > 0, k.powersInCells);
        // The grid shows its first columns whole in the window.
        EXPECT_GE(grid->viewport()->width(), grid->columnViewportPosition(1) + grid->columnWidth(1));
        // In Japanese too, and back.
        EXPECT_EQ(road::SwitchLanguageThroughTheMenu(*frame, k.image).join(QLatin1Char('\n')).toStdString(), "");
    }
}

// View > Sensors... and the window's Copy into Measured Data. A new project from the sample model
// has no measured data: nothing is asked and no copy is claimed, and the window stays as it was.
// The sample's measured run-up is asked about as before (No: nothing is copied or said).
TEST_F(SampleRoad, CopyingSensorsIntoMeasuredDataAsksOnlyWhereThereAreMeasuredData)
{
    for (const bool measured : {false, true}) {
        SCOPED_TRACE(measured ? "the sample, measured" : "a new project, nothing measured");
        if (measured)
            ASSERT_NO_FATAL_FAILURE(OpenSample());
        else
            ASSERT_NO_FATAL_FAILURE(
                road::NewProjectFromSample(*frame, dir.filePath(QStringLiteral("new")), QStringLiteral("Unmeasured")));
        const std::vector<PromptRecord> said = road::CopyIntoMeasuredData(*frame, road::AnswerEvery(IDNO));
        CSensorFrame* sensors = CSensorFrame::GetInstance();
        ASSERT_NE(sensors, nullptr);
        if (measured) {
            ASSERT_EQ(said.size(), 1u) << Shown(said);
            EXPECT_EQ(said.back().stringId, static_cast<uint32_t>(IDS_PUSH_QUESTION));
            // Yes, after the catalogue's sensitivities changed: the measurement files of the run
            // are written again with them, and only then is the copy said to be done.
            CSensorProject* catalogue = frame->GetDocument()->GetTALVOProject().GetSensorProject();
            ASSERT_NE(catalogue, nullptr);
            ASSERT_FALSE(catalogue->GetAllSensors().empty());
            for (CSensor* sensor : catalogue->GetAllSensors()) {
                tagSENSORINFO info = sensor->GetSensorInfo();
                info.ChannelInfo.Sensitivity *= 1.5f;
                sensor->SetSensorInfo(info);
            }
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(root / "DAQ"))
                if (entry.path().extension() == ".daq")
                    files.push_back(entry.path());
            ASSERT_FALSE(files.empty());
            const fs::file_time_type old = fs::last_write_time(files.front()) - std::chrono::hours(1);
            for (const fs::path& file : files)
                fs::last_write_time(file, old);
            int answered = 0;
            const std::vector<PromptRecord> yes = road::CopyIntoMeasuredData(
                *frame, [&answered](const PromptRecord&) { return road::Answer(answered++ == 0 ? IDYES : IDOK); });
            ASSERT_EQ(yes.size(), 2u) << Shown(yes);
            EXPECT_EQ(yes.back().stringId, static_cast<uint32_t>(IDS_PUSH_DONE));
            for (const fs::path& file : files)
                EXPECT_NE(fs::last_write_time(file), old) << file;
        } else {
            EXPECT_EQ(said.size(), 0u) << Shown(said);
        }
        EXPECT_EQ(CSensorFrame::GetInstance(), sensors) << "the sensor window stays open";
    }
}

namespace {
// The label of a form's field as its window shows it, without the colon.
QString FieldLabel(QWidget* field)
{
    for (QFormLayout* form : field->window()->findChildren<QFormLayout*>())
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(field)))
            return label->text().remove(QLatin1Char(':')).trimmed();
    return {};
}
} // namespace

// Project > Calculation Options and Recalculation... over the sample's run-up, measured at
// 4096 Hz, in English and in Japanese. A high-pass corner of 1e14 Hz is refused on OK: the dialog
// stays with the value typed, the message names the field as the dialog labels it and the range it
// takes (below 2048 Hz, half the sampling frequency). Cancel then leaves the options and the
// settings as they were; nothing is recalculated and nothing is said to be finished. Project >
// Acquisition Settings... of the sample shows the frequencies it was measured with and takes back
// only the pulse settings: new pulses per revolution are taken, though the sample's range
// (5000 Hz) is more than its sampling reaches, which nobody can change there.
TEST_F(SampleRoad, OptionsTheMeasuredDataCannotHoldAreRefusedInTheirDialogs)
{
    CUiTextTranslator::Install();
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    CDaqProject* daq = frame->GetDocument()->GetTALVOProject().GetDaqProject(0);
    ASSERT_NE(daq, nullptr);
    ASSERT_FLOAT_EQ(daq->GetDAQConfig()->GetSamplingFreq(), sample::kSamplingFrequency);
    const float corner = daq->GetCalcOptions()->GetHighPassFreq();
    const float pulses = daq->GetDAQConfig()->GetPulsesPerRev();
    const float bandLimit = daq->GetDAQConfig()->GetBandLimit();
    const QString shots = ShotFolder(QStringLiteral("refused-options"));
    QStringList faults;

    struct Dialog
    {
        const char* what;
        int command;
        uint32_t refusal;
        std::function<QLineEdit*(CZuDialog&)> field; // null for another dialog
        const char* typed;
    };
    const Dialog dialogs[] = {
        {"calculation options", CFrameCommands::ID_DAQ_CALC_OPTIONS_RECALC, IDS_HIGH_PASS_RANGE,
         [](CZuDialog& d) {
             auto* fft = d.findChild<CPPageCalcOptions*>();
             return fft ? fft->CornerEdit() : nullptr;
         },
         "1e14"},
    };
    for (const int language : {ID_LANGUAGE_ENGLISH, ID_LANGUAGE_JAPANESE}) {
        ASSERT_TRUE(Click(language));
        for (const Dialog& dialog : dialogs) {
            const std::string what = std::string(dialog.what) + (language == ID_LANGUAGE_JAPANESE ? ", Japanese" : "");
            SCOPED_TRACE(what);
            Select(daq);
            CScriptedPrompts prompts;
            prompts.Answer(IDOK);
            int pressed = -1;
            QString kept, label;
            CScriptedDialogs answers;
            answers.Then([&](CZuDialog& d) {
                QLineEdit* field = dialog.field(d);
                if (!field)
                    return d.PressCancel();
                d.show();
                field->selectAll();
                QTest::keyClicks(field, QString::fromLatin1(dialog.typed));
                pressed = d.PressOK();
                kept = field->text();
                label = FieldLabel(field);
                if (language == ID_LANGUAGE_ENGLISH)
                    faults << GrabAndCheckLayout(d, shots, QString::fromLatin1(dialog.what).replace(' ', '-'));
                return d.PressCancel();
            });
            ASSERT_TRUE(Click(dialog.command));
            EXPECT_EQ(answers.Unexpected(), 0u);
            EXPECT_EQ(pressed, 0) << "OK stays on the dialog";
            EXPECT_EQ(kept.toStdString(), dialog.typed);
            ASSERT_EQ(prompts.Count(), 1u) << Shown(prompts);
            const PromptRecord& told = prompts.Last();
            EXPECT_EQ(told.stringId, dialog.refusal);
            const QString text = QString::fromStdString(told.text);
            EXPECT_FALSE(label.isEmpty());
            EXPECT_TRUE(text.contains(label, Qt::CaseInsensitive)) << told.text << " names " << label.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("2048")) && text.contains(QStringLiteral("4096"))) << told.text;
            EXPECT_EQ(told.style & MB_ICONEXCLAMATION, static_cast<unsigned>(MB_ICONEXCLAMATION));
            EXPECT_FLOAT_EQ(daq->GetCalcOptions()->GetHighPassFreq(), corner);
            EXPECT_FLOAT_EQ(daq->GetDAQConfig()->GetPulsesPerRev(), pulses);
            EXPECT_FLOAT_EQ(daq->GetDAQConfig()->GetBandLimit(), bandLimit);
            EXPECT_FALSE(frame->GetDocument()->IsModified());
        }
    }
    ASSERT_TRUE(Click(ID_LANGUAGE_ENGLISH));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();

    ASSERT_GT(2.56f * daq->GetDAQConfig()->GetMaxFreq(), daq->GetDAQConfig()->GetSamplingFreq());
    Select(daq);
    CScriptedPrompts prompts;
    prompts.Answer(IDNO); // no recalculation with the new pulses
    int pressed = -1;
    CScriptedDialogs answers;
    answers.Then([&](CZuDialog& d) {
        auto* settings = dynamic_cast<CDlgDAQConfig*>(&d);
        if (!settings)
            return d.PressCancel();
        for (int shown : {3118, 3084})
            EXPECT_TRUE(settings->Edit(shown)->isReadOnly()) << shown;
        settings->Edit(3114)->selectAll();
        QTest::keyClicks(settings->Edit(3114), QStringLiteral("2"));
        pressed = d.PressOK();
        return pressed;
    });
    ASSERT_TRUE(Click(CFrameCommands::ID_DAQ_SETTINGS));
    EXPECT_EQ(answers.Unexpected(), 0u);
    EXPECT_EQ(pressed, IDOK);
    ASSERT_EQ(prompts.Count(), 1u) << Shown(prompts);
    EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_RECALC_PULSES));
    EXPECT_FLOAT_EQ(daq->GetDAQConfig()->GetPulsesPerRev(), 2.0f);
    EXPECT_FLOAT_EQ(daq->GetDAQConfig()->GetBandLimit(), bandLimit);
    EXPECT_TRUE(frame->GetDocument()->IsModified());
}

// File > Import Analysis Project... of a text file (the sample's channel list), in English and in
// Japanese: the message names the file and says that it is no exported analysis project, as
// File > Open says of a file that is no project; the open project stays as it was.
TEST_F(SampleRoad, ImportingATextFileAsAnAnalysisProjectSaysWhatItIsNot)
{
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    CTALVOProject& container = frame->GetDocument()->GetTALVOProject();
    const int projects = container.GetProjectCount();
    const std::string text = (root / "sample-channels.txt").string();
    ASSERT_TRUE(fs::is_regular_file(text));
    for (const auto& [language, says] :
         {std::pair{ID_LANGUAGE_ENGLISH, "This file is not an exported analysis project."},
          std::pair{ID_LANGUAGE_JAPANESE, "このファイルはエクスポートされた解析プロジェクトではありません。"}}) {
        SCOPED_TRACE(says);
        ASSERT_TRUE(Click(language));
        CScriptedPrompts prompts;
        prompts.ChooseFile(text).Answer(IDOK);
        ASSERT_TRUE(Click(ID_IMPORT_ANALYSIS_PROJECT));
        ASSERT_EQ(prompts.Count(), 2u) << Shown(prompts);
        EXPECT_EQ(prompts.Last().kind, PromptKind::MessageBox);
        EXPECT_EQ(prompts.Last().text, text + "\n\n" + says);
        EXPECT_EQ(container.GetProjectCount(), projects);
        EXPECT_FALSE(frame->GetDocument()->IsModified());
    }
    ASSERT_TRUE(Click(ID_LANGUAGE_ENGLISH));
}

namespace {
// The target energy ratios (model and measured) and the transmission CLFs of a project's model, as
// their text exports write them: what an import of model data replaces.
std::vector<std::string> ModelSections(const CTALVOProject& container)
{
    std::vector<std::string> sections;
    CModelProject* model = container.GetModelProject();
    for (const int type : {ElementType::ModelTargetErs, ElementType::ExpTargetErs, ElementType::TransmissionClfs}) {
        std::string text;
        CMElementList found;
        if (model)
            model->CMElement::Find(type, found, -1);
        for (CMElement* e : found)
            if (auto* data = DynamicDowncast<CHSEAGeneralData>(e)) {
                CStdioFile file;
                file.OpenMemory(CStdioFile::modeWrite);
                EXPECT_TRUE(data->Export(file)) << data->GetName();
                text += data->GetName() + "\n" + file.GetMemoryText();
            }
        sections.push_back(text);
    }
    return sections;
}
} // namespace

// The README's road from the sample files: File > New with the sample model and its model data
// file, then File > Import Model Data... of the hybrid model's file. The import replaces the
// target energy ratios and the transmission CLFs by the file's, and the file carries the sample's:
// the project ends with the sample's model, hybrid model and all.
TEST_F(SampleRoad, TheReadmeRoadFromTheSampleFilesEndsWithTheSampleModel)
{
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    const std::vector<std::string> sample = ModelSections(frame->GetDocument()->GetTALVOProject());
    ASSERT_EQ(sample.size(), 3u);
    for (const std::string& section : sample)
        ASSERT_NE(section.find("#End"), std::string::npos) << "the sample has each section:\n" << section;

    ASSERT_NO_FATAL_FAILURE(
        road::NewProjectFromSample(*frame, dir.filePath(QStringLiteral("new")), QStringLiteral("ReadmeCar")));
    CTALVOProject& container = frame->GetDocument()->GetTALVOProject();
    ASSERT_NE(container.GetModelProject(), nullptr);
    Select(container.GetModelProject());
    {
        CScriptedDialogs dialogs;
        dialogs.Then(road::ModelFromAFile());
        CScriptedPrompts prompts;
        prompts.ChooseFiles({(root / sample::kHybridModelFile).string()});
        ASSERT_TRUE(Click(ID_IMPORT_MODEL_DATA));
        EXPECT_EQ(dialogs.Unexpected(), 0u);
        EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
    }
    ASSERT_NE(container.GetModelProject()->GetHSEAModelData(), nullptr);
    const std::vector<std::string> imported = ModelSections(container);
    const char* names[] = {"Model Target ERs", "Exp. Target ERs", "Model Transmission CLFs"};
    for (size_t i = 0; i < sample.size(); ++i)
        EXPECT_EQ(imported[i], sample[i]) << names[i];
}

// The sample's sensor catalogue on the README's road: File > New from the sample files, View >
// Sensors..., Import Sensor List... of sample-sensors.dat. Every sensor's properties are taken on OK
// as they open. A value the sensor cannot keep is refused on OK, in English and in Japanese: the
// dialog stays with the value typed, the message names the field as the dialog labels it and, for a
// number, the range it takes; the sensor stays as it was.
TEST_F(SampleRoad, TheSampleSensorsAreTakenAsTheyStandAndARefusedValueIsNamed)
{
    CUiTextTranslator::Install();
    ASSERT_NO_FATAL_FAILURE(
        road::NewProjectFromSample(*frame, dir.filePath(QStringLiteral("new")), QStringLiteral("SensorCar")));
    ASSERT_TRUE(Click(ID_SENSOR_VIEW));
    CSensorFrame* sensors = CSensorFrame::GetInstance();
    ASSERT_NE(sensors, nullptr);
    {
        CScriptedPrompts prompts;
        prompts.ChooseFile((root / sample::kSensorFile).string());
        sensors->UpdateCommandUI();
        ASSERT_TRUE(sensors->Action(ID_SENSOR_IMPORT)->isEnabled());
        sensors->Action(ID_SENSOR_IMPORT)->trigger();
        EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
    }
    CSensorProject* catalogue = frame->GetDocument()->GetTALVOProject().GetSensorProject();
    ASSERT_NE(catalogue, nullptr);
    ASSERT_EQ(catalogue->GetAllSensors().size(), 3u);
    CSensorListView* list = sensors->ListView();
    // The sensor's row selected in its tab, then Properties with the dialog answered.
    const auto properties = [&](const std::string& id, const CZuDialog::ModalHandler& answer) {
        for (int tab = 0; tab < list->Tabs()->count(); ++tab)
            for (int row = 0; row < list->List(tab)->topLevelItemCount(); ++row) {
                QTreeWidgetItem* item = list->List(tab)->topLevelItem(row);
                item->setSelected(item->text(0).toStdString() == id);
                if (item->isSelected()) {
                    list->Tabs()->setCurrentIndex(tab);
                    list->List(tab)->setCurrentItem(item);
                }
            }
        CScriptedDialogs dialogs;
        dialogs.Then(answer);
        sensors->UpdateCommandUI();
        ASSERT_TRUE(sensors->Action(ID_SENSOR_PROPERTY)->isEnabled()) << id;
        sensors->Action(ID_SENSOR_PROPERTY)->trigger();
        EXPECT_EQ(dialogs.Pending(), 0u) << id;
    };

    for (CSensor* sensor : catalogue->GetAllSensors()) {
        const std::string id = sensor->GetName();
        SCOPED_TRACE(id);
        const tagSENSORINFO before = sensor->GetSensorInfo();
        EXPECT_GT(before.ChannelInfo.Limit, 0.0f);
        CScriptedPrompts prompts;
        int pressed = -1;
        QStringList faults;
        properties(id, [&](CZuDialog& d) {
            if (sensor == catalogue->GetAllSensors().front())
                faults = GrabAndCheckLayout(d, ShotFolder(QStringLiteral("sample-road")),
                                            QStringLiteral("SensorProperties"));
            return pressed = d.PressOK();
        });
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(pressed, IDOK);
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
        ASSERT_EQ(catalogue->FindSensor(id), sensor);
        EXPECT_EQ(sensor->GetSensorInfo(), before);
    }

    // The range of the unit per m/s², with bounds that are taken as printed: the smallest normal
    // float rounded up, the largest rounded down.
    const std::string range = "1.1755e-38 to 3.40282e+38";
    const std::string japaneseRange = "1.1755e-38 から 3.40282e+38";
    struct Entry
    {
        const char* field;
        std::function<QLineEdit*(CDlgSensorProperty&)> edit;
        const char* typed;
        uint32_t refusal;
        bool ranged;
    };
    const Entry entries[] = {
        {"Sensor ID", [](CDlgSensorProperty& d) { return d.IdEdit(); }, "", IDS_SENSOR_ID_EMPTY, false},
        {"Sensitivity", [](CDlgSensorProperty& d) { return d.SensitivityEdit(); }, "0", IDS_SENSOR_SENSITIVITY_RANGE,
         true},
        {"Sensitivity", [](CDlgSensorProperty& d) { return d.SensitivityEdit(); }, "", IDS_SENSOR_SENSITIVITY_RANGE,
         true},
        {"Limit", [](CDlgSensorProperty& d) { return d.LimitEdit(); }, "1e-39", IDS_SENSOR_LIMIT_RANGE, true},
        {"Limit", [](CDlgSensorProperty& d) { return d.LimitEdit(); }, "", IDS_SENSOR_LIMIT_RANGE, true},
        {"Limit", [](CDlgSensorProperty& d) { return d.LimitEdit(); }, "-5", IDS_SENSOR_LIMIT_RANGE, true},
        {"Limit", [](CDlgSensorProperty& d) { return d.LimitEdit(); }, "1e39", IDS_SENSOR_LIMIT_RANGE, true},
    };
    CSensor* sensor = catalogue->FindSensor(sample::kSensorIds[0]);
    ASSERT_NE(sensor, nullptr);
    const tagSENSORINFO before = sensor->GetSensorInfo();
    for (const int language : {ID_LANGUAGE_ENGLISH, ID_LANGUAGE_JAPANESE}) {
        ASSERT_TRUE(Click(language));
        for (const Entry& entry : entries) {
            SCOPED_TRACE(std::string(entry.field) + " \"" + entry.typed + "\"" +
                         (language == ID_LANGUAGE_JAPANESE ? ", Japanese" : ""));
            CScriptedPrompts prompts;
            prompts.Answer(IDOK);
            int pressed = -1;
            QString kept, label;
            properties(sample::kSensorIds[0], [&](CZuDialog& d) {
                auto& dialog = dynamic_cast<CDlgSensorProperty&>(d);
                QLineEdit* field = entry.edit(dialog);
                d.show();
                field->selectAll();
                QTest::keyClick(field, Qt::Key_Delete);
                QTest::keyClicks(field, QString::fromLatin1(entry.typed));
                pressed = d.PressOK();
                kept = field->text();
                label = FieldLabel(field);
                return d.PressCancel();
            });
            EXPECT_EQ(pressed, 0) << "OK stays on the dialog";
            EXPECT_EQ(kept.toStdString(), entry.typed);
            ASSERT_EQ(prompts.Count(), 1u) << Shown(prompts);
            const PromptRecord& told = prompts.Last();
            EXPECT_EQ(told.stringId, entry.refusal);
            EXPECT_EQ(told.style & MB_ICONEXCLAMATION, static_cast<unsigned>(MB_ICONEXCLAMATION));
            EXPECT_FALSE(label.isEmpty());
            if (language == ID_LANGUAGE_ENGLISH) {
                EXPECT_EQ(label.toStdString(), entry.field);
            }
            EXPECT_TRUE(QString::fromStdString(told.text).contains(label))
                << told.text << " names " << label.toStdString();
            if (entry.ranged) {
                EXPECT_NE(told.text.find(language == ID_LANGUAGE_JAPANESE ? japaneseRange : range), std::string::npos)
                    << told.text;
            }
            EXPECT_EQ(sensor->GetSensorInfo(), before);
        }
    }
    ASSERT_TRUE(Click(ID_LANGUAGE_ENGLISH));
}

// A sensor without a limit, as a user meets one: View > Sensors..., New Sensor, Add with every
// value as the dialog opens (its limit 0), and a sensor list whose microphone has the limit 0,
// imported and its properties taken on OK as they open. Neither is refused; the list shows both
// with the limit 0, and the microphone keeps what it had.
TEST_F(SampleRoad, ASensorWithoutALimitIsAddedAndKeptThroughItsDialogs)
{
    ASSERT_NO_FATAL_FAILURE(
        road::NewProjectFromSample(*frame, dir.filePath(QStringLiteral("new")), QStringLiteral("NoLimitCar")));
    CSensorProject* catalogue = frame->GetDocument()->GetTALVOProject().GetSensorProject();
    ASSERT_NE(catalogue, nullptr);
    // The sample's list with the microphone's limit, the last field of its row, made 0.
    const fs::path list = root / "no-limit-sensors.dat";
    {
        std::ifstream in(root / sample::kSensorFile, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t row = text.find(std::string(sample::kMicrophoneId) + "\t");
        ASSERT_NE(row, std::string::npos);
        const size_t end = text.find('\n', row);
        const size_t last = text.rfind('\t', end);
        ASSERT_GT(last, row);
        text.replace(last + 1, end - last - 1, "0");
        std::ofstream(list, std::ios::binary) << text;
    }
    ASSERT_TRUE(Click(ID_SENSOR_VIEW));
    CSensorFrame* sensors = CSensorFrame::GetInstance();
    ASSERT_NE(sensors, nullptr);
    CSensorListView* view = sensors->ListView();
    const auto row = [&](const std::string& id) {
        for (int tab = 0; tab < view->Tabs()->count(); ++tab)
            for (int r = 0; r < view->List(tab)->topLevelItemCount(); ++r)
                if (view->List(tab)->topLevelItem(r)->text(0).toStdString() == id)
                    return view->List(tab)->topLevelItem(r);
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    {
        CScriptedPrompts prompts;
        prompts.ChooseFile(list.string());
        sensors->UpdateCommandUI();
        sensors->Action(ID_SENSOR_IMPORT)->trigger();
        EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
    }
    CSensor* microphone = catalogue->FindSensor(sample::kMicrophoneId);
    ASSERT_NE(microphone, nullptr) << "the list takes the limit 0";
    ASSERT_EQ(microphone->GetChannelInfo().Limit, 0.0f);

    // New Sensor, then Add as the dialog opens.
    std::string added;
    {
        CScriptedPrompts prompts;
        sensors->UpdateCommandUI();
        ASSERT_TRUE(sensors->Action(ID_SENSOR_NEW)->isEnabled());
        sensors->Action(ID_SENSOR_NEW)->trigger();
        CDlgSensorProperty* dialog = view->NewSensorDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->LimitEdit()->text(), QStringLiteral("0"));
        added = dialog->IdEdit()->text().toStdString();
        QStringList faults =
            GrabAndCheckLayout(*dialog, ShotFolder(QStringLiteral("sample-road")), QStringLiteral("NewSensor"));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton); // Add
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
        ASSERT_NE(catalogue->FindSensor(added), nullptr) << "added as it opened";
        EXPECT_EQ(catalogue->FindSensor(added)->GetChannelInfo().Limit, 0.0f);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        EXPECT_EQ(view->NewSensorDialog(), nullptr);
    }

    // The microphone's properties, taken on OK as they open.
    {
        QTreeWidgetItem* item = row(sample::kMicrophoneId);
        ASSERT_NE(item, nullptr);
        for (int tab = 0; tab < view->Tabs()->count(); ++tab)
            if (view->List(tab) == item->treeWidget())
                view->Tabs()->setCurrentIndex(tab);
        item->treeWidget()->setCurrentItem(item);
        item->setSelected(true);
        const tagSENSORINFO before = microphone->GetSensorInfo();
        CScriptedPrompts prompts;
        CScriptedDialogs dialogs;
        int pressed = -1;
        dialogs.Then([&](CZuDialog& d) {
            EXPECT_EQ(dynamic_cast<CDlgSensorProperty&>(d).LimitEdit()->text(), QStringLiteral("0"));
            return pressed = d.PressOK();
        });
        sensors->UpdateCommandUI();
        ASSERT_TRUE(sensors->Action(ID_SENSOR_PROPERTY)->isEnabled());
        sensors->Action(ID_SENSOR_PROPERTY)->trigger();
        EXPECT_EQ(pressed, IDOK);
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
        EXPECT_EQ(microphone->GetSensorInfo(), before);
    }

    // What the list shows: both sensors with the limit 0.
    const int limitColumn = 6;
    for (const std::string& id : {added, std::string(sample::kMicrophoneId)}) {
        QTreeWidgetItem* item = row(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->treeWidget()->headerItem()->text(limitColumn), QStringLiteral("Limit"));
        EXPECT_EQ(item->text(limitColumn), QStringLiteral("0")) << id;
    }
}

// ---- Where the file choosers start ----
#include "planning/ui/PlanningCommands.h"

namespace {
// The folder a chooser showed first: its folder, or that of the file it named.
std::string StartFolder(const PromptRecord& chooser)
{
    return chooser.file.initialFolder.empty() ? FolderOfFile(chooser.file.initialName) : chooser.file.initialFolder;
}
} // namespace

// The README's new project from the sample files, from the sample project that the program opens:
// the vehicle model file is asked for in the open project's folder, the model data file beside the
// vehicle model file just chosen. With the project made, each file chooser a user meets starts
// beside the file it is about, or else in the project's folder, never on the list of drives, and
// says in its title what it is for.
TEST_F(SampleRoad, FileChoosersStartBesideTheFileJustChosenOrInTheProjectFolder)
{
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    const fs::path projectFolder = root / "chooser" / "ChooserCar"; // New Project makes the folder
    const fs::path models = root / "models";
    fs::create_directories(models);
    for (const char* name : {"sample-model.ntf", "sample-model.dat", "sample-model.dmd"})
        fs::copy_file(root / name, models / name);
    {
        CScriptedPrompts prompts;
        CScriptedDialogs dialogs;
        dialogs
            .Then([&](CZuDialog& d) {
                auto& dlg = dynamic_cast<CDlgNewProject&>(d);
                dlg.FolderEdit()->setText(QString::fromStdString(projectFolder.parent_path().string()));
                dlg.NameEdit()->setText(QStringLiteral("ChooserCar"));
                return dlg.PressOK();
            })
            .Then(road::ModelFromAFile())
            .Then([](CZuDialog& d) {
                auto& info = dynamic_cast<CModelInformationDlg&>(d);
                info.BrowseButton()->click();
                return info.PressOK();
            });
        prompts.Answer(IDYES)
            .ChooseFile((models / "sample-model.ntf").string())
            .ChooseFiles({(models / "sample-model.dmd").string()});
        ASSERT_TRUE(Click(ID_FILE_NEW));
        ASSERT_NE(frame->GetDocument(), nullptr) << Shown(prompts);
        EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
        const std::vector<PromptRecord> shown = prompts.Records();
        ASSERT_EQ(shown.size(), 3u) << Shown(prompts);
        EXPECT_EQ(StartFolder(shown[1]), root.string()) << "the vehicle model file";
        EXPECT_EQ(StartFolder(shown[2]), models.string()) << "the model data file, after the vehicle model file";
        for (const PromptRecord& chooser : {shown[1], shown[2]})
            EXPECT_FALSE(chooser.file.title.empty());
    }
    CTALVOProject& container = frame->GetDocument()->GetTALVOProject();
    ASSERT_NE(container.GetModelProject(), nullptr);

    struct Case
    {
        const char* name;
        std::function<void()> open; // opens the chooser
        fs::path folder;
        const char* title;
    };
    // A command run from its menu item; a cancelled chooser may end it with false.
    const auto command = [&](int id) {
        return [this, id] {
            frame->UpdateCommandUI();
            ASSERT_TRUE(frame->IsCommandEnabled(id)) << id;
            frame->OnCommand(id);
        };
    };
    const Case cases[] = {
        {"File > Open Project", command(ID_FILE_OPEN), projectFolder, "Open Project"},
        {"File > Save Project As", command(ID_SAVE_PROJECT_AS), projectFolder, "Save Project As"},
        {"Project > Acquisition Unit Channels", command(CFrameCommands::ID_BLIX_CHANNEL_EXCHANGE), projectFolder,
         "Import Acquisition Unit Channels"},
        {"Planning > Import Experiment Plans", command(CPlanningCommands::ID_IMPORT_PLANS), projectFolder,
         "Import Experiment Plans"},
        {"File > Import Analysis Project", command(ID_IMPORT_ANALYSIS_PROJECT), projectFolder,
         "Import Analysis Project"},
        // Model data lie beside the vehicle model they belong to.
        {"File > Import Model Data",
         [&] {
             Select(container.GetModelProject());
             CScriptedDialogs dialogs;
             dialogs.Then(road::ModelFromAFile());
             EXPECT_TRUE(Click(ID_IMPORT_MODEL_DATA));
         },
         models, nullptr},
        {"Sensors window, Import Sensor List",
         [&] {
             ASSERT_TRUE(Click(ID_SENSOR_VIEW));
             ASSERT_NE(CSensorFrame::GetInstance(), nullptr);
             ASSERT_TRUE(CSensorFrame::GetInstance()->OnCommand(ID_SENSOR_IMPORT));
         },
         projectFolder, "Import Sensor List"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedPrompts prompts;
        prompts.Cancel();
        c.open();
        ASSERT_EQ(prompts.Count(), 1u) << Shown(prompts);
        const PromptRecord& chooser = prompts.Last();
        EXPECT_NE(chooser.kind, PromptKind::MessageBox);
        EXPECT_EQ(StartFolder(chooser), c.folder.string());
        if (c.title)
            EXPECT_EQ(chooser.file.title, c.title);
        else
            EXPECT_FALSE(chooser.file.title.empty());
    }
}

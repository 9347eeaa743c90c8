// Every change to what a project holds marks the document changed, whichever road made it, and
// nothing else does: on a fresh copy of the sample (and on a new project made from the sample
// model), each command of the table is walked through its menu item and dialogs as a user does.
// After a change the title carries "*", File > Close Project asks, Yes saves, and the project
// opened again shows the change. After a Cancel, an OK that changes nothing or a command that takes
// back what it did, the title carries no "*" and File > Close Project asks nothing.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SampleProject.h"
#include "acquisition/DAQIO.h"
#include "acquisition/ui/DlgDaqDataManagement.h"
#include "acquisition/ui/DlgDaqDbCheck.h"
#include "app/AnalysisProject.h"
#include "app/DAQExperiment.h"
#include "app/DaqProject.h"
#include "app/FrameCommands.h"
#include "app/ModelProject.h"
#include "app/TALVODoc.h"
#include "app/TALVOExp.h"
#include "app/TALVOProject.h"
#include "app/ui/MainFrame.h"
#include "calculation/CalcIEOptions.h"
#include "calculation/InputEnergyFolder.h"
#include "calculation/ui/PPageLocalPoint.h"
#include "calculation/ui/PPageCalcIEOptions.h"
#include "experiments/CalcOptions.h"
#include "experiments/ExpInfo.h"
#include "experiments/Sensor.h"
#include "experiments/SensorProject.h"
#include "experiments/ui/DlgExpProperty.h"
#include "experiments/ui/DlgSensorProperty.h"
#include "experiments/ui/SensorCommands.h"
#include "experiments/ui/SensorFrame.h"
#include "experiments/ui/SensorListCtrl.h"
#include "experiments/ui/SensorListView.h"
#include "experiments/ui/UFDaqProjectCommands.h"
#include "models/HSEAOptions.h"
#include "planning/QMXSensorMap.h"
#include "planning/QMXSensorMapList.h"
#include "planning/ui/DlgExpPlanList.h"
#include "planning/ui/DlgExpPlanMap.h"
#include "planning/ui/DlgWizDAQPPMenu.h"
#include "platform/elements/MElement.h"
#include "platform/win/CommandIds.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ZuRegOptions.h"
#include "spectral/ZuRpmFunc.h"
#include "support/RoadSteps.h"
#include "views/ui/DlgMergeAnaProjects.h"
#include "views/ui/DlgSrcTrgDefinition.h"
#include "views/ui/PPageDataView.h"
#include "views/ui/PPageMeanMethod.h"

namespace {
namespace fs = std::filesystem;
using C = CFrameCommands;

constexpr int ID_DAQ_DATA_MANAGEMENT = CommandId::ID_DAQ_DATA_MANAGEMENT;
constexpr const char* kRemovedSource = "Fr Side Member-L";

using road::ActivatePage;
using road::StoredBytes;

class ChangeMarkRoad : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(road::StartProgram());
        root = fs::path(dir.path().toStdString());
        frame = std::make_unique<CMainFrame>();
        road::ShowFrame(*frame);
    }
    void TearDown() override
    {
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDNO);
        frame.reset();
        CZuRegOptions options(GetOptionsKeyPath().c_str());
        if (options.Open())
            for (uint32_t id : kOptionsSet)
                options.DeleteValue(LoadString(id).c_str());
    }

    // The user's option of the string id switched on (until the test ends).
    static void SwitchOn(uint32_t id)
    {
        CZuRegOptions options(GetOptionsKeyPath().c_str());
        ASSERT_TRUE(options.Open());
        ASSERT_TRUE(options.SetDWORD(LoadString(id).c_str(), 1));
    }
    static constexpr uint32_t kOptionsSet[] = {IDS_OPT_ASK_RECALC, IDS_OPT_ALWAYS_NEW_DAQ_PROJECT};

    bool Click(int id) { return road::Click(*frame, id); }
    CTALVODoc& Doc() { return *frame->GetDocument(); }
    CTALVOProject& Container() { return Doc().GetTALVOProject(); }
    std::string Title() const { return frame->windowTitle().toStdString(); }
    bool TitleMarked() const { return road::Marked(*frame); }

    // A fresh copy of the sample in a folder of its own, opened with File > Open.
    void OpenFreshSample(const std::string& folder)
    {
        const fs::path at = root / folder;
        ASSERT_TRUE(road::CopyBuiltSample(at));
        project = at / "sample.orv";
        ASSERT_NO_FATAL_FAILURE(OpenProject());
    }
    void OpenProject()
    {
        ASSERT_NO_FATAL_FAILURE(road::OpenProjectFile(*frame, project.string()));
        ASSERT_FALSE(Doc().IsModified());
        ASSERT_FALSE(TitleMarked()) << Title();
    }

    CAnalysisProject* AnalysisProject()
    {
        CMElementList list;
        Container().GetAnalysisProjects(list);
        return list.IsEmpty() ? nullptr : static_cast<CAnalysisProject*>(list[0]);
    }
    CDaqProject* DaqProject(int& index) { return road::FirstDaqProject(Container(), index); }
    CDAQExperiment* FirstDataSet()
    {
        int index = -1;
        CDaqProject* daq = DaqProject(index);
        CTALVOExp* experiment = daq ? road::FirstChild<CTALVOExp>(*daq) : nullptr;
        return experiment ? road::FirstChild<CDAQExperiment>(*experiment) : nullptr;
    }
    // The analysis project's tab selected, as the analysis commands want it.
    void SelectAnalysisProject()
    {
        CAnalysisProject* analysis = AnalysisProject();
        ASSERT_NE(analysis, nullptr);
        road::Select(*frame, Doc().GetProjectIndex(analysis), analysis);
    }

    // File > Close Project after a change: it asks to save, Yes saves and closes.
    void CloseSavingTheChange()
    {
        CScriptedPrompts prompts;
        prompts.Answer(IDYES);
        ASSERT_TRUE(Click(ID_FILE_CLOSE));
        ASSERT_GE(prompts.Count(), 1u);
        EXPECT_EQ(prompts.Records().front().stringId, IDS_SAVE_PROJECT_CHANGES) << road::Shown(prompts);
        EXPECT_EQ(frame->GetDocument(), nullptr) << road::Shown(prompts);
        EXPECT_EQ(prompts.Unexpected(), 0u) << road::Shown(prompts);
    }
    // File > Close Project with nothing changed: it closes without a question.
    void CloseAskingNothing()
    {
        CScriptedPrompts prompts;
        ASSERT_TRUE(Click(ID_FILE_CLOSE));
        EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
        EXPECT_EQ(frame->GetDocument(), nullptr);
    }

    // View > Target and Sources: the change made in the open dialog, then OK or Cancel.
    void TargetAndSources(const std::function<void(CDlgSrcTrgDefinition&)>& change, bool ok)
    {
        ASSERT_TRUE(Click(ID_SRC_TRG_DEFINITION));
        CDlgSrcTrgDefinition* dialog = CDlgSrcTrgDefinition::GetInstance();
        ASSERT_NE(dialog, nullptr);
        change(*dialog);
        CScriptedPrompts prompts;
        if (ok)
            dialog->PressOK();
        else
            dialog->PressCancel();
        EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(CDlgSrcTrgDefinition::GetInstance(), nullptr);
    }
    static void ChooseTarget(CDlgSrcTrgDefinition& dialog, const char* target)
    {
        dialog.TargetCombo()->setCurrentText(QString::fromUtf8(target));
    }
    static void DeleteSource(CDlgSrcTrgDefinition& dialog, const char* source)
    {
        const QList<QListWidgetItem*> items =
            dialog.SourceList()->findItems(QString::fromUtf8(source), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        dialog.SourceList()->clearSelection();
        items.front()->setSelected(true);
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDYES);
        dialog.OnDelete();
        EXPECT_TRUE(dialog.SourceList()->findItems(QString::fromUtf8(source), Qt::MatchExactly).isEmpty());
    }

    // View > Analysis Options... on the analysis project's tab: the input-energy page's box turned
    // over and its RPM margin set, then OK or Cancel.
    void AnalysisOptions(bool ok, bool& symmetric)
    {
        ASSERT_NO_FATAL_FAILURE(SelectAnalysisProject());
        CScriptedDialogs dialogs;
        bool seen = false;
        dialogs.Then([&](CZuDialog& d) {
            auto* page = ActivatePage<CPPageCalcIEOptions>(d);
            if (!page)
                return d.PressCancel();
            seen = true;
            symmetric = !page->SymmetricBox()->isChecked();
            page->SymmetricBox()->setChecked(symmetric);
            page->MarginEdit()->setText(QStringLiteral("77"));
            return ok ? d.PressOK() : d.PressCancel();
        });
        ASSERT_TRUE(Click(CommandId::ID_ANALYSIS_OPTIONS));
        ASSERT_TRUE(seen);
    }

    // View > Options...: the choice made on one of its pages, then OK.
    void Options(const std::function<void(CZuDialog&)>& choose)
    {
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            choose(d);
            return d.PressOK();
        });
        ASSERT_TRUE(Click(CommandId::ID_OPTIONS));
        EXPECT_EQ(dialogs.Pending(), 0u);
    }

    // Measured Data Management... on the first experiment, its first data set's Properties..., text
    // 1 set, OK.
    void DataSetText(const std::string& text)
    {
        CDAQExperiment* set = FirstDataSet();
        ASSERT_NE(set, nullptr);
        int index = -1;
        DaqProject(index);
        road::Select(*frame, index, set->GetParent());
        ASSERT_TRUE(Click(ID_DAQ_DATA_MANAGEMENT));
        CDlgDaqDataManagement* management = CDlgDaqDataManagement::GetInstance();
        ASSERT_NE(management, nullptr);
        management->ShowDataSet(set);
        ASSERT_EQ(management->GetSelectedDataSet(), set);
        ASSERT_TRUE(management->OnCommand(CDlgDaqDataManagement::ID_DATA_SET_PROPERTIES));
        CDlgExpProperty* properties = CDlgExpProperty::GetInstance(set);
        ASSERT_NE(properties, nullptr);
        properties->TextEdit(1)->setText(QString::fromStdString(text));
        properties->PressOK();
        management->PressOK();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Planning > Experiment Plans..., the sample's plan chosen, Edit...: the change made in the
    // editor, then its Set; the list closed after.
    void EditSamplePlan(const std::function<void(CDlgExpPlanMap&)>& change)
    {
        ASSERT_TRUE(Click(CommandId::ID_PLAN_LIST));
        CDlgExpPlanList* list = CDlgExpPlanList::GetInstance();
        ASSERT_NE(list, nullptr);
        int row = -1;
        for (int r = 0; r < list->ListCtrl()->rowCount(); ++r)
            if (list->ListCtrl()->item(r, 0) && list->ListCtrl()->item(r, 0)->text().toStdString() == sample::kPlanName)
                row = r;
        ASSERT_GE(row, 0) << "the list shows " << sample::kPlanName;
        list->SelectRows({row});
        list->Button(2002)->click();
        CDlgExpPlanMap* editor = CDlgExpPlanMap::GetInstance();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->GetMode(), CDlgExpPlanMap::modeEdit);
        change(*editor);
        CScriptedPrompts prompts;
        ASSERT_NE(editor->Button(3008), nullptr);
        editor->Button(3008)->click();
        EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
        list->PressCancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(CDlgExpPlanMap::GetInstance(), nullptr);
    }
    CQMXSensorMap* SamplePlan() { return Container().GetSensorMapList()->GetPlanByName(sample::kPlanName); }

    // View > Sensors, the first sensor of the catalogue chosen, Properties...: the change made in
    // its dialog, then OK.
    void SensorProperties(const std::function<void(CDlgSensorProperty&)>& change)
    {
        ASSERT_TRUE(Click(CommandId::ID_SENSOR_VIEW));
        CSensorFrame* sensors = CSensorFrame::GetInstance();
        ASSERT_NE(sensors, nullptr);
        CSensorListView* view = sensors->ListView();
        const CSensor* sensor = FirstSensor();
        ASSERT_NE(sensor, nullptr);
        QTreeWidgetItem* item = nullptr;
        for (int tab = 0; !item && tab < view->Tabs()->count(); ++tab)
            for (int r = 0; !item && r < view->List(tab)->topLevelItemCount(); ++r)
                if (view->List(tab)->topLevelItem(r)->text(0).toStdString() == sensor->GetName()) {
                    view->Tabs()->setCurrentIndex(tab);
                    item = view->List(tab)->topLevelItem(r);
                }
        ASSERT_NE(item, nullptr) << sensor->GetName();
        item->treeWidget()->clearSelection();
        item->treeWidget()->setCurrentItem(item);
        item->setSelected(true);
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            change(dynamic_cast<CDlgSensorProperty&>(d));
            return d.PressOK();
        });
        CScriptedPrompts prompts;
        sensors->UpdateCommandUI();
        ASSERT_TRUE(sensors->Action(ID_SENSOR_PROPERTY)->isEnabled());
        sensors->Action(ID_SENSOR_PROPERTY)->trigger();
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
    }
    // Experimental Database Check... on the DAQ project: with a database, the limits file chosen
    // with Browse (every model subsystem in it) first; then OK, which checks and says it finished.
    void DatabaseCheck(bool chooseDatabase)
    {
        int index = -1;
        CDaqProject* daq = DaqProject(index);
        ASSERT_NE(daq, nullptr);
        road::Select(*frame, index, daq);
        const fs::path database = root / "limits.txt";
        if (chooseDatabase) {
            std::ofstream limits(database);
            const CZuSubsystemTable* model = Container().GetModelSubsystemTable();
            ASSERT_NE(model, nullptr);
            for (int i = 0; i < model->GetCount(); ++i)
                limits << (*model)[i] << "\t1\t2\n";
        }
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDOK);
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            if (chooseDatabase) {
                prompts.ChooseFile(database.string());
                dynamic_cast<CDlgDaqDbCheck&>(d).OnBrowse();
            }
            return d.PressOK();
        });
        Click(CommandId::ID_DATABASE_CHECK);
        EXPECT_EQ(dialogs.Pending(), 0u);
        ASSERT_GE(prompts.Count(), 1u);
        EXPECT_EQ(prompts.Last().stringId, IDS_FINISHED) << road::Shown(prompts);
        EXPECT_EQ(daq->GetExtraText(), database.string());
    }

    // The window or dialog as the user sees it, kept in the build's grabs/ the first time it opens
    // in a test.
    void GrabOnce(QWidget& window, const char* name)
    {
        if (grabbed.insert(name).second)
            road::GrabResult(window, name);
    }

    CAnalysisProject* AnalysisProjectNamed(const std::string& name)
    {
        CMElementList list;
        Container().GetAnalysisProjects(list);
        for (CMElement* project : list)
            if (project->GetName() == name)
                return static_cast<CAnalysisProject*>(project);
        return nullptr;
    }
    // The roof's input energies of an analysis project: a map over RPM and bands.
    static CZuRpmFunc* RoofEnergies(CAnalysisProject& project)
    {
        const CInputEnergyFolder* folder = project.GetInputEnergyFolder();
        return folder ? DynamicDowncast<CZuRpmFunc>(folder->FindRpmItem(sample::kExcited)) : nullptr;
    }
    // Project > Copy Analysis Project of the sample's results, OK to the question; then File > Save,
    // so that what follows starts on an unmarked project. The copy.
    CAnalysisProject* CopyResultsAndSave()
    {
        CAnalysisProject* results = AnalysisProjectNamed(sample::kResultsProjectName);
        EXPECT_NE(results, nullptr);
        if (!results)
            return nullptr;
        road::Select(*frame, Doc().GetProjectIndex(results), results);
        CScriptedPrompts prompts;
        prompts.Answer(IDOK);
        EXPECT_TRUE(Click(C::ID_COPY_ANALYSIS_PROJECT));
        CAnalysisProject* copy = AnalysisProjectNamed("Copy of " + results->GetName());
        EXPECT_NE(copy, nullptr) << road::Shown(prompts);
        EXPECT_TRUE(frame->SaveDocument()); // File > Save
        EXPECT_FALSE(Doc().IsModified()) << road::Shown(prompts);
        return copy;
    }
    // Project > Merge Analysis Projects... on the analysis project target: source chosen, the RPM
    // steps of rows ticked, OK.
    void Merge(CAnalysisProject& target, const std::string& source, const std::vector<int>& rows)
    {
        road::Select(*frame, Doc().GetProjectIndex(&target), &target);
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            auto& merge = dynamic_cast<CDlgMergeAnaProjects&>(d);
            const int at = merge.SourceCombo()->findText(QString::fromStdString(source));
            EXPECT_GE(at, 0) << source << " is offered";
            merge.SourceCombo()->setCurrentIndex(at);
            emit merge.SourceCombo()->activated(at);
            for (int row : rows)
                merge.RpmList()->item(row)->setCheckState(Qt::Checked);
            GrabOnce(merge, "change-mark-merge");
            EXPECT_TRUE(merge.OkButton()->isEnabled());
            return merge.PressOK();
        });
        CScriptedPrompts prompts;
        ASSERT_TRUE(Click(C::ID_MERGE_ANALYSIS_PROJECTS));
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
    }

    // Project > New DAQ Project from universal files beside the measured one: the sample's universal
    // file added, its data check confirmed; then File > Save, so that what follows starts on an
    // unmarked project. The experiment of the roof's two points.
    CTALVOExp* ImportSampleUniversalFile()
    {
        SwitchOn(IDS_OPT_ALWAYS_NEW_DAQ_PROJECT);
        const int before = Container().GetProjectCount();
        {
            CScriptedPrompts prompts;
            prompts.ChooseFile((project.parent_path() / sample::kUniversalFile).string());
            prompts.responder = road::AnswerEvery(IDOK);
            CScriptedDialogs dialogs;
            road::AnswerUniversalFileDaqProject(dialogs);
            EXPECT_TRUE(Click(C::ID_NEW_DAQ_PROJECT));
            EXPECT_EQ(dialogs.Pending(), 0u);
            EXPECT_EQ(Container().GetProjectCount(), before + 1) << road::Shown(prompts);
        }
        // The planning wizard that stands open on the new project is not what these roads walk.
        CDlgWizDAQPPMenu::DestroyInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CScriptedPrompts prompts;
        EXPECT_TRUE(frame->SaveDocument()); // File > Save
        EXPECT_FALSE(Doc().IsModified()) << road::Shown(prompts);
        return RoofExperimentOfUniversalFiles();
    }
    CDaqProject* UniversalFileProject(int& index)
    {
        for (int i = 0; i < Container().GetProjectCount(); ++i)
            if (auto* daq = DynamicDowncast<CDaqProject>(Container().GetProject(i)); daq && daq->IsUFData()) {
                index = i;
                return daq;
            }
        return nullptr;
    }
    CTALVOExp* RoofExperimentOfUniversalFiles()
    {
        int index = -1;
        CDaqProject* uf = UniversalFileProject(index);
        for (int i = 0; uf && i < uf->GetChildCount(); ++i)
            if (auto* experiment = DynamicDowncast<CTALVOExp>(uf->GetChild(i));
                experiment && (experiment->GetFirstSubsystem() == sample::kExcited ||
                               experiment->GetSecondSubsystem() == sample::kExcited))
                return experiment;
        return nullptr;
    }
    // Whether local point n of the roof is ticked in the options of the data set.
    static bool RoofPointUsed(CDAQExperiment* set, int n)
    {
        const CCalcOptions* options = set ? set->GetCalcOptions() : nullptr;
        if (!options || options->GetSubsystemLPInfoList().GetSize() < 1)
            return false;
        const CSubsystemLPInfo& roof = options->GetSubsystemLPInfoList()[0];
        return n < roof.GetSize() && roof.GetAt(n) != 0;
    }
    // Project > Local Points... on the experiment (of universal-file data): the second point of the
    // roof unticked or not, then OK.
    void LocalPoints(CTALVOExp& experiment, bool untick)
    {
        int index = -1;
        ASSERT_NE(UniversalFileProject(index), nullptr);
        road::Select(*frame, index, &experiment);
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            CPPageLocalPoint* page = ActivatePage<CPPageLocalPoint>(d);
            EXPECT_NE(page, nullptr);
            if (!page)
                return d.PressCancel();
            page->EnsureInitialized();
            if (untick) {
                // The last root is the roof's data set, its points below it.
                QTreeWidget* tree = page->Tree();
                QTreeWidgetItem* roof = tree->topLevelItem(tree->topLevelItemCount() - 1);
                EXPECT_EQ(roof->childCount(), 2) << roof->text(0).toStdString();
                roof->child(roof->childCount() - 1)->setCheckState(0, Qt::Unchecked);
            }
            GrabOnce(d, "change-mark-local-points");
            return d.PressOK();
        });
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDOK);
        ASSERT_TRUE(Click(CUFDaqProjectCommands::ID_LOCAL_POINTS));
        EXPECT_EQ(dialogs.Pending(), 0u);
    }

    CSensor* FirstSensor()
    {
        const std::vector<CSensor*> all = Container().GetSensorProject()->GetAllSensors();
        return all.empty() ? nullptr : all.front();
    }

    // Calculation Options and Recalculation... on the DAQ project, OK as the options open and Yes to
    // recalculating; the program's last word is lastSaid.
    void RecalculateAsTheOptionsOpen(uint32_t lastSaid)
    {
        ASSERT_NO_FATAL_FAILURE(SwitchOn(IDS_OPT_ASK_RECALC));
        int index = -1;
        CDaqProject* daq = DaqProject(index);
        road::Select(*frame, index, daq);
        CScriptedDialogs dialogs;
        dialogs.PressOK();
        CScriptedPrompts prompts;
        prompts.Answer(IDYES);
        prompts.responder = road::AnswerEvery(IDOK);
        ASSERT_TRUE(Click(C::ID_DAQ_CALC_OPTIONS_RECALC));
        EXPECT_EQ(dialogs.Pending(), 0u);
        ASSERT_GE(prompts.Count(), 2u);
        EXPECT_EQ(prompts.Records().front().stringId, IDS_RECALC_AFTER_OPTIONS) << road::Shown(prompts);
        EXPECT_EQ(prompts.Last().stringId, lastSaid) << road::Shown(prompts);
    }

    static std::string TextOf(CDAQExperiment* set, int n)
    {
        auto* data = dynamic_cast<IDaqExperimentData*>(set);
        const CExpInfo* info = data ? data->GetExpInfo() : nullptr;
        return info ? info->GetText(n) : std::string("(none)");
    }

    QTemporaryDir dir;
    fs::path root;
    fs::path project;
    std::unique_ptr<CMainFrame> frame;
    std::set<std::string> grabbed;
};

// One change a user makes, and what the project opened again must show of it.
struct SChange
{
    const char* name;
    std::function<void(ChangeMarkRoad&)> make;
    std::function<void(ChangeMarkRoad&)> shown;
};

// One road that changes nothing in the end.
struct SNoChange
{
    const char* name;
    std::function<void(ChangeMarkRoad&)> walk;
};
} // namespace

TEST_F(ChangeMarkRoad, EveryChangeOfTheSampleMarksItAndComesBackAfterClosingWithYes)
{
    std::vector<uint8_t> updatedModel;
    int meanMethod = -1;
    bool symmetric = false;
    float sensitivity = 0.0f;
    std::vector<double> merged;
    const std::vector<SChange> changes = {
        {"View > Target and Sources: Roof as the target",
         [](ChangeMarkRoad& t) {
             ASSERT_NE(t.Container().GetTargetSubsystem(), sample::kExcited);
             t.TargetAndSources([](CDlgSrcTrgDefinition& d) { ChooseTarget(d, sample::kExcited); }, true);
         },
         [](ChangeMarkRoad& t) { EXPECT_EQ(t.Container().GetTargetSubsystem(), sample::kExcited); }},
        {"View > Target and Sources: a source deleted",
         [](ChangeMarkRoad& t) {
             t.TargetAndSources([](CDlgSrcTrgDefinition& d) { DeleteSource(d, kRemovedSource); }, true);
         },
         [](ChangeMarkRoad& t) {
             EXPECT_LT(t.Container().GetSourceSubsystems().GetIndex(kRemovedSource), 0);
             EXPECT_GT(t.Container().GetSourceSubsystems().GetCount(), 0);
         }},
        {"View > Options: another mean method",
         [&meanMethod](ChangeMarkRoad& t) {
             t.Options([&](CZuDialog& d) {
                 auto* page = ActivatePage<CPPageMeanMethod>(d);
                 ASSERT_NE(page, nullptr);
                 const int now = page->MethodGroup()->checkedId();
                 for (QAbstractButton* b : page->MethodGroup()->buttons())
                     if (page->MethodGroup()->id(b) != now) {
                         b->setChecked(true);
                         meanMethod = page->MethodGroup()->id(b);
                         break;
                     }
                 ASSERT_GE(meanMethod, 0);
             });
             EXPECT_EQ(t.Container().GetHSEAOptions().m_nMeanMethod, meanMethod);
         },
         [&meanMethod](ChangeMarkRoad& t) { EXPECT_EQ(t.Container().GetHSEAOptions().m_nMeanMethod, meanMethod); }},
        {"View > Analysis Options: input-energy box and RPM margin 77",
         [&symmetric](ChangeMarkRoad& t) { t.AnalysisOptions(true, symmetric); },
         [&symmetric](ChangeMarkRoad& t) {
             CAnalysisProject* analysis = t.AnalysisProject();
             ASSERT_NE(analysis, nullptr);
             EXPECT_FLOAT_EQ(analysis->GetCalcIEOptions().GetRpmMargin(), 77.0f);
             EXPECT_EQ(analysis->GetCalcIEOptions().GetUseSymmetric() != 0, symmetric);
         }},
        {"Project > Model Update Log",
         [&updatedModel](ChangeMarkRoad& t) {
             CScriptedPrompts prompts;
             prompts.Answer(IDOK);
             ASSERT_TRUE(t.Click(C::ID_MODEL_UPDATE));
             ASSERT_EQ(prompts.Count(), 1u);
             EXPECT_EQ(prompts.Last().stringId, IDS_CALCULATION_FINISHED) << road::Shown(prompts);
             updatedModel = StoredBytes(*t.Container().GetModelProject());
         },
         [&updatedModel](ChangeMarkRoad& t) {
             EXPECT_TRUE(StoredBytes(*t.Container().GetModelProject()) == updatedModel);
         }},
        {"Measured Data Management: data set Properties, Text 1",
         [](ChangeMarkRoad& t) {
             t.DataSetText("Driver alone, windows shut");
             EXPECT_EQ(TextOf(t.FirstDataSet(), 1), "Driver alone, windows shut");
         },
         [](ChangeMarkRoad& t) { EXPECT_EQ(TextOf(t.FirstDataSet(), 1), "Driver alone, windows shut"); }},
        {"Planning > Experiment Plans: the plan's comment edited, Set",
         [](ChangeMarkRoad& t) {
             t.EditSamplePlan([](CDlgExpPlanMap& e) { e.CommentEdit()->setText(QStringLiteral("Third gear")); });
             ASSERT_NE(t.SamplePlan(), nullptr);
             EXPECT_EQ(t.SamplePlan()->GetComment(), "Third gear");
         },
         [](ChangeMarkRoad& t) {
             ASSERT_NE(t.SamplePlan(), nullptr);
             EXPECT_EQ(t.SamplePlan()->GetComment(), "Third gear");
         }},
        {"Experimental Database Check: a database chosen, OK", [](ChangeMarkRoad& t) { t.DatabaseCheck(true); },
         [](ChangeMarkRoad& t) {
             int index = -1;
             ASSERT_NE(t.DaqProject(index), nullptr);
             EXPECT_EQ(t.DaqProject(index)->GetExtraText(), (t.root / "limits.txt").string());
         }},
        {"Sensors: a sensor's sensitivity in Properties, OK",
         [&sensitivity](ChangeMarkRoad& t) {
             const float before = t.FirstSensor()->GetChannelInfo().Sensitivity;
             t.SensorProperties([](CDlgSensorProperty& d) { d.SensitivityEdit()->setText(QStringLiteral("12.5")); });
             sensitivity = t.FirstSensor()->GetChannelInfo().Sensitivity;
             EXPECT_NE(sensitivity, before);
         },
         [&sensitivity](ChangeMarkRoad& t) {
             ASSERT_NE(t.FirstSensor(), nullptr);
             EXPECT_EQ(t.FirstSensor()->GetChannelInfo().Sensitivity, sensitivity);
         }},
        {"Project > Merge Analysis Projects: the first RPM step from a copy whose roof energies differ",
         [&merged](ChangeMarkRoad& t) {
             CAnalysisProject* copy = t.CopyResultsAndSave();
             ASSERT_NE(copy, nullptr);
             // No window calculates the copy to other values from the same measurement: its first
             // step of the roof's energies is made other here.
             CZuRpmFunc* energies = RoofEnergies(*copy);
             ASSERT_NE(energies, nullptr);
             merged.clear();
             for (int b = 0; b < energies->GetFreqCount(); ++b)
                 merged.push_back(energies->DataValue(0, b) *= 2.0);
             CAnalysisProject* results = t.AnalysisProjectNamed(sample::kResultsProjectName);
             ASSERT_NE(results, nullptr);
             t.Merge(*results, copy->GetName(), {0});
             ASSERT_NE(RoofEnergies(*results), nullptr);
             EXPECT_EQ(RoofEnergies(*results)->DataValue(0, 0), merged.front());
         },
         [&merged](ChangeMarkRoad& t) {
             CAnalysisProject* results = t.AnalysisProjectNamed(sample::kResultsProjectName);
             ASSERT_NE(results, nullptr);
             const CZuRpmFunc* energies = RoofEnergies(*results);
             ASSERT_NE(energies, nullptr);
             ASSERT_EQ(energies->GetFreqCount(), static_cast<int>(merged.size()));
             for (int b = 0; b < energies->GetFreqCount(); ++b)
                 EXPECT_EQ(energies->DataValue(0, b), merged[static_cast<size_t>(b)]) << "band " << b;
         }},
        {"Project > Local Points on universal-file data: the roof's second point unticked, OK",
         [](ChangeMarkRoad& t) {
             CTALVOExp* roof = t.ImportSampleUniversalFile();
             ASSERT_NE(roof, nullptr);
             t.LocalPoints(*roof, true);
             EXPECT_FALSE(RoofPointUsed(road::FirstChild<CDAQExperiment>(*roof), 1));
         },
         [](ChangeMarkRoad& t) {
             CTALVOExp* roof = t.RoofExperimentOfUniversalFiles();
             ASSERT_NE(roof, nullptr);
             EXPECT_TRUE(RoofPointUsed(road::FirstChild<CDAQExperiment>(*roof), 0));
             EXPECT_FALSE(RoofPointUsed(road::FirstChild<CDAQExperiment>(*roof), 1));
         }},
    };
    int n = 0;
    for (const SChange& change : changes) {
        SCOPED_TRACE(change.name);
        ASSERT_NO_FATAL_FAILURE(OpenFreshSample("change" + std::to_string(++n)));
        ASSERT_NO_FATAL_FAILURE(change.make(*this));
        EXPECT_TRUE(Doc().IsModified());
        EXPECT_TRUE(TitleMarked()) << Title();
        ASSERT_NO_FATAL_FAILURE(CloseSavingTheChange());
        ASSERT_NO_FATAL_FAILURE(OpenProject());
        change.shown(*this);
        ASSERT_NO_FATAL_FAILURE(CloseAskingNothing());
    }
}

TEST_F(ChangeMarkRoad, CancelsAndCommandsThatChangeNothingMarkNothing)
{
    const std::vector<SNoChange> roads = {
        {"View > Target and Sources: Roof chosen, a source deleted, Cancel",
         [](ChangeMarkRoad& t) {
             const std::string target = t.Container().GetTargetSubsystem();
             t.TargetAndSources(
                 [](CDlgSrcTrgDefinition& d) {
                     ChooseTarget(d, sample::kExcited);
                     DeleteSource(d, kRemovedSource);
                 },
                 false);
             EXPECT_EQ(t.Container().GetTargetSubsystem(), target);
         }},
        {"View > Target and Sources: OK as it opened",
         [](ChangeMarkRoad& t) { t.TargetAndSources([](CDlgSrcTrgDefinition&) {}, true); }},
        {"View > Options: OK as it opened", [](ChangeMarkRoad& t) { t.Options([](CZuDialog&) {}); }},
        // How values are shown (dB, weighting, cell widths) is the user's choice, kept with the
        // user's settings and not in the project file: it changes nothing a save would keep.
        {"View > Options: weighting filter None",
         [](ChangeMarkRoad& t) {
             t.Options([](CZuDialog& d) {
                 auto* page = ActivatePage<CPPageDataView>(d);
                 ASSERT_NE(page, nullptr);
                 page->WeightingGroup()->button(0)->setChecked(true);
             });
             EXPECT_EQ(t.Container().GetHSEAOptions().WeightingFilter, 0);
         }},
        {"View > Analysis Options: changed, then Cancel",
         [](ChangeMarkRoad& t) {
             bool symmetric = false;
             t.AnalysisOptions(false, symmetric);
             EXPECT_NE(t.AnalysisProject()->GetCalcIEOptions().GetRpmMargin(), 77.0f);
         }},
        {"Project > New DAQ Project, measured here, Cancel in Acquisition Configuration",
         [](ChangeMarkRoad& t) {
             // A second DAQ project beside the sample's measured one.
             ASSERT_NO_FATAL_FAILURE(SwitchOn(IDS_OPT_ALWAYS_NEW_DAQ_PROJECT));
             const int projects = t.Container().GetProjectCount();
             CScriptedDialogs dialogs;
             dialogs.Then(road::ChooseDaqSystem(0))
                 .Then([](CZuDialog& d) {
                     // The simulated units connected, the connection dialog closed.
                     dynamic_cast<CDlgQMXConnection&>(d).Button(2001)->click();
                     return IDCANCEL;
                 })
                 .PressCancel();
             CScriptedPrompts prompts;
             prompts.responder = road::AnswerEvery(IDOK);
             ASSERT_TRUE(t.Click(C::ID_NEW_DAQ_PROJECT));
             EXPECT_EQ(dialogs.Pending(), 0u);
             EXPECT_EQ(t.Container().GetProjectCount(), projects);
         }},
        {"Project > New DAQ Project, universal files, the import cancelled",
         [](ChangeMarkRoad& t) {
             // A second DAQ project beside the sample's measured one.
             ASSERT_NO_FATAL_FAILURE(SwitchOn(IDS_OPT_ALWAYS_NEW_DAQ_PROJECT));
             const int projects = t.Container().GetProjectCount();
             CScriptedDialogs dialogs;
             dialogs.Then(road::ChooseDaqSystem(1));
             // Every dialog and file chooser of the import after the choice is cancelled.
             dialogs.PressCancel();
             CScriptedPrompts prompts;
             prompts.responder = road::AnswerEvery(IDCANCEL);
             ASSERT_TRUE(t.Click(C::ID_NEW_DAQ_PROJECT));
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             EXPECT_EQ(t.Container().GetProjectCount(), projects) << road::Shown(prompts);
         }},
        {"Calculation Options and Recalculation, its only data set failing",
         [](ChangeMarkRoad& t) {
             CDAQExperiment* set = t.FirstDataSet();
             ASSERT_NE(set, nullptr);
             std::error_code ec;
             ASSERT_TRUE(fs::remove(CDAQIO::GetDaqFilePath(set), ec)) << CDAQIO::GetDaqFilePath(set);
             // Recalculating asks first, and Yes takes every data set in.
             t.RecalculateAsTheOptionsOpen(IDS_RECALC_ERRORS);
         }},
        // Its maps come out of the measurement file as the data set holds them.
        {"Calculation Options and Recalculation, OK as they opened",
         [](ChangeMarkRoad& t) { t.RecalculateAsTheOptionsOpen(IDS_CALCULATION_FINISHED); }},
        {"Planning > Experiment Plans: the plan's editor, Set with no edit",
         [](ChangeMarkRoad& t) { t.EditSamplePlan([](CDlgExpPlanMap&) {}); }},
        // The check fills its tables in place: run again on what it holds, it leaves them as they were.
        {"Experimental Database Check: checked and saved, then OK again as it opens",
         [](ChangeMarkRoad& t) {
             ASSERT_NO_FATAL_FAILURE(t.DatabaseCheck(true));
             ASSERT_TRUE(t.Doc().IsModified());
             CScriptedPrompts prompts;
             ASSERT_TRUE(t.frame->SaveDocument()); // File > Save
             ASSERT_FALSE(t.Doc().IsModified()) << road::Shown(prompts);
             t.DatabaseCheck(false);
         }},
        {"Sensors: a sensor's Properties, OK as they opened",
         [](ChangeMarkRoad& t) { t.SensorProperties([](CDlgSensorProperty&) {}); }},
        {"Project > Merge Analysis Projects: the results chosen, no RPM step ticked, OK",
         [](ChangeMarkRoad& t) {
             CAnalysisProject* target = t.AnalysisProject();
             ASSERT_NE(target, nullptr);
             ASSERT_NE(target->GetName(), sample::kResultsProjectName);
             t.Merge(*target, sample::kResultsProjectName, {});
         }},
        // Every step copied from a copy of the target: the values it takes are the ones it holds.
        {"Project > Merge Analysis Projects: every RPM step from a copy of the results, OK",
         [](ChangeMarkRoad& t) {
             CAnalysisProject* copy = t.CopyResultsAndSave();
             ASSERT_NE(copy, nullptr);
             CAnalysisProject* results = t.AnalysisProjectNamed(sample::kResultsProjectName);
             ASSERT_NE(results, nullptr);
             std::vector<int> every;
             std::vector<double> rpms;
             results->GetRPMOptions().MakeRpmArrayD(rpms);
             for (size_t r = 0; r < rpms.size(); ++r)
                 every.push_back(static_cast<int>(r));
             ASSERT_FALSE(every.empty());
             t.Merge(*results, copy->GetName(), every);
         }},
        // The recalculation that follows the OK gives the maps the data set holds already.
        {"Project > Local Points on universal-file data: OK as they opened",
         [](ChangeMarkRoad& t) {
             CTALVOExp* roof = t.ImportSampleUniversalFile();
             ASSERT_NE(roof, nullptr);
             t.LocalPoints(*roof, false);
             EXPECT_TRUE(RoofPointUsed(road::FirstChild<CDAQExperiment>(*roof), 1));
         }},
    };
    int n = 0;
    for (const SNoChange& road : roads) {
        SCOPED_TRACE(road.name);
        ASSERT_NO_FATAL_FAILURE(OpenFreshSample("same" + std::to_string(++n)));
        ASSERT_NO_FATAL_FAILURE(road.walk(*this));
        EXPECT_FALSE(Doc().IsModified());
        EXPECT_FALSE(TitleMarked()) << Title();
        ASSERT_NO_FATAL_FAILURE(CloseAskingNothing());
    }
}

TEST_F(ChangeMarkRoad, ANewProjectMarksItsTargetAndSourcesAndNotTheirCancel)
{
    ASSERT_NO_FATAL_FAILURE(road::NewProjectFromSample(*frame, QString::fromStdString(root.string()), "fresh"));
    project = fs::path(Doc().GetPathName());
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_FALSE(TitleMarked()) << Title();

    // Cancel first: nothing marked.
    ASSERT_NO_FATAL_FAILURE(
        TargetAndSources([](CDlgSrcTrgDefinition& d) { ChooseTarget(d, sample::kExcited); }, false));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_FALSE(TitleMarked()) << Title();

    // Then the roof as the target, fed by a source added with the picker.
    ASSERT_NO_FATAL_FAILURE(road::SetTargetAndSource(*frame, sample::kExcited, kRemovedSource));
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(TitleMarked()) << Title();
    ASSERT_NO_FATAL_FAILURE(CloseSavingTheChange());
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    EXPECT_EQ(Container().GetTargetSubsystem(), sample::kExcited);
    EXPECT_GE(Container().GetSourceSubsystems().GetIndex(kRemovedSource), 0);
    ASSERT_NO_FATAL_FAILURE(CloseAskingNothing());
}

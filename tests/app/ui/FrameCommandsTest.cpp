// The main frame's project commands: enable rules over typical selections without a window, and
// what the commands open or change, with the dialogs and questions answered by the test hooks.
#include "wiring/WindowServices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "SampleProject.h"
#include "support/WidgetShot.h"
#include "acquisition/DAQ.h"
#include "acquisition/ui/DlgDAQConfig.h"
#include "acquisition/ui/DlgQMXConnection.h"
#include "app/AnalysisProject.h"
#include "app/CalcCommands.h"
#include "app/DaqProject.h"
#include "app/FrameCommands.h"
#include "app/InputPowerSets.h"
#include "app/ModelProject.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "app/ZuText2Excel.h"
#include "app/ui/3DModelView.h"
#include "app/CommandRegistry.h"
#include "app/ui/DockShortcutWnd.h"
#include "app/ui/DockTreeWnd.h"
#include "app/ui/FrameCommandHandler.h"
#include "app/ui/MTreeCtrlEx.h"
#include "app/ui/MainFrame.h"
#include "platform/ui/ProjectTreeModel.h"
#include "app/ui/TreePickers.h"
#include "calculation/ui/DlgSelectCalcSubsystem.h"
#include "experiments/CalcOptions.h"
#include "models/ASEAModelData.h"
#include "models/HSEAGeneralData.h"
#include "models/HSEAModelData.h"
#include "models/HSEAResultData.h"
#include "calculation/ui/DlgSelectSubsystem.h"
#include "views/ui/DlgSelectSubsystemPair.h"
#include "experiments/DAQConfig.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/modeldb/3DModelDoc.h"
#include "platform/modeldb/ModelData.h"
#include "platform/modeldb/ModelSubsystem.h"
#include "platform/ui/ZuDialog.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringTable.h"
#include "platform/win/WinTypes.h"
#include "spectral/RPMOptions.h"
#include "spectral/ZuRpmFunc.h"
#include "spectral/ZuOTResultData.h"
#include "spectral/ZuRpmResultData.h"
#include "platform/win/Messages.h"
#include "uff/UFImportUI.h"
#include "views/ui/DlgSelectDaqProject.h"
#include "views/ui/DlgSrcTrgDefinition.h"
#include "views/ui/PPageTargetLP.h"
#include "app/DAQExperiment.h"
#include "platform/ui/ZuPropertySheet.h"
#include "platform/elements/MElementList.h"
#include "platform/base/Format.h"
#include "platform/win/StringIds.h"

#include <QTreeWidget>

namespace {
using C = CFrameCommands;

// A message box answered with one button.
PromptAnswer Reply(int result)
{
    // Only the button result is set; every other field of the answer keeps its default. The
    // new-DAQ test below uses it in a responder that answers every box with IDOK.
    PromptAnswer answer;
    answer.result = result;
    return answer;
}

// The sample project (model 0, DAQ 1, analysis 2) in a frame.
class FrameCommandsTest : public ::testing::Test
{
protected:
    // English first, because later checks compare English texts such as "Copy of ", "no result"
    // and "Remove the project …?". The templates are registered only while the application holds
    // none, so a later test does not register them a second time.
    void SetUp() override
    {
        ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_ENGLISH));
        if (GetTALVOApp().GetTemplateCount() == 0)
            GetTALVOApp().RegisterDocTemplates();
        // The frame exists before the document is attached, so attaching can build one tree per
        // project into its tree window.
        frame = std::make_unique<CMainFrame>();
        auto built = std::make_unique<CTALVODoc>();
        std::string error;
        // The sample is built from the source tree's samples folder and given a path inside the
        // temporary folder. Any failure text is streamed into the assertion message.
        ASSERT_TRUE(sample::Build(*built, std::filesystem::path(ORVEX_SOURCE_DIR) / "samples",
                                  dir.filePath("Sample.orv").toStdString(), &error))
            << error;
        // `doc` is a plain pointer taken before ownership moves into the frame. It stays valid
        // only while the frame holds that document, which is why a test that closes the document
        // sets it to null.
        doc = built.get();
        frame->AttachDocument(std::move(built));
        // The modified flag is cleared here. Tests can then check that a cancelled or refused
        // command leaves `IsModified()` false, and that an accepted one sets it.
        doc->SetModifiedFlag(0);
        // Every test relies on this rule: one tree per project, so a project's index in the
        // container is also its tab index in the tree window.
        ASSERT_EQ(frame->TreeWindow()->GetTreeCount(), Container().GetProjectCount());
    }
    // The units a test connected are the program's: they go with the test's program.
    void TearDown() override
    {
        // The frame, which owns the document and its windows, is destroyed before the units are.
        frame.reset();
        CDAQ::Destroy();
    }

    // Valid only while `doc` is non-null; after a test closes the document this must not be
    // called.
    CTALVOProject& Container() { return doc->GetTALVOProject(); }
    // The model's own HSEA model, one input-power set with a power on Roof-F, and its solve.
    CHSEAResultData* SolveModelsOwnResult()
    {
        // Each step returns null when it fails, so a caller's single `ASSERT_NE` catches whichever
        // step went wrong. The new HSEA model is built over the model's ASEA data. One power
        // function on "Roof-F" is added to a freshly created input-power set, and that set is
        // solved.
        CModelProject* model = Container().GetModelProject();
        if (!model->ReplaceHSEAModel(std::make_unique<CHSEAModelData>(model->GetASEAModelData(), nullptr, 1, 1, 0, 0)))
            return nullptr;
        CHSEAGeneralData* set = CInputPowerSets::CreateSet(*model);
        if (!set || !set->AddPowerFunc("Roof-F", 0))
            return nullptr;
        return CInputPowerSets::Solve(model, set);
    }
    // Both rely on the sample's order: model 0, DAQ 1, analysis 2. If the project at that index is
    // of another kind, for example after a removal shifts the list, `DynamicDowncast` gives null.
    CDaqProject* Daq() { return DynamicDowncast<CDaqProject>(Container().GetProject(1)); }
    CAnalysisProject* Analysis() { return DynamicDowncast<CAnalysisProject>(Container().GetProject(2)); }

    // Selects a project's tab and an element of its tree (the project itself when null).
    void Select(int projectIndex, CMElement* element = nullptr)
    {
        // The tab is made active first so that `GetActiveTree` returns that project's tree. The
        // element's row is then made current, and `UpdateCommandUI` refreshes the actions' enable
        // and check states, which tests read right after `Select`.
        frame->TreeWindow()->SetActiveIndex(projectIndex);
        CMTreeCtrlEx* tree = frame->TreeWindow()->GetActiveTree();
        ASSERT_NE(tree, nullptr);
        tree->setCurrentIndex(
            tree->Model()->IndexOf(element ? element : static_cast<CMElement*>(Container().GetProject(projectIndex))));
        frame->UpdateCommandUI();
    }

    // Holds the sample file, the saved project files and the grabbed images, and is removed with
    // the fixture. `frame` is reset in `TearDown` before it goes.
    QTemporaryDir dir;
    std::unique_ptr<CMainFrame> frame;
    CTALVODoc* doc = nullptr;
};
} // namespace

// Selections are built by hand: no tree, tab or window is involved. `onResult` differs from
// `analysis` only in its selected element, a type-53 child of the analysis project.
TEST_F(FrameCommandsTest, EnableRulesOverTypicalSelections)
{
    CFrameSelection none;
    CFrameSelection docOnly{doc, nullptr, -1, {}, LANG_ENGLISH};
    CFrameSelection model{doc, Container().GetProject(0), 0, {Container().GetProject(0)}, LANG_ENGLISH};
    CFrameSelection daq{doc, Daq(), 1, {Daq()}, LANG_ENGLISH};
    CFrameSelection analysis{doc, Analysis(), 2, {Analysis()}, LANG_ENGLISH};
    auto* result = new CMElement("Result", Analysis(), 53);
    Analysis()->AddChild(result);
    CFrameSelection onResult{doc, Analysis(), 2, {result}, LANG_ENGLISH};

    // One row per command: its expected enable state under each of the six selections, in the
    // order they are declared above.
    struct Case
    {
        int id;
        bool none, docOnly, model, daq, analysis, result;
    };
    // For example, `ID_EDIT_CUT` is enabled only with a result element selected.
    // `ID_NEW_DAQ_PROJECT` is off in every column because the sample already holds a DAQ project,
    // as the new-DAQ test below states.
    const Case cases[] = {
        {C::ID_MODEL_UPDATE, false, true, true, true, true, true},
        {C::ID_COPY_ANALYSIS_PROJECT, false, false, false, false, true, true},
        {C::ID_MERGE_ANALYSIS_PROJECTS, false, false, false, false, true, true},
        {C::ID_RENAME_PROJECT, false, false, false, true, true, true},
        {C::ID_REMOVE_PROJECT, false, false, false, true, true, true},
        {C::ID_DAQ_SETTINGS, false, false, false, true, false, false},
        {C::ID_DAQ_CALC_OPTIONS, false, false, false, true, false, false},
        {C::ID_DAQ_CALC_OPTIONS_RECALC, false, false, false, true, false, false},
        {C::ID_BLIX_CHANNEL_EXCHANGE, false, true, true, true, true, true},
        {C::ID_REMOVE_PROJECT_AT, false, false, false, true, true, true},
        {C::ID_RENAME_PROJECT_AT, false, false, false, true, true, true},
        {C::ID_ADD_MODEL_VARIANT, false, true, true, true, true, true},
        {C::ID_NEW_ANALYSIS_PROJECT, false, true, true, true, true, true},
        {C::ID_NEW_DAQ_PROJECT, false, false, false, false, false, false},
        {C::ID_MODEL_VIEW, false, false, true, true, true, true},
        {C::ID_IMPORTED_FILE_LIST, false, true, true, true, true, true},
        {C::ID_EDIT_CUT, false, false, false, false, false, true},
    };
    // The rules are the registry's, over the selection alone: no window is asked.
    const CCommandRegistry& registry = CCommandRegistry::Frame();
    // Each call wraps the selection in a fresh `CCommandState` and asks the registry alone, so the
    // result depends only on the command id and the selection.
    const auto enabled = [&registry](int id, const CFrameSelection& selection) {
        CCommandState state;
        state.selection = selection;
        return registry.IsEnabled(id, state);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The id must be registered; otherwise the enable checks below would be asking about a
        // command the registry does not have.
        ASSERT_NE(registry.Find(c.id), nullptr);
        EXPECT_EQ(enabled(c.id, none), c.none);
        EXPECT_EQ(enabled(c.id, docOnly), c.docOnly);
        EXPECT_EQ(enabled(c.id, model), c.model);
        EXPECT_EQ(enabled(c.id, daq), c.daq);
        EXPECT_EQ(enabled(c.id, analysis), c.analysis);
        EXPECT_EQ(enabled(c.id, onResult), c.result);
    }

    // The result test of the project window, and the sound pressure level on an RPM project only
    // for an RPM result.
    for (int type : {3, 5, 51, 53, 54, 55, 56, 90, 91, 92, 95, 96, 97, 104, 105}) {
        // `IsResultElement` is checked by type number alone: each listed type is accepted, each
        // type in the next loop is refused, and null is refused.
        CMElement e("e", nullptr, type);
        EXPECT_TRUE(C::IsResultElement(&e)) << type;
    }
    for (int type : {0, 1, 2, 21, 52, 57, 72, 103}) {
        CMElement e("e", nullptr, type);
        EXPECT_FALSE(C::IsResultElement(&e)) << type;
    }
    EXPECT_FALSE(C::IsResultElement(nullptr));
    // An order result set, with no parent, passed with the analysis project.
    CZuOTResultData orderResult;
    EXPECT_FALSE(CCalcCommands::AppliesToResultSet(Analysis(), &orderResult));
}

TEST_F(FrameCommandsTest, CopyOfAnAnalysisProjectGetsAFreshId)
{
    // The analysis project is selected, so the copy command has a project to copy; the counts
    // taken here are compared after the copies.
    Select(2);
    const int before = Container().GetProjectCount();
    const int trees = frame->TreeWindow()->GetTreeCount();
    {
        // Cancel at the first question (string 6043) must copy nothing. The scripted prompts end
        // with this block, so the next object starts with an empty queue.
        CScriptedPrompts prompts;
        prompts.Answer(IDCANCEL);
        ASSERT_TRUE(frame->OnCommand(C::ID_COPY_ANALYSIS_PROJECT));
        EXPECT_EQ(prompts.Last().stringId, 6043u);
        EXPECT_EQ(Container().GetProjectCount(), before) << "cancel copies nothing";
    }
    CScriptedPrompts prompts;
    // Two answers are queued, one for each of the two copies below. Project 2 is selected again
    // before the second copy so that it starts from the same selection as the first.
    prompts.Answer(IDOK).Answer(IDOK);
    ASSERT_TRUE(frame->OnCommand(C::ID_COPY_ANALYSIS_PROJECT));
    Select(2);
    ASSERT_TRUE(frame->OnCommand(C::ID_COPY_ANALYSIS_PROJECT));
    ASSERT_EQ(Container().GetProjectCount(), before + 2);
    // `insert(...).second` is false when an ID is already in the set, so any two projects sharing
    // an ID fail here.
    std::set<int> ids;
    for (int i = 0; i < Container().GetProjectCount(); ++i)
        EXPECT_TRUE(ids.insert(Container().GetProject(i)->GetID()).second) << "project " << i << " shares its ID";
    // The first copy is appended at the end of the list, at the old count. It keeps the source's
    // DAQ link and takes the name "Copy of " plus the source's name.
    auto* copy = DynamicDowncast<CAnalysisProject>(Container().GetProject(before));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Copy of " + Analysis()->GetName());
    EXPECT_EQ(copy->GetDaqProjectID(), Analysis()->GetDaqProjectID());
    // Each copy gets its own tree, keeping the one-tree-per-project rule.
    EXPECT_EQ(frame->TreeWindow()->GetTreeCount(), trees + 2);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(FrameCommandsTest, RemoveProjectAnsweredNoKeepsIt)
{
    // The DAQ project is selected. No at question 7015, whose text names the project, must leave
    // both the project list and the modified flag untouched.
    Select(1);
    const int before = Container().GetProjectCount();
    CScriptedPrompts prompts;
    prompts.Answer(IDNO);
    ASSERT_TRUE(frame->OnCommand(C::ID_REMOVE_PROJECT));
    EXPECT_EQ(prompts.Last().stringId, 7015u);
    EXPECT_NE(prompts.Last().text.find(Daq()->GetName()), std::string::npos);
    EXPECT_EQ(Container().GetProjectCount(), before);
    EXPECT_FALSE(doc->IsModified());
    // The same scripted prompts object answers the second run with Yes. That run removes the
    // project and its tree together.
    prompts.Answer(IDYES);
    ASSERT_TRUE(frame->OnCommand(C::ID_REMOVE_PROJECT));
    EXPECT_EQ(Container().GetProjectCount(), before - 1);
    EXPECT_EQ(frame->TreeWindow()->GetTreeCount(), before - 1);
    // The model project is never removed by it.
    Select(0);
    // With the model project selected the command is disabled, and `OnCommand` then reports false
    // instead of running it.
    EXPECT_FALSE(frame->IsCommandEnabled(C::ID_REMOVE_PROJECT));
    EXPECT_FALSE(frame->OnCommand(C::ID_REMOVE_PROJECT));
}

TEST_F(FrameCommandsTest, LanguageCommandsCheckExactlyOne)
{
    // Japanese first and English last, so the program is back in English when the loop ends. After
    // each switch exactly one of the two language actions must be checked.
    for (uint32_t lang : {LANG_JAPANESE, LANG_ENGLISH}) {
        ASSERT_TRUE(frame->OnCommand(lang == LANG_ENGLISH ? ID_LANGUAGE_ENGLISH : ID_LANGUAGE_JAPANESE));
        frame->UpdateCommandUI();
        EXPECT_EQ(frame->Action(ID_LANGUAGE_ENGLISH)->isChecked(), lang == LANG_ENGLISH);
        EXPECT_EQ(frame->Action(ID_LANGUAGE_JAPANESE)->isChecked(), lang == LANG_JAPANESE);
    }
}

TEST_F(FrameCommandsTest, AcquisitionSettingsInEditModeChangeOnlyRealDifferences)
{
    // The rule alone: a step below the float resolution is no change.
    CDAQConfig config;
    // Worked numbers: floats near 2.0 are spaced about 2.4e-7 apart, so `2.0f + 1e-7f` rounds back
    // to 2.0f and counts as no change. A ratio of 1.5 against the stored 1.0 is a change; it is
    // taken, and the unchanged pulses value stays as it was.
    config.SetPulsesPerRev(2.0f);
    config.SetRpmRatio(1.0f);
    EXPECT_FALSE(C::TakePulseSettings(config, 2.0f, 1.0f));
    EXPECT_FALSE(C::TakePulseSettings(config, 2.0f + 1e-7f, 1.0f)) << "below the tolerance";
    EXPECT_TRUE(C::TakePulseSettings(config, 2.0f, 1.5f));
    EXPECT_FLOAT_EQ(config.GetRpmRatio(), 1.5f);
    EXPECT_FLOAT_EQ(config.GetPulsesPerRev(), 2.0f);

    // Through the command: the dialog answered with the stored values changes nothing.
    Select(1);
    // A pointer into the project's own configuration, so changes made through the dialog show up
    // here. `before` is a copy taken for the `==` comparison.
    CDAQConfig* stored = Daq()->GetDAQConfig();
    // A configuration the dialog accepts (the sample sets only its sampling frequency).
    stored->SetMaxFreq(stored->GetSamplingFreq() / 2.56f);
    const CDAQConfig before = *stored;
    {
        // The scripted callback handles the next dialog shown. It checks that this is the settings
        // dialog, saves an image of it, and presses OK without touching a value.
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& dlg) {
            auto* settings = dynamic_cast<CDlgDAQConfig*>(&dlg);
            EXPECT_NE(settings, nullptr);
            EXPECT_TRUE(dlg.grab().save(dir.filePath("daq-settings.png")));
            return dlg.PressOK();
        });
        CScriptedPrompts prompts;
        // OK with the stored values must neither ask anything nor change the configuration or the
        // modified flag.
        ASSERT_TRUE(frame->OnCommand(C::ID_DAQ_SETTINGS));
        EXPECT_EQ(prompts.Count(), 0u);
        EXPECT_TRUE(*stored == before);
        EXPECT_FALSE(doc->IsModified());
    }
    // A new RPM ratio is taken (measured data with RPM functions ask about recalculating; no keeps
    // the value without recalculating).
    CScriptedDialogs dialogs;
    // Any other dialog is cancelled. For the settings dialog the ratio member is doubled and
    // pushed into the controls with `UpdateData(false)`, so the value read on OK is the new one.
    dialogs.Then([&](CZuDialog& dlg) {
        auto* settings = dynamic_cast<CDlgDAQConfig*>(&dlg);
        if (!settings)
            return dlg.PressCancel();
        settings->m_fRpmRatio = before.GetRpmRatio() * 2.0f;
        settings->UpdateData(false);
        return dlg.PressOK();
    });
    CScriptedPrompts prompts;
    // No answers a recalculation question, if one comes. The loop below requires every box shown
    // to be string 6255, and it passes when none was shown.
    prompts.Answer(IDNO);
    ASSERT_TRUE(frame->OnCommand(C::ID_DAQ_SETTINGS));
    EXPECT_FLOAT_EQ(stored->GetRpmRatio(), before.GetRpmRatio() * 2.0f);
    EXPECT_FLOAT_EQ(stored->GetSamplingFreq(), before.GetSamplingFreq());
    EXPECT_TRUE(doc->IsModified());
    for (const PromptRecord& r : prompts.Records())
        EXPECT_EQ(r.stringId, 6255u);
}

TEST_F(FrameCommandsTest, OrderAnalysisProjectFromDaqListsBandRpms)
{
    CDaqProject* daq = Daq();
    // A null DAQ project yields no project.
    EXPECT_EQ(doc->AddOrderAnalysisProjectFromDaq(nullptr), nullptr);
    // A reference to the DAQ project's own order list, so assigning an empty list clears it in
    // place. With no orders, no project is made.
    COrderList& orders = daq->GetCalcOptions()->GetOrderList();
    orders = COrderList();
    const int before = Container().GetProjectCount();
    EXPECT_EQ(doc->AddOrderAnalysisProjectFromDaq(daq), nullptr) << "no first order: no project";
    EXPECT_EQ(Container().GetProjectCount(), before);

    // Two orders, so a project is made. Its RPM list has one entry per octave band of the DAQ
    // project, each the band frequency times 30; for example, a 100 Hz band gives 3000 rpm.
    orders.Add(2.0);
    orders.Add(4.0);
    CAnalysisProject* project = doc->AddOrderAnalysisProjectFromDaq(daq);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetProjectType(), CAnalysisProject::typeOrder);
    EXPECT_EQ(project->GetDaqProjectID(), daq->GetID());
    const CRPMOptions* rpm = &project->GetRPMOptions();
    ASSERT_NE(rpm, nullptr);
    EXPECT_EQ(rpm->GetMode(), CRPMOptions::modeList);
    const COctaveManagerEx* bands = daq->GetOctaveManager();
    ASSERT_NE(bands, nullptr);
    ASSERT_EQ(static_cast<int>(rpm->GetRpmList()->size()), bands->GetFreqCount());
    for (int i = 0; i < bands->GetFreqCount(); ++i)
        EXPECT_FLOAT_EQ((*rpm->GetRpmList())[static_cast<size_t>(i)], static_cast<float>(bands->GetFreq(i) * 30.0));
    EXPECT_EQ(project->GetOrderList().GetCount(), 2);
}

TEST_F(FrameCommandsTest, NewAnalysisProjectByRpmThenInputPowers)
{
    // Started from the model project. The first dialog cancelled must add no project.
    Select(0);
    const int before = Container().GetProjectCount();
    {
        // `PressCancel` scripts the first dialog to be cancelled.
        CScriptedDialogs dialogs;
        dialogs.PressCancel();
        ASSERT_TRUE(frame->OnCommand(C::ID_NEW_ANALYSIS_PROJECT));
        EXPECT_EQ(Container().GetProjectCount(), before) << "cancel makes nothing";
    }
    CScriptedDialogs dialogs;
    // Three scripted dialogs in turn: the DAQ-project chooser, which must offer the sample's DAQ
    // project, then two further OKs.
    dialogs
        .Then([&](CZuDialog& dlg) {
            auto* choose = dynamic_cast<CDlgSelectDaqProject*>(&dlg);
            EXPECT_NE(choose, nullptr);
            if (choose) {
                EXPECT_EQ(choose->Combo()->currentText().toStdString(), Daq()->GetName());
            }
            return dlg.PressOK();
        })
        .Then([](CZuDialog& dlg) { return dlg.PressOK(); }) // the kind, when order tracking is offered
        .Then([](CZuDialog& dlg) { return dlg.PressOK(); });
    ASSERT_TRUE(frame->OnCommand(C::ID_NEW_ANALYSIS_PROJECT));
    // The new project is appended. It is of RPM type, linked to the DAQ project, and its lowest
    // RPM is the DAQ configuration's low RPM.
    ASSERT_EQ(Container().GetProjectCount(), before + 1);
    auto* project = DynamicDowncast<CAnalysisProject>(Container().GetProject(before));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetProjectType(), CAnalysisProject::typeRpm);
    EXPECT_EQ(project->GetDaqProjectID(), Daq()->GetID());
    const CDAQConfig* config = Daq()->GetDAQConfig();
    EXPECT_FLOAT_EQ(project->GetRPMOptions().GetRpmMin(), static_cast<float>(config->GetRpmLow()));
    // The options sheet's OK leads to the input powers of the new project.
    CDlgSelectCalcSubsystem* calc = CDlgSelectCalcSubsystem::GetInstance();
    EXPECT_NE(calc, nullptr);
    CDlgSelectCalcSubsystem::DestroyInstance();
}

TEST_F(FrameCommandsTest, ModelViewShowsSubsystemsAndTheDialogsSelection)
{
    // The model project is selected, so the model view is enabled for the sample's model data.
    Select(0);
    ASSERT_TRUE(frame->IsCommandEnabled(C::ID_MODEL_VIEW));
    ASSERT_TRUE(frame->OnCommand(C::ID_MODEL_VIEW));
    CModelData* model = Container().GetModelData();
    ASSERT_NE(model, nullptr);
    // The view is looked up by a kind key: a file kind of 1 maps to key 1, and any other kind maps
    // to 0.
    C3DModelView* view = C3DModelView::GetInstance(C3DModelView::KindKey(model->GetFileKind() == 1 ? 1 : 0));
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->Subsystems().empty());
    EXPECT_FALSE(view->Connections().empty()) << "the sample's subsystems are coupled";
    // Opening again replaces the window: one per kind.
    ASSERT_TRUE(frame->OnCommand(C::ID_MODEL_VIEW));
    C3DModelView* again = C3DModelView::GetInstance(C3DModelView::KindKey(model->GetFileKind() == 1 ? 1 : 0));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1);
    view = again;

    // A dialog's selection and colour reach the window through the open model documents.
    const std::string first = view->Subsystems().front()->GetName();
    // A one-name table; selecting through the open model documents must reach this view's
    // document.
    CZuSubsystemTable names;
    names.Add(first);
    C3DModelDoc::SelectInOpenDocuments(names);
    EXPECT_TRUE(view->GetDocument()->IsSelected(first));
    EXPECT_EQ(view->GetDocument()->ColorSubsystem(sample::kResponse, 1.0f, 0.2f, 0.2f), 1);

    // A click on another subsystem selects it.
    view->resize(640, 480);
    const int last = static_cast<int>(view->Subsystems().size()) - 1;
    const QRectF r = view->ItemRect(last);
    EXPECT_GT(r.width(), 20.0);
    EXPECT_GT(r.height(), 10.0);
    EXPECT_EQ(view->HitTest(r.center().toPoint()), last);
    QTest::mouseClick(view, Qt::LeftButton, {}, r.center().toPoint());
    EXPECT_TRUE(view->GetDocument()->IsSelected(view->Subsystems()[static_cast<size_t>(last)]->GetName()));
    EXPECT_FALSE(view->GetDocument()->IsSelected(first));
    // At its default size and in a tall, narrow window no subsystem covers another.
    for (const QSize size : {QSize(640, 480), QSize(485, 700)}) {
        // Each unordered pair of items is checked once (b > a), at each of the two window sizes.
        view->resize(size);
        for (int a = 0; a <= last; ++a)
            for (int b = a + 1; b <= last; ++b)
                EXPECT_FALSE(view->ItemRect(a).intersects(view->ItemRect(b)))
                    << view->Subsystems()[static_cast<size_t>(a)]->GetName() << " covers "
                    << view->Subsystems()[static_cast<size_t>(b)]->GetName() << " at " << size.width() << "x"
                    << size.height();
    }
    view->resize(640, 480);
    const QImage image = view->grab().toImage();
    EXPECT_TRUE(image.save(dir.filePath("model-view.png")));
    // When the environment variable is set, the image is also kept in that folder.
    if (qEnvironmentVariableIsSet("ORVEX_KEEP_GRABS"))
        image.save(qEnvironmentVariable("ORVEX_KEEP_GRABS") + QStringLiteral("/model-view.png"));

    // Closing the document closes the model window with it.
    ASSERT_TRUE(frame->CloseMainDocument());
    // Both kind keys must be free after the document closes.
    EXPECT_EQ(C3DModelView::GetInstance(C3DModelView::KindKey(0)), nullptr);
    EXPECT_EQ(C3DModelView::GetInstance(C3DModelView::KindKey(1)), nullptr);
}

TEST_F(FrameCommandsTest, DeletingResultsAsksForEachAndSkipsTheirChildren)
{
    // A result set (type 51) holding an inner element, plus a separate type-53 element.
    // `RefreshItems` gives rows to elements added after the trees were built.
    auto* set = new CMElement("Results", Analysis(), 51);
    Analysis()->AddChild(set);
    auto* inner = new CMElement("SPL", set, 54);
    set->AddChild(inner);
    auto* other = new CMElement("Vibration", Analysis(), 53);
    Analysis()->AddChild(other);
    frame->TreeWindow()->RefreshItems();
    Select(2, set);
    CMTreeCtrlEx* tree = frame->TreeWindow()->GetActiveTree();
    // The set is current, and its inner element and the other element are added to the selection,
    // so three rows are selected.
    for (CMElement* e : {inner, other})
        tree->selectionModel()->select(tree->Model()->IndexOf(e), QItemSelectionModel::Select);
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->TreeWindow()->IsResultSelected());
    ASSERT_TRUE(frame->Action(C::ID_EDIT_CUT)->isEnabled());
    EXPECT_EQ(C::FindResultSets(Analysis()), std::vector<CMElement*>{set});

    CScriptedPrompts prompts;
    // Yes for the set and No for the other element. The inner element is never asked about, so
    // exactly two boxes appear, and the child count drops by one while the other element stays.
    prompts.Answer(IDYES).Answer(IDNO);
    const int children = Analysis()->GetChildCount();
    ASSERT_TRUE(frame->OnCommand(C::ID_EDIT_CUT));
    ASSERT_EQ(prompts.Count(), 2u) << "the SPL below the set goes with it, unasked";
    EXPECT_EQ(Analysis()->GetChildCount(), children - 1);
    EXPECT_EQ(Analysis()->GetChildIndex(other) >= 0, true);
    EXPECT_TRUE(doc->IsModified());
    // With only the project selected, no result is selected and Cut is disabled again.
    Select(2);
    EXPECT_FALSE(frame->TreeWindow()->IsResultSelected());
    EXPECT_FALSE(frame->Action(C::ID_EDIT_CUT)->isEnabled());
}

TEST_F(FrameCommandsTest, ShortcutGroupsOfferTheirCommands)
{
    Select(0);
    // Each shortcut item from 2 to 7 must give a non-empty menu. The caller owns the returned
    // menu, hence the `unique_ptr`.
    for (int item = 2; item <= 7; ++item) {
        SCOPED_TRACE(item);
        std::unique_ptr<QMenu> menu(frame->ShortcutBar()->MenuFor(item));
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(menu->actions().isEmpty());
    }
    EXPECT_TRUE(frame->IsShortcutEnabled(2));
    EXPECT_TRUE(frame->IsShortcutEnabled(7));
    EXPECT_FALSE(frame->IsShortcutEnabled(6)) << "a new DAQ project waits for its set-up dialogs";
    // Every project command has a menu text of its own.
    for (int id : {C::ID_MODEL_UPDATE,
                   C::ID_COPY_ANALYSIS_PROJECT,
                   C::ID_RENAME_PROJECT,
                   C::ID_DAQ_SETTINGS,
                   C::ID_BLIX_CHANNEL_EXCHANGE,
                   C::ID_MERGE_ANALYSIS_PROJECTS,
                   C::ID_REMOVE_PROJECT_AT,
                   C::ID_RENAME_PROJECT_AT,
                   C::ID_ADD_MODEL_VARIANT,
                   C::ID_NEW_ANALYSIS_PROJECT,
                   C::ID_NEW_DAQ_PROJECT,
                   C::ID_REMOVE_PROJECT,
                   C::ID_MODEL_VIEW,
                   C::ID_IMPORTED_FILE_LIST,
                   C::ID_EDIT_CUT,
                   C::ID_DAQ_CALC_OPTIONS,
                   C::ID_DAQ_CALC_OPTIONS_RECALC,
                   C::ID_EXTRACT_CLF,
                   C::ID_EXTRACT_INTRINSIC_DLF,
                   C::ID_CAVITY_PAIR_PICKER}) {
        // Each listed project command must be registered with a non-empty menu text.
        const CCommandEntry* entry = CCommandRegistry::Frame().Find(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_STRNE(entry->text, "") << id;
    }
}

TEST_F(FrameCommandsTest, AliasesFollowTheCommandTheySend)
{
    // Each alias is enabled exactly when the command it sends is, over typical selections.
    auto* result = new CMElement("Result", Analysis(), 53);
    Analysis()->AddChild(result);
    const CCommandRegistry& registry = CCommandRegistry::Frame();
    // The aliases of the shortcut bar and the project tree, and what each sends.
    const std::map<int, int> sends = {{1206, 57600}, {1207, 57601}, {1208, 1100}, {1209, 1100}, {1210, 1172},
                                      {1211, 1126},  {1212, 1136},  {1213, 1110}, {1214, 1092}, {1215, 1098},
                                      {1216, 1087},  {1217, 1090},  {1218, 1033}, {1221, 1177}};
    // Counting every registry entry with a non-zero `aliasOf` and comparing it with the map's size
    // catches an alias missing from the map.
    int aliases = 0;
    for (const auto& [id, e] : registry.Entries())
        aliases += e.aliasOf != 0;
    EXPECT_EQ(aliases, static_cast<int>(sends.size()));
    // Under each of the three project selections, every alias must have an action and send its
    // mapped command. Aliases flagged for the experiment window stay disabled, since no such
    // window is open; the others share their target's enable state.
    for (int project : {0, 1, 2}) {
        Select(project);
        for (const auto& [alias, target] : sends) {
            SCOPED_TRACE(testing::Message() << "project " << project << " alias " << alias);
            ASSERT_NE(frame->Action(alias), nullptr);
            const CCommandEntry* entry = registry.Find(alias);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->aliasOf, target);
            // 1214 to 1217 go to the experiment window's tree.
            EXPECT_EQ(entry->aliasToExperimentWindow, alias >= 1214 && alias <= 1217);
            if (entry->aliasToExperimentWindow)
                EXPECT_FALSE(frame->IsCommandEnabled(alias)) << "no experiment window is open";
            else
                EXPECT_EQ(frame->IsCommandEnabled(alias), frame->IsCommandEnabled(target));
        }
    }
    // Alias 1218 follows the selection: enabled on the analysis project, disabled on the DAQ
    // project.
    Select(2);
    EXPECT_TRUE(frame->IsCommandEnabled(1218)) << "the input powers of the selected analysis project";
    Select(1);
    EXPECT_FALSE(frame->IsCommandEnabled(1218)) << "no analysis project selected";

    // The alias runs what it sends: the acquisition settings of the selected DAQ project.
    CScriptedDialogs dialogs;
    // The DAQ project is still selected from above, so alias 1211 opens exactly one dialog, the
    // acquisition settings, which is cancelled.
    dialogs.PressCancel();
    ASSERT_TRUE(frame->OnCommand(1211));
    ASSERT_EQ(dialogs.Records().size(), 1u);
    EXPECT_EQ(dialogs.Records()[0].className, "CDlgDAQConfig");

    // 1213 is the measurement by subsystem of the selected DAQ project.
    Select(1);
    EXPECT_TRUE(frame->IsCommandEnabled(1213));
    Select(0);
    EXPECT_FALSE(frame->IsCommandEnabled(1213)) << "a model project takes no measurement";

    // 1208 and 1209 open the one target-and-sources dialog over the project list; asked again,
    // the open one stays; closing the document closes it.
    ASSERT_TRUE(frame->IsCommandEnabled(1208));
    // Alias 1208 opens the dialog, and 1209 must return the same instance instead of a second one.
    // Its grabbed image and widget sizes check that it is laid out.
    ASSERT_TRUE(frame->OnCommand(1208));
    CDlgSrcTrgDefinition* open = CDlgSrcTrgDefinition::GetInstance();
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(frame->OnCommand(1209));
    EXPECT_EQ(CDlgSrcTrgDefinition::GetInstance(), open);
    EXPECT_TRUE(open->grab().save(dir.filePath("src-trg.png")));
    EXPECT_GT(open->TargetCombo()->width(), 50);
    EXPECT_GT(open->SourceList()->height(), 30);
    // Closing the document clears the dialog's instance, and without a document the alias is
    // disabled.
    ASSERT_TRUE(frame->CloseMainDocument());
    EXPECT_EQ(CDlgSrcTrgDefinition::GetInstance(), nullptr);
    EXPECT_FALSE(frame->IsCommandEnabled(1208)) << "no document";
}

TEST_F(FrameCommandsTest, OpenSelectionOpensEachElementOnce)
{
    // The measured spectra of the DAQ project: every selected one in a window of its own, and a
    // second opening brings the window forward.
    std::vector<CMElement*> spectra;
    // Depth first, stopping once two elements are found. An RPM function is collected without
    // looking inside it; any other child is searched.
    std::function<void(CMElement*)> collect = [&](CMElement* e) {
        for (int i = 0; i < e->GetChildCount() && spectra.size() < 2; ++i) {
            if (DynamicDowncast<CZuRpmFunc>(e->GetChild(i)))
                spectra.push_back(e->GetChild(i));
            else
                collect(e->GetChild(i));
        }
    };
    collect(Daq());
    ASSERT_EQ(spectra.size(), 2u);
    Select(1);
    // Both spectra are selected in the DAQ tab. The first run opens one window each, and the
    // second run adds none.
    frame->TreeWindow()->GetActiveTree()->SelectElements(spectra);
    QMdiArea* area = frame->MdiArea();
    const qsizetype before = area->subWindowList().size();
    ASSERT_TRUE(frame->OnCommand(ID_OPEN_SELECTION));
    EXPECT_EQ(area->subWindowList().size(), before + 2);
    ASSERT_TRUE(frame->OnCommand(ID_OPEN_SELECTION));
    EXPECT_EQ(area->subWindowList().size(), before + 2);
}

namespace {
// The acquisition-source choice answered by script: 0 the hardware, -1 cancelled.
struct ScriptedSource : IUFImportUI
{
    // `choice` is what `SelectDAQSystem` answers: 0 for the hardware, -1 for cancel.
    int choice = 0;
    // Registers itself as the import UI on construction and unregisters on destruction, so the
    // hooks last exactly as long as the object. The other hooks refuse or do nothing.
    ScriptedSource() { SetUFImportUI(this); }
    ~ScriptedSource() override { SetUFImportUI(nullptr); }
    int SelectDAQSystem() override { return choice; }
    bool RunImportDialog(CUFImportSettings&) override { return false; }
    bool RunDataCheck(CUFDataCheckInput&) override { return false; }
    CFeedback* ShowProgress() override { return nullptr; }
    void CloseProgress() override {}
};
} // namespace

TEST_F(FrameCommandsTest, NewDaqProjectRunsItsSetUpAndKeepsNothingHalfMade)
{
    // With the sample's DAQ project present the command is disabled. After the project is removed
    // (a non-negative return) and the model project is selected again, it is enabled.
    Select(0);
    EXPECT_FALSE(frame->IsCommandEnabled(C::ID_NEW_DAQ_PROJECT)) << "one DAQ project is there already";
    ASSERT_GE(doc->RemoveProject(Daq()), 0);
    Select(0);
    ASSERT_TRUE(frame->IsCommandEnabled(C::ID_NEW_DAQ_PROJECT));
    const int before = Container().GetProjectCount();
    ScriptedSource source;
    CScriptedPrompts prompts;
    // Every box is answered IDOK, so no box in this test can stall it.
    prompts.responder = [](const PromptRecord&) { return Reply(IDOK); };
    {
        // The source choice cancelled, then the hardware connection closed unconnected: nothing
        // stays.
        source.choice = -1;
        // With choice -1 the source question is cancelled. With choice 0 the connection dialog is
        // cancelled. Neither may leave a project or a tree behind.
        ASSERT_TRUE(frame->OnCommand(C::ID_NEW_DAQ_PROJECT));
        EXPECT_EQ(Container().GetProjectCount(), before);
        source.choice = 0;
        CScriptedDialogs dialogs;
        dialogs.PressCancel();
        ASSERT_TRUE(frame->OnCommand(C::ID_NEW_DAQ_PROJECT));
        EXPECT_EQ(Container().GetProjectCount(), before);
        EXPECT_EQ(frame->TreeWindow()->GetTreeCount(), before);
    }
    // Connected, then the settings, the calculation options and the engine rotation confirmed.
    CScriptedDialogs dialogs;
    std::vector<std::string> shown;
    // The connection dialog: its button 2001 is clicked, then the dialog closes with IDCANCEL.
    // This script is followed by the three dialogs below.
    dialogs.Then([](CZuDialog& d) {
        static_cast<CDlgQMXConnection&>(d).Button(2001)->click();
        return IDCANCEL;
    });
    // Three dialogs, each recording its class name and pressing OK. The expected order is
    // settings, options sheet, engine rotation.
    for (int i = 0; i < 3; ++i)
        dialogs.Then([&](CZuDialog& d) {
            shown.push_back(d.metaObject()->className());
            if (auto* settings = dynamic_cast<CDlgDAQConfig*>(&d)) {
                // A band limit above half the sampling frequency is refused, naming the range.
                QLineEdit* limit = settings->Edit(3084);
                const QString offered = limit->text();
                const double fs = settings->Edit(3118)->text().toDouble();
                limit->setText(QString::number(fs / 2.0 + 1.0));
                CScriptedPrompts refusal;
                refusal.Answer(IDOK);
                EXPECT_EQ(d.PressOK(), 0);
                EXPECT_EQ(refusal.Last().stringId, static_cast<uint32_t>(IDS_BAND_LIMIT_RANGE));
                EXPECT_NE(refusal.Last().text.find(Format("%g", fs / 2.0)), std::string::npos) << refusal.Last().text;
                limit->setText(offered);
            }
            return d.PressOK();
        });
    ASSERT_TRUE(frame->OnCommand(C::ID_NEW_DAQ_PROJECT));
    // Exactly one DAQ project is added, appended at the old count, and the command turns disabled
    // again.
    ASSERT_EQ(Container().GetProjectCount(), before + 1);
    EXPECT_NE(DynamicDowncast<CDaqProject>(Container().GetProject(before)), nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{"CDlgDAQConfig", "CPSheetAnaOptions", "CDlgEngineRotationSetup"}));
    EXPECT_FALSE(frame->IsCommandEnabled(C::ID_NEW_DAQ_PROJECT));
}

TEST_F(FrameCommandsTest, LossFactorPickersExtractIntoTheModelTree)
{
    CModelProject* model = Container().GetModelProject();
    ASSERT_NE(model, nullptr);
    // Only when the model has no HSEA model yet is a fresh one put in, so the extraction has model
    // data to work on.
    if (!model->GetHSEAModelData()) {
        ASSERT_NE(
            model->ReplaceHSEAModel(std::make_unique<CHSEAModelData>(model->GetASEAModelData(), nullptr, 1, 1, 0, 0)),
            nullptr);
    }
    // Disabled on the DAQ project and enabled on the model project, so the commands below run with
    // the model selected.
    Select(1);
    EXPECT_FALSE(frame->IsCommandEnabled(C::ID_EXTRACT_INTRINSIC_DLF)) << "a DAQ project holds no model";
    Select(0);
    ASSERT_TRUE(frame->IsCommandEnabled(C::ID_EXTRACT_INTRINSIC_DLF));
    ASSERT_TRUE(frame->IsCommandEnabled(C::ID_EXTRACT_CLF));

    // The single picker: the internal loss factor of the roof, added to the model's tree.
    ASSERT_TRUE(frame->OnCommand(C::ID_EXTRACT_INTRINSIC_DLF));
    // The pickers belong to the tree window. The single picker is shown for the intrinsic loss
    // factor and given "Roof".
    CTreePickers* pickers = frame->TreeWindow()->Pickers();
    ASSERT_NE(pickers, nullptr);
    CDlgSelectSubsystem* single = pickers->SinglePicker();
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(single->isVisible());
    const int roof = single->Combo()->findText(QStringLiteral("Roof"));
    ASSERT_GE(roof, 0);
    single->Combo()->setCurrentIndex(roof);
    EXPECT_TRUE(single->grab().save(dir.filePath("dlf-picker.png")));
    CScriptedPrompts prompts;
    // OK must show no box and add exactly one child to the HSEA model, placed last and visible as
    // a row in the model's tree (tab 0).
    const int children = model->GetHSEAModelData()->GetChildCount();
    single->PressOK();
    EXPECT_EQ(prompts.Count(), 0u) << "no failure message";
    ASSERT_EQ(model->GetHSEAModelData()->GetChildCount(), children + 1);
    CMElement* dlf = model->GetHSEAModelData()->GetChild(children);
    CMTreeCtrlEx* tree = frame->TreeWindow()->GetTree(0);
    EXPECT_TRUE(tree->Model()->IndexOf(dlf).isValid());

    // The pair picker is another window; the single one is reused when asked again.
    ASSERT_TRUE(frame->OnCommand(C::ID_EXTRACT_CLF));
    // The pair picker is a separate window. Asking for the single picker again must give back the
    // same object.
    ASSERT_NE(pickers->PairPicker(), nullptr);
    EXPECT_TRUE(pickers->PairPicker()->isVisible());
    ASSERT_TRUE(frame->OnCommand(C::ID_EXTRACT_INTRINSIC_DLF));
    EXPECT_EQ(pickers->SinglePicker(), single);
    // An element that yields nothing shows the failure and adds nothing.
    EXPECT_EQ(CTreePickers::RunOperation(1146, model->GetHSEAModelData(), "Roof", "Roof"), nullptr);
    EXPECT_EQ(CTreePickers::RunOperation(1148, model->GetHSEAModelData(), "Roof", "Front Cabin-R"), nullptr);
}

TEST_F(FrameCommandsTest, AUserExceptionEndsTheCommandQuietly)
{
    // A window opener that gives up after telling the user why: the command ends, nothing more is
    // shown and the frame goes on.
    CZuMultiDocTemplate* tal = GetTALVOApp().FindTemplateByStringId(IDR_TALDATA);
    // The data template's opener is replaced by one that throws `CUserException`. The command then
    // returns false, shows no box, and stays enabled.
    ASSERT_NE(tal, nullptr);
    tal->SetOpener([](CMElement*) -> bool { throw CUserException("stopped"); });
    CMElement* spectrum = nullptr;
    // Depth first, stopping at the first RPM function under the DAQ project.
    std::function<void(CMElement*)> find = [&](CMElement* e) {
        for (int i = 0; i < e->GetChildCount() && !spectrum; ++i) {
            if (DynamicDowncast<CZuRpmFunc>(e->GetChild(i)))
                spectrum = e->GetChild(i);
            else
                find(e->GetChild(i));
        }
    };
    find(Daq());
    ASSERT_NE(spectrum, nullptr);
    Select(1, spectrum);
    CScriptedPrompts prompts;
    EXPECT_FALSE(frame->OnCommand(ID_OPEN_SELECTION));
    EXPECT_EQ(prompts.Count(), 0u);
    EXPECT_TRUE(frame->IsCommandEnabled(ID_OPEN_SELECTION));
    // The program's own opener back for the tests that follow.
    InstallWindowServices();
}

TEST_F(FrameCommandsTest, ResultContextMenuOnlyOverAResultSet)
{
    Select(2);
    // Neither a project nor a plain type-53 element holds a result set, so no menu is made for
    // either.
    EXPECT_EQ(frame->CreateResultContextMenu(frame.get()), nullptr) << "a project is no result set";
    auto* plain = new CMElement("Result", Analysis(), 53);
    Analysis()->AddChild(plain);
    // An RPM result set and an order result set, both type 51, added after the trees were built,
    // hence `RefreshItems`.
    auto* rpmSet = new CZuRpmResultData("Result #90", Analysis(), 51, 0, 100.0, 5000.0);
    Analysis()->AddChild(rpmSet);
    auto* orderSet = new CZuOTResultData("Result #91", Analysis(), 51, 0, 100.0, 5000.0);
    Analysis()->AddChild(orderSet);
    frame->TreeWindow()->RefreshItems();
    Select(2, plain);
    EXPECT_EQ(frame->CreateResultContextMenu(frame.get()), nullptr) << "an element that holds no result set";

    QTemporaryDir shots;
    for (CMElement* set : {static_cast<CMElement*>(rpmSet), static_cast<CMElement*>(orderSet)}) {
        SCOPED_TRACE(set->GetName());
        Select(2, set);
        std::unique_ptr<QMenu> menu(frame->CreateResultContextMenu(frame.get()));
        ASSERT_NE(menu, nullptr);
        std::set<int> ids;
        // Separators carry no command. Each other action holds its command id in `data()`, and its
        // enable state must match the frame's rule for that id.
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            const int id = a->data().toInt();
            ids.insert(id);
            // Each item keeps its command's own enable rule.
            EXPECT_EQ(a->isEnabled(), frame->IsCommandEnabled(id)) << id;
        }
        // Each of these four commands must appear exactly once in the menu for both kinds of
        // result set.
        for (int id : {1003, 1036, 1057, 1067})
            EXPECT_EQ(ids.count(id), 1u) << id;
        EXPECT_TRUE(menu->grab().save(shots.filePath(QStringLiteral("result-menu.png"))));
        if (qEnvironmentVariableIsSet("ORVEX_KEEP_GRABS"))
            menu->grab().save(qEnvironmentVariable("ORVEX_KEEP_GRABS") + QStringLiteral("/result-menu.png"));
        EXPECT_GT(menu->sizeHint().width(), 100);
    }

    // The tree's right button shows it over the window that holds the frame.
    frame->SendMessage(WM_ZU_TREE_RBUTTONDOWN, 0, 0);
    auto* shown = frame->findChild<QMenu*>(QStringLiteral("ResultContextMenu"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    shown->close();
}

TEST_F(FrameCommandsTest, OneDataWindowPerElementBroughtForwardWhenOpenedAgain)
{
    // Depth first: the element itself if it is an RPM function, or else the first one found among
    // its children in order.
    std::function<CZuRpmFunc*(CMElement*)> firstMap = [&firstMap](CMElement* e) -> CZuRpmFunc* {
        if (auto* map = DynamicDowncast<CZuRpmFunc>(e))
            return map;
        for (int i = 0; i < e->GetChildCount(); ++i)
            if (CZuRpmFunc* hit = firstMap(e->GetChild(i)))
                return hit;
        return nullptr;
    };
    CZuRpmFunc* map = firstMap(Daq());
    ASSERT_NE(map, nullptr);
    CZuRpmFunc* other = nullptr;
    // Walks up from the first map's parent, searching each ancestor's subtrees, until some RPM
    // function other than `map` turns up.
    for (CMElement* p = map->GetParent(); p && !other; p = p->GetParent())
        for (int i = 0; i < p->GetChildCount() && !other; ++i)
            if (auto* candidate = firstMap(p->GetChild(i)); candidate && candidate != map)
                other = candidate;
    ASSERT_NE(other, nullptr);
    QMdiArea* area = frame->MdiArea();
    // Opening the first element makes one window. Opening the second adds one and makes it active,
    // so the first is no longer active.
    ASSERT_TRUE(GetTALVOApp().OpenDataView(map));
    ASSERT_EQ(area->subWindowList().size(), 1);
    QMdiSubWindow* first = area->subWindowList().front();
    ASSERT_TRUE(GetTALVOApp().OpenDataView(other));
    EXPECT_EQ(area->subWindowList().size(), 2);
    EXPECT_NE(area->activeSubWindow(), first);
    // Opened again, the element's own window comes forward; no second one.
    ASSERT_TRUE(GetTALVOApp().OpenDataView(map));
    EXPECT_EQ(area->subWindowList().size(), 2);
    EXPECT_EQ(area->activeSubWindow(), first);
    // Asked through the template to open or activate: the window comes forward, nothing new opens.
    ASSERT_TRUE(GetTALVOApp().OpenDataView(other));
    // With `other` active, this call returns false for `map` and only brings `map`'s existing
    // window forward; the window count stays at two.
    EXPECT_FALSE(GetTALVOApp().OpenOrActivateElementFrame("TalDataView", map));
    EXPECT_EQ(area->subWindowList().size(), 2);
    EXPECT_EQ(area->activeSubWindow(), first);
}

TEST_F(FrameCommandsTest, ResultPopupsListTheProjectsResultSetsAndRunOnTheChosenOne)
{
    // Four calculations have a result popup; the input-power calculation has none.
    for (int id : {CCalcCommands::ID_SEARCH_DOMINANT_PATH, CCalcCommands::ID_CALC_POWER_CONTRIBUTION,
                   CCalcCommands::ID_CALC_SPL, CCalcCommands::ID_CALC_VIBRATION_LEVEL})
        EXPECT_NE(frame->ResultPopup(id), nullptr) << id;
    EXPECT_EQ(frame->ResultPopup(CCalcCommands::ID_CALC_INPUT_POWER), nullptr);

    // An analysis project without results: one grayed "no result".
    Select(2);
    // With no result set under the analysis project, filling gives one disabled "no result" entry.
    QMenu* spl = frame->ResultPopup(CCalcCommands::ID_CALC_SPL);
    ASSERT_NE(spl, nullptr);
    frame->FillResultPopup(CCalcCommands::ID_CALC_SPL);
    ASSERT_EQ(spl->actions().size(), 1);
    EXPECT_EQ(spl->actions()[0]->text(), QStringLiteral("no result"));
    EXPECT_FALSE(spl->actions()[0]->isEnabled());

    // Two result sets, the second below a folder: listed in tree order, filled anew on each opening.
    auto* first = Analysis()->AddChild(std::make_unique<CZuRpmResultData>());
    first->SetName("Result A");
    first->SetType(51);
    CMElement* folder = Analysis()->AddChild(std::make_unique<CMElement>("Folder", Analysis(), 100));
    auto* second = folder->AddChild(std::make_unique<CZuRpmResultData>());
    second->SetName("Result B");
    second->SetType(51);
    frame->TreeWindow()->RefreshItems();
    Select(2);
    // Filling again replaces the entries: two sets, listed in tree order.
    frame->FillResultPopup(CCalcCommands::ID_CALC_SPL);
    ASSERT_EQ(spl->actions().size(), 2);
    EXPECT_EQ(spl->actions()[0]->text(), QStringLiteral("Result A"));
    EXPECT_EQ(spl->actions()[1]->text(), QStringLiteral("Result B"));
    EXPECT_TRUE(spl->actions()[1]->isEnabled());

    // Choosing one runs the command on that set: its picker is captioned with the set's name.
    std::string caption;
    CScriptedDialogs dialogs;
    // The next dialog's title is recorded and the dialog is cancelled. Triggering "Result B" must
    // caption the picker with that name and make that set the application's only selected element.
    dialogs.Then([&caption](CZuDialog& dlg) {
        caption = dlg.windowTitle().toStdString();
        return dlg.PressCancel();
    });
    spl->actions()[1]->trigger();
    EXPECT_EQ(caption, "Result B");
    CMElementList selection;
    GetTALVOApp().GetSelectedElements(selection);
    ASSERT_EQ(selection.GetSize(), 1);
    EXPECT_EQ(selection[0], second);
}

TEST_F(FrameCommandsTest, AnRpmResultSetTakesAnEditedLabelThatIsFreeUnderItsParent)
{
    // An RPM set; a folder holding "Taken"; an order set renamed "Sibling". Only the RPM set's row
    // is editable.
    auto* set = Analysis()->AddChild(std::make_unique<CZuRpmResultData>("Result #1", Analysis(), 51, 0, 100.0, 5000.0));
    CMElement* folder = Analysis()->AddChild(std::make_unique<CMElement>("Folder", Analysis(), 100));
    folder->AddChild(std::make_unique<CMElement>("Taken", folder, 53));
    auto* orderSet =
        Analysis()->AddChild(std::make_unique<CZuOTResultData>("Order #1", Analysis(), 51, 0, 100.0, 5000.0));
    orderSet->SetName("Sibling");
    const std::string original = set->GetName();
    frame->TreeWindow()->RefreshItems();
    Select(2, set);
    CProjectTreeModel* model = frame->TreeWindow()->GetActiveTree()->Model();
    const QModelIndex index = model->IndexOf(set);
    ASSERT_TRUE(model->flags(index) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->IndexOf(folder)) & Qt::ItemIsEditable) << "a folder keeps its name";
    EXPECT_FALSE(model->flags(model->IndexOf(orderSet)) & Qt::ItemIsEditable) << "only sets over RPM";
    EXPECT_FALSE(model->flags(model->IndexOf(Analysis())) & Qt::ItemIsEditable);

    // `taken` is what `setData` must return; `nameAfter` is the name expected afterwards, or null
    // when the original must stay.
    struct Case
    {
        const char* text;
        bool taken;
        const char* nameAfter;
    };
    // Empty text, a name held by a nested element under the same parent, and a sibling's name are
    // all refused. Only a free name is taken.
    const Case cases[] = {
        {"", false, nullptr},        // empty: refused
        {"Taken", false, nullptr},   // a deeper element below the same parent has it
        {"Sibling", false, nullptr}, // a sibling has it
        {"Cabin at idle", true, "Cabin at idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The flag is cleared before each case, so the `IsModified` check shows whether that case
        // alone changed the document.
        doc->SetModifiedFlag(0);
        EXPECT_EQ(model->setData(index, QString::fromUtf8(c.text), Qt::EditRole), c.taken);
        const std::string after = c.nameAfter ? c.nameAfter : original;
        EXPECT_EQ(set->GetName(), after);
        EXPECT_EQ(model->data(index).toString().toStdString(), after);
        EXPECT_EQ(doc->IsModified(), c.taken);
    }
    // The message itself, as the tree sends it with another element selected, refuses.
    Select(2, folder);
    // wParam carries the new text and lParam the address of the result. It starts at 1, so reading
    // 0 afterwards shows that the handler wrote its refusal while the folder was selected.
    int renamed = 1;
    frame->SendMessage(WM_ZU_TREE_LABEL_EDITED, reinterpret_cast<uintptr_t>("Other"),
                       reinterpret_cast<intptr_t>(&renamed));
    EXPECT_EQ(renamed, 0);
    EXPECT_EQ(folder->GetName(), "Folder");
}

TEST_F(FrameCommandsTest, TheTabRowsFourButtonsStepThroughTheProjects)
{
    // The sample gives three tabs. The frame is shown so that button visibility and geometry are
    // real.
    CDockTreeWnd* window = frame->TreeWindow();
    ASSERT_EQ(window->GetTreeCount(), 3);
    frame->resize(900, 700);
    frame->show();
    window->SetActiveIndex(0);
    QToolButton* first = window->TabButton(CDockTreeWnd::kTabFirst);
    QToolButton* previous = window->TabButton(CDockTreeWnd::kTabPrevious);
    QToolButton* next = window->TabButton(CDockTreeWnd::kTabNext);
    QToolButton* last = window->TabButton(CDockTreeWnd::kTabLast);
    ASSERT_TRUE(first && previous && next && last);
    const auto enabled = [&] {
        return std::vector<bool>{first->isEnabled(), previous->isEnabled(), next->isEnabled(), last->isEnabled()};
    };
    // Order: first, previous, next, last. At tab 0 only next and last can move.
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, true, true}));
    struct Step
    {
        QToolButton* button;
        int activeAfter;
    };
    // Steps at the ends stay put: next at 2 stays 2, and previous at 0 stays 0.
    for (const Step& step : {Step{next, 1}, Step{next, 2}, Step{next, 2}, Step{previous, 1}, Step{first, 0},
                             Step{previous, 0}, Step{last, 2}}) {
        step.button->click();
        EXPECT_EQ(window->GetActiveIndex(), step.activeAfter) << step.button->objectName().toStdString();
    }
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, false}));
    // The commands follow the tab the buttons brought forward.
    EXPECT_EQ(GetTALVOApp().GetProject(-1), Analysis());
    // Square, a scroll bar's width and one, side by side in the tab row.
    const int side = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    for (QToolButton* b : {first, previous, next, last}) {
        EXPECT_EQ(b->size(), QSize(side, side));
        EXPECT_TRUE(b->isVisible());
    }
    EXPECT_LT(first->x(), previous->x());
    EXPECT_LT(next->x(), last->x());
    // The jumps to the ends show an icon; the steps by one the style's arrows.
    for (QToolButton* b : {first, last})
        EXPECT_FALSE(b->icon().pixmap(b->iconSize()).isNull()) << b->objectName().toStdString();
    // A double-click on a button opens no selection.
    QSignalSpy opens(window, &CDockTreeWnd::OpenSelectionRequested);
    // A double-click on a tab button must not emit `OpenSelectionRequested`.
    QTest::mouseDClick(first, Qt::LeftButton);
    EXPECT_EQ(opens.count(), 0);
    // A cleared bit hides its button; the others close up.
    window->SetTabButtonMask(0b1011);
    EXPECT_FALSE(next->isVisible());
    EXPECT_TRUE(last->isVisible());
    window->SetTabButtonMask(15);
    // Pending events are processed so the restored buttons are laid out before the grab.
    QCoreApplication::processEvents();
    const QString shots = ShotFolder(QStringLiteral("FrameCommands"));
    EXPECT_TRUE(window->grab().save(shots + QStringLiteral("/tab-buttons.png")));
    if (qEnvironmentVariableIsSet("ORVEX_KEEP_GRABS"))
        window->grab().save(qEnvironmentVariable("ORVEX_KEEP_GRABS") + QStringLiteral("/tab-buttons.png"));
    // Without a project there is nowhere to step.
    ASSERT_TRUE(frame->CloseMainDocument());
    // After closing, all four are disabled.
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(FrameCommandsTest, TheModelsOwnResultMakesItsFunctionsThroughTheProjectWindowsPickers)
{
    // The solved result is placed in the model's tree, so the tree must be refreshed before its
    // row can be selected.
    CHSEAResultData* result = SolveModelsOwnResult();
    ASSERT_NE(result, nullptr);
    frame->TreeWindow()->RefreshItems();
    Select(0, result);
    // Offered on the result's own menu and enabled for it, as on a result set of an analysis.
    std::unique_ptr<QMenu> menu(frame->CreateTreeContextMenu(frame.get()));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("ResultContextMenu"));
    for (int id : {1003, 1013, 1023, 1036, 1057, 1067})
        EXPECT_TRUE(frame->IsCommandEnabled(id)) << id;
    Select(2);
    EXPECT_FALSE(frame->IsCommandEnabled(1013)) << "an analysis project has no hybrid result";
    Select(0, result);

    // The SPL of the front cabin, named by the result-name string; made again, it replaces the first.
    CTreePickers* pickers = nullptr;
    // A fatal assertion inside the lambda returns from the lambda only, and the test goes on. Each
    // call runs 1057, picks "Front Cabin-R" in the single picker and presses OK.
    const auto pickCabin = [&] {
        ASSERT_TRUE(frame->OnCommand(1057));
        pickers = frame->TreeWindow()->Pickers();
        ASSERT_NE(pickers, nullptr);
        CDlgSelectSubsystem* single = pickers->SinglePicker();
        ASSERT_NE(single, nullptr);
        EXPECT_TRUE(single->isVisible());
        const int cabin = single->Combo()->findText(QStringLiteral("Front Cabin-R"));
        ASSERT_GE(cabin, 0);
        single->Combo()->setCurrentIndex(cabin);
        single->PressOK();
    };
    CScriptedPrompts prompts;
    pickCabin();
    ASSERT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    // The expected child name is built from the SPL name string and the picker's `m_strName`; a
    // child of that name must exist with the SPL type and appear in tree 0.
    const std::string name = FormatString(IDS_SPL_NAME, pickers->SinglePicker()->m_strName.c_str());
    CMElement* first = result->FindOneChild(name);
    ASSERT_NE(first, nullptr) << name;
    EXPECT_EQ(first->GetType(), ElementType::Spl);
    CMTreeCtrlEx* tree = frame->TreeWindow()->GetTree(0);
    EXPECT_TRUE(tree->Model()->IndexOf(first).isValid());
    // A second pick of the same subsystem keeps the child count: the function of that name is
    // replaced, and the new one also has a row.
    const int children = result->GetChildCount();
    pickCabin();
    EXPECT_EQ(result->GetChildCount(), children) << "one function of each name";
    CMElement* second = result->FindOneChild(name);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(tree->Model()->IndexOf(second).isValid());

    // The energy ratio of two subsystems goes through the pair picker.
    Select(0, result);
    // Command 1023, the energy ratio, opens the pair picker.
    ASSERT_TRUE(frame->OnCommand(1023));
    ASSERT_NE(pickers->PairPicker(), nullptr);
    EXPECT_TRUE(pickers->PairPicker()->isVisible());

    // Each picker row runs its own operation on the result, the made functions named by the row's
    // string; the loss factors are extracted from model data, never from a result.
    struct Pick
    {
        int id;
        const char* name1;
        int type;
        uint32_t nameId;
    };
    // Each row runs one operation straight on the result with "Front Cabin-R" as the second
    // subsystem. The made function must be a child of the result, of the given type, and named
    // from the row's string when its id is non-zero.
    for (const Pick& p :
         {Pick{1003, "Front Cabin-R-", ElementType::DominantPath, IDS_DOMINANT_PATH_NAME},
          Pick{1013, "Roof-F", ElementType::Energy, 0}, Pick{1023, "Roof-F", ElementType::EnergyRatio, 0},
          Pick{1036, "Front Cabin-R-", ElementType::PowerContribution, IDS_POWER_CONTRIBUTION_NAME},
          Pick{1067, "Roof-F", ElementType::VibrationLevel, IDS_VIBRATION_LEVEL_NAME}}) {
        CMElement* made = CTreePickers::RunOperation(p.id, result, p.name1, "Front Cabin-R");
        ASSERT_NE(made, nullptr) << p.id;
        EXPECT_EQ(made->GetType(), p.type) << p.id;
        EXPECT_EQ(made->GetParent(), result) << p.id;
        if (p.nameId) {
            EXPECT_EQ(made->GetName(), FormatString(p.nameId, p.name1)) << p.id;
        }
    }
    // These operations refuse a result and return null.
    for (int id : {1138, 1139, 1142, 1146, 1147, 1149, 1046, 1148})
        EXPECT_EQ(CTreePickers::RunOperation(id, result, "Roof-F", "Front Cabin-R"), nullptr) << id;
}

TEST_F(FrameCommandsTest, APickOfASubsystemTheModelLacksShowsWhyInABox)
{
    // The picker operations report a subsystem missing from the loss-factor matrix to the feedback
    // the project window gives them: the main window's status bar, which shows the box it always
    // showed, once per pick.
    CModelProject* model = Container().GetModelProject();
    // A missing subsystem name is passed to five result operations and three HSEA-model
    // operations.
    CHSEAResultData* result = SolveModelsOwnResult();
    ASSERT_NE(result, nullptr);
    CMElement* hsea = model->GetHSEAModelData();
    const std::string missing = "Nowhere-F";
    struct Pick
    {
        int id;
        CMElement* element;
    };
    for (const Pick& p : {Pick{1003, result}, Pick{1013, result}, Pick{1023, result}, Pick{1036, result},
                          Pick{1067, result}, Pick{1146, hsea}, Pick{1147, hsea}, Pick{1149, hsea}}) {
        // Each pick gets its own prompts object, so each must show exactly one box: string 11611,
        // formatted with the missing name.
        CScriptedPrompts prompts;
        prompts.Answer(IDOK);
        EXPECT_EQ(CTreePickers::RunOperation(p.id, p.element, missing, "Front Cabin-R"), nullptr) << p.id;
        ASSERT_EQ(prompts.Count(), 1u) << p.id;
        EXPECT_EQ(prompts.Last().stringId, 11611u) << p.id;
        EXPECT_EQ(prompts.Last().text, FormatString(11611, missing.c_str())) << p.id;
    }
}

TEST_F(FrameCommandsTest, RecalculationWithNoDataSetInUseSaysSoAndCalculatesNothing)
{
    Select(1);
    CMElementList used;
    // Every used data set's use flag is cleared, so no data set is in use when the options are
    // confirmed.
    ASSERT_GT(Daq()->GetUsedDAQExperiments(used), 0);
    for (CMElement* set : used)
        static_cast<CDAQExperiment*>(set)->SetUseFlag(0);
    CScriptedDialogs dialogs;
    dialogs.PressOK();
    CScriptedPrompts prompts;
    prompts.Answer(IDOK);
    // The options dialog is confirmed. Exactly one box follows, `IDS_RECALC_NONE_USED`, naming the
    // DAQ project.
    ASSERT_TRUE(frame->OnCommand(C::ID_DAQ_CALC_OPTIONS_RECALC));
    ASSERT_EQ(prompts.Records().size(), 1u);
    EXPECT_EQ(prompts.Last().stringId, IDS_RECALC_NONE_USED);
    EXPECT_NE(prompts.Last().text.find(Daq()->GetName()), std::string::npos) << prompts.Last().text;
    // The use flags are set back afterwards.
    for (CMElement* set : used)
        static_cast<CDAQExperiment*>(set)->SetUseFlag(1);
}

// OK on the options with nothing changed and every data set up to date: the recalculation says
// that it recalculated nothing, and the project is as it was, so closing it asks nothing.
TEST_F(FrameCommandsTest, ARecalculationThatRecalculatesNothingLeavesTheProjectUnchanged)
{
    Select(1);
    ASSERT_FALSE(doc->IsModified());
    CScriptedDialogs dialogs;
    dialogs.PressOK();
    CScriptedPrompts prompts;
    // The recalculation question is answered No and every other box OK. The last box must be
    // `IDS_RECALC_NOTHING`, and the document stays unmodified.
    prompts.responder = [](const PromptRecord& asked) {
        PromptAnswer answer;
        answer.result = asked.stringId == IDS_RECALC_AFTER_OPTIONS ? IDNO : IDOK;
        return answer;
    };
    ASSERT_TRUE(frame->OnCommand(C::ID_DAQ_CALC_OPTIONS_RECALC));
    ASSERT_FALSE(prompts.Records().empty());
    EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_RECALC_NOTHING));
    EXPECT_FALSE(doc->IsModified());

    // Closing shows no further box and leaves the frame without a document. `doc` is set to null
    // since it would point at the closed document.
    const size_t asked = prompts.Records().size();
    ASSERT_TRUE(frame->OnCommand(ID_FILE_CLOSE));
    EXPECT_EQ(frame->GetDocument(), nullptr);
    EXPECT_EQ(prompts.Records().size(), asked) << "no question on closing";
    doc = nullptr;
}

// Remove Project on a data set's context menu removes the whole DAQ project: its question names
// the project, as Project > Delete Project does. Cancel keeps it, OK removes it.
TEST_F(FrameCommandsTest, RemoveProjectOnADataSetNamesTheProjectItRemoves)
{
    // The used data sets of the DAQ project. Their first one is the element selected for the
    // context menu.
    CMElementList sets;
    ASSERT_GT(Daq()->GetUsedDAQExperiments(sets), 0);
    const std::string name = Daq()->GetName();
    const int projects = Container().GetProjectCount();
    // Reselects the data set on each pass, builds the tree menu, finds the action whose data is
    // `ID_REMOVE_PROJECT_AT`, and requires it enabled before triggering it.
    const auto removeFromTheMenu = [&] {
        Select(1, sets[0]);
        std::unique_ptr<QMenu> menu(frame->CreateTreeContextMenu(frame.get()));
        ASSERT_NE(menu, nullptr);
        QAction* remove = nullptr;
        for (QAction* a : menu->actions())
            if (a->data().toInt() == C::ID_REMOVE_PROJECT_AT)
                remove = a;
        ASSERT_NE(remove, nullptr);
        ASSERT_TRUE(remove->isEnabled());
        remove->trigger();
    };
    // Cancel first, so the project is still there for the OK pass. Both passes show one question
    // naming the project.
    for (const int answer : {IDCANCEL, IDOK}) {
        CScriptedPrompts prompts;
        prompts.Answer(answer);
        removeFromTheMenu();
        ASSERT_EQ(prompts.Count(), 1u);
        EXPECT_EQ(prompts.Last().text, "Remove the project " + name + "?");
        EXPECT_EQ(Container().GetProjectCount(), answer == IDOK ? projects - 1 : projects);
    }
}

TEST_F(FrameCommandsTest, TargetLocalPointsTickedInTheOptionsReachTheDataSets)
{
    Select(1);
    CMElementList used;
    ASSERT_GT(Daq()->GetUsedDAQExperiments(used), 0);
    // A reference to the first used data set's live list, so later reads show what the options
    // sheet changed. Entry 1 is the response subsystem, holding one local point whose value is 1.
    const CSubsystemLPInfoList& list =
        static_cast<CDAQExperiment*>(used[0])->GetCalcOptions()->GetSubsystemLPInfoList();
    ASSERT_GE(list.GetSize(), 2);
    ASSERT_EQ(list[1].GetName(), sample::kResponse);
    ASSERT_EQ(list[1].GetSize(), 1);
    ASSERT_EQ(list[1].GetAt(0), 1);

    // The cabin microphone's local point unticked on the target page, then OK.
    CScriptedDialogs dialogs;
    bool shown = false;
    // The script looks through the sheet's pages for the target page and cancels if there is none.
    // It also cancels when the tree's first root is not the response subsystem with one child.
    // `shown` then stays false and the assertion below fails.
    dialogs.Then([&](CZuDialog& d) {
        auto* sheet = dynamic_cast<CZuPropertySheet*>(&d);
        CPPageTargetLP* page = nullptr;
        for (int i = 0; sheet && i < sheet->GetPageCount() && !page; ++i)
            page = dynamic_cast<CPPageTargetLP*>(sheet->GetPage(i));
        if (!page || !sheet->SetActivePage(page))
            return d.PressCancel();
        QTreeWidgetItem* root = page->Tree()->topLevelItem(0);
        if (!root || root->text(0).toStdString() != sample::kResponse || root->childCount() != 1)
            return d.PressCancel();
        // Unchecking the one local point is expected to store 0 in the list.
        root->child(0)->setCheckState(0, Qt::Unchecked);
        shown = true;
        EXPECT_TRUE(d.grab().save(dir.filePath("target-local-points.png")));
        if (qEnvironmentVariableIsSet("ORVEX_KEEP_GRABS"))
            d.grab().save(qEnvironmentVariable("ORVEX_KEEP_GRABS") + QStringLiteral("/target-local-points.png"));
        EXPECT_GE(page->Tree()->width(), 200);
        return d.PressOK();
    });
    CScriptedPrompts prompts;
    // After OK, the list entry reads 0 and the document is modified.
    ASSERT_TRUE(frame->OnCommand(C::ID_DAQ_CALC_OPTIONS_RECALC));
    ASSERT_TRUE(shown);
    EXPECT_EQ(list[1].GetAt(0), 0);
    EXPECT_TRUE(doc->IsModified());

    // Kept in the project file.
    std::string error;
    // The project is saved and reopened as a separate document. The reopened DAQ project at index
    // 1 must still hold 0 for that local point.
    const std::string file = dir.filePath("Targets.orv").toStdString();
    ASSERT_TRUE(doc->OnSaveDocument(file, &error)) << error;
    CTALVODoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(file, &error)) << error;
    auto* daq = DynamicDowncast<CDaqProject>(reopened.GetTALVOProject().GetProject(1));
    ASSERT_NE(daq, nullptr);
    CMElementList again;
    ASSERT_GT(daq->GetUsedDAQExperiments(again), 0);
    EXPECT_EQ(static_cast<CDAQExperiment*>(again[0])->GetCalcOptions()->GetSubsystemLPInfoList()[1].GetAt(0), 0);
    reopened.OnCloseDocument();
}

// The selection dialogs of the analysis project, driven through the dialog test hook, each also
// shown offscreen once and grabbed to an image.
#include "SampleProject.h"
#include "app/AnalysisProject.h"
#include "app/ModelProject.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "platform/elements/MElementList.h"
#include "platform/modeldb/3DModelDoc.h"
#include "platform/win/MessageTarget.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "support/WidgetShot.h"
#include "views/ui/DlgImportedFileList.h"
#include "views/ui/DlgSelectAnalysisProjectType.h"
#include "views/ui/DlgSelectDaqProject.h"
#include "views/ui/DlgSelectResult.h"
#include "views/ui/DlgSelectResultType.h"
#include "views/ui/DlgSelectSPLsSrc.h"
#include "calculation/ui/DlgSelectSubsystem.h"
#include "views/ui/DlgSelectSubsystemPair.h"
#include "views/ui/DlgSrcTrgDefinition.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// The sample project, made once: a model of 17 subsystems, a DAQ project and an analysis project.
CTALVODoc& Sample()
{
    // Built on the first call and cached in a function-local static, so every test in this process
    // shares one document and sees the changes earlier tests leave in it. The pointer is never
    // deleted.
    static CTALVODoc* doc = [] {
        // Any prompt raised while the sample is built is answered by this responder with a
        // default-constructed PromptAnswer, so the build needs no user input. The scripted prompts
        // live only until the lambda returns.
        CScriptedPrompts prompts;
        prompts.responder = [](const PromptRecord&) { return PromptAnswer{}; };
        auto* d = new CTALVODoc;
        // One folder per test process: ctest runs the tests of this program side by side.
        const fs::path file =
            fs::path(::testing::TempDir()) / "orvex_views_ui" / ("sample-" + std::to_string(::getpid())) / "sample.orv";
        std::string error;
        // EXPECT rather than ASSERT: a failed build is reported with its error text, but the
        // partly built document is still cached and returned, so later tests fail on their own
        // checks.
        EXPECT_TRUE(sample::Build(*d, fs::path(ORVEX_SOURCE_DIR) / "samples", file.string(), &error)) << error;
        return d;
    }();
    return *doc;
}

CModelProject* Model()
{
    return Sample().GetTALVOProject().GetModelProject();
}

// GrabAndCheckLayout returns one text per layout fault it finds, so an empty list passes. The name
// labels the grabbed image and the failure message, where the faults are joined with "; ".
void ExpectLayout(QWidget& w, const char* name)
{
    const QStringList faults = GrabAndCheckLayout(w, "orvex_views_ui", name);
    EXPECT_TRUE(faults.isEmpty()) << name << ": " << faults.join("; ").toStdString();
}
} // namespace

// First an empty candidate list, where the combo holds only the "(none)" entry and OK yields no
// selection; then the sample's DAQ projects, where OK picks the first one.
TEST(DlgSelectDaqProject, OffersTheCandidatesThenNone)
{
    CMElementList none;
    CDlgSelectDaqProject empty;
    empty.SetCandidates(&none);
    CScriptedDialogs dialogs;
    dialogs.PressOK();
    EXPECT_EQ(empty.DoModal(), IDOK);
    EXPECT_EQ(empty.Combo()->count(), 1);
    EXPECT_EQ(empty.Combo()->itemText(0), "(none)");
    EXPECT_EQ(empty.GetSelected(), nullptr);

    CMElementList daq;
    Sample().GetTALVOProject().GetDaqProjects(daq);
    ASSERT_GE(daq.GetSize(), 1);
    CDlgSelectDaqProject dlg;
    dlg.SetCandidates(&daq);
    // Chained: the OK answers the first DoModal below and the Cancel answers the second.
    dialogs.PressOK().PressCancel();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetSelected(), daq[0]);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Cancel leaves no selection, even though the previous OK on the same dialog had selected
    // daq[0].
    EXPECT_EQ(dlg.GetSelected(), nullptr);
    ExpectLayout(dlg, "DlgSelectDaqProject");
}

TEST(DlgSelectResultType, OkOnlyWithAnOfferedKindChosen)
{
    // The predicate decides which commands are offered. It rejects only 1003, and the checks below
    // expect that to leave kind button 2 disabled.
    CDlgSelectResultType dlg([](int command) { return command != 1003; }); // no dominant paths
    // Builds the widgets without showing the dialog, which the button lookups below need.
    dlg.EnsureInitialized();
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    EXPECT_FALSE(dlg.KindGroup()->button(2)->isEnabled());
    // Choosing a kind that is not offered must not enable OK.
    dlg.Choose(2);
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    EXPECT_EQ(dlg.PressOK(), 0); // nothing chosen: OK does nothing
    dlg.Choose(1);
    EXPECT_EQ(dlg.PressOK(), IDOK);
    EXPECT_EQ(dlg.GetSelection(), 1);

    // Choosing kind 0 and then cancelling must leave the selection at -1.
    CDlgSelectResultType cancelled;
    cancelled.EnsureInitialized();
    cancelled.Choose(0);
    EXPECT_EQ(cancelled.PressCancel(), IDCANCEL);
    EXPECT_EQ(cancelled.GetSelection(), -1);

    CDlgSelectAnalysisProjectType type;
    CScriptedDialogs dialogs;
    // The callback runs in place of the modal loop with the open dialog; its return value is what
    // DoModal returns, here IDOK after type button 1 is clicked.
    dialogs.Then([](CZuDialog& d) {
        static_cast<CDlgSelectAnalysisProjectType&>(d).TypeGroup()->button(1)->click();
        return d.PressOK();
    });
    EXPECT_EQ(type.DoModal(), IDOK);
    EXPECT_EQ(type.m_nType, 1);
    // dlg was never run modally, so its layout is checked from the initialized widgets alone.
    ExpectLayout(dlg, "DlgSelectResultType");
    ExpectLayout(type, "DlgSelectAnalysisProjectType");
}

TEST(DlgSelectResult, OnlyALikeAnalysisOffersOk)
{
    CMElementList analyses;
    Sample().GetTALVOProject().GetAnalysisProjects(analyses);
    ASSERT_GE(analyses.GetSize(), 1);
    auto* first = dynamic_cast<CAnalysisProject*>(analyses[0]);
    ASSERT_NE(first, nullptr);
    // A project given the first analysis's project type, RPM options and order list counts as
    // compatible. Each check below then changes exactly one of these.
    CAnalysisProject same("Same");
    same.SetProjectType(first->GetProjectType());
    same.SetRPMOptions(first->GetRPMOptions());
    same.SetOrderList(first->GetOrderList());
    EXPECT_TRUE(CDlgSelectResult::IsCompatible(first, &same));
    COrderList more = first->GetOrderList();
    // One extra order gives a different order count, which alone makes the projects incompatible.
    more.Add(17.5);
    same.SetOrderList(more);
    EXPECT_FALSE(CDlgSelectResult::IsCompatible(first, &same)); // another order count
    same.SetOrderList(first->GetOrderList());
    CRPMOptions rpm = first->GetRPMOptions();
    // Raising only the maximum RPM by 500 also breaks compatibility.
    rpm.SetRpmMax(rpm.GetRpmMax() + 500.0f);
    same.SetRPMOptions(rpm);
    EXPECT_FALSE(CDlgSelectResult::IsCompatible(first, &same));
    // The model project is not an analysis project, so it is never compatible.
    EXPECT_FALSE(CDlgSelectResult::IsCompatible(first, Model()));

    int answers = 0;
    // Counts the answers the dialog sends back; it must stay 0 because OK is refused.
    const auto answer = [&answers](CMElement*, CMElement*) { ++answers; };
    CDlgSelectResult* dlg = CDlgSelectResult::CreateInstance(first, first, nullptr, nullptr, answer);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(CDlgSelectResult::CreateInstance(first, first, nullptr, nullptr, answer), nullptr); // one at a time
    // With null for the project arguments nothing can be selected, so the label reads "Not
    // Available" and OK stays disabled.
    dlg->Refresh(); // no project tree: nothing selected
    EXPECT_EQ(dlg->ProjectLabel()->text(), "Not Available");
    EXPECT_FALSE(dlg->OkButton()->isEnabled());
    EXPECT_EQ(dlg->PressOK(), 0);
    EXPECT_EQ(answers, 0);
    ExpectLayout(*dlg, "DlgSelectResult");
    // Cancel clears the single instance, so a later CreateInstance can succeed again.
    // processEvents then drains pending events before the next test.
    dlg->PressCancel();
    EXPECT_EQ(CDlgSelectResult::GetInstance(), nullptr);
    QApplication::processEvents();
}

TEST(DlgSelectSPLsSrc, TicksSwitchBetweenHiddenAndShownAndShowAllKeepsMarks)
{
    CRecordingMessageTarget owner;
    CDlgSelectSPLsSrc* dlg = CDlgSelectSPLsSrc::CreateInstance(&owner);
    ASSERT_NE(dlg, nullptr);
    // Three names, each carrying a wave suffix; index 9 is out of range, and GetCheck returns 0
    // for it.
    CZuSubsystemTable table(std::vector<std::string>{"Roof-F", "Floor-F", "Front Cabin-R-"});
    dlg->SetSubsystemTable(&table);
    EXPECT_EQ(dlg->GetSubsystemCount(), 3);
    EXPECT_EQ(dlg->GetCheck(0), CDlgSelectSPLsSrc::kShown);
    EXPECT_EQ(dlg->GetCheck(9), 0);
    EXPECT_TRUE(dlg->ShowAllButton()->isChecked());

    dlg->SetCurSel(1);
    // Marks row 1, the row made current above.
    dlg->OnMark(true);
    EXPECT_EQ(dlg->GetCheck(1), CDlgSelectSPLsSrc::kMarked);
    // Switching Show All off hides every unmarked row but keeps the marks.
    dlg->OnShowAll(false);
    EXPECT_EQ(dlg->GetCheck(0), CDlgSelectSPLsSrc::kHidden);
    EXPECT_EQ(dlg->GetCheck(1), CDlgSelectSPLsSrc::kMarked); // marks stay
    // Ticks cycle a row from marked to hidden, and then from hidden to shown.
    dlg->ClickTick(1);                                       // a marked one goes to hidden
    EXPECT_EQ(dlg->GetCheck(1), CDlgSelectSPLsSrc::kHidden);
    dlg->ClickTick(1);
    EXPECT_EQ(dlg->GetCheck(1), CDlgSelectSPLsSrc::kShown);
    // A click on the list's check box goes through the same rule.
    dlg->List()->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(dlg->GetCheck(2), CDlgSelectSPLsSrc::kShown);
    dlg->OnClearSelection();

    const auto records = owner.Records();
    // The owner's messages are compared as (msg, wParam, lParam) tuples in the order they were
    // sent, so the number, order and content of the notifications from the steps above are all
    // checked.
    std::vector<std::tuple<uint32_t, uintptr_t, intptr_t>> got;
    for (const auto& r : records)
        got.emplace_back(r.msg, r.wParam, r.lParam);
    const std::vector<std::tuple<uint32_t, uintptr_t, intptr_t>> expected = {
        {1235, 1, 0}, {1234, 1, 2}, {1234, 0, 0}, {1234, 1, 0}, {1234, 1, 1}, {1234, 2, 1}, {1236, 0, 0}};
    EXPECT_EQ(got, expected);
    ExpectLayout(*dlg, "DlgSelectSPLsSrc");
    // The dialog survives the close and stays the single instance until DestroyInstance.
    dlg->close(); // only hides
    EXPECT_EQ(CDlgSelectSPLsSrc::GetInstance(), dlg);
    CDlgSelectSPLsSrc::DestroyInstance();
    QApplication::processEvents();
}

TEST(DlgSelectSubsystem, KindsOfTheModelAndWaveSuffixes)
{
    CModelProject* model = Model();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(SubsystemsOfKind(model, CDlgSelectSubsystem::kShells).GetCount(), 12);
    EXPECT_EQ(SubsystemsOfKind(model, CDlgSelectSubsystem::kCavities).GetCount(), 4);
    EXPECT_EQ(SubsystemsOfKind(model, CDlgSelectSubsystem::kAll).GetCount(), 17);
    // An unknown kind and a null model both give an empty list rather than failing.
    EXPECT_EQ(SubsystemsOfKind(model, 7).GetCount(), 0);
    EXPECT_EQ(SubsystemsOfKind(nullptr, CDlgSelectSubsystem::kAll).GetCount(), 0);

    struct Case
    {
        const char* pick;
        int wave;
        const char* result;
    };
    // Each case picks a base name and a wave button, and expects the name the dialog hands back.
    // For example "Roof" with wave 0 gives "Roof-E", and with wave 2 gives "Roof-F".
    const Case cases[] = {
        {"Roof", 0, "Roof-E"},
        {"Roof", 1, "Roof-S"},
        {"Roof", 2, "Roof-F"},
        {"Front Cabin-R", 2, "Front Cabin-R-"},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case, so no choice carries over between cases.
        CDlgSelectSubsystem dlg(model);
        dlg.SetSubsystemKind(CDlgSelectSubsystem::kAll);
        CScriptedDialogs dialogs;
        dialogs.Then([&c](CZuDialog& d) {
            auto& s = static_cast<CDlgSelectSubsystem&>(d);
            EXPECT_FALSE(s.OkButton()->isEnabled()); // nothing chosen yet
            s.Combo()->setCurrentText(QString::fromLatin1(c.pick));
            s.WaveGroup()->button(c.wave)->click();
            return s.PressOK();
        });
        // ASSERT: if the dialog did not close with OK, the test ends here instead of checking the
        // name.
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_strName, c.result);
    }

    // Names enter once, wave signs removed on request; a preset name is shown.
    CDlgSelectSubsystem plain(model);
    plain.SetSubsystemTable(CZuSubsystemTable(std::vector<std::string>{"Roof-F", "Roof-", "Floor-F"}), 1);
    plain.EnableWaveType(false);
    plain.m_strName = "Floor";
    plain.SetCaption("");
    plain.EnsureInitialized();
    EXPECT_EQ(plain.GetTable().Names(), (std::vector<std::string>{"Roof", "Floor"}));
    EXPECT_EQ(plain.Combo()->currentText(), "Floor");
    // With wave types disabled, no wave button is checked.
    EXPECT_EQ(plain.WaveGroup()->checkedId(), -1);
    EXPECT_EQ(plain.PressOK(), IDOK);
    EXPECT_EQ(plain.m_strName, "Floor"); // no wave types: no suffix
    ExpectLayout(plain, "DlgSelectSubsystem");
}

TEST(DlgSelectSubsystem, ModelessPickerStaysOpenAndShowsTheChoiceInModelWindows)
{
    // A model view over the first model data, used to see whether choosing in the picker selects
    // the subsystem in model windows.
    C3DModelDoc view(Model()->GetModelData(0));
    CRecordingMessageTarget owner;
    auto* picker = new CDlgSelectSubsystem(Model());
    picker->SetSubsystemKind(CDlgSelectSubsystem::kShells);
    // Modeless with an owner: each OK or Cancel sends the owner a message whose lParam is this id,
    // 77.
    picker->SetModeless(true, &owner, 77);
    picker->Create();
    EXPECT_EQ(picker->OkButton()->text(), "Add");
    EXPECT_EQ(picker->CancelButton()->text(), "Close");
    picker->Combo()->setCurrentText("Floor");
    // setCurrentText does not emit activated, because Qt emits it only on user interaction, so the
    // signal is emitted by hand to reach the picker's handler.
    emit picker->Combo()->activated(picker->Combo()->currentIndex());
    EXPECT_TRUE(view.IsSelected("Floor"));
    picker->PressOK();
    picker->Combo()->setCurrentText("Roof");
    picker->PressOK();
    // Two OKs later the picker is still open, as a modeless picker stays open after each Add.
    EXPECT_TRUE(picker->isVisible());
    picker->PressCancel();
    const auto records = owner.Records();
    // Three records: two OKs and the closing Cancel.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].msg, WM_ZU_SUBSYSTEM_PICKED);
    EXPECT_EQ(records[0].wParam, kPickerOK);
    EXPECT_EQ(records[0].lParam, 77);
    EXPECT_EQ(records[2].wParam, kPickerCancel);
    picker->DestroyWindow();
    QApplication::processEvents();
}

// Open beside its owner, the pair picker adds and closes; its image is taken in both languages, and
// the switch must not give its buttons the standard texts back.
TEST(DlgSelectSubsystemPair, ModelessPickerKeepsAddAndCloseAcrossALanguageSwitch)
{
    CRecordingMessageTarget owner;
    auto* picker = new CDlgSelectSubsystemPair(Model());
    picker->SetSubsystemKind(CDlgSelectSubsystem::kAll);
    picker->SetConnectionCheck(false);
    picker->SetModeless(true, &owner, 5);
    picker->Create();
    // The expected texts come from the string table, so the check holds in whichever language is
    // loaded.
    EXPECT_EQ(picker->OkButton()->text().toStdString(), LoadString(IDS_ADD));
    ExpectLayout(*picker, "DlgSelectSubsystemPair-Add");
    // Rechecked after the layout grab, which switches the language, to show that the switch keeps
    // Add and Close.
    EXPECT_EQ(picker->OkButton()->text().toStdString(), LoadString(IDS_ADD)) << "after the language switch";
    EXPECT_EQ(picker->CancelButton()->text().toStdString(), LoadString(IDS_CLOSE));
    picker->DestroyWindow();
    QApplication::processEvents();
}

TEST(DlgSelectSubsystemPair, SecondListFollowsTheFirst)
{
    CModelProject* model = Model();
    CDlgSelectSubsystemPair dlg(model);
    dlg.SetSubsystemKind(CDlgSelectSubsystem::kAll);
    dlg.SetConnectionCheck(false);
    dlg.EnableWaveType(false);
    dlg.EnsureInitialized();
    // The second list is disabled and OK refused until a first name is chosen.
    EXPECT_FALSE(dlg.SecondCombo()->isEnabled());
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    dlg.ChooseFirst("Roof");
    EXPECT_TRUE(dlg.SecondCombo()->isEnabled());
    // The second list offers all 17 subsystems except the first choice, giving 16.
    EXPECT_EQ(dlg.SecondCombo()->count(), 16); // everything but the first
    EXPECT_EQ(dlg.SecondCombo()->findText("Roof"), -1);
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    dlg.ChooseSecond("Front Cabin-R");
    EXPECT_EQ(dlg.PressOK(), IDOK);
    EXPECT_EQ(dlg.m_strName1, "Roof");
    EXPECT_EQ(dlg.m_strName2, "Front Cabin-R");

    CDlgSelectSubsystemPair preset(model);
    // Preset names narrow the first list to one entry. Unlike dlg above, wave types are not
    // disabled here, and OK hands back the names with an -F suffix.
    preset.m_strName1 = "Roof";
    preset.m_strName2 = "Floor";
    preset.EnsureInitialized();
    EXPECT_EQ(preset.FirstCombo()->count(), 1);
    EXPECT_EQ(preset.PressOK(), IDOK);
    EXPECT_EQ(preset.m_strName1, "Roof-F");
    EXPECT_EQ(preset.m_strName2, "Floor-F");
    ExpectLayout(dlg, "DlgSelectSubsystemPair");
}

TEST(DlgSrcTrgDefinition, SourcesAddedInARowThenCheckedOnOK)
{
    CTALVOProject& container = Sample().GetTALVOProject();
    // The sample is shared by all tests, so its target and sources are saved and cleared here and
    // restored at the end. An ASSERT that fails in between skips the restore.
    const std::string targetBefore = container.GetTargetSubsystem();
    const CZuSubsystemTable sourcesBefore = container.GetSourceSubsystems();
    container.SetTargetSubsystem("");
    container.SetSourceSubsystems(CZuSubsystemTable());

    CDlgSrcTrgDefinition* dlg = CDlgSrcTrgDefinition::CreateInstance(&container);
    ASSERT_NE(dlg, nullptr);
    // Only one instance at a time: a second CreateInstance returns null while the first is open.
    EXPECT_EQ(CDlgSrcTrgDefinition::CreateInstance(&container), nullptr);
    // The number of target candidates before any source is added; each picked source then leaves
    // the target list.
    const int all = dlg->TargetCombo()->count();
    // Opens the subsystem picker that the pick helper below drives.
    dlg->OnAdd();
    ASSERT_NE(dlg->Picker(), nullptr);
    auto pick = [dlg](const char* name) {
        dlg->Picker()->Combo()->setCurrentText(QString::fromLatin1(name));
        dlg->Picker()->PressOK();
    };
    pick("Roof");
    pick("Floor");
    EXPECT_EQ(dlg->SourceList()->count(), 2);
    EXPECT_EQ(dlg->TargetCombo()->count(), all - 2);
    // Picked names are also removed from the picker's offer.
    EXPECT_EQ(dlg->Picker()->Combo()->findText("Roof"), -1); // offered no more
    {
        // Already listed (it was typed, not picked from the offer).
        CScriptedPrompts prompts;
        // Pre-answers the prompt expected below with OK.
        prompts.Answer(IDOK);
        // An editable combo lets a name be typed even when the picker no longer offers it, so the
        // duplicate check itself is reached.
        dlg->Picker()->Combo()->setEditable(true);
        pick("Floor");
        ASSERT_EQ(prompts.Count(), 1u);
        EXPECT_EQ(prompts.Last().stringId, 7109u);
        EXPECT_NE(prompts.Last().text.find("Floor"), std::string::npos);
    }
    // Cancel closes the picker, and the dialog then drops its pointer to it.
    dlg->Picker()->PressCancel();
    EXPECT_EQ(dlg->Picker(), nullptr);
    {
        CScriptedPrompts prompts;
        prompts.Answer(IDOK);
        // With no target chosen, OK is refused with a prompt and returns 0.
        dlg->TargetCombo()->setCurrentIndex(-1);
        EXPECT_EQ(dlg->PressOK(), 0);
        EXPECT_EQ(prompts.Last().stringId, 6207u);
    }
    // The layout is checked before the final OK, because OK ends the instance.
    ExpectLayout(*dlg, "DlgSrcTrgDefinition");
    dlg->TargetCombo()->setCurrentText("Front Cabin-R");
    // OK writes the target and the sources into the project, keeping the sources in the order they
    // were picked.
    dlg->PressOK();
    EXPECT_EQ(CDlgSrcTrgDefinition::GetInstance(), nullptr);
    EXPECT_EQ(container.GetTargetSubsystem(), "Front Cabin-R");
    EXPECT_EQ(container.GetSourceSubsystems().Names(), (std::vector<std::string>{"Roof", "Floor"}));
    QApplication::processEvents();
    container.SetTargetSubsystem(targetBefore);
    container.SetSourceSubsystems(sourcesBefore);
}

TEST(DlgImportedFileList, ListsTheDocumentsEntries)
{
    CTALVODoc& doc = Sample();
    // This property is set on the shared sample and is not reset; column 1 of the first row shows
    // it.
    doc.GetFileProperties().SetString(CDlgImportedFileList::kImportedFileVersionId, "model 2.1");
    CDlgImportedFileList dlg(&doc);
    dlg.EnsureInitialized();
    ASSERT_GE(dlg.List()->topLevelItemCount(), 1);
    EXPECT_EQ(dlg.List()->topLevelItem(0)->text(1), "model 2.1");
    EXPECT_EQ(dlg.List()->headerItem()->text(1), "Imported File Version");
    ExpectLayout(dlg, "DlgImportedFileList");
}

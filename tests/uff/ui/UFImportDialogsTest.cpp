// The universal-file import through its dialogs (answered by the dialog test hook), the octave
// page of the import, the acquisition-source choice and the analysis project for external data.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <filesystem>

#include "../UFTestFiles.h"
#include "../../views/ui/GrabCheck.h"
#include "app/AnalysisProject.h"
#include "app/DAQExperiment.h"
#include "app/TALVODoc.h"
#include "app/TALVOExp.h"
#include "app/TALVOProject.h"
#include "calculation/ui/DlgSelectCalcSubsystem.h"
#include "experiments/SubsystemLPInfo.h"
#include "common/SubsystemManager.h"
#include "planning/SensorAssignment.h"
#include "planning/ui/DlgDAQPPSSList.h"
#include "platform/elements/ZuSubsystemTable.h"
#include "platform/base/Format.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/ui/UiTextTranslator.h"
#include "platform/ui/ZuDialog.h"
#include "platform/ui/ZuPropertySheet.h"
#include "platform/win/PromptService.h"
#include "platform/win/StatusBarFeedback.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WinTypes.h"
#include "uff/ExtUFDaqProject.h"
#include "uff/MkExtDaqProject.h"
#include "uff/UFNodeMap.h"
#include "uff/ui/DlgImportUFDaqData.h"
#include "uff/ui/DlgSelectDAQSystem.h"
#include "uff/ui/DlgUFDataCheck.h"
#include "uff/ui/MkExtAnaProject.h"
#include "uff/ui/PPageUfOctave.h"
#include "uff/ui/UFImportDialogs.h"

namespace fs = std::filesystem;

namespace {
// Every test here builds its model project from this sample file, found under the source folder
// named by ORVEX_SOURCE_DIR.
const std::string kModel = std::string(ORVEX_SOURCE_DIR) + "/samples/sample-model.dmd";

// Walks the model's subsystem table in order and returns the first name whose type at index 0 is
// below 5 when structure is true, or 5 and above when it is false. For types 7, 3, 9, true gives
// the second name and false the first. With no match it returns an empty string.
std::string PickSubsystem(CTALVOProject& container, bool structure)
{
    const CZuSubsystemTable& table = *container.GetModelSubsystemTable();
    for (int i = 0; i < table.GetCount(); ++i) {
        std::string n = table[i];
        // Matching the comparison against structure lets one loop serve both choices.
        if ((container.GetSubsystemType(n, 0) < 5) == structure)
            return table[i];
    }
    return std::string();
}
} // namespace

// Drives one whole import through its dialogs: two local points of one subsystem with five data
// sets each, the file dialog and the data check, where the second point is left out before OK.
TEST(UFImportDialogs, ImportThroughTheDialogs)
{
    // The process id keeps the folders of test runs in parallel processes apart.
    const fs::path dir = fs::temp_directory_path() / ("orvex_uf_dialogs_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    CTALVOProject container;
    ASSERT_NE(container.CreateModelProjectFromFile(0, kModel), nullptr);
    const std::string roof = PickSubsystem(container, true);
    container.SetTargetSubsystem(PickSubsystem(container, false));
    // The assignment gets a row per model subsystem, so FindRow below finds the picked one.
    container.GetSensorAssignment()->SetSubsystems(container.GetModelSubsystemTable());
    // The container takes the new project and returns it as its base type; the static_cast holds
    // because a CExtUFDaqProject was passed in.
    auto* uf = static_cast<CExtUFDaqProject*>(container.AddExtDaqProject(std::make_unique<CExtUFDaqProject>()));
    const int row = container.GetSensorAssignment()->FindRow(roof);
    std::string text;
    // Each point lp gets sensor S<lp>, node lp+1 in the node map and five data sets at 1000, 1100,
    // ..., 1400 rpm, ten sets in all, whose response node ties them to that point.
    for (int lp = 0; lp < 2; ++lp) {
        container.GetSensorAssignment()->AddItem(row, "S" + std::to_string(lp));
        uf->GetNodeMap().SetAt(CUFNode(lp + 1, roof, lp));
        for (int rpm = 1000; rpm <= 1400; rpm += 100) {
            UF58Fields ds;
            ds.funcType = 12;
            ds.respNode = lp + 1;
            ds.absInc = 100.0;
            ds.zValue = rpm;
            ds.numbers = {1, 0, 2, 0, 3, 0, 4, 0};
            text += Dataset58(ds);
        }
    }
    const fs::path file = dir / "dialogs.unv";
    WriteFile(file, text);

    CUFImportDialogs dialogs;
    // The dialogs object becomes the import's UI for this test only; it is cleared at the end
    // before it goes out of scope.
    SetUFImportUI(&dialogs);
    CScriptedPrompts prompts;
    // The file chooser is answered with the one universal file, and the following prompt with OK.
    prompts.ChooseFiles({file.string()}).Answer(IDOK);
    CScriptedDialogs scripted;
    // First dialog: OK stays disabled until a file is listed, and adding the same file twice still
    // lists it once.
    scripted.Then([&](CZuDialog& d) -> int {
        auto& dialog = dynamic_cast<CDlgImportUFDaqData&>(d);
        EXPECT_FALSE(dialog.OkButton()->isEnabled()); // no file yet
        dialog.OnAddFiles();
        dialog.OnAddFiles(); // the same file again: listed once
        EXPECT_EQ(dialog.FileList()->topLevelItemCount(), 1);
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        dialog.Choices()->button(1)->click();
        GrabAndCheck(dialog, "DlgImportUFDaqData", QSize(560, 380));
        return dialog.PressOK();
    });
    // Second dialog: the ten sets show as one entry whose column 1 reads 01-2, with the two local
    // points listed.
    scripted.Then([&](CZuDialog& d) -> int {
        auto& dialog = dynamic_cast<CDlgUFDataCheck&>(d);
        EXPECT_EQ(dialog.Sets()->topLevelItemCount(), 1);
        EXPECT_EQ(dialog.Sets()->topLevelItem(0)->text(1), "01-2");
        EXPECT_EQ(dialog.Points()->topLevelItemCount(), 2);
        // The second local point is left out.
        if (QTreeWidgetItem* second = dialog.Points()->topLevelItem(1))
            second->setCheckState(0, Qt::Unchecked);
        GrabAndCheck(dialog, "DlgUFDataCheck", QSize(640, 320));
        return dialog.PressOK();
    });
    CMkExtDaqProject builder(container, uf);
    CStatusBarFeedback statusBar; // the import command's
    // ImportUFData returns 1 once the dialogs are accepted and the data read; both scripted
    // dialogs must be used up.
    ASSERT_EQ(builder.ImportUFData(&statusBar), 1);
    EXPECT_EQ(scripted.Unexpected(), 0u);
    ASSERT_EQ(uf->GetChildCount(), 1);
    // The import adds one child under the project, and the data set is that child's first child.
    auto* set = ElementCast<CDAQExperiment>(uf->GetChild(0)->GetChild(0));
    ASSERT_NE(set, nullptr);
    // The first subsystem's point selection keeps a flag per local point: 1 for the first, 0 for
    // the unchecked second.
    const CSubsystemLPInfo& selection = set->GetCalcOptions()->GetSubsystemLPInfoList()[0];
    ASSERT_EQ(selection.GetSize(), 2);
    EXPECT_EQ(selection.GetAt(0), 1);
    EXPECT_EQ(selection.GetAt(1), 0);
    SetUFImportUI(nullptr);
    fs::remove_all(dir);
}

// A new import from universal files in another folder takes the node table beside them, and the
// table in the project's folder stays the one it was when it is not the project's own copy: a
// table that came with the universal files there, kept byte for byte. Where there is none, or
// only the project's own copy, the project's map is written there.
TEST(UFImportDialogs, TheImportKeepsTheTableThatCameWithTheProjectFoldersFiles)
{
    // Each of three starting states of the project folder gets its own round of the same import
    // from the other folder.
    const fs::path dir = fs::temp_directory_path() / ("orvex_uf_tables_" + std::to_string(::getpid()));
    // kFilesTable: a table that came with universal files in the project folder; kNone: no table
    // there; kOwnCopy: a table titled with the project's name, as the project writes its own.
    enum Before
    {
        kFilesTable,
        kNone,
        kOwnCopy
    };
    for (const Before before : {kFilesTable, kNone, kOwnCopy}) {
        SCOPED_TRACE(before);
        // Both folders start empty each round, so no table of an earlier round is seen.
        fs::remove_all(dir);
        fs::create_directories(dir / "project");
        fs::create_directories(dir / "other");
        CTALVOProject container;
        ASSERT_NE(container.CreateModelProjectFromFile(0, kModel), nullptr);
        container.SetDocumentPath((dir / "project" / "p.orv").string());
        const CZuSubsystemTable& subsystems = *container.GetModelSubsystemTable();
        std::vector<std::string> structures;
        // Subsystems are chosen by the same type test as PickSubsystem; two are needed so that the
        // two tables name different subsystems.
        for (int i = 0; i < subsystems.GetCount(); ++i)
            if (std::string name = subsystems[i]; container.GetSubsystemType(name, 0) < 5)
                structures.push_back(name);
        ASSERT_GE(structures.size(), 2u);
        const std::string& own = structures[0];   // the project folder's file measured this one
        const std::string& other = structures[1]; // the other folder's file this one
        container.SetTargetSubsystem(PickSubsystem(container, false));
        container.GetSensorAssignment()->SetSubsystems(container.GetModelSubsystemTable());
        // The sensors go to the subsystem that the other folder's table names.
        const int row = container.GetSensorAssignment()->FindRow(other);
        std::string text;
        for (int lp = 0; lp < 2; ++lp) {
            container.GetSensorAssignment()->AddItem(row, "S" + std::to_string(lp));
            for (int rpm = 1000; rpm <= 1400; rpm += 100) {
                UF58Fields ds;
                ds.funcType = 12;
                ds.respNode = lp + 1;
                ds.absInc = 100.0;
                ds.zValue = rpm;
                ds.numbers = {1, 0, 2, 0, 3, 0, 4, 0};
                text += Dataset58(ds);
            }
        }
        const fs::path file = dir / "other" / "run-other.unv";
        WriteFile(file, text);
        // Row other, 1, 2: node 1 at local point 0 and node 2 at point 1 of the other subsystem.
        WriteFile(dir / "other" / "UFNodeTable.txt", "#@Other run\n# UFNodeTable.txt\n#\n" + other + "\t1\t2\n");
        const fs::path table = dir / "project" / "UFNodeTable.txt";
        // This table names the own subsystem under a title that is not the project's, so the
        // import has to treat it as the files' table.
        const std::string filesTable = "#@Sample run-up\n# UFNodeTable.txt\n#\n" + own + "\t1\t2\n";
        if (before == kFilesTable)
            WriteFile(table, filesTable);
        auto* uf = static_cast<CExtUFDaqProject*>(container.AddExtDaqProject(std::make_unique<CExtUFDaqProject>()));
        ASSERT_NE(uf, nullptr);
        // The header matches what the project writes, title and full path, so the import must take
        // it for its own copy; node 5 on the own subsystem marks its content.
        if (before == kOwnCopy)
            WriteFile(table, "#@" + uf->GetName() + "\n# " + table.string() + "\n#\n" + own + "\t5\n");

        CUFImportDialogs dialogs;
        SetUFImportUI(&dialogs);
        CScriptedPrompts prompts;
        prompts.ChooseFiles({file.string()}).Answer(IDOK);
        CScriptedDialogs scripted;
        scripted.Then([&](CZuDialog& d) -> int {
            auto& dialog = dynamic_cast<CDlgImportUFDaqData&>(d);
            dialog.OnAddFiles();
            // Adding a file from the other folder fills the node table field with the table beside
            // that file.
            EXPECT_EQ(fs::path(dialog.NodeTableEdit()->text().toStdString()), dir / "other" / "UFNodeTable.txt");
            return dialog.PressOK();
        });
        // The data check is accepted as it opens.
        scripted.Then([](CZuDialog& d) { return d.PressOK(); });
        CMkExtDaqProject builder(container, uf);
        CStatusBarFeedback statusBar;
        EXPECT_EQ(builder.ImportUFData(&statusBar), 1);
        SetUFImportUI(nullptr);
        EXPECT_EQ(scripted.Unexpected(), 0u);
        const auto node = uf->GetNodeMap().Nodes().find(1);
        ASSERT_NE(node, uf->GetNodeMap().Nodes().end());
        // Node 1 naming the other subsystem shows that the other folder's table was read, not the
        // project folder's.
        EXPECT_EQ(node->second.m_strSSName, other);

        const std::string now = ReadFile(table);
        // The files' table stays byte for byte; in the two other states the project's map is
        // written there, with the project's header, the imported rows and no row of the own
        // subsystem.
        if (before == kFilesTable) {
            EXPECT_EQ(now, filesTable) << "the table of the files beside it stays";
        } else {
            EXPECT_EQ(now.rfind("#@" + uf->GetName() + "\n# " + table.string() + "\n", 0), 0u) << now;
            EXPECT_NE(now.find(other + "\t1\t2\n"), std::string::npos) << now;
            EXPECT_EQ(now.find(own + "\t"), std::string::npos) << now;
        }
        // The table beside the imported files keeps its row after the import.
        EXPECT_NE(ReadFile(dir / "other" / "UFNodeTable.txt").find(other + "\t1\t2"), std::string::npos);
    }
    fs::remove_all(dir);
}

TEST(UFImportDialogs, OctavePageBandValue)
{
    struct Case
    {
        double value;
        int choice;
        const char* text;
    };
    // A value one percent above 0.3321125 is shown as choice 0 with text 1.0; 0.34 is shown as
    // choice 1 with the value in six decimals.
    for (const Case c : {Case{0.3321125 * 1.01, 0, "1.0"}, Case{0.34, 1, "0.340000"}}) {
        double value = c.value;
        CPPageUfOctave page;
        page.SetBandValue(&value);
        EXPECT_EQ(page.GetValueChoice(), c.choice);
        EXPECT_EQ(page.GetValueText(), c.text);
    }
    COctaveManager model(OCTAVE_BAND_THIRD, 100.0, 1000.0);
    // The page edits the current manager, a copy built from the model manager.
    COctaveManagerEx current(model);
    double value = 0.5;
    int doubling = 1;
    int option = 1;
    CZuPropertySheet sheet("Options");
    auto* page = new CPPageUfOctave;
    page->SetOctaveManagers(&model, &current);
    page->SetReadOnly(false);
    page->SetValueChoiceAllowed(true);
    // The page is bound to the value, the doubling flag and the option, which hold the edits once
    // the sheet returns.
    page->SetBandValue(&value);
    page->SetCheckTarget(&doubling);
    page->SetOptionTarget(&option);
    sheet.AddPage(page);
    CScriptedPrompts prompts;
    prompts.Answer(IDOK);
    CScriptedDialogs scripted;
    // Runs while the sheet is modal: the page is initialized, then a zero value is refused, and
    // the accepted edits are made before OK.
    scripted.Then([&](CZuDialog&) {
        page->EnsureInitialized();
        EXPECT_TRUE(page->ValueEdit()->isEnabled());
        page->ValueEdit()->setText("0");
        // OnApply returns false for a value that is not positive and shows a prompt.
        EXPECT_FALSE(page->OnApply()); // refused: the value must be positive
        EXPECT_EQ(prompts.Last().stringId, 6266u);
        page->ValueEdit()->setText("0.25");
        page->DoublingBox()->setChecked(false);
        page->DataBandsButton()->click();
        GrabAndCheck(sheet, "PPageUfOctave", QSize(560, 520));
        return sheet.PressOK();
    });
    // After OK the bound variables hold 0.25 and no doubling, and the current manager has data
    // bands with no frequencies.
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(value, 0.25);
    EXPECT_EQ(doubling, 0);
    EXPECT_EQ(current.GetBandType(), CPPageUfOctave::kDataBands);
    EXPECT_EQ(current.GetFreqCount(), 0);
}

TEST(UFImportDialogs, SelectDAQSystemAndExternalAnalysisProject)
{
    CScriptedDialogs scripted;
    scripted.Then([](CZuDialog& d) {
        auto& dialog = dynamic_cast<CDlgSelectDAQSystem&>(d);
        // The system dialog returns the index of the clicked choice, so button 1 gives 1.
        dialog.Choices()->button(1)->click();
        GrabAndCheck(dialog, "DlgSelectDAQSystem", QSize(320, 160));
        return dialog.PressOK();
    });
    CUFImportDialogs dialogs;
    EXPECT_EQ(dialogs.SelectDAQSystem(), 1);

    CTALVODoc doc;
    ASSERT_NE(doc.GetTALVOProject().CreateModelProjectFromFile(0, kModel), nullptr);
    const int projects = doc.GetTALVOProject().GetProjectCount();
    CScriptedPrompts prompts;
    prompts.Answer(IDOK);
    scripted.PressOK();
    CMkExtAnaProject first(doc);
    // CreateProject returns 1, adds one project to the document and leaves the calculation
    // subsystem dialog open as its single instance.
    ASSERT_EQ(first.CreateProject(), 1);
    ASSERT_NE(first.GetProject(), nullptr);
    EXPECT_EQ(doc.GetTALVOProject().GetProjectCount(), projects + 1);
    ASSERT_NE(CDlgSelectCalcSubsystem::GetInstance(), nullptr);
    // The instance is destroyed so it does not carry over into the second half.
    CDlgSelectCalcSubsystem::DestroyInstance();
    // The second half: Cancel at the RPM set-up removes the project again.
    CZuSubsystemTable selection;
    selection.Add((*doc.GetTALVOProject().GetModelSubsystemTable())[0]);
    scripted.PressCancel();
    // The second builder works on the project the first one made; Configure returns 0 on Cancel
    // and the project count falls back.
    CMkExtAnaProject second(doc, first.GetProject());
    EXPECT_EQ(second.Configure(selection), 0);
    EXPECT_EQ(doc.GetTALVOProject().GetProjectCount(), projects);
}

TEST(UFImportDialogs, NamesFromDatasetsShowTheShortNamesToEdit)
{
    CZuSubsystemTable subsystems;
    subsystems.Add("Front Door Panel-R");
    subsystems.Add("Roof Panel");
    CZuSubsystemTable shortNames;
    std::vector<std::string> files;
    CUFImportSettings settings;
    settings.files = &files;
    settings.subsystems = &subsystems;
    settings.shortNames = &shortNames;
    // The dialog is built straight from the settings and initialized without a modal run, so its
    // check box can be clicked directly.
    CDlgImportUFDaqData dialog(settings);
    dialog.EnsureInitialized();
    CScriptedDialogs scripted;
    // The list shows both subsystems; the short name of the second is set to RP1.
    scripted.Then([](CZuDialog& d) {
        auto& list = dynamic_cast<CDlgDAQPPSSList&>(d);
        EXPECT_EQ(list.Grid()->rowCount(), 2);
        list.Grid()->item(1, 1)->setText("RP1");
        return list.PressOK();
    });
    auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("c3049"));
    ASSERT_NE(box, nullptr);
    // Only the click that checks the box opens the list; Pending at 0 shows the one scripted list
    // was used, and Unexpected at 0 shows nothing else opened.
    box->click(); // checked: the list opens
    box->click(); // unchecked: nothing opens
    EXPECT_EQ(scripted.Pending(), 0u);
    EXPECT_EQ(scripted.Unexpected(), 0u);
    // The import matches point names against the edited short names.
    EXPECT_EQ(CSubsystemManager(&subsystems, &shortNames).FindByShortName("rp1"), "Roof Panel");
}

// Node Table... reads the table the user chooses into the import's node map and shows its path; a
// table that names no node is refused with its reason; Cancel leaves the project's map as it was.
TEST(UFImportDialogs, NodeTableIsChosenInTheDialog)
{
    const fs::path dir = fs::temp_directory_path() / ("orvex_uf_nodetable_" + std::to_string(::getpid()));
    fs::create_directories(dir / "tables");
    CUFNodeMap written;
    written.SetAt(CUFNode(7, "Roof", 0));
    written.SetAt(CUFNode(8, "Roof", 1));
    const fs::path good = dir / "tables" / "roof.txt";
    // A valid table titled roof: nodes 7 and 8 at local points 0 and 1 of Roof.
    written.WriteTextFile(good.string(), "roof");
    const fs::path empty = dir / "tables" / "empty.txt";
    // A header with no row, so the file names no node.
    WriteFile(empty, "#@none\n# x\n#\n");
    std::vector<std::string> files = {(dir / "run.unv").string()};
    CUFNodeMap project;
    project.SetAt(CUFNode(1, "Floor", 0));
    // A copy of the project's map to compare against after Cancel.
    const CUFNodeMap original = project;
    CUFImportSettings settings;
    settings.files = &files;
    settings.nodeMap = &project;

    CUFImportDialogs dialogs;
    // One round ends with Cancel and one with OK; the map takes the chosen table only in the OK
    // round.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        CScriptedPrompts prompts;
        // In order: the empty table is chosen, its refusal confirmed with OK, then the valid table
        // chosen.
        prompts.ChooseFile(empty.string()).Answer(IDOK).ChooseFile(good.string());
        CScriptedDialogs scripted;
        scripted.Then([&](CZuDialog& d) {
            auto& dialog = dynamic_cast<CDlgImportUFDaqData&>(d);
            // The project's own table, so nothing is looked for beside the file.
            EXPECT_TRUE(dialog.NodeTableEdit()->text().isEmpty());
            // With no table given, the field shows only a placeholder for the project's own table.
            EXPECT_EQ(dialog.NodeTableEdit()->placeholderText(), "The project's node table");
            auto* open = dialog.findChild<QPushButton*>(QStringLiteral("c3140"));
            open->click();
            // The empty table is refused with a prompt that names its file, and the field stays
            // empty.
            EXPECT_EQ(prompts.Last().stringId, IDS_UF_NODE_TABLE_UNREADABLE);
            EXPECT_NE(prompts.Last().text.find("empty.txt"), std::string::npos) << prompts.Last().text;
            EXPECT_TRUE(dialog.NodeTableEdit()->text().isEmpty());
            open->click();
            EXPECT_EQ(fs::path(dialog.NodeTableEdit()->text().toStdString()), good);
            // The file chooser opens in the folder of the universal file, not in the tables
            // folder.
            EXPECT_EQ(prompts.Records().front().file.initialFolder, dir.string());
            return ok ? dialog.PressOK() : dialog.PressCancel();
        });
        EXPECT_EQ(dialogs.RunImportDialog(settings), ok);
        // OK leaves the project's map equal to the chosen table; Cancel leaves it as it was.
        EXPECT_EQ(project.Nodes(), (ok ? written : original).Nodes());
        EXPECT_EQ(prompts.Unexpected(), 0u);
    }
    // After the last, accepted round the settings hold the chosen table's path.
    EXPECT_EQ(fs::path(settings.nodeTable), good);
    fs::remove_all(dir);
}

// In Japanese the group of the import's reading settings is titled as settings for reading, not
// as a reading under way.
TEST(UFImportDialogs, TheReadingSettingsAreTitledAsSettingsInJapanese)
{
    // The translator is installed before the language loads, so the dialog's group titles come out
    // in Japanese.
    CUiTextTranslator::Install(); // the program's translator of window texts
    ASSERT_TRUE(LoadLanguageStrings(LANG_JAPANESE));
    std::vector<std::string> files;
    CUFNodeMap map;
    CUFImportSettings settings;
    settings.files = &files;
    settings.nodeMap = &map;
    QStringList titles;
    CScriptedDialogs scripted;
    scripted.Then([&](CZuDialog& d) {
        // The dialog is shown and pending events run before the group titles are read.
        d.show();
        QApplication::processEvents();
        for (const QGroupBox* box : d.findChildren<QGroupBox*>())
            titles << box->title();
        return d.PressCancel();
    });
    CUFImportDialogs dialogs;
    dialogs.RunImportDialog(settings);
    // English is loaded back before the checks, so a failed expectation does not leave later tests
    // reading in Japanese.
    ASSERT_TRUE(LoadLanguageStrings(LANG_ENGLISH));
    // The settings title must be among the group titles and the title of a reading under way must
    // not.
    EXPECT_TRUE(titles.contains(QStringLiteral("\u8aad\u307f\u8fbc\u307f\u8a2d\u5b9a")))
        << titles.join(", ").toStdString();
    EXPECT_FALSE(titles.contains(QStringLiteral("\u8aad\u307f\u8fbc\u307f\u4e2d")));
}

// Node Table... refuses a file that is no node table with the reason, in the user's language:
// binary data (whose bytes would otherwise read as nodes), a node at a local point beyond the
// last a subsystem can have (whose data sets would take gigabytes) and a table that names no node.
// The map stays as it was.
TEST(UFImportDialogs, NodeTableThatIsNoTableIsRefusedWithTheReason)
{
    const fs::path dir = fs::temp_directory_path() / ("orvex_uf_notable_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case
    {
        const char* name;
        std::string bytes;
        uint32_t language;
        std::string reason;
    };
    static const char kBinary[] = "\x7f"
                                  "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0Roof\t12\t\t7\n\xff\xfe\0\x10";
    // Each case gives the file bytes, the language to load and a piece of the reason that the
    // refusal prompt must contain.
    const Case cases[] = {
        {"binary data", std::string(kBinary, sizeof kBinary - 1), LANG_ENGLISH,
         "line 1 is not text (it holds a NUL or another control byte), so the file is no node table"},
        {"binary data, in Japanese", std::string(kBinary, sizeof kBinary - 1), LANG_JAPANESE,
         "1 行目がテキストではありません"},
        {"a node far beyond the last point", "#@t\n# p\n#\nRoof" + std::string(100001, '\t') + "7\n", LANG_ENGLISH,
         Format("node 7 on line 4 is at local point 100001, and a subsystem has at most %d local points",
                CUFNodeMap::kMaxLocalPoints)},
        {"no node", "#@t\n# p\n#\n", LANG_ENGLISH, "cannot be used: the file names no node."},
        {"no node, in Japanese", "#@t\n# p\n#\n", LANG_JAPANESE, "は使えません: ファイルに節点がありません。"},
    };
    std::vector<std::string> files = {(dir / "run.unv").string()};
    CUFNodeMap project;
    project.SetAt(CUFNode(1, "Floor", 0));
    const CUFNodeMap original = project;
    CUFImportSettings settings;
    settings.files = &files;
    settings.nodeMap = &project;
    CUFImportDialogs dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading the case's language first puts the reason in that language.
        ASSERT_TRUE(LoadLanguageStrings(c.language));
        const fs::path table = dir / "UFNodeTable.txt";
        WriteFile(table, c.bytes);
        CScriptedPrompts prompts;
        prompts.ChooseFile(table.string()).Answer(IDOK);
        CScriptedDialogs scripted;
        scripted.Then([&](CZuDialog& d) {
            auto& dialog = dynamic_cast<CDlgImportUFDaqData&>(d);
            // Clicking Node Table... reads the chosen file; it is refused with its reason and the
            // field stays empty.
            dialog.findChild<QPushButton*>(QStringLiteral("c3140"))->click();
            EXPECT_EQ(prompts.Last().stringId, IDS_UF_NODE_TABLE_UNREADABLE);
            EXPECT_NE(prompts.Last().text.find(c.reason), std::string::npos) << prompts.Last().text;
            EXPECT_TRUE(dialog.NodeTableEdit()->text().isEmpty());
            return dialog.PressOK();
        });
        // The dialog is still accepted with OK, yet the project's map is unchanged, as the refused
        // table was never taken in.
        EXPECT_TRUE(dialogs.RunImportDialog(settings));
        EXPECT_EQ(project.Nodes(), original.Nodes());
        EXPECT_EQ(prompts.Unexpected(), 0u);
    }
    // English is loaded again, as every other test of the universal files expects.
    ASSERT_TRUE(LoadLanguageStrings(LANG_ENGLISH));
    fs::remove_all(dir);
}

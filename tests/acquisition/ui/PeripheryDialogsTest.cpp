// The acquisition's smaller windows: the data-view RPM setting, the DAQ option pages, the
// measurement pictures and the subsystem-sensor table with its bundle choice.
#include <gtest/gtest.h>

#include "../MeasuredFixture.h"
#include "acquisition/DAQ.h"
#include "acquisition/MultiQMXInterface.h"
#include "acquisition/ui/DlgCheckExpPics.h"
#include "acquisition/ui/DlgDaqDbCheck.h"
#include "acquisition/ui/DlgDaqPicture.h"
#include "acquisition/ui/DlgDataViewRpmSetting.h"
#include "acquisition/ui/DlgSelectBundle.h"
#include "acquisition/ui/DlgSubsystemSensorTable.h"
#include "acquisition/ui/PSheetDAQOptions.h"
#include "app/TALVOApp.h"
#include "experiments/DAQConfig.h"
#include "experiments/ExpOptions.h"
#include "experiments/SensorBundle.h"
#include "experiments/SensorGroup.h"
#include "experiments/SensorProject.h"
#include "models/HSEARegOptions.h"
#include "platform/automation/PLOVAWrapper.h"
#include "platform/elements/ZuSubsystemTable.h"
#include "platform/qmx/QmxSimLayout.h"
#include "platform/ui/FlexGridEx.h"
#include "platform/ui/ZuDialog.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringTable.h"
#include "platform/win/ZuRegOptions.h"
#include "spectral/RPMOptions.h"
#include "support/PrivateSessionBus.h"
#include "support/WidgetShot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtDBus/QDBusConnection>
#include <QTableWidget>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test starts with LoadLanguageStrings(9); a failed load stops the test before any window is
// built.
class PeripheryDialogs : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(LoadLanguageStrings(9)); }
    // Grabs the widget into the AcquisitionPeriphery folder and fails with every layout fault
    // found, joined by semicolons.
    static void ExpectShot(QWidget& w, const char* name)
    {
        const QStringList faults = GrabAndCheckLayout(w, ShotFolder("AcquisitionPeriphery"), QString::fromLatin1(name));
        EXPECT_TRUE(faults.isEmpty()) << name << ": " << faults.join("; ").toStdString();
    }
};

// A folder of the test's own, removed afterwards.
struct CTempFolder
{
    // The process id and test name keep concurrent test processes and tests apart; a folder left
    // by an earlier run is removed before it is made again.
    CTempFolder()
    {
        path = fs::temp_directory_path() / ("orvex_periphery_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    // Removes the folder and everything in it when the test ends.
    ~CTempFolder() { fs::remove_all(path); }
    fs::path path;
};

} // namespace

TEST_F(PeripheryDialogs, RpmSettingWritesOnlyAnOrderedRangeWithAPositiveStep)
{
    CRPMOptions options;
    // In mode 1 the step edit shows the list step, 25; min and max show 1000 and 6000.
    options.SetMode(1);
    options.SetListStep(25.0f);
    {
        CDlgDataViewRpmSetting dialog(&options);
        dialog.EnsureInitialized();
        EXPECT_EQ(dialog.Edit(CDlgDataViewRpmSetting::IDC_STEP)->text(), "25") << "the list step is shown";
        EXPECT_EQ(dialog.Edit(CDlgDataViewRpmSetting::IDC_MIN)->text(), "1000");
        EXPECT_EQ(dialog.Edit(CDlgDataViewRpmSetting::IDC_MAX)->text(), "6000");
        ExpectShot(dialog, "DlgDataViewRpmSetting");

        struct Case
        {
            const char* min;
            const char* max;
            const char* step;
            uint32_t message;
        };
        // Steps of 0 and -50 are refused with message 7190, a minimum above the maximum with 7195;
        // each PressOK returns 0 and the dialog stays open.
        const Case refused[] = {
            {"1000", "6000", "0", 7190}, {"1000", "6000", "-50", 7190}, {"3000", "2000", "50", 7195}};
        for (const Case& k : refused) {
            // A fresh prompt script per case makes Last the message of that case only.
            CScriptedPrompts prompts;
            prompts.Answer(IDOK);
            dialog.Edit(CDlgDataViewRpmSetting::IDC_MIN)->setText(k.min);
            dialog.Edit(CDlgDataViewRpmSetting::IDC_MAX)->setText(k.max);
            dialog.Edit(CDlgDataViewRpmSetting::IDC_STEP)->setText(k.step);
            EXPECT_EQ(dialog.PressOK(), 0) << k.min << " " << k.max << " " << k.step;
            EXPECT_EQ(prompts.Last().stringId, k.message);
        }
        EXPECT_EQ(options.GetRpmMin(), 1000.0f) << "nothing written while refused";
        // A minimum equal to the maximum is accepted, so only a minimum above the maximum is
        // refused.
        dialog.Edit(CDlgDataViewRpmSetting::IDC_MIN)->setText("2000");
        dialog.Edit(CDlgDataViewRpmSetting::IDC_MAX)->setText("2000");
        dialog.Edit(CDlgDataViewRpmSetting::IDC_STEP)->setText("100");
        EXPECT_EQ(dialog.PressOK(), IDOK);
    }
    // Read after the dialog is destroyed: the range is 2000 to 2000 and the list step is still 25,
    // while the entered 100 went to the range step, seen once mode 0 is set.
    EXPECT_EQ(options.GetRpmMin(), 2000.0f);
    EXPECT_EQ(options.GetRpmMax(), 2000.0f);
    EXPECT_EQ(options.GetListStep(), 25.0f) << "the range step is written, in list mode too";
    options.SetMode(0);
    EXPECT_EQ(options.GetRpmStep(), 100.0f);

    // After Cancel the option keeps 2000, though the edit held 10.
    CDlgDataViewRpmSetting cancelled(&options);
    cancelled.EnsureInitialized();
    cancelled.Edit(CDlgDataViewRpmSetting::IDC_MIN)->setText("10");
    EXPECT_EQ(cancelled.PressCancel(), IDCANCEL);
    EXPECT_EQ(options.GetRpmMin(), 2000.0f);
}

TEST_F(PeripheryDialogs, DaqOptionPagesOrderTheAxesAndKeepTheGraphDefaults)
{
    // In these four cases a first argument of 0 gives 0x10 and a nonzero one 0x20, while a second
    // argument of 0 gives 0x100 and a nonzero one 0x200, the two added: (2, 3) gives 0x220.
    EXPECT_EQ(CPSheetDAQOptions::BandAveMask(0, 0), 0x110);
    EXPECT_EQ(CPSheetDAQOptions::BandAveMask(1, 0), 0x120);
    EXPECT_EQ(CPSheetDAQOptions::BandAveMask(0, 1), 0x210);
    EXPECT_EQ(CPSheetDAQOptions::BandAveMask(2, 3), 0x220);

    CMeasuredFixture f;
    auto exp = f.MakeMeasurement(f.AddDataSet("Run 1", 2), 2, 64);
    CExpOptions options;
    // Option axes are numbered one above the page's rows: axis 2 here is row 1 on the page, which
    // is why row 0 starts automatic and row 1 editable.
    options.SetAxisMode(2, 1);
    options.SetAxisRange(2, 1.0, 2.0);
    options.SetAxisMode(3, 1);
    CPSheetDAQOptions sheet("DAQ Options", exp.get(), &options, 2);
    // The sheet holds four pages, the calculation and band average pages first, then the two graph
    // pages with templates 4045 and 4046.
    ASSERT_EQ(sheet.GetPageCount(), 4);
    EXPECT_EQ(sheet.GetPage(0)->TemplateId(), CPPageCalcOptions::kTemplateId);
    EXPECT_EQ(sheet.GetPage(1)->TemplateId(), CPPageBandAve::kTemplateId);
    EXPECT_EQ(sheet.GetPage(2)->TemplateId(), 4045);
    EXPECT_EQ(sheet.GetPage(3)->TemplateId(), 4046);

    CScriptedDialogs dialogs;
    // The handler runs while the sheet is modal; PressOK's result becomes the result of DoModal.
    dialogs.Then([&](CZuDialog&) {
        CPPageDaqGraph1& g1 = sheet.m_page1;
        EXPECT_FALSE(g1.UpperEdit(0)->isEnabled()) << "axis 1 is automatic";
        EXPECT_TRUE(g1.LowerEdit(1)->isEnabled());
        // Mode 1 enables the range edits of that row and mode 0 disables them again.
        g1.ModeRadio(0, 1)->click();
        EXPECT_TRUE(g1.UpperEdit(0)->isEnabled());
        g1.ModeRadio(0, 0)->click();
        EXPECT_FALSE(g1.LowerEdit(0)->isEnabled());
        // Row 1 gets an upper value below its lower one, row 2 equal values; only row 1 is
        // expected to be swapped.
        g1.UpperEdit(1)->setText("10");
        g1.LowerEdit(1)->setText("20");
        g1.UpperEdit(2)->setText("5");
        g1.LowerEdit(2)->setText("5");
        ExpectShot(sheet, "PSheetDAQOptions_Graph1");
        // Leaving page 1 for page 3 is what reorders the values.
        EXPECT_TRUE(sheet.SetActivePage(3));
        EXPECT_EQ(g1.UpperEdit(1)->text(), "20") << "leaving the page puts upper above lower";
        EXPECT_EQ(g1.LowerEdit(1)->text(), "10");
        EXPECT_EQ(g1.UpperEdit(2)->text(), "5");
        sheet.m_page2.ColorRadio(1)->click();
        sheet.m_page2.BandRadio(1)->click();
        ExpectShot(sheet, "PSheetDAQOptions_Graph2");
        return sheet.PressOK();
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    // Both pages report the same options object as the place they saved to.
    EXPECT_EQ(sheet.m_page1.SaveToExpOptions(), &options);
    EXPECT_EQ(sheet.m_page2.SaveToExpOptions(), &options);
    // Row 1's swapped values land on axis 2: upper 20, lower 10; row 2's 5 lands on axis 3.
    EXPECT_EQ(options.GetAxisMode(1), 0);
    EXPECT_EQ(options.GetAxisMode(2), 1);
    EXPECT_EQ(options.GetAxisUpper(2), 20.0);
    EXPECT_EQ(options.GetAxisLower(2), 10.0);
    EXPECT_EQ(options.GetAxisLower(3), 5.0);
    EXPECT_EQ(options.GetGraphColor(), 1);
    EXPECT_EQ(options.GetGraphBandType(), 1);

    // Keep as default: both values are written and read back by the next window's options.
    CHSEARegOptions::SaveDaqGraphBandType(0);
    CHSEARegOptions::SaveDaqGraphColor(0);
    CPPageDaqGraph2& g2 = sheet.m_page2;
    // A successful keep disables the button, and a new CExpOptions takes the stored colour.
    g2.OnKeepDefault();
    EXPECT_FALSE(g2.KeepDefaultButton()->isEnabled());
    EXPECT_EQ(CHSEARegOptions::GetDaqGraphBandType(), 1u);
    EXPECT_EQ(CHSEARegOptions::GetDaqGraphColor(), 1u);
    EXPECT_EQ(CExpOptions().GetGraphColor(), 1);

    // A settings store that cannot be written: message 6074 and the button stays for another try.
    const std::string folder = CZuRegOptions::GetSettingsFolder();
    // /dev/null is not a directory, so no settings folder can be made under it and the write
    // fails.
    CZuRegOptions::SetSettingsFolder("/dev/null/orvex");
    // Enabled again so the check below shows that the failure leaves it enabled.
    g2.KeepDefaultButton()->setEnabled(true);
    CScriptedPrompts prompts;
    prompts.responder = [](const PromptRecord&) { return std::optional<PromptAnswer>(PromptAnswer{IDOK, {}, 0}); };
    g2.OnKeepDefault();
    // The folder is restored before the assertions, so a failed assertion does not leave later
    // tests writing to the broken path.
    CZuRegOptions::SetSettingsFolder(folder);
    ASSERT_GE(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().stringId, 6074u);
    EXPECT_TRUE(g2.KeepDefaultButton()->isEnabled());
}

TEST_F(PeripheryDialogs, PictureDialogListsAddsDeletesAndSurvivesBadFiles)
{
    // The size keeps the aspect ratio and fits 400×300: 1000×100 is limited by width, 0.4, giving
    // 400×40; 100×1000 by height, 0.3, giving 30×300; a zero width gives an empty size.
    EXPECT_EQ(CDlgDaqPicture::FitToArea(800, 600, 400, 300), QSize(400, 300));
    EXPECT_EQ(CDlgDaqPicture::FitToArea(1000, 100, 400, 300), QSize(400, 40));
    EXPECT_EQ(CDlgDaqPicture::FitToArea(100, 1000, 400, 300), QSize(30, 300));
    EXPECT_TRUE(CDlgDaqPicture::FitToArea(0, 10, 400, 300).isEmpty());

    CTempFolder work;
    const fs::path pictures = work.path / "Pictures";
    fs::create_directories(pictures);
    // The 64×32 bitmap is expected to preview at 400×200, scaled by 6.25.
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(QString::fromStdString((pictures / "Fr~1.bmp").string())));
    // Fr~3.jpg holds no picture data, and FrL~2.jpg has the prefix FrL, so only the two Fr~ files
    // are listed.
    std::ofstream(pictures / "Fr~3.jpg") << "not a picture";
    std::ofstream(pictures / "FrL~2.jpg") << "another item";
    const fs::path source = work.path / "new.bmp";
    ASSERT_TRUE(image.save(QString::fromStdString(source.string())));

    std::vector<std::string> opened;
    // The opener is replaced so OnOpen only records the path; it is reset to empty at the end of
    // the test.
    CDlgDaqPicture::SetOpener([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    CDlgDaqPicture dialog("Fr", work.path.string());
    dialog.EnsureInitialized();
    EXPECT_EQ(dialog.windowTitle(), "Pictures - [Fr]");
    ASSERT_EQ(dialog.List()->count(), 2);
    // The list order is not assumed; the row of the real bitmap is found from Names.
    const int good = dialog.Names()[0] == "Fr~1.bmp" ? 0 : 1;
    dialog.List()->setCurrentRow(good);
    ASSERT_FALSE(dialog.Preview()->pixmap().isNull());
    EXPECT_EQ(dialog.Preview()->pixmap().size(), QSize(400, 200));
    dialog.List()->setCurrentRow(1 - good);
    EXPECT_TRUE(dialog.Preview()->pixmap().isNull()) << "a broken file shows no picture";
    ExpectShot(dialog, "DlgDaqPicture");

    CScriptedPrompts prompts;
    // Of the two chosen files only the one that exists is added, under Fr~2.bmp, the lowest number
    // not taken by Fr~1 and Fr~3.
    prompts.ChooseFiles({source.string(), (work.path / "missing.bmp").string()});
    dialog.OnAdd();
    EXPECT_EQ(prompts.Last().file.filter, CDlgDaqPicture::kFilter);
    EXPECT_EQ(dialog.List()->count(), 3);
    EXPECT_TRUE(fs::exists(pictures / "Fr~2.bmp"));

    // Open passes the path of the selected file, whose name matches the selected entry in Names.
    dialog.List()->setCurrentRow(good);
    dialog.OnOpen();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0]).filename(), dialog.Names()[static_cast<size_t>(good)]);

    // Answering the question 6048 with No keeps the file; Yes removes Fr~1.bmp and its row.
    prompts.Answer(IDNO);
    dialog.OnDelete();
    EXPECT_EQ(prompts.Last().stringId, 6048u);
    EXPECT_EQ(dialog.List()->count(), 3);
    prompts.Answer(IDYES);
    dialog.OnDelete();
    EXPECT_EQ(dialog.List()->count(), 2);
    EXPECT_FALSE(fs::exists(pictures / "Fr~1.bmp"));
    // With no row selected, Delete and Open ask nothing and do nothing.
    dialog.List()->setCurrentRow(-1);
    const size_t shown = prompts.Count();
    dialog.OnDelete();
    dialog.OnOpen();
    EXPECT_EQ(prompts.Count(), shown) << "nothing selected: nothing asked";
    // The FrL~ file was never listed, so no step touched it.
    EXPECT_TRUE(fs::exists(pictures / "FrL~2.jpg"));

    // A name that would leave the picture folder: said so, nothing listed or added.
    CDlgDaqPicture bad("../Fr", work.path.string());
    // The OK is queued before EnsureInitialized because message 7196 is shown while the dialog
    // initialises; Add stays disabled.
    prompts.Answer(IDOK);
    bad.EnsureInitialized();
    EXPECT_EQ(prompts.Last().stringId, 7196u);
    EXPECT_EQ(bad.List()->count(), 0);
    EXPECT_FALSE(bad.Button(CDlgDaqPicture::IDC_ADD)->isEnabled());
    CDlgDaqPicture::SetOpener({});
}

TEST_F(PeripheryDialogs, PictureCheckListsSubsystemsWithoutPicturesAndClosesWhenAllHaveOne)
{
    CTempFolder work;
    // Only Fr has a picture, so the check lists Rr alone.
    fs::create_directories(work.path / "Pictures");
    std::ofstream(work.path / "Pictures" / "Fr~1.jpg") << "x";
    const fs::path source = work.path / "rear.jpg";
    std::ofstream(source) << "y";
    CZuSubsystemTable table;
    table.Add("Fr");
    table.Add("Rr");

    CScriptedPrompts prompts;
    CScriptedDialogs dialogs;
    // The first handler serves the check itself; OnPicture opens the picture dialog for Rr, served
    // by the second handler, which adds rear.jpg as Rr~1.jpg.
    dialogs.Then([&](CZuDialog& d) {
        auto& check = static_cast<CDlgCheckExpPics&>(d);
        EXPECT_EQ(check.List()->count(), 1);
        EXPECT_EQ(check.List()->item(0)->text(), "Rr");
        ExpectShot(check, "DlgCheckExpPics");
        check.List()->setCurrentRow(0);
        prompts.ChooseFiles({source.string()});
        check.OnPicture();
        return check.EndResult();
    });
    dialogs.Then([](CZuDialog& d) {
        static_cast<CDlgDaqPicture&>(d).OnAdd();
        return IDCANCEL;
    });
    CDlgCheckExpPics check(&table, work.path.string());
    EXPECT_EQ(check.DoModal(), IDOK) << "closes itself once every subsystem has a picture";
    EXPECT_TRUE(fs::exists(work.path / "Pictures" / "Rr~1.jpg"));
    EXPECT_EQ(dialogs.Records().size(), 2u);

    // Every subsystem now has a picture, so DoModal returns IDOK without showing a dialog and the
    // record count stays at 2.
    CDlgCheckExpPics again(&table, work.path.string());
    EXPECT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(dialogs.Records().size(), 2u) << "nothing to show";
}

TEST_F(PeripheryDialogs, SubsystemSensorTableChecksBundlesAndChannelsBeforeItCloses)
{
    // Without units the table opens read-only.
    int key = 0;
    {
        CScriptedPrompts prompts;
        CScriptedDialogs dialogs;
        // With no unit connected, the connection dialog comes up and is cancelled, leaving the
        // table read-only with its subsystem list disabled.
        dialogs.PressCancel(); // the connection dialog
        CDlgSubsystemSensorTable* table = CDlgSubsystemSensorTable::CreateInstance(&key, nullptr);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(CDlgSubsystemSensorTable::CreateInstance(&key, nullptr), nullptr) << "one table per key";
        EXPECT_EQ(CDlgSubsystemSensorTable::GetInstance(&key), table);
        table->EnsureInitialized();
        EXPECT_TRUE(table->IsReadOnly());
        EXPECT_FALSE(table->SubsystemList()->isEnabled());
        // DestroyInstance succeeds once for a key and returns false when no table is left for it.
        EXPECT_TRUE(CDlgSubsystemSensorTable::DestroyInstance(&key));
        EXPECT_EQ(CDlgSubsystemSensorTable::GetInstance(&key), nullptr);
        EXPECT_FALSE(CDlgSubsystemSensorTable::DestroyInstance(&key));
    }

    // Units 00001-00008 with two channels each on the program's interface.
    WriteProfileString(CQmxSimLayout::kSettingsSection, "10.0.0.1", "boards=4+4; serial=1; address=10.0.0.1");
    WriteProfileString("QMX", "IP", "10.0.0.1");
    CMultiQMXInterface* units = CDAQ::GetMultiInterface();
    // The unit must be added and its unit information merged before the channel manager serves as
    // the inventory.
    ASSERT_TRUE(units && units->AddUnit() == 1 && units->MergeUnitInfo());
    // Destroys the holder on every way out of the test, including a failed ASSERT.
    struct Disconnect
    {
        ~Disconnect() { CDAQ::Destroy(); }
    } disconnect;
    const CQmxBlixChMgr& inventory = units->GetChannelManager();

    CSensorProject sensors;
    for (const char* id : {"S1", "S2", "S3", "S4"}) {
        tagSENSORINFO info;
        info.ID = id;
        info.ChannelInfo.DataType = 7;
        ASSERT_NE(sensors.AddSensor(info), nullptr);
    }
    std::vector<CSensorBundle*> bundles;
    // Five bundles; the first holds S1 and S2, the second S3 and S4, the rest none.
    for (const char* id : {"00001-A", "00002-B", "00003-C", "00004-D", "00005-E"})
        bundles.push_back(sensors.AddBundle(id));
    for (const char* s : {"S1", "S2"})
        bundles[0]->AddSensor(s);
    for (const char* s : {"S3", "S4"})
        bundles[1]->AddSensor(s);
    CSensorGroup group;
    group.SetMember({"S1", bundles[0]->GetNumber(), 0, 0, 0}, 16);
    group.SetMember({"S2", bundles[0]->GetNumber(), 1, 1, 0}, 16);
    group.SetMember({"S7", bundles[0]->GetNumber(), 2, 2, 0}, 16); // not in the catalogue
    for (CSensorBundle* b : bundles)
        group.AddBundle(b->GetNumber());

    CScriptedPrompts prompts;
    CDlgSubsystemSensorTable* table = CDlgSubsystemSensorTable::CreateInstance(&key, nullptr);
    ASSERT_NE(table, nullptr);
    // One subsystem, Fr, with its group and the unit inventory, and a channel count of 16.
    table->SetData({nullptr, &sensors, 16, {{"Fr", &group, &inventory, true}}});
    std::vector<int> closed;
    table->onClosed = [&](int code) { closed.push_back(code); };
    // The OK is for the message Create shows for S7, which the catalogue lacks.
    prompts.Answer(IDOK);
    table->Create();
    EXPECT_EQ(prompts.Last().text, "Sensor not found.\n\nSensor ID: S7");
    QTableWidget* list = table->SubsystemList();
    ASSERT_EQ(list->rowCount(), 1);
    // The list shows the first bundle's letter A, and six columns leave one for the fifth bundle.
    EXPECT_EQ(list->item(0, 1)->text(), "A");
    ASSERT_EQ(list->columnCount(), 6);
    EXPECT_EQ(list->horizontalHeaderItem(5)->text(), "BLIX 5") << "a fifth bundle gets a column of its own";
    CFlexGridEx* grid = table->Grid();
    // Four rows and three columns: row 1 holds the subsystem and row 2 the sensors, under LP
    // column headers.
    EXPECT_EQ(grid->GetRows(), 4);
    EXPECT_EQ(grid->GetCols(), 3);
    EXPECT_EQ(grid->GetTextMatrix(0, 2), "LP#2");
    EXPECT_EQ(grid->GetTextMatrix(1, 0), "Fr");
    EXPECT_EQ(grid->GetTextMatrix(2, 1), "S1");
    EXPECT_FALSE(grid->GetTextMatrix(1, 1).empty());
    ExpectShot(*table, "DlgSubsystemSensorTable");

    // The channel of LP 1 moved onto the channel of LP 2: the same sensor twice.
    table->OnGridCell(1, 1);
    ASSERT_EQ(table->ChannelCombo()->count(), 10) << "two channels of each bundle's unit";
    EXPECT_EQ(table->ChannelCombo()->currentIndex(), 0);
    EXPECT_EQ(table->ChannelCombo()->itemText(1), "1-2");
    table->OnChannelChosen(1);
    EXPECT_EQ(grid->GetTextMatrix(2, 1), "S2");
    table->OnGridCell(2, 1);
    EXPECT_EQ(table->ChannelCombo()->count(), 0) << "only the channel row offers channels";
    // The same sensor twice is refused with message 7104, and onClosed is not called.
    prompts.Answer(IDOK);
    table->PressOK();
    EXPECT_EQ(prompts.Last().stringId, 7104u);
    EXPECT_TRUE(closed.empty());

    // Every bundle unticked: no bundle, refused.
    CScriptedDialogs dialogs;
    // With every bundle unticked the list shows no letter and OK is refused with message 7007.
    dialogs.Then([](CZuDialog& d) {
        auto& select = static_cast<CDlgSelectBundle&>(d);
        EXPECT_GE(select.List()->rowCount(), 5);
        for (int r = 0; r < select.List()->rowCount(); ++r)
            select.List()->item(r, 0)->setCheckState(Qt::Unchecked);
        return select.PressOK();
    });
    table->OnSelectBundle();
    EXPECT_EQ(list->item(0, 1)->text(), "");
    prompts.Answer(IDOK);
    table->PressOK();
    EXPECT_EQ(prompts.Last().stringId, 7007u);

    // Bundle B ticked: its sensors on unit 2's channels, accepted.
    dialogs.Then([&](CZuDialog& d) {
        auto& select = static_cast<CDlgSelectBundle&>(d);
        ExpectShot(select, "DlgSelectBundle");
        select.List()->item(1, 0)->setCheckState(Qt::Checked);
        return select.PressOK();
    });
    table->OnSelectBundle();
    EXPECT_EQ(list->item(0, 1)->text(), "B");
    EXPECT_EQ(grid->GetTextMatrix(2, 2), "S4");
    std::unique_ptr<CSensorGroup> chosen;
    // onClosed runs while the table still exists, so the subsystem is read through GetInstance
    // there.
    table->onClosed = [&](int code) {
        closed.push_back(code);
        chosen = CDlgSubsystemSensorTable::GetInstance(&key)->LookupSubsystem("Fr");
    };
    table->PressOK();
    // The table closes with code 1; Fr now has two members, the first S3 on channel 2.
    EXPECT_EQ(closed, std::vector<int>{1});
    ASSERT_NE(chosen, nullptr);
    ASSERT_EQ(chosen->GetMemberCount(), 2);
    EXPECT_EQ(chosen->GetMember(0).text, "S3");
    EXPECT_EQ(chosen->GetMember(0).channel, 2);
    // Deleting the posted table clears its slot, so GetInstance finds nothing for the key.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CDlgSubsystemSensorTable::GetInstance(&key), nullptr) << "a modeless table goes when it closes";
    EXPECT_EQ(dialogs.Unexpected(), 0u);
}

TEST_F(PeripheryDialogs, DatabaseCheckStoresTheChoiceAndChecksAgainstPlova)
{
    CPrivateSessionBus bus;
    QString error;
    ASSERT_TRUE(bus.Start(&error)) << error.toStdString();
    ASSERT_TRUE(bus.AddService(QStringLiteral("PLOVA.Application"), QStringLiteral(ORVEX_PLOVA_STANDIN)));

    CMeasuredFixture f;
    CDAQConfig* config = f.daq->GetDAQConfig();
    // Low 1000, high 2000 and margin 300 give the four RPMs 1000, 1300, 1600 and 1900 on the
    // combo.
    config->SetOption60(0);
    config->SetRpmLow(1000);
    config->SetRpmHigh(2000);
    config->SetRpmMargin(300);
    const fs::path database = f.dir / "limits.txt";
    // One line naming the model's structure, so only that subsystem is mapped.
    std::ofstream(database) << f.structure << "\t1\t2\n";

    CScriptedPrompts prompts;
    {
        CDlgDaqDbCheck dialog(f.daq);
        dialog.EnsureInitialized();
        QComboBox* rpm = dialog.RpmCombo();
        ASSERT_EQ(rpm->count(), 4);
        EXPECT_EQ(rpm->itemText(3), "1900");
        EXPECT_TRUE(dialog.SecondEdit()->isEnabled());
        EXPECT_FALSE(dialog.MappingButton()->isEnabled()) << "no mapping editor in this program part";

        // Browse uses the chosen file; the mapping has one entry per model subsystem, 0 for the
        // structure named in the file and -1 for every other.
        prompts.ChooseFile(database.string());
        dialog.OnBrowse();
        EXPECT_EQ(prompts.Last().file.title, CDlgDaqDbCheck::kBrowseTitle);
        EXPECT_EQ(dialog.PathEdit()->text().toStdString(), database.string());
        const CZuSubsystemTable* model = f.container.GetModelSubsystemTable();
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(static_cast<int>(dialog.m_mapping.size()), model->GetCount());
        for (int i = 0; i < model->GetCount(); ++i)
            EXPECT_EQ(dialog.m_mapping[static_cast<size_t>(i)], (*model)[i] == f.structure ? 0 : -1) << (*model)[i];
        ExpectShot(dialog, "DlgDaqDbCheck");

        rpm->setCurrentIndex(2);
        dialog.SecondCheck()->setChecked(true);
        dialog.SecondEdit()->setText("1900");
        // With a missing file, OK is refused with message 7065 and nothing is stored.
        dialog.PathEdit()->setText(QString::fromStdString((f.dir / "missing.txt").string()));
        prompts.Answer(IDOK);
        EXPECT_EQ(dialog.PressOK(), 0);
        EXPECT_EQ(prompts.Last().stringId, 7065u);
        EXPECT_TRUE(f.daq->GetExtraText().empty()) << "nothing stored";

        // With the file back, OK shows 6168 and stores the path, 1600 from index 2, the second
        // value 1900 and the mapping.
        dialog.PathEdit()->setText(QString::fromStdString(database.string()));
        prompts.Answer(IDOK);
        EXPECT_EQ(dialog.PressOK(), IDOK);
        EXPECT_EQ(prompts.Last().stringId, 6168u);
        EXPECT_EQ(f.daq->GetExtraText(), database.string());
        EXPECT_EQ(f.daq->GetExtraValue(0), 1600.0);
        EXPECT_EQ(f.daq->GetExtraValue(1), 1900.0);
        EXPECT_EQ(f.daq->GetExtraList(), dialog.m_mapping);
    }

    // Constant RPM: the one RPM offered, the second value always stored as 0.
    config->SetOption60(1);
    config->SetRpmRef(3000);
    {
        CDlgDaqDbCheck dialog(f.daq);
        dialog.EnsureInitialized();
        ASSERT_EQ(dialog.RpmCombo()->count(), 1);
        EXPECT_EQ(dialog.RpmCombo()->currentText(), "3000");
        EXPECT_FALSE(dialog.SecondEdit()->isEnabled());
        dialog.SecondCheck()->setChecked(true);
        dialog.SecondEdit()->setText("500");
        prompts.Answer(IDOK);
        EXPECT_EQ(dialog.PressOK(), IDOK);
        EXPECT_EQ(f.daq->GetExtraValue(0), 3000.0);
        EXPECT_EQ(f.daq->GetExtraValue(1), 0.0);
    }

    // PLOVA stalls on its searches: the database is not taken, the user is told, and the dialog
    // is back within the call's time-out.
    {
        CDispatch plova;
        ASSERT_TRUE(plova.CreateDispatch(kPlovaProgId, QDBusConnection::sessionBus()));
        CDispParams on(1);
        on.SetBool(0, true);
        plova.Call("AnswerNoSearches", &on);
        CPLOVAWrapper* checker = GetTALVOApp().GetPlovaDataChecker();
        ASSERT_NE(checker, nullptr);
        checker->SetCallTimeout(300);
        CDlgDaqDbCheck dialog(f.daq);
        dialog.EnsureInitialized();
        const QString before = dialog.PathEdit()->text();
        const fs::path other = f.dir / "other-limits.txt";
        std::ofstream(other) << f.structure << "\t1\t2\n";
        const size_t shown = prompts.Count();
        prompts.ChooseFile(other.string());
        prompts.Answer(IDOK);
        QElapsedTimer clock;
        clock.start();
        dialog.OnBrowse();
        EXPECT_LT(clock.elapsed(), 10000);
        ASSERT_EQ(prompts.Count(), shown + 2) << "the file chooser, then the failure";
        EXPECT_NE(prompts.Last().text.find("Failed to run PLOVA."), std::string::npos) << prompts.Last().text;
        EXPECT_EQ(dialog.PathEdit()->text(), before);
        EXPECT_TRUE(dialog.m_mapping.empty());
        CDispParams off(1);
        off.SetBool(0, false);
        plova.Call("AnswerNoSearches", &off);
        // Searches are answered again and the time-out is set back to 10000 ms for the calls that
        // follow.
        checker->SetCallTimeout(10000);
    }

    // PLOVA ends right after it has opened the database: no subsystem is read as found (the zero
    // of a call that reached nobody), the database is not taken and the user is told why.
    {
        CDispatch plova;
        ASSERT_TRUE(plova.CreateDispatch(kPlovaProgId, QDBusConnection::sessionBus()));
        CDispParams after(1);
        after.SetString(0, "OpenDatabaseFile");
        plova.Call("QuitAfter", &after);
        CDlgDaqDbCheck dialog(f.daq);
        dialog.EnsureInitialized();
        const QString before = dialog.PathEdit()->text();
        const fs::path other = f.dir / "third-limits.txt";
        std::ofstream(other) << f.structure << "\t1\t2\n";
        const size_t shown = prompts.Count();
        prompts.ChooseFile(other.string());
        prompts.Answer(IDOK);
        dialog.OnBrowse();
        ASSERT_EQ(prompts.Count(), shown + 2) << "the file chooser, then the failure";
        EXPECT_NE(prompts.Last().text.find("Failed to run PLOVA.\nPLOVA.Application is no longer running."),
                  std::string::npos)
            << prompts.Last().text;
        EXPECT_EQ(dialog.PathEdit()->text(), before);
        EXPECT_TRUE(dialog.m_mapping.empty());
    }

    // A run-up whose step is 0 offers nothing and says why.
    config->SetOption60(0);
    config->SetRpmMargin(0);
    prompts.Answer(IDOK);
    CDlgDaqDbCheck stepless(f.daq);
    stepless.EnsureInitialized();
    EXPECT_EQ(prompts.Last().stringId, 7190u);
    EXPECT_EQ(stepless.RpmCombo()->count(), 0);
}

// Project dialogs, progress dialog, project history, about box and the tree model.
#include "app/ProjectHistory.h"
#include "app/TALVOApp.h"
#include "app/ui/AboutDlg.h"
#include "common/ModuleInfo.h"
#include "acquisition/ui/DlgCalender.h"
#include "app/ui/DlgNewProject.h"
#include "platform/ui/DlgProgress.h"
#include "app/ui/DlgProjectHistory.h"
#include "app/ui/SplashWnd.h"
#include "platform/archive/Archive.h"
#include "platform/ui/ZuDialog.h"
#include "platform/win/PromptService.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// MakeProjectFilePath puts the project in a folder named after it. "/work///" with "Car 1"
// collapses the trailing slashes to one, keeps the space and gives "/work/Car 1/Car 1.orv". A
// folder without a trailing slash gets one added.
TEST(DlgNewProject, ProjectFilePath)
{
    EXPECT_EQ(CDlgNewProject::MakeProjectFilePath("/work/", "Car1"), "/work/Car1/Car1.orv");
    EXPECT_EQ(CDlgNewProject::MakeProjectFilePath("/work///", "Car 1"), "/work/Car 1/Car 1.orv");
    EXPECT_EQ(CDlgNewProject::MakeProjectFilePath("/work", "Car1"), "/work/Car1/Car1.orv");
}

TEST(DlgNewProject, ChecksInOrderAndStaysOpenOnAFault)
{
    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_ENGLISH));
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    std::filesystem::create_directories(folder + "/Taken");
    std::ofstream(folder + "/Taken/Taken.orv") << "x";

    // Each case pairs the folder and name typed into the dialog with the prompt string id that OK
    // should raise, or 0 when OK should close the dialog without a prompt.
    struct Case
    {
        std::string folder, name;
        uint32_t message;
    };
    // The first three cases show the order of the checks: with both fields empty, the id raised
    // for an empty name (6275) wins over the one raised for an empty folder (6276). A colon, a
    // slash, ".." or a question mark in the name all give 6042, and a name whose project file
    // already exists under the folder gives 7096.
    const Case cases[] = {
        {folder, "", 6275},    {"", "Car", 6276},       {"", "", 6275},
        {folder, "A:B", 6042}, {folder, "a/b", 6042},   {folder, "..", 6042},
        {folder, "x?", 6042},  {folder, "Taken", 7096}, {folder, "Car 1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " in " + c.folder);
        // A new recorder per case means Count and Last see only this case's prompts; the responder
        // gives each prompt a default-constructed answer.
        CScriptedPrompts prompts;
        prompts.responder = [](const PromptRecord&) { return PromptAnswer{}; };
        CDlgNewProject dlg;
        dlg.EnsureInitialized();
        dlg.FolderEdit()->setText(QString::fromStdString(c.folder));
        dlg.NameEdit()->setText(QString::fromStdString(c.name));
        // PressOK returns 0 while the dialog stays open and IDOK once it has accepted the input.
        const int result = dlg.PressOK();
        if (c.message == 0) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(prompts.Count(), 0u);
            // On success the stored path is built from the typed folder and name in the same way
            // as MakeProjectFilePath.
            EXPECT_EQ(dlg.GetProjectFilePath(), folder + "/Car 1/Car 1.orv");
        } else {
            EXPECT_EQ(result, 0); // still open
            ASSERT_EQ(prompts.Count(), 1u);
            EXPECT_EQ(prompts.Last().stringId, c.message);
        }
    }
}

TEST(DlgNewProject, BrowseAndCancel)
{
    CDlgNewProject dlg;
    dlg.EnsureInitialized();
    {
        CScriptedPrompts prompts;
        // The scripted chooser returns this folder, and OnBrowse writes it into the folder field.
        prompts.ChooseFolder("/data/projects");
        dlg.OnBrowse();
        EXPECT_EQ(dlg.FolderEdit()->text().toStdString(), "/data/projects");
        EXPECT_EQ(prompts.Last().kind, PromptKind::Folder);
    }
    {
        // A cancelled chooser keeps the folder that was there.
        CScriptedPrompts prompts;
        prompts.Cancel();
        dlg.OnBrowse();
        EXPECT_EQ(dlg.FolderEdit()->text().toStdString(), "/data/projects");
    }
    dlg.NameEdit()->setText("Car");
    // Cancel does not copy the typed name or folder into m_name and m_folder, so both stay empty.
    EXPECT_EQ(dlg.PressCancel(), IDCANCEL);
    EXPECT_TRUE(dlg.m_folder.empty());
    EXPECT_TRUE(dlg.m_name.empty());
}

TEST(DlgProgress, SingleInstanceRangesAndLatchedCancel)
{
    // ShowInstance creates the single dialog on the first call and returns the same pointer on
    // later calls.
    CDlgProgress* dlg = CDlgProgress::ShowInstance();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(CDlgProgress::ShowInstance(), dlg);
    EXPECT_EQ(dlg->OuterBar()->minimum(), 0);
    EXPECT_EQ(dlg->OuterBar()->maximum(), 100);
    // The range arguments go maximum first, minimum second, and setting the range moves the bar to
    // the minimum, so StepTotal then goes from 2 to 3.
    dlg->SetOuterRange(10, 2);
    EXPECT_EQ(dlg->OuterBar()->minimum(), 2);
    EXPECT_EQ(dlg->OuterBar()->maximum(), 10);
    EXPECT_EQ(dlg->OuterBar()->value(), 2);
    dlg->StepTotal();
    EXPECT_EQ(dlg->OuterBar()->value(), 3);
    // The sub bar runs from 0 to 5; from position 4 the first step reaches 5 and the second is
    // held there.
    dlg->SetSubRange(5, 0);
    dlg->SetSubPos(4);
    dlg->StepSub();
    dlg->StepSub(); // never beyond the end
    EXPECT_EQ(dlg->SubBar()->value(), 5);
    dlg->SetMessage("Reading");
    EXPECT_EQ(dlg->MessageLabel()->text(), QStringLiteral("Reading"));

    // Cancel twice before a pump is one cancel; the dialog stays.
    dlg->OnCancel();
    dlg->OnCancel();
    // PumpMessages reports the pending cancel once and then clears it, so two OnCancel calls give
    // one true followed by false; cancelling does not destroy the instance.
    EXPECT_TRUE(dlg->PumpMessages());
    EXPECT_FALSE(dlg->PumpMessages());
    EXPECT_EQ(CDlgProgress::GetInstance(), dlg);
    // DestroyInstance clears the pointer that GetInstance returns, and a second call with no
    // instance is expected to do nothing.
    CDlgProgress::DestroyInstance();
    EXPECT_EQ(CDlgProgress::GetInstance(), nullptr);
    CDlgProgress::DestroyInstance(); // nothing when there is none
}

TEST(ProjectHistory, OldFormatEntriesAndTheirApplicationCodes)
{
    // Schema 1: a count and per entry name, version, path and two times.
    std::vector<uint8_t> bytes;
    {
        // Writing only the class record gives bytes that start with the 0xFFFF marker and then the
        // schema word, which the next lines overwrite.
        CArchive ar(&bytes, CArchive::store);
        ar.WriteClass(RUNTIME_CLASS(CProjectHistory));
    }
    // Replace the schema word of the class record (after 0xFFFF) by 1.
    ASSERT_GE(bytes.size(), 4u);
    bytes[2] = 1;
    bytes[3] = 0;
    {
        CArchive ar(&bytes, CArchive::store);
        const char* names[] = {"SOLMOX 2", "MOXQA", "MOX", "VLK Pro", "Other"};
        // The entry count comes first, then for each of the five entries its application name, a
        // version, a Windows path and the two times 100 and 200.
        ar << int32_t(5);
        for (const char* n : names)
            ar << std::string(n) << std::string("1.0") << std::string("C:\\a\\b\\car.orv") << int32_t(100)
               << int32_t(200);
    }
    CArchive in(bytes.data(), bytes.size());
    std::unique_ptr<CProjectHistory> history = in.ReadOwned<CProjectHistory>();
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->GetChildCount(), 5);
    // The expected application code per name is "SOLMOX 2" 3, "MOXQA" 1, "MOX" 2, "VLK Pro" 0, and
    // -1 for a name outside that set.
    const int codes[] = {3, 1, 2, 0, -1};
    for (int i = 0; i < 5; ++i) {
        auto* e = ElementCast<CProjectHistory>(history->GetChild(i));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetType(), codes[i]) << e->GetAppName();
        // The file name is the part of the backslash path after its last separator, and the
        // modified time is the second of the two stored times.
        EXPECT_EQ(e->GetFileName(), "car.orv");
        EXPECT_EQ(e->GetModifiedTime(), 200);
    }
}

TEST(ProjectHistory, ForgedCountIsRefused)
{
    std::vector<uint8_t> bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        ar.WriteClass(RUNTIME_CLASS(CProjectHistory));
    }
    bytes[2] = 1;
    bytes[3] = 0;
    {
        CArchive ar(&bytes, CArchive::store);
        // A count of 0x7FFFFFFF with no entries behind it must make reading throw
        // CArchiveException rather than return a history.
        ar << int32_t(0x7FFFFFFF);
    }
    CArchive in(bytes.data(), bytes.size());
    EXPECT_THROW(in.ReadOwned<CProjectHistory>(), CArchiveException);
}

TEST(ProjectHistory, CurrentFormatRoundTripAndDialogRows)
{
    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_ENGLISH));
    CProjectHistory history("ORVEX", kHistoryAppORVEX);
    history.SetPathName("/p/new.orv");
    history.SetAppVersion("1.0.0 build(0)");
    // AddChild takes the unique_ptr and returns a raw pointer to the added entry, which is used
    // here to fill in its fields.
    auto* mox = history.AddChild(std::make_unique<CProjectHistory>("MOX", kHistoryAppMOX, &history));
    mox->SetPathName("C:\\a\\b\\car.orv");
    mox->SetMOXModelName("Body");
    mox->SetNote("");
    std::vector<uint8_t> bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        ar.WriteObject(&history);
    }
    CArchive in(bytes.data(), bytes.size());
    std::unique_ptr<CProjectHistory> back = in.ReadOwned<CProjectHistory>();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetChildCount(), 1);
    auto* child = ElementCast<CProjectHistory>(back->GetChild(0));
    ASSERT_NE(child, nullptr);
    // RowLabel shows the file name and, when a model name is set, adds it in square brackets; the
    // empty note adds nothing.
    EXPECT_EQ(CDlgProjectHistory::RowLabel(*child), "car.orv [Body]");
    EXPECT_EQ(CDlgProjectHistory::RowLabel(*back), "new.orv");

    CDlgProjectHistory dlg(back.get());
    dlg.EnsureInitialized();
    // The root history becomes the single top-level row, and its child entries become rows beneath
    // it.
    ASSERT_EQ(dlg.Tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* top = dlg.Tree()->topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("new.orv"));
    // Kept as the bus says it, shown as Help > About shows a version.
    EXPECT_EQ(back->GetAppVersion(), "1.0.0 build(0)");
    EXPECT_EQ(top->text(1), QStringLiteral("1.0.0 (build 0)"));
    ASSERT_EQ(top->childCount(), 1);
    EXPECT_EQ(top->child(0)->text(0), QStringLiteral("car.orv [Body]"));
    // Only the length is compared, so the check holds whatever local date and time the zero value
    // gives.
    EXPECT_EQ(CDlgProjectHistory::FormatTime(0).size(), std::string("1970/01/01 [00:00:00]").size());
}

TEST(AboutDlg, ShowsTheVersionInformation)
{
    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_ENGLISH));
    CAboutDlg dlg;
    dlg.EnsureInitialized();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("About ORVEX"));
    // The label joins the program name, the version text and the build number in the same "(build
    // N)" form the history dialog shows.
    EXPECT_EQ(dlg.VersionLabel()->text().toStdString(),
              "ORVEX\nVersion " + GetProgramVersionText() + " (build " + std::to_string(GetProgramBuildNumber()) + ")");
    EXPECT_FALSE(dlg.CopyrightLabel()->text().isEmpty());
}

TEST(SplashWnd, NotShownAtStartAndKeysPassWithoutIt)
{
    // With the splash disabled, ShowSplashScreen creates no window and a key press is not
    // consumed.
    CSplashWnd::EnableSplashScreen(false);
    CSplashWnd::ShowSplashScreen(nullptr);
    EXPECT_EQ(CSplashWnd::GetInstance(), nullptr);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&key));
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(nullptr);
    ASSERT_NE(CSplashWnd::GetInstance(), nullptr);
    // While the splash shows, the key press is consumed and the splash window is gone afterwards.
    EXPECT_TRUE(CSplashWnd::PreTranslateAppMessage(&key));
    EXPECT_EQ(CSplashWnd::GetInstance(), nullptr);
    // The splash is turned off again so that later tests start with it disabled.
    CSplashWnd::EnableSplashScreen(false);
}

TEST(DlgCalender, TheLastSelectedDayComesBack)
{
    const QDate preset(2024, 3, 31); // a day on which daylight saving starts in many places
    const QDate picked(2025, 1, 15);
    // Each case gives the m_date set before DoModal (0 for none), the days clicked in the dialog,
    // whether it ends with OK, and the m_date expected afterwards.
    struct Case
    {
        std::time_t start;
        std::vector<QDate> clicks;
        bool ok;
        std::time_t expected;
    };
    const Case cases[] = {
        {0, {picked}, true, CDlgCalender::DayStart(picked)},
        {CDlgCalender::DayStart(preset), {preset.addDays(1), picked}, true, CDlgCalender::DayStart(picked)},
        // OK without a click keeps what was set; the calendar showed it.
        {CDlgCalender::DayStart(preset), {}, true, CDlgCalender::DayStart(preset)},
        // Cancel: the caller does not use the member, the result says so.
        {0, {picked}, false, CDlgCalender::DayStart(picked)},
    };
    for (const Case& c : cases) {
        CDlgCalender dlg;
        dlg.m_date = c.start;
        CScriptedDialogs dialogs;
        QDate shown;
        // The handler gets the dialog that DoModal opened, records the day the calendar showed
        // first, clicks the days and closes the dialog with OK or Cancel.
        dialogs.Then([&](CZuDialog& dialog) {
            auto& calendar = dynamic_cast<CDlgCalender&>(dialog);
            shown = calendar.Calendar()->selectedDate();
            for (const QDate& day : c.clicks)
                calendar.SelectDay(day);
            return c.ok ? calendar.PressOK() : calendar.PressCancel();
        });
        EXPECT_EQ(dlg.DoModal(), c.ok ? IDOK : IDCANCEL);
        EXPECT_EQ(dialogs.Records().at(0).templateId, CDlgCalender::IDD);
        // An m_date of 0 opens the calendar on today; any other value opens it on the day that
        // value falls on.
        EXPECT_EQ(shown, c.start ? preset : QDate::currentDate());
        EXPECT_EQ(dlg.m_date, c.expected);
        // In every case m_date holds a local midnight as DayStart makes it, the preset day
        // included.
        EXPECT_EQ(QDateTime::fromSecsSinceEpoch(dlg.m_date).time(), QTime(0, 0));
    }
}

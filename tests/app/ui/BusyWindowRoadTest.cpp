// Bus calls that arrive while the program waits on one of its windows: the calculation options of
// the sample's DAQ project, the question to save it, a file chooser that a bus caller opened, and
// a solve under its progress window. Calls that would replace, close or save the project answer at
// once that the program is busy and change nothing; a read still answers; the window then does
// what the user answers; once it is closed the same calls work.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/DaqProject.h"
#include "app/InputPowerSets.h"
#include "models/HSEAGeneralData.h"
#include "app/ModelProject.h"
#include "app/ResultCommands.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "app/ui/DlgCalcProgress.h"
#include "app/ui/DlgInputPowerData.h"
#include "app/ui/DlgRename.h"
#include "app/ui/DockTreeWnd.h"
#include "app/ui/MainFrame.h"
#include "calculation/ui/PPageCalcOptions.h"
#include "app/FrameCommands.h"
#include "experiments/CalcOptions.h"
#include "platform/ui/ZuPropertySheet.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WindowWait.h"
#include "support/GdbusCall.h"
#include "support/RoadSteps.h"
#include "support/ServedOnBus.h"

namespace {
namespace fs = std::filesystem;
using road::Click;
using road::Shown;

const QString kConnection = QStringLiteral("busy-window-server");
const QString kBusy = QStringLiteral("ORVEX.Automation.Error.Busy");
constexpr int kHanning = 3;

// What a folder holds: every file below it with its size and time of change.
using FolderState = std::map<fs::path, std::pair<uintmax_t, fs::file_time_type>>;

FolderState StateOf(const fs::path& folder)
{
    FolderState state;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            state[entry.path()] = {entry.file_size(), entry.last_write_time()};
    return state;
}

class BusyWindowRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::path(dir.path().toStdString());
        if (!road::CopyBuiltSample(root))
            GTEST_SKIP() << "no sample project was built";
        sample = root / "sample.orv";
        copy = root / "copy.orv";
        road::StartProgram();
        frame = std::make_unique<CMainFrame>();
        road::ShowFrame(*frame);
        QString error;
        ASSERT_TRUE(served.Start(*frame, &error)) << error.toStdString();

        // File > Open of the sample, as a user opens it.
        CScriptedPrompts prompts;
        prompts.ChooseFile(sample.string());
        ASSERT_TRUE(Click(*frame, ID_FILE_OPEN));
        ASSERT_NE(frame->GetDocument(), nullptr) << Shown(prompts);
    }
    void TearDown() override
    {
        served.Stop();
        frame.reset();
    }

    static GdbusResult Call(const QString& path, const char* member, const QStringList& args = {})
    {
        return GdbusCall(QStringLiteral("ORVEX.Application"), path, QStringLiteral("ORVEX.Automation.") + member, args,
                         5000);
    }

    // The bus path of the open project document.
    static QString DocumentPath()
    {
        const GdbusResult r = Call(QStringLiteral("/Application"), "ProjectFile");
        return QRegularExpression(QStringLiteral("objectpath '([^']*)'")).match(r.out).captured(1);
    }

    // The four calls that would close, replace or save the project, made while the program waits
    // on the window titled title: each answers the busy error naming the window within a second,
    // the project stays open and not a byte is written; a read still answers.
    void ExpectRefused(const std::string& title)
    {
        SCOPED_TRACE("refused under \"" + title + "\"");
        CTALVODoc* const doc = frame->GetDocument();
        ASSERT_NE(doc, nullptr);
        const bool modified = doc->IsModified();
        const FolderState before = StateOf(root);
        const QString document = documentPath;
        const struct
        {
            const char* member;
            QString path;
            QStringList args;
        } calls[] = {
            {"CloseProjectFile", QStringLiteral("/Application"), {}},
            {"OpenProjectFile", QStringLiteral("/Application"), {QString::fromStdString(sample.string())}},
            {"Save", document, {}},
            {"SaveAs", document, {QString::fromStdString(copy.string())}},
        };
        for (const auto& c : calls) {
            SCOPED_TRACE(c.member);
            QElapsedTimer clock;
            clock.start();
            const GdbusResult r = Call(c.path, c.member, c.args);
            EXPECT_LT(clock.elapsed(), 1000);
            EXPECT_NE(r.exitCode, 0) << r.out.toStdString();
            EXPECT_TRUE(r.err.contains(kBusy)) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(
                QStringLiteral("The program is busy with the window \"%1\"").arg(QString::fromStdString(title))))
                << r.err.toStdString();
            EXPECT_EQ(frame->GetDocument(), doc);
        }
        EXPECT_EQ(doc->IsModified(), modified);
        EXPECT_EQ(doc->GetPathName(), sample.string());
        EXPECT_TRUE(StateOf(root) == before) << "a refused call wrote a file";
        EXPECT_FALSE(fs::exists(copy));
        const GdbusResult read = Call(document, "FilePathName");
        EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
        EXPECT_TRUE(read.out.contains(QString::fromStdString(sample.string()))) << read.out.toStdString();
    }

    // Once the window has gone, the same calls do what they say.
    void ExpectTheCallsWork()
    {
        SCOPED_TRACE("after the window");
        ASSERT_NE(frame->GetDocument(), nullptr);
        const QString document = DocumentPath();
        const fs::path open = frame->GetDocument()->GetPathName();
        const auto written = fs::last_write_time(open);
        GdbusResult r = Call(document, "Save");
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("true"))) << r.out.toStdString();
        EXPECT_NE(fs::last_write_time(open), written) << "saved";
        r = Call(document, "SaveAs", {QString::fromStdString(copy.string())});
        EXPECT_TRUE(r.out.contains(QStringLiteral("true"))) << r.err.toStdString();
        EXPECT_TRUE(fs::exists(copy));
        r = Call(QStringLiteral("/Application"), "CloseProjectFile");
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(frame->GetDocument(), nullptr);
        r = Call(QStringLiteral("/Application"), "OpenProjectFile", {QString::fromStdString(sample.string())});
        EXPECT_TRUE(r.out.contains(QStringLiteral("true"))) << r.err.toStdString();
        ASSERT_NE(frame->GetDocument(), nullptr);
        EXPECT_EQ(frame->GetDocument()->GetPathName(), sample.string());
    }

    QTemporaryDir dir;
    fs::path root, sample, copy;
    std::unique_ptr<CMainFrame> frame;
    ServedOnBus served{kConnection};
    QString documentPath;
};

// The sheet edits a copy of the DAQ project's options and, on OK, the project itself: a close under
// it would leave it writing into freed memory.
TEST_F(BusyWindowRoad, TheCalculationOptionsSheetKeepsItsProject)
{
    documentPath = DocumentPath();
    int index = -1;
    CDaqProject* daq = road::FirstDaqProject(frame->GetDocument()->GetTALVOProject(), index);
    ASSERT_NE(daq, nullptr);
    ASSERT_NE(daq->GetCalcOptions()->GetWindowType(), kHanning);
    road::Select(*frame, index, daq);

    CScriptedPrompts prompts;
    CScriptedDialogs dialogs;
    bool asked = false;
    dialogs.Then([&](CZuDialog& d) {
        auto* sheet = dynamic_cast<CZuPropertySheet*>(&d);
        CPPageCalcOptions* page = nullptr;
        for (int i = 0; sheet && i < sheet->GetPageCount() && !page; ++i)
            page = dynamic_cast<CPPageCalcOptions*>(sheet->GetPage(i));
        if (!page || !sheet->SetActivePage(page) || !page->WindowRadio(kHanning))
            return d.PressCancel();
        page->WindowRadio(kHanning)->click();
        ExpectRefused(d.windowTitle().toStdString());
        asked = true;
        return d.PressOK();
    });
    ASSERT_TRUE(Click(*frame, CFrameCommands::ID_DAQ_CALC_OPTIONS_RECALC));
    EXPECT_TRUE(asked);
    EXPECT_EQ(dialogs.Unexpected(), 0u);
    // OK applied the window to the project and recalculated it.
    EXPECT_EQ(daq->GetCalcOptions()->GetWindowType(), kHanning);
    ASSERT_FALSE(prompts.Records().empty());
    EXPECT_EQ(prompts.Last().stringId, IDS_CALCULATION_FINISHED) << Shown(prompts);
    EXPECT_TRUE(frame->GetDocument()->IsModified());
    ExpectTheCallsWork();
}

// The question to save a changed project, put up by File > Close Project and by File > Open after
// another file is chosen: it stays the user's, Yes saves, and File > Open then opens the file chosen.
TEST_F(BusyWindowRoad, TheSaveQuestionIsAnsweredByTheUser)
{
    const fs::path other = root / "other.orv";
    fs::copy_file(sample, other);
    const struct
    {
        const char* how;
        int command;
        std::optional<fs::path> chosen;
    } roads[] = {
        {"File > Close Project", ID_FILE_CLOSE, std::nullopt},
        {"File > Open", ID_FILE_OPEN, other},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.how);
        if (!frame->GetDocument()) {
            const GdbusResult opened =
                Call(QStringLiteral("/Application"), "OpenProjectFile", {QString::fromStdString(sample.string())});
            ASSERT_TRUE(opened.out.contains(QStringLiteral("true"))) << opened.err.toStdString();
        }
        documentPath = DocumentPath();
        frame->GetDocument()->SetModifiedFlag(1);
        const auto written = fs::last_write_time(sample);
        const std::string question = "Save changes to sample.orv?";
        CScriptedPrompts prompts;
        if (road.chosen)
            prompts.ChooseFile(road.chosen->string());
        bool asked = false;
        prompts.responder = [&](const PromptRecord& r) -> std::optional<PromptAnswer> {
            if (r.stringId != IDS_SAVE_PROJECT_CHANGES)
                return std::nullopt;
            EXPECT_EQ(r.text, question);
            ExpectRefused(question);
            asked = true;
            PromptAnswer yes;
            yes.result = IDYES;
            return yes;
        };
        ASSERT_TRUE(Click(*frame, road.command));
        EXPECT_TRUE(asked) << Shown(prompts);
        EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
        EXPECT_NE(fs::last_write_time(sample), written) << "Yes saved the project";
        if (road.chosen) {
            ASSERT_NE(frame->GetDocument(), nullptr);
            EXPECT_EQ(frame->GetDocument()->GetPathName(), road.chosen->string()) << "the file chosen is open";
        } else {
            EXPECT_EQ(frame->GetDocument(), nullptr);
        }
    }
    ExpectTheCallsWork();
}

// A bus caller's file chooser holds the program as much as the user's own windows do: the calls of
// another client wait for it, and the chooser's caller gets the file chosen.
TEST_F(BusyWindowRoad, AFileChooserOpenedFromTheBusHoldsOffOtherCallers)
{
    documentPath = DocumentPath();
    const std::string title = "Pick a measurement";
    const fs::path chosen = root / "sample.orv";
    CScriptedPrompts prompts;
    bool asked = false;
    prompts.responder = [&](const PromptRecord& r) -> std::optional<PromptAnswer> {
        if (r.kind != PromptKind::OpenFile)
            return std::nullopt;
        ExpectRefused(title);
        asked = true;
        PromptAnswer answer;
        answer.paths = {chosen.string()};
        return answer;
    };
    const GdbusResult r = Call(QStringLiteral("/Application"), "GetOpenFilename",
                               {QString::fromStdString(root.string()), QString(), QString::fromStdString(title)});
    EXPECT_TRUE(asked) << Shown(prompts);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QString::fromStdString(chosen.string()))) << r.out.toStdString();
    ExpectTheCallsWork();
}

// Calculation > Input Power Data... on the model project, Solve: the solve handles events under
// its progress window, and the model it adds its result to stays.
TEST_F(BusyWindowRoad, ASolveUnderItsProgressWindowKeepsItsModel)
{
    documentPath = DocumentPath();
    CModelProject* model = frame->GetDocument()->GetTALVOProject().GetModelProject();
    ASSERT_NE(model, nullptr);
    road::Select(*frame, 0, model);
    ASSERT_TRUE(Click(*frame, CResultCommands::ID_INPUT_POWER_DATA));
    CDlgInputPowerData* dialog = frame->TreeWindow()->InputPowerDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->GetMode(), CDlgInputPowerData::modeSolve);
    // A new set of its own name with a power into the roof, chosen in the model's picker.
    dialog->Button(CDlgInputPowerData::IDC_NEW_SET)->click();
    ASSERT_NE(dialog->SelectedSet(), nullptr);
    {
        CScriptedDialogs answers;
        answers.Then([](CZuDialog& d) {
            auto* rename = dynamic_cast<CDlgRename*>(&d);
            if (!rename)
                return d.PressCancel();
            rename->NameEdit()->setText(QStringLiteral("Roof only"));
            return d.PressOK();
        });
        answers.Then(road::PickSubsystem("Roof"));
        dialog->Button(CDlgInputPowerData::IDC_RENAME_SET)->click();
        dialog->Button(CDlgInputPowerData::IDC_ADD_FUNCTION)->click();
        ASSERT_EQ(dialog->FunctionList()->count(), 1);
        ASSERT_EQ(answers.Unexpected(), 0u);
    }
    const std::string result = CInputPowerSets::ResultName(dialog->SelectedSet()->GetName());
    ASSERT_EQ(model->FindOneChild(result), nullptr);

    CScriptedPrompts prompts;
    bool asked = false;
    QTimer::singleShot(0, frame.get(), [&] {
        CDlgCalcProgress* progress = CDlgCalcProgress::GetInstance();
        ASSERT_NE(progress, nullptr) << "the solve runs";
        // The band solve's window has no title of its own: it goes by the program's.
        const QString title = progress->windowTitle();
        ExpectRefused(title.isEmpty() ? GetAppTitle() : title.toStdString());
        asked = true;
    });
    dialog->Button(IDOK)->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(CDlgCalcProgress::GetInstance(), nullptr);
    EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    // The solve added its result to the model, and the project window closed the dialog.
    EXPECT_NE(model->FindOneChild(result), nullptr);
    EXPECT_EQ(frame->TreeWindow()->InputPowerDialog(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ExpectTheCallsWork();
}

// A program started for automation whose last client leaves while the user answers one of its
// windows: the project stays under the window, and goes once the window is done.
TEST_F(BusyWindowRoad, TheLastClientLeavingUnderAWindowClosesTheProjectOnlyAfterIt)
{
    QString error;
    ASSERT_TRUE(served.Start(*frame, &error, true)) << error.toStdString();
    CTALVODoc* const doc = frame->GetDocument();
    ASSERT_FALSE(doc->IsModified());
    const auto pumpFor = [](int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    {
        CWindowWait wait(std::string("Calculation Options"));
        served.Service().OnClientsGone();
        // Long enough for the close to be looked at again more than once.
        pumpFor(700);
        EXPECT_EQ(frame->GetDocument(), doc) << "closed under the window";
    }
    QElapsedTimer clock;
    clock.start();
    while (frame->GetDocument() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(frame->GetDocument(), nullptr) << "the close once the window is done";
}

} // namespace

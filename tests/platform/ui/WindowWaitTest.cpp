// What the program waits on while calls may come in from outside: every modal window and progress
// window says so while it is open, and nothing once it has gone.
#include "platform/ui/DlgFeedback.h"
#include "platform/ui/DlgProgress.h"
#include "platform/ui/ZuDialog.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringTable.h"
#include "platform/win/WindowWait.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

// What WaitedOnWindow said while a prompt was being answered.
std::optional<PromptAnswer> Note(std::string& seen, const PromptRecord& request)
{
    seen = WaitedOnWindow();
    PromptAnswer answer;
    answer.result = request.kind == PromptKind::MessageBox ? IDYES : IDCANCEL;
    return answer;
}

} // namespace

TEST(WindowWait, EveryKindOfPromptIsWaitedOnUntilAnswered)
{
    ASSERT_TRUE(LoadLanguageStrings(LANG_ENGLISH));
    struct Case
    {
        const char* what;
        std::function<void()> ask;
        std::string expected;
    };
    FileChooserOptions titled;
    titled.title = "Import Analysis Project";
    const Case cases[] = {
        {"question", [] { AfxMessageBox("Save changes to sample.orv?", MB_YESNOCANCEL); },
         "Save changes to sample.orv?"},
        // A question over several lines is named by its first.
        {"long text", [] { AfxMessageBox("The file cannot be read.\n\nIt is cut short.", MB_OK); },
         "The file cannot be read."},
        {"open chooser",
         [&] {
             std::string path;
             PromptOpenFile(titled, path);
         },
         "Import Analysis Project"},
        // Without a title of its own the chooser is still a window waited on.
        {"untitled chooser",
         [] {
             std::string path;
             PromptSaveFile(FileChooserOptions(), path);
         },
         GetAppTitle()},
        {"folder chooser",
         [] {
             std::string folder;
             PromptFolder("Choose the folder", "", folder);
         },
         "Choose the folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScriptedPrompts prompts;
        std::string seen;
        prompts.responder = [&seen](const PromptRecord& r) { return Note(seen, r); };
        EXPECT_EQ(WaitedOnWindow(), "");
        c.ask();
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(WaitedOnWindow(), "");
    }
}

TEST(WindowWait, ADialogIsWaitedOnWhicheverWayItIsAnswered)
{
    CZuDialog dialog;
    dialog.setWindowTitle("Calculation Options");
    std::string seen;
    {
        // A test's handler answers it in place of the event loop.
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            seen = WaitedOnWindow();
            return d.PressOK();
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(seen, "Calculation Options");
        EXPECT_EQ(WaitedOnWindow(), "");
    }
    // The dialog's own event loop, ended by the user's Cancel; a question over it is waited on
    // the while, and the dialog again once it is answered.
    seen.clear();
    std::string overDialog, afterQuestion;
    CScriptedPrompts prompts;
    prompts.responder = [&](const PromptRecord& r) { return Note(overDialog, r); };
    QTimer::singleShot(0, &dialog, [&] {
        AfxMessageBox("Apply the options?", MB_YESNO);
        afterQuestion = WaitedOnWindow();
        dialog.PressCancel();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(overDialog, "Apply the options?");
    EXPECT_EQ(afterQuestion, "Calculation Options");
    EXPECT_EQ(WaitedOnWindow(), "");
}

TEST(WindowWait, ProgressWindowsAreWaitedOnWhileOpenWhateverOrderTheyGoIn)
{
    auto work = std::make_unique<CDlgFeedback>();
    work->Begin("Copying the sensor properties", 2);
    EXPECT_EQ(WaitedOnWindow(), "Copying the sensor properties");
    {
        // A scope of its own over the progress window, ended first: the progress window is
        // waited on again.
        CWindowWait question("Stop the copy?");
        EXPECT_EQ(WaitedOnWindow(), "Stop the copy?");
    }
    EXPECT_EQ(WaitedOnWindow(), "Copying the sensor properties");
    auto outer = std::make_unique<CWindowWait>("Sensor Properties");
    EXPECT_EQ(WaitedOnWindow(), "Sensor Properties");
    work.reset(); // the work ends before the window that started it
    EXPECT_EQ(CDlgProgress::Running(), nullptr);
    EXPECT_EQ(WaitedOnWindow(), "Sensor Properties");
    outer.reset();
    EXPECT_EQ(WaitedOnWindow(), "");
}

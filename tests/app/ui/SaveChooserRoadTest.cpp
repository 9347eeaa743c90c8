// File > Save Project As through the program's own file chooser, a name typed as a user types it:
// the chooser asks about the file the save writes (the name with the project's extension added),
// and only about it. No to the question keeps the user's file and leaves the chooser open for
// another name; a file of the name as typed, without the extension, is not the save's concern.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/ui/QtPromptService.h"
#include "platform/win/CommandIds.h"
#include "support/RoadSteps.h"
#include "support/WidgetShot.h"

namespace {
namespace fs = std::filesystem;

class SaveChooserRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::path(dir.path().toStdString());
        if (!road::CopyBuiltSample(root))
            GTEST_SKIP() << "no sample project was built";
        road::StartProgram();
        frame = std::make_unique<CMainFrame>();
        road::ShowFrame(*frame);
        ASSERT_NO_FATAL_FAILURE(road::OpenProjectFile(*frame, (root / "sample.orv").string()));
    }
    void TearDown() override { frame.reset(); }

    // File > Save Project As: the real chooser, the name typed into its name field and its Save
    // pressed. A question that follows is answered No, and the chooser, still open, is then
    // cancelled. What the question said ends up in asked (empty: none).
    void SaveAsTyping(const std::string& typed, std::string& asked, bool& chooserStayed)
    {
        asked.clear();
        chooserStayed = false;
        CScriptedPrompts prompts;
        prompts.responder = [&](const PromptRecord& request) -> std::optional<PromptAnswer> {
            if (request.kind != PromptKind::SaveFile)
                return std::nullopt;
            QTimer::singleShot(0, [&] {
                QPointer<QFileDialog> chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(chooser, nullptr);
                auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                // Typed as a user types it: into the name field with the focus, which takes the
                // chooser's selection of the project's own file away.
                QApplication::setActiveWindow(chooser);
                name->setFocus();
                name->selectAll();
                QTest::keyClicks(name, QString::fromStdString(typed));
                // The question, when one comes, runs inside the chooser's Save.
                QTimer::singleShot(0, [&] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    if (!box)
                        return;
                    asked = box->text().toStdString();
                    box->grab().save(QDir(ShotFolder(QStringLiteral("roads"))).filePath("SaveAsReplaceQuestion.png"));
                    box->button(QMessageBox::No)->click();
                });
                static_cast<QDialog*>(chooser.data())->accept(); // the chooser's own Save
                if (chooser && chooser->isVisible()) {
                    chooserStayed = true;
                    chooser->reject();
                }
            });
            return CQtPromptService().Ask(request);
        };
        road::Click(*frame, ID_SAVE_PROJECT_AS);
    }

    QTemporaryDir dir;
    fs::path root;
    std::unique_ptr<CMainFrame> frame;
};
} // namespace

TEST_F(SaveChooserRoad, ANameTypedWithoutItsExtensionIsAskedAboutAsTheFileTheSaveWrites)
{
    const std::string sample = (root / "sample.orv").string();
    std::ofstream(root / "twin.orv", std::ios::binary) << "the user's own twin";
    std::ofstream(root / "notes", std::ios::binary) << "the user's notes";
    std::string asked;
    bool chooserStayed = false;

    // "twin" is written as twin.orv, which is there: the question names it, No keeps its bytes
    // and the chooser waits for another name; the project stays where it was.
    ASSERT_NO_FATAL_FAILURE(SaveAsTyping("twin", asked, chooserStayed));
    EXPECT_EQ(asked, "twin.orv already exists.\nDo you want to replace it?");
    EXPECT_TRUE(chooserStayed);
    EXPECT_TRUE(road::FileBytes(root / "twin.orv") == "the user's own twin") << "twin.orv was replaced";
    EXPECT_EQ(frame->GetDocument()->GetPathName(), sample);

    // "notes" is written as notes.orv, which is not there: nothing is asked about the file notes,
    // which keeps its bytes beside the saved project.
    ASSERT_NO_FATAL_FAILURE(SaveAsTyping("notes", asked, chooserStayed));
    EXPECT_EQ(asked, "");
    EXPECT_FALSE(chooserStayed);
    EXPECT_TRUE(road::FileBytes(root / "notes") == "the user's notes") << "notes was replaced";
    EXPECT_EQ(frame->GetDocument()->GetPathName(), (root / "notes.orv").string());
    EXPECT_TRUE(fs::is_regular_file(root / "notes.orv"));
    EXPECT_EQ(frame->windowTitle().contains('*'), false);
}

/*
 * Tests the prompt service that stands between the program and its message boxes and file
 * choosers. A CScriptedPrompts scope takes the service over: it answers from its queue in order,
 * then from its responder, then with the box's default button, and records each prompt's kind, id,
 * text, caption, style, filter and result. Other tests cover how the default button follows from
 * the style, the non-interactive service used when no scope is alive, the default extension a save
 * chooser adds, how filter strings split into entries, and filter names given in the loaded
 * language.
 */
#include "platform/win/PromptService.h"
#include "platform/win/StringTable.h"

#include <gtest/gtest.h>

namespace {

class PromptServiceTest : public ::testing::Test
{
protected:
    // Texts and captions looked up by id are compared with English words, so every test starts
    // with the English table whatever an earlier test loaded.
    void SetUp() override { ASSERT_TRUE(LoadLanguageStrings(LANG_ENGLISH)); }
};

TEST_F(PromptServiceTest, DefaultButtonOfEveryStyle)
{
    struct Case
    {
        unsigned style;
        int result;
    };
    // The default is the button MB_DEFBUTTONn names when the style has that many buttons, else the
    // first: MB_RETRYCANCEL has two buttons, so MB_DEFBUTTON3 still gives IDRETRY, while
    // MB_ABORTRETRYIGNORE has a third and gives IDIGNORE.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_DEFBUTTON2, IDOK}, // no second button: the first
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_RETRYCANCEL | MB_DEFBUTTON3, IDRETRY},
    };
    for (const Case& c : cases) {
        // The style is shown on failure, so the failing row of the table can be told apart.
        SCOPED_TRACE(c.style);
        EXPECT_EQ(DefaultButtonOf(c.style), c.result);
    }
}

TEST_F(PromptServiceTest, ScriptedAnswersInOrderAndRecordsWhatWasShown)
{
    CScriptedPrompts prompts;
    // Queued answers go one per prompt in the order asked, whatever the box offers: the second
    // one, IDCANCEL, answers a YES/NO box.
    prompts.Answer(IDNO).Answer(IDCANCEL);
    EXPECT_EQ(AfxMessageBox(6008u, MB_OKCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(AfxFormatMessageBox(7015, MB_YESNO | MB_ICONQUESTION, "Analysis 1"), IDCANCEL);
    EXPECT_EQ(ZuMessageBox("plain", "My Caption", MB_YESNO | MB_DEFBUTTON2), IDNO); // unscripted: default
    // No style is given, and the unscripted box answers IDOK.
    EXPECT_EQ(AfxMessageBox("literal"), IDOK);

    // Records keeps every prompt, answered from the queue or not, in the order shown.
    auto r = prompts.Records();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].stringId, 6008u);
    // A box asked by id records that id and the loaded table's text for it; without a caption it
    // gets the application's title.
    EXPECT_EQ(r[0].text, "Remove the selected project?");
    EXPECT_EQ(r[0].caption, "ORVEX");
    EXPECT_EQ(r[0].style, MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(r[0].result, IDNO);
    EXPECT_EQ(r[1].stringId, 7015u);
    // The extra argument fills the conversion in the text of id 7015.
    EXPECT_EQ(r[1].text, "Remove the project Analysis 1?");
    // A box asked with literal text records id 0, and its own caption when one is given.
    EXPECT_EQ(r[2].stringId, 0u);
    EXPECT_EQ(r[2].caption, "My Caption");
    EXPECT_EQ(r[3].text, "literal");
    // Unexpected counts the two prompts no queued answer met; Pending counts queued answers left
    // over.
    EXPECT_EQ(prompts.Unexpected(), 2u);
    EXPECT_EQ(prompts.Pending(), 0u);
}

TEST_F(PromptServiceTest, MissingStringStillSaysWhichMessage)
{
    CScriptedPrompts prompts;
    // Ids 4 and 5 have no text, so the record shows the id in parentheses; the format arguments of
    // id 5 are left out.
    AfxMessageBox(4u);
    AfxFormatMessageBox(5, MB_OK, 1, 2);
    EXPECT_EQ(prompts.Records()[0].text, "(4)");
    EXPECT_EQ(prompts.Records()[1].text, "(5)");
}

TEST_F(PromptServiceTest, ScopesNestAndRestore)
{
    CScriptedPrompts outer;
    {
        // The inner scope takes over while it lives, and ending it must hand prompts back to the
        // outer scope's queue.
        CScriptedPrompts inner;
        inner.Answer(IDYES);
        // The queued IDYES wins over the box's default, IDNO.
        EXPECT_EQ(AfxMessageBox("a", MB_YESNO | MB_DEFBUTTON2), IDYES);
        EXPECT_EQ(inner.Count(), 1u);
    }
    outer.Answer(IDNO);
    EXPECT_EQ(AfxMessageBox("b", MB_YESNO), IDNO);
    // The outer scope counts only the prompt asked after the inner one ended.
    EXPECT_EQ(outer.Count(), 1u);
}

TEST_F(PromptServiceTest, NonInteractiveServiceAnswersDefaultsAndCancelsChoosers)
{
    // The same service comes back on each call, and with no scripted scope alive it is the default
    // service.
    ASSERT_EQ(&GetPromptService(), &GetPromptService());
    auto* service = dynamic_cast<CDefaultPromptService*>(&GetPromptService());
    ASSERT_NE(service, nullptr); // no scripted service is installed here
    // Records left by earlier prompts in the process are dropped, so exactly this test's three are
    // counted.
    service->Clear();
    EXPECT_EQ(AfxMessageBox("question", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    std::string path = "unchanged";
    // Choosers are cancelled: they return false and leave the path as it was, even where the
    // folder chooser is given a starting folder.
    EXPECT_FALSE(PromptOpenFile(FileChooserOptions{}, path));
    EXPECT_FALSE(PromptFolder("Folder", "/tmp", path));
    EXPECT_EQ(path, "unchanged");
    auto records = service->Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].result, IDCANCEL);
    EXPECT_EQ(records[1].kind, PromptKind::OpenFile);
    EXPECT_EQ(records[2].kind, PromptKind::Folder);
}

TEST_F(PromptServiceTest, FileChoosers)
{
    CScriptedPrompts prompts;
    // Seven answers for seven choosers in order; a file chosen with no filter index reports filter
    // 1, the third answer filter 2.
    prompts.ChooseFile("/tmp/a/model")
        .ChooseFile("/tmp/a/model.dmd")
        .ChooseFile("/tmp/a.b/noext", 2)
        .Cancel()
        .ChooseFiles({"/x/1.uff", "/x/2.uff"})
        .ChooseFolder("/data/projects")
        .ChooseFile("/tmp/open.txt");

    FileChooserOptions save;
    save.title = "Save";
    save.filter = "Model Data (*.dmd)|*.dmd|All Files (*.*)|*.*||";
    save.defaultExt = "dmd";
    std::string path;
    int filter = 0;
    ASSERT_TRUE(PromptSaveFile(save, path, &filter));
    EXPECT_EQ(path, "/tmp/a/model.dmd"); // the default extension is added
    EXPECT_EQ(filter, 1);
    ASSERT_TRUE(PromptSaveFile(save, path));
    EXPECT_EQ(path, "/tmp/a/model.dmd"); // not twice
    ASSERT_TRUE(PromptSaveFile(save, path, &filter));
    EXPECT_EQ(path, "/tmp/a.b/noext.dmd"); // a dot in the folder is no extension
    EXPECT_EQ(filter, 2);
    // A cancelled save returns false and keeps the caller's path.
    path = "kept";
    EXPECT_FALSE(PromptSaveFile(save, path));
    EXPECT_EQ(path, "kept");

    std::vector<std::string> files;
    ASSERT_TRUE(PromptOpenFiles(FileChooserOptions{}, files));
    EXPECT_EQ(files, (std::vector<std::string>{"/x/1.uff", "/x/2.uff"}));
    std::string folder;
    ASSERT_TRUE(PromptFolder("Choose the project folder", "/data", folder));
    EXPECT_EQ(folder, "/data/projects");
    ASSERT_TRUE(PromptOpenFile(FileChooserOptions{}, path));
    EXPECT_EQ(path, "/tmp/open.txt");

    auto r = prompts.Records();
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[0].kind, PromptKind::SaveFile);
    EXPECT_EQ(r[0].file.filter, save.filter);
    EXPECT_EQ(r[0].text, "Save");
    // The scripted chooser answers about the file the save writes, as the program's chooser asks.
    EXPECT_EQ(r[0].paths, std::vector<std::string>{"/tmp/a/model.dmd"});
    // The fourth record is the cancelled save.
    EXPECT_EQ(r[3].result, IDCANCEL);
    // allowMultiple is set for PromptOpenFiles and clear for PromptOpenFile.
    EXPECT_TRUE(r[4].file.allowMultiple);
    EXPECT_EQ(r[5].kind, PromptKind::Folder);
    EXPECT_EQ(r[5].file.initialFolder, "/data");
    EXPECT_FALSE(r[6].file.allowMultiple);
}

TEST_F(PromptServiceTest, ResponderAnswersWhatIsNotQueued)
{
    CScriptedPrompts prompts;
    // The responder sees only prompts the empty queue could not answer; returning nullopt leaves
    // the box to its default and counts it as unexpected, so 6041 gives IDNO.
    prompts.responder = [](const PromptRecord& r) -> std::optional<PromptAnswer> {
        if (r.stringId == 6192)
            return PromptAnswer{IDYES, {}, 0};
        return std::nullopt;
    };
    EXPECT_EQ(AfxMessageBox(6192u, MB_YESNO | MB_DEFBUTTON2), IDYES);
    EXPECT_EQ(AfxMessageBox(6041u, MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(prompts.Unexpected(), 1u);
}

TEST_F(PromptServiceTest, FileFilterParsing)
{
    // "||" ends the filter and the text after it is ignored; patterns split on ";" and lose the
    // space after it.
    auto entries = ParseFileFilter("Text Files (*.txt)|*.txt|Excel (*.xlsx;*.txt)|*.xlsx; *.txt||ignored|*.x");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].description, "Text Files (*.txt)");
    EXPECT_EQ(entries[0].patterns, (std::vector<std::string>{"*.txt"}));
    EXPECT_EQ(entries[1].patterns, (std::vector<std::string>{"*.xlsx", "*.txt"}));
    EXPECT_TRUE(ParseFileFilter("").empty());
    // A description with no pattern after it makes no entry.
    EXPECT_TRUE(ParseFileFilter("only a description").empty());
    EXPECT_EQ(ParseFileFilter("All|*.*").size(), 1u); // without the closing bars
}

// A chooser is asked with its filters' names in the language loaded: a name the text table gives
// whole, or the name before the patterns it shows (with or without a space); the patterns, the
// separators and a name of no table stay as written.
TEST_F(PromptServiceTest, FilterNamesAreAskedInTheLanguageLoaded)
{
    // Names with the patterns attached with no space, with a space, with none shown, one the table
    // lacks ("Readings"), and the all-files name.
    const std::string filter = "Text Files(*.txt)|*.txt|Project Files (*.orv)|*.orv|Node Tables|*.txt;*.tab|"
                               "Readings (*.rd)|*.rd|All Files (*.*)|*.*||";
    const struct
    {
        uint32_t language;
        const char* asked;
    } cases[] = {
        {LANG_JAPANESE, "テキストファイル(*.txt)|*.txt|プロジェクトファイル (*.orv)|*.orv|節点テーブル|*.txt;*.tab|"
                        "Readings (*.rd)|*.rd|すべてのファイル (*.*)|*.*||"},
        {LANG_ENGLISH, "Text Files(*.txt)|*.txt|Project Files (*.orv)|*.orv|Node Tables|*.txt;*.tab|"
                       "Readings (*.rd)|*.rd|All Files (*.*)|*.*||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(LoadLanguageStrings(c.language));
        CScriptedPrompts prompts;
        // The open and the save chooser are both cancelled; each records the filter as it was
        // asked, so the translated text can be compared.
        prompts.Cancel().Cancel();
        FileChooserOptions options;
        options.filter = filter;
        std::string path;
        EXPECT_FALSE(PromptOpenFile(options, path));
        EXPECT_FALSE(PromptSaveFile(options, path));
        ASSERT_EQ(prompts.Count(), 2u);
        for (const PromptRecord& r : prompts.Records())
            EXPECT_EQ(r.file.filter, c.asked);
    }
}

} // namespace

// The journal of a copy of sensor properties into the measured data, read back when the project is
// opened, and the journal of a save into another folder, read back when a project of that folder is
// opened or saved: they are untrusted, so a journal that names anything but the files it may (the
// project's own measurement files, or what the work folder reaches) and kept files beside them, or
// that is no journal at all, touches nothing and is reported.
#include "MeasuredFixture.h"

#include "acquisition/DAQIO.h"
#include "acquisition/DaqCopyJournal.h"
#include "platform/base/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QTemporaryDir>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}
} // namespace

TEST(DaqCopyJournal, AJournalNamingAnythingButTheProjectsOwnFilesTouchesNothing)
{
    CMeasuredFixture f;
    CDAQExperiment* set = f.AddDataSet("Roof");
    CExpProject* tree = set->AddChild(f.MakeMeasurement(set, 2, 256));
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(CDAQIO(set).SaveOne(set, tree), 1);
    const std::string project = f.container.GetDocumentPath();
    const fs::path file = CAtomicFile::ResolveTarget(CDAQIO::GetDaqFilePath(set));
    const fs::path folder = file.parent_path();
    const std::string measured = ReadAll(file);
    // Files of the user's that a forged journal names.
    const fs::path victim = f.dir / "notes.txt";
    WriteAll(victim, "the user's own lines\n");
    const fs::path keptVictim = folder / ("." + file.filename().string() + ".1.1.kept");
    fs::create_symlink(victim, keptVictim);
    const fs::path otherKept = folder / ".notes.txt.1.1.kept";
    WriteAll(otherKept, "kept by nobody\n");

    struct Case
    {
        const char* what;
        std::string journal;
    };
    const std::string header = "ORVEX measured data copy 1\n";
    const Case cases[] = {
        {"no journal of ours", "rm -rf /\n"},
        {"a file that is no measurement file of the project", header + "notes.txt\tDAQ/.notes.txt.1.1.kept\n"},
        {"a kept file that is a link",
         header + "DAQ/" + file.filename().string() + "\tDAQ/" + keptVictim.filename().string() + "\n"},
        {"a kept file elsewhere",
         header + "DAQ/" + file.filename().string() + "\t../" + file.filename().string() + ".kept\n"},
        {"a line without its kept file", header + "DAQ/" + file.filename().string() + "\n"},
    };
    CMElementList sets;
    sets.Add(set);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        WriteAll(CDaqCopyJournal::PathOf(project), k.journal);
        const CDaqCopyJournal::SRecovery done = CDaqCopyJournal::Recover(project, sets);
        EXPECT_TRUE(done.found);
        EXPECT_EQ(done.restored, 0);
        EXPECT_FALSE(done.failures.empty());
        EXPECT_TRUE(fs::exists(CDaqCopyJournal::PathOf(project))) << "kept for the next try";
        EXPECT_EQ(ReadAll(file), measured);
        EXPECT_EQ(ReadAll(victim), "the user's own lines\n");
        EXPECT_TRUE(fs::is_symlink(keptVictim));
        EXPECT_EQ(ReadAll(otherKept), "kept by nobody\n");
    }
    // No journal: nothing was interrupted.
    fs::remove(CDaqCopyJournal::PathOf(project));
    EXPECT_FALSE(CDaqCopyJournal::Recover(project, sets).found);
}

// The journal of a save into another folder, found at the next open or save into that folder. A
// forged or damaged one touches nothing and is reported; one whose writer still runs is left to
// it; one of a writer that is gone is taken back (the project file was never replaced), and the
// kept files, that writer's temporaries and the journal go, while another writer's stay.
TEST(DaqCopyJournal, ASaveJournalTouchesOnlyWhatTheWorkFolderReachesAndOnlyForAWriterThatIsGone)
{
    const QTemporaryDir temporary;
    const fs::path dir(temporary.path().toStdString());
    const fs::path project = dir / "p.orv";
    const fs::path work = dir / "DAQ";
    fs::create_directories(work);
    const fs::path file = work / "x.daq";
    const fs::path kept = work / ".x.daq.7.1.kept";
    const fs::path victim = dir / "notes.txt";
    const fs::path keptVictim = dir / ".notes.txt.7.1.kept";
    const fs::path linkKept = work / ".x.daq.7.2.kept";
    const auto prepare = [&] {
        WriteAll(file, "the save's copy");
        WriteAll(kept, "the user's bytes");
        WriteAll(victim, "the user's own lines\n");
        WriteAll(keptVictim, "kept by nobody\n");
        fs::remove(linkKept);
        fs::create_symlink(victim, linkKept);
    };
    const std::string journal = CDaqCopyJournal::PathOf(project.string(), CDaqCopyJournal::Kind::Save);
    const std::string header = "ORVEX save into folder 1\n";
    const std::string gone = "writer\t999999999\n";
    struct Case
    {
        const char* what;
        std::string text;
    };
    const Case forged[] = {
        {"no writer", header + "project\nDAQ/x.daq\t.x.daq.7.1.kept\n"},
        {"no project line", header + gone + "DAQ/x.daq\t.x.daq.7.1.kept\n"},
        {"a file outside the work folder", header + gone + "project\nnotes.txt\t.notes.txt.7.1.kept\n"},
        {"a file reached by climbing out", header + gone + "project\nDAQ/../notes.txt\t.notes.txt.7.1.kept\n"},
        {"a kept file in another folder", header + gone + "project\nDAQ/x.daq\t../.x.daq.7.1.kept\n"},
        {"a kept file that is a link", header + gone + "project\nDAQ/x.daq\t.x.daq.7.2.kept\n"},
        {"a kept file of another name", header + gone + "project\nDAQ/x.daq\t.notes.txt.7.1.kept\n"},
    };
    for (const Case& c : forged) {
        SCOPED_TRACE(c.what);
        prepare();
        WriteAll(journal, c.text);
        const CDaqCopyJournal::SRecovery done = CDaqCopyJournal::RecoverSave(project.string());
        EXPECT_TRUE(done.found);
        EXPECT_FALSE(done.failures.empty());
        EXPECT_EQ(done.restored, 0);
        EXPECT_TRUE(fs::exists(journal)) << "kept for the next try";
        EXPECT_EQ(ReadAll(file), "the save's copy");
        EXPECT_EQ(ReadAll(kept), "the user's bytes");
        EXPECT_EQ(ReadAll(victim), "the user's own lines\n");
        EXPECT_EQ(ReadAll(keptVictim), "kept by nobody\n");
        EXPECT_TRUE(fs::is_symlink(linkKept));
    }
    EXPECT_EQ(CDaqCopyJournal::SavesInto(dir.string()), std::vector<std::string>{project.string()});

    const std::string valid = "project\nDAQ/x.daq\t.x.daq.7.1.kept\n";
    {
        SCOPED_TRACE("a writer that still runs");
        prepare();
        WriteAll(journal, header + "writer\t1\n" + valid);
        EXPECT_FALSE(CDaqCopyJournal::RecoverSave(project.string()).found);
        EXPECT_EQ(ReadAll(file), "the save's copy");
        EXPECT_TRUE(fs::exists(journal));
    }
    {
        SCOPED_TRACE("a writer that is gone, the project file never written");
        prepare();
        WriteAll(journal, header + gone + valid);
        const fs::path deadTemporaries[] = {work / ".x.daq.999999999.4.tmp", dir / ".p.orv.999999999.5.tmp",
                                            dir / "..p.orv.save.999999999.6.tmp", work / ".y.daq.999999999.7.tmp"};
        for (const fs::path& t : deadTemporaries)
            WriteAll(t, "half");
        const fs::path running = work / (".x.daq." + std::to_string(::getpid()) + ".8.tmp");
        WriteAll(running, "being written");
        const CDaqCopyJournal::SRecovery done = CDaqCopyJournal::RecoverSave(project.string());
        EXPECT_TRUE(done.found);
        EXPECT_EQ(done.failures, "");
        EXPECT_FALSE(done.saved);
        EXPECT_EQ(done.restored, 1);
        EXPECT_EQ(ReadAll(file), "the user's bytes");
        EXPECT_FALSE(fs::exists(kept));
        EXPECT_FALSE(fs::exists(journal));
        for (const fs::path& t : deadTemporaries)
            EXPECT_FALSE(fs::exists(t)) << t;
        EXPECT_TRUE(fs::exists(running)) << "another writer's";
        EXPECT_EQ(ReadAll(victim), "the user's own lines\n");
        EXPECT_TRUE(fs::is_symlink(linkKept));
        fs::remove(running);
    }
    {
        SCOPED_TRACE("a writer that is gone, the project file in place");
        prepare();
        WriteAll(project, "the saved project");
        WriteAll(journal, header + gone + valid);
        const CDaqCopyJournal::SRecovery done = CDaqCopyJournal::RecoverSave(project.string());
        EXPECT_EQ(done.failures, "");
        EXPECT_TRUE(done.saved);
        EXPECT_EQ(ReadAll(file), "the save's copy");
        EXPECT_FALSE(fs::exists(kept));
        EXPECT_FALSE(fs::exists(journal));
    }
}

// A data set the program measured itself carries no tree of its channels in the project file:
// whether its replaced file is put back or stays is told by the project file alone, against what
// the copy kept of it before it replaced anything. Where that cannot be told, or the kept content
// is no whole measurement file, nothing goes, and the file and where its previous content waits
// are named.
TEST(DaqCopyJournal, AFileOfADataSetWithoutATreeFollowsWhatTheProjectFileWasSavedWith)
{
    CMeasuredFixture f;
    CDAQExperiment* set = f.AddDataSet("Roof");
    ASSERT_EQ(CDAQIO(set).SaveAll(f.MakeMeasurement(set, 2, 256, 1).get()), 1);
    ASSERT_EQ(set->FindOneChild(RUNTIME_CLASS(CExpProject)), nullptr);
    const fs::path file = CAtomicFile::ResolveTarget(CDAQIO::GetDaqFilePath(set));
    const std::string previous = ReadAll(file);
    ASSERT_EQ(CDAQIO(set).SaveAll(f.MakeMeasurement(set, 2, 256, 2).get()), 1);
    const std::string replaced = ReadAll(file);
    ASSERT_NE(replaced, previous);
    const fs::path project = f.container.GetDocumentPath();
    const fs::path kept = file.parent_path() / ("." + file.filename().string() + ".999999999.1.kept");
    const fs::path projectKept = project.parent_path() / ("." + project.filename().string() + ".999999999.1.kept");
    const std::string journal = CDaqCopyJournal::PathOf(project.string());
    const std::string header = "ORVEX measured data copy 1\nwriter\t999999999\n";
    const std::string projectLine = "project\t" + projectKept.filename().string() + "\n";
    const std::string entry = file.lexically_relative(project.parent_path()).string() + "\t" +
                              kept.lexically_relative(project.parent_path()).string() + "\n";
    const std::string before = "the project as the copy found it";

    struct Case
    {
        const char* what;
        std::string journal;
        bool projectKeptThere;
        std::string projectNow;
        std::string keptContent;
        // What the recovery does: put the previous file back, keep the new one, or leave both.
        enum
        {
            PutBack,
            Stays,
            LeftAsItIs
        } outcome;
    };
    const std::string halfKept = previous.substr(0, previous.size() / 2);
    const Case cases[] = {
        {"the project file as it was kept", header + projectLine + entry, true, before, previous, Case::PutBack},
        {"the project file saved since", header + projectLine + entry, true, "the project saved", previous,
         Case::Stays},
        {"the journal saying the project was saved", header + projectLine + entry + "saved\n", true, before, previous,
         Case::Stays},
        {"a journal of the version that kept no project file", header + entry, false, before, previous,
         Case::LeftAsItIs},
        {"the project's kept file gone while the file's waits", header + projectLine + entry, false, before, previous,
         Case::LeftAsItIs},
        {"a kept file that is no whole measurement file", header + projectLine + entry, true, before, halfKept,
         Case::LeftAsItIs},
    };
    CMElementList sets;
    sets.Add(set);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(file, replaced);
        WriteAll(kept, c.keptContent);
        WriteAll(project, c.projectNow);
        fs::remove(projectKept);
        if (c.projectKeptThere)
            WriteAll(projectKept, before);
        WriteAll(journal, c.journal);

        const CDaqCopyJournal::SRecovery done = CDaqCopyJournal::Recover(project.string(), sets);
        EXPECT_TRUE(done.found);
        if (c.outcome == Case::LeftAsItIs) {
            EXPECT_NE(done.failures.find(file.string()), std::string::npos) << done.failures;
            EXPECT_NE(done.failures.find(kept.string()), std::string::npos) << done.failures;
            EXPECT_EQ(done.restored, 0);
            EXPECT_EQ(ReadAll(file), replaced);
            EXPECT_EQ(ReadAll(kept), c.keptContent);
            EXPECT_EQ(fs::exists(projectKept), c.projectKeptThere);
            EXPECT_TRUE(fs::exists(journal)) << "kept for the next try";
            continue;
        }
        EXPECT_EQ(done.failures, "");
        EXPECT_EQ(done.saved, c.outcome == Case::Stays);
        EXPECT_EQ(done.restored, c.outcome == Case::PutBack ? 1 : 0);
        EXPECT_EQ(done.finished, c.outcome == Case::Stays ? 1 : 0);
        EXPECT_EQ(ReadAll(file), c.outcome == Case::PutBack ? previous : replaced);
        EXPECT_EQ(ReadAll(project), c.projectNow) << "the project file is never touched";
        EXPECT_FALSE(fs::exists(kept));
        EXPECT_FALSE(fs::exists(projectKept));
        EXPECT_FALSE(fs::exists(journal));
    }
}

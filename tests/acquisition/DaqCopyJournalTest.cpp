// The journal of a copy of sensor properties into the measured data, read back when the project is
// opened: it is untrusted, so a journal that names anything but the project's own measurement files
// and kept files beside them, or that is no journal at all, touches nothing and is reported.
#include "MeasuredFixture.h"

#include "acquisition/DAQIO.h"
#include "acquisition/DaqCopyJournal.h"
#include "platform/base/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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

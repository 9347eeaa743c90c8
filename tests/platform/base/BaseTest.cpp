#include "platform/base/AtomicFile.h"
#include "platform/base/Format.h"
#include "support/WriterFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(Format, PrintfTextsByteForByte)
{
    EXPECT_EQ(Format("DAQ%d", 3), "DAQ3");
    EXPECT_EQ(Format("%g [RPM]", 1500.0), "1500 [RPM]");
    EXPECT_EQ(Format("%s~%1d", "Name", 12), "Name~12");
    EXPECT_EQ(Format("%s:%02d", "Panel", 7), "Panel:07");
    EXPECT_EQ(Format("%s", ""), "");
    // Longer than the first buffer: the whole text, nothing cut.
    const std::string longText(1000, 'x');
    EXPECT_EQ(Format("[%s]", longText.c_str()), "[" + longText + "]");
    EXPECT_EQ(Format("%s%s", std::string(255, 'a').c_str(), "b"), std::string(255, 'a') + "b");
}

class AtomicFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("orvex-atomic-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    size_t EntryCount() const { return size_t(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator())); }

    fs::path m_dir;
};

TEST_F(AtomicFileTest, ReplacesOnlyOnCommitAndLeavesNoTemporaryFile)
{
    const fs::path target = m_dir / "project.orv";
    ASSERT_TRUE(CAtomicFile::WriteFile(target.string(), "first"));
    EXPECT_EQ(Read(target), "first");
    {
        // A save that stops half-way leaves the previous file as it was.
        CAtomicFile f(target.string());
        ASSERT_TRUE(f.Open());
        ASSERT_TRUE(f.Write("half of the second"));
        EXPECT_EQ(EntryCount(), 2u); // the target and the temporary file beside it
    }
    EXPECT_EQ(Read(target), "first");
    EXPECT_EQ(EntryCount(), 1u);
    {
        CAtomicFile f(target.string());
        ASSERT_TRUE(f.Open());
        ASSERT_TRUE(f.Write("second"));
        f.Discard();
        EXPECT_FALSE(f.Commit());
    }
    EXPECT_EQ(Read(target), "first");
    CAtomicFile f(target.string());
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Write("second"));
    ASSERT_TRUE(f.Commit()) << f.ErrorText();
    EXPECT_EQ(Read(target), "second");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces)
{
    const fs::path target = m_dir / "shared.txt";
    ASSERT_TRUE(CAtomicFile::WriteFile(target.string(), "a"));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(CAtomicFile::WriteFile(target.string(), "b"));
    struct stat st
    {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Read(target), "b");
}

TEST_F(AtomicFileTest, FailuresAreReportedNotHidden)
{
    std::string error;
    EXPECT_FALSE(CAtomicFile::WriteFile((m_dir / "no" / "such" / "folder.txt").string(), "x", &error));
    EXPECT_FALSE(error.empty());
    // A target that is a folder cannot be replaced: the commit fails, the folder stays.
    fs::create_directories(m_dir / "taken");
    error.clear();
    EXPECT_FALSE(CAtomicFile::WriteFile((m_dir / "taken").string(), "x", &error));
    EXPECT_NE(error.find("Cannot replace"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(m_dir / "taken"));
    EXPECT_EQ(EntryCount(), 1u);
    CAtomicFile never((m_dir / "never.txt").string());
    EXPECT_FALSE(never.Write("x"));
    EXPECT_FALSE(never.Commit());
}

// Saving has no side effects beyond the file itself: a link stays a link, and a read-only file is
// not replaced.
TEST_F(AtomicFileTest, SavesKeepLinksAndRespectReadOnlyFiles)
{
    const fs::path real = m_dir / "real.orv";
    const fs::path link = m_dir / "link.orv";
    ASSERT_TRUE(CAtomicFile::WriteFile(real.string(), "first"));
    fs::create_symlink("real.orv", link);
    std::string error;
    ASSERT_TRUE(CAtomicFile::WriteFile(link.string(), "second", &error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(real), "second");

    ASSERT_EQ(::chmod(real.c_str(), 0444), 0);
    EXPECT_FALSE(CAtomicFile::WriteFile(link.string(), "third", &error));
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_EQ(Read(real), "second");
    EXPECT_EQ(EntryCount(), 2u);
}

// The id of a process that has ended.
pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child ? child : -1;
}

// What a save killed part way left beside the target goes with the next save, once the process
// that wrote it has ended; the files of a running writer, of another target and of the user stay,
// whatever they look like.
TEST_F(AtomicFileTest, ASaveRemovesOnlyWhatWritersThatHaveEndedLeft)
{
    const fs::path target = m_dir / "real.orv";
    ASSERT_TRUE(CAtomicFile::WriteFile(target.string(), "first"));
    const pid_t ended = EndedProcess();
    ASSERT_GT(ended, 0);
    const std::string dead = std::to_string(ended), other = std::to_string(::getppid());
    const struct
    {
        std::string name;
        bool removed;
    } cases[] = {
        {".real.orv." + dead + ".0.tmp", true},        // a temporary file of a killed save
        {".real.orv." + dead + ".4.tmp.AbC123", true}, // the zip library's beside a side file
        {".real.orv." + other + ".0.tmp", false},      // a save running in another process
        {".real.orv.tmp-AbC123", false},               // no writer's id: the user's file
        {".real.orv.tmp-kept-by-the-user", false},     // the user's too
        {".real.orv." + dead + ".tmp", false},         // a name only alike
        {".real.orv." + dead + ".0.tmp.x", false},     // and another
        {".other.orv." + dead + ".0.tmp", false},      // another file's
    };
    for (const auto& c : cases)
        std::ofstream(m_dir / c.name) << "left";

    CAtomicFile save(target.string());
    ASSERT_TRUE(save.Open());
    // Its own temporary file is never taken for a stale one.
    ASSERT_EQ(WriterFiles(target, ::getpid()).size(), 1u);
    EXPECT_EQ(CAtomicFile::RemoveStaleTemporaries(target.string()), 0);
    ASSERT_EQ(WriterFiles(target, ::getpid()).size(), 1u);
    ASSERT_TRUE(save.Write("second"));
    ASSERT_TRUE(save.Commit()) << save.ErrorText();
    EXPECT_EQ(Read(target), "second");
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(m_dir / c.name), !c.removed) << c.name;
}

// A link named as an ended writer's temporary file is the user's: a save and its clean-up keep
// it, whether it points to a file of the user's, to a folder or nowhere, and its target stays as
// it was. Beside it, a real file of the same writer goes.
TEST_F(AtomicFileTest, TheCleanUpNeverRemovesALink)
{
    const fs::path target = m_dir / "book.xlsx";
    ASSERT_TRUE(CAtomicFile::WriteFile(target.string(), "first"));
    const fs::path own = m_dir / "mine.txt";
    std::ofstream(own) << "the user's lines";
    const fs::path folder = m_dir / "folder";
    fs::create_directories(folder);
    const pid_t ended = EndedProcess();
    ASSERT_GT(ended, 0);
    const std::string prefix = ".book.xlsx." + std::to_string(ended) + ".";
    const struct
    {
        std::string name;
        fs::path to;
    } links[] = {
        {prefix + "1.tmp", own},                // to a file of the user's
        {prefix + "2.tmp", folder},             // to a folder
        {prefix + "3.tmp", m_dir / "gone.txt"}, // dangling
        {prefix + "4.tmp.AbC123", own},         // the zip library's name, to a file
    };
    for (const auto& l : links)
        fs::create_symlink(l.to, m_dir / l.name);
    std::ofstream(m_dir / (prefix + "5.tmp")) << "left";

    EXPECT_EQ(CAtomicFile::RemoveStaleTemporaries(target.string()), 1);
    ASSERT_TRUE(CAtomicFile::WriteFile(target.string(), "second"));
    EXPECT_EQ(Read(target), "second");
    for (const auto& l : links) {
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(m_dir / l.name))) << l.name;
        EXPECT_EQ(fs::read_symlink(m_dir / l.name), l.to) << l.name;
    }
    EXPECT_FALSE(fs::exists(m_dir / (prefix + "5.tmp")));
    EXPECT_EQ(Read(own), "the user's lines");
    EXPECT_TRUE(fs::is_directory(folder));
}

// A temporary file removed from under the writer fails the save with that reason, naming the
// file, and not with the rename's bare "No such file or directory" on a target that is there.
TEST_F(AtomicFileTest, ATemporaryFileRemovedUnderTheWriterIsTheReasonGiven)
{
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "over a file" : "a new file");
        const fs::path target = m_dir / "book.xlsx";
        if (existing) {
            ASSERT_TRUE(CAtomicFile::WriteFile(target.string(), "kept"));
        }
        CAtomicFile f(target.string());
        ASSERT_TRUE(f.Open());
        ASSERT_TRUE(f.Write("lost"));
        const std::vector<fs::path> temp = WriterFiles(target, ::getpid());
        ASSERT_EQ(temp.size(), 1u);
        fs::remove(temp[0]);
        EXPECT_FALSE(f.Commit());
        EXPECT_EQ(f.ErrorText(), "Cannot replace " + target.string() + ": the temporary file " + temp[0].string() +
                                     " was removed by another program.");
        EXPECT_EQ(fs::exists(target), existing);
        EXPECT_EQ(Read(target), existing ? "kept" : "");
        EXPECT_EQ(EntryCount(), existing ? 1u : 0u);
        fs::remove(target);
    }
}

// Two processes save the same file at once: the second one's save, clean-up included, runs from
// start to end while the first one's temporary file is open. Neither removes the other's file,
// both saves complete, and the file is whole from the one that finished last.
TEST_F(AtomicFileTest, TwoProcessesSavingOneFileAtOnceBothComplete)
{
    const fs::path target = m_dir / "shared.orv";
    ASSERT_TRUE(CAtomicFile::WriteFile(target.string(), "before"));
    CWriterProcess other;
    ASSERT_TRUE(other.Start([&](int tell, int wait) {
        CAtomicFile f(target.string());
        bool ok = f.Open() && f.Write("from the first save");
        ok = ::write(tell, ok ? "+" : "-", 1) == 1 && ok;
        char go = 0;
        ok = ::read(wait, &go, 1) == 1 && ok && f.Commit();
        const std::string told = ok ? std::string() : f.ErrorText() + ".";
        return ::write(tell, told.data(), told.size()) == static_cast<ssize_t>(told.size()) && ok;
    }));
    const bool opened = other.Heard(1) == "+";
    EXPECT_TRUE(opened);
    const std::vector<fs::path> first = WriterFiles(target, other.Pid());
    EXPECT_EQ(first.size(), 1u);

    CAtomicFile second(target.string());
    EXPECT_TRUE(second.Open()) << second.ErrorText();
    EXPECT_TRUE(second.Write("from the second save"));
    EXPECT_TRUE(second.Commit()) << second.ErrorText();
    EXPECT_EQ(Read(target), "from the second save");
    for (const fs::path& p : first)
        EXPECT_TRUE(fs::exists(p)) << p << " of the running save was removed";

    std::string told;
    EXPECT_TRUE(other.Finish(told)) << told;
    EXPECT_EQ(told, "") << "the first save failed";
    EXPECT_EQ(Read(target), "from the first save");
    EXPECT_EQ(EntryCount(), 1u);
}

// The kind of thing at a path, and through a link where it leads: what a save must leave alone.
struct PathKind
{
    mode_t self = 0, through = 0;
    dev_t device = 0;
    bool operator==(const PathKind&) const = default;
};
PathKind KindAt(const fs::path& p)
{
    PathKind kind;
    struct stat st
    {};
    if (::lstat(p.c_str(), &st) == 0)
        kind.self = st.st_mode & S_IFMT;
    if (::stat(p.c_str(), &st) == 0) {
        kind.through = st.st_mode & S_IFMT;
        kind.device = st.st_rdev;
    }
    return kind;
}

// Only a regular file is ever replaced. A pipe, a socket, a device or a folder at the path, or a
// link to one, is refused with what it is, before anything is written, and stays what it was; a
// link to a regular file is still written through.
TEST_F(AtomicFileTest, SavesReplaceOnlyRegularFiles)
{
    const fs::path fifo = m_dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path socketPath = m_dir / "sock";
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
        std::strcpy(address.sun_path, socketPath.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    fs::create_symlink("pipe", m_dir / "to-pipe");
    fs::create_directories(m_dir / "folder");
    fs::create_symlink("folder", m_dir / "to-folder");
    fs::create_symlink("loop-b", m_dir / "loop-a");
    fs::create_symlink("loop-a", m_dir / "loop-b");
    // A device node of its own in the test's folder (the null device's numbers), where the system
    // lets us make one: a save that got it wrong replaces only this node, never a real device.
    const fs::path device = m_dir / "null";
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    ASSERT_TRUE(CAtomicFile::WriteFile((m_dir / "real.txt").string(), "before"));
    fs::create_symlink("real.txt", m_dir / "to-real");

    const struct
    {
        const char* name;
        const char* reason; // null: written
    } cases[] = {
        {"pipe", "it is a pipe, not a file"},        {"sock", "it is a socket, not a file"},
        {"to-pipe", "it is a pipe, not a file"},     {"folder", "it is a folder, not a file"},
        {"to-folder", "it is a folder, not a file"}, {"loop-a", "Too many levels of symbolic links"},
        {"null", "it is a device, not a file"},      {"to-real", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = m_dir / c.name;
        if (target == device && !haveDevice)
            continue;
        const PathKind before = KindAt(target);
        const size_t entries = EntryCount();
        CAtomicFile f(target.string());
        if (!c.reason) {
            ASSERT_TRUE(f.Open()) << f.ErrorText();
            ASSERT_TRUE(f.Write("after"));
            ASSERT_TRUE(f.Commit()) << f.ErrorText();
            EXPECT_EQ(Read(m_dir / "real.txt"), "after");
            EXPECT_TRUE(KindAt(target) == before) << "the link stays a link";
            continue;
        }
        EXPECT_FALSE(f.Open());
        EXPECT_NE(f.ErrorText().find(c.reason), std::string::npos) << f.ErrorText();
        EXPECT_NE(f.ErrorText().find(m_dir.string()), std::string::npos) << "names the path: " << f.ErrorText();
        EXPECT_FALSE(f.Write("after"));
        EXPECT_FALSE(f.Commit());
        std::string error;
        EXPECT_FALSE(CAtomicFile::WriteFile(target.string(), "after", &error));
        EXPECT_EQ(error, f.ErrorText());
        EXPECT_TRUE(KindAt(target) == before) << "still what it was";
        EXPECT_EQ(EntryCount(), entries) << "no temporary file left";
    }
    EXPECT_EQ(KindAt(fifo).self, mode_t(S_IFIFO));
    EXPECT_EQ(KindAt(socketPath).self, mode_t(S_IFSOCK));

    // A pipe put in the file's place while it was written is not replaced either.
    const fs::path swapped = m_dir / "swapped.txt";
    ASSERT_TRUE(CAtomicFile::WriteFile(swapped.string(), "before"));
    const size_t entries = EntryCount();
    CAtomicFile f(swapped.string());
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Write("after"));
    ASSERT_TRUE(fs::remove(swapped));
    ASSERT_EQ(::mkfifo(swapped.c_str(), 0600), 0);
    EXPECT_FALSE(f.Commit());
    EXPECT_NE(f.ErrorText().find("it is a pipe, not a file"), std::string::npos) << f.ErrorText();
    EXPECT_EQ(KindAt(swapped).self, mode_t(S_IFIFO));
    EXPECT_EQ(EntryCount(), entries) << "no temporary file left";
}

// A file long enough to be handed to the disk while it is written reads back byte for byte,
// written in pieces of any size across the stretches; a save given up half-way still leaves the
// previous file.
TEST_F(AtomicFileTest, ALongFileStreamedToTheDiskReadsBackWhole)
{
    const fs::path target = m_dir / "long.orv";
    std::string bytes(CAtomicFile::kStreamBytes * 5 / 2 + 12345, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    const size_t pieces[] = {7, (size_t(1) << 20) + 3, size_t(5) << 20, 4096};
    const auto write = [&](CAtomicFile& f, size_t upTo) {
        size_t at = 0;
        for (size_t k = 0; at < upTo; ++k) {
            const size_t n = std::min(pieces[k % 4], upTo - at);
            if (!f.Write(bytes.data() + at, n))
                return false;
            at += n;
        }
        return true;
    };
    CAtomicFile f(target.string());
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(write(f, bytes.size()));
    ASSERT_TRUE(f.Commit()) << f.ErrorText();
    EXPECT_TRUE(Read(target) == bytes);
    {
        CAtomicFile half(target.string());
        ASSERT_TRUE(half.Open());
        ASSERT_TRUE(write(half, bytes.size() / 2));
    }
    EXPECT_TRUE(Read(target) == bytes);
    EXPECT_EQ(EntryCount(), 1u);
}

// A file-size limit makes the write fail with a message instead of ending the program.
TEST_F(AtomicFileTest, AFileSizeLimitFailsTheSaveAndKeepsTheFile)
{
    const fs::path target = m_dir / "big.orv";
    ASSERT_TRUE(CAtomicFile::WriteFile(target.string(), "old"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit limit
        {
            4096, 4096
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool written = CAtomicFile::WriteFile(target.string(), std::string(1 << 20, 'x'), &error);
        ::_exit(written ? 1 : error.empty() ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(EntryCount(), 1u);
}

} // namespace

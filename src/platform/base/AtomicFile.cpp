#include "platform/base/AtomicFile.h"

#include "platform/base/ReasonText.h"
#include "platform/base/RegularFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The folder the target lies in: the temporary file is made there, so the rename never crosses
// file systems, and it is the folder synced after the rename.
std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}
std::string NameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every file a write of a target makes beside it (the temporary file that replaces the target, and
// the side file a library builds its package in) is named ".<name>.<pid>.<n>.tmp", with the id of
// the process that writes it: a clean-up can then tell a file whose writer is gone from one still
// being written, in this process or another. A zip library that rewrites a side file puts its own
// temporary file beside it, under that name with "." and six characters added. The id of the
// process that made an entry, or 0 when the entry is no such file of name (a file of the user's
// that only looks alike among them).
constexpr size_t kZipSuffixLength = 6;

long WriterProcessOf(const std::string& entry, const std::string& name)
{
    const std::string prefix = "." + name + ".";
    if (entry.compare(0, prefix.size(), prefix) != 0)
        return 0;
    size_t at = prefix.size();
    const auto digits = [&entry, &at] {
        const size_t from = at;
        while (at < entry.size() && entry[at] >= '0' && entry[at] <= '9')
            ++at;
        return entry.substr(from, at - from);
    };
    const std::string pid = digits();
    if (pid.empty() || pid.size() > 9 || at >= entry.size() || entry[at++] != '.' || digits().empty())
        return 0;
    constexpr std::string_view kEnd = ".tmp";
    if (entry.compare(at, kEnd.size(), kEnd) != 0)
        return 0;
    at += kEnd.size();
    if (at != entry.size() && !(entry.size() == at + 1 + kZipSuffixLength && entry[at] == '.'))
        return 0;
    return std::stol(pid);
}

// Whether the process of that id still runs (one of another user's counts too).
bool IsRunning(long pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

std::atomic<unsigned> g_writeCounter{0};

std::function<int(CAtomicFile::Moment, const std::string&)>& TestHook()
{
    static std::function<int(CAtomicFile::Moment, const std::string&)> hook;
    return hook;
}

// The error number a test makes this step fail with; 0 outside tests.
int TestFault(CAtomicFile::Moment moment, const std::string& target)
{
    return TestHook() ? TestHook()(moment, target) : 0;
}

// A fresh name of this process's for a file beside the target (already resolved).
std::string NextWriterPath(const std::string& target)
{
    return FolderOf(target) + "/." + NameOf(target) + "." + std::to_string(::getpid()) + "." +
           std::to_string(g_writeCounter.fetch_add(1)) + ".tmp";
}

// Whether a save may put its file at target: there is nothing there yet, or a regular file the
// user may write. A pipe, a socket, a device or a folder at the path is not a file of ours: the
// rename would put a file in its place (a device replaced by a text file, a pipe another program
// reads from gone). A file the user made read-only is not replaced behind their back either (the
// rename would do it, as the folder is writable).
bool MayReplace(const std::string& target, std::string& error)
{
    struct stat existing
    {};
    if (::stat(target.c_str(), &existing) != 0) {
        // Nothing there yet, or no folder to make it in (which making the temporary file tells);
        // a link that leads round in a circle is no file either.
        if (errno != ELOOP)
            return true;
        error = FormatReason("Cannot replace %s: %s.", target.c_str(), SystemReason(errno).c_str());
        return false;
    }
    if (!S_ISREG(existing.st_mode)) {
        error = FormatReason("Cannot replace %s: %s.", target.c_str(), NotAFileReason(existing.st_mode).c_str());
        return false;
    }
    if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0) {
        error = FormatReason("The file %s is read-only.", target.c_str());
        return false;
    }
    return true;
}

// A file larger than the process may write raises SIGXFSZ, which ends the program: ignored, the
// write fails with EFBIG instead, which a save reports with the previous file intact.
void IgnoreFileSizeSignal()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}
} // namespace

std::string CAtomicFile::ResolveTarget(const std::string& path)
{
    // Saving through a symbolic link writes the file it points to; the link stays a link.
    std::error_code ec;
    const std::filesystem::path p(path);
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec)))
        return path;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(p, ec);
    return ec ? path : resolved.string();
}

namespace {
// Removes the regular files beside the target named as a writer's files, of the writers gone says.
int RemoveWritersFiles(const std::string& targetPath, const std::function<bool(long writer)>& gone)
{
    const std::string target = CAtomicFile::ResolveTarget(targetPath);
    const std::string name = NameOf(target);
    std::error_code ec;
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(target), ec)) {
        // A writer makes regular files only: a link of that name is the user's, whatever it leads
        // to, and its own status (not its target's) says so.
        const long writer = WriterProcessOf(entry.path().filename().string(), name);
        if (writer && gone(writer) && entry.symlink_status(ec).type() == std::filesystem::file_type::regular &&
            std::filesystem::remove(entry.path(), ec))
            ++removed;
    }
    return removed;
}
} // namespace

int CAtomicFile::RemoveStaleTemporaries(const std::string& targetPath)
{
    // A file is its writer's until that process is gone: this process's own are in use, and so are
    // those of a save running in another process at the same time.
    return RemoveWritersFiles(targetPath, [](long writer) { return !IsRunning(writer); });
}

int CAtomicFile::RemoveTemporariesOf(const std::string& targetPath, long writer)
{
    return writer > 0 ? RemoveWritersFiles(targetPath, [writer](long of) { return of == writer; }) : 0;
}

int CAtomicFile::RemoveTemporariesIn(const std::string& folder, long writer)
{
    if (writer <= 0)
        return 0;
    std::error_code ec;
    int removed = 0;
    const std::string id = "." + std::to_string(writer) + ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // The target's name is whatever stands between the leading '.' and the writer's id; the
        // name read back that way must give the same writer.
        const std::string name = entry.path().filename().string();
        for (size_t at = name.find(id, 1); at != std::string::npos; at = name.find(id, at + 1)) {
            if (WriterProcessOf(name, name.substr(1, at - 1)) != writer)
                continue;
            if (entry.symlink_status(ec).type() == std::filesystem::file_type::regular &&
                std::filesystem::remove(entry.path(), ec))
                ++removed;
            break;
        }
    }
    return removed;
}

std::string CAtomicFile::SideFilePath(const std::string& targetPath)
{
    return NextWriterPath(ResolveTarget(targetPath));
}

std::string CAtomicFile::KeptFilePath(const std::string& file)
{
    const std::filesystem::path path(file);
    for (int n = 1;; ++n) {
        const std::filesystem::path kept =
            path.parent_path() /
            ("." + path.filename().string() + "." + std::to_string(::getpid()) + "." + std::to_string(n) + ".kept");
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(kept, ec)))
            return kept.string();
    }
}

bool CAtomicFile::KeepAs(const std::string& file, const std::string& kept, std::string& reason)
{
    if (::link(file.c_str(), kept.c_str()) == 0)
        return true;
    std::error_code ec;
    if (std::filesystem::copy_file(file, kept, ec))
        return true;
    reason = ec.message();
    std::filesystem::remove(kept, ec);
    return false;
}

CAtomicFile::CAtomicFile(std::string targetPath) : m_target(std::move(targetPath)) {}

CAtomicFile::~CAtomicFile()
{
    Discard();
}

bool CAtomicFile::Open()
{
    Discard();
    m_error.clear();
    m_failed = false;
    m_streaming = true;
    m_written = m_handed = m_released = 0;
    IgnoreFileSizeSignal();
    m_target = ResolveTarget(m_target);
    if (!MayReplace(m_target, m_error))
        return false;
    // What a save killed part way left behind is of no use to anyone.
    RemoveStaleTemporaries(m_target);
    const std::string folder = FolderOf(m_target);
    std::string temp;
    int fd = -1;
    // A name of this process's is taken only by this process; one that is there all the same (a
    // file a process of the same id left long ago) is passed over, never written into.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = NextWriterPath(m_target);
        fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        m_error = FormatReason("Cannot create a file in %s: %s", folder.c_str(), SystemReason(errno).c_str());
        return false;
    }
    // Keep the permissions of the file we replace; new files get the usual ones.
    struct stat st
    {};
    if (::stat(m_target.c_str(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);
    else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        m_error = SystemReason(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    m_temp = temp;
    return true;
}

bool CAtomicFile::Write(const void* data, size_t size)
{
    if (!m_file || m_failed)
        return false;
    if (const int fault = TestFault(Moment::Write, m_target)) {
        m_failed = true;
        m_error = FormatReason("Write error: %s", SystemReason(fault).c_str());
        return false;
    }
    if (size && std::fwrite(data, 1, size, m_file) != size) {
        m_failed = true;
        m_error = FormatReason("Write error: %s", SystemReason(errno).c_str());
        return false;
    }
    m_written += size;
    if (m_streaming && m_written - m_handed >= kStreamBytes)
        StreamOut();
    return !m_failed;
}

void CAtomicFile::StreamOut()
{
    if (std::fflush(m_file) != 0) {
        m_failed = true;
        m_error = FormatReason("Write error: %s", SystemReason(errno).c_str());
        return;
    }
    // Stretches end on a boundary of whole pages: a page cut by the end of a stretch would go to
    // the disk with it and be written into again by the next bytes, and the wait for the stretch
    // would then wait for that page's second write, which goes out with the next stretch. The
    // bytes after the boundary go with the next stretch.
    const size_t end = m_written & ~(kStreamAlign - 1);
    if (end <= m_handed)
        return;
    const int fd = ::fileno(m_file);
    const auto offset = [](size_t at) { return static_cast<off_t>(at); };
    if (::sync_file_range(fd, offset(m_handed), offset(end - m_handed), SYNC_FILE_RANGE_WRITE) != 0) {
        // A file system that cannot do this gets the whole file synced at Commit, as before.
        m_streaming = false;
        return;
    }
    if (m_handed > m_released) {
        // The stretch handed over before is on the disk by now, or nearly: wait for it, then give
        // its pages back. A failure here is the write's failure: the sync at Commit would no
        // longer report it.
        constexpr unsigned kWaitAndWrite =
            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
        if (::sync_file_range(fd, offset(m_released), offset(m_handed - m_released), kWaitAndWrite) != 0) {
            m_failed = true;
            m_error = FormatReason("Write error: %s", SystemReason(errno).c_str());
            return;
        }
        ::posix_fadvise(fd, offset(m_released), offset(m_handed - m_released), POSIX_FADV_DONTNEED);
        m_released = m_handed;
    }
    m_handed = end;
}

bool CAtomicFile::Commit()
{
    if (!m_file) {
        if (m_error.empty())
            m_error = ReasonText("The file was not opened.");
        return false;
    }
    bool ok = !m_failed && std::fflush(m_file) == 0 && ::fsync(::fileno(m_file)) == 0;
    if (!ok && m_error.empty())
        m_error = FormatReason("Write error: %s", SystemReason(errno).c_str());
    if (std::fclose(m_file) != 0 && ok) {
        ok = false;
        m_error = FormatReason("Write error: %s", SystemReason(errno).c_str());
    }
    m_file = nullptr;
    // Something else may have been put at the path while the file was written.
    if (ok && !MayReplace(m_target, m_error))
        ok = false;
    const int fault = ok ? TestFault(Moment::Rename, m_target) : 0;
    if (ok && (fault != 0 || ::rename(m_temp.c_str(), m_target.c_str()) != 0)) {
        const int error = fault != 0 ? fault : errno;
        ok = false;
        struct stat st
        {};
        // The rename says only that a name is missing: it is the temporary file's, gone from under
        // the writer (the target itself need not be there at all).
        if (error == ENOENT && ::lstat(m_temp.c_str(), &st) != 0 && errno == ENOENT)
            m_error = FormatReason("Cannot replace %s: the temporary file %s was removed by another program.",
                                   m_target.c_str(), m_temp.c_str());
        else
            m_error = FormatReason("Cannot replace %s: %s", m_target.c_str(), SystemReason(error).c_str());
    }
    if (ok) {
        // The new name lives in the folder: sync the folder too, so that it survives a crash
        // right after the save.
        const int dfd = ::open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    if (!ok)
        ::unlink(m_temp.c_str());
    m_temp.clear();
    return ok;
}

void CAtomicFile::Discard()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

void CAtomicFile::SetTestHook(std::function<int(Moment, const std::string& target)> hook)
{
    TestHook() = std::move(hook);
}

bool CAtomicFile::WriteFile(const std::string& path, const std::string& data, std::string* error)
{
    CAtomicFile f(path);
    bool ok = f.Open() && f.Write(data) && f.Commit();
    if (!ok && error)
        *error = f.ErrorText();
    return ok;
}

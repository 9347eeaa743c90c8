#pragma once
// Writes a file so that it is never lost or half-written: the data go to a temporary file in the
// target's folder, which replaces the target by rename only after everything was written and
// flushed. Until Commit succeeds the previous file stays as it was. The temporary file is named
// ".<name>.<pid>.<n>.tmp" after the target and the id of the writing process.
#include <cstdio>
#include <functional>
#include <string>

class CAtomicFile
{
public:
    explicit CAtomicFile(std::string targetPath);
    ~CAtomicFile(); // discards the temporary file unless committed
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Creates the temporary file. False (and ErrorText) when the folder is not writable, the
    // target is a read-only file, or something other than a regular file is at the path (a pipe,
    // a socket, a device, a folder): only a regular file is ever replaced. A target that is a
    // symbolic link is written where it points, and refused when that is no regular file.
    // Temporary files that an earlier write of the same target left (killed part way) are removed,
    // once the process that wrote them no longer runs.
    bool Open();
    bool IsOpen() const { return m_file != nullptr; }
    std::FILE* Handle() const { return m_file; }
    // A long file is handed to the disk while it is written, a stretch of kStreamBytes at a time,
    // and the pages of each stretch on the disk are given back: a save of any size holds only a
    // few stretches of the file's pages, takes no more fresh memory per byte than a small one, and
    // Commit waits only for the last stretches.
    bool Write(const void* data, size_t size);
    static constexpr size_t kStreamBytes = size_t(16) << 20;
    // Stretches end on multiples of this (whole pages on every page size the program runs on).
    static constexpr size_t kStreamAlign = size_t(1) << 20;
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    // Flushes, syncs and renames over the target; the target is checked again first, as at Open.
    // False leaves the target untouched; a temporary file that another program removed meanwhile
    // is named as the reason.
    bool Commit();
    void Discard();

    const std::string& TargetPath() const { return m_target; }
    const std::string& ErrorText() const { return m_error; }

    // The file a write of path replaces: path, or where the symbolic link path points.
    static std::string ResolveTarget(const std::string& path);
    // Removes the temporary and side files (below) left beside the target by processes that no
    // longer run; the number removed. Those of a running process, this one or another saving the
    // same file at the same time, stay, and so does a file of another naming however alike. A
    // symbolic link of their naming is never removed, whatever it points to: writers make files.
    static int RemoveStaleTemporaries(const std::string& targetPath);
    // Removes the temporary and side files beside the target of one writer whose work another
    // has taken over (a recovery that judged the writer gone); the number removed. Links stay.
    static int RemoveTemporariesOf(const std::string& targetPath, long writer);
    // The same for every target in folder: the files there that one writer made beside whatever it
    // wrote.
    static int RemoveTemporariesIn(const std::string& folder, long writer);
    // A fresh path beside the target for a writer that builds its file under a name of its own
    // before handing it to the atomic file (a library that writes only to a path): named as the
    // temporary files are, with this process's id, so that what a writer killed part way left is
    // removed by the next write of the target once that process is gone, and never while it runs.
    static std::string SideFilePath(const std::string& targetPath);
    // A fresh path beside a file under which its present content waits while a new file replaces
    // it (".<name>.<pid>.<n>.kept"): unlike the temporaries, no clean-up of ended writers removes
    // it, so whoever keeps it (a journal, a save) decides when it goes.
    static std::string KeptFilePath(const std::string& file);
    // Keeps the file's present content at kept: a second link where the file system has them,
    // else a copy. False, with the reason, when neither can be made.
    static bool KeepAs(const std::string& file, const std::string& kept, std::string& reason);

    // Whole-file convenience: writes data to path atomically.
    static bool WriteFile(const std::string& path, const std::string& data, std::string* error = nullptr);

    // The moments of a write at which a test looks at the disk as a kill there would leave it, or
    // makes the write fail as the system would (a full disk): each Write of the temporary file, and
    // the rename over the target once the temporary file is whole. The hook gets the moment and the
    // (resolved) target; an error number other than 0 fails that step with it.
    enum class Moment
    {
        Write,
        Rename
    };
    static void SetTestHook(std::function<int(Moment, const std::string& target)> hook);

private:
    std::string m_target;
    std::string m_temp;
    std::string m_error;
    void StreamOut();

    std::FILE* m_file = nullptr;
    bool m_failed = false;
    bool m_streaming = true;
    // Bytes written; those handed to the disk; those on the disk whose pages were given back.
    size_t m_written = 0, m_handed = 0, m_released = 0;
};

#pragma once
// The measurement files and item pictures that a save of a project into another folder brings
// into the new work folder (DAQ/ beside the new project file, the pictures in its picture folder),
// and what it made or replaced there on the way, so that a save that fails takes it back. A save
// into the same folder has nothing to bring.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDaqCopyJournal;
class CFeedback;
class CTALVOProject;

class CMeasurementCopy
{
public:
    // Whether a different file already at a target may be replaced (the file's path; whether it
    // is an item picture rather than a measurement file).
    using ReplaceQuestion = std::function<bool(const std::string& file, bool picture)>;

    // The measurement files of container's data sets and the item pictures of the work folder, for
    // a save of the project file from to to.
    CMeasurementCopy(CTALVOProject& container, const std::string& from, const std::string& to);
    // A replaced file not put back by Undo nor let go by Keep stays where it was kept, named by the
    // journal of the save, for the next open or save into the folder to finish or take back.
    ~CMeasurementCopy();
    CMeasurementCopy(const CMeasurementCopy&) = delete;
    CMeasurementCopy& operator=(const CMeasurementCopy&) = delete;

    // Looks at every source and every target before anything is asked or written: a source that
    // cannot be read, or a target that no copy may replace (a pipe, a folder, a read-only file, a
    // file where a folder goes), fails at once. Only then is a different file at a target asked
    // about: a file that is the same stays; a different one is replaced only when replace says
    // so. False, with the file at fault, when a different file may not be replaced (error: why,
    // empty after a No) or anything else stands in the way. project: the project file named in
    // the messages.
    bool Check(const std::string& project, const ReplaceQuestion& replace, std::string& error, std::string& fault);
    // Makes the work folder (and the picture folder) and copies every file not there yet, each
    // written whole or not at all, its progress on the feedback. A file replaced after a Yes is
    // kept aside until Keep or Undo: the file itself, or the file a link there leads to (the one
    // the copy writes). The journal of the save beside the project file names each before it is
    // replaced, with the project file's own previous content, so that a save killed part way is
    // finished or taken back later. False, with the file at fault, when one cannot be read or
    // written.
    bool Copy(const std::string& project, CFeedback& progress, std::string& error, std::string& fault);
    // The project file was saved: the files replaced are let go. Should the journal not take the
    // note of it, they stay for the next open to let go.
    void Keep();
    // Takes back what the copy did: the files that were not there before and the folders it made
    // go, and every file it replaced is put back as it was (behind a link, the link stays). No
    // kept name outlives it.
    void Undo();

private:
    struct SFile
    {
        std::string source;
        std::string target;
        bool picture = false;
        bool done = false;    // the same file is there already
        bool replace = false; // a different file is there, and the user let it go
        std::string replaced; // the file the copy replaces (where a link at the target leads)
        std::string kept;     // where that file waits until the save has succeeded
    };

    static constexpr size_t kBlock = size_t(1) << 20;

    // 1 when both files hold the same bytes, 0 when not, -1 (why) when the source cannot be read.
    static int SameContent(const std::string& source, const std::string& target, std::string& why);
    static bool CopyOne(const SFile& file, CFeedback& progress, bool show, int64_t& done, std::string& why);
    // The message that a file could not be brought along.
    static std::string NotCopied(const std::string& project, const SFile& file, const std::string& why);
    // Sets aside the different file at the target, by a second name of the same file where the
    // file system has them, else by a copy; the journal names it first.
    bool KeepAside(SFile& file, std::string& why);
    // Starts the journal with the project file's previous content, before the first file is kept.
    bool StartJournal(std::string& why);
    // Makes a folder of the copy when missing; false with why.
    static bool MakeFolder(const std::string& folder, bool& made, std::string& why);

    std::string m_from;    // the project file saved from
    std::string m_project; // the project file saved to
    std::unique_ptr<CDaqCopyJournal> m_journal;
    std::string m_projectKept;
    std::string m_folder;
    std::string m_pictureFolder;
    std::vector<SFile> m_files;
    std::vector<std::string> m_made;
    bool m_madeFolder = false;
    bool m_madePictureFolder = false;
};

#pragma once
// The measurement files that a save of a project into another folder brings into the new work
// folder (DAQ/ beside the new project file), and what it made there on the way, so that a save
// that fails takes it back. A save into the same folder has nothing to bring.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CFeedback;
class CTALVOProject;

class CMeasurementCopy
{
public:
    // Whether a different file already at a target may be replaced (the file's path).
    using ReplaceQuestion = std::function<bool(const std::string& file)>;

    // The measurement files of container's data sets, for a save of the project file from to to.
    CMeasurementCopy(CTALVOProject& container, const std::string& from, const std::string& to);

    // Looks at what already lies at each target, before anything is written. A file that is the
    // same stays; a different one is replaced only when replace says so. False, with the file at
    // fault, when a different file may not be replaced (error: why, empty after a No) or a
    // measurement file cannot be read. project: the project file named in the messages.
    bool Check(const std::string& project, const ReplaceQuestion& replace, std::string& error, std::string& fault);
    // Makes the work folder and copies every file not there yet, each written whole or not at
    // all, its progress on the feedback. False, with the file at fault, when one cannot be read or
    // written.
    bool Copy(const std::string& project, CFeedback& progress, std::string& error, std::string& fault);
    // Removes what the copy made: the files that were not there before and the work folder.
    void Undo();

private:
    struct SFile
    {
        std::string source;
        std::string target;
        bool done = false; // the same file is there already
    };

    static constexpr size_t kBlock = size_t(1) << 20;

    // 1 when both files hold the same bytes, 0 when not, -1 (why) when the source cannot be read.
    static int SameContent(const std::string& source, const std::string& target, std::string& why);
    static bool CopyOne(const SFile& file, CFeedback& progress, bool show, int64_t& done, std::string& why);

    std::string m_folder;
    std::vector<SFile> m_files;
    std::vector<std::string> m_made;
    bool m_madeFolder = false;
};

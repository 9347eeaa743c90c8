#include "acquisition/DaqCopyJournal.h"

#include "acquisition/DAQCalculator.h"
#include "acquisition/DAQIO.h"
#include "experiments/ExpProject.h"
#include "common/WorkFolder.h"
#include "platform/base/AtomicFile.h"
#include "platform/elements/MElement.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>

#include <csignal>
#include <cerrno>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// The first line of a journal; anything else is no journal of ours.
constexpr const char* kHeader = "ORVEX measured data copy 1";
constexpr const char* kSaveHeader = "ORVEX save into folder 1";
// The line that names the process that keeps the journal (a journal without it is an earlier
// one's, whose writer is long gone).
constexpr const char* kWriter = "writer";
// The line of the project file's previous content.
constexpr const char* kProject = "project";
// The line that says the project file was saved.
constexpr const char* kSaved = "saved";
// A journal longer than this was not written by a copy.
constexpr std::uintmax_t kMaxJournalBytes = std::uintmax_t(1) << 20;
constexpr const char* kSaveSuffix = ".save";
// The note beside the project file a save came from, and its first line.
constexpr const char* kNoteSuffix = ".saveas";
constexpr const char* kNoteHeader = "ORVEX save elsewhere 1";

// The journals this process keeps now: another look at one of them (a save into the folder of a
// copy still running) leaves it alone, while one of this process's id that it does not hold was
// left by an earlier process of the same id, or copied from elsewhere.
std::mutex g_heldMutex;
std::set<std::string>& Held()
{
    static std::set<std::string> held;
    return held;
}
void Hold(const std::string& journal, bool held)
{
    std::lock_guard<std::mutex> lock(g_heldMutex);
    if (held)
        Held().insert(journal);
    else
        Held().erase(journal);
}

// Whether the process that wrote a journal is gone, so that its work is ours to finish.
bool WriterGone(const std::string& journal, long writer)
{
    if (writer <= 0)
        return true;
    if (writer == static_cast<long>(::getpid())) {
        std::lock_guard<std::mutex> lock(g_heldMutex);
        return Held().count(journal) == 0;
    }
    return ::kill(static_cast<pid_t>(writer), 0) != 0 && errno != EPERM;
}

// The writer's id of a "writer" line; 0 when the line is none.
long WriterOf(const std::string& line)
{
    const std::string prefix = std::string(kWriter) + "\t";
    if (line.compare(0, prefix.size(), prefix) != 0 || line.size() == prefix.size() || line.size() > prefix.size() + 9)
        return 0;
    long pid = 0;
    for (size_t i = prefix.size(); i < line.size(); ++i) {
        if (line[i] < '0' || line[i] > '9')
            return 0;
        pid = pid * 10 + (line[i] - '0');
    }
    return pid;
}

// The temporaries beside a file of the writer of a journal that is done with: all of them of that
// writer; of a journal that names none, those of every writer that is gone.
void RemoveWritersTemporaries(const std::string& file, long writer)
{
    if (writer > 0)
        CAtomicFile::RemoveTemporariesOf(file, writer);
    else
        CAtomicFile::RemoveStaleTemporaries(file);
}

// The text of a journal file that may be one (a regular file of a journal's size); empty else.
std::string ReadJournal(const std::string& journal)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(journal, ec);
    std::string text;
    if (!ec && fs::is_regular_file(status) && fs::file_size(journal, ec) <= kMaxJournalBytes && !ec) {
        std::ifstream in(journal, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    return text;
}

std::function<void(const std::string&)>& Hook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

std::string Normal(const fs::path& path)
{
    return path.lexically_normal().string();
}

// Entries name files relative to the project's folder where they lie below it, so that a folder
// moved after a crash is still put right.
std::string Relative(const fs::path& folder, const std::string& path)
{
    const fs::path relative = fs::path(path).lexically_relative(folder);
    if (relative.empty() || *relative.begin() == "..")
        return path;
    return relative.string();
}

// Whether a kept file is one the copy could have made for file: a regular file (never a link)
// beside it, named after it.
bool IsKeptNameOf(const std::string& kept, const std::string& file)
{
    const fs::path k(kept), f(file);
    if (k.parent_path() != f.parent_path())
        return false;
    const std::string name = k.filename().string();
    const std::string prefix = "." + f.filename().string() + ".";
    return name.size() > prefix.size() + 5 && name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(name.size() - 5, 5, ".kept") == 0;
}

bool SameContent(const std::string& a, const std::string& b)
{
    std::error_code ec;
    if (fs::equivalent(a, b, ec))
        return true;
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec)
        return false;
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    return x && y && std::equal(std::istreambuf_iterator<char>(x), {}, std::istreambuf_iterator<char>(y), {});
}

// Whether the file at path carries the calibration of the channel records of a data set's tree.
// False when the file cannot be read.
bool AgreesWith(const CMElement& tree, const std::string& path)
{
    CDAQIO io(CMElementList{});
    std::unique_ptr<CExpProject> file = io.LoadFile(path);
    if (!file)
        return false;
    CDAQCalculator::SCalibrationDifference difference;
    const bool agrees = !CDAQCalculator::FindCalibrationDifference(tree, *file, difference);
    // The data set read belongs to the reader and goes with it.
    file->SetExperiments(CMElementList());
    return agrees;
}

// Whether the file at path reads as a measurement file.
bool ReadsAsMeasurement(const std::string& path)
{
    CDAQIO io(CMElementList{});
    std::unique_ptr<CExpProject> file = io.LoadFile(path);
    if (!file)
        return false;
    file->SetExperiments(CMElementList());
    return true;
}
} // namespace

CDaqCopyJournal::CDaqCopyJournal(std::string projectFile, Kind kind, std::string from)
    : m_projectFile(std::move(projectFile)), m_kind(kind), m_from(kind == Kind::Save ? std::move(from) : std::string())
{}

std::string CDaqCopyJournal::NotePathOf(const std::string& projectFile)
{
    const fs::path path(projectFile);
    return Normal(path.parent_path() / ("." + path.filename().string() + kNoteSuffix));
}

CDaqCopyJournal::~CDaqCopyJournal()
{
    Release();
}

std::string CDaqCopyJournal::PathOf(const std::string& projectFile, Kind kind)
{
    const fs::path path(projectFile);
    return Normal(path.parent_path() / ("." + path.filename().string() + (kind == Kind::Save ? kSaveSuffix : ".copy")));
}

bool CDaqCopyJournal::AddProject(const std::string& kept, std::string& reason)
{
    if (m_projectFile.empty() || m_kind != Kind::Save) {
        reason = "The project has no file.";
        return false;
    }
    m_project = true;
    m_projectKept = kept;
    if (Write(reason))
        return true;
    m_project = false;
    m_projectKept.clear();
    return false;
}

bool CDaqCopyJournal::Add(const std::string& file, const std::string& kept, std::string& reason)
{
    if (m_projectFile.empty()) {
        reason = "The project has no file.";
        return false;
    }
    // A sensor copy keeps the project file as it was before its first file is replaced: whether
    // the project file is still that tells a later look whether the copy saved it, for every data
    // set alike. The journal names the kept file before it is made.
    const bool first = m_kind == Kind::SensorCopy && !m_project;
    std::string project;
    if (first) {
        project = CAtomicFile::ResolveTarget(m_projectFile);
        std::error_code ec;
        m_project = true;
        m_projectKept =
            fs::exists(fs::symlink_status(project, ec)) ? CAtomicFile::KeptFilePath(project) : std::string();
    }
    m_entries.push_back({file, kept});
    if (!Write(reason)) {
        m_entries.pop_back();
        if (first) {
            m_project = false;
            m_projectKept.clear();
        }
        return false;
    }
    if (first && !m_projectKept.empty() && !CAtomicFile::KeepAs(project, m_projectKept, reason)) {
        // The journal on the disk names no measurement file that was replaced; Remove takes it away.
        reason = project + ": " + reason;
        m_entries.pop_back();
        return false;
    }
    return true;
}

bool CDaqCopyJournal::Write(std::string& reason)
{
    const fs::path folder = fs::path(m_projectFile).parent_path();
    const bool save = m_kind == Kind::Save;
    std::string text = std::string(save ? kSaveHeader : kHeader) + "\n";
    text += std::string(kWriter) + "\t" + std::to_string(::getpid()) + "\n";
    if (m_project)
        text += std::string(kProject) +
                (m_projectKept.empty() ? "" : "\t" + fs::path(m_projectKept).filename().string()) + "\n";
    // A save's kept file lies beside the file it keeps, which a link may put outside the folder: the
    // name alone says where, wherever the folder is moved with what the link reaches.
    for (const SEntry& e : m_entries)
        text += Relative(folder, e.file) + "\t" +
                (save ? fs::path(e.kept).filename().string() : Relative(folder, e.kept)) + "\n";
    if (m_saved)
        text += std::string(kSaved) + "\n";
    const std::string journal = PathOf(m_projectFile, m_kind);
    // Held from before the first write, so that no look at the folder meanwhile takes it for an
    // abandoned one.
    Hold(journal, true);
    m_held = true;
    if (!CAtomicFile::WriteFile(journal, text, &reason))
        return false;
    // The note is a help, not a condition: the folder of the project saved from may well be one
    // the user cannot write (the reason to save elsewhere), and the folder saved into holds the
    // journal that matters.
    if (!m_from.empty() && !m_noted) {
        std::string ignored;
        // Named from the note's folder, so that the two folders moved together still find each other.
        const fs::path to = fs::absolute(m_projectFile).lexically_normal();
        const fs::path from = fs::absolute(m_from).lexically_normal().parent_path();
        m_noted = CAtomicFile::WriteFile(NotePathOf(m_from),
                                         std::string(kNoteHeader) + "\n" + to.lexically_relative(from).string() + "\n",
                                         &ignored);
    }
    return true;
}

bool CDaqCopyJournal::MarkSaved()
{
    if (m_projectFile.empty() || IsEmpty())
        return true;
    m_saved = true;
    // Without the mark the next open still finds the copy finished by the files themselves, as
    // long as the kept files are there; they go only after this.
    std::string reason;
    return Write(reason);
}

void CDaqCopyJournal::Remove()
{
    std::error_code ec;
    // A save removes the project file's kept content itself, once it is done with it; a sensor
    // copy's goes here, before the journal that names it.
    if (m_kind == Kind::SensorCopy && !m_projectKept.empty())
        fs::remove(m_projectKept, ec);
    if (!m_projectFile.empty() && !IsEmpty())
        fs::remove(PathOf(m_projectFile, m_kind), ec);
    if (m_noted)
        fs::remove(NotePathOf(m_from), ec);
    m_noted = false;
    m_entries.clear();
    m_project = false;
    m_projectKept.clear();
    Release();
}

void CDaqCopyJournal::Release()
{
    if (m_held)
        Hold(PathOf(m_projectFile, m_kind), false);
    m_held = false;
}

void CDaqCopyJournal::SetStepHook(std::function<void(const std::string& step)> hook)
{
    Hook() = std::move(hook);
}

void CDaqCopyJournal::Step(const std::string& step)
{
    if (Hook())
        Hook()(step);
}

CDaqCopyJournal::SRecovery CDaqCopyJournal::Recover(const std::string& projectFile, const CMElementList& dataSets)
{
    SRecovery result;
    result.projectFile = projectFile;
    const std::string journal = PathOf(projectFile);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(journal, ec);
    if (ec || !fs::exists(status))
        return result;
    const fs::path folder = fs::path(projectFile).parent_path();
    auto fail = [&](const std::string& what) { result.failures += (result.failures.empty() ? "" : "\n") + what; };
    std::istringstream lines(ReadJournal(journal));
    std::string line;
    if (!std::getline(lines, line) || line != kHeader) {
        result.found = true;
        fail(journal);
        return result;
    }
    // The writer's line follows the header; a journal of an earlier version goes on with its files.
    long writer = 0;
    const std::streampos entries = lines.tellg();
    if (std::getline(lines, line) && (writer = WriterOf(line)) == 0) {
        lines.clear();
        lines.seekg(entries);
    }
    // A copy still running in another process (or in this one) is its own to finish.
    if (!WriterGone(journal, writer))
        return result;
    result.found = true;
    // The project's measurement files by where they are written.
    std::map<std::string, CMElement*> files;
    for (CMElement* set : dataSets) {
        const std::string path = CDAQIO::GetDaqFilePath(set);
        if (!path.empty())
            files.emplace(Normal(CAtomicFile::ResolveTarget(path)), set);
    }
    const std::string project = Normal(CAtomicFile::ResolveTarget(projectFile));
    // The project file's previous content: whether the journal has its line, its kept file (none
    // when there was no project file), and whether that is there and named as the copy names it.
    bool projectLine = false, projectKeptThere = false, projectKeptValid = true;
    std::string projectKept;
    struct SFound
    {
        std::string file;
        std::string kept;
        CMElement* set = nullptr;
        bool there = false;
    };
    std::vector<SFound> found;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        if (line == kSaved) {
            result.saved = true;
            continue;
        }
        const size_t tab = line.find('\t');
        if (line.substr(0, tab) == kProject) {
            projectLine = true;
            if (tab == std::string::npos)
                continue;
            const std::string name = line.substr(tab + 1);
            projectKept = Normal(fs::path(project).parent_path() / name);
            const fs::file_status keptStatus = fs::symlink_status(projectKept, ec);
            projectKeptThere = fs::exists(keptStatus);
            if (name.find('/') != std::string::npos || !IsKeptNameOf(projectKept, project) ||
                (projectKeptThere && !fs::is_regular_file(keptStatus))) {
                projectKeptValid = projectKeptThere = false;
                fail(projectFile);
            }
            continue;
        }
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) {
            fail(line);
            continue;
        }
        const std::string file = Normal(folder / line.substr(0, tab));
        const std::string kept = Normal(folder / line.substr(tab + 1));
        const auto set = files.find(file);
        if (set == files.end() || !IsKeptNameOf(kept, file)) {
            fail(file);
            continue;
        }
        const fs::file_status keptStatus = fs::symlink_status(kept, ec);
        const bool keptThere = fs::exists(keptStatus);
        if (keptThere && !fs::is_regular_file(keptStatus)) {
            fail(file);
            continue;
        }
        found.push_back({file, kept, set->second, keptThere});
    }
    // Whether the copy reached its project file: the journal says so, or the project file is no
    // longer what it was before the copy replaced anything (there was none, and now there is one).
    // Without the project's previous content (a journal of an earlier version, or its kept file
    // gone while files the copy replaced wait) it cannot be told.
    const bool anyKept = std::any_of(found.begin(), found.end(), [](const SFound& f) { return f.there; });
    bool known = result.saved;
    if (!known && projectLine && projectKeptValid) {
        if (projectKept.empty()) {
            known = true;
            result.saved = fs::is_regular_file(project, ec);
        } else if (projectKeptThere) {
            known = true;
            result.saved = !SameContent(projectKept, project);
        } else {
            // Killed before the project file was kept: nothing was replaced yet.
            known = !anyKept;
        }
    }
    const auto failKept = [&](const SFound& f) { fail(f.there ? f.file + " (" + f.kept + ")" : f.file); };
    std::vector<std::string> removable;
    for (const SFound& f : found) {
        if (known) {
            if (!f.there)
                continue;
            if (result.saved) {
                if (!SameContent(f.kept, f.file))
                    ++result.finished;
                removable.push_back(f.kept);
                continue;
            }
            // Never replaced: the kept name goes, the file stays as it is.
            if (SameContent(f.kept, f.file)) {
                removable.push_back(f.kept);
                continue;
            }
            // The project was never saved with the new file: the previous one comes back whole, once
            // it reads as a measurement file (a copy killed part way does not).
            if (ReadsAsMeasurement(f.kept)) {
                fs::rename(f.kept, f.file, ec);
                if (!ec) {
                    ++result.restored;
                    continue;
                }
            }
            failKept(f);
            continue;
        }
        const CMElement* tree = f.set->FindOneChild(RUNTIME_CLASS(CExpProject));
        if (!tree) {
            // Nothing in the project file tells which of the two it was saved with: both stay.
            if (f.there && !SameContent(f.kept, f.file))
                failKept(f);
            else if (f.there)
                removable.push_back(f.kept);
            continue;
        }
        if (AgreesWith(*tree, f.file)) {
            // The project follows the file as it is: it was saved after the file was replaced, or
            // the file was never replaced.
            if (f.there) {
                if (!SameContent(f.kept, f.file))
                    ++result.finished;
                removable.push_back(f.kept);
            }
            continue;
        }
        if (f.there && AgreesWith(*tree, f.kept)) {
            // The project was never saved with the new file: the previous one comes back whole.
            fs::rename(f.kept, f.file, ec);
            if (!ec) {
                ++result.restored;
                continue;
            }
        }
        failKept(f);
    }
    if (!result.failures.empty())
        return result;
    for (const std::string& kept : removable)
        fs::remove(kept, ec);
    // The project file's previous content goes last: while it is there, it tells what was saved.
    if (projectKeptThere)
        fs::remove(projectKept, ec);
    // What the writer was writing when it stopped (a whole new measurement file, its rewrite, the
    // journal's next version) is of no use now that every file agrees with the project.
    for (const SFound& f : found)
        RemoveWritersTemporaries(f.file, writer);
    RemoveWritersTemporaries(projectFile, writer);
    RemoveWritersTemporaries(journal, writer);
    fs::remove(journal, ec);
    return result;
}

std::vector<std::string> CDaqCopyJournal::SavesInto(const std::string& folder)
{
    std::vector<std::string> projects;
    std::error_code ec;
    const size_t suffix = std::char_traits<char>::length(kSaveSuffix);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > suffix + 1 && name[0] == '.' && name[1] != '.' &&
            name.compare(name.size() - suffix, suffix, kSaveSuffix) == 0) {
            // A file of the user's that only looks alike is none of ours.
            std::istringstream lines(ReadJournal(it->path().string()));
            std::string header;
            if (std::getline(lines, header) && header == kSaveHeader)
                projects.push_back(Normal(fs::path(folder) / name.substr(1, name.size() - suffix - 1)));
        }
    }
    std::sort(projects.begin(), projects.end());
    return projects;
}

CDaqCopyJournal::SRecovery CDaqCopyJournal::RecoverSave(const std::string& projectFile)
{
    SRecovery result;
    result.projectFile = projectFile;
    const std::string journal = PathOf(projectFile, Kind::Save);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(journal, ec)))
        return result;
    auto fail = [&](const std::string& what) { result.failures += (result.failures.empty() ? "" : "\n") + what; };
    std::istringstream lines(ReadJournal(journal));
    std::string line;
    long writer = 0;
    if (!std::getline(lines, line) || line != kSaveHeader || !std::getline(lines, line) ||
        (writer = WriterOf(line)) == 0) {
        result.found = true;
        fail(journal);
        return result;
    }
    if (!WriterGone(journal, writer))
        return result;
    result.found = true;

    // Only files that the work folder beside the project file reaches are ever touched, and only
    // through kept files beside them named as a save names them.
    const fs::path folder = fs::path(projectFile).parent_path();
    fs::path workFolder = fs::path(WorkFolderOf(DocumentFolderOf(projectFile))).lexically_normal();
    if (!workFolder.has_filename())
        workFolder = workFolder.parent_path();
    const std::string project = Normal(CAtomicFile::ResolveTarget(projectFile));
    struct SKept
    {
        std::string file; // the file replaced (where a link leads)
        std::string kept;
        bool there = false;
    };
    // The kept file of a journal's line beside the file; false when the name is none of a save's.
    const auto keptOf = [&](const std::string& file, const std::string& name, SKept& out) {
        out.file = file;
        out.kept = Normal(fs::path(file).parent_path() / name);
        if (name.find('/') != std::string::npos || !IsKeptNameOf(out.kept, file))
            return false;
        const fs::file_status status = fs::symlink_status(out.kept, ec);
        out.there = fs::exists(status);
        return !out.there || fs::is_regular_file(status);
    };
    bool projectLine = false;
    SKept projectKept;
    std::vector<SKept> entries;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        if (line == kSaved) {
            result.saved = true;
            continue;
        }
        const size_t tab = line.find('\t');
        if (line.substr(0, tab) == kProject) {
            projectLine = true;
            if (tab != std::string::npos && !keptOf(project, line.substr(tab + 1), projectKept))
                fail(projectFile);
            continue;
        }
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) {
            fail(line);
            continue;
        }
        const fs::path named = (folder / line.substr(0, tab)).lexically_normal();
        const fs::path below = named.lexically_relative(workFolder);
        SKept entry;
        if (below.empty() || *below.begin() == ".." || *below.begin() == "." ||
            !keptOf(Normal(CAtomicFile::ResolveTarget(named.string())), line.substr(tab + 1), entry)) {
            fail(named.string());
            continue;
        }
        entries.push_back(entry);
    }
    if (!projectLine)
        fail(journal);
    if (!result.failures.empty())
        return result;

    // The save reached its project file when the journal says so, or when the project file is no
    // longer what it was before the save (there was none, and now there is one).
    const bool projectThere = fs::is_regular_file(project, ec);
    if (!result.saved) {
        if (projectKept.kept.empty())
            result.saved = projectThere;
        else if (projectKept.there)
            result.saved = projectThere && !SameContent(projectKept.kept, project);
    }
    for (const SKept& entry : entries) {
        if (!entry.there)
            continue;
        if (result.saved) {
            if (!SameContent(entry.kept, entry.file))
                ++result.finished;
            fs::remove(entry.kept, ec);
            continue;
        }
        // Still the same file (never replaced): the kept name goes, the file stays as it is.
        if (fs::equivalent(entry.kept, entry.file, ec) || SameContent(entry.kept, entry.file)) {
            fs::remove(entry.kept, ec);
            continue;
        }
        // The previous content comes back whole, behind a link too: the link stays a link.
        fs::rename(entry.kept, entry.file, ec);
        if (ec)
            fail(entry.file);
        else
            ++result.restored;
    }
    if (!result.failures.empty())
        return result;
    if (projectKept.there)
        fs::remove(projectKept.kept, ec);
    // What the writer was writing when it stopped: beside the files it replaced (a link may lead
    // elsewhere), and every file it made in the folder, the work folder and its picture folder.
    for (const SKept& entry : entries)
        RemoveWritersTemporaries(entry.file, writer);
    RemoveWritersTemporaries(project, writer);
    CAtomicFile::RemoveTemporariesIn(folder.string(), writer);
    CAtomicFile::RemoveTemporariesIn(workFolder.string(), writer);
    for (fs::directory_iterator it(workFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->symlink_status(typeError).type() == fs::file_type::directory)
            CAtomicFile::RemoveTemporariesIn(it->path().string(), writer);
    }
    fs::remove(journal, ec);
    return result;
}

CDaqCopyJournal::SRecovery CDaqCopyJournal::RecoverSaveNotedBeside(const std::string& projectFile)
{
    const std::string note = NotePathOf(projectFile);
    std::istringstream lines(ReadJournal(note));
    std::string header, target;
    if (!std::getline(lines, header) || header != kNoteHeader)
        return SRecovery();
    std::error_code ec;
    SRecovery result;
    if (std::getline(lines, target) && !target.empty() && fs::path(target).has_filename()) {
        target = Normal(fs::absolute(projectFile).parent_path() / target);
        result = RecoverSave(target);
        // Kept while that save's journal waits: for its process still saving, or for the next try.
        if (fs::exists(fs::symlink_status(PathOf(target, Kind::Save), ec)))
            return result;
    }
    fs::remove(note, ec);
    return result;
}

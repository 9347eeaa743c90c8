#include "acquisition/DaqCopyJournal.h"

#include "acquisition/DAQCalculator.h"
#include "acquisition/DAQIO.h"
#include "experiments/ExpProject.h"
#include "platform/base/AtomicFile.h"
#include "platform/elements/MElement.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// The first line of a journal; anything else is no journal of ours.
constexpr const char* kHeader = "ORVEX measured data copy 1";
// A journal longer than this was not written by a copy.
// The line that says the project file was saved.
constexpr const char* kSaved = "saved";
constexpr std::uintmax_t kMaxJournalBytes = std::uintmax_t(1) << 20;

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

// Whether the file at path carries the calibration of the data set's own channel records; true
// when the data set keeps none to compare with. False when the file cannot be read.
bool AgreesWithProject(CMElement* set, const std::string& path)
{
    CDAQIO io(CMElementList{});
    std::unique_ptr<CExpProject> file = io.LoadFile(path);
    if (!file)
        return false;
    const CMElement* tree = set->FindOneChild(RUNTIME_CLASS(CExpProject));
    CDAQCalculator::SCalibrationDifference difference;
    const bool agrees = !tree || !CDAQCalculator::FindCalibrationDifference(*tree, *file, difference);
    // The data set read belongs to the reader and goes with it.
    file->SetExperiments(CMElementList());
    return agrees;
}
} // namespace

CDaqCopyJournal::CDaqCopyJournal(std::string projectFile) : m_projectFile(std::move(projectFile)) {}

std::string CDaqCopyJournal::PathOf(const std::string& projectFile)
{
    const fs::path path(projectFile);
    return Normal(path.parent_path() / ("." + path.filename().string() + ".copy"));
}

bool CDaqCopyJournal::Add(const std::string& file, const std::string& kept, std::string& reason)
{
    if (m_projectFile.empty()) {
        reason = "The project has no file.";
        return false;
    }
    m_entries.push_back({file, kept});
    if (Write(reason))
        return true;
    m_entries.pop_back();
    return false;
}

bool CDaqCopyJournal::Write(std::string& reason) const
{
    const fs::path folder = fs::path(m_projectFile).parent_path();
    std::string text = std::string(kHeader) + "\n";
    for (const SEntry& e : m_entries)
        text += Relative(folder, e.file) + "\t" + Relative(folder, e.kept) + "\n";
    if (m_saved)
        text += std::string(kSaved) + "\n";
    return CAtomicFile::WriteFile(PathOf(m_projectFile), text, &reason);
}

void CDaqCopyJournal::MarkSaved()
{
    if (m_projectFile.empty() || m_entries.empty())
        return;
    m_saved = true;
    // Without the mark the next open still finds the copy finished by the files themselves, as
    // long as the kept files are there; they go only after this.
    std::string reason;
    Write(reason);
}

void CDaqCopyJournal::Remove()
{
    if (m_projectFile.empty() || m_entries.empty())
        return;
    std::error_code ec;
    fs::remove(PathOf(m_projectFile), ec);
    m_entries.clear();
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
    const std::string journal = PathOf(projectFile);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(journal, ec);
    if (ec || !fs::exists(status))
        return result;
    result.found = true;
    const fs::path folder = fs::path(projectFile).parent_path();
    auto fail = [&](const std::string& what) { result.failures += (result.failures.empty() ? "" : "\n") + what; };
    std::string text;
    if (fs::is_regular_file(status) && fs::file_size(journal, ec) <= kMaxJournalBytes && !ec) {
        std::ifstream in(journal, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kHeader) {
        fail(journal);
        return result;
    }
    // The project's measurement files by where they are written.
    std::map<std::string, CMElement*> files;
    for (CMElement* set : dataSets) {
        const std::string path = CDAQIO::GetDaqFilePath(set);
        if (!path.empty())
            files.emplace(Normal(CAtomicFile::ResolveTarget(path)), set);
    }
    std::vector<std::string> removable;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        if (line == kSaved) {
            result.saved = true;
            continue;
        }
        const size_t tab = line.find('\t');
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
        if (AgreesWithProject(set->second, file)) {
            // The project follows the file as it is: it was saved after the file was replaced, or
            // the file was never replaced.
            if (keptThere) {
                if (!SameContent(kept, file))
                    ++result.finished;
                removable.push_back(kept);
            }
            continue;
        }
        if (keptThere && AgreesWithProject(set->second, kept)) {
            // The project was never saved with the new file: the previous one comes back whole.
            fs::rename(kept, file, ec);
            if (!ec) {
                ++result.restored;
                continue;
            }
        }
        fail(file);
    }
    if (!result.failures.empty())
        return result;
    for (const std::string& kept : removable)
        fs::remove(kept, ec);
    fs::remove(journal, ec);
    return result;
}

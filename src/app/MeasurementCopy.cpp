#include "app/MeasurementCopy.h"

#include "acquisition/DAQDataSet.h"
#include "acquisition/DAQIO.h"
#include "acquisition/DaqCopyJournal.h"
#include "acquisition/DaqPictureFolder.h"
#include "app/BaseProject.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Feedback.h"
#include "platform/base/Format.h"
#include "platform/base/ReasonText.h"
#include "platform/base/RegularFile.h"
#include "platform/elements/MElement.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Whether two folder paths name one folder (through links, or the same text once normalised).
bool SameFolder(const std::string& a, const std::string& b)
{
    std::error_code ec;
    if (fs::equivalent(a, b, ec))
        return true;
    std::error_code ea, eb;
    const fs::path ca = fs::weakly_canonical(fs::absolute(a, ea), ea);
    const fs::path cb = fs::weakly_canonical(fs::absolute(b, eb), eb);
    return !ea && !eb && ca == cb;
}

// Whether two names are one file (of any kind: a pipe too, which the library will not compare).
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat x
    {
    }, y{};
    return ::lstat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// The item pictures of a picture folder: its regular files named as a picture of some item.
std::vector<std::string> PicturesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        // The item is the part before one of the '~'s; an item name may hold '~' itself.
        for (size_t at = name.find('~'); at != std::string::npos; at = name.find('~', at + 1))
            if (CDaqPictureFolder::IsPictureOf(name.substr(0, at), name)) {
                names.push_back(name);
                break;
            }
    }
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

CMeasurementCopy::CMeasurementCopy(CTALVOProject& container, const std::string& from, const std::string& to)
    : m_from(from), m_project(to)
{
    const std::string oldFolder = CTALVODoc::GetWorkFolderOf(from);
    m_folder = CTALVODoc::GetWorkFolderOf(to);
    if (oldFolder.empty() || m_folder.empty() || SameFolder(oldFolder, m_folder))
        return;
    std::set<std::string> targets;
    std::vector<CMElement*> stack;
    for (int i = container.GetProjectCount() - 1; i >= 0; --i)
        stack.push_back(container.GetProject(i));
    while (!stack.empty()) {
        CMElement* element = stack.back();
        stack.pop_back();
        if (!AsDAQDataSet(element)) {
            for (int i = element->GetChildCount() - 1; i >= 0; --i)
                stack.push_back(element->GetChild(i));
            continue;
        }
        // A data set whose file is not there (never measured, or imported from universal
        // files) has nothing to bring; the copy is then no worse off than the original.
        const std::string source = CDAQIO::GetDaqFilePath(element);
        std::error_code ec;
        if (source.empty() || !fs::exists(source, ec))
            continue;
        const std::string target = Format("%s/%s", m_folder.c_str(), CDAQIO::GetDaqFileName(element).c_str());
        if (targets.insert(target).second) {
            SFile file;
            file.source = source;
            file.target = target;
            m_files.push_back(std::move(file));
        }
    }
    // The photos of the items lie in the work folder's picture folder, found there by their item's
    // name: they come along as they are named.
    const std::string oldPictures = CDaqPictureFolder(oldFolder, std::string()).GetFolder();
    m_pictureFolder = CDaqPictureFolder(m_folder, std::string()).GetFolder();
    for (const std::string& name : PicturesIn(oldPictures)) {
        SFile file;
        file.source = (fs::path(oldPictures) / name).string();
        file.target = (fs::path(m_pictureFolder) / name).string();
        file.picture = true;
        m_files.push_back(std::move(file));
    }
}

std::string CMeasurementCopy::NotCopied(const std::string& project, const SFile& file, const std::string& why)
{
    return FormatString(file.picture ? IDS_PICTURE_NOT_COPIED : IDS_MEASUREMENT_NOT_COPIED, project.c_str(),
                        file.source.c_str(), why.c_str());
}

bool CMeasurementCopy::Check(const std::string& project, const ReplaceQuestion& replace, std::string& error,
                             std::string& fault)
{
    // First everything is looked at, and nothing asked: a question answered Yes must never be
    // followed by a failure that was there to be seen before it.
    const auto fail = [&](const SFile& file, const std::string& why) {
        error = NotCopied(project, file, why);
        fault = file.source;
        return false;
    };
    for (const std::string* folder : {&m_folder, &m_pictureFolder}) {
        const auto first = std::find_if(m_files.begin(), m_files.end(),
                                        [&](const SFile& file) { return folder == &m_folder || file.picture; });
        std::error_code ec;
        const fs::file_status status = fs::status(*folder, ec);
        if (first != m_files.end() && fs::exists(status) && !fs::is_directory(status))
            return fail(*first,
                        FormatReason("Cannot create the folder %s: %s", folder->c_str(), SystemReason(EEXIST).c_str()));
    }
    std::vector<SFile*> differing;
    for (SFile& file : m_files) {
        std::string why;
        if (!IsRegularFile(file.source, &why))
            return fail(file, why);
        struct stat there
        {};
        if (::stat(file.target.c_str(), &there) != 0) {
            // Nothing there yet (or no folder yet, which the copy makes).
            if (errno == ENOENT || errno == ENOTDIR)
                continue;
            return fail(file, FormatReason("Cannot replace %s: %s.", file.target.c_str(), SystemReason(errno).c_str()));
        }
        if (!S_ISREG(there.st_mode))
            return fail(file, FormatReason("Cannot replace %s: %s.", file.target.c_str(),
                                           NotAFileReason(there.st_mode).c_str()));
        const int same = SameContent(file.source, file.target, why);
        if (same < 0)
            return fail(file, why);
        if (same > 0) {
            file.done = true;
            continue;
        }
        if ((there.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(file.target.c_str(), W_OK) != 0)
            return fail(file, FormatReason("The file %s is read-only.", file.target.c_str()));
        differing.push_back(&file);
    }
    for (SFile* file : differing) {
        if (!replace || !replace(file->target, file->picture)) {
            error = replace ? std::string()
                            : FormatString(IDS_MEASUREMENT_FILE_DIFFERS, project.c_str(), file->target.c_str());
            fault = file->target;
            return false;
        }
        file->replace = true;
    }
    return true;
}

bool CMeasurementCopy::MakeFolder(const std::string& folder, bool& made, std::string& why)
{
    std::error_code ec;
    if (fs::exists(folder, ec))
        return true;
    if (!fs::create_directory(folder, ec)) {
        why = FormatReason("Cannot create the folder %s: %s", folder.c_str(), SystemReason(ec.value()).c_str());
        return false;
    }
    made = true;
    return true;
}

CMeasurementCopy::~CMeasurementCopy() = default;

bool CMeasurementCopy::StartJournal(std::string& why)
{
    m_journal = std::make_unique<CDaqCopyJournal>(m_project, CDaqCopyJournal::Kind::Save, m_from);
    // The project file as it was tells a later look whether the save got as far as replacing it.
    const std::string project = CAtomicFile::ResolveTarget(m_project);
    std::error_code ec;
    const bool there = fs::exists(project, ec);
    const std::string kept = there ? CAtomicFile::KeptFilePath(project) : std::string();
    std::string reason;
    if (m_journal->AddProject(kept, reason) && (!there || CAtomicFile::KeepAs(project, kept, reason))) {
        m_projectKept = kept;
        return true;
    }
    why = FormatReason("Cannot keep %s while it is replaced: %s", m_project.c_str(), reason.c_str());
    m_journal->Remove();
    m_journal.reset();
    return false;
}

bool CMeasurementCopy::KeepAside(SFile& file, std::string& why)
{
    if (!m_journal && !StartJournal(why))
        return false;
    // What the copy will overwrite: through a link that is the file it leads to, and the link stays.
    file.replaced = CAtomicFile::ResolveTarget(file.target);
    const std::string kept = CAtomicFile::KeptFilePath(file.replaced);
    std::string reason;
    if (!m_journal->Add(file.target, kept, reason) || !CAtomicFile::KeepAs(file.replaced, kept, reason)) {
        why = FormatReason("Cannot keep %s while it is replaced: %s", file.target.c_str(), reason.c_str());
        return false;
    }
    file.kept = kept;
    return true;
}

bool CMeasurementCopy::Copy(const std::string& project, CFeedback& progress, std::string& error, std::string& fault)
{
    int64_t total = 0;
    std::error_code ec;
    const SFile* firstMeasurement = nullptr;
    const SFile* firstPicture = nullptr;
    for (const SFile& file : m_files) {
        if (file.done)
            continue;
        const SFile*& first = file.picture ? firstPicture : firstMeasurement;
        if (!first)
            first = &file;
        const uintmax_t size = fs::file_size(file.source, ec);
        if (!ec)
            total += static_cast<int64_t>(size);
    }
    if (!firstMeasurement && !firstPicture)
        return true;
    std::string why;
    const auto folderFailed = [&](const SFile& file) {
        error = NotCopied(project, file, why);
        fault = file.source;
        return false;
    };
    if (!MakeFolder(m_folder, m_madeFolder, why))
        return folderFailed(firstMeasurement ? *firstMeasurement : *firstPicture);
    if (firstPicture && !MakeFolder(m_pictureFolder, m_madePictureFolder, why))
        return folderFailed(*firstPicture);
    // A range of its own when the feedback is idle, ended however the copy ends.
    struct SRange
    {
        CFeedback& progress;
        bool mine;
        ~SRange()
        {
            if (mine && progress.IsActive())
                progress.End();
        }
    } range{progress, !progress.IsActive()};
    if (range.mine)
        progress.Begin(std::string(), total);
    int64_t done = 0;
    for (SFile& file : m_files) {
        if (file.done)
            continue;
        if (range.mine)
            progress.SetText(Format("Copying [%s]...", fs::path(file.source).filename().string().c_str()));
        const bool existed = fs::exists(file.target, ec);
        why.clear();
        // The user's file goes only once the save has succeeded: until then it waits aside.
        if ((existed && !KeepAside(file, why)) || !CopyOne(file, progress, range.mine, done, why)) {
            error = NotCopied(project, file, why);
            fault = file.source;
            return false;
        }
        // Behind a link that led nowhere the copy made the file it leads to: that goes, the link stays.
        if (!existed)
            m_made.push_back(CAtomicFile::ResolveTarget(file.target));
    }
    return true;
}

void CMeasurementCopy::Keep()
{
    m_made.clear();
    m_madeFolder = m_madePictureFolder = false;
    if (!m_journal)
        return;
    // Without the note a kill below would leave the kept files to be judged by the project file's
    // content; with no note at all they wait for that judgement at the next open.
    if (!m_journal->MarkSaved()) {
        m_journal->Release();
        m_journal.reset();
        return;
    }
    std::error_code ec;
    for (SFile& file : m_files)
        if (!file.kept.empty()) {
            fs::remove(file.kept, ec);
            file.kept.clear();
        }
    // The project file's previous content goes last: while it is there, it tells what was saved.
    if (!m_projectKept.empty())
        fs::remove(m_projectKept, ec);
    m_projectKept.clear();
    m_journal->Remove();
    m_journal.reset();
}

void CMeasurementCopy::Undo()
{
    std::error_code ec;
    for (const std::string& file : m_made)
        fs::remove(file, ec);
    m_made.clear();
    // What was there goes back by rename: the very bytes, whatever the copy wrote meanwhile. A
    // failure that came before the file was replaced (it turned read-only, a pipe took its place,
    // the disk filled) left the kept name on the file itself, where a rename does nothing: the
    // name alone goes.
    for (SFile& file : m_files)
        if (!file.kept.empty()) {
            if (SameFile(file.kept, file.replaced))
                fs::remove(file.kept, ec);
            else
                fs::rename(file.kept, file.replaced, ec);
            file.kept.clear();
        }
    if (!m_projectKept.empty())
        fs::remove(m_projectKept, ec);
    m_projectKept.clear();
    if (m_journal) {
        m_journal->Remove();
        m_journal.reset();
    }
    // Only while empty: nobody else's file goes with them.
    if (m_madePictureFolder)
        fs::remove(m_pictureFolder, ec);
    if (m_madeFolder)
        fs::remove(m_folder, ec);
    m_madeFolder = m_madePictureFolder = false;
}

int CMeasurementCopy::SameContent(const std::string& source, const std::string& target, std::string& why)
{
    std::FILE* a = OpenRegularFile(source, &why);
    if (!a)
        return -1;
    std::FILE* b = OpenRegularFile(target);
    int same = b ? 1 : 0;
    std::vector<char> x(kBlock), y(kBlock);
    while (same == 1) {
        const size_t n = std::fread(x.data(), 1, x.size(), a);
        if (std::ferror(a)) {
            why = SystemReason(errno);
            same = -1;
            break;
        }
        const size_t m = std::fread(y.data(), 1, y.size(), b);
        if (n != m || std::ferror(b) || !std::equal(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n), y.begin()))
            same = 0;
        else if (n == 0)
            break;
    }
    std::fclose(a);
    if (b)
        std::fclose(b);
    return same;
}

bool CMeasurementCopy::CopyOne(const SFile& file, CFeedback& progress, bool show, int64_t& done, std::string& why)
{
    std::FILE* in = OpenRegularFile(file.source, &why);
    if (!in)
        return false;
    CAtomicFile out(file.target);
    bool ok = out.Open();
    std::vector<char> block(kBlock);
    while (ok) {
        const size_t n = std::fread(block.data(), 1, block.size(), in);
        if (std::ferror(in)) {
            why = SystemReason(errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        ok = out.Write(block.data(), n);
        done += static_cast<int64_t>(n);
        if (show)
            progress.SetPos(done);
    }
    std::fclose(in);
    if (ok)
        ok = out.Commit();
    if (!ok && why.empty())
        why = out.ErrorText();
    return ok;
}

#include "app/MeasurementCopy.h"

#include "acquisition/DAQDataSet.h"
#include "acquisition/DAQIO.h"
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
} // namespace

CMeasurementCopy::CMeasurementCopy(CTALVOProject& container, const std::string& from, const std::string& to)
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
        if (targets.insert(target).second)
            m_files.push_back({source, target});
    }
}

bool CMeasurementCopy::Check(const std::string& project, const ReplaceQuestion& replace, std::string& error,
                             std::string& fault)
{
    for (SFile& file : m_files) {
        std::error_code ec;
        const fs::file_status there = fs::status(file.target, ec);
        if (!fs::exists(there))
            continue;
        // Anything else than a file there is refused by the copy with its own reason.
        if (!fs::is_regular_file(there))
            continue;
        std::string why;
        const int same = SameContent(file.source, file.target, why);
        if (same < 0) {
            error = FormatString(IDS_MEASUREMENT_NOT_COPIED, project.c_str(), file.source.c_str(), why.c_str());
            fault = file.source;
            return false;
        }
        if (same > 0) {
            file.done = true;
            continue;
        }
        if (!replace || !replace(file.target)) {
            error = replace ? std::string()
                            : FormatString(IDS_MEASUREMENT_FILE_DIFFERS, project.c_str(), file.target.c_str());
            fault = file.target;
            return false;
        }
    }
    return true;
}

bool CMeasurementCopy::Copy(const std::string& project, CFeedback& progress, std::string& error, std::string& fault)
{
    int64_t total = 0;
    bool any = false;
    std::error_code ec;
    for (const SFile& file : m_files) {
        if (file.done)
            continue;
        any = true;
        const uintmax_t size = fs::file_size(file.source, ec);
        if (!ec)
            total += static_cast<int64_t>(size);
    }
    if (!any)
        return true;
    if (!fs::exists(m_folder, ec)) {
        if (!fs::create_directory(m_folder, ec)) {
            error = FormatString(
                IDS_MEASUREMENT_NOT_COPIED, project.c_str(), m_files.front().source.c_str(),
                FormatReason("Cannot create the folder %s: %s", m_folder.c_str(), SystemReason(ec.value()).c_str())
                    .c_str());
            fault = m_files.front().source;
            return false;
        }
        m_madeFolder = true;
    }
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
        std::string why;
        if (!CopyOne(file, progress, range.mine, done, why)) {
            error = FormatString(IDS_MEASUREMENT_NOT_COPIED, project.c_str(), file.source.c_str(), why.c_str());
            fault = file.source;
            return false;
        }
        if (!existed)
            m_made.push_back(file.target);
    }
    return true;
}

void CMeasurementCopy::Undo()
{
    std::error_code ec;
    for (const std::string& file : m_made)
        fs::remove(file, ec);
    m_made.clear();
    if (m_madeFolder)
        fs::remove(m_folder, ec); // only while empty: nobody else's file goes with it
    m_madeFolder = false;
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

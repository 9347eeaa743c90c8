/*
 * Finds which other project files in a project file's folder rely on given measurement files or
 * model items. The constructor lists the folder's other project files in path order and reads each
 * into a scratch document. For each file it keeps the measurement file names of its DAQ data sets
 * and the entries of its model subsystem table, and the two queries then only scan that record.
 * OfMeasurementFiles builds such a record only when the given DAQ projects have at least one
 * measurement file on disk, and Join turns the answer into message text.
 */
#include "app/WorkFolderUsers.h"

#include "acquisition/DAQDataSet.h"
#include "acquisition/DAQIO.h"
#include "app/BaseProject.h"
#include "app/DaqProject.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "platform/base/Feedback.h"
#include "platform/elements/MElement.h"
#include "platform/elements/ZuData.h"
#include "platform/elements/ZuSubsystemTable.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// Only the last dot starts the extension: "a.b.orv" is a project file, while "x.orvx" fails the
// length test and ".orv" fails the leading-dot test.
bool CWorkFolderUsers::IsProjectFileName(const std::string& name)
{
    // Hidden files are the temporaries of writers, not projects of the user's. A name is a
    // project file whatever the case of its extension: the program opens and saves "TWIN.ORV" as it
    // does "twin.orv".
    const std::string extension = fs::path(name).extension().string();
    return !name.empty() && name[0] != '.' && extension.size() == 4 && extension[0] == '.' &&
           std::tolower(static_cast<unsigned char>(extension[1])) == 'o' &&
           std::tolower(static_cast<unsigned char>(extension[2])) == 'r' &&
           std::tolower(static_cast<unsigned char>(extension[3])) == 'v';
}

CWorkFolderUsers::CWorkFolderUsers(const std::string& projectFile)
{
    // With no path there is no folder: m_users stays empty and every query answers no users.
    if (projectFile.empty())
        return;
    const fs::path own(projectFile);
    std::error_code ec;
    std::vector<fs::path> others;
    // Errors go into ec rather than being thrown, so a folder that cannot be listed, or an entry
    // that cannot be passed, ends the scan with whatever was found so far.
    for (fs::directory_iterator it(own.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        std::error_code typeError, sameError;
        // fs::equivalent skips the project itself when it is reached by another spelling of its
        // path; on failure it answers false through sameError. An entry whose type cannot be read
        // is skipped.
        if (!IsProjectFileName(name) || !it->is_regular_file(typeError) || path == own ||
            fs::equivalent(path, own, sameError))
            continue;
        others.push_back(path);
    }
    std::sort(others.begin(), others.end());
    // Reading a project takes the data numbering of its file: the open project keeps its own.
    const uint32_t numbering = CZuData::GetCreationCount();
    for (const fs::path& path : others) {
        CTALVODoc other;
        std::string error;
        // A file that fails to read is skipped silently and adds no user.
        if (!other.ReadDocumentFile(path.string(), &error, SilentFeedback()))
            continue;
        SUser user{path.filename().string(), {}, {}};
        // Walks every element under each project without recursion; a data set is treated as a
        // leaf, so its children are never pushed.
        std::vector<CMElement*> stack;
        CTALVOProject& container = other.GetTALVOProject();
        for (int i = 0; i < container.GetProjectCount(); ++i)
            stack.push_back(container.GetProject(i));
        while (!stack.empty()) {
            CMElement* element = stack.back();
            stack.pop_back();
            if (AsDAQDataSet(element)) {
                if (const std::string name = CDAQIO::GetDaqFileName(element); !name.empty())
                    user.measurementFiles.insert(name);
                continue;
            }
            for (int i = 0; i < element->GetChildCount(); ++i)
                stack.push_back(element->GetChild(i));
        }
        if (const CZuSubsystemTable* table = container.GetModelSubsystemTable())
            for (int i = 0; i < table->GetCount(); ++i)
                user.items.insert((*table)[i]);
        m_users.push_back(std::move(user));
    }
    // Restored after all reads, even when none happened, so elements made later in the open
    // project keep its numbering.
    CZuData::SetCreationCount(numbering);
}

std::vector<std::string> CWorkFolderUsers::UsersOfMeasurementFiles(const std::set<std::string>& names) const
{
    std::vector<std::string> users;
    for (const SUser& user : m_users)
        if (std::any_of(names.begin(), names.end(),
                        [&](const std::string& name) { return user.measurementFiles.count(name) > 0; }))
            users.push_back(user.name);
    return users;
}

std::vector<std::string> CWorkFolderUsers::UsersOfItem(const std::string& item) const
{
    std::vector<std::string> users;
    for (const SUser& user : m_users)
        if (user.items.count(item))
            users.push_back(user.name);
    return users;
}

std::vector<std::string> CWorkFolderUsers::OfMeasurementFiles(const std::string& projectFile,
                                                              const CMElementList& projects)
{
    std::set<std::string> names;
    for (CMElement* element : projects) {
        auto* daq = DynamicDowncast<CDaqProject>(element);
        if (!daq || daq->IsUFData())
            continue;
        CMElementList sets;
        daq->Find(ElementType::MeasuredDataSet, sets);
        for (CMElement* set : sets) {
            std::error_code ec;
            // A failed existence check counts as absent, so such a data set names nothing and
            // cannot make any other file a user.
            if (const std::string path = CDAQIO::GetDaqFilePath(set); !path.empty() && fs::exists(path, ec))
                names.insert(CDAQIO::GetDaqFileName(set));
        }
    }
    if (names.empty())
        return {};
    return CWorkFolderUsers(projectFile).UsersOfMeasurementFiles(names);
}

std::string CWorkFolderUsers::Join(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

#include "app/AnalysisProjectExchange.h"

#include "app/AnalysisProject.h"
#include "app/TALVOProject.h"
#include "platform/archive/Archive.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"

void ExportAnalysisProject(CAnalysisProject& project, const std::string& path)
{
    // The archive over a path writes a temporary file that replaces the target on Close.
    CArchive ar(path, CArchive::store);
    ar.WriteObject(&project);
    ar.Close();
}

namespace {
// Every export begins with the class record of its analysis project. Only that first record is
// read here, so that a file of another kind is told apart from an export that is damaged further on.
bool BeginsWithAnalysisProject(const std::string& path)
{
    CArchive ar(path, CArchive::load); // a file that cannot be opened says so itself
    try {
        uint32_t tag = 0;
        const CRuntimeClass* cls = ar.ReadClass(nullptr, &tag);
        return cls && cls->IsDerivedFrom(CAnalysisProject::ThisClass());
    } catch (const CArchiveException&) {
        return false;
    }
}
} // namespace

CAnalysisProject* ImportAnalysisProject(CTALVOProject& container, const std::string& path, CFeedback* feedback)
{
    if (!BeginsWithAnalysisProject(path))
        throw CNotProjectFileException(LoadString(IDS_NOT_ANALYSIS_PROJECT_FILE));
    CArchive ar(path, CArchive::load);
    ar.SetFeedback(feedback);
    auto project = ar.ReadOwned<CAnalysisProject>();
    if (!project)
        CArchive::Throw(CArchiveException::badClass, "The file holds no analysis project.");
    // The file holds one analysis project and nothing else.
    ar.ExpectEnd("analysis project");
    return container.AddImportedAnalysisProject(std::move(project));
}

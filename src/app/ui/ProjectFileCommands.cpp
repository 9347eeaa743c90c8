/*
 * Each command builds FileChooserOptions, asks through PromptSaveFile, PromptOpenFile or
 * PromptOpenFiles, and returns 0, null or false when the user cancels. Otherwise it hands the
 * chosen path, with a temporary CStatusBarFallback as feedback, to the CTALVODoc method that reads
 * or writes. Removal checks three things before the document acts: that the index is in range,
 * that no measurement is running, and that the user answers a question naming the project.
 */
#include "app/ui/ProjectFileCommands.h"

#include "app/AnalysisProject.h"
#include "app/AnalysisProjectExchange.h"
#include "app/ModelProject.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "experiments/DaqProjectAccess.h"
#include "experiments/ui/ExpFrame.h"
#include "models/HSEAModelData.h"
#include "platform/win/PromptService.h"
#include "platform/win/StatusBarFallback.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"

namespace {
FileChooserOptions ExchangeFileOptions(uint32_t title)
{
    // The export and import of ".oap" files share this filter and extension; only the title string
    // differs between them.
    FileChooserOptions options;
    options.title = LoadString(title);
    options.filter = kAnalysisProjectFilter;
    options.defaultExt = "oap";
    options.overwritePrompt = true;
    return options;
}
} // namespace

int CProjectFileCommands::ExportAnalysisProject(CTALVODoc& doc)
{
    // If the project is not an analysis project, the downcast gives null and the command returns 0
    // before any chooser opens.
    auto* project = DynamicDowncast<CAnalysisProject>(GetTALVOApp().GetProject(-1));
    if (!project)
        return 0;
    FileChooserOptions options = ExchangeFileOptions(IDS_EXPORT_ANALYSIS_PROJECT_TITLE);
    // The chooser proposes the project's own name as the file name.
    options.initialName = project->GetName();
    std::string path;
    if (!PromptSaveFile(options, path))
        return 0;
    // The temporary CStatusBarFallback lives until the end of this full expression, so the pointer
    // taken through its dereference is valid for the whole export call.
    return doc.ExportAnalysisProjectFile(path, &*CStatusBarFallback(nullptr));
}

CAnalysisProject* CProjectFileCommands::ImportAnalysisProject(CTALVODoc& doc)
{
    std::string path;
    if (!PromptOpenFile(ExchangeFileOptions(IDS_IMPORT_ANALYSIS_PROJECT_TITLE), path))
        return nullptr;
    return doc.ImportAnalysisProjectFile(path, &*CStatusBarFallback(nullptr));
}

int CProjectFileCommands::ExportHSEAModelText(CTALVODoc& doc)
{
    CModelProject* project = doc.GetTALVOProject().GetModelProject();
    // With no model project, or a model project without HSEA data, the command returns 0 and
    // nothing is asked.
    CHSEAModelData* model = project ? project->GetHSEAModelData() : nullptr;
    if (!model)
        return 0;
    FileChooserOptions options;
    options.defaultExt = "txt";
    options.initialName = model->GetName();
    options.filter = LoadString(IDS_MODEL_DATA_FILTER);
    options.title = LoadString(IDS_EXPORT_HSEA_TITLE);
    options.overwritePrompt = true;
    std::string path;
    if (!PromptSaveFile(options, path))
        return 0;
    return doc.ExportHSEAModelText(path, &*CStatusBarFallback(nullptr));
}

CZuData* CProjectFileCommands::ReadModelData(CTALVODoc& doc)
{
    // Without a model project the command returns null before the chooser opens.
    if (!doc.GetTALVOProject().GetModelProject())
        return nullptr;
    FileChooserOptions options;
    options.defaultExt = "dmd";
    options.filter = LoadString(IDS_MODEL_DATA_FILTER);
    options.title = LoadString(IDS_OPEN_MODEL_DATA);
    std::string path;
    if (!PromptOpenFile(options, path))
        return nullptr;
    return doc.ReadModelDataFile(path, &*CStatusBarFallback(nullptr));
}

bool CProjectFileCommands::RemoveProjectAt(CTALVODoc& doc, int index)
{
    // The model project is refused without a question; an index of no project asks nothing.
    if (index != 0 && (index < 0 || index >= doc.GetTALVOProject().GetProjectCount()))
        return false;
    // The measurement check comes before the question, so a project that is being measured is
    // never asked about.
    if (index != 0 && RefusedWhileMeasured(doc.GetTALVOProject().GetProject(index)))
        return false;
    // The question names the project that goes, as Project > Delete Project does: the command
    // is reached from any element of its tree, a data set's among them.
    if (index != 0 && AfxFormatMessageBox(IDS_REMOVE_PROJECT_NAMED, MB_OKCANCEL | MB_ICONQUESTION,
                                          doc.GetTALVOProject().GetProject(index)->GetName().c_str()) != IDOK)
        return false;
    // This is reached either for index 0 or after the user pressed OK.
    return doc.RemoveProjectAt(index, &*CStatusBarFallback(nullptr));
}

bool CProjectFileCommands::RefusedWhileMeasured(const CBaseProject* project)
{
    // The run writes its data sets into the project: removed under it, the run would be lost
    // with the project, and its window would go on writing into what is gone.
    const auto* daq = dynamic_cast<const IDaqProjectAccess*>(project);
    // A null project, or one that is not a DAQ project, gives a null dynamic_cast, so it is not
    // refused here.
    if (!daq || !CExpFrame::Measuring(daq))
        return false;
    // The box names the project, and the true result tells the caller to stop without removing
    // anything.
    AfxFormatMessageBox(IDS_PROJECT_MEASURING, MB_OK | MB_ICONEXCLAMATION, project->GetName().c_str());
    return true;
}

bool CProjectFileCommands::ChooseModelDataFile(std::string& path)
{
    FileChooserOptions options;
    options.filter = LoadString(IDS_MODEL_DATA_FILTER);
    options.title = LoadString(IDS_MODEL_OPEN_TITLE);
    // The chooser opens in the folder of the path passed in, so a previous choice steers where it
    // starts.
    options.initialFolder = FolderOfFile(path);
    options.allowMultiple = true;
    std::vector<std::string> paths;
    // Several files may be selected, but only the first is kept; an empty result counts as a
    // cancel.
    if (!PromptOpenFiles(options, paths) || paths.empty())
        return false;
    path = paths.front();
    return true;
}

bool CProjectFileCommands::ChooseDumpFile(std::string& path)
{
    FileChooserOptions options;
    options.title = "Dump Data";
    options.filter = "Text Files(*.txt)|*.txt|All Files(*.*)|*.*||";
    options.defaultExt = "txt";
    // The path is both in and out: on true it holds the file the user named.
    return PromptSaveFile(options, path);
}

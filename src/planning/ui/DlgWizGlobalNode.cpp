/*
 * A two-step wizard for a project's node map. Step 2001 lets the user pick a node table file,
 * reads it into a local map and replaces the project's map with it. It then goes on to the
 * assignment dialog. Step 2002 opens the assignment dialog directly. Each step closes the wizard
 * with IDOK, so the wizard runs at most one step. RunNodeDialog wraps the assignment dialog in a
 * CPlanChange, so the project is marked changed only when its planning data differ afterwards.
 */
#include "planning/ui/DlgWizGlobalNode.h"

#include "app/TALVOProject.h"
#include "planning/ui/DlgAssignGlobalNode.h"
#include "planning/ui/PlanDialogServices.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "uff/ExtUFDaqProject.h"

#include <filesystem>

CDlgWizGlobalNode::CDlgWizGlobalNode(CExtUFDaqProject* project, QWidget* parent)
    : CZuDlgWizard(parent, kTemplateId), m_project(project)
{
    setObjectName(QStringLiteral("DlgWizGlobalNode"));
    setWindowTitle(QStringLiteral("Global Nodes"));
    UseBackground();
    // The first step and the two step ids given to BuildStepColumn are the values OnStep compares
    // against.
    SetFirstStepId(2001);
    BuildStepColumn({{2001, "Load node table..."}, {2002, "Assign global nodes..."}}, [this](int id) { OnStep(id); });
}

int CDlgWizGlobalNode::RunNodeDialog(CExtUFDaqProject& project, QWidget* parent)
{
    CTALVOProject* owner = project.GetOwner();
    // The snapshot is taken before the dialog is built, so it holds the map as it was before the
    // dialog touched it. With a null owner, Mark does nothing.
    const CPlanChange change(owner);
    // With no owner, the dialog gets null for the subsystem table and the sensor assignment, and
    // an empty target subsystem.
    CDlgAssignGlobalNode dialog(&project.GetNodeMap(), owner ? owner->GetModelSubsystemTable() : nullptr,
                                owner ? owner->GetTargetSubsystem() : std::string(),
                                owner ? owner->GetSensorAssignment() : nullptr, parent);
    dialog.SetTableTitle(project.GetName());
    const int result = dialog.DoModal();
    // Opening numbers every local point, so even a cancelled dialog may have changed the map.
    change.Mark();
    return result;
}

void CDlgWizGlobalNode::OnStep(int id)
{
    // With no project, there is nothing to load or assign, and the wizard just closes.
    if (!m_project) {
        EndDialog(IDOK);
        return;
    }
    bool show = true;
    if (id == 2001) {
        FileChooserOptions options;
        options.title = "Open Node Table";
        options.defaultExt = "txt";
        options.initialName = CUFNodeMap::kTableFileName;
        options.filter = LoadString(IDS_MODEL_DATA_FILTER);
        if (const CTALVOProject* owner = m_project->GetOwner(); owner && !owner->GetDocumentPath().empty())
            options.initialFolder = std::filesystem::path(owner->GetDocumentPath()).parent_path().string();
        std::string path;
        show = PromptOpenFile(options, path);
        if (show) {
            // The table is read into a local map first, so a read that throws leaves the project's
            // map as it was. The title read from the file is not used.
            CUFNodeMap loaded;
            std::string title;
            try {
                loaded.ReadTextFile(path, title);
                m_project->GetNodeMap() = loaded;
            } catch (const std::exception&) {
                AfxMessageBox(IDS_OPERATION_FAILED, MB_OK | MB_ICONEXCLAMATION);
                // Clearing show keeps the assignment dialog closed after a failed read. A
                // cancelled file chooser has the same effect.
                show = false;
            }
        }
    }
    if (show)
        RunNodeDialog(*m_project, this);
    EndDialog(IDOK);
}

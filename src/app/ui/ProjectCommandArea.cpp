// The project and model commands of the main frame: new, copy, merge, rename and removal of
// projects, model variants, the model's files and window, the analysis options and the results'
// removal.
#include "app/CommandRegistry.h"
#include "app/ui/AppCommands.h"

#include "app/CommandContext.h"
#include "platform/win/CommandIds.h"
#include "app/AnalysisProject.h"
#include "app/ModelProject.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "app/ui/AnalysisRoadCommands.h"
#include "app/ui/DockTreeWnd.h"
#include "app/ui/FrameCommandHandler.h"
#include "app/ui/ModelImporter.h"
#include "app/ui/ProjectFileCommands.h"
#include "platform/elements/MElement.h"
#include "platform/elements/StoredState.h"
#include "platform/win/Messages.h"
#include "platform/win/PromptService.h"
#include "platform/win/StatusBarFallback.h"
#include "platform/win/StringIds.h"
#include "platform/win/WaitCursor.h"
#include "platform/win/WinTypes.h"
#include "models/HSEAModelData.h"
#include "views/ui/DlgImportedFileList.h"
#include "views/ui/DlgMergeAnaProjects.h"
#include "calculation/ui/DlgSelectSubsystem.h"
#include "views/ui/OptionSheets.h"

namespace {
using C = CFrameCommands;

// HasModel and HasModelShell build on this rule, so each of them holds only while a document is
// open.
bool HasDoc(const CCommandState& s)
{
    return s.Doc() != nullptr;
}

bool HasModel(const CCommandState& s)
{
    // The && short-circuits, so Doc() is dereferenced only after HasDoc has confirmed it is
    // non-null.
    return HasDoc(s) && s.Doc()->GetTALVOProject().GetModelProject() != nullptr;
}

bool HasModelShell(const CCommandState& s)
{
    // Only the shell at index 0 of the model project is asked for.
    return HasModel(s) && s.Doc()->GetTALVOProject().GetModelProject()->GetModelShell(0) != nullptr;
}

// The rules of the project commands.
bool AnalysisSelected(const CCommandState& s)
{
    // This is the enabled rule of Copy and Merge, whose runs downcast selection.project to
    // CAnalysisProject.
    return s.selection.Analysis() != nullptr;
}

bool AnalysisOrDaqSelected(const CCommandState& s)
{
    // This is the rule of the Project menu's rename and delete, which accept a DAQ project as well
    // as an analysis project.
    return s.selection.Analysis() || s.selection.Daq();
}

// Any project after the model's own (the model project itself stays).
bool LaterProjectSelected(const CCommandState& s)
{
    // For example, projectIndex 0 (the model project) gives false, and projectIndex 2 gives true
    // when a document is open and a project is selected.
    return HasDoc(s) && s.selection.project && s.selection.projectIndex > 0;
}

// Loss factors come out of the hybrid model of the selected model project.
bool HseaModelSelected(const CCommandState& s)
{
    const CModelProject* model = s.selection.ModelProject();
    // With no model project selected, this returns false without asking for HSEA data.
    return model && model->GetHSEAModelData() != nullptr;
}

} // namespace

// Each block fills one CCommandEntry with its menu place, its enabled rule and its run lambda,
// then adds it to the registry. Every run shown returns true, even when the user cancels a
// question or a dialog.
void RegisterProjectCommands(CCommandRegistry& r)
{
    // The entries below place themselves under this menu through its key "Project".
    r.AddMenu({"Project", 9, "&Project", 40, "ProjectMenu"});

    {
        // A new analysis project needs a model project, so the entry is enabled by HasModel rather
        // than by HasDoc.
        CCommandEntry e = MenuEntry(C::ID_NEW_ANALYSIS_PROJECT, "New &Analysis Project...", "Project", 0, HasModel);
        e.icon = "analysis-new";
        e.shortcutItem = 7;
        e.run = [](ICommandContext& f, const CCommandState&) {
            f.Projects().NewAnalysisProject();
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e = MenuEntry(C::ID_ADD_MODEL_VARIANT, "Add Model &Variant...", "Project", 2, HasDoc);
        e.icon = "model-variant";
        e.shortcutItem = 4;
        e.run = [](ICommandContext&, const CCommandState& s) {
            // The temporary CStatusBarFallback serves as feedback only for the length of this
            // call.
            s.Doc()->AddModelVariant(&*CStatusBarFallback(nullptr));
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e =
            MenuEntry(C::ID_COPY_ANALYSIS_PROJECT, "&Copy Analysis Project", "Project", 100, AnalysisSelected);
        e.run = [](ICommandContext&, const CCommandState& s) {
            // The copy runs only after the user presses OK, and the wait cursor lasts only for the
            // copy itself.
            if (AfxMessageBox(IDS_COPY_ANALYSIS_PROJECT, MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
                CWaitCursor wait;
                C::CopyAnalysisProject(*s.Doc(), *DynamicDowncast<CAnalysisProject>(s.selection.project));
            }
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e =
            MenuEntry(C::ID_MERGE_ANALYSIS_PROJECTS, "&Merge Analysis Projects...", "Project", 101, AnalysisSelected);
        e.run = [](ICommandContext& f, const CCommandState& s) {
            auto* target = DynamicDowncast<CAnalysisProject>(s.selection.project);
            CDlgMergeAnaProjects dialog(&s.Doc()->GetTALVOProject(), target, f.ParentWidget());
            // The merge writes the ticked RPM steps over the target's values in place: the project
            // is changed only where they came out other than they were (no step ticked, or values
            // that were the same already, change nothing).
            const CStoredState before(*target);
            // Differs is asked only when the dialog ends with OK, so it compares the snapshot with
            // the values the dialog wrote. A cancelled dialog changes nothing.
            if (dialog.DoModal() == IDOK && before.Differs())
                target->NotifyChanged();
            return true;
        };
        r.Add(e);
    }
    // The two rename entries share their text and their run. A pos of -1 marks the tree's entry:
    // no menu, the rule LaterProjectSelected and a context-menu place. The Project menu entry at
    // 102 uses AnalysisOrDaqSelected instead.
    for (const auto& [id, text, pos] : {std::tuple{int(C::ID_RENAME_PROJECT), "Re&name Project...", 102},
                                        // (M) is Measurement by Subsystem's in the tree's menu.
                                        std::tuple{int(C::ID_RENAME_PROJECT_AT), "Re&name Project...", -1}}) {
        CCommandEntry e =
            MenuEntry(id, text, pos < 0 ? "" : "Project", pos, pos < 0 ? LaterProjectSelected : AnalysisOrDaqSelected);
        if (pos < 0) {
            // Any project after the model's own, model variants too, from the tree.
            e.contextMenus = kContextElement;
            e.contextPos = 901;
        }
        e.run = [](ICommandContext& f, const CCommandState& s) {
            // Both entries rename whatever project the selection holds.
            f.Projects().RenameProject(s.selection.project);
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e = MenuEntry(C::ID_REMOVE_PROJECT, "&Delete Project", "Project", 103, AnalysisOrDaqSelected);
        e.run = [](ICommandContext&, const CCommandState& s) {
            // A refused project ends the command quietly after the refusal box, which counts as
            // handled.
            if (CProjectFileCommands::RefusedWhileMeasured(s.selection.project))
                return true;
            // The project is removed only on Yes; the question names it.
            if (AfxFormatMessageBox(IDS_REMOVE_PROJECT_NAMED, MB_YESNO | MB_ICONQUESTION,
                                    s.selection.project->GetName().c_str()) == IDYES)
                s.Doc()->RemoveProject(s.selection.project);
            return true;
        };
        r.Add(e);
    }
    {
        // This tree-only entry removes by index. RemoveProjectAt does its own measurement check
        // and asks its own question, so nothing is asked here.
        CCommandEntry e = MenuEntry(C::ID_REMOVE_PROJECT_AT, "&Remove Project", "", 0, LaterProjectSelected);
        e.contextMenus = kContextElement;
        e.contextPos = 900;
        e.run = [](ICommandContext&, const CCommandState& s) {
            CProjectFileCommands::RemoveProjectAt(*s.Doc(), s.selection.projectIndex);
            return true;
        };
        r.Add(e);
    }
    {
        // This entry has both a shortcut item and a shortcut position, unlike the entries above.
        CCommandEntry e = MenuEntry(C::ID_MODEL_UPDATE, "&Model Update Log", "Project", 300, HasModel);
        e.icon = "model-update";
        e.shortcutItem = 5;
        e.shortcutPos = 0;
        e.run = [](ICommandContext&, const CCommandState& s) {
            CWaitCursor wait;
            // A nonzero result shows the finished message with an information icon; zero shows the
            // failure message with an exclamation icon.
            const int ok = s.Doc()->GetTALVOProject().ApplyModelUpdate(&*CStatusBarFallback(nullptr));
            AfxMessageBox(ok ? IDS_CALCULATION_FINISHED : IDS_OPERATION_FAILED,
                          MB_OK | (ok ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
            return true;
        };
        r.Add(e);
    }
    // The three HSEA picker entries share one run; each one only passes its command on to the
    // project tree.
    for (const auto& [id, text, pos] :
         {std::tuple{int(C::ID_EXTRACT_CLF), "Extract &Coupling Loss Factor...", 301},
          std::tuple{int(C::ID_EXTRACT_INTRINSIC_DLF), "Extract &Internal Loss Factor...", 302},
          // The pair picker over the cavities; a confirmed pair starts no operation yet.
          std::tuple{int(C::ID_CAVITY_PAIR_PICKER), "Ca&vity Pairs...", 303}}) {
        CCommandEntry e = MenuEntry(id, text, "Project", pos, HseaModelSelected);
        // A structured binding cannot be captured by a lambda before C++20, so the id is copied
        // into a plain local that the lambda captures by value.
        const int command = id;
        e.run = [command](ICommandContext& f, const CCommandState& s) {
            // The project window's picker asks for the subsystems and runs the extraction.
            const C::PickerCommand* picker = C::FindPickerCommand(command);
            CMElement* hsea = DynamicDowncast<CModelProject>(s.selection.project)->GetHSEAModelData();
            // A message is sent only when the command has a picker entry and the selected model
            // project has HSEA data. The picker's pair flag chooses the message, wParam carries
            // the command id and lParam carries the element's address.
            if (picker && hsea)
                f.SendToProjectTree(picker->pair ? WM_ZU_SUBSYSTEM_PAIR_PICKED : WM_ZU_SUBSYSTEM_PICKED,
                                    static_cast<uintptr_t>(command), reinterpret_cast<intptr_t>(hsea));
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e = MenuEntry(C::ID_IMPORTED_FILE_LIST, "&Imported Files...", "Project", 304, HasDoc);
        e.run = [](ICommandContext& f, const CCommandState& s) {
            CDlgImportedFileList dialog(s.Doc(), f.ParentWidget());
            // The dialog's result is not used: the list is only shown.
            dialog.DoModal();
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e = MenuEntry(C::ID_EDIT_CUT, "&Delete Result", "Project", 400, [](const CCommandState& s) {
            // Only the first selected element decides whether the entry is enabled.
            return HasDoc(s) && C::IsResultElement(s.selection.First());
        });
        // Also where the user points at the result.
        e.contextMenus = kContextResultSet | kContextElement;
        e.contextPos = 800;
        e.run = [](ICommandContext& f, const CCommandState&) {
            // The deletion goes through the command context, not through the document in the
            // command state.
            f.DeleteSelectedElements();
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e = MenuEntry(C::ID_MODEL_VIEW, "&Model View", "View", 101, [](const CCommandState& s) {
            const CModelProject* model = s.selection.DocModel();
            // The view needs a selected project and model data at index 0 of the document's model
            // project.
            return s.selection.project && model && model->GetModelData(0) != nullptr;
        });
        e.icon = "model-view";
        e.shortcutItem = 2;
        e.run = [](ICommandContext& f, const CCommandState&) {
            f.Projects().OpenModelView();
            return true;
        };
        r.Add(e);
    }
    {
        // This entry is filled field by field rather than by MenuEntry, and its rule requires the
        // selected project itself to be an analysis project.
        CCommandEntry e;
        e.id = CommandId::ID_ANALYSIS_OPTIONS;
        e.text = "&Analysis Options...";
        e.menu = "View";
        e.menuPos = 201;
        e.enabled = [](const CCommandState& s) {
            return HasDoc(s) && DynamicDowncast<CAnalysisProject>(s.selection.project) != nullptr;
        };
        e.run = [](ICommandContext& f, const CCommandState& s) {
            RunAnalysisOptionsSheet(*DynamicDowncast<CAnalysisProject>(s.selection.project), 3, f.ParentWidget());
            return true;
        };
        r.Add(e);
    }

    // ---- the model's and the analysis projects' files, in the File menu ----
    {
        CCommandEntry e;
        e.id = CommandId::ID_READ_MODEL_DATA;
        e.text = "&Read Model Data...";
        e.icon = "model-data";
        e.menu = "File";
        e.menuPos = 300;
        e.shortcutItem = 3;
        // Only a document is required here: ReadModelData itself returns null without a model
        // project.
        e.enabled = HasDoc;
        e.run = [](ICommandContext&, const CCommandState& s) {
            CProjectFileCommands::ReadModelData(*s.Doc());
            return true;
        };
        r.Add(e);
    }
    // The two imports share their File-menu setup; the asea flag, captured by value, chooses the
    // rule and the route of the run.
    for (const auto& [id, text, pos] : {std::tuple{CommandId::ID_IMPORT_ASEA_MODEL, "Import Analytical &Model...", 301},
                                        std::tuple{CommandId::ID_IMPORT_MODEL_DATA, "Import Model &Data...", 302}}) {
        CCommandEntry e;
        e.id = id;
        e.text = text;
        e.menu = "File";
        e.menuPos = pos;
        // Only Import Model Data has a shortcut.
        if (id == CommandId::ID_IMPORT_MODEL_DATA) {
            e.shortcutItem = 5;
            e.shortcutPos = 1;
        }
        const bool asea = id == CommandId::ID_IMPORT_ASEA_MODEL;
        // An analytical model goes into the model element, which a model project may lack.
        e.enabled = asea ? HasModelShell : HasModel;
        e.run = [asea](ICommandContext& f, const CCommandState& s) {
            // New model data change what the analysis projects' input powers were solved with.
            if (!asea) {
                CAnalysisRoadCommands::ImportModelData(*s.Doc(), f.ParentWidget());
                return true;
            }
            CModelImporter importer(*s.Doc(), f.ParentWidget());
            // The document is marked modified only when the import reports success, so a cancelled
            // import leaves it unmodified.
            if (importer.ImportASEAModel())
                s.Doc()->SetModifiedFlag(1);
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e;
        e.id = CommandId::ID_EXPORT_HSEA_MODEL;
        e.text = "Export &HSEA Model...";
        e.menu = "File";
        e.menuPos = 303;
        // The document's own check decides whether the entry is enabled; the export command also
        // returns 0 without HSEA data.
        e.enabled = [](const CCommandState& s) { return HasDoc(s) && s.Doc()->CanExportHSEAModelText(); };
        e.run = [](ICommandContext&, const CCommandState& s) {
            CProjectFileCommands::ExportHSEAModelText(*s.Doc());
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e;
        e.id = CommandId::ID_EXPORT_ANALYSIS_PROJECT;
        e.text = "Export Analysis &Project...";
        e.menu = "File";
        e.menuPos = 400;
        // The entry depends on the document's check, while the export takes its project from the
        // application, as the file command does.
        e.enabled = [](const CCommandState& s) { return HasDoc(s) && s.Doc()->CanExportAnalysisProject(); };
        e.run = [](ICommandContext&, const CCommandState& s) {
            CProjectFileCommands::ExportAnalysisProject(*s.Doc());
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e;
        e.id = CommandId::ID_IMPORT_ANALYSIS_PROJECT;
        e.text = "&Import Analysis Project...";
        e.menu = "File";
        e.menuPos = 401;
        e.enabled = HasDoc;
        e.run = [](ICommandContext&, const CCommandState& s) {
            // The imported project that is returned is not used here.
            CProjectFileCommands::ImportAnalysisProject(*s.Doc());
            return true;
        };
        r.Add(e);
    }
}

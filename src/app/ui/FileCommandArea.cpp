// The document, view, language, help and developer commands of the main frame.
#include "app/CommandRegistry.h"
#include "app/ui/AppCommands.h"

#include "app/CommandContext.h"
#include "app/LastVersionRequest.h"
#include "app/ProjectHistory.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "app/ui/AboutDlg.h"
#include "app/ui/DlgProjectHistory.h"
#include "app/ui/DockShortcutWnd.h"
#include "app/ui/DockTreeWnd.h"
#include "app/ui/MainFrame.h"
#include "platform/elements/DataWriter.h"
#include "platform/elements/MElementList.h"
#include "platform/elements/StdioFile.h"
#include "platform/ui/DlgInputBox.h"
#include "platform/win/PromptService.h"
#include "platform/win/StatusBarFallback.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ZuRegOptions.h"
#include "calculation/ui/DlgSelectSubsystem.h"
#include "views/ui/DlgSrcTrgDefinition.h"
#include "views/ui/OptionSheets.h"

#include <QKeySequence>

#include <filesystem>

namespace {

// Enabled test for every command that needs an open document; their run functions call s.Doc()
// without a null check and rely on this test.
bool HasDoc(const CCommandState& s)
{
    return s.Doc() != nullptr;
}

bool Always(const CCommandState&)
{
    return true;
}

// Returns true even when the chooser is cancelled, so a cancel still counts as handled.
bool OpenProject(ICommandContext& frame, const CCommandState&)
{
    FileChooserOptions options;
    options.title = "Open Project";
    options.filter = CMainFrame::kProjectFilter;
    options.defaultExt = "orv";
    std::string path;
    if (PromptOpenFile(options, path))
        frame.OpenDocumentFile(path);
    return true;
}

// Returns false only when index is past the current list, as when the list has shrunk since the
// menu was filled; any other outcome counts as handled.
bool OpenRecentFile(ICommandContext& frame, int index)
{
    const std::vector<std::string> files = GetTALVOApp().GetRecentFiles();
    if (index >= static_cast<int>(files.size()))
        return false;
    // The list and the path are local copies, so removing the path from the app's list below
    // leaves this string intact.
    const std::string path = files[static_cast<size_t>(index)];
    // A cancelled save prompt keeps the current project and opens nothing, as does a file that
    // cannot be read; one that is gone leaves the list.
    std::error_code ec;
    // Passing an error code makes exists return false instead of throwing, so a path whose
    // existence cannot be checked also leaves the list.
    if (!frame.OpenDocumentFile(path) && !std::filesystem::exists(path, ec))
        GetTALVOApp().RemoveFromRecentFileList(path);
    return true;
}

// The text dump of the first selected element, when it offers one, to a file the user names.
void DumpSelectedElement(ICommandContext& frame, const CCommandState& s, bool withParameter)
{
    // A null first element also gives a null writer, so an empty selection returns here without
    // prompting.
    auto* writer = dynamic_cast<IDataWriter*>(s.selection.First());
    if (!writer)
        return;
    FileChooserOptions options;
    options.title = "Dump Data";
    options.filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
    options.defaultExt = "txt";
    std::string path;
    // The file is chosen before the parameter; cancelling either prompt returns before anything is
    // written.
    if (!PromptSaveFile(options, path))
        return;
    std::string parameter;
    if (withParameter) {
        if (!InputBox("Please, input the parameter.", "Parameter", parameter, frame.ParentWidget()))
            return;
    }
    CStdioFile file;
    std::string error;
    // The open error text goes straight to the message box, and nothing is written.
    if (!file.Open(path, CStdioFile::modeWrite, &error)) {
        AfxMessageBox(error, MB_OK | MB_ICONSTOP);
        return;
    }
    try {
        // In the message, the parameter is empty for the plain dump.
        if (!writer->WriteDump(file, parameter)) {
            // Nothing the element knows: no empty file is left behind.
            file.Abort();
            AfxFormatMessageBox(IDS_UNKNOWN_DUMP_PARAMETER, MB_OK | MB_ICONEXCLAMATION, parameter.c_str());
            return;
        }
        // Close is reached only after a successful dump; a throwing dump takes the catch path and
        // aborts instead.
        file.Close();
    } catch (const std::exception& e) {
        file.Abort();
        AfxMessageBox(e.what(), MB_OK | MB_ICONSTOP);
    }
}

// The same cast as DumpSelectedElement, so the Developer items are greyed exactly when the dump
// would return at once.
bool CanDump(const CCommandState& s)
{
    return HasDoc(s) && dynamic_cast<IDataWriter*>(s.selection.First()) != nullptr;
}
} // namespace

// Menus are declared before the commands that name them, and "View/Language" nests under "View" by
// its path. Within a menu, entries are ordered by menuPos, and the gaps between the numbers leave
// room for entries added elsewhere.
void RegisterFileCommands(CCommandRegistry& r)
{
    r.AddMenu({"File", 1, "&File", 10, "FileMenu"});
    r.AddMenu({"File/Recent", 4, "&Recent Files", 500, "RecentMenu"});
    r.AddMenu({"View", 2, "&View", 20, "ViewMenu"});
    r.AddMenu({"View/Language", 5, "&Language", 105, "LanguageMenu"});
    r.AddMenu({"Help", 3, "&Help", 50, "HelpMenu"});
    r.AddMenu({"Developer", 6, "&Developer", 60, "DeveloperMenu", true});

    // ---- File ----
    {
        CCommandEntry e;
        e.id = ID_FILE_NEW;
        e.text = "&New Project...";
        e.icon = "new";
        e.menu = "File";
        e.menuPos = 0;
        e.toolBarPos = 0;
        e.standardKey = QKeySequence::New;
        // A run function returns true when it has handled the command.
        e.run = [](ICommandContext& f, const CCommandState&) {
            f.NewDocument();
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e;
        e.id = ID_FILE_OPEN;
        e.text = "&Open Project...";
        e.icon = "open";
        e.menu = "File";
        e.menuPos = 1;
        e.toolBarPos = 1;
        e.standardKey = QKeySequence::Open;
        e.run = OpenProject;
        r.Add(e);
    }
    {
        CCommandEntry e;
        e.id = ID_FILE_CLOSE;
        e.text = "&Close Project";
        e.menu = "File";
        e.menuPos = 2;
        e.enabled = HasDoc;
        e.run = [](ICommandContext& f, const CCommandState&) {
            f.CloseMainDocument();
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e;
        e.id = ID_SAVE_PROJECT;
        e.text = "&Save Project";
        e.icon = "save";
        e.menu = "File";
        e.menuPos = 100;
        e.toolBarPos = 2;
        e.standardKey = QKeySequence::Save;
        e.enabled = HasDoc;
        e.run = [](ICommandContext& f, const CCommandState&) {
            f.SaveDocument();
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e;
        e.id = ID_SAVE_PROJECT_AS;
        e.text = "Save Project &As...";
        e.menu = "File";
        e.menuPos = 101;
        e.enabled = HasDoc;
        e.run = [](ICommandContext& f, const CCommandState&) {
            f.SaveDocumentAs();
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e;
        e.id = ID_PROJECT_HISTORY;
        e.text = "Project &History...";
        e.icon = "history";
        e.menu = "File";
        e.menuPos = 200;
        e.enabled = HasDoc;
        e.run = [](ICommandContext& f, const CCommandState& s) {
            // A document without a project history opens no dialog, but the command still counts
            // as handled.
            if (s.Doc()->GetProjectHistory()) {
                CDlgProjectHistory dlg(s.Doc()->GetProjectHistory(), f.ParentWidget());
                dlg.DoModal();
            }
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e;
        e.id = ID_APP_EXIT;
        e.text = "E&xit";
        e.menu = "File";
        e.menuPos = 600;
        e.run = [](ICommandContext& f, const CCommandState&) {
            f.CloseMainWindow();
            return true;
        };
        r.Add(e);
    }
    // One entry per recent-file slot, with consecutive IDs from ID_FILE_MRU_FILE1. Each lambda
    // captures its own i by value. With 3 recent files, slots 0 to 2 are enabled and slot 3 onward
    // are greyed, since i < recentFileCount fails for them.
    for (int i = 0; i < kRecentFileCount; ++i) {
        // Listed in the recent-files menu, which the frame fills as it opens.
        CCommandEntry e;
        e.id = ID_FILE_MRU_FILE1 + i;
        e.text = "Recent File";
        e.enabled = [i](const CCommandState& s) { return i < s.recentFileCount; };
        e.run = [i](ICommandContext& f, const CCommandState&) { return OpenRecentFile(f, i); };
        r.Add(e);
    }

    // ---- View ----
    {
        CCommandEntry e;
        e.id = ID_VIEW_PROJECT_WINDOW;
        e.text = "&Project Window";
        e.menu = "View";
        e.menuPos = 0;
        e.checked = [](const CCommandState& s) { return s.treeVisible; };
        e.run = [](ICommandContext& f, const CCommandState&) {
            f.ToggleProjectWindow();
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e;
        e.id = ID_VIEW_SHORTCUT_BAR;
        e.text = "&Shortcut Bar";
        e.menu = "View";
        e.menuPos = 1;
        e.checked = [](const CCommandState& s) { return s.shortcutBarVisible; };
        e.run = [](ICommandContext& f, const CCommandState&) {
            f.ToggleShortcutBar();
            return true;
        };
        r.Add(e);
    }
    // The table pairs each menu ID with its language code and position; a new language needs only
    // another tuple here.
    for (const auto& [id, lang, text, pos] : {std::tuple{ID_LANGUAGE_ENGLISH, LANG_ENGLISH, "&English", 0},
                                              std::tuple{ID_LANGUAGE_JAPANESE, LANG_JAPANESE, "&Japanese", 1}}) {
        CCommandEntry e;
        e.id = id;
        e.text = text;
        e.menu = "View/Language";
        e.menuPos = pos;
        // The language is copied into a plain variable for the lambdas to capture by value; before
        // C++20, a lambda cannot capture a structured binding.
        const uint32_t language = lang;
        // The item shows checked when its language is the one recorded in the current selection
        // state.
        e.checked = [language](const CCommandState& s) { return s.selection.language == language; };
        e.run = [language](ICommandContext&, const CCommandState&) {
            // The status-bar temporary lives until the end of this full expression, so the pointer
            // is valid only for the duration of the SetLanguage call.
            GetTALVOApp().SetLanguage(language, &*CStatusBarFallback(nullptr));
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e;
        e.id = ID_SRC_TRG_DEFINITION;
        e.text = "&Target and Sources...";
        e.menu = "View";
        e.menuPos = 200;
        e.enabled = HasDoc;
        e.run = [](ICommandContext& f, const CCommandState& s) {
            // Modeless and single: asked again, the open dialog comes to the front.
            if (CDlgSrcTrgDefinition* open = CDlgSrcTrgDefinition::GetInstance()) {
                open->raise();
                open->activateWindow();
                return true;
            }
            // Reports failure when the dialog could not be created.
            return CDlgSrcTrgDefinition::CreateInstance(&s.Doc()->GetTALVOProject(), f.ParentWidget()) != nullptr;
        };
        r.Add(e);
    }
    {
        CCommandEntry e;
        e.id = ID_OPTIONS;
        e.text = "&Options...";
        e.menu = "View";
        e.menuPos = 202;
        e.enabled = HasDoc;
        e.run = [](ICommandContext& f, const CCommandState& s) {
            RunOptionsSheet(s.Doc()->GetTALVOProject(), f.ParentWidget());
            return true;
        };
        r.Add(e);
    }
    {
        // The tree's double-click and Enter: every selected element in its window, in tree order.
        CCommandEntry e;
        e.id = ID_OPEN_SELECTION;
        e.text = "&Open";
        e.contextMenus = kContextElement;
        e.contextPos = 0;
        // Greyed both without a document and with nothing selected.
        e.enabled = [](const CCommandState& s) { return HasDoc(s) && !s.selection.elements.empty(); };
        e.run = [](ICommandContext&, const CCommandState& s) {
            // Each element is opened in turn, with a fresh status-bar temporary for each call.
            for (CMElement* element : s.selection.elements)
                GetTALVOApp().OpenDataView(element, &*CStatusBarFallback(nullptr));
            return true;
        };
        r.Add(e);
    }

    // ---- Help ----
    {
        CCommandEntry e;
        e.id = ID_CHECK_LAST_VERSION;
        e.text = "Check for &Updates...";
        e.menu = "Help";
        e.menuPos = 0;
        e.run = [](ICommandContext& f, const CCommandState&) {
            f.CheckLastVersionFromMenu();
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e;
        e.id = ID_AUTO_CHECK_LAST_VERSION;
        e.text = "Check for Updates at &Start";
        e.menu = "Help";
        e.menuPos = 1;
        e.checked = [](const CCommandState&) { return GetAutoCheckLastVerOption() != 0; };
        e.run = [](ICommandContext&, const CCommandState&) {
            // Toggles the stored option: any nonzero value becomes 0, and 0 becomes 1.
            SetAutoCheckLastVerOption(GetAutoCheckLastVerOption() != 0 ? 0 : 1);
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e;
        e.id = ID_VERSION_HISTORY;
        e.text = "&Version History";
        e.menu = "Help";
        e.menuPos = 2;
        // Only where the product page is known.
        e.enabled = [](const CCommandState&) { return IsWebAddress(GetProductPageAddress()); };
        e.run = [](ICommandContext&, const CCommandState&) {
            // The address is read again at run time, and nothing opens when it comes back empty.
            const std::string page = GetProductPageAddress();
            if (!page.empty())
                CMainFrame::OpenWebPage(GetVersionHistoryAddress(page));
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e;
        e.id = ID_APP_ABOUT;
        e.text = "&About ORVEX...";
        e.icon = "about";
        e.menu = "Help";
        e.menuPos = 100;
        e.toolBarPos = 100;
        // Enabled with or without an open document.
        e.enabled = Always;
        e.run = [](ICommandContext& f, const CCommandState&) {
            CAboutDlg dlg(f.ParentWidget());
            dlg.DoModal();
            return true;
        };
        r.Add(e);
    }

    // ---- Developer (only with the marker file) ----
    for (const auto& [id, text, pos] : {std::tuple{ID_DUMP_DATA, "&Dump Data ...", 0},
                                        std::tuple{ID_DUMP_DATA_PARAM, "&Dump Data (with Parameter)...", 1}}) {
        // Both Developer entries share one run path; only the ID decides whether the parameter
        // prompt appears.
        CCommandEntry e;
        e.id = id;
        e.text = text;
        e.menu = "Developer";
        e.menuPos = pos;
        // Uses the same test as the dump itself, so a selection that cannot dump greys both
        // entries.
        e.enabled = CanDump;
        // True only for ID_DUMP_DATA_PARAM, and the lambda captures this flag by value.
        const bool withParameter = id == ID_DUMP_DATA_PARAM;
        e.run = [withParameter](ICommandContext& f, const CCommandState& s) {
            DumpSelectedElement(f, s, withParameter);
            return true;
        };
        r.Add(e);
    }
}

// The acquisition and measured-data commands of the main frame: new DAQ projects, their
// settings, calculation options and engine rotation, the measurement by subsystem, the database
// check, the unit channel exchange and the sensor window.
#include "experiments/ui/DaqMenuCommands.h"

#include "app/CommandContext.h"
#include "app/CommandRegistry.h"
#include "app/DaqProject.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "acquisition/DAQ.h"
#include "acquisition/MultiQMXInterface.h"
#include "acquisition/ui/DlgDaqDataManagement.h"
#include "acquisition/ui/DlgQMXConnection.h"
#include "app/DAQExperiment.h"
#include "app/TALVOExp.h"
#include "experiments/ui/DaqProjectCommands.h"
#include "experiments/ui/DlgExpProperty.h"
#include "experiments/ui/ExpDataComparison.h"
#include "experiments/ui/UFDaqProjectCommands.h"
#include "experiments/SensorProject.h"
#include "platform/elements/MElement.h"
#include "platform/elements/MElementList.h"
#include "platform/ui/WindowDataWatch.h"
#include "platform/win/CommandIds.h"
#include "platform/win/PromptService.h"
#include "platform/win/StatusBarFallback.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WinTypes.h"

#include <QGuiApplication>

namespace {
using C = CFrameCommands;

const char* const kTextFilter = "Text Files(*.txt)|*.txt|All Files(*.*)|*.*||";
// Workbooks are written and read as .xlsx. The reader takes either kind, so the chooser first
// shows both.
const char* const kChannelFileFilter =
    "Channel Assignment Files (*.xlsx;*.txt)|*.xlsx;*.txt|Excel Files(*.xlsx)|*.xlsx|"
    "Text Files(*.txt)|*.txt|All Files(*.*)|*.*||";

// This enable rule is shared by both calculation-options entries. It is true only when the
// selection yields a DAQ project, which their run handlers then downcast from the selected
// project.
bool DaqSelected(const CCommandState& s)
{
    return s.selection.Daq() != nullptr;
}

// The unit channel assignment: imported from a workbook or text file, or exported to a text file.
bool ExchangeBlixChannels(const CCommandState& s, bool exporting)
{
    // The document is dereferenced unchecked. Both commands that call this are enabled only with a
    // document.
    CTALVODoc& doc = *s.Doc();
    CTALVOProject& container = doc.GetTALVOProject();
    // The direction picks everything: export saves a .txt file and asks before overwriting, while
    // import opens a workbook or text file and defaults to .xlsx.
    FileChooserOptions options;
    options.title = exporting ? "Export Acquisition Unit Channels" : "Import Acquisition Unit Channels";
    options.filter = exporting ? kTextFilter : kChannelFileFilter;
    options.defaultExt = exporting ? "txt" : "xlsx";
    options.overwritePrompt = exporting;
    std::string path;
    // A cancelled chooser still returns true, so no message box appears and the document is left
    // as it was.
    if (!(exporting ? PromptSaveFile(options, path) : PromptOpenFile(options, path)))
        return true;
    // The fallback has no parent. Its dereferenced object is passed to the import or export as
    // their progress target and lives until this function returns.
    CStatusBarFallback bar(nullptr);
    const int ok =
        exporting ? container.ExportBlixChannelFile(path, &*bar) : container.ImportBlixChannelFile(path, &*bar);
    // Only a successful import changes the document, so only it sets the modified flag. An export
    // leaves the flag unchanged.
    if (ok && !exporting)
        doc.SetModifiedFlag(1);
    // Both outcomes end in a message box: an information icon on success, an exclamation icon on
    // failure.
    AfxMessageBox(ok ? IDS_FINISHED : IDS_OPERATION_FAILED, MB_OK | (ok ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    return true;
}
// These ids are not members of C, so they are taken from CommandId under short local names.
constexpr int ID_DAQ_DATA_MANAGEMENT = CommandId::ID_DAQ_DATA_MANAGEMENT;
constexpr int ID_QMX_CONNECTION = CommandId::ID_QMX_CONNECTION;

bool OpenDataManagement(CMElement* experiment, QWidget* parent)
{
    // When CreateInstance gives no dialog, the one already open is restored, raised and activated
    // instead. The result is false only if there is none either.
    CDlgDaqDataManagement* dialog = CDlgDaqDataManagement::CreateInstance(experiment, parent);
    if (!dialog) {
        CDlgDaqDataManagement* open = CDlgDaqDataManagement::GetInstance();
        if (!open)
            return false;
        open->showNormal();
        open->raise();
        open->activateWindow();
        return true;
    }
    dialog->SetPropertiesHandler([](CDAQExperiment* dataSet, int mode, QWidget* owner) {
        // The DAQ project is looked for two parents up from the data set. It is null when the data
        // set or either parent is missing, or when the grandparent is not a CDaqProject.
        auto* daq =
            dataSet ? DynamicDowncast<CDaqProject>(dataSet->GetParent() ? dataSet->GetParent()->GetParent() : nullptr)
                    : nullptr;
        CDlgExpProperty* properties = CDlgExpProperty::CreateInstance(dataSet, owner);
        // Null means a properties dialog for this data set is already open; CreateInstance has
        // already brought it forward if it was ready.
        if (!properties)
            return;
        // Mode 3 opens the properties read-only with a note. Every other mode opens them in stored
        // mode, where changed texts are written back on OK.
        properties->SetMode(mode == 3 ? CDlgExpProperty::modeReadOnly : CDlgExpProperty::modeStored);
        if (mode == 3)
            properties->SetReadOnlyNote(LoadString(IDS_EXP_TEXTS_OUTSIDE_DATA));
        // The project and the one-element experiment list are set before Create, so the dialog
        // starts with them.
        properties->SetDAQProject(daq);
        CMElementList list;
        list.Add(dataSet);
        properties->SetExperiment(list);
        // It shows the data set of its DAQ project: it closes when either goes.
        CWindowDataWatch::Watch(properties, dataSet, daq);
        properties->Create();
    });
    dialog->Create();
    return true;
}
} // namespace

void RegisterDaqMenuCommands(CCommandRegistry& r)
{
    {
        // This is enabled only with a document whose project can take another DAQ project.
        CCommandEntry e = MenuEntry(C::ID_NEW_DAQ_PROJECT, "New &DAQ Project...", "Project", 1,
                                    [](const CCommandState& s) { return s.Doc() && C::CanAddDaqProject(*s.Doc()); });
        e.icon = "daq-new";
        e.shortcutItem = 6;
        e.run = [](ICommandContext& f, const CCommandState&) {
            f.Projects().NewDaqProject();
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e =
            MenuEntry(C::ID_DAQ_SETTINGS, "&Acquisition Settings...", "Project", 200, [](const CCommandState& s) {
                // Imported universal-file data were not measured with these settings.
                const CDaqProject* daq = s.selection.Daq();
                return daq && !daq->IsUFData();
            });
        e.run = [](ICommandContext& f, const CCommandState& s) {
            // The selected project is downcast and dereferenced without a check. This relies on
            // the enable rule having found a DAQ project that is not imported universal-file data.
            f.Projects().EditDaqSettings(*DynamicDowncast<CDaqProject>(s.selection.project));
            return true;
        };
        r.Add(e);
    }
    // The two entries differ only in id, text and position. The recalculation flag is derived from
    // the id, so only the second entry also recalculates.
    for (const auto& [id, text, pos] :
         {std::tuple{int(C::ID_DAQ_CALC_OPTIONS), "&Calculation Options...", 201},
          std::tuple{int(C::ID_DAQ_CALC_OPTIONS_RECALC), "Calculation Options and &Recalculation...", 202}}) {
        CCommandEntry e = MenuEntry(id, text, "Project", pos, DaqSelected);
        const bool recalc = id == C::ID_DAQ_CALC_OPTIONS_RECALC;
        e.run = [recalc](ICommandContext& f, const CCommandState& s) {
            f.Projects().RunDaqCalcOptions(*DynamicDowncast<CDaqProject>(s.selection.project), recalc);
            return true;
        };
        r.Add(e);
    }
    {
        CCommandEntry e = MenuEntry(C::ID_BLIX_CHANNEL_EXCHANGE, "Acquisition Unit C&hannels...", "Project", 203,
                                    [](const CCommandState& s) { return s.Doc() != nullptr; });
        // With Shift, Ctrl and Alt held the exchange exports, as it always did.
        e.run = [](ICommandContext&, const CCommandState& s) {
            // The masked state must equal the full mask, so Shift and Ctrl without Alt still
            // import.
            const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
            return ExchangeBlixChannels(s, (QGuiApplication::queryKeyboardModifiers() & all) == all);
        };
        r.Add(e);
    }
    {
        CCommandEntry e = MenuEntry(C::ID_BLIX_CHANNEL_EXPORT, "E&xport Acquisition Unit Channels...", "Project", 204,
                                    [](const CCommandState& s) { return s.Doc() != nullptr; });
        // This entry always exports, so no modifier keys are needed.
        e.run = [](ICommandContext&, const CCommandState& s) { return ExchangeBlixChannels(s, true); };
        r.Add(e);
    }
    {
        // The units of the acquisition interface, open also while units are connected.
        CCommandEntry e = MenuEntry(ID_QMX_CONNECTION, "Acquisition &Units...", "Project", 205,
                                    [](const CCommandState& s) { return s.Doc() != nullptr; });
        e.run = [](ICommandContext& f, const CCommandState& s) {
            CMultiQMXInterface* units = CDAQ::GetMultiInterface();
            if (!units)
                return false;
            // The modal dialog blocks until closed, so the unit count and channel maximum are read
            // after any changes made in it.
            CDlgQMXConnection dialog(units, f.ParentWidget());
            dialog.DoModal();
            CTALVOProject& container = s.Doc()->GetTALVOProject();
            // With no units connected, the system channel count keeps its previous value instead
            // of dropping to zero.
            if (units->GetUnitCount() > 0)
                container.SetSystemChannelCount(units->GetMaxChannels());
            // Unit info is merged whether or not any unit is connected.
            units->MergeUnitInfo();
            return true;
        };
        r.Add(e);
    }
    {
        // The data sets of the one selected experiment; an open one is brought forward.
        CCommandEntry e = MenuEntry(ID_DAQ_DATA_MANAGEMENT, "Measured &Data Management...", "Project", 206,
                                    [](const CCommandState& s) {
                                        // Exactly one element must be selected, and it must be a
                                        // CTALVOExp. The dialog opens over that element.
                                        return s.Doc() && s.selection.elements.size() == 1 &&
                                               DynamicDowncast<CTALVOExp>(s.selection.elements.front());
                                    });
        e.contextMenus = kContextElement;
        e.run = [](ICommandContext& f, const CCommandState& s) {
            return OpenDataManagement(s.selection.First(), f.ParentWidget());
        };
        r.Add(e);
    }

    {
        // The local points of an experiment of universal-file data, from the menu and the tree.
        using U = CUFDaqProjectCommands;
        // The entry is built field by field because it also appears in the element context menu,
        // at position 500.
        CCommandEntry e;
        e.id = U::ID_LOCAL_POINTS;
        e.text = "&Local Points...";
        e.menu = "Project";
        e.menuPos = 204;
        e.contextMenus = kContextElement;
        e.contextPos = 500;
        e.enabled = [](const CCommandState& s) { return U::CanEditLocalPoints(s.selection); };
        e.run = [](ICommandContext& f, const CCommandState& s) {
            return U::EditLocalPoints(s.selection, f.ParentWidget());
        };
        r.Add(e);
    }

    // The windows over the selected DAQ project.
    using Daq = CDaqProjectCommands;
    // Each tuple pairs an enable rule with an opener that takes the selected project and the
    // parent widget. The two measurement windows share IsMeasuredHere, while the database check
    // only needs a DAQ project.
    for (const auto& [id, text, pos, rule, action] :
         {std::tuple{Daq::ID_MEASURE_BY_SUBSYSTEM, "&Measurement by Subsystem...", 102, &Daq::IsMeasuredHere,
                     &Daq::MeasureBySubsystem},
          std::tuple{Daq::ID_ENGINE_ROTATION, "&Engine Rotation Setup...", 103, &Daq::IsMeasuredHere,
                     &Daq::ShowEngineRotation},
          std::tuple{Daq::ID_DATABASE_CHECK, "Experimental &Database Check...", 104, &Daq::IsDaqProject,
                     &Daq::CheckDatabase}}) {
        CCommandEntry e;
        e.id = id;
        e.text = text;
        e.menu = "View";
        e.menuPos = pos;
        // Copied to locals because structured bindings cannot be captured by a lambda before
        // C++20.
        const auto applies = rule;
        const auto open = action;
        // Besides the tuple's rule, every entry needs an open document.
        e.enabled = [applies](const CCommandState& s) { return s.Doc() && applies(s.selection.project); };
        e.run = [open](ICommandContext& f, const CCommandState& s) {
            return open(s.selection.project, f.ParentWidget());
        };
        r.Add(e);
    }
    {
        CCommandEntry e;
        e.id = CommandId::ID_SENSOR_VIEW;
        e.text = "&Sensors...";
        e.icon = "sensor";
        e.menu = "View";
        e.menuPos = 100;
        // Enabled only while the project holds a sensor project. The run handler fetches it again
        // and hands it to the application.
        e.enabled = [](const CCommandState& s) {
            return s.Doc() && s.Doc()->GetTALVOProject().GetSensorProject() != nullptr;
        };
        e.run = [](ICommandContext&, const CCommandState& s) {
            GetTALVOApp().OpenSensorView(s.Doc()->GetTALVOProject().GetSensorProject());
            return true;
        };
        r.Add(e);
    }

    // The comparisons of an experiment's measured data, from the experiment in the tree.
    using Road = CExpDataComparison;
    // Each comparison has the same position in the View menu and in the element context menu.
    for (const auto& [id, text, pos] :
         {std::tuple{int(Road::ID_COMPARE_EXP_DATA), "Compare &Experiment Data...", 120},
          std::tuple{int(Road::ID_COMPARE_EXP_LP_DATA), "Compare &Local Point Data...", 121}}) {
        CCommandEntry e;
        e.id = id;
        e.text = text;
        e.menu = "View";
        e.menuPos = pos;
        e.contextMenus = kContextElement;
        e.contextPos = pos;
        // The local-point flag is derived from the id and picks both the enable check and the
        // action.
        const bool points = id == Road::ID_COMPARE_EXP_LP_DATA;
        e.enabled = [points](const CCommandState& s) {
            return points ? Road::CanCompareExpLPData(s.selection) : Road::CanCompareExpData(s.selection);
        };
        e.run = [points](ICommandContext& f, const CCommandState& s) {
            // The parent widget is passed for both widget arguments of the comparison.
            return points ? Road::CompareExpLPData(s.selection, f.ParentWidget(), f.ParentWidget())
                          : Road::CompareExpData(s.selection, f.ParentWidget(), f.ParentWidget());
        };
        r.Add(e);
    }
}

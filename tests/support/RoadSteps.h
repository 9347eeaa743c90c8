#pragma once
// Steps that the road tests share: a main window from an empty start, a new project from the
// sample model through File > New, a copy of the sample opened with File > Open, a menu command
// clicked through its action, an element selected in the project window, a page of a property
// sheet turned to, the calculation's subsystems confirmed, the answers of the new DAQ project's
// dialogs and of the subsystem picker, a new DAQ project measured here, the sensor list and the
// unit channels imported, a sensor recalibrated and copied into the measured data, the plans exported, the target and a source set,
// the measurement window put on simulated units, the answers to the program's questions, and the result window grabbed
// into the build folder (grabs/) with its controls checked for a size, and the language switched
// through the menu with the windows open. Measured runs, map levels and bus calls have headers of
// their own beside this one: MeasuredRuns.h, MapLevels.h and BusCalls.h.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "acquisition/DAQ.h"
#include "acquisition/MultiQMXInterface.h"
#include "acquisition/ui/DlgQMXConnection.h"
#include "app/DAQExperiment.h"
#include "app/DaqProject.h"
#include "app/FrameCommands.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOExp.h"
#include "app/TALVOProject.h"
#include "app/ui/DlgNewModel.h"
#include "app/ui/DlgNewProject.h"
#include "app/ui/DockTreeWnd.h"
#include "app/ui/MTreeCtrlEx.h"
#include "app/ui/MainFrame.h"
#include "platform/ui/ProjectTreeModel.h"
#include "calculation/ui/DlgSelectCalcSubsystem.h"
#include "calculation/ui/DlgSelectSubsystem.h"
#include "experiments/ui/ExpDoc.h"
#include "experiments/Sensor.h"
#include "experiments/SensorProject.h"
#include "experiments/ui/DlgSensorProperty.h"
#include "experiments/ui/ExpFrame.h"
#include "experiments/ui/SensorCommands.h"
#include "experiments/ui/SensorFrame.h"
#include "experiments/ui/SensorListCtrl.h"
#include "experiments/ui/SensorListView.h"
#include "app/ui/ModelInformationDlg.h"
#include "planning/ui/PlanningCommands.h"
#include "platform/archive/Archive.h"
#include "platform/elements/MElement.h"
#include "platform/ui/SXButton.h"
#include "platform/ui/ZuDialog.h"
#include "platform/ui/ZuPropertySheet.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/WinTypes.h"
#include "support/PromptsShown.h"
#include "support/WidgetShot.h"
#include "uff/UFNodeMap.h"
#include "uff/ui/DlgImportUFDaqData.h"
#include "uff/ui/DlgSelectDAQSystem.h"
#include "uff/ui/DlgUFDataCheck.h"
#include "views/ui/DlgSrcTrgDefinition.h"
#include "wiring/WindowServices.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace road {

inline const std::string kSamples = std::string(ORVEX_SOURCE_DIR) + "/samples/";

// The program as main() starts it: English texts, the document templates and the window services.
inline void StartProgram()
{
    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_ENGLISH));
    if (GetTALVOApp().GetTemplateCount() == 0)
        GetTALVOApp().RegisterDocTemplates();
    InstallWindowServices();
}

// The main window at the size the road images are taken at.
inline void ShowFrame(CMainFrame& frame)
{
    frame.resize(1280, 800);
    frame.show();
}

// What the message boxes said, one a line, for a failure's report.
using ::Shown;

// The dialogs the scripted answers met, a line each: for a failure message.
inline std::string DialogsShown(const CScriptedDialogs& dialogs)
{
    std::string text;
    for (const CScriptedDialogs::Shown& d : dialogs.Records())
        text += d.className + " " + std::to_string(d.templateId) + "\n";
    return text;
}

// The sample the build wrote, with the files beside it, copied into folder as a user's own. False
// when the build wrote no sample project.
inline bool CopyBuiltSample(const std::filesystem::path& folder)
{
    const std::filesystem::path built = std::filesystem::path(ORVEX_BINARY_DIR) / "samples";
    if (!std::filesystem::exists(built / "sample.orv"))
        return false;
    std::filesystem::copy(built, folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    return true;
}

// The sample the build wrote, the node table beside its universal file and the measurement files
// of its run, copied into folder as a user's own; the generator and its build files that the
// build's folder also holds stay behind, as they only make the copy and its listings slow. False
// when the build wrote no sample project.
inline bool CopySampleAlone(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    const fs::path built = fs::path(ORVEX_BINARY_DIR) / "samples";
    if (!fs::exists(built / "sample.orv"))
        return false;
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(built)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && (name.rfind("sample", 0) == 0 || name == CUFNodeMap::kTableFileName))
            fs::copy_file(entry.path(), folder / name);
    }
    fs::copy(built / "DAQ", folder / "DAQ", fs::copy_options::recursive);
    return true;
}

// A file's bytes; none when there is no such file.
inline std::string FileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The schema word of the class record of cls in a file written by the program (one record serves
// every object of the class in the file); -1 when the file holds no record of it.
inline int ClassSchemaIn(const std::filesystem::path& file, const std::string& cls)
{
    const std::string bytes = FileBytes(file);
    const std::string name = std::string(1, static_cast<char>(cls.size())) + '\0' + cls;
    for (size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1))
        if (at >= 4 && bytes[at - 4] == '\xFF' && bytes[at - 3] == '\xFF')
            return static_cast<uint8_t>(bytes[at - 2]) | (static_cast<uint8_t>(bytes[at - 1]) << 8);
    return -1;
}

// What the project file holds of an element (or any stored object), to tell whether it came back
// as it was.
inline std::vector<uint8_t> StoredBytes(CObject& object)
{
    std::vector<uint8_t> bytes;
    CMElement::CQuietStore quiet;
    CArchive ar(&bytes, CArchive::store);
    object.Serialize(ar);
    ar.Close();
    return bytes;
}

// A question answered with the button result (IDOK, IDNO, ...), for a responder of the scripted
// prompts that picks the button by the question.
inline std::optional<PromptAnswer> Answer(int result)
{
    PromptAnswer answer;
    answer.result = result;
    return answer;
}

// Every question that comes answered with the button result: a responder of the scripted prompts.
inline std::function<std::optional<PromptAnswer>(const PromptRecord&)> AnswerEvery(int result)
{
    return [result](const PromptRecord&) { return Answer(result); };
}

// Every file and folder below root whose name begins with a dot.
inline std::vector<std::string> HiddenBelow(const std::filesystem::path& root)
{
    std::vector<std::string> hidden;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename().string().front() == '.')
            hidden.push_back(it->path().string());
    return hidden;
}

// A folder taken while this process wrote into it, made into what a kill of the writer leaves:
// the writer's id in the names of its temporary files and in the journals it kept is that of a
// process that is gone (larger than any process id the system gives).
inline void AsAKillLeavesIt(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    const std::string own = "." + std::to_string(::getpid()) + ".";
    const std::string gone = ".999999999.";
    std::vector<fs::path> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_symlink())
            entries.push_back(entry.path());
    for (const fs::path& path : entries) {
        const std::string name = path.filename().string();
        if (name.empty() || name[0] != '.')
            continue;
        if (const size_t at = name.find(own); at != std::string::npos && name.find(".tmp", at) != std::string::npos) {
            fs::rename(path, path.parent_path() / (name.substr(0, at) + gone + name.substr(at + own.size())));
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::string writer = "\nwriter\t" + std::to_string(::getpid()) + "\n";
        if (const size_t at = text.find(writer); at != std::string::npos) {
            text.replace(at, writer.size(), "\nwriter\t999999999\n");
            in.close();
            std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        }
    }
}

// Runs a menu command the way a click does: only through its enabled action.
inline bool Click(CMainFrame& frame, int id)
{
    frame.UpdateCommandUI();
    QAction* action = frame.Action(id);
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

// Whether the main window's title marks the open project as changed: "name* - ...".
inline bool Marked(const CMainFrame& frame)
{
    return frame.windowTitle().contains(QStringLiteral("* - "));
}

// File > Open with the project file chosen in the file chooser: the project opens, and no message
// comes.
inline void OpenProjectFile(CMainFrame& frame, const std::string& file)
{
    CScriptedPrompts prompts;
    prompts.ChooseFile(file);
    ASSERT_TRUE(Click(frame, ID_FILE_OPEN));
    ASSERT_NE(frame.GetDocument(), nullptr) << Shown(prompts);
    EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
}

// File > Close Project, the question to save (when one comes) answered with save, every other one
// No: no project is open after it.
inline void CloseProject(CMainFrame& frame, int save)
{
    CScriptedPrompts prompts;
    prompts.responder = [save](const PromptRecord& asked) {
        return Answer(asked.stringId == IDS_SAVE_PROJECT_CHANGES ? save : IDNO);
    };
    ASSERT_TRUE(Click(frame, ID_FILE_CLOSE));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(frame.GetDocument(), nullptr) << Shown(prompts);
}

// The string id of the last thing the program said; 0 when it said nothing.
inline uint32_t LastSaid(const std::vector<PromptRecord>& said)
{
    return said.empty() ? 0u : said.back().stringId;
}

// What a road test on the sample holds: its temporary folder, the program's main window, and the
// open project's first DAQ project (with its index among the projects), that one's first
// experiment and the experiment's first data set.
struct SampleOnScreen
{
    // The sample copied by copy into folder below the temporary one (the temporary one itself when
    // folder is empty), the program started and its main window shown; false, with nothing
    // started, where no sample was built.
    bool StartWithTheSample(const std::filesystem::path& folder = {},
                            bool (*copy)(const std::filesystem::path&) = CopyBuiltSample)
    {
        root = std::filesystem::path(dir.path().toStdString());
        if (!copy(folder.empty() ? root : root / folder))
            return false;
        StartProgram();
        frame = std::make_unique<CMainFrame>();
        ShowFrame(*frame);
        return true;
    }

    // The main window closed, No to every question it asks.
    void CloseMainWindow()
    {
        CScriptedPrompts prompts;
        prompts.responder = AnswerEvery(IDNO);
        frame.reset();
    }
    // The measurement files in the work folder's DAQ folder.
    std::set<std::string> DaqFiles() const
    {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(root / "DAQ"))
            if (entry.path().extension() == ".daq")
                files.insert(entry.path().filename().string());
        return files;
    }

    QTemporaryDir dir;
    std::filesystem::path root;
    std::unique_ptr<CMainFrame> frame;
    CDaqProject* daq = nullptr;
    int daqIndex = -1;
    CTALVOExp* experiment = nullptr;
    CDAQExperiment* dataSet = nullptr;
};

// A fresh copy of the sample in a folder of its own, opened with File > Open: its title has no "*".
inline void OpenFreshSample(CMainFrame& frame, const std::filesystem::path& folder)
{
    ASSERT_TRUE(CopyBuiltSample(folder));
    ASSERT_NO_FATAL_FAILURE(OpenProjectFile(frame, (folder / "sample.orv").string()));
    ASSERT_FALSE(Marked(frame)) << frame.windowTitle().toStdString();
}

// Selects an element of a project's tree in the project window.
inline void Select(CMainFrame& frame, int projectIndex, CMElement* element)
{
    frame.TreeWindow()->SetActiveIndex(projectIndex);
    CMTreeCtrlEx* tree = frame.TreeWindow()->GetActiveTree();
    ASSERT_NE(tree, nullptr);
    tree->setCurrentIndex(tree->Model()->IndexOf(element));
    frame.UpdateCommandUI();
}

// Confirms the open calculation-subsystem selection and lets it go.
inline void ConfirmCalcSubsystems()
{
    CDlgSelectCalcSubsystem* dialog = CDlgSelectCalcSubsystem::GetInstance();
    ASSERT_NE(dialog, nullptr);
    dialog->PressOK();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CDlgSelectCalcSubsystem::DestroyInstance();
}

// The page of class T of a property sheet turned to, as a click on its tab does; null when the
// sheet has no such page.
template <class T>
T* ActivatePage(CZuDialog& d)
{
    auto* sheet = dynamic_cast<CZuPropertySheet*>(&d);
    for (int i = 0; sheet && i < sheet->GetPageCount(); ++i)
        if (auto* page = dynamic_cast<T*>(sheet->GetPage(i)))
            return sheet->SetActivePage(page) ? page : nullptr;
    return nullptr;
}

// The first child of the element that is a T, or null.
template <class T>
T* FirstChild(CMElement& parent)
{
    for (int i = 0; i < parent.GetChildCount(); ++i)
        if (auto* child = DynamicDowncast<T>(parent.GetChild(i)))
            return child;
    return nullptr;
}

// The element itself or the first below it, depth first, whose type is type; null when there is none.
inline CMElement* FirstOfType(CMElement* element, int type)
{
    if (!element || element->GetType() == type)
        return element;
    for (int i = 0; i < element->GetChildCount(); ++i)
        if (CMElement* found = FirstOfType(element->GetChild(i), type))
            return found;
    return nullptr;
}

// The first DAQ project of the container and its index among the projects, which stays as it is
// without one.
inline CDaqProject* FirstDaqProject(CTALVOProject& container, int& index)
{
    for (int i = 0; i < container.GetProjectCount(); ++i)
        if (auto* daq = DynamicDowncast<CDaqProject>(container.GetProject(i))) {
            index = i;
            return daq;
        }
    return nullptr;
}

// The measured run of the open project: its first DAQ project (with its index among the projects),
// that one's first experiment and the experiment's first data set, each of which must be there.
inline void FirstMeasuredRun(CMainFrame& frame, CDaqProject*& daq, int& daqIndex, CTALVOExp*& experiment,
                             CDAQExperiment*& dataSet)
{
    ASSERT_NE(frame.GetDocument(), nullptr);
    daq = FirstDaqProject(frame.GetDocument()->GetTALVOProject(), daqIndex);
    ASSERT_NE(daq, nullptr);
    experiment = FirstChild<CTALVOExp>(*daq);
    ASSERT_NE(experiment, nullptr);
    dataSet = FirstChild<CDAQExperiment>(*experiment);
    ASSERT_NE(dataSet, nullptr);
}

// Import Model Data and File > New first ask where the model data come from: from a file.
inline CZuDialog::ModalHandler ModelFromAFile()
{
    return [](CZuDialog& d) {
        auto& source = dynamic_cast<CDlgNewModel&>(d);
        source.SourceButton(CDlgNewModel::kFromFile)->setChecked(true);
        return source.PressOK();
    };
}

// The subsystem picker's answer: the subsystem chosen and OK, or Cancel when it is not offered (or
// another dialog came).
inline CZuDialog::ModalHandler PickSubsystem(const char* subsystem)
{
    return [subsystem](CZuDialog& d) {
        auto* picker = dynamic_cast<CDlgSelectSubsystem*>(&d);
        const int at = picker ? picker->Combo()->findText(QString::fromUtf8(subsystem)) : -1;
        if (at < 0)
            return d.PressCancel();
        picker->Combo()->setCurrentIndex(at);
        return d.PressOK();
    };
}

// The first question of Project > New DAQ project answered: measured here (0) or from universal
// files measured elsewhere (1).
inline CZuDialog::ModalHandler ChooseDaqSystem(int choice)
{
    return [choice](CZuDialog& d) {
        auto& dialog = dynamic_cast<CDlgSelectDAQSystem&>(d);
        dialog.Choices()->button(choice)->click();
        return dialog.PressOK();
    };
}

// The dialogs of Project > New DAQ project measured here: the units at the address of the settings
// connected in the connection dialog, which is then closed, and the settings that follow confirmed
// as they stand.
inline CScriptedDialogs& AnswerNewMeasuredDaqProject(CScriptedDialogs& dialogs)
{
    return dialogs.Then(ChooseDaqSystem(0))
        .Then([](CZuDialog& d) {
            dynamic_cast<CDlgQMXConnection&>(d).Button(2001)->click();
            return IDCANCEL;
        })
        .PressOK()
        .PressOK()
        .PressOK();
}

// Project > New DAQ project measured here, its dialogs answered so and every message OK'd: the
// units are connected, and no other dialog comes. The new DAQ project (the first of the open
// project) and its index among the projects; null where there is none.
inline CDaqProject* NewMeasuredDaqProject(CMainFrame& frame, int& daqIndex)
{
    CDaqProject* daq = nullptr;
    [&] {
        {
            CScriptedPrompts prompts;
            prompts.responder = AnswerEvery(IDOK);
            CScriptedDialogs dialogs;
            AnswerNewMeasuredDaqProject(dialogs);
            ASSERT_TRUE(Click(frame, CFrameCommands::ID_NEW_DAQ_PROJECT));
            EXPECT_EQ(dialogs.Unexpected(), 0u) << DialogsShown(dialogs);
        }
        ASSERT_NE(frame.GetDocument(), nullptr);
        ASSERT_NE(CDAQ::GetMultiInterface(), nullptr);
        ASSERT_GT(CDAQ::GetMultiInterface()->GetUnitCount(), 0) << "connected";
        daq = FirstDaqProject(frame.GetDocument()->GetTALVOProject(), daqIndex);
    }();
    return daq;
}

// The dialogs of Project > New DAQ project from universal files: the files added with Add... (its
// chooser answered by the caller) and the import as its dialog stands, then the data check as it
// opens.
inline CScriptedDialogs& AnswerUniversalFileDaqProject(CScriptedDialogs& dialogs)
{
    return dialogs.Then(ChooseDaqSystem(1))
        .Then([](CZuDialog& d) {
            auto& import = dynamic_cast<CDlgImportUFDaqData&>(d);
            import.findChild<QPushButton*>(QStringLiteral("c3005"))->click(); // Add...
            return import.PressOK();
        })
        .Then([](CZuDialog& d) { return dynamic_cast<CDlgUFDataCheck&>(d).PressOK(); });
}

// View > Target and Sources: the source added with the picker unless it is listed already, the
// target chosen from its list, OK.
inline void SetTargetAndSource(CMainFrame& frame, const std::string& target, const std::string& source)
{
    ASSERT_TRUE(Click(frame, ID_SRC_TRG_DEFINITION));
    CDlgSrcTrgDefinition* definition = CDlgSrcTrgDefinition::GetInstance();
    ASSERT_NE(definition, nullptr);
    if (definition->SourceList()->findItems(QString::fromStdString(source), Qt::MatchExactly).isEmpty()) {
        definition->OnAdd();
        ASSERT_NE(definition->Picker(), nullptr);
        definition->Picker()->Combo()->setCurrentText(QString::fromStdString(source));
        definition->Picker()->PressOK();
        if (definition->Picker())
            definition->Picker()->PressCancel();
    }
    definition->TargetCombo()->setCurrentText(QString::fromStdString(target));
    definition->PressOK();
    ASSERT_NE(frame.GetDocument(), nullptr);
    ASSERT_EQ(frame.GetDocument()->GetTALVOProject().GetTargetSubsystem(), target);
}

// View > Sensors, Import Sensor List... in the sensor window with the file chosen: the sensors of
// the file come into the project's catalogue, and no message comes.
inline void ImportSensorList(CMainFrame& frame, const std::filesystem::path& file)
{
    CScriptedPrompts prompts;
    prompts.ChooseFile(file.string());
    ASSERT_TRUE(Click(frame, ID_SENSOR_VIEW));
    CSensorFrame* sensors = CSensorFrame::GetInstance();
    ASSERT_NE(sensors, nullptr);
    ASSERT_TRUE(sensors->OnCommand(ID_SENSOR_IMPORT));
    EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
}

// View > Sensors..., Properties of a sensor of the catalogue, its sensitivity typed, OK: the
// catalogue holds the new sensitivity, and no message comes.
inline void Recalibrate(CMainFrame& frame, const char* id, const char* sensitivity)
{
    ASSERT_TRUE(Click(frame, ID_SENSOR_VIEW));
    CSensorFrame* sensors = CSensorFrame::GetInstance();
    ASSERT_NE(sensors, nullptr);
    QTreeWidgetItem* row = nullptr;
    for (int tab = 0; !row && tab < sensors->ListView()->Tabs()->count(); ++tab) {
        QTreeWidget* list = sensors->ListView()->List(tab);
        for (int i = 0; !row && i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == QLatin1String(id)) {
                sensors->ListView()->Tabs()->setCurrentIndex(tab);
                row = list->topLevelItem(i);
                list->setCurrentItem(row);
                row->setSelected(true);
            }
    }
    ASSERT_NE(row, nullptr) << id;
    CScriptedPrompts prompts;
    CScriptedDialogs dialogs;
    dialogs.Then([&](CZuDialog& d) {
        auto& dialog = dynamic_cast<CDlgSensorProperty&>(d);
        dialog.SensitivityEdit()->setText(QString::fromLatin1(sensitivity));
        return dialog.PressOK();
    });
    sensors->UpdateCommandUI();
    QAction* properties = sensors->Action(ID_SENSOR_PROPERTY);
    ASSERT_TRUE(properties && properties->isEnabled());
    properties->trigger();
    EXPECT_EQ(dialogs.Unexpected(), 0u);
    EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    CSensor* sensor = frame.GetDocument()->GetTALVOProject().GetSensorProject()->FindSensor(id);
    ASSERT_NE(sensor, nullptr);
    EXPECT_FLOAT_EQ(sensor->GetChannelInfo().Sensitivity, QByteArray(sensitivity).toFloat());
}

// View > Sensors..., Copy into Measured Data in the sensor window (enabled), the program's questions
// answered by responder: what it said, in order.
inline std::vector<PromptRecord>
CopyIntoMeasuredData(CMainFrame& frame, std::function<std::optional<PromptAnswer>(const PromptRecord&)> responder)
{
    std::vector<PromptRecord> said;
    [&] {
        ASSERT_TRUE(Click(frame, ID_SENSOR_VIEW));
        CSensorFrame* sensors = CSensorFrame::GetInstance();
        ASSERT_NE(sensors, nullptr);
        sensors->UpdateCommandUI();
        QAction* copy = sensors->Action(ID_SENSOR_PUSH);
        ASSERT_TRUE(copy && copy->isEnabled());
        CScriptedPrompts prompts;
        prompts.responder = std::move(responder);
        copy->trigger();
        said = prompts.Records();
    }();
    return said;
}

// Project > Acquisition Unit Channels... with the channel file chosen and its report OK'd: the
// report tells of no failure.
inline void ImportUnitChannels(CMainFrame& frame, const std::filesystem::path& file)
{
    CScriptedPrompts prompts;
    prompts.ChooseFile(file.string()).Answer(IDOK);
    ASSERT_TRUE(Click(frame, CFrameCommands::ID_BLIX_CHANNEL_EXCHANGE));
    ASSERT_FALSE(prompts.Records().empty()) << "a report";
    EXPECT_EQ(prompts.Last().text.find("fail"), std::string::npos) << Shown(prompts);
}

// Planning > Export Experiment Plans... into a new workbook of that path; no message comes.
inline void ExportPlans(CMainFrame& frame, const std::filesystem::path& workbook)
{
    CScriptedPrompts prompts;
    prompts.ChooseFile(workbook.string());
    EXPECT_TRUE(Click(frame, CPlanningCommands::ID_EXPORT_PLANS));
    EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
}

// The measurement window the program opens from now on runs on the given units; measuring is set
// to the window of the document opened. The program's own opener comes back with
// GetTALVOApp().SetDAQSystemViewOpener({}).
inline void MeasureOn(CMainFrame& frame, CMultiQMXInterface* units, CExpFrame*& measuring)
{
    GetTALVOApp().SetDAQSystemViewOpener([&frame, units, &measuring](int checkUnsaved) -> IDAQSystemDocument* {
        IDAQSystemDocument* doc = frame.OpenDAQSystemView(checkUnsaved);
        if (auto* exp = dynamic_cast<CExpDoc*>(doc)) {
            exp->SetDAQInterface(units);
            for (CExpFrame* open : CExpFrame::OpenFrames())
                if (open->GetDocument() == exp)
                    measuring = open;
        }
        return doc;
    });
}

// File > New: the question, the project's folder and name, the model from the sample files.
inline void NewProjectFromSample(CMainFrame& frame, const QString& folder, const QString& name)
{
    CScriptedPrompts prompts;
    CScriptedDialogs dialogs;
    dialogs
        .Then([&](CZuDialog& d) {
            auto& dlg = dynamic_cast<CDlgNewProject&>(d);
            dlg.FolderEdit()->setText(folder);
            dlg.NameEdit()->setText(name);
            return dlg.PressOK();
        })
        .Then(ModelFromAFile())
        .Then([](CZuDialog& d) {
            // The vehicle model file, chosen with the dialog's browse button.
            auto& info = dynamic_cast<CModelInformationDlg&>(d);
            info.BrowseButton()->click();
            return info.PressOK();
        });
    prompts.Answer(IDYES).ChooseFile(kSamples + "sample-model.ntf").ChooseFiles({kSamples + "sample-model.dmd"});
    ASSERT_TRUE(Click(frame, ID_FILE_NEW));
    ASSERT_NE(frame.GetDocument(), nullptr) << Shown(prompts);
    EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
}

// The records below the DAQ project at daqIndex, as the project window lists them (its tab is
// selected on the way).
inline std::vector<std::string> RecordNames(CMainFrame& frame, int daqIndex, CMElement* daq)
{
    std::vector<std::string> names;
    frame.TreeWindow()->SetActiveIndex(daqIndex);
    CMTreeCtrlEx* tree = frame.TreeWindow()->GetActiveTree();
    const QModelIndex top = tree->Model()->IndexOf(daq);
    for (int e = 0; e < tree->Model()->rowCount(top); ++e) {
        const QModelIndex experiment = tree->Model()->index(e, 0, top);
        for (int r = 0; r < tree->Model()->rowCount(experiment); ++r)
            names.push_back(tree->Model()->index(r, 0, experiment).data().toString().toStdString());
    }
    return names;
}

// The window as a user sees it, kept as <build>/grabs/<name>.png; every visible control has a size.
inline void GrabResult(QWidget& window, const char* name)
{
    window.show();
    QApplication::processEvents();
    const QString dir = QStringLiteral(ORVEX_BINARY_DIR "/grabs");
    QDir().mkpath(dir);
    EXPECT_TRUE(window.grab().save(QDir(dir).filePath(QString::fromLatin1(name) + ".png")));
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->isVisible()) {
            EXPECT_FALSE(child->size().isEmpty()) << child->metaObject()->className();
        }
    }
}

// Switches the language through the View menu to Japanese and back with every window left open;
// returns the texts of the open windows left in the other language each time. The main window in
// Japanese is kept as <build>/window-images/roads/<name>-jpn.png, each other open window as
// <name>-<class>-jpn.png.
inline QStringList SwitchLanguageThroughTheMenu(CMainFrame& frame, const char* name)
{
    QStringList faults;
    auto windows = [] {
        QList<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<QMenu*>(w))
                out << w;
        return out;
    };
    if (!Click(frame, ID_LANGUAGE_JAPANESE))
        return {QStringLiteral("View > Language > Japanese is not there")};
    QApplication::processEvents();
    const QDir shots(ShotFolder(QStringLiteral("roads")));
    frame.grab().save(shots.filePath(QString::fromLatin1(name) + "-jpn.png"));
    for (QWidget* w : windows())
        if (w != &frame)
            w->grab().save(shots.filePath(QStringLiteral("%1-%2-jpn.png").arg(name, w->metaObject()->className())));
    for (QWidget* w : windows())
        for (const QString& fault : UntranslatedTexts(*w))
            faults << w->metaObject()->className() + QStringLiteral(": ") + fault;
    if (!Click(frame, ID_LANGUAGE_ENGLISH))
        return faults << QStringLiteral("View > Language > English is not there");
    QApplication::processEvents();
    for (QWidget* w : windows())
        for (const QString& fault : JapaneseTexts(*w))
            faults << w->metaObject()->className() + QStringLiteral(": ") + fault;
    return faults;
}

} // namespace road

// The sample's stored measurement opened as a user opens it, from a copy of the built sample: Open
// on its experiment in the project tree (the stored-data window, and beside it the experiment's
// map of the subsystem picked in the picker), Open on its data set, and Open Data in Measured Data
// Management, whose Properties is enabled for the row it selects. Each ends on what the window
// shows: the roof's measured samples, the averaged roof map. A cut measurement file is refused
// with the reader's reason below the message. File > Save As and the bus's SaveAs into another
// folder take the measurement files along: the copy, reopened without the original, opens its run
// and recalculates the same maps; a Save As that cannot take them along changes nothing, and puts
// back a file of the user's that it replaced. The item pictures come along too, a bare name over
// the bus is taken in the working folder, and a second project file saved beside the sample never
// changes the sample's measurement files or pictures behind its back. The data set's eight texts
// are one: Measured Data Management, the measurement window (opened on the experiment or with Open
// Data) and the data picker each show what the data set holds and store only what was changed
// there, and both survive File > Save Project and opening again; a copy of the file read on its
// own shows them only, and says why.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>

#include "SampleProject.h"
#include "acquisition/DAQIO.h"
#include "acquisition/DaqCopyJournal.h"
#include "acquisition/ui/DlgDaqPicture.h"
#include "acquisition/ui/DlgDaqDataManagement.h"
#include "acquisition/ui/DlgExpDataComp.h"
#include "acquisition/ui/DlgSelectViewData.h"
#include "app/DAQExperiment.h"
#include "app/DaqProject.h"
#include "app/FrameCommands.h"
#include "app/TALVODoc.h"
#include "app/TALVOExp.h"
#include "app/TALVOProject.h"
#include "calculation/ui/PPageCalcOptions.h"
#include "common/WorkFolder.h"
#include "experiments/CalcOptions.h"
#include "experiments/Excitation.h"
#include "experiments/ExpData.h"
#include "experiments/ExpInfo.h"
#include "experiments/ExpDataSet.h"
#include "experiments/ExpProject.h"
#include "experiments/ui/DlgExpProperty.h"
#include "experiments/ui/ExpDataView.h"
#include "experiments/ui/ExpDoc.h"
#include "experiments/ui/ExpFrame.h"
#include "experiments/ui/ExpTreeView.h"
#include "experiments/ui/SensorFrame.h"
#include "models/HSEARegOptions.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Format.h"
#include "platform/ui/ZuPropertySheet.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "spectral/ZuRpmFunc.h"
#include "support/GdbusCall.h"
#include "support/ServedOnBus.h"
#include "support/RoadSteps.h"
#include "calculation/ui/DlgSelectSubsystem.h"
#include "views/ui/TALDataDoc.h"
#include "views/ui/TALDataFrame.h"
#include "views/ui/TALDataGraphView.h"
#include "views/ui/TALDataSelectView.h"
#include "views/ui/TALDataTableView.h"

namespace {
namespace fs = std::filesystem;
using road::Click;

constexpr int ID_DAQ_DATA_MANAGEMENT = 1091;

// The largest magnitude of the roof's first channel in a measurement window.
float RoofPeak(CExpFrame& window)
{
    CExpProject* project = window.GetDocument()->GetProject();
    CExcitation* roof = project ? project->FindExcitation(sample::kExcited) : nullptr;
    auto* set = roof && roof->GetChildCount() > 0 ? ElementCast<CExpDataSet>(roof->GetChild(0)) : nullptr;
    CExpData* channel = set ? set->FindByLocalPoint(0) : nullptr;
    float peak = 0.0f;
    if (channel)
        for (float v : channel->GetSamples())
            peak = std::max(peak, std::fabs(v));
    return peak;
}

class SampleMeasurementRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::path(dir.path().toStdString());
        if (!road::CopySampleAlone(root))
            GTEST_SKIP() << "no sample project was built";
        road::StartProgram();
        frame = std::make_unique<CMainFrame>();
        road::ShowFrame(*frame);
        GetTALVOApp().SetDAQSystemViewOpener(
            [this](int checkUnsaved) { return frame->OpenDAQSystemView(checkUnsaved); });
        ASSERT_NO_FATAL_FAILURE(road::OpenProjectFile(*frame, (root / "sample.orv").string()));
        road::FirstMeasuredRun(*frame, daq, daqIndex, experiment, dataSet);
    }
    void TearDown() override
    {
        CDlgDaqDataManagement::DestroyInstance();
        GetTALVOApp().SetDAQSystemViewOpener({});
        frame.reset();
    }

    QTemporaryDir dir;
    fs::path root;
    std::unique_ptr<CMainFrame> frame;
    CDaqProject* daq = nullptr;
    int daqIndex = -1;
    CTALVOExp* experiment = nullptr;
    CDAQExperiment* dataSet = nullptr;
};
} // namespace

TEST_F(SampleMeasurementRoad, OpensFromTheTreeAndFromDataManagement)
{
    const size_t before = CExpFrame::OpenFrames().size();

    // Open on the experiment: its stored data, and the roof's map picked in the subsystem picker.
    road::Select(*frame, daqIndex, experiment);
    {
        CScriptedPrompts prompts;
        CScriptedDialogs dialogs;
        QStringList offered;
        dialogs.Then([&](CZuDialog& d) {
            auto* picker = dynamic_cast<CDlgSelectSubsystem*>(&d);
            if (!picker)
                return d.PressCancel();
            for (int i = 0; i < picker->Combo()->count(); ++i)
                offered << picker->Combo()->itemText(i);
            picker->Combo()->setCurrentIndex(picker->Combo()->findText(QString::fromUtf8(sample::kExcited)));
            return d.PressOK();
        });
        ASSERT_TRUE(Click(*frame, ID_OPEN_SELECTION));
        EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
        // The experiment's two subsystems, nothing else.
        EXPECT_EQ(offered.size(), 2) << offered.join(", ").toStdString();
        EXPECT_TRUE(offered.contains(QString::fromUtf8(sample::kExcited)));
        EXPECT_TRUE(offered.contains(QString::fromUtf8(sample::kResponse)));
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    ASSERT_EQ(CExpFrame::OpenFrames().size(), before + 1);
    CExpFrame* stored = CExpFrame::OpenFrames().back();
    EXPECT_GT(RoofPeak(*stored), 0.0f);
    // The table-data window of the experiment's roof map, in front.
    QMdiSubWindow* mapWindow = frame->MdiArea()->activeSubWindow();
    ASSERT_NE(mapWindow, nullptr);
    auto* map = qobject_cast<CTALDataFrame*>(mapWindow->widget());
    ASSERT_NE(map, nullptr);
    CZuRpmFunc* roofMap = map->GetTALDocument()->GetFunction();
    ASSERT_NE(roofMap, nullptr);
    EXPECT_EQ(roofMap->GetName(), sample::kExcited);
    EXPECT_EQ(roofMap, experiment->GetAveragedData());
    double largest = 0.0;
    for (int r = 0; r < roofMap->GetRpmCount(); ++r)
        for (int b = 0; b < roofMap->GetFreqCount(); ++b)
            largest = std::max(largest, roofMap->DataValue(r, b));
    EXPECT_GT(largest, 0.0);
    frame->MdiArea()->tileSubWindows();
    road::GrabResult(*frame, "sample-measurement-experiment");

    // Open on the data set: its measurement file in a measurement window.
    road::Select(*frame, daqIndex, dataSet);
    {
        CScriptedPrompts prompts;
        ASSERT_TRUE(Click(*frame, ID_OPEN_SELECTION));
        EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
    }
    ASSERT_EQ(CExpFrame::OpenFrames().size(), before + 2);
    EXPECT_GT(RoofPeak(*CExpFrame::OpenFrames().back()), 0.0f);
    // With the measurement window in front, the tree's aliases of its commands read as those.
    frame->UpdateCommandUI();
    for (const auto& [alias, text] : {std::pair{1214, "Gain Setting"}, std::pair{1215, "Start Measurement"},
                                      std::pair{1216, "Acceleration RPM"}, std::pair{1217, "Data Check"}}) {
        QAction* action = frame->Action(alias);
        ASSERT_NE(action, nullptr) << alias;
        EXPECT_EQ(action->text().remove(QLatin1Char('&')).toStdString(), text) << alias;
    }

    // Measured Data Management over the experiment: the first row selected, Properties enabled
    // for it, Open Data opens the row's measured data.
    road::Select(*frame, daqIndex, experiment);
    ASSERT_TRUE(Click(*frame, ID_DAQ_DATA_MANAGEMENT));
    CDlgDaqDataManagement* management = CDlgDaqDataManagement::GetInstance();
    ASSERT_NE(management, nullptr);
    ASSERT_EQ(management->GetSelectedDataSet(), dataSet);
    EXPECT_TRUE(management->CommandButton(CDlgDaqDataManagement::ID_DATA_SET_PROPERTIES)->isEnabled());
    QPushButton* open = management->CommandButton(CDlgDaqDataManagement::ID_OPEN_DATA);
    ASSERT_TRUE(open->isEnabled());
    {
        CScriptedPrompts prompts;
        open->click();
        EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
    }
    ASSERT_EQ(CExpFrame::OpenFrames().size(), before + 3);
    CExpFrame* fromManagement = CExpFrame::OpenFrames().back();
    EXPECT_GT(RoofPeak(*fromManagement), 0.0f);
    // Properties of the selected row: the experiment property dialog over that data set.
    management->CommandButton(CDlgDaqDataManagement::ID_DATA_SET_PROPERTIES)->click();
    CDlgExpProperty* properties = CDlgExpProperty::GetInstance(dataSet);
    ASSERT_NE(properties, nullptr);
    road::GrabResult(*properties, "sample-measurement-properties");
    CDlgExpProperty::DestroyInstance(dataSet);
    road::GrabResult(*management, "sample-measurement-data-management");
    CDlgDaqDataManagement::DestroyInstance();

    // The roof's first channel drawn in the window opened last.
    CExcitation* roof = fromManagement->GetDocument()->GetProject()->FindExcitation(sample::kExcited);
    CExpData* first = ElementCast<CExpDataSet>(roof->GetChild(0))->FindByLocalPoint(0);
    fromManagement->TreeView()->SelectElement(first);
    fromManagement->GetDocument()->UpdateAllViews(fromManagement->TreeView(), CExpDoc::kHintSelect, first);
    EXPECT_TRUE(fromManagement->DataView()->HasChart());
    if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(fromManagement->parentWidget()))
        sub->showMaximized();
    road::GrabResult(*frame, "sample-measurement-stored");
    frame->MdiArea()->tileSubWindows();
    // The opened windows in Japanese, and back.
    EXPECT_EQ(road::SwitchLanguageThroughTheMenu(*frame, "sample-measurement").join(QLatin1Char('\n')).toStdString(),
              "");
}

// A copy of the run's measurement file kept outside the project's folder, opened on its own: the
// window's data belong to no data set, so its Properties only show the texts and say why. Emptied
// in its window (Delete on the window's project, Yes), closing it with Yes to save cannot write the
// file, and the message says why, naming it; the file stays as it was, and No then closes the
// window.
TEST_F(SampleMeasurementRoad, AnEmptiedRunReadOnItsOwnClosedWithYesSaysWhyItIsNotStored)
{
    const std::string original = CDAQIO::GetDaqFilePath(dataSet);
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    const std::string path = (elsewhere / fs::path(original).filename()).string();
    fs::copy_file(original, path);
    std::ifstream in(path, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(before.empty());
    const size_t frames = CExpFrame::OpenFrames().size();
    {
        CScriptedPrompts prompts;
        ASSERT_EQ(daq->OpenRawData(path), 1) << road::Shown(prompts);
    }
    ASSERT_EQ(CExpFrame::OpenFrames().size(), frames + 1);
    QPointer<CExpFrame> window = CExpFrame::OpenFrames().back();
    CExpDoc* doc = window->GetDocument();
    window->TreeView()->SelectElement(doc->GetProject());
    ASSERT_TRUE(window->OnCommand(CExpTreeView::ID_PROPERTIES));
    CDlgExpProperty* properties = CDlgExpProperty::GetInstance(window->TreeView());
    ASSERT_NE(properties, nullptr);
    for (int n = 1; n <= 8; ++n)
        EXPECT_TRUE(properties->TextEdit(n)->isReadOnly()) << n;
    EXPECT_EQ(properties->TextEdit(4)->text().toStdString(), "Run-up");
    EXPECT_TRUE(properties->ReadOnlyNote()->isVisible());
    EXPECT_EQ(properties->ReadOnlyNote()->text().toStdString(), LoadString(IDS_EXP_TEXTS_READ_ALONE));
    road::GrabResult(*properties, "sample-measurement-read-alone-properties");
    properties->PressOK();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(doc->IsModified());
    {
        CScriptedPrompts prompts;
        prompts.Answer(IDYES);
        window->TreeView()->SelectElement(doc->GetProject());
        ASSERT_TRUE(window->OnCommand(CExpTreeView::ID_DELETE));
        EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_DELETE_PROJECT));
    }
    ASSERT_TRUE(doc->IsModified());
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(sub, nullptr);

    CScriptedPrompts prompts;
    int answer = IDYES;
    prompts.responder = [&answer](const PromptRecord& asked) {
        return road::Answer(asked.stringId == IDS_SAVE_CHANGES ? answer : asked.stringId == IDS_CARRY_ON ? IDNO : IDOK);
    };
    CScriptedDialogs dialogs;
    dialogs.PressCancel(); // the experiment-data comparison after No to measuring on
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(prompts.Count(), 2u) << road::Shown(prompts);
    EXPECT_EQ(prompts.Records()[0].stringId, static_cast<uint32_t>(IDS_SAVE_CHANGES));
    const PromptRecord why = prompts.Records()[1];
    EXPECT_NE(why.text, LoadString(IDS_DAQ_FILE_ERROR)) << "not the bare message";
    EXPECT_NE(why.text.find(fs::path(path).filename().string()), std::string::npos) << why.text;
    EXPECT_EQ(why.text, FormatString(IDS_DAQ_FILE_NO_FOLDER, fs::path(path).filename().string().c_str()));
    EXPECT_FALSE(window.isNull()) << "the window stays";
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), before);

    answer = IDNO;
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// A measurement file cut short: the box says which file is not valid, and below it what the
// reader found; no window opens.
TEST_F(SampleMeasurementRoad, ACutFileIsRefusedWithTheReadersReason)
{
    const std::string path = CDAQIO::GetDaqFilePath(dataSet);
    ASSERT_TRUE(fs::exists(path)) << path;
    {
        std::ifstream in(path, std::ios::binary);
        const std::string whole((std::istreambuf_iterator<char>(in)), {});
        in.close();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
    }
    const size_t before = CExpFrame::OpenFrames().size();
    road::Select(*frame, daqIndex, dataSet);
    CScriptedPrompts prompts;
    prompts.Answer(IDOK);
    ASSERT_TRUE(Click(*frame, ID_OPEN_SELECTION));
    // The window made for the data closes again once the refusal is told.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CExpFrame::OpenFrames().size(), before);
    ASSERT_EQ(prompts.Count(), 1u);
    const std::string head = FormatString(IDS_FILE_NOT_VALID, CDAQIO::GetDaqFileName(dataSet).c_str()) + "\n";
    EXPECT_EQ(prompts.Last().text.rfind(head, 0), 0u) << prompts.Last().text;
    EXPECT_GT(prompts.Last().text.size(), head.size()) << prompts.Last().text;
}

namespace {
// The eight texts of the sample's data set, as the experiment property dialogs show and store them,
// whichever window opened them.
class SampleTextsRoad : public SampleMeasurementRoad
{
protected:
    using Texts = std::vector<std::string>;

    void TearDown() override
    {
        CHSEARegOptions::WriteDWORD(LoadString(IDS_OPT_DATA_PICKER).c_str(), 0);
        // A window left changed by a failed step is let go without storing it.
        CScriptedPrompts prompts;
        prompts.responder = road::AnswerEvery(IDNO);
        CDlgExpDataComp::DestroyInstance(CDlgDaqDataManagement::GetInstance());
        SampleMeasurementRoad::TearDown();
    }

    bool TitleMarked() const { return road::Marked(*frame); }

    Texts HeldTexts() const
    {
        Texts texts;
        for (int n = 1; n <= 8; ++n)
            texts.push_back(dataSet->GetExpInfo()->GetText(n));
        return texts;
    }
    static Texts Fields(CDlgExpProperty& dialog)
    {
        Texts texts;
        for (int n = 1; n <= 8; ++n)
            texts.push_back(dialog.TextEdit(n)->text().toStdString());
        return texts;
    }
    static bool ReadOnly(CDlgExpProperty& dialog)
    {
        for (int n = 1; n <= 8; ++n)
            if (!dialog.TextEdit(n)->isReadOnly())
                return false;
        return true;
    }

    // Measured Data Management over the experiment, the data set's row selected.
    CDlgDaqDataManagement* Management()
    {
        road::Select(*frame, daqIndex, experiment);
        EXPECT_TRUE(Click(*frame, ID_DAQ_DATA_MANAGEMENT));
        CDlgDaqDataManagement* management = CDlgDaqDataManagement::GetInstance();
        if (management)
            management->ShowDataSet(dataSet);
        return management;
    }
    // Its Properties...: the experiment property dialog over the selected data set.
    CDlgExpProperty* ManagementProperties(CDlgDaqDataManagement& management)
    {
        management.CommandButton(CDlgDaqDataManagement::ID_DATA_SET_PROPERTIES)->click();
        return CDlgExpProperty::GetInstance(dataSet);
    }
    // Open on the experiment in the project tree, the map's subsystem picked: the measurement
    // window over the stored data.
    CExpFrame* OpenExperiment()
    {
        road::Select(*frame, daqIndex, experiment);
        const size_t before = CExpFrame::OpenFrames().size();
        CScriptedPrompts prompts;
        CScriptedDialogs dialogs;
        dialogs.Then(road::PickSubsystem(sample::kExcited));
        EXPECT_TRUE(Click(*frame, ID_OPEN_SELECTION));
        EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
        return CExpFrame::OpenFrames().size() == before + 1 ? CExpFrame::OpenFrames().back() : nullptr;
    }
    // The measurement window's Properties on its project.
    static CDlgExpProperty* WindowProperties(CExpFrame& window)
    {
        window.TreeView()->SelectElement(window.GetDocument()->GetProject());
        EXPECT_TRUE(window.OnCommand(CExpTreeView::ID_PROPERTIES));
        return CDlgExpProperty::GetInstance(window.TreeView());
    }
    // Text n typed into the dialog, then OK.
    static void SetText(CDlgExpProperty& dialog, int n, const std::string& text)
    {
        dialog.TextEdit(n)->setText(QString::fromStdString(text));
        dialog.PressOK();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The measurement window closed: "Save the changes?" answered with answer, or nothing asked
    // when answer is 0; nothing else is said.
    static void CloseWindow(CExpFrame* window, int answer)
    {
        QPointer<CExpFrame> alive(window);
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(sub, nullptr);
        CScriptedPrompts prompts;
        prompts.responder = [answer](const PromptRecord& asked) {
            return road::Answer(asked.stringId == IDS_SAVE_CHANGES ? answer : IDOK);
        };
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(prompts.Count(), answer ? 1u : 0u) << road::Shown(prompts);
        if (answer) {
            EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_SAVE_CHANGES));
        }
        EXPECT_TRUE(alive.isNull());
    }
    // File > Save Project, File > Close Project (nothing asked), File > Open of the same file.
    void SaveAndReopen()
    {
        ASSERT_TRUE(TitleMarked()) << frame->windowTitle().toStdString();
        const std::string path = frame->GetDocument()->GetPathName();
        {
            CScriptedPrompts prompts;
            ASSERT_TRUE(Click(*frame, ID_SAVE_PROJECT));
            EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
            EXPECT_FALSE(TitleMarked()) << frame->windowTitle().toStdString();
        }
        {
            CScriptedPrompts prompts;
            ASSERT_TRUE(Click(*frame, ID_FILE_CLOSE));
            EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
            ASSERT_EQ(frame->GetDocument(), nullptr);
        }
        CScriptedPrompts prompts;
        prompts.ChooseFile(path);
        ASSERT_TRUE(Click(*frame, ID_FILE_OPEN));
        ASSERT_NE(frame->GetDocument(), nullptr) << road::Shown(prompts);
        road::FirstMeasuredRun(*frame, daq, daqIndex, experiment, dataSet);
    }
    // After the reopening: Measured Data Management > Properties... and the measurement window's
    // Properties show the texts expected, and an OK on them as they are changes nothing.
    void ExpectShownEverywhere(const Texts& expected)
    {
        CDlgDaqDataManagement* management = Management();
        ASSERT_NE(management, nullptr);
        CDlgExpProperty* properties = ManagementProperties(*management);
        ASSERT_NE(properties, nullptr);
        EXPECT_EQ(Fields(*properties), expected) << "Measured Data Management";
        properties->PressOK();
        management->PressOK();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CExpFrame* window = OpenExperiment();
        ASSERT_NE(window, nullptr);
        properties = WindowProperties(*window);
        ASSERT_NE(properties, nullptr);
        EXPECT_EQ(Fields(*properties), expected) << "the measurement window";
        properties->PressOK();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(TitleMarked()) << frame->windowTitle().toStdString();
        EXPECT_FALSE(window->GetDocument()->IsModified());
        ASSERT_NO_FATAL_FAILURE(CloseWindow(window, 0));
    }
};

// In which order the two windows show and set their text, and how the measurement window's own
// question is answered when it closes.
struct STextsOrder
{
    enum Order
    {
        managementFirst,
        windowFirst,
        // Both dialogs open before either OK: the one that is OKed second shows an older text.
        bothOpen
    };
    const char* name;
    Order order;
    int windowAnswer;
};
} // namespace

// Text 1 set in Measured Data Management > Properties... and Text 3 in the Properties of the
// measurement window opened with Open on the experiment, in either order and with both dialogs
// open at once: each dialog shows what the data set holds when it opens, each OK keeps the other's
// text, the project is marked by each OK that changed a text, and after File > Save Project and
// opening the project again both dialogs show both texts, and an OK on them marks nothing. Whether
// the window stores its measurement file (Yes) or not (No), the texts are the data set's.
TEST_F(SampleTextsRoad, TextsSetInDataManagementAndInTheMeasurementWindowBothSurviveSaveAndReopen)
{
    const STextsOrder orders[] = {
        {"Measured Data Management first, the window not stored", STextsOrder::managementFirst, IDNO},
        {"the measurement window first, the window stored", STextsOrder::windowFirst, IDYES},
        {"both open, the measurement window's OK first", STextsOrder::bothOpen, IDNO}};
    Texts expected = HeldTexts();
    ASSERT_EQ(expected[3], "Run-up") << "the sample's label";
    int row = 0;
    for (const STextsOrder& order : orders) {
        SCOPED_TRACE(order.name);
        const std::string inManagement = Format("KEEPME %d", row);
        const std::string inWindow = Format("T3 %d", row);
        CDlgDaqDataManagement* management = nullptr;
        CDlgExpProperty* managementProperties = nullptr;
        CExpFrame* window = nullptr;
        CDlgExpProperty* windowProperties = nullptr;
        auto openInManagement = [&] {
            management = Management();
            ASSERT_NE(management, nullptr);
            managementProperties = ManagementProperties(*management);
            ASSERT_NE(managementProperties, nullptr);
            EXPECT_EQ(Fields(*managementProperties), expected);
            EXPECT_FALSE(ReadOnly(*managementProperties));
            if (row == 0)
                road::GrabResult(*managementProperties, "sample-texts-management-properties");
        };
        auto setInManagement = [&] {
            SetText(*managementProperties, 1, inManagement);
            expected[0] = inManagement;
            EXPECT_EQ(HeldTexts(), expected);
            EXPECT_TRUE(TitleMarked()) << frame->windowTitle().toStdString();
            management->PressOK();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        auto openInWindow = [&] {
            window = OpenExperiment();
            ASSERT_NE(window, nullptr);
            windowProperties = WindowProperties(*window);
            ASSERT_NE(windowProperties, nullptr);
            EXPECT_EQ(Fields(*windowProperties), expected);
            EXPECT_FALSE(ReadOnly(*windowProperties));
            EXPECT_FALSE(windowProperties->ReadOnlyNote()->isVisible());
            if (row == 0)
                road::GrabResult(*windowProperties, "sample-texts-window-properties");
        };
        auto setInWindow = [&] {
            SetText(*windowProperties, 3, inWindow);
            expected[2] = inWindow;
            EXPECT_EQ(HeldTexts(), expected);
            EXPECT_TRUE(TitleMarked()) << frame->windowTitle().toStdString();
            EXPECT_TRUE(window->GetDocument()->IsModified());
            ASSERT_NO_FATAL_FAILURE(CloseWindow(window, order.windowAnswer));
        };
        std::vector<std::function<void()>> steps;
        switch (order.order) {
        case STextsOrder::managementFirst:
            steps = {openInManagement, setInManagement, openInWindow, setInWindow};
            break;
        case STextsOrder::windowFirst:
            steps = {openInWindow, setInWindow, openInManagement, setInManagement};
            break;
        case STextsOrder::bothOpen:
            steps = {openInManagement, openInWindow, setInWindow, setInManagement};
            break;
        }
        for (const auto& step : steps)
            ASSERT_NO_FATAL_FAILURE(step());
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
        ASSERT_NO_FATAL_FAILURE(ExpectShownEverywhere(expected));
        ++row;
    }
}

// Open Data in Measured Data Management opens the data set's own file over the data set: its
// Properties show and store the data set's texts, and closing it with Yes stores the file without
// a word. With the data picker on, Compare... > Select Data... > Properties stores its text in the
// data set too. After File > Save Project and opening again, both texts are shown.
TEST_F(SampleTextsRoad, OpenDataAndTheDataPickerStoreTheirTextsInTheDataSet)
{
    Texts expected = HeldTexts();
    CDlgDaqDataManagement* management = Management();
    ASSERT_NE(management, nullptr);
    {
        const size_t before = CExpFrame::OpenFrames().size();
        CScriptedPrompts prompts;
        management->CommandButton(CDlgDaqDataManagement::ID_OPEN_DATA)->click();
        EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
        ASSERT_EQ(CExpFrame::OpenFrames().size(), before + 1);
    }
    CExpFrame* window = CExpFrame::OpenFrames().back();
    CDlgExpProperty* properties = WindowProperties(*window);
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(Fields(*properties), expected);
    EXPECT_FALSE(ReadOnly(*properties));
    SetText(*properties, 2, "OPEN DATA");
    expected[1] = "OPEN DATA";
    EXPECT_EQ(HeldTexts(), expected);
    EXPECT_TRUE(TitleMarked()) << frame->windowTitle().toStdString();
    // Yes stores the data set's file; no "belongs to no data set" follows.
    ASSERT_NO_FATAL_FAILURE(CloseWindow(window, IDYES));

    CHSEARegOptions::WriteDWORD(LoadString(IDS_OPT_DATA_PICKER).c_str(), 1);
    management->CommandButton(CDlgDaqDataManagement::ID_COMPARE_DATA_SETS)->click();
    CDlgExpDataComp* comparison = CDlgExpDataComp::GetInstance(management);
    ASSERT_NE(comparison, nullptr);
    ASSERT_TRUE(comparison->PickerButton()->isEnabled());
    comparison->PickerButton()->click();
    CDlgSelectViewData* picker = CDlgSelectViewData::GetInstance(comparison);
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->FindItem(dataSet), nullptr);
    picker->Tree()->setCurrentItem(picker->FindItem(dataSet));
    Texts shown;
    bool readOnly = true;
    CScriptedDialogs dialogs;
    dialogs.Then([&](CZuDialog& d) {
        auto* picked = dynamic_cast<CDlgExpProperty*>(&d);
        if (!picked)
            return d.PressCancel();
        shown = Fields(*picked);
        readOnly = ReadOnly(*picked);
        road::GrabResult(*picked, "sample-texts-picker-properties");
        picked->TextEdit(8)->setText(QStringLiteral("PICKED"));
        return d.PressOK();
    });
    CScriptedPrompts prompts;
    picker->Button(CDlgSelectViewData::IDC_PROPERTIES)->click();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(readOnly);
    expected[7] = "PICKED";
    EXPECT_EQ(HeldTexts(), expected);
    CDlgExpDataComp::DestroyInstance(management);
    management->PressOK();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    ASSERT_NO_FATAL_FAILURE(ExpectShownEverywhere(expected));
}

namespace {
// The experiment's averaged map of one of its subsystems, opened as a user opens it: Open on the
// experiment in the tree, the subsystem picked in the picker. The map window in front.
CTALDataFrame* OpenExperimentMap(CMainFrame& frame, int daqIndex, CTALVOExp* experiment, const char* subsystem)
{
    road::Select(frame, daqIndex, experiment);
    CScriptedPrompts prompts;
    CScriptedDialogs dialogs;
    dialogs.Then(road::PickSubsystem(subsystem));
    EXPECT_TRUE(Click(frame, ID_OPEN_SELECTION));
    EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
    QMdiSubWindow* window = frame.MdiArea()->activeSubWindow();
    return window ? qobject_cast<CTALDataFrame*>(window->widget()) : nullptr;
}

// The number a table or list shows in a cell.
double CellNumber(const QAbstractItemModel& model, int row, int col)
{
    bool number = false;
    const double v = model.data(model.index(row, col)).toString().toDouble(&number);
    EXPECT_TRUE(number) << model.data(model.index(row, col)).toString().toStdString();
    return v;
}

int RowOf(const std::vector<double>& axis, double value)
{
    for (size_t i = 0; i < axis.size(); ++i)
        if (std::fabs(axis[i] - value) < 1e-6 * std::max(1.0, value))
            return static_cast<int>(i);
    return -1;
}
} // namespace

// The experiment's averaged map names the quantity of its subsystem, as the map of a data set
// does: the roof (a structure) a velocity, the cabin (a cavity) a pressure, in the title, the grid
// heading, the chart's title and axes, with the values in the dB of that quantity; the cabin's
// sound is offered flat or A-weighted. The choice of RPM across turns table and chart over RPM.
TEST_F(SampleMeasurementRoad, TheExperimentsMapIsLabelledByItsQuantityAndTurnsOverRpm)
{
    struct Case
    {
        const char* subsystem;
        const char* quantity;
        const char* unit;
        double reference; // of the level in dB
        bool sound;       // offered A-weighted
        const char* image;
    };
    const Case cases[] = {
        {sample::kExcited, "Velocity", "dB (ref=1m/s)", 1.0, false, "experiment-map-roof-rpm-across"},
        {sample::kResponse, "Pressure", "dB (ref=2E-5Pa)", 2e-5, true, "experiment-map-cabin-rpm-across"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subsystem);
        CTALDataFrame* window = OpenExperimentMap(*frame, daqIndex, experiment, c.subsystem);
        ASSERT_NE(window, nullptr);
        CZuRpmFunc* map = window->GetTALDocument()->GetFunction();
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map, experiment->GetAveragedData());
        const CZuRpmFunc* measured = dataSet->FindRpmFuncByName(c.subsystem);
        ASSERT_NE(measured, nullptr);
        auto button = [window](int id) { return qobject_cast<QAbstractButton*>(window->Control(id)); };
        ASSERT_NE(button(CQMXDataFrame::IDC_NO_WEIGHTING), nullptr);
        EXPECT_EQ(button(CQMXDataFrame::IDC_NO_WEIGHTING)->isEnabled(), c.sound);
        if (c.sound)
            button(CQMXDataFrame::IDC_NO_WEIGHTING)->click();
        const std::string heading = std::string(c.quantity) + " [" + c.unit + "]";

        EXPECT_EQ(window->windowTitle().toStdString().rfind(std::string(c.subsystem) + " - " + c.quantity, 0), 0u)
            << window->windowTitle().toStdString();
        const QAbstractItemModel& grid = *window->GetTableView()->model();
        EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString().toStdString(), heading);
        CTALDataGraphView* chart = window->GetGraphView();
        EXPECT_EQ(chart->Title().toStdString(), std::string(c.quantity) + " [" + c.subsystem + "]");
        EXPECT_EQ(chart->yAxis->label().toStdString(), heading);
        EXPECT_EQ(chart->xAxis->label().toStdString(), "Freq. [Hz]");
        EXPECT_EQ(window->GetSelectView()->model()->headerData(0, Qt::Horizontal).toString().toStdString(), "RPM");

        // 1000 RPM, the 100 Hz band: the measured value in dB of the quantity (one data set: the
        // average is its value).
        const int r = RowOf(map->GetRpmArray(), 1000.0);
        const int k = RowOf(map->GetFreqArray(), 100.0);
        ASSERT_GE(r, 0);
        ASSERT_GE(k, 0);
        const double value = measured->DataValue(RowOf(measured->GetRpmArray(), 1000.0), k);
        ASSERT_GT(value, 0.0);
        const double level = 20.0 * std::log10(value / c.reference);
        window->GetSelectView()->SelectSubset(r);
        EXPECT_NEAR(CellNumber(grid, k, 0), level, 0.006);

        // RPM across: the list holds the bands, the table and the chart run over RPM.
        ASSERT_NE(button(CQMXDataFrame::IDC_AXIS_RPM), nullptr);
        button(CQMXDataFrame::IDC_AXIS_RPM)->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(window->GetSelectView()->model()->headerData(0, Qt::Horizontal).toString().toStdString(),
                  "Freq. [Hz]");
        EXPECT_EQ(window->GetSelectView()->model()->rowCount(), map->GetFreqCount());
        EXPECT_EQ(grid.rowCount(), map->GetRpmCount());
        EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString().toStdString(), heading);
        EXPECT_EQ(chart->xAxis->label().toStdString(), "RPM");
        window->GetSelectView()->SelectSubset(k);
        EXPECT_EQ(grid.headerData(r, Qt::Vertical).toString().toDouble(), 1000.0);
        EXPECT_NEAR(CellNumber(grid, r, 0), level, 0.006);

        // Sound A-weighted: at 100 Hz 19.1 dB below the flat level.
        if (c.sound) {
            button(CQMXDataFrame::IDC_A_WEIGHTING)->click();
            const std::string weighted = std::string(c.quantity) + " [" + c.unit + " (A-Weight)]";
            EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString().toStdString(), weighted);
            EXPECT_EQ(chart->yAxis->label().toStdString(), weighted);
            EXPECT_NEAR(CellNumber(grid, r, 0), level - 19.1, 0.06);
        }
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->resize(900, 560);
        road::GrabResult(*window, c.image);
        EXPECT_EQ(road::SwitchLanguageThroughTheMenu(*frame, c.image).join(QLatin1Char('\n')).toStdString(), "");

        // Back to frequency across, as the next window starts.
        button(CQMXDataFrame::IDC_AXIS_FREQ)->click();
    }
}

namespace {
const QString kSaveAsConnection = QStringLiteral("save-as-server");

// Every map over RPM of a project's tree by its place (names down from the project), cell by cell.
using Maps = std::map<std::string, std::vector<double>>;
Maps MapsOf(CMElement& project)
{
    Maps maps;
    std::vector<std::pair<CMElement*, std::string>> stack{{&project, std::string()}};
    while (!stack.empty()) {
        auto [element, place] = stack.back();
        stack.pop_back();
        if (auto* map = DynamicDowncast<CZuRpmFunc>(element)) {
            std::vector<double>& cells = maps[place];
            for (int r = 0; r < map->GetRpmCount(); ++r)
                for (int b = 0; b < map->GetFreqCount(); ++b)
                    cells.push_back(map->DataValue(r, b));
        }
        std::map<std::string, int> seen;
        for (int i = 0; i < element->GetChildCount(); ++i) {
            CMElement* child = element->GetChild(i);
            const int n = seen[child->GetName()]++;
            stack.emplace_back(child, place + "/" + child->GetName() + "#" + std::to_string(n));
        }
    }
    return maps;
}

// What lies under a folder: each entry's kind, and a regular file's bytes.
std::map<std::string, std::string> Listing(const fs::path& folder)
{
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::file_status status = fs::symlink_status(entry.path());
        std::string& what = out[fs::relative(entry.path(), folder).string()];
        what = std::to_string(static_cast<int>(status.type())) + ":" +
               std::to_string(static_cast<int>(status.permissions()));
        if (fs::is_regular_file(status)) {
            std::ifstream in(entry.path(), std::ios::binary);
            what += ":" + std::string((std::istreambuf_iterator<char>(in)), {});
        }
    }
    return out;
}

using road::FileBytes;

// The sample opened in the window and served on a bus of the test's own, as another program
// reaches it.
class SampleSaveAsRoad : public SampleMeasurementRoad
{
protected:
    void SetUp() override
    {
        SampleMeasurementRoad::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QString error;
        ASSERT_TRUE(served.Start(*frame, &error)) << error.toStdString();
    }
    void TearDown() override
    {
        served.Stop();
        SampleMeasurementRoad::TearDown();
    }

    // SaveAs of the open project over the bus, as gdbus answers it.
    GdbusResult BusSaveAs(const fs::path& path)
    {
        const QString app = QStringLiteral("ORVEX.Application");
        const GdbusResult file =
            GdbusCall(app, QStringLiteral("/Application"), QStringLiteral("ORVEX.Automation.ProjectFile"));
        const QString doc = QRegularExpression(QStringLiteral("objectpath '([^']*)'")).match(file.out).captured(1);
        EXPECT_FALSE(doc.isEmpty()) << file.out.toStdString() << file.err.toStdString();
        return GdbusCall(app, doc, QStringLiteral("ORVEX.Automation.SaveAs"),
                         {QStringLiteral("'%1'").arg(QString::fromStdString(path.string()))});
    }

    // File > Save As with the path chosen in the chooser, then the boxes that follow answered in
    // turn.
    void WindowSaveAs(const fs::path& path, CScriptedPrompts& prompts, std::initializer_list<int> answers = {})
    {
        prompts.ChooseFile(path.string());
        for (int answer : answers)
            prompts.Answer(answer);
        ASSERT_TRUE(Click(*frame, ID_SAVE_PROJECT_AS));
        ASSERT_GE(prompts.Count(), 1u);
        EXPECT_EQ(prompts.Records().front().kind, PromptKind::SaveFile);
    }

    // File > Open of a project file; the DAQ project, experiment and data set of the opened one.
    void Reopen(const fs::path& path)
    {
        CScriptedPrompts prompts;
        prompts.ChooseFile(path.string());
        ASSERT_TRUE(Click(*frame, ID_FILE_OPEN));
        ASSERT_NE(frame->GetDocument(), nullptr) << road::Shown(prompts);
        EXPECT_EQ(prompts.Count(), 1u) << road::Shown(prompts);
        road::FirstMeasuredRun(*frame, daq, daqIndex, experiment, dataSet);
    }

    // File > Open of a project file, every message box answered OK; what those said is added to
    // said.
    void OpenSaying(const fs::path& path, std::vector<PromptRecord>& said)
    {
        CScriptedPrompts prompts;
        prompts.ChooseFile(path.string());
        prompts.responder = [](const PromptRecord&) -> std::optional<PromptAnswer> { return PromptAnswer{}; };
        ASSERT_TRUE(Click(*frame, ID_FILE_OPEN));
        ASSERT_NE(frame->GetDocument(), nullptr) << road::Shown(prompts);
        ASSERT_EQ(frame->GetDocument()->GetPathName(), path.string()) << road::Shown(prompts);
        for (const PromptRecord& r : prompts.Records())
            if (r.kind == PromptKind::MessageBox)
                said.push_back(r);
        road::FirstMeasuredRun(*frame, daq, daqIndex, experiment, dataSet);
    }

    // Project > Calculation Options and Recalculation... with the given time window chosen on
    // its first page, OK; what the program said last.
    uint32_t RecalculateWithWindow(int window, std::string& said)
    {
        road::Select(*frame, daqIndex, daq);
        CScriptedPrompts prompts;
        CScriptedDialogs dialogs;
        dialogs.Then([window](CZuDialog& d) {
            auto* sheet = dynamic_cast<CZuPropertySheet*>(&d);
            CPPageCalcOptions* page = nullptr;
            for (int i = 0; sheet && i < sheet->GetPageCount() && !page; ++i)
                page = dynamic_cast<CPPageCalcOptions*>(sheet->GetPage(i));
            if (!page || !sheet->SetActivePage(page) || !page->WindowRadio(window))
                return d.PressCancel();
            page->WindowRadio(window)->click();
            return d.PressOK();
        });
        EXPECT_TRUE(Click(*frame, CFrameCommands::ID_DAQ_CALC_OPTIONS_RECALC));
        EXPECT_EQ(daq->GetCalcOptions()->GetWindowType(), window);
        said = road::Shown(prompts);
        return prompts.Records().empty() ? 0u : prompts.Last().stringId;
    }

    ServedOnBus served{kSaveAsConnection};
    // Copy into Measured Data from the Sensors window, refused before anything is written because
    // the other project file of the folder (named in the message) shares the measurement file,
    // whose bytes stay as they were.
    void SensorCopyRefusedNaming(const char* other, const std::string& measurementPath, const std::string& measurement)
    {
        const std::vector<PromptRecord> said = road::CopyIntoMeasuredData(*frame, road::AnswerEvery(IDOK));
        ASSERT_EQ(said.size(), 1u) << road::Shown(said);
        EXPECT_EQ(said.back().stringId, static_cast<uint32_t>(IDS_PUSH_SHARED));
        EXPECT_NE(said.back().text.find(other), std::string::npos) << said.back().text;
        EXPECT_EQ(FileBytes(measurementPath), measurement);
        if (CSensorFrame* sensors = CSensorFrame::GetInstance())
            sensors->close();
    }
};

void ExpectSameMaps(const Maps& got, const Maps& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (const auto& [place, cells] : expected) {
        SCOPED_TRACE(place);
        const auto it = got.find(place);
        ASSERT_NE(it, got.end());
        ASSERT_EQ(it->second.size(), cells.size());
        for (size_t i = 0; i < cells.size(); ++i)
            ASSERT_NEAR(it->second[i], cells[i], 1e-6 * std::fabs(cells[i]) + 1e-30) << "cell " << i;
    }
}
} // namespace

// Save As into another folder, in the window through File > Save As and then over the bus with
// SaveAs; each time the project is closed, the folder it came from removed and the copy opened
// through File > Open. Its stored run opens from the project window without a word, and the
// recalculation reads the measurement files: another time window gives other maps, the sample's
// window again gives the sample's maps, cell by cell.
TEST_F(SampleSaveAsRoad, TheCopyInAnotherFolderOpensItsRunAndRecalculatesTheSameMaps)
{
    const Maps sample = MapsOf(*daq);
    ASSERT_FALSE(sample.empty());
    const int window = daq->GetCalcOptions()->GetWindowType();
    fs::path from = root;
    QTemporaryDir folders[2];
    for (const bool overTheBus : {false, true}) {
        SCOPED_TRACE(overTheBus ? "over the bus" : "in the window");
        const fs::path copy = fs::path(folders[overTheBus].path().toStdString()) / "copy.orv";
        const std::string original = CDAQIO::GetDaqFilePath(dataSet);
        if (overTheBus) {
            const GdbusResult r = BusSaveAs(copy);
            EXPECT_EQ(r.out.trimmed().toStdString(), "(true,)") << r.err.toStdString();
        } else {
            CScriptedPrompts prompts;
            ASSERT_NO_FATAL_FAILURE(WindowSaveAs(copy, prompts));
            EXPECT_EQ(prompts.Count(), 1u) << road::Shown(prompts);
        }
        ASSERT_EQ(frame->GetDocument()->GetPathName(), copy.string());
        EXPECT_TRUE(fs::is_regular_file(original)) << "the original stays";
        {
            CScriptedPrompts prompts;
            frame->MdiArea()->closeAllSubWindows();
            ASSERT_TRUE(Click(*frame, ID_FILE_CLOSE));
            ASSERT_EQ(frame->GetDocument(), nullptr);
            EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
        }
        fs::remove_all(from);
        from = copy.parent_path();
        ASSERT_NO_FATAL_FAILURE(Reopen(copy));

        // Open on the data set: its run in a measurement window, nothing said.
        const size_t before = CExpFrame::OpenFrames().size();
        road::Select(*frame, daqIndex, dataSet);
        {
            CScriptedPrompts prompts;
            ASSERT_TRUE(Click(*frame, ID_OPEN_SELECTION));
            EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
        }
        ASSERT_EQ(CExpFrame::OpenFrames().size(), before + 1);
        EXPECT_GT(RoofPeak(*CExpFrame::OpenFrames().back()), 0.0f);

        std::string said;
        EXPECT_EQ(RecalculateWithWindow(window == 0 ? 1 : 0, said), IDS_CALCULATION_FINISHED) << said;
        EXPECT_FALSE(MapsOf(*daq) == sample) << "another window, other maps";
        EXPECT_EQ(RecalculateWithWindow(window, said), IDS_CALCULATION_FINISHED) << said;
        ExpectSameMaps(MapsOf(*daq), sample);
    }
}

// A Save As that cannot bring the measurement files along, or cannot write the project file,
// changes nothing: the project keeps its file and folder, and the new folder holds what it held,
// without a work folder made. The window says which file (after a No to replacing a different
// file it has nothing more to say); the bus refuses naming the measurement file, and answers FALSE
// for a project file it cannot write.
TEST_F(SampleSaveAsRoad, AFailedSaveAsChangesNothingAndSaysWhichFile)
{
    const std::string project = frame->GetDocument()->GetPathName();
    const std::string measurement = CDAQIO::GetDaqFilePath(dataSet);
    const std::string name = CDAQIO::GetDaqFileName(dataSet);
    ASSERT_TRUE(fs::is_regular_file(measurement));
    const fs::path kept = measurement + ".kept";
    struct Case
    {
        const char* what;
        std::function<void(const fs::path& folder)> prepare;
        bool asks;       // the window asks about replacing the file named
        bool busRefuses; // an error on the bus; FALSE otherwise
        std::function<std::string(const fs::path& folder)> named;
    };
    const Case cases[] = {
        {"a measurement file that cannot be read",
         [&](const fs::path&) {
             fs::rename(measurement, kept);
             ASSERT_EQ(::mkfifo(measurement.c_str(), 0600), 0);
         },
         false, true, [&](const fs::path&) { return measurement; }},
        {"a file where the new work folder goes",
         [](const fs::path& folder) { std::ofstream(folder / "DAQ") << "mine"; }, false, true,
         [&](const fs::path&) { return measurement; }},
        {"a different file of that name in the new work folder",
         [&](const fs::path& folder) {
             fs::create_directory(folder / "DAQ");
             std::ofstream(folder / "DAQ" / name) << "mine";
         },
         true, true, [&](const fs::path& folder) { return (folder / "DAQ" / name).string(); }},
        {"a pipe where the project file goes",
         [](const fs::path& folder) { ASSERT_EQ(::mkfifo((folder / "copy.orv").c_str(), 0600), 0); }, false, false,
         [](const fs::path& folder) { return (folder / "copy.orv").string(); }},
        {"a read-only file where the project file goes",
         [](const fs::path& folder) {
             std::ofstream(folder / "copy.orv") << "mine";
             fs::permissions(folder / "copy.orv", fs::perms::owner_read | fs::perms::group_read);
         },
         false, false, [](const fs::path& folder) { return (folder / "copy.orv").string(); }},
    };
    const auto sourceBefore = Listing(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir target;
        const fs::path folder(target.path().toStdString());
        ASSERT_NO_FATAL_FAILURE(c.prepare(folder));
        const auto targetBefore = Listing(folder);
        const auto sourcePrepared = Listing(root);
        const std::string named = c.named(folder);
        {
            CScriptedPrompts prompts;
            ASSERT_NO_FATAL_FAILURE(WindowSaveAs(folder / "copy.orv", prompts, {c.asks ? IDNO : IDOK}));
            ASSERT_EQ(prompts.Count(), 2u) << road::Shown(prompts);
            const PromptRecord& told = prompts.Last();
            EXPECT_NE(told.text.find(named), std::string::npos) << told.text;
            if (c.asks) {
                EXPECT_EQ(told.stringId, IDS_REPLACE_MEASUREMENT_FILE);
                EXPECT_EQ(told.style & MB_YESNO, static_cast<unsigned>(MB_YESNO));
            } else {
                EXPECT_EQ(told.style & MB_ICONSTOP, static_cast<unsigned>(MB_ICONSTOP));
            }
        }
        EXPECT_EQ(frame->GetDocument()->GetPathName(), project);
        EXPECT_FALSE(frame->GetDocument()->IsModified());
        EXPECT_EQ(Listing(folder), targetBefore) << "nothing made, nothing replaced";

        const GdbusResult r = BusSaveAs(folder / "copy.orv");
        if (c.busRefuses) {
            EXPECT_NE(r.exitCode, 0) << r.out.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("ORVEX.Automation.Error.TypeMismatch"))) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QString::fromStdString(named))) << r.err.toStdString();
        } else {
            EXPECT_EQ(r.out.trimmed().toStdString(), "(false,)") << r.err.toStdString();
        }
        EXPECT_EQ(frame->GetDocument()->GetPathName(), project);
        EXPECT_EQ(Listing(folder), targetBefore) << "nothing made, nothing replaced";
        EXPECT_EQ(Listing(root), sourcePrepared) << "the project's own folder as it was";
        if (fs::exists(kept)) {
            fs::remove(measurement);
            fs::rename(kept, measurement);
        }
    }
    EXPECT_EQ(Listing(root), sourceBefore);
}

// A measurement file already in the new work folder: the same file stays and nothing is asked,
// in the window or over the bus; a different one is replaced once the user says Yes.
TEST_F(SampleSaveAsRoad, AFileAlreadyThereIsKeptWhenTheSameAndReplacedOnlyAfterYes)
{
    const std::string name = CDAQIO::GetDaqFileName(dataSet);
    const std::string own = FileBytes(CDAQIO::GetDaqFilePath(dataSet));
    ASSERT_FALSE(own.empty());
    struct Case
    {
        const char* what;
        std::string there;
        bool overTheBus;
        bool asks;
    };
    const Case cases[] = {
        {"the same file, in the window", own, false, false},
        {"the same file, over the bus", own, true, false},
        {"a different file, Yes in the window", "mine", false, true},
    };
    // Each save starts from the folder the one before saved into: all stay until the end.
    QTemporaryDir targets[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const fs::path folder(targets[i].path().toStdString());
        fs::create_directory(folder / "DAQ");
        std::ofstream(folder / "DAQ" / name, std::ios::binary) << c.there;
        const fs::path copy = folder / "copy.orv";
        if (c.overTheBus) {
            const GdbusResult r = BusSaveAs(copy);
            EXPECT_EQ(r.out.trimmed().toStdString(), "(true,)") << r.err.toStdString();
        } else {
            CScriptedPrompts prompts;
            if (c.asks)
                ASSERT_NO_FATAL_FAILURE(WindowSaveAs(copy, prompts, {IDYES}));
            else
                ASSERT_NO_FATAL_FAILURE(WindowSaveAs(copy, prompts));
            ASSERT_EQ(prompts.Count(), c.asks ? 2u : 1u) << road::Shown(prompts);
            if (c.asks) {
                EXPECT_EQ(prompts.Last().stringId, IDS_REPLACE_MEASUREMENT_FILE);
                EXPECT_NE(prompts.Last().text.find((folder / "DAQ" / name).string()), std::string::npos);
            }
        }
        EXPECT_EQ(frame->GetDocument()->GetPathName(), copy.string());
        EXPECT_EQ(FileBytes(folder / "DAQ" / name), own);
        EXPECT_EQ(CDAQIO::GetDaqFilePath(dataSet), (folder / "DAQ" / name).string());
    }
}

namespace {
// A picture of the roof in the project's picture folder, of the given size.
fs::path AddRoofPicture(const fs::path& root, size_t bytes)
{
    const fs::path folder = root / "DAQ" / LoadString(IDS_FOLDER_NAME);
    fs::create_directories(folder);
    const fs::path picture = folder / (std::string(sample::kExcited) + "~1.png");
    std::string content(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i)
        content[i] = static_cast<char>(i * 7 + 3);
    std::ofstream(picture, std::ios::binary) << content;
    return picture;
}

// Writes in this process may grow no file beyond the limit while it stands.
struct FileSizeLimit
{
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &previous); }
    rlimit previous{};
};
} // namespace

// Save As into a folder where the user keeps files of the names the copy brings. A pipe where a
// picture goes is found before anything is asked: no question, the save refused naming it, the
// user's file of the measurement file's name untouched. A save that fails after the user said Yes
// to replacing that file (the picture behind it cannot be written) puts the user's file back
// byte for byte and leaves the folder as it was.
TEST_F(SampleSaveAsRoad, TheTargetsAreLookedAtBeforeTheQuestionAndAReplacedFileComesBackWhenTheSaveFails)
{
    const std::string project = frame->GetDocument()->GetPathName();
    const std::string name = CDAQIO::GetDaqFileName(dataSet);
    const uintmax_t measurementSize = fs::file_size(CDAQIO::GetDaqFilePath(dataSet));
    // The picture is larger than the measurement file: a limit between the two lets the one be
    // copied and not the other.
    AddRoofPicture(root, static_cast<size_t>(measurementSize) * 2 + 4096);
    const std::string pictureName = std::string(sample::kExcited) + "~1.png";
    const std::string mine(35, 'm');
    {
        SCOPED_TRACE("a pipe where the picture goes");
        QTemporaryDir target;
        const fs::path folder(target.path().toStdString());
        fs::create_directories(folder / "DAQ" / LoadString(IDS_FOLDER_NAME));
        std::ofstream(folder / "DAQ" / name, std::ios::binary) << mine;
        const fs::path pipe = folder / "DAQ" / LoadString(IDS_FOLDER_NAME) / pictureName;
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        const auto before = Listing(folder);
        CScriptedPrompts prompts;
        ASSERT_NO_FATAL_FAILURE(WindowSaveAs(folder / "copyR.orv", prompts, {IDYES}));
        ASSERT_EQ(prompts.Count(), 2u) << road::Shown(prompts);
        EXPECT_NE(prompts.Last().stringId, static_cast<uint32_t>(IDS_REPLACE_MEASUREMENT_FILE));
        EXPECT_EQ(prompts.Last().style & MB_ICONSTOP, static_cast<unsigned>(MB_ICONSTOP));
        EXPECT_NE(prompts.Last().text.find(pipe.string()), std::string::npos) << prompts.Last().text;
        EXPECT_EQ(frame->GetDocument()->GetPathName(), project);
        EXPECT_EQ(Listing(folder), before);
    }
    {
        SCOPED_TRACE("Yes, then the picture cannot be written");
        QTemporaryDir target;
        const fs::path folder(target.path().toStdString());
        fs::create_directory(folder / "DAQ");
        std::ofstream(folder / "DAQ" / name, std::ios::binary) << mine;
        const auto before = Listing(folder);
        CScriptedPrompts prompts;
        {
            std::signal(SIGXFSZ, SIG_IGN);
            FileSizeLimit limit(static_cast<rlim_t>(measurementSize + 1024));
            ASSERT_NO_FATAL_FAILURE(WindowSaveAs(folder / "copyR.orv", prompts, {IDYES, IDOK}));
        }
        ASSERT_EQ(prompts.Count(), 3u) << road::Shown(prompts);
        EXPECT_EQ(prompts.Records()[1].stringId, static_cast<uint32_t>(IDS_REPLACE_MEASUREMENT_FILE));
        EXPECT_EQ(prompts.Last().style & MB_ICONSTOP, static_cast<unsigned>(MB_ICONSTOP));
        const std::string said = FormatString(IDS_PICTURE_NOT_COPIED, (folder / "copyR.orv").c_str(),
                                              (root / "DAQ" / LoadString(IDS_FOLDER_NAME) / pictureName).c_str(), "");
        EXPECT_EQ(prompts.Last().text.substr(0, said.size()), said);
        EXPECT_EQ(frame->GetDocument()->GetPathName(), project);
        EXPECT_EQ(FileBytes(folder / "DAQ" / name), mine) << "the user's file, byte for byte";
        EXPECT_EQ(Listing(folder), before) << "nothing made, nothing kept aside";
    }
}

// Save As brings the item pictures along with the measurement files, in the window and over the
// bus; the bus takes a name without a folder in the working folder, as the window does, and the
// window's title names the new file whichever road saved it.
TEST_F(SampleSaveAsRoad, SaveAsBringsThePicturesAndABareNameOverTheBusIsTakenInTheWorkingFolder)
{
    const std::string name = CDAQIO::GetDaqFileName(dataSet);
    const std::string measurement = FileBytes(CDAQIO::GetDaqFilePath(dataSet));
    const fs::path picture = AddRoofPicture(root, 1000);
    const std::string pictureBytes = FileBytes(picture);
    QTemporaryDir windowFolder, workingFolder;
    const fs::path working(workingFolder.path().toStdString());
    const fs::path previousWorking = fs::current_path();
    fs::current_path(working);
    struct Case
    {
        const char* what;
        bool overTheBus;
        fs::path given;
        fs::path saved;
    };
    const Case cases[] = {
        {"in the window", false, fs::path(windowFolder.path().toStdString()) / "copy.orv",
         fs::path(windowFolder.path().toStdString()) / "copy.orv"},
        {"a bare name over the bus", true, "p8rel.orv", working / "p8rel.orv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.overTheBus) {
            const GdbusResult r = BusSaveAs(c.given);
            EXPECT_EQ(r.out.trimmed().toStdString(), "(true,)") << r.err.toStdString();
        } else {
            CScriptedPrompts prompts;
            ASSERT_NO_FATAL_FAILURE(WindowSaveAs(c.given, prompts));
            EXPECT_EQ(prompts.Count(), 1u) << road::Shown(prompts);
        }
        const fs::path folder = c.saved.parent_path();
        EXPECT_EQ(frame->GetDocument()->GetPathName(), c.saved.string());
        EXPECT_EQ(FileBytes(folder / "DAQ" / name), measurement);
        EXPECT_EQ(FileBytes(folder / "DAQ" / LoadString(IDS_FOLDER_NAME) / picture.filename()), pictureBytes);
        EXPECT_EQ(CDAQIO::GetDaqFilePath(dataSet), (folder / "DAQ" / name).string());
        EXPECT_TRUE(frame->windowTitle().startsWith(QString::fromStdString(c.saved.filename().string())))
            << frame->windowTitle().toStdString();
    }
    fs::current_path(previousWorking);
    // The copy, closed and opened again, opens its run by itself.
    {
        CScriptedPrompts prompts;
        frame->MdiArea()->closeAllSubWindows();
        ASSERT_TRUE(Click(*frame, ID_FILE_CLOSE));
        EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
    }
    ASSERT_NO_FATAL_FAILURE(Reopen(working / "p8rel.orv"));
    road::Select(*frame, daqIndex, dataSet);
    const size_t before = CExpFrame::OpenFrames().size();
    {
        CScriptedPrompts prompts;
        ASSERT_TRUE(Click(*frame, ID_OPEN_SELECTION));
        EXPECT_EQ(prompts.Count(), 0u) << road::Shown(prompts);
    }
    ASSERT_EQ(CExpFrame::OpenFrames().size(), before + 1);
    EXPECT_GT(RoofPeak(*CExpFrame::OpenFrames().back()), 0.0f);
}

// Two project files in one folder after a Save As under a new name into it: they share the
// measurement files and the pictures of the work folder. In the new project, Copy into Measured
// Data refuses before it asks, naming the other project file; a new data set takes a number whose
// file is free instead of the one the other project measured meanwhile; deleting a picture asks
// first, naming the other project file, and No keeps it. The sample, reopened and recalculated,
// keeps its maps and its picture.
TEST_F(SampleSaveAsRoad, ASecondProjectInTheFolderNeverChangesTheFirstsFilesBehindItsBack)
{
    const Maps sample = MapsOf(*daq);
    const int window = daq->GetCalcOptions()->GetWindowType();
    const std::string measurementPath = CDAQIO::GetDaqFilePath(dataSet);
    const std::string measurement = FileBytes(measurementPath);
    const fs::path picture = AddRoofPicture(root, 1000);
    const std::string pictureBytes = FileBytes(picture);
    {
        CScriptedPrompts prompts;
        ASSERT_NO_FATAL_FAILURE(WindowSaveAs(root / "twin.orv", prompts));
        ASSERT_EQ(frame->GetDocument()->GetPathName(), (root / "twin.orv").string());
    }

    // Copy into Measured Data in the twin.
    {
        SCOPED_TRACE("a sensor copy");
        ASSERT_NO_FATAL_FAILURE(SensorCopyRefusedNaming("sample.orv", measurementPath, measurement));
    }

    // A new run in the twin, after the sample measured a run of the next number.
    {
        SCOPED_TRACE("a new run");
        // The sample's run of the next number: its file in the shared folder.
        CDAQExperiment probe(std::string(), experiment, ElementType::MeasuredDataSet);
        probe.SetSerial(experiment->GetLastSerial() + 1);
        probe.SetDaqProjectID(dataSet->GetDaqProjectID());
        probe.SetDescription(dataSet->GetDescription());
        probe.SetExpInfo(*dataSet->GetExpInfo());
        const std::string othersRun = CDAQIO::GetDaqFilePath(&probe);
        ASSERT_FALSE(othersRun.empty());
        ASSERT_NE(othersRun, measurementPath);
        std::ofstream(othersRun, std::ios::binary) << "the sample's run";
        CDAQExperiment* run = daq->AddDataSet(*dataSet->GetExpInfo());
        ASSERT_NE(run, nullptr);
        EXPECT_GT(run->GetSerial(), probe.GetSerial());
        EXPECT_FALSE(fs::exists(CDAQIO::GetDaqFilePath(run))) << "a file name of its own";
        EXPECT_EQ(FileBytes(othersRun), "the sample's run");
        run->GetParent()->DeleteChild(run);
        fs::remove(othersRun);
    }

    // Picture..., Delete in the twin.
    {
        SCOPED_TRACE("a picture deleted");
        CDlgDaqPicture pictures(sample::kExcited, GetWorkFolderPath(&frame->GetDocument()->GetTALVOProject()),
                                frame.get());
        CScriptedPrompts prompts;
        prompts.Answer(IDNO);
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            auto& dialog = dynamic_cast<CDlgDaqPicture&>(d);
            if (dialog.List()->count() != 1)
                return d.PressCancel();
            dialog.List()->setCurrentRow(0);
            dialog.Button(CDlgDaqPicture::IDC_DELETE)->click();
            return d.PressOK();
        });
        pictures.DoModal();
        ASSERT_EQ(prompts.Count(), 1u) << road::Shown(prompts);
        EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_DELETE_SHARED_PICTURE));
        EXPECT_NE(prompts.Last().text.find("sample.orv"), std::string::npos) << prompts.Last().text;
        EXPECT_EQ(FileBytes(picture), pictureBytes);
    }

    // The sample, reopened and recalculated, keeps its numbers and its picture.
    {
        CScriptedPrompts prompts;
        prompts.Answer(IDNO);
        frame->MdiArea()->closeAllSubWindows();
        ASSERT_TRUE(Click(*frame, ID_FILE_CLOSE));
    }
    ASSERT_NO_FATAL_FAILURE(Reopen(root / "sample.orv"));
    std::string said;
    EXPECT_EQ(RecalculateWithWindow(window == 0 ? 1 : 0, said), IDS_CALCULATION_FINISHED) << said;
    EXPECT_EQ(RecalculateWithWindow(window, said), IDS_CALCULATION_FINISHED) << said;
    ExpectSameMaps(MapsOf(*daq), sample);
    EXPECT_EQ(FileBytes(measurementPath), measurement);
    EXPECT_EQ(FileBytes(picture), pictureBytes);
}

// Save As of the sample (with a picture of the roof) into a folder T that holds a different file
// of the measurement file's name, "Replace it?" answered Yes, and then, before anything is
// written, the save meets a failure it could not see when it asked: the file turned read-only, a
// pipe at the picture's place, a full disk while the measurement file or the picture is written;
// the file of that name is the user's own, or a link to the user's file in another folder. The
// save says it did not save; the user's bytes are back at their name and behind the link (which
// stays a link), and the folders hold what they held after the failure, with nothing hidden left.
TEST_F(SampleSaveAsRoad, ASaveAsThatFailsAfterReplaceItGivesBackTheUsersFileThroughALinkTooAndHidesNothing)
{
    const std::string project = frame->GetDocument()->GetPathName();
    const std::string name = CDAQIO::GetDaqFileName(dataSet);
    AddRoofPicture(root, 1000);
    const std::string pictureName = std::string(sample::kExcited) + "~1.png";
    const std::string mine(35, 'm');
    enum class Fault
    {
        ReadOnly,
        PipeAtPicture,
        FullDiskMeasurement,
        FullDiskPicture
    };
    struct Case
    {
        const char* what;
        bool link; // the file of the measurement file's name links to the user's file elsewhere
        Fault fault;
    };
    const Case cases[] = {
        {"read-only after the question", false, Fault::ReadOnly},
        {"a pipe at the picture's place after the question", false, Fault::PipeAtPicture},
        {"a full disk while the measurement file is written", false, Fault::FullDiskMeasurement},
        {"a full disk while the picture is written", false, Fault::FullDiskPicture},
        {"a link to a file elsewhere, then a pipe at the picture's place", true, Fault::PipeAtPicture},
        {"a link to a file elsewhere, then a full disk while it is written", true, Fault::FullDiskMeasurement},
        {"a link to a file elsewhere, then a full disk at the picture", true, Fault::FullDiskPicture},
        {"a link to a file elsewhere turned read-only", true, Fault::ReadOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir target, other;
        const fs::path folder(target.path().toStdString());
        const fs::path elsewhere = fs::path(other.path().toStdString()) / "mine.daq";
        const fs::path there = folder / "DAQ" / name;
        const fs::path pictures = folder / "DAQ" / LoadString(IDS_FOLDER_NAME);
        fs::create_directories(pictures);
        std::ofstream(c.link ? elsewhere : there, std::ios::binary) << mine;
        if (c.link)
            fs::create_symlink(elsewhere, there);
        const fs::path written = c.link ? elsewhere : there;
        std::map<std::string, std::string> afterFault, elsewhereAfterFault;
        CScriptedPrompts prompts;
        prompts.responder = [&](const PromptRecord& asked) -> std::optional<PromptAnswer> {
            PromptAnswer answer;
            answer.result = IDOK;
            if (asked.stringId != IDS_REPLACE_MEASUREMENT_FILE)
                return answer;
            switch (c.fault) {
            case Fault::ReadOnly:
                fs::permissions(written, fs::perms::owner_read | fs::perms::group_read);
                break;
            case Fault::PipeAtPicture:
                ::mkfifo((pictures / pictureName).c_str(), 0600);
                break;
            case Fault::FullDiskMeasurement:
            case Fault::FullDiskPicture: {
                const fs::path full = c.fault == Fault::FullDiskPicture ? pictures / pictureName : written;
                CAtomicFile::SetTestHook([full](CAtomicFile::Moment moment, const std::string& file) {
                    return moment == CAtomicFile::Moment::Write && fs::path(file) == full ? ENOSPC : 0;
                });
                break;
            }
            }
            // What the user sees there: the save's own hidden files of the moment are not theirs.
            const auto shown = [](std::map<std::string, std::string> listing) {
                std::erase_if(listing, [](const auto& entry) {
                    for (const fs::path& part : fs::path(entry.first))
                        if (part != ".." && part.string().front() == '.')
                            return true;
                    return false;
                });
                return listing;
            };
            afterFault = shown(Listing(folder));
            elsewhereAfterFault = shown(Listing(elsewhere.parent_path()));
            answer.result = IDYES;
            return answer;
        };
        ASSERT_NO_FATAL_FAILURE(WindowSaveAs(folder / "copy.orv", prompts));
        CAtomicFile::SetTestHook({});
        ASSERT_EQ(prompts.Count(), 3u) << road::Shown(prompts);
        EXPECT_EQ(prompts.Records()[1].stringId, static_cast<uint32_t>(IDS_REPLACE_MEASUREMENT_FILE));
        EXPECT_EQ(prompts.Last().style & MB_ICONSTOP, static_cast<unsigned>(MB_ICONSTOP)) << prompts.Last().text;
        EXPECT_EQ(frame->GetDocument()->GetPathName(), project);

        EXPECT_EQ(FileBytes(written), mine) << "the user's bytes";
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(there)), c.link);
        EXPECT_EQ(Listing(folder), afterFault) << "nothing made, nothing kept aside";
        EXPECT_EQ(Listing(elsewhere.parent_path()), elsewhereAfterFault);
        EXPECT_EQ(road::HiddenBelow(folder), std::vector<std::string>());
        EXPECT_EQ(road::HiddenBelow(elsewhere.parent_path()), std::vector<std::string>());
        EXPECT_EQ(road::HiddenBelow(root), std::vector<std::string>()) << "no note left beside the sample";
    }
}

// Save As of the sample (with a picture of the roof) over an existing project T/copy.orv, whose
// folder holds a different file of the measurement file's name (the user's own, or a link to the
// user's file in another folder), "Replace it?" answered Yes. The disk is taken as a kill leaves
// it at every write of the save: as each file's writing starts and before each rename that puts a
// written file in place. Each is then opened as a user would after the kill, File > Open of the
// sample and then of T/copy.orv: a save killed before its project file was in place is taken back
// (T/copy.orv and the user's bytes, behind the link too, as they were), one killed after it is
// finished (the new project file and the sample's measurement file); the first open that finds it
// says which, and after both nothing hidden is left anywhere. A Save As into T of a folder taken
// before the project file was written puts that right too, and says so, before it saves.
TEST_F(SampleSaveAsRoad, ASaveAsKilledAtAnyWriteIsFinishedOrTakenBackWhenEitherProjectIsOpened)
{
    const std::string name = CDAQIO::GetDaqFileName(dataSet);
    const std::string measurement = FileBytes(CDAQIO::GetDaqFilePath(dataSet));
    AddRoofPicture(root, 1000);
    const std::string mine(35, 'm');
    ASSERT_EQ(road::HiddenBelow(root), std::vector<std::string>());
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "through a link" : "the user's own file");
        // T and the folder the link leads into lie in the sample's folder: each moment's copy of
        // it holds all three, and the relative link of the copy leads into the copy.
        const fs::path t = root / (link ? "TL" : "T");
        const fs::path other = root / (link ? "otherL" : "other");
        fs::create_directories(t / "DAQ");
        fs::create_directories(other);
        const fs::path there = t / "DAQ" / name;
        const fs::path written = link ? other / "mine.daq" : there;
        std::ofstream(written, std::ios::binary) << mine;
        if (link)
            fs::create_symlink(fs::path("..") / ".." / other.filename() / "mine.daq", there);
        const fs::path copy = t / "copy.orv";
        fs::copy_file(root / "sample.orv", copy);
        const std::string oldProject = FileBytes(copy);
        const fs::path relWritten = fs::relative(written, root);

        struct Moment
        {
            fs::path taken;
            std::string what;
            bool saved;   // the project file was in place
            bool journal; // the save's journal was on the disk
            bool noted;   // and the note beside the sample
        };
        std::vector<Moment> moments;
        QTemporaryDir takenDir;
        const fs::path takenRoot(takenDir.path().toStdString());
        std::set<std::string> started;
        bool projectInPlace = false;
        CAtomicFile::SetTestHook([&](CAtomicFile::Moment moment, const std::string& file) {
            const bool rename = moment == CAtomicFile::Moment::Rename;
            if (!rename && !started.insert(file).second)
                return 0;
            Moment m;
            m.what = std::string(rename ? "rename of " : "writing of ") + file;
            m.saved = projectInPlace;
            m.journal = fs::exists(CDaqCopyJournal::PathOf(copy.string(), CDaqCopyJournal::Kind::Save));
            m.noted = fs::exists(CDaqCopyJournal::NotePathOf((root / "sample.orv").string()));
            m.taken = takenRoot / std::to_string(moments.size());
            fs::create_directories(m.taken);
            // The sample's own measurement files play no part: only what the save writes is taken.
            for (const auto& entry : fs::directory_iterator(root))
                if (entry.path().filename() != "DAQ")
                    fs::copy(entry.path(), m.taken / entry.path().filename(),
                             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
            moments.push_back(m);
            if (rename && fs::path(file) == copy)
                projectInPlace = true;
            return 0;
        });
        {
            CScriptedPrompts prompts;
            ASSERT_NO_FATAL_FAILURE(WindowSaveAs(copy, prompts, {IDYES}));
            CAtomicFile::SetTestHook({});
            ASSERT_EQ(prompts.Count(), 2u) << road::Shown(prompts);
        }
        ASSERT_EQ(frame->GetDocument()->GetPathName(), copy.string());
        EXPECT_EQ(FileBytes(written), measurement);
        EXPECT_EQ(road::HiddenBelow(root), std::vector<std::string>()) << "the save leaves nothing behind";
        ASSERT_TRUE(projectInPlace);
        const std::string newProject = FileBytes(copy);
        const auto count = [&](bool journal, bool saved) {
            return std::count_if(moments.begin(), moments.end(),
                                 [&](const Moment& m) { return m.journal == journal && m.saved == saved; });
        };
        EXPECT_GE(count(true, false), 4) << "the measurement file, the picture and the project file written";
        EXPECT_GE(count(true, true), 1) << "the journal's note that the project file was saved";
        EXPECT_GE(count(false, false), 1) << "the journal's first writing";

        // Killed as the project file was to be put in place, and then a Save As into T from a
        // project opened elsewhere (the sample without its note): the save puts T right and says so
        // before it looks at T's files, and then asks about the user's file, which is back.
        const auto beforeProject = std::find_if(
            moments.begin(), moments.end(), [&](const Moment& m) { return m.what == "rename of " + copy.string(); });
        ASSERT_NE(beforeProject, moments.end());
        ASSERT_TRUE(beforeProject->journal);
        ASSERT_FALSE(beforeProject->saved);
        {
            SCOPED_TRACE("the next save into that folder");
            const fs::path again = takenRoot / "again";
            fs::copy(beforeProject->taken, again, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
            fs::copy(root / "DAQ", again / "DAQ", fs::copy_options::recursive);
            road::AsAKillLeavesIt(again);
            fs::remove(CDaqCopyJournal::NotePathOf((again / "sample.orv").string()));
            std::vector<PromptRecord> said;
            ASSERT_NO_FATAL_FAILURE(OpenSaying(again / "sample.orv", said));
            EXPECT_EQ(said.size(), 0u) << road::Shown(said);
            CScriptedPrompts prompts;
            ASSERT_NO_FATAL_FAILURE(WindowSaveAs(again / t.filename() / "other.orv", prompts, {IDOK, IDNO}));
            ASSERT_EQ(prompts.Count(), 3u) << road::Shown(prompts);
            EXPECT_EQ(prompts.Records()[1].stringId, static_cast<uint32_t>(IDS_SAVE_RESUMED_UNDONE));
            EXPECT_EQ(prompts.Records()[2].stringId, static_cast<uint32_t>(IDS_REPLACE_MEASUREMENT_FILE));
            EXPECT_EQ(FileBytes(again / relWritten), mine);
            EXPECT_EQ(FileBytes(again / t.filename() / "copy.orv"), oldProject);
            EXPECT_EQ(road::HiddenBelow(again), std::vector<std::string>());
        }

        for (const Moment& m : moments) {
            SCOPED_TRACE(m.what);
            road::AsAKillLeavesIt(m.taken);
            const fs::path project = m.taken / t.filename() / "copy.orv";
            std::vector<PromptRecord> said;
            ASSERT_NO_FATAL_FAILURE(OpenSaying(m.taken / "sample.orv", said));
            EXPECT_EQ(said.size(), m.noted ? 1u : 0u) << "the sample finds the save through its note\n"
                                                      << road::Shown(said);
            ASSERT_NO_FATAL_FAILURE(OpenSaying(project, said));
            if (m.journal) {
                ASSERT_EQ(said.size(), 1u) << road::Shown(said);
                EXPECT_EQ(said.front().stringId,
                          static_cast<uint32_t>(m.saved ? IDS_SAVE_RESUMED_DONE : IDS_SAVE_RESUMED_UNDONE));
                EXPECT_NE(said.front().text.find(project.string()), std::string::npos) << said.front().text;
            } else {
                EXPECT_EQ(said.size(), 0u) << road::Shown(said);
            }
            EXPECT_EQ(FileBytes(m.taken / relWritten), m.saved ? measurement : mine);
            EXPECT_EQ(FileBytes(project), m.saved ? newProject : oldProject);
            EXPECT_EQ(fs::is_symlink(fs::symlink_status(m.taken / t.filename() / "DAQ" / name)), link);
            EXPECT_EQ(road::HiddenBelow(m.taken), std::vector<std::string>());
        }
        // Back to the sample for the next round.
        std::vector<PromptRecord> said;
        ASSERT_NO_FATAL_FAILURE(OpenSaying(root / "sample.orv", said));
    }
}

// A project file named in capitals is a project file: after Save As TWIN.ORV into the sample's
// folder (which the program opens and saves), Copy into Measured Data in the sample, reopened,
// refuses before it asks, naming TWIN.ORV, and the shared measurement file keeps its bytes.
TEST_F(SampleSaveAsRoad, AProjectFileNamedInCapitalsSharesTheFolderAsAnyOther)
{
    const std::string measurementPath = CDAQIO::GetDaqFilePath(dataSet);
    const std::string measurement = FileBytes(measurementPath);
    {
        CScriptedPrompts prompts;
        ASSERT_NO_FATAL_FAILURE(WindowSaveAs(root / "TWIN.ORV", prompts));
        ASSERT_EQ(frame->GetDocument()->GetPathName(), (root / "TWIN.ORV").string()) << road::Shown(prompts);
    }
    std::vector<PromptRecord> said;
    ASSERT_NO_FATAL_FAILURE(OpenSaying(root / "sample.orv", said));
    ASSERT_NO_FATAL_FAILURE(SensorCopyRefusedNaming("TWIN.ORV", measurementPath, measurement));
}

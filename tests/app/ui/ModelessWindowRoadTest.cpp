// Every window that a command opens and that stays open beside the main window, walked on the
// sample project: the result pickers of the Calculation menu, the pickers of the Project menu, the
// subsystem selections of the calculations, the comparisons and viewers, the measurement and
// planning windows. Each is opened by its command, then what it works on goes while it is open:
// the project closes (File > Close, or a bus client's CloseProjectFile), another project takes its
// place (File > Open, File > New, or the bus's OpenProjectFile), or the thing it acts on is deleted,
// removed or replaced. Then the user works the window: every list is chosen from and every button
// pressed that the window still offers. The program lives, the window is gone, and the project
// open by then is exactly as it was before (the address sanitizer build runs this too). Windows on
// data that are no tree elements are walked the same way: the plan editors and the viewer whose
// plan is deleted in its list or replaced by an import, the cable map whose unit groups are
// registered anew or imported.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SampleProject.h"
#include "TreeText.h"
#include "app/AnalysisProject.h"
#include "app/CalcCommands.h"
#include "app/DaqProject.h"
#include "app/FrameCommands.h"
#include "app/ModelProject.h"
#include "app/ResultCommands.h"
#include "app/TALVODoc.h"
#include "app/TALVOExp.h"
#include "app/TALVOProject.h"
#include "app/ui/DockTreeWnd.h"
#include "app/ui/MainFrame.h"
#include "app/ui/TreePickers.h"
#include "calculation/ui/DlgSelectSubsystem.h"
#include "experiments/ui/DaqProjectCommands.h"
#include "experiments/ui/ExpDataComparison.h"
#include "models/ASEAModelData.h"
#include "models/HSEAModelData.h"
#include "models/HSEAResultData.h"
#include "planning/DAQPPExpPlanList.h"
#include "planning/QMXSensorMapList.h"
#include "planning/ui/DlgDAQPPExpPlanList.h"
#include "planning/ui/DlgExpPlanList.h"
#include "planning/ui/DlgRegQMXBlix.h"
#include "planning/ui/DlgRegSlotGroup.h"
#include "planning/ui/DlgWizDAQPPMenu.h"
#include "planning/ui/DlgWizExpPlan.h"
#include "planning/ui/PlanningCommands.h"
#include "platform/ui/EditFlexGrid.h"
#include "platform/elements/ElementType.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ZuRegOptions.h"
#include "support/GdbusCall.h"
#include "support/RoadSteps.h"
#include "support/ServedOnBus.h"
#include "uff/ExtUFDaqProject.h"
#include "views/ui/ResultViewerCommands.h"

namespace {
namespace fs = std::filesystem;
using Calc = CCalcCommands;
using Res = CResultCommands;
using View = CResultViewerCommands;
using C = CFrameCommands;

constexpr int ID_DAQ_DATA_MANAGEMENT = CommandId::ID_DAQ_DATA_MANAGEMENT;

// How what the window works on goes.
enum class Way
{
    FileClose, // File > Close
    BusClose,  // a bus client's CloseProjectFile
    FileOpen,  // File > Open of another project
    FileNew,   // File > New, a project made from the sample model
    BusReopen, // a bus client's OpenProjectFile of another project
    Deleted,   // the element it acts on deleted in the project window (Delete Result)
    Removed,   // the project it acts on removed (Remove Project)
    Replaced,  // the hybrid model replaced, as a new import of it does
    // Data that are no tree elements:
    PlanDeleted,        // the plan deleted in Experiment Plans
    PlansImported,      // Import Experiment Plans, which replaces every plan and unit group
    UnitsRegistered,    // Register Acquisition Units, a unit renumbered, OK: its group is replaced
    ChannelPlanDeleted, // the channel plan deleted in the channel-plan list
};

const char* Name(Way way)
{
    switch (way) {
    case Way::FileClose:
        return "File > Close";
    case Way::BusClose:
        return "CloseProjectFile over the bus";
    case Way::FileOpen:
        return "File > Open of another project";
    case Way::FileNew:
        return "File > New";
    case Way::BusReopen:
        return "OpenProjectFile over the bus";
    case Way::Deleted:
        return "the element deleted";
    case Way::Removed:
        return "the project removed";
    case Way::Replaced:
        return "the hybrid model replaced";
    case Way::PlanDeleted:
        return "the plan deleted in Experiment Plans";
    case Way::PlansImported:
        return "Import Experiment Plans";
    case Way::UnitsRegistered:
        return "Register Acquisition Units, a unit renumbered, OK";
    case Way::ChannelPlanDeleted:
        return "the channel plan deleted in its list";
    }
    return "";
}

// The ways a project goes that every window meets; File > Open and File > New replace the
// document as the bus's OpenProjectFile does, and are walked on one window of each mechanism.
const std::vector<Way> kProjectGoes = {Way::FileClose, Way::BusClose, Way::BusReopen};

std::vector<Way> And(std::vector<Way> ways)
{
    std::vector<Way> all = kProjectGoes;
    all.insert(all.end(), ways.begin(), ways.end());
    return all;
}

// What a command opened: the window, and the element and project it acts on.
struct COpened
{
    QPointer<QWidget> window;
    CMElement* element = nullptr;    // deleted by Way::Deleted
    CBaseProject* project = nullptr; // removed by Way::Removed
    std::string plan;                // deleted by Way::PlanDeleted and Way::ChannelPlanDeleted
};

struct CRow;

class ModelessWindowRoad : public ::testing::Test
{
public:
    void SetUp() override
    {
        root = fs::path(dir.path().toStdString());
        if (!road::CopyBuiltSample(root))
            GTEST_SKIP() << "no sample project was built";
        sample = root / "sample.orv";
        // The other project a user opens instead: the sample under another name.
        other = root / "other.orv";
        fs::copy_file(sample, other);
        road::StartProgram();
        frame = std::make_unique<CMainFrame>();
        road::ShowFrame(*frame);
        QString error;
        ASSERT_TRUE(served.Start(*frame, &error)) << error.toStdString();
        // A save question is answered No, a delete Yes, a removal OK; a chooser offers the other
        // project. Dialogs that open on their own are cancelled.
        prompts.responder = [this](const PromptRecord& prompt) {
            PromptAnswer answer;
            if (prompt.kind != PromptKind::MessageBox) {
                answer.paths = {chosen.empty() ? other.string() : chosen};
                return answer;
            }
            answer.result = prompt.stringId == IDS_DELETE_ELEMENT         ? IDYES
                            : prompt.stringId == IDS_REMOVE_PROJECT_NAMED ? IDOK
                            : prompt.stringId == IDS_DELETE_SELECTED      ? IDOK
                                                                          : IDNO;
            return answer;
        };
    }
    void TearDown() override
    {
        served.Stop();
        frame.reset();
    }

    // The sample, opened afresh as the user opens it.
    void OpenSample()
    {
        if (frame->GetDocument()) {
            ASSERT_TRUE(road::Click(*frame, ID_FILE_CLOSE));
        }
        std::string error;
        ASSERT_TRUE(frame->OpenDocumentFile(sample.string(), &error)) << error;
        ASSERT_NE(frame->GetDocument(), nullptr);
    }

    CTALVOProject& Container() { return frame->GetDocument()->GetTALVOProject(); }
    CModelProject* Model() { return Container().GetModelProject(); }
    CHSEAResultData* Solved()
    {
        for (int i = 0; Model() && i < Model()->GetChildCount(); ++i)
            if (auto* solved = dynamic_cast<CHSEAResultData*>(Model()->GetChild(i)))
                return solved;
        return nullptr;
    }
    CAnalysisProject* Results()
    {
        for (int i = 0; i < Container().GetProjectCount(); ++i)
            if (Container().GetProject(i)->GetName() == sample::kResultsProjectName)
                return DynamicDowncast<CAnalysisProject>(Container().GetProject(i));
        return nullptr;
    }
    CDaqProject* Daq()
    {
        int index = -1;
        return road::FirstDaqProject(Container(), index);
    }
    CTALVOExp* Experiment() { return Daq() ? road::FirstChild<CTALVOExp>(*Daq()) : nullptr; }
    // The analysis project on which the command is offered, selected; the SPL comparisons by
    // single input powers are offered once the user turned them on in the options.
    CBaseProject* AnalysisOffering(int command)
    {
        CZuRegOptions options(GetOptionsKeyPath().c_str());
        if (options.Open())
            for (uint32_t option : {uint32_t(IDS_OPT_SPL_BY_SINGLE_IP), uint32_t(IDS_OPT_SPL_BY_SINGLE_IP_COMP)})
                options.SetDWORD(LoadString(option).c_str(), 1);
        for (int i = 0; i < Container().GetProjectCount(); ++i)
            if (auto* analysis = DynamicDowncast<CAnalysisProject>(Container().GetProject(i))) {
                road::Select(*frame, i, analysis);
                if (frame->Action(command) && frame->Action(command)->isEnabled())
                    return analysis;
            }
        return nullptr;
    }
    // Selects element in the tree of the project that holds it.
    void Select(CMElement* element)
    {
        for (int i = 0; i < Container().GetProjectCount(); ++i)
            for (CMElement* e = element; e; e = e->GetParent())
                if (e == Container().GetProject(i)) {
                    road::Select(*frame, i, element);
                    return;
                }
        ADD_FAILURE() << "no project holds the element";
    }

    // The windows open beside the main window: the top-level ones and the client area's.
    QSet<QWidget*> OpenWindows() const
    {
        QSet<QWidget*> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != frame.get() && !qobject_cast<QMenu*>(w))
                open.insert(w);
        for (QMdiSubWindow* sub : frame->MdiArea()->subWindowList())
            open.insert(sub);
        return open;
    }
    // Runs what opens the window and finds the window it opened: a new top-level window before a
    // new window of the client area (a command may show the model beside its dialog).
    QWidget* Opening(const std::function<void()>& open)
    {
        const QSet<QWidget*> before = OpenWindows();
        open();
        QCoreApplication::processEvents();
        QWidget* found = nullptr;
        for (QWidget* w : OpenWindows())
            if (!before.contains(w) && (!found || qobject_cast<QMdiSubWindow*>(found)))
                found = w;
        return found;
    }
    // A command of the menus, as a click runs it.
    QWidget* ByCommand(int id)
    {
        return Opening([this, id] { EXPECT_TRUE(road::Click(*frame, id)) << "command " << id; });
    }
    // A result sub-menu's item for the hybrid model's solve, the model selected.
    QWidget* ByResultMenu(int id)
    {
        return Opening([this, id] {
            Select(Model());
            QMenu* popup = frame->ResultPopup(id);
            ASSERT_NE(popup, nullptr);
            popup->popup(frame->mapToGlobal(QPoint(20, 20)));
            QCoreApplication::processEvents();
            ASSERT_FALSE(popup->actions().isEmpty());
            QAction* item = popup->actions()[0];
            popup->hide();
            ASSERT_TRUE(item->isEnabled());
            item->trigger();
        });
    }

    // The row of a plan list that shows the name.
    static int RowNamed(const QTableWidget* list, const std::string& name)
    {
        for (int r = 0; list && r < list->rowCount(); ++r)
            if (list->item(r, 0) && list->item(r, 0)->text().toStdString() == name)
                return r;
        return -1;
    }
    // The plan of that name chosen in the open list (Experiment Plans, or the channel plans),
    // then one of its buttons clicked; what the click opened.
    template <class TList>
    QWidget* InList(const std::string& plan, int button)
    {
        TList* list = TList::GetInstance();
        const int row = list ? RowNamed(list->ListCtrl(), plan) : -1;
        EXPECT_GE(row, 0) << "the list shows " << plan;
        if (row < 0)
            return nullptr;
        list->SelectRows({row});
        return Opening([list, button] { list->Button(button)->click(); });
    }

    static GdbusResult Call(const char* member, const QStringList& args = {})
    {
        return GdbusCall(QStringLiteral("ORVEX.Application"), QStringLiteral("/Application"),
                         QStringLiteral("ORVEX.Automation.") + member, args, 10000);
    }

    // Makes what the window works on go in the given way.
    void Go(Way way, const COpened& opened)
    {
        switch (way) {
        case Way::FileClose:
            EXPECT_TRUE(road::Click(*frame, ID_FILE_CLOSE));
            EXPECT_EQ(frame->GetDocument(), nullptr);
            break;
        case Way::BusClose: {
            const GdbusResult r = Call("CloseProjectFile");
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            EXPECT_EQ(frame->GetDocument(), nullptr);
            break;
        }
        case Way::FileOpen:
            EXPECT_TRUE(road::Click(*frame, ID_FILE_OPEN));
            EXPECT_EQ(frame->GetDocument() ? frame->GetDocument()->GetPathName() : "", other.string());
            break;
        case Way::FileNew: {
            const auto keep = prompts.responder;
            prompts.responder = nullptr;
            road::NewProjectFromSample(*frame,
                                       QString::fromStdString((root / ("new" + std::to_string(++made))).string()),
                                       QStringLiteral("Fresh"));
            prompts.responder = keep;
            dialogs.reset();
            dialogs = std::make_unique<CScriptedDialogs>();
            break;
        }
        case Way::BusReopen: {
            const GdbusResult r = Call("OpenProjectFile", {QString::fromStdString(other.string())});
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            EXPECT_EQ(frame->GetDocument() ? frame->GetDocument()->GetPathName() : "", other.string());
            break;
        }
        case Way::Deleted:
            ASSERT_NE(opened.element, nullptr);
            Select(opened.element);
            EXPECT_TRUE(road::Click(*frame, C::ID_EDIT_CUT));
            break;
        case Way::Removed:
            ASSERT_NE(opened.project, nullptr);
            Select(opened.project);
            EXPECT_TRUE(road::Click(*frame, C::ID_REMOVE_PROJECT_AT));
            EXPECT_LT(Container().GetProjectIndex(opened.project), 0);
            break;
        case Way::Replaced:
            ASSERT_NE(Model(), nullptr);
            EXPECT_NE(Model()->ReplaceHSEAModel(
                          std::make_unique<CHSEAModelData>(Model()->GetASEAModelData(), nullptr, 1, 1, 0, 0)),
                      nullptr);
            frame->GetDocument()->SetModifiedFlag(1);
            break;
        case Way::PlanDeleted:
            // Planning > Experiment Plans brings the list forward for managing; Delete, OK.
            EXPECT_TRUE(road::Click(*frame, CPlanningCommands::ID_PLAN_LIST));
            InList<CDlgExpPlanList>(opened.plan, 3031);
            EXPECT_LT(Container().GetSensorMapList()->IndexOf(opened.plan), 0);
            break;
        case Way::PlansImported:
            // The sample's own plan workbook: the same plans and unit groups, read anew.
            chosen = (root / sample::kPlanWorkbook).string();
            EXPECT_TRUE(road::Click(*frame, CPlanningCommands::ID_IMPORT_PLANS));
            chosen.clear();
            EXPECT_GE(Container().GetSensorMapList()->IndexOf(sample::kPlanName), 0);
            break;
        case Way::UnitsRegistered:
            // A unit of the shown group renumbered: that group is replaced. (Groups left as they
            // were stay, and so do the windows built on them.)
            dialogs->Then([](CZuDialog& d) {
                auto& units = dynamic_cast<CDlgRegQMXBlix&>(d);
                units.Grid()->SetTextMatrix(1, 1, "77");
                return units.PressOK();
            });
            EXPECT_TRUE(road::Click(*frame, CPlanningCommands::ID_REGISTER_UNITS));
            EXPECT_EQ(dialogs->Pending(), 0u);
            break;
        case Way::ChannelPlanDeleted: {
            InList<CDlgDAQPPExpPlanList>(opened.plan, CDlgDAQPPExpPlanList::IDC_DELETE);
            auto* uf = dynamic_cast<CExtUFDaqProject*>(opened.project);
            ASSERT_NE(uf, nullptr);
            EXPECT_LT(uf->GetExpPlans().IndexOf(opened.plan), 0);
            break;
        }
        }
    }

    // What the user can still do in the window, done: each list chosen from (a subsystem is
    // chosen in a picker), then each button pressed, the closing ones last.
    static void WorkTheWindow(const QPointer<QWidget>& window)
    {
        const auto usable = [&window] { return window && window->isVisible() && window->isEnabled(); };
        if (!usable())
            return;
        for (const QPointer<QComboBox> combo : window->findChildren<QComboBox*>()) {
            if (!usable() || !combo || !combo->isEnabled() || combo->count() == 0)
                continue;
            int at = combo->findText(QString::fromUtf8(sample::kResponse), Qt::MatchStartsWith);
            at = at < 0 ? 0 : at;
            combo->setCurrentIndex(at);
            emit combo->activated(at);
        }
        QList<QPointer<QAbstractButton>> buttons, closing;
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            const QString text = b->text().remove(QLatin1Char('&'));
            if (text == QLatin1String("Cancel") || text == QLatin1String("Close"))
                closing << b;
            else
                buttons << b;
        }
        for (const QPointer<QAbstractButton>& b : buttons + closing)
            if (usable() && b && b->isVisible() && b->isEnabled())
                b->click();
    }

    void Walk(const CRow& row, Way way);

    QTemporaryDir dir;
    fs::path root, sample, other;
    std::string chosen; // what a file chooser is answered with, when not the other project
    int made = 0;
    std::unique_ptr<CMainFrame> frame;
    ServedOnBus served{QStringLiteral("modeless-window-road")};
    CScriptedPrompts prompts;
    // Dialogs that a window opens modally are cancelled; File > New answers its own and leaves
    // none answering, so this one is made again after it.
    std::unique_ptr<CScriptedDialogs> dialogs = std::make_unique<CScriptedDialogs>();
};

struct CRow
{
    const char* window;
    std::function<COpened(ModelessWindowRoad&)> open;
    std::vector<Way> ways;
};

std::vector<CRow> Rows()
{
    std::vector<CRow> rows;
    // The project window's pickers over the hybrid model's solve, from every result sub-menu of
    // the Calculation menu.
    for (const auto& [id, name] : {std::pair{int(Calc::ID_CALC_VIBRATION_LEVEL), "Vibration Level picker"},
                                   std::pair{int(Calc::ID_CALC_SPL), "Sound Pressure Level picker"},
                                   std::pair{int(Calc::ID_SEARCH_DOMINANT_PATH), "Dominant Paths picker"},
                                   std::pair{int(Calc::ID_CALC_POWER_CONTRIBUTION), "Power Contributions picker"},
                                   std::pair{int(Calc::ID_CALC_SUBSYSTEM_ENERGY), "Subsystem Energy picker"},
                                   std::pair{int(Calc::ID_CALC_ENERGY_RATIO), "Energy Ratio pair picker"}}) {
        const int command = id;
        rows.push_back(
            {name,
             [command](ModelessWindowRoad& r) {
                 COpened opened;
                 opened.element = r.Solved();
                 opened.window = r.ByResultMenu(command);
                 return opened;
             },
             command == Calc::ID_CALC_SPL ? And({Way::Deleted, Way::FileOpen, Way::FileNew}) : And({Way::Deleted})});
    }
    // The Project menu's pickers over the hybrid model.
    for (const auto& [id, name] : {std::pair{int(C::ID_EXTRACT_CLF), "Extract Coupling Loss Factor picker"},
                                   std::pair{int(C::ID_EXTRACT_INTRINSIC_DLF), "Extract Internal Loss Factor picker"},
                                   std::pair{int(C::ID_CAVITY_PAIR_PICKER), "Cavity Pairs picker"}}) {
        const int command = id;
        rows.push_back({name,
                        [command](ModelessWindowRoad& r) {
                            COpened opened;
                            r.Select(r.Model());
                            opened.window = r.ByCommand(command);
                            return opened;
                        },
                        And({Way::Replaced})});
    }
    // The subsystem selections of the calculations, on the analysis project that offers each.
    for (const auto& [id, name] :
         {std::pair{int(Calc::ID_CALC_INPUT_POWER), "Input Energy Calculation subsystem selection"},
          std::pair{int(Calc::ID_CALC_ENERGY_RESULT), "Energy Result subsystem selection"},
          std::pair{int(Calc::ID_SPL_BY_SINGLE_IP), "SPL by Single Input Powers subsystem selection"},
          std::pair{int(Calc::ID_SPL_BY_SINGLE_IP_COMP), "SPL by Single Input Powers (S/A) subsystem selection"}}) {
        const int command = id;
        rows.push_back({name,
                        [command](ModelessWindowRoad& r) {
                            COpened opened;
                            opened.project = r.AnalysisOffering(command);
                            EXPECT_NE(opened.project, nullptr) << "an analysis project offers command " << command;
                            if (opened.project)
                                opened.window = r.ByCommand(command);
                            return opened;
                        },
                        command == Calc::ID_CALC_INPUT_POWER ? And({Way::Removed, Way::FileOpen, Way::FileNew})
                                                             : And({Way::Removed})});
    }
    rows.push_back({"Compare with Another Result",
                    [](ModelessWindowRoad& r) {
                        COpened opened;
                        opened.project = r.Results();
                        opened.element = road::FirstOfType(opened.project, ElementType::Spl);
                        r.Select(opened.element);
                        opened.window = r.ByCommand(Res::ID_COMPARE_WITH_RESULT);
                        return opened;
                    },
                    And({Way::Deleted, Way::Removed})});
    rows.push_back({"Power Contribution Viewer",
                    [](ModelessWindowRoad& r) {
                        COpened opened;
                        opened.project = r.Results();
                        opened.element = road::FirstOfType(opened.project, ElementType::PowerContribution);
                        r.Select(opened.element);
                        opened.window = r.ByCommand(View::ID_VIEW_POWER_CONTRIBUTION);
                        return opened;
                    },
                    And({Way::Deleted, Way::Removed})});
    rows.push_back({"Input Power Data",
                    [](ModelessWindowRoad& r) {
                        COpened opened;
                        r.Select(r.Model());
                        opened.window = r.ByCommand(Res::ID_INPUT_POWER_DATA);
                        return opened;
                    },
                    kProjectGoes});
    rows.push_back({"Target and Sources",
                    [](ModelessWindowRoad& r) {
                        COpened opened;
                        opened.window = r.ByCommand(ID_SRC_TRG_DEFINITION);
                        return opened;
                    },
                    And({Way::FileOpen, Way::FileNew})});
    rows.push_back({"Target and Sources' source picker",
                    [](ModelessWindowRoad& r) {
                        COpened opened;
                        QWidget* definition = r.ByCommand(ID_SRC_TRG_DEFINITION);
                        auto* add = definition ? definition->findChild<QPushButton*>(QStringLiteral("c3001")) : nullptr;
                        if (add)
                            opened.window = r.Opening([add] { add->click(); });
                        return opened;
                    },
                    kProjectGoes});
    rows.push_back({"Measurement by Subsystem",
                    [](ModelessWindowRoad& r) {
                        COpened opened;
                        opened.project = r.Daq();
                        r.Select(opened.project);
                        opened.window = r.ByCommand(CDaqProjectCommands::ID_MEASURE_BY_SUBSYSTEM);
                        return opened;
                    },
                    And({Way::Removed})});
    rows.push_back({"Measured Data Management",
                    [](ModelessWindowRoad& r) {
                        COpened opened;
                        opened.project = r.Daq();
                        // The experiment selected; it goes with its project (its own deletion is
                        // walked by the window lifetime test).
                        r.Select(r.Experiment());
                        opened.window = r.ByCommand(ID_DAQ_DATA_MANAGEMENT);
                        return opened;
                    },
                    And({Way::Removed})});
    rows.push_back({"Experiment Data Comparison",
                    [](ModelessWindowRoad& r) {
                        COpened opened;
                        opened.project = r.Daq();
                        // The experiment selected; it goes with its project (its own deletion is
                        // walked by the window lifetime test).
                        r.Select(r.Experiment());
                        opened.window = r.ByCommand(CExpDataComparison::ID_COMPARE_EXP_DATA);
                        return opened;
                    },
                    And({Way::Removed})});
    rows.push_back({"Sensors window",
                    [](ModelessWindowRoad& r) {
                        COpened opened;
                        opened.window = r.ByCommand(ID_SENSOR_VIEW);
                        return opened;
                    },
                    And({Way::FileOpen})});
    rows.push_back({"Experiment Plans",
                    [](ModelessWindowRoad& r) {
                        COpened opened;
                        opened.window = r.ByCommand(CommandId::ID_PLAN_LIST);
                        return opened;
                    },
                    kProjectGoes});
    // The plan editor on the sample's plan, from Experiment Plans' Edit.
    rows.push_back({"Experiment Plan editor",
                    [](ModelessWindowRoad& r) {
                        COpened opened;
                        opened.plan = sample::kPlanName;
                        r.ByCommand(CPlanningCommands::ID_PLAN_LIST);
                        opened.window = r.InList<CDlgExpPlanList>(opened.plan, 2002);
                        return opened;
                    },
                    And({Way::PlanDeleted, Way::PlansImported})});
    // The same plan looked at to be put to use, from Choose Experiment Plan's View.
    rows.push_back({"Experiment Plan viewer",
                    [](ModelessWindowRoad& r) {
                        COpened opened;
                        opened.plan = sample::kPlanName;
                        r.Select(r.Daq());
                        r.ByCommand(CPlanningCommands::ID_CHOOSE_PLAN);
                        opened.window = r.InList<CDlgExpPlanList>(opened.plan, 2005);
                        return opened;
                    },
                    {Way::FileClose, Way::PlanDeleted, Way::PlansImported}});
    // The cable map over the sample's unit group, from Experiment Plans' Cable Map.
    rows.push_back({"Cable Map",
                    [](ModelessWindowRoad& r) {
                        COpened opened;
                        r.ByCommand(CPlanningCommands::ID_PLAN_LIST);
                        CDlgExpPlanList* list = CDlgExpPlanList::GetInstance();
                        EXPECT_NE(list, nullptr);
                        if (!list)
                            return opened;
                        r.dialogs->Then([](CZuDialog& d) {
                            auto& groups = dynamic_cast<CDlgRegSlotGroup&>(d);
                            groups.SetTicked(0, true);
                            return groups.PressOK();
                        });
                        opened.window = r.Opening([list] { list->Button(2009)->click(); });
                        return opened;
                    },
                    And({Way::UnitsRegistered, Way::PlansImported})});
    // The channel-plan editor on a plan of a project made for universal files, opened from the
    // plan list of the planning wizard's plan step.
    rows.push_back({"Channel Plan editor",
                    [](ModelessWindowRoad& r) {
                        COpened opened;
                        auto* uf = dynamic_cast<CExtUFDaqProject*>(
                            r.Container().AddExtDaqProject(std::make_unique<CExtUFDaqProject>()));
                        EXPECT_NE(uf, nullptr);
                        if (!uf)
                            return opened;
                        opened.project = uf;
                        opened.plan = "Sweep";
                        uf->GetExpPlans().AddPlan(std::max(8, uf->GetPlanMaxChannel()), opened.plan);
                        r.frame->GetDocument()->AddProjectsToViews();
                        r.frame->GetDocument()->SetModifiedFlag(0);
                        r.Select(uf);
                        r.ByCommand(ID_PLANNING_WIZARD);
                        CDlgWizDAQPPMenu* wizard = CDlgWizDAQPPMenu::GetInstance();
                        EXPECT_NE(wizard, nullptr);
                        if (!wizard)
                            return opened;
                        r.dialogs->Then([](CZuDialog& d) {
                            dynamic_cast<CDlgWizExpPlan&>(d).OnStep(2003);
                            return IDOK;
                        });
                        wizard->OnStep(2004);
                        opened.window = r.InList<CDlgDAQPPExpPlanList>(opened.plan, CDlgDAQPPExpPlanList::IDC_EDIT);
                        return opened;
                    },
                    {Way::FileClose, Way::ChannelPlanDeleted, Way::Removed}});
    rows.push_back({"planning wizard",
                    [](ModelessWindowRoad& r) {
                        COpened opened;
                        opened.project = r.Container().AddExtDaqProject(std::make_unique<CExtUFDaqProject>());
                        r.frame->GetDocument()->AddProjectsToViews();
                        r.frame->GetDocument()->SetModifiedFlag(0);
                        r.Select(opened.project);
                        opened.window = r.ByCommand(ID_PLANNING_WIZARD);
                        return opened;
                    },
                    And({Way::Removed})});
    return rows;
}

void ModelessWindowRoad::Walk(const CRow& row, Way way)
{
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    COpened opened = row.open(*this);
    ASSERT_FALSE(opened.window.isNull()) << "the command opened its window";
    ASSERT_TRUE(opened.window->isVisible());
    // The window's own frame in the client area, or the window itself.
    QPointer<QWidget> inner = opened.window;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(opened.window.data()))
        inner = sub->widget();
    ASSERT_NO_FATAL_FAILURE(Go(way, opened));
    // What the project open by now holds, before the window is worked.
    CTALVODoc* const doc = frame->GetDocument();
    const std::string trees = doc ? DescribeTrees(*frame->TreeWindow(), true) : std::string();
    const bool modified = doc && doc->IsModified();

    // At once, before the program turns its event loop, and again afterwards.
    WorkTheWindow(inner);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WorkTheWindow(inner);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(opened.window.isNull()) << "the window closed with what it works on";
    EXPECT_EQ(frame->GetDocument(), doc);
    if (doc) {
        EXPECT_EQ(DescribeTrees(*frame->TreeWindow(), true), trees) << "nothing was written into the project";
        EXPECT_EQ(doc->IsModified(), modified);
    }
    EXPECT_TRUE(frame->isVisible());
}
} // namespace

TEST_F(ModelessWindowRoad, EveryModelessWindowClosesWithWhatItWorksOnAndItsButtonsReachNothing)
{
    for (const CRow& row : Rows())
        for (Way way : row.ways) {
            SCOPED_TRACE(std::string(row.window) + ", " + Name(way));
            Walk(row, way);
        }
}

// The work a user does after a picker was left open is kept: the project closed under the picker and
// opened again over the bus, or the picker's result deleted, and then a change made; pressing the
// leftover picker's Add (or choosing in it) changes nothing, and the change is saved over the bus
// and read back from the file.
TEST_F(ModelessWindowRoad, TheWorkDoneAfterAPickerWasLeftOpenIsKept)
{
    for (const int command : {int(Calc::ID_CALC_SPL), int(Calc::ID_CALC_ENERGY_RATIO)})
        for (const bool reopened : {true, false}) {
            SCOPED_TRACE(std::string(command == Calc::ID_CALC_SPL ? "single picker" : "pair picker") +
                         (reopened ? ", the project reopened over the bus" : ", its result deleted"));
            ASSERT_NO_FATAL_FAILURE(OpenSample());
            const QPointer<QWidget> picker = ByResultMenu(command);
            ASSERT_FALSE(picker.isNull());
            if (reopened) {
                ASSERT_EQ(Call("CloseProjectFile").exitCode, 0);
                const GdbusResult r = Call("OpenProjectFile", {QString::fromStdString(other.string())});
                ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            }
            // The change: the hybrid model's solve deleted, as a user deletes a result.
            ASSERT_NE(frame->GetDocument(), nullptr);
            const std::string solvedName = Solved() ? Solved()->GetName() : "";
            ASSERT_FALSE(solvedName.empty());
            Select(Solved());
            ASSERT_TRUE(road::Click(*frame, C::ID_EDIT_CUT));
            ASSERT_EQ(Solved(), nullptr);
            EXPECT_TRUE(frame->GetDocument()->IsModified());
            const std::string trees = DescribeTrees(*frame->TreeWindow(), true);

            WorkTheWindow(picker);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(picker.isNull());
            ASSERT_NE(frame->GetDocument(), nullptr);
            EXPECT_EQ(DescribeTrees(*frame->TreeWindow(), true), trees);
            EXPECT_TRUE(frame->GetDocument()->IsModified());

            // Saved over the bus and read back: the deletion is in the file.
            const fs::path saved =
                root / (std::string("saved-") + std::to_string(command) + (reopened ? "r" : "d") + ".orv");
            const GdbusResult file = Call("ProjectFile");
            const QString document =
                QRegularExpression(QStringLiteral("objectpath '([^']*)'")).match(file.out).captured(1);
            ASSERT_FALSE(document.isEmpty()) << file.out.toStdString();
            const GdbusResult r =
                GdbusCall(QStringLiteral("ORVEX.Application"), document, QStringLiteral("ORVEX.Automation.SaveAs"),
                          {QString::fromStdString(saved.string())}, 10000);
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            std::string error;
            ASSERT_TRUE(road::Click(*frame, ID_FILE_CLOSE));
            ASSERT_TRUE(frame->OpenDocumentFile(saved.string(), &error)) << error;
            EXPECT_EQ(Solved(), nullptr) << "the deleted solve stays deleted";
        }
}

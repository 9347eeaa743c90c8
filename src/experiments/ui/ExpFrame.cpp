/*
 * Builds the measurement window around one CExpDoc: a tree view on the left, and a diagram view
 * above a data view on the right, under a wrapping command bar, with a display-mode toolbar on the
 * right edge. Commands come from two tables. The tree view's table fills the command bar and the
 * hidden System menu, and the frame's own table holds the display modes. OnCommand routes each id
 * to whichever table has it, and UpdateCommandUI refreshes every action after tree-view state
 * changes, document updates and unit state changes. A static registry of open frames lets
 * Measuring find a window with a running measurement and lets CloseAll close them all. Closing
 * always ends the run, asks about unsaved work, and only then closes the document.
 */
#include "experiments/ui/ExpFrame.h"

#include "acquisition/BaseDAQInterface.h"
#include "experiments/ExpData.h"
#include "experiments/ExpDataSet.h"
#include "experiments/ExpProject.h"
#include "experiments/Excitation.h"
#include "experiments/RPMSignalData.h"
#include "experiments/ui/ExpDataView.h"
#include "experiments/ui/ExpDiagView.h"
#include "experiments/ui/ExpDoc.h"
#include "experiments/ui/ExpTreeView.h"
#include "platform/base/Format.h"
#include "platform/ui/ZuControlBar.h"
#include "platform/elements/MElement.h"
#include "platform/elements/ShownElementName.h"
#include "platform/win/CommandGuard.h"
#include "platform/win/Messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace {
// The registry of open frames. A QPointer entry turns null once its frame is deleted, so
// OpenFrames skips it and the destructor prunes it.
std::vector<QPointer<CExpFrame>>& Frames()
{
    static std::vector<QPointer<CExpFrame>> frames;
    return frames;
}

// The entries of a table that a place shows, in their order: the toolbar (by toolBarPos) or a
// menu (by menuPos).
template <class Table>
std::vector<const typename Table::Entry*> Placed(const Table& table, const std::string& menu = {})
{
    std::vector<const typename Table::Entry*> out;
    for (const auto& [id, entry] : table.Entries())
        if (menu.empty() ? entry.toolBarPos >= 0 : entry.menu == menu)
            out.push_back(&entry);
    // The key depends on the place: toolBarPos for the toolbar (menu empty), menuPos for a named
    // menu. Entries of other places were already filtered out above.
    std::sort(out.begin(), out.end(), [&menu](const auto* a, const auto* b) {
        return menu.empty() ? a->toolBarPos < b->toolBarPos : a->menuPos < b->menuPos;
    });
    return out;
}
} // namespace

CExpFrame::CExpFrame(CExpDoc* doc, const std::string& programFolder, QWidget* parent) : QMainWindow(parent), m_doc(doc)
{
    setObjectName("ExpFrame");
    setAttribute(Qt::WA_DeleteOnClose);
    // The document becomes a child of the window, so it is deleted with it. It was made before the
    // views, which matters for the destructor's order.
    m_doc->setParent(this);
    m_doc->SetFrame(this);
    ShowTitle();
    connect(m_doc, &CExpDoc::TitleChanged, this, &CExpFrame::ShowTitle);
    // Hosted in an MDI area, the sub-window is closed; a top-level frame closes itself.
    connect(m_doc, &CExpDoc::CloseRequested, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });

    resize(960, 640);
    m_outer = new QSplitter(Qt::Horizontal, this);
    m_outer->setObjectName("OuterSplitter");
    m_treeView = new CExpTreeView(m_doc, m_outer);
    m_inner = new QSplitter(Qt::Vertical, m_outer);
    m_inner->setObjectName("InnerSplitter");
    m_diagView = new CExpDiagView(m_doc, m_inner);
    m_dataView = new CExpDataView(m_doc, m_inner);
    m_outer->addWidget(m_treeView);
    m_outer->addWidget(m_inner);
    // Extra width on resize goes 1:3 to tree and views; the initial split is 275 to 825 pixels.
    m_outer->setStretchFactor(0, 1);
    m_outer->setStretchFactor(1, 3);
    m_outer->setSizes({275, 825});
    m_inner->setSizes({320, 320});

    // The commands and the RPM list sit in one bar above the panes that wraps onto more rows in a
    // narrow window, so that no command hides behind a toolbar's extension button.
    m_mainBar = new CZuControlBar;
    m_mainBar->setObjectName("ToolBar104");
    int group = -1;
    for (const auto* entry : Placed(CExpTreeView::Commands())) {
        // Positions are grouped by hundreds. Positions 0 and 1 form group 0 and 100 starts group
        // 1, so one separator goes between them and none goes before the first entry.
        if (group >= 0 && entry->toolBarPos / 100 != group)
            m_mainBar->AddSeparator();
        group = entry->toolBarPos / 100;
        AddAction(m_mainBar, entry->id, entry->text);
    }
    m_mainBar->AddSeparator();
    // The RPM list keeps its label beside it when the bar wraps.
    auto* rpmBar = new QWidget;
    rpmBar->setObjectName("DialogBar4058");
    auto* rpmRow = new QHBoxLayout(rpmBar);
    rpmRow->setContentsMargins(0, 0, 0, 0);
    rpmRow->addWidget(new QLabel("RPM:", rpmBar));
    m_rpmCombo = new QComboBox(rpmBar);
    m_rpmCombo->setObjectName("RpmCombo");
    m_rpmCombo->setMinimumWidth(120);
    m_rpmCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    rpmRow->addWidget(m_rpmCombo);
    m_mainBar->AddWidget(rpmBar);
    // activated is emitted only for the user's choice, not for the setCurrentIndex in
    // FillRpmCombo.
    connect(m_rpmCombo, QOverload<int>::of(&QComboBox::activated), this, &CExpFrame::OnRpmSelected);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_mainBar);
    column->addWidget(m_outer, 1);
    setCentralWidget(central);

    m_modeBar = new QToolBar("Display", this);
    m_modeBar->setObjectName("ToolBar105");
    addToolBar(Qt::RightToolBarArea, m_modeBar);
    group = -1;
    for (const auto* entry : Placed(Commands())) {
        if (group >= 0 && entry->toolBarPos / 100 != group)
            m_modeBar->addSeparator();
        group = entry->toolBarPos / 100;
        // A mode button can be checked, and UpdateCommandUI sets its check from the table.
        AddAction(m_modeBar, entry->id, entry->text)->setCheckable(static_cast<bool>(entry->checked));
    }

    AddDeveloperMenu(programFolder);
    connect(m_treeView, &CExpTreeView::CommandStateChanged, this, &CExpFrame::UpdateCommandUI);
    connect(m_doc, &CExpDoc::Update, this, [this] { UpdateCommandUI(); });
    // A run that starts, ends or loses its unit, in this window or another, and a unit that comes
    // or goes change what the buttons that measure may do: they follow at once, on this thread.
    m_unitsListener = CBaseDAQInterface::AddStateListener([this] {
        // The listener may fire often and from another thread. The flag lets only the first call
        // queue a refresh until that refresh runs on the frame's thread. The flag is cleared
        // before refreshing, so a change during the refresh queues another.
        if (!m_unitsRefreshQueued.exchange(true))
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_unitsRefreshQueued = false;
                    UpdateCommandUI();
                },
                Qt::QueuedConnection);
    });
    // Registered only once fully built, so OpenFrames never yields a half-made frame.
    Frames().push_back(this);
    // Sets the first enabled and checked states of every action.
    UpdateCommandUI();
}

CExpFrame::~CExpFrame()
{
    // No new refresh is queued after this. One already queued has this frame as its context
    // object.
    CBaseDAQInterface::RemoveStateListener(m_unitsListener);
    auto& frames = Frames();
    // QObject clears its guards only in its own destructor, so this frame's entry still compares
    // equal here. The second pass drops entries of frames already gone.
    frames.erase(std::remove(frames.begin(), frames.end(), QPointer<CExpFrame>(this)), frames.end());
    frames.erase(std::remove(frames.begin(), frames.end(), QPointer<CExpFrame>()), frames.end());
    // The document outlives this destructor body briefly and must not reach the window any more.
    m_doc->SetFrame(nullptr);
    // The views look at the document as they go, so they go first: the document is a child of
    // this window made before them, and children go in the order they were made.
    delete m_outer;
    // Nulled so code run during the rest of the teardown, such as FillRpmCombo's check of
    // m_dataView, sees the views as gone.
    m_outer = m_inner = nullptr;
    m_treeView = nullptr;
    m_diagView = nullptr;
    m_dataView = nullptr;
}

std::vector<CExpFrame*> CExpFrame::OpenFrames()
{
    std::vector<CExpFrame*> out;
    for (const auto& f : Frames())
        if (f)
            out.push_back(f.data());
    return out;
}

CExpFrame* CExpFrame::Measuring(const IDaqProjectAccess* daqProject)
{
    // Returns the first open frame whose run is active. With no DAQ project given, any active run
    // matches; otherwise only one whose project belongs to that DAQ project.
    for (CExpFrame* frame : OpenFrames()) {
        const CExpDoc* doc = frame->GetDocument();
        const CExpProject* project = doc->GetProject();
        if (doc->IsRunActive() && (!daqProject || (project && project->GetDAQProject() == daqProject)))
            return frame;
    }
    return nullptr;
}

CExpFrame* CExpFrame::Open(QMdiArea* area, const std::string& programFolder)
{
    // Every window gets a document of its own, which the frame adopts as a child.
    auto* frame = new CExpFrame(new CExpDoc, programFolder);
    if (area) {
        QMdiSubWindow* sub = area->addSubWindow(frame);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        const QSize client = area->viewport()->size();
        // The sub-window takes 60% of the area's width and 80% of its height. A 1000 by 700
        // viewport gives 600 by 560.
        sub->resize(client.width() * 60 / 100, client.height() * 80 / 100);
        // Where the developer menu exists, its actions are also offered in the sub-window's system
        // menu.
        if (frame->m_developerMenu) {
            sub->systemMenu()->addSeparator();
            for (QAction* a : frame->m_developerMenu->actions())
                sub->systemMenu()->addAction(a);
        }
        sub->show();
    } else {
        frame->show();
    }
    return frame;
}

QAction* CExpFrame::AddAction(QToolBar* bar, int id, const char* text)
{
    QAction* action = MakeAction(id, text);
    bar->addAction(action);
    return action;
}

QAction* CExpFrame::AddAction(CZuControlBar* bar, int id, const char* text)
{
    QAction* action = MakeAction(id, text);
    bar->AddAction(action);
    return action;
}

QAction* CExpFrame::MakeAction(int id, const char* text)
{
    auto* action = new QAction(QString::fromUtf8(text), this);
    action->setData(id);
    action->setObjectName(QString("Command%1").arg(id));
    // Every action, from either table, reaches the same OnCommand by its id. m_actions maps the id
    // to the action for UpdateCommandUI.
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions[id] = action;
    return action;
}

QAction* CExpFrame::Action(int id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CExpFrame::AddDeveloperMenu(const std::string& programFolder)
{
    // Without a given folder, the application's own directory is searched.
    const std::string folder =
        programFolder.empty() ? QCoreApplication::applicationDirPath().toStdString() : programFolder;
    std::error_code ec;
    // The menu appears only when the flag file exists there. An error while checking counts as
    // absent.
    if (!std::filesystem::exists(std::filesystem::path(folder) / kHiddenMenuFlag, ec))
        return;
    m_developerMenu = menuBar()->addMenu("&System");
    m_developerMenu->setObjectName("DeveloperMenu");
    m_developerMenu->addSeparator();
    for (const auto* entry : Placed(CExpTreeView::Commands(), "System")) {
        QAction* action = m_developerMenu->addAction(QString::fromUtf8(entry->text));
        const int id = entry->id;
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_actions[id] = action;
    }
    m_actions[CExpTreeView::ID_REAL_TIME_MONITOR]->setEnabled(false);
}

void CExpFrame::FillRpmCombo(const std::vector<double>& rpms)
{
    // Each item keeps its index, not its RPM, as data. A non-empty list selects its first value
    // and passes it to the data view; an empty one leaves the combo empty and the view's RPM as it
    // was.
    m_rpms = rpms;
    m_rpmCombo->clear();
    for (size_t i = 0; i < rpms.size(); ++i)
        m_rpmCombo->addItem(QString::fromStdString(Format("%g RPM", rpms[i])), static_cast<int>(i));
    if (!rpms.empty() && m_dataView) {
        m_rpmCombo->setCurrentIndex(0);
        m_dataView->SetRpm(rpms.front());
    }
}

void CExpFrame::OnRpmSelected(int index)
{
    // Guards against -1, which an empty combo reports.
    if (index < 0 || index >= m_rpmCombo->count())
        return;
    const int data = m_rpmCombo->itemData(index).toInt();
    if (m_dataView)
        m_dataView->OnMessage(WM_ZU_SET_RPM_INDEX, static_cast<uintptr_t>(data), 0);
    // The views redraw for the element currently selected in the tree.
    m_doc->UpdateAllViews(nullptr, CExpDoc::kHintNone, m_treeView->GetCurrentElement());
}

int CExpFrame::SelectedChannelKind() const
{
    // Returns 1 when the selection is channel data whose data set belongs to an excitation, and 2
    // when it belongs to RPM signal data. Anything else, including no selection or another element
    // type, gives 0.
    auto* data = ElementCast<CExpData>(m_treeView->GetCurrentElement());
    CExpDataSet* set = data ? data->GetDataSet() : nullptr;
    CMElement* owner = set ? set->GetParent() : nullptr;
    if (ElementCast<CExcitation>(owner))
        return 1;
    if (ElementCast<CRPMSignalData>(owner))
        return 2;
    return 0;
}

const CExpFrame::CommandTable& CExpFrame::Commands()
{
    // Built once, on the first call.
    static const CommandTable table = [] {
        CommandTable t;
        // Each mode button sets one of the three display modes to its value; the channel modes
        // need a channel of an excitation selected, the signal modes one of the RPM signal data.
        auto mode = [&t](int id, const char* text, int toolBarPos, int CExpFrame::*member, int value, int channelKind) {
            CommandTable::Entry e;
            e.id = id;
            e.text = text;
            e.toolBarPos = toolBarPos;
            if (channelKind != 0)
                e.enabled = [channelKind](const CExpFrame& f) { return f.SelectedChannelKind() == channelKind; };
            e.checked = [member, value](const CExpFrame& f) { return f.*member == value; };
            // Running a mode redraws every view and refreshes the buttons, since checks and the
            // RPM list depend on the mode.
            e.run = [member, value](CExpFrame& f, const CExpFrame&) {
                f.*member = value;
                f.m_doc->UpdateAllViews(nullptr, CExpDoc::kHintNone, nullptr);
                f.UpdateCommandUI();
                return true;
            };
            t.Add(std::move(e));
        };
        mode(ID_CHANNEL_TIME, "Time Domain", 0, &CExpFrame::m_channelMode, 1, 1);
        mode(ID_CHANNEL_FREQ, "Frequency Domain", 1, &CExpFrame::m_channelMode, 2, 1);
        mode(ID_SIGNAL_PULSE, "Pulse", 100, &CExpFrame::m_signalMode, 3, 2);
        mode(ID_SIGNAL_RPM, "RPM of Intervals", 101, &CExpFrame::m_signalMode, 4, 2);
        mode(ID_SIGNAL_ALL_RPM, "RPM of All Intervals", 102, &CExpFrame::m_signalMode, 5, 2);
        mode(ID_DIAG_VOLTAGE, "Max Voltage", 200, &CExpFrame::m_diagMode, 1, 0);
        mode(ID_DIAG_VALUE, "Max Value", 201, &CExpFrame::m_diagMode, 2, 0);
        mode(ID_DIAG_INTEGRAL, "Integral", 202, &CExpFrame::m_diagMode, 3, 0);
        return t;
    }();
    return table;
}

bool CExpFrame::IsCommandEnabled(int id) const
{
    // The frame's own modes answer from its table; every other id is asked of the tree view.
    return Commands().Has(id) ? Commands().IsEnabled(id, *this) : m_treeView->IsCommandEnabled(id);
}

bool CExpFrame::IsCommandChecked(int id) const
{
    return Commands().IsChecked(id, *this);
}

bool CExpFrame::OnCommand(int id)
{
    return RunCommandGuarded([this, id] {
        if (Commands().Has(id))
            return Commands().Run(id, *this, *this);
        // Tree-view commands may change the selection or the document, so the buttons follow
        // afterwards. The frame's own entries refresh themselves.
        const bool done = m_treeView->OnCommand(id);
        UpdateCommandUI();
        return done;
    });
}

void CExpFrame::UpdateCommandUI()
{
    for (auto& [id, action] : m_actions) {
        action->setEnabled(IsCommandEnabled(id));
        if (action->isCheckable())
            action->setChecked(IsCommandChecked(id));
    }
    // The RPM list is usable only for an excitation channel shown in the frequency domain (channel
    // mode 2).
    m_rpmCombo->setEnabled(SelectedChannelKind() == 1 && m_channelMode == 2);
}

// Shared by closeEvent and CloseAll; false keeps the window open.
bool CExpFrame::QueryClose()
{
    // A run does not outlive its window: it ends before the close question is asked.
    m_doc->EndRun();
    // What the window holds that is stored nowhere else is not lost without a question.
    return m_doc->SaveModified();
}

bool CExpFrame::CloseAll()
{
    // Works on a snapshot, so deleting frames does not disturb the loop. The first frame that
    // refuses stops it: frames before it are already gone, and it and later ones stay open.
    for (CExpFrame* frame : OpenFrames()) {
        if (!frame->QueryClose())
            return false;
        // No question about measuring on while everything closes.
        frame->m_doc->OnCloseDocument(false);
        // Gone at once, without the close box's questions, which were asked.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget()))
            delete sub;
        else
            delete frame;
    }
    return true;
}

void CExpFrame::ShowTitle()
{
    setWindowTitle(QString::fromStdString(ShownElementName(m_doc->GetTitle())));
}

void CExpFrame::changeEvent(QEvent* event)
{
    // The title is built again when the language changes.
    if (event->type() == QEvent::LanguageChange)
        ShowTitle();
    QMainWindow::changeEvent(event);
}

void CExpFrame::closeEvent(QCloseEvent* event)
{
    if (!QueryClose()) {
        event->ignore();
        return;
    }
    // Reached only after the questions were answered; a measurement window may still ask whether
    // to measure on.
    m_doc->OnCloseDocument();
    QMainWindow::closeEvent(event);
}

// The sampling progress window, the unit connection dialog, the unit status grid and the
// connection check, over simulated systems described in the settings.
#include <gtest/gtest.h>

#include "acquisition/DAQ.h"
#include "acquisition/DAQExeManager.h"
#include "acquisition/MultiQMXInterface.h"
#include "acquisition/ui/DlgBlixStatus.h"
#include "platform/ui/ColorStaticST.h"
#include "acquisition/ui/DlgConnectWaiting.h"
#include "acquisition/ui/DlgQMXConnection.h"
#include "acquisition/ui/EnsureQMXConnection.h"
#include "acquisition/ui/FormProgress.h"
#include "acquisition/ui/FormProgressFeedback.h"
#include "common/ProjectLookups.h"
#include "platform/base/MsClock.h"
#include "platform/qmx/QmxSimLayout.h"
#include "platform/qmx/QmxSimSystem.h"
#include "platform/win/Messages.h"
#include "platform/win/PromptService.h"
#include "platform/win/QueuedMessageTarget.h"
#include "platform/win/StringIds.h"
#include "platform/win/ZuRegOptions.h"
#include "GrabWindow.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Two simulated systems at their own addresses, one that does not answer; the interface holder
// starts empty and is emptied again.
class AcquisitionWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CDAQ::Destroy();
        WriteProfileString(CQmxSimLayout::kSettingsSection, "10.0.0.1", "boards=4+4; serial=1; address=10.0.0.1");
        WriteProfileString(CQmxSimLayout::kSettingsSection, "10.0.0.2", "boards=2+2; serial=101; address=10.0.0.2");
        WriteProfileString(CQmxSimLayout::kSettingsSection, "10.0.0.9", "none");
        WriteProfileString("QMX", "IP", "10.0.0.1");
        // Grab writes into this folder, so a folder that could not be made stops the test here,
        // before any window is built.
        ASSERT_TRUE(m_pictures.isValid());
    }
    // The interface holder is shared through CDAQ, so it is destroyed again here to keep units
    // connected by one test from reaching the next.
    void TearDown() override { CDAQ::Destroy(); }

    // Grabs a window into the test's folder and checks that its visible controls have a size.
    void Grab(QWidget& w, const char* name) { GrabWindow(w, m_pictures, name); }

    // Starts at 1000 ms; the tests move it with Advance, and the progress window's settling and
    // its sampling-time text follow those steps below.
    CManualMsClock m_ms{1000};
    QTemporaryDir m_pictures;
};

// Connects the systems at these addresses through the interface holder.
CMultiQMXInterface& Connect(std::initializer_list<const char*> addresses)
{
    // AddUnit takes no address, so the profile's QMX IP is rewritten before each call to pick the
    // system it connects; each add is expected to return 1.
    CMultiQMXInterface& units = *CDAQ::GetMultiInterface();
    for (const char* a : addresses) {
        WriteProfileString("QMX", "IP", a);
        // Streaming the address into the expectation names the system whose add failed.
        EXPECT_EQ(units.AddUnit(), 1) << a;
    }
    return units;
}

TEST_F(AcquisitionWindows, ProgressWindowFollowsTheUnitsAndTheRun)
{
    CMultiQMXInterface& units = Connect({"10.0.0.1", "10.0.0.2"});
    CRecordingMessageTarget owner;
    CFormProgress* form = CFormProgress::CreateInstance(nullptr, &owner, &units);
    ASSERT_NE(form, nullptr);
    // A second CreateInstance while a window exists returns null, and GetInstance hands back the
    // one already made.
    EXPECT_EQ(CFormProgress::CreateInstance(nullptr, &owner, &units), nullptr) << "at most one";
    EXPECT_EQ(CFormProgress::GetInstance(), form);
    form->Create();
    // Before any run the status waits, the time reads 0.0 sec and Stop is disabled.
    EXPECT_EQ(form->StatusText(), "<< Wait ... >>");
    EXPECT_EQ(form->TimeText(), "Sampling Time: 0.0 sec");
    EXPECT_FALSE(form->StopButton()->isEnabled());

    // Not settled: Start is disabled and the window keeps looking.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->StartButton()->isEnabled(); }, 2000));
    // Timer 2 keeps running while the units have not settled; the checks below show it stopping
    // once Start is offered.
    EXPECT_TRUE(form->IsTimerActive(2));
    EXPECT_EQ(form->StatusText(), "<< Wait ... >>");
    // Thirty seconds on the manual clock let the units settle, which turns the status to Start and
    // stops timer 2.
    m_ms.Advance(30000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->StatusText() == "<< Start >>"; }, 2000));
    EXPECT_TRUE(form->StartButton()->isEnabled());
    EXPECT_FALSE(form->IsTimerActive(2));

    // One click on Start sends exactly one WM_ZU_SAMPLING_START to the owner and enables Stop.
    QTest::mouseClick(form->StartButton(), Qt::LeftButton);
    EXPECT_EQ(owner.MessageNumbers(), (std::vector<uint32_t>{WM_ZU_SAMPLING_START}));
    EXPECT_EQ(form->StatusText(), "<< Sampling ... >>");
    EXPECT_TRUE(form->StopButton()->isEnabled());
    // 12340 ms is shown with one decimal: 12.34 s reads "12.3 sec".
    m_ms.Advance(12340);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->TimeText() == "Sampling Time: 12.3 sec"; }, 2000));
    Grab(*form, "FormProgress");

    // The run's transfer reaches the window through the run's feedback, as the run manager tells it.
    CFormProgressFeedback run;
    // A range of 800 at position 400 leaves the sampling status as it is and timer 1 running; only
    // the transfer texts below change the status.
    run.Begin(CDAQExeManager::kSamplingText, 800);
    run.SetPos(400);
    EXPECT_EQ(form->StatusText(), "<< Sampling ... >>");
    EXPECT_TRUE(form->IsTimerActive(1));
    // The transfer text replaces the sampling status and stops timer 1; the transfer-done text
    // then shows a status of its own.
    run.SetText(CDAQExeManager::kTransferText);
    EXPECT_EQ(form->StatusText(), "<< Data transfer ... >>");
    EXPECT_FALSE(form->IsTimerActive(1));
    run.SetText(CDAQExeManager::kTransferDoneText);
    EXPECT_EQ(form->StatusText(), "<< Data Transfer ... done >>");
    run.End();

    // 0xA307 ends the window.
    QPointer<CFormProgress> alive(form);
    // The instance slot is cleared as soon as the message is handled, while the widget itself is
    // deleted later, so QPointer is polled until it turns null.
    form->Target()->SendMessage(WM_ZU_SAMPLING_DESTROY);
    EXPECT_EQ(CFormProgress::GetInstance(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));

    // Stop, then cancel: the owner hears both and the window goes.
    owner.Clear();
    // Once the first window has gone, CreateInstance makes a new one.
    CFormProgress* second = CFormProgress::CreateInstance(nullptr, &owner, &units);
    ASSERT_NE(second, nullptr);
    second->Create();
    // OnStart is called directly rather than clicked, and the owner's list below still expects its
    // WM_ZU_SAMPLING_START.
    second->OnStart();
    // Stop puts the status back to Wait and disables Start until the units settle again.
    QTest::mouseClick(second->StopButton(), Qt::LeftButton);
    EXPECT_EQ(second->StatusText(), "<< Wait ... >>");
    EXPECT_FALSE(second->StartButton()->isEnabled());
    QPointer<CFormProgress> secondAlive(second);
    // Cancel deletes the window later; the owner hears start, stop and closed, in that order.
    second->PressCancel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return secondAlive.isNull(); }, 2000));
    EXPECT_EQ(owner.MessageNumbers(),
              (std::vector<uint32_t>{WM_ZU_SAMPLING_START, WM_ZU_SAMPLING_STOP, WM_ZU_SAMPLING_CLOSED}));
    EXPECT_EQ(CFormProgress::GetInstance(), nullptr);
    // DestroyInstance returns false when no window exists.
    EXPECT_FALSE(CFormProgress::DestroyInstance());

    // The close button cancels as Escape does: the owner hears it once and the window goes.
    owner.Clear();
    CFormProgress* third = CFormProgress::CreateInstance(nullptr, &owner, &units);
    ASSERT_NE(third, nullptr);
    third->Create();
    QPointer<CFormProgress> thirdAlive(third);
    // close() hides the window and clears the instance at once; with no run started, the owner
    // hears only WM_ZU_SAMPLING_CLOSED.
    third->close();
    EXPECT_FALSE(third->isVisible());
    EXPECT_EQ(CFormProgress::GetInstance(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return thirdAlive.isNull(); }, 2000));
    EXPECT_EQ(owner.MessageNumbers(), (std::vector<uint32_t>{WM_ZU_SAMPLING_CLOSED}));
}

TEST_F(AcquisitionWindows, AUserInterfaceThreadWaitingForTheRunServesTheWorkersSends)
{
    CMultiQMXInterface& units = Connect({"10.0.0.1", "10.0.0.2"});
    // The settling time passes before the start so the run may begin at once.
    m_ms.Advance(30000);
    std::vector<CQmxSimSystem*> sims;
    for (int i = 0; i < 2; ++i) {
        // The cast only succeeds for units backed by CQmxSimSystem; a null here stops the test
        // before SetClock is used.
        sims.push_back(dynamic_cast<CQmxSimSystem*>(units.GetUnit(i)->GetSystemInterface()));
        ASSERT_NE(sims.back(), nullptr);
        sims.back()->SetClock({}); // complete at once: the worker goes straight on to its sends
    }
    ASSERT_TRUE(units.SetDuration(0.0625f));
    // The UI thread is recorded so the handler can check on which thread each transfer message
    // arrives.
    QThread* ui = QThread::currentThread();
    std::vector<uint32_t> sent;
    // Stays true only if every transfer message came on the UI thread; atomic because the handler
    // is run by whichever thread delivers the message.
    std::atomic<bool> onUi{true};
    // Only the transfer begin and done messages are recorded; every message is answered with 0.
    CQueuedMessageTarget window([&](uint32_t msg, uintptr_t, intptr_t) -> intptr_t {
        if (msg == WM_ZU_DAQ_TRANSFER_BEGIN || msg == WM_ZU_DAQ_TRANSFER_DONE) {
            sent.push_back(msg);
            onUi = onUi && QThread::currentThread() == ui;
        }
        return 0;
    });
    // The worker reports start, stop and completion to this window under these message numbers,
    // and transfers under the WM_ZU_DAQ_TRANSFER pair the handler watches.
    units.SetNotifyWindow(&window, WM_ZU_DAQ_STARTED, WM_ZU_DAQ_STOPPED, WM_ZU_DAQ_COMPLETE);
    ASSERT_TRUE(units.Start());
    // Once both systems have reported complete, the worker sends without looking for a stop.
    const auto end = std::chrono::steady_clock::now() + 5s;
    // Polls until each simulated system has been asked for progress at least once, with a 5 s cap
    // so a stalled worker fails the checks below instead of hanging.
    while ((sims[0]->CallCount(QmxCall::GetProgress) == 0 || sims[1]->CallCount(QmxCall::GetProgress) == 0) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    // No event loop runs here: only the wait itself can answer the worker's sends.
    units.StopAllUnits();
    // The window lives on this stack frame, so it is unregistered before the test ends.
    units.SetNotifyWindow(nullptr, 0, 0, 0);
    EXPECT_EQ(sent, (std::vector<uint32_t>{WM_ZU_DAQ_TRANSFER_BEGIN, WM_ZU_DAQ_TRANSFER_DONE}));
    EXPECT_TRUE(onUi);
    // State 1 is what the later test expects once a run has ended; 0 is the state while a run
    // goes.
    EXPECT_EQ(units.GetState(), 1);
    // Events still queued from the run are handled here, before the window goes out of scope.
    QApplication::processEvents();
}

TEST_F(AcquisitionWindows, ConnectionDialogConnectsSwapsAndDisconnectsUnits)
{
    CMultiQMXInterface& units = *CDAQ::GetMultiInterface();
    CScriptedPrompts prompts;
    CScriptedDialogs dialogs;
    // ShownCount keeps counting across tests, so the expectations compare with the count taken
    // here.
    const int waitingBefore = CDlgConnectWaiting::ShownCount();
    // The scripted handler runs inside DoModal while the dialog is open; its return value becomes
    // the modal result.
    dialogs.Then([&](CZuDialog& d) {
        auto& dlg = static_cast<CDlgQMXConnection&>(d);
        EXPECT_EQ(dlg.AddressEdit()->text(), "10.0.0.1") << "prefilled from the profile";
        // Cancelling the question touches nothing.
        prompts.Answer(IDCANCEL);
        dlg.Button(2001)->click();
        EXPECT_EQ(units.GetUnitCount(), 0);
        EXPECT_EQ(CDlgConnectWaiting::ShownCount(), waitingBefore);

        // One OK for each of the two connects below; each successful connect shows the waiting
        // dialog once.
        prompts.Answer(IDOK).Answer(IDOK);
        dlg.Button(2001)->click();
        dlg.AddressEdit()->setText("10.0.0.2");
        dlg.Button(2001)->click();
        EXPECT_EQ(CDlgConnectWaiting::ShownCount(), waitingBefore + 2);
        EXPECT_EQ(units.GetUnitCount(), 2);
        EXPECT_EQ(units.GetMaxChannels(), 24);
        QTableWidget* list = dlg.UnitList();
        EXPECT_EQ(list->rowCount(), 2);
        // Column 0 numbers the rows from 1 and column 1 shows each unit's address.
        EXPECT_EQ(list->item(0, 0)->text(), "1");
        EXPECT_EQ(list->item(0, 1)->text(), "10.0.0.1");
        EXPECT_EQ(list->item(1, 1)->text(), "10.0.0.2");

        // The end rows do not move further; the second moves up.
        list->selectRow(0);
        dlg.Button(3020)->click();
        EXPECT_EQ(list->item(0, 1)->text(), "10.0.0.1");
        list->selectRow(1);
        dlg.Button(3019)->click();
        EXPECT_EQ(list->item(1, 1)->text(), "10.0.0.2");
        dlg.Button(3020)->click();
        EXPECT_EQ(list->item(0, 1)->text(), "10.0.0.2");
        // The swap reorders the units in the holder too, and the selection follows the moved row.
        EXPECT_EQ(units.GetUnit(0)->GetAddress(), "10.0.0.2");
        EXPECT_EQ(dlg.SelectedRow(), 0);
        Grab(dlg, "DlgQMXConnection");

        // A system that does not answer is not added.
        dlg.AddressEdit()->setText("10.0.0.9");
        // The first OK answers the connect question; the second answers the message 6071 that
        // follows when the system does not answer.
        prompts.Answer(IDOK).Answer(IDOK);
        dlg.Button(2001)->click();
        EXPECT_EQ(prompts.Last().stringId, 6071u);
        EXPECT_EQ(list->rowCount(), 2);

        list->selectRow(0);
        dlg.Button(2002)->click();
        EXPECT_EQ(units.GetUnitCount(), 1);
        EXPECT_EQ(list->rowCount(), 1);
        EXPECT_EQ(list->item(0, 1)->text(), "10.0.0.1");
        // Returning IDCANCEL ends DoModal.
        return IDCANCEL;
    });
    CDlgQMXConnection dialog(&units);
    dialog.DoModal();
    // Unexpected counts dialogs and prompts that had no scripted answer; both must stay at zero.
    EXPECT_EQ(dialogs.Unexpected(), 0u);
    EXPECT_EQ(prompts.Unexpected(), 0u);
}

// While the units measure, every button that would change them says why it does not and leaves the
// units, their order and the run as they are; once the run has ended the same buttons work.
TEST_F(AcquisitionWindows, ConnectionDialogChangesNoUnitWhileARunGoes)
{
    CMultiQMXInterface& units = Connect({"10.0.0.1", "10.0.0.2"});
    for (int i = 0; i < 2; ++i)
        if (auto* sim = dynamic_cast<CQmxSimSystem*>(units.GetUnit(i)->GetSystemInterface()))
            sim->SetClock([] { return int64_t{0}; }); // the run's samples never come: it goes on
    m_ms.Advance(30000);
    // A one-second run is started on both units and must still be going, state 0, when the dialog
    // opens.
    ASSERT_TRUE(units.SetDuration(1.0f));
    ASSERT_TRUE(units.Start());
    ASSERT_EQ(units.GetState(), 0) << "a run goes";

    // Each entry names a button, its id and the row selected before the click; move up is tried on
    // row 1 and move down on row 0, where either could move a unit.
    const struct
    {
        const char* what;
        int button;
        int row;
    } buttons[] = {{"Connect", 2001, 0},
                   {"Disconnect", 2002, 0},
                   {"Initialize", 2004, 0},
                   {"move up", 3020, 1},
                   {"move down", 3019, 0}};
    CScriptedPrompts prompts;
    // Every prompt is answered with OK, so a question would pass unnoticed; the count check below
    // catches it.
    prompts.responder = [](const PromptRecord&) { return std::optional<PromptAnswer>(PromptAnswer{IDOK, {}, 0}); };
    CScriptedDialogs dialogs;
    dialogs.Then([&](CZuDialog& d) {
        auto& dlg = static_cast<CDlgQMXConnection&>(d);
        // An address that is already connected, for the Connect button.
        dlg.AddressEdit()->setText("10.0.0.2");
        for (const auto& b : buttons) {
            SCOPED_TRACE(b.what);
            // Counting prompts before each click proves exactly one message per refused button.
            const size_t before = prompts.Count();
            dlg.UnitList()->selectRow(b.row);
            dlg.Button(b.button)->click();
            EXPECT_EQ(prompts.Count(), before + 1) << "one message, no question";
            EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_UNITS_MEASURING));
            // The message must carry the exclamation icon.
            EXPECT_EQ(prompts.Last().style & MB_ICONEXCLAMATION, MB_ICONEXCLAMATION);
            EXPECT_EQ(units.GetUnitCount(), 2);
            EXPECT_EQ(units.GetUnit(0)->GetAddress(), "10.0.0.1");
            EXPECT_EQ(dlg.UnitList()->rowCount(), 2);
            EXPECT_EQ(units.GetState(), 0) << "the run goes on";
        }
        // Stop and StopAllUnits end the run, bringing the state to 1.
        units.Stop();
        units.StopAllUnits();
        EXPECT_EQ(units.GetState(), 1);
        const size_t before = prompts.Count();
        dlg.UnitList()->selectRow(1);
        dlg.Button(3020)->click();
        EXPECT_EQ(units.GetUnit(0)->GetAddress(), "10.0.0.2");
        dlg.Button(2002)->click();
        EXPECT_EQ(units.GetUnitCount(), 1);
        EXPECT_EQ(dlg.UnitList()->rowCount(), 1);
        EXPECT_EQ(prompts.Count(), before) << "nothing to tell";
        return IDCANCEL;
    });
    CDlgQMXConnection dialog(&units);
    dialog.DoModal();
    EXPECT_EQ(dialogs.Unexpected(), 0u);
}

TEST_F(AcquisitionWindows, StatusGridShowsChainsAndFlaggedUnits)
{
    CMultiQMXInterface& units = Connect({"10.0.0.1", "10.0.0.2"});
    CDlgBlixStatus::CModal modal(&units);
    CDlgBlixStatus& dlg = modal.Dialog();
    // EnsureInitialized builds the grid without showing the modal dialog.
    dlg.EnsureInitialized();
    // 10.0.0.1: chains A and B of 4 units each; 10.0.0.2: chains A and B of 2 units each.
    QTableWidget* grid = dlg.Grid();
    // Four rows, two chains per system; nine columns, one label column plus eight channel columns,
    // two for each of the four units of the longest chain.
    ASSERT_EQ(grid->rowCount(), 4);
    ASSERT_EQ(grid->columnCount(), 9);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Slot - Chain");
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "BLIX 1");
    EXPECT_EQ(grid->horizontalHeaderItem(8)->text(), "BLIX 4");
    EXPECT_EQ(grid->item(0, 0)->text(), "Slot 1 - Chain A");
    EXPECT_EQ(grid->item(1, 0)->text(), "Slot 1 - Chain B");
    EXPECT_EQ(grid->item(2, 0)->text(), "Slot 2 - Chain A") << "boards numbered on across systems";
    // A cell shows the unit's serial padded to five digits, a line break, then the channel number
    // within the unit.
    EXPECT_EQ(grid->item(0, 1)->text(), "00001\n#1");
    EXPECT_EQ(grid->item(0, 2)->text(), "00001\n#2");
    EXPECT_EQ(grid->item(0, 3)->text(), "00002\n#1") << "two units of one chain on one row";
    EXPECT_EQ(grid->item(2, 5), nullptr) << "a chain of 4 channels leaves cells empty";
    // Green marks a unit without a flagged status; no unit is flagged yet.
    EXPECT_EQ(grid->item(0, 1)->background().color(), QColor(0, 255, 0));
    EXPECT_EQ(dlg.IsUnitFlagged(), 0);

    // A unit reports its status bit; the refresh re-reads the hardware.
    int board = 0;
    int device = 0;
    auto* sim = dynamic_cast<CQmxSimSystem*>(units.GetUnit(0)->GetSystemInterface());
    ASSERT_NE(sim, nullptr);
    for (int ch : {2, 3}) { // both channels of unit 00002
        ASSERT_TRUE(sim->ChannelAddress(ch, board, device));
        // The status word is written to the device behind each channel's board and device address.
        ASSERT_TRUE(sim->SetDeviceStatus(board, device, 0x10000000));
    }
    // After OnRefresh only the cells of unit 00002 turn yellow, unit 00001 stays green and
    // IsUnitFlagged reports 1.
    dlg.OnRefresh();
    EXPECT_EQ(grid->item(0, 3)->background().color(), QColor(255, 255, 0));
    EXPECT_EQ(grid->item(0, 1)->background().color(), QColor(0, 255, 0));
    EXPECT_EQ(dlg.IsUnitFlagged(), 1);
    // The legend names the two colours in coloured texts of their own.
    auto* normal = dlg.findChild<CColorStaticST*>(QStringLiteral("Legend3174"));
    auto* flagged = dlg.findChild<CColorStaticST*>(QStringLiteral("Legend3145"));
    ASSERT_TRUE(normal && flagged);
    EXPECT_EQ(normal->GetBkColor(), RGB(0, 255, 0));
    EXPECT_EQ(flagged->GetBkColor(), RGB(255, 255, 0));
    Grab(dlg, "DlgBlixStatus");

    // A chain of more than 8 channels widens the grid rather than losing channels.
    CQmxBlixChMgr& merged = units.GetChannelManager();
    // Adding a copy of the first channel makes a chain of nine channels; Show(false) rebuilds the
    // grid, which gains a tenth column headed BLIX 5 showing unit 00001 channel 1 again.
    const CQmxBlixChInfo extra = merged.GetBlixChInfoList()[0];
    merged.GetBlixChInfoList().Add(extra);
    dlg.Show(false);
    EXPECT_EQ(grid->columnCount(), 10);
    EXPECT_EQ(grid->horizontalHeaderItem(9)->text(), "BLIX 5");
    EXPECT_EQ(grid->item(0, 9)->text(), "00001\n#1");
}

TEST_F(AcquisitionWindows, TheModelessStatusWindowExistsOnce)
{
    Connect({"10.0.0.2"});
    // A second call returns the window already shown rather than making another.
    CDlgBlixStatus* first = ShowBlixStatusDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->Grid()->rowCount(), 2);
    EXPECT_EQ(ShowBlixStatusDialog(), first);
    QPointer<CDlgBlixStatus> alive(first);
    // Cancel clears the instance at once; the widget is deleted later, so QPointer is polled.
    first->PressCancel();
    EXPECT_EQ(CDlgBlixStatus::GetInstance(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
}

TEST_F(AcquisitionWindows, ConnectionCheckConnectsWhenNoUnitIsThere)
{
    // The project the check works for: it only records the channel count.
    struct Project : IProjectLookups
    {
        // Only the channel count is kept; the other lookups return empty or fixed values.
        int GetSystemChannelCount() const override { return channels; }
        void SetSystemChannelCount(int count) override { channels = count; }
        const CModelSubsystem* FindModelSubsystem(const std::string&) const override { return nullptr; }
        std::string GetSubsystemDisplayName(const std::string& name) const override { return name; }
        float GetSensorSensitivity(const std::string&) const override { return 0.0f; }
        int AddToSensorAssignment(const std::string&, const std::string&) override { return -1; }
        std::string GetDocumentPath() const override { return {}; }
        // Starts at -1 so the write by the check can be seen.
        int channels = -1;
    } project;
    CScriptedPrompts prompts;
    CScriptedDialogs dialogs;
    // No unit: the connection dialog; closed without connecting gives 0.
    dialogs.PressCancel();
    EXPECT_EQ(EnsureQMXConnection(&project, 0, 1), 0);
    dialogs.Then([&](CZuDialog& d) {
        prompts.Answer(IDOK);
        static_cast<CDlgQMXConnection&>(d).Button(2001)->click();
        return IDCANCEL;
    });
    EXPECT_EQ(EnsureQMXConnection(&project, 0, 1), 1);
    EXPECT_EQ(project.channels, 16);
    // Units there: asked before initialising; a refused initialisation gives 6232.
    dialogs.PressCancel();
    EXPECT_EQ(EnsureQMXConnection(&project, 0, 1), 1);
    // With a unit there, the check shows the dialog with template 4007 first; cancelling it still
    // returns 1.
    EXPECT_EQ(dialogs.Records().back().templateId, 4007);
    auto* sim = dynamic_cast<CQmxSimSystem*>(CDAQ::GetMultiInterface()->GetUnit(0)->GetSystemInterface());
    ASSERT_NE(sim, nullptr);
    // Reinitialize is set to fail on the simulated system, so with arguments 1 and 0 the check
    // returns 0 after showing message 6232, answered by the queued OK.
    sim->FailCall(QmxCall::Reinitialize, 1);
    prompts.Answer(IDOK);
    EXPECT_EQ(EnsureQMXConnection(&project, 1, 0), 0);
    EXPECT_EQ(prompts.Last().stringId, 6232u);
    EXPECT_EQ(dialogs.Unexpected(), 0u);
}

} // namespace

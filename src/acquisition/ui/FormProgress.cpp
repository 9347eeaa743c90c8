/*
 * Runs the single sampling-progress window, kept in the registry under ProgramKey. Start and Stop
 * send WM_ZU_SAMPLING_START and WM_ZU_SAMPLING_STOP to the owner. Two timers drive the window. The
 * 10 ms poll timer (id 2) keeps Start disabled until every unit is idle. The 100 ms clock timer
 * (id 1) redraws the elapsed time from the moment Start was pressed. The owner's
 * WM_ZU_SAMPLING_ENDED and WM_ZU_SAMPLING_DESTROY arrive through the queued message target and
 * OnMessage. Cancel and the close button go through OnCancel, which tells the owner
 * WM_ZU_SAMPLING_CLOSED. The three status lines are painted, not held in widgets.
 */
#include "acquisition/ui/FormProgress.h"

#include "acquisition/DAQExeManager.h"
#include "acquisition/MultiQMXInterface.h"
#include "platform/base/Format.h"
#include "platform/base/MsClock.h"
#include "platform/win/MessageTarget.h"
#include "platform/win/Messages.h"
#include "platform/win/QueuedMessageTarget.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The window leaves the registry at once; it goes by itself afterwards.
void Leave(const CFormProgress* form)
{
    // The window is released only while the registry still points at this window, so a newer
    // window registered under the same key stays registered.
    if (CFormProgress::GetInstance() == form)
        CFormProgress::Instances().Release(CFormProgress::ProgramKey());
}

constexpr const char* kWait = "<< Wait ... >>";
constexpr const char* kReady = "<< Start >>";
constexpr const char* kFace = "Arial Black";
constexpr int kPointSize = 23;
constexpr int kProgressSteps = 1000;
} // namespace

CFormProgress* CFormProgress::CreateInstance(QWidget* parent, IMessageTarget* owner, CMultiQMXInterface* units)
{
    // The lambda captures the arguments by reference and builds the window only when RegisterNew
    // calls it, while those arguments are still alive.
    return Instances().RegisterNew(ProgramKey(), [&] { return new CFormProgress(parent, owner, units); });
}

bool CFormProgress::DestroyInstance()
{
    // Gone at once, not on the next loop turn.
    QWidget* form = Instances().Release(ProgramKey());
    // Deleting a null pointer does nothing, so with no registered window this returns false and
    // has no other effect.
    delete form;
    return form != nullptr;
}

CFormProgress::CFormProgress(QWidget* parent, IMessageTarget* owner, CMultiQMXInterface* units)
    : CZuDialog(parent, 4013), m_owner(owner), m_units(units)
{
    setObjectName(QStringLiteral("FormProgress"));
    setWindowTitle(QStringLiteral("Sampling"));
    // The queued target passes only the message id to OnMessage; wParam and lParam are dropped.
    m_target =
        std::make_unique<CQueuedMessageTarget>([this](uint32_t msg, uintptr_t, intptr_t) { return OnMessage(msg); });

    m_startButton = new QPushButton(QStringLiteral("Start"), this);
    m_startButton->setObjectName(QStringLiteral("Start3066"));
    m_stopButton = new QPushButton(QStringLiteral("Stop"), this);
    m_stopButton->setObjectName(QStringLiteral("Stop3065"));
    connect(m_startButton, &QPushButton::clicked, this, &CFormProgress::OnStart);
    connect(m_stopButton, &QPushButton::clicked, this, &CFormProgress::OnStop);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("RunProgress"));
    // With 1000 steps a fraction keeps three decimals: SetProgress(0.4567) shows 456.
    m_progress->setRange(0, kProgressSteps);
    m_progress->setValue(0);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_progress, 1);
    buttons->addSpacing(12);
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_stopButton);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1); // the texts are drawn above the buttons
    layout->addLayout(buttons);

    // Room for the three drawn lines and the longest status.
    const QFontMetrics fm(TextFont());
    const int textWidth = fm.horizontalAdvance(QString::fromLatin1(CDAQExeManager::kTransferDoneText));
    // The width never drops below 360: a status 400 pixels wide gives 460. The height covers the
    // third text line at y 90, one line of text, the button row and a 30-pixel margin.
    setMinimumSize(std::max(60 + textWidth, 360), 90 + fm.height() + m_startButton->sizeHint().height() + 30);

    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(10);
    // The ids 2 (poll) and 1 (clock) are the ones OnTimer and IsTimerActive switch on.
    connect(m_pollTimer, &QTimer::timeout, this, [this] { OnTimer(2); });
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(100);
    connect(m_clockTimer, &QTimer::timeout, this, [this] { OnTimer(1); });
}

CFormProgress::~CFormProgress() = default;

QFont CFormProgress::TextFont() const
{
    QFont font;
    // The face is used only when the font database lists it; otherwise the default family is made
    // bold. Either way the size is kPointSize.
    if (QFontDatabase::families().contains(QString::fromLatin1(kFace))) {
        font = QFont(QString::fromLatin1(kFace));
    } else {
        // Without the face the status must still stand out.
        font.setBold(true);
    }
    font.setPointSize(kPointSize);
    return font;
}

bool CFormProgress::IsTimerActive(int id) const
{
    // Any id other than 1 reports the poll timer.
    return (id == 1 ? m_clockTimer : m_pollTimer)->isActive();
}

bool CFormProgress::OnInitDialog()
{
    // Start is enabled here, but the first poll tick disables it again while any unit is busy.
    // Stop stays disabled until a run is started.
    m_status = kWait;
    SetTimeText(0.0);
    m_third.clear();
    m_startButton->setEnabled(true);
    m_stopButton->setEnabled(false);
    m_pollTimer->start();
    return true;
}

void CFormProgress::SetStatusText(const std::string& text)
{
    m_status = text;
    update();
}

void CFormProgress::ShowRunText(const std::string& text)
{
    m_clockTimer->stop();
    SetStatusText(text);
}

void CFormProgress::SetProgress(double fraction)
{
    // Values outside 0..1 are clamped first: 1.3 shows 1000 and -0.2 shows 0.
    m_progress->setValue(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * kProgressSteps));
}

void CFormProgress::SetTimeText(double seconds)
{
    // 12.34 seconds reads "Sampling Time: 12.3 sec"; %3.1f only pads values shorter than three
    // characters.
    m_time = Format("Sampling Time: %3.1f sec", seconds);
}

void CFormProgress::SendToOwner(uint32_t msg)
{
    // Without an owner the buttons still change state, but nobody is told.
    if (m_owner)
        m_owner->SendMessage(msg, 0, 0);
}

void CFormProgress::OnTimer(int id)
{
    if (id == 2) {
        // Having no interface counts as idle. Once idle, the poll timer stops for good and Start
        // is offered; while any unit is busy, Start stays disabled.
        if (!m_units || m_units->AreAllUnitsIdle()) {
            m_pollTimer->stop();
            m_startButton->setEnabled(true);
            m_status = kReady;
            update();
        } else {
            m_startButton->setEnabled(false);
        }
    } else if (id == 1) {
        // Since gives milliseconds, and the displayed text is in seconds.
        SetTimeText(CMsClock::Since(m_startTime) * 0.001);
        update();
    }
}

void CFormProgress::OnStart()
{
    m_startButton->setEnabled(false);
    m_stopButton->setEnabled(true);
    m_status = CDAQExeManager::kSamplingText;
    update();
    // The start time is taken before the clock starts, so the first tick shows time since the
    // press.
    m_startTime = CMsClock::Now();
    m_clockTimer->start();
    SendToOwner(WM_ZU_SAMPLING_START);
}

void CFormProgress::OnStop()
{
    m_startButton->setEnabled(false);
    m_stopButton->setEnabled(false);
    m_status = kWait;
    update();
    SendToOwner(WM_ZU_SAMPLING_STOP);
}

intptr_t CFormProgress::OnMessage(uint32_t msg)
{
    switch (msg) {
    case WM_ZU_SAMPLING_ENDED:
        // The clock stops, so the last elapsed time stays on screen while the transfer status is
        // shown.
        m_clockTimer->stop();
        m_startButton->setEnabled(false);
        m_stopButton->setEnabled(false);
        m_status = CDAQExeManager::kTransferText;
        update();
        break;
    case WM_ZU_SAMPLING_DESTROY:
        // Not deleted here: this runs inside the window's own message target.
        m_clockTimer->stop();
        m_pollTimer->stop();
        // The registry lets go before the window is destroyed, so the registry no longer hands out
        // a window that is on its way out.
        Leave(this);
        DestroyWindow();
        break;
    default:
        break;
    }
    return 0;
}

void CFormProgress::OnCancel()
{
    m_clockTimer->stop();
    m_pollTimer->stop();
    hide();
    // The owner is told only after polling has stopped and the window is hidden.
    SendToOwner(WM_ZU_SAMPLING_CLOSED);
    Leave(this);
    // A modeless window destroys itself; a modal one ends through the base class's Cancel.
    if (IsModeless())
        DestroyWindow();
    else
        CZuDialog::OnCancel();
}

void CFormProgress::closeEvent(QCloseEvent* event)
{
    // The close button cancels the run as Escape does; the window goes with it.
    event->ignore();
    if (isVisible())
        OnCancel();
}

void CFormProgress::paintEvent(QPaintEvent* event)
{
    CZuDialog::paintEvent(event);
    QPainter p(this);
    p.setFont(TextFont());
    p.setPen(palette().color(QPalette::WindowText));
    const int ascent = QFontMetrics(p.font()).ascent();
    // The lines sit at x 30 and y 10, 50 and 90 below the top, each measured from the font's
    // ascent. This matches the 90-pixel term in the minimum height.
    p.drawText(30, 10 + ascent, QString::fromStdString(m_status));
    p.drawText(30, 50 + ascent, QString::fromStdString(m_time));
    p.drawText(30, 90 + ascent, QString::fromStdString(m_third));
}

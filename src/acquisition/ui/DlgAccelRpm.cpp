/*
 * A single-instance run-up window with a speed meter, two text panels (speed and elapsed recording
 * time) and a chart of the analysis series per block, drawn against time with a horizontal margin
 * line. OnMessage drives everything: the queued target built in the constructor forwards messages
 * to it, and ShowStoredPulse calls it directly with a stored pulse's samples. The 100 ms timer
 * runs only between the recording-started and recording-ended messages. The stop button, the
 * window's close and the destroy message all end in DestroyInstance; the first two also send a
 * stop to the owner when there is one.
 */
#include "acquisition/ui/DlgAccelRpm.h"

#include "acquisition/ui/Meter.h"
#include "experiments/ExpData.h"
#include "experiments/ExpProject.h"
#include "platform/base/Format.h"
#include "platform/base/MsClock.h"
#include "platform/ui/WindowDataWatch.h"
#include "platform/ui/ZuChart.h"
#include "platform/win/Messages.h"
#include "platform/win/PromptService.h"
#include "platform/win/QueuedMessageTarget.h"
#include "platform/win/StringIds.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Pens of the chart's two graphs: graph 0 holds the per-block values and graph 1 the margin line,
// the order that Redraw relies on.
const QColor kMeasuredColour(0, 0, 128);
const QColor kMarginColour(255, 69, 0);
} // namespace

// parent and owner are captured by reference, so the registry must use the factory before this
// call returns.
CDlgAccelRpm* CDlgAccelRpm::CreateInstance(QWidget* parent, IMessageTarget* owner)
{
    return Instances().RegisterNew(ProgramKey(), [&] { return new CDlgAccelRpm(parent, owner); });
}

void CDlgAccelRpm::DestroyInstance()
{
    CDlgAccelRpm* dialog = GetInstance();
    if (!dialog)
        return;
    // The timer is stopped first so that no OnTimer tick touches the labels while the registry's
    // deferred close is pending.
    dialog->m_timer->stop();
    // The window may be inside one of its own handlers: the registry lets it go on the next loop
    // turn.
    Instances().Close(ProgramKey());
}

// An existing window is only raised and keeps its earlier configuration, bands and counts; a new
// one is set up from the pulse's project. Either way the stop button gets the close text (mode 1)
// and the pulse is analysed at once by calling OnMessage directly, not through the queue.
CDlgAccelRpm* CDlgAccelRpm::ShowStoredPulse(CExpData& pulse, int compact, QWidget* parent)
{
    CExpProject* project = pulse.GetExpProject();
    CDlgAccelRpm* dialog = GetInstance();
    if (dialog) {
        dialog->showNormal();
        dialog->raise();
    } else {
        dialog = CreateInstance(parent);
        // Without a project configuration m_config keeps its default, and Redraw then falls back
        // to x = 0 for every point when the sampling frequency is not positive.
        if (project && project->GetDAQConfig())
            dialog->SetDAQConfig(*project->GetDAQConfig());
        dialog->SetBands(project ? project->GetOctaveManager() : nullptr);
        dialog->SetEngineCount(pulse.GetEngineCount());
        dialog->SetPulseCount(pulse.GetPulseCount());
        dialog->SetCompact(compact);
        // It draws in the bands of the pulse's measurement: it closes when that goes.
        CWindowDataWatch::Watch(dialog, project);
        dialog->Create();
    }
    dialog->SetMode(1);
    // The data pointer travels as wParam and the sample count as lParam; a count that is not
    // positive only resets and redraws an empty chart.
    dialog->OnMessage(WM_ZU_RUNUP_SAMPLES, reinterpret_cast<uintptr_t>(pulse.GetData()), pulse.GetSampleCount());
    return dialog;
}

CDlgAccelRpm::CDlgAccelRpm(QWidget* parent, IMessageTarget* owner) : CZuDialog(parent, 4001), m_owner(owner)
{
    setObjectName(QStringLiteral("DlgAccelRpm"));
    setWindowTitle(QStringLiteral("Run-up RPM Diagnosis"));
    m_target = std::make_unique<CQueuedMessageTarget>(
        [this](uint32_t msg, uintptr_t wParam, intptr_t lParam) { return OnMessage(msg, wParam, lParam); });
    // The analysis keeps a pointer to m_config, so later SetDAQConfig assignments reach it without
    // a new call.
    m_analysis.SetDAQConfig(&m_config);

    m_meter = new CMeter(this);
    m_meter->setObjectName(QStringLiteral("Meter3167"));
    // The meter counts thousands of RPM: OnMessage scales by 0.001, so 10000 RPM is full scale.
    m_meter->SetRange(0.0, 10.0);
    m_meter->SetUnitText(QStringLiteral("x1000 RPM"));
    m_rpmLabel = new QLabel(this);
    m_rpmLabel->setObjectName(QStringLiteral("Text3257"));
    m_elapsedLabel = new QLabel(this);
    m_elapsedLabel->setObjectName(QStringLiteral("Text3256"));
    for (QLabel* label : {m_rpmLabel, m_elapsedLabel}) {
        QFont f = label->font();
        f.setPointSize(f.pointSize() + 4);
        f.setBold(true);
        label->setFont(f);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::StyledPanel);
        // Sized for a five-digit speed with one decimal plus 16 px of padding, so the label keeps
        // its width as the text changes.
        label->setMinimumWidth(QFontMetrics(f).horizontalAdvance(QStringLiteral("00000.0 RPM")) + 16);
        label->setMinimumHeight(QFontMetrics(f).height() + 8);
    }
    m_recordButton = new QPushButton(QStringLiteral("Record Now"), this);
    m_recordButton->setObjectName(QStringLiteral("Button3265"));
    m_stopButton = new QPushButton(QString::fromStdString(MessageTextOf(IDS_STOP)), this);
    m_stopButton->setObjectName(QStringLiteral("Button3000"));
    // Neither button becomes the default, so Enter never presses one; keyPressEvent swallows the
    // key as well.
    m_stopButton->setAutoDefault(false);
    m_recordButton->setAutoDefault(false);

    auto* gauge = new QGroupBox(QStringLiteral("Engine speed"), this);
    gauge->setObjectName(QStringLiteral("Frame3168"));
    auto* g = new QVBoxLayout(gauge);
    g->addWidget(m_meter, 1);
    g->addWidget(m_rpmLabel);
    g->addWidget(m_elapsedLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_recordButton);
    buttons->addStretch(1);
    buttons->addWidget(m_stopButton);
    auto* left = new QVBoxLayout;
    left->addWidget(gauge, 1);
    left->addLayout(buttons);

    m_chartArea = new QWidget(this);
    m_chart = new CZuChart(m_chartArea);
    m_chart->setObjectName(QStringLiteral("Chart3150"));
    m_chart->setMinimumSize(420, 260);
    auto* c = new QVBoxLayout(m_chartArea);
    c->setContentsMargins(0, 0, 0, 0);
    c->addWidget(m_chart);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 0);
    layout->addWidget(m_chartArea, 1);

    // Started only by WM_ZU_RUNUP_RECORDING_STARTED and stopped by the ended message, by
    // DestroyInstance or by the destructor.
    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &CDlgAccelRpm::OnTimer);
    connect(m_stopButton, &QPushButton::clicked, this, &CDlgAccelRpm::OnStopButton);
    connect(m_recordButton, &QPushButton::clicked, this, &CDlgAccelRpm::OnRecordButton);
}

CDlgAccelRpm::~CDlgAccelRpm()
{
    m_timer->stop();
}

void CDlgAccelRpm::SetDAQConfig(const CDAQConfig& config)
{
    m_config = config;
}

void CDlgAccelRpm::SetBands(const COctaveManager* bands)
{
    m_bands = bands;
    m_analysis.SetBands(bands);
}

void CDlgAccelRpm::SetEngineCount(int count)
{
    m_analysis.SetEngineCount(count);
}

void CDlgAccelRpm::SetPulseCount(int count)
{
    m_analysis.SetPulseCount(count);
}

void CDlgAccelRpm::SetMode(int mode)
{
    if (mode == 0)
        m_stopButton->setText(QString::fromStdString(MessageTextOf(IDS_STOP)));
    else if (mode == 1)
        m_stopButton->setText(QString::fromStdString(MessageTextOf(IDS_CLOSE_RUN)));
}

bool CDlgAccelRpm::IsTimerActive() const
{
    return m_timer->isActive();
}

bool CDlgAccelRpm::OnInitDialog()
{
    // At start only a non-compact window offers recording; WM_ZU_RUNUP_ENABLE later sets the
    // button by its own test.
    m_recordButton->setEnabled(m_compact == 0);
    Reset();
    SetUpChart();
    if (m_compact == 1) {
        // The compact window is the gauge and its buttons only.
        m_chartArea->hide();
        adjustSize();
    }
    return CZuDialog::OnInitDialog();
}

// Clears speed, start time and analysis only; the labels keep their texts until the next
// ShowTexts.
void CDlgAccelRpm::Reset()
{
    m_rpm = 0.0f;
    m_startTime = 0;
    m_analysis.Reset();
}

void CDlgAccelRpm::SetUpChart()
{
    m_chart->ClearChart();
    QFont titleFont(QStringLiteral("Times New Roman"));
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    m_chart->SetTitle(QStringLiteral("Acceleration Diagnosis"));
    // qobject_cast yields null when layout cell (0, 0) is not a text element, and the font is then
    // left alone.
    if (auto* title = qobject_cast<QCPTextElement*>(m_chart->plotLayout()->element(0, 0)))
        title->setFont(titleFont);
    const QFont labelFont(QStringLiteral("Arial"));
    m_chart->xAxis->setLabel(QStringLiteral("Time [s]"));
    m_chart->yAxis->setLabel(QStringLiteral("Delta RPM / Delta T [RPM]"));
    m_chart->xAxis->setLabelFont(labelFont);
    m_chart->yAxis->setLabelFont(labelFont);

    // Graph 0 must be added before graph 1: Redraw writes the measured series to index 0 and the
    // margin to index 1.
    QCPGraph* measured = m_chart->addGraph();
    measured->setName(QStringLiteral("Delta RPM per block"));
    measured->setPen(QPen(kMeasuredColour, 2));
    measured->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 4));
    QCPGraph* margin = m_chart->addGraph();
    margin->setName(QStringLiteral("RPM margin"));
    margin->setPen(QPen(kMarginColour, 2));
    CZuChart::PlaceLegendBelow(*m_chart);
    m_chart->legend->setVisible(true);
    m_chart->legend->setFont(labelFont);
    Redraw();
}

// Example: block size 1024 at 51200 Hz gives 0.02 s per block; three values go to x = 0.02, 0.04,
// 0.06, the x axis ends at 0.08, and a margin of 500 sets the y axis to 0 to 550. With no values,
// or a non-positive frequency, the x axis falls back to 0 to 1.
void CDlgAccelRpm::Redraw()
{
    if (m_chart->graphCount() < 2)
        return;
    const std::vector<double> values = m_analysis.Series();
    const double margin = m_analysis.GetMargin();
    const float fs = m_config.GetSamplingFreq();
    const double blockTime = fs > 0.0f ? m_analysis.GetBlockSize() / static_cast<double>(fs) : 0.0;
    QVector<double> x;
    QVector<double> y;
    QVector<double> limit;
    for (size_t i = 0; i < values.size(); ++i) {
        x.push_back(static_cast<double>(i + 1) * blockTime);
        y.push_back(values[i]);
        limit.push_back(margin);
    }
    // The true flag tells the chart the keys are already sorted, which holds because x grows with
    // i.
    m_chart->graph(0)->setData(x, y, true);
    m_chart->graph(1)->setData(x, limit, true);
    const double right = x.isEmpty() ? 1.0 : x.back() + blockTime;
    m_chart->xAxis->setRange(0.0, right > 0.0 ? right : 1.0);
    // The margin is the reference: the axis runs from 0 to 1.1 times it.
    m_chart->yAxis->setRange(0.0, margin > 0.0 ? 1.1 * margin : 1.0);
    m_chart->replot();
}

void CDlgAccelRpm::ShowTexts()
{
    m_rpmLabel->setText(QString::fromStdString(m_rpmText));
    m_elapsedLabel->setText(QString::fromStdString(m_elapsedText));
    m_rpmLabel->show();
    m_elapsedLabel->show();
}

void CDlgAccelRpm::changeEvent(QEvent* event)
{
    // A negative m_elapsedSeconds marks a text that came as a string or was cleared; only a
    // numeric value is reformatted in the new language.
    if (event->type() == QEvent::LanguageChange && m_elapsedSeconds >= 0.0) {
        SetElapsed(m_elapsedSeconds);
        ShowTexts();
    }
    CZuDialog::changeEvent(event);
}

void CDlgAccelRpm::SetElapsed(double seconds)
{
    m_elapsedSeconds = seconds;
    m_elapsedText = Format(MessageTextOf(IDS_ELAPSED_SECONDS).c_str(), seconds);
}

// Returns 1 only when the speed message carries a null pointer; every other message, known or not,
// returns 0.
intptr_t CDlgAccelRpm::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    switch (msg) {
    case WM_ZU_RUNUP_RPM: {
        const auto* rpm = reinterpret_cast<const float*>(wParam);
        if (!rpm)
            return 1;
        m_rpm = *rpm;
        m_meter->SetValue(m_rpm * 0.001);
        m_rpmText = Format("%4.1f RPM", static_cast<double>(m_rpm));
        ShowTexts();
        return 0;
    }
    case WM_ZU_RUNUP_UPDATE:
        Redraw();
        return 0;
    case WM_ZU_RUNUP_DESTROY:
        DestroyInstance();
        return 0;
    case WM_ZU_RUNUP_ENABLE: {
        const bool enable = lParam != 0;
        m_stopButton->setEnabled(enable);
        m_rpmLabel->setEnabled(enable);
        m_elapsedLabel->setEnabled(enable);
        // The record button depends on the compact flag as well as on enable, unlike the other
        // three controls.
        m_recordButton->setEnabled(m_compact != 0 && enable);
        if (enable) {
            SetElapsed(0.0);
        } else {
            m_elapsedText.clear();
            m_elapsedSeconds = -1.0;
        }
        ShowTexts();
        return 0;
    }
    case WM_ZU_RUNUP_ELAPSED_TEXT:
        // The text is copied, so the sender's buffer need not outlive the call; a null pointer
        // keeps the old text but still refreshes the labels.
        if (const auto* text = reinterpret_cast<const char*>(lParam)) {
            m_elapsedText = text;
            m_elapsedSeconds = -1.0;
        }
        ShowTexts();
        return 0;
    case WM_ZU_RUNUP_RECORDING_STARTED:
        // The reference point from which OnTimer measures the elapsed time.
        m_startTime = CMsClock::Now();
        m_timer->start();
        return 0;
    case WM_ZU_RUNUP_RECORDING_ENDED:
        m_timer->stop();
        return 0;
    case WM_ZU_RUNUP_RESET:
        Reset();
        Redraw();
        return 0;
    case WM_ZU_RUNUP_SAMPLES:
        Reset();
        // The count must be positive and fit an int before the narrowing cast; otherwise the chart
        // is left empty after the reset.
        if (lParam > 0 && lParam <= INT32_MAX)
            m_analysis.Analyse(reinterpret_cast<const float*>(wParam), static_cast<int>(lParam));
        Redraw();
        return 0;
    default:
        return 0;
    }
}

void CDlgAccelRpm::OnTimer()
{
    // The milliseconds since recording started, scaled to seconds and stored so that a language
    // change can reformat them.
    SetElapsed(CMsClock::Since(m_startTime) * 0.001);
    ShowTexts();
}

void CDlgAccelRpm::OnStopButton()
{
    // Without an owner the button only closes the window.
    if (m_owner)
        m_owner->SendMessage(WM_ZU_DAQ_STOP);
    DestroyInstance();
}

void CDlgAccelRpm::OnRecordButton()
{
    // Disabled at once so that a second click cannot send a second record start; the enable
    // message turns it back on.
    m_recordButton->setEnabled(false);
    if (m_owner)
        m_owner->SendMessage(WM_ZU_DAQ_RECORD_START);
}

void CDlgAccelRpm::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape do not close the window while it watches a run.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    CZuDialog::keyPressEvent(event);
}

void CDlgAccelRpm::closeEvent(QCloseEvent* event)
{
    // The close is refused and routed through OnStopButton, so the owner hears the stop and the
    // registry closes the window.
    event->ignore();
    OnStopButton();
}

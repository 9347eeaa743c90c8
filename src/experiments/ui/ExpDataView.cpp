/*
 * Draws the document's current CExpData record as one CZuChart. OnUpdate keeps the element the
 * document names, drops it once the project no longer contains it, and calls Redraw. Redraw
 * creates the chart lazily, clears it and lets PlotRecord choose the plot from the record's owner
 * and the frame's plot mode; when nothing applies, the chart is deleted. The points drawn stay in
 * m_x and m_y for readers. OnMessage only changes m_rpm, which PlotSpectrum uses at the next
 * redraw.
 */
#include "experiments/ui/ExpDataView.h"

#include "common/Quantity.h"
#include "experiments/DAQConfig.h"
#include "experiments/Excitation.h"
#include "experiments/ExpData.h"
#include "experiments/ExpDataSet.h"
#include "experiments/ExpOptions.h"
#include "experiments/ExpProject.h"
#include "experiments/RPMSignalData.h"
#include "experiments/ui/ExpDoc.h"
#include "experiments/ui/ExpFrame.h"
#include "platform/base/Format.h"
#include "platform/elements/MElement.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/ui/ZuChart.h"
#include "platform/win/Messages.h"
#include "platform/win/StringTable.h"
#include "spectral/BandInfoManager.h"

#include <QEvent>
#include <QVBoxLayout>

#include <cfloat>
#include <cmath>

namespace {
// The chart's title: the record's name (data) in the title's format of the language loaded.
QString TitleOf(const CExpData& data, const char* format)
{
    // The format is translated first, then the record's name is put into it, so the title follows
    // the loaded language.
    return QString::fromStdString(Format(TranslateText(format).c_str(), data.GetName().c_str()));
}

QString UnitText(const CExpData& data)
{
    tagSENSORINFO info;
    // A record without sensor information gets an empty axis label.
    if (!data.GetSensorInfo(info))
        return QString();
    return QString::fromStdString(GetQuantityUnitName(info.ChannelInfo.DataType, info.ChannelInfo.Unit));
}

CExpFrame* FrameOf(const CExpDoc* doc)
{
    return doc ? doc->GetFrame() : nullptr;
}
} // namespace

CExpDataView::CExpDataView(CExpDoc* doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setObjectName("ExpDataView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(p);
    setMinimumSize(200, 150);
    // Without a document the view never hears of updates and shows only what Redraw is called for.
    if (m_doc)
        connect(m_doc, &CExpDoc::Update, this, &CExpDataView::OnUpdate);
}

int CExpDataView::DecimationStep(int n, float fs)
{
    if (fs <= 0.0f || n <= 0)
        return 1;
    const int d = static_cast<int>(static_cast<double>(n) / fs * 0.5);
    return d < 1 ? 1 : d;
}

void CExpDataView::OnUpdate(QObject* sender, int hint, CMElement* element)
{
    // Ignores the view's own broadcasts.
    if (sender == this)
        return;
    if (element) {
        // A null element keeps the previous one; a negative hint keeps the previous hint while the
        // element still changes.
        m_element = element;
        if (hint >= 0)
            m_hint = hint;
    }
    // A deleted element is never kept: the document hints with what is left.
    if (m_element && m_doc && m_doc->GetProject() && m_element != m_doc->GetProject() &&
        !m_doc->GetProject()->IsAncestorOf(m_element))
        m_element = nullptr;
    Redraw();
}

intptr_t CExpDataView::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t)
{
    // Every other message is ignored and answered with 0.
    if (msg != WM_ZU_SET_RPM_INDEX)
        return 0;
    const CExpProject* project = m_doc ? m_doc->GetProject() : nullptr;
    // For example, a low RPM of 1000, a step of 50 and index 4 give 1200. Nothing is redrawn here;
    // the new RPM is used at the next Redraw.
    if (project && project->GetDAQConfig())
        m_rpm = project->GetRpmLow() + static_cast<int>(wParam) * project->GetRpmStep();
    return 0;
}

bool CExpDataView::HasChart() const
{
    return m_chart && m_plot != plotNone;
}

void CExpDataView::RemoveChart()
{
    // The chart and its points go together, so GetPlot and PointsX/Y never describe a deleted
    // chart.
    m_plot = plotNone;
    m_x.clear();
    m_y.clear();
    if (m_chart) {
        delete m_chart;
        m_chart = nullptr;
    }
}

void CExpDataView::changeEvent(QEvent* event)
{
    // The titles put the record's name into texts of the language loaded: drawn anew in the new one.
    if (event->type() == QEvent::LanguageChange && m_chart)
        Redraw();
    QWidget::changeEvent(event);
}

void CExpDataView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The chart is resized by hand to the widget's rectangle.
    if (m_chart)
        m_chart->setGeometry(rect());
}

void CExpDataView::Redraw()
{
    // Any element that is not a CExpData record, including null, removes the chart.
    auto* data = ElementCast<CExpData>(m_element);
    if (!data) {
        RemoveChart();
        return;
    }
    if (!m_chart) {
        m_chart = new CZuChart(this);
        m_chart->setObjectName("DataChart");
        layout()->addWidget(m_chart);
        m_chart->show();
    }
    // Old graphs and points are cleared before PlotRecord adds anew, since the chart is reused
    // between redraws.
    m_chart->ClearChart();
    m_x.clear();
    m_y.clear();
    // False only for a record whose data set belongs to neither RPM signal data nor an excitation.
    if (!PlotRecord(*data)) {
        RemoveChart();
        return;
    }
    m_chart->replot();
}

bool CExpDataView::PlotRecord(CExpData& data)
{
    CExpDataSet* set = data.GetDataSet();
    CMElement* owner = set ? set->GetParent() : nullptr;
    const CExpFrame* frame = FrameOf(m_doc);
    if (ElementCast<CRPMSignalData>(owner)) {
        // Without a frame the pulses are shown. Mode 4 gives interval RPM, and any mode other than
        // 3 or 4 gives the RPM of every pulse.
        const int mode = frame ? frame->GetSignalPlotMode() : 3;
        if (mode == 3) {
            m_plot = plotPulse;
            PlotSamples(data, "%s (Pulse)", "Voltage  mV");
        } else {
            m_plot = mode == 4 ? plotIntervalRpm : plotAllRpm;
            PlotIntervals(data, mode == 4);
        }
    } else if (ElementCast<CExcitation>(owner)) {
        // Without a frame the time signal is shown; every mode other than 1 asks for the spectrum.
        const int mode = frame ? frame->GetChannelPlotMode() : 1;
        if (mode == 1) {
            m_plot = plotTime;
            PlotSamples(data, "%s (Time Domain)", UnitText(data));
        } else if (!PlotSpectrum(data)) {
            // No block at this RPM: the chart stays, empty.
            m_chart->SetTitle(TitleOf(data, "%s (Freq. Domain)"));
            return true;
        }
    } else {
        return false;
    }
    Finish(data);
    return true;
}

void CExpDataView::PlotSamples(CExpData& data, const char* titleFormat, const QString& yLabel)
{
    const auto& x = data.GetSamples();
    const int n = static_cast<int>(x.size());
    const float fs = data.GetSamplingFrequency();
    const int d = DecimationStep(n, fs);
    // The last index is the largest multiple of d not beyond n-1. For example, n=10 and d=4 plot
    // samples 0, 4 and 8. Time is in ms when fs is positive; otherwise it is the sample index.
    for (int i = 0; n > 0 && i <= (n - 1) / d * d; i += d) {
        m_x.push_back(fs > 0.0f ? i * 1000.0 / fs : i);
        m_y.push_back(x[static_cast<size_t>(i)]);
    }
    QCPGraph* graph = m_chart->addGraph();
    graph->setData(QVector<double>(m_x.begin(), m_x.end()), QVector<double>(m_y.begin(), m_y.end()), true);
    m_chart->SetTitle(TitleOf(data, titleFormat));
    m_chart->xAxis->setLabel("Time[ms]");
    m_chart->yAxis->setLabel(yLabel);
    m_chart->rescaleAxes();
}

void CExpDataView::PlotIntervals(CExpData& data, bool gridIntervals)
{
    const float fs = data.GetSamplingFrequency();
    const CExpProject* project = data.GetExpProject();
    auto add = [&](double end, double rpm) {
        m_x.push_back(fs > 0.0f ? end * 1000.0 / fs : end);
        m_y.push_back(rpm);
    };
    // Only a mode-0 project uses the record's stored interval list. Other projects detect integer
    // intervals, and the all-RPM plot detects float intervals. Each point sits at the interval's
    // end.
    if (gridIntervals && project && project->GetMode() == 0) {
        for (const tagIRPMINFO& r : data.GetRpmInfoList())
            add(r.nStart + r.nLength, r.nRpm);
    } else if (gridIntervals) {
        CRPMInfoListInt list;
        data.DetectRpmInfoInt(list);
        for (const tagIRPMINFO& r : list)
            add(r.nStart + r.nLength, r.nRpm);
    } else {
        CRPMInfoListFloat list;
        data.DetectRpmInfoFloat(list);
        for (const tagFRPMINFO& r : list)
            add(r.dStart + r.nLength, r.dRpm);
    }
    QCPGraph* graph = m_chart->addGraph();
    graph->setData(QVector<double>(m_x.begin(), m_x.end()), QVector<double>(m_y.begin(), m_y.end()), true);
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 4));
    m_chart->SetTitle(QString::fromStdString(data.GetName()) + " (RPM)");
    m_chart->xAxis->setLabel("Time[ms]");
    m_chart->yAxis->setLabel("RPM");
    m_chart->rescaleAxes();
}

bool CExpDataView::PlotSpectrum(CExpData& data)
{
    // The spectrum is computed at m_rpm. On false, PlotRecord leaves the chart empty but titled.
    if (!data.CalcSpectrum(m_rpm))
        return false;
    const int lines = data.GetLineCount();
    if (lines <= 1)
        return false;
    const float fs = data.GetSamplingFrequency();
    // For example, fs=48000 and 4096 lines give df of about 5.86 Hz. The top of the line axis is
    // then 10^ceil(log10(4096·5.86 ≈ 24000)) = 100000.
    const double df = fs / lines * 0.5;
    double smallest = 1.0e10;
    double largest = 0.0;
    const CExpOptions* options = m_doc ? &m_doc->GetExpOptions() : nullptr;
    const bool lineSpectrum = !options || options->GetGraphBandType() == 0;
    double xLow = 1.0;
    double xHigh = std::pow(10.0, std::ceil(std::log10(lines * df)));
    if (lineSpectrum) {
        m_plot = plotLineSpectrum;
        for (int i = 0; i < lines - 1; ++i) {
            const double y = data.GetLineMagnitude(i + 1);
            m_x.push_back((i + 1) * df);
            m_y.push_back(y);
            if (y > 0.0) {
                smallest = std::min(smallest, y);
                largest = std::max(largest, y);
            }
        }
    } else {
        m_plot = plotBandSpectrum;
        const CExpProject* project = data.GetExpProject();
        const COctaveManager* bands = project ? project->GetFreqBandInfo() : nullptr;
        // With no band definition the spectrum counts as absent, and the chart stays empty.
        if (!bands)
            return false;
        CBandInfoManager manager;
        manager.SetOctaveManager(bands);
        manager.SetDf(df);
        manager.SetLineCount(lines);
        manager.CreateBandInfoList();
        const CBandInfoList& list = manager.GetBandList();
        // Without a DAQ configuration no band is cut off by frequency.
        const float limit = project->GetDAQConfig() ? project->GetDAQConfig()->GetMaxFreq() : FLT_MAX;
        for (const tagBandInfo& band : list) {
            const float y = data.GetBandMagnitude(band.nFirstLine, band.nLineCount);
            // A band is skipped when it has no magnitude or its centre lies above the configured
            // maximum frequency.
            if (y <= CExpData::kNoMagnitude || band.dCentre > limit)
                continue;
            m_x.push_back(band.dCentre);
            m_y.push_back(y);
            smallest = std::min<double>(smallest, y);
            largest = std::max<double>(largest, y);
        }
        if (!list.empty()) {
            // The x range is rounded out to whole decades from the first and last band centres,
            // including bands skipped above.
            xLow = std::pow(10.0, std::floor(std::log10(list.front().dCentre)));
            xHigh = std::pow(10.0, std::ceil(std::log10(list.back().dCentre)));
        }
    }
    QCPGraph* graph = m_chart->addGraph();
    graph->setData(QVector<double>(m_x.begin(), m_x.end()), QVector<double>(m_y.begin(), m_y.end()), true);
    if (!lineSpectrum) {
        graph->setLineStyle(QCPGraph::lsStepCenter);
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, 4));
    }
    CZuChart::SetLogAxis(m_chart->xAxis, xLow, xHigh);
    // The y axis becomes logarithmic only when at least one positive magnitude was found.
    if (largest > 0.0 && smallest > 0.0 && smallest <= largest)
        CZuChart::SetLogAxis(m_chart->yAxis, std::pow(10.0, std::floor(std::log10(smallest))),
                             std::pow(10.0, std::ceil(std::log10(largest))));
    m_chart->SetTitle(TitleOf(data, "%s (Freq. Domain)"));
    m_chart->xAxis->setLabel("Freq. [Hz]");
    m_chart->yAxis->setLabel(UnitText(data));
    return true;
}

void CExpDataView::Finish(CExpData& data)
{
    // Only the first graph gets the blue pen; PlotRecord adds just one graph per record.
    if (QCPGraph* graph = m_chart->graph(0))
        graph->setPen(QPen(QColor(0x00, 0x00, 0xC0)));
    const CExpDataSet* set = data.GetDataSet();
    // The data set's name becomes the subtitle under the existing title.
    if (set)
        m_chart->SetTitle(m_chart->Title(), QString::fromStdString(set->GetName()));
}

/*
 * Shows, for the data set of an excitation, one bar per local point: the maximum voltage, the peak
 * or the energy, as the frame's diagnosis mode 1, 2 or 3 chooses. OnUpdate maps a channel record
 * to its data set and then calls Redraw, which rebuilds the bars on a logarithmic y axis from the
 * positive values only. m_values and m_labels hold one entry per local point and are indexed by it
 * both when drawing and when a click is resolved. A click on a bar sends that local point's
 * channel to the other views through the document.
 */
#include "experiments/ui/ExpDiagView.h"

#include "common/Quantity.h"
#include "experiments/Excitation.h"
#include "experiments/ExpData.h"
#include "experiments/ExpDataSet.h"
#include "experiments/ExpProject.h"
#include "experiments/ui/ExpDoc.h"
#include "experiments/ui/ExpFrame.h"
#include "platform/base/Format.h"
#include "platform/elements/MElement.h"
#include "platform/ui/ZuChart.h"
#include "platform/win/StringTable.h"

#include <QEvent>
#include <QVBoxLayout>

#include <cmath>

CExpDiagView::CExpDiagView(CExpDoc* doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setObjectName("ExpDiagView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(p);
    setMinimumSize(200, 120);
    if (m_doc)
        connect(m_doc, &CExpDoc::Update, this, &CExpDiagView::OnUpdate);
}

void CExpDiagView::OnUpdate(QObject* sender, int, CMElement* element)
{
    if (sender == this)
        return;
    if (element) {
        // A channel stands for its data set.
        if (auto* data = ElementCast<CExpData>(element))
            m_element = data->GetParent();
        else
            m_element = element;
    }
    // Elements outside the project are dropped, while the project itself is kept.
    if (m_element && m_doc && m_doc->GetProject() && m_element != m_doc->GetProject() &&
        !m_doc->GetProject()->IsAncestorOf(m_element))
        m_element = nullptr;
    Redraw();
}

void CExpDiagView::changeEvent(QEvent* event)
{
    // The axis titles put the unit into texts of the language loaded: drawn anew in the new one.
    if (event->type() == QEvent::LanguageChange && m_chart)
        Redraw();
    QWidget::changeEvent(event);
}

void CExpDiagView::RemoveChart()
{
    m_values.clear();
    m_labels.clear();
    // The axis bounds are reset with the values, so readers see 0 when no chart is shown.
    m_low = m_high = 0.0;
    delete m_chart;
    m_chart = nullptr;
}

QString CExpDiagView::AxisTitle() const
{
    return m_chart ? m_chart->yAxis->label() : QString();
}

void CExpDiagView::Redraw()
{
    auto* set = ElementCast<CExpDataSet>(m_element);
    auto* excitation = set ? ElementCast<CExcitation>(set->GetParent()) : nullptr;
    const CExpFrame* frame = m_doc ? m_doc->GetFrame() : nullptr;
    // Without a frame the maximum voltage is shown. A mode outside 1 to 3, or a data set not owned
    // by an excitation, removes the chart.
    const int mode = frame ? frame->GetDiagMode() : 1;
    if (!excitation || mode < 1 || mode > 3) {
        RemoveChart();
        return;
    }
    if (!m_chart) {
        m_chart = new CZuChart(this);
        m_chart->setObjectName("DiagChart");
        layout()->addWidget(m_chart);
        // Connected once, when the chart is made; it is kept across redraws, so a second connect
        // would deliver each click twice.
        connect(m_chart, &QCustomPlot::mousePress, this, &CExpDiagView::OnChartClick);
        m_chart->show();
    }
    m_chart->ClearChart();
    // Local points 0 to childCount-1 are looked up. A point with no channel keeps the value 0 and
    // gets no bar.
    const int points = set->GetChildCount();
    m_values.assign(static_cast<size_t>(points), 0.0);
    m_labels.assign(static_cast<size_t>(points), std::string());
    std::string unit;
    double smallest = 0.0;
    double largest = 0.0;
    for (int p = 0; p < points; ++p) {
        CExpData* data = set->FindByLocalPoint(p);
        if (!data)
            continue;
        tagSENSORINFO info;
        // The unit comes from the first channel that has sensor information.
        if (data->GetSensorInfo(info) && unit.empty())
            unit = GetQuantityUnitName(info.ChannelInfo.DataType, info.ChannelInfo.Unit);
        double v = 0.0;
        if (mode == 1) {
            v = data->GetMaxVoltage();
            // A channel with a positive maximum voltage is labelled with its scale to one decimal,
            // e.g. 10.0.
            if (v > 0.0)
                m_labels[static_cast<size_t>(p)] = Format("%5.1f", info.ChannelInfo.Scale);
        } else if (mode == 2) {
            v = data->GetPeak();
        } else {
            v = data->GetEnergy();
        }
        m_values[static_cast<size_t>(p)] = v;
        if (v > 0.0) {
            // Here 0 means no value found yet. For example, values 0.3 and 42 give 0.1 to 100
            // below.
            smallest = smallest == 0.0 ? v : std::min(smallest, v);
            largest = std::max(largest, v);
        }
    }
    QVector<double> keys;
    QVector<double> values;
    for (int p = 0; p < points; ++p) {
        // A dead channel has no bar on the logarithmic axis.
        if (m_values[static_cast<size_t>(p)] <= 0.0)
            continue;
        // Keys start at 1, so local point 0 is drawn at x=1.
        keys.push_back(p + 1);
        values.push_back(m_values[static_cast<size_t>(p)]);
    }
    auto* bars = new QCPBars(m_chart->xAxis, m_chart->yAxis);
    bars->setName(QString::fromStdString(excitation->GetName()));
    bars->setPen(QPen(QColor(0xFF, 0, 0)));
    bars->setBrush(QColor(0xFF, 0, 0));
    bars->setWidth(0.6);
    bars->setData(keys, values, true);
    if (largest > 0.0) {
        m_low = std::pow(10.0, std::floor(std::log10(smallest)));
        m_high = std::pow(10.0, std::ceil(std::log10(largest)));
        // Equal decades, as when every value is 10, would give an empty range, so the top is
        // raised one decade (10 to 100).
        if (m_high <= m_low)
            m_high = m_low * 10.0;
        // Bars grow from the bottom decade, since a logarithmic axis has no 0.
        bars->setBaseValue(m_low);
        CZuChart::SetLogAxis(m_chart->yAxis, m_low, m_high);
    } else {
        m_low = m_high = 0.0;
    }
    // The x range is 0.4 to points+0.6, which leaves room for the 0.6-wide bars at keys 1 to
    // points.
    m_chart->xAxis->setRange(0.4, points + 0.6);
    m_chart->xAxis->setLabel("Channel (local point)");
    if (mode == 1)
        m_chart->yAxis->setLabel("Max Voltage, mv");
    else if (mode == 2)
        m_chart->yAxis->setLabel(QString::fromStdString(Format(TranslateText("Max Value, %s").c_str(), unit.c_str())));
    else
        m_chart->yAxis->setLabel(
            QString::fromStdString(Format(TranslateText("Int. Value, (%s)^2 s").c_str(), unit.c_str())));
    // Scale labels are drawn above the voltage bars only, and only where a label was made.
    if (mode == 1) {
        for (int p = 0; p < points; ++p) {
            const double v = m_values[static_cast<size_t>(p)];
            if (v <= 0.0 || m_labels[static_cast<size_t>(p)].empty())
                continue;
            auto* label = new QCPItemText(m_chart);
            label->position->setCoords(p + 1, v);
            label->setPositionAlignment(Qt::AlignBottom | Qt::AlignHCenter);
            label->setText(QString::fromStdString(m_labels[static_cast<size_t>(p)]));
            label->setColor(QColor(0, 0, 0x80));
        }
    }
    m_chart->SetTitle(QString::fromStdString(Format("%s, %s", excitation->GetName().c_str(), set->GetName().c_str())));
    m_chart->replot();
}

void CExpDiagView::OnChartClick(QMouseEvent* event)
{
    if (!m_chart || event->button() != Qt::LeftButton)
        return;
    const double key = m_chart->xAxis->pixelToCoord(event->pos().x());
    // The pixel is turned into a key, rounded and shifted back to a local point. For example, a
    // click at key 2.7 gives local point 2.
    const int p = static_cast<int>(std::lround(key)) - 1;
    // Only positions that carry a drawn bar, meaning a positive value, count.
    if (p >= 0 && p < static_cast<int>(m_values.size()) && m_values[static_cast<size_t>(p)] > 0.0)
        OnBarClicked(p);
}

bool CExpDiagView::OnBarClicked(int p)
{
    auto* set = ElementCast<CExpDataSet>(m_element);
    CExpData* data = set ? set->FindByLocalPoint(p) : nullptr;
    if (!data || !m_doc)
        return false;
    // This view is the sender, so its own OnUpdate ignores the broadcast and it keeps showing the
    // data set, while the other views show the channel.
    m_doc->UpdateAllViews(this, CExpDoc::kHintNone, data);
    return true;
}

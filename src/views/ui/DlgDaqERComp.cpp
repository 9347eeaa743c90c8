/*
 * A non-modal dialog comparing a target subsystem's energy from measured DAQ data with energies
 * derived from speaker/tapping ratios and from the model. Open replaces any existing instance,
 * then Initialize maps DAQ bands into model bands. Initialize also loads averaged measured maps,
 * mass-or-volume factors and mirror names into m_data and installs the ratio callbacks. Once
 * shown, axis and position changes run ComputeAndDraw: it recomputes m_data, draws three energy
 * curves above and two dB differences below, then names every pair lacking a ratio. An
 * object-going listener removes the dialog once the DAQ or model project it reads is destroyed.
 */
#include "views/ui/DlgDaqERComp.h"

#include "app/DaqProject.h"
#include "app/ModelProject.h"
#include "app/TALVOProject.h"
#include "experiments/AveExpData.h"
#include "models/HSEAModelData.h"
#include "platform/base/Format.h"
#include "platform/elements/ZuClfFunc.h"
#include "platform/elements/ZuFunc.h"
#include "platform/gfx/GfxUtil.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/modeldb/ModelSubsystem.h"
#include "platform/ui/ZuChart.h"
#include "platform/win/Clipboard.h"
#include "platform/win/ObjectLifetime.h"
#include "platform/win/PromptService.h"
#include "platform/win/StatusBarFallback.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WaitCursor.h"
#include "spectral/ZuRpmFunc.h"
#include "views/ui/AxisChoiceBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {
// The averaged measured map of a subsystem, values per [rpm row][DAQ band].
CDaqERCompData::CMeasured Measured(const CZuRpmFunc& f, const std::string& name, double factor)
{
    // Rows follow rpm, columns follow frequency band. The factor is stored as given; the caller
    // here passes 0 and uses only the values.
    CDaqERCompData::CMeasured m;
    m.name = name;
    m.factor = factor;
    for (int r = 0; r < f.GetRpmCount(); ++r) {
        std::vector<double> row;
        for (int b = 0; b < f.GetFreqCount(); ++b)
            row.push_back(f.DataValue(r, b));
        m.values.push_back(std::move(row));
    }
    return m;
}

std::vector<double> Values(const CZuFunc& f)
{
    std::vector<double> v;
    for (int i = 0; i < f.GetDataCount(); ++i)
        v.push_back(f.DataValue(i));
    return v;
}
} // namespace

CDlgDaqERComp* CDlgDaqERComp::CreateInstance(QWidget* parent)
{
    // Registered under the program key, so there is one instance per program rather than per
    // project.
    return Instances().RegisterNew(ProgramKey(), [parent] { return new CDlgDaqERComp(parent); });
}

CDlgDaqERComp* CDlgDaqERComp::Open(CDaqProject* daq, QWidget* parent)
{
    // Any earlier instance goes first, so Open always starts from a fresh dialog.
    DestroyInstance();
    CDlgDaqERComp* dialog = CreateInstance(parent);
    if (!dialog)
        return nullptr;
    if (!daq || !dialog->Initialize(daq)) {
        // Nothing to show: the instance goes at once rather than waiting unseen.
        DestroyInstance();
        return nullptr;
    }
    // Delete-on-close is set only once initialisation has succeeded.
    dialog->setAttribute(Qt::WA_DeleteOnClose, true);
    dialog->Create();
    return dialog;
}

CDlgDaqERComp::CDlgDaqERComp(QWidget* parent) : CZuDialog(parent, IDD)
{
    setWindowTitle(tr("Target Energy Comparison"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_chart = new CZuChart(this);
    m_chart->setObjectName("chart");
    layout->addWidget(m_chart, 1);
    auto* row = new QHBoxLayout;
    auto* axisBox = AxisChoiceBox(this, m_axisRadio, [this](int a) { SetAxis(a); });
    m_list = new QComboBox(this);
    m_list->setObjectName("positions");
    m_list->setMinimumWidth(120);
    connect(m_list, &QComboBox::activated, this, [this](int i) { SelectPosition(i); });
    auto* copy = new QPushButton(tr("Copy"), this);
    connect(copy, &QPushButton::clicked, this, [this] { Copy(); });
    row->addWidget(axisBox);
    row->addWidget(new QLabel(tr("Position:"), this));
    row->addWidget(m_list);
    row->addStretch(1);
    row->addWidget(copy);
    layout->addLayout(row);
    resize(820, 600);
    // The comparison reads its projects at every recomputation: it goes when either goes.
    m_listener = AddObjectGoingListener([this](const void* object) {
        // Null and unrelated objects are ignored. Both project pointers are cleared before
        // teardown, so Ratio sees no model afterwards. The registered instance is destroyed
        // through the registry; any other copy deletes itself later.
        if (!object || (object != m_daq && object != m_model))
            return;
        m_daq = nullptr;
        m_model = nullptr;
        if (GetInstance() == this)
            DestroyInstance();
        else
            deleteLater();
    });
}

CDlgDaqERComp::~CDlgDaqERComp()
{
    // Unhooks the listener so it can no longer run on a destroyed dialog.
    RemoveObjectGoingListener(m_listener);
}

int CDlgDaqERComp::Initialize(CDaqProject* daq)
{
    m_daq = daq;
    CTALVOProject* container = daq ? daq->GetOwner() : nullptr;
    m_model = container ? container->GetModelProject() : nullptr;
    // Returns 0 unless the DAQ project, its owner and the owner's model project all exist; m_daq
    // is kept even then.
    if (!m_daq || !container || !m_model)
        return 0;
    int kind = -1;
    double start = 0.0, end = 0.0;
    m_model->GetModelDataParams(&kind, &start, &end);
    COctaveManager modelBands(kind, start, end);
    COctaveManagerEx* daqBands = m_daq->GetOctaveManager();
    // A model band takes the energy of every DAQ band inside it: its one band where the DAQ
    // project is banded as the model is, the sum of its lines where the DAQ project holds lines.
    const std::vector<double> modelFreqs = modelBands.GetFreqArray();
    std::vector<double> lower, upper;
    for (int m = 0; m < modelBands.GetFreqCount(); ++m) {
        lower.push_back(modelBands.GetLowerFreq(m));
        upper.push_back(modelBands.GetUpperFreq(m));
    }
    // Receives the DAQ centre frequencies and each model band's edges; without a DAQ octave
    // manager an empty frequency list is passed.
    const std::vector<std::vector<int>> perModelBand =
        CDaqERCompData::DaqBandsInside(daqBands ? daqBands->GetFreqArray() : std::vector<double>(), lower, upper);
    // m_data is reset so a repeated Initialize cannot mix old bands or subsystems into the new
    // load.
    m_data = CDaqERCompData();
    m_data.SetBands(modelFreqs, perModelBand);

    CWaitCursor wait;
    CAveExpData average(m_daq);
    auto measured = [&average](const std::string& name, std::vector<std::vector<double>>& values,
                               std::vector<double>& rpms) {
        // Fails for a subsystem with no averaged data. Otherwise it fills the [rpm][band] values
        // and the rpm list from the same average.
        std::unique_ptr<CZuRpmFunc> f = average.AverageRpmFuncs(name, nullptr, 0, nullptr);
        if (!f)
            return false;
        values = Measured(*f, name, 0.0).values;
        rpms.clear();
        for (int r = 0; r < f->GetRpmCount(); ++r)
            rpms.push_back(f->GetRpm(r));
        return true;
    };
    auto factorOf = [this, container](const std::string& name, double& factor) {
        const CModelSubsystem* s = container->FindModelSubsystem(name);
        if (!s)
            return false;
        // The factor is the model subsystem's mass or volume; for an acoustic subsystem it is
        // divided by kRhoC2.
        factor = s->GetMassOrVolume();
        if (m_daq->IsAcoustic(name))
            factor /= CDaqERCompData::kRhoC2;
        return true;
    };
    auto mirror = [](const std::string& name, std::string& mirrored) {
        // Succeeds only when a symmetric subsystem name exists, returning it in mirrored.
        return CGfxUtil::GetSymmetricSubsystem(name, &mirrored) != 0;
    };
    std::vector<std::string> sources = container->GetSourceSubsystems().Names();
    std::string missing;
    std::vector<std::string> skipped;
    const bool loaded =
        m_data.Load(sources, container->GetTargetSubsystem(), measured, factorOf, mirror, missing, skipped);
    // Missing measured data aborts initialisation even when Load reported success.
    if (!missing.empty()) {
        AfxFormatMessageBox(IDS_NO_MEASURED_DATA, MB_OK | MB_ICONEXCLAMATION, missing.c_str());
        return 0;
    }
    std::string text;
    // Skipped subsystems are listed in one message; they abort only when Load itself failed.
    for (const std::string& name : skipped)
        text += FormatString(IDS_NO_MODEL_SUBSYSTEM, name.c_str()) + "\n";
    if (!text.empty())
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    if (!loaded)
        return 0;
    // Speaker ratios come from the model's experimental energy ratio functions, model ratios from
    // its modelled ones.
    m_data.SetSpeakerRatio([this](const std::string& s, const std::string& tg, std::vector<double>& er) {
        return Ratio(s, tg, false, er);
    });
    m_data.SetModelRatio([this](const std::string& s, const std::string& tg, std::vector<double>& er) {
        return Ratio(s, tg, true, er);
    });
    return 1;
}

bool CDlgDaqERComp::Ratio(const std::string& s, const std::string& t, bool model, std::vector<double>& er) const
{
    if (!m_model)
        return false;
    // For two non-structure subsystems with model ratios, each band combines the coupling loss
    // factor and the target's total damping. The coupling comes from the CLF column for the
    // source, with names suffixed by "-". Without the HSEA data, the CLF or the source index, it
    // falls back to the energy ratio function below.
    if (model && !m_model->IsStructure(s) && !m_model->IsStructure(t)) {
        // Between two cavities the model's coupling over the target's total damping.
        CHSEAModelData* hsea = m_model->GetHSEAModelData();
        auto* clf = dynamic_cast<CZuClfFunc*>(m_model->FindClf(s + "-", t + "-"));
        const int k = clf ? clf->GetIndex(s + "-") : -1;
        if (hsea && clf && k >= 0) {
            std::vector<double> c, d;
            for (int b = 0; b < clf->GetDataCount(); ++b) {
                c.push_back(clf->DataValue(b, k));
                d.push_back(hsea->ExtractTotalDlf(t + "-", static_cast<unsigned>(b), &*CStatusBarFallback(nullptr)));
            }
            er = CDaqERCompData::CouplingRatio(c, d);
            return true;
        }
    }
    // A missing function leaves er untouched and reports failure.
    auto* f =
        dynamic_cast<CZuFunc*>(model ? m_model->FindEnergyRatioFunc(s, t) : m_model->FindExpEnergyRatioFunc(s, t));
    if (!f)
        return false;
    er = Values(*f);
    return true;
}

bool CDlgDaqERComp::OnInitDialog()
{
    FillList();
    ComputeAndDraw();
    return true;
}

void CDlgDaqERComp::FillList()
{
    const QSignalBlocker block(m_list);
    m_list->clear();
    if (m_axis == 0)
        for (size_t r = 0; r < m_data.GetRpms().size(); ++r)
            m_list->addItem(QString::fromStdString(Format("%gRPM", m_data.GetRpms()[r])), static_cast<int>(r));
    else
        for (size_t b = 0; b < m_data.GetModelFreqs().size(); ++b)
            m_list->addItem(QString::fromStdString(Format("%gHz", m_data.GetModelFreqs()[b])), static_cast<int>(b));
    if (m_list->count() > 0)
        m_list->setCurrentIndex(0);
}

void CDlgDaqERComp::SetAxis(int axis)
{
    m_axis = axis == 1 ? 1 : 0;
    m_axisRadio[m_axis]->setChecked(true);
    FillList();
    ComputeAndDraw();
}

void CDlgDaqERComp::SelectPosition(int index)
{
    if (index < 0 || index >= m_list->count())
        return;
    m_list->setCurrentIndex(index);
    ComputeAndDraw();
}

void CDlgDaqERComp::ComputeAndDraw()
{
    // An empty list means nothing to compute or draw.
    if (m_list->currentIndex() < 0)
        return;
    // The position is the index stored as item data by FillList.
    m_data.Compute(m_axis, m_list->currentData().toInt());
    // Every pair without a ratio is named, all in one message per computation.
    std::string missing;
    for (const auto& [s, t] : m_data.GetMissingSpeaker())
        missing += FormatString(IDS_NO_SPEAKER_ER, s.c_str(), t.c_str()) + "\n";
    for (const auto& [s, t] : m_data.GetMissingModel())
        missing += FormatString(IDS_NO_MODEL_ER, s.c_str(), t.c_str()) + "\n";
    Draw();
    if (!missing.empty())
        AfxMessageBox(missing, MB_OK | MB_ICONEXCLAMATION);
}

void CDlgDaqERComp::Draw()
{
    CZuChart& chart = *m_chart;
    chart.ClearChart();
    // Energies above, their differences below on a smaller axis rectangle.
    QCPAxisRect* lower = nullptr;
    // The lower axis rectangle is added only on the first draw and reused afterwards. A shared
    // margin group aligns its left and right edges with the upper one.
    if (chart.axisRectCount() < 2) {
        lower = new QCPAxisRect(&chart);
        chart.plotLayout()->addElement(chart.plotLayout()->rowCount(), 0, lower);
        auto* margins = new QCPMarginGroup(&chart);
        chart.axisRect(0)->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
        lower->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    } else {
        lower = chart.axisRect(1);
    }
    // The last two layout rows split the height 0.7 to 0.3.
    const int upperRow = chart.plotLayout()->rowCount() - 2;
    chart.plotLayout()->setRowStretchFactor(upperRow, 0.7);
    chart.plotLayout()->setRowStretchFactor(upperRow + 1, 0.3);
    QCPAxis* diffX = lower->axis(QCPAxis::atBottom);
    QCPAxis* diffY = lower->axis(QCPAxis::atLeft);

    const std::vector<double>& x = m_data.GetX(m_axis);
    QVector<double> keys(x.begin(), x.end());
    // With positiveOnly, zero, negative and NaN values become NaN so the log axis shows gaps; -3
    // and 0 both become NaN.
    auto values = [](const std::vector<double>& v, bool positiveOnly) {
        QVector<double> y;
        for (double d : v)
            y << (positiveOnly && !(d > 0.0) ? std::numeric_limits<double>::quiet_NaN() : d);
        return y;
    };
    struct Curve
    {
        const char* name;
        QColor color;
    };
    const Curve curves[] = {
        {"This", QColor(255, 0, 0)}, {"Speaker/Tapping", QColor(0, 128, 0)}, {"Model", QColor(0, 0, 128)}};
    const std::vector<double>* energies[] = {&m_data.ByExp(), &m_data.BySpeaker(), &m_data.ByModel()};
    // The energy range gathers positive values only; high stays 0 when there are none, and the y
    // axis range is then left alone.
    double low = std::numeric_limits<double>::max(), high = 0.0;
    for (int c = 0; c < 3; ++c) {
        QCPGraph* g = chart.addGraph(chart.xAxis, chart.yAxis);
        g->setName(curves[c].name);
        g->setData(keys, values(*energies[c], true), true);
        g->setPen(QPen(curves[c].color, 1.5));
        g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 4));
        for (double v : *energies[c])
            if (v > 0.0) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
    }
    const std::vector<double> diffs[] = {m_data.Difference(m_data.BySpeaker()), m_data.Difference(m_data.ByModel())};
    // The difference range starts as -1 to 1 and widens over finite values only. Rounded outwards
    // and padded by 1, -2.3 to 4.1 gives -4 to 6.
    double dLow = -1.0, dHigh = 1.0;
    for (int c = 0; c < 2; ++c) {
        QCPGraph* g = chart.addGraph(diffX, diffY);
        g->setName(curves[c + 1].name);
        g->setData(keys, values(diffs[c], false), true);
        g->setPen(QPen(curves[c + 1].color, 1.5));
        g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 4));
        for (double v : diffs[c])
            if (std::isfinite(v)) {
                dLow = std::min(dLow, v);
                dHigh = std::max(dHigh, v);
            }
        g->removeFromLegend();
    }
    chart.SetTitle(QString::fromStdString(Format("Target Energy [%s]", m_data.GetTarget().name.c_str())));
    for (QCPAxis* axis : {chart.xAxis, diffX}) {
        // With axis 0 and a positive first key, both x axes span whole decades: keys from 20 to
        // 8000 give 10 to 10000. Otherwise the scale is linear, and a single or non-increasing
        // span gets width 1.
        if (m_axis == 0 && !keys.isEmpty() && keys.front() > 0.0)
            CZuChart::SetLogAxis(axis, std::pow(10.0, std::floor(std::log10(keys.front()))),
                                 std::pow(10.0, std::ceil(std::log10(keys.back()))));
        else if (!keys.isEmpty()) {
            axis->setScaleType(QCPAxis::stLinear);
            axis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
            axis->setRange(keys.front(), keys.back() > keys.front() ? keys.back() : keys.front() + 1.0);
        }
    }
    diffX->setLabel(m_axis == 0 ? QStringLiteral("Freq [Hz]") : QStringLiteral("RPM"));
    chart.xAxis->setLabel(QString());
    chart.yAxis->setLabel(QStringLiteral("Energy [J]"));
    // The energy axis spans whole decades: low 0.003 and high 2 give 0.001 to 10.
    if (high > 0.0)
        CZuChart::SetLogAxis(chart.yAxis, std::pow(10.0, std::floor(std::log10(low))),
                             std::pow(10.0, std::ceil(std::log10(high))));
    diffY->setLabel(QStringLiteral("Diff. [dB]"));
    diffY->setRange(std::floor(dLow) - 1.0, std::ceil(dHigh) + 1.0);
    CZuChart::PlaceLegendBelow(chart);
    chart.legend->setVisible(true);
    chart.replot();
}

bool CDlgDaqERComp::Copy()
{
    // A clipboard failure is reported to the user and returns false.
    if (SetClipboardText(m_data.CopyText()))
        return true;
    AfxMessageBox("Clipboard cannot be opened!");
    return false;
}

void CDlgDaqERComp::keyPressEvent(QKeyEvent* event)
{
    // The copy shortcut copies the comparison text rather than reaching the base handler.
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    CZuDialog::keyPressEvent(event);
}

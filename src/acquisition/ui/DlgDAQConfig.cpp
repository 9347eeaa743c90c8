/*
 * Edits a DAQ project's acquisition settings: the analysis range, the sampling frequency and band
 * limit derived from it, the RPM pulse channel and level, and the pulses per revolution and RPM
 * ratio. The caller fills the members with LoadFrom. OnInitDialog then overlays what connected
 * units report and builds both combo lists, DoDataExchange moves the members to and from the
 * fields, and after OK the caller writes them back with StoreTo. Choosing a range recomputes the
 * sampling and band limit. OK checks the values and, unless m_bConfigOnly is set, sends the
 * sampling to the units and reads back what they took; with m_bConfigOnly set only the pulses and
 * the ratio can change.
 */
#include "acquisition/ui/DlgDAQConfig.h"

#include "acquisition/DAQ.h"
#include "acquisition/MultiQMXInterface.h"
#include "acquisition/ui/DlgQMXConnection.h"
#include "experiments/DAQConfig.h"
#include "platform/base/Format.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/ui/DialogButtons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {
// StoreTo treats a difference smaller than this as no change when it compares the pulse settings
// with the configuration.
constexpr float kFloatEpsilon = 1.1920928955078125e-7f;

QString Number(float v)
{
    // %g drops trailing zeros, so 5000 shows as "5000" and 0.8 as "0.8"; OnInitDialog builds its
    // range texts with the same format and matches against them.
    return QString::fromStdString(Format("%g", v));
}

bool ReadFloat(QLineEdit* edit, float& value)
{
    bool ok = false;
    // Blanks at either end are ignored; an empty or non-numeric text fails and leaves value as it
    // was.
    const float v = edit->text().trimmed().toFloat(&ok);
    if (ok)
        value = v;
    return ok;
}
} // namespace

// Each field's object name carries the numeric id that Edit() maps back to it, so the ids passed
// to the lambda below and the cases in Edit's switch must stay the same.
CDlgDAQConfig::CDlgDAQConfig(CMultiQMXInterface* daq, QWidget* parent) : CZuDialog(parent, 4009), m_daq(daq)
{
    setObjectName(QStringLiteral("DlgDAQConfig"));
    setWindowTitle(QStringLiteral("Acquisition Configuration"));
    auto edit = [this](int id) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(id));
        e->setAlignment(Qt::AlignRight);
        e->setMinimumWidth(110);
        return e;
    };
    m_freq = new QComboBox(this);
    m_freq->setObjectName(QStringLiteral("Combo3166"));
    m_freq->setMinimumWidth(110);
    m_samplingEdit = edit(3118);
    m_bandLimitEdit = edit(3084);
    m_channel = new QComboBox(this);
    m_channel->setObjectName(QStringLiteral("Combo3056"));
    m_channel->setMinimumWidth(160);
    m_levelEdit = edit(3087);
    m_pulsesEdit = edit(3114);
    m_ratioEdit = edit(3091);

    auto* sampling = new QGroupBox(QStringLiteral("Sampling"), this);
    auto* s = new QFormLayout(sampling);
    s->addRow(QStringLiteral("Max frequency [Hz]:"), m_freq);
    s->addRow(QStringLiteral("Sampling frequency [Hz]:"), m_samplingEdit);
    s->addRow(QStringLiteral("Band limit [Hz]:"), m_bandLimitEdit);
    auto* rpm = new QGroupBox(QStringLiteral("RPM pulse signal"), this);
    auto* r = new QFormLayout(rpm);
    r->addRow(QStringLiteral("Channel:"), m_channel);
    r->addRow(QStringLiteral("Level [%]:"), m_levelEdit);
    r->addRow(QStringLiteral("Pulses per revolution:"), m_pulsesEdit);
    r->addRow(QStringLiteral("RPM ratio:"), m_ratioEdit);
    auto* buttons = CDialogButtons::OkCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sampling);
    layout->addWidget(rpm);
    layout->addWidget(buttons);
    // activated fires only on a user's choice, not on the clear and addItem calls in OnInitDialog,
    // so filling the list never recomputes the sampling.
    connect(m_freq, &QComboBox::activated, this, &CDlgDAQConfig::OnSelectFrequency);
}

QLineEdit* CDlgDAQConfig::Edit(int id) const
{
    // Unknown ids give null; the combo boxes are reached through FrequencyCombo and ChannelCombo
    // instead.
    switch (id) {
    case 3118:
        return m_samplingEdit;
    case 3084:
        return m_bandLimitEdit;
    case 3087:
        return m_levelEdit;
    case 3114:
        return m_pulsesEdit;
    case 3091:
        return m_ratioEdit;
    default:
        return nullptr;
    }
}

CMultiQMXInterface* CDlgDAQConfig::Units() const
{
    // The result may be null; OnInitDialog and ApplyToUnits handle that case.
    return m_daq ? m_daq : CDAQ::GetMultiInterface();
}

float CDlgDAQConfig::SamplingFreqFor(float maxFreq)
{
    // Worked: a 3000 Hz range needs 7680 Hz and gets 12800; a 25000 Hz range needs 64000 Hz, more
    // than any listed rate, and gets 102400.
    const float needed = 2.56f * maxFreq;
    for (float fs : {12800.0f, 25600.0f, 51200.0f}) {
        if (fs >= needed)
            return fs;
    }
    return 102400.0f;
}

void CDlgDAQConfig::LoadFrom(const CDAQConfig& config)
{
    m_fMaxFreq = config.GetMaxFreq();
    m_fSamplingFreq = config.GetSamplingFreq();
    m_fBandLimit = config.GetBandLimit();
    m_nRpmChannel = config.GetRpmChannel();
    // The configuration holds the level as a fraction and the dialog shows it in percent, so 0.8
    // becomes 80; StoreTo divides by 100 again.
    m_fLevel = config.GetBandAveFactor() * 100.0f;
    m_fPulsesPerRev = m_storedPulses = config.GetPulsesPerRev();
    m_fRpmRatio = m_storedRatio = config.GetRpmRatio();
}

void CDlgDAQConfig::StoreTo(CDAQConfig& config) const
{
    if (m_bConfigOnly) {
        // Writing only on a real change leaves an unchanged value untouched in the configuration.
        if (std::fabs(m_fPulsesPerRev - config.GetPulsesPerRev()) >= kFloatEpsilon)
            config.SetPulsesPerRev(m_fPulsesPerRev);
        if (std::fabs(m_fRpmRatio - config.GetRpmRatio()) >= kFloatEpsilon)
            config.SetRpmRatio(m_fRpmRatio);
        return;
    }
    // The pulses and ratio are not written back on this path.
    config.SetMaxFreq(m_fMaxFreq);
    // A frequency the units did not give stays as it was: 0 Hz never reaches a project.
    if (m_fSamplingFreq > 0.0f)
        config.SetSamplingFreq(m_fSamplingFreq);
    if (m_fBandLimit > 0.0f)
        config.SetBandLimit(m_fBandLimit);
    config.SetRpmChannel(m_nRpmChannel);
    config.SetBandAveFactor(m_fLevel / 100.0f);
}

bool CDlgDAQConfig::OnInitDialog()
{
    CMultiQMXInterface* units = Units();
    // Only when there is at least one unit and all are connected do the units' rate and band limit
    // replace the loaded ones, and a zero or negative report keeps the loaded value.
    if (units && units->GetUnitCount() > 0 && units->AreAllUnitsConnected()) {
        const float fs = units->GetSampleRate();
        const int limit = units->GetHardwareParam();
        if (fs > 0.0f)
            m_fSamplingFreq = fs;
        if (limit > 0)
            m_fBandLimit = static_cast<float>(limit);
    }
    m_freq->clear();
    // Entries are matched by their %g text rather than by comparing floats, so 5000.0f and 5000.0
    // match. With no match the combo keeps its first item, which Qt selects when it is added to an
    // empty list; with several matches the last one wins.
    const std::string wanted = Format("%g", m_fMaxFreq);
    for (double f : m_bandFreqs) {
        const std::string text = Format("%g", f);
        m_freq->addItem(QString::fromStdString(text), f);
        if (text == wanted)
            m_freq->setCurrentIndex(m_freq->count() - 1);
    }
    if (!m_bConfigOnly) {
        // OK takes the frequency the list shows.
        if (m_freq->currentIndex() >= 0 && m_nFreqRangeMode != 1)
            m_fMaxFreq = static_cast<float>(m_freq->currentData().toDouble());
        // The units may still sample for an earlier project's lower range: the dialog opens with
        // the sampling this range needs, as choosing the range gives it, and OK applies it.
        if (m_fMaxFreq > 0.0f && 2.56f * m_fMaxFreq > m_fSamplingFreq)
            m_fSamplingFreq = SamplingFreqFor(m_fMaxFreq);
    }
    // Runs on every open with a positive rate, so a band limit from the units or the configuration
    // is replaced; 12800 Hz gives int(0.45 × 12800) = 5760 Hz.
    if (m_fSamplingFreq > 0.0f)
        m_fBandLimit = static_cast<float>(BandLimitFor(m_fSamplingFreq));

    m_channel->clear();
    if (units) {
        const CQmxBlixChInfoList& channels = units->GetChannelManager().GetBlixChInfoList();
        for (int c = 0; c < m_nChannelCount; ++c) {
            // Channel numbers missing from the units' list are skipped. Item data is the
            // zero-based number; the text shows it plus one, then the unit's serial, a dash and
            // the unit's own channel.
            const int i = channels.FindByChannelNumber(c);
            if (i < 0)
                continue;
            const CQmxBlixChInfo& ch = channels[i];
            m_channel->addItem(QString::fromStdString(Format("%d: %s-%1d", c + 1, ch.GetBlixSerial().c_str(),
                                                             static_cast<int>(ch.GetUnitChannel()))),
                               c);
        }
    }
    if (m_bConfigOnly) {
        // Only the pulse settings come back from an edit: the rest is shown as the project has it,
        // greyed as fields that take no change, the range included when no band list is given.
        if (m_freq->count() == 0 && m_fMaxFreq > 0.0f)
            m_freq->addItem(Number(m_fMaxFreq), double(m_fMaxFreq));
        // Without the units that name it, the pulse channel is shown by its number.
        if (m_channel->findData(m_nRpmChannel) < 0 && m_nRpmChannel >= 0)
            m_channel->addItem(QString::number(m_nRpmChannel + 1), m_nRpmChannel);
        // The pulse and ratio fields stay editable; everything else is disabled.
        m_freq->setEnabled(false);
        m_channel->setEnabled(false);
        for (QLineEdit* shown : {m_samplingEdit, m_bandLimitEdit, m_levelEdit}) {
            shown->setReadOnly(true);
            shown->setEnabled(false);
        }
    }
    return CZuDialog::OnInitDialog();
}

void CDlgDAQConfig::OnSelectFrequency(int index)
{
    // In range mode 1 the list choice changes nothing.
    if (m_nFreqRangeMode == 1 || index < 0)
        return;
    // Reading the fields first keeps what the user typed, because UpdateData(false) below rewrites
    // every field from the members. For example, choosing 3000 Hz sets 12800 Hz sampling and a
    // 5760 Hz band limit.
    UpdateData(true);
    m_fMaxFreq = static_cast<float>(m_freq->itemData(index).toDouble());
    m_fSamplingFreq = SamplingFreqFor(m_fMaxFreq);
    m_fBandLimit = static_cast<float>(BandLimitFor(m_fSamplingFreq));
    UpdateData(false);
}

bool CDlgDAQConfig::DoDataExchange(bool saveAndValidate)
{
    if (!saveAndValidate) {
        m_samplingEdit->setText(Number(m_fSamplingFreq));
        m_bandLimitEdit->setText(Number(m_fBandLimit));
        m_levelEdit->setText(Number(m_fLevel));
        m_pulsesEdit->setText(Number(m_fPulsesPerRev));
        m_ratioEdit->setText(Number(m_fRpmRatio));
        // findData gives -1 for a channel that is not listed, which clears the selection; reading
        // back then yields channel -1.
        const int channel = m_channel->findData(m_nRpmChannel);
        m_channel->setCurrentIndex(channel);
        return true;
    }
    // Fields are read in this order, and the first unreadable one stops the exchange with focus on
    // it, leaving the earlier members already updated. Disabled fields are read too; they hold the
    // text written from the members.
    for (auto [edit, value] : {std::pair{m_samplingEdit, &m_fSamplingFreq}, std::pair{m_bandLimitEdit, &m_fBandLimit},
                               std::pair{m_levelEdit, &m_fLevel}, std::pair{m_pulsesEdit, &m_fPulsesPerRev},
                               std::pair{m_ratioEdit, &m_fRpmRatio}}) {
        if (!ReadFloat(edit, *value)) {
            AfxMessageBox("Please enter a number.", MB_OK | MB_ICONEXCLAMATION);
            edit->setFocus();
            return false;
        }
    }
    // As in OnInitDialog, range mode 1 keeps the list from setting the range.
    if (m_freq->currentIndex() >= 0 && m_nFreqRangeMode != 1)
        m_fMaxFreq = static_cast<float>(m_freq->currentData().toDouble());
    m_nRpmChannel = m_channel->currentIndex() >= 0 ? m_channel->currentData().toInt() : -1;
    return true;
}

void CDlgDAQConfig::OnOK()
{
    if (!UpdateData(true))
        return;
    const auto firstRefusal = [this]() -> uint32_t {
        // An edit takes back only the pulse settings: the frequencies, level and channel it shows
        // are the project's, which it cannot change, so they refuse nothing (a project may hold a
        // range its sampling does not reach).
        if (!m_bConfigOnly) {
            // The negated comparisons also reject NaN, which fails every comparison.
            if (!(m_fMaxFreq > 0.0f) || !(m_fSamplingFreq > 0.0f))
                return IDS_BAD_FREQUENCY;
            // Example: a 5000 Hz range with 10000 Hz sampling needs 12800 Hz and is refused.
            if (2.56f * m_fMaxFreq > m_fSamplingFreq)
                return IDS_SAMPLING_TOO_LOW;
            if (!(m_fBandLimit > 0.0f))
                return IDS_BAD_BAND_LIMIT;
            // Example: 12800 Hz sampling allows up to 6400 Hz, so a band limit of 7000 is refused
            // and the message shows 6400 and 12800.
            if (double(m_fBandLimit) > 0.5 * double(m_fSamplingFreq))
                return IDS_BAND_LIMIT_RANGE; // no band above half the sampling frequency can be measured
            if (!(m_fLevel > 0.0f && m_fLevel <= 100.0f))
                return IDS_BAD_LEVEL;
        }
        if (!(m_fPulsesPerRev > 0.0f))
            return IDS_BAD_PULSES;
        if (!(m_fRpmRatio > 0.0f))
            return IDS_BAD_RATIO;
        if (!m_bConfigOnly && m_nRpmChannel < 0)
            return IDS_NO_RPM_CHANNEL;
        return 0;
    };
    // Only the first failing check is reported, in the order above.
    const uint32_t refused = firstRefusal();
    if (refused == IDS_BAND_LIMIT_RANGE) {
        // Only this message takes values: the allowed maximum, then the sampling frequency.
        AfxFormatMessageBox(refused, MB_OK | MB_ICONEXCLAMATION, 0.5 * double(m_fSamplingFreq),
                            double(m_fSamplingFreq));
        return;
    }
    if (refused) {
        AfxMessageBox(refused, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!m_bConfigOnly) {
        // Under a run the units would go on measuring it with these settings instead of its own.
        if (CDlgQMXConnection::RefusedWhileMeasuring(Units(), IDS_SETTINGS_MEASURING))
            return;
        // The result is not checked: without connected units nothing is sent and the dialog still
        // closes with the entered values.
        ApplyToUnits();
    }
    CZuDialog::OnOK();
}

bool CDlgDAQConfig::ApplyToUnits()
{
    CMultiQMXInterface* units = Units();
    // Without units, or with any of them disconnected, nothing is sent and false is returned.
    if (!units || units->GetUnitCount() == 0 || !units->AreAllUnitsConnected())
        return false;
    // Every channel the units offer is enabled before the rate is set.
    for (int c = 0; c < units->GetMaxChannels(); ++c)
        units->EnableChannel(c);
    units->SetSampleRate(m_fSamplingFreq);
    // The band limit is cut to whole hertz, so 5760.7 becomes 5760.
    units->SetBandLimit(static_cast<int>(m_fBandLimit));
    // What the units accepted; a value they cannot give keeps the entered one.
    const float fs = units->GetSampleRate();
    const int limit = units->GetHardwareParam();
    if (fs > 0.0f)
        m_fSamplingFreq = fs;
    if (limit > 0)
        m_fBandLimit = static_cast<float>(limit);
    return true;
}

/*
 * A property page for the FFT high-pass corner frequency and time window of the caller's
 * calculation options. It edits a copy, m_options, and marks the page modified when a choice
 * differs from the caller's options. CheckCorner guards leaving the page and Apply. OnOK writes
 * only the changed values back to the caller's options.
 */
#include "calculation/ui/PPageCalcOptions.h"

#include "platform/base/Format.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"

#include <QButtonGroup>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cfloat>
#include <cmath>

namespace {
// Radio ids in window-type order 0-4.
const char* const kWindowIds[5] = {"c3227", "c3224", "c3228", "c3226", "c3225"};
// Index i is window type i and is also the radio's id in the button group.
const char* const kWindowNames[5] = {"Rectangular", "Triangular", "Welch", "Hanning", "Hamming"};
} // namespace

CPPageCalcOptions::CPPageCalcOptions() : CZuPropertyPage(kTemplateId, "FFT")
{
    setObjectName(QStringLiteral("PPageCalcOptions"));
    m_corner = new QLineEdit(this);
    m_corner->setObjectName(QStringLiteral("c3148"));
    m_corner->setValidator(new QDoubleValidator(m_corner));
    auto* windows = new QGroupBox(tr("Time window"), this);
    auto* windowLayout = new QVBoxLayout(windows);
    m_windows = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        auto* r = new QRadioButton(tr(kWindowNames[i]), windows);
        r->setObjectName(QString::fromLatin1(kWindowIds[i]));
        m_windows->addButton(r, i);
        windowLayout->addWidget(r);
    }
    m_saveDefault = new QPushButton(tr("Save as Default"), windows);
    m_saveDefault->setObjectName(QStringLiteral("c3030"));
    windowLayout->addWidget(m_saveDefault);
    auto* form = new QFormLayout;
    form->addRow(tr("High-pass corner frequency [Hz]:"), m_corner);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(windows);
    layout->addStretch(1);

    // QString::toFloat reads the C locale, as CheckCorner does, and gives 0 for text that is not a
    // number. So the copy can hold 0 while the text is still refused later. Returning to the
    // original value does not clear the modified flag.
    connect(m_corner, &QLineEdit::textEdited, this, [this] {
        if (m_filling || !m_pOptions)
            return;
        const float v = m_corner->text().toFloat();
        m_options.SetHighPassFreq(v);
        if (v != m_pOptions->GetHighPassFreq())
            SetModified(true);
    });
    connect(m_windows, &QButtonGroup::idClicked, this, [this](int id) { OnWindowChosen(id); });
    connect(m_saveDefault, &QPushButton::clicked, this, [this] { OnSaveDefaultWindow(); });
}

QRadioButton* CPPageCalcOptions::WindowRadio(int type) const
{
    return qobject_cast<QRadioButton*>(m_windows->button(type));
}

bool CPPageCalcOptions::OnInitDialog()
{
    // The read-only state applies even when no options are set.
    m_corner->setEnabled(!m_bReadOnly);
    for (QAbstractButton* b : m_windows->buttons())
        b->setEnabled(!m_bReadOnly);
    m_saveDefault->setVisible(!m_bReadOnly);
    if (!m_pOptions)
        return true;
    m_options = *m_pOptions;
    m_filling = true;
    // %g shows 20 as "20" and 0.5 as "0.5". A window type outside 0 to 4 matches no radio, so none
    // is checked.
    m_corner->setText(QString::fromStdString(Format("%g", double(m_options.GetHighPassFreq()))));
    if (QAbstractButton* b = m_windows->button(m_options.GetWindowType()))
        b->setChecked(true);
    m_filling = false;
    return true;
}

void CPPageCalcOptions::OnWindowChosen(int windowType)
{
    if (!m_pOptions)
        return;
    m_options.SetWindowType(windowType);
    // Checks the radio again, so a direct call also updates the buttons.
    if (QAbstractButton* b = m_windows->button(windowType))
        b->setChecked(true);
    if (windowType != m_pOptions->GetWindowType())
        SetModified(true);
}

void CPPageCalcOptions::OnSaveDefaultWindow()
{
    // A settings store that cannot be written leaves the default as it was, without a message.
    m_options.SaveDataWindowing();
}

bool CPPageCalcOptions::CheckCorner()
{
    // A read-only page, a page without options and one not yet initialized pass unchecked.
    if (m_bReadOnly || !m_pOptions || !IsInitialized())
        return true;
    // The edit keeps the corner as typed (textEdited); the text itself must be a number a float holds.
    bool number = false;
    const double entered = QLocale::c().toDouble(m_corner->text().trimmed(), &number);
    const double corner = m_options.GetHighPassFreq();
    // The FFT cannot keep a band above half the sampling frequency: a corner there leaves nothing.
    const double nyquist = m_fSampling > 0.0f ? 0.5 * double(m_fSampling) : 0.0;
    // The text must also fit a float: 1e39 is refused, although toFloat would store it as
    // infinity.
    if (number && std::isfinite(entered) && std::fabs(entered) <= double(FLT_MAX) && corner >= 0.0 &&
        (nyquist <= 0.0 || corner < nyquist))
        return true;
    if (nyquist > 0.0)
        AfxFormatMessageBox(IDS_HIGH_PASS_RANGE, MB_OK | MB_ICONEXCLAMATION, nyquist, double(m_fSampling));
    else
        AfxMessageBox(IDS_HIGH_PASS_NOT_NEGATIVE, MB_OK | MB_ICONEXCLAMATION);
    m_corner->setFocus();
    m_corner->selectAll();
    return false;
}

bool CPPageCalcOptions::OnKillActive()
{
    return CheckCorner();
}

bool CPPageCalcOptions::OnApply()
{
    if (!CheckCorner())
        return false;
    return CZuPropertyPage::OnApply();
}

void CPPageCalcOptions::OnOK()
{
    if (!m_pOptions || !IsInitialized())
        return;
    // Only changed values are set on the caller's options.
    if (m_options.GetHighPassFreq() != m_pOptions->GetHighPassFreq())
        m_pOptions->SetHighPassFreq(m_options.GetHighPassFreq());
    if (m_options.GetWindowType() != m_pOptions->GetWindowType())
        m_pOptions->SetWindowType(m_options.GetWindowType());
}

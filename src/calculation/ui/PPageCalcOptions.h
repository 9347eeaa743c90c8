#pragma once
// The FFT's high-pass corner frequency and time window of a set of calculation options.
#include "experiments/CalcOptions.h"
#include "platform/ui/ZuPropertyPage.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CPPageCalcOptions : public CZuPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 4042;

    CPPageCalcOptions();

    void SetCalcOptions(CCalcOptions* options) { m_pOptions = options; }
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }
    // The sampling frequency of the data the options are for: the high-pass corner must lie below
    // half of it. 0 (unknown) bounds the corner by 0 alone.
    void SetSamplingFrequency(float samplingFrequency) { m_fSampling = samplingFrequency; }
    const CCalcOptions& GetEditedOptions() const { return m_options; }

    // Stores the chosen window as the default of new options (button 3030).
    void OnSaveDefaultWindow();
    void OnWindowChosen(int windowType);

    QLineEdit* CornerEdit() const { return m_corner; }
    QRadioButton* WindowRadio(int type) const;
    QPushButton* SaveDefaultButton() const { return m_saveDefault; }

    // Leaving the page, and OK, refuse a corner the data cannot hold and say its range.
    bool OnKillActive() override;
    bool OnApply() override;
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    // False, after the message that gives the allowed range, when the corner entered is no number
    // or lies out of that range.
    bool CheckCorner();

    CCalcOptions* m_pOptions = nullptr;
    CCalcOptions m_options;
    float m_fSampling = 0.0f;
    bool m_bReadOnly = false;
    bool m_filling = false;
    QLineEdit* m_corner;
    QButtonGroup* m_windows;
    QPushButton* m_saveDefault;
};

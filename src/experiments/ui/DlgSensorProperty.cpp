#include "experiments/ui/DlgSensorProperty.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

#include "platform/base/Format.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/ui/DialogButtons.h"

namespace {
int g_sensorCounter = 0;

// A sensitivity or limit as its field shows it: six digits, unless those are no longer a value
// the dialog takes (a value at the edge of the range rounded outward); then every digit the float
// needs, so the dialog takes back what it shows.
QString ValueText(float value, int unitChoice, bool limit)
{
    const std::string shortText = Format("%g", static_cast<double>(value));
    if (CSensorProject::CheckDialogValue(std::strtod(shortText.c_str(), nullptr), unitChoice, limit) == 0)
        return QString::fromStdString(shortText);
    const std::string fullText = Format("%.9g", static_cast<double>(value));
    if (CSensorProject::CheckDialogValue(std::strtod(fullText.c_str(), nullptr), unitChoice, limit) == 0)
        return QString::fromStdString(fullText);
    return QString::fromStdString(shortText);
}
} // namespace

CDlgSensorProperty::CDlgSensorProperty(QWidget* parent, bool newSensor)
    : CZuDialog(parent, 4074), m_newSensor(newSensor)
{
    setObjectName(QStringLiteral("DlgSensorProperty"));
    setWindowTitle(newSensor ? QStringLiteral("New Sensor") : QStringLiteral("Sensor Properties"));
    auto make = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(220);
        return e;
    };
    m_id = make("SensorID3102");
    m_manufacturer = make("Manufacturer3105");
    m_model = make("Model3108");
    m_serial = make("Serial3122");
    m_sensitivity = make("Sensitivity3119");
    m_limit = make("Limit3142");
    for (QLineEdit* e : {m_sensitivity, m_limit}) {
        auto* v = new QDoubleValidator(e);
        v->setLocale(QLocale::c());
        e->setValidator(v);
    }
    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("Unit3044"));
    m_unit->addItems({QStringLiteral("mV/G      (Acc)"), QStringLiteral("mV/(m/s2) (Acc)"),
                      QStringLiteral("mV/Pa     (Mic)"), QStringLiteral("mV/N   (Hammer)")});
    m_convert = new QCheckBox(QStringLiteral("Convert between mV/G and mV/(m/s2)"), this);
    m_convert->setObjectName(QStringLiteral("Convert3052"));
    connect(m_convert, &QCheckBox::clicked, this, [this] { OnConvert(); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Sensor ID:"), m_id);
    form->addRow(QStringLiteral("Manufacturer:"), m_manufacturer);
    form->addRow(QStringLiteral("Model:"), m_model);
    form->addRow(QStringLiteral("Serial #:"), m_serial);
    form->addRow(QStringLiteral("Unit:"), m_unit);
    form->addRow(QStringLiteral("Sensitivity:"), m_sensitivity);
    form->addRow(QStringLiteral("Limit:"), m_limit);
    form->addRow(QString(), m_convert);
    auto* buttons = CDialogButtons::OkCancel(this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

std::string CDlgSensorProperty::NextAutomaticID()
{
    return Format("Sensor%d", ++g_sensorCounter);
}

void CDlgSensorProperty::SetUnitChoice(int choice)
{
    m_values.unitChoice = choice;
    m_unit->setCurrentIndex(choice);
    m_convert->setEnabled(!m_newSensor && choice == 1);
}

bool CDlgSensorProperty::OnInitDialog()
{
    if (m_newSensor) {
        m_values.id = NextAutomaticID();
        m_values.sensitivity = 1.0f;
        m_ok->setText(QString::fromStdString(LoadString(IDS_ADD)));
    }
    CZuDialog::OnInitDialog();
    m_sensitivity->setReadOnly(!m_editableValues);
    m_limit->setReadOnly(!m_editableValues);
    m_unit->setEnabled(m_unitEnabled);
    m_convert->setEnabled(!m_unitEnabled && m_values.unitChoice == 1);
    return true;
}

bool CDlgSensorProperty::DoDataExchange(bool save)
{
    if (!save) {
        m_id->setText(QString::fromStdString(m_values.id));
        m_manufacturer->setText(QString::fromStdString(m_values.manufacturer));
        m_model->setText(QString::fromStdString(m_values.model));
        m_serial->setText(QString::fromStdString(m_values.serialNumber));
        m_sensitivity->setText(ValueText(m_values.sensitivity, m_values.unitChoice, false));
        m_limit->setText(ValueText(m_values.limit, m_values.unitChoice, true));
        m_unit->setCurrentIndex(m_values.unitChoice);
        return true;
    }
    m_values.id = m_id->text().toStdString();
    m_values.manufacturer = m_manufacturer->text().toStdString();
    m_values.model = m_model->text().toStdString();
    m_values.serialNumber = m_serial->text().toStdString();
    m_values.sensitivity = m_sensitivity->text().toFloat();
    m_values.limit = m_limit->text().toFloat();
    m_values.unitChoice = m_unit->currentIndex();
    return true;
}

void CDlgSensorProperty::OnConvert()
{
    DoDataExchange(true);
    const double g = CSensorProject::kGravity;
    if (m_convert->isChecked() && m_values.unitChoice == 1) {
        m_values.sensitivity = static_cast<float>(m_values.sensitivity * g);
        m_values.limit = static_cast<float>(m_values.limit / g);
        m_values.unitChoice = 0;
    } else {
        m_values.sensitivity = static_cast<float>(m_values.sensitivity / g);
        m_values.limit = static_cast<float>(m_values.limit * g);
        m_values.unitChoice = 1;
    }
    DoDataExchange(false);
}

bool CDlgSensorProperty::CheckEntries()
{
    // Each refusal names the field and what it takes, and leaves the field as typed for the user
    // to mend. Sensitivity and limit are kept as floats (samples are divided by the one and peaks
    // held against the other), so both take what the sensor records of a list take too: a limit
    // of 0 is a sensor without a limit, as a new sensor starts.
    const auto refuse = [](QWidget* field) {
        field->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
        return false;
    };
    if (m_id->text().isEmpty()) {
        AfxMessageBox(IDS_SENSOR_ID_EMPTY, MB_OK | MB_ICONEXCLAMATION);
        return refuse(m_id);
    }
    if (m_unit->currentIndex() < 0) {
        AfxMessageBox(IDS_SENSOR_UNIT_NONE, MB_OK | MB_ICONEXCLAMATION);
        return refuse(m_unit);
    }
    // Checked as the sensor keeps them, after the unit's conversion: a limit per G that is a float
    // may be none once it is per m/s2. The range named is the one of the unit chosen, with bounds
    // that are taken when typed as printed.
    const int unit = m_unit->currentIndex();
    const struct
    {
        QLineEdit* edit;
        bool limit;
        uint32_t message;
    } values[] = {{m_sensitivity, false, IDS_SENSOR_SENSITIVITY_RANGE}, {m_limit, true, IDS_SENSOR_LIMIT_RANGE}};
    for (const auto& v : values) {
        bool number = false;
        // Read as the values are taken on OK.
        const double value = v.edit->text().toDouble(&number);
        if (number && std::isfinite(value) && CSensorProject::CheckDialogValue(value, unit, v.limit) == 0)
            continue;
        const auto [low, high] = CSensorProject::DialogValueRange(unit, v.limit);
        AfxFormatMessageBox(v.message, MB_OK | MB_ICONEXCLAMATION, low, high);
        return refuse(v.edit);
    }
    return true;
}

void CDlgSensorProperty::OnOK()
{
    if (!CheckEntries())
        return;
    DoDataExchange(true);
    if (!m_newSensor) {
        CZuDialog::OnOK();
        return;
    }
    if (onAdd)
        onAdd(*this);
    m_values.id = NextAutomaticID();
    m_id->setText(QString::fromStdString(m_values.id));
}

void CDlgSensorProperty::OnCancel()
{
    if (m_newSensor && onClosed)
        onClosed();
    CZuDialog::OnCancel();
}

/*
 * Lets the user tick the sensors of one subsystem, taken from the sensor project's acceleration
 * sensors for structure subsystems or its microphones for the others, starting from the ticks the
 * sensor assignment holds for that subsystem. SetSubsystem has to come before the list is filled,
 * since filling reads the name and the kind. Each refill, on show or when Hide assigned is
 * toggled, ticks the sensors again from the assignment. OK builds a changed copy of the assignment
 * and closes only when the plans took it.
 */
#include "planning/ui/DlgSelectSensors.h"

#include "app/TALVOProject.h"
#include "experiments/SensorProject.h"
#include "planning/QMXSensorMapList.h"
#include "planning/SensorAssignment.h"
#include "platform/base/Format.h"
#include "platform/win/PromptService.h"
#include "platform/win/StatusBarFallback.h"
#include "platform/win/StringIds.h"
#include "platform/ui/DialogButtons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

CDlgSelectSensors::CDlgSelectSensors(CTALVOProject* project, QWidget* parent)
    : CZuDialog(parent, kTemplateId), m_project(project)
{
    setObjectName(QStringLiteral("DlgSelectSensors"));
    setWindowTitle(QStringLiteral("Sensors of the Subsystem"));
    m_nameText = new QLabel(this);
    m_nameText->setObjectName(QStringLiteral("Text2071"));
    m_nameText->setMinimumWidth(120);
    m_countText = new QLabel(this);
    m_countText->setObjectName(QStringLiteral("Text2072"));
    m_countText->setMinimumWidth(60);
    m_hide = new QCheckBox(QStringLiteral("Hide assigned sensors"), this);
    m_hide->setObjectName(QStringLiteral("Check3049"));
    m_hide->setChecked(true);
    // A refill drops ticks the user made and has not stored, since the ticks come from the
    // assignment again.
    connect(m_hide, &QCheckBox::clicked, this, [this] { FillList(); });
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List3159"));
    m_list->setMinimumSize(260, 300);
    connect(m_list, &QListWidget::itemChanged, this, [this] {
        // Check changes made while filling are not counted, so the count follows the user's ticks
        // only.
        if (!m_filling)
            UpdateCount();
    });

    auto* buttons = CDialogButtons::OkCancel(this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Subsystem:"), this), 0, 0);
    layout->addWidget(m_nameText, 0, 1);
    layout->addWidget(m_hide, 1, 0, 1, 2);
    layout->addWidget(m_list, 2, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Ticked:"), this), 3, 0);
    layout->addWidget(m_countText, 3, 1);
    layout->addWidget(buttons, 4, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);
}

void CDlgSelectSensors::SetSubsystem(const std::string& name)
{
    m_subsystem = name;
    m_structure = m_project && m_project->IsStructure(name) != 0;
    m_nameText->setText(QString::fromStdString(name));
}

bool CDlgSelectSensors::OnInitDialog()
{
    FillList();
    return CZuDialog::OnInitDialog();
}

void CDlgSelectSensors::SetHideAssigned(bool hide)
{
    m_hide->setChecked(hide);
    FillList();
}

void CDlgSelectSensors::FillList()
{
    m_filling = true;
    m_list->clear();
    const CSensorProject* sensors = m_project ? m_project->GetSensorProject() : nullptr;
    const CSensorAssignment* assignment = m_project ? m_project->GetSensorAssignment() : nullptr;
    const CMElement* folder = sensors ? sensors->GetCategory(m_structure ? CSensorProject::categoryAcceleration
                                                                         : CSensorProject::categoryMicrophone)
                                      : nullptr;
    const int row = assignment ? assignment->FindRow(m_subsystem) : -1;
    for (int i = 0; folder && i < folder->GetChildCount(); ++i) {
        const std::string& name = folder->GetChild(i)->GetName();
        // Sensors the assignment reports as assigned are left out only while the box is ticked and
        // an assignment exists.
        if (m_hide->isChecked() && assignment && assignment->IsSensorAssigned(name))
            continue;
        auto* item = new QListWidgetItem(QString::fromStdString(name), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(assignment && assignment->FindItem(row, name) >= 0 ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void CDlgSelectSensors::SetTicked(int row, bool ticked)
{
    if (QListWidgetItem* item = m_list->item(row))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

std::vector<std::string> CDlgSelectSensors::GetTickedSensors() const
{
    std::vector<std::string> names;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            names.push_back(m_list->item(i)->text().toStdString());
    return names;
}

void CDlgSelectSensors::UpdateCount()
{
    // Shows the ticked count over kMaxSensors: with three ticked it reads 3, a slash and the
    // limit.
    m_countText->setText(
        QString::fromStdString(Format("%d/%d", static_cast<int>(GetTickedSensors().size()), kMaxSensors)));
}

QString CDlgSelectSensors::CountText() const
{
    return m_countText->text();
}

void CDlgSelectSensors::OnOK()
{
    CSensorAssignment* assignment = m_project ? m_project->GetSensorAssignment() : nullptr;
    const int row = assignment ? assignment->FindRow(m_subsystem) : -1;
    // When the assignment has no row for the subsystem, the dialog stays open without a message.
    if (row < 0)
        return;
    std::vector<std::string> names = GetTickedSensors();
    const int held = assignment->GetItemCount(row);
    const char* name = m_subsystem.c_str();
    bool askCount = true;
    // Ticking nothing for a subsystem that holds sensors asks once; if that is confirmed, the
    // count question below is skipped.
    if (names.empty() && held > 0) {
        if (AfxFormatMessageBox(IDS_NO_SENSOR_TICKED, MB_OKCANCEL | MB_ICONEXCLAMATION, name, name) != IDOK)
            return;
        askCount = false;
    }
    // Asked only when the count differs: holding 4 and ticking 3 asks, while ticking 4 other
    // sensors does not.
    if (askCount && static_cast<int>(names.size()) != held &&
        AfxFormatMessageBox(IDS_SENSOR_COUNT_CHANGES, MB_OKCANCEL | MB_ICONEXCLAMATION, name, name) != IDOK)
        return;
    // The plans take the same list the assignment keeps.
    if (names.size() > static_cast<size_t>(kMaxSensors))
        names.resize(kMaxSensors);

    // The plans take the list with the assignment, or neither changes and the picker stays.
    CQMXSensorMapList* plans = m_project->GetSensorMapList();
    // The new list goes into a copy, so nothing here writes into *assignment, which is what the
    // plans are given as the old state.
    CSensorAssignment next(*assignment);
    next.SetItemCount(row, static_cast<int>(names.size()));
    for (size_t k = 0; k < names.size(); ++k)
        next.SetItem(row, static_cast<int>(k), names[k]);
    // The CStatusBarFallback temporary lives to the end of this expression, so the pointer passed
    // to ReassignSensors stays valid for the whole call; false leaves the dialog open.
    if (!plans || !plans->ReassignSensors(*assignment, next, &*CStatusBarFallback(nullptr)))
        return;
    EndDialog(IDOK);
}

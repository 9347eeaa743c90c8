/*
 * A modal dialog that exports one kind of input-power data of an analysis project to a file: a
 * name, an RPM or order key, a path and one of three data kinds. RunFor sends order projects to
 * the order variant. OnInitDialog fills the keys and enables only the kinds the exporter has data
 * for. DoDataExchange moves values between the widgets and the members. OnBrowse proposes a
 * default file name. OnOK asks before replacing an unrelated text file, then exports, and closes
 * only on success.
 */
#include "calculation/ui/DlgExportInputPower.h"

#include "platform/ui/UiTextTranslator.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/AnalysisProject.h"
#include "app/InputPowerExport.h"
#include "calculation/ui/DlgExportInputPowerForOT.h"
#include "platform/win/PromptService.h"
#include "platform/win/StatusBarFallback.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/ui/DialogButtons.h"

namespace {
const char* const kExportFilter = "Export Input Power (*.xlsx;*.txt)|*.xlsx;*.txt||";
const char* const kExportFailed = "Faild to export the Input power data.";

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}
} // namespace

CDlgExportInputPower::CDlgExportInputPower(CAnalysisProject* project, QWidget* parent)
    : CDlgExportInputPower(project, parent, IDD, false)
{}

// byOrder changes only the key row's label. The radio ids 0 to 2 are the kind numbers passed to
// HasDataOf and Export.
CDlgExportInputPower::CDlgExportInputPower(CAnalysisProject* project, QWidget* parent, int templateId, bool byOrder)
    : CZuDialog(parent, templateId), m_project(project)
{
    setWindowTitle(tr("Export Input Power Data"));
    auto* layout = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName("name");
    m_nameEdit->setMinimumWidth(280);
    form->addRow(tr("Name:"), m_nameEdit);
    m_keyCombo = new QComboBox(this);
    m_keyCombo->setProperty(CUiTextTranslator::kDataTexts, true); // RPMs or orders as the data name them
    m_keyCombo->setObjectName("key");
    m_keyCombo->setMinimumWidth(120);
    form->addRow(byOrder ? tr("Order:") : tr("RPM:"), m_keyCombo);
    auto* pathRow = new QHBoxLayout;
    m_pathEdit = new QLineEdit(this);
    m_pathEdit->setObjectName("path");
    m_pathEdit->setMinimumWidth(280);
    pathRow->addWidget(m_pathEdit, 1);
    m_browse = new QToolButton(this);
    m_browse->setObjectName("browse");
    m_browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_browse->setIconSize(QSize(16, 16));
    m_browse->setToolTip(tr("Browse"));
    pathRow->addWidget(m_browse);
    form->addRow(tr("File:"), pathRow);
    layout->addLayout(form);

    auto* kindBox = new QGroupBox(tr("Data"), this);
    auto* kindLayout = new QVBoxLayout(kindBox);
    m_kinds = new QButtonGroup(this);
    const QString kindNames[] = {tr("Input powers"), tr("Input energies"),
                                 tr("Input-power values (velocity, pressure)")};
    for (int k = 0; k < 3; ++k) {
        auto* radio = new QRadioButton(kindNames[k], kindBox);
        radio->setObjectName(QString("kind%1").arg(k));
        m_kinds->addButton(radio, k);
        kindLayout->addWidget(radio);
    }
    layout->addWidget(kindBox);
    // Left empty here, below the kind box and above the buttons.
    m_extra = new QVBoxLayout;
    layout->addLayout(m_extra);
    layout->addStretch(1);

    auto* buttons = CDialogButtons::OkCancel(this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(m_browse, &QToolButton::clicked, this, [this] { OnBrowse(); });

    // The project name is the default export name. It reaches the edit only when data are written
    // back to the widgets.
    if (m_project)
        m_name = m_project->GetName();
}

CDlgExportInputPower::~CDlgExportInputPower() = default;

int CDlgExportInputPower::RunFor(CAnalysisProject* project, QWidget* parent)
{
    // With no project, no dialog is shown and the call counts as cancelled.
    if (!project)
        return IDCANCEL;
    if (project->GetProjectType() == CAnalysisProject::typeOrder) {
        CDlgExportInputPowerForOT dialog(project, parent);
        return dialog.DoModal();
    }
    CDlgExportInputPower dialog(project, parent);
    return dialog.DoModal();
}

QRadioButton* CDlgExportInputPower::KindButton(int kind) const
{
    return qobject_cast<QRadioButton*>(m_kinds->button(kind));
}

bool CDlgExportInputPower::OnInitDialog()
{
    m_keyCombo->clear();
    if (m_project)
        for (const std::string& key : CInputPowerExport::KeyTexts(*m_project))
            m_keyCombo->addItem(Q(key));
    // Without any key nothing can be exported, so OK, the path and Browse stay disabled. Otherwise
    // the first key is preselected and remembered.
    if (m_keyCombo->count() > 0) {
        m_keyCombo->setCurrentIndex(0);
        m_keyText = m_keyCombo->currentText().toStdString();
    }
    const bool hasKey = m_keyCombo->count() > 0;
    m_ok->setEnabled(hasKey);
    m_pathEdit->setEnabled(hasKey);
    m_browse->setEnabled(hasKey);
    const CInputPowerExport exporter(m_project);
    for (int k = 0; k < 3; ++k)
        KindButton(k)->setEnabled(exporter.HasDataOf(k));
    return CZuDialog::OnInitDialog();
}

bool CDlgExportInputPower::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate) {
        m_path = m_pathEdit->text().toStdString();
        m_name = m_nameEdit->text().toStdString();
        m_keyText = m_keyCombo->currentText().toStdString();
        // checkedId is -1 while no radio is checked.
        m_kind = m_kinds->checkedId();
        return true;
    }
    m_pathEdit->setText(Q(m_path));
    m_nameEdit->setText(Q(m_name));
    // A remembered key the list lacks leaves the combo's current choice as it is.
    if (const int i = m_keyCombo->findText(Q(m_keyText)); i >= 0)
        m_keyCombo->setCurrentIndex(i);
    if (QAbstractButton* radio = m_kinds->button(m_kind)) {
        radio->setChecked(true);
    } else if (QAbstractButton* checked = m_kinds->checkedButton()) {
        // No kind: every radio off.
        m_kinds->setExclusive(false);
        checked->setChecked(false);
        m_kinds->setExclusive(true);
    }
    return true;
}

void CDlgExportInputPower::OnBrowse()
{
    // Reads the widgets first, so the proposed file name uses the name, kind and key on screen.
    // Without a project the type is 0.
    if (!UpdateData(true))
        return;
    const int type = m_project ? m_project->GetProjectType() : 0;
    FileChooserOptions options;
    options.title = LoadString(IDS_EXPORT_INPUT_POWER_TITLE);
    options.filter = kExportFilter;
    options.defaultExt = "xlsx";
    options.initialName = CInputPowerExport::DefaultFileName(type, m_kind, m_name, m_keyText);
    std::string path;
    // A cancelled file chooser keeps the old path.
    if (!PromptSaveFile(options, path))
        return;
    m_path = path;
    UpdateData(false);
}

void CDlgExportInputPower::OnOK()
{
    if (!UpdateData(true))
        return;
    // An empty path or key leaves the dialog open without a message.
    if (m_path.empty() || m_keyText.empty())
        return;
    CInputPowerExport exporter(m_project);
    ApplyBandList(exporter);
    // A workbook is made from a text beside it: a file of that name that is not an earlier
    // export's text is the user's, replaced only on Yes; No leaves the dialog open for another name.
    if (const std::string foreign = CInputPowerExport::ForeignTextBeside(m_path); !foreign.empty()) {
        if (AfxFormatMessageBox(IDS_EXPORT_TEXT_REPLACE, MB_YESNO | MB_ICONQUESTION, foreign.c_str()) != IDYES)
            return;
        exporter.AllowReplacingText(foreign);
    }
    // The fallback status bar is a temporary, so the pointer given to Export is valid only during
    // that call.
    const int result = exporter.Export(m_path, m_kind, m_keyText, &*CStatusBarFallback(nullptr));
    if (result == CInputPowerExport::resultDone) {
        EndDialog(IDOK);
        return;
    }
    // Results other than done and failed leave the dialog open without a message.
    if (result == CInputPowerExport::resultFailed)
        AfxMessageBox(kExportFailed, MB_OK | MB_ICONEXCLAMATION);
}

#include "app/ui/AboutDlg.h"

#include "app/VerRes.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : CZuDialog(parent, 100)
{
    setObjectName(QStringLiteral("AboutDlg"));
    // The labels get their text in OnInitDialog, not here.
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("Version2071"));
    m_copyright = new QLabel(this);
    m_copyright->setObjectName(QStringLiteral("Copyright2072"));
    auto* texts = new QVBoxLayout;
    texts->addWidget(m_version);
    texts->addWidget(m_copyright);
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

bool CAboutDlg::OnInitDialog()
{
    // Texts are set before the base initialization runs.
    SetTexts();
    CVerRes ver;
    ver.Read();
    // A window text: the translator puts it into the language loaded, now and after a change.
    m_copyright->setText(QString::fromStdString(ver.GetLegalCopyright()));
    return CZuDialog::OnInitDialog();
}

void CAboutDlg::SetTexts()
{
    CVerRes ver;
    ver.Read();
    const std::string description = ver.GetFileDescription();
    // The words around the description and the numbers are in the language loaded.
    const std::string version = ver.IsRead() ? ShownVersionText(ver.GetVersionText()) : std::string();
    setWindowTitle(QString::fromStdString(FormatString(IDS_ABOUT_CAPTION, description.c_str())));
    m_version->setText(QString::fromStdString(FormatString(IDS_ABOUT_VERSION, description.c_str(), version.c_str())));
}

void CAboutDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && IsInitialized())
        SetTexts();
    CZuDialog::changeEvent(event);
}

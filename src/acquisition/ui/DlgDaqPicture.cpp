/*
 * Lists the pictures kept for one item under a work folder, previews the selected one scaled to
 * fit, and lets the user add copies, delete or open them. The m_folder member, built from the
 * folder and the item, does the file work: it checks validity, lists, copies, removes and resolves
 * paths. After every change, the dialog rebuilds m_names and the list from it, so each list row is
 * an index into m_names. Two process-wide hooks can replace the desktop's default open action and
 * name the other users of the item's pictures before a delete.
 */
#include "acquisition/ui/DlgDaqPicture.h"

#include "platform/ui/MultiFileDialog.h"
#include "platform/base/Format.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "views/PictureElement.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// While it is empty, OnOpen hands the file to QDesktopServices instead.
CDlgDaqPicture::Opener& OpenerSlot()
{
    static CDlgDaqPicture::Opener opener;
    return opener;
}

// It is given the item name and returns text naming other users; empty text, or no lookup, leads
// to the plain delete question.
CDlgDaqPicture::OtherUsersLookup& OtherUsersSlot()
{
    static CDlgDaqPicture::OtherUsersLookup lookup;
    return lookup;
}

// The preview has a fixed 400 by 300 area, so m_dAspect is 400/300, about 1.333.
constexpr int kPreviewWidth = 400;
constexpr int kPreviewHeight = 300;

} // namespace

CDlgDaqPicture::CDlgDaqPicture(const std::string& item, const std::string& workFolder, QWidget* parent)
    : CZuDialog(parent, IDD), m_folder(workFolder, item)
{
    setObjectName(QStringLiteral("DlgDaqPicture"));
    setWindowTitle(QStringLiteral("Pictures"));
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("Control%1").arg(IDC_PREVIEW));
    m_preview->setFixedSize(kPreviewWidth, kPreviewHeight);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("Control%1").arg(IDC_LIST));
    m_list->setMinimumWidth(200);
    m_add = new QPushButton(tr("Add..."), this);
    m_delete = new QPushButton(tr("Delete"), this);
    m_open = new QPushButton(tr("Open"), this);
    m_add->setObjectName(QStringLiteral("Control%1").arg(IDC_ADD));
    m_delete->setObjectName(QStringLiteral("Control%1").arg(IDC_DELETE));
    m_open->setObjectName(QStringLiteral("Control%1").arg(IDC_OPEN));
    auto* side = new QVBoxLayout;
    side->addWidget(m_list, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(m_add);
    row->addWidget(m_delete);
    row->addWidget(m_open);
    side->addLayout(row);
    auto* body = new QHBoxLayout;
    body->addLayout(side, 1);
    body->addWidget(m_preview);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);

    connect(m_add, &QPushButton::clicked, this, &CDlgDaqPicture::OnAdd);
    connect(m_delete, &QPushButton::clicked, this, &CDlgDaqPicture::OnDelete);
    connect(m_open, &QPushButton::clicked, this, &CDlgDaqPicture::OnOpen);
    connect(m_list, &QListWidget::currentRowChanged, this, &CDlgDaqPicture::OnSelectionChanged);
}

CDlgDaqPicture::~CDlgDaqPicture() = default;

QPushButton* CDlgDaqPicture::Button(int id) const
{
    switch (id) {
    case IDC_ADD:
        return m_add;
    case IDC_DELETE:
        return m_delete;
    case IDC_OPEN:
        return m_open;
    default:
        return nullptr;
    }
}

void CDlgDaqPicture::SetOpener(Opener opener)
{
    OpenerSlot() = std::move(opener);
}

void CDlgDaqPicture::SetOtherUsersLookup(OtherUsersLookup lookup)
{
    OtherUsersSlot() = std::move(lookup);
}

bool CDlgDaqPicture::OnInitDialog()
{
    // The item is appended once, e.g. "Pictures - [Pump]".
    setWindowTitle(
        QString::fromStdString(Format("%s - [%s]", windowTitle().toStdString().c_str(), m_folder.GetItem().c_str())));
    m_dAspect = double(m_preview->width()) / double(m_preview->height());
    if (!m_folder.IsValid()) {
        // A name that would reach outside the picture folder gets no pictures at all.
        AfxFormatMessageBox(IDS_NAME_NOT_FOR_PICTURES, MB_OK | MB_ICONEXCLAMATION, m_folder.GetItem().c_str());
        // An invalid folder leaves the list empty and all three buttons disabled; OnAdd checks
        // validity again on its own.
        for (QPushButton* b : {m_add, m_delete, m_open})
            b->setEnabled(false);
        return true;
    }
    ListPictures();
    return true;
}

int CDlgDaqPicture::ListPictures()
{
    m_names.clear();
    m_list->clear();
    // The preview is cleared because the selection it showed is gone.
    m_preview->clear();
    const int count = m_folder.List(m_names);
    for (const std::string& name : m_names)
        m_list->addItem(QString::fromStdString(name));
    return count;
}

void CDlgDaqPicture::OnAdd()
{
    if (!m_folder.IsValid())
        return;
    FileChooserOptions options;
    options.title = "Add Pictures";
    options.filter = kFilter;
    // The chooser allows several files to be picked at once.
    CMultiFileDialog chooser(options);
    if (chooser.DoModal() != IDOK)
        return;
    // A file that cannot be copied is passed over; the others still come in.
    for (const std::string& path : chooser.GetPaths())
        m_folder.AddCopy(path);
    // Relisting drops the selection, which also clears the preview.
    ListPictures();
}

void CDlgDaqPicture::OnDelete()
{
    const int row = m_list->currentRow();
    // This guards against no selection (-1) and against a row beyond m_names.
    if (row < 0 || row >= static_cast<int>(m_names.size()))
        return;
    // The picture folder is shared by every project file of the folder: a delete that takes a
    // picture from others says so first, and leaves it unless the user says Yes.
    const std::string& name = m_names[static_cast<size_t>(row)];
    const std::string others = OtherUsersSlot() ? OtherUsersSlot()(m_folder.GetItem()) : std::string();
    const int answer = others.empty()
                           ? AfxMessageBox(IDS_DELETE_SELECTED, MB_YESNO | MB_ICONQUESTION)
                           : AfxFormatMessageBox(IDS_DELETE_SHARED_PICTURE, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                                                 name.c_str(), others.c_str());
    if (answer != IDYES)
        return;
    m_folder.Remove(m_names[static_cast<size_t>(row)]);
    ListPictures();
}

void CDlgDaqPicture::OnOpen()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_names.size()))
        return;
    const std::string path = m_folder.PathOf(m_names[static_cast<size_t>(row)]);
    // An empty path means the folder could not resolve the name, so nothing is opened.
    if (path.empty())
        return;
    if (OpenerSlot())
        OpenerSlot()(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

// This gives the largest size with the picture's aspect ratio that fits the area. For 800x400 in
// 400x300, the ratio 2 exceeds 1.333, giving 400x200; 300x600 (ratio 0.5) gives 150x300. Any
// non-positive dimension gives an empty QSize.
QSize CDlgDaqPicture::FitToArea(int width, int height, int areaWidth, int areaHeight)
{
    if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return QSize();
    const double ratio = double(width) / double(height);
    const double area = double(areaWidth) / double(areaHeight);
    if (ratio > area)
        return QSize(areaWidth, static_cast<int>(areaWidth / ratio));
    return QSize(static_cast<int>(areaHeight * ratio), areaHeight);
}

void CDlgDaqPicture::OnSelectionChanged()
{
    // Clearing first means a failure below never leaves the previous picture on show.
    m_preview->clear();
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_names.size()))
        return;
    const std::string path = m_folder.PathOf(m_names[static_cast<size_t>(row)]);
    CPictureElement picture;
    if (path.empty() || !picture.LoadPicture(path.c_str())) {
        m_preview->setText(tr("The picture cannot be shown."));
        return;
    }
    const QImage image = picture.GetBitmap().ToImage();
    const QSize size = FitToArea(image.width(), image.height(), m_preview->width(), m_preview->height());
    // An empty size, such as from a zero-sized image, leaves the preview blank.
    if (size.isEmpty())
        return;
    // IgnoreAspectRatio is harmless here because FitToArea already kept the ratio; only the
    // rounding down to whole pixels can shift it slightly.
    m_preview->setPixmap(QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

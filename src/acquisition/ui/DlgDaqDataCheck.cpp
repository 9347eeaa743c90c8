/*
 * Shows the data-check results for one project as a grid, with advice in words below it.
 * CreateInstance registers the single dialog, ties its life to the project and creates it.
 * OnInitDialog builds the CDaqDataCheck, and FillGrid puts headings in row 0 and data set i in row
 * i+1, then marks each check's channels on the row of their data set. UpdateAdvice counts distinct
 * clipped channels for the advice label, and changeEvent rewrites the headings and the advice when
 * the language changes. Refresh and the options dialog rerun the check, and clicking a data row
 * hands its data set to the callback given to SetShowDataSet.
 */
#include "acquisition/ui/DlgDaqDataCheck.h"

#include "acquisition/DaqDataCheck.h"
#include "acquisition/ui/DlgExpDataCheckOption.h"
#include "experiments/ExpData.h"
#include "experiments/ExpProject.h"
#include "platform/elements/MElement.h"
#include "platform/ui/WindowDataWatch.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"

#include <QComboBox>
#include <QEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>
#include <string>
#include <utility>

namespace {
// Twips to pixels at 96 dpi.
int Pixels(int twips)
{
    // An inch is 1440 twips or 96 pixels, so 2700 twips give 180 pixels; integer division drops
    // any remainder.
    return twips * 96 / 1440;
}

// The headings of the grid's first row, in English.
constexpr const char* kHeadings[] = {"Src LP#", "Repeat#", "1", "2"};
} // namespace

CDlgDaqDataCheck* CDlgDaqDataCheck::CreateInstance(CExpProject* project, QWidget* parent)
{
    CDlgDaqDataCheck* dialog =
        Instances().RegisterNew(ProgramKey(), [&] { return new CDlgDaqDataCheck(project, parent); });
    if (dialog) {
        // It checks the data of the measurement it was opened on: it closes when that goes.
        CWindowDataWatch::Watch(dialog, project);
        dialog->Create();
    }
    return dialog;
}

CDlgDaqDataCheck::CDlgDaqDataCheck(CExpProject* project, QWidget* parent) : CZuDialog(parent, 4010), m_project(project)
{
    setObjectName(QStringLiteral("DlgDaqDataCheck"));
    setWindowTitle(QStringLiteral("Data Check"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("Combo3063"));
    m_combo->setMinimumWidth(200);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("Grid3262"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    // The minimum width is the four column widths, 4550 twips or 303 pixels, plus 24 for the
    // frame.
    m_grid->setMinimumSize(Pixels(2700 + 1050 + 400 + 400) + 24, 200);
    auto* options = new QPushButton(QStringLiteral("Options..."), this);
    options->setObjectName(QStringLiteral("Button3021"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Experiment:"), this));
    top->addWidget(m_combo, 1);
    top->addWidget(options);
    auto* legend = new QLabel(QStringLiteral("1: input range reached    2: overload    ?: input range unknown"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(legend);
    m_advice = new QLabel(this);
    m_advice->setObjectName(QStringLiteral("Advice"));
    m_advice->setWordWrap(true);
    m_advice->setStyleSheet(QStringLiteral("QLabel { background: #fff3b0; color: black; padding: 6px; }"));
    m_advice->hide();
    layout->addWidget(m_advice);
    layout->addWidget(buttons);
    connect(options, &QPushButton::clicked, this, &CDlgDaqDataCheck::OnOptions);
    // The combo holds only the project name; choosing it reruns the check.
    connect(m_combo, &QComboBox::activated, this, [this](int) { Refresh(); });
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { OnSelectRow(row); });
}

// Defined here so the unique_ptr can destroy CDaqDataCheck, which the header only declares.
CDlgDaqDataCheck::~CDlgDaqDataCheck() = default;

bool CDlgDaqDataCheck::OnInitDialog()
{
    m_combo->clear();
    m_combo->addItem(QString::fromStdString(m_project ? m_project->GetName() : std::string()));
    m_combo->setCurrentIndex(0);
    m_check = std::make_unique<CDaqDataCheck>(m_project);
    FillGrid();
    return CZuDialog::OnInitDialog();
}

void CDlgDaqDataCheck::Refresh()
{
    // Once a check exists it runs again in place; the first call creates it instead.
    if (m_check)
        m_check->Run();
    else
        m_check = std::make_unique<CDaqDataCheck>(m_project);
    FillGrid();
}

void CDlgDaqDataCheck::OnOptions()
{
    CDlgExpDataCheckOption options(this);
    if (options.DoModal() == IDOK)
        Refresh();
}

void CDlgDaqDataCheck::OnSelectRow(int row)
{
    // Row 0 holds the headings, so grid row r shows data set r − 1. Clicks on the headings, on
    // rows past the list, or with no callback set do nothing.
    if (!m_check || row < 1 || row > m_check->GetDataSets().GetSize())
        return;
    if (m_show)
        m_show(m_check->GetDataSets()[row - 1]);
}

void CDlgDaqDataCheck::FillGrid()
{
    const CMElementList empty;
    const CMElementList& sets = m_check ? m_check->GetDataSets() : empty;
    // clear() also removes the heading items. The grid's own header is hidden because row 0 holds
    // the headings, which follow the program's language.
    m_grid->clear();
    m_grid->setColumnCount(4);
    m_grid->setRowCount(sets.GetSize() + 1);
    m_grid->horizontalHeader()->hide();
    const int widths[] = {2700, 1050, 400, 400};
    for (int c = 0; c < 4; ++c) {
        m_grid->setColumnWidth(c, Pixels(widths[c]));
        auto* heading = new QTableWidgetItem(QString::fromStdString(TranslateText(kHeadings[c])));
        heading->setBackground(palette().button());
        heading->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(0, c, heading);
    }
    for (int i = 0; i < sets.GetSize(); ++i) {
        CMElement* set = sets[i];
        const int row = i + 1;
        auto* source = new QTableWidgetItem(
            QString::fromStdString(set->GetParent() ? set->GetParent()->GetName() : std::string()));
        source->setBackground(palette().button());
        m_grid->setItem(row, 0, source);
        auto* repeat = new QTableWidgetItem(QString::fromStdString(set->GetName()));
        repeat->setBackground(palette().button());
        m_grid->setItem(row, 1, repeat);
        for (int c = 2; c < 4; ++c) {
            auto* cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(row, c, cell);
        }
    }
    // A check that gives no result greys its whole column. Otherwise each listed channel marks the
    // row of its parent data set; a channel whose parent is not among the data sets is skipped,
    // and a cell already showing "X" keeps it.
    auto mark = [&](const CDaqDataError* error, int column, const QString& text, const QColor& colour) {
        if (!error) {
            for (int row = 1; row < m_grid->rowCount(); ++row)
                m_grid->item(row, column)->setBackground(QColor(128, 128, 128));
            return;
        }
        for (CMElement* channel : error->GetList()) {
            const int i = sets.Index(channel->GetParent());
            if (i < 0)
                continue;
            QTableWidgetItem* cell = m_grid->item(i + 1, column);
            if (cell->text() == QStringLiteral("X"))
                continue;
            cell->setText(text);
            cell->setBackground(colour);
        }
    };
    const CDaqDataCheck* check = m_check.get();
    // Input-range marks go first, so a data set with both a clipped channel and one of unknown
    // range shows "X", not "?".
    mark(check ? check->GetInputRangeError() : nullptr, 2, QStringLiteral("X"), QColor(255, 255, 0));
    mark(check ? check->GetUnknownRangeError() : nullptr, 2, QStringLiteral("?"), QColor(255, 255, 255));
    mark(check ? check->GetOverloadError() : nullptr, 3, QStringLiteral("X"), QColor(255, 255, 0));

    UpdateAdvice();
}

void CDlgDaqDataCheck::UpdateAdvice()
{
    // Clipped channels are measured again after the gains are set: a channel counts once, however
    // many of its data sets reached the top.
    std::set<std::pair<std::string, int>> clipped;
    if (const CDaqDataError* error = m_check ? m_check->GetInputRangeError() : nullptr)
        for (CMElement* channel : error->GetList()) {
            // A channel's parent is its data set, and the data set's parent is the excitation.
            // Channels are keyed by excitation name and local point, so local point 3 clipped in
            // two data sets of one excitation counts once.
            const CMElement* set = channel->GetParent();
            const CMElement* excitation = set ? set->GetParent() : nullptr;
            auto* record = ElementCast<CExpData>(channel);
            // A channel that is not CExpData counts as local point -1.
            clipped.emplace(excitation ? excitation->GetName() : std::string(),
                            record ? record->GetLocalPointNumber() : -1);
        }
    m_advice->setVisible(!clipped.empty());
    // The advice names the measurement window's button by the text the button shows.
    m_advice->setText(clipped.empty() ? QString()
                                      : QString::fromStdString(FormatString(IDS_CLIPPED_RUN_GAIN_SETTING,
                                                                            static_cast<int>(clipped.size()),
                                                                            TranslateText("Gain Setting").c_str())));
}

void CDlgDaqDataCheck::changeEvent(QEvent* event)
{
    CZuDialog::changeEvent(event);
    // Other events reach only the base class.
    if (event->type() != QEvent::LanguageChange)
        return;
    for (int c = 0; c < 4; ++c)
        if (QTableWidgetItem* heading = m_grid->item(0, c))
            heading->setText(QString::fromStdString(TranslateText(kHeadings[c])));
    UpdateAdvice();
}

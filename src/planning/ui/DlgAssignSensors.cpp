/*
 * Shows and changes which sensor each local point of each subsystem has, reading and writing the
 * project's sensor assignment. The subsystem list is built and sorted once in the constructor;
 * Fill picks those of the chosen side into m_shown and shows up to kLocalPoints sensors per row.
 * Change runs the sensor picker on the selected row, while paste and load read new text into a
 * copy of the assignment and pass it to Reassign, which hands it to the plan list so that the
 * assignment and the plans change together or not at all. Paste and load refill the grid on every
 * path past their prompts.
 */
#include "planning/ui/DlgAssignSensors.h"

#include "app/TALVOProject.h"
#include "app/VerRes.h"
#include "planning/QMXSensorMapList.h"
#include "planning/SensorAssignment.h"
#include "planning/ui/DlgSelectSensors.h"
#include "planning/ui/PlanDialogServices.h"
#include "platform/base/Format.h"
#include "platform/elements/ZuSubsystemTable.h"
#include "platform/gfx/GfxUtil.h"
#include "platform/ui/MSFlexGrid.h"
#include "platform/win/Clipboard.h"
#include "platform/win/PromptService.h"
#include "platform/win/StatusBarFallback.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <filesystem>

CDlgAssignSensors::CDlgAssignSensors(CTALVOProject* project, QWidget* parent)
    : CZuDialog(parent, kTemplateId), m_project(project)
{
    setObjectName(QStringLiteral("DlgAssignSensors"));
    setWindowTitle(QStringLiteral("Sensors of Local Points"));
    // Without a project the subsystem list stays empty and each command finds no assignment.
    if (project) {
        if (const CZuSubsystemTable* table = project->GetModelSubsystemTable())
            for (int i = 0; i < table->GetCount(); ++i)
                m_subsystems.push_back(table->At(i));
        const std::string own = project->GetTargetSubsystem();
        // The target subsystem is added only when the model's table lacks it, so it never gets two
        // rows.
        if (!own.empty() && std::find(m_subsystems.begin(), m_subsystems.end(), own) == m_subsystems.end())
            m_subsystems.push_back(own);
        std::sort(m_subsystems.begin(), m_subsystems.end());
    }

    m_grid = new CMSFlexGrid(this);
    m_grid->setObjectName(QStringLiteral("Grid3262"));
    // Row 0 and column 0 are fixed: row 0 heads the columns "LP #1" to "LP #60", column 0 holds
    // the subsystem names.
    m_grid->SetCols(kLocalPoints + 1);
    m_grid->SetRows(1);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    m_grid->SetColWidth(0, 140);
    for (int c = 1; c <= kLocalPoints; ++c) {
        m_grid->SetTextMatrix(0, c, Format("LP #%d", c));
        m_grid->SetColWidth(c, 70);
    }
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setMinimumSize(640, 320);

    auto* tools = new QHBoxLayout;
    auto tool = [this, tools](int id, const QString& text, QStyle::StandardPixmap icon, uint32_t tipId,
                              void (CDlgAssignSensors::*handler)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QStringLiteral("Button%1").arg(id));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(QString::fromStdString(LoadString(tipId)));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        tools->addWidget(b);
    };
    // The first number is the command id, which becomes the button's "Button<id>" object name.
    tool(57634, QStringLiteral("Copy"), QStyle::SP_FileIcon, IDS_TIP_COPY, &CDlgAssignSensors::OnCopy);
    tool(57637, QStringLiteral("Paste"), QStyle::SP_DialogOpenButton, IDS_TIP_PASTE, &CDlgAssignSensors::OnPaste);
    tool(57603, QStringLiteral("Save..."), QStyle::SP_DialogSaveButton, IDS_TIP_SAVE, &CDlgAssignSensors::OnSave);
    tool(57601, QStringLiteral("Load..."), QStyle::SP_DirOpenIcon, IDS_TIP_LOAD, &CDlgAssignSensors::OnLoad);
    tools->addSpacing(12);
    m_left = new QRadioButton(QStringLiteral("Left side"), this);
    m_left->setObjectName(QStringLiteral("Radio3209"));
    m_right = new QRadioButton(QStringLiteral("Right side"), this);
    m_right->setObjectName(QStringLiteral("Radio3210"));
    m_left->setChecked(true);
    // Each radio goes through SetSideFilter, which sets both radios and refills the grid.
    connect(m_left, &QRadioButton::clicked, this, [this] { SetSideFilter(0); });
    connect(m_right, &QRadioButton::clicked, this, [this] { SetSideFilter(1); });
    tools->addWidget(m_left);
    tools->addWidget(m_right);
    tools->addStretch(1);
    auto* change = new QPushButton(QStringLiteral("Change..."), this);
    change->setObjectName(QStringLiteral("Button2001"));
    change->setAutoDefault(false);
    connect(change, &QPushButton::clicked, this, &CDlgAssignSensors::OnChange);
    tools->addWidget(change);

    // Close only rejects; the dialog has no step of its own that applies changes, since each
    // command acts on the project as it runs.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buttons);
    resize(900, 480);
}

bool CDlgAssignSensors::OnInitDialog()
{
    Fill();
    return CZuDialog::OnInitDialog();
}

void CDlgAssignSensors::SetSideFilter(int side)
{
    m_side = side;
    m_left->setChecked(side == 0);
    m_right->setChecked(side == 1);
    Fill();
}

void CDlgAssignSensors::Fill()
{
    // The assignment is fetched anew on each fill, so the grid follows changes made by the picker
    // or by Reassign.
    const CSensorAssignment* assignment = m_project ? m_project->GetSensorAssignment() : nullptr;
    m_shown.clear();
    for (const std::string& name : m_subsystems) {
        // A subsystem of a side shows only when that side value equals m_side; one GetLeftRight
        // reports as neither left nor right shows under both radios.
        const int side = CGfxUtil::GetLeftRight(name);
        // Centre subsystems and those of no side show on either side.
        if (side != CGfxUtil::SIDE_LEFT && side != CGfxUtil::SIDE_RIGHT)
            m_shown.push_back(name);
        else if (side == m_side)
            m_shown.push_back(name);
    }
    // One row more than the shown subsystems, for the header; grid row r shows m_shown[r-1].
    m_grid->SetRows(static_cast<int>(m_shown.size()) + 1);
    for (size_t i = 0; i < m_shown.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        m_grid->SetTextMatrix(r, 0, m_shown[i]);
        const int row = assignment ? assignment->FindRow(m_shown[i]) : -1;
        const int n = row >= 0 ? assignment->GetItemCount(row) : 0;
        // Columns past the subsystem's sensor count are blanked, so a row that shrank keeps no
        // text from the last fill; sensors past the sixtieth are not shown.
        for (int c = 1; c <= kLocalPoints; ++c)
            m_grid->SetTextMatrix(r, c, c <= n ? assignment->GetItem(row, c - 1) : std::string());
    }
}

void CDlgAssignSensors::OnChange()
{
    const int r = m_grid->GetRow();
    // Row 0 is the header, so only rows 1 to m_shown.size() name a subsystem; anything else does
    // nothing.
    if (r < 1 || r > static_cast<int>(m_shown.size()))
        return;
    // The change object exists before the picker runs and is marked only after its OK, so a
    // cancelled picker marks nothing.
    const CPlanChange change(m_project);
    CDlgSelectSensors picker(m_project, this);
    picker.SetSubsystem(m_shown[static_cast<size_t>(r - 1)]);
    if (picker.DoModal() != IDOK)
        return;
    Fill();
    change.Mark();
}

void CDlgAssignSensors::OnCopy()
{
    const CSensorAssignment* assignment = m_project ? m_project->GetSensorAssignment() : nullptr;
    std::string text;
    // Each line is the subsystem name, then its sensors, tab-separated, as "S1\tA\tB\n"; no
    // assignment or an assignment with no rows gives IDS_READ_FAILED and leaves the clipboard
    // alone.
    for (int i = 0; assignment && i < assignment->GetRowCount(); ++i) {
        text += assignment->GetSubsystemName(i);
        for (int k = 0; k < assignment->GetItemCount(i); ++k)
            text += "\t" + assignment->GetItem(i, k);
        text += "\n";
    }
    if (text.empty()) {
        AfxMessageBox(IDS_READ_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!SetClipboardText(text)) {
        AfxMessageBox(IDS_CLIPBOARD_CANNOT_OPEN, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    AfxMessageBox(IDS_FINISHED, MB_OK | MB_ICONINFORMATION);
}

bool CDlgAssignSensors::ReadBody(const std::string& text, CSensorAssignment& next) const
{
    // The assignment reads files; the clipboard's lines are a file's body.
    QTemporaryFile file;
    // ImportText reads by file name; QTemporaryFile deletes the file when it goes out of scope,
    // and closing it before the import puts the written bytes in the file.
    if (!file.open())
        return false;
    // The "#" line is read as the file's first line, so the clipboard's first line is read as
    // data.
    const std::string body = "#\n" + text;
    file.write(body.data(), static_cast<qint64>(body.size()));
    file.close();
    // An empty tag is given here where LoadFile gives FileTag(); any nonzero result from
    // ImportText counts as read.
    return next.ImportText(file.fileName().toStdString(), std::string()) != 0;
}

bool CDlgAssignSensors::Reassign(const CSensorAssignment& next)
{
    // m_project is used unchecked: both callers reach here only after finding its assignment.
    CQMXSensorMapList* plans = m_project->GetSensorMapList();
    const CPlanChange change(m_project);
    // The feedback object lives to the end of this statement, long enough to take a refusing
    // plan's warning; a 0 from ReassignSensors returns false with nothing marked.
    if (!plans || !plans->ReassignSensors(*m_project->GetSensorAssignment(), next, &*CStatusBarFallback(nullptr)))
        return false;
    change.Mark();
    return true;
}

void CDlgAssignSensors::OnPaste()
{
    const CSensorAssignment* assignment = m_project ? m_project->GetSensorAssignment() : nullptr;
    // Reading into a copy means a failed read leaves the project's assignment as it was.
    CSensorAssignment next = assignment ? *assignment : CSensorAssignment();
    std::string text;
    // A missing assignment, an unreadable or empty clipboard and text ImportText rejects all give
    // the same message.
    if (!assignment || !GetClipboardText(text) || text.empty() || !ReadBody(text, next)) {
        AfxMessageBox(IDS_CLIPBOARD_NO_TEXT, MB_OK | MB_ICONEXCLAMATION);
        Fill();
        return;
    }
    // A plan that cannot hold the pasted sensors has said so; nothing changed.
    if (Reassign(next))
        AfxMessageBox(IDS_FINISHED, MB_OK | MB_ICONINFORMATION);
    // Refilled whether or not a plan refused the text.
    Fill();
}

std::string CDlgAssignSensors::FileTag() const
{
    // The application's version text, given to ExportText when saving and to ImportText when
    // loading.
    return GetAppVersionText();
}

void CDlgAssignSensors::OnSave()
{
    FileChooserOptions options;
    options.title = "Save Sensors of Local Points";
    options.filter = LoadString(IDS_MODEL_DATA_FILTER);
    options.defaultExt = "txt";
    options.initialName = "LocalPoints.txt";
    // The prompts start in the folder of the project's document; without a project no folder is
    // given.
    options.initialFolder =
        m_project ? std::filesystem::path(m_project->GetDocumentPath()).parent_path().string() : std::string();
    std::string path;
    if (!PromptSaveFile(options, path))
        return;
    const CSensorAssignment* assignment = m_project ? m_project->GetSensorAssignment() : nullptr;
    // With no assignment the save counts as failed, after the prompt.
    if (assignment && assignment->ExportText(path, FileTag()))
        AfxMessageBox(IDS_FINISHED, MB_OK | MB_ICONINFORMATION);
    else
        AfxMessageBox(IDS_OPERATION_FAILED, MB_OK | MB_ICONEXCLAMATION);
}

bool CDlgAssignSensors::LoadFile()
{
    FileChooserOptions options;
    options.title = "Load Sensors of Local Points";
    options.filter = LoadString(IDS_MODEL_DATA_FILTER);
    options.defaultExt = "txt";
    options.initialName = "LocalPoints.txt";
    options.initialFolder =
        m_project ? std::filesystem::path(m_project->GetDocumentPath()).parent_path().string() : std::string();
    std::string path;
    if (!PromptOpenFile(options, path))
        return false;
    const CSensorAssignment* assignment = m_project ? m_project->GetSensorAssignment() : nullptr;
    // Only an exchange file of ours: its first line is the identification line.
    bool ours = false;
    // Only the first two bytes are read: "#@..." passes, while "#\n...", a file shorter than two
    // bytes or one that cannot be opened counts as not ours.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char head[2] = {0, 0};
        ours = std::fread(head, 1, 2, f) == 2 && head[0] == '#' && head[1] == '@';
        std::fclose(f);
    }
    CSensorAssignment next = assignment ? *assignment : CSensorAssignment();
    bool loaded = false;
    // The three failures share one message; a plan's refusal in Reassign has already given its own
    // warning, so it gets no second one.
    if (!assignment || !ours || !next.ImportText(path, FileTag())) {
        AfxMessageBox(IDS_OPERATION_FAILED, MB_OK | MB_ICONEXCLAMATION);
    } else if (Reassign(next)) {
        loaded = true;
        AfxMessageBox(IDS_FINISHED, MB_OK | MB_ICONINFORMATION);
    }
    Fill();
    // True only when Reassign took the file.
    return loaded;
}

/*
 * Edits a project document's target subsystem and its list of source subsystems in a
 * single-instance modeless dialog. OnInitDialog copies the document's target and sources into
 * m_strTarget and m_sources, and every edit works on those copies. Only OnOK writes them back,
 * after checking that there is a target, that there is at least one source and that the target is
 * not a source. Sources are added through a modeless subsystem picker held in m_picker, which
 * reports back through SendMessage. After each change the source list, the target combo and the
 * picker's candidates are rebuilt. The target combo therefore never offers a listed source, and
 * the picker offers neither the target nor a listed source.
 */
#include "views/ui/DlgSrcTrgDefinition.h"

#include "platform/ui/UiTextTranslator.h"
#include "platform/ui/WindowDataWatch.h"

#include "app/ModelProject.h"
#include "app/TALVOProject.h"
#include "platform/modeldb/3DModelDoc.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/ui/DialogButtons.h"
#include "calculation/ui/DlgSelectSubsystem.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>

#include <algorithm>

CDlgSrcTrgDefinition* CDlgSrcTrgDefinition::CreateInstance(CTALVOProject* definition, QWidget* parent)
{
    CDlgSrcTrgDefinition* dialog =
        Instances().RegisterNew(ProgramKey(), [&] { return new CDlgSrcTrgDefinition(definition, parent); });
    if (dialog) {
        // It edits the target and sources of the document it was opened on: it closes when that goes.
        CWindowDataWatch::Watch(dialog, definition);
        dialog->Create();
    }
    return dialog;
}

void CDlgSrcTrgDefinition::DestroyInstance()
{
    if (CDlgSrcTrgDefinition* dialog = GetInstance()) {
        // The picker is closed first so it cannot report to a dialog that is closing.
        dialog->ClosePicker();
        Instances().Close(ProgramKey());
    }
}

CDlgSrcTrgDefinition::CDlgSrcTrgDefinition(CTALVOProject* definition, QWidget* parent)
    : CZuDialog(parent, kTemplateId), m_pDefinition(definition)
{
    setObjectName(QStringLiteral("DlgSrcTrgDefinition"));
    setWindowTitle(tr("Target and Sources"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("c3244"));
    // Extended selection lets OnDelete remove several sources in one step.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMinimumSize(220, 200);
    m_target = new QComboBox(this);
    m_target->setProperty(CUiTextTranslator::kDataTexts, true); // subsystem names
    m_target->setObjectName(QStringLiteral("c3263"));
    m_target->setMinimumWidth(220);
    m_add = new QPushButton(tr("Add..."), this);
    m_add->setObjectName(QStringLiteral("c3001"));
    m_delete = new QPushButton(tr("Delete"), this);
    m_delete->setObjectName(QStringLiteral("c3230"));
    auto* buttons = CDialogButtons::OkCancel(this);
    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    // activated fires only on a user choice, not when FillTargets sets the index, so refilling the
    // combo leaves m_strTarget alone.
    connect(m_target, &QComboBox::activated, this, [this] { OnTargetChosen(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnSourceSelectionChanged(); });
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Target subsystem:"), this), 0, 0);
    grid->addWidget(m_target, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Source subsystems:"), this), 1, 0, 1, 3);
    grid->addWidget(m_list, 2, 0, 3, 2);
    grid->addWidget(m_add, 2, 2);
    grid->addWidget(m_delete, 3, 2);
    grid->setRowStretch(4, 1);
    grid->addWidget(buttons, 5, 0, 1, 3);
}

CDlgSrcTrgDefinition::~CDlgSrcTrgDefinition()
{
    // Closing here as well covers a dialog destroyed without going through DestroyInstance.
    ClosePicker();
}

CZuSubsystemTable CDlgSrcTrgDefinition::ModelSubsystems() const
{
    CZuSubsystemTable* table = m_pDefinition ? m_pDefinition->GetModelSubsystemTable() : nullptr;
    // With no document or no table the result is empty, so both lists stay empty and the picker
    // offers nothing.
    return table ? *table : CZuSubsystemTable();
}

bool CDlgSrcTrgDefinition::OnInitDialog()
{
    // Without a document the edit starts with no target and no sources.
    if (m_pDefinition) {
        m_strTarget = m_pDefinition->GetTargetSubsystem();
        m_sources = m_pDefinition->GetSourceSubsystems();
    }
    FillSources();
    FillTargets();
    return true;
}

void CDlgSrcTrgDefinition::FillSources()
{
    m_list->clear();
    // Row order follows m_sources, which OnDelete relies on when it removes entries by row index.
    for (const std::string& name : m_sources.Names())
        m_list->addItem(QString::fromStdString(name));
}

void CDlgSrcTrgDefinition::FillTargets()
{
    m_target->clear();
    const CZuSubsystemTable model = ModelSubsystems();
    // Subsystems already listed as sources are left out of the target choices.
    for (const std::string& name : model.Names())
        if (m_sources.GetIndex(name) < 0)
            m_target->addItem(QString::fromStdString(name));
    // findText gives -1 when the stored target is not offered, leaving the combo with no selection
    // while m_strTarget keeps its text.
    m_target->setCurrentIndex(m_target->findText(QString::fromStdString(m_strTarget), Qt::MatchExactly));
}

CZuSubsystemTable CDlgSrcTrgDefinition::Candidates() const
{
    CZuSubsystemTable result;
    const CZuSubsystemTable model = ModelSubsystems();
    // Example: model subsystems A, B, C, D with source B and target C give the candidates A and D.
    for (const std::string& name : model.Names())
        if (m_sources.GetIndex(name) < 0 && name != m_strTarget)
            result.Add(name);
    return result;
}

void CDlgSrcTrgDefinition::UpdatePicker()
{
    // Only an open picker is refreshed; with none this does nothing.
    if (m_picker)
        m_picker->SetSubsystemTable(Candidates(), 1);
}

void CDlgSrcTrgDefinition::ClosePicker()
{
    if (m_picker) {
        // The member is cleared before DestroyWindow, so a reentrant call made while the picker
        // goes away finds no picker and does nothing.
        CDlgSelectSubsystem* picker = m_picker;
        m_picker = nullptr;
        picker->DestroyWindow();
    }
}

void CDlgSrcTrgDefinition::OnAdd()
{
    // Only one picker at a time; pressing Add again while one is open does nothing.
    if (m_picker)
        return;
    auto* picker = new CDlgSelectSubsystem(m_pDefinition ? m_pDefinition->GetModelProject() : nullptr, this);
    picker->SetSubsystemTable(Candidates(), 1);
    picker->EnableWaveType(false);
    picker->SetCaption(LoadString(IDS_ADD_SOURCE_CAPTION));
    // Modeless with this dialog as owner: the picker's results come back through SendMessage.
    picker->SetModeless(true, this, 0);
    m_picker = picker;
    picker->Create();
}

intptr_t CDlgSrcTrgDefinition::SendMessage(uint32_t msg, uintptr_t wParam, intptr_t)
{
    // Other messages, and reports arriving after the picker has closed, are ignored.
    if (msg != WM_ZU_SUBSYSTEM_PICKED || !m_picker)
        return 0;
    // Only Cancel closes the picker; after a pick it stays open, so several sources can be added
    // in turn.
    if (wParam == kPickerCancel) {
        ClosePicker();
        return 0;
    }
    const std::string name = m_picker->m_strName;
    // A pick with no name changes nothing.
    if (name.empty())
        return 0;
    // A name already listed is refused with a message, and the lists stay as they are.
    if (m_sources.GetIndex(name) >= 0) {
        AfxFormatMessageBox(IDS_SOURCE_LISTED, MB_OK | MB_ICONEXCLAMATION, name.c_str());
        return 0;
    }
    // The new source leaves the target combo and the picker's candidates through the two refills
    // and UpdatePicker.
    m_sources.Add(name);
    FillSources();
    FillTargets();
    UpdatePicker();
    return 0;
}

void CDlgSrcTrgDefinition::PostMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    // Queued: the call runs later from the event loop, after the sender has returned.
    QMetaObject::invokeMethod(
        this, [this, msg, wParam, lParam] { SendMessage(msg, wParam, lParam); }, Qt::QueuedConnection);
}

void CDlgSrcTrgDefinition::OnDelete()
{
    std::vector<int> rows;
    for (QListWidgetItem* item : m_list->selectedItems())
        rows.push_back(m_list->row(item));
    if (rows.empty())
        return;
    if (AfxMessageBox(IDS_DELETE_SOURCES, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Removing in descending order keeps the indices still to remove valid. Example: rows 1 and 3
    // remove entry 3, then entry 1; in ascending order, removing 1 first would shift the old entry
    // 3 to row 2, and row 3 would then remove the entry that was at 4.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows)
        m_sources.RemoveAt(row);
    FillSources();
    FillTargets();
    UpdatePicker();
}

void CDlgSrcTrgDefinition::OnTargetChosen()
{
    // The picker is refreshed so it stops offering the new target.
    m_strTarget = m_target->currentText().toStdString();
    UpdatePicker();
    CZuSubsystemTable chosen;
    chosen.Add(m_strTarget);
    // The chosen target is highlighted in the open 3D model documents.
    C3DModelDoc::SelectInOpenDocuments(chosen);
}

void CDlgSrcTrgDefinition::OnSourceSelectionChanged()
{
    CZuSubsystemTable chosen;
    for (QListWidgetItem* item : m_list->selectedItems())
        chosen.Add(item->text().toStdString());
    // An empty selection passes an empty table.
    C3DModelDoc::SelectInOpenDocuments(chosen);
}

void CDlgSrcTrgDefinition::OnOK()
{
    // With no combo entry selected the text is empty, which is refused below.
    m_strTarget = m_target->currentText().toStdString();
    if (m_strTarget.empty()) {
        AfxMessageBox(IDS_NO_TARGET);
        return;
    }
    if (m_sources.IsEmpty()) {
        AfxMessageBox(IDS_NO_SOURCE);
        return;
    }
    if (m_sources.GetIndex(m_strTarget) >= 0) {
        AfxMessageBox(IDS_TARGET_IS_SOURCE);
        return;
    }
    // Without a document all the checks still apply, but nothing is stored.
    if (m_pDefinition) {
        m_pDefinition->SetTargetSubsystem(m_strTarget);
        m_pDefinition->SetSourceSubsystems(m_sources);
    }
    DestroyInstance();
}

void CDlgSrcTrgDefinition::OnCancel()
{
    // Cancel throws away the edited copies; the document keeps its values.
    m_strTarget.clear();
    m_sources.Clear();
    DestroyInstance();
}

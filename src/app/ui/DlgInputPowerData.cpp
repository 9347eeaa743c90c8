/*
 * A dialog for the input power sets of a model project. A combo picks a set, the list shows its
 * power functions by subsystem, and buttons create, rename and delete sets and add, delete and
 * open functions. In solving mode, OK runs the band solve before telling the owner. Sets created
 * here are remembered in m_madeSets, and changes to them are grouped into one document step
 * (m_step), so Cancel in solving mode can take them back together. m_inSolve keeps edits and a
 * second solve out while the progress window handles events. The subsystem chooser is one static
 * shared by all instances, and without it Add Input stays disabled.
 */
#include "app/ui/DlgInputPowerData.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/InputPowerSets.h"
#include "app/ui/DlgCalcProgress.h"
#include "app/ModelProject.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "app/ui/DlgRename.h"
#include "models/HSEAGeneralData.h"
#include "platform/elements/ZuPowerFunc.h"
#include "platform/win/MessageTarget.h"
#include "platform/win/Messages.h"
#include "platform/win/PromptService.h"
#include "platform/win/StatusBarFallback.h"
#include "platform/win/StringIds.h"
#include "platform/ui/DialogButtons.h"

namespace {
// A function-local static, built on first use and shared by every instance of the dialog.
CDlgInputPowerData::SubsystemChooser& Chooser()
{
    static CDlgInputPowerData::SubsystemChooser chooser;
    return chooser;
}

// The order matches m_buttons, the button texts and the click connections: index 0 is New Set
// through index 5, Open.
constexpr int kButtonIds[] = {CDlgInputPowerData::IDC_NEW_SET,         CDlgInputPowerData::IDC_RENAME_SET,
                              CDlgInputPowerData::IDC_DELETE_SET,      CDlgInputPowerData::IDC_ADD_FUNCTION,
                              CDlgInputPowerData::IDC_DELETE_FUNCTION, CDlgInputPowerData::IDC_OPEN};
} // namespace

void CDlgInputPowerData::SetSubsystemChooser(SubsystemChooser chooser)
{
    Chooser() = std::move(chooser);
}

bool CDlgInputPowerData::HasSubsystemChooser()
{
    return static_cast<bool>(Chooser());
}

CDlgInputPowerData::CDlgInputPowerData(CModelProject* project, IMessageTarget* owner, QWidget* parent)
    : CZuDialog(parent, IDD), m_project(project), m_owner(owner)
{
    setWindowTitle(tr("Input Power Data"));
    auto* layout = new QVBoxLayout(this);
    auto* setRow = new QHBoxLayout;
    setRow->addWidget(new QLabel(tr("Set:"), this));
    m_sets = new QComboBox(this);
    m_sets->setObjectName("sets");
    m_sets->setMinimumWidth(240);
    setRow->addWidget(m_sets, 1);
    layout->addLayout(setRow);

    auto* grid = new QGridLayout;
    m_functions = new QListWidget(this);
    m_functions->setObjectName("functions");
    m_functions->setMinimumSize(240, 200);
    grid->addWidget(new QLabel(tr("Input subsystems:"), this), 0, 0);
    grid->addWidget(m_functions, 1, 0, 7, 1);
    const QString texts[] = {tr("New Set"),      tr("Rename Set..."), tr("Delete Set"),
                             tr("Add Input..."), tr("Delete Input"),  tr("Open")};
    // 6 is the number of entries in kButtonIds and texts.
    for (int i = 0; i < 6; ++i) {
        m_buttons[i] = new QPushButton(texts[i], this);
        // The object name carries the button's id, so a button can be found by id.
        m_buttons[i]->setObjectName(QString("button%1").arg(kButtonIds[i]));
        grid->addWidget(m_buttons[i], 1 + i, 1);
    }
    grid->setRowStretch(7, 1);
    layout->addLayout(grid, 1);

    auto* box = CDialogButtons::OkCancel(this);
    m_ok = box->button(QDialogButtonBox::Ok);
    m_cancel = box->button(QDialogButtonBox::Cancel);
    layout->addWidget(box);
    // Picking a set refills the function list and enables the set buttons only when the pick still
    // resolves to a set.
    connect(m_sets, &QComboBox::currentIndexChanged, this, [this] {
        FillFunctions();
        EnableSetButtons(SelectedSet() != nullptr);
    });
    connect(m_buttons[0], &QPushButton::clicked, this, [this] { OnNewSet(); });
    connect(m_buttons[1], &QPushButton::clicked, this, [this] { OnRenameSet(); });
    connect(m_buttons[2], &QPushButton::clicked, this, [this] { OnDeleteSet(); });
    connect(m_buttons[3], &QPushButton::clicked, this, [this] { OnAddFunction(); });
    connect(m_buttons[4], &QPushButton::clicked, this, [this] { OnDeleteFunction(); });
    connect(m_buttons[5], &QPushButton::clicked, this, [this] { OnOpenFunction(); });
    connect(m_functions, &QListWidget::itemDoubleClicked, this, [this] { OnOpenFunction(); });
}

CDlgInputPowerData::~CDlgInputPowerData() = default;

QPushButton* CDlgInputPowerData::Button(int id) const
{
    // Maps a dialog id to its button: OK and Cancel come from the button box, the others through
    // kButtonIds. Any other id gives nullptr.
    if (id == IDOK)
        return m_ok;
    if (id == IDCANCEL)
        return m_cancel;
    for (int i = 0; i < 6; ++i)
        if (kButtonIds[i] == id)
            return m_buttons[i];
    return nullptr;
}

void CDlgInputPowerData::SetMode(int mode)
{
    // Any other mode value changes nothing, not even m_mode.
    if (mode == modeClose) {
        m_cancel->hide();
        m_ok->setText(tr("Close"));
    } else if (mode == modeSolve) {
        m_cancel->show();
        m_ok->setText(tr("Solve"));
    } else {
        return;
    }
    // Only the solving mode's Cancel takes sets back, and only those made in it.
    if (mode != m_mode) {
        m_madeSets.clear();
        m_step.reset();
    }
    m_mode = mode;
}

bool CDlgInputPowerData::OnInitDialog()
{
    FillSets();
    // Nothing is selected at opening, so the list is empty and the set buttons are disabled.
    m_sets->setCurrentIndex(-1);
    FillFunctions();
    EnableSetButtons(false);
    return CZuDialog::OnInitDialog();
}

void CDlgInputPowerData::EnableSetButtons(bool enable)
{
    // Add Input also needs a subsystem chooser to be set.
    Button(IDC_ADD_FUNCTION)->setEnabled(enable && static_cast<bool>(Chooser()));
    Button(IDC_DELETE_FUNCTION)->setEnabled(enable);
    Button(IDC_DELETE_SET)->setEnabled(enable);
    Button(IDC_RENAME_SET)->setEnabled(enable);
    Button(IDC_OPEN)->setEnabled(enable);
}

CHSEAGeneralData* CDlgInputPowerData::SelectedSet() const
{
    if (!m_project || m_sets->currentIndex() < 0)
        return nullptr;
    // The item's data is the element pointer that FillSets stored as a quintptr.
    auto* element = reinterpret_cast<CMElement*>(m_sets->currentData().value<quintptr>());
    // The set may have gone from the model project since the combo was filled.
    return m_project->GetChildIndex(element) >= 0 ? DynamicDowncast<CHSEAGeneralData>(element) : nullptr;
}

void CDlgInputPowerData::FillSets()
{
    // Blocking signals keeps the clear and the refill from running the combo's change handler for
    // each step. Callers refill the list and buttons themselves.
    const QSignalBlocker block(m_sets);
    m_sets->clear();
    if (!m_project)
        return;
    for (int i = 0; i < m_project->GetChildCount(); ++i) {
        CMElement* child = m_project->GetChild(i);
        // A child is listed only when its type tag and its dynamic type both say it is a set.
        if (child->GetType() == ElementType::InputPowerData && DynamicDowncast<CHSEAGeneralData>(child))
            m_sets->addItem(QString::fromStdString(child->GetName()), QVariant::fromValue(quintptr(child)));
    }
    m_sets->setCurrentIndex(-1);
}

void CDlgInputPowerData::SelectSet(const CMElement* set)
{
    // By the element: a new set has the name of the sets made before it.
    m_sets->setCurrentIndex(m_sets->findData(QVariant::fromValue(quintptr(set))));
    FillFunctions();
    EnableSetButtons(SelectedSet() != nullptr);
}

void CDlgInputPowerData::FillFunctions()
{
    // Cleared first, so with no valid set selected the list stays empty.
    m_functions->clear();
    CHSEAGeneralData* set = SelectedSet();
    if (!set)
        return;
    for (int i = 0; i < set->GetChildCount(); ++i)
        if (auto* f = DynamicDowncast<CZuPowerFunc>(set->GetChild(i)))
            m_functions->addItem(QString::fromStdString(f->GetSubsystem()));
}

CTALVODoc* CDlgInputPowerData::Document() const
{
    // The document is reached through the project's owner and that owner's site. A null at any
    // step gives nullptr, and ChangeSet then applies changes directly.
    CTALVOProject* container = m_project ? m_project->GetOwner() : nullptr;
    return container ? dynamic_cast<CTALVODoc*>(container->GetSite()) : nullptr;
}

bool CDlgInputPowerData::IsMadeSet(const CMElement* set) const
{
    return std::find(m_madeSets.begin(), m_madeSets.end(), set) != m_madeSets.end();
}

void CDlgInputPowerData::ChangeSet(const CMElement* set, const std::function<void()>& change)
{
    // A change to an existing set not made here runs directly, outside the step. A change with a
    // null set (making or deleting a made set) or to a made set joins the step. For example,
    // renaming a set loaded from the file is applied at once, while renaming a set made here is
    // recorded in m_step.
    if (set && !IsMadeSet(set)) {
        change();
        return;
    }
    CTALVODoc* doc = Document();
    if (!doc) {
        change();
        return;
    }
    // The step is begun with the first grouped change and reused afterwards, so all grouped
    // changes form one step until it is reset.
    if (!m_step)
        m_step = doc->BeginStep();
    doc->OwnChange(*m_step, change);
}

void CDlgInputPowerData::DropMadeSets()
{
    if (m_madeSets.empty() || !m_project)
        return;
    // Deletes each made set still in the project and skips those already gone.
    const auto undo = [this] {
        for (CMElement* set : m_madeSets)
            if (m_project->GetChildIndex(set) >= 0)
                m_project->DeleteChild(set, 1);
    };
    CTALVODoc* doc = Document();
    // With a document and a step, the deletion goes through the step being taken back. Otherwise
    // it is applied directly.
    if (doc && m_step)
        doc->TakeBackStep(*m_step, undo);
    else
        undo();
    m_madeSets.clear();
    m_step.reset();
    FillSets();
    FillFunctions();
    EnableSetButtons(false);
}

void CDlgInputPowerData::OnNewSet()
{
    if (!m_project || m_inSolve)
        return;
    CHSEAGeneralData* set = nullptr;
    // The set is created inside ChangeSet, so with a document its creation joins the step. When
    // CreateSet gives null, nothing is recorded.
    ChangeSet(nullptr, [&] { set = CInputPowerSets::CreateSet(*m_project); });
    if (!set)
        return;
    // Recorded in any mode. Only Cancel in solving mode drops made sets, and a mode change forgets
    // them.
    m_madeSets.push_back(set);
    FillSets();
    SelectSet(set);
}

void CDlgInputPowerData::OnDeleteSet()
{
    CHSEAGeneralData* set = SelectedSet();
    if (!set || m_inSolve)
        return;
    const auto made = std::find(m_madeSets.begin(), m_madeSets.end(), set);
    // A made set is removed from the record before its deletion joins the step. The deletion of
    // any other set is applied directly.
    if (made != m_madeSets.end()) {
        m_madeSets.erase(made);
        ChangeSet(nullptr, [&] { m_project->DeleteChild(set, 1); });
    } else {
        m_project->DeleteChild(set, 1);
    }
    FillSets();
    FillFunctions();
    EnableSetButtons(false);
}

void CDlgInputPowerData::OnRenameSet()
{
    CHSEAGeneralData* set = SelectedSet();
    if (!set || m_inSolve)
        return;
    CDlgRename rename(this);
    rename.m_name = set->GetName();
    // Cancelling the rename, or entering an empty name, leaves the set unchanged.
    if (rename.DoModal() != IDOK || rename.m_name.empty())
        return;
    ChangeSet(set, [&] { set->SetName(rename.m_name); });
    FillSets();
    SelectSet(set);
}

void CDlgInputPowerData::OnAddFunction()
{
    CHSEAGeneralData* set = SelectedSet();
    if (!set || !Chooser() || !m_project || m_inSolve)
        return;
    std::string name;
    // The chooser writes the chosen subsystem into name. False means nothing was chosen.
    if (!Chooser()(*m_project, name))
        return;
    m_project->GetSubsystemType(name, 1);
    // An existing function starts again at 1.0 only when the user agrees.
    if (const CZuPowerFunc* existing = set->FindFuncByKind(name, 0))
        if (AfxFormatMessageBox(IDS_OVERWRITE_POWER, MB_OKCANCEL | MB_ICONEXCLAMATION, existing->GetName().c_str()) ==
            IDCANCEL)
            return;
    // The function is added with kind 0, the same kind used to find it again.
    ChangeSet(set, [&] { set->AddPowerFunc(name, 0); });
    FillFunctions();
}

void CDlgInputPowerData::OnDeleteFunction()
{
    CHSEAGeneralData* set = SelectedSet();
    QListWidgetItem* item = m_functions->currentItem();
    if (!set || !item)
        return;
    // The list item's text is the subsystem name, looked up with kind 0.
    CZuPowerFunc* f = set->FindFuncByKind(item->text().toStdString(), 0);
    if (!f)
        return;
    ChangeSet(set, [&] { set->DeleteChild(f, 1); });
    FillFunctions();
}

bool CDlgInputPowerData::OnOpenFunction()
{
    CHSEAGeneralData* set = SelectedSet();
    QListWidgetItem* item = m_functions->currentItem();
    CZuPowerFunc* f = set && item ? set->FindFuncByKind(item->text().toStdString(), 0) : nullptr;
    // The fallback is a temporary that lives until the end of this full expression, which covers
    // the whole OpenDataView call.
    return f && GetTALVOApp().OpenDataView(f, &*CStatusBarFallback(nullptr));
}

bool CDlgInputPowerData::Solve()
{
    // The band solve shows its bands and can be cancelled between them while the dialog is open.
    // The progress window handles this dialog's events as well: while the solve runs, the set it
    // solves is not changed, a second solve does not start, and the dialog's own close cancels the
    // solve and waits for it to end.
    if (m_inSolve)
        return false;
    // Set before the progress window appears, because it handles this dialog's events, and cleared
    // only after the window is destroyed.
    m_inSolve = true;
    m_closeAfterSolve = false;
    CDlgCalcProgress* progress = CDlgCalcProgress::ShowInstance(this);
    // SelectedSet() may be null and is passed on as is. Success means Solve returned a non-null
    // result.
    const bool solved = CInputPowerSets::Solve(m_solving, SelectedSet(), &*CStatusBarFallback(progress)) != nullptr;
    CDlgCalcProgress::DestroyInstance();
    m_inSolve = false;
    return solved;
}

void CDlgInputPowerData::OnOK()
{
    if (m_inSolve)
        return;
    // In solving mode a failed solve keeps the dialog open, unless Cancel was pressed during the
    // solve. In that case the owner is still told. In closing mode the owner is told at once.
    if (m_mode == modeSolve && !Solve() && !m_closeAfterSolve)
        return;
    if (m_owner)
        m_owner->SendMessage(WM_ZU_INPUT_POWER_DATA, 2, 0);
}

void CDlgInputPowerData::OnCancel()
{
    // Cancel during a solve only cancels the progress and marks the close. OnOK then tells the
    // owner once Solve returns.
    if (m_inSolve) {
        m_closeAfterSolve = true;
        if (CDlgCalcProgress* progress = CDlgCalcProgress::GetInstance())
            progress->Cancel();
        return;
    }
    // Sets made here are taken back only in solving mode. In closing mode they stay.
    if (m_mode == modeSolve)
        DropMadeSets();
    if (m_owner)
        m_owner->SendMessage(WM_ZU_INPUT_POWER_DATA, 2, 0);
}

/*
 * Runs a single-instance modeless dialog that picks a second energy result to compare with a first
 * one. CreateInstance registers the dialog under its program key, watches the first project and
 * result, and shows it. From construction on, a timer calls Refresh on every tick. Refresh reads
 * the tree's active project and its selection, then either sets m_pChosen and m_pChosenProject
 * together or clears both. OnOK refreshes once more, checks that the pair is comparable, hands
 * both results to the answer and closes through DestroyInstance, which stops the timer before
 * closing the registered instance.
 */
#include "views/ui/DlgSelectResult.h"

#include "app/AnalysisProject.h"
#include "app/ProjectTreeWindow.h"
#include "platform/elements/MElementList.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/WindowDataWatch.h"
#include "platform/win/PromptService.h"
#include "platform/win/WinTypes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Element type codes that Refresh accepts as energy result sets; a selected element of any other
// type leaves OK disabled.
constexpr int kEnergyResultByRpm = 90;
constexpr int kEnergyResultByOrder = 95;
} // namespace

CDlgSelectResult* CDlgSelectResult::CreateInstance(CAnalysisProject* firstProject, CMElement* firstResult,
                                                   const IProjectTreeWindow* tree, QWidget* parent, Answer answer)
{
    // Null comes back when a dialog is already open, so Watch and Create run only for a newly made
    // one.
    CDlgSelectResult* dialog = Instances().RegisterNew(
        ProgramKey(), [&] { return new CDlgSelectResult(firstProject, firstResult, tree, parent, std::move(answer)); });
    if (dialog) {
        // It compares with the first result of its project: it closes when either goes.
        CWindowDataWatch::Watch(dialog, firstProject, firstResult);
        dialog->Create();
    }
    return dialog;
}

void CDlgSelectResult::DestroyInstance()
{
    if (CDlgSelectResult* dialog = GetInstance()) {
        // The timer stops before the close so no further Refresh tick reaches a dialog that is
        // going away.
        dialog->m_timer->stop();
        Instances().Close(ProgramKey());
    }
}

CDlgSelectResult::CDlgSelectResult(CAnalysisProject* firstProject, CMElement* firstResult,
                                   const IProjectTreeWindow* tree, QWidget* parent, Answer answer)
    : CZuDialog(parent, kTemplateId), m_pFirstProject(firstProject), m_pFirstResult(firstResult), m_tree(tree),
      m_answer(std::move(answer))
{
    setObjectName(QStringLiteral("DlgSelectResult"));
    setWindowTitle(tr("Select Result to Compare"));
    m_project = new QLabel(this);
    m_project->setObjectName(QStringLiteral("c2071"));
    m_project->setMinimumWidth(220);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("c2072"));
    m_result->setMinimumWidth(220);
    auto* info = new QLabel(tr("Select an energy result in the project tree."), this);
    auto* buttons = CDialogButtons::OkCancel(this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // OK stays disabled until a Refresh finds a compatible project with an energy result selected.
    m_ok->setEnabled(false);
    auto* form = new QFormLayout;
    form->addRow(tr("Analysis project:"), m_project);
    form->addRow(tr("Result:"), m_result);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_timer = new QTimer(this);
    m_timer->setInterval(kRefreshMs);
    connect(m_timer, &QTimer::timeout, this, [this] { Refresh(); });
    // Ticks begin at construction, every kRefreshMs (500 ms), before Create shows the dialog.
    m_timer->start();
}

CDlgSelectResult::~CDlgSelectResult() = default;

bool CDlgSelectResult::IsCompatible(const CAnalysisProject* first, const CMElement* candidate)
{
    // A null candidate, or an element that is not an analysis project, fails the cast and is
    // refused.
    auto* other = dynamic_cast<const CAnalysisProject*>(candidate);
    if (!first || !other)
        return false;
    auto* a = const_cast<CAnalysisProject*>(first);
    auto* b = const_cast<CAnalysisProject*>(other);
    // Example: two order projects with 3 orders each and equal RPM options are compatible; if one
    // has 4 orders, they are not.
    return a->GetProjectType() == b->GetProjectType() && a->GetOrderList().GetSize() == b->GetOrderList().GetSize() &&
           a->GetRPMOptions() == b->GetRPMOptions();
}

void CDlgSelectResult::Refresh()
{
    // The choice is cleared first so every early return below leaves no stale pick behind.
    m_pChosen = nullptr;
    m_pChosenProject = nullptr;
    // A null tree gives a null project, which IsCompatible refuses, so the labels show "Not
    // Available" for the whole life of the dialog.
    CMElement* project = m_tree ? m_tree->GetTreeProject(m_tree->GetActiveIndex()) : nullptr;
    if (!IsCompatible(m_pFirstProject, project)) {
        m_project->setText(QStringLiteral("Not Available"));
        m_result->clear();
        m_ok->setEnabled(false);
        return;
    }
    m_project->setText(QString::fromStdString(project->GetName()));
    CMElementList selection;
    m_tree->GetSelection(selection);
    // Only the first selected element counts; an empty selection clears the result and disables
    // OK.
    CMElement* first = selection.GetSize() > 0 ? selection[0] : nullptr;
    if (first && (first->GetType() == kEnergyResultByRpm || first->GetType() == kEnergyResultByOrder)) {
        m_result->setText(QString::fromStdString(first->GetName()));
        m_ok->setEnabled(true);
        m_pChosen = first;
        // The project passed IsCompatible, so this cast is not null whenever m_pChosen is set.
        m_pChosenProject = dynamic_cast<CAnalysisProject*>(project);
    } else {
        m_result->clear();
        m_ok->setEnabled(false);
    }
}

void CDlgSelectResult::OnOK()
{
    // The result chosen is read from the tree again: the one seen at the last refresh may be gone.
    Refresh();
    // The fresh Refresh may have found nothing; OK then does nothing and the dialog stays open.
    if (!m_pChosen)
        return;
    // A pair whose levels cannot stand side by side truly is refused with the reason; the dialog
    // stays for another choice.
    if (const uint32_t why = m_pFirstProject->WhyNotComparable(*m_pChosenProject)) {
        // The nonzero reason is passed straight on as the message to show.
        AfxMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The timer stops before the answer runs, so no tick changes the choice while the caller acts
    // on it.
    m_timer->stop();
    // An empty answer is skipped; the dialog still closes.
    if (m_answer)
        m_answer(m_pFirstResult, m_pChosen);
    DestroyInstance();
}

void CDlgSelectResult::OnCancel()
{
    // Cancel closes without calling the answer.
    m_timer->stop();
    DestroyInstance();
}

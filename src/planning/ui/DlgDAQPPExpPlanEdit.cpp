/*
 * A work-area plan editor built on the channel plan editor. It holds channels taken out of a plan
 * so they can be handed back to the open plan editor, and it will not close while any of its rows
 * still holds a channel. Its close button goes through the same check as every other way of
 * closing. A free function below opens the ordinary plan editor for a project, mode and plan.
 */
#include "planning/ui/DlgDAQPPExpPlanEdit.h"

#include "planning/DAQPPExpPlan.h"
#include "platform/ui/EmbeddedGridWnd.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"

#include <QPushButton>
#include <QStyle>

CDlgDAQPPExpPlanEdit* CDlgDAQPPExpPlanEdit::ShowInstance(CExtUFDaqProject* project, QWidget* parent)
{
    return Instances().ShowFor(ProgramKey(), [&] {
        auto* editor = new CDlgDAQPPExpPlanEdit(project, parent);
        editor->WatchData();
        editor->Create();
        return editor;
    });
}

CDlgDAQPPExpPlanEdit::CDlgDAQPPExpPlanEdit(CExtUFDaqProject* project, QWidget* parent)
    : CDlgDAQPPExpPlan(project, parent, kTemplateId)
{
    setObjectName(QStringLiteral("DlgDAQPPExpPlanEdit"));
    setWindowTitle(QStringLiteral("Channel Plan (Work Area)"));
}

CDlgDAQPPExpPlanEdit::~CDlgDAQPPExpPlanEdit() = default;

bool CDlgDAQPPExpPlanEdit::OnInitDialog()
{
    const bool result = CDlgDAQPPExpPlan::OnInitDialog();
    if (QPushButton* b = Button(3278)) {
        b->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
        b->setToolTip(QStringLiteral("Hand the selected channels back to the plan"));
        // Handing back needs only the editor this one serves.
        b->setEnabled(true);
    }
    // Closing asks nothing: the scratch plan is never stored, it only has to be empty.
    if (QPushButton* close = Button(3008)) {
        // All earlier click handlers are dropped first, so a click runs only OnCancel and its
        // CanClose check.
        disconnect(close, &QPushButton::clicked, nullptr, nullptr);
        connect(close, &QPushButton::clicked, this, &CDlgDAQPPExpPlanEdit::OnCancel);
    }
    return result;
}

void CDlgDAQPPExpPlanEdit::OnHandOver()
{
    CDlgDAQPPExpPlan* editor = CDlgDAQPPExpPlan::GetInstance();
    // Nothing happens when no plan editor is open, when the open one is this work area itself, or
    // when no channel is selected.
    if (!editor || editor == this || GetSelectedChannels().empty())
        return;
    HandSelectedRowsTo(*editor);
}

bool CDlgDAQPPExpPlanEdit::CanClose()
{
    const CDAQPPExpPlan& plan = GetWorkingPlan();
    // Every channel row is checked, and the first non-empty one stops the close with a warning.
    for (int c = 0; c < plan.GetChannelCount(); ++c) {
        if (!plan.IsRowEmpty(c)) {
            AfxMessageBox(IDS_PLAN_HOLDS_CHANNELS, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    return true;
}

void CDlgDAQPPExpPlanEdit::OnCancel()
{
    // Closing (the close box, Escape, the close button) never drops channels handed here.
    if (CanClose())
        DestroyWindow();
}

CDlgDAQPPExpPlan* OpenDAQPPPlanEditor(CExtUFDaqProject* project, int mode, CDAQPPExpPlan* plan, QWidget* parent)
{
    return CDlgDAQPPExpPlan::Open(project, mode, plan, parent);
}

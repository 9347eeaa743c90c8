/*
 * Lists the subsets of the RMV function, retitling the list and setting the function's axis flag
 * before the base view refills it.
 */
#include "views/ui/RMVDataSelectView.h"

#include "spectral/ZuRpmMultiVecFunc.h"
#include "views/ui/RMVDataDoc.h"

#include <QHeaderView>

CRMVDataSelectView::CRMVDataSelectView(CRMVDataDoc* doc, QWidget* parent) : CZuTableSelectView(doc, parent), m_rmv(doc)
{
    header()->resizeSection(0, 80);
}

void CRMVDataSelectView::OnUpdate(IZuTableDataView* sender, int hint)
{
    // Choices made in the other panes never change the list.
    if (sender)
        return;
    const int axis = m_rmv->GetItem(CQMXDataCore::ITEM_AXIS);
    ListModel()->SetTitle(m_rmv->ListTitle(axis));
    // Set before the base update refills the list from the function.
    if (CZuRpmMultiVecFunc* f = m_rmv->GetFunction())
        f->SetAxisFlag(axis);
    CZuTableSelectView::OnUpdate(sender, hint);
}

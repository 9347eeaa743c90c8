/*
 * Builds the RMV window around its document: the three panes, the display bar, captions for the
 * axis choices over orders, and the link from chart clicks to table cells. Open reuses a frame
 * already showing the function before it makes a new document, so a function gets one window. The
 * constructor's last step, an update of all views, fills the panes once the bar exists.
 */
#include "views/ui/RMVDataFrame.h"

#include "app/TALVOProject.h"
#include "spectral/ZuRpmMultiVecFunc.h"
#include "views/ui/DataViewOpeners.h"
#include "views/ui/RMVDataDoc.h"
#include "views/ui/RMVDataGraphView.h"
#include "views/ui/RMVDataSelectView.h"
#include "views/ui/RMVDataTableView.h"

#include <QAbstractButton>

CRMVDataFrame::CRMVDataFrame(std::unique_ptr<CRMVDataDoc> doc, QWidget* parent) : CQMXDataFrame(std::move(doc), parent)
{
    CRMVDataDoc* d = GetRMVDocument();
    m_select = new CRMVDataSelectView(d, this);
    m_table = new CRMVDataTableView(d, this);
    m_graph = new CRMVDataGraphView(d, this);
    // The panes go in before CreateDialogBar, which the base frame requires to come after them.
    SetPanes(m_select, m_table, m_graph, 100, 150);
    CreateDialogBar();
    if (d->KeyedByOrder()) {
        // The rows, and the chart's x axis, run over RPMs (one table per order) or over orders (one
        // table per RPM).
        const struct
        {
            int id;
            const char* text;
            const char* tip;
        } axes[] = {{IDC_AXIS_FREQ, "RPM across", "Rows are RPMs, one table per order"},
                    {IDC_AXIS_RPM, "Order across", "Rows are orders, one table per RPM"}};
        for (const auto& axis : axes)
            if (auto* button = qobject_cast<QAbstractButton*>(Control(axis.id))) {
                button->setText(tr(axis.text));
                button->setToolTip(tr(axis.tip));
            }
    }
    connect(m_graph, &CZuChart::PointClicked, this,
            [this](int, int point, double, double) { m_table->SelectCell(point + 1, -1); });
    d->UpdateAllViews(nullptr, -1);
}

CRMVDataFrame::~CRMVDataFrame() = default;

bool CRMVDataFrame::OffersBandRange() const
{
    return !GetRMVDocument()->KeyedByOrder();
}

CRMVDataDoc* CRMVDataFrame::GetRMVDocument() const
{
    return static_cast<CRMVDataDoc*>(GetDocument());
}

CRMVDataFrame* CRMVDataFrame::Open(QMdiArea* area, CZuRpmMultiVecFunc* function, CTALVOProject* project)
{
    if (!function)
        return nullptr;
    if (auto* open = dynamic_cast<CRMVDataFrame*>(FindFrame(function))) {
        open->Activate();
        return open;
    }
    if (!project)
        project = FindProjectContainer(function);
    auto doc = std::make_unique<CRMVDataDoc>(project);
    doc->ShowFunction(function, project);
    auto* frame = new CRMVDataFrame(std::move(doc));
    Show(frame, area);
    return frame;
}

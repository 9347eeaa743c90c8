/*
 * Answers whether the shown function is keyed by order and names the entry list and the chart's x
 * axis for the axis setting; for either setting the two titles name opposite quantities, since the
 * chart runs over what the entries do not.
 */
#include "views/ui/RMVDataDoc.h"

CRMVDataDoc::CRMVDataDoc(CTALVOProject* project) : CRpmDataDoc(project) {}

CRMVDataDoc::~CRMVDataDoc() = default;

bool CRMVDataDoc::KeyedByOrder() const
{
    const CZuRpmMultiVecFunc* f = GetFunction();
    // No function counts as keyed by RPM, so the titles fall back to frequency and RPM.
    return f && f->KeyedByOrder();
}

QString CRMVDataDoc::ListTitle(int axis) const
{
    if (KeyedByOrder())
        return axis == 1 ? QStringLiteral("RPM") : QStringLiteral("Order");
    return axis == 1 ? QStringLiteral("Freq. [Hz]") : QStringLiteral("RPM");
}

QString CRMVDataDoc::ChartAxisTitle(int axis) const
{
    if (KeyedByOrder())
        return axis == 1 ? QStringLiteral("Order") : QStringLiteral("RPM");
    return axis == 1 ? QStringLiteral("RPM") : QStringLiteral("Freq. [Hz]");
}

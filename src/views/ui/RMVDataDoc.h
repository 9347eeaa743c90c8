#pragma once
// The document of an RMV data window: one multi-vector function over engine speed
// (CZuRpmMultiVecFunc: per RPM one value per subsystem and band) with the display settings of the
// data core. The subset is a table index (an RPM or a band); the columns are the subsystems.
#include <QString>

#include "platform/win/CommandIds.h"
#include "spectral/ZuRpmMultiVecFunc.h"
#include "views/ui/RpmDataDoc.h"

class CRMVDataDoc : public CRpmDataDoc<CZuRpmMultiVecFunc>
{
public:
    static constexpr int ID_OPTIONS = CommandId::ID_OPTIONS;

    explicit CRMVDataDoc(CTALVOProject* project);
    ~CRMVDataDoc() override;

    // Whether the entries are keyed by engine order, each holding values over RPM (a comparison
    // with measured data in an analysis by order) rather than keyed by RPM over bands.
    bool KeyedByOrder() const;
    // The title of the entry list and of the chart's x axis for the axis setting (1: transposed).
    QString ListTitle(int axis) const;
    QString ChartAxisTitle(int axis) const;
};

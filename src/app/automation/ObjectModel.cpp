/*
 * Connects program objects to their automation wrappers through the shared object registry, and
 * supplies the guards and errors that member bodies use. Each Expose function hands the registry
 * the object and a factory that builds that object's wrapper, and returns the path the registry
 * gives. The busy guards find the application proxy at kApplicationPath and ask its host which
 * window the program waits on or measures in. When there is one, they throw the busy error naming
 * it. The Throw functions raise the model's error kinds, passing the number of the offending
 * argument.
 */
#include "app/automation/ObjectModel.h"

#include "app/AnalysisProject.h"
#include "app/DAQExperiment.h"
#include "app/DaqProject.h"
#include "app/ProjectHistory.h"
#include "app/TALVODoc.h"
#include "app/automation/AppProxy.h"
#include "app/automation/AutoAnalysisProject.h"
#include "app/automation/AutoBaseProject.h"
#include "app/automation/AutoDAQExperiment.h"
#include "app/automation/AutoDaqProject.h"
#include "app/automation/AutoElement.h"
#include "app/automation/AutoExcitation.h"
#include "app/automation/AutoExpData.h"
#include "app/automation/AutoExpDataSet.h"
#include "app/automation/AutoExpProject.h"
#include "app/automation/AutoProjectHistory.h"
#include "app/automation/AutoRPMOptions.h"
#include "app/automation/AutoTALVODoc.h"
#include "app/automation/AutoZuRpmFunc.h"
#include "app/automation/AutomationHost.h"
#include "experiments/Excitation.h"
#include "experiments/ExpData.h"
#include "experiments/ExpDataSet.h"
#include "experiments/ExpProject.h"
#include "platform/automation/AutoObjectRegistry.h"
#include "platform/automation/AutoServer.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "spectral/ZuRpmFunc.h"

#include <memory>

std::string ExposeDocument(CTALVODoc* doc)
{
    // The factory is handed over, not called here. It captures only the document pointer.
    return CAutoObjectRegistry::Instance().Expose(doc, [doc] { return std::make_unique<CAutoTALVODoc>(doc); });
}

std::string ExposeElement(CMElement* element)
{
    auto& registry = CAutoObjectRegistry::Instance();
    // Gives nullptr for an element of none of the listed classes, so no wrapper is built for it.
    auto make = [element]() -> std::unique_ptr<CAutoObject> {
        // The most derived class first.
        if (auto* p = ElementCast<CAnalysisProject>(element))
            return std::make_unique<CAutoAnalysisProject>(p);
        if (auto* p = ElementCast<CDaqProject>(element))
            return std::make_unique<CAutoDaqProject>(p);
        // CBaseProject is tried only after the two project classes above, so those get their own
        // wrappers rather than the base one.
        if (auto* p = ElementCast<CBaseProject>(element))
            return std::make_unique<CAutoBaseProject>(p);
        if (auto* p = ElementCast<CDAQExperiment>(element))
            return std::make_unique<CAutoDAQExperiment>(p);
        if (auto* p = ElementCast<CExcitation>(element))
            return std::make_unique<CAutoExcitation>(p);
        if (auto* p = ElementCast<CExpDataSet>(element))
            return std::make_unique<CAutoExpDataSet>(p);
        if (auto* p = ElementCast<CExpData>(element))
            return std::make_unique<CAutoExpData>(p);
        if (auto* p = ElementCast<CExpProject>(element))
            return std::make_unique<CAutoExpProject>(p);
        if (auto* p = ElementCast<CZuRpmFunc>(element))
            return std::make_unique<CAutoZuRpmFunc>(p);
        if (auto* p = ElementCast<CProjectHistory>(element))
            return std::make_unique<CAutoProjectHistory>(p);
        return nullptr;
    };
    return registry.Expose(element, make);
}

std::string ExposeRpmOptions(CRPMOptions* options, CAnalysisProject* owner)
{
    return CAutoObjectRegistry::Instance().Expose(
        options, [options, owner] { return std::make_unique<CAutoRPMOptions>(options, owner); });
}

std::string ExposeOpaque(const void* object, const void* guard)
{
    // A null guard becomes an empty guard list, any other a list holding just that guard.
    return CAutoObjectRegistry::Instance().Expose(object, [object, guard] {
        return std::make_unique<CAutoElement>(object,
                                              guard ? std::vector<const void*>{guard} : std::vector<const void*>{});
    });
}

void RefuseWhileBusy()
{
    // Every object of the model is reached from the application object, which knows the host.
    const auto* app = dynamic_cast<const AppProxy*>(CAutoObjectRegistry::Instance().Find(kApplicationPath));
    // Without an application object in the registry, no window is reported and the call goes on.
    const std::string window = app ? app->Host().BusyWindow() : std::string();
    if (!window.empty())
        throw CDispatchException(kAutoErrBusy, FormatString(IDS_AUTO_BUSY, window.c_str()));
}

void RefuseClosingWhileBusy()
{
    RefuseWhileBusy();
    // The waiting-window check has already run. So when a window is open and a measurement runs,
    // the error names the window (IDS_AUTO_BUSY), not the measurement.
    const auto* app = dynamic_cast<const AppProxy*>(CAutoObjectRegistry::Instance().Find(kApplicationPath));
    const std::string window = app ? app->Host().MeasuringWindow() : std::string();
    if (!window.empty())
        throw CDispatchException(kAutoErrBusy, FormatString(IDS_AUTO_MEASURING, window.c_str()));
}

void ThrowNameNotFound(int argument)
{
    // argument is the 1-based position of the bad argument, as CheckCell passes 1 for row and 2
    // for point.
    ZfxThrowOleDispatchException(kAutoErrNameNotFound, IDS_AUTO_NAME_NOT_FOUND, argument);
}

void ThrowIndexOutOfRange(int argument)
{
    ZfxThrowOleDispatchException(kAutoErrIndexOutOfRange, IDS_AUTO_INDEX_OUT_OF_RANGE, argument);
}

void ThrowWrongType(int argument)
{
    ZfxThrowOleDispatchException(kAutoErrTypeMismatch, IDS_AUTO_TYPE_MISMATCH, argument);
}

/*
 * Reports a plan's destruction to whatever observes it, and picks a plan name that no plan has
 * yet.
 */
#include "planning/ExpPlan.h"

#include "platform/base/Format.h"
#include "platform/win/ObjectLifetime.h"

CExpPlan::~CExpPlan()
{
    NotifyObjectGoing(this);
}

std::string MakeUniquePlanName(const std::string& name, const std::function<bool(const std::string&)>& taken)
{
    if (!name.empty() && !taken(name))
        return name;
    const std::string stem = name.empty() ? std::string("Plan") : name;
    // With "Plan 1" taken, an unnamed plan gets "Plan 2"; once taken, a name is never returned
    // bare.
    for (int n = 1;; ++n) {
        std::string unique = Format("%s %d", stem.c_str(), n);
        if (!taken(unique))
            return unique;
    }
}

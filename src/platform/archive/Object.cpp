/*
 * Supplies CObject's default behaviour, the base-chain test behind IsKindOf, and a map from stored
 * class name to class that the IMPLEMENT_SERIAL and IMPLEMENT_DYNCREATE macros fill at static
 * initialisation and FromName reads.
 */
#include "platform/archive/Object.h"

#include <map>
#include <string>

#include "platform/archive/Archive.h"

// No creator and no base, so the chain walk stops here.
const CRuntimeClass CObject::classCObject = {"CObject", 0xFFFFu, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

void CObject::PrepareStore(CArchive&) const {}

bool CObject::IsKindOf(const CRuntimeClass* cls) const
{
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return true;
    return false;
}

namespace {
std::map<std::string, const CRuntimeClass*, std::less<>>& Registry()
{
    // A function-local static is built on first use, so registrations from other files' static
    // initialisers find it ready.
    static std::map<std::string, const CRuntimeClass*, std::less<>> registry;
    return registry;
}
} // namespace

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name)
{
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

void CRuntimeClass::Register(const CRuntimeClass* cls)
{
    // A second class with the same name replaces the first.
    Registry()[cls->m_lpszClassName] = cls;
}

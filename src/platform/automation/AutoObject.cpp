/*
 * Implements the constructor and the member call of an exposed object. Invoke first finds the
 * dispatch member and refuses calls on a gone object or calls whose flags do not fit the member's
 * kind. It then checks the argument count, converts each given argument to its declared parameter
 * type and fills left-out trailing parameters with Missing values. Finally it runs the member's
 * setter or getter and coerces a getter's result to the member's declared type. The key joins the
 * guards, so whatever watches guards also ends the object when its key is destroyed.
 */
#include "platform/automation/AutoObject.h"

#include "platform/automation/DispatchException.h"
#include "platform/win/StringIds.h"

CAutoObject::CAutoObject(const void* key, std::vector<const void*> guards) : m_key(key), m_guards(std::move(guards))
{
    // A null key is not added, so it never acts as a guard; with a key, the guard list ends with
    // it.
    if (m_key)
        m_guards.push_back(m_key);
}

// Made anew for each use, so Invoke and the bus server raise the same code and text for a gone
// object.
CDispatchException ObjectGoneError()
{
    return CDispatchException(kAutoErrObjectGone, "The object no longer exists.", 0);
}

CAutoObject::~CAutoObject() = default;

CAutoValue CAutoObject::Invoke(int32_t dispid, int flags, const std::vector<CAutoValue>& args)
{
    // The member is looked up before the alive check, so an unknown id reports an unknown name
    // even on a gone object.
    const CDispMember* member = GetDispatchTable().Member(dispid);
    if (!member)
        throw COleException("Unknown name.", "org.freedesktop.DBus.Error.UnknownMethod");
    if (!m_alive)
        throw ObjectGoneError();

    // Either put flag makes this a put: the last argument is then the new value, not a parameter.
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    if (put && member->kind != DispKind::PropertyRW)
        throw COleException("The member cannot be set.", "org.freedesktop.DBus.Error.NotSupported");
    // A method needs DISPATCH_METHOD; a property get is accepted with or without it, because only
    // the Method kind is tested here.
    if (!put && member->kind == DispKind::Method && (flags & DISPATCH_METHOD) == 0)
        throw COleException("The member is a method.", "org.freedesktop.DBus.Error.NotSupported");

    // Example: a put with 3 arguments on a member with 2 declared parameters gives given = 2,
    // which passes if RequiredCount is at most 2. A put with no arguments at all is refused by the
    // args.empty() test, even when no parameter is required.
    const int given = static_cast<int>(args.size()) - (put ? 1 : 0);
    const int declared = static_cast<int>(member->params.size());
    if (given < member->RequiredCount() || given > declared || (put && args.empty()))
        throw COleException("Invalid number of parameters.", "org.freedesktop.DBus.Error.InvalidArgs");

    std::vector<CAutoValue> converted;
    converted.reserve(static_cast<size_t>(declared));
    for (int i = 0; i < declared; ++i) {
        const AutoType type = member->params[static_cast<size_t>(i)].type;
        // Parameters the client left out are passed as Missing, so the member receives exactly the
        // declared number of values.
        if (i >= given) {
            converted.push_back(CAutoValue::Missing());
            continue;
        }
        CAutoValue value;
        if (!args[static_cast<size_t>(i)].ChangeType(type, value))
            ZfxThrowOleDispatchException(kAutoErrTypeMismatch, IDS_AUTO_TYPE_MISMATCH, i + 1);
        converted.push_back(std::move(value));
    }
    if (put) {
        CAutoValue value;
        // The put value's position is given + 1, just after the parameters.
        if (!args.back().ChangeType(member->result, value))
            ZfxThrowOleDispatchException(kAutoErrTypeMismatch, IDS_AUTO_TYPE_MISMATCH, given + 1);
        member->set(*this, CDispArgs(std::move(converted)), value);
        return {};
    }
    CAutoValue result = member->get(*this, CDispArgs(std::move(converted)));
    // With an Empty result type the getter's value is dropped; with Variant it is passed on
    // unconverted; any other type is coerced below.
    if (member->result == AutoType::Empty || member->result == AutoType::Variant)
        return member->result == AutoType::Empty ? CAutoValue() : result;
    CAutoValue typed;
    if (!result.ChangeType(member->result, typed))
        throw COleException("The result does not convert to the member's type.");
    return typed;
}

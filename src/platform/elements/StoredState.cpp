/*
 * Takes a snapshot of an object's serialized bytes when constructed and compares later
 * serializations against it. Store runs PrepareStore and then Serialize into an in-memory archive,
 * with the quiet and silent guards held. Any std::exception becomes a failed store, which Differs
 * reports as a difference.
 */
#include "platform/elements/StoredState.h"

#include "platform/archive/Archive.h"
#include "platform/elements/MElement.h"

CStoredState::CStoredState(CObject& object) : m_object(object)
{
    m_stored = Store(object, m_bytes);
}

bool CStoredState::Differs() const
{
    return Differs(m_object);
}

bool CStoredState::Differs(CObject& other) const
{
    std::vector<uint8_t> now;
    // Without a snapshot there is nothing to compare against, so no new store is attempted.
    if (!m_stored || !Store(other, now))
        return true;
    return now != m_bytes;
}

bool CStoredState::Store(CObject& object, std::vector<uint8_t>& bytes)
{
    // A look at the bytes is no save the user waits for, and changes no tree.
    CMElement::CQuietStore quiet;
    CMElement::CSilentTree silent;
    try {
        CArchive ar(&bytes, CArchive::store);
        object.PrepareStore(ar);
        object.Serialize(ar);
        ar.Close();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

#pragma once
// What an object writes to a file, kept from before a change that may as well leave it as it was
// (a dialog's OK, a command that recalculates): afterwards Differs tells whether the file would now
// get other bytes, so whoever made the change marks the project changed only when it is.
#include <cstdint>
#include <vector>

class CObject;

class CStoredState
{
public:
    // object must outlive the state.
    explicit CStoredState(CObject& object);
    CStoredState(const CStoredState&) = delete;
    CStoredState& operator=(const CStoredState&) = delete;

    // True when the object now stores other bytes than it did when the state was taken, or when
    // either store failed: a change that cannot be told apart counts as one.
    bool Differs() const;
    // True when other stores other bytes than the object did when the state was taken (or a store
    // failed): a result made again that comes out as the one held need not take its place.
    bool Differs(CObject& other) const;

private:
    static bool Store(CObject& object, std::vector<uint8_t>& bytes);

    CObject& m_object;
    std::vector<uint8_t> m_bytes;
    bool m_stored = false;
};

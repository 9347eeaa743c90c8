/*
 * Stores a unit group's Blix unit names in a fixed table of slots by unit positions, maps channel
 * rows onto that table, and reads and writes it with a schema check. The array class owns the
 * groups through unique_ptr and finds, removes and replaces them by group number. Destroying a
 * group reports it to observers through NotifyObjectGoing.
 */
#include "planning/QMXBlixList.h"

#include "platform/base/Format.h"
#include "platform/win/ObjectLifetime.h"

#include <utility>

CQMXBlixList::~CQMXBlixList()
{
    NotifyObjectGoing(this);
}

IMPLEMENT_SERIAL(CQMXBlixList, CObject, CQMXBlixList::kSchema | VERSIONABLE_SCHEMA)

namespace {
bool InTable(int slot, int position)
{
    // Both indices are checked, so every accessor gives 0 or an empty name outside kSlotCount by
    // kUnitsPerSlot.
    return slot >= 0 && slot < CQMXBlixList::kSlotCount && position >= 0 && position < CQMXBlixList::kUnitsPerSlot;
}
} // namespace

int CQMXBlixList::SetUnitName(int slot, int position, const std::string& name)
{
    if (!InTable(slot, position))
        return 0;
    m_names[slot][position] = name;
    return 1;
}

std::string CQMXBlixList::GetUnitName(int slot, int position) const
{
    return InTable(slot, position) ? m_names[slot][position] : std::string();
}

void CQMXBlixList::GetRowUnit(int row, std::string& name, int& slot, int& position, int& channel) const
{
    // Eight rows go to a slot and two to a unit: row 21 is slot 2, position 2, channel 1. Rows
    // past the table give an empty name.
    slot = row / 8;
    position = (row % 8) / 2;
    channel = row % 2;
    name = GetUnitName(slot, position);
}

int CQMXBlixList::GetUsedSlotCount() const
{
    int n = 0;
    for (const auto& slot : m_names)
        for (const auto& name : slot)
            if (!name.empty()) {
                ++n;
                // A slot counts once however many of its units are named.
                break;
            }
    return n;
}

int CQMXBlixList::GetUnitCount() const
{
    int n = 0;
    for (const auto& slot : m_names)
        for (const auto& name : slot)
            n += name.empty() ? 0 : 1;
    return n;
}

void CQMXBlixList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(kSlotCount) << static_cast<int32_t>(kUnitsPerSlot);
        for (const auto& slot : m_names)
            for (const auto& name : slot)
                ar << name;
        ar << m_number;
        return;
    }
    const uint32_t stored = ar.GetObjectSchema();
    // A stored schema of all ones is read as the current schema.
    const uint32_t schema = stored == 0xFFFFFFFFu ? kSchema : stored;
    if (schema > kSchema)
        CArchive::ThrowBadSchema(Format("unit group of schema %u", schema));
    int32_t rows = 0, cols = 0;
    ar >> rows >> cols;
    // The table holds no more; a larger stored table would lose names.
    if (rows < 0 || rows > kSlotCount || cols < 0 || cols > kUnitsPerSlot)
        CArchive::ThrowBadSchema(Format("unit group of %d x %d units", rows, cols));
    // The table is cleared first, so a smaller stored table leaves the remaining names empty.
    m_names = {};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            ar >> m_names[r][c];
    // Groups older than schema 2 carry no number, so m_number keeps the value it had before the
    // read.
    if (schema >= 2)
        ar >> m_number;
}

CQMXBlixList* CQMXBlixListArray::Add(std::unique_ptr<CQMXBlixList> group)
{
    m_groups.push_back(std::move(group));
    return m_groups.back().get();
}

void CQMXBlixListArray::TakeGroups(std::vector<std::unique_ptr<CQMXBlixList>> groups)
{
    for (auto& group : groups) {
        if (!group)
            continue;
        for (auto& held : m_groups)
            if (held && *held == *group) {
                // The held object moves into the given vector and the given copy into the held
                // slot, so after the final swap the array keeps the held object at the given
                // position and the copy is destroyed with the vector.
                std::swap(group, held);
                break;
            }
    }
    // The groups left over (and the equal copies given) go when the given vector does, after the
    // array holds what it now holds.
    m_groups.swap(groups);
}

CQMXBlixList* CQMXBlixListArray::FindGroup(int number) const
{
    for (const auto& g : m_groups)
        if (g && g->GetNumber() == number)
            return g.get();
    return nullptr;
}

int CQMXBlixListArray::RemoveGroup(int number)
{
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it)
        if (*it && (*it)->GetNumber() == number) {
            // Erasing destroys the group, which reports its going to observers; only the first
            // match is removed.
            m_groups.erase(it);
            return 1;
        }
    return 0;
}

int CQMXBlixListArray::GetMaxNumber() const
{
    int best = -1;
    bool any = false;
    for (const auto& g : m_groups)
        if (g && (!any || g->GetNumber() > best)) {
            best = g->GetNumber();
            any = true;
        }
    return best;
}

std::vector<CQMXBlixList*> CQMXBlixListArray::Pointers() const
{
    std::vector<CQMXBlixList*> out;
    out.reserve(m_groups.size());
    // Null slots left by SetSize come through as null pointers.
    for (const auto& g : m_groups)
        out.push_back(g.get());
    return out;
}

/*
 * Keeps a data set's maps aside and puts them back: every child that is not a CExpProject counts
 * as a map, and every one that is counts as a measured-data tree. The constructor duplicates each
 * map with its child index, together with the options a DAQ data set reports for them. GiveBack
 * compares the present maps with the copies by stored state. Only when they differ does it delete
 * the present maps and reinsert the copies, and in either case it then hands the options back.
 * Drop deletes every map and tells a DAQ data set that none were made.
 */
#include "acquisition/DataSetMaps.h"

#include <algorithm>

#include "acquisition/DAQDataSet.h"
#include "experiments/ExpProject.h"
#include "platform/elements/MElement.h"
#include "platform/elements/StoredState.h"

namespace {
std::vector<CMElement*> ChildrenOf(const CMElement& dataSet, bool maps)
{
    std::vector<CMElement*> children;
    for (int i = 0; i < dataSet.GetChildCount(); ++i)
        if ((DynamicDowncast<CExpProject>(dataSet.GetChild(i)) == nullptr) == maps)
            children.push_back(dataSet.GetChild(i));
    return children;
}
} // namespace

std::vector<CMElement*> CDataSetMaps::Of(const CMElement& dataSet)
{
    return ChildrenOf(dataSet, true);
}

std::vector<CMElement*> CDataSetMaps::TreesOf(const CMElement& dataSet)
{
    return ChildrenOf(dataSet, false);
}

bool CDataSetMaps::Same(const std::vector<CMElement*>& a, const std::vector<CMElement*>& b)
{
    bool equal = a.size() == b.size();
    // Equal only when the sizes match and each pair, position by position, has the same type and
    // the same stored state, so a reordering counts as a change.
    for (size_t i = 0; equal && i < a.size(); ++i)
        equal = a[i]->GetType() == b[i]->GetType() && !CStoredState(*a[i]).Differs(*b[i]);
    return equal;
}

void CDataSetMaps::Drop(CMElement& dataSet)
{
    for (CMElement* map : Of(dataSet))
        dataSet.DeleteChild(map, 1);
    if (IDAQDataSet* set = AsDAQDataSet(&dataSet))
        set->MapsRestored(std::nullopt);
}

CDataSetMaps::CDataSetMaps(CMElement& dataSet) : m_set(&dataSet)
{
    for (int i = 0; i < dataSet.GetChildCount(); ++i) {
        CMElement* child = dataSet.GetChild(i);
        if (DynamicDowncast<CExpProject>(child))
            continue;
        // A child whose Duplicate returns null is not kept, so Changed reports a difference while
        // that child is there.
        if (std::unique_ptr<CMElement> copy = child->Duplicate())
            m_copies.emplace_back(i, std::move(copy));
    }
    if (IDAQDataSet* set = AsDAQDataSet(&dataSet))
        m_madeWith = set->OptionsOfMaps();
}

CDataSetMaps::CDataSetMaps(CDataSetMaps&&) noexcept = default;
CDataSetMaps& CDataSetMaps::operator=(CDataSetMaps&&) noexcept = default;
CDataSetMaps::~CDataSetMaps() = default;

bool CDataSetMaps::Changed() const
{
    std::vector<CMElement*> kept;
    for (const auto& [index, copy] : m_copies)
        kept.push_back(copy.get());
    return !Same(Of(*m_set), kept);
}

void CDataSetMaps::GiveBack()
{
    if (Changed()) {
        // A new map may even sit where an old one was: all go, and the copies come back.
        for (CMElement* map : Of(*m_set))
            m_set->DeleteChild(map, 1);
        for (auto& [index, copy] : m_copies) {
            copy->SetParent(m_set);
            CMElement* back = m_set->AddChild(std::move(copy));
            if (back)
                m_set->MoveChild(m_set->GetChildIndex(back), std::min(index, m_set->GetChildCount() - 1));
        }
        m_copies.clear();
    }
    // With them the data set knows again whether they are out of date.
    if (IDAQDataSet* set = AsDAQDataSet(m_set))
        set->MapsRestored(m_madeWith);
}

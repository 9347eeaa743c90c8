/*
 * Helpers shared by the planning windows: slot and band counts from a channel count, and slot and
 * unit-group texts from the string table with fallbacks. They also parse unit numbers from
 * registered names. CPlanChange snapshots the project's planning data through a private CObject,
 * whose Serialize writes them in a fixed order. Its Mark compares against that snapshot, so a
 * CPlanChange must be built before the edit and Mark called after it. GetQMXChannelInventory
 * connects to the units when none is known, merges their information and copies the channel
 * manager out.
 */
#include "planning/ui/PlanDialogServices.h"

#include "acquisition/BlixChDB.h"
#include "acquisition/DAQ.h"
#include "acquisition/MultiQMXInterface.h"
#include "acquisition/QmxBlixChMgr.h"
#include "acquisition/ui/EnsureQMXConnection.h"
#include "app/DaqProject.h"
#include "app/TALVOProject.h"
#include "experiments/SensorProject.h"
#include "planning/QMXBlixList.h"
#include "planning/QMXSensorMapList.h"
#include "planning/SensorAssignment.h"
#include "platform/archive/Archive.h"
#include "platform/archive/Object.h"
#include "platform/base/Format.h"
#include "platform/ui/MSFlexGrid.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "uff/ExtUFDaqProject.h"

#include <cctype>
#include <cstdlib>

int GetBlixUnitCount(const CTALVOProject& project)
{
    const int channels = project.GetSystemChannelCount();
    // The count is rounded up to whole slots of eight channels: 20 channels give (20 + 7) / 8 = 3
    // slots. Zero or negative counts give 0.
    return channels <= 0 ? 0 : (channels + 7) / 8;
}

int GetPlanBandCount(int channels)
{
    const int slotCount = channels <= 0 ? 0 : (channels + 7) / 8;
    // Slots are grouped four to a band and rounded up. For example, 100 channels give 13 slots,
    // and (13 + 3) / 4 = 4 bands.
    return (slotCount + 3) / 4;
}

std::string UnitGroupText(int number)
{
    std::string format;
    // A missing or empty table entry falls back to the built-in format, so the result always
    // carries the number.
    if (!LoadString(IDS_UNIT_GROUP, format) || format.empty())
        format = "Unit group %d";
    return Format(format.c_str(), number);
}

std::string SlotText(int slot)
{
    return FormatString(IDS_SLOT_HEADING, slot);
}

void LabelSlotRows(CMSFlexGrid& grid)
{
    // Row 0 is the header row, so row r is labelled as slot r.
    for (int r = 1; r < grid.GetRows(); ++r)
        grid.SetTextMatrix(r, 0, SlotText(r));
}

int UnitNumberOf(const std::string& name)
{
    std::string format;
    if (!LoadString(IDS_UNIT_LABEL, format))
        format = "%05d";
    // The prefix is whatever precedes the first '%'. With the fallback "%05d" it is empty, so no
    // name counts as registered and parsing starts at the first character.
    const std::string prefix = format.substr(0, format.find('%'));
    const bool registered = !prefix.empty() && name.compare(0, prefix.size(), prefix) == 0;
    size_t at = registered ? prefix.size() : 0;
    // Names registered in an earlier form carry a letter before the number ("B12").
    while (at < name.size() && std::isalpha(static_cast<unsigned char>(name[at])))
        ++at;
    // atoi stops at the first non-digit and gives 0 when no digits follow, so "12.5" gives 12.
    return std::atoi(name.c_str() + at);
}

namespace {
// The planning data of a project, written as the project file writes each of them.
class CPlanningData : public CObject
{
public:
    explicit CPlanningData(CTALVOProject& project) : m_project(project) {}

    // Only the bytes matter here. Two snapshots of the same project compare equal exactly when
    // everything written below is unchanged, so the order must stay fixed.
    void Serialize(CArchive& ar) override
    {
        ar << static_cast<int32_t>(m_project.GetSystemChannelCount());
        const CQMXBlixListArray& groups = m_project.GetBlixLists();
        ar << static_cast<int32_t>(groups.GetSize());
        for (int i = 0; i < groups.GetSize(); ++i)
            ar.WriteObject(groups.GetAt(i));
        ar.WriteObject(m_project.GetSensorMapList());
        ar.WriteObject(m_project.GetSensorAssignment());
        ar.WriteObject(m_project.GetBlixChDB());
        // Using a plan files its sensors into the bundles of its units.
        ar.WriteObject(m_project.GetSensorProject());
        // The channel count reaches every DAQ project; the channel plans are those of universal-file
        // ones. Each is written under its ID, so that one project's data never pass for another's.
        for (int i = 0; i < m_project.GetProjectCount(); ++i) {
            auto* daq = DynamicDowncast<CDaqProject>(m_project.GetProject(i));
            // Projects that are not DAQ projects add nothing to the snapshot.
            if (!daq)
                continue;
            ar << static_cast<int32_t>(daq->GetID()) << static_cast<int32_t>(daq->GetMaxChannel());
            if (auto* uf = DynamicDowncast<CExtUFDaqProject>(daq)) {
                ar << static_cast<int32_t>(uf->GetPlanMaxChannel()) << static_cast<int32_t>(uf->GetRevSensMode());
                uf->GetNodeMap().Serialize(ar);
                uf->GetExpPlans().Serialize(ar);
            }
        }
    }

private:
    CTALVOProject& m_project;
};
} // namespace

CPlanChange::CPlanChange(CTALVOProject* project)
    : m_project(project), m_planning(project ? std::make_unique<CPlanningData>(*project) : nullptr),
      m_before(project ? std::make_unique<CStoredState>(*m_planning) : nullptr)
{}

CPlanChange::~CPlanChange() = default;

void CPlanChange::Mark() const
{
    // m_before is non-null whenever m_project is, so testing m_project is enough before
    // dereferencing it.
    if (m_project && m_before->Differs())
        m_project->NotifyChanged();
}

bool GetQMXChannelInventory(CTALVOProject* project, CQmxBlixChMgr& inventory, QWidget* parent)
{
    CMultiQMXInterface* units = CDAQ::GetMultiInterface();
    if (!units)
        return false;
    // The connection dialog is tried only when no unit is known yet. With units already present,
    // it goes straight to merging.
    if (units->GetUnitCount() == 0 && !EnsureQMXConnection(project, 0, 0, parent))
        return false;
    if (!units->MergeUnitInfo())
        return false;
    inventory = units->GetChannelManager();
    // The copy is made even when it holds no hardware; the caller learns this only from the false
    // result.
    return inventory.HasHardware() != 0;
}

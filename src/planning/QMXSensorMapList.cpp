/*
 * Keeps an owned list of sensor-map plans together with non-owned pointers to the project's unit
 * groups, and links each plan to the group of its number. Plans are added under names no other
 * plan has, and are removed, swapped and serialized in order. ReassignSensors carries changes in a
 * sensor assignment into every plan as one step: either all plans change or, on the first failure,
 * all are restored. A completed change is kept as the last change, and observers are told through
 * NotifyObjectChanged.
 */
#include "planning/QMXSensorMapList.h"

#include <unordered_map>

#include "planning/PlanNameSet.h"
#include "planning/QMXBlixList.h"
#include "planning/SensorAssignment.h"
#include "platform/base/Format.h"
#include "platform/win/ObjectLifetime.h"

IMPLEMENT_SERIAL(CQMXSensorMapList, CObject, CQMXSensorMapList::kSchema | VERSIONABLE_SCHEMA)

CQMXSensorMapList::~CQMXSensorMapList() = default;

CQMXBlixList* CQMXSensorMapList::FindGroup(int number) const
{
    // The first match wins, and a number with no group gives null.
    for (CQMXBlixList* g : m_groups)
        if (g && g->GetNumber() == number)
            return g;
    return nullptr;
}

namespace {
// The first group of each number, as FindGroup finds it.
std::unordered_map<int, CQMXBlixList*> GroupsByNumber(const std::vector<CQMXBlixList*>& groups)
{
    std::unordered_map<int, CQMXBlixList*> byNumber;
    for (CQMXBlixList* g : groups)
        if (g)
            byNumber.emplace(g->GetNumber(), g);
    return byNumber;
}

CQMXBlixList* Lookup(const std::unordered_map<int, CQMXBlixList*>& byNumber, int number)
{
    const auto it = byNumber.find(number);
    return it == byNumber.end() ? nullptr : it->second;
}
} // namespace

void CQMXSensorMapList::SetUnitGroups(const std::vector<CQMXBlixList*>& groups)
{
    // The pointers are not owned; a plan whose group number has no group is refreshed with null.
    m_groups = groups;
    const auto byNumber = GroupsByNumber(m_groups);
    for (auto& plan : m_plans)
        plan->RefreshFromUnitGroup(Lookup(byNumber, plan->GetUnitGroupNumber()));
    // The last change is reset to empty before observers are told, as this notification carries no
    // sensor change.
    m_lastChange = SLayoutChange();
    NotifyObjectChanged(this);
}

int CQMXSensorMapList::IndexOf(const std::string& name) const
{
    for (size_t i = 0; i < m_plans.size(); ++i)
        if (m_plans[i]->GetName() == name)
            return static_cast<int>(i);
    return -1;
}

std::string CQMXSensorMapList::MakeUniqueName(const std::string& base) const
{
    return MakeUniquePlanName(base, [this](const std::string& n) { return IndexOf(n) >= 0; });
}

CQMXSensorMap* CQMXSensorMapList::AddPlan(int groupNumber, const std::string& name)
{
    // A missing group gives the plan a null group; the name is made unique against the current
    // plans, so an empty name becomes "Plan 1", "Plan 2" and so on.
    auto plan = std::make_unique<CQMXSensorMap>(FindGroup(groupNumber));
    plan->SetName(MakeUniqueName(name));
    m_plans.push_back(std::move(plan));
    return m_plans.back().get();
}

void CQMXSensorMapList::AddPlans(const std::vector<std::pair<int, std::string>>& plans)
{
    CPlanNameSet names;
    for (const auto& plan : m_plans)
        names.Add(plan->GetName());
    // The map is built once for the batch instead of a linear FindGroup for each plan.
    const auto byNumber = GroupsByNumber(m_groups);
    m_plans.reserve(m_plans.size() + plans.size());
    for (const auto& [groupNumber, name] : plans) {
        auto plan = std::make_unique<CQMXSensorMap>(Lookup(byNumber, groupNumber));
        // Names are checked against the set filled with the existing plans' names rather than
        // through IndexOf.
        plan->SetName(names.Take(name));
        m_plans.push_back(std::move(plan));
    }
}

int CQMXSensorMapList::RemovePlan(int i)
{
    if (i < 0 || i >= GetPlanCount())
        return 0;
    // Erasing destroys the plan.
    m_plans.erase(m_plans.begin() + i);
    return 1;
}

int CQMXSensorMapList::SwapPlans(int i, int j)
{
    if (i < 0 || i >= GetPlanCount() || j < 0 || j >= GetPlanCount())
        return 0;
    std::swap(m_plans[i], m_plans[j]);
    return 1;
}

int CQMXSensorMapList::IsUnitGroupUsed(int number) const
{
    for (const auto& plan : m_plans)
        if (plan->GetUnitGroupNumber() == number)
            return 1;
    return 0;
}

namespace {
// The sensors of a subsystem's row (none without a row).
std::vector<std::string> SensorsOf(const CSensorAssignment& assignment, int row)
{
    std::vector<std::string> sensors;
    for (int k = 0; k < assignment.GetItemCount(row); ++k)
        sensors.push_back(assignment.GetItem(row, k));
    return sensors;
}
} // namespace

int CQMXSensorMapList::ReassignSensors(CSensorAssignment& assignment, const CSensorAssignment& next,
                                       CFeedback* feedback)
{
    SLayoutChange change;
    // Only subsystems of next are compared; one whose row sensors match the current assignment's,
    // in order, is left out, and one with no row in the current assignment is compared against an
    // empty list.
    for (int r = 0; r < next.GetRowCount(); ++r) {
        const std::string subsystem = next.GetSubsystemName(r);
        std::vector<std::string> sensors = SensorsOf(next, r);
        if (sensors != SensorsOf(assignment, assignment.FindRow(subsystem)))
            change.subsystems.push_back({subsystem, std::move(sensors)});
    }
    // Every row of every plan is captured before any plan changes, so a failure part way through
    // can undo the plans already changed.
    std::vector<std::vector<tagSENSORMAP>> saved;
    saved.reserve(m_plans.size());
    for (const auto& plan : m_plans) {
        std::vector<tagSENSORMAP>& rows = saved.emplace_back();
        rows.resize(static_cast<size_t>(plan->GetRowCount()));
        for (int i = 0; i < plan->GetRowCount(); ++i)
            plan->GetRow(i, rows[static_cast<size_t>(i)]);
    }
    for (const SSubsystemSensors& s : change.subsystems)
        for (auto& plan : m_plans)
            if (!plan->ReplaceSubsystemSensors(s.subsystem, s.sensors, feedback)) {
                for (size_t p = 0; p < m_plans.size(); ++p)
                    for (size_t i = 0; i < saved[p].size(); ++i) {
                        m_plans[p]->SetSensor(static_cast<int>(i), saved[p][i].sensor);
                        m_plans[p]->SetSubsystem(static_cast<int>(i), saved[p][i].subsystem);
                    }
                return 0;
            }
    // On success the assignment takes next even when no subsystem changed, but observers are told
    // only when something did change.
    assignment = next;
    if (change.subsystems.empty())
        return 1;
    m_lastChange = std::move(change);
    NotifyObjectChanged(this);
    return 1;
}

void CQMXSensorMapList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_plans.size());
        // The count comes first, then each plan as an object in list order.
        for (const auto& plan : m_plans)
            ar.WriteObject(plan.get());
        return;
    }
    const uint32_t stored = ar.GetObjectSchema();
    // A stored schema of all ones passes; newer schemas are refused.
    if (stored != 0xFFFFFFFFu && stored > kSchema)
        CArchive::ThrowBadSchema(Format("plan list of schema %u", stored));
    m_plans.clear();
    // Each plan record takes at least two bytes.
    const int32_t count = ar.ReadSignedCount(2, "plans in a plan list");
    for (int32_t i = 0; i < count; ++i) {
        // Null records are dropped, so the list can end up shorter than the stored count.
        auto plan = ar.ReadOwned<CQMXSensorMap>();
        if (plan)
            m_plans.push_back(std::move(plan));
    }
}

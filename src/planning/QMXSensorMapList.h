#pragma once
// The project's experiment plans and the unit groups they refer to.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "planning/QMXSensorMap.h"
#include "platform/archive/Archive.h"
#include "platform/base/Feedback.h"

class CQMXBlixList;
class CSensorAssignment;

class CQMXSensorMapList : public CObject
{
    DECLARE_SERIAL(CQMXSensorMapList)

public:
    static constexpr uint32_t kSchema = 2;

    CQMXSensorMapList() = default;
    explicit CQMXSensorMapList(const std::vector<CQMXBlixList*>& groups) : m_groups(groups) {}
    ~CQMXSensorMapList() override;

    // One subsystem's new sensors, in order.
    struct SSubsystemSensors
    {
        std::string subsystem;
        std::vector<std::string> sensors;
    };
    // What the plans were last laid out on anew, told of as the list's change (NotifyObjectChanged)
    // so that a plan being edited elsewhere takes the same: the unit groups (no subsystems), or the
    // new sensors of the subsystems listed.
    struct SLayoutChange
    {
        std::vector<SSubsystemSensors> subsystems;
    };
    const SLayoutChange& GetLastLayoutChange() const { return m_lastChange; }

    // Takes the project's unit groups and refreshes every plan from the group of its number, then
    // tells of the change.
    void SetUnitGroups(const std::vector<CQMXBlixList*>& groups);
    const std::vector<CQMXBlixList*>& GetUnitGroups() const { return m_groups; }

    int GetPlanCount() const { return static_cast<int>(m_plans.size()); }
    CQMXSensorMap* GetPlan(int i) const { return i >= 0 && i < GetPlanCount() ? m_plans[i].get() : nullptr; }
    CQMXSensorMap* GetPlanByName(const std::string& name) const { return GetPlan(IndexOf(name)); }
    int IndexOf(const std::string& name) const;
    CQMXSensorMap* AddPlan(int groupNumber, const std::string& name);
    // Adds plans (unit-group number, name) in order, each named as AddPlan names it, in time
    // linear in the plans held and added.
    void AddPlans(const std::vector<std::pair<int, std::string>>& plans);
    std::string MakeUniqueName(const std::string& base) const;
    int RemovePlan(int i);
    int RemovePlan(const std::string& name) { return RemovePlan(IndexOf(name)); }
    int SwapPlans(int i, int j);
    int IsUnitGroupUsed(int number) const;
    // Exchanges the plans (not the unit groups) of two lists.
    void SwapPlans(CQMXSensorMapList& other) { m_plans.swap(other.m_plans); }
    // The one way the sensor assignment changes: it takes next's sensors, and every plan takes the
    // new sensors of each subsystem whose list differs (ReplaceSubsystemSensors), all or nothing.
    // At the first plan that refuses, its warning goes to the feedback, every plan and the
    // assignment stay as they were, and 0 is returned. When a subsystem changed, tells of the
    // change once, with the assignment already changed.
    int ReassignSensors(CSensorAssignment& assignment, const CSensorAssignment& next,
                        CFeedback* feedback = SilentFeedback());

    void Serialize(CArchive& ar) override;

private:
    CQMXBlixList* FindGroup(int number) const;

    std::vector<CQMXBlixList*> m_groups; // the project's, not owned
    std::vector<std::unique_ptr<CQMXSensorMap>> m_plans;
    SLayoutChange m_lastChange;
};

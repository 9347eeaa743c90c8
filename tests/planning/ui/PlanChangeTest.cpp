// A planning commit compares the planning data alone: every piece of them that a planning window
// changes still marks the project, and a commit that leaves them as they were marks nothing.
#include <gtest/gtest.h>

#include "PlanFixture.h"
#include "acquisition/BlixChDB.h"
#include "app/DaqProject.h"
#include "experiments/SensorProject.h"
#include "planning/DAQPPExpPlanList.h"
#include "planning/QMXBlixList.h"
#include "planning/QMXSensorMap.h"
#include "planning/QMXSensorMapList.h"
#include "planning/ui/PlanDialogServices.h"
#include "uff/ExtUFDaqProject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks that a CPlanChange snapshot, taken before a commit, reports the project as modified once
// when the commit changed planning data and not at all when it did not. Each case builds a fresh
// PlanChangeFixture, which adds a DAQ project, a universal-file DAQ project with its own channel
// plan and node, and a plan. The CountingSite is installed last, so notifications from building
// the fixture reach no counter. The test then reads how many times OnContainerModified ran after
// Mark.
struct CountingSite : IProjectContainerSite
{
    void OnElementAdded(int, CMElement*) override {}
    void OnElementRemoved(int, CMElement*) override {}
    void OnElementRenamed(int, CMElement*) override {}
    // Only container modifications are counted; add, remove and rename notifications are ignored,
    // so the counter reflects marks alone.
    void OnContainerModified() override { ++modified; }
    int modified = 0;
};

// The planning fixture with a measured DAQ project and one made from universal files, each with
// planning data of its own, and a plan over the unit group.
struct PlanChangeFixture
{
    PlanChangeFixture()
    {
        daq = f.project.AddDaqProject();
        // The downcast gives null if the added project is not a CExtUFDaqProject. In that case the
        // setup below is skipped, and the test stops at its assertion on uf.
        uf = DynamicDowncast<CExtUFDaqProject>(f.project.AddExtDaqProject(std::make_unique<CExtUFDaqProject>("UF")));
        plan = f.project.GetSensorMapList()->AddPlan(0, "Plan");
        if (uf) {
            // Gives the universal-file project one channel plan, sized to its own plan channel
            // count, and one node. This is what the cases that edit plan 0, its columns or the
            // node map rely on.
            uf->GetExpPlans().AddPlan(uf->GetPlanMaxChannel(), "Channels");
            uf->GetNodeMap().SetAt(CUFNode(1, f.Structure(0), 0));
        }
        // Attached after all setup and detached again in the destructor, so the counter sees only
        // what the case does.
        f.project.SetSite(&site);
    }
    ~PlanChangeFixture() { f.project.SetSite(nullptr); }

    // 32 is the system channel count here, which is why setting it to 32 is expected to mark
    // nothing.
    CPlanFixture f{32};
    CountingSite site;
    CDaqProject* daq = nullptr;
    CExtUFDaqProject* uf = nullptr;
    CQMXSensorMap* plan = nullptr;
};

// A label shown in the trace, the change made between snapshot and Mark, and whether that change
// must mark the project.
struct Commit
{
    const char* what;
    std::function<void(PlanChangeFixture&)> change;
    bool marks;
};

} // namespace

TEST(PlanChange, EachPieceOfPlanningDataAWindowChangesMarksAndNothingElseDoes)
{
    // The pairs that write a value the data already hold (serial 00001, channel count 32) expect
    // no mark, so the comparison is on values, not on setter calls.
    const std::vector<Commit> commits = {
        {"nothing", [](PlanChangeFixture&) {}, false},
        {"a unit's serial",
         [](PlanChangeFixture& t) { t.f.project.GetBlixLists().GetAt(0)->SetUnitName(0, 0, "00099"); }, true},
        {"a unit's serial set to what it is",
         [](PlanChangeFixture& t) { t.f.project.GetBlixLists().GetAt(0)->SetUnitName(0, 0, "00001"); }, false},
        {"a unit group added",
         [](PlanChangeFixture& t) {
             t.f.project.GetBlixLists().Add(std::make_unique<CQMXBlixList>(1));
             // The plan list is handed the new group pointers as well, and the case expects a
             // single mark for both changes together.
             t.f.project.GetSensorMapList()->SetUnitGroups(t.f.project.GetBlixLists().Pointers());
         },
         true},
        {"a plan's row", [](PlanChangeFixture& t) { t.plan->SetSensor(0, "S1"); }, true},
        {"a plan's comment", [](PlanChangeFixture& t) { t.plan->SetComment("Third gear"); }, true},
        {"a plan removed", [](PlanChangeFixture& t) { t.f.project.GetSensorMapList()->RemovePlan("Plan"); }, true},
        {"the sensor assignment",
         [](PlanChangeFixture& t) {
             t.f.Assign(t.f.Structure(0), {"S1", "S2"});
         },
         true},
        {"the channel database",
         [](PlanChangeFixture& t) {
             auto item = std::make_unique<CBlixChDB::CItem>();
             item->SetSensor("S1");
             t.f.project.GetBlixChDB()->GetItemList()->Add(std::move(item));
         },
         true},
        {"a unit's sensor bundle", [](PlanChangeFixture& t) { t.f.project.GetSensorProject()->AddBundle("B1"); }, true},
        {"the system's channel count", [](PlanChangeFixture& t) { t.f.project.SetMaxChannel(64); }, true},
        {"the system's channel count set to what it is", [](PlanChangeFixture& t) { t.f.project.SetMaxChannel(32); },
         false},
        {"a DAQ project's channel count alone", [](PlanChangeFixture& t) { t.daq->SetMaxChannel(8); }, true},
        {"a channel plan's row", [](PlanChangeFixture& t) { t.uf->GetExpPlans().GetPlan(0)->SetSensor(0, "S1"); },
         true},
        {"a channel plan added", [](PlanChangeFixture& t) { t.uf->GetExpPlans().AddPlan(16, "More"); }, true},
        {"the channel table's columns", [](PlanChangeFixture& t) { t.uf->GetExpPlans().GetColumns().pop_back(); },
         true},
        {"the channel plans' channel count", [](PlanChangeFixture& t) { t.uf->SetPlanMaxChannel(64); }, true},
        {"the reversed-sensor mode", [](PlanChangeFixture& t) { t.uf->SetRevSensMode(1, 0); }, true},
        {"a global node", [](PlanChangeFixture& t) { t.uf->GetNodeMap().SetAt(CUFNode(2, t.f.Structure(0), 1)); },
         true},
    };
    for (const Commit& commit : commits) {
        SCOPED_TRACE(commit.what);
        // A fresh fixture per case keeps one case's change out of the next case's snapshot.
        PlanChangeFixture t;
        ASSERT_NE(t.daq, nullptr);
        ASSERT_NE(t.uf, nullptr);
        ASSERT_NE(t.plan, nullptr);
        // The pop_back case needs at least one column to remove.
        ASSERT_FALSE(t.uf->GetExpPlans().GetColumns().empty());
        // The snapshot must be taken before the change. Mark is expected to notify the site
        // exactly once when the planning data differ from it, and not at all otherwise.
        const CPlanChange change(&t.f.project);
        commit.change(t);
        change.Mark();
        EXPECT_EQ(t.site.modified, commit.marks ? 1 : 0);
    }
}

// SPL of a target by single input powers, the SPL folder and the calculated-against-calculated
// tables on the sample project, with input powers given for two structures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "ProjectTestEnv.h"
#include "SampleProject.h"
#include "app/AnalysisProject.h"
#include "app/DaqProject.h"
#include "app/ModelProject.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "calculation/InputPowerFolder.h"
#include "calculation/ResultCompTable.h"
#include "calculation/SPLsFolder.h"
#include "experiments/DAQConfig.h"
#include "models/ASEAModelData.h"
#include "models/HSEAModelData.h"
#include "platform/elements/MElementList.h"
#include "platform/elements/ZuSubsystemTable.h"
#include "platform/elements/ZuVecFunc.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/win/StatusBarFeedback.h"
#include "platform/win/MessageTarget.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "spectral/OrderBand.h"
#include "spectral/OrderList.h"
#include "spectral/RPMOptions.h"
#include "spectral/ZuOTFunc.h"
#include "spectral/ZuOTMultiVecFunc.h"
#include "spectral/ZuOTResultData.h"
#include "spectral/ZuRpmFunc.h"
#include "spectral/ZuRpmMultiVecFunc.h"
#include "spectral/ZuRpmResultData.h"

namespace {
namespace fs = std::filesystem;
// The cavity every test asks the SPL of; its name also appears in the labels and names of the
// built tables, as in "SPL by Input Power [Front Cabin-R]".
const char* const kTarget = "Front Cabin-R";
// The structures the sample model solves a unit input power for, and one without input power.
const char* const kFloor = "Floor";
// No test gives this structure an input power, so asking for its SPL share must fail and name it
// in a prompt.
const char* const kDoorL = "Front Door Panel-L";

// Adds levels in dB as powers and converts back: two levels of 80 dB give 10^8 + 10^8 = 2·10^8 and
// 10·log10(2·10^8) ≈ 83.01 dB. An empty vector leaves sum at 0, and log10(0) is minus infinity.
double EnergeticSum(const std::vector<double>& levels)
{
    double sum = 0.0;
    for (double l : levels)
        sum += std::pow(10.0, l / 10.0);
    return 10.0 * std::log10(sum);
}

// Keeps the order of the names given, which the tests rely on when they match table column k
// against inputs[k].
CZuSubsystemTable Table(std::initializer_list<const char*> names)
{
    CZuSubsystemTable t;
    for (const char* n : names)
        t.Add(n);
    return t;
}

// Each test starts from a freshly built sample project saved under the temp directory, with a new
// HSEA model, and uses its third project as the analysis by RPM.
struct SplFixture : ::testing::Test
{
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(sample::Build(doc, fs::path(ORVEX_SOURCE_DIR) / "samples", file.string(), &error)) << error;
        CModelProject* model = doc.GetTALVOProject().GetModelProject();
        // The new HSEA model is built from the project's ASEA data; the test only requires that
        // the replacement returns a model.
        ASSERT_NE(
            model->ReplaceHSEAModel(std::make_unique<CHSEAModelData>(model->GetASEAModelData(), nullptr, 1, 1, 0, 0)),
            nullptr);
        // Project index 2 must be an analysis project; the downcast yields null otherwise and the
        // assertion stops the test.
        rpmProject = DynamicDowncast<CAnalysisProject>(doc.GetTALVOProject().GetProject(2));
        ASSERT_NE(rpmProject, nullptr);
        // From 1000 to 1200 in steps of 100 gives three RPMs, 1000, 1100 and 1200. These are the
        // same RPMs AddRpmPowers uses and the three rows the first test asserts.
        rpmProject->GetRPMOptions().SetRange(1000.0f, 1200.0f, 100.0f);
        // These bands are the frequency axis every input power by RPM is built on, so the powers
        // line up band for band with the project's results.
        bands = rpmProject->GetOctaveManager();
        ASSERT_NE(bands, nullptr);
    }
    // Closes the document so the next test's SetUp starts without anything this test added.
    void TearDown() override { doc.OnCloseDocument(); }

    std::vector<double> Freqs() const { return bands->GetFreqArray(); }

    // An input power over RPM, scale W per band at 1000 RPM growing with the band and the RPM.
    std::unique_ptr<CZuRpmFunc> RpmPower(const std::string& subsystem, double scale, const std::vector<double>& rpms)
    {
        // Built on the project's own bands, so band b of the power is band b of the analysis.
        const std::vector<double> f = Freqs();
        // The function is named "IP " followed by the subsystem and is tied to that subsystem,
        // which is how a single-input result finds its power.
        auto map = CZuRpmFunc::NewRpmFunc("IP " + subsystem, 3, nullptr, subsystem, f.data(),
                                          static_cast<int>(f.size()), rpms.data(), static_cast<int>(rpms.size()));
        // Example: scale 1e-3, band 2 at 1100 RPM gives 1e-3 · 1.2 · 1.1 = 1.32e-3 W.
        for (int r = 0; r < map->GetRpmCount(); ++r)
            for (int b = 0; b < map->GetFreqCount(); ++b)
                map->DataValue(r, b) = scale * (1.0 + 0.1 * b) * rpms[static_cast<size_t>(r)] / 1000.0;
        return map;
    }

    // Creates the input power folder on first use and reuses it afterwards, so repeated calls add
    // to one folder.
    CInputPowerFolder* Powers(CAnalysisProject* project, CMElementList& list)
    {
        CInputPowerFolder* folder = project->GetInputPowerFolder();
        if (!folder)
            folder = project->AddChild(std::make_unique<CInputPowerFolder>(project));
        folder->AddItems(list);
        return folder;
    }

    // Each pair is a subsystem and its scale at band 0 and 1000 RPM; a scale of 0 gives a power of
    // zero in every band.
    void AddRpmPowers(std::initializer_list<std::pair<const char*, double>> powers)
    {
        CMElementList list;
        for (auto [name, scale] : powers)
            list.Add(RpmPower(name, scale, {1000.0, 1100.0, 1200.0}).release());
        Powers(rpmProject, list);
    }

    // Counts and keeps the prompts shown, which the tests read through Count() and Last().
    CScriptedPrompts prompts;
    CRecordingMessageTarget window;
    // Declared after window, because members are built in declaration order and the scope takes
    // window's address.
    CMainWindowTargetScope scope{&window};
    fs::path file = AppTestTempDir() / "splbyinput" / "Spl.orv";
    CTALVODoc doc;
    CAnalysisProject* rpmProject = nullptr;
    COctaveManagerEx* bands = nullptr;
};
} // namespace

// Checks that the SPL per input adds up energetically to the SPL of both inputs. The table is then
// stored once and returned on later requests.
TEST_F(SplFixture, SingleInputSplsAddUpToTheSplOfAllInputsAndAreStoredOnce)
{
    // Floor gets four times the roof's power, so the two columns differ by about 6 dB in every
    // band.
    AddRpmPowers({{"Roof", 1e-3}, {kFloor, 4e-3}});
    const CZuSubsystemTable inputs = Table({"Roof", kFloor});
    auto* table = DynamicDowncast<CZuRpmMultiVecFunc>(rpmProject->BuildSPLByInputPowers(kTarget, inputs, 0));
    ASSERT_NE(table, nullptr);
    // A successful build shows no prompt.
    EXPECT_EQ(prompts.Count(), 0u);
    EXPECT_EQ(table->GetType(), 96);
    EXPECT_EQ(table->GetLabel(), kTarget);
    EXPECT_EQ(table->GetName(), "SPL by Input Power [Front Cabin-R]");
    CSPLsFolder* folder = rpmProject->GetSPLsFolder();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->GetType(), 97);
    EXPECT_EQ(folder->GetName(), "SPL");
    EXPECT_EQ(table->GetParent(), folder);
    ASSERT_EQ(table->GetRpmCount(), 3);
    ASSERT_EQ(table->GetSubsystemCount(), 2);
    // Columns follow the order of the subsystem table passed in.
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(table->GetSubsystemName(k), inputs[k]);
    // The single-input energy results stay in the project.
    for (int k = 0; k < 2; ++k)
        EXPECT_NE(rpmProject->FindEnergyResult(Table({inputs[k].c_str()})), nullptr) << inputs[k];

    // The energy result of both inputs at once; its SPL is the reference the columns must add up
    // to.
    auto* all = DynamicDowncast<CZuRpmResultData>(rpmProject->CalcEnergyResult(inputs, 0));
    ASSERT_NE(all, nullptr);
    std::unique_ptr<CZuRpmMultiVecFunc> together = rpmProject->CalcSPL(all, kTarget);
    ASSERT_NE(together, nullptr);
    int compared = 0;
    for (int r = 0; r < table->GetRpmCount(); ++r) {
        CZuVecFunc* perInput = table->GetVecFunc(r);
        auto* whole = DynamicDowncast<CZuFunc>(together->GetRpmData(r));
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(table->GetRpm(r), together->GetRpm(r));
        for (int b = 0; b < perInput->GetDataCount(); ++b) {
            // Bands without a finite level are left out, because no energetic sum can be compared
            // there.
            if (!std::isfinite(whole->DataValue(b)))
                continue;
            // Tolerance of 0.01 dB on the energetic sum of the two columns.
            EXPECT_NEAR(EnergeticSum({perInput->DataValue(b, 0), perInput->DataValue(b, 1)}), whole->DataValue(b), 0.01)
                << "rpm " << table->GetRpm(r) << " band " << b;
            ++compared;
        }
    }
    // Requires more than 30 band and RPM pairs with a finite level, so the comparison cannot pass
    // on an almost empty table.
    EXPECT_GT(compared, 30);

    // Asked again, forced, or for a subset: the stored table, nothing recalculated.
    const int children = rpmProject->GetChildCount();
    // Neither forcing with 1 nor asking for a subset of its inputs builds anew; both give back the
    // stored pointer.
    EXPECT_EQ(rpmProject->BuildSPLByInputPowers(kTarget, inputs, 1), table);
    EXPECT_EQ(rpmProject->BuildSPLByInputPowers2(kTarget, Table({kFloor}), 0), table);
    EXPECT_EQ(rpmProject->GetChildCount(), children);
    EXPECT_EQ(folder->GetChildCount(), 1);
    // Another target is another table.
    CSPLsFolder* same = rpmProject->GetSPLsFolder();
    EXPECT_EQ(same, folder);
    // The lookup is keyed by target as well as inputs, so the same inputs for another cavity find
    // nothing.
    EXPECT_EQ(folder->FindSPL("Front Cabin-L", inputs), nullptr);
}

TEST_F(SplFixture, PerInputSplsLeaveTheStoredSplOfAResultAlone)
{
    // The floor's scale of 0 makes its input power zero in every band and RPM.
    AddRpmPowers({{"Roof", 1e-3}, {kFloor, 0.0}});
    auto* roof = DynamicDowncast<CZuRpmResultData>(rpmProject->CalcEnergyResult(Table({"Roof"}), 0));
    ASSERT_NE(roof, nullptr);
    // Stores the roof's SPL under the roof result and returns the stored function.
    CZuRpmMultiVecFunc* stored = rpmProject->AddResult(roof, rpmProject->CalcSPL(roof, kTarget));
    ASSERT_NE(stored, nullptr);
    auto* row = DynamicDowncast<CZuFunc>(stored->GetRpmData(0));
    ASSERT_NE(row, nullptr);
    row->DataValue(0) = 123.0; // a value the user edited
    const int children = roof->GetChildCount();

    // Recalculated without adding: a new function; the stored one is untouched.
    std::unique_ptr<CZuRpmMultiVecFunc> fresh = rpmProject->CalcSPL(roof, kTarget);
    ASSERT_NE(fresh, nullptr);
    // CalcSPL returns a new function each time and does not hand out the stored one.
    EXPECT_NE(fresh.get(), stored);

    // The floor's input power is zero everywhere: its result has no input and gives no column.
    auto* table =
        DynamicDowncast<CZuRpmMultiVecFunc>(rpmProject->BuildSPLByInputPowers(kTarget, Table({"Roof", kFloor}), 0));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetSubsystemCount(), 1);
    EXPECT_EQ(table->GetSubsystemName(0), "Roof");
    // Building the per-input table neither adds nor replaces a child of the roof result.
    EXPECT_EQ(roof->GetChildCount(), children);
    EXPECT_GE(roof->GetChildIndex(stored), 0);
    EXPECT_EQ(row->DataValue(0), 123.0);
    // The table's value differs from the edited 123, so its columns are calculated and not read
    // from the stored SPL.
    EXPECT_NE(table->GetVecFunc(0)->DataValue(0, 0), 123.0);
}

TEST_F(SplFixture, AnInputWithoutInputPowerIsNamedOnceAndNothingIsBuilt)
{
    AddRpmPowers({{"Roof", 1e-3}});
    // Passed as the feedback of the build, so the prompt it raises is counted by prompts.
    CStatusBarFeedback boxes; // the command's
    EXPECT_EQ(rpmProject->BuildSPLByInputPowers(kTarget, Table({"Roof", kDoorL}), 0, &boxes), nullptr);
    ASSERT_EQ(prompts.Count(), 1u);
    // The prompt names the structure that has no input power.
    EXPECT_EQ(prompts.Last().text, "The input power of Front Door Panel-L cannot be calculated.");
    // The result calculated before the failure stays; the folder holds no table.
    EXPECT_NE(rpmProject->FindEnergyResult(Table({"Roof"})), nullptr);
    // The folder exists even though the build failed.
    ASSERT_NE(rpmProject->GetSPLsFolder(), nullptr);
    EXPECT_EQ(rpmProject->GetSPLsFolder()->GetChildCount(), 0);
}

TEST_F(SplFixture, ByOrderOnlyTheBandOfTheOrderFrequencyCarriesTheSpl)
{
    CDaqProject* daq = doc.GetTALVOProject().GetDaqProject(0);
    CRPMOptions rpm;
    // From 3000 to 6000 in steps of 1500 gives 3000, 4500 and 6000, the rpms the input powers
    // below are built on.
    rpm.SetRange(3000.0f, 6000.0f, 1500.0f);
    COrderList orders;
    orders.Add(2.0);
    orders.Add(4.0);
    CAnalysisProject* ot = doc.AddOrderAnalysisProject(daq, &rpm, &orders, 50.0f);
    ASSERT_NE(ot, nullptr);
    ASSERT_NE(ot->GetOctaveManager(), nullptr);
    const std::vector<double> f = ot->GetOctaveManager()->GetFreqArray();
    const std::vector<double> rpms = {3000.0, 4500.0, 6000.0};
    CMElementList list;
    for (auto [name, scale] : {std::pair{"Roof", 1e-3}, std::pair{kFloor, 3e-3}}) {
        auto map = CZuOTFunc::BuildOTFunc(std::string("IP ") + name, 3, nullptr, name, f.data(),
                                          static_cast<int>(f.size()), rpms.data(), 3, {2.0, 4.0}, 1.0f);
        map->SetLabel(name);
        for (int o = 0; o < 2; ++o)
            for (int r = 0; r < 3; ++r)
                for (int b = 0; b < static_cast<int>(f.size()); ++b)
                    map->GetOrderFunc(o)->DataValue(r, b) = scale * (1 + o + r);
        list.Add(map.release());
    }
    Powers(ot, list);

    auto* table = DynamicDowncast<CZuOTMultiVecFunc>(ot->BuildSPLByInputPowers2(kTarget, Table({"Roof", kFloor}), 0));
    ASSERT_NE(table, nullptr) << (prompts.Count() ? prompts.Last().text : std::string());
    EXPECT_EQ(table->GetType(), 96);
    EXPECT_EQ(table->GetLabel(), kTarget);
    // The table keeps the order factor of the analysis, which GetOrderBandIndexInt also needs to
    // find each order's band.
    EXPECT_FLOAT_EQ(table->GetOrderFactor(), static_cast<float>(ot->GetDaqConfigValue()));
    ASSERT_EQ(table->GetOrderCount(), 2);
    int finite = 0;
    for (int o = 0; o < 2; ++o) {
        auto* perOrder = dynamic_cast<CZuRpmMultiVecFunc*>(table->GetOrderEntry(o));
        ASSERT_NE(perOrder, nullptr);
        ASSERT_EQ(perOrder->GetRpmCount(), 3);
        for (int r = 0; r < 3; ++r) {
            // The band holding the order frequency at this RPM; only this band is expected to
            // carry a level.
            const int band = GetOrderBandIndexInt(rpms[static_cast<size_t>(r)], table->GetOrder(o),
                                                  ot->GetDaqConfigValue(), ot->GetOctaveManager());
            CZuVecFunc* entry = perOrder->GetVecFunc(r);
            ASSERT_EQ(entry->GetSubsystemCount(), 2);
            for (int b = 0; b < entry->GetDataCount(); ++b)
                for (int k = 0; k < 2; ++k) {
                    if (b == band) {
                        EXPECT_TRUE(std::isfinite(entry->DataValue(b, k)));
                        ++finite;
                    } else {
                        // HUGE_VAL marks a band without a level.
                        EXPECT_EQ(entry->DataValue(b, k), HUGE_VAL) << o << " " << r << " " << b;
                    }
                }
        }
    }
    // 2 orders × 3 RPMs × 2 inputs = 12. Together with the HUGE_VAL checks this means one band per
    // order and RPM.
    EXPECT_EQ(finite, 12);
    // Asked again, or for one of its inputs: the stored table by order serves, nothing is added.
    EXPECT_EQ(ot->BuildSPLByInputPowers2(kTarget, Table({kFloor}), 0), table);
    EXPECT_EQ(ot->GetSPLsFolder()->GetChildCount(), 1);
}

TEST_F(SplFixture, CalculatedAgainstCalculatedTablesPutTwoResultsSideBySide)
{
    AddRpmPowers({{"Roof", 1e-3}, {kFloor, 4e-3}});
    // Calculated while the range still holds three RPMs.
    auto* both = DynamicDowncast<CZuRpmResultData>(rpmProject->CalcEnergyResult(Table({"Roof", kFloor}), 0));
    ASSERT_NE(both, nullptr);
    // The second result lacks the last RPM.
    rpmProject->GetRPMOptions().SetRange(1000.0f, 1100.0f, 100.0f);
    // Calculated after the range was narrowed, so it has 1000 and 1100 RPM only.
    auto* roof = DynamicDowncast<CZuRpmResultData>(rpmProject->CalcEnergyResult(Table({"Roof"}), 0));
    ASSERT_NE(roof, nullptr);
    ASSERT_EQ(roof->GetResultCount(), 2);
    // The SPL of both inputs is stored under their result; it is the selection the comparison
    // starts from.
    CZuRpmMultiVecFunc* selected = rpmProject->AddResult(both, rpmProject->CalcSPL(both, kTarget));
    ASSERT_NE(selected, nullptr);

    // The comparison with the measurement needs measured data of the cavity, which the sample lacks.
    EXPECT_TRUE(rpmProject->CanCompareWithMeasured(selected));
    // Only the stored SPL can be compared with the measurement, not the energy result itself, and
    // asking with that result gives no table.
    EXPECT_FALSE(rpmProject->CanCompareWithMeasured(both));
    EXPECT_EQ(rpmProject->CompareWithMeasured(both), nullptr);

    CZuRpmMultiVecFunc* table = rpmProject->CompareWithResult(selected, roof);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetType(), ElementType::SplResultComparison);
    // The comparison table is stored under the result the selection belongs to.
    EXPECT_EQ(table->GetParent(), both);
    EXPECT_EQ(table->GetName(), "SPL Comparison [Front Cabin-R-]");
    // The rows follow the selection's three RPMs, not the roof result's two.
    ASSERT_EQ(table->GetRpmCount(), 3);
    EXPECT_EQ(table->GetSubsystemName(0), CResultCompTable::ColumnName(roof->GetName(), rpmProject->GetName()));
    EXPECT_EQ(table->GetSubsystemName(1), CResultCompTable::ColumnName(both->GetName(), rpmProject->GetName()));
    // The second calculation stays in the second set.
    auto* second = DynamicDowncast<CZuRpmMultiVecFunc>(roof->FindOne(selected->GetName(), 1, 1));
    ASSERT_NE(second, nullptr);
    const int band = 10;
    for (int r = 0; r < 3; ++r) {
        CZuVecFunc* entry = table->GetVecFunc(r);
        EXPECT_EQ(entry->DataValue(band, 1), DynamicDowncast<CZuFunc>(selected->GetRpmData(r))->DataValue(band));
        // The roof result has no third RPM, so that row holds HUGE_VAL in its column.
        if (r < 2)
            EXPECT_EQ(entry->DataValue(band, 0), DynamicDowncast<CZuFunc>(second->GetRpmData(r))->DataValue(band));
        else
            EXPECT_EQ(entry->DataValue(band, 0), HUGE_VAL); // no value, never 0 dB
    }
    // Repeated: the earlier table is replaced.
    const int children = both->GetChildCount();
    // Doing the comparison again leaves the child count unchanged, so the earlier table is
    // replaced and no second one is added.
    CZuRpmMultiVecFunc* again = rpmProject->AddResultTable(selected, roof);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(both->GetChildCount(), children);
    // A set compared with itself gives nothing (its calculation would replace the selection).
    EXPECT_EQ(rpmProject->AddResultTable(selected, both), nullptr);
    // The refused self-comparison leaves the selection in place.
    EXPECT_GE(both->GetChildIndex(selected), 0);
}

// A result is put beside another only where their levels stand side by side truly: by RPM over the
// same bands; by order over the same orders counted with the same order factor (the bands may
// differ, as each result is read in its own).
TEST_F(SplFixture, TwoAnalysesCompareOnlyOverTheSameBandsOrTheSameOrdersAndFactor)
{
    CDaqProject* daq = doc.GetTALVOProject().GetDaqProject(0);
    ASSERT_NE(daq, nullptr);
    // The DAQ project's factor, which an analysis by order uses when it counts orders.
    const double factor = daq->GetDAQConfig()->GetFactor3();
    ASSERT_GT(factor, 0.0);
    COrderList orders;
    orders.Add(2.0);
    orders.Add(4.0);
    COrderList others;
    others.Add(2.0);
    others.Add(6.0);
    const CRPMOptions rpm = rpmProject->GetRPMOptions();
    // Full octaves from 20 to 8000 Hz, unlike the fixture's bands; this is the "other bands" case.
    const COctaveManagerEx octaves(OCTAVE_BAND_FULL, 20.0, 8000.0);
    auto order = [&](const COrderList& list) { return doc.AddOrderAnalysisProject(daq, &rpm, &list, 50.0f); };
    // An analysis by order without its DAQ project, whose input power keeps the given factor (none:
    // it holds nothing).
    auto orphan = [&](float held) {
        CAnalysisProject* p = order(orders);
        // Called before the next line cuts the link to the DAQ project; the pointer it returns is
        // not kept.
        p->GetOctaveManager();
        p->SetDaqProjectID(-1);
        // With a held factor of 0, no input power is added, so nothing in the project carries a
        // factor.
        if (held > 0.0f) {
            const std::vector<double> f = p->GetOctaveManager()->GetFreqArray();
            const std::vector<double> rpms = {1000.0};
            auto map = CZuOTFunc::BuildOTFunc("IP Roof", 3, nullptr, "Roof", f.data(), static_cast<int>(f.size()),
                                              rpms.data(), 1, {2.0, 4.0}, held);
            CMElementList list;
            list.Add(map.release());
            Powers(p, list);
        }
        return p;
    };
    CAnalysisProject* byOrder = order(orders);
    struct Case
    {
        const char* what;
        CAnalysisProject* first;
        CAnalysisProject* second;
        // 0 means the two analyses can be compared; otherwise it is the string id of the reason
        // they cannot.
        uint32_t refusal;
    };
    const Case cases[] = {
        {"by RPM, the same bands", rpmProject, doc.AddRpmAnalysisProject(&rpm, daq, bands), 0},
        {"by RPM, octaves", rpmProject, doc.AddRpmAnalysisProject(&rpm, daq, &octaves), IDS_COMPARE_OTHER_BANDS},
        {"by order, the same orders", byOrder, order(orders), 0},
        {"by order, other orders", byOrder, order(others), IDS_COMPARE_OTHER_ORDERS},
        {"by order, the factor kept", byOrder, orphan(static_cast<float>(factor)), 0},
        {"by order, another factor", byOrder, orphan(static_cast<float>(2.0 * factor)), IDS_COMPARE_OTHER_ORDER_FACTOR},
        {"by order, no factor", byOrder, orphan(0.0f), IDS_COMPARE_OTHER_ORDER_FACTOR},
    };
    // Each case is checked in both directions, so the refusal must not depend on which analysis
    // asks.
    for (const Case& c : cases) {
        ASSERT_NE(c.second, nullptr) << c.what;
        EXPECT_EQ(c.first->WhyNotComparable(*c.second), c.refusal) << c.what;
        EXPECT_EQ(c.second->WhyNotComparable(*c.first), c.refusal) << c.what << ", the other way round";
    }
}

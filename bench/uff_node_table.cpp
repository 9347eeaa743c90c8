// The node table of the universal-file import. Writing: tables of 100k and 1M lines, a subsystem
// per line (each name's line in the order the names first appear), against reading them back. The
// import without sensors assigned, in a process of its own so its peak is its own: a node table of
// 1,000 points on one subsystem line of which three were measured, a table with its one node at
// local point 100,000 (refused as it is read), and one node at the last local point a subsystem
// can have, measured; these run first, while the benchmark's own heap is small (a child of a
// large heap takes seconds to start). Printed: the time, and the peak memory the import added (peak_MB) with the
// local points of the measured subsystem's data set (columns).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/DAQExperiment.h"
#include "ChildMeasure.h"
#include "app/TALVOExp.h"
#include "app/TALVOProject.h"
#include "planning/SensorAssignment.h"
#include "platform/base/Format.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WinTypes.h"
#include "spectral/MultiVectorFunction.h"
#include "spectral/ZuRpmMultiVecFunc.h"
#include "uff/ExtUFDaqProject.h"
#include "uff/MkExtDaqProject.h"
#include "uff/UFImportUI.h"
#include "uff/UFNodeMap.h"

namespace {

std::filesystem::path Folder()
{
    static const std::filesystem::path dir = [] {
        auto p = std::filesystem::temp_directory_path() / ("orvex_bench_uff_nodes_" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return dir;
}

CUFNodeMap LinesMap(int lines)
{
    CUFNodeMap map;
    for (int i = 0; i < lines; ++i)
        for (int lp = 0; lp < 3; ++lp)
            map.SetAt(CUFNode(3 * i + lp + 1, Format("Panel%07d", i), lp));
    return map;
}

// Answers the import's questions: the one file, RPM from the data, the node table chosen.
class CBenchImportUI : public IUFImportUI
{
public:
    std::string file, table;
    int SelectDAQSystem() override { return 1; }
    bool RunImportDialog(CUFImportSettings& s) override
    {
        if (asked++)
            return false; // the dialog again after a refusal: cancelled
        *s.files = {file};
        s.choice = 1;
        std::string why;
        if (!CMkExtDaqProject::LoadNodeTable(table, *s.nodeMap, why))
            refused = true;
        s.nodeTable = table;
        return !refused;
    }
    bool RunDataCheck(CUFDataCheckInput&) override { return true; }
    CFeedback* ShowProgress() override { return &silent; }
    void CloseProgress() override {}
    CSilentFeedback silent;
    int asked = 0;
    bool refused = false;
};

// Spectra of 400 lines (2.5 Hz apart) of three roof points (nodes 1 to 3, or node 1 alone) and the
// cabin (node 9001) at 51 engine speeds.
std::string DataFile(bool onePoint)
{
    const std::string path = (Folder() / (onePoint ? "one.unv" : "three.unv")).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    int d = 0;
    for (int rpm = 1000; rpm <= 6000; rpm += 100)
        for (int node : {1, 2, 3, 9001}) {
            if (onePoint && (node == 2 || node == 3))
                continue;
            std::fprintf(f, "    -1\n    58\nname dir point\n[UID=S%d]\n2000-01-01 00:00:00\nNONE\nNONE\n", d++);
            std::fprintf(f, "%5d%10d%5d%10d %-10s%10d%4d %-10s%10d%4d\n", 12, 1, 0, 0, "P", node, 3, "R", 1, 3);
            std::fprintf(f, "%10d%10d%10d%13.5E%13.5E%13.5E\n", 5, 400, 1, 0.0, 2.5, static_cast<double>(rpm));
            std::fprintf(f, "%10d%5d%5d%5d %-20s %-20s\n", 18, 0, 0, 0, "Frequency", "Hz");
            std::fprintf(f, "%10d%5d%5d%5d %-20s %-20s\n", 12, 0, 0, 0, "Response", "m/s2");
            std::fprintf(f, "%10d%5d%5d%5d %-20s %-20s\n", 0, 0, 0, 0, "NONE", "NONE");
            std::fprintf(f, "%10d%5d%5d%5d %-20s %-20s\n", 0, 0, 0, 0, "NONE", "NONE");
            for (int k = 0; k < 400; ++k)
                std::fprintf(f, "%13.5E%13.5E%s", 1.0 + k, 0.5, k % 3 == 2 || k == 399 ? "\n" : "");
            std::fprintf(f, "    -1\n");
        }
    std::fclose(f);
    return path;
}

double StatusBytes(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + std::string(key).size()) * 1024.0;
    return 0.0;
}

struct Figures
{
    double peak = 0;
    int columns = -1; // -1: the table was refused
    int imported = 0;
};

// Shape 0: 1,000 points on the roof's line, three measured; 1: one node at local point 100,000;
// 2: one node at the last local point, measured.
Figures Measure(int shape)
{
    LoadLanguageStrings(LANG_ENGLISH);
    CScriptedPrompts prompts;
    prompts.responder = [](const PromptRecord&) { return std::optional<PromptAnswer>(PromptAnswer()); };
    CTALVOProject container;
    container.CreateModelProjectFromFile(0, std::string(ORVEX_BENCH_DIR) + "/../samples/sample-model.dmd");
    const CZuSubsystemTable& table = *container.GetModelSubsystemTable();
    std::string roof, cabin;
    for (int i = 0; i < table.GetCount(); ++i) {
        std::string n = table[i];
        const int type = container.GetSubsystemType(n, 0);
        if (type < 5 && roof.empty())
            roof = table[i];
        if (type >= 5 && cabin.empty())
            cabin = table[i];
    }
    container.SetTargetSubsystem(cabin);
    auto* project = static_cast<CExtUFDaqProject*>(container.AddExtDaqProject(std::make_unique<CExtUFDaqProject>()));
    std::string text = "#@bench\n# table\n#\n" + roof;
    if (shape == 0)
        for (int node = 1; node <= 1000; ++node)
            text += Format("\t%d", node);
    else
        text += std::string(shape == 1 ? 100000 : CUFNodeMap::kMaxLocalPoints - 1, '\t') + "\t1";
    text += "\n" + cabin + "\t9001\n";
    CBenchImportUI ui;
    ui.table = (Folder() / Format("table_%d.txt", shape)).string();
    std::ofstream(ui.table) << text;
    ui.file = DataFile(shape != 0);
    SetUFImportUI(&ui);
    Figures f;
    const double before = StatusBytes("VmRSS:");
    f.imported = CMkExtDaqProject(container, project).ImportUFData();
    f.peak = StatusBytes("VmHWM:") - before;
    SetUFImportUI(nullptr);
    if (ui.refused)
        return f;
    for (int e = 0; e < project->GetChildCount(); ++e)
        for (int i = 0; i < project->GetChild(e)->GetChildCount(); ++i)
            if (auto* set = dynamic_cast<CDAQExperiment*>(project->GetChild(e)->GetChild(i)))
                for (int c = 0; c < set->GetChildCount(); ++c)
                    if (auto* levels = dynamic_cast<CZuRpmMultiVecFunc*>(set->GetChild(c));
                        levels && levels->GetName() == FormatString(IDS_CHANNEL_LEVELS, roof.c_str()))
                        if (auto* vec = dynamic_cast<CMultiVectorFunction*>(levels->GetRpmData(0)))
                            f.columns = vec->GetSubsystemCount();
    return f;
}

void BM_ImportPeak(benchmark::State& state)
{
    Figures f;
    for (auto _ : state) {
        if (!benchsupport::MeasureInChild(
                state, [&] { return Measure(static_cast<int>(state.range(0))); }, f))
            return;
    }
    state.counters["peak_MB"] = f.peak / 1e6;
    state.counters["columns"] = f.columns;
    state.counters["imported"] = f.imported;
}
BENCHMARK(BM_ImportPeak)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WriteNodeTable(benchmark::State& state)
{
    const CUFNodeMap map = LinesMap(static_cast<int>(state.range(0)));
    const std::string path = (Folder() / "write.txt").string();
    for (auto _ : state)
        map.WriteTextFile(path, "bench");
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_WriteNodeTable)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadNodeTable(benchmark::State& state)
{
    const std::string path = (Folder() / Format("read_%d.txt", static_cast<int>(state.range(0)))).string();
    LinesMap(static_cast<int>(state.range(0))).WriteTextFile(path, "bench");
    for (auto _ : state) {
        CUFNodeMap map;
        std::string title;
        map.ReadTextFile(path, title);
        benchmark::DoNotOptimize(map.GetCount());
    }
}
BENCHMARK(BM_ReadNodeTable)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();

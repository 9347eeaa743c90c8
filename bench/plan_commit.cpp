// A planning commit on a project of a hundred analyses against the same commit on the sample, in
// the same run. Both projects are the sample as it is written at build time; the large one then
// takes 100 x Project > Copy Analysis Project of the sample's results project. The commit is what
// the plan editor's Set does: the planning change taken, the stored plan replaced by the working
// copy and the project marked when it changed; the clock stops when the main window's title shows
// what the commit did (the "*" after an edit, none after a commit that changed nothing). Each
// iteration commits once on each project, so both sides see the same machine load; the counter
// large_over_sample is the ratio of the fastest commit of each side (target: about 1, within noise,
// for a commit costs what it can change, not what the project holds).
#include "BenchSupport.h"
#include "SampleProject.h"
#include "app/AnalysisProject.h"
#include "app/FrameCommands.h"
#include "app/TALVOApp.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "app/ui/MainFrame.h"
#include "planning/QMXSensorMap.h"
#include "planning/QMXSensorMapList.h"
#include "planning/ui/PlanDialogServices.h"
#include "platform/base/HeapReuse.h"
#include "platform/win/PromptService.h"
#include "platform/win/ZuRegOptions.h"
#include "wiring/WindowServices.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kCopies = 100;

// A sample project in its main window, with the plan editor's two working copies of the sample's
// plan: the plan as stored and the plan with one row's sensor changed.
struct CProjectWindow
{
    QTemporaryDir dir;
    std::unique_ptr<CMainFrame> frame;
    CTALVODoc* doc = nullptr;
    CQMXSensorMap* plan = nullptr;
    CQMXSensorMap stored, edited;
    std::uintmax_t fileBytes = 0;

    bool Open(int copies, std::string& error)
    {
        auto built = std::make_unique<CTALVODoc>();
        const std::filesystem::path folder = dir.path().toStdString();
        const std::string file = (folder / "sample.orv").string();
        std::vector<std::string> written;
        if (!sample::Build(*built, std::filesystem::path(ORVEX_SOURCE_DIR) / "samples", file, &error) ||
            !sample::AddResults(*built, &error) || !sample::WriteCompanions(*built, folder, &written, &error))
            return false;
        doc = built.get();
        frame = std::make_unique<CMainFrame>();
        frame->AttachDocument(std::move(built));
        CTALVOProject& project = doc->GetTALVOProject();
        CAnalysisProject* results = nullptr;
        for (int i = 0; i < project.GetProjectCount() && !results; ++i)
            if (auto* analysis = DynamicDowncast<CAnalysisProject>(project.GetProject(i));
                analysis && analysis->GetName() == sample::kResultsProjectName)
                results = analysis;
        if (!results) {
            error = "the sample has no results project";
            return false;
        }
        for (int i = 0; i < copies; ++i)
            if (!CFrameCommands::CopyAnalysisProject(*doc, *results)) {
                error = "Copy Analysis Project failed";
                return false;
            }
        if (!doc->OnSaveDocument(file, &error))
            return false;
        fileBytes = std::filesystem::file_size(file);
        plan = project.GetSensorMapList()->GetPlanByName(sample::kPlanName);
        if (!plan) {
            error = "the sample has no plan";
            return false;
        }
        stored.CopyFrom(*plan);
        edited.CopyFrom(*plan);
        tagSENSORMAP row;
        for (m_row = 0; m_row < edited.GetRowCount(); ++m_row)
            if (edited.GetRow(m_row, row) && !row.sensor.empty())
                break;
        if (m_row == edited.GetRowCount()) {
            error = "the sample's plan has no sensor";
            return false;
        }
        edited.SetSensor(m_row, row.sensor == sample::kSensorIds[0] ? sample::kSensorIds[1] : sample::kSensorIds[0]);
        return true;
    }

    bool TitleMarked() const { return frame->windowTitle().contains(QLatin1Char('*')); }

    // One commit of a working copy: the plan as it is stored, or one that differs from it in one
    // row's sensor. The seconds until the title shows the commit, or NaN when the title shows
    // otherwise than the commit did.
    double Commit(bool edit)
    {
        const CQMXSensorMap& work = !edit ? *plan : SameSensor(*plan, edited) ? stored : edited;
        CQMXSensorMap copy;
        copy.CopyFrom(work);
        doc->SetModifiedFlag(0);
        const auto start = std::chrono::steady_clock::now();
        {
            const CPlanChange change(&doc->GetTALVOProject());
            plan->CopyFrom(copy);
            change.Mark();
        }
        const bool marked = TitleMarked();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return marked == edit ? seconds : std::numeric_limits<double>::quiet_NaN();
    }

    bool SameSensor(const CQMXSensorMap& a, const CQMXSensorMap& b) const
    {
        tagSENSORMAP x, y;
        return a.GetRow(m_row, x) && b.GetRow(m_row, y) && x.sensor == y.sensor;
    }

    int m_row = 0; // the row whose sensor the edit changes
};

CProjectWindow* g_sample = nullptr;
CProjectWindow* g_large = nullptr;
double g_fastest[2][2] = {{INFINITY, INFINITY}, {INFINITY, INFINITY}}; // [edit][large]

// Arg 0: a commit that changes nothing (Set with no edit); 1: a commit of one row's sensor.
void BM_PlanCommit(benchmark::State& state)
{
    const bool edit = state.range(0) != 0;
    double sample = INFINITY, large = INFINITY;
    for (auto _ : state) {
        const double s = g_sample->Commit(edit);
        const double l = g_large->Commit(edit);
        if (std::isnan(s) || std::isnan(l)) {
            state.SkipWithError(edit ? "the title shows no change after an edit"
                                     : "the title shows a change after "
                                       "a commit that changed nothing");
            return;
        }
        sample = std::min(sample, s);
        large = std::min(large, l);
        state.SetIterationTime(l);
    }
    g_fastest[edit][0] = std::min(g_fastest[edit][0], sample);
    g_fastest[edit][1] = std::min(g_fastest[edit][1], large);
    state.counters["sample_ms"] = sample * 1e3;
    state.counters["large_ms"] = large * 1e3;
    state.counters["large_over_sample"] = large / sample;
}
} // namespace

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir settings;
    CZuRegOptions::SetSettingsFolder(settings.path().toStdString());
    CDefaultPromptService quiet;
    SetPromptService(&quiet);
    if (!GetTALVOApp().InitLanguageAndName()) {
        std::fprintf(stderr, "plan_commit: no language table\n");
        return 1;
    }
    GetTALVOApp().RegisterDocTemplates();
    InstallWindowServices();

    auto sample = std::make_unique<CProjectWindow>();
    auto large = std::make_unique<CProjectWindow>();
    std::string error;
    if (!sample->Open(0, error) || !large->Open(kCopies, error)) {
        std::fprintf(stderr, "plan_commit: %s\n", error.c_str());
        return 1;
    }
    g_sample = sample.get();
    g_large = large.get();
    std::printf("sample: %d projects, %.1f MB; large: %d projects, %.1f MB\n",
                sample->doc->GetTALVOProject().GetProjectCount(), sample->fileBytes / 1e6,
                large->doc->GetTALVOProject().GetProjectCount(), large->fileBytes / 1e6);

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("BM_PlanCommit", BM_PlanCommit)
        ->ArgName("edit")
        ->Arg(0)
        ->Arg(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3);
    benchmark::RunSpecifiedBenchmarks();
    for (int edit = 0; edit < 2; ++edit)
        if (std::isfinite(g_fastest[edit][0]) && std::isfinite(g_fastest[edit][1]))
            std::printf("commit %s: %.2f ms on %d projects, %.2f ms on the sample: %.2f (target: about 1)\n",
                        edit ? "of an edit" : "of nothing", g_fastest[edit][1] * 1e3,
                        large->doc->GetTALVOProject().GetProjectCount(), g_fastest[edit][0] * 1e3,
                        g_fastest[edit][1] / g_fastest[edit][0]);
    benchmark::Shutdown();
    large.reset();
    sample.reset();
    return 0;
}

// Work of the planning, universal-file and acquisition libraries that is refused tells why through
// its caller's feedback: the message arrives as a report with its severity (and its string-table
// id where it has one), and the work itself shows no box.
#include "../uff/UFImportFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

#include "acquisition/BaseDAQInterface.h"
#include "app/AnalysisProject.h"
#include "planning/ExpPlanIO.h"
#include "platform/audio/WaveOut.h"
#include "platform/base/RecordingFeedback.h"
#include "platform/excel/ExcelWrapper.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WinTypes.h"
#include "spectral/RPMOptions.h"
#include "spectral/ZuRpmMultiVecFunc.h"
#include "support/fuzz/MemoryPlanOwner.h"
#include "uff/InputPowerMultiVecFunc.h"
#include "uff/MkExtDaqProject.h"

namespace {
using ESeverity = CFeedback::ESeverity;

// One piece of work that is made to refuse, with the single report it must leave in the feedback
// it was handed.
struct SReportCase
{
    const char* what;
    // Runs the work with the feedback; true when it ended as the case expects (and showed no box
    // of its own).
    std::function<bool(CFeedback&)> run;
    ESeverity severity;
    // Zero for the cases whose message carries no string-table id; the others name the id the
    // report must carry.
    uint32_t stringId;
    const char* text; // a part of the reported text
};
} // namespace

TEST(MessageReports, RefusedWorkReportsThroughTheCallersFeedback)
{
    ASSERT_TRUE(LoadLanguageStrings(LANG_ENGLISH));
    // The process id in the folder name keeps test processes that run at the same time from
    // sharing files; the folder and all it holds are removed after the last case.
    const fs::path dir = fs::temp_directory_path() / ("orvex_message_reports_" + std::to_string(::getpid()));
    fs::create_directories(dir);

    // A workbook without the planning sheets.
    const std::string noSheets = (dir / "other.xlsx").string();
    {
        // Builds a workbook whose only sheet is "Other", so the plan import below finds none of
        // the sheets it looks for.
        CExcelWrapper x;
        ASSERT_TRUE(x.Create(false));
        ASSERT_TRUE(x.Open());
        x.AddSheet("Other", 1);
        ASSERT_TRUE(x.SaveAs(noSheets)) << x.ErrorText();
    }
    // A plan "Front" on a group of one unit, with subsystem A given the one sensor a1; the
    // reassign case asks three sensors for A, more than the unit wires, and the report must name
    // the plan.
    CMemoryPlanOwner owner;
    CQMXBlixList group(1);
    group.SetUnitName(0, 0, "U1");
    CQMXSensorMapList plans({&group});
    CQMXSensorMap* front = plans.AddPlan(1, "Front");
    CSensorAssignment assignment;
    assignment.AddRow("A", {"a1"});
    ASSERT_EQ(front->AssignSubsystem(assignment, 0), 1);

    // A universal-file import of two datasets of one run, whose RPMs make a grid or not; the
    // fixture's own prompts and the progress display stay silent.
    const auto import = [](CFeedback& feedback, double secondRpm) {
        // Each call gets its own fixture, so the two import cases share no files or records.
        Fixture f("reports");
        const std::string file = f.Write("t.unv", f.Spectrum(f.a, 0, 1000.0, 0) + f.Spectrum(f.a, 1, secondRpm, 10));
        f.ui.dialogs = {Fixture::Files({file})};
        CMkExtDaqProject builder(f.container, f.uf);
        const int result = builder.ImportUFData(&feedback);
        // Two spectra at 1000 and 1100 RPM make a grid and the import returns 1, while 1000 and
        // 1000.4 do not and it returns 0. Empty fixture prompts and reports show the message went
        // only to the feedback passed in.
        return f.prompts.Count() == 0 && f.ui.reports.empty() && result == (secondRpm > 1001.0 ? 1 : 0);
    };

    const SReportCase cases[] = {
        {"plan workbook without its sheets",
         [&](CFeedback& feedback) {
             CExpPlanIO io(&owner);
             io.SetFeedback(&feedback);
             return io.ImportFromExcel(noSheets) == 0;
         },
         ESeverity::Warning, 0, "The excel worksheet is not found.\n[BLIXs]"},
        {"plan workbook in the binary format",
         [&](CFeedback& feedback) {
             CExpPlanIO io(&owner);
             io.SetFeedback(&feedback);
             // The export is pointed at an .xls path; the report must mention .xlsx.
             return io.ExportToExcel((dir / "plans.xls").string()) == 0;
         },
         ESeverity::Warning, 0, ".xlsx"},
        {"more sensors than a plan's units wire",
         [&](CFeedback& feedback) {
             CSensorAssignment next;
             next.AddRow("A", {"1", "2", "3"});
             return plans.ReassignSensors(assignment, next, &feedback) == 0;
         },
         ESeverity::Warning, IDS_PLAN_SENSORS_DO_NOT_FIT, "Front"},
        {"universal files whose RPMs make no grid", [&](CFeedback& feedback) { return import(feedback, 1000.4); },
         ESeverity::Warning, 0, "Failed to detect valid RPM values!"},
        {"universal files imported", [&](CFeedback& feedback) { return import(feedback, 1100.0); },
         ESeverity::Information, IDS_FINISHED, "Finished"},
        {"an input power that cannot be had",
         [](CFeedback& feedback) {
             CTALVOProject container;
             // A model that fails to load ends the case as false, so the expectation on the run
             // fails rather than the report checks.
             if (!container.CreateModelProjectFromFile(0, kModel))
                 return false;
             CRPMOptions rpm;
             CAnalysisProject* project = container.AddAnalysisProject(&rpm, nullptr);
             const CZuSubsystemTable& model = *container.GetModelSubsystemTable();
             CZuSubsystemTable sources;
             // Only the first subsystem is a source while the input power is asked for the third,
             // and the call must return nothing.
             sources.Add(model[0]);
             return project && !MakeInputPowerMultiVecFunc(*project, model[2], sources, &feedback);
         },
         ESeverity::Warning, IDS_INPUT_POWER_NOT_CALCULATED, "cannot be calculated"},
        {"noise without a sound device",
         [](CFeedback& feedback) {
             // With no sound output the noise type is refused; Auto is set again before returning
             // so later work finds the usual mode.
             CWaveOut::SetMode(WaveOutMode::None);
             CBaseDAQInterface daq;
             daq.SetFeedback(&feedback);
             const bool refused = !daq.SetNoiseType(1);
             CWaveOut::SetMode(WaveOutMode::Auto);
             return refused;
         },
         ESeverity::Warning, 0, "No Sound Output Device"},
    };
    for (const SReportCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new prompt script for each case, so the count below covers only this case's work.
        CScriptedPrompts prompts;
        CRecordingFeedback feedback;
        EXPECT_TRUE(c.run(feedback));
        EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
        EXPECT_EQ(feedback.reports.size(), 1u);
        // Without a report there is nothing to index, so the remaining checks are skipped.
        if (feedback.reports.empty())
            continue;
        const CFeedback::SReport& report = feedback.reports[0];
        EXPECT_EQ(report.severity, c.severity);
        EXPECT_EQ(report.stringId, c.stringId);
        // The text is matched as a substring, since the full message may add more around it.
        EXPECT_NE(report.text.find(c.text), std::string::npos) << report.text;
    }
    fs::remove_all(dir);
}

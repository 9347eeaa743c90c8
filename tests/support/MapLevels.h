#pragma once
// Steps of the road tests that read the level of a map over RPM: the experiment opened from the
// project window with the window of its averaged map in front, the level such a window shows at an
// RPM in a band, and the level a saved map holds there; every level a data set's maps hold, and
// what a full calculation of its measurement file (its raw samples) gives.
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/DAQIO.h"
#include "app/DAQExperiment.h"
#include "app/TALVOExp.h"
#include "calculation/CalcProjectManager.h"
#include "experiments/CalcOptions.h"
#include "experiments/ExpProject.h"
#include "platform/base/Feedback.h"
#include "platform/elements/ElementType.h"
#include "platform/elements/MElementList.h"
#include "platform/elements/ZuVecFunc.h"
#include "app/ui/MainFrame.h"
#include "experiments/ui/ExpFrame.h"
#include "spectral/ZuRpmFunc.h"
#include "support/RoadSteps.h"
#include "views/ui/TALDataDoc.h"
#include "views/ui/TALDataFrame.h"
#include "views/ui/TALDataSelectView.h"
#include "views/ui/TALDataTableView.h"

namespace road {

// Where value stands on an axis of a map (its RPM rows or its band frequencies); -1 where it is
// not there.
inline int IndexOn(const std::vector<double>& axis, double value)
{
    for (size_t i = 0; i < axis.size(); ++i)
        if (std::fabs(axis[i] - value) < 1e-6 * std::max(1.0, value))
            return static_cast<int>(i);
    return -1;
}

// The level a saved map holds at the RPM in the band of that frequency, as it is stored (not in
// dB); NaN, and a failure, where the map has no such row or band.
inline double HeldLevel(const CZuRpmFunc& map, double rpm, double band)
{
    const int r = IndexOn(map.GetRpmArray(), rpm);
    const int k = IndexOn(map.GetFreqArray(), band);
    EXPECT_GE(r, 0) << "a row at " << rpm << " RPM";
    EXPECT_GE(k, 0) << "a band at " << band << " Hz";
    return r < 0 || k < 0 ? std::numeric_limits<double>::quiet_NaN() : map.DataValue(r, k);
}

// The level (dB) a map window shows at the RPM in the band of that frequency: the RPM chosen in its
// list, the band's cell read off its table. 0, and a failure, where it shows none.
inline double ShownLevel(CTALDataFrame& window, double rpm, double band)
{
    const CZuRpmFunc* map = window.GetTALDocument()->GetFunction();
    const int r = map ? IndexOn(map->GetRpmArray(), rpm) : -1;
    const int k = map ? IndexOn(map->GetFreqArray(), band) : -1;
    EXPECT_GE(r, 0);
    EXPECT_GE(k, 0);
    if (r < 0 || k < 0)
        return 0.0;
    window.GetSelectView()->SelectSubset(r);
    QCoreApplication::processEvents();
    const QAbstractItemModel& grid = *window.GetTableView()->model();
    bool number = false;
    const double level = grid.data(grid.index(k, 0)).toString().toDouble(&number);
    EXPECT_TRUE(number) << grid.data(grid.index(k, 0)).toString().toStdString();
    return level;
}

// The windows that Open on an experiment brings: the measurement window of its stored runs, and in
// front the window of their averaged map; each null where it did not open.
struct ExperimentWindows
{
    CExpFrame* runs = nullptr;
    CTALDataFrame* map = nullptr;
};

// Right-click the experiment in the project window > Open, the subsystem picked for its map; no
// message comes. The map window shows the experiment's averaged map.
inline ExperimentWindows OpenExperiment(CMainFrame& frame, int daqIndex, CTALVOExp& experiment, const char* subsystem)
{
    Select(frame, daqIndex, &experiment);
    const std::vector<CExpFrame*> before = CExpFrame::OpenFrames();
    CScriptedPrompts prompts;
    CScriptedDialogs dialogs;
    dialogs.Then(PickSubsystem(subsystem));
    EXPECT_TRUE(Click(frame, ID_OPEN_SELECTION));
    EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    EXPECT_EQ(dialogs.Pending(), 0u) << "the subsystem picker came";
    ExperimentWindows windows;
    std::vector<CExpFrame*> opened;
    for (CExpFrame* window : CExpFrame::OpenFrames())
        if (std::find(before.begin(), before.end(), window) == before.end())
            opened.push_back(window);
    if (opened.size() == 1)
        windows.runs = opened.front();
    QMdiSubWindow* front = frame.MdiArea()->activeSubWindow();
    windows.map = front ? qobject_cast<CTALDataFrame*>(front->widget()) : nullptr;
    if (windows.map) {
        EXPECT_EQ(windows.map->GetTALDocument()->GetFunction(), experiment.GetAveragedData());
    }
    return windows;
}

// Every level a data set's maps hold, by map: the band maps over RPM and the order levels.
using Levels = std::map<std::string, std::vector<double>>;

inline Levels LevelsOf(const CMElementList& functions)
{
    Levels levels;
    for (CMElement* f : functions) {
        std::vector<double> cells;
        if (auto* map = DynamicDowncast<CZuRpmFunc>(f)) {
            for (int r = 0; r < map->GetRpmCount(); ++r)
                for (int b = 0; b < map->GetFreqCount(); ++b)
                    cells.push_back(map->DataValue(r, b));
        } else if (f->GetType() == ElementType::OrderLevels) {
            if (auto* vec = DynamicDowncast<CZuVecFunc>(f))
                cells.assign(vec->ValueData(), vec->ValueData() + vec->GetDataCount() * vec->GetSubsystemCount());
        } else {
            continue;
        }
        levels[f->GetName()] = std::move(cells);
    }
    return levels;
}

inline Levels LevelsOf(const CDAQExperiment& set)
{
    CMElementList children;
    for (int i = 0; i < set.GetChildCount(); ++i)
        children.Add(set.GetChild(i));
    return LevelsOf(children);
}

// The maps a full calculation of the data set's measurement file (its raw samples, read afresh)
// gives with the options given, by default those the data set holds (its time window, lines,
// high-pass, orders and local points; the project's bands), order levels included.
inline Levels FullCalculationOf(CDAQExperiment& set, std::optional<CCalcOptions> options = std::nullopt)
{
    CDAQIO io(&set);
    std::unique_ptr<CExpProject> project = io.MergeProjects();
    EXPECT_NE(project, nullptr) << CDAQIO::FormatError(io.GetFirstError());
    if (!project)
        return {};
    CCalcOptions with = options ? *options : *set.GetCalcOptions();
    project->SetCalcOptions(&with);
    CMElementList results;
    EXPECT_EQ(CCalcProjectManager::BuildCalcDataList(*project, results, SilentFeedback(), true), 1);
    project->SetCalcOptions(nullptr);
    Levels levels = LevelsOf(results);
    results.Clear(1);
    return levels;
}

// The data set's maps against those of a full calculation: every map it holds, cell by cell.
inline void ExpectTheMapsOfAFullCalculation(CDAQExperiment& set)
{
    SCOPED_TRACE("data set #" + set.GetName());
    const Levels held = LevelsOf(set);
    const Levels full = FullCalculationOf(set);
    ASSERT_FALSE(held.empty());
    for (const auto& [name, cells] : held) {
        SCOPED_TRACE(name);
        const auto it = full.find(name);
        ASSERT_NE(it, full.end());
        ASSERT_EQ(it->second.size(), cells.size());
        for (size_t i = 0; i < cells.size(); ++i)
            ASSERT_NEAR(cells[i], it->second[i], 1e-6 * std::fabs(it->second[i]) + 1e-30) << "cell " << i;
    }
}

} // namespace road

/*
 * Builds the four-page DAQ options sheet: calculation options, band averaging, and two pages
 * loaded from the experiment options. The calculation and band-averaging pages are fed from the
 * project. Without a project, both get null calculation options and the band-averaging mask is
 * computed from modes 0.
 */
#include "acquisition/ui/PSheetDAQOptions.h"

#include "experiments/DAQConfig.h"
#include "experiments/ExpProject.h"

CPSheetDAQOptions::CPSheetDAQOptions(const std::string& caption, CExpProject* project, CExpOptions* options,
                                     int startPage, QWidget* parent)
    : CZuPropertySheet(caption, parent, startPage), m_pProject(project)
{
    setObjectName(QStringLiteral("PSheetDAQOptions"));
    // Wide enough for the four tabs side by side.
    setMinimumWidth(480);
    CCalcOptions* calc = project ? project->GetCalcOptionsData() : nullptr;
    m_pageCalc.SetCalcOptions(calc);
    if (project)
        m_pageCalc.SetSamplingFrequency(project->GetSamplingFrequency());
    if (const CDAQConfig* config = project ? project->GetDAQConfig() : nullptr) {
        m_pageBandAve.SetFreqRange(config->GetMaxFreq());
        m_pageBandAve.SetAverageParam(config->GetSamplingFreq());
    }
    m_pageBandAve.SetCalcOptions(calc);
    m_pageBandAve.SetEnableMask(
        BandAveMask(project ? project->GetBlockMode() : 0, project ? project->GetMeasurementMode() : 0));
    AddPage(&m_pageCalc);
    AddPage(&m_pageBandAve);
    AddPage(&m_page1);
    AddPage(&m_page2);
    // The two option pages get the sheet pointer before they load, so they can reach it while
    // loading.
    m_page1.m_pSheet = this;
    m_page2.m_pSheet = this;
    m_page1.LoadFromExpOptions(options);
    m_page2.LoadFromExpOptions(options);
}

// The pages are removed in reverse of the order they were added. GetPageIndex skips any page that
// has already been removed.
CPSheetDAQOptions::~CPSheetDAQOptions()
{
    // The pages are members: they leave the sheet before its widgets go.
    for (CZuPropertyPage* page :
         std::initializer_list<CZuPropertyPage*>{&m_page2, &m_page1, &m_pageBandAve, &m_pageCalc})
        if (GetPageIndex(page) >= 0)
            RemovePage(page);
}

int CPSheetDAQOptions::BandAveMask(int blockMode, int measurementMode)
{
    // One bit comes from each mode: block mode 1 with measurement mode 0 gives 0x20 | 0x100 =
    // 0x120.
    return (blockMode != 0 ? 0x20 : 0x10) | (measurementMode != 0 ? 0x200 : 0x100);
}

/*
 * Creates an RPM analysis project in two steps. CreateProject asks for calculation bands over the
 * model's band range, adds the project to the document and opens a modeless subsystem picker that
 * passes the ticked subsystems and the new project to the caller's answer. Configure takes such a
 * selection, adds the target subsystem and asks for the RPM options. Both steps share m_project,
 * so Configure returns 0 until CreateProject has set it.
 */
#include "uff/ui/MkExtAnaProject.h"

#include <memory>

#include "app/AnalysisProject.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "calculation/ui/DlgSelectCalcSubsystem.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/ui/WindowDataWatch.h"
#include "platform/ui/ZuPropertySheet.h"
#include "platform/win/MessageTarget.h"
#include "platform/win/Messages.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WinTypes.h"
#include "spectral/RPMOptions.h"
#include "views/ui/PPageAnaRPMSetup.h"
#include "calculation/ui/PPageOctave.h"

CMkExtAnaProject::CMkExtAnaProject(CTALVODoc& doc, CAnalysisProject* project, QWidget* parent)
    : m_doc(doc), m_targetName(doc.GetTALVOProject().GetTargetSubsystem()), m_project(project), m_parent(parent)
{}

int CMkExtAnaProject::CreateProject(SubsystemsAnswer answer)
{
    const COctaveManagerEx* model = m_doc.GetTALVOProject().GetOctaveManager();
    // Without a model band set, or with one that has no bands, there is no range to copy and no
    // project is made.
    if (!model || model->GetFreqCount() == 0)
        return 0;
    // The new band set keeps the model's band type and runs from its first to its last frequency;
    // the octave page edits it against the model.
    auto bands = std::make_unique<COctaveManagerEx>(model->GetBandType(), model->GetFreq(0),
                                                    model->GetFreq(model->GetFreqCount() - 1));
    {
        CZuPropertySheet sheet(LoadString(IDS_CALC_OPTIONS), m_parent);
        auto* page = new CPPageOctave;
        page->SetOctaveManagers(model, bands.get());
        page->SetReadOnly(false);
        sheet.AddPage(page);
        // Cancelling the band page returns before any project exists, so nothing needs undoing.
        if (sheet.DoModal() != IDOK)
            return 0;
    }
    CRPMOptions rpm;
    m_project = m_doc.AddRpmAnalysisProject(&rpm, nullptr, bands.get());
    if (!m_project)
        return 0;
    // Even without a picker the project stays in the document and 1 is returned.
    if (CDlgSelectCalcSubsystem* dialog = CDlgSelectCalcSubsystem::CreateInstance(m_parent)) {
        if (const CZuSubsystemTable* table = m_doc.GetTALVOProject().GetModelSubsystemTable())
            for (int i = 0; i < table->GetCount(); ++i)
                dialog->AddSubsystem((*table)[i], 1);
        if (answer)
            dialog->SetAnswer([answer = std::move(answer), project = m_project](const CZuSubsystemTable& ticked) {
                answer(ticked, project);
            });
        dialog->setWindowTitle(QString::fromStdString(LoadString(IDS_INPUT_ENERGY_CAPTION)));
        // The ticked subsystems configure the new project: the dialog closes when it goes.
        CWindowDataWatch::Watch(dialog, m_project);
        dialog->Create();
    }
    SendToMainWindow(WM_COMMAND, kCmdAfterSubsystems, 0);
    return 1;
}

int CMkExtAnaProject::Configure(const CZuSubsystemTable& selection)
{
    if (!m_project)
        return 0;
    m_subsystems = selection;
    // The target subsystem always joins the selection, once, whether or not it was ticked.
    if (!m_targetName.empty())
        m_subsystems.AddUnique(m_targetName);
    CRPMOptions rpm;
    rpm.SetMode(1);
    CZuPropertySheet sheet(LoadString(IDS_RPM_CAPTION), m_parent);
    auto* page = new CPPageAnaRPMSetup;
    page->SetRPMOptions(&rpm);
    page->SetMode(0);
    sheet.AddPage(page);
    // Cancelling the RPM setup removes the project that CreateProject added and forgets it, so a
    // later Configure returns 0.
    if (sheet.DoModal() != IDOK) {
        m_doc.RemoveProject(m_project);
        m_project = nullptr;
        return 0;
    }
    m_project->SetRPMOptions(rpm);
    AfxMessageBox(IDS_PROJECT_MADE, MB_OK | MB_ICONINFORMATION);
    return 1;
}

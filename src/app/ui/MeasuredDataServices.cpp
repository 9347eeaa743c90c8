#include "app/ui/MeasuredDataServices.h"

#include "acquisition/DAQCalculator.h"
#include "acquisition/DaqCopyJournal.h"
#include "acquisition/ui/DlgDaqDbCheck.h"
#include "acquisition/ui/DlgDataViewRpmSetting.h"
#include "app/DAQExperiment.h"
#include "app/DaqProject.h"
#include "app/TALVOApp.h"
#include "app/TALVOProject.h"
#include "experiments/ui/DlgExpDatabaseMapping.h"
#include "experiments/ui/SensorDoc.h"
#include "platform/automation/PLOVAWrapper.h"
#include "platform/base/Format.h"
#include "platform/elements/ZuSubsystemTable.h"
#include "platform/elements/MElementList.h"
#include "platform/win/StatusBarFallback.h"

#include <QApplication>

#include <memory>

namespace {

class CRecalculator : public IDAQRecalculator
{
public:
    explicit CRecalculator(CDaqProject& project) : m_calculator(&project, project.IsUFData()) {}
    int Calculate(CMElementList& list, CFeedback* feedback) override
    {
        for (CMElement* set : list)
            m_calculator.AddElement(set);
        return m_calculator.Calculate(feedback);
    }
    int ReportErrors(const std::string& path) override { return m_calculator.ReportErrors(path) ? 1 : 0; }
    std::string DescribeErrors() const override { return m_calculator.DescribeErrors(); }

private:
    CDAQCalculator m_calculator;
};

class CMeasuredDataUpdate : public CSensorDoc::IMeasuredDataUpdate
{
public:
    explicit CMeasuredDataUpdate(CDaqProject& project)
        : m_files(&project, project.IsUFData()), m_recalc(&project, project.IsUFData())
    {
        CMElementList sets;
        project.Find(RUNTIME_CLASS(CDAQExperiment), sets);
        for (CMElement* set : sets)
            m_files.AddElement(set);
    }
    bool Apply(CFeedback& progress, CDaqCopyJournal& journal, std::string& error) override
    {
        m_files.SetCopyJournal(&journal);
        if (!m_files.SaveDaqFiles(&progress)) {
            error = m_files.GetErrors().empty() ? std::string() : m_files.GetErrors().front().text;
            return false;
        }
        for (CMElement* set : m_files.GetChangedList())
            m_recalc.AddElement(set);
        if (!journal.IsEmpty())
            CDaqCopyJournal::Step("recalculating");
        // Data that cannot be recalculated keep their new calibration all the same: the user is
        // told which maps are out of date.
        if (!m_recalc.Calculate(&progress)) {
            m_recalcFailures = m_recalc.DescribeErrors();
            // Without reasons the files at least are named.
            for (size_t i = 0; m_recalcFailures.empty() && i < m_recalc.GetErrors().size(); ++i)
                m_recalcFailures = m_recalc.GetErrors()[i].text;
        }
        // The data set record each file holds carries the maps of the new calibration, as the
        // project does.
        if (!m_files.RewriteDaqFiles(&progress)) {
            error = m_files.GetErrors().empty() ? std::string() : m_files.GetErrors().front().text;
            return false;
        }
        return true;
    }
    int GetChangedCount() const override { return m_files.GetChangedList().GetSize(); }
    std::string GetRecalcFailures() const override { return m_recalcFailures; }
    void Undo() override { m_files.RestoreDaqFiles(); }

private:
    CDAQCalculator m_files;
    CDAQCalculator m_recalc;
    std::string m_recalcFailures;
};

} // namespace

void InstallMeasuredDataServices()
{
    CDaqProject::SetRecalculatorFactory([](CDaqProject& project) -> std::unique_ptr<IDAQRecalculator> {
        return std::make_unique<CRecalculator>(project);
    });
    // The database check's mapping: the database's common names, read from PLOVA, against the
    // model's subsystems.
    CDlgDaqDbCheck::SetMappingEditor(
        [](QWidget* parent, CDaqProject& project, const std::string& database, std::vector<int32_t>& mapping) {
            const CTALVOProject* container = project.GetOwner();
            const CZuSubsystemTable* model = container ? container->GetModelSubsystemTable() : nullptr;
            if (!model)
                return false;
            std::vector<std::string> names;
            CStatusBarFallback boxes(nullptr);
            if (CPLOVAWrapper* plova = GetTALVOApp().RunPlovaDataChecker(database, &*boxes)) {
                try {
                    const int32_t count = plova->CommonNameCount();
                    for (int32_t i = 0; i < count; ++i)
                        names.push_back(plova->CommonName(i));
                } catch (const std::exception& e) {
                    // PLOVA failed or is no longer running: a part of its names is no list to map
                    // against, and the mapping stays as it was.
                    GetTALVOApp().ReleasePlovaDataChecker();
                    boxes->Error(Format("Failed to run PLOVA.\n%s", e.what()));
                    return false;
                }
                GetTALVOApp().ReleasePlovaDataChecker();
            }
            CDlgExpDatabaseMapping dialog(*model, std::move(names), mapping, parent);
            if (dialog.DoModal() != IDOK)
                return false;
            mapping = dialog.GetMapping();
            return true;
        });
    // The averaging of measured experiments asks for its RPM axis when the data disagree.
    CDaqProject::SetRpmOptionsEditor([](CRPMOptions& options) {
        CDlgDataViewRpmSetting dialog(&options, QApplication::activeWindow());
        return dialog.DoModal() == IDOK;
    });
    // The channel records of measured data live in the data sets (the project file) and in their
    // measurement files: every data set of the project has both brought in line with the sensor
    // catalogue, and those that changed are recalculated.
    CSensorDoc::SetMeasuredDataSaver([](CDaqProject& project) -> std::unique_ptr<CSensorDoc::IMeasuredDataUpdate> {
        return std::make_unique<CMeasuredDataUpdate>(project);
    });
}

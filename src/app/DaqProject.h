#pragma once
// The measured data of one measurement campaign: its acquisition configuration, the calculation
// options that turn time data into spectra, its own band set and, as children, the experiments.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "experiments/DAQConfig.h"
#include "app/BaseProject.h"
#include "app/StepMark.h"
#include "experiments/CalcOptions.h"
#include "experiments/DaqProjectAccess.h"
#include "platform/base/Feedback.h"

class CDAQExperiment;
struct MeasuredDataMade;
class CExpInfo;
class CExpProject;
class CMElementList;
class COctaveManagerEx;
class CRPMOptions;
class CTALVOExp;
class IDAQSystemDocument;
class CZuSubsystemTable;

// Recalculates the spectra of a list of data sets (the acquisition's DAQ calculator).
class IDAQRecalculator
{
public:
    virtual ~IDAQRecalculator() = default;
    // 0 when errors occurred. The progress and the warnings of the measurement files go to the
    // feedback.
    virtual int Calculate(CMElementList& list, CFeedback* feedback) = 0;
    // Writes the error list to path; nonzero when written.
    virtual int ReportErrors(const std::string& path) = 0;
    // Why the data sets of the last Calculate failed, a line each, for the user.
    virtual std::string DescribeErrors() const { return {}; }
};

class CDaqProject : public CBaseProject, public IDaqProjectAccess
{
    DECLARE_SERIAL(CDaqProject)

public:
    static constexpr uint8_t kVersion = 8;
    static constexpr uint8_t kOldestVersion = 5;

    CDaqProject();
    explicit CDaqProject(const std::string& name);
    ~CDaqProject() override;

    CDAQConfig* GetDAQConfig() override { return &m_daqConfig; }
    const CDAQConfig* GetDAQConfig() const { return &m_daqConfig; }
    CCalcOptions* GetCalcOptions() override { return &m_calcOptions; }
    const CCalcOptions* GetCalcOptions() const { return &m_calcOptions; }
    int GetMaxChannel() const { return m_maxChannel; }
    void SetMaxChannel(int n) { m_maxChannel = n; }
    // The model's band set through the owner; null without one.
    COctaveManagerEx* GetModelOctaveManager() const;
    // The project's own band set, made on first use from the model's band kind, from the model's
    // first band up to the acquisition's frequency limit.
    COctaveManagerEx* GetOctaveManager() override;
    void SetOctaveManager(std::unique_ptr<COctaveManagerEx> bands);
    // The owner's target subsystem; empty without an owner.
    std::string GetTargetSubsystemName() const override;
    CSensorProject* GetSensorProject() const override { return CBaseProject::GetSensorProject(); }
    int IsStructure(const std::string& name) const override { return CBaseProject::IsStructure(name); }

    // ---- experiments ----
    // The element type of an experiment by its subsystems' kinds (structure-structure,
    // structure-acoustic, acoustic-structure, acoustic-acoustic for name0, name1); -1 when a name
    // is empty.
    int ExpTypeCode(const std::string& name0, const std::string& name1) const;
    // The experiment whose second subsystem is name0 and first subsystem name1; null when either is
    // empty or none matches.
    CTALVOExp* FindExp(const std::string& name0, const std::string& name1) const;
    // A new experiment of two model subsystems (not yet added); null when the model lacks one.
    std::unique_ptr<CTALVOExp> CreateExp(const std::string& name0, const std::string& name1) const;
    // Files each described measurement as a new data set (time-stamped now); the new data sets are
    // appended to out. 1 when every one was filed.
    int AddMeasuredData(const std::vector<CExpInfo*>& list, std::vector<CDAQExperiment*>& out);
    // Files one measurement into its experiment (made when missing); null when the model lacks a
    // subsystem.
    CDAQExperiment* AddDataSet(const CExpInfo& info);
    int GetUsedDAQExperiments(CMElementList& list) const;
    int GetUsedDAQExperimentsOf(const std::string& name, CMElementList& list) const override;
    int FindDAQExperimentsBySubsystem(const std::string& name, CMElementList& list) override;
    int CollectResponseSubsystems(CZuSubsystemTable& table) const;
    int CollectExcitationSubsystems(CZuSubsystemTable& table) const;
    // Brings the used data sets' options in line with the project's (newOptions first replaces
    // them; a data set whose options change tells so) and lists the data sets that need
    // recalculating: those whose options were copied, those whose maps were made with other options
    // than they hold (CDAQExperiment::MapsMadeWithOtherOptions), those whose maps were not made
    // from the runs their measurement file holds (CDAQExperiment::MapsNotMadeHere) and those
    // without their maps; every one with force. Returns the count.
    int CollectForRecalc(CMElementList& out, const CCalcOptions* newOptions, int force);
    // Every data set whose measurement file was written after saved, the time the project file was
    // last written, takes the maps that file holds (CDAQExperiment::TakeMapsOfItsFile). Returns how
    // many took other maps.
    int TakeMapsOfNewerFiles(std::filesystem::file_time_type saved);
    // Gives every used data set these target local points (the second entry of its options'
    // local-point list, made when missing); the data sets whose target changed are appended to
    // changed (when given). Returns their count. An unnamed entry without points (no data set
    // was there to take it from) changes nothing.
    int SetTargetLocalPoints(const CSubsystemLPInfo& target, CMElementList* changed = nullptr);
    // Runs the recalculation with its progress on the feedback: success reports the information
    // 6170; failure writes the error report into the work folder and reports the warning 7091 with
    // its path instead. 1 on success. An empty list reports the information 7493 (nothing was
    // recalculated).
    int Recalculate(CMElementList& list, CFeedback* feedback = SilentFeedback());
    // The recalculator the acquisition layer provides.
    static void SetRecalculatorFactory(std::function<std::unique_ptr<IDAQRecalculator>(CDaqProject&)> factory);
    static bool HasRecalculatorFactory();

    // Averaged maps over the project's experiments; each replaces the previous averaged data. With
    // message set, a subsystem without experiments is reported to the feedback.
    CMElement* AverageRpmFuncs(const std::string& name, int message, const CRPMOptions* options,
                               CFeedback* feedback = SilentFeedback());
    CMElement* AverageRpmVecFuncs(const std::string& name, int flag);
    CMElement* GetAveragedData() const { return m_averagedData.get(); }

    // The tree's notices, heard here as well: an averaged map outlives no change of what it was
    // averaged from. A data set added or leaving, or a function of one (its measured-data tree
    // aside) added or leaving, takes the averaged maps of its experiment and of the project with
    // it, and so a window or a bus client showing one lets it go.
    void OnElementAdded(CMElement* element) override;
    void OnElementRemoving(CMElement* element) override;
    // Every averaged map goes, the experiments' and the project's: which data sets are averaged
    // changed (a use flag), so none of them holds what its runs now give.
    void DropAveragedMaps();

    // ---- the measurement window ----
    // Changes made to the project as one step of its document that may be taken back (the
    // document's BeginStep, OwnChange and TakeBackStep); outside a document they are made and
    // undone alone.
    StepMark BeginStep() const;
    void OwnChange(StepMark& step, const std::function<void()>& change);
    void TakeBackStep(const StepMark& step, const std::function<void()>& undo);
    // Files the described measurements as new data sets for a window to measure into (appended to
    // dataSets), and says what was made, for TakeBackMeasuredData.
    MeasuredDataMade MakeMeasuredData(const std::vector<CExpInfo*>& list, CMElementList& dataSets);
    // Files the described measurements as new data sets and hands them to the document, titled
    // "DAQ System", whose views then show them, with what was made for it (MeasuredDataMade); 0
    // without a document or without descriptions.
    int OpenDAQSystemDoc(IDAQSystemDocument* doc, const std::vector<CExpInfo*>& list);
    // Takes back what OpenDAQSystemDoc made for a window, except the data sets kept (those a run
    // was stored into): the others leave the project, and so does an experiment made for them
    // that holds no data set any more. Only what is still in the project is touched. When the
    // project document was unmodified before and nothing changed it since they came, it is
    // unmodified again. Returns how many data sets left.
    int TakeBackMeasuredData(const MeasuredDataMade& made, const std::function<bool(const CMElement*)>& kept);
    // Opens a measurement window over the measurement file at path. The file of one data set of
    // this project opens over that data set, taken as it is, so that what the window edits and
    // stores is the data set's; any other file is read on its own. A file that cannot be read is
    // reported to the feedback, error by error as warnings, and the window closed again (0).
    // opened (when given) takes the window's experiment project, which lives as long as the window.
    // Without a window to open (a program that serves automation clients alone), a caller that
    // asks for it gets the file read on its own, which the project keeps until the next such read.
    int OpenRawData(const std::string& path, CFeedback* feedback = SilentFeedback(), CExpProject** opened = nullptr);
    // A measurement window over the stored data of these data sets (read from their measurement
    // files and merged), titled title; 0 after the reader's warnings (to the feedback) when they
    // cannot be read.
    int OpenStoredData(const CMElementList& dataSets, const std::string& title, CFeedback* feedback = SilentFeedback());

    // ---- what the measured data ask of the project ----
    int GetAveragingMode() const override;
    double GetSubsystemEnergyFactor(const std::string& name) const override;
    bool EditRpmOptions(CRPMOptions& options) override;
    // Tells the owner's document that the project changed.
    void SetModified() override;
    // The RPM setting dialog, provided by the user interface.
    static void SetRpmOptionsEditor(std::function<bool(CRPMOptions&)> editor);
    static bool HasRpmOptionsEditor();

    // Data imported from universal files rather than measured.
    int IsUFData() const { return m_ufData; }

    // Values kept from version 8 on; their meaning lies with those who set them.
    const std::string& GetExtraText() const { return m_extraText; }
    void SetExtraText(const std::string& s) { m_extraText = s; }
    double GetExtraValue(int i) const { return i == 0 ? m_extraValue1 : m_extraValue2; }
    void SetExtraValue(int i, double v) { (i == 0 ? m_extraValue1 : m_extraValue2) = v; }
    std::vector<int32_t>& GetExtraList() { return m_extraList; }

    void Serialize(CArchive& ar) override;

protected:
    int32_t m_ufData = 0;

private:
    // A measurement window over these data sets' files; the reader's mode says whether the data
    // sets take the descriptions the files hold (1) or stay as they are (0).
    // opened (when given) takes the window's tree; doc: the window to read into (null: a new one).
    int OpenDataSets(const CMElementList& dataSets, const std::string& title, int mode, CFeedback* feedback,
                     CExpProject** opened = nullptr, IDAQSystemDocument* doc = nullptr);
    int KeepRawData(const std::string& path, CFeedback* feedback, CExpProject** opened);
    void DropAveragesOver(CMElement* element);

    std::unique_ptr<CObject> m_auxiliary;
    CDAQConfig m_daqConfig;
    int32_t m_maxChannel = 16;
    CCalcOptions m_calcOptions;
    std::unique_ptr<CMElement> m_averagedData;
    // The measurement file last read without a window (KeepRawData), and the data set it lists.
    std::vector<std::unique_ptr<CObject>> m_keptRawRead;
    std::unique_ptr<CExpProject> m_keptRawData;
    std::unique_ptr<COctaveManagerEx> m_bands;
    std::string m_extraText;
    std::vector<int32_t> m_extraList;
    double m_extraValue1 = 0.0;
    double m_extraValue2 = 0.0;
};

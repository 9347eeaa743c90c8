#pragma once
// One measured data set of an experiment: serial number, the DAQ project it was measured in, its
// description (subsystem names 0 and 1, sensor groups, hardware) and the calculation options, and
// as children the spectral functions computed from it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "acquisition/DAQDataSet.h"
#include "experiments/CalcOptions.h"
#include "experiments/DaqProjectAccess.h"
#include "experiments/ExpInfo.h"
#include "platform/elements/MElement.h"

class CDaqProject;
class CMElementList;
class CMultiVectorFunction;
class CZuRpmFunc;

class CDAQExperiment : public CMElement, public IDaqExperimentData, public IDAQDataSet
{
    DECLARE_SERIAL(CDAQExperiment)

public:
    // Schema 6 is the layout every data set is written in. Only an archive that holds a data set
    // whose maps were made with other options than it holds writes schema 7, which notes for each
    // data set whether and with which options (one class record serves all data sets of an archive).
    static constexpr uint32_t kSchema = 6;
    static constexpr uint32_t kNoteSchema = 7;
    static constexpr uint32_t kOldestSchema = 5;

    CDAQExperiment(); // the class factory
    CDAQExperiment(const std::string& name, CMElement* parent, int type);
    ~CDAQExperiment() override;

    CExpInfo* GetExpInfo() override { return m_info.get(); }
    const CExpInfo* GetExpInfo() const { return m_info.get(); }
    CCalcOptions* GetCalcOptions() override { return &m_calcOptions; }
    const CCalcOptions* GetCalcOptions() const { return &m_calcOptions; }
    int GetDaqProjectID() const override { return m_daqProjectID; }
    void SetDaqProjectID(int id) { m_daqProjectID = id; }
    const std::string& GetDescription() const override { return m_description; }
    void SetDescription(const std::string& s) { m_description = s; }
    int GetUseFlag() const override { return m_use; }
    void SetUseFlag(int use) override { m_use = use; }
    int GetSerial() const override { return m_serial; }
    void SetSerial(int serial) { m_serial = serial; }
    // Names the data set with its serial number ("%02d").
    void UpdateName();
    // A copy of info of its own class (a derived description keeps what it adds).
    void SetExpInfo(const CExpInfo& info);

    // 0 or 1 when name is name 0 or name 1 of the description, else -1.
    int GetInfoNameIndex(const std::string& name) const;
    std::string GetFirstInfoName() const { return m_info->GetName(0); }
    std::string GetSecondInfoName() const { return m_info->GetName(1); }

    // Copies options (when given), then sets the local-point list to the two subsystems, enabled.
    void SetCalcOptions(const CCalcOptions* options);
    // Files copies of the fitting functions of the list into the data set (see the source).
    void AddFuncs(const CMElementList& list) override;

    // What the maps were made with: noted by the data set whenever its maps are made (AddFuncs,
    // MapsMadeFromOptions), read or given back (MapsRestored). While the options it holds differ
    // from those, whichever road changed them, the maps are out of date and the next recalculation
    // makes them again. It is stored (schema 7) while it lasts, so that a recalculation after
    // reopening still makes the maps anew.
    bool MapsMadeWithOtherOptions() const;
    void MapsMadeFromOptions() override
    {
        m_mapsOptions = m_calcOptions;
        m_mapsNotMadeHere = false;
    }
    std::optional<CCalcOptions> OptionsOfMaps() const override { return m_mapsOptions; }
    void MapsRestored(const std::optional<CCalcOptions>& madeWith) override { m_mapsOptions = madeWith; }

    // A data set's maps are those of the runs its measurement file holds. A file written after the
    // project file last saved the data set (a run stored, then the project closed without saving)
    // holds other maps than the project file gave it: the data set takes the maps of stored, the
    // record read from that file, where they differ from its own and the record otherwise agrees
    // with the data set (options, those of the maps, description, information and the samples it
    // may carry): the file was written by its own runs. Where the maps differ, either way, they
    // count as not made here until they are made again: the next recalculation makes them from the
    // runs the file holds. True when maps were taken.
    bool TakeMapsOfItsFile(CDAQExperiment& stored);
    bool MapsNotMadeHere() const { return m_mapsNotMadeHere; }

    CZuRpmFunc* FindRpmFuncByName(const std::string& name) const override;
    CZuRpmFunc* FindRpmFuncOfFirstName() const { return FindRpmFuncByName(GetFirstInfoName()); }
    CZuRpmFunc* FindRpmFuncOfSecondName() const { return FindRpmFuncByName(GetSecondInfoName()); }
    CMElement* FindFuncByNameAndType(const std::string& name, int code) const override;
    CMElement* FindFuncOfFirstNameByType(int code) const { return FindFuncByNameAndType(GetFirstInfoName(), code); }
    CMElement* FindFuncOfSecondNameByType(int code) const { return FindFuncByNameAndType(GetSecondInfoName(), code); }
    CMultiVectorFunction* FindMultiVecFuncByName(const std::string& name) const override;
    CMultiVectorFunction* FindMultiVecFuncOfFirstName() const { return FindMultiVecFuncByName(GetFirstInfoName()); }
    CMultiVectorFunction* FindMultiVecFuncOfSecondName() const { return FindMultiVecFuncByName(GetSecondInfoName()); }
    CMultiVectorFunction* FindOrderLevelsOf(const std::string& subsystem) const override;

    // The DAQ project above the data set; null when it hangs elsewhere.
    CDaqProject* GetDaqProject() const;

    void PrepareStore(CArchive& ar) const override;
    void Serialize(CArchive& ar) override;

private:
    int32_t m_use = 0;
    int32_t m_serial = 0;
    int32_t m_daqProjectID = -1;
    std::string m_description;
    std::unique_ptr<CExpInfo> m_info;
    CCalcOptions m_calcOptions;
    std::optional<CCalcOptions> m_mapsOptions; // none while no maps were made (a new data set)
    bool m_mapsNotMadeHere = false;            // taken from its measurement file (TakeMapsOfItsFile)
};

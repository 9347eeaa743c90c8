/*
 * Wraps one CRunRig that owns the simulated units and their clocks, and forwards time changes,
 * signal queries and system loss to it. The static helpers write the profile settings that
 * describe one simulated system, then connect it through the program's shared CDAQ
 * multi-interface. The free functions fill a CTALVOProject with the sample model, acceleration
 * sensors and unit channel rows. AdvanceUs moves only the rig's sample time, while AdvanceClocksUs
 * also moves its millisecond timer.
 */
#include "SimUnits.h"

#include "../../acquisition/RunRig.h"
#include "acquisition/BlixChDB.h"
#include "acquisition/DAQ.h"
#include "app/TALVOProject.h"
#include "experiments/SensorInfo.h"
#include "experiments/SensorProject.h"
#include "platform/base/Format.h"
#include "platform/elements/ZuSubsystemTable.h"
#include "platform/win/ZuRegOptions.h"

#include <gtest/gtest.h>

CSimUnits::CSimUnits(int units) : m_rig(std::make_unique<CRunRig>(units, "", true)) {}

// Defaulted here, where CRunRig is a complete type: the header only forward-declares it, and
// std::unique_ptr needs the full type to delete it.
CSimUnits::~CSimUnits() = default;

CMultiQMXInterface* CSimUnits::Daq() const
{
    return m_rig->daq.get();
}

void CSimUnits::SetTimeUs(int64_t us)
{
    m_rig->simUs = us;
}

void CSimUnits::Settle()
{
    // Only the millisecond timer moves by 30001 ms; simUs, the units' sample time, stays where it
    // is.
    m_rig->ms.Advance(30001);
}

void CSimUnits::AdvanceUs(int64_t us)
{
    m_rig->simUs += us;
}

void CSimUnits::AdvanceClocksUs(int64_t us)
{
    m_rig->simUs += us;
    // Integer division truncates, so 1500 us moves the timer by 1 ms, and repeated 500 us steps
    // never move it at all.
    m_rig->ms.Advance(static_cast<uint32_t>(us / 1000));
}

std::vector<float> CSimUnits::Signal(int unit, int channel, int count, double rate) const
{
    return m_rig->Signal(unit, channel, count, rate);
}

void CSimUnits::LoseSystemAt(int unit, int sample)
{
    m_rig->LoseSystemAt(unit, sample);
}

void CSimUnits::PlaceProgramUnits()
{
    WriteProfileString(CQmxSimLayout::kSettingsSection, "10.0.0.1", "boards=4+4; serial=1; address=10.0.0.1");
    // Points the QMX IP at the same address as the section entry above, so the interface is
    // directed to that entry.
    WriteProfileString("QMX", "IP", "10.0.0.1");
}

bool CSimUnits::ConnectProgramUnit()
{
    PlaceProgramUnits();
    CMultiQMXInterface* units = CDAQ::GetMultiInterface();
    // Short-circuits: a null interface, or AddUnit not returning 1, gives false without calling
    // MergeUnitInfo.
    return units && units->AddUnit() == 1 && units->MergeUnitInfo();
}

void CSimUnits::DisconnectProgramUnits()
{
    CDAQ::Destroy();
}

std::vector<std::string> LoadSampleModelStructures(CTALVOProject& container)
{
    EXPECT_NE(container.CreateModelProjectFromFile(0, ORVEX_SOURCE_DIR "/samples/sample-model.dmd"), nullptr);
    std::vector<std::string> structures;
    const CZuSubsystemTable* table = container.GetModelSubsystemTable();
    // A null table skips the loop, so the result is empty; a failed load only records a test
    // failure and does not stop here.
    for (int i = 0; table && i < table->GetCount(); ++i)
        if (container.IsStructure((*table)[i]))
            structures.push_back((*table)[i]);
    return structures;
}

void AddSimSensors(CTALVOProject& container, int count)
{
    CSensorProject* sensors = container.GetSensorProject();
    // IDs run from S1 to S<count>; a count of 0 or less adds no sensors.
    for (int i = 1; i <= count; ++i) {
        tagSENSORINFO info;
        info.ID = Format("S%d", i);
        info.ChannelInfo.DataType = SENSOR_DATATYPE_ACCELERATION;
        info.ChannelInfo.Sensitivity = 10.0f;
        EXPECT_NE(sensors->AddSensor(info), nullptr);
    }
}

void AssignUnitChannel(CTALVOProject& container, const std::string& subsystem, const char* unit, int channel,
                       const char* sensor)
{
    auto item = std::make_unique<CBlixChDB::CItem>();
    item->SetSubsystem(subsystem);
    item->SetBlixSN(unit);
    // The cast keeps the low byte, so channel 300 would be stored as 44.
    item->SetBlixCh(static_cast<uint8_t>(channel));
    item->SetSensor(sensor);
    // The item's ownership passes to the channel database's list.
    container.GetBlixChDB()->GetItemList()->Add(std::move(item));
}

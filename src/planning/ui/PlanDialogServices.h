#pragma once
// What the planning windows share: the project's size in slots, the texts of unit groups, marking
// the project changed, and the hardware inventory of the connected units.
#include <memory>
#include <string>

#include "platform/elements/StoredState.h"

class CMSFlexGrid;
class CObject;
class CQmxBlixChMgr;
class CTALVOProject;
class QWidget;

// Slots of four two-channel units that the project's channels fill (channel count / 8, rounded up).
int GetBlixUnitCount(const CTALVOProject& project);
// Bands of 32 channels (four slots) that a grid of the channel count shows.
int GetPlanBandCount(int channels);
// "Unit group %d" of the language table.
std::string UnitGroupText(int number);
// "Slot %d" of the language table: the heading of a slot, counted from 1.
std::string SlotText(int slot);
// Heads the rows after the first of the grid's fixed column with their slots (row 1 is slot 1).
void LabelSlotRows(CMSFlexGrid& grid);
// The number of a registered unit name: the text read as an integer, after the prefix of the
// registered form ("B12" and "12" give 12, "12.5" 12); 0 when there is none.
int UnitNumberOf(const std::string& name);
// What the planning data of the project store, kept before a planning window commits what the
// user did (an OK, an Apply, a paste, a delete, a file read): Mark then tells the project's
// document that the project changed only when they now store other bytes, so an OK that changes
// nothing marks nothing. The planning data are what any planning window can change: the system's
// channel count and that of each DAQ project, the unit groups, the plans, the sensor assignment,
// the channel database with the sensors it bundles by unit, and of each DAQ project made from
// universal files its channel plans with their table's layout, its plan channel count,
// reversed-sensor mode and node map. The measured data, models and analyses are no part of them,
// so a commit costs the same on a project of a hundred analyses as on one. A window without a
// project (null) has nothing to mark.
class CPlanChange
{
public:
    explicit CPlanChange(CTALVOProject* project);
    ~CPlanChange();
    CPlanChange(const CPlanChange&) = delete;
    CPlanChange& operator=(const CPlanChange&) = delete;
    void Mark() const;

private:
    CTALVOProject* m_project;
    std::unique_ptr<CObject> m_planning;
    std::unique_ptr<CStoredState> m_before;
};
// Copies the merged inventory of the connected units, connecting first when none is (the
// connection dialog). False when no inventory can be had.
bool GetQMXChannelInventory(CTALVOProject* project, CQmxBlixChMgr& inventory, QWidget* parent = nullptr);

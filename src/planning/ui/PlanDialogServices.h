#pragma once
// What the planning windows share: the project's size in slots, the texts of unit groups, marking
// the project changed, and the hardware inventory of the connected units.
#include <memory>
#include <string>

#include "platform/elements/StoredState.h"

class CMSFlexGrid;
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
// What the project stores, kept before a planning window commits what the user did (an OK, an
// Apply, a paste, a delete, a file read): Mark then tells the project's document that the project
// changed only when it now stores other bytes, so an OK that changes nothing marks nothing. A
// window without a project (null) has nothing to mark.
class CPlanChange
{
public:
    explicit CPlanChange(CTALVOProject* project);
    void Mark() const;

private:
    CTALVOProject* m_project;
    std::unique_ptr<CStoredState> m_before;
};
// Copies the merged inventory of the connected units, connecting first when none is (the
// connection dialog). False when no inventory can be had.
bool GetQMXChannelInventory(CTALVOProject* project, CQmxBlixChMgr& inventory, QWidget* parent = nullptr);

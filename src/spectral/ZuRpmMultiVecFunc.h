#pragma once
// Several subsystems' spectra over engine speed: for each RPM one vector function (one spectrum per
// subsystem). The table shows one chosen index with one column per subsystem; the axis flag
// chooses whether the rows are RPMs (index a frequency) or frequencies (index an RPM). It is the
// result of the SPL calculation by RPM.
//
// In the result set of an analysis by order (a comparison by order) the entries are engine orders
// and their points RPMs: the tables name them so, and a level shown A-weighted is weighted at its
// order's frequency at that RPM (rpm x order x factor / 60 Hz, the factor of the analysis project
// above), not at its point read as a frequency. Ranges of bands mean nothing there.
//
// Frequencies and subsystems are those of the first entry; every entry has the same ones.
#include <cstdint>
#include <string>

#include "platform/elements/DataWriter.h"
#include "platform/elements/ZuRpmSelFunc.h"
#include "spectral/MapWindows.h"

class CZuVecFunc;
class IMessageTarget;

class CZuRpmMultiVecFunc : public CZuRpmSelFunc, public IDataWriter
{
    DECLARE_SERIAL(CZuRpmMultiVecFunc)
public:
    CZuRpmMultiVecFunc(); // the class factory
    CZuRpmMultiVecFunc(const std::string& name, CMElement* parent, int kind);
    ~CZuRpmMultiVecFunc() override;

    void SetLabel(const std::string& label) { m_label = label; }
    std::string GetLabel() const { return m_label; }
    // Whether the entries are engine orders, each over RPM (see above).
    bool KeyedByOrder() const;
    // 1 when the table shows its levels A-weighted: the owner's choice, by order only where the
    // order frequencies are known (a positive factor).
    int ShownAWeighting() const;
    // The quantity its levels are of: SPL or vibration level for a comparison, else its own kind.
    int GetLevelKind() const;

    // View state: non-zero axis flag means RPM rows, everywhere (rows, labels and counts).
    void SetAxisFlag(int flag) { m_axisFlag = flag; }
    int GetAxisFlag() const { return m_axisFlag; }
    void SetSmoothingWidth(int width) { m_smoothingWidth = width; }
    int GetSmoothingWidth() const { return m_smoothingWidth; }
    void SetOverallBandRange(int first, int last)
    {
        m_overallFirst = first;
        m_overallLast = last;
    }
    void SetSelectedCell(int first, int last) { SetOverallBandRange(first, last); }
    void SetWindow(int slot, IMessageTarget* window);
    IMessageTarget* GetWindow(int slot) const;

    // The vector function of entry i; null outside or when the entry is not one.
    CZuVecFunc* GetVecFunc(int i) const;
    double GetAxisValue(int i) const;
    double GetFreq(int i) const;
    int GetFreqCount() const;
    int GetSubsystemCount() const;
    std::string GetSubsystemName(int k) const;
    // The value of subsystem k at table cell (index, row); 0.0 outside the entries.
    double DataValue(int index, int row, int subsystem) const;
    double GetSmoothedValue(int index, int row, int subsystem) const;
    double GetOverallLevel(int index, int row, int subsystem, int structure, int aWeighting) const;

    COLORREF GetTableCellColor(int row, int col, int index) override;
    void GetSelection(int row, int col, int index, CZuSubsystemTable* table) override;
    void ChangeDataValue(int row, int col, int index, double value, int flag) override;
    void CopyToClipboard(CArchive& ar, int withLabels, int index, const CZuCellRect* selection) override;
    void PasteFromClipboard(CArchive& ar, int index, const CZuCellPoint* point) override;
    std::string GetFreqIndicator(int index) override;
    std::string GetTableCellData(int row, int col, int index, int numberFormat) override;
    // The columns are named by the local points: data, shown as they are.
    std::string GetShownTableCell(int row, int col, int index, int numberFormat) override;
    bool GetTableCellValue(int row, int col, int index, double& value) override;
    void GetTableColumnValues(int col, int index, std::vector<double>& values) override;
    int GetTableRowCount(int index) override;
    int GetTableColCount(int index) override;
    int GetTableFreqCount() override;

    int WriteDump(CStdioFile& file, const std::string& param) override;

    // The RPM-selection part, then the label.
    void Serialize(CArchive& ar) override;

private:
    bool RowsAreRpms() const { return m_axisFlag != 0; }
    void TableToEntry(int index, int row, int& entry, int& point) const;
    bool ValueAt(int entry, int point, int subsystem, double& value) const;
    double SmoothedAt(int entry, int point, int subsystem) const;
    // The frequency the level of a point of an entry is A-weighted at: the point's band by RPM, the
    // order's frequency at the point's RPM by order.
    double WeightingFreq(int entry, int point) const;
    // The same for a row of a table as shown (index the table, row from 0).
    double WeightingFreqAt(int index, int row) const;
    double OrderFactor() const;
    bool ShowsOverallLevel() const;

    int32_t m_axisFlag = -1;
    int32_t m_smoothingWidth = 0;
    std::string m_label;
    CMapWindows m_windows;
    int32_t m_overallFirst = -1;
    int32_t m_overallLast = -1;
};

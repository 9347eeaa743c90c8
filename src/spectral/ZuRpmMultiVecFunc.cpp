/*
 * Holds several subsystems' spectra over RPM, with one vector function per entry, and shows them
 * as tables of one chosen index with one column per subsystem. Every table access first maps the
 * cell's (index, row) to an (entry, point) pair through TableToEntry, which follows the axis flag.
 * The value is then read through ValueAt, optionally smoothed across entries by SmoothedAt or
 * summed over a band range by GetOverallLevel. It is then converted to its display form using the
 * owner's dB, structure and A-weighting options; PasteFromClipboard runs the same path in reverse.
 * Frequencies, subsystem count and names come from entry 0 alone.
 */
#include "spectral/ZuRpmMultiVecFunc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/Quantity.h"
#include "platform/archive/Archive.h"
#include "platform/base/Format.h"
#include "platform/elements/StdioFile.h"
#include "platform/elements/ZuVecFunc.h"
#include "platform/gfx/GfxUtil.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "spectral/BandSetOwner.h"
#include "spectral/ClipboardText.h"
#include "spectral/OrderBand.h"
#include "spectral/SpectrumDisplayOptions.h"
#include "spectral/ZuOTResultData.h"
#include "spectral/ZuRpmFunc.h"

IMPLEMENT_SERIAL(CZuRpmMultiVecFunc, CZuRpmSelFunc, 0 | VERSIONABLE_SCHEMA)

namespace {
// Falls back to a fixed English text when the string table yields empty text for the order name.
std::string OrderText(double order)
{
    const std::string text = FormatString(IDS_ORDER_NAME, order);
    return text.empty() ? Format("Order %g", order) : text;
}
} // namespace

// Comparisons report the kind of level they compare, so the clipboard header can name a quantity.
// For example, SplResultComparison gives Spl and VibrationComparison gives VibrationLevel; any
// other type returns itself.
int CZuRpmMultiVecFunc::GetLevelKind() const
{
    switch (GetType()) {
    case ElementType::SplComparison:
    case ElementType::SplResultComparison:
        return ElementType::Spl;
    case ElementType::VibrationComparison:
    case ElementType::VibrationResultComparison:
        return ElementType::VibrationLevel;
    default:
        return GetType();
    }
}

// The factory constructor has an empty name, no parent and kind -1.
CZuRpmMultiVecFunc::CZuRpmMultiVecFunc() : CZuRpmMultiVecFunc(std::string(), nullptr, -1) {}

CZuRpmMultiVecFunc::CZuRpmMultiVecFunc(const std::string& name, CMElement* parent, int kind)
    : CZuRpmSelFunc(name, parent, kind)
{}

// Closes every window registered through SetWindow.
CZuRpmMultiVecFunc::~CZuRpmMultiVecFunc()
{
    m_windows.CloseAll();
}

void CZuRpmMultiVecFunc::SetWindow(int slot, IMessageTarget* window)
{
    m_windows.Set(slot, window);
}

IMessageTarget* CZuRpmMultiVecFunc::GetWindow(int slot) const
{
    return m_windows.Get(slot);
}

// The dynamic_cast yields null for an entry that is not a vector function, and every caller here
// checks for that.
CZuVecFunc* CZuRpmMultiVecFunc::GetVecFunc(int i) const
{
    return dynamic_cast<CZuVecFunc*>(GetRpmData(i));
}

// Reads the point axis of entry 0, so an index outside it, or a missing first entry, shows as 0.0.
double CZuRpmMultiVecFunc::GetFreq(int i) const
{
    const CZuVecFunc* v = GetVecFunc(0);
    return v && i >= 0 && i < v->GetDataCount() ? v->DataIndex(i) : 0.0;
}

int CZuRpmMultiVecFunc::GetFreqCount() const
{
    const CZuVecFunc* v = GetVecFunc(0);
    return v ? v->GetDataCount() : 0;
}

int CZuRpmMultiVecFunc::GetSubsystemCount() const
{
    const CZuVecFunc* v = GetVecFunc(0);
    return v ? v->GetSubsystemCount() : 0;
}

std::string CZuRpmMultiVecFunc::GetSubsystemName(int k) const
{
    const CZuVecFunc* v = GetVecFunc(0);
    return v && k >= 0 && k < v->GetSubsystemCount() ? v->GetSubsystem(k) : std::string();
}

bool CZuRpmMultiVecFunc::KeyedByOrder() const
{
    // Only a result set over order holds such tables.
    return DynamicDowncast<CZuOTResultData>(GetParent()) != nullptr;
}

// The factor is the DAQ configuration value of the band-set owner found from this element. It is
// 0.0 without one, which ShownAWeighting treats as no factor.
double CZuRpmMultiVecFunc::OrderFactor() const
{
    const IBandSetOwner* owner = IBandSetOwner::FindOwner(this);
    return owner ? owner->GetDaqConfigValue() : 0.0;
}

int CZuRpmMultiVecFunc::ShownAWeighting() const
{
    const int weighting = SpectrumAWeighting(this);
    // Without a factor no order has a frequency to be weighted at: the levels show flat, and say so.
    return weighting && KeyedByOrder() && !(OrderFactor() > 0.0) ? 0 : weighting;
}

// By order, the point's axis value and the entry's value are passed with the project factor to
// GetOrderFrequency; by RPM the point's own frequency is used.
double CZuRpmMultiVecFunc::WeightingFreq(int entry, int point) const
{
    if (KeyedByOrder())
        return GetOrderFrequency(GetFreq(point), GetRpm(entry), OrderFactor());
    return GetFreq(point);
}

double CZuRpmMultiVecFunc::WeightingFreqAt(int index, int row) const
{
    int entry = 0, point = 0;
    TableToEntry(index, row, entry, point);
    return WeightingFreq(entry, point);
}

bool CZuRpmMultiVecFunc::ShowsOverallLevel() const
{
    // Only a real range shows an overall level; a reversed one shows the value as any cell. Over
    // orders the points are RPMs, which no band range sums.
    return m_overallFirst >= 0 && m_overallLast >= m_overallFirst && !KeyedByOrder();
}

// Returns the RPM of entry i when rows are RPMs, else frequency point i.
double CZuRpmMultiVecFunc::GetAxisValue(int i) const
{
    return RowsAreRpms() ? GetRpm(i) : GetFreq(i);
}

// Row is a data row counted from 0. For example, with RPM rows, table index 3 and row 5 give entry
// 5 and point 3; with frequency rows the same cell gives entry 3 and point 5.
void CZuRpmMultiVecFunc::TableToEntry(int index, int row, int& entry, int& point) const
{
    if (RowsAreRpms()) {
        entry = row;
        point = index;
    } else {
        entry = index;
        point = row;
    }
}

// All three indices are checked against this entry's own vector. On false, value is left
// untouched.
bool CZuRpmMultiVecFunc::ValueAt(int entry, int point, int subsystem, double& value) const
{
    const CZuVecFunc* v = GetVecFunc(entry);
    if (!v || point < 0 || point >= v->GetDataCount() || subsystem < 0 || subsystem >= v->GetSubsystemCount())
        return false;
    value = v->DataValue(point, subsystem);
    return true;
}

// A cell outside the entries and a stored zero both return 0.0.
double CZuRpmMultiVecFunc::DataValue(int index, int row, int subsystem) const
{
    int entry = 0, point = 0;
    TableToEntry(index, row, entry, point);
    double value = 0.0;
    return ValueAt(entry, point, subsystem, value) ? value : 0.0;
}

// Smoothing averages the 2n+1 entries centred on this one at the same point, across entries
// whatever the table orientation. Entries too near either end return 0.0 rather than a narrower
// window: with n = 2 and 10 RPMs, only entries 2 to 7 are smoothed. Entries that fail ValueAt are
// dropped before the mean.
double CZuRpmMultiVecFunc::SmoothedAt(int entry, int point, int subsystem) const
{
    double value = 0.0;
    const int n = m_smoothingWidth;
    if (n <= 0)
        return ValueAt(entry, point, subsystem, value) ? value : 0.0;
    if (entry - n < 0 || entry + n > GetRpmCount() - 1)
        return 0.0;
    std::vector<double> window;
    for (int e = entry - n; e <= entry + n; ++e)
        if (ValueAt(e, point, subsystem, value))
            window.push_back(value);
    return MeanOfPositive(window.data(), static_cast<int>(window.size()), GetType());
}

double CZuRpmMultiVecFunc::GetSmoothedValue(int index, int row, int subsystem) const
{
    int entry = 0, point = 0;
    TableToEntry(index, row, entry, point);
    return SmoothedAt(entry, point, subsystem);
}

double CZuRpmMultiVecFunc::GetOverallLevel(int index, int row, int subsystem, int structure, int aWeighting) const
{
    const int first = m_overallFirst, last = m_overallLast;
    if (!ShowsOverallLevel())
        return GetSmoothedValue(index, row, subsystem);
    int entry = 0, point = 0;
    TableToEntry(index, row, entry, point);
    return OverallBandLevel(
        this, first, last, GetFreqCount(), structure, aWeighting,
        [&](int k) { return SmoothedAt(entry, k, subsystem); }, [&](int k) { return GetFreq(k); });
}

// Cells carry no colour or selection here and cannot be edited one by one; values are changed only
// through PasteFromClipboard.
COLORREF CZuRpmMultiVecFunc::GetTableCellColor(int, int, int)
{
    return 0;
}

void CZuRpmMultiVecFunc::GetSelection(int, int, int, CZuSubsystemTable*) {}

void CZuRpmMultiVecFunc::ChangeDataValue(int, int, int, double, int) {}

void CZuRpmMultiVecFunc::PasteFromClipboard(CArchive& ar, int index, const CZuCellPoint* point)
{
    // One table at a time: the index shown, from the paste point on (each at least (1, 1)).
    if (!CanChangeValues() || index < 0 || index >= GetTableFreqCount())
        return;
    std::string line;
    bool labelled = false;
    // The first data line may carry a row label in front, which the labelled flag reports. That
    // flag decides below whether field 0 is skipped.
    if (!CClipboardText::ReadFirstDataLine(ar, line, labelled))
        return;
    if (!CClipboardText::SkipColumnHeaderLine(ar, line, labelled, GetTableCellData(0, 0, index, 0)))
        return;
    const int structure = SpectrumIsStructure(this, m_label);
    const int inDb = SpectrumShowInDB(this);
    const int aWeighting = ShownAWeighting();
    const int rows = GetTableRowCount(index);
    const int cols = GetTableColCount(index);
    // Row 0 and column 0 are header cells, so a paste point is clamped to at least the first data
    // cell; a null point starts there.
    int row = point ? std::max(point->y, 1) : 1;
    const int firstCol = point ? std::max(point->x, 1) : 1;
    // The line already holds the first data line, so the loop reads the next one only at its end.
    // Lines beyond the last table row are dropped.
    do {
        if (row >= rows)
            break;
        const std::vector<std::string> fields = CClipboardText::SplitFields(line);
        int col = firstCol;
        // Fields past the last column are ignored, and a pasted column maps to subsystem col - 1.
        for (size_t f = labelled ? 1 : 0; f < fields.size() && col < cols; ++f, ++col) {
            double v = 0.0;
            // A field that is no number leaves its cell as it is.
            if (!CClipboardText::ParseValue(fields[f], v))
                continue;
            int entry = 0, pt = 0;
            TableToEntry(index, row - 1, entry, pt);
            CZuVecFunc* vec = GetVecFunc(entry);
            const int subsystem = col - 1;
            if (!vec || pt < 0 || pt >= vec->GetDataCount() || subsystem >= vec->GetSubsystemCount())
                continue;
            // The old stored value is captured before the write, so the undo restores the quantity
            // value rather than the display text.
            const double old = vec->DataValue(pt, subsystem);
            // By entry, not by pointer: the entries may change before the undo.
            PushUndo(index, [this, entry, pt, subsystem, old] {
                CZuVecFunc* v = GetVecFunc(entry);
                if (v && pt < v->GetDataCount() && subsystem < v->GetSubsystemCount())
                    v->DataValue(pt, subsystem) = old;
            });
            // The pasted text is in display form (dB, structure, A-weighting). It is turned back
            // into the stored quantity at the weighting frequency of this entry and point, with
            // 0.0 when no weighting is shown.
            const double freq = aWeighting ? WeightingFreq(entry, pt) : 0.0;
            vec->DataValue(pt, subsystem) = DisplayToQuantityValue(this, v, inDb, structure, freq);
        }
        ++row;
    } while (ar.ReadLine(line));
}

// One header row is added to the entries (RPM rows) or to entry 0's points (frequency rows).
int CZuRpmMultiVecFunc::GetTableRowCount(int)
{
    return (RowsAreRpms() ? GetRpmCount() : GetFreqCount()) + 1;
}

int CZuRpmMultiVecFunc::GetTableColCount(int)
{
    return GetSubsystemCount() + 1;
}

// There is one table per value of the axis not shown in the rows.
int CZuRpmMultiVecFunc::GetTableFreqCount()
{
    return RowsAreRpms() ? GetFreqCount() : GetRpmCount();
}

// Empty text is returned for an index with no table.
std::string CZuRpmMultiVecFunc::GetFreqIndicator(int index)
{
    if (index < 0 || index >= GetTableFreqCount())
        return std::string();
    // The same label as the other orientation shows in its rows (a band by its nominal centre).
    if (RowsAreRpms())
        return KeyedByOrder() ? CGfxUtil::NumberText(GetFreq(index))
                              : CGfxUtil::GetManipulatedFrequencyString(GetFreq(index));
    return CGfxUtil::NumberText(GetRpm(index));
}

// The header row's subsystem names go out unchanged; all other cells are formatted by the base
// class.
std::string CZuRpmMultiVecFunc::GetShownTableCell(int row, int col, int index, int numberFormat)
{
    return row == 0 && col > 0 ? GetTableCellData(row, col, index, numberFormat)
                               : CZuTableData::GetShownTableCell(row, col, index, numberFormat);
}

// In the layout, (0,0) is the corner label, row 0 holds subsystem names, column 0 holds axis
// values and the rest hold levels. By order the entries are orders, so the orientation called RPM
// rows is labelled "Order".
std::string CZuRpmMultiVecFunc::GetTableCellData(int row, int col, int index, int numberFormat)
{
    if (row < 0 || col < 0 || row >= GetTableRowCount(index) || col >= GetTableColCount(index))
        return std::string();
    const bool byOrder = KeyedByOrder();
    if (row == 0 && col == 0) {
        if (byOrder)
            return RowsAreRpms() ? "Order" : "RPM";
        return RowsAreRpms() ? "RPM" : "Freq. [Hz]";
    }
    if (row == 0)
        return GetSubsystemName(col - 1);
    const int r = row - 1;
    if (col == 0) {
        if (RowsAreRpms())
            return CGfxUtil::NumberText(GetRpm(r));
        return byOrder ? CGfxUtil::NumberText(GetFreq(r)) : CGfxUtil::GetManipulatedFrequencyString(GetFreq(r));
    }
    if (index < 0 || index >= GetTableFreqCount())
        return std::string();
    const int structure = SpectrumIsStructure(this, m_label);
    const int aWeighting = ShownAWeighting();
    // An overall level is already in its display form and is only formatted as a number.
    if (ShowsOverallLevel())
        return CGfxUtil::GenFormat(GetOverallLevel(index, r, col - 1, structure, aWeighting), numberFormat);
    const double freq = aWeighting ? WeightingFreqAt(index, r) : 0.0;
    std::string text;
    FormatQuantityValue(text, this, GetSmoothedValue(index, r, col - 1), numberFormat, SpectrumShowInDB(this),
                        structure, freq);
    return text;
}

// With labels, a title line is written first: the label, the value of the shown table and the
// quantity with its unit. By order, the quantity follows GetLevelKind and the weighting actually
// shown; otherwise it follows this element and the owner's weighting.
void CZuRpmMultiVecFunc::CopyToClipboard(CArchive& ar, int withLabels, int index, const CZuCellRect* selection)
{
    const int digits = CZuRpmFunc::kClipboardDigits;
    const CZuCellRect block = DataBlock(index, selection);
    std::string headerFirst;
    if (withLabels) {
        const int structure = SpectrumIsStructure(this, m_label);
        std::string title = m_label;
        if (KeyedByOrder()) {
            // The table shown: one RPM over the orders, or one order over the RPMs; its levels with
            // the quantity and unit they hold.
            if (index >= 0 && index < GetTableFreqCount())
                title += RowsAreRpms() ? Format("\t%g [RPM]", GetFreq(index)) : "\t" + OrderText(GetRpm(index));
            const int kind = GetLevelKind();
            title += Format("\t%s [%s]\r\n", GetQuantityName(kind, structure).c_str(),
                            GetQuantityAxisLabel(kind, SpectrumShowInDB(this), structure, ShownAWeighting()).c_str());
        } else {
            if (index >= 0 && index < GetTableFreqCount())
                title += RowsAreRpms() ? Format("\t%g [Hz]", GetFreq(index)) : Format("\t%g [RPM]", GetRpm(index));
            title +=
                Format("\t%s [%s]\r\n", GetQuantityName(this, structure).c_str(),
                       GetQuantityAxisLabel(this, SpectrumShowInDB(this), structure, SpectrumAWeighting(this)).c_str());
        }
        ar.WriteText(title);
        headerFirst = GetTableCellData(0, 0, index, digits);
    }
    WriteBlock(ar, block, withLabels, index, digits, headerFirst);
}

// For each vector entry, writes a line with its RPM and the subsystem names, then one line per
// point with its axis value and the values in %e. A blank line separates entries; other entries
// are skipped.
int CZuRpmMultiVecFunc::WriteDump(CStdioFile& file, const std::string&)
{
    for (int e = 0; e < GetRpmCount(); ++e) {
        const CZuVecFunc* v = GetVecFunc(e);
        if (!v)
            continue;
        std::string line = Format("%g", GetRpm(e));
        for (int k = 0; k < v->GetSubsystemCount(); ++k)
            line += Format("\t%s", v->GetSubsystem(k).c_str());
        file.WriteString(line + "\n");
        for (int i = 0; i < v->GetDataCount(); ++i) {
            line = Format("%g", v->DataIndex(i));
            for (int k = 0; k < v->GetSubsystemCount(); ++k)
                line += Format("\t%e", v->DataValue(i, k));
            file.WriteString(line + "\n");
        }
        file.WriteString("\n");
    }
    return 1;
}

// The RPM-selection part comes before the label, and loading reads in the same order.
void CZuRpmMultiVecFunc::Serialize(CArchive& ar)
{
    CZuRpmSelFunc::Serialize(ar);
    if (ar.IsStoring())
        ar << m_label;
    else
        ar >> m_label;
}

// Header cells and cells outside the table or index give false with value 0.0. An overall level is
// returned as is, and any other value succeeds only if QuantityDisplayValue converts it.
bool CZuRpmMultiVecFunc::GetTableCellValue(int row, int col, int index, double& value)
{
    value = 0.0;
    if (row < 1 || col < 1 || row >= GetTableRowCount(index) || col >= GetTableColCount(index) || index < 0 ||
        index >= GetTableFreqCount())
        return false;
    const int r = row - 1;
    const int structure = SpectrumIsStructure(this, m_label);
    const int aWeighting = ShownAWeighting();
    if (ShowsOverallLevel()) {
        value = GetOverallLevel(index, r, col - 1, structure, aWeighting);
        return true;
    }
    const double freq = aWeighting ? WeightingFreqAt(index, r) : 0.0;
    return QuantityDisplayValue(&value, this, GetSmoothedValue(index, r, col - 1), SpectrumShowInDB(this), structure,
                                freq);
}

// Holds one slot per data row, pre-filled with NaN. A column or index outside the table, or a
// value that fails conversion, leaves NaN there.
void CZuRpmMultiVecFunc::GetTableColumnValues(int col, int index, std::vector<double>& values)
{
    const int rows = std::max(0, GetTableRowCount(index) - 1);
    values.assign(static_cast<size_t>(rows), std::numeric_limits<double>::quiet_NaN());
    if (col < 1 || col >= GetTableColCount(index) || index < 0 || index >= GetTableFreqCount())
        return;
    // The display options are the owner's: asked once for the whole column.
    const int structure = SpectrumIsStructure(this, m_label);
    const int aWeighting = ShownAWeighting();
    const int inDb = SpectrumShowInDB(this);
    const bool overall = ShowsOverallLevel();
    for (int r = 0; r < rows; ++r) {
        double v = 0.0;
        if (overall) {
            v = GetOverallLevel(index, r, col - 1, structure, aWeighting);
        } else {
            const double freq = aWeighting ? WeightingFreqAt(index, r) : 0.0;
            if (!QuantityDisplayValue(&v, this, GetSmoothedValue(index, r, col - 1), inDb, structure, freq))
                continue;
        }
        values[static_cast<size_t>(r)] = v;
    }
}

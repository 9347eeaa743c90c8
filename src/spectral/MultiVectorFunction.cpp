/*
 * Builds the table view of a vector function that owns a copy of its subsystem list and a
 * subsystem label. Row 0 holds headers and column 0 holds index values; cell (row, col) shows
 * DataValue(row - 1, col - 1). Clipboard copy writes an optional label line and then the data
 * block. Paste reads tab-separated lines into cells from a start point. Serialize stores the base
 * part, the list as an object and the label. Loading accepts schemas 1 and 2 and then brings the
 * base's subsystem table in line with the list it read.
 */
#include "spectral/MultiVectorFunction.h"

#include <algorithm>
#include <cstdlib>

#include "common/Quantity.h"
#include "platform/archive/Archive.h"
#include "platform/base/Format.h"
#include "platform/gfx/GfxUtil.h"
#include "platform/win/StringTable.h"
#include "spectral/ClipboardText.h"
#include "spectral/SpectrumDisplayOptions.h"
#include "spectral/ZuRpmFunc.h"

IMPLEMENT_SERIAL(CMultiVectorFunction, CZuVecFunc, CMultiVectorFunction::kSchema | VERSIONABLE_SCHEMA)

CMultiVectorFunction::CMultiVectorFunction() : m_list(std::make_unique<CZuSubsystemTable>()) {}

CMultiVectorFunction::CMultiVectorFunction(const std::string& name, const CZuSubsystemTable* table, int dataCount,
                                           CMElement* parent, int kind)
    : CZuVecFunc(name, table, std::max(dataCount, 0), parent, kind),
      m_list(table ? std::make_unique<CZuSubsystemTable>(*table) : std::make_unique<CZuSubsystemTable>())
{}

CMultiVectorFunction::~CMultiVectorFunction() = default;

void CMultiVectorFunction::SetColumns(const CZuSubsystemTable& table)
{
    // The own copy is kept, and the base is told of the caller's table as well.
    m_list = std::make_unique<CZuSubsystemTable>(table);
    SetSubsystemTable(&table);
}

std::string CMultiVectorFunction::GetTableCellData(int row, int col, int index, int numberFormat)
{
    const int rows = GetTableRowCount(index), cols = GetTableColCount(index);
    // A function without an index list shows its one table as index 0.
    const int indexCount = std::max(GetTableFreqCount(), 1);
    // A cell outside the table gives an empty string.
    if (row < 0 || col < 0 || row >= rows || col >= cols)
        return std::string();
    const int structure = SpectrumIsStructure(this, m_label);
    if (row == 0 && col == 0)
        return Format("%s [%s]", GetQuantityName(this, structure).c_str(), m_label.c_str());
    if (row == 0)
        return col - 1 < m_list->GetCount() ? m_list->At(col - 1) : GetSubsystem(col - 1);
    if (col == 0)
        return CGfxUtil::GetManipulatedFrequencyString(DataIndex(row - 1));
    // Checked only after the headers, so an index past indexCount still shows its header row and
    // index column, but no values.
    if (index < 0 || index >= indexCount)
        return std::string();
    std::string text;
    FormatQuantityValue(text, this, DataValue(row - 1, col - 1), numberFormat, SpectrumShowInDB(this), structure, 0.0);
    return text;
}

namespace {
// The order of a column the program named after it ("Order#%g"); false for any other name, so
// that a subsystem whose name only starts so stays as it is.
bool OrderOfColumn(const std::string& name, double& order)
{
    constexpr const char* kPrefix = "Order#";
    if (name.rfind(kPrefix, 0) != 0)
        return false;
    const char* number = name.c_str() + std::char_traits<char>::length(kPrefix);
    char* end = nullptr;
    order = std::strtod(number, &end);
    // The number must reformat to the exact name: "Order#2" gives 2, while "Order#2.0" parses as 2
    // but reformats to "Order#2", so it counts as a subsystem name.
    return end != number && *end == '\0' && Format("Order#%g", order) == name;
}
} // namespace

std::string CMultiVectorFunction::GetShownTableCell(int row, int col, int index, int numberFormat)
{
    // Only the header row is handled here; every other cell, and any column out of range, goes to
    // the base class.
    if (row != 0 || col < 0 || col >= GetTableColCount(index))
        return CZuVecFunc::GetShownTableCell(row, col, index, numberFormat);
    if (col == 0)
        return Format("%s [%s]", GetShownQuantityName(this, SpectrumIsStructure(this, m_label)).c_str(),
                      m_label.c_str());
    const std::string name = GetTableCellData(row, col, index, numberFormat);
    double order = 0.0;
    // The format itself is translated and then filled with the order, so a language can move the
    // number within the header.
    return OrderOfColumn(name, order) ? Format(TranslateText("Order#%g").c_str(), order) : name;
}

void CMultiVectorFunction::CopyToClipboard(CArchive& ar, int withLabels, int index, const CZuCellRect* selection)
{
    const int digits = CZuRpmFunc::kClipboardDigits;
    const CZuCellRect block = DataBlock(index, selection);
    if (withLabels) {
        const int structure = SpectrumIsStructure(this, m_label);
        ar.WriteText(Format("%s\t%s [%s]\r\n", m_label.c_str(), GetQuantityName(this, structure).c_str(),
                            GetQuantityAxisLabel(this, SpectrumShowInDB(this), structure, 0).c_str()));
    }
    // "RPM" heads the index column of the copied block.
    WriteBlock(ar, block, withLabels, index, digits, "RPM");
}

void CMultiVectorFunction::PasteFromClipboard(CArchive& ar, int index, const CZuCellPoint* point)
{
    std::string line;
    bool labelled = false;
    // Without a first data line or its column header nothing changes.
    if (!CClipboardText::ReadFirstDataLine(ar, line, labelled) ||
        !CClipboardText::SkipColumnHeaderLine(ar, line, labelled, "RPM"))
        return;
    const int structure = SpectrumIsStructure(this, m_label);
    const int inDb = SpectrumShowInDB(this);
    const int rows = GetTableRowCount(index), cols = GetTableColCount(index);
    // Row and column are at least 1, so the header row and the index column are never written;
    // without a point, pasting starts at the first data cell.
    int row = point ? std::max(point->y, 1) : 1;
    do {
        if (row >= rows)
            break;
        const std::vector<std::string> fields = CClipboardText::SplitFields(line);
        int col = point ? std::max(point->x, 1) : 1;
        // On a labelled line the first field is the row label and is skipped. A field that does
        // not parse takes no column, and fields past the last column are dropped.
        for (size_t f = labelled ? 1 : 0; f < fields.size() && col < cols; ++f) {
            double v = 0.0;
            if (!CClipboardText::ParseValue(fields[f], v))
                continue;
            // The pasted value is read as shown (dB or linear) and turned back into the stored
            // quantity.
            CZuVecFunc::ChangeDataValue(row - 1, col - 1, index, DecibelToQuantityValue(this, v, inDb, structure), 1);
            ++col;
        }
        ++row;
    } while (ar.ReadLine(line));
}

void CMultiVectorFunction::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CZuVecFunc::Serialize(ar);
        ar.WriteObject(m_list.get());
        ar << m_label;
        return;
    }
    // Asked first: the parts below read other objects, which resets the schema. Without a class
    // record of our own (an embedded read) the current form is meant.
    uint32_t schema = ar.GetObjectSchema();
    // All bits set means there is no class record of this object's own.
    if (schema == 0xFFFFFFFFu)
        schema = kSchema;
    // A schema outside 1 to kSchema throws rather than read a layout this code does not know.
    if (schema < 1 || schema > kSchema)
        CArchive::ThrowBadSchema(Format("CMultiVectorFunction schema %u", schema));
    CZuVecFunc::Serialize(ar);
    m_list.reset();
    std::unique_ptr<CZuSubsystemTable> list = ar.ReadOwned<CZuSubsystemTable>();
    // With no stored list object, the columns take the base's subsystem table.
    m_list = list ? std::move(list) : std::make_unique<CZuSubsystemTable>(CZuVecFunc::GetSubsystemTable());
    m_label.clear();
    // Schema 1 has no label, so it stays empty.
    if (schema >= 2)
        ar >> m_label;
    // The list names the columns; values follow it so that every named column has its values.
    if (*m_list != CZuVecFunc::GetSubsystemTable())
        SetSubsystemTable(m_list.get());
}

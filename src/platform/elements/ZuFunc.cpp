/*
 * Holds one double per data point of a frequency function, plus a unit. The values are exposed
 * three ways: as a two-column table with a heading row, as tab-separated text lines, and as a
 * versioned archive record. The value vector is kept the same length as the data index. The
 * constructor sizes it from GetDataCount, OnDataCountChanged resizes it, and reading checks the
 * stored count against GetDataCount before anything is replaced.
 */
#include "platform/elements/ZuFunc.h"

#include "platform/archive/Archive.h"
#include "platform/archive/Collections.h"
#include "platform/base/Format.h"
#include "platform/elements/ElementText.h"
#include "platform/elements/ShownElementName.h"
#include "platform/elements/StdioFile.h"
#include "platform/gfx/GfxUtil.h"
#include "platform/win/StringTable.h"

IMPLEMENT_SERIAL(CZuFunc, CZuFuncElement, 1)

namespace {
constexpr uint8_t kFuncVersion = 1;
}

CZuFunc::CZuFunc() = default;

CZuFunc::CZuFunc(const std::string& name, int dataCount, CMElement* parent, int type)
    : CZuFuncElement(name, dataCount, parent, type), m_values(static_cast<size_t>(GetDataCount()), 0.0)
{}

CZuFunc::~CZuFunc() = default;

void CZuFunc::Assign(const CZuFunc& other)
{
    if (this == &other)
        return;
    m_index = other.m_index;
    m_values = other.m_values;
    m_unit = other.m_unit;
}

void CZuFunc::Empty()
{
    std::fill(m_values.begin(), m_values.end(), 0.0);
}

void CZuFunc::OnDataCountChanged(int)
{
    // Resizes to the index size rather than using the count passed in. New points start at 0.0 and
    // surplus values are dropped.
    m_values.resize(m_index.size(), 0.0);
}

std::string CZuFunc::GetTableCellData(int row, int col, int, int numberFormat)
{
    int n = GetDataCount();
    // Row 0 is the heading, so rows run from 0 to n inclusive. With 3 points, row 3 reads
    // m_values[2].
    if (row < 0 || row > n || col < 0 || col > 1)
        return {};
    if (row == 0) {
        if (col == 0)
            return "Freq. [Hz]";
        return m_unit.empty() ? GetName() : Format("%s [%s]", GetName().c_str(), m_unit.c_str());
    }
    if (col == 0)
        return CGfxUtil::GetManipulatedFrequencyString(m_index[static_cast<size_t>(row - 1)]);
    return FormatCellValue(m_values[static_cast<size_t>(row - 1)], numberFormat);
}

std::string CZuFunc::GetShownTableCell(int row, int col, int index, int numberFormat)
{
    if (row != 0 || col != 1)
        return CZuFuncElement::GetShownTableCell(row, col, index, numberFormat);
    const std::string name = ShownElementName(GetName());
    return m_unit.empty() ? name : Format("%s [%s]", name.c_str(), TranslateText(m_unit).c_str());
}

int CZuFunc::GetTableRowCount(int)
{
    return GetDataCount() + 1;
}

int CZuFunc::GetTableColCount(int)
{
    return 2;
}

void CZuFunc::ChangeDataValue(int row, int col, int index, double value, int flag)
{
    // Here row is a data-point index with no heading row, and only column 0 is accepted.
    if (row < 0 || row >= GetDataCount() || col != 0)
        return;
    double& cell = m_values[static_cast<size_t>(row)];
    // A nonzero flag records the old value for undo before it is overwritten.
    if (flag)
        PushUndo(row, col, index, cell);
    cell = value;
}

void CZuFunc::ExportBody(CStdioFile& file)
{
    file.WriteString(std::string("#Unit\t").append(zu_text::Escape(m_unit)).append("\n"));
    file.WriteString(std::string("#Values\t").append(zu_text::JoinNumbers(m_values, 0, m_values.size())).append("\n"));
}

bool CZuFunc::ImportBody(const std::vector<std::string>& lines, int dataCount)
{
    if (lines.size() != 2 || lines[0].rfind("#Unit\t", 0) != 0 || lines[1].rfind("#Values", 0) != 0)
        return false;
    const std::string& v = lines[1];
    // The values line may be exactly "#Values" with nothing after it. Otherwise its eighth
    // character must be the tab, and parsing starts after it.
    if (v.size() > 7 && v[7] != '\t')
        return false;
    std::vector<double> values;
    if (!zu_text::ParseNumbers(v.size() > 8 ? v.substr(8) : std::string(), static_cast<size_t>(dataCount), values))
        return false;
    // Members change only after both lines have parsed, so a refused import leaves the function as
    // it was. substr(6) skips the unit tag and its tab.
    m_unit = zu_text::Unescape(lines[0].substr(6));
    m_values = std::move(values);
    return true;
}

void CZuFunc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kFuncVersion;
        CZuFuncElement::Serialize(ar);
        ar << m_unit;
        SerializeValues(ar, m_values);
        return;
    }
    uint8_t version = 0;
    ar >> version;
    if (version < 1 || version > kFuncVersion)
        CArchive::ThrowBadSchema(Format("function version %u", static_cast<unsigned>(version)));
    CZuFuncElement::Serialize(ar);
    std::string unit;
    ar >> unit;
    const uint32_t count = ar.ReadCount(8);
    // The base part has just read the data index, so a different value count throws, and values
    // never get out of step with the index.
    if (count != static_cast<uint32_t>(GetDataCount()))
        CArchive::Throw(CArchiveException::genericException,
                        Format("function \"%s\": %u values for %d points", GetName().c_str(), count, GetDataCount()));
    std::vector<double> values = ReadValues<double>(ar, count);
    // Unit and values are assigned only after every read has succeeded.
    m_unit = std::move(unit);
    m_values = std::move(values);
}

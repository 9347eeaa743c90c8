/*
 * Keeps, per frequency band, a fixed number of dominant paths into one target, each a CHSEAPath of
 * named steps with power values, and shows them as one table per band. The bands follow the
 * element's data count: Allocate sizes m_paths to bands × m_k and fills the empty slots, and it
 * runs again whenever the data count changes. Cells read "name (value W)", and GetShownTableCell
 * translates the step headings and the three step names this class gives itself. Serialize writes
 * target, K and then every path object; loading checks K against the bytes left before anything is
 * allocated.
 */
#include "models/HSEADominantPathData.h"

#include <algorithm>

#include "models/HSEAPath.h"
#include "models/ModelStrings.h"
#include "platform/archive/Archive.h"
#include "platform/base/Format.h"
#include "platform/gfx/GfxUtil.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"

IMPLEMENT_SERIAL(CHSEADominantPathData, CZuFuncElement, 1)

CHSEADominantPathData::CHSEADominantPathData() : CZuFuncElement("", 0, nullptr, ElementType::DominantPath)
{
    // Used for loading: no paths exist until Serialize or a data-count change allocates them.
    SetTableDataType(TABLE_BY_INDEX);
}

CHSEADominantPathData::CHSEADominantPathData(const std::string& target, int bandCount, uint32_t pathsPerBand)
    : CZuFuncElement(ModelFormat(IDS_DOMINANT_PATH_NAME, "Dominant Path [%s]", target.c_str()), 0, nullptr,
                     ElementType::DominantPath),
      m_k(pathsPerBand), m_target(target)
{
    SetTableDataType(TABLE_BY_INDEX);
    SetDataCount(bandCount);
    Allocate();
}

CHSEADominantPathData::~CHSEADominantPathData() = default;

void CHSEADominantPathData::Allocate()
{
    // Existing paths are kept; growing adds empty paths, shrinking drops the bands and paths past
    // the new size.
    m_paths.resize(static_cast<size_t>(GetDataCount()));
    for (auto& band : m_paths) {
        band.resize(m_k);
        for (auto& p : band)
            if (!p)
                p = std::make_unique<CHSEAPath>();
    }
}

void CHSEADominantPathData::OnDataCountChanged(int oldCount)
{
    CZuFuncElement::OnDataCountChanged(oldCount);
    Allocate();
}

CHSEAPath* CHSEADominantPathData::GetPath(int band, int path) const
{
    // Every index is checked, so callers outside the range get null rather than a crash.
    if (band < 0 || band >= static_cast<int>(m_paths.size()) || path < 0 ||
        path >= static_cast<int>(m_paths[static_cast<size_t>(band)].size()))
        return nullptr;
    return m_paths[static_cast<size_t>(band)][static_cast<size_t>(path)].get();
}

void CHSEADominantPathData::AddPathStep(int band, int path, const std::string& name, double value)
{
    if (CHSEAPath* p = GetPath(band, path))
        p->AddStep(name, value);
}

int CHSEADominantPathData::GetPathStepCount(int band, int path) const
{
    CHSEAPath* p = GetPath(band, path);
    return p ? p->GetCount() : 0;
}

std::string CHSEADominantPathData::GetPathStepName(int band, int path, int step) const
{
    CHSEAPath* p = GetPath(band, path);
    const std::string* name = p ? p->GetName(step) : nullptr;
    return name ? *name : std::string();
}

double CHSEADominantPathData::GetPathStepValue(int band, int path, int step) const
{
    CHSEAPath* p = GetPath(band, path);
    const double* value = p ? p->GetValue(step) : nullptr;
    return value ? *value : 0.0;
}

std::string CHSEADominantPathData::GetShownTableCell(int row, int col, int index, int numberFormat)
{
    // Header cells past column 0 are the translated "Step n"; column 1 is "Step 1".
    if (row == 0 && col > 0 && index >= 0 && index < GetDataCount())
        return Format(TranslateText("Step %d").c_str(), col);
    std::string text = GetTableCellData(row, col, index, numberFormat);
    // The frequency cell, path numbers and empty cells need no translating.
    if (row < 1 || col < 1 || text.empty())
        return text;
    // A step that ends a path where no subsystem gives more is named by us, the others by the
    // model's subsystems.
    const std::string step = GetPathStepName(index, row - 1, col - 1);
    for (const std::string& own : {ModelText(IDS_BALANCE_ENTRY, "(balance)"), ModelText(IDS_PATH_NO_FLOW, "(no flow)"),
                                   ModelText(IDS_PATH_NO_INFLOW, "(no further inflow)")})
        if (step == own)
            return TranslateText(step) + text.substr(step.size());
    return text;
}

std::string CHSEADominantPathData::GetTableCellData(int row, int col, int index, int numberFormat)
{
    if (index < 0 || index >= GetDataCount())
        return {};
    // Row 0 column 0 shows the band's frequency, the rest of row 0 the step headings.
    if (row == 0)
        return col == 0 ? CGfxUtil::GetManipulatedFrequencyString(DataIndex(index)) : Format("Step %d", col);
    // Path rows are numbered from 1: row 1 is path 0.
    if (col == 0)
        return Format("%d", row);
    const int path = row - 1, step = col - 1;
    // A path shorter than the widest one leaves its trailing cells empty.
    if (step >= GetPathStepCount(index, path))
        return {};
    // The power that flows from the step into the one before it (the target for the first), in
    // watts as the power contributions show theirs.
    return GetPathStepName(index, path, step) + " (" +
           CGfxUtil::SciFormat(GetPathStepValue(index, path, step), numberFormat) + " W)";
}

int CHSEADominantPathData::GetTableRowCount(int)
{
    // K path rows plus the header, the same for every band.
    return static_cast<int>(m_k) + 1;
}

int CHSEADominantPathData::GetTableColCount(int index)
{
    int steps = 0;
    // Columns follow the longest path of the band: K = 3 with 2, 5 and 0 steps gives 6 columns.
    for (uint32_t p = 0; p < m_k; ++p)
        steps = std::max(steps, GetPathStepCount(index, static_cast<int>(p)));
    return steps + 1;
}

std::string CHSEADominantPathData::GetFreqIndicator(int index)
{
    return index >= 0 && index < GetDataCount() ? CGfxUtil::GetManipulatedFrequencyString(DataIndex(index))
                                                : std::string();
}

void CHSEADominantPathData::Serialize(CArchive& ar)
{
    CZuFuncElement::Serialize(ar);
    if (ar.IsStoring()) {
        // This order must match the reading below.
        ar << m_target << m_k;
        for (const auto& band : m_paths)
            for (const auto& p : band)
                ar.WriteObject(p.get());
        return;
    }
    ar >> m_target;
    // The band count comes from the data count the base class has just read.
    const int bands = GetDataCount();
    // Every path is at least an object tag and a step count.
    uint32_t k = 0;
    ar >> k;
    // With 10 bands and 1200 bytes left, K may be at most 20; a larger K throws before any
    // allocation.
    if (bands > 0 && k > ar.BytesRemaining() / (static_cast<uint64_t>(bands) * 6))
        CArchive::Throw(CArchiveException::endOfFile, FormatString(IDS_DOMINANT_PATHS_CUT, k));
    // Old paths are dropped first so none survive a load.
    m_paths.clear();
    m_k = k;
    m_paths.resize(static_cast<size_t>(bands));
    for (auto& band : m_paths) {
        band.resize(k);
        for (auto& p : band) {
            p = ar.ReadOwned<CHSEAPath>();
            // A null read becomes an empty path, so GetPath never gives null for an index in
            // range.
            if (!p)
                p = std::make_unique<CHSEAPath>();
        }
    }
}

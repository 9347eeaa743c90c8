/*
 * Loads the three sensor sheets of a workbook into per-sheet, per-column string arrays and turns
 * list rows into sensor records placed under the sensor project's categories. Read fills the
 * arrays and the title, and GetRowCount, GetCell and GetUnitText read them back. MakeSensorInfo
 * maps one row's columns to a record. AddAllToProject checks each record against the names already
 * in the tree and against the value limits, places the accepted sensors and hands every refusal to
 * ReportRefusals as one warning. AddToProject is the one-record case of AddAllToProject.
 */
#include "experiments/ImportSensorListFromExcel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "experiments/Sensor.h"
#include "experiments/SensorProject.h"
#include "platform/base/NameIndex.h"
#include "platform/excel/ExcelWrapper.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"

namespace {

// Strips leading and trailing blanks, tabs, CR and LF, then upper-cases the rest. An all-blank
// input gives an empty string, so " g\r\n" gives "G". The cast through unsigned char keeps bytes
// above 127 from reaching toupper as negative values.
std::string TrimUpper(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    std::string out = text.substr(first, last - first + 1);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}
} // namespace

const char* const CImportSensorListFromExcel::kSheetNames[kSheetCount] = {"Accel", "Mic", "Hammer"};

bool CImportSensorListFromExcel::Read(const std::string& path)
{
    // Clears every column of every sheet so that a second Read does not append to the rows of the
    // first. The title goes back to the default string and the error is cleared, so a failed open
    // leaves them that way.
    for (auto& sheet : m_cells)
        for (auto& column : sheet)
            column.clear();
    m_title = LoadString(IDS_NO_TITLE);
    m_error.clear();

    CExcelWrapper xl;
    if (!xl.Create(false) || !xl.Open(path)) {
        m_error = xl.ErrorText();
        return false;
    }
    // Which workbook column fills which array, per sheet.
    static const int kAccel[] = {colID,          colManufacturer, colModel, colSerial,
                                 colSensitivity, colUnit,         colLimit, colComment};
    // The microphone and hammer sheets have no unit column, so their sixth workbook column goes to
    // colLimit and their seventh to colComment. No sheet ever fills colUnused.
    static const int kOther[] = {colID, colManufacturer, colModel, colSerial, colSensitivity, colLimit, colComment};
    int found = 0;
    for (int s = 0; s < kSheetCount; ++s) {
        // A sheet index below 1 means the sheet was not found; that sheet adds no rows and is not
        // counted.
        const int index = xl.FindSheet(kSheetNames[s]);
        if (index < 1)
            continue;
        ++found;
        // If A1 starts with "#@", the rest of A1 becomes the title and data start at row 5;
        // otherwise data start at row 2. A later sheet with a title replaces the title of an
        // earlier one.
        int row = 2;
        const std::string first = xl.GetCellText(index, 1, 1);
        if (first.compare(0, 2, "#@") == 0) {
            m_title = first.substr(2);
            row = 5;
        }
        const int* columns = s == 0 ? kAccel : kOther;
        const int columnCount = s == 0 ? static_cast<int>(std::size(kAccel)) : static_cast<int>(std::size(kOther));
        // Bounded by the sheet itself: a row past the last one holds no serial number.
        for (; row <= kXlsxMaxRows; ++row) {
            // Workbook column 4 is the serial number, because column c+1 feeds columns[c].
            if (xl.GetCellText(index, row, 4).empty())
                break;
            // Each row pushes one value into every mapped array, so all mapped arrays of a sheet
            // keep the same length, which GetRowCount relies on.
            for (int c = 0; c < columnCount; ++c)
                m_cells[static_cast<size_t>(s)][static_cast<size_t>(columns[c])].push_back(
                    xl.GetCellText(index, row, c + 1));
        }
    }
    xl.Close(false);
    xl.Quit();
    // Rows of the sheets that were found are kept even when this returns false.
    return found == kSheetCount;
}

int CImportSensorListFromExcel::GetRowCount(int sheet) const
{
    if (sheet < 0 || sheet >= kSheetCount)
        return 0;
    return static_cast<int>(m_cells[static_cast<size_t>(sheet)][colID].size());
}

const std::string& CImportSensorListFromExcel::GetCell(int sheet, int column, int row) const
{
    // A static empty string lets out-of-range lookups return a reference that stays valid after
    // the call.
    static const std::string empty;
    if (sheet < 0 || sheet >= kSheetCount || column < 0 || column >= kColumnCount)
        return empty;
    const auto& values = m_cells[static_cast<size_t>(sheet)][static_cast<size_t>(column)];
    return row >= 0 && row < static_cast<int>(values.size()) ? values[static_cast<size_t>(row)] : empty;
}

std::string CImportSensorListFromExcel::GetUnitText(int sheet, int row) const
{
    switch (sheet) {
    case 0:
        // Only the accelerometer sheet reads its unit cell. Any text other than a trimmed,
        // case-insensitive "G", including an empty cell, gives mV/m/s2.
        return TrimUpper(GetCell(sheet, colUnit, row)) == "G" ? "mV/G" : "mV/m/s2";
    case 1:
        return "mV/Pa";
    default:
        return "mV/N";
    }
}

tagSENSORINFO CImportSensorListFromExcel::MakeSensorInfo(const std::vector<std::string>& columns, int sheetImage)
{
    // Missing trailing columns read as empty strings, so a short row gets sensitivity and limit 0
    // from atof.
    auto column = [&](size_t i) { return i < columns.size() ? columns[i] : std::string(); };
    tagSENSORINFO info;
    info.ID = column(0);
    info.Manufacturer = column(1);
    info.Model = column(2);
    info.SerialNumber = column(3);
    CHANNELINFO& ch = info.ChannelInfo;
    ch.Sensitivity = static_cast<float>(std::atof(column(4).c_str()));
    // sheetImage counts from 1 (accelerometer, microphone, hammer), unlike the 0-based sheet index
    // of GetCell; any other value gives data type -1.
    ch.DataType = sheetImage == 1   ? SENSOR_DATATYPE_ACCELERATION
                  : sheetImage == 2 ? SENSOR_DATATYPE_PRESSURE
                  : sheetImage == 3 ? SENSOR_DATATYPE_FORCE
                                    : -1;
    // Only the exact text "mV/G", as GetUnitText produces it, gives unit code 1.
    ch.Unit = column(5) == "mV/G" ? 1 : 0;
    ch.Limit = static_cast<float>(std::atof(column(6).c_str()));
    ch.Channel = -1;
    return info;
}

namespace {
// Why a record cannot be added (its message id), 0 when it can; an accelerometer given per G is
// turned into one per m/s2, which is checked as it will be kept.
uint32_t CheckRecord(tagSENSORINFO& info)
{
    CHANNELINFO& ch = info.ChannelInfo;
    if (const uint32_t why = CSensorProject::CheckSensitivity(ch.Sensitivity))
        return why;
    if (const uint32_t why = CSensorProject::CheckLimit(ch.Limit))
        return why;
    // Both the raw values and the converted ones must pass. For example, 100 mV/G becomes
    // 100/kGravity mV per m/s2, and a limit of 5 G becomes 5*kGravity m/s2; the record is then
    // kept with unit 0.
    if (ch.DataType == SENSOR_DATATYPE_ACCELERATION && ch.Unit == 1) {
        const double sensitivity = ch.Sensitivity / CSensorProject::kGravity;
        const double limit = ch.Limit * CSensorProject::kGravity;
        if (const uint32_t why = CSensorProject::CheckSensitivity(sensitivity))
            return why;
        if (const uint32_t why = CSensorProject::CheckLimit(limit))
            return why;
        ch.Sensitivity = static_cast<float>(sensitivity);
        ch.Limit = static_cast<float>(limit);
        ch.Unit = 0;
    }
    return 0;
}
} // namespace

void CImportSensorListFromExcel::ReportRefusals(const std::vector<Refusal>& refused, CFeedback* feedback)
{
    if (refused.empty())
        return;
    // For 25 refusals, the warning shows the first 20 texts and one IDS_IMPORT_AND_MORE line with
    // 5. Its message id is that of the first refusal.
    constexpr size_t kShown = 20;
    std::string text;
    for (size_t i = 0; i < refused.size() && i < kShown; ++i)
        text += (i > 0 ? "\n" : "") + refused[i].text;
    if (refused.size() > kShown)
        text += "\n" + FormatString(IDS_IMPORT_AND_MORE, static_cast<int>(refused.size() - kShown));
    feedback->Warning(text, refused[0].message);
}

CSensor* CImportSensorListFromExcel::AddToProject(CSensorProject& project, tagSENSORINFO info, CFeedback* feedback)
{
    // Wrapping the record in a vector sends it through the same ID and value checks; null when it
    // is refused or not placed.
    const std::vector<CSensor*> added = AddAllToProject(project, {std::move(info)}, feedback);
    return added.empty() ? nullptr : added.front();
}

std::vector<CSensor*> CImportSensorListFromExcel::AddAllToProject(CSensorProject& project,
                                                                  const std::vector<tagSENSORINFO>& records,
                                                                  CFeedback* feedback)
{
    // Every name below the catalogue makes an ID taken, as FindOne finds it.
    std::vector<std::string> names;
    // Walks every element below the project, not only sensors, so an ID equal to any category or
    // sensor name is refused.
    std::vector<const CMElement*> stack{&project};
    while (!stack.empty()) {
        const CMElement* element = stack.back();
        stack.pop_back();
        for (int i = 0; i < element->GetChildCount(); ++i) {
            const CMElement* child = element->GetChild(i);
            names.push_back(child->GetName());
            stack.push_back(child);
        }
    }
    // The index is sized for the existing names plus every record, and the reserve makes room to
    // append each added ID without reallocating.
    names.reserve(names.size() + records.size());
    CNameIndex taken([&names](size_t i) { return std::string_view(names[i]); }, names.size() + records.size());
    for (size_t i = 0; i < names.size(); ++i)
        taken.Insert(names[i], i);

    std::vector<CSensor*> added;
    std::vector<Refusal> refused;
    // Each record is copied because CheckRecord may convert its values.
    for (tagSENSORINFO info : records) {
        // An ID repeated within the batch is also refused, because each placed ID is inserted into
        // the index.
        if (taken.Find(info.ID) != taken.npos) {
            refused.push_back({IDS_IMPORT_ID_TAKEN, FormatString(IDS_IMPORT_ID_TAKEN, info.ID.c_str())});
            continue;
        }
        if (const uint32_t why = CheckRecord(info)) {
            refused.push_back({why, CSensorProject::ValueRefusalText(why, info.ID)});
            continue;
        }
        const int category = CSensorProject::CategoryOfDataType(info.ChannelInfo.DataType);
        CMElement* parent = project.GetCategory(category);
        // A record whose data type maps to no category is skipped without a refusal.
        if (!parent)
            continue; // no sensor's data type
        auto sensor = std::make_unique<CSensor>(info.ID, parent, category);
        sensor->SetSensorInfo(info);
        // When AddChild returns null, the sensor is neither returned nor is its ID marked as
        // taken.
        CSensor* placed = parent->AddChild(std::move(sensor));
        if (!placed)
            continue;
        added.push_back(placed);
        names.push_back(info.ID);
        taken.Insert(names.back(), names.size() - 1);
    }
    // One warning covers the whole batch, listing refusals in the order they occurred.
    ReportRefusals(refused, feedback);
    return added;
}

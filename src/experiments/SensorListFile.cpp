#include "experiments/SensorListFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "experiments/ImportSensorListFromExcel.h"
#include "experiments/SensorProject.h"
#include "models/TextFields.h"
#include "platform/archive/Archive.h"
#include "platform/base/Format.h"
#include "platform/base/LineReader.h"
#include "platform/base/NameIndex.h"
#include "platform/base/RegularFile.h"
#include "platform/base/TabSplitter.h"
#include "platform/elements/StdioFile.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"

namespace {
constexpr const char* kSensorListSection = "[Sensor List]";
constexpr const char* kBundleSection = "[Sensor Bundle]";
constexpr const char* kGroupingSection = "[Sensor Grouping]";
constexpr int kSensorFields = 8;
constexpr size_t kMaxFieldLength = 255;
// A catalogue file is small; anything far larger is not one of ours.
constexpr std::streamoff kMaxFileSize = 64 << 20;

// The first maxFields tab-separated fields of line (views into it), the missing ones empty; kept
// in fields, which is reused from line to line. Fields are whole, so that a number column is read
// to its end; texts are cut to their longest where they are kept (Text).
void SplitFields(std::string_view line, size_t maxFields, std::vector<std::string_view>& fields)
{
    CTabSplitter().TakeFields(maxFields).Split(line, fields);
}

std::string Text(std::string_view field)
{
    return std::string(field.substr(0, kMaxFieldLength));
}

// A number column: the whole field one finite decimal number, trailing spaces allowed, as every
// number of a model text is read (no "0x10", "10abc", "inf" or "nan").
bool FieldNumber(std::string_view field, double& value)
{
    return model_text::ParseNumber(std::string(field), value);
}

// A column of a whole number (data type, unit, bundle number, slot): a number as above without a
// fraction, within the range of the int it is kept in.
bool FieldWhole(std::string_view field, int& value)
{
    double v = 0.0;
    if (!FieldNumber(field, v) || v != std::trunc(v) || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool IsValidUtf8(const std::string& s)
{
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0))
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2)
                return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// The text of the file, to be read line by line. False when the file cannot be read, is too
// large, or does not end with a line break (every line we write ends with one, so a file without
// it was cut short).
bool ReadText(const std::string& path, std::string& text)
{
    if (!IsRegularFile(path))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFileSize)
        return false;
    in.seekg(0);
    text.assign(static_cast<size_t>(size), '\0');
    if (size > 0 && !in.read(text.data(), size))
        return false;
    if (text.empty() || text.back() != '\n')
        return false;
    // Texts of older files are in the legacy code page; ours are UTF-8.
    if (!IsValidUtf8(text))
        text = CArchive::DecodeLegacy(text, CArchive::DefaultCodePage());
    return true;
}

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

using Refusal = CImportSensorListFromExcel::Refusal;

// Why a sensor row of the list cannot be taken, as the text of its refusal (who names the row);
// none when every number column is sound. The values are read into info.
std::optional<Refusal> ReadSensorNumbers(const std::vector<std::string_view>& f, const std::string& who,
                                         tagSENSORINFO& info)
{
    // Columns 5 to 8, counted from 1 as a user counts them in the file.
    const auto notNumber = [&](uint32_t message, int column) {
        const std::string field = Text(f[static_cast<size_t>(column - 1)]);
        return Refusal{message, FormatString(message, who.c_str(), column, field.c_str())};
    };
    CHANNELINFO& ch = info.ChannelInfo;
    double sensitivity = 0.0;
    if (!FieldNumber(f[4], sensitivity))
        return notNumber(IDS_IMPORT_NOT_NUMBER, 5);
    // The same bounds as the workbook import's: the value must survive being kept as a float.
    if (const uint32_t why = CSensorProject::CheckSensitivity(sensitivity))
        return Refusal{why, CSensorProject::ValueRefusalText(why, who)};
    if (!FieldWhole(f[5], ch.DataType))
        return notNumber(IDS_IMPORT_NOT_WHOLE, 6);
    if (CSensorProject::CategoryOfDataType(ch.DataType) == 0)
        return Refusal{IDS_IMPORT_NOT_SENSOR, FormatString(IDS_IMPORT_NOT_SENSOR, who.c_str(), ch.DataType)};
    if (!FieldWhole(f[6], ch.Unit))
        return notNumber(IDS_IMPORT_NOT_WHOLE, 7);
    double limit = 0.0;
    if (!FieldNumber(f[7], limit))
        return notNumber(IDS_IMPORT_NOT_NUMBER, 8);
    // 0 is how this file keeps a sensor without a limit; any other limit is bounded as the
    // workbook import bounds it.
    if (const uint32_t why = CSensorProject::CheckListLimit(limit))
        return Refusal{why, CSensorProject::ValueRefusalText(why, who)};
    ch.Sensitivity = static_cast<float>(sensitivity);
    ch.Limit = limit == 0.0 ? 0.0f : static_cast<float>(limit); // -0 as 0
    return std::nullopt;
}
} // namespace

void ClearSensorProject(CSensorProject& project)
{
    for (int c = CSensorProject::categoryAcceleration; c <= CSensorProject::categoryHammer; ++c)
        if (CMElement* category = project.GetCategory(c))
            category->RemoveAll();
    while (project.GetBundleCount() > 0)
        project.DeleteBundle(0);
    while (project.GetGroupCount() > 0)
        project.DeleteGroup(0);
}

int WriteSensorListFile(const CSensorProject& project, const std::string& path, const std::string& title)
{
    try {
        CStdioFile file;
        if (!file.Open(path, CStdioFile::modeWrite))
            return 0;
        file.WriteString(Format("#@%s\n", title.c_str()));
        file.WriteString(Format("# %s\n", path.c_str()));
        file.WriteString("#\n");
        file.WriteString(Format("%s\n", kSensorListSection));
        for (int c = CSensorProject::categoryAcceleration; c <= CSensorProject::categoryHammer; ++c) {
            const CMElement* category = project.GetCategory(c);
            for (int i = 0; category && i < category->GetChildCount(); ++i) {
                const auto* sensor = ElementCast<CSensor>(category->GetChild(i));
                if (!sensor)
                    continue;
                const CHANNELINFO& ch = sensor->GetChannelInfo();
                file.WriteString(Format("%s\t%s\t%s\t%s\t%g\t%d\t%d\t%g\n", sensor->GetID().c_str(),
                                        sensor->GetManufacturer().c_str(), sensor->GetModel().c_str(),
                                        sensor->GetSerialNumber().c_str(), double(ch.Sensitivity), ch.DataType, ch.Unit,
                                        double(ch.Limit)));
            }
        }
        file.WriteString(Format("\n%s\n", kBundleSection));
        std::string header = "Bundle ID";
        for (int s = 1; s <= CSensorBundle::kMaxSensors; ++s)
            header += Format("\tSensor %d", s);
        file.WriteString(header + "\n");
        for (int i = 0; i < project.GetBundleCount(); ++i) {
            const CSensorBundle* b = project.GetBundle(i);
            std::string row = Format("%s\t%d", b->GetID().c_str(), b->GetNumber());
            for (int s = 0; s < CSensorBundle::kMaxSensors; ++s)
                row += Format("\t%s", s < b->GetCount() ? b->GetSensorID(s).c_str() : "");
            file.WriteString(row + "\n");
        }
        const int channels = project.GetChannelCount();
        file.WriteString(Format("\n%s\n", kGroupingSection));
        header = "Group #";
        for (int c = 1; c <= channels; ++c)
            header += Format("\tChannel %d", c);
        file.WriteString(header + "\n");
        for (int g = 0; g < project.GetGroupCount(); ++g) {
            const CSensorGroup* group = project.GetGroup(g);
            std::vector<std::string> cells(static_cast<size_t>(channels > 0 ? channels : 0));
            for (int m = 0; m < group->GetMemberCount(); ++m) {
                const tagSENSORGROUPMEMBER member = group->GetMember(m);
                const CSensorBundle* bundle = project.FindBundleByNo(member.bundle);
                if (bundle && member.channel >= 0 && member.channel < channels)
                    cells[static_cast<size_t>(member.channel)] =
                        FormatString(IDS_BUNDLE_MEMBER_NAME, bundle->GetID().c_str(), member.slot + 1);
            }
            std::string row = Format("%d", g + 1);
            for (const auto& cell : cells)
                row += "\t" + cell;
            file.WriteString(row + "\n");
        }
        file.Close();
        return 1;
    } catch (const CFileException&) {
        return 0;
    }
}

int ReadSensorListFile(CSensorProject& project, const std::string& path, std::string& title, CFeedback* feedback)
{
    std::string text;
    if (!ReadText(path, text))
        return 0;
    // Every line ends with a line break, so this counts the lines: the indexes are sized for them
    // up front. Only up to a bound, so that a file of empty lines does not claim gigabytes; a larger
    // catalogue grows them as it is read.
    const size_t rowsHint =
        std::min<size_t>(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), size_t(1) << 20);
    CLineReader reader(text);
    std::string_view line;
    std::string readTitle = title;
    if (!reader.Next(line))
        return 0;
    if (line.substr(0, 2) == "#@") {
        readTitle = std::string(line.substr(2));
        std::string_view skip;
        if (!reader.Next(skip) || !reader.Next(skip) || !reader.Next(line))
            return 0;
    }

    // Everything is read into a catalogue of its own; the project takes it over only when the
    // whole file was read. Look-ups go through flat hash indexes, so reading is linear in the file.
    CSensorProject fresh;
    // Every name below the catalogue: categories and sensors.
    std::vector<std::string> takenNames;
    takenNames.reserve(rowsHint);
    CNameIndex taken([&takenNames](size_t i) { return std::string_view(takenNames[i]); }, rowsHint);
    const auto take = [&](std::string_view name) {
        if (!taken.Insert(name, takenNames.size()).second)
            return false;
        takenNames.emplace_back(name);
        return true;
    };
    for (int c = CSensorProject::categoryAcceleration; c <= CSensorProject::categoryHammer; ++c)
        if (const CMElement* category = fresh.GetCategory(c))
            take(category->GetName());
    take(fresh.GetName());
    // Every row that is not taken is named with its line and why, as the workbook import names
    // its rows; the rows around it are still read.
    std::vector<Refusal> refused;
    std::vector<std::string_view> f;
    while (reader.Next(line) && !line.empty()) {
        SplitFields(line, kSensorFields, f);
        tagSENSORINFO info;
        info.ID = Text(f[0]);
        info.Manufacturer = Text(f[1]);
        info.Model = Text(f[2]);
        info.SerialNumber = Text(f[3]);
        info.ChannelInfo.Channel = -1;
        info.ChannelInfo.Scale = 1.0f;
        const std::string who =
            FormatString(IDS_IMPORT_LINE, info.ID.c_str(), static_cast<int>(reader.GetLineNumber()));
        if (taken.Find(info.ID) != taken.npos) {
            refused.push_back({IDS_IMPORT_ID_TAKEN, FormatString(IDS_IMPORT_ID_TAKEN, who.c_str())});
            continue;
        }
        if (std::optional<Refusal> why = ReadSensorNumbers(f, who, info)) {
            refused.push_back(std::move(*why));
            continue;
        }
        const int category = CSensorProject::CategoryOfDataType(info.ChannelInfo.DataType);
        take(info.ID);
        auto sensor = std::make_unique<CSensor>(info.ID, fresh.GetCategory(category), category);
        sensor->SetSensorInfo(info);
        fresh.GetCategory(category)->AddChild(std::move(sensor));
    }
    if (!reader.Next(line) || line != kBundleSection)
        return 0;
    if (!reader.Next(line))
        return 0;
    // The first bundle of an ID, as FindBundleByID finds it.
    std::vector<const CSensorBundle*> bundles;
    CNameIndex bundlesByID([&bundles](size_t i) { return std::string_view(bundles[i]->GetID()); },
                           rowsHint - std::min(rowsHint, takenNames.size()));
    while (reader.Next(line) && !line.empty()) {
        SplitFields(line, 2 + CSensorBundle::kMaxSensors, f);
        int number = 0;
        if (!FieldWhole(f[1], number)) {
            const std::string who =
                FormatString(IDS_IMPORT_LINE, Text(f[0]).c_str(), static_cast<int>(reader.GetLineNumber()));
            refused.push_back(
                {IDS_IMPORT_NOT_WHOLE, FormatString(IDS_IMPORT_NOT_WHOLE, who.c_str(), 2, Text(f[1]).c_str())});
            continue;
        }
        auto bundle = std::make_unique<CSensorBundle>();
        bundle->SetID(Text(f[0]));
        bundle->SetNumber(number);
        for (int s = 0; s < CSensorBundle::kMaxSensors; ++s)
            if (const std::string_view id = f[static_cast<size_t>(2 + s)]; !id.empty())
                bundle->AddSensor(Text(id));
        const CSensorBundle* added = fresh.AppendBundle(std::move(bundle));
        if (bundlesByID.Insert(added->GetID(), bundles.size()).second)
            bundles.push_back(added);
    }
    if (!reader.Next(line) || line != kGroupingSection || !reader.Next(line))
        return 0;
    const int channels = project.GetChannelCount();
    while (reader.Next(line) && !line.empty()) {
        SplitFields(line, static_cast<size_t>(1 + (channels > 0 ? channels : 0)), f);
        CSensorGroup* group = fresh.InsertGroup(fresh.GetGroupCount());
        for (int c = 0; group && c < channels; ++c) {
            const std::string_view cell = f[static_cast<size_t>(c + 1)];
            const size_t hash = cell.rfind('#');
            if (hash == std::string_view::npos || hash < 1)
                continue;
            const size_t found = bundlesByID.Find(TrimRight(cell.substr(0, std::min(hash, kMaxFieldLength))));
            const CSensorBundle* bundle = found == bundlesByID.npos ? nullptr : bundles[found];
            // A cell that names no slot of a bundle is left empty.
            int number = 0;
            if (!bundle || !FieldWhole(cell.substr(hash + 1), number) || number < 1 || number > bundle->GetCount())
                continue;
            const int slot = number - 1;
            tagSENSORGROUPMEMBER member;
            member.text = bundle->GetSensorID(slot);
            member.bundle = bundle->GetNumber();
            member.slot = slot;
            member.channel = c;
            member.extra = 0;
            group->SetMember(member, channels, feedback);
        }
    }
    project.TakeContentsOf(fresh);
    title = readTitle;
    CImportSensorListFromExcel::ReportRefusals(refused, feedback);
    return 1;
}

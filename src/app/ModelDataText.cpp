/*
 * Reads one model data element into a model project, either from a serialized archive or from a
 * model data text file, and writes the project's Hybrid SEA model out as such a text file. The
 * text path runs ReadModelDataText, then ReadModelDataFromText, then ReadText, which finds the
 * kind line and lets CreateModelDataByName pick the class before the data imports the rest of the
 * file. The new element is then named, added under the project and given the subsystem table.
 * ExportHSEAModelText writes a header and kind line that ReadText accepts in turn.
 */
#include "app/ModelDataText.h"

#include <ctime>
#include <vector>

#include "app/ModelProject.h"
#include "app/TALVOProject.h"
#include "app/VerRes.h"
#include "models/ASEAModelData.h"
#include "models/HSEAGeneralData.h"
#include "models/HSEAModelData.h"
#include "platform/archive/Archive.h"
#include "platform/base/Format.h"
#include "platform/elements/StdioFile.h"
#include "platform/elements/ZuData.h"
#include "platform/elements/ZuStdData.h"
#include "platform/elements/ZuStdDataList.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WaitCursor.h"

namespace {
// Property of the data that keeps the header text of the file it was read from.
constexpr int kHeaderProperty = 39;

// Reads the open file into new data; null when it is not a model data text file or does not read,
// with the line and, where a reader knows it, the reason in why.
std::unique_ptr<CZuData> ReadText(CStdioFile& file, std::string& header, std::string& why)
{
    // Every failure returns through here. A reason the reader recorded, with its own line, is
    // preferred; otherwise only the line where reading stopped is given.
    auto fail = [&]() -> std::unique_ptr<CZuData> {
        if (!file.GetReadError().empty())
            why = FormatString(IDS_TEXT_LINE_REASON, file.GetReadErrorLine(), file.GetReadError().c_str());
        else
            why = FormatString(IDS_TEXT_STOPPED_AT_LINE, file.GetLineNumber());
        return nullptr;
    };
    std::string line;
    // An empty file fails here, before any kind is known.
    if (!file.ReadString(line))
        return fail();
    std::string kindLine;
    // With a header, the kind line is the third line after it. For a file written by
    // ExportHSEAModelText those three lines are "# <path>", "#" and "#Hybrid SEA Model".
    if (line.compare(0, 2, "#@") == 0) {
        header = line.substr(2);
        for (int i = 0; i < 3; ++i)
            if (!file.ReadString(kindLine))
                return fail();
    } else {
        kindLine = line;
    }
    // The kind line is '#' followed by a kind's name exactly as the model project's name table
    // spells it.
    if (kindLine.empty() || kindLine[0] != '#') {
        file.SetReadError(LoadString(IDS_MODEL_TEXT_NO_KIND));
        return fail();
    }
    // For example "#CLFs Data" gives the name "CLFs Data", which becomes general data of the CLF
    // kind.
    std::unique_ptr<CZuData> data = CreateModelDataByName(kindLine.substr(1));
    if (!data) {
        file.SetReadError(FormatString(IDS_MODEL_TEXT_UNKNOWN_KIND, kindLine.substr(1).c_str()));
        return fail();
    }
    // Import goes on from the line after the kind line; a reason it records through the file is
    // what fail reports.
    if (!data->Import(file))
        return fail();
    return data;
}

// Message 7052 names the file, and the reason when one is known; nothing was read, so it is an
// error.
void ReportUnreadable(const std::string& path, const std::string& why, CFeedback* feedback)
{
    std::string text = FormatString(IDS_MODEL_DATA_FILE_UNREADABLE, path.c_str());
    if (!why.empty())
        text += "\n\n" + why;
    feedback->Error(text, IDS_MODEL_DATA_FILE_UNREADABLE);
}
} // namespace

std::unique_ptr<CZuData> CreateModelDataByName(const std::string& name)
{
    // A name missing from the table gives kind 0, which falls to default and yields null. So do
    // names of kinds that are in the table but have no case here, such as the target energy
    // ratios.
    const int kind = CModelProject::GetModelDataKind(name);
    std::unique_ptr<CZuData> data;
    int generalKind = 0;
    switch (kind) {
    case ElementType::AseaModel:
        data = std::make_unique<CASEAModelData>();
        break;
    case ElementType::HseaModel:
        data = std::make_unique<CHSEAModelData>();
        break;
    case ElementType::ClfTotalDlfData:
        generalKind = CHSEAGeneralData::KIND_CLF_DLF_MATRIX;
        break;
    case ElementType::ClfData:
        generalKind = CHSEAGeneralData::KIND_CLF;
        break;
    case ElementType::TotalDlfData:
        generalKind = CHSEAGeneralData::KIND_TOTAL_DLF;
        break;
    case ElementType::IntrinsicDlfData:
        generalKind = CHSEAGeneralData::KIND_INTRINSIC_DLF;
        break;
    case ElementType::InputPowerData:
        generalKind = CHSEAGeneralData::KIND_INPUT_POWER;
        break;
    default:
        return nullptr;
    }
    // The five general kinds share one class and differ only by SetKind; generalKind stays 0 only
    // for the two model classes made above.
    if (generalKind != 0) {
        auto general = std::make_unique<CHSEAGeneralData>(name, nullptr, kind, -1, 0.0, 0.0);
        general->SetKind(generalKind);
        data = std::move(general);
    }
    // Every case leaves with the kind's name and type, whichever class was made.
    data->SetName(name);
    data->SetType(kind);
    return data;
}

CZuData* ReadModelDataText(CModelProject* project, const std::string& path, int archive, CFeedback* feedback)
{
    if (!project)
        return nullptr;
    // A non-zero archive means the serialized form. A thrown error and a null result are both
    // reported as unreadable, with no reason.
    if (archive) {
        try {
            CArchive ar(path, CArchive::load);
            if (CZuData* data = ReadModelDataArchive(project, ar))
                return data;
        } catch (const std::exception&) {
            // reported below
        }
        ReportUnreadable(path, std::string(), feedback);
        return nullptr;
    }

    std::string why;
    // The whole file is read into memory once; on failure why holds the reason given by ReadAll.
    std::shared_ptr<const std::string> text = CStdioFile::ReadAll(path, &why);
    if (!text) {
        ReportUnreadable(path, why, feedback);
        return nullptr;
    }
    return ReadModelDataFromText(project, path, std::move(text), feedback);
}

CZuData* ReadModelDataFromText(CModelProject* project, const std::string& path, std::shared_ptr<const std::string> text,
                               CFeedback* feedback)
{
    if (!project)
        return nullptr;
    std::string header, why;
    std::unique_ptr<CZuData> data;
    try {
        CStdioFile file;
        file.OpenShared(std::move(text), path);
        data = ReadText(file, header, why);
    } catch (const std::exception& e) {
        // File errors, and a file that asks for more memory than there is.
        data.reset();
        why = e.what();
    }
    if (!data) {
        ReportUnreadable(path, why, feedback);
        return nullptr;
    }
    // The name gets the running creation count, so reading the same file twice gives two
    // differently named elements.
    data->SetName(
        FormatString(IDS_SERIAL_NAME, data->GetName().c_str(), static_cast<int>(CZuData::GetCreationCount())));
    CZuData* added = project->AddChild(std::move(data));
    if (!added)
        return nullptr;
    // This happens only after AddChild, because the data asks the project about couplings once it
    // is placed under it.
    project->GiveSubsystemTable(added);
    if (CZuStdDataList* properties = added->GetZuStdDataList())
        properties->Add(std::make_unique<CZuStdStringData>(kHeaderProperty, header));
    return added;
}

CZuData* ReadModelDataArchive(CModelProject* project, CArchive& ar)
{
    if (!project || !ar.IsLoading())
        return nullptr;
    CWaitCursor wait;
    std::unique_ptr<CZuData> data = ar.ReadOwned<CZuData>();
    if (!data)
        return nullptr;
    // Data from an archive is made unique against the project's names rather than numbered like
    // text reads.
    data->SetName(project->GetUniqueName(data->GetName()));
    CZuData* added = project->AddChild(std::move(data));
    // In place under the project, the data can ask it which subsystems are coupled.
    project->GiveSubsystemTable(added);
    return added;
}

int ExportHSEAModelText(CTALVOProject& container, const std::string& path, CFeedback* feedback)
{
    // Without a model project or an HSEA model, nothing is opened and 0 is returned.
    CModelProject* project = container.GetModelProject();
    CHSEAModelData* model = project ? project->GetHSEAModelData() : nullptr;
    if (!model)
        return 0;
    CStdioFile file;
    std::string error;
    if (!file.Open(path, CStdioFile::modeWrite, &error)) {
        feedback->Warning(error);
        return 0;
    }
    try {
        // The first line becomes "#@<MM/DD/YYYY HH:MM> <version> [HSEA]", and everything after
        // "#@" is the header that ReadText keeps. The two lines after it put the kind line in the
        // third place that ReadText expects.
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char when[64];
        std::strftime(when, sizeof when, "%m/%d/%Y %H:%M", &tm);
        file.WriteString(Format("#@%s %s [HSEA]\n# %s\n#\n", when, GetAppVersionText().c_str(), path.c_str()));
        file.WriteString("#Hybrid SEA Model\n");
        if (!model->Export(file)) {
            // Nothing half-written replaces the previous file.
            file.Abort();
            feedback->Error(LoadString(IDS_HSEA_EXPORT_FAILED));
            return 0;
        }
        // After the model come the source subsystems, one "[Src]" row per name, tab before the
        // name.
        file.WriteString("\n#Source Subsystems\n");
        const CZuSubsystemTable& sources = container.GetSourceSubsystems();
        for (int i = 0; i < sources.GetCount(); ++i)
            file.WriteString(Format("[Src]\t%s\n", sources[i].c_str()));
        // Only a Close that returns normally keeps the file; any exception on the way aborts it.
        file.Close();
    } catch (const std::exception& e) {
        file.Abort();
        feedback->Warning(e.what());
        return 0;
    }
    return 1;
}

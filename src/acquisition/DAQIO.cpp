#include "acquisition/DAQIO.h"

#include "acquisition/DAQDataSet.h"
#include "common/ModuleInfo.h"
#include "common/ProjectLookups.h"
#include "common/WorkFolder.h"
#include "experiments/CalcOptions.h"
#include "experiments/DaqProjectAccess.h"
#include "experiments/Excitation.h"
#include "experiments/ExpInfo.h"
#include "experiments/ExpDataSet.h"
#include "experiments/ExpProject.h"
#include "experiments/RPMSignalData.h"
#include "platform/archive/Archive.h"
#include "platform/base/Format.h"
#include "platform/elements/MElement.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WaitCursor.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>

#include <sys/stat.h>

namespace {

constexpr const char* kFileNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890-_";

std::string FormatOr(uint32_t id, const char* fallback, const std::string& arg)
{
    std::string pattern;
    if (!LoadString(id, pattern))
        pattern = fallback;
    return Format(pattern.c_str(), arg.c_str());
}

std::string InfoName(CMElement* dataSet, int i)
{
    IDaqExperimentData* data = AsDaqExperimentData(dataSet);
    const CExpInfo* info = data ? data->GetExpInfo() : nullptr;
    return info ? info->GetName(i) : std::string();
}

bool SameDataSet(CMElement* a, CMElement* b)
{
    IDAQDataSet* da = AsDAQDataSet(a);
    IDAQDataSet* db = AsDAQDataSet(b);
    return da && db && InfoName(a, 0) == InfoName(b, 0) && InfoName(a, 1) == InfoName(b, 1) &&
           da->GetDescription() == db->GetDescription() && da->GetSerial() == db->GetSerial();
}
} // namespace

CDAQIO::CDAQIO(CMElement* dataSet)
{
    if (dataSet)
        m_dataSets.Add(dataSet);
}

CDAQIO::CDAQIO(const CMElementList& dataSets)
{
    m_dataSets.Append(dataSets);
}

CDAQIO::~CDAQIO() = default;

std::string CDAQIO::GetDaqFileName(CMElement* dataSet)
{
    IDAQDataSet* set = AsDAQDataSet(dataSet);
    if (!set)
        return std::string();
    const std::string raw = Format("%s_%02d%02d_%s-%s", set->GetDescription().c_str(), set->GetDaqProjectID(),
                                   set->GetSerial(), InfoName(dataSet, 0).c_str(), InfoName(dataSet, 1).c_str());
    std::string name;
    for (char c : raw) {
        if (c != '\0' && std::string_view(kFileNameCharacters).find(c) != std::string_view::npos)
            name += c;
    }
    return name.empty() ? std::string() : Format("%s.daq", name.c_str());
}

std::string CDAQIO::GetDaqFilePath(CMElement* dataSet)
{
    const std::string name = GetDaqFileName(dataSet);
    const std::string folder = GetWorkFolderPath(IProjectLookups::FindOwner(dataSet));
    if (name.empty() || folder.empty())
        return std::string();
    return Format("%s/%s", folder.c_str(), name.c_str());
}

std::vector<std::string> CDAQIO::MakeHeaderStrings()
{
    CModuleInfo module;
    std::string first = FormatOr(IDS_PROGRAM_FILE, "EXENAME:%s", module.GetFileName());
    // Readers find a measurement file by this tag, whatever the language module says.
    if (first.find(kExeNameTag) == std::string::npos)
        first = std::string(kExeNameTag) + module.GetFileName();
    std::string time;
    const std::time_t t = module.GetFileTime();
    std::tm tm{};
    if (localtime_r(&t, &tm)) {
        char text[64];
        if (std::strftime(text, sizeof(text), "%m/%d/%Y(%H:%M:%S)", &tm) > 0)
            time = text;
    }
    return {first, FormatOr(IDS_FILE_TIME, "File Time: %s", time),
            FormatOr(IDS_FILE_VERSION, "File Version: %s", module.GetFileVersionText()),
            FormatOr(IDS_PRODUCT_VERSION, "Product Version: %s", module.GetProductVersionText())};
}

int CDAQIO::SaveAll(CExpProject* base)
{
    m_errors.clear();
    if (!base)
        return 0;
    // Stored projects find their files by name, so two data sets of one save must not share one.
    std::map<std::string, CMElement*> files;
    for (CMElement* set : m_dataSets) {
        const std::string path = GetDaqFilePath(set);
        if (path.empty())
            continue;
        auto [it, added] = files.emplace(path, set);
        if (!added && it->second != set) {
            m_feedback->Warning(FormatString(IDS_TEXT_TWICE, GetDaqFileName(set).c_str()), IDS_TEXT_TWICE);
            return 0;
        }
    }
    int ok = 1;
    std::set<CMElement*> done;
    for (CMElement* set : m_dataSets) {
        if (!done.insert(set).second)
            continue;
        if (!SaveOne(set, base))
            ok = 0;
    }
    return ok;
}

int CDAQIO::SaveOne(CMElement* dataSet, CExpProject* base)
{
    const std::string path = GetDaqFilePath(dataSet);
    if (!base)
        return 0;
    if (path.empty()) {
        // A data set read from its file on its own (a window over the file), or one of a project
        // never saved: there is no folder to write into, and the user is told so, not a bare failure.
        AddError(errNoFolder, dataSet);
        return 0;
    }
    struct stat st
    {};
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        AddError(errReadOnly, dataSet);
        return 0;
    }
    CWaitCursor wait;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The file replaces the previous one only once everything is written.
    std::unique_ptr<CArchive> ar;
    try {
        ar = std::make_unique<CArchive>(path, CArchive::store);
    } catch (const CFileException& e) {
        AddError(errOpen, dataSet, e.what());
        return 0;
    }
    try {
        for (const std::string& text : MakeHeaderStrings())
            *ar << text;
        *ar << static_cast<const CObject*>(dataSet);
        // The experiment project is the long part: when no work of the caller's is under way, each
        // of its elements steps the feedback once.
        struct SOwnRange
        {
            CFeedback* feedback;
            ~SOwnRange()
            {
                if (feedback)
                    feedback->End();
            }
        } range{m_feedback->IsActive() ? nullptr : m_feedback};
        if (range.feedback)
            range.feedback->Begin(std::string(), base->GetAllChildCount() + 1);
        bool stored = false;
        {
            CArchive::CFeedbackScope steps(*ar, range.feedback);
            stored = base->StoreCloneWithExperiment(*ar, dataSet);
        }
        if (!stored) {
            ar->Abort();
            return 0;
        }
        ar->Close();
    } catch (const std::exception& e) {
        // A full disk or the file-size limit: the user is told what the system said.
        ar->Abort();
        AddError(errWrite, dataSet, e.what());
        return 0;
    }
    return 1;
}

std::unique_ptr<CMElement> CDAQIO::ReadRecord(CArchive& ar, bool* notMeasurementFile)
{
    std::string text;
    ar >> text;
    if (text.find(kExeNameTag) == std::string::npos) {
        *notMeasurementFile = true;
        return nullptr;
    }
    for (int i = 0; i < 3; ++i)
        ar >> text;
    std::unique_ptr<CMElement> read = ar.ReadOwned<CMElement>();
    if (!read || !AsDAQDataSet(read.get()) || !AsDaqExperimentData(read.get()))
        return nullptr;
    return read;
}

std::unique_ptr<CMElement> CDAQIO::LoadRecord(CMElement* dataSet)
{
    const std::string path = GetDaqFilePath(dataSet);
    if (path.empty())
        return nullptr;
    std::unique_ptr<CMElement> read;
    std::string reason;
    bool notMeasurementFile = false;
    try {
        CArchive ar(path, CArchive::load);
        read = ReadRecord(ar, &notMeasurementFile);
    } catch (const CFileException& e) {
        AddError(errOpen, dataSet, e.what());
        return nullptr;
    } catch (const CArchiveException& e) {
        read.reset();
        reason = e.what();
    } catch (const std::bad_alloc&) {
        read.reset();
    }
    if (read && !SameDataSet(dataSet, read.get())) {
        AddError(errMissing, dataSet);
        return nullptr;
    }
    if (!read)
        AddError(errInvalid, dataSet, reason);
    return read;
}

std::unique_ptr<CExpProject> CDAQIO::ReadBody(CMElement* dataSet, const std::string& path, bool* notMeasurementFile)
{
    CArchive ar(path, CArchive::load);
    std::unique_ptr<CMElement> read = ReadRecord(ar, notMeasurementFile);
    if (!read)
        return nullptr;
    std::unique_ptr<CExpProject> project;
    try {
        project = ar.ReadOwned<CExpProject>();
        if (!project)
            return nullptr;
        // Nothing follows the experiment project: bytes after it are a file run into another, or
        // damage.
        ar.ExpectEnd("measurement file");
    } catch (const CArchiveException& e) {
        // Earlier saves of a data set that carries its measured-data tree wrote a project record
        // that names that tree's channels a second time. The measured data of such a file are the
        // tree the data set brought; anything else refused stays refused.
        CMElement* tree = read->FindOneChild(RUNTIME_CLASS(CExpProject));
        if (e.m_cause != CArchiveException::badIndex || !tree)
            throw;
        project.reset(static_cast<CExpProject*>(read->ReleaseChild(tree).release()));
    }
    CMElementList experiments = project->GetExperimentList();
    experiments.Add(read.get());
    project->SetExperiments(experiments);
    m_read.push_back(std::move(read));
    CMElement* experiment = dataSet ? dataSet->GetParent() : nullptr;
    project->SetDAQProject(experiment ? dynamic_cast<IDaqProjectAccess*>(experiment->GetParent()) : nullptr);
    return project;
}

std::unique_ptr<CExpProject> CDAQIO::LoadOne(CMElement* dataSet)
{
    const std::string path = GetDaqFilePath(dataSet);
    if (path.empty())
        return nullptr;
    return LoadPath(dataSet, path);
}

std::unique_ptr<CExpProject> CDAQIO::LoadFile(const std::string& path)
{
    m_errors.clear();
    if (path.empty())
        return nullptr;
    return LoadPath(nullptr, path);
}

std::vector<std::unique_ptr<CObject>> CDAQIO::ReleaseRead()
{
    return std::move(m_read);
}

std::unique_ptr<CExpProject> CDAQIO::LoadPath(CMElement* dataSet, const std::string& path)
{
    struct stat st
    {};
    if (::stat(path.c_str(), &st) != 0) {
        AddError(errNotFound, dataSet);
        return nullptr;
    }
    std::FILE* probe = S_ISREG(st.st_mode) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!probe) {
        AddError(errOpen, dataSet);
        return nullptr;
    }
    std::fclose(probe);
    if (st.st_size == 0) {
        AddError(errEmpty, dataSet);
        return nullptr;
    }
    CWaitCursor wait;
    bool notMeasurementFile = false;
    std::unique_ptr<CExpProject> project;
    // What the reader found wrong, for the user and for whoever looks at the file.
    std::string reason;
    try {
        project = ReadBody(dataSet, path, &notMeasurementFile);
    } catch (const CFileException& e) {
        AddError(errOpen, dataSet, e.what());
        return nullptr;
    } catch (const CArchiveException& e) {
        // Cut short or forged: nothing of it is used.
        project.reset();
        reason = e.what();
    } catch (const std::bad_alloc&) {
        project.reset();
    }
    if (notMeasurementFile)
        m_feedback->Warning(FormatString(IDS_DAQ_NOT_MEASUREMENT_FILE, path.c_str()), IDS_DAQ_NOT_MEASUREMENT_FILE);
    if (!project)
        AddError(errInvalid, dataSet, reason);
    return project;
}

std::unique_ptr<CExpProject> CDAQIO::MergeProjects()
{
    m_errors.clear();
    // Each listed data set with what its own file holds: the project read and the data set record.
    struct SRead
    {
        CMElement* listed;
        std::unique_ptr<CExpProject> project;
        CMElement* record;
    };
    std::vector<SRead> reads;
    for (CMElement* set : m_dataSets) {
        std::unique_ptr<CExpProject> project = LoadOne(set);
        if (!project) {
            reads.clear();
            m_read.clear();
            return nullptr;
        }
        CMElement* record = project->GetExperimentList().At(project->GetExperimentCount() - 1);
        reads.push_back({set, std::move(project), record});
    }
    if (reads.empty())
        return nullptr;
    // A file that holds another data set than the one it is named after is not that data set's.
    for (const SRead& read : reads)
        if (!SameDataSet(read.listed, read.record)) {
            AddError(errMissing, read.listed);
            reads.clear();
            m_read.clear();
            return nullptr;
        }
    if (m_mode == 1) {
        for (const SRead& read : reads) {
            IDaqExperimentData* listedData = AsDaqExperimentData(read.listed);
            IDaqExperimentData* readData = AsDaqExperimentData(read.record);
            CExpInfo* info = listedData ? listedData->GetExpInfo() : nullptr;
            if (!info || !readData || !readData->GetExpInfo())
                continue;
            // The eight texts are the data set's own: every window edits them in the data set, and
            // the file holds only the copy of its last save, so the file's copy never replaces what
            // the data set holds now. The calculation options are not taken either, for the same
            // reason.
            std::array<std::string, 8> texts;
            for (int n = 1; n <= 8; ++n)
                texts[static_cast<size_t>(n - 1)] = info->GetText(n);
            info->Copy(*readData->GetExpInfo());
            for (int n = 1; n <= 8; ++n)
                info->SetText(n, texts[static_cast<size_t>(n - 1)]);
        }
    }
    std::unique_ptr<CExpProject> result;
    if (reads.size() == 1) {
        result = std::move(reads.front().project);
    } else {
        // Every file is a run of its own: its blocks follow those of the files before it in each
        // part, numbered on, and carry the run of the data set whose file they come from.
        CExpProject& first = *reads.front().project;
        result = std::make_unique<CExpProject>(first.GetName(), nullptr, first.GetType());
        result->SetDAQProject(first.GetDAQProject());
        result->SetMode(first.GetMode());
        int offset = 0;
        for (size_t i = 0; i < reads.size(); ++i) {
            CExpProject& from = *reads[i].project;
            const int run = static_cast<int>(i) + 1;
            result->SetRunOf(reads[i].listed, run);
            int blocks = 0;
            while (from.GetChildCount() > 0) {
                CMElement* part = from.GetChild(0);
                std::unique_ptr<CMElement> owned = from.ReleaseChild(part);
                const bool signal = DynamicDowncast<CRPMSignalData>(part) != nullptr;
                if (!signal && !DynamicDowncast<CExcitation>(part))
                    continue;
                blocks = std::max(blocks, part->GetChildCount());
                for (int k = 0; k < part->GetChildCount(); ++k)
                    if (auto* block = DynamicDowncast<CExpDataSet>(part->GetChild(k))) {
                        block->SetName(CExpDataSet::MakeLabel(offset + k + 1));
                        block->SetRun(run);
                    }
                CMElement* into = signal ? static_cast<CMElement*>(result->GetRPMSignalData())
                                         : static_cast<CMElement*>(result->FindExcitation(part->GetName()));
                if (!into) {
                    owned->SetParent(result.get());
                    result->AddChild(std::move(owned));
                    continue;
                }
                while (part->GetChildCount() > 0) {
                    std::unique_ptr<CMElement> block = part->ReleaseChild(part->GetChild(0));
                    block->SetParent(into);
                    into->AddChild(std::move(block));
                }
            }
            offset += blocks;
        }
    }
    result->SetExperiments(m_dataSets);
    reads.clear();
    m_read.clear();
    return result;
}

tagERRORINFO CDAQIO::GetFirstError() const
{
    return m_errors.empty() ? tagERRORINFO{} : m_errors.front();
}

namespace {
std::string WithReason(std::string text, const tagERRORINFO& error)
{
    if (!error.reason.empty())
        text += "\n" + error.reason;
    return text;
}
} // namespace

uint32_t CDAQIO::MessageIdOf(int code)
{
    switch (code) {
    case errNotFound:
        return IDS_NO_FILE;
    case errOpen:
        return IDS_FILE_CANNOT_OPEN;
    case errEmpty:
        return IDS_FILE_EMPTY;
    case errInvalid:
        return IDS_FILE_NOT_VALID;
    case errReadOnly:
        return IDS_FILE_READ_ONLY;
    case errMissing:
        return IDS_DATA_SET_MISSING;
    case errWrite:
        return IDS_FILE_NOT_WRITTEN;
    case errNoFolder:
        return IDS_DAQ_FILE_NO_FOLDER;
    default:
        return IDS_DAQ_FILE_ERROR;
    }
}

std::string CDAQIO::FormatFileError(const tagERRORINFO& error, const std::string& path)
{
    const uint32_t id = MessageIdOf(error.code);
    if (id == IDS_DAQ_FILE_ERROR || path.empty())
        return LoadString(IDS_DAQ_FILE_ERROR);
    return WithReason(FormatString(id, std::filesystem::path(path).filename().string().c_str()), error);
}

std::string CDAQIO::FormatError(const tagERRORINFO& error)
{
    const uint32_t id = MessageIdOf(error.code);
    if (id == IDS_DAQ_FILE_ERROR || !error.element)
        return LoadString(IDS_DAQ_FILE_ERROR);
    return WithReason(FormatString(id, GetDaqFileName(error.element).c_str()), error);
}

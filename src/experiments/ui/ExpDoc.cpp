#include "experiments/ui/ExpDoc.h"

#include "acquisition/DAQCalculator.h"
#include "acquisition/DAQDataSet.h"
#include "acquisition/DAQIO.h"
#include "acquisition/DataSetMaps.h"
#include "acquisition/ui/DlgRealTimeMonitor.h"
#include "acquisition/ui/FormProgress.h"
#include "acquisition/ui/FormProgressFeedback.h"
#include "app/DAQExperiment.h"
#include "app/DaqProject.h"
#include "app/TALVOExp.h"
#include "app/TALVOApp.h"
#include "experiments/DAQConfig.h"
#include "experiments/ExpData.h"
#include "experiments/ExpDataSet.h"
#include "experiments/ExpInfo.h"
#include "experiments/ExpProject.h"
#include "experiments/RPMSignalData.h"
#include "experiments/SensorInfo.h"
#include "experiments/ui/ExpFrame.h"
#include "experiments/ui/ExpTreeView.h"
#include "platform/base/Format.h"
#include "platform/elements/DataWriter.h"
#include "platform/elements/MElement.h"
#include "platform/elements/StdioFile.h"
#include "platform/win/Messages.h"
#include "platform/win/ObjectLifetime.h"
#include "platform/win/PromptService.h"
#include "platform/win/StatusBarFallback.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "acquisition/ui/DlgExpDataComp.h"

#include <algorithm>
#include <cmath>

#include <sys/stat.h>

namespace {

bool g_applicationClosing = false;

ExpChannelSettings SettingsOf(const CHANNELINFO& info, int channel)
{
    ExpChannelSettings s;
    s.channel = channel;
    s.attachPoint = info.AttachPoint;
    s.comment = info.Comment;
    s.dataType = info.DataType;
    s.sensitivity = info.Sensitivity;
    s.unit = info.Unit;
    s.range = static_cast<float>(info.Range);
    s.autoRange = info.AutoRange;
    s.coupling = info.Coupling;
    s.scale = info.Scale;
    s.limit = info.Limit;
    return s;
}

// The measured-data tree a data set may carry (in the project file, and in the record at the head
// of its measurement file) is a copy of the samples its file holds. A window that changed those
// samples writes the file from its blocks, and the tree becomes a copy of what the file is written
// with; a file that is not written gets its data set's previous tree back.
class CCarriedTree
{
public:
    // Replaces the tree of set (when it carries one) by the window project's copy of set's samples.
    CCarriedTree(CMElement& set, const CExpProject& window) : m_set(&set)
    {
        const std::vector<CMElement*> trees = CDataSetMaps::TreesOf(set);
        if (trees.size() != 1)
            return;
        std::unique_ptr<CExpProject> copy = window.CloneWithExperiment(&set);
        if (!copy)
            return;
        // As the project file reads it back: a tree below its data set lists no experiment and
        // reaches its DAQ project through its owners.
        copy->SetExperiments(CMElementList());
        copy->SetDAQProject(nullptr);
        copy->SetName(trees.front()->GetName());
        m_index = set.GetChildIndex(trees.front());
        m_old = set.ReleaseChild(trees.front());
        copy->SetParent(&set);
        m_new = set.AddChild(std::move(copy));
        if (m_new)
            set.MoveChild(set.GetChildIndex(m_new), m_index);
    }
    bool Replaced() const { return m_new != nullptr; }
    void GiveBack()
    {
        if (!m_old)
            return;
        if (m_new)
            m_set->DeleteChild(m_new, 1);
        m_new = nullptr;
        m_old->SetParent(m_set);
        CMElement* back = m_set->AddChild(std::move(m_old));
        if (back)
            m_set->MoveChild(m_set->GetChildIndex(back), std::min(m_index, m_set->GetChildCount() - 1));
    }

private:
    CMElement* m_set;
    int m_index = 0;
    std::unique_ptr<CMElement> m_old;
    CMElement* m_new = nullptr;
};
} // namespace

CExpDoc::CExpDoc(QObject* parent) : QObject(parent)
{
    (void)m_reserved;
    m_listener = AddObjectGoingListener([this](const void* object) { OnObjectGoing(object); });
}

CExpDoc::~CExpDoc()
{
    RemoveObjectGoingListener(m_listener);
    EndRun();
    ReplaceProject(nullptr);
}

// ---- the project ----

void CExpDoc::ReplaceProject(std::unique_ptr<CExpProject> project)
{
    std::unique_ptr<CExpProject> old = std::move(m_project);
    if (old)
        old->SetTreeObserver(nullptr);
    m_project = std::move(project);
    m_runConfigured = false;
    if (m_project)
        m_project->SetTreeObserver(this);
    // A view still showing the old project's elements must drop them before they go.
    if (old || m_project)
        emit ProjectReplaced();
    old.reset();
}

void CExpDoc::OnObjectGoing(const void* object)
{
    if (!m_project || !object)
        return;
    // An element on its way out is a bare element by now: it is found by address, among the
    // listed data sets and everything above them (still whole while they are).
    bool shown = m_daqElement == object;
    for (const CMElement* e : m_project->GetExperimentList())
        for (const CMElement* up = e; up && !shown; up = up->GetParent())
            shown = up == object;
    if (!shown)
        return;
    m_daqElement = nullptr;
    EndRun();
    // The listed data sets are not the project's own: it must not reach them as it goes.
    m_project->SetExperiments(CMElementList());
    m_project->SetDAQProject(nullptr);
    ReplaceProject(nullptr);
    emit CloseRequested();
}

void CExpDoc::SetProject(std::unique_ptr<CExpProject> project)
{
    ReplaceProject(std::move(project));
    if (m_project)
        m_project->SetViewRefresh({});
}

CExpProject* CExpDoc::NewProject()
{
    SetProject(std::make_unique<CExpProject>("DAQ System", nullptr, -1));
    return m_project.get();
}

CExpProject* CExpDoc::MergeProjects(const CMElementList& dataSets)
{
    ReplaceProject(nullptr);
    CDAQIO reader(dataSets);
    reader.SetMode(1);
    CStatusBarFallback messages(nullptr);
    reader.SetFeedback(&*messages);
    std::unique_ptr<CExpProject> merged = reader.MergeProjects();
    if (!reader.GetErrorList().empty()) {
        if (merged)
            merged->SetExperiments(CMElementList());
        return nullptr;
    }
    SetProject(std::move(merged));
    return m_project.get();
}

int CExpDoc::AppendExperiments(CMElementList& list) const
{
    if (!m_project)
        return 0;
    list.Append(m_project->GetExperimentList());
    return 1;
}

int CExpDoc::CollectExperimentObjects(std::vector<CObject*>& objects) const
{
    return m_project ? m_project->CollectExperimentObjects(objects) : 0;
}

// ---- the window ----

void CExpDoc::UpdateAllViews(QObject* sender, int hint, CMElement* element)
{
    emit Update(sender, hint, element);
}

std::vector<double> CExpDoc::MakeRpmList() const
{
    std::vector<double> list;
    if (!m_project || !m_project->GetDAQConfig())
        return list;
    if (m_project->GetMode() == 0) {
        const int low = m_project->GetRpmLow();
        const int high = m_project->GetRpmHigh();
        const int step = m_project->GetRpmStep();
        // A step of 0 would never reach the high end.
        if (step <= 0) {
            list.push_back(low);
            return list;
        }
        for (int rpm = low; rpm <= high; rpm += step)
            list.push_back(rpm);
    } else {
        list.push_back(m_project->GetConstantRpm());
    }
    return list;
}

void CExpDoc::UpdateRpmCombo()
{
    if (m_frame)
        m_frame->FillRpmCombo(MakeRpmList());
}

void CExpDoc::SetTitle(const std::string& title)
{
    m_title = title;
    emit TitleChanged(QString::fromStdString(title));
}

void CExpDoc::SendInitialUpdate()
{
    emit InitialUpdate();
    UpdateRpmCombo();
}

void CExpDoc::SetMeasuredData(CDaqProject* project, const CMElementList& dataSets)
{
    m_daqElement = project;
    CExpProject* exp = NewProject();
    exp->SetDAQProject(project);
    exp->SetExperiments(dataSets);
    exp->SetMode(project && project->GetDAQConfig() ? project->GetDAQConfig()->GetOption60() : 0);
    exp->CreateDefaultChildren();
    exp->ResizeChannelRanges();
    StampFiles(dataSets);
}

void CExpDoc::SetReadData(std::unique_ptr<CExpProject> project, std::vector<std::unique_ptr<CObject>> keep)
{
    SetProject(std::move(project));
    if (m_project)
        StampFiles(m_project->GetExperimentList());
    m_daqElement = m_project ? dynamic_cast<const CMElement*>(m_project->GetDAQProject()) : nullptr;
    m_keep = std::move(keep);
    // Data read from a file are stored data: closing their window asks nothing about measuring on.
    SetSavedFlag(1);
}

void CExpDoc::CloseDocument()
{
    emit CloseRequested();
}

// ---- measuring ----

void CExpDoc::SetDAQInterface(CMultiQMXInterface* daq)
{
    m_daqOverride = daq;
    m_daq = CExpDAQAccess(daq);
    m_manager.SetInterface(daq);
}

int CExpDoc::SetupChannels()
{
    if (!m_project)
        return 0;
    m_project->ResizeChannelRanges();
    std::vector<ExpChannelSettings> channels;
    for (int g = 0; g < m_project->GetExcitationNameCount(); ++g) {
        for (int j = 0; j < m_project->GetGroupItemCount(g); ++j) {
            CHANNELINFO info;
            if (!m_project->GetChannelInfo(g, j, info)) {
                AfxFormatMessageBox(IDS_NO_SENSOR_FOR, MB_OK | MB_ICONEXCLAMATION,
                                    m_project->GetGroupItemText(g, j).c_str());
                return 0;
            }
            channels.push_back(SettingsOf(info, m_project->GetGroupItemValue(g, j)));
        }
    }
    const int rpmChannel = m_project->GetRpmSignalChannel();
    int failed = -1;
    const int result = m_daq.SetupRunChannels(m_project->GetSystemChannelCount(), rpmChannel,
                                              m_project->GetChannelRange(rpmChannel), channels, &failed);
    if (result == 0)
        return 0;
    if (result < 0) {
        AfxFormatMessageBox(IDS_CHANNEL_FAILED, MB_OK | MB_ICONEXCLAMATION, failed + 1);
        return 0;
    }
    ConfigureRunManager();
    // Taken once the run manager has set the project's sampling rate too: that is this set-up's.
    m_setUpEpoch = m_daq.GetUnitsEpoch();
    return 1;
}

void CExpDoc::KeepSetUpThrough(const std::function<void()>& change)
{
    const bool held = IsRunConfigured();
    change();
    if (held)
        m_setUpEpoch = m_daq.GetUnitsEpoch();
}

bool CExpDoc::IsRunConfigured() const
{
    return m_runConfigured && m_setUpEpoch != 0 && m_setUpEpoch == m_daq.GetUnitsEpoch();
}

void CExpDoc::ConfigureRunManager()
{
    if (!m_project)
        return;
    CDAQConfig* config = m_project->GetDAQConfig();
    const int mode = m_project->GetMode();
    m_runValue = config ? (mode == 0 ? config->GetTimeSpan() : config->GetMeasureTime()) : 0.0f;
    m_manager.SetFreeRun(mode);
    m_manager.SetDuration(m_runValue);
    m_manager.SetOwnerProject(m_project->GetDAQProject());
    m_manager.SetSupport(this);
    m_manager.SetDAQConfig(config);
    m_manager.SetInterface(m_daqOverride);
    m_manager.Prepare();
    m_runConfigured = true;
}

int CExpDoc::StartRun()
{
    m_manager.SetSupport(this);
    m_formFeedback = std::make_unique<CFormProgressFeedback>();
    m_manager.SetFeedback(m_runFeedback ? m_runFeedback : m_formFeedback.get());
    m_daq.SetDuration(m_runValue);
    m_daq.SetNotifyWindow(m_notifyTarget, WM_ZU_DAQ_STARTED, WM_ZU_DAQ_STOPPED, WM_ZU_DAQ_COMPLETE);
    // The run waits, armed, for the Start of the sampling window: what is measured begins there.
    m_daq.SetStartOnTrigger(true);
    const int started = m_manager.Start();
    if (!started)
        m_daq.SetStartOnTrigger(false);
    m_runActive = started != 0;
    return started;
}

void CExpDoc::EndRun()
{
    if (!m_runActive)
        return;
    m_runActive = false;
    // The window is told nothing more: it may already be on its way out.
    m_daq.ReleaseNotifyWindow(m_notifyTarget);
    // The units stop and their worker ends before the document or its window goes.
    m_manager.OnDAQAbort();
    if (CFormProgress* form = CFormProgress::GetInstance(); form && form->Owner() == m_notifyTarget)
        CFormProgress::DestroyInstance();
}

intptr_t CExpDoc::OnDAQComplete()
{
    // The interface tells this window about its runs only while one goes.
    m_daq.ReleaseNotifyWindow(m_notifyTarget);
    m_runActive = false;
    return m_manager.OnDAQComplete();
}

intptr_t CExpDoc::OnDAQAbort()
{
    m_runActive = false;
    // Nothing of the cancelled run reaches the window any more: the next run tells it again.
    m_daq.ReleaseNotifyWindow(m_notifyTarget);
    return m_manager.OnDAQAbort();
}

int CExpDoc::OnRunStopped()
{
    if (!m_runActive)
        return 0;
    m_runActive = false;
    m_daq.ReleaseNotifyWindow(m_notifyTarget);
    m_manager.OnDAQStopped();
    const CDAQRunFault fault = m_daq.GetRunFault();
    if (fault.Unit < 0)
        return 0;
    int stored = 0;
    bool saved = false;
    // What every answering unit acquired up to the loss is a measurement of its own; the lost
    // unit's channels are kept in it as missing, so the run stays whole for what was measured. A
    // lost first unit transferred nothing: the answering units' common count is what there is.
    const int n = fault.Unit == 0 ? fault.SamplesKept : std::min(fault.SamplesKept, m_daq.GetFirstUnitValue());
    m_keepUnreadable = true;
    m_rpmSignalMissing = false;
    m_missingStored.clear();
    const int dataSetsBefore =
        m_project && m_project->GetRPMSignalData() ? m_project->GetRPMSignalData()->GetChildCount() : 0;
    if (n > 0 && StoreRun(n)) {
        stored = 1;
        UpdateAllViews(nullptr, kHintNone, nullptr);
        saved = SaveRun() != 0;
    }
    m_keepUnreadable = false;
    CFormProgress::DestroyInstance();
    std::string text = FormatString(IDS_RUN_UNIT_LOST, fault.Unit + 1);
    if (m_rpmSignalMissing)
        text += LoadString(IDS_RUN_RPM_SIGNAL_LOST);
    if (stored) {
        const int sets = m_project->GetRPMSignalData()->GetChildCount() - dataSetsBefore;
        // The data set lives in this window alone until a save of it succeeds; closing the window
        // asks about it first (SaveModified).
        const uint32_t kept = saved ? (sets == 1 ? IDS_RUN_KEPT_STORED_ONE : IDS_RUN_KEPT_STORED_MANY)
                                    : (sets == 1 ? IDS_RUN_KEPT_IN_WINDOW_ONE : IDS_RUN_KEPT_IN_WINDOW);
        text += FormatString(kept, n, sets);
        if (!m_missingStored.empty())
            text += FormatString(IDS_RUN_NOT_KEPT, ChannelListText(m_missingStored).c_str());
    } else {
        text += LoadString(n > 0 ? IDS_RUN_NOTHING_READ : IDS_RUN_NOTHING_ACQUIRED);
    }
    m_missingStored.clear();
    CStatusBarFallback(m_runFeedback ? m_runFeedback : m_formFeedback.get())->Warning(text);
    return stored;
}

std::string CExpDoc::ChannelListText(const std::vector<int>& channels)
{
    std::string list;
    for (size_t i = 0; i < channels.size(); ++i) {
        if (i == 16) {
            list += FormatString(IDS_AND_MORE, static_cast<int>(channels.size() - i));
            break;
        }
        list += Format(i == 0 ? "%d" : ", %d", channels[i] + 1);
    }
    return FormatString(channels.size() == 1 ? IDS_CHANNEL_ONE : IDS_CHANNEL_MANY, list.c_str());
}

int CExpDoc::BlockLengthOf(int mode, int blockMode, double projectLength, float sampleRate, int n)
{
    if (n < 1)
        return 0;
    if (mode == 0)
        return n;
    if (blockMode == 0)
        return projectLength >= 1.0 && projectLength < 2147483647.0 ? static_cast<int>(projectLength) : 0;
    const int rate = sampleRate >= 1.0f && sampleRate < 1.0e9f ? static_cast<int>(sampleRate) : 0;
    if (rate < 1)
        return 0;
    int length = 1;
    while (length < rate)
        length <<= 1;
    return length;
}

int CExpDoc::GetBlockLength(int n) const
{
    if (!m_project)
        return 0;
    const int mode = m_project->GetMode();
    const int blockMode = m_project->GetBlockMode();
    const double projectLength = mode == 1 && blockMode == 0 ? m_project->GetBlockLength(0.0f, 0.0f, 0.0f) : 0.0;
    const float rate = mode == 1 && blockMode != 0 ? m_daq.GetSampleRate() : 0.0f;
    return BlockLengthOf(mode, blockMode, projectLength, rate, n);
}

int CExpDoc::StoreRun(int n)
{
    m_storeOk = false;
    m_runSets.clear();
    if (!m_project || n < 1)
        return 0;
    const int length = GetBlockLength(n);
    if (length < 1) {
        AfxMessageBox(IDS_BLOCK_TOO_SHORT, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    m_modifiedBeforeRun = m_modified;
    const int ok = StoreRpmSignal(n, length) && StoreChannelData(n, length) && FileRunIntoItsOwnDataSets();
    if (!ok) {
        RemoveRunDataSets();
        return 0;
    }
    m_runSets.clear();
    m_storeOk = true;
    return 1;
}

CMElementList CExpDoc::GetRunDataSets() const
{
    if (!m_project)
        return {};
    if (m_savedFlag != 1)
        return m_project->GetExperimentList();
    CMElementList sets;
    for (CMElement* set : m_ownRunDataSets)
        if (m_project->GetExperimentList().Index(set) >= 0)
            sets.Add(set);
    return sets;
}

bool CExpDoc::FileRunIntoItsOwnDataSets()
{
    if (m_savedFlag != 1)
        return true;
    if (m_ownRunDataSets.IsEmpty()) {
        auto* daq = dynamic_cast<CDaqProject*>(m_project->GetDAQProject());
        if (!daq)
            return false;
        // One data set per experiment shown, described as the first data set shown of it: the run
        // measured the sensor groups of those (StoreChannelData).
        std::vector<CExpInfo> infos;
        std::vector<const CMElement*> experiments;
        for (CMElement* shown : m_project->GetExperimentList()) {
            IDaqExperimentData* data = AsDaqExperimentData(shown);
            if (!data || !data->GetExpInfo() ||
                std::find(experiments.begin(), experiments.end(), shown->GetParent()) != experiments.end())
                continue;
            experiments.push_back(shown->GetParent());
            infos.push_back(*data->GetExpInfo());
        }
        std::vector<CExpInfo*> list;
        for (CExpInfo& info : infos)
            list.push_back(&info);
        CMElementList made;
        const MeasuredDataMade what = daq->MakeMeasuredData(list, made);
        if (made.GetSize() < static_cast<int>(list.size()) || made.IsEmpty()) {
            daq->TakeBackMeasuredData(what, {});
            return false;
        }
        if (m_made.dataSets.empty())
            m_made.mark = what.mark;
        m_made.dataSets.insert(m_made.dataSets.end(), what.dataSets.begin(), what.dataSets.end());
        m_made.experiments.insert(m_made.experiments.end(), what.experiments.begin(), what.experiments.end());
        m_ownRun = m_project->MakeNewRun();
        CMElementList shown = m_project->GetExperimentList();
        for (CMElement* set : made) {
            m_project->SetRunOf(set, m_ownRun);
            shown.Add(set);
        }
        m_project->SetExperiments(shown);
        m_ownRunDataSets = made;
    }
    for (const auto& [parent, block] : m_runSets)
        if (auto* set = ElementCast<CExpDataSet>(block))
            set->SetRun(m_ownRun);
    return true;
}

int CExpDoc::StoreRpmSignal(int n, int length)
{
    const int blocks = n / length;
    const int channel = m_project->GetRpmSignalChannel();
    for (int k = 0; k < blocks; ++k) {
        CExpDataSet* set = m_project->AddRpmSignalDataSet();
        if (!set)
            return 0;
        m_runSets.emplace_back(set->GetParent(), set);
        auto* record = ElementCast<CExpData>(set->GetChild(0));
        if (!record)
            return 0;
        record->SetSampleCount(length);
        if (!m_daq.ReadData(channel, record->GetData(), length, k * length)) {
            // The signal of a lost unit: the channels of the answering units are still a run.
            if (m_keepUnreadable) {
                record->SetSampleCount(0);
                m_rpmSignalMissing = true;
                continue;
            }
            AfxMessageBox(IDS_READ_FAILED, MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
    }
    SetModifiedFlag();
    return 1;
}

int CExpDoc::StoreChannelData(int n, int length)
{
    const int blocks = n / length;
    const int groups = m_project->GetExcitationNameCount();
    int read = 0;
    int missing = 0;
    std::vector<std::vector<CExpDataSet*>> made(static_cast<size_t>(groups));
    // A group item without its sensor is told as the run's other messages are.
    CStatusBarFallback messages(m_runFeedback ? m_runFeedback : m_formFeedback.get());
    for (int g = 0; g < groups; ++g) {
        // Several runs of one experiment shown name its excitation once each: the run measures it
        // once, by the group of the first of them.
        if (m_project->GetExcitationIndex(m_project->GetExcitationName(g)) != g)
            continue;
        for (int k = 0; k < blocks; ++k) {
            CExpDataSet* set = m_project->AddExcitationDataSet(g, &*messages);
            if (!set)
                return 0;
            m_runSets.emplace_back(set->GetParent(), set);
            made[static_cast<size_t>(g)].push_back(set);
        }
    }
    for (int g = 0; g < groups; ++g) {
        const auto& sets = made[static_cast<size_t>(g)];
        if (sets.empty())
            continue;
        for (int j = 0; j < sets.front()->GetChildCount(); ++j) {
            auto* first = ElementCast<CExpData>(sets.front()->GetChild(j));
            if (!first)
                continue;
            const std::string excitation = m_project->GetExcitationName(g);
            // The record's local point is its item in the excitation's group.
            const int channel = m_project->GetGroupItemValue(excitation, first->GetLocalPointNumber());
            for (int k = 0; k < blocks; ++k) {
                auto* record = ElementCast<CExpData>(sets[static_cast<size_t>(k)]->GetChild(j));
                if (!record)
                    return 0;
                record->SetSampleCount(length);
                if (channel < 0 || !m_daq.ReadData(channel, record->GetData(), length, k * length)) {
                    if (m_keepUnreadable && channel >= 0) {
                        record->SetSampleCount(0);
                        if (std::find(m_missingStored.begin(), m_missingStored.end(), channel) == m_missingStored.end())
                            m_missingStored.push_back(channel);
                        ++missing;
                        continue;
                    }
                    AfxMessageBox(IDS_READ_FAILED, MB_OK | MB_ICONEXCLAMATION);
                    return 0;
                }
                ++read;
            }
        }
    }
    // A run of which nothing at all could be read is no measurement.
    if (read == 0 && missing > 0)
        return 0;
    std::sort(m_missingStored.begin(), m_missingStored.end());
    SetModifiedFlag();
    return 1;
}

void CExpDoc::RemoveRunDataSets()
{
    std::vector<CMElement*> parents;
    for (auto it = m_runSets.rbegin(); it != m_runSets.rend(); ++it) {
        it->first->DeleteChild(it->second, 1);
        if (std::find(parents.begin(), parents.end(), it->first) == parents.end())
            parents.push_back(it->first);
    }
    for (CMElement* parent : parents)
        for (int i = 0; i < parent->GetChildCount(); ++i)
            parent->GetChild(i)->SetName(CExpDataSet::MakeLabel(i + 1));
    m_runSets.clear();
    // No view may keep a data set that is gone.
    UpdateAllViews(nullptr, kHintNone, m_project.get());
}

int CExpDoc::CanStart()
{
    if (!m_project)
        return 1;
    std::vector<std::pair<int, float>> ranges;
    const int rpmChannel = m_project->GetRpmSignalChannel();
    ranges.emplace_back(rpmChannel, m_project->GetChannelRange(rpmChannel));
    for (int g = 0; g < m_project->GetExcitationNameCount(); ++g)
        for (int j = 0; j < m_project->GetGroupItemCount(g); ++j) {
            const int channel = m_project->GetGroupItemValue(g, j);
            ranges.emplace_back(channel, m_project->GetChannelRange(channel));
        }
    // The table holds exactly the records made, however many items the groups have. The ranges
    // are this window's own: its set-up holds on with them.
    KeepSetUpThrough([&] { m_daq.ApplyChannelRanges(ranges); });
    for (const auto& [channel, range] : ranges)
        m_project->SetChannelRange(channel, range);
    return 1;
}

int CExpDoc::OnRpm(float rpm)
{
    if (CDlgRealTimeMonitor* monitor = CDlgRealTimeMonitor::GetInstance())
        monitor->ShowRpm(rpm, m_daq.Units());
    return 1;
}

int CExpDoc::OnDataReady()
{
    const int n = m_daq.GetFirstUnitValue();
    const int ok = n >= 1 ? StoreRun(n) : 0;
    if (n < 1)
        m_storeOk = false;
    CFormProgress::DestroyInstance();
    return ok;
}

int CExpDoc::OnComplete()
{
    UpdateAllViews(nullptr, kHintNone, nullptr);
    if (m_frame && m_frame->TreeView())
        m_frame->TreeView()->OnCommand(CExpTreeView::ID_DATA_CHECK);
    // A run whose data could not be stored is not saved as a measurement. One that was is
    // calculated at once: its data sets carry their maps over RPM (and over order where order
    // tracking is on) and their channel levels into the project, as a recalculation leaves them.
    if (m_storeOk) {
        // A measurement file named as one of this run's may have come meanwhile: another project
        // file of the folder measured a run of that number. It keeps its file; this run's data
        // set takes the next free number instead. A stored data set shown in the window is no
        // data set of the run: it keeps its number.
        const CMElementList run = GetRunDataSets();
        for (CMElement* experiment : run)
            if (auto* set = DynamicDowncast<CDAQExperiment>(experiment);
                set && !m_savedRunSets.count(set) && set->GetParent())
                if (auto* owner = ElementCast<CTALVOExp>(set->GetParent()))
                    owner->TakeFreeSerial(*set);
        BuildCalcData(run);
        // Saved, the data sets hold a measurement: they take part in what is averaged from now
        // on (an automation client, a recalculation), not only once the window is closed.
        if (SaveRun())
            for (CMElement* experiment : run)
                if (IDAQDataSet* set = AsDAQDataSet(experiment))
                    set->SetUseFlag(1);
    }
    return 1;
}

// ---- files ----

int CExpDoc::DoFileSave()
{
    return m_project ? DoFileSave(m_project->GetExperimentList()) : 0;
}

int CExpDoc::SaveRun()
{
    if (!m_project)
        return 0;
    const CMElementList run = GetRunDataSets();
    const bool others = run.GetSize() < m_project->GetExperimentCount();
    if (!DoFileSave(run))
        return 0;
    // A stored data set changed in the window before the run (a block deleted) is still to be
    // stored or let go as the user says when closing.
    if (others)
        SetModifiedFlag(m_modifiedBeforeRun);
    return 1;
}

std::optional<CExpDoc::SFileStamp> CExpDoc::StampOf(CMElement* dataSet)
{
    SFileStamp stamp;
    stamp.path = CDAQIO::GetDaqFilePath(dataSet);
    struct stat st
    {};
    if (stamp.path.empty() || ::stat(stamp.path.c_str(), &st) != 0)
        return std::nullopt;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<uint64_t>(st.st_size);
    stamp.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

void CExpDoc::StampFiles(const CMElementList& dataSets)
{
    for (CMElement* set : dataSets) {
        if (const std::optional<SFileStamp> stamp = StampOf(set))
            m_fileStamps[set] = *stamp;
        else
            m_fileStamps.erase(set);
    }
}

int CExpDoc::DoFileSave(const CMElementList& dataSets)
{
    if (!m_project)
        return 0;
    // Samples read before another writer replaced their file would undo what it wrote: none is
    // written, and the user is told which file and what to do. A file now found under another
    // path (the project saved into another folder, which copies the files) is the one read.
    bool outOfDate = false;
    for (CMElement* set : dataSets) {
        const auto stamped = m_fileStamps.find(set);
        if (stamped == m_fileStamps.end())
            continue;
        const std::optional<SFileStamp> now = StampOf(set);
        if (now && now->path == stamped->second.path && !(*now == stamped->second)) {
            AfxFormatMessageBox(IDS_FILE_CHANGED_SINCE_READ, MB_OK | MB_ICONEXCLAMATION,
                                CDAQIO::GetDaqFileName(set).c_str());
            outOfDate = true;
        }
    }
    if (outOfDate)
        return 0;
    // The maps are made again as a step of the project's document, taken back for the data sets
    // whose files are not written.
    auto* daq = dynamic_cast<CDaqProject*>(m_project->GetDAQProject());
    StepMark step = daq ? daq->BeginStep() : StepMark{};
    std::vector<CDataSetMaps> remade;
    std::vector<CCarriedTree> trees;
    const auto remake = [&] {
        for (CMElement* set : dataSets) {
            if (!m_samplesChanged.count(set) ||
                std::any_of(remade.begin(), remade.end(), [set](const CDataSetMaps& m) { return &m.DataSet() == set; }))
                continue;
            remade.emplace_back(*set);
            if (MakeMapsOfBlocks(set) != 1)
                CDataSetMaps::Drop(*set);
            trees.emplace_back(*set, *m_project);
        }
    };
    if (daq)
        daq->OwnChange(step, remake);
    else
        remake();
    CDAQIO io(dataSets);
    CStatusBarFallback messages(nullptr);
    io.SetFeedback(&*messages);
    const bool saved = io.SaveAll(m_project.get()) != 0;
    // A save that failed as a whole names no data set; otherwise the errors name those not written.
    const auto written = [&](const CMElement* set) {
        return saved || (!io.GetErrorList().empty() &&
                         std::none_of(io.GetErrorList().begin(), io.GetErrorList().end(),
                                      [set](const tagERRORINFO& error) { return error.element == set; }));
    };
    if (!remade.empty() && !saved) {
        const auto giveBack = [&] {
            for (size_t i = 0; i < remade.size(); ++i)
                if (!written(&remade[i].DataSet())) {
                    trees[i].GiveBack();
                    remade[i].GiveBack();
                }
        };
        if (daq)
            daq->TakeBackStep(step, giveBack);
        else
            giveBack();
    }
    for (size_t i = 0; i < remade.size(); ++i) {
        CMElement& set = remade[i].DataSet();
        if (!written(&set))
            continue;
        m_samplesChanged.erase(&set);
        // The project file holds the maps and the tree as they were.
        if (remade[i].Changed() || trees[i].Replaced())
            set.NotifyChanged();
    }
    CMElementList writtenSets;
    for (CMElement* set : dataSets)
        if (written(set))
            writtenSets.Add(set);
    StampFiles(writtenSets);
    if (saved) {
        SetModifiedFlag(false);
        for (CMElement* experiment : dataSets)
            m_savedRunSets.insert(experiment);
        return 1;
    }
    if (io.GetErrorList().empty())
        AfxMessageBox(CDAQIO::FormatError(tagERRORINFO{}), MB_OK | MB_ICONEXCLAMATION);
    for (const tagERRORINFO& error : io.GetErrorList())
        AfxMessageBox(CDAQIO::FormatError(error), MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

void CExpDoc::SamplesChanging(const CMElement* block)
{
    if (!m_project || !block)
        return;
    for (CMElement* set : m_project->GetExperimentList())
        if (m_project->BelongsTo(block, set))
            m_samplesChanged.insert(set);
}

int CExpDoc::WriteDump(CMElement* element, const std::string& path, int param)
{
    auto* writer = dynamic_cast<IDataWriter*>(element);
    if (!writer || path.empty())
        return 0;
    // A file that cannot be written is told, as a dump from the main window is.
    CStdioFile file;
    std::string error;
    if (!file.Open(path, CStdioFile::modeWrite, &error)) {
        AfxMessageBox(error, MB_OK | MB_ICONSTOP);
        return 0;
    }
    try {
        writer->WriteDump(file, param ? Format("%d", param) : std::string());
        file.Close();
    } catch (const std::exception& e) {
        file.Abort();
        AfxMessageBox(e.what(), MB_OK | MB_ICONSTOP);
        return 0;
    }
    return 1;
}

int CExpDoc::BuildCalcData()
{
    return m_project ? BuildCalcData(m_project->GetExperimentList()) : 0;
}

int CExpDoc::BuildCalcData(const CMElementList& dataSets)
{
    if (!m_project)
        return 0;
    int built = 0;
    for (CMElement* experiment : dataSets)
        if (m_project->HasBlocksOf(experiment))
            built += m_samplesChanged.count(experiment) ? 1 : MakeMapsOfBlocks(experiment);
    if (built == 0) {
        AfxMessageBox(IDS_NO_CALC_DATA, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

int CExpDoc::MakeMapsOfBlocks(CMElement* experiment)
{
    if (!AsDAQDataSet(experiment) || !AsDaqExperimentData(experiment))
        return 0;
    // The window's tree serves a data set as it is when it holds that data set's run alone;
    // beside other runs or other data sets it makes the maps from a project of the data set's
    // own blocks, whose local points are the data set's.
    std::unique_ptr<CExpProject> own;
    CExpProject* from = m_project.get();
    if (m_project->GetExperimentCount() > 1 || !m_project->HoldsOnlyBlocksOf(experiment)) {
        own = m_project->ProjectOfExperiment(experiment);
        from = own.get();
    }
    if (!from)
        return 0;
    CMElementList list;
    const int made = CDAQCalculator::MakeMaps(experiment, *from, list) == 1 ? 1 : 0;
    list.Clear(1);
    return made;
}

// ---- closing ----

void CExpDoc::SetApplicationClosing(bool closing)
{
    g_applicationClosing = closing;
}

bool CExpDoc::IsApplicationClosing()
{
    return g_applicationClosing;
}

bool CExpDoc::SaveModified()
{
    if (!HasUnstoredWork())
        return true;
    const int answer = AfxMessageBox(IDS_SAVE_CHANGES, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    // DoFileSave tells why a store failed; the work stays in the window to be stored again.
    return answer != IDYES || DoFileSave() != 0;
}

void CExpDoc::OnCloseDocument(bool askToMeasureOn)
{
    if (!m_project)
        return;
    auto* daq = dynamic_cast<CDaqProject*>(m_project->GetDAQProject());
    if (m_savedFlag != 0) {
        // A window over stored data gives back the data sets made for its runs that no run was
        // stored into; it asks nothing about measuring on.
        if (m_savedFlag == 1 && !m_made.dataSets.empty()) {
            CMElementList kept;
            for (CMElement* e : m_project->GetExperimentList())
                if (std::find(m_made.dataSets.begin(), m_made.dataSets.end(), e) == m_made.dataSets.end() ||
                    m_savedRunSets.count(e))
                    kept.Add(e);
            m_project->SetExperiments(kept);
            if (daq)
                daq->TakeBackMeasuredData(m_made,
                                          [this](const CMElement* set) { return m_savedRunSets.count(set) != 0; });
            m_made = MeasuredDataMade();
        }
        return;
    }
    std::vector<CExpInfo> infos;
    std::vector<CMElement*> parents;
    CMElementList kept;
    for (CMElement* e : m_project->GetExperimentList()) {
        IDaqExperimentData* data = AsDaqExperimentData(e);
        if (data && data->GetExpInfo())
            infos.push_back(*data->GetExpInfo());
        if (e->GetParent() && std::find(parents.begin(), parents.end(), e->GetParent()) == parents.end())
            parents.push_back(e->GetParent());
        const bool made = std::find(m_made.dataSets.begin(), m_made.dataSets.end(), e) != m_made.dataSets.end();
        if (!made || m_savedRunSets.count(e))
            kept.Add(e);
    }
    // A data set that no run was stored into names a measurement file that is not there: it
    // leaves the project with the window. The window lets go of it first, so that its going is
    // not taken for the project's own deletion of its data.
    if (daq && kept.GetSize() < m_project->GetExperimentCount()) {
        m_project->SetExperiments(kept);
        daq->TakeBackMeasuredData(m_made, [this](const CMElement* set) { return m_savedRunSets.count(set) != 0; });
    }
    m_made = MeasuredDataMade();
    if (g_applicationClosing)
        return;
    for (int i = 0; i < kept.GetSize(); ++i)
        if (IDAQDataSet* set = AsDAQDataSet(kept[i]))
            set->SetUseFlag(1);
    if (!askToMeasureOn)
        return;
    // The experiments that are still there (one made for the window alone went with its data):
    // looked for among the DAQ project's children by address alone, since one that went is freed.
    const auto stillThere = [daq](const CMElement* parent) {
        if (!daq)
            return true;
        for (int i = 0; i < daq->GetChildCount(); ++i)
            if (daq->GetChild(i) == parent)
                return true;
        return false;
    };
    CMElementList experiments;
    for (CMElement* parent : parents)
        if (stillThere(parent))
            experiments.Add(parent);
    if (AfxMessageBox(IDS_CARRY_ON, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        const bool setUp = IsRunConfigured();
        IDAQSystemDocument* next = GetTALVOApp().OpenDAQSystemView(0);
        std::vector<CExpInfo*> list;
        for (CExpInfo& info : infos)
            list.push_back(&info);
        if (next && daq && daq->OpenDAQSystemDoc(next, list))
            if (auto* doc = dynamic_cast<CExpDoc*>(next)) {
                // The units still hold this window's channels: the next window measures on them,
                // at the sampling rate its run manager sets.
                doc->ConfigureRunManager();
                if (setUp)
                    doc->m_setUpEpoch = doc->m_daq.GetUnitsEpoch();
            }
        return;
    }
    CDlgExpDataComp dialog(m_frame);
    dialog.SetOwnerID(daq);
    dialog.SetDataList(experiments);
    dialog.DoModal();
}

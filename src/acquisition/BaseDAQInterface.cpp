/*
 * Keeps a stored-value model of a measuring device: a table of channel rows with a parallel vector
 * of enable flags, sampling, trigger and input-range settings, a notify window guarded by a mutex,
 * and an optional noise generator. Setters check a channel against both GetMaxChannels and the
 * table sizes and return false on refusal, while getters hand back what was stored. A listener
 * registry shared by the whole process, apart from any instance, is called under its own lock each
 * time a state change is announced. Start, Stop and ReadData do nothing here and return false.
 */
#include "acquisition/BaseDAQInterface.h"

#include "acquisition/NoiseGenerator.h"
#include "acquisition/PinkNoiseGenerator.h"
#include "acquisition/WhiteNoiseGenerator.h"
#include "platform/win/MessageTarget.h"

#include <cmath>
#include <map>
#include <new>

namespace {
// Registry shared by every interface; ids come from a counter that only counts up, so a removed
// listener's id is not handed out again as the counter climbs.
struct SStateListeners
{
    std::mutex mutex;
    std::map<int, CBaseDAQInterface::StateListener> listeners;
    int next = 0;
};

// A function-local static is built on first use, and C++ makes that first construction
// thread-safe, so workers and the user-interface thread may reach it in any order.
SStateListeners& StateListeners()
{
    static SStateListeners listeners;
    return listeners;
}
} // namespace

// Returns the new listener's id, 1 for the first one; the same id is what RemoveStateListener
// takes.
int CBaseDAQInterface::AddStateListener(StateListener listener)
{
    SStateListeners& all = StateListeners();
    std::lock_guard<std::mutex> lock(all.mutex);
    const int id = ++all.next;
    all.listeners.emplace(id, std::move(listener));
    return id;
}

void CBaseDAQInterface::RemoveStateListener(int id)
{
    SStateListeners& all = StateListeners();
    // Under the lock: a call under way on a worker ends before the listener goes.
    std::lock_guard<std::mutex> lock(all.mutex);
    all.listeners.erase(id);
}

// Listeners run while the lock is held, which is what lets RemoveStateListener promise that none
// runs after it returns; for the same reason a listener must not add or remove listeners itself,
// since the mutex is not recursive.
void CBaseDAQInterface::AnnounceStateChange()
{
    SStateListeners& all = StateListeners();
    std::lock_guard<std::mutex> lock(all.mutex);
    for (const auto& [id, listener] : all.listeners)
        listener();
}

// Both tables start with kDefaultChannels (16) rows, each filled by DefaultChannelRow and each
// channel disabled.
CBaseDAQInterface::CBaseDAQInterface() : m_enabled(kDefaultChannels, 0), m_channels(kDefaultChannels)
{
    for (int i = 0; i < kDefaultChannels; ++i)
        DefaultRow(m_channels[static_cast<size_t>(i)], i);
}

CBaseDAQInterface::~CBaseDAQInterface() = default;

void CBaseDAQInterface::DefaultRow(CHANNELINFO& row, int channel)
{
    row = DefaultChannelRow(channel);
}

// Checks both vectors, so an override of GetMaxChannels that reports more channels than the table
// holds cannot index past it; with 32 reported and 16 rows, channel 20 is refused here.
bool CBaseDAQInterface::IsTableChannel(int channel) const
{
    return channel >= 0 && static_cast<size_t>(channel) < m_channels.size() &&
           static_cast<size_t>(channel) < m_enabled.size();
}

// wParam carries this object's address so the receiver can tell which interface posted; a post
// does not wait, so the lock can stay held through it.
void CBaseDAQInterface::PostToNotifyWindow(uint32_t msg)
{
    std::lock_guard<std::mutex> lock(m_notifyMutex);
    if (m_notifyWindow)
        m_notifyWindow->PostMessage(msg, reinterpret_cast<uintptr_t>(this), 0);
}

void CBaseDAQInterface::SendToNotifyWindow(uint32_t msg)
{
    IMessageTarget* window = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_notifyMutex);
        window = m_notifyWindow;
    }
    // Not under the lock: the receiver may register or unregister while it handles the message.
    if (window)
        window->SendMessage(msg, 0, 0);
}

bool CBaseDAQInterface::IsNotifyWindow(const IMessageTarget* window) const
{
    std::lock_guard<std::mutex> lock(m_notifyMutex);
    return m_notifyWindow == window;
}

bool CBaseDAQInterface::HasNotifyWindow() const
{
    std::lock_guard<std::mutex> lock(m_notifyMutex);
    return m_notifyWindow != nullptr;
}

CDAQRunFault CBaseDAQInterface::GetRunFault()
{
    return {};
}

bool CBaseDAQInterface::Initialize()
{
    return true;
}
bool CBaseDAQInterface::SetBandLimit(int)
{
    return true;
}
int CBaseDAQInterface::GetHardwareParam()
{
    return 0;
}

// The per-channel input range is kept in the row's Scale field; the channel need not be enabled.
bool CBaseDAQInterface::SetChannelInputRange(int channel, double value)
{
    // A channel outside the table is refused rather than written past its end.
    if (channel < 0 || channel >= GetMaxChannels() || !IsTableChannel(channel))
        return false;
    m_channels[static_cast<size_t>(channel)].Scale = static_cast<float>(value);
    return true;
}

// Stops at the first refused record and returns false, leaving the earlier records written; a
// count of 0 or less writes nothing and returns true.
bool CBaseDAQInterface::SetChannelInputRanges(const CHANNELINFO* records, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!SetChannelInputRange(records[i].Channel, records[i].Scale))
            return false;
    }
    return true;
}

bool CBaseDAQInterface::SetAllInputRanges(double value)
{
    const int n = GetMaxChannels();
    // The loop condition also ends at the first channel with no table row.
    for (int i = 0; i < n && IsTableChannel(i); ++i)
        m_channels[static_cast<size_t>(i)].Scale = static_cast<float>(value);
    return true;
}

double CBaseDAQInterface::GetChannelInputRange(int channel)
{
    // A disabled channel has no range to report and yields kNoFloatValue (-FLT_MAX).
    if (!IsChannelEnabled(channel) || !IsTableChannel(channel))
        return kNoFloatValue;
    return m_channels[static_cast<size_t>(channel)].Scale;
}

bool CBaseDAQInterface::HasAutoRangeChannel()
{
    const int n = GetMaxChannels();
    for (int i = 0; i < n && IsTableChannel(i); ++i) {
        // Only an AutoRange of exactly 1 counts.
        if (m_channels[static_cast<size_t>(i)].AutoRange == 1)
            return true;
    }
    return false;
}

bool CBaseDAQInterface::SetNotifyWindow(IMessageTarget* window, uint32_t startMsg, uint32_t stopMsg,
                                        uint32_t completeMsg)
{
    std::lock_guard<std::mutex> lock(m_notifyMutex);
    m_notifyWindow = window;
    m_startMsg = startMsg;
    m_stopMsg = stopMsg;
    m_completeMsg = completeMsg;
    return true;
}

bool CBaseDAQInterface::EnableChannel(int channel)
{
    // Casting to unsigned turns a negative channel into a large number, so one comparison refuses
    // both ends; enabling a channel that is already enabled returns false.
    if (static_cast<unsigned>(channel) >= static_cast<unsigned>(GetMaxChannels()) || !IsTableChannel(channel) ||
        m_enabled[static_cast<size_t>(channel)])
        return false;
    m_enabled[static_cast<size_t>(channel)] = 1;
    return true;
}

bool CBaseDAQInterface::DisableChannel(int channel)
{
    // Mirrors EnableChannel: disabling a channel that is already disabled returns false.
    if (static_cast<unsigned>(channel) >= static_cast<unsigned>(GetMaxChannels()) || !IsTableChannel(channel) ||
        !m_enabled[static_cast<size_t>(channel)])
        return false;
    m_enabled[static_cast<size_t>(channel)] = 0;
    return true;
}

bool CBaseDAQInterface::IsChannelEnabled(int channel)
{
    if (static_cast<unsigned>(channel) >= static_cast<unsigned>(GetMaxChannels()) || !IsTableChannel(channel))
        return false;
    return m_enabled[static_cast<size_t>(channel)] != 0;
}

int CBaseDAQInterface::GetEnabledChannelCount()
{
    int n = 0;
    const int max = GetMaxChannels();
    for (int i = 0; i < max && IsTableChannel(i); ++i)
        n += m_enabled[static_cast<size_t>(i)] ? 1 : 0;
    return n;
}

int CBaseDAQInterface::GetMaxChannels()
{
    return kDefaultChannels;
}

bool CBaseDAQInterface::SetChannelInfo(const CHANNELINFO* info)
{
    // A record numbered at the channel count has no row: refused with every other number past it.
    if (!info || info->Channel < 0 || info->Channel >= GetMaxChannels() || !IsChannelEnabled(info->Channel))
        return false;
    CHANNELINFO& row = m_channels[static_cast<size_t>(info->Channel)];
    row.Channel = info->Channel;
    row.AttachPoint = info->AttachPoint;
    row.Comment = info->Comment;
    row.DataType = info->DataType;
    row.Unit = info->Unit;
    row.AutoRange = info->AutoRange;
    row.Coupling = info->Coupling;
    // The four numeric fields keep the row's value when the record holds 0 for them; the other
    // fields are copied as they come.
    if (info->Sensitivity != 0.0f)
        row.Sensitivity = info->Sensitivity;
    if (info->Range != 0.0f)
        row.Range = info->Range;
    if (info->Scale != 0.0f)
        row.Scale = info->Scale;
    if (info->Limit != 0.0f)
        row.Limit = info->Limit;
    return true;
}

bool CBaseDAQInterface::GetChannelInfo(CHANNELINFO* info)
{
    // The caller picks the row by filling in info->Channel; the whole row is then copied over the
    // record.
    if (!info || info->Channel < 0 || info->Channel >= GetMaxChannels() || !IsChannelEnabled(info->Channel))
        return false;
    *info = m_channels[static_cast<size_t>(info->Channel)];
    return true;
}

bool CBaseDAQInterface::SetSampleRate(float hz)
{
    // Written as !(hz > 0) so that NaN is refused along with zero and negatives.
    if (!(hz > 0.0f))
        return false;
    m_sampleRate = hz;
    return true;
}

float CBaseDAQInterface::GetSampleRate()
{
    return m_sampleRate;
}

bool CBaseDAQInterface::SetDuration(float seconds)
{
    if (!(seconds > 0.0f))
        return false;
    m_duration = seconds;
    return true;
}

float CBaseDAQInterface::GetDuration()
{
    return m_duration;
}
bool CBaseDAQInterface::Start()
{
    return false;
}
bool CBaseDAQInterface::Stop()
{
    return false;
}
int CBaseDAQInterface::GetState()
{
    return m_state;
}
int CBaseDAQInterface::GetStatus()
{
    return m_status;
}

int CBaseDAQInterface::GetSampleCount()
{
    // Rounds to the nearest whole sample: the defaults give 16384 × 1 + 0.5 → 16384, and 1000 Hz
    // for 0.0015 s gives 1.5 + 0.5 → 2.
    return static_cast<int>(m_sampleRate * m_duration + 0.5f);
}

bool CBaseDAQInterface::ReadData(int, float*, int, int)
{
    return false;
}

bool CBaseDAQInterface::SetBlockSize(int size)
{
    m_blockSize = size;
    return true;
}

int CBaseDAQInterface::GetBlockSize()
{
    return m_blockSize;
}

int CBaseDAQInterface::ResetCounters()
{
    m_blockCounter = 0;
    m_dataCounter = 0;
    return 0;
}

int CBaseDAQInterface::GetBlockCounter()
{
    return m_blockCounter;
}
int CBaseDAQInterface::GetDataCounter()
{
    return m_dataCounter;
}

bool CBaseDAQInterface::SetAcqMode(int mode)
{
    // Only acquisition modes 0 and 1 are accepted.
    if (mode != 0 && mode != 1)
        return false;
    m_acqMode = mode;
    return true;
}

int CBaseDAQInterface::GetAcqMode()
{
    return m_acqMode;
}

bool CBaseDAQInterface::SetTriggered()
{
    m_triggered = 1;
    return true;
}

bool CBaseDAQInterface::SetTriggerParam(int param)
{
    m_triggerParam = param;
    return true;
}

int CBaseDAQInterface::GetTriggerParam()
{
    return m_triggerParam;
}

bool CBaseDAQInterface::SetTriggerLevel(float level)
{
    m_triggerLevel = level;
    return true;
}

float CBaseDAQInterface::GetTriggerLevel()
{
    return m_triggerLevel;
}

bool CBaseDAQInterface::SetReferenceChannel(int channel)
{
    if (channel < 0 || channel >= GetMaxChannels() || !IsChannelEnabled(channel))
        return false;
    m_referenceChannel = channel;
    // Marks the new channel's row as the reference; the channel must be enabled.
    m_channels[static_cast<size_t>(channel)].DataType = CHANNELINFO::kDataTypeReference;
    return true;
}

int CBaseDAQInterface::GetReferenceChannelIndex()
{
    return m_referenceChannel;
}

bool CBaseDAQInterface::SetInputRange(float value, int mode)
{
    if (value == 0.0f)
        return false;
    // Mode 0 puts the value on the side its sign picks: -5 gives lower -5 and upper 0, and 5 gives
    // upper 5 and lower 0.
    if (mode == 0) {
        if (value < 0.0f) {
            m_inputRangeLower = value;
            m_inputRangeUpper = 0.0f;
        } else {
            m_inputRangeUpper = value;
            m_inputRangeLower = 0.0f;
        }
    } else if (mode == 1) {
        m_inputRangeUpper = std::fabs(value);
        m_inputRangeLower = -std::fabs(value);
    }
    m_inputRangeMode = mode;
    return true;
}

bool CBaseDAQInterface::SetInputRangeLimit(int limit)
{
    if (limit < 0)
        return false;
    m_inputRangeLimit = limit;
    return true;
}

int CBaseDAQInterface::GetInputRangeLimit()
{
    return m_inputRangeLimit;
}
float CBaseDAQInterface::GetInputRangeUpper()
{
    return m_inputRangeUpper;
}
float CBaseDAQInterface::GetInputRangeLower()
{
    return m_inputRangeLower;
}

bool CBaseDAQInterface::SetPreTrigger(int count)
{
    m_preTrigger = count;
    return true;
}

int CBaseDAQInterface::GetPreTrigger()
{
    return m_preTrigger;
}

bool CBaseDAQInterface::SetPostTrigger(int count)
{
    m_postTrigger = count;
    return true;
}

int CBaseDAQInterface::GetPostTrigger()
{
    return m_postTrigger;
}

bool CBaseDAQInterface::SetNoiseType(int type)
{
    // Asking for the current type returns true without reopening the generator.
    if (type == m_noiseType)
        return true;
    // An unknown type is refused before anything changes: the generator in use keeps playing.
    if (type != 0 && type != 1 && type != 2)
        return false;
    m_noise.reset();
    // Type 0 means no noise: the old generator has already been released above.
    if (type == 0) {
        m_noiseType = 0;
        return true;
    }
    if (type == 1)
        m_noise.reset(new (std::nothrow) CWhiteNoiseGenerator(1, 16, 44100));
    else
        m_noise.reset(new (std::nothrow) CPinkNoiseGenerator(1, 16, 44100));
    // With nothrow, a failed allocation leaves a null pointer, and the interface falls back to
    // type 0.
    if (!m_noise) {
        m_noiseType = 0;
        return false;
    }
    m_noiseType = type;
    // The new generator reports to the interface's current feedback; the result of Open is
    // returned, but the type stays set even when Open fails.
    m_noise->SetFeedback(m_feedback);
    return m_noise->Open();
}

void CBaseDAQInterface::SetFeedback(CFeedback* feedback)
{
    // Null is replaced by SilentFeedback, so m_feedback is never null, and the generator in use
    // follows the change.
    m_feedback = feedback ? feedback : SilentFeedback();
    if (m_noise)
        m_noise->SetFeedback(m_feedback);
}

bool CBaseDAQInterface::StartNoise()
{
    // Without a generator (type 0), StartNoise and StopNoise both return false.
    return m_noise ? m_noise->Start() : false;
}

bool CBaseDAQInterface::StopNoise()
{
    return m_noise ? m_noise->Pause() : false;
}

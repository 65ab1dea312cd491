/*
 * Keeps a tree of groups in two forms that have to change together: the parent and child links
 * between groups, and the connections between their units in the signal graph. Voices and the
 * heads of sub-groups meet in a group's mix unit, and the sound runs from there through added
 * units up to the head. AddVoice and RemoveVoice tell the graph when the mix starts or stops
 * having voices. RecordHistory copies the head's blocks into a ring, which getWaveData and
 * getSpectrum read back. The public calls that change volume, tree or history take the system's
 * mixer lock.
 */
#include "External/FMOD/FMODChannelGroup.h"

#include "External/FMOD/FMODChannel.h"
#include "External/FMOD/FMODDSP.h"
#include "External/FMOD/FMODSystem.h"
#include "External/FMOD/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace FMOD
{
namespace
{
// The mutex is recursive because locked calls nest: release holds it while addGroup and then
// DSP::addInput take it again.
typedef std::lock_guard<std::recursive_mutex> MixLock;

// The zeroed description has no read callback, so DSP::Process passes the unit's sum straight
// through. The zeros also end the name, since strncpy copies at most one byte less than the array
// holds.
FMOD_DSP_DESCRIPTION UnitNamed(const char* name)
{
    FMOD_DSP_DESCRIPTION description;
    std::memset(&description, 0, sizeof(description));
    std::strncpy(description.name, name, sizeof(description.name) - 1);
    return description;
}
}

ChannelGroup::ChannelGroup(System& system, const char* name)
    : m_System(system)
    , m_Name(name)
{
    m_Head = new DSP(system, UnitNamed("ChannelGroup"));
    m_Mix = new DSP(system, UnitNamed("ChannelGroup Mix"));
    // These two marks give the plain units their roles in DSP::Process: the head scales its output
    // by the group's volume, and the mix adds the group's voices to its inputs.
    m_Head->m_HeadsGroup = true;
    m_Mix->m_MixOf = this;
    system.m_Units.PushBack(m_Head);
    system.m_Units.PushBack(m_Mix);
    m_Head->addInput(m_Mix, nullptr);
}

ChannelGroup::~ChannelGroup()
{
    // Only the head and the mix go with the group; units put between them by addDSP live on and
    // stay chained, because release joins a unit's inputs to its outputs.
    m_Head->release();
    m_Mix->release();
}

void ChannelGroup::Detach()
{
    if (m_Parent == nullptr)
        return;
    // The sibling link and the signal connection go together; cutting just one would leave a group
    // heard under a parent that no longer lists it, or listed but silent.
    m_Parent->m_Groups.Erase(this);
    m_Parent->m_Mix->disconnectFrom(m_Head);
    m_Parent = nullptr;
}

bool ChannelGroup::VoiceBefore(const Channel* a, const Channel* b)
{
    // The order by channel index fixes the order in which voices are summed, whatever order they
    // joined in. A voice's index must not change while it is in m_Voices, or the binary searches
    // miss it.
    return a->m_Index < b->m_Index;
}

void ChannelGroup::AddVoice(Channel* channel)
{
    m_Voices.insert(std::upper_bound(m_Voices.begin(), m_Voices.end(), channel, &VoiceBefore), channel);
    // The first voice is what can turn DSP::Sounds true for the mix; later ones change nothing, so
    // the graph is recounted only here and when the last voice leaves.
    if (m_Voices.size() == 1)
        m_Mix->RecountOutputs();
}

void ChannelGroup::RemoveVoice(Channel* channel)
{
    const auto at = std::lower_bound(m_Voices.begin(), m_Voices.end(), channel, &VoiceBefore);
    // lower_bound gives the place where the voice would be, so a voice that isn't in this group is
    // recognised here and ignored.
    if (at == m_Voices.end() || *at != channel)
        return;
    m_Voices.erase(at);
    if (m_Voices.empty())
        m_Mix->RecountOutputs();
}

void ChannelGroup::KeepHistory()
{
    if (m_HistoryWanted)
        return;
    m_HistoryWanted = true;
    // A silent head would be left out of processing and the ring would get gaps; this flag makes
    // it count as sounding, and the recount passes that on downstream.
    m_Head->m_KeepsHistory = true;
    m_Head->RecountOutputs();
    m_System.m_HistoryGroups.push_back(this);
}

FMOD_RESULT ChannelGroup::release()
{
    if (this == m_System.m_Master)
        return FMOD_ERR_INVALID_HANDLE;
    {
        MixLock lock(m_System.m_MixLock);
        ChannelGroup* parent = m_Parent != nullptr ? m_Parent : m_System.m_Master;
        // Ends because JoinGroup takes the voice out of m_Voices each time.
        while (!m_Voices.empty())
            m_Voices.back()->JoinGroup(parent);
        // Walks a copy, since addGroup detaches each child from m_Groups during the loop. Slots
        // may be empty, hence the null check.
        for (ChannelGroup* child : std::vector<ChannelGroup*>(m_Groups.Slots()))
        {
            if (child != nullptr)
                parent->addGroup(child);
        }
        Detach();
        m_System.ForgetGroup(this);
    }
    delete this;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* group)
{
    if (group == nullptr || group == this || group == m_System.m_Master)
        return FMOD_ERR_INVALID_PARAM;
    MixLock lock(m_System.m_MixLock);
    // Refuses a group that is already above this one, which would close the tree into a loop: with
    // A over B over C, C.addGroup(A) meets A on the way up and fails.
    for (const ChannelGroup* above = this; above != nullptr; above = above->m_Parent)
    {
        if (above == group)
            return FMOD_ERR_DSP_CONNECTION;
    }
    group->Detach();
    group->m_Parent = this;
    m_Groups.PushBack(group);
    return m_Mix->addInput(group->m_Head, nullptr);
}

FMOD_RESULT ChannelGroup::addDSP(DSP* unit, DSPConnection** connection)
{
    if (unit == nullptr || unit == m_Head || unit == m_Mix)
        return FMOD_ERR_INVALID_PARAM;
    MixLock lock(m_System.m_MixLock);
    unit->disconnectAll(true, true);
    DSP* below = nullptr;
    // The unit goes between the head and its first input. From head, mix, adding A gives head, A,
    // mix; adding B then gives head, B, A, mix, so the newest unit processes last before the head.
    m_Head->getInput(0, &below, nullptr);
    if (below != nullptr)
        m_Head->disconnectFrom(below);
    const FMOD_RESULT result = m_Head->addInput(unit, connection);
    if (result != FMOD_OK)
        return result;
    return below != nullptr ? unit->addInput(below, nullptr) : FMOD_OK;
}

FMOD_RESULT ChannelGroup::getDSPHead(DSP** head)
{
    if (head == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *head = m_Head;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getParentGroup(ChannelGroup** parent)
{
    if (parent == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *parent = m_Parent;
    return FMOD_OK;
}

void ChannelGroup::UpdateHeadVolume()
{
    // Muting leaves m_Volume alone, so unmuting brings back the volume, including one set while
    // muted.
    m_Head->m_GroupVolume = m_Mute ? 0.0f : m_Volume;
}

FMOD_RESULT ChannelGroup::setVolume(float volume)
{
    if (!std::isfinite(volume))
        return FMOD_ERR_INVALID_FLOAT;
    MixLock lock(m_System.m_MixLock);
    // Negative volumes become 0; infinities and NaN were refused above.
    m_Volume = std::max(0.0f, volume);
    UpdateHeadVolume();
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getVolume(float* volume)
{
    if (volume == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *volume = m_Volume;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setPitch(float pitch)
{
    if (!std::isfinite(pitch) || pitch < 0.0f)
        return FMOD_ERR_INVALID_PARAM;
    m_Pitch = pitch;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getPitch(float* pitch)
{
    if (pitch == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *pitch = m_Pitch;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setMute(bool mute)
{
    MixLock lock(m_System.m_MixLock);
    m_Mute = mute;
    UpdateHeadVolume();
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getMute(bool* mute)
{
    if (mute == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *mute = m_Mute;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setPaused(bool paused)
{
    MixLock lock(m_System.m_MixLock);
    m_Paused = paused;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getPaused(bool* paused)
{
    if (paused == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *paused = m_Paused;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getNumGroups(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = int(m_Groups.Size());
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getGroup(int index, ChannelGroup** group)
{
    if (group == nullptr || index < 0 || index >= int(m_Groups.Size()))
        return FMOD_ERR_INVALID_PARAM;
    *group = m_Groups.At(size_t(index));
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getNumChannels(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    MixLock lock(m_System.m_MixLock);
    *count = int(m_Voices.size());
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getChannel(int index, Channel** channel)
{
    if (channel == nullptr || index < 0)
        return FMOD_ERR_INVALID_PARAM;
    MixLock lock(m_System.m_MixLock);
    if (size_t(index) >= m_Voices.size())
        return FMOD_ERR_INVALID_PARAM;
    *channel = m_Voices[size_t(index)];
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getName(char* name, int length)
{
    if (name == nullptr || length < 1)
        return FMOD_ERR_INVALID_PARAM;
    // Cuts the name to fit and always ends it: "Music" with length 4 gives "Mus", and length 1
    // gives an empty string.
    const size_t copied = std::min(m_Name.size(), size_t(length - 1));
    std::memcpy(name, m_Name.data(), copied);
    name[copied] = 0;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getWaveData(float* data, int count, int channel)
{
    if (data == nullptr || count < 0)
        return FMOD_ERR_INVALID_PARAM;
    MixLock lock(m_System.m_MixLock);
    if (channel < 0 || channel >= m_System.m_OutputChannels)
        return FMOD_ERR_INVALID_PARAM;
    // On the first call the ring is still empty until the next recorded block, so ReadHistory
    // answers from the head's last block.
    KeepHistory();
    ReadHistory(data, count, channel);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getSpectrum(float* spectrum, int count, int channel, FMOD_DSP_FFT_WINDOW window)
{
    // The AND test passes only powers of two. The upper limit of 8192 needs 16384 frames, exactly
    // what the ring holds.
    if (spectrum == nullptr || count < 64 || count > 8192 || (count & (count - 1)) != 0 || window < FMOD_DSP_FFT_WINDOW_RECT ||
        window >= FMOD_DSP_FFT_WINDOW_MAX)
        return FMOD_ERR_INVALID_PARAM;
    std::vector<float> frames(size_t(count) * 2);
    {
        MixLock lock(m_System.m_MixLock);
        if (channel < 0 || channel >= m_System.m_OutputChannels)
            return FMOD_ERR_INVALID_PARAM;
        KeepHistory();
        ReadHistory(frames.data(), count * 2, channel);
    }
    // The transform works on the copied frames outside the lock, so it doesn't hold up the mixer.
    MagnitudeSpectrum(frames.data(), count, window, spectrum);
    return FMOD_OK;
}

void ChannelGroup::ReadHistory(float* data, int count, int channel) const
{
    const int channels = m_System.m_OutputChannels;
    if (m_History.empty())
    {
        // The head's output of the last block; zeros when the mix reached it and passed it by
        // as silent.
        if (m_Head->m_ProcessedClock != m_System.m_LastBlockClock && m_Head->Reaches(m_System.m_Root))
        {
            std::fill_n(data, count, 0.0f);
            return;
        }
        const std::vector<float>& last = m_Head->m_Output;
        const int frames = int(last.size() / size_t(channels));
        for (int i = 0; i < count; ++i)
        {
            // Aligns the block's end with the end of data. With 1024 frames known and 2048 asked
            // for, i = 0 gives frame -1024 and reads 0, and i = 1024 gives frame 0.
            const int frame = frames - count + i;
            data[i] = frame >= 0 ? last[size_t(frame) * channels + channel] : 0.0f;
        }
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        // Counts back from the write position, 1 being the newest frame. With m_HistoryEnd 100 and
        // count 512, the first frame read is (100 + 16384 - 512) % 16384 = 15972 and the last is
        // 99. Adding kHistoryFrames keeps the difference from going below zero.
        const long back = long(count) - i;
        data[i] = back <= long(kHistoryFrames) ? m_History[size_t((m_HistoryEnd + kHistoryFrames - back) % kHistoryFrames) * channels + channel] : 0.0f;
    }
}

void ChannelGroup::RecordHistory(uint64_t blockClock)
{
    // A head that wasn't processed in this block still holds an older one, which must not be
    // recorded again.
    if (!m_HistoryWanted || m_Head->m_ProcessedClock != blockClock)
        return;
    const int channels = m_System.m_OutputChannels;
    // Allocates the ring on first use, and starts it afresh with zeros when the number of output
    // channels has changed.
    if (m_History.size() != size_t(kHistoryFrames) * channels)
    {
        m_History.assign(size_t(kHistoryFrames) * channels, 0.0f);
        m_HistoryEnd = 0;
    }
    const std::vector<float>& block = m_Head->m_Output;
    const size_t frames = block.size() / size_t(channels);
    for (size_t frame = 0; frame < frames; ++frame)
    {
        std::copy_n(&block[frame * channels], channels, &m_History[size_t(m_HistoryEnd) * channels]);
        m_HistoryEnd = (m_HistoryEnd + 1) % kHistoryFrames;
    }
}

FMOD_RESULT ChannelGroup::setUserData(void* userData)
{
    m_UserData = userData;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getUserData(void** userData)
{
    if (userData == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *userData = m_UserData;
    return FMOD_OK;
}
}

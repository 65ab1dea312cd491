/*
 * Looks up entries of a mixer's graph description and decides whether a loaded description may be
 * used. Lookups by name compare CRC-32 hashes, while group and plug-in names are found by position
 * in packed string buffers. Validation starts with the name buffers and the snapshots, because
 * snapshot 0 sets the parameter count against which the groups, effects and exposed parameters are
 * then checked. The first breach goes through Refuse, which logs it and supplies the false that
 * travels back to the caller.
 */
#include "Runtime/Audio/mixer/AudioMixerConstant.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CRC32.h"

#include <cstring>
#include <string>

namespace
{
// The index-th NUL-terminated string of a buffer, or null when the buffer holds fewer.
const char* NthString(const char* buffer, uint32_t size, uint32_t index)
{
    uint32_t at = 0;
    // With "Master\0Music\0" (13 bytes), index 1 skips past the zero at 6 and returns offset 7;
    // index 2 arrives at 13, the end, and gives null.
    for (uint32_t n = 0; buffer != nullptr && at < size; ++n)
    {
        // The search is limited to the bytes left, so a last string without its zero counts as
        // absent.
        const void* end = std::memchr(buffer + at, 0, size - at);
        if (end == nullptr)
            return nullptr;
        if (n == index)
            return buffer + at;
        at = uint32_t(static_cast<const char*>(end) - buffer) + 1;
    }
    return nullptr;
}

bool IsTerminated(const char* buffer, uint32_t size)
{
    // An empty buffer passes even when its pointer is null; otherwise the last byte must be the
    // zero that ends the last name.
    return size == 0 || (buffer != nullptr && buffer[size - 1] == 0);
}

bool InRange(uint32_t index, uint32_t count)
{
    // kMixerNoIndex fails here whatever the count, since no uint32_t count is greater than it;
    // optional references use InRangeOrNone.
    return index < count;
}

bool InRangeOrNone(uint32_t index, uint32_t count)
{
    return index == kMixerNoIndex || index < count;
}

bool Refuse(const char* mixerName, const std::string& breach)
{
    ErrorString(("AudioMixer " + std::string(mixerName) + " has damaged graph data (" + breach + "): the mixer stays silent").c_str());
    // The constant false lets a check log and fail in a single return statement.
    return false;
}

bool NeedsSideChain(int32_t type)
{
    // Kit units, sends and embedded faders do not count; the built-in types are negative, so the
    // last comparison takes in plug-ins alone.
    return type == kMixerEffectReceive || type == kMixerEffectDuckVolume || type >= kMixerEffectFirstPlugin;
}

bool AreGroupsValid(const AudioMixerConstant& c, uint32_t parameters, const char* mixerName)
{
    if (c.groupCount == 0 || c.groups.IsNull() || c.groupGUIDs.IsNull())
        return Refuse(mixerName, "no master group");
    if (c.groups[0].parentConstantIndex != -1)
        return Refuse(mixerName, "group 0 has a parent");
    for (uint32_t g = 0; g < c.groupCount; ++g)
    {
        const GroupConstant& group = c.groups[g];
        // Group 0 was required above to have parent -1, so it is exempt; the same -1 on another
        // group is refused. The sign is tested before the cast to unsigned.
        if (g != 0 && (group.parentConstantIndex < 0 || uint32_t(group.parentConstantIndex) >= c.groupCount))
            return Refuse(mixerName, "group " + std::to_string(g) + " has no parent in the mixer");
        // Volume and pitch are mandatory, so kMixerNoIndex is refused as well.
        if (!InRange(group.volumeIndex, parameters) || !InRange(group.pitchIndex, parameters))
            return Refuse(mixerName, "group " + std::to_string(g) + " names a parameter the snapshots lack");
        // Names go by position: group g owns the g-th string, so a buffer with too few strings
        // fails at the first group left without one.
        if (c.GetGroupName(g) == nullptr)
            return Refuse(mixerName, "group " + std::to_string(g) + " has no name");
        // Every chain of parents ends at the master group within groupCount steps.
        int32_t at = int32_t(g);
        for (uint32_t steps = 0; at != 0; ++steps)
        {
            if (steps == c.groupCount)
                return Refuse(mixerName, "the parents of group " + std::to_string(g) + " form a cycle");
            at = c.groups[at].parentConstantIndex;
        }
    }
    return true;
}

bool AreEffectsValid(const AudioMixerConstant& c, uint32_t parameters, const char* mixerName)
{
    if (c.effectCount != 0 && (c.effects.IsNull() || c.effectGUIDs.IsNull()))
        return Refuse(mixerName, "effects without their records");
    uint32_t sideChains = 0;
    for (uint32_t e = 0; e < c.effectCount; ++e)
    {
        const EffectConstant& effect = c.effects[e];
        const std::string name = "effect " + std::to_string(e);
        if (effect.type == 0)
            return Refuse(mixerName, name + " is of type 0, which names no effect");
        // Type 1003 needs string 3 of the plug-in buffer. The type is compared first, so the
        // subtraction cannot go negative.
        if (effect.type >= kMixerEffectFirstPlugin && c.GetPluginEffectName(uint32_t(effect.type - kMixerEffectFirstPlugin)) == nullptr)
            return Refuse(mixerName, name + " names a plug-in effect the name buffer lacks");
        if (!InRange(effect.groupConstantIndex, c.groupCount))
            return Refuse(mixerName, name + " sits in no group of the mixer");
        // kMixerNoIndex is accepted for both links: an effect may send nowhere and may have none
        // before it.
        if (!InRangeOrNone(effect.sendTargetEffectIndex, c.effectCount) || !InRangeOrNone(effect.prevEffectIndex, c.effectCount))
            return Refuse(mixerName, name + " names an effect the mixer lacks");
        if (!InRangeOrNone(effect.wetMixLevelIndex, parameters))
            return Refuse(mixerName, name + " names a parameter the snapshots lack");
        if (effect.parameterCount != 0 && effect.parameterIndices.IsNull())
            return Refuse(mixerName, name + " lacks its parameter list");
        for (uint32_t k = 0; k < effect.parameterCount; ++k)
        {
            if (!InRange(effect.parameterIndices[k], parameters))
                return Refuse(mixerName, name + " names a parameter the snapshots lack");
        }
        sideChains += NeedsSideChain(effect.type) ? 1 : 0;
    }
    // An upper limit, not a match: a send, a receive and one plug-in effect allow 0, 1 or 2
    // buffers.
    if (c.numSideChainBuffers > sideChains)
        return Refuse(mixerName, "more side-chain buffers than effects that read one");
    return true;
}

bool AreSnapshotsValid(const AudioMixerConstant& c, uint32_t parameters, const char* mixerName)
{
    if (c.snapshotCount == 0 || c.snapshots.IsNull() || c.snapshotGUIDs.IsNull())
        return Refuse(mixerName, "no snapshot");
    for (uint32_t s = 0; s < c.snapshotCount; ++s)
    {
        const SnapshotConstant& snapshot = c.snapshots[s];
        const std::string name = "snapshot " + std::to_string(s);
        // With equal counts, one parameter index is good for the values of every snapshot.
        // Snapshot 0 supplied the count, so for it only the null test can fail.
        if (snapshot.valueCount != parameters || (parameters != 0 && snapshot.values.IsNull()))
            return Refuse(mixerName, name + " has another number of values than snapshot 0");
        if (snapshot.transitionCount != 0 && (snapshot.transitionTypes.IsNull() || snapshot.transitionIndices.IsNull()))
            return Refuse(mixerName, name + " lacks its transition lists");
        for (uint32_t t = 0; t < snapshot.transitionCount; ++t)
        {
            if (!InRange(snapshot.transitionIndices[t], parameters))
                return Refuse(mixerName, name + " names a parameter the snapshots lack");
        }
    }
    return true;
}
}

int32_t AudioMixerConstant::FindGroupIndex(const TolvaGUID& guid) const
{
    for (uint32_t g = 0; g < groupCount && !groupGUIDs.IsNull(); ++g)
    {
        // If a GUID occurs twice, the lowest index wins.
        if (groupGUIDs[g] == guid)
            return int32_t(g);
    }
    return -1;
}

int32_t AudioMixerConstant::FindSnapshotIndex(const char* name) const
{
    // The stored names are not compared, so the first snapshot with an equal hash is the answer.
    const uint32_t hash = ComputeStringCRC32(name);
    for (uint32_t s = 0; s < snapshotCount && !snapshots.IsNull(); ++s)
    {
        if (snapshots[s].nameHash == hash)
            return int32_t(s);
    }
    return -1;
}

int32_t AudioMixerConstant::FindExposedParameter(const char* name) const
{
    const uint32_t hash = ComputeStringCRC32(name);
    for (uint32_t p = 0; p < exposedParameterCount && !exposedParameterNames.IsNull(); ++p)
    {
        if (exposedParameterNames[p] == hash)
            return int32_t(p);
    }
    return -1;
}

uint32_t AudioMixerConstant::GetParameterCount() const
{
    // Snapshot 0 speaks for all of them, which holds once AreSnapshotsValid has passed.
    return snapshotCount != 0 && !snapshots.IsNull() ? snapshots[0].valueCount : 0;
}

const char* AudioMixerConstant::GetGroupName(uint32_t group) const
{
    return NthString(groupNameBuffer.Get(), groupNameBufferSize, group);
}

const char* AudioMixerConstant::GetPluginEffectName(uint32_t index) const
{
    return NthString(pluginEffectNameBuffer.Get(), pluginEffectNameBufferSize, index);
}

bool IsAudioMixerConstantValid(const AudioMixerConstant& c, const char* mixerName)
{
    if (!IsTerminated(c.groupNameBuffer.Get(), c.groupNameBufferSize) || !IsTerminated(c.snapshotNameBuffer.Get(), c.snapshotNameBufferSize) ||
        !IsTerminated(c.pluginEffectNameBuffer.Get(), c.pluginEffectNameBufferSize))
        return Refuse(mixerName, "a name buffer ends inside a name");
    // Goes before the group and effect checks: without snapshots the count is 0, and every
    // parameter index would be blamed instead of the missing snapshot.
    if (!AreSnapshotsValid(c, c.GetParameterCount(), mixerName))
        return false;
    const uint32_t parameters = c.GetParameterCount();
    if (!AreGroupsValid(c, parameters, mixerName) || !AreEffectsValid(c, parameters, mixerName))
        return false;
    // A mixer may expose nothing, but both lists share one count, so neither may be missing when
    // it is above 0.
    if (c.exposedParameterCount != 0 && (c.exposedParameterNames.IsNull() || c.exposedParameterIndices.IsNull()))
        return Refuse(mixerName, "exposed parameters without their lists");
    for (uint32_t p = 0; p < c.exposedParameterCount; ++p)
    {
        if (!InRange(c.exposedParameterIndices[p], parameters))
            return Refuse(mixerName, "exposed parameter " + std::to_string(p) + " names a parameter the snapshots lack");
    }
    return true;
}

#pragma once

#include "Runtime/Audio/mixer/AudioMixerAllocator.h"
#include "Runtime/Serialize/OffsetPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TolvaGUIDTransfer.h"
#include "Runtime/Utilities/TolvaGUID.h"
#include "Runtime/kinetra/BlobTransfer.h"

#include <cstdint>

// The relocatable description of a mixer's signal graph: groups, effects, snapshots with one
// value per mixer parameter, name buffers and exposed parameters, on offset-pointer arrays whose
// elements come from the mixer's allocator. In memory, arrays that share a count share one count
// field; on file every array carries its own count.

const uint32_t kMixerNoIndex = 0xFFFFFFFFu;

// Effect types of EffectConstant::type; 1..999 are kit unit types, 1000 and up plug-in effects.
enum AudioMixerEffectType
{
    kMixerEffectEmbeddedFader = -2,
    kMixerEffectSend = -3,
    kMixerEffectReceive = -4,
    kMixerEffectDuckVolume = -5,
    kMixerEffectFirstPlugin = 1000,
};

struct GroupConstant
{
    int32_t  parentConstantIndex = -1;      // -1 for the master group (group 0) only
    uint32_t volumeIndex = 0;               // parameter: volume in dB
    uint32_t pitchIndex = 0;                // parameter: pitch factor
    bool     mute = false;
    bool     solo = false;
    bool     bypassEffects = false;

    static const char* GetTypeString()      { return "GroupConstant"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct EffectConstant
{
    int32_t  type = -1;
    uint32_t groupConstantIndex = kMixerNoIndex;
    uint32_t sendTargetEffectIndex = kMixerNoIndex;   // a send's receiving effect
    uint32_t wetMixLevelIndex = kMixerNoIndex;        // parameter: wet level in dB
    uint32_t prevEffectIndex = kMixerNoIndex;         // the effect before it in its group
    bool     bypass = false;
    uint32_t parameterCount = 0;
    OffsetPtr<uint32_t> parameterIndices;             // parameter of each of the effect's own parameters

    static const char* GetTypeString()      { return "EffectConstant"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SnapshotConstant
{
    uint32_t nameHash = 0;                  // CRC-32 of the snapshot's name
    uint32_t valueCount = 0;
    OffsetPtr<float> values;                // one per mixer parameter
    uint32_t transitionType = 0;            // not stored: always linear after a read
    uint32_t transitionCount = 0;
    OffsetPtr<uint32_t> transitionTypes;    // for the listed parameters, the type instead
    OffsetPtr<uint32_t> transitionIndices;

    static const char* GetTypeString()      { return "SnapshotConstant"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct AudioMixerConstant
{
    uint32_t groupCount = 0;
    OffsetPtr<GroupConstant> groups;
    OffsetPtr<TolvaGUID> groupGUIDs;
    uint32_t effectCount = 0;
    OffsetPtr<EffectConstant> effects;
    OffsetPtr<TolvaGUID> effectGUIDs;
    uint32_t numSideChainBuffers = 0;
    uint32_t unused = 0;
    uint32_t snapshotCount = 0;
    OffsetPtr<SnapshotConstant> snapshots;
    OffsetPtr<TolvaGUID> snapshotGUIDs;
    uint32_t groupNameBufferSize = 0;
    OffsetPtr<char> groupNameBuffer;
    uint32_t snapshotNameBufferSize = 0;
    OffsetPtr<char> snapshotNameBuffer;
    uint32_t pluginEffectNameBufferSize = 0;
    OffsetPtr<char> pluginEffectNameBuffer;
    uint32_t exposedParameterCount = 0;
    OffsetPtr<uint32_t> exposedParameterNames;      // CRC-32 of each exposed name
    OffsetPtr<uint32_t> exposedParameterIndices;    // parameter of each exposed name

    static const char* GetTypeString()      { return "AudioMixerConstant"; }
    static bool MightContainPPtr()          { return false; }
    // Every array on its own count; a read takes the elements from the AudioMixerAllocator that
    // is the transfer's user data. countsDiffer is raised when two arrays that share a count are
    // read with different counts (the later count is kept).
    template<class TransferFunction> void Transfer(TransferFunction& transfer, bool& countsDiffer);

    int32_t     FindGroupIndex(const TolvaGUID& guid) const;    // linear search; -1 when absent
    int32_t     FindSnapshotIndex(const char* name) const;      // by CRC-32 of the name; -1 when absent
    int32_t     FindExposedParameter(const char* name) const;   // by CRC-32 of the name; -1 when absent
    uint32_t    GetParameterCount() const;                      // snapshot 0's value count, 0 without snapshots
    const char* GetGroupName(uint32_t group) const;             // from the group name buffer
    const char* GetPluginEffectName(uint32_t index) const;      // index-th string of the plug-in buffer, or null
};

// Whether the constant keeps every invariant the runtime relies on: a master group 0 that alone
// has parent -1, parents in range and without cycles, at least one snapshot, equal value counts,
// every parameter, group and effect index in range, no effect of type 0, plug-in names inside
// their buffer, a name for every group, terminated name buffers, and side-chain buffers for at
// most every effect. Logs the first breach (naming the mixer) and returns false.
bool IsAudioMixerConstantValid(const AudioMixerConstant& constant, const char* mixerName);

// One array of the description in its stored form, its elements read from the
// AudioMixerAllocator that is the transfer's user data.
template<class T, class TransferFunction>
void TransferMixerArray(TransferFunction& transfer, OffsetPtr<T>& pointer, uint32_t& count, const char* name)
{
    kinetra::BlobArrayField<T, AudioMixerAllocator> field(pointer, count, static_cast<AudioMixerAllocator*>(transfer.GetUserData()));
    transfer.Transfer(field, name);
}

// Two arrays on one count field: each goes with its own count, the later one's stays.
template<class A, class B, class TransferFunction>
void TransferMixerArrayPair(TransferFunction& transfer, OffsetPtr<A>& first, const char* firstName, OffsetPtr<B>& second,
                            const char* secondName, uint32_t& count, bool& countsDiffer)
{
    uint32_t firstCount = count, secondCount = count;
    TransferMixerArray(transfer, first, firstCount, firstName);
    TransferMixerArray(transfer, second, secondCount, secondName);
    if (firstCount != secondCount)
        countsDiffer = true;
    count = secondCount;
}

template<class TransferFunction>
void GroupConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(parentConstantIndex, "parentConstantIndex");
    transfer.Transfer(volumeIndex, "volumeIndex");
    transfer.Transfer(pitchIndex, "pitchIndex");
    transfer.Transfer(mute, "mute");
    transfer.Transfer(solo, "solo");
    transfer.Transfer(bypassEffects, "bypassEffects");
    transfer.Align();
}

template<class TransferFunction>
void EffectConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(type, "type");
    transfer.Transfer(groupConstantIndex, "groupConstantIndex");
    transfer.Transfer(sendTargetEffectIndex, "sendTargetEffectIndex");
    transfer.Transfer(wetMixLevelIndex, "wetMixLevelIndex");
    transfer.Transfer(prevEffectIndex, "prevEffectIndex");
    transfer.Transfer(bypass, "bypass");
    transfer.Align();
    TransferMixerArray(transfer, parameterIndices, parameterCount, "parameterIndices");
}

template<class TransferFunction>
void SnapshotConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(nameHash, "nameHash");
    TransferMixerArray(transfer, values, valueCount, "values");
    // A transition list whose two arrays differ in length lists the pairs both hold.
    uint32_t typeCount = transitionCount, indexCount = transitionCount;
    TransferMixerArray(transfer, transitionTypes, typeCount, "transitionTypes");
    TransferMixerArray(transfer, transitionIndices, indexCount, "transitionIndices");
    transitionCount = typeCount < indexCount ? typeCount : indexCount;
}

template<class TransferFunction>
void AudioMixerConstant::Transfer(TransferFunction& transfer, bool& countsDiffer)
{
    TransferMixerArrayPair(transfer, groups, "groups", groupGUIDs, "groupGUIDs", groupCount, countsDiffer);
    TransferMixerArrayPair(transfer, effects, "effects", effectGUIDs, "effectGUIDs", effectCount, countsDiffer);
    transfer.Transfer(numSideChainBuffers, "numSideChainBuffers");
    TransferMixerArrayPair(transfer, snapshots, "snapshots", snapshotGUIDs, "snapshotGUIDs", snapshotCount, countsDiffer);
    TransferMixerArray(transfer, groupNameBuffer, groupNameBufferSize, "groupNameBuffer");
    transfer.Align();
    TransferMixerArray(transfer, snapshotNameBuffer, snapshotNameBufferSize, "snapshotNameBuffer");
    transfer.Align();
    TransferMixerArray(transfer, pluginEffectNameBuffer, pluginEffectNameBufferSize, "pluginEffectNameBuffer");
    transfer.Align();
    TransferMixerArrayPair(transfer, exposedParameterNames, "exposedParameterNames", exposedParameterIndices, "exposedParameterIndices",
                           exposedParameterCount, countsDiffer);
}

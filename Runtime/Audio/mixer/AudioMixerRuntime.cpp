/*
 * Builds the live FMOD graph of a mixer from its constant description and drives it with snapshot
 * values. Create makes the arrays, groups, side-chain slices, effects, faders and wet/dry
 * connections in that order, as the later steps use what the earlier ones left. Update then blends
 * the values, marks the changed parameters, sends those to the kit and decides whether the master
 * group may sleep. The kit units work on fader and effect records held in the arrays, so Release
 * lets go of the units before the memory.
 */
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioEffectInternal.h"
#include "Runtime/Audio/AudioEffectRegistry.h"
#include "Runtime/Audio/mixer/AudioMixerAllocator.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace
{
// Stands for "no value yet". It differs from every finite value, so the first Update finds such
// parameters changed, and an exposed override equal to it counts as not set.
const float kUnset = -std::numeric_limits<float>::infinity();
const int kMostGroupDepth = 64;             // kit groups below a mixer group searched for playing voices

// A failed kit call is printed and the work goes on.
bool Report(FMOD_RESULT result, const char* file, int line)
{
    if (result != FMOD_OK)
        printf_console("FMOD error in %s line %d: code=%s (%d)\n", file, line, FMOD_ErrorString(result), int(result));
    return result == FMOD_OK;
}
// A macro, so that the printed file and line are those of the failing call. Its value is true on
// success, which lets callers stop when a result is needed.
#define MIXER_KIT(call) Report((call), __FILE__, __LINE__)

// A count of zero gives null without asking the allocator, so callers may treat null as a failure
// only when the count is not zero.
template<class T>
T* Array(AudioMixerAllocator& allocator, size_t count)
{
    return count != 0 ? allocator.ConstructArray<T>(count) : nullptr;
}

bool IsPluginType(int32_t type)
{
    return type >= kMixerEffectFirstPlugin || type == 0;
}

void ReportMissingPlugin(const char* name)
{
    ErrorString(Format("Audio effect %s could not be found. Check that the project contains the correct native audio plugin libraries and "
                       "that the importer settings are set up correctly.",
                       name)
                    .c_str());
}

// effectData is the fader or effect record the unit works on. It must stay at its address until
// the unit is released.
FMOD::DSP* CreateBuiltin(FMOD::System& system, const AudioEffectDefinition& definition, void* effectData, float* sideChain)
{
    AudioEffectInternal effect(definition, false);
    return effect.CreateDSP(&system, effectData, sideChain, nullptr);
}
}

// Gives the value at progress t on the curve of the given type. From -20 to 0 at t = 0.5, types 0
// and 1 give -10, type 2 gives -15, type 3 about -5.9, type 4 gives 0 and type 5 still gives -20.
float EvaluateMixerTransition(uint32_t type, float from, float to, float t)
{
    // Equal ends return exactly, with no rounding, so a parameter that does not move is not marked
    // as changed. It also avoids subtracting equal infinities, which would give NaN.
    if (from == to)
        return to;
    switch (type)
    {
        case 0: return from + t * (to - from);
        case 1:
        {
            // The smooth curve is only monotonic between 0 and 1, hence the clamp. At t = 0.25 its
            // factor is 0.1875 - 0.03125 = 0.15625.
            const float u = std::min(std::max(t, 0.0f), 1.0f);
            return from + (to - from) * (3.0f * u * u - 2.0f * u * u * u);
        }
        case 2: return from + (to - from) * t * t;
        case 3: return from + (to - from) * std::sqrt(t);
        // Types 4 and 5 are steps: 4 jumps as soon as the transition has begun, 5 holds the old
        // value until it is complete.
        case 4: return t > 1e-9f ? to : from;
        case 5: return t < 1.0f ? from : to;
        default: return 0.0f;
    }
}

AudioMixerRuntime::AudioMixerRuntime(const AudioMixerConstant& constant, FMOD::System& system, AudioMixerAllocator& allocator)
    : m_Constant(constant), m_System(system), m_Allocator(allocator)
{
}

// Returns null only when memory or the mute group cannot be had; later kit failures leave single
// units or groups null and the mixer runs without them. The runtime keeps references to constant,
// system and allocator, so these must outlive it, and it must be ended with Release, not delete.
AudioMixerRuntime* AudioMixerRuntime::Create(const AudioMixerConstant& constant, FMOD::System& system, AudioMixerAllocator& allocator,
                                             int startSnapshot, bool enableSuspend, AudioEffectRegistry* plugins)
{
    void* memory = allocator.Allocate(sizeof(AudioMixerRuntime));
    if (memory == nullptr)
        return nullptr;
    AudioMixerRuntime* runtime = new (memory) AudioMixerRuntime(constant, system, allocator);
    // The mute group is asked for only once the arrays exist. Release tests the unit and group
    // arrays for null before walking them, so a build that stopped partway can go through it.
    if (!runtime->Allocate(startSnapshot) || !MIXER_KIT(system.createChannelGroup("MuteGroup", &runtime->m_MuteGroup)))
    {
        runtime->Release();
        return nullptr;
    }
    MIXER_KIT(runtime->m_MuteGroup->setMute(true));
    int sampleRate = 0, channels = 0;
    unsigned int blockLength = 0;
    MIXER_KIT(system.getSoftwareFormat(&sampleRate, nullptr, &channels, nullptr, nullptr, nullptr));
    MIXER_KIT(system.getDSPBufferSize(&blockLength, nullptr));
    runtime->m_SampleRate = sampleRate > 0 ? sampleRate : 48000;
    channels = channels > 0 ? channels : 8;
    runtime->CreateGroups(float(runtime->m_SampleRate));
    // A slice holds one DSP block for each channel: 1024 samples and 8 channels make 8192 floats.
    // This comes before CreateEffects because units receive their buffer when created, and a send
    // may name a target later in the list.
    runtime->AssignSideChains(blockLength * uint32_t(channels), plugins);
    runtime->CreateEffects(float(runtime->m_SampleRate), plugins);
    runtime->CreateFaderUnits();
    runtime->ConnectWetDry();
    // Units join the graph bypassed and are switched on once the wiring is complete, so none
    // processes sound in a half-connected chain. The Update below then sets the bypass state each
    // effect should have.
    for (uint32_t e = 0; e < constant.effectCount; ++e)
    {
        if (runtime->m_Effects[e].unit != nullptr)
            MIXER_KIT(runtime->m_Effects[e].unit->setBypass(false));
    }
    for (uint32_t g = 0; g < constant.groupCount; ++g)
    {
        if (runtime->m_GroupFaderUnits[g] != nullptr)
            MIXER_KIT(runtime->m_GroupFaderUnits[g]->setBypass(false));
    }
    // The fader records now belong to live units too, so the flags go through LoadMixerWord and
    // StoreMixerWord, where the building steps could still use plain writes.
    if (enableSuspend)
        StoreMixerWord(runtime->m_GroupFaders[0].flags, LoadMixerWord(runtime->m_GroupFaders[0].flags) | kFaderTrackSuspendLevel);
    // Sends the starting values to the kit before the caller gets the runtime. The high threshold
    // lets a mixer with suspension enabled and nothing playing pass the level test at once.
    runtime->Update(0.0f, 10000.0f);
    return runtime;
}

// Makes the arrays sized by groups, effects, parameters and exposed parameters. At least one group
// and one snapshot are required, and each snapshot must hold a value for each parameter, as
// validation demands.
bool AudioMixerRuntime::Allocate(int startSnapshot)
{
    const AudioMixerConstant& c = m_Constant;
    // Clamps to the existing snapshots: with two of them, 5 becomes 1 and -1 becomes 0.
    m_TargetSnapshot = std::min(std::max(startSnapshot, 0), int(c.snapshotCount) - 1);
    m_ParameterCount = c.GetParameterCount();
    const uint32_t parameters = m_ParameterCount;
    m_GroupChannelGroups = Array<FMOD::ChannelGroup*>(m_Allocator, c.groupCount);
    m_GroupFaderUnits = Array<FMOD::DSP*>(m_Allocator, c.groupCount);
    m_EmbeddedFaders = Array<AudioMixerFader>(m_Allocator, c.groupCount);
    m_GroupFaders = Array<AudioMixerFader>(m_Allocator, c.groupCount);
    m_GroupMute = Array<uint8_t>(m_Allocator, c.groupCount);
    m_Effects = Array<AudioMixerEffectRecord>(m_Allocator, c.effectCount);
    m_SourceValues = Array<float>(m_Allocator, parameters);
    m_CurrentValues = Array<float>(m_Allocator, parameters);
    m_PreviousValues = Array<float>(m_Allocator, parameters);
    m_BlendTargets = Array<float>(m_Allocator, parameters);
    m_Dirty = Array<uint8_t>(m_Allocator, parameters);
    m_ExposedOverrides = Array<float>(m_Allocator, c.exposedParameterCount);
    if (m_GroupChannelGroups == nullptr || m_GroupFaderUnits == nullptr || m_EmbeddedFaders == nullptr || m_GroupFaders == nullptr ||
        m_GroupMute == nullptr || (c.effectCount != 0 && m_Effects == nullptr) ||
        (parameters != 0 && (m_SourceValues == nullptr || m_CurrentValues == nullptr || m_PreviousValues == nullptr || m_BlendTargets == nullptr ||
                             m_Dirty == nullptr)) ||
        (c.exposedParameterCount != 0 && m_ExposedOverrides == nullptr))
        return false;
    std::fill(m_PreviousValues, m_PreviousValues + parameters, kUnset);
    std::fill(m_ExposedOverrides, m_ExposedOverrides + c.exposedParameterCount, kUnset);
    // Snapshot 0 supplies the starting point of the first transition, since no current values have
    // been computed yet.
    std::copy(c.snapshots[0].values.Get(), c.snapshots[0].values.Get() + parameters, m_SourceValues);
    return true;
}

// Works in two passes because a child may be listed before its parent: the kit groups are created
// first and attached afterwards.
void AudioMixerRuntime::CreateGroups(float sampleRate)
{
    for (uint32_t g = 0; g < m_Constant.groupCount; ++g)
    {
        if (g == 0)
        {
            InitializeFaderCoefficients(m_GroupFaders[0], sampleRate);
            m_GroupFaders[0].flags |= kFaderMeter;
        }
        // The gain starts out with the fader at the end of the group. CreateEffect moves it when
        // the group has an embedded fader, so that it is applied once.
        m_GroupFaders[g].flags |= kFaderApplyGain;
        MIXER_KIT(m_System.createChannelGroup(m_Constant.GetGroupName(g), &m_GroupChannelGroups[g]));
    }
    if (m_GroupChannelGroups[0] != nullptr)
        MIXER_KIT(m_MuteGroup->addGroup(m_GroupChannelGroups[0]));
    // Starts at 1 because the master group has the parent index -1, which must not be used to look
    // up an array element.
    for (uint32_t g = 1; g < m_Constant.groupCount; ++g)
    {
        FMOD::ChannelGroup* parent = m_GroupChannelGroups[m_Constant.groups[g].parentConstantIndex];
        if (parent != nullptr && m_GroupChannelGroups[g] != nullptr)
            MIXER_KIT(parent->addGroup(m_GroupChannelGroups[g]));
    }
}

// Cuts one pool into equal slices and hands them, in effect order, to the effects that read a side
// chain. With two buffers of 8192 floats the first reader starts at 0, the second at 8192 and a
// third gets none.
void AudioMixerRuntime::AssignSideChains(uint32_t sliceLength, AudioEffectRegistry* plugins)
{
    const uint32_t slices = m_Constant.numSideChainBuffers;
    if (slices == 0 || sliceLength == 0)
        return;
    m_SideChainPool = Array<float>(m_Allocator, size_t(slices) * sliceLength);
    uint32_t next = 0;
    for (uint32_t e = 0; e < m_Constant.effectCount && m_SideChainPool != nullptr && next < slices; ++e)
    {
        const int32_t type = m_Constant.effects[e].type;
        bool reads = type == kMixerEffectReceive || type == kMixerEffectDuckVolume;
        // Whether a plug-in reads a side chain is known only from its registered definition, so
        // one that is not found takes no slice.
        if (IsPluginType(type) && plugins != nullptr)
        {
            const char* name = m_Constant.GetPluginEffectName(uint32_t(type - kMixerEffectFirstPlugin));
            const AudioEffectInternal* effect = name != nullptr ? plugins->Find(name) : nullptr;
            reads = effect != nullptr && (effect->GetDefinition().flags & kAudioEffectDefinitionFlags_IsSideChainTarget) != 0;
        }
        if (!reads)
            continue;
        m_Effects[e].sideChainBuffer = m_SideChainPool + size_t(next++) * sliceLength;
        m_Effects[e].sideChainLength = sliceLength;
    }
}

void AudioMixerRuntime::CreateEffects(float sampleRate, AudioEffectRegistry* plugins)
{
    for (uint32_t e = 0; e < m_Constant.effectCount; ++e)
        CreateEffect(e, sampleRate, plugins);
}

// Creates the kit unit of effect e and adds it to its group. On failure record.unit stays null,
// which is how the later steps know to pass the effect over.
void AudioMixerRuntime::CreateEffect(uint32_t e, float sampleRate, AudioEffectRegistry* plugins)
{
    const EffectConstant& effect = m_Constant.effects[e];
    AudioMixerEffectRecord& record = m_Effects[e];
    FMOD::ChannelGroup* group = m_GroupChannelGroups[effect.groupConstantIndex];
    FMOD::DSP* unit = nullptr;
    // The kit type reported for an effect left without a unit: 1 for the built-in units.
    int typeUsed = effect.type < 0 ? 1 : effect.type;
    switch (effect.type)
    {
        case kMixerEffectSend:
        {
            // A send writes into its target's slice. Without a target, or with one that got no
            // slice, it has nowhere to write and is left out without a message.
            const uint32_t target = effect.sendTargetEffectIndex;
            if (target == kMixerNoIndex || m_Effects[target].sideChainBuffer == nullptr)
                return;
            record.sideChainBuffer = m_Effects[target].sideChainBuffer;
            record.sideChainLength = m_Effects[target].sideChainLength;
            // The unit gets the record itself, so the wet level that Apply stores there is within
            // its reach. ConnectWetDry makes no parallel path for sends.
            unit = CreateBuiltin(m_System, GetMixerSendDefinition(), &record, record.sideChainBuffer);
            break;
        }
        case kMixerEffectReceive:
            unit = CreateBuiltin(m_System, GetMixerReceiveDefinition(), &record, record.sideChainBuffer);
            break;
        case kMixerEffectDuckVolume:
            unit = CreateBuiltin(m_System, GetMixerDuckDefinition(), &record, record.sideChainBuffer);
            break;
        case kMixerEffectEmbeddedFader:
        {
            // An embedded fader takes the gain over from the fader at the group's end. That one
            // then gets no unit unless it also meters, as the master's does.
            AudioMixerFader& fader = m_EmbeddedFaders[effect.groupConstantIndex];
            InitializeFaderCoefficients(fader, sampleRate);
            fader.flags |= kFaderApplyGain;
            m_GroupFaders[effect.groupConstantIndex].flags &= ~uint32_t(kFaderApplyGain);
            unit = CreateBuiltin(m_System, GetMixerFaderDefinition(true), &fader, nullptr);
            break;
        }
        default:
            if (IsPluginType(effect.type))
            {
                typeUsed = 0;
                const char* name = m_Constant.GetPluginEffectName(uint32_t(effect.type - kMixerEffectFirstPlugin));
                AudioEffectInternal* plugin = plugins != nullptr && name != nullptr ? plugins->Find(name) : nullptr;
                // A missing plug-in is reported as an error and ends here; one that is found but
                // yields no unit also goes on to the console message below.
                if (plugin == nullptr)
                {
                    ReportMissingPlugin(name != nullptr ? name : "");
                    return;
                }
                unit = plugin->CreateDSP(&m_System, nullptr, record.sideChainBuffer, nullptr);
                if (unit == nullptr)
                    ReportMissingPlugin(plugin->GetName());
            }
            else
            {
                // Non-negative types outside the plug-in range are passed on as FMOD's own DSP
                // type numbers.
                if (m_System.createDSPByType(FMOD_DSP_TYPE(typeUsed), &unit) != FMOD_OK)
                {
                    unit = nullptr;
                    ErrorString("Could not initialise internal audio effect");
                }
            }
            break;
    }
    if (unit == nullptr)
    {
        printf_console("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does not seem to support it.\n", typeUsed);
        return;
    }
    record.unit = unit;
    // Fully wet until Apply stores something else. An effect without a wet mix parameter keeps
    // this value, so wet level alone does not bypass it.
    record.wetLevel = 1.0f;
    MIXER_KIT(unit->setBypass(true));
    if (group != nullptr)
        MIXER_KIT(group->addDSP(unit, nullptr));
}

// Runs after CreateEffects because that step decides which group faders still have work, and
// because the fader is added after the group's effects.
void AudioMixerRuntime::CreateFaderUnits()
{
    for (uint32_t g = 0; g < m_Constant.groupCount; ++g)
    {
        AudioMixerFader& fader = m_GroupFaders[g];
        // Neither flag is left when an embedded fader has taken the gain of a group that is not
        // metered.
        if ((fader.flags & (kFaderApplyGain | kFaderMeter)) == 0 || m_GroupChannelGroups[g] == nullptr)
            continue;
        FMOD::DSP* unit = CreateBuiltin(m_System, GetMixerFaderDefinition(false), &fader, nullptr);
        m_GroupFaderUnits[g] = unit;
        if (unit == nullptr)
            continue;
        MIXER_KIT(unit->setBypass(true));
        MIXER_KIT(m_GroupChannelGroups[g]->addDSP(unit, nullptr));
    }
}

// Gives effects with a wet mix parameter a dry path beside them by joining the unit's input
// straight to its output. The neighbours are read from the finished chain, so units must be added
// before this runs.
void AudioMixerRuntime::ConnectWetDry()
{
    for (uint32_t e = 0; e < m_Constant.effectCount; ++e)
    {
        const EffectConstant& effect = m_Constant.effects[e];
        AudioMixerEffectRecord& record = m_Effects[e];
        if (effect.type == kMixerEffectDuckVolume || effect.type == kMixerEffectReceive || effect.type == kMixerEffectSend || record.unit == nullptr ||
            effect.wetMixLevelIndex == kMixerNoIndex)
            continue;
        FMOD::DSP* input = nullptr;
        FMOD::DSP* output = nullptr;
        // wetConnection is the link from the unit to its output. If either neighbour cannot be
        // read, there is no dry path and the effect stays simply in line.
        if (!MIXER_KIT(record.unit->getInput(0, &input, nullptr)) || !MIXER_KIT(record.unit->getOutput(0, &output, &record.wetConnection)))
            continue;
        MIXER_KIT(output->addInput(input, &record.dryConnection));
    }
}

// Ends the runtime and frees its own memory, so the pointer is dead on return. Units go first,
// then groups, then the kit gets an update, and only after that are the records and buffers freed
// that the units were working on.
void AudioMixerRuntime::Release()
{
    for (uint32_t e = 0; m_Effects != nullptr && e < m_Constant.effectCount; ++e)
    {
        if (m_Effects[e].unit != nullptr)
            MIXER_KIT(m_Effects[e].unit->release());
    }
    for (uint32_t g = 0; m_GroupFaderUnits != nullptr && g < m_Constant.groupCount; ++g)
    {
        if (m_GroupFaderUnits[g] != nullptr)
            MIXER_KIT(m_GroupFaderUnits[g]->release());
    }
    for (uint32_t g = 0; m_GroupChannelGroups != nullptr && g < m_Constant.groupCount; ++g)
    {
        if (m_GroupChannelGroups[g] != nullptr)
            MIXER_KIT(m_GroupChannelGroups[g]->release());
    }
    if (m_MuteGroup != nullptr)
        MIXER_KIT(m_MuteGroup->release());
    MIXER_KIT(m_System.update());
    // Held in a local because the member can no longer be read once the destructor has run, while
    // the object's own block still has to be freed.
    AudioMixerAllocator& allocator = m_Allocator;
    void* const arrays[] = {m_GroupChannelGroups, m_GroupFaderUnits, m_EmbeddedFaders, m_GroupFaders, m_GroupMute, m_Effects, m_SourceValues,
                            m_CurrentValues, m_PreviousValues, m_BlendTargets, m_Dirty, m_ExposedOverrides, m_SideChainPool};
    for (void* array : arrays)
        allocator.Free(array);
    // The object was built by placement new in allocator memory, so its destructor has to be
    // called by hand.
    this->~AudioMixerRuntime();
    allocator.Free(this);
}

// Starts a move to one snapshot; the index must be valid. Asking again for the current target
// keeps the progress and changes only the duration: halfway through, a new time of 4 seconds
// leaves 2 seconds to go.
void AudioMixerRuntime::TransitionToSnapshot(int snapshot, float time)
{
    if (snapshot != m_TargetSnapshot || m_Blended)
    {
        // Starting from the present values, overrides included, lets a transition be interrupted
        // midway without a jump.
        std::copy(m_CurrentValues, m_CurrentValues + m_ParameterCount, m_SourceValues);
        m_T = 0.0f;
        m_Blended = false;
        m_TargetSnapshot = snapshot;
    }
    m_Duration = time;
}

// Starts a move to a weighted mean of snapshots. Negative weights count as zero and the rest are
// scaled to a sum of 1: weights 1 and 3 on the values -20 and 0 give -5. With no positive weight
// the targets are 0.
void AudioMixerRuntime::TransitionToSnapshots(const int* snapshots, const float* weights, int count, float time)
{
    float sum = 0.0f;
    for (int j = 0; j < count; ++j)
        sum += std::max(weights[j], 0.0f);
    for (uint32_t p = 0; p < m_ParameterCount; ++p)
    {
        float value = 0.0f;
        for (int j = 0; j < count && sum > 0.0f; ++j)
            value += std::max(weights[j], 0.0f) / sum * m_Constant.snapshots[snapshots[j]].values[p];
        m_BlendTargets[p] = value;
    }
    std::copy(m_CurrentValues, m_CurrentValues + m_ParameterCount, m_SourceValues);
    m_T = 0.0f;
    // Makes UpdateValues use m_BlendTargets, and makes a later TransitionToSnapshot start afresh
    // even if it names the snapshot that was the target before.
    m_Blended = true;
    m_Duration = time;
}

// Takes effect at the next Update and then wins over the snapshots until the overrides are
// cleared.
void AudioMixerRuntime::SetExposedOverride(int p, float value)
{
    m_ExposedOverrides[p] = value;
}

void AudioMixerRuntime::ClearExposedOverrides()
{
    std::fill(m_ExposedOverrides, m_ExposedOverrides + m_Constant.exposedParameterCount, kUnset);
}

// The value of the last Update, so an override set since then does not show yet.
float AudioMixerRuntime::GetExposedValue(int p) const
{
    return m_CurrentValues[m_Constant.exposedParameterIndices[p]];
}

// Gives the place to route a source at this moment: the mute group stands in for a group that is
// muted. The answer can change after UpdateMuteSolo.
FMOD::ChannelGroup* AudioMixerRuntime::GetGroupChannelGroup(int group) const
{
    return m_GroupMute[group] != 0 ? m_MuteGroup : m_GroupChannelGroups[group];
}

void AudioMixerRuntime::Update(float deltaTime, float suspendThreshold)
{
    // Progress runs from 0 to 1: with a duration of 2 seconds, a step of 0.5 adds 0.25. A duration
    // of zero or less completes at once, which also avoids the division.
    m_T = m_Duration <= 0.0f ? 1.0f : std::min(m_T + deltaTime / m_Duration, 1.0f);
    UpdateValues();
    // Compares exactly, so a settled mixer marks nothing and sends no parameter to the kit. Apply
    // reads the marks, and m_PreviousValues takes the new values only afterwards.
    for (uint32_t p = 0; p < m_ParameterCount; ++p)
        m_Dirty[p] = m_PreviousValues[p] != m_CurrentValues[p];
    Apply();
    std::copy(m_CurrentValues, m_CurrentValues + m_ParameterCount, m_PreviousValues);
    UpdateSuspension(suspendThreshold);
}

void AudioMixerRuntime::UpdateValues()
{
    if (m_Blended)
    {
        for (uint32_t p = 0; p < m_ParameterCount; ++p)
        {
            const float from = m_SourceValues[p], to = m_BlendTargets[p];
            // Blends of several snapshots are linear; the snapshots' own curves play no part.
            m_CurrentValues[p] = from == to ? to : from + (to - from) * m_T;
        }
    }
    else
    {
        const SnapshotConstant& target = m_Constant.snapshots[m_TargetSnapshot];
        // The snapshot's general curve is applied to the whole set first, then the listed
        // parameters are computed again with their own curve. Both start from m_SourceValues, so
        // the second result replaces the first and does not build on it.
        for (uint32_t p = 0; p < m_ParameterCount; ++p)
            m_CurrentValues[p] = EvaluateMixerTransition(target.transitionType, m_SourceValues[p], target.values[p], m_T);
        for (uint32_t j = 0; j < target.transitionCount; ++j)
        {
            const uint32_t p = target.transitionIndices[j];
            m_CurrentValues[p] = EvaluateMixerTransition(target.transitionTypes[j], m_SourceValues[p], target.values[p], m_T);
        }
    }
    // Comes last so that overrides beat the transition. If two exposed parameters share an index,
    // the later one wins.
    for (uint32_t e = 0; e < m_Constant.exposedParameterCount; ++e)
    {
        if (m_ExposedOverrides[e] != kUnset)
            m_CurrentValues[m_Constant.exposedParameterIndices[e]] = m_ExposedOverrides[e];
    }
}

// Negative types other than a send are not bypassed here, so a group's bypass flag cannot drop the
// gain of an embedded fader. A send is bypassed only at a wet level of zero.
bool AudioMixerRuntime::ShouldBypass(uint32_t e) const
{
    const EffectConstant& effect = m_Constant.effects[e];
    const float wet = m_Effects[e].wetLevel;
    const bool off = wet == 0.0f || m_Constant.groups[effect.groupConstantIndex].bypassEffects || effect.bypass;
    return off && (effect.type >= 0 || (effect.type == kMixerEffectSend && wet == 0.0f));
}

void AudioMixerRuntime::Apply()
{
    // A group's gain is applied by its fader units; the kit group's own volume stays at 1, where
    // it would apply the gain a second time.
    for (uint32_t g = 0; g < m_Constant.groupCount; ++g)
    {
        const GroupConstant& group = m_Constant.groups[g];
        if (m_Dirty[group.volumeIndex])
        {
            // The stored volume is in decibels: -6 becomes a factor of about 0.5.
            const float gain = DecibelToLinear(m_CurrentValues[group.volumeIndex]);
            // Only the fader that holds the gain flag takes the value, be it the one at the
            // group's end or the embedded one.
            for (AudioMixerFader* fader : {&m_GroupFaders[g], &m_EmbeddedFaders[g]})
            {
                if ((LoadMixerWord(fader->flags) & kFaderApplyGain) != 0)
                    StoreMixerWord(fader->targetGain, gain);
            }
        }
        if (m_Dirty[group.pitchIndex] && m_GroupChannelGroups[g] != nullptr)
            MIXER_KIT(m_GroupChannelGroups[g]->setPitch(m_CurrentValues[group.pitchIndex]));
    }
    for (uint32_t e = 0; e < m_Constant.effectCount; ++e)
    {
        const EffectConstant& effect = m_Constant.effects[e];
        AudioMixerEffectRecord& record = m_Effects[e];
        if (record.unit == nullptr)
            continue;
        if (effect.wetMixLevelIndex != kMixerNoIndex && m_Dirty[effect.wetMixLevelIndex])
        {
            const float wet = DecibelToLinear(m_CurrentValues[effect.wetMixLevelIndex]);
            StoreMixerWord(record.wetLevel, wet);
            if (record.wetConnection != nullptr)
                MIXER_KIT(record.wetConnection->setMix(wet));
            if (record.wetConnection != nullptr && record.dryConnection != nullptr)
            {
                const uint32_t previous = effect.prevEffectIndex;
                // The dry mix is also scaled by the wet level of the previous effect if that has a
                // dry path: a previous wet level of 0.5 and an own one of 0.25 give 0.5 * 0.75 =
                // 0.375. Otherwise the factor is 1.
                const float p = previous != kMixerNoIndex && m_Effects[previous].dryConnection != nullptr ? m_Effects[previous].wetLevel : 1.0f;
                MIXER_KIT(record.dryConnection->setMix(p * (1.0f - wet)));
            }
        }
        // Follows the wet level update because ShouldBypass reads it. The state is checked at each
        // Update, changed values or not, but the kit is called only when it differs.
        bool bypassed = false;
        MIXER_KIT(record.unit->getBypass(&bypassed));
        if (ShouldBypass(e) != bypassed)
            MIXER_KIT(record.unit->setBypass(!bypassed));
        for (uint32_t k = 0; k < effect.parameterCount; ++k)
        {
            // k is the position within the unit and p the index into the snapshot values: with
            // parameterIndices {4}, the unit's parameter 0 takes value 4.
            const uint32_t p = effect.parameterIndices[k];
            if (m_Dirty[p])
                MIXER_KIT(record.unit->setParameter(int(k), m_CurrentValues[p]));
        }
    }
}

// Sets the bypass states without waiting for an Update, using the wet levels the last one stored.
void AudioMixerRuntime::ApplyBypass()
{
    for (uint32_t e = 0; e < m_Constant.effectCount; ++e)
    {
        if (m_Effects[e].unit != nullptr)
            MIXER_KIT(m_Effects[e].unit->setBypass(ShouldBypass(e)));
    }
}

void AudioMixerRuntime::UpdateMuteSolo()
{
    // With a solo anywhere, the groups on a soloed group's path to the master group stay
    // audible besides the soloed groups and their descendants; every other group is muted.
    bool anySolo = false;
    // The array is used twice: first for marks on the ancestors of soloed groups, then for the
    // final mute states.
    std::fill(m_GroupMute, m_GroupMute + m_Constant.groupCount, uint8_t(0));
    for (uint32_t g = 0; g < m_Constant.groupCount; ++g)
    {
        if (!m_Constant.groups[g].solo)
            continue;
        anySolo = true;
        // Walks up to the master, whose parent is -1. Validation refuses parent cycles, in which
        // this walk would not end.
        for (int32_t at = m_Constant.groups[g].parentConstantIndex; at != -1; at = m_Constant.groups[at].parentConstantIndex)
            m_GroupMute[at] = 1;                                // marks: feeds a soloed group
    }
    for (uint32_t g = 0; g < m_Constant.groupCount; ++g)
    {
        bool marked = false;
        // A flag on the group or an ancestor counts. With a solo present the mute flags are
        // ignored: if groups 1 and 2 are children of 0 and 1 is soloed, 0 and 1 stay audible and 2
        // is muted.
        for (int32_t at = int32_t(g); at != -1 && !marked; at = m_Constant.groups[at].parentConstantIndex)
            marked = anySolo ? m_Constant.groups[at].solo : m_Constant.groups[at].mute;
        // The mark is read before this group's entry is overwritten. Each group looks only at its
        // own mark, so the array can be rewritten in place.
        const bool feedsSolo = m_GroupMute[g] != 0;
        m_GroupMute[g] = uint8_t(anySolo ? !(marked || feedsSolo) : marked);
    }
    for (uint32_t e = 0; e < m_Constant.effectCount; ++e)
    {
        const EffectConstant& effect = m_Constant.effects[e];
        AudioEffectState* state = effect.type >= 0 ? GetAudioEffectState(m_Effects[e].unit) : nullptr;
        if (state == nullptr)
            continue;
        // Tells the effect that its group is muted. Channels already routed are not moved here.
        if (m_GroupMute[effect.groupConstantIndex] != 0)
            state->flags |= kAudioEffectStateFlags_IsMuted;
        else
            state->flags &= ~uint32_t(kAudioEffectStateFlags_IsMuted);
    }
}

// Searches depth first and stops at the first playing channel. The mixer group itself is depth 0
// and groups down to depth 64 are looked at; anything deeper counts as silent.
bool AudioMixerRuntime::IsPlayingBelow(FMOD::ChannelGroup* group, int depth) const
{
    if (group == nullptr || depth > kMostGroupDepth)
        return false;
    int channels = 0, groups = 0;
    group->getNumChannels(&channels);
    for (int i = 0; i < channels; ++i)
    {
        FMOD::Channel* channel = nullptr;
        bool playing = false;
        if (group->getChannel(i, &channel) == FMOD_OK && channel != nullptr && channel->isPlaying(&playing) == FMOD_OK && playing)
            return true;
    }
    group->getNumGroups(&groups);
    for (int i = 0; i < groups; ++i)
    {
        FMOD::ChannelGroup* child = nullptr;
        if (group->getGroup(i, &child) == FMOD_OK && IsPlayingBelow(child, depth + 1))
            return true;
    }
    return false;
}

// Puts the master group's processing to sleep when nothing plays and its level is low, and wakes
// it when a voice plays below it.
void AudioMixerRuntime::UpdateSuspension(float suspendThreshold)
{
    AudioMixerFader& master = m_GroupFaders[0];
    FMOD::DSP* head = nullptr;
    if (m_GroupChannelGroups[0] == nullptr || !MIXER_KIT(m_GroupChannelGroups[0]->getDSPHead(&head)) || head == nullptr)
        return;
    if (IsPlayingBelow(m_GroupChannelGroups[0], 0))
    {
        bool active = false;
        MIXER_KIT(head->getActive(&active));
        // The hold-off is refilled with one second of samples, 48000 at 48 kHz, only if the head
        // was active already. The Update that wakes the head leaves the counter as it was, and the
        // next one refills it.
        if (active)
            StoreMixerWord(master.holdOffCounter, int32_t(m_SampleRate));
        MIXER_KIT(head->setActive(true));
        return;
    }
    if ((LoadMixerWord(master.flags) & kFaderTrackSuspendLevel) != 0 && suspendThreshold > LoadMixerWord(master.suspendLevel) &&
        LoadMixerWord(master.holdOffCounter) == 0)
    {
        // A value of -1 marks the sleeping state. Being different from 0, it keeps the test above
        // from passing again while the head is inactive.
        StoreMixerWord(master.holdOffCounter, int32_t(-1));
        MIXER_KIT(head->setActive(false));
    }
}

// Wakes the master group without waiting for a playing voice. If it is awake already, the hold-off
// starts over, which puts off the next suspension.
void AudioMixerRuntime::ResumeProcessing()
{
    FMOD::DSP* head = nullptr;
    if (m_GroupChannelGroups[0] == nullptr || !MIXER_KIT(m_GroupChannelGroups[0]->getDSPHead(&head)) || head == nullptr)
        return;
    bool active = false;
    MIXER_KIT(head->getActive(&active));
    if (active)
        StoreMixerWord(m_GroupFaders[0].holdOffCounter, int32_t(m_SampleRate));
    MIXER_KIT(head->setActive(true));
}

#include "Runtime/Audio/AudioEffectInternal.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Allocator/MemoryMacros.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

// Failure codes the adapter hands the kit.
namespace
{
const FMOD_RESULT kCallbackFailed = FMOD_ERR_UNSUPPORTED;   // 80
const FMOD_RESULT kNoState = FMOD_ERR_INVALID_HANDLE;       // 36
}

// The kit description and the copies of the definition it was built from; counted: the effect
// and each live unit hold one reference.
struct AudioEffectDescription
{
    std::atomic<int> references{1};
    FMOD_DSP_DESCRIPTION kit;
    AudioEffectDefinition definition;
    std::vector<AudioEffectParameterDefinition> parameters;
    std::vector<FMOD_DSP_PARAMETERDESC> kitParameters;
    std::vector<std::string> texts;

    void AddReference() { references.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            TOLVA_DELETE(this, kMemAudio);
    }
};

// A unit's state: the public record the effect reads, then the engine's own links.
struct AudioEffectUnitState
{
    AudioEffectState state;
    AudioEffectUnitState* prev;
    AudioEffectUnitState* next;
    AudioEffectDescription* description;
    FMOD::DSP* unit;
};

AudioEffectHostInfo& GetAudioEffectHostInfo()
{
    static AudioEffectHostInfo host = {0, 0, 0, 0};
    return host;
}

namespace
{
AudioEffectUnitState* StateOf(FMOD_DSP_STATE* dspState, FMOD_RESULT& result)
{
    void* userData = nullptr;
    result = dspState->instance->getUserData(&userData);
    if (result == FMOD_OK && userData == nullptr)
        result = kNoState;
    return static_cast<AudioEffectUnitState*>(userData);
}

void Refresh(AudioEffectState& state)
{
    const AudioEffectHostInfo& host = GetAudioEffectHostInfo();
    state.flags = (state.flags & ~3u) | (LoadHostWord(host.flags) & 3u);
    state.currdsptick = LoadHostWord(host.dsptick);
    state.samplerate = LoadHostWord(host.samplerate);
    state.dspbuffersize = LoadHostWord(host.dspbuffersize);
}

void Unlink(AudioEffectUnitState& state)
{
    if (state.prev == nullptr)
        return;
    state.prev->next = state.next;
    state.next->prev = state.prev;
    state.prev = state.next = nullptr;
}

FMOD_RESULT Result(int callbackResult)
{
    return callbackResult != 0 ? kCallbackFailed : FMOD_OK;
}

FMOD_RESULT CreateAdapter(FMOD_DSP_STATE* dspState)
{
    FMOD_RESULT result;
    AudioEffectUnitState* unit = StateOf(dspState, result);
    if (result != FMOD_OK)
        return result;
    Refresh(unit->state);
    const AudioEffectDefinition& definition = unit->description->definition;
    if ((definition.flags & kAudioEffectDefinitionFlags_IsSpatializer) != 0)
    {
        AudioSpatializerData* data = static_cast<AudioSpatializerData*>(TOLVA_MALLOC(kMemAudio, sizeof(AudioSpatializerData)));
        std::memset(data, 0, sizeof(*data));
        for (int i = 0; i < 4; ++i)
            data->listenermatrix[i * 5] = data->sourcematrix[i * 5] = 1.0f;
        unit->state.spatializerdata = data;
    }
    const int created = definition.create != nullptr ? definition.create(&unit->state) : 0;
    dspState->plugindata = unit;
    return Result(created);
}

FMOD_RESULT ReleaseAdapter(FMOD_DSP_STATE* dspState)
{
    FMOD_RESULT result;
    AudioEffectUnitState* unit = StateOf(dspState, result);
    if (result != FMOD_OK)
        return result;
    dspState->instance->setUserData(nullptr);
    const AudioEffectDefinition& definition = unit->description->definition;
    const int released = definition.release != nullptr ? definition.release(&unit->state) : 0;
    if (unit->state.spatializerdata != nullptr)
        TOLVA_FREE(kMemAudio, unit->state.spatializerdata);
    Unlink(*unit);
    unit->description->Release();
    TOLVA_FREE(kMemAudio, unit);
    return Result(released);
}

// Runs call with the unit's state and definition; the kit's error, or 36 without a state.
template<class Call>
FMOD_RESULT WithState(FMOD_DSP_STATE* dspState, Call call)
{
    FMOD_RESULT result;
    AudioEffectUnitState* unit = StateOf(dspState, result);
    if (result != FMOD_OK)
        return result;
    return Result(call(unit->state, unit->description->definition));
}

FMOD_RESULT ResetAdapter(FMOD_DSP_STATE* dspState)
{
    return WithState(dspState, [](AudioEffectState& state, const AudioEffectDefinition& definition) {
        return definition.reset != nullptr ? definition.reset(&state) : 0;
    });
}

FMOD_RESULT SetPositionAdapter(FMOD_DSP_STATE* dspState, unsigned int position)
{
    return WithState(dspState, [position](AudioEffectState& state, const AudioEffectDefinition& definition) {
        return definition.setposition != nullptr ? definition.setposition(&state, position) : 0;
    });
}

FMOD_RESULT SetParameterAdapter(FMOD_DSP_STATE* dspState, int index, float value)
{
    return WithState(dspState, [index, value](AudioEffectState& state, const AudioEffectDefinition& definition) {
        return definition.setfloatparameter != nullptr ? definition.setfloatparameter(&state, index, value) : 0;
    });
}

FMOD_RESULT GetParameterAdapter(FMOD_DSP_STATE* dspState, int index, float* value, char* valueString)
{
    return WithState(dspState, [index, value, valueString](AudioEffectState& state, const AudioEffectDefinition& definition) {
        return definition.getfloatparameter != nullptr ? definition.getfloatparameter(&state, index, value, valueString) : 0;
    });
}

FMOD_RESULT ReadAdapter(FMOD_DSP_STATE* dspState, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    FMOD_RESULT result;
    AudioEffectUnitState* unit = StateOf(dspState, result);
    if (result != FMOD_OK)
        return result;
    AudioEffectState& state = unit->state;
    Refresh(state);
    const size_t sideChainFloats = size_t(length) * size_t(inChannels > 0 ? inChannels : 0);
    bool follows = false;
    if (state.sidechainbuffer != nullptr && (state.flags & kAudioEffectStateFlags_IsSideChainTarget) != 0)
    {
        follows = state.currdsptick - state.prevdsptick == uint64_t(length);
        // A gap since the last block: what senders left there is stale.
        if (!follows)
            std::memset(state.sidechainbuffer, 0, sideChainFloats * sizeof(float));
    }
    const AudioEffectDefinition& definition = unit->description->definition;
    const int processed = definition.process != nullptr ? definition.process(&state, in, out, length, inChannels, outChannels) : 0;
    state.prevdsptick = state.currdsptick;
    if (follows)
        std::memset(state.sidechainbuffer, 0, sideChainFloats * sizeof(float));
    return Result(processed);
}

void CopyText(char* to, size_t size, const char* from)
{
    std::memset(to, 0, size);
    std::memcpy(to, from, strnlen(from, size - 1));
}
}

AudioEffectInternal::AudioEffectInternal(const AudioEffectDefinition& definition, bool withInstanceRing)
    : m_Alive(true)
    , m_Description(TOLVA_NEW(AudioEffectDescription, kMemAudio)())
    , m_Ring(nullptr)
{
    AudioEffectDescription& description = *m_Description;
    description.definition = definition;
    description.definition.name[sizeof(description.definition.name) - 1] = 0;
    const uint32_t count = definition.paramdefs != nullptr ? definition.numparameters : 0;
    description.definition.numparameters = count;
    description.parameters.assign(definition.paramdefs, definition.paramdefs + count);
    description.texts.reserve(count);
    description.kitParameters.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        AudioEffectParameterDefinition& parameter = description.parameters[i];
        description.texts.push_back(parameter.description != nullptr ? parameter.description : "");
        parameter.description = description.texts.back().c_str();
        FMOD_DSP_PARAMETERDESC& kit = description.kitParameters[i];
        kit.min = parameter.min;
        kit.max = parameter.max;
        kit.defaultval = parameter.defaultval;
        char name[17], unit[17];
        std::memcpy(name, parameter.name, 16);
        std::memcpy(unit, parameter.unit, 16);
        name[16] = unit[16] = 0;
        CopyText(kit.name, sizeof(kit.name), name);
        CopyText(kit.label, sizeof(kit.label), unit);
        kit.description = parameter.description;
    }
    description.definition.paramdefs = count > 0 ? description.parameters.data() : nullptr;

    FMOD_DSP_DESCRIPTION& kit = description.kit;
    std::memset(&kit, 0, sizeof(kit));
    CopyText(kit.name, sizeof(kit.name), description.definition.name);
    kit.create = &CreateAdapter;
    kit.release = &ReleaseAdapter;
    kit.reset = &ResetAdapter;
    kit.read = &ReadAdapter;
    kit.setposition = &SetPositionAdapter;
    kit.setparameter = &SetParameterAdapter;
    kit.getparameter = &GetParameterAdapter;
    kit.numparameters = int(count);
    kit.paramdesc = count > 0 ? description.kitParameters.data() : nullptr;

    if (withInstanceRing)
    {
        m_Ring = static_cast<AudioEffectUnitState*>(TOLVA_MALLOC(kMemAudio, sizeof(AudioEffectUnitState)));
        std::memset(m_Ring, 0, sizeof(*m_Ring));
        m_Ring->prev = m_Ring->next = m_Ring;
    }
}

AudioEffectInternal::~AudioEffectInternal()
{
    Release();
}

FMOD::DSP* AudioEffectInternal::CreateDSP(FMOD::System* system, void* effectData, float* sideChainBuffer, AudioSpatializerData** spatializerData)
{
    if (system == nullptr || m_Description == nullptr)
        return nullptr;
    AudioEffectUnitState* unit = static_cast<AudioEffectUnitState*>(TOLVA_MALLOC(kMemAudio, sizeof(AudioEffectUnitState)));
    std::memset(unit, 0, sizeof(*unit));
    unit->state.structsize = sizeof(AudioEffectState);
    unit->state.effectdata = effectData;
    unit->state.sidechainbuffer = sideChainBuffer;
    unit->state.hostinfo = &GetAudioEffectHostInfo();
    unit->state.hostapiversion = TOLVA_AUDIO_HOST_VERSION;
    if ((m_Description->definition.flags & kAudioEffectDefinitionFlags_IsSideChainTarget) != 0)
        unit->state.flags |= kAudioEffectStateFlags_IsSideChainTarget;
    m_Description->AddReference();
    unit->description = m_Description;
    if (m_Ring != nullptr)
    {
        unit->next = m_Ring;
        unit->prev = m_Ring->prev;
        m_Ring->prev->next = unit;
        m_Ring->prev = unit;
    }
    m_Description->kit.userdata = unit;
    FMOD::DSP* created = nullptr;
    if (system->createDSP(&m_Description->kit, &created) != FMOD_OK || created == nullptr)
    {
        // The kit ran no release: the state is the creator's to undo.
        if (unit->state.spatializerdata != nullptr)
            TOLVA_FREE(kMemAudio, unit->state.spatializerdata);
        Unlink(*unit);
        m_Description->Release();
        TOLVA_FREE(kMemAudio, unit);
        return nullptr;
    }
    unit->unit = created;
    if (spatializerData != nullptr && unit->state.spatializerdata != nullptr)
        *spatializerData = unit->state.spatializerdata;
    return created;
}

void AudioEffectInternal::Release()
{
    if (m_Ring != nullptr)
    {
        while (m_Ring->next != m_Ring)
        {
            AudioEffectUnitState* unit = m_Ring->next;
            FMOD::DSP* kitUnit = unit->unit;
            Unlink(*unit);
            if (kitUnit != nullptr)
                kitUnit->release();
        }
        TOLVA_FREE(kMemAudio, m_Ring);
        m_Ring = nullptr;
    }
    if (m_Description != nullptr)
        m_Description->Release();
    m_Description = nullptr;
}

const AudioEffectDefinition& AudioEffectInternal::GetDefinition() const
{
    return m_Description->definition;
}

const char* AudioEffectInternal::GetName() const
{
    return m_Description->definition.name;
}

int AudioEffectInternal::GetUnitCount() const
{
    int count = 0;
    for (const AudioEffectUnitState* unit = m_Ring != nullptr ? m_Ring->next : nullptr; unit != nullptr && unit != m_Ring; unit = unit->next)
        ++count;
    return count;
}

AudioEffectState* GetAudioEffectState(FMOD::DSP* unit)
{
    void* userData = nullptr;
    if (unit == nullptr || unit->getUserData(&userData) != FMOD_OK || userData == nullptr)
        return nullptr;
    return &static_cast<AudioEffectUnitState*>(userData)->state;
}

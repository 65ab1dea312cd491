#include "Runtime/Audio/AudioCustomFilter.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/ScriptAudioBuffers.h"
#include "Runtime/Audio/sound/SoundChecks.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingThreadAttach.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/JoinOrderedSet.h"

#include <cstring>
#include <memory>

namespace
{
// Every live filter, in construction order (main thread only).
JoinOrderedSet<AudioCustomFilter>& LiveFilters()
{
    static JoinOrderedSet<AudioCustomFilter> filters;
    return filters;
}
}

AudioCustomFilter::AudioCustomFilter(MonoBehaviour& behaviour)
    : m_SavedBypassState(false)
    , m_PlayingSource(nullptr)
    , m_Listener(nullptr)
    , m_DSP(nullptr)
    , m_Behaviour(behaviour)
    , m_InCallback(false)
{
    LiveFilters().PushBack(this);
    Init();
}

AudioCustomFilter::~AudioCustomFilter()
{
    Cleanup();
    LiveFilters().Remove(this);
}

AudioCustomFilter* AudioCustomFilter::FromDSP(FMOD::DSP* dsp)
{
    void* userData = nullptr;
    if (dsp == nullptr || dsp->getUserData(&userData) != FMOD_OK || userData == nullptr)
        return nullptr;
    // The user data is read as a filter only once it is known to be a live one.
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(userData);
    return LiveFilters().Contains(filter) && filter->m_DSP == dsp ? filter : nullptr;
}

void AudioCustomFilter::ReleaseAllUnits()
{
    for (AudioCustomFilter* filter : LiveFilters())
    {
        if (filter->m_DSP == nullptr)
            continue;
        CheckFMODResult(filter->m_DSP->getBypass(&filter->m_SavedBypassState));
        filter->Cleanup();
    }
}

void AudioCustomFilter::RecreateAllUnits()
{
    for (AudioCustomFilter* filter : LiveFilters())
    {
        if (filter->m_DSP != nullptr)
            continue;
        filter->Init();
        if (filter->m_DSP != nullptr)
            CheckFMODResult(filter->m_DSP->setBypass(filter->m_SavedBypassState));
    }
}

void AudioCustomFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (m_DSP != nullptr || manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr)
        return;
    FMOD_DSP_DESCRIPTION description;
    std::memset(&description, 0, sizeof(description));
    description.read = &AudioCustomFilter::ReadCallback;
    description.userdata = this;
    if (CheckFMODResult(manager->GetFMODSystem()->createDSP(&description, &m_DSP)) != FMOD_OK)
    {
        m_DSP = nullptr;
        return;
    }
    CheckFMODResult(m_DSP->setBypass(true));
}

FMOD::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

void AudioCustomFilter::Cleanup()
{
    if (m_DSP == nullptr)
        return;
    CheckFMODResult(m_DSP->release());
    m_DSP = nullptr;
}

FMOD_RESULT AudioCustomFilter::ReadCallback(FMOD_DSP_STATE* state, float* inBuffer, float* outBuffer, unsigned int length, int inChannels,
                                            int)
{
    void* userData = nullptr;
    if (state == nullptr || state->instance == nullptr || state->instance->getUserData(&userData) != FMOD_OK || userData == nullptr)
        return FMOD_OK;
    AudioCustomFilter& filter = *static_cast<AudioCustomFilter*>(userData);
    if (!filter.m_Behaviour.GetEnabled())
        return FMOD_OK;
    filter.m_InCallback = true;
    std::unique_ptr<ScriptingThreadAttachScope> attach;
    if (!Thread::CurrentThreadIsMainThread())
        attach.reset(new ScriptingThreadAttachScope());
    ScriptAudioBuffers::Arrays& arrays = GetScriptAudioBuffers().GetFilterArrays();
    {
        Mutex::AutoLock lock(arrays.GetLock());
        const size_t count = size_t(length) * size_t(inChannels > 0 ? inChannels : 0);
        ScriptingObjectPtr target = filter.m_Behaviour.GetInstance();
        const ScriptingMethodMono method = filter.m_Behaviour.GetMethod(kAudioFilterRead);
        ScriptingArrayPtr array = target != nullptr && !scripting_method_is_empty(method) ? arrays.Get(count) : nullptr;
        if (array != nullptr)
        {
            float* samples = static_cast<float*>(scripting_array_element_ptr(array, 0, sizeof(float)));
            std::memcpy(samples, inBuffer, count * sizeof(float));
            ScriptingInvocation invocation(method);
            invocation.object = target;
            invocation.contextInstanceID = filter.m_Behaviour.GetInstanceID();
            invocation.arguments.AddArray(array);
            invocation.arguments.AddInt(inChannels);
            ScriptingExceptionPtr exception = nullptr;
            invocation.Invoke(&exception);
            if (exception == nullptr)
                std::memcpy(outBuffer, samples, count * sizeof(float));
        }
    }
    filter.m_InCallback = false;
    return FMOD_OK;
}

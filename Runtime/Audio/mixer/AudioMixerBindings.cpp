// The internal calls of the managed AudioMixer, AudioMixerSnapshot and AudioMixerGroup: routing,
// group and snapshot lookup, snapshot transitions and exposed parameters. Main thread only.

#include "Runtime/Audio/AudioBindingsRegistry.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <vector>

namespace
{
// Defines AudioMixer_get_outputAudioMixerGroup, the name its registration below refers to.
SELF_GETTER(AudioMixer, get_outputAudioMixerGroup, GetOutputAudioMixerGroup)

void AudioMixer_set_outputAudioMixerGroup(ScriptingObjectPtr self, ScriptingObjectPtr group)
{
    SELF_BINDING(AudioMixer, mixer, "set_outputAudioMixerGroup");
    // A null group becomes instance ID 0, the empty reference that routes the mixer to the audio
    // manager's output.
    mixer->SetOutputAudioMixerGroup(PPtr<AudioMixerGroup>(group != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(group) : 0));
}

ScriptingArrayPtr AudioMixer_FindMatchingGroups(ScriptingObjectPtr self, ICallString subPath)
{
    SELF_BINDING(AudioMixer, mixer, "FindMatchingGroups", nullptr);
    std::vector<PPtr<AudioMixerGroup>> groups;
    mixer->FindMatchingGroups(subPath.AsUTF8().c_str(), groups);
    std::vector<ScriptingObjectPtr> wrappers;
    for (const PPtr<AudioMixerGroup>& group : groups)
        wrappers.push_back(Scripting::ScriptingWrapperFor(static_cast<AudioMixerGroup*>(group)));
    // With no match the count is 0, so the element class is passed explicitly instead of being
    // taken from a wrapper.
    return Scripting::CreateScriptingArrayFromPointers(wrappers.data(), wrappers.size(), ClassIDToScriptingClass(AudioMixerGroup::GetClassIDStatic()));
}

ScriptingObjectPtr AudioMixer_FindSnapshot(ScriptingObjectPtr self, ICallString name)
{
    SELF_BINDING(AudioMixer, mixer, "FindSnapshot", nullptr);
    const int instanceID = mixer->FindSnapshot(name.AsUTF8().c_str());
    // ID 0 means that no snapshot has the name; the script gets null, not an exception.
    return instanceID != 0 ? Scripting::ScriptingWrapperFor(static_cast<AudioMixerSnapshot*>(PPtr<AudioMixerSnapshot>(instanceID))) : nullptr;
}

// Turns the managed arrays into instance IDs and a weight pointer, and checks all of them before
// the mixer is called, so a refused call starts no transition. Argument errors are looked for
// first and a missing mixer last, except where an error message would need the mixer's name.
void AudioMixer_TransitionToSnapshots(ScriptingObjectPtr self, ScriptingArrayPtr snapshots, ScriptingArrayPtr weights, float timeToReach)
{
    SCRIPTINGAPI_THREAD_CHECK("TransitionToSnapshots");
    std::vector<int> ids(scripting_array_length_safe(snapshots));
    for (size_t i = 0; i < ids.size(); ++i)
    {
        ScriptingObjectPtr element = *static_cast<ScriptingObjectPtr*>(scripting_array_element_ptr(snapshots, i, sizeof(ScriptingObjectPtr)));
        const Object* native = element != nullptr ? Scripting::GetCachedPtrFromScriptingWrapper(element) : nullptr;
        // A null element and a wrapper without a native object both become 0, which the next loop
        // refuses as a null snapshot.
        ids[i] = native != nullptr ? native->GetInstanceID() : 0;
    }
    AudioMixer* mixer = Scripting::NativeOf<AudioMixer>(self);
    const int mixerID = self != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(self) : 0;
    for (int id : ids)
    {
        const AudioMixerSnapshot* snapshot = id != 0 ? static_cast<AudioMixerSnapshot*>(PPtr<AudioMixerSnapshot>(id)) : nullptr;
        // Ownership is compared by instance ID, so it can be tested even when the mixer itself did
        // not resolve.
        if (snapshot == nullptr || snapshot->GetAudioMixerPtr().GetInstanceID() != mixerID)
        {
            // Both messages below read mixer->GetName(), so a missing mixer has to be raised
            // before them.
            if (mixer == nullptr)
            {
                Scripting::RaiseNullExceptionObject(self);
                return;
            }
            if (snapshot == nullptr)
                Scripting::RaiseArgumentException("null Snapshot passed to AudioMixer.TransitionToSnapshots of AudioMixer '%s'", mixer->GetName());
            else
                Scripting::RaiseArgumentException("Snapshot '%s' passed to AudioMixer.TransitionToSnapshots is not a snapshot from AudioMixer '%s'",
                                       snapshot->GetName(), mixer->GetName());
            return;
        }
    }
    // Weights pair with snapshots by position: three snapshots with two weights are refused here,
    // before the weights are read as ids.size() floats.
    if (scripting_array_length_safe(weights) != ids.size())
    {
        Scripting::RaiseArgumentException("Number of items in name and weight lists don't match!");
        return;
    }
    // Reached without a mixer when the loop found nothing to refuse, for example with two empty
    // arrays.
    if (mixer == nullptr)
    {
        Scripting::RaiseNullExceptionObject(self);
        return;
    }
    // An empty array has no element 0 to point at, so empty lists go on as a null pointer with a
    // count of 0.
    const float* weightValues = ids.empty() ? nullptr : static_cast<const float*>(scripting_array_element_ptr(weights, 0, sizeof(float)));
    mixer->TransitionToSnapshots(ids.data(), weightValues, int(ids.size()), timeToReach);
}

// The uint8_t result carries the native bool to managed code as one byte, 1 or 0; ClearFloat and
// GetFloat do the same.
uint8_t AudioMixer_SetFloat(ScriptingObjectPtr self, ICallString name, float value)
{
    SELF_BINDING(AudioMixer, mixer, "SetFloat", false);
    return mixer->SetFloat(name.AsUTF8().c_str(), value);
}

uint8_t AudioMixer_ClearFloat(ScriptingObjectPtr self, ICallString name)
{
    SELF_BINDING(AudioMixer, mixer, "ClearFloat", false);
    return mixer->ClearFloat(name.AsUTF8().c_str());
}

uint8_t AudioMixer_GetFloat(ScriptingObjectPtr self, ICallString name, float* value)
{
    SELF_BINDING(AudioMixer, mixer, "GetFloat", false);
    return mixer->GetFloat(name.AsUTF8().c_str(), value);
}

SELF_GETTER(AudioMixerSnapshot, get_audioMixer, GetAudioMixer)

void AudioMixerSnapshot_TransitionTo(ScriptingObjectPtr self, float timeToReach)
{
    SELF_BINDING(AudioMixerSnapshot, snapshot, "TransitionTo");
    AudioMixer* mixer = snapshot->GetAudioMixer();
    // The mixer comes from the snapshot, so no ownership check is needed, but it can be absent.
    // That is logged against the snapshot and raises no exception.
    if (mixer == nullptr)
    {
        ErrorStringObject("The snapshot belongs to no AudioMixer: there is nothing to transition", snapshot->GetInstanceID());
        return;
    }
    mixer->TransitionToSnapshot(snapshot, timeToReach);
}

SELF_GETTER(AudioMixerGroup, get_audioMixer, GetAudioMixer)

#define AUDIO_MIXER_CALL(name) AudioBindingsRegistrar gMixer##name(kAudioMixerBindings, "TolvaEngine.Audio.AudioMixer::" #name, SCRIPTING_ICALL(AudioMixer_##name))
AUDIO_MIXER_CALL(get_outputAudioMixerGroup);
// The one macro argument gives the registrar's variable, the managed name and the native function:
// FindSnapshot yields gMixerFindSnapshot, "TolvaEngine.Audio.AudioMixer::FindSnapshot" and
// AudioMixer_FindSnapshot. Renaming a function here therefore means renaming its managed method
// too.
AUDIO_MIXER_CALL(set_outputAudioMixerGroup);
AUDIO_MIXER_CALL(FindMatchingGroups);
AUDIO_MIXER_CALL(FindSnapshot);
AUDIO_MIXER_CALL(TransitionToSnapshots);
AUDIO_MIXER_CALL(SetFloat);
AUDIO_MIXER_CALL(ClearFloat);
AUDIO_MIXER_CALL(GetFloat);

// Written out because AUDIO_MIXER_CALL puts AudioMixer in front of both the managed and the native
// name, which does not fit the snapshot and group classes.
AudioBindingsRegistrar gSnapshotAudioMixer(kAudioMixerSnapshotBindings, "TolvaEngine.Audio.AudioMixerSnapshot::get_audioMixer",
                                           SCRIPTING_ICALL(AudioMixerSnapshot_get_audioMixer));
AudioBindingsRegistrar gSnapshotTransitionTo(kAudioMixerSnapshotBindings, "TolvaEngine.Audio.AudioMixerSnapshot::TransitionTo",
                                             SCRIPTING_ICALL(AudioMixerSnapshot_TransitionTo));
AudioBindingsRegistrar gGroupAudioMixer(kAudioMixerGroupBindings, "TolvaEngine.Audio.AudioMixerGroup::get_audioMixer",
                                        SCRIPTING_ICALL(AudioMixerGroup_get_audioMixer));
}

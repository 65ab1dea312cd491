// The internal calls of the managed filter components and reverb zones: a filter property is
// stored as given and pushed into the filter's unit; a zone property is stored, clamped with the
// zone's others and sent to its kit reverb. Main thread only.

#include "Runtime/Audio/AudioBindingCurves.h"
#include "Runtime/Audio/AudioBindingsRegistry.h"
#include "Runtime/Audio/AudioFilters.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// get_/set_<name> of a filter's field: the stored value, and a store followed by Update.
#define FILTER_PROPERTY(Class, name, field)                                                                      \
    float Class##_get_##name(ScriptingObjectPtr self)                                                            \
    {                                                                                                            \
        SELF_BINDING(Class, filter, "get_" #name, 0.0f);                                                          \
        return float(filter->field);                                                                             \
    }                                                                                                            \
    void Class##_set_##name(ScriptingObjectPtr self, float value)                                                \
    {                                                                                                            \
        SELF_BINDING(Class, filter, "set_" #name);                                                                \
        filter->field = value;                                                                                   \
        filter->Update();                                                                                        \
    }                                                                                                            \
    AudioBindingsRegistrar gGet##Class##name(kAudioBindings, "TolvaEngine." #Class "::get_" #name, SCRIPTING_ICALL(Class##_get_##name)); \
    AudioBindingsRegistrar gSet##Class##name(kAudioBindings, "TolvaEngine." #Class "::set_" #name, SCRIPTING_ICALL(Class##_set_##name));

// Each line defines a getter, a setter and the two registrars that publish them. The first one
// gives AudioHighPassFilter_get_cutoffFrequency under the name
// "TolvaEngine.AudioHighPassFilter::get_cutoffFrequency". The property name is part of that
// registered string, so renaming it changes what the managed side must ask for, while the field
// name can change freely. The macro ends in its own semicolon, so none follows here.
FILTER_PROPERTY(AudioHighPassFilter, cutoffFrequency, m_CutoffFrequency)
FILTER_PROPERTY(AudioHighPassFilter, highpassResonanceQ, m_HighpassResonanceQ)
FILTER_PROPERTY(AudioDistortionFilter, distortionLevel, m_DistortionLevel)
FILTER_PROPERTY(AudioEchoFilter, decayRatio, m_DecayRatio)
FILTER_PROPERTY(AudioEchoFilter, dryMix, m_DryMix)
FILTER_PROPERTY(AudioEchoFilter, wetMix, m_WetMix)
FILTER_PROPERTY(AudioChorusFilter, dryMix, m_DryMix)
FILTER_PROPERTY(AudioChorusFilter, wetMix1, m_WetMix1)
FILTER_PROPERTY(AudioChorusFilter, wetMix2, m_WetMix2)
FILTER_PROPERTY(AudioChorusFilter, wetMix3, m_WetMix3)
FILTER_PROPERTY(AudioChorusFilter, delay, m_Delay)
FILTER_PROPERTY(AudioChorusFilter, rate, m_Rate)
FILTER_PROPERTY(AudioChorusFilter, depth, m_Depth)
FILTER_PROPERTY(AudioReverbFilter, dryLevel, m_DryLevel)
FILTER_PROPERTY(AudioReverbFilter, room, m_Room)
FILTER_PROPERTY(AudioReverbFilter, roomHF, m_RoomHF)
FILTER_PROPERTY(AudioReverbFilter, roomRolloff, m_RoomRolloff)
FILTER_PROPERTY(AudioReverbFilter, decayTime, m_DecayTime)
FILTER_PROPERTY(AudioReverbFilter, decayHFRatio, m_DecayHFRatio)
FILTER_PROPERTY(AudioReverbFilter, reflectionsLevel, m_ReflectionsLevel)
FILTER_PROPERTY(AudioReverbFilter, reflectionsDelay, m_ReflectionsDelay)
FILTER_PROPERTY(AudioReverbFilter, reverbLevel, m_ReverbLevel)
FILTER_PROPERTY(AudioReverbFilter, reverbDelay, m_ReverbDelay)
FILTER_PROPERTY(AudioReverbFilter, diffusion, m_Diffusion)
FILTER_PROPERTY(AudioReverbFilter, density, m_Density)
FILTER_PROPERTY(AudioReverbFilter, hfReference, m_HFReference)
FILTER_PROPERTY(AudioReverbFilter, roomLF, m_RoomLF)
FILTER_PROPERTY(AudioReverbFilter, lfReference, m_LFReference)

SELF_GETTER(AudioLowPassFilter, get_cutoffFrequency, GetCutoffFrequency)
SELF_SETTER(AudioLowPassFilter, set_cutoffFrequency, SetCutoffFrequency)
SELF_GETTER(AudioLowPassFilter, get_lowpassResonanceQ, GetLowpassResonanceQ)
SELF_SETTER(AudioLowPassFilter, set_lowpassResonanceQ, SetLowpassResonanceQ)
SELF_GETTER(AudioReverbFilter, get_reverbPreset, GetReverbPreset)
SELF_SETTER(AudioReverbFilter, set_reverbPreset, SetReverbPreset)

ScriptingObjectPtr AudioLowPassFilter_get_customCutoffCurve(ScriptingObjectPtr self)
{
    // SELF_BINDING declares filter from self, so it has to stand before the first use of filter.
    SELF_BINDING(AudioLowPassFilter, filter, "get_customCutoffCurve", nullptr);
    return NewManagedCurve(filter->GetCustomCutoffCurve());
}

void AudioLowPassFilter_set_customCutoffCurve(ScriptingObjectPtr self, ScriptingObjectPtr curveObject)
{
    SELF_BINDING(AudioLowPassFilter, filter, "set_customCutoffCurve");
    // The managed object is turned into the engine's curve first. A null result and a curve
    // without keys are then refused in the same way.
    const AnimationCurve* curve = EngineCurveOf(curveObject);
    if (curve == nullptr || curve->GetKeyCount() == 0)
    {
        // The message carries the filter's instance ID, which ties it to the component concerned.
        // The return leaves the filter's previous curve in place.
        ErrorStringObject("AudioLowPassFilter.customCutoffCurve must be passed an AnimationCurve with at least 1 element.", filter->GetInstanceID());
        return;
    }
    // The curve is known to be non-null and to have at least one key at this point.
    filter->SetCustomCutoffCurve(*curve);
}

// The echo's delay is a whole number of milliseconds.
float AudioEchoFilter_get_delay(ScriptingObjectPtr self)
{
    SELF_BINDING(AudioEchoFilter, filter, "get_delay", 0.0f);
    // A float holds whole numbers exactly up to 16777216, so delays up to that many milliseconds
    // read back unchanged.
    return float(filter->m_Delay);
}

void AudioEchoFilter_set_delay(ScriptingObjectPtr self, float delay)
{
    SELF_BINDING(AudioEchoFilter, filter, "set_delay");
    // The conversion goes through int64_t because turning a negative float directly into an
    // unsigned integer is undefined in C++. The fraction is cut off towards zero, so 500.9 is
    // stored as 500, and a negative whole value wraps: -1 becomes 4294967295.
    filter->m_Delay = uint32_t(int64_t(delay));
    // Storing the field alone would not reach the unit; Update passes the new delay on.
    filter->Update();
}

// The kit's chorus keeps its own feedback: there is nothing to read or set.
float AudioChorusFilter_get_feedback(ScriptingObjectPtr)
{
    // The result is a constant and self is not looked at, so this works for any object passed in.
    return 0.0f;
}

// The value is dropped: a script that sets 0.5 still reads back 0. The function exists so that the
// managed property has something to call.
void AudioChorusFilter_set_feedback(ScriptingObjectPtr, float)
{
}

// Registers a function that already exists, unlike FILTER_PROPERTY, which also writes the
// functions. Class and name are joined with an underscore, so (AudioEchoFilter, get_delay) refers
// to AudioEchoFilter_get_delay, and a missing function stops the build. The reverb zone calls at
// the end of the file use this macro too. It leaves out the final semicolon, so each use supplies
// one.
#define FILTER_CALL(Class, name) AudioBindingsRegistrar g##Class##name(kAudioBindings, "TolvaEngine." #Class "::" #name, SCRIPTING_ICALL(Class##_##name))
// The low-pass properties go through accessors of the class instead of a stored field, so they are
// listed here one by one. A getter or setter added above stays unknown to the managed side until
// it has its own line in this list.
FILTER_CALL(AudioLowPassFilter, get_cutoffFrequency);
FILTER_CALL(AudioLowPassFilter, set_cutoffFrequency);
// The curve pair is written by hand above, because it passes managed objects where the other
// properties pass plain values.
FILTER_CALL(AudioLowPassFilter, get_customCutoffCurve);
FILTER_CALL(AudioLowPassFilter, set_customCutoffCurve);
FILTER_CALL(AudioLowPassFilter, get_lowpassResonanceQ);
FILTER_CALL(AudioLowPassFilter, set_lowpassResonanceQ);
// The delay is kept out of FILTER_PROPERTY because its setter needs the conversion to a whole
// number.
FILTER_CALL(AudioEchoFilter, get_delay);
FILTER_CALL(AudioEchoFilter, set_delay);
// Registered although they do nothing, so that managed calls to the property still find a
// function.
FILTER_CALL(AudioChorusFilter, get_feedback);
FILTER_CALL(AudioChorusFilter, set_feedback);
// The preset has its own accessors in the filter class, so setting it does more than the plain
// store and Update of FILTER_PROPERTY can express.
FILTER_CALL(AudioReverbFilter, get_reverbPreset);
FILTER_CALL(AudioReverbFilter, set_reverbPreset);

// --- AudioReverbZone ---

#define ZONE_PROPERTY(name, field, Type)                                                                         \
    Type AudioReverbZone_get_##name(ScriptingObjectPtr self)                                                     \
    {                                                                                                            \
        SELF_BINDING(AudioReverbZone, zone, "get_" #name, Type());                                               \
        return Type(zone->field);                                                                                \
    }                                                                                                            \
    void AudioReverbZone_set_##name(ScriptingObjectPtr self, Type value)                                         \
    {                                                                                                            \
        SELF_BINDING(AudioReverbZone, zone, "set_" #name);                                                       \
        zone->SetProperty(&AudioReverbZone::field, decltype(zone->field)(value));                                \
    }                                                                                                            \
    AudioBindingsRegistrar gGetZone##name(kAudioBindings, "TolvaEngine.AudioReverbZone::get_" #name, SCRIPTING_ICALL(AudioReverbZone_get_##name)); \
    AudioBindingsRegistrar gSetZone##name(kAudioBindings, "TolvaEngine.AudioReverbZone::set_" #name, SCRIPTING_ICALL(AudioReverbZone_set_##name));

// The third argument is the type that crosses to the managed side and has to match the managed
// declaration. The field may have another type: the getter converts it to Type, and the setter
// converts the value back to the field's own type. The setter hands SetProperty a pointer to the
// member instead of writing the field, so the store and the work that follows it stay together in
// the zone.
ZONE_PROPERTY(room, m_Room, int)
ZONE_PROPERTY(roomHF, m_RoomHF, int)
ZONE_PROPERTY(roomLF, m_RoomLF, int)
ZONE_PROPERTY(reflections, m_Reflections, int)
ZONE_PROPERTY(reverb, m_Reverb, int)
ZONE_PROPERTY(decayTime, m_DecayTime, float)
ZONE_PROPERTY(decayHFRatio, m_DecayHFRatio, float)
ZONE_PROPERTY(HFReference, m_HFReference, float)
ZONE_PROPERTY(LFReference, m_LFReference, float)
ZONE_PROPERTY(roomRolloffFactor, m_RoomRolloffFactor, float)
ZONE_PROPERTY(diffusion, m_Diffusion, float)
ZONE_PROPERTY(density, m_Density, float)

SELF_GETTER(AudioReverbZone, get_minDistance, GetMinDistance)
SELF_SETTER(AudioReverbZone, set_minDistance, SetMinDistance)
SELF_GETTER(AudioReverbZone, get_maxDistance, GetMaxDistance)
SELF_SETTER(AudioReverbZone, set_maxDistance, SetMaxDistance)
SELF_GETTER(AudioReverbZone, get_reverbPreset, GetReverbPreset)
SELF_SETTER(AudioReverbZone, set_reverbPreset, SetReverbPreset)

// The two delays are seconds below one: they read and store as given (truncating them to whole
// numbers would make every delay 0).
ZONE_PROPERTY(reflectionsDelay, m_ReflectionsDelay, float)
ZONE_PROPERTY(reverbDelay, m_ReverbDelay, float)

FILTER_CALL(AudioReverbZone, get_minDistance);
// The distances are set through the zone's own setters and not through SetProperty, so these
// functions come from SELF_GETTER and SELF_SETTER and need registering by hand.
FILTER_CALL(AudioReverbZone, set_minDistance);
FILTER_CALL(AudioReverbZone, get_maxDistance);
FILTER_CALL(AudioReverbZone, set_maxDistance);
// The zone's preset shares its property name with the reverb filter's. The class name is part of
// both the registrar variable and the registered string, so the two do not collide.
FILTER_CALL(AudioReverbZone, get_reverbPreset);
FILTER_CALL(AudioReverbZone, set_reverbPreset);
}

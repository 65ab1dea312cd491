/*
 * Checks the audio call registry against a second, hand-written list of the calls, grouped by
 * managed class. Helpers expand that list into full names and pick out a class's names from the
 * registry's order. The tests then compare which calls exist, the order a started runtime really
 * has, and where each class begins. The expected lists are separate from the registry's own
 * tables, so adding, removing or moving a call means changing both, along with the fixed totals
 * below.
 */
#include "Runtime/Audio/AudioBindingsRegistry.h"

#include "Runtime/Mono/TestFixtures/MonoTestRuntime.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The audio module's internal calls by class, as the managed classes declare them: a class, then
// its methods; "get_/set_ a b" stands for get_a, set_a, get_b, set_b.
struct ClassCalls
{
    // Without the leading "TolvaEngine."; the mixer classes therefore carry their inner namespace,
    // as in "Audio.AudioMixer".
    const char* className;
    // Separated by spaces and listed in the order of registration. The "get_/set_" marker is
    // recognized only as the first word and then applies to the whole list.
    const char* methods;
};

// Inside this unnamed namespace the array hides the registry's enumerator of the same name, as do
// the three arrays after it.
const ClassCalls kAudioBindings[] = {
    {"AudioSettings", "get_driverCapabilities get_speakerMode set_speakerMode get_dspTime get_outputSampleRate set_outputSampleRate "
                      "GetDSPBufferSize SetDSPBufferSize INTERNAL_CALL_GetConfiguration INTERNAL_CALL_Reset"},
    {"AudioClip", "get_length get_samples get_channels get_frequency get_isReadyToPlay get_loadType LoadAudioData UnloadAudioData "
                  "get_preloadAudioData get_loadState get_loadInBackground GetData SetData Construct_Internal Init_Internal"},
    {"AudioListener", "get_volume set_volume get_pause set_pause get_velocityUpdateMode set_velocityUpdateMode GetOutputDataHelper "
                      "GetSpectrumDataHelper"},
    {"AudioSource", "get_volume set_volume get_pitch set_pitch get_time set_time get_timeSamples set_timeSamples get_clip set_clip "
                    "get_outputAudioMixerGroup set_outputAudioMixerGroup Play PlayDelayed PlayScheduled SetScheduledStartTime "
                    "SetScheduledEndTime Stop INTERNAL_CALL_Pause INTERNAL_CALL_UnPause get_isPlaying PlayOneShot get_loop set_loop "
                    "get_ignoreListenerVolume set_ignoreListenerVolume get_playOnAwake set_playOnAwake get_ignoreListenerPause "
                    "set_ignoreListenerPause get_velocityUpdateMode set_velocityUpdateMode get_panStereo set_panStereo get_spatialBlend "
                    "set_spatialBlend get_spatialize set_spatialize SetCustomCurve GetCustomCurve get_reverbZoneMix set_reverbZoneMix "
                    "get_bypassEffects set_bypassEffects get_bypassListenerEffects set_bypassListenerEffects get_bypassReverbZones "
                    "set_bypassReverbZones get_dopplerLevel set_dopplerLevel get_spread set_spread get_priority set_priority get_mute "
                    "set_mute get_minDistance set_minDistance get_maxDistance set_maxDistance get_rolloffMode set_rolloffMode "
                    "GetOutputDataHelper GetSpectrumDataHelper get_minVolume set_minVolume get_maxVolume set_maxVolume "
                    "get_rolloffFactor set_rolloffFactor SetSpatializerFloat GetSpatializerFloat"},
    {"AudioReverbZone", "get_/set_ minDistance maxDistance reverbPreset room roomHF roomLF decayTime decayHFRatio reflections "
                        "reflectionsDelay reverb reverbDelay HFReference LFReference roomRolloffFactor diffusion density"},
    {"AudioLowPassFilter", "get_/set_ cutoffFrequency customCutoffCurve lowpassResonanceQ"},
    {"AudioHighPassFilter", "get_/set_ cutoffFrequency highpassResonanceQ"},
    {"AudioDistortionFilter", "get_/set_ distortionLevel"},
    {"AudioEchoFilter", "get_/set_ delay decayRatio dryMix wetMix"},
    {"AudioChorusFilter", "get_/set_ dryMix wetMix1 wetMix2 wetMix3 delay rate depth feedback"},
    {"AudioReverbFilter", "get_/set_ reverbPreset dryLevel room roomHF roomRolloff decayTime decayHFRatio reflectionsLevel "
                          "reflectionsDelay reverbLevel reverbDelay diffusion density hfReference roomLF lfReference"},
    {"Microphone", "Start End get_devices IsRecording GetPosition GetDeviceCaps"},
};

// Must stay a single row: the order test takes one row from this array, and the first test reads
// row 0.
const ClassCalls kWebCamTextureBindings[] = {
    {"WebCamTexture", "Internal_CreateWebCamTexture INTERNAL_CALL_Play INTERNAL_CALL_Pause INTERNAL_CALL_Stop get_isPlaying get_deviceName "
                      "set_deviceName get_requestedFPS set_requestedFPS get_requestedWidth set_requestedWidth get_requestedHeight "
                      "set_requestedHeight get_devices INTERNAL_CALL_GetPixel GetPixels GetPixels32 get_videoRotationAngle "
                      "get_videoVerticallyMirrored get_didUpdateThisFrame"},
};

// One array stands for three bindings files, the mixer, the snapshot and the group, so its rows
// must keep that order.
const ClassCalls kAudioMixerBindings[] = {
    {"Audio.AudioMixer", "get_outputAudioMixerGroup set_outputAudioMixerGroup FindMatchingGroups FindSnapshot TransitionToSnapshots "
                         "SetFloat ClearFloat GetFloat"},
    {"Audio.AudioMixerSnapshot", "get_audioMixer TransitionTo"},
    {"Audio.AudioMixerGroup", "get_audioMixer"},
};

const ClassCalls kMovieTextureBindings[] = {
    {"MovieTexture", "INTERNAL_CALL_Play INTERNAL_CALL_Stop INTERNAL_CALL_Pause get_audioClip get_loop set_loop get_isPlaying "
                     "get_isReadyToPlay get_duration"},
};

// Turns one row into full names, in order. "get_/set_ delay decayRatio" of AudioEchoFilter gives
// get_delay, set_delay, get_decayRatio and set_decayRatio, each after
// "TolvaEngine.AudioEchoFilter::".
std::vector<std::string> Expand(const ClassCalls& calls)
{
    std::vector<std::string> names;
    std::istringstream words(calls.methods);
    std::string word;
    words >> word;
    // The first word is either the marker, which yields no name, or already a method, which must
    // be added here because the loop starts at the second word.
    const bool properties = word == "get_/set_";
    if (!properties)
        names.push_back(std::string("TolvaEngine.") + calls.className + "::" + word);
    while (words >> word)
    {
        if (properties)
        {
            names.push_back(std::string("TolvaEngine.") + calls.className + "::get_" + word);
            names.push_back(std::string("TolvaEngine.") + calls.className + "::set_" + word);
        }
        else
            names.push_back(std::string("TolvaEngine.") + calls.className + "::" + word);
    }
    return names;
}

// The registered names of one class, in their order.
std::vector<std::string> RegisteredOf(const char* className)
{
    // The closing "::" matters: without it, "Audio.AudioMixer" would also match the names of
    // AudioMixerSnapshot and AudioMixerGroup.
    const std::string prefix = std::string("TolvaEngine.") + className + "::";
    std::vector<std::string> names;
    for (const std::string& name : OrderedAudioInternalCallNames())
        if (name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(name);
    return names;
}

// Where a class's first call is registered.
size_t FirstPlaceOf(const char* className)
{
    const std::string prefix = std::string("TolvaEngine.") + className + "::";
    const std::vector<std::string> names = OrderedAudioInternalCallNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].compare(0, prefix.size(), prefix) == 0)
            return i;
    // One past the last place, so a class with no calls cannot be mistaken for one that starts at
    // a real position.
    return names.size();
}

// Compares what is registered, class by class; the mixer classes are covered by the next test
// instead.
TEST(AudioBindingsRegistryTest, EveryClassRegistersTheCallsItsManagedClassDeclares)
{
    size_t total = 0;
    for (const ClassCalls& calls : kAudioBindings)
    {
        std::vector<std::string> expected = Expand(calls);
        std::vector<std::string> registered = RegisteredOf(calls.className);
        total += expected.size();
        // Both sides are sorted, so only missing, extra or repeated names fail here, not their
        // order.
        std::sort(expected.begin(), expected.end());
        std::sort(registered.begin(), registered.end());
        EXPECT_EQ(expected, registered) << calls.className;
    }
    // Guards the expected list itself: a row dropped from it would otherwise go unnoticed by the
    // loop.
    EXPECT_EQ(213u, total);
    // Not sorted, so for the two texture classes the order counts as well.
    EXPECT_EQ(Expand(kWebCamTextureBindings[0]), RegisteredOf("WebCamTexture"));
    EXPECT_EQ(Expand(kMovieTextureBindings[0]), RegisteredOf("MovieTexture"));
}

TEST(AudioBindingsRegistryTest, TheRuntimesStartRegistersTheAudioCallsInTheTablesOrder)
{
    // The six files in their order, each class's calls as its table lists them.
    std::vector<std::string> expected;
    // The runtime may hold calls of other modules too; this set selects the ones to compare.
    std::set<std::string> classes;
    for (const ClassCalls* file : {std::begin(kAudioBindings), std::begin(kAudioMixerBindings), std::begin(kWebCamTextureBindings),
                                   std::begin(kMovieTextureBindings)})
    {
        // A bare pointer does not know its array's length, so the end is chosen by array. The last
        // two arrays have one row each, hence file + 1.
        const ClassCalls* end = file == std::begin(kAudioBindings)        ? std::end(kAudioBindings)
                                : file == std::begin(kAudioMixerBindings) ? std::end(kAudioMixerBindings)
                                                                           : file + 1;
        for (const ClassCalls* calls = file; calls != end; ++calls)
        {
            const std::vector<std::string> names = Expand(*calls);
            expected.insert(expected.end(), names.begin(), names.end());
            classes.insert(std::string("TolvaEngine.") + calls->className);
        }
    }
    // 213 audio calls, 11 of the mixer classes (8 + 2 + 1), 20 of WebCamTexture and 9 of
    // MovieTexture.
    EXPECT_EQ(253u, expected.size());
    // The runtime starts as the player starts it, before any module loads.
    ASSERT_TRUE(StartMonoTestRuntime());
    // Read from the runtime and not from the registry, so this also proves that the start ran the
    // declared call set.
    std::vector<std::string> registered;
    for (const std::string& name : GetRegisteredInternalCallNames())
        if (classes.count(name.substr(0, name.find("::"))) != 0)
            registered.push_back(name);
    EXPECT_EQ(expected, registered);
}

// Checks that the classes form unbroken blocks, using positions instead of names.
TEST(AudioBindingsRegistryTest, ClassesRegisterInTheAudioBindingsOrderBeforeTheTextures)
{
    const std::vector<std::string> names = OrderedAudioInternalCallNames();
    // The place where the next class must begin: AudioSettings has 10 calls and AudioClip 15, so
    // AudioClip is expected at 10 and AudioListener at 25.
    size_t place = 0;
    for (const ClassCalls& calls : kAudioBindings)
    {
        const size_t count = Expand(calls).size();
        EXPECT_EQ(place, FirstPlaceOf(calls.className)) << calls.className;
        place += count;
    }
    // Counted from the end, so the mixer calls in between need no count here. With 253 names,
    // WebCamTexture starts at 224 and MovieTexture at 244.
    EXPECT_EQ(names.size() - 9 - 20, FirstPlaceOf("WebCamTexture"));
    EXPECT_EQ(names.size() - 9, FirstPlaceOf("MovieTexture"));
    // A declared call that no table lists would come after this one and fail the check.
    EXPECT_EQ(names.back(), "TolvaEngine.MovieTexture::get_duration");
}
}

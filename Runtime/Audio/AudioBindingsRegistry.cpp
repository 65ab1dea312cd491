/*
 * Collects the audio module's internal calls and gives them to the scripting runtime in a fixed
 * order. File-scope registrars append to one shared array during static initialization, in
 * whatever order the translation units are initialized. When the names or the registration are
 * asked for, that array is matched against one name table per bindings file, so the result follows
 * the tables and not the order of declaration. The matching sees only what has been declared so
 * far, so it has to run after static initialization is done.
 */
#include "Runtime/Audio/AudioBindingsRegistry.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
// One declaration, kept as the registrar received it. It holds bare pointers and owns nothing, so
// the ordering can copy entries freely.
struct AudioInternalCall
{
    // Compared before the name, so the same name declared for two bindings files counts as two
    // separate entries.
    AudioBindingsFile file;
    // Kept by address and read again at every ordering, long after the registrar's constructor has
    // returned, so the text must live as long as the process; a string literal does. It has to
    // match the table's spelling exactly, namespace and class included.
    const char* name;
    // Carried untyped and passed on unchanged, so nothing here checks that the function's
    // signature fits the managed method.
    const void* function;
};

// Each bindings file's name table: its calls in the order they register, class by class.
const char* const kAudioBindingsNames[] = {
    "TolvaEngine.AudioSettings::get_driverCapabilities", "TolvaEngine.AudioSettings::get_speakerMode",
    "TolvaEngine.AudioSettings::set_speakerMode", "TolvaEngine.AudioSettings::get_dspTime",
    "TolvaEngine.AudioSettings::get_outputSampleRate", "TolvaEngine.AudioSettings::set_outputSampleRate",
    "TolvaEngine.AudioSettings::GetDSPBufferSize", "TolvaEngine.AudioSettings::SetDSPBufferSize",
    "TolvaEngine.AudioSettings::INTERNAL_CALL_GetConfiguration", "TolvaEngine.AudioSettings::INTERNAL_CALL_Reset",
    "TolvaEngine.AudioClip::get_length", "TolvaEngine.AudioClip::get_samples", "TolvaEngine.AudioClip::get_channels",
    "TolvaEngine.AudioClip::get_frequency", "TolvaEngine.AudioClip::get_isReadyToPlay", "TolvaEngine.AudioClip::get_loadType",
    "TolvaEngine.AudioClip::LoadAudioData", "TolvaEngine.AudioClip::UnloadAudioData",
    "TolvaEngine.AudioClip::get_preloadAudioData", "TolvaEngine.AudioClip::get_loadState",
    "TolvaEngine.AudioClip::get_loadInBackground", "TolvaEngine.AudioClip::GetData", "TolvaEngine.AudioClip::SetData",
    "TolvaEngine.AudioClip::Construct_Internal", "TolvaEngine.AudioClip::Init_Internal",
    "TolvaEngine.AudioListener::get_volume", "TolvaEngine.AudioListener::set_volume", "TolvaEngine.AudioListener::get_pause",
    "TolvaEngine.AudioListener::set_pause", "TolvaEngine.AudioListener::get_velocityUpdateMode",
    "TolvaEngine.AudioListener::set_velocityUpdateMode", "TolvaEngine.AudioListener::GetOutputDataHelper",
    "TolvaEngine.AudioListener::GetSpectrumDataHelper",
    "TolvaEngine.AudioSource::get_volume", "TolvaEngine.AudioSource::set_volume", "TolvaEngine.AudioSource::get_pitch",
    "TolvaEngine.AudioSource::set_pitch", "TolvaEngine.AudioSource::get_time", "TolvaEngine.AudioSource::set_time",
    "TolvaEngine.AudioSource::get_timeSamples", "TolvaEngine.AudioSource::set_timeSamples", "TolvaEngine.AudioSource::get_clip",
    "TolvaEngine.AudioSource::set_clip", "TolvaEngine.AudioSource::get_outputAudioMixerGroup",
    "TolvaEngine.AudioSource::set_outputAudioMixerGroup", "TolvaEngine.AudioSource::Play", "TolvaEngine.AudioSource::PlayDelayed",
    "TolvaEngine.AudioSource::PlayScheduled", "TolvaEngine.AudioSource::SetScheduledStartTime",
    "TolvaEngine.AudioSource::SetScheduledEndTime", "TolvaEngine.AudioSource::Stop",
    "TolvaEngine.AudioSource::INTERNAL_CALL_Pause", "TolvaEngine.AudioSource::INTERNAL_CALL_UnPause",
    "TolvaEngine.AudioSource::get_isPlaying", "TolvaEngine.AudioSource::PlayOneShot", "TolvaEngine.AudioSource::get_loop",
    "TolvaEngine.AudioSource::set_loop", "TolvaEngine.AudioSource::get_ignoreListenerVolume",
    "TolvaEngine.AudioSource::set_ignoreListenerVolume", "TolvaEngine.AudioSource::get_playOnAwake",
    "TolvaEngine.AudioSource::set_playOnAwake", "TolvaEngine.AudioSource::get_ignoreListenerPause",
    "TolvaEngine.AudioSource::set_ignoreListenerPause", "TolvaEngine.AudioSource::get_velocityUpdateMode",
    "TolvaEngine.AudioSource::set_velocityUpdateMode", "TolvaEngine.AudioSource::get_panStereo",
    "TolvaEngine.AudioSource::set_panStereo", "TolvaEngine.AudioSource::get_spatialBlend",
    "TolvaEngine.AudioSource::set_spatialBlend", "TolvaEngine.AudioSource::get_spatialize",
    "TolvaEngine.AudioSource::set_spatialize", "TolvaEngine.AudioSource::SetCustomCurve",
    "TolvaEngine.AudioSource::GetCustomCurve", "TolvaEngine.AudioSource::get_reverbZoneMix",
    "TolvaEngine.AudioSource::set_reverbZoneMix", "TolvaEngine.AudioSource::get_bypassEffects",
    "TolvaEngine.AudioSource::set_bypassEffects", "TolvaEngine.AudioSource::get_bypassListenerEffects",
    "TolvaEngine.AudioSource::set_bypassListenerEffects", "TolvaEngine.AudioSource::get_bypassReverbZones",
    "TolvaEngine.AudioSource::set_bypassReverbZones", "TolvaEngine.AudioSource::get_dopplerLevel",
    "TolvaEngine.AudioSource::set_dopplerLevel", "TolvaEngine.AudioSource::get_spread", "TolvaEngine.AudioSource::set_spread",
    "TolvaEngine.AudioSource::get_priority", "TolvaEngine.AudioSource::set_priority", "TolvaEngine.AudioSource::get_mute",
    "TolvaEngine.AudioSource::set_mute", "TolvaEngine.AudioSource::get_minDistance", "TolvaEngine.AudioSource::set_minDistance",
    "TolvaEngine.AudioSource::get_maxDistance", "TolvaEngine.AudioSource::set_maxDistance",
    "TolvaEngine.AudioSource::get_rolloffMode", "TolvaEngine.AudioSource::set_rolloffMode",
    "TolvaEngine.AudioSource::GetOutputDataHelper", "TolvaEngine.AudioSource::GetSpectrumDataHelper",
    "TolvaEngine.AudioSource::get_minVolume", "TolvaEngine.AudioSource::set_minVolume", "TolvaEngine.AudioSource::get_maxVolume",
    "TolvaEngine.AudioSource::set_maxVolume", "TolvaEngine.AudioSource::get_rolloffFactor",
    "TolvaEngine.AudioSource::set_rolloffFactor", "TolvaEngine.AudioSource::SetSpatializerFloat",
    "TolvaEngine.AudioSource::GetSpatializerFloat",
    "TolvaEngine.AudioReverbZone::get_minDistance", "TolvaEngine.AudioReverbZone::set_minDistance",
    "TolvaEngine.AudioReverbZone::get_maxDistance", "TolvaEngine.AudioReverbZone::set_maxDistance",
    "TolvaEngine.AudioReverbZone::get_reverbPreset", "TolvaEngine.AudioReverbZone::set_reverbPreset",
    "TolvaEngine.AudioReverbZone::get_room", "TolvaEngine.AudioReverbZone::set_room", "TolvaEngine.AudioReverbZone::get_roomHF",
    "TolvaEngine.AudioReverbZone::set_roomHF", "TolvaEngine.AudioReverbZone::get_roomLF",
    "TolvaEngine.AudioReverbZone::set_roomLF", "TolvaEngine.AudioReverbZone::get_decayTime",
    "TolvaEngine.AudioReverbZone::set_decayTime", "TolvaEngine.AudioReverbZone::get_decayHFRatio",
    "TolvaEngine.AudioReverbZone::set_decayHFRatio", "TolvaEngine.AudioReverbZone::get_reflections",
    "TolvaEngine.AudioReverbZone::set_reflections", "TolvaEngine.AudioReverbZone::get_reflectionsDelay",
    "TolvaEngine.AudioReverbZone::set_reflectionsDelay", "TolvaEngine.AudioReverbZone::get_reverb",
    "TolvaEngine.AudioReverbZone::set_reverb", "TolvaEngine.AudioReverbZone::get_reverbDelay",
    "TolvaEngine.AudioReverbZone::set_reverbDelay", "TolvaEngine.AudioReverbZone::get_HFReference",
    "TolvaEngine.AudioReverbZone::set_HFReference", "TolvaEngine.AudioReverbZone::get_LFReference",
    "TolvaEngine.AudioReverbZone::set_LFReference", "TolvaEngine.AudioReverbZone::get_roomRolloffFactor",
    "TolvaEngine.AudioReverbZone::set_roomRolloffFactor", "TolvaEngine.AudioReverbZone::get_diffusion",
    "TolvaEngine.AudioReverbZone::set_diffusion", "TolvaEngine.AudioReverbZone::get_density",
    "TolvaEngine.AudioReverbZone::set_density",
    "TolvaEngine.AudioLowPassFilter::get_cutoffFrequency", "TolvaEngine.AudioLowPassFilter::set_cutoffFrequency",
    "TolvaEngine.AudioLowPassFilter::get_customCutoffCurve", "TolvaEngine.AudioLowPassFilter::set_customCutoffCurve",
    "TolvaEngine.AudioLowPassFilter::get_lowpassResonanceQ", "TolvaEngine.AudioLowPassFilter::set_lowpassResonanceQ",
    "TolvaEngine.AudioHighPassFilter::get_cutoffFrequency", "TolvaEngine.AudioHighPassFilter::set_cutoffFrequency",
    "TolvaEngine.AudioHighPassFilter::get_highpassResonanceQ", "TolvaEngine.AudioHighPassFilter::set_highpassResonanceQ",
    "TolvaEngine.AudioDistortionFilter::get_distortionLevel", "TolvaEngine.AudioDistortionFilter::set_distortionLevel",
    "TolvaEngine.AudioEchoFilter::get_delay", "TolvaEngine.AudioEchoFilter::set_delay",
    "TolvaEngine.AudioEchoFilter::get_decayRatio", "TolvaEngine.AudioEchoFilter::set_decayRatio",
    "TolvaEngine.AudioEchoFilter::get_dryMix", "TolvaEngine.AudioEchoFilter::set_dryMix",
    "TolvaEngine.AudioEchoFilter::get_wetMix", "TolvaEngine.AudioEchoFilter::set_wetMix",
    "TolvaEngine.AudioChorusFilter::get_dryMix", "TolvaEngine.AudioChorusFilter::set_dryMix",
    "TolvaEngine.AudioChorusFilter::get_wetMix1", "TolvaEngine.AudioChorusFilter::set_wetMix1",
    "TolvaEngine.AudioChorusFilter::get_wetMix2", "TolvaEngine.AudioChorusFilter::set_wetMix2",
    "TolvaEngine.AudioChorusFilter::get_wetMix3", "TolvaEngine.AudioChorusFilter::set_wetMix3",
    "TolvaEngine.AudioChorusFilter::get_delay", "TolvaEngine.AudioChorusFilter::set_delay",
    "TolvaEngine.AudioChorusFilter::get_rate", "TolvaEngine.AudioChorusFilter::set_rate",
    "TolvaEngine.AudioChorusFilter::get_depth", "TolvaEngine.AudioChorusFilter::set_depth",
    "TolvaEngine.AudioChorusFilter::get_feedback", "TolvaEngine.AudioChorusFilter::set_feedback",
    "TolvaEngine.AudioReverbFilter::get_reverbPreset", "TolvaEngine.AudioReverbFilter::set_reverbPreset",
    "TolvaEngine.AudioReverbFilter::get_dryLevel", "TolvaEngine.AudioReverbFilter::set_dryLevel",
    "TolvaEngine.AudioReverbFilter::get_room", "TolvaEngine.AudioReverbFilter::set_room",
    "TolvaEngine.AudioReverbFilter::get_roomHF", "TolvaEngine.AudioReverbFilter::set_roomHF",
    "TolvaEngine.AudioReverbFilter::get_roomRolloff", "TolvaEngine.AudioReverbFilter::set_roomRolloff",
    "TolvaEngine.AudioReverbFilter::get_decayTime", "TolvaEngine.AudioReverbFilter::set_decayTime",
    "TolvaEngine.AudioReverbFilter::get_decayHFRatio", "TolvaEngine.AudioReverbFilter::set_decayHFRatio",
    "TolvaEngine.AudioReverbFilter::get_reflectionsLevel", "TolvaEngine.AudioReverbFilter::set_reflectionsLevel",
    "TolvaEngine.AudioReverbFilter::get_reflectionsDelay", "TolvaEngine.AudioReverbFilter::set_reflectionsDelay",
    "TolvaEngine.AudioReverbFilter::get_reverbLevel", "TolvaEngine.AudioReverbFilter::set_reverbLevel",
    "TolvaEngine.AudioReverbFilter::get_reverbDelay", "TolvaEngine.AudioReverbFilter::set_reverbDelay",
    "TolvaEngine.AudioReverbFilter::get_diffusion", "TolvaEngine.AudioReverbFilter::set_diffusion",
    "TolvaEngine.AudioReverbFilter::get_density", "TolvaEngine.AudioReverbFilter::set_density",
    "TolvaEngine.AudioReverbFilter::get_hfReference", "TolvaEngine.AudioReverbFilter::set_hfReference",
    "TolvaEngine.AudioReverbFilter::get_roomLF", "TolvaEngine.AudioReverbFilter::set_roomLF",
    "TolvaEngine.AudioReverbFilter::get_lfReference", "TolvaEngine.AudioReverbFilter::set_lfReference",
    "TolvaEngine.Microphone::Start", "TolvaEngine.Microphone::End", "TolvaEngine.Microphone::get_devices",
    "TolvaEngine.Microphone::IsRecording", "TolvaEngine.Microphone::GetPosition", "TolvaEngine.Microphone::GetDeviceCaps",
    nullptr};
// The closing null ends the walk in OrderedCalls, so a new name goes before it. A listed name that
// nobody declared is passed over silently, while a declared call spelled differently from its
// entry loses its place here and moves behind all the tables.
const char* const kAudioMixerNames[] = {
    "TolvaEngine.Audio.AudioMixer::get_outputAudioMixerGroup", "TolvaEngine.Audio.AudioMixer::set_outputAudioMixerGroup",
    "TolvaEngine.Audio.AudioMixer::FindMatchingGroups", "TolvaEngine.Audio.AudioMixer::FindSnapshot",
    "TolvaEngine.Audio.AudioMixer::TransitionToSnapshots", "TolvaEngine.Audio.AudioMixer::SetFloat",
    "TolvaEngine.Audio.AudioMixer::ClearFloat", "TolvaEngine.Audio.AudioMixer::GetFloat",
    nullptr};
// With every listed call declared once, these two follow the 213 names of the first table and the
// 8 of the mixer, and so take places 221 and 222, counted from zero.
const char* const kAudioMixerSnapshotNames[] = {
    "TolvaEngine.Audio.AudioMixerSnapshot::get_audioMixer", "TolvaEngine.Audio.AudioMixerSnapshot::TransitionTo",
    nullptr};
// The snapshot table has a get_audioMixer too; the class part of the full name keeps the two
// apart.
const char* const kAudioMixerGroupNames[] = {
    "TolvaEngine.Audio.AudioMixerGroup::get_audioMixer",
    nullptr};
// The tests compare this class's names unsorted, so a call added here must go in at the same
// position in their list.
const char* const kWebCamTextureNames[] = {
    "TolvaEngine.WebCamTexture::Internal_CreateWebCamTexture", "TolvaEngine.WebCamTexture::INTERNAL_CALL_Play",
    "TolvaEngine.WebCamTexture::INTERNAL_CALL_Pause", "TolvaEngine.WebCamTexture::INTERNAL_CALL_Stop",
    "TolvaEngine.WebCamTexture::get_isPlaying", "TolvaEngine.WebCamTexture::get_deviceName",
    "TolvaEngine.WebCamTexture::set_deviceName", "TolvaEngine.WebCamTexture::get_requestedFPS",
    "TolvaEngine.WebCamTexture::set_requestedFPS", "TolvaEngine.WebCamTexture::get_requestedWidth",
    "TolvaEngine.WebCamTexture::set_requestedWidth", "TolvaEngine.WebCamTexture::get_requestedHeight",
    "TolvaEngine.WebCamTexture::set_requestedHeight", "TolvaEngine.WebCamTexture::get_devices",
    "TolvaEngine.WebCamTexture::INTERNAL_CALL_GetPixel", "TolvaEngine.WebCamTexture::GetPixels",
    "TolvaEngine.WebCamTexture::GetPixels32", "TolvaEngine.WebCamTexture::get_videoRotationAngle",
    "TolvaEngine.WebCamTexture::get_videoVerticallyMirrored", "TolvaEngine.WebCamTexture::get_didUpdateThisFrame",
    nullptr};
// As the last table, it ends the whole order, unless some declared call is left over from the
// tables.
const char* const kMovieTextureNames[] = {
    "TolvaEngine.MovieTexture::INTERNAL_CALL_Play", "TolvaEngine.MovieTexture::INTERNAL_CALL_Stop",
    "TolvaEngine.MovieTexture::INTERNAL_CALL_Pause", "TolvaEngine.MovieTexture::get_audioClip",
    "TolvaEngine.MovieTexture::get_loop", "TolvaEngine.MovieTexture::set_loop", "TolvaEngine.MovieTexture::get_isPlaying",
    "TolvaEngine.MovieTexture::get_isReadyToPlay", "TolvaEngine.MovieTexture::get_duration",
    nullptr};

// Indexed by the value of AudioBindingsFile, so the tables must stand in the order of the enum.
// For example, index 3 is kAudioMixerGroupBindings and must give kAudioMixerGroupNames. With two
// tables swapped, their names would be searched for under the wrong file, none would be found, and
// those calls would drop to the end.
const char* const* const kFileNames[] = {kAudioBindingsNames, kAudioMixerNames,    kAudioMixerSnapshotNames,
                                         kAudioMixerGroupNames, kWebCamTextureNames, kMovieTextureNames};
// Catches a bindings file added without a table, or a table without a file. It compares the counts
// only and cannot tell whether the order is right.
static_assert(std::size(kFileNames) == kAudioBindingsFileCount, "one name table for each bindings file");

// Filled by file-scope registrars before main.
const size_t kMaxAudioInternalCalls = 512;
// A plain array of trivial entries is zeroed before any constructor runs, so a registrar in any
// translation unit can write to it. A container with a run-time constructor might be built only
// after some registrars had already used it.
AudioInternalCall gCalls[kMaxAudioInternalCalls];
// Doubles as the index of the next free slot. Slots from here on still have a null name, which
// must not reach strcmp, so every loop over the array stops at this count.
size_t gCallCount = 0;

// The declared calls in the order of the files and their name tables; a declared call no table
// lists comes after them.
std::vector<AudioInternalCall> OrderedCalls()
{
    // The declared calls by file and name, each name's in the order of declaration: a table's
    // name takes the first of its file's calls so named that no earlier name took.
    std::vector<size_t> byName(gCallCount);
    // Positions are sorted instead of the calls themselves, so gCalls keeps the order of
    // declaration, which the last pass needs, and each position can also index the placed flags.
    for (size_t i = 0; i < gCallCount; ++i)
        byName[i] = i;
    // The sort and the search share this one ordering, since a binary search is valid only on a
    // range sorted by the same rule. It takes a file and a name instead of a second call because
    // the search has no call to compare with, just a key.
    const auto before = [](const AudioInternalCall& call, AudioBindingsFile file, const char* name) {
        // The file decides first, which keeps the calls of one bindings file together in the order
        // of the enum.
        if (call.file != file)
            return call.file < file;
        return std::strcmp(call.name, name) < 0;
    };
    // Stability keeps calls with the same file and name in the order of declaration. For example,
    // if "b" of file 1, "c" of file 0 and "a" of file 0 are declared in that order, as positions
    // 0, 1 and 2, the sorted positions are 2, 1, 0.
    std::stable_sort(byName.begin(), byName.end(),
                     [&before](size_t a, size_t b) { return before(gCalls[a], gCalls[b].file, gCalls[b].name); });
    std::vector<AudioInternalCall> calls;
    // Indexed by position in gCalls, not by position in the sorted list.
    std::vector<bool> placed(gCallCount, false);
    // The outer loop gives the order of the files and the inner one the order inside each file;
    // the sorted list serves only for lookup and does not shape the result.
    for (size_t file = 0; file < std::size(kFileNames); ++file)
    {
        for (const char* const* name = kFileNames[file]; *name != nullptr; ++name)
        {
            // Yields the first call with this file and name, or, if there is none, the place where
            // it would stand. That place may hold another call or be the end, so the loop below
            // tests the match again.
            std::vector<size_t>::const_iterator found = std::lower_bound(
                byName.cbegin(), byName.cend(), *name,
                [&before, file](size_t i, const char* key) { return before(gCalls[i], AudioBindingsFile(file), key); });
            // The end test has to come first, because the later tests dereference the iterator.
            // The walk stays within the run of equal entries and steps over those already taken:
            // if a name is listed twice and declared twice, the first listing takes the earlier
            // declaration and the second takes the later one.
            for (; found != byName.cend() && gCalls[*found].file == AudioBindingsFile(file) && std::strcmp(gCalls[*found].name, *name) == 0;
                 ++found)
            {
                if (!placed[*found])
                {
                    calls.push_back(gCalls[*found]);
                    placed[*found] = true;
                    // One listing takes one declaration. When a name is listed once but declared
                    // twice, the second declaration stays unplaced and is picked up by the last
                    // pass.
                    break;
                }
            }
        }
    }
    // Goes through gCalls and not the sorted list, so the leftovers of all files come out in the
    // order of declaration, not grouped by file.
    for (size_t i = 0; i < gCallCount; ++i)
        if (!placed[i])
            calls.push_back(gCalls[i]);
    // Holds each declared call exactly once, so its size equals gCallCount; the tables change the
    // order but never add or drop a call.
    return calls;
}
}

// The call's data goes into the shared array and the registrar object itself keeps nothing, so
// destroying it does not withdraw the call. A call declared after the runtime has started is not
// seen until RegisterAudioInternalCalls runs again.
AudioBindingsRegistrar::AudioBindingsRegistrar(AudioBindingsFile file, const char* name, const void* function)
{
    // The 512th declaration still fits; the 513th is logged and dropped, and is then absent from
    // both the names and the registration.
    if (gCallCount == kMaxAudioInternalCalls)
    {
        ErrorString("Internal call registration failed: too many audio internal calls.");
        return;
    }
    // The slot is filled at the old count, and the count then moves past it.
    gCalls[gCallCount++] = AudioInternalCall{file, name, function};
}

// Works the order out anew at each call and copies the names into strings. It does not ask the
// runtime, so it also works before the runtime starts, and a name declared twice appears twice.
std::vector<std::string> OrderedAudioInternalCallNames()
{
    std::vector<std::string> names;
    for (const AudioInternalCall& call : OrderedCalls())
        names.push_back(call.name);
    return names;
}

// Its address is handed over below instead of being called there, since at that moment registrars
// in other translation units may not have run yet. The order is computed on each run, so a later
// run also covers calls declared in the meantime.
void RegisterAudioInternalCalls()
{
    for (const AudioInternalCall& call : OrderedCalls())
    {
        // Lets the function run more than once: names the runtime already has keep their function.
        // Where a name is declared twice, the one earlier in the order is offered first.
        if (!IsInternalCallRegistered(call.name))
            scripting_add_internal_call(call.name, call.function);
    }
}

namespace
{
// The player starts the scripting runtime before it loads the modules: the runtime's start
// registers the set, in its order.
const ScriptingInternalCallSetRegistrar gAudioInternalCallSet(&RegisterAudioInternalCalls);
}

#include "Runtime/Audio/AudioBindingsRegistry.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
struct AudioInternalCall
{
    AudioBindingsFile file;
    const char* name;
    const void* function;
};

// The managed classes of the audio bindings file, in its order.
const char* const kAudioBindingsClasses[] = {
    "TolvaEngine.AudioSettings",       "TolvaEngine.AudioClip",           "TolvaEngine.AudioListener",
    "TolvaEngine.AudioSource",         "TolvaEngine.AudioReverbZone",     "TolvaEngine.AudioLowPassFilter",
    "TolvaEngine.AudioHighPassFilter", "TolvaEngine.AudioDistortionFilter", "TolvaEngine.AudioEchoFilter",
    "TolvaEngine.AudioChorusFilter",   "TolvaEngine.AudioReverbFilter",   "TolvaEngine.Microphone"};

// Filled by file-scope registrars before main.
const size_t kMaxAudioInternalCalls = 512;
AudioInternalCall gCalls[kMaxAudioInternalCalls];
size_t gCallCount = 0;

// The place of a call's class in its file; the other files hold one class each.
size_t ClassRank(const AudioInternalCall& call)
{
    if (call.file != kAudioBindings)
        return 0;
    const char* separator = std::strstr(call.name, "::");
    const size_t length = separator != nullptr ? size_t(separator - call.name) : std::strlen(call.name);
    size_t rank = 0;
    for (; rank < std::size(kAudioBindingsClasses); ++rank)
    {
        if (std::strlen(kAudioBindingsClasses[rank]) == length && std::strncmp(kAudioBindingsClasses[rank], call.name, length) == 0)
            break;
    }
    return rank;
}

std::vector<AudioInternalCall> OrderedCalls()
{
    std::vector<AudioInternalCall> calls(gCalls, gCalls + gCallCount);
    std::stable_sort(calls.begin(), calls.end(), [](const AudioInternalCall& a, const AudioInternalCall& b) {
        if (a.file != b.file)
            return a.file < b.file;
        return ClassRank(a) < ClassRank(b);
    });
    return calls;
}
}

AudioBindingsRegistrar::AudioBindingsRegistrar(AudioBindingsFile file, const char* name, const void* function)
{
    if (gCallCount == kMaxAudioInternalCalls)
    {
        ErrorString("Internal call registration failed: too many audio internal calls.");
        return;
    }
    gCalls[gCallCount++] = AudioInternalCall{file, name, function};
    // The player starts the scripting runtime before it loads the modules: the call goes to the
    // runtime's own list too, which the runtime's start registers.
    static_cast<void>(ScriptingInternalCallRegistrar(name, function));
}

std::vector<std::string> OrderedAudioInternalCallNames()
{
    std::vector<std::string> names;
    for (const AudioInternalCall& call : OrderedCalls())
        names.push_back(call.name);
    return names;
}

void RegisterAudioInternalCalls()
{
    for (const AudioInternalCall& call : OrderedCalls())
        scripting_add_internal_call(call.name, call.function);
}

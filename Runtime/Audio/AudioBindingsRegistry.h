#pragma once

// The internal calls of the audio module, registered by the module after the core calls. They
// come in six bindings files, registered in this order; the audio bindings file holds the calls
// of its twelve managed classes in the order of kAudioBindingsClasses. A file-scope
// AudioBindingsRegistrar declares one call; calls of one class register in the order of their
// declaration.

#include <string>
#include <vector>

enum AudioBindingsFile
{
    kAudioBindings,                 // settings, clips, listener, sources, reverb zones, filters, microphone
    kAudioMixerBindings,
    kAudioMixerSnapshotBindings,
    kAudioMixerGroupBindings,
    kWebCamTextureBindings,
    kMovieTextureBindings,
    kAudioBindingsFileCount
};

// Declares one internal call of a file (at most 512 in the process).
class AudioBindingsRegistrar
{
public:
    AudioBindingsRegistrar(AudioBindingsFile file, const char* name, const void* function);
};

// Every declared call's name, in the order RegisterAudioInternalCalls registers them.
std::vector<std::string> OrderedAudioInternalCallNames();

// Registers every declared call with the runtime, in order: the module's register-calls step, for
// a runtime started after the modules load. Every declared call is also in the runtime's own list
// of single calls, which a runtime started before the modules registers (in declaration order).
void RegisterAudioInternalCalls();

#pragma once

// The internal calls of the audio module. They come in six bindings files, registered in this
// order; each file has a name table giving the order of its calls, class by class. A file-scope
// AudioBindingsRegistrar declares one call's function.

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

// Registers every declared call the runtime does not have yet, in order: run by the runtime's
// start (a declared call set), so a runtime started before the modules load has them, and by the
// module's register-calls step.
void RegisterAudioInternalCalls();

#pragma once

#include <vector>

class AudioEffectInternal;
struct AudioEffectDefinition;

// The definitions of one plug-in by its load index: the count, and the array through
// definitions (as the plug-in's TolvaGetAudioEffectDefinitions gives them).
typedef int (*AudioEffectDefinitionSource)(int pluginIndex, void*** definitions);

// The effects native plug-ins define, by name: the first definition of a name is kept. Owned by
// the audio manager. Main thread only.
class AudioEffectRegistry
{
public:
    AudioEffectRegistry() {}
    ~AudioEffectRegistry();                     // releases every effect
    AudioEffectRegistry(const AudioEffectRegistry&) = delete;
    AudioEffectRegistry& operator=(const AudioEffectRegistry&) = delete;

    // Rescans the plug-ins (in load order): new names are added, names no plug-in defines any
    // more are released and removed (the last entry takes the place of a removed one).
    // Definitions of another layout or a newer interface are refused and logged.
    void Scan(int pluginCount, AudioEffectDefinitionSource source);
    void ScanLoadedPlugins();                   // Scan over the loaded native plug-ins
    AudioEffectInternal* const* GetEffects(int* count) const;
    AudioEffectInternal* Find(const char* name) const;  // exact name, or null
    void GetSpatializers(std::vector<AudioEffectInternal*>& spatializers) const;   // appends, in list order
    void Clear();

    // Whether a plug-in's definition has this engine's layout and interface; logs why not.
    static bool IsAcceptable(const AudioEffectDefinition* definition, int pluginIndex, int definitionIndex);

private:
    std::vector<AudioEffectInternal*> m_Effects;
};

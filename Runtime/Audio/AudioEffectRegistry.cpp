/*
 * Keeps the list of effects that native plug-ins define and brings it up to date by mark and
 * sweep. A scan marks the known effects as gone, asks a source for the definitions of each
 * plug-in, checks them, and revives a known effect or adds a new one. What is still marked at the
 * end is deleted. Lookups walk the same list, and the registry owns its entries, so pointers
 * handed out are valid until a scan drops the effect or the list is cleared.
 */
#include "Runtime/Audio/AudioEffectRegistry.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/AudioEffectInternal.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Plugins/NativePlugins.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
// With this capacity reserved, adding effects does not move the array that GetEffects hands out
// until there are more than 1024.
const size_t kReservedEffects = 1024;
const uint32_t kMostParameters = 1024;
}

AudioEffectRegistry::~AudioEffectRegistry()
{
    Clear();
}

void AudioEffectRegistry::Clear()
{
    for (AudioEffectInternal* effect : m_Effects)
        TOLVA_DELETE(effect, kMemAudio);
    m_Effects.clear();
}

// The order of the checks matters: the structure size comes first because the offsets of the later
// fields hold only for a matching layout, and the name is tested for a terminator before anything
// treats it as a string.
bool AudioEffectRegistry::IsAcceptable(const AudioEffectDefinition* definition, int pluginIndex, int definitionIndex)
{
    TolvaStr reason;
    if (definition == nullptr)
        reason = "it is null";
    else if (definition->structsize != sizeof(AudioEffectDefinition))
        reason = Format("its structure size %u is not %u", definition->structsize, unsigned(sizeof(AudioEffectDefinition)));
    else if (definition->paramstructsize != sizeof(AudioEffectParameterDefinition))
        reason = Format("its parameter size %u is not %u", definition->paramstructsize, unsigned(sizeof(AudioEffectParameterDefinition)));
    else if (definition->apiversion > TOLVA_AUDIO_HOST_VERSION)
        reason = Format("it needs interface version 0x%x, this host has 0x%x", definition->apiversion, TOLVA_AUDIO_HOST_VERSION);
    else if (std::memchr(definition->name, 0, sizeof(definition->name)) == nullptr || definition->name[0] == 0)
        reason = "its name is empty or not terminated";
    else if (definition->numparameters > kMostParameters || (definition->numparameters > 0 && definition->paramdefs == nullptr))
        reason = Format("its %u parameters are not readable", definition->numparameters);
    if (reason.empty())
        return true;
    LogStringOnce(Format("The audio effect definition %d of native plug-in %d is refused: %s.", definitionIndex, pluginIndex, reason.c_str()),
                  kLogModeError);
    return false;
}

void AudioEffectRegistry::Scan(int pluginCount, AudioEffectDefinitionSource source)
{
    if (m_Effects.capacity() < kReservedEffects)
        m_Effects.reserve(kReservedEffects);
    // Effects count as gone until a plug-in names them again in this scan.
    for (AudioEffectInternal* effect : m_Effects)
        effect->m_Alive = false;
    for (int plugin = 0; plugin < pluginCount; ++plugin)
    {
        void** definitions = nullptr;
        const int count = source(plugin, &definitions);
        // A null array skips the plug-in, whatever count came with it.
        for (int i = 0; i < count && definitions != nullptr; ++i)
        {
            const AudioEffectDefinition* definition = static_cast<const AudioEffectDefinition*>(definitions[i]);
            if (!IsAcceptable(definition, plugin, i))
                continue;
            // A known name keeps the effect built from its first definition, and the new
            // definition is not copied over it. This also covers two plug-ins that use the same
            // name within one scan.
            AudioEffectInternal* known = Find(definition->name);
            if (known != nullptr)
                known->m_Alive = true;
            else
                m_Effects.push_back(TOLVA_NEW(AudioEffectInternal, kMemAudio)(*definition, true));
        }
    }
    // The index stays put after a removal, because the former last entry now stands there and
    // needs its own check. With A gone from A, B, C the list becomes C, B.
    for (size_t i = 0; i < m_Effects.size();)
    {
        if (m_Effects[i]->m_Alive)
        {
            ++i;
            continue;
        }
        TOLVA_DELETE(m_Effects[i], kMemAudio);
        m_Effects[i] = m_Effects.back();
        m_Effects.pop_back();
    }
}

void AudioEffectRegistry::ScanLoadedPlugins()
{
    Scan(GetNativePluginCount(), &GetNativePluginAudioEffectDefinitions);
}

AudioEffectInternal* const* AudioEffectRegistry::GetEffects(int* count) const
{
    if (count != nullptr)
        *count = int(m_Effects.size());
    // An empty list gives null, not a pointer to no elements.
    return m_Effects.empty() ? nullptr : m_Effects.data();
}

AudioEffectInternal* AudioEffectRegistry::Find(const char* name) const
{
    for (AudioEffectInternal* effect : m_Effects)
    {
        if (std::strcmp(effect->GetName(), name) == 0)
            return effect;
    }
    return nullptr;
}

void AudioEffectRegistry::GetSpatializers(std::vector<AudioEffectInternal*>& spatializers) const
{
    for (AudioEffectInternal* effect : m_Effects)
    {
        if ((effect->GetDefinition().flags & kAudioEffectDefinitionFlags_IsSpatializer) != 0)
            spatializers.push_back(effect);
    }
}

/*
 * Connects the GI kit's systems to atlas textures shared between them. The manager builds each
 * system in the kit's memory and requests its outputs; the system gets them from the runtime
 * manager and remembers the atlas record they came with. Later writes flag textures in that record
 * for upload, and destruction gives the references back.
 */
#include "Runtime/GI/Enlighten/HLRTManager.h"

#include "External/Enlighten/GeoMemory.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/TolvaGPUTexture.h"

#include <new>

AtlasedSystem::AtlasedSystem(const Enlighten::RadSystemCore& core, const Enlighten::InputWorkspace& input, const void* visibility,
                             EnlightenRuntimeManager& owner)
    : CpuSystem(core, input, visibility), m_Owner(owner)
{
}

// The count is atomic because systems may be destroyed on the kit's worker. The record itself is
// not freed here.
AtlasedSystem::~AtlasedSystem()
{
    for (bool& output : m_HasOutput)
    {
        if (output && m_Atlas != nullptr)
            m_Atlas->referenceCount.fetch_sub(1);
        output = false;
    }
}

// A failed request changes nothing. Each success overwrites the atlas pointer, so all outputs of
// one system must come from the same record, or the destructor would lower the wrong count.
Enlighten::IGpuTexture* AtlasedSystem::CreateOutput(int kind, uintptr_t owner)
{
    SystemAtlasRecord* atlas = nullptr;
    TolvaGPUTexture* output = m_Owner.CreateSystemAtlasOutput(GetGuid(), kind, owner, atlas);
    if (output == nullptr)
        return nullptr;
    m_Atlas = atlas;
    m_HasOutput[kind] = true;
    return output;
}

void AtlasedSystem::OnOutputsWritten(uint32_t writtenMask)
{
    if (m_Atlas == nullptr)
        return;
    for (int kind = 0; kind < Enlighten::kOutputKindCount; ++kind)
        if ((writtenMask & (1u << kind)) != 0 && m_HasOutput[kind])
            m_Atlas->uploadPending[kind == Enlighten::kDirectionalOutput ? SystemAtlasRecord::kDirectional : SystemAtlasRecord::kIrradiance] = 1;
}

HLRTManager* HLRTManager::Create(const Enlighten::UpdateManagerProperties& properties, EnlightenRuntimeManager& owner)
{
    void* memory = Geo::AlignedMalloc(sizeof(HLRTManager), 8, "HLRTManager (properties)");
    return memory != nullptr ? new (memory) HLRTManager(properties, owner) : nullptr;
}

// Memory came from the kit's allocator through placement new, so the destructor is run by hand
// before the matching free.
void HLRTManager::Release()
{
    this->~HLRTManager();
    Geo::AlignedFree(this, "HLRTManager this");
}

Enlighten::CpuSystem* HLRTManager::CreateSystem(const Enlighten::RadSystemCore* core, const Enlighten::InputWorkspace* input,
                                                const void* visibility, int)
{
    if (core == nullptr || input == nullptr)
        return nullptr;
    void* memory = Geo::AlignedMalloc(sizeof(AtlasedSystem), 8, "AtlasedSystem");
    if (memory == nullptr)
        return nullptr;
    AtlasedSystem* system = new (memory) AtlasedSystem(*core, *input, visibility, m_Owner);
    RequestOutputs(*system);
    return system;
}

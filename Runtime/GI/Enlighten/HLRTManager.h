#pragma once

// The GI kit's update manager as the player makes it: its systems are AtlasedSystems, whose
// outputs lie in the shared atlas textures of their system atlas. Main thread, apart from the
// destruction of systems, which the kit may do on its worker.

#include "External/Enlighten/EnlightenUpdateManager.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <atomic>

class EnlightenRuntimeManager;
class Texture2D;
class TolvaGPUTexture;

// The textures of one system atlas, shared by every system in it.
struct SystemAtlasRecord
{
    enum { kIrradiance, kDirectional, kDirectionality, kTextureCount };
    PPtr<Texture2D>     textures[kTextureCount];
    uint8_t             uploadPending[kTextureCount] = {};
    std::atomic<int>    referenceCount{1};          // one per output of a system in the kit
    int                 secondCount = 0;
};

class AtlasedSystem : public Enlighten::CpuSystem
{
public:
    AtlasedSystem(const Enlighten::RadSystemCore& core, const Enlighten::InputWorkspace& input, const void* visibility,
                  EnlightenRuntimeManager& owner);
    // Drops one atlas reference per output it holds.
    ~AtlasedSystem() override;
    Enlighten::IGpuTexture* CreateOutput(int kind, uintptr_t owner) override;
    // Marks the atlas texture of every written output for upload.
    void OnOutputsWritten(uint32_t writtenMask) override;

    SystemAtlasRecord* GetAtlasRecord() const       { return m_Atlas; }

private:
    EnlightenRuntimeManager&    m_Owner;
    SystemAtlasRecord*          m_Atlas = nullptr;
    bool                        m_HasOutput[Enlighten::kOutputKindCount] = {};
};

class HLRTManager : public Enlighten::MultithreadCpuUpdateManager
{
public:
    // Through the kit's allocator ("HLRTManager (properties)"); null when out of memory.
    static HLRTManager* Create(const Enlighten::UpdateManagerProperties& properties, EnlightenRuntimeManager& owner);
    void Release() override;
    Enlighten::CpuSystem* CreateSystem(const Enlighten::RadSystemCore* core, const Enlighten::InputWorkspace* input,
                                       const void* visibility, int flags) override;

private:
    HLRTManager(const Enlighten::UpdateManagerProperties& properties, EnlightenRuntimeManager& owner)
        : MultithreadCpuUpdateManager(properties), m_Owner(owner) {}
    ~HLRTManager() override = default;

    EnlightenRuntimeManager& m_Owner;
};

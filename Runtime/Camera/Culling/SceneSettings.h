#pragma once

// The scene's occlusion data: its baked bytes ("m_PVSData", loaded through the occlusion module),
// the renderer of each static object and the portal of each gate, and the gates' open state.
// Without the module the bytes are kept out (no data) and the scene culls by planes alone.

#include "External/Umbra/UmbraModuleInterface.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

class Renderer;

// A stored portal reference ("PPtr<OcclusionPortal>"), kept as its instance ID.
struct OcclusionPortalReference
{
    int instanceID = 0;

    static const char* GetTypeString()          { return "PPtr<OcclusionPortal>"; }
    static bool MightContainPPtr()              { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)   { transfer.TransferPPtr(instanceID); }
};

class SceneSettings : public LevelGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(SceneSettings, LevelGameManager, 29, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    SceneSettings(MemLabelId label, ObjectCreationMode mode);

    // The occlusion module, null when the player has none; set by the module's set-up.
    static IUmbra* GetUmbra();
    static void SetUmbra(IUmbra* umbra);

    const Umbra::Tome* GetUmbraTome() const     { return m_UmbraTome; }
    bool HasOcclusionData() const               { return m_UmbraTome != nullptr; }
    // Replaces the data by what the module makes of the bytes (none for no bytes or no module).
    void SetPVSData(const uint8_t* bytes, size_t size);
    const dynamic_array<PPtr<Renderer>>& GetPVSObjects() const { return m_PVSObjectsArray; }
    void SetPVSObjects(const dynamic_array<PPtr<Renderer>>& renderers) { m_PVSObjectsArray = renderers; }
    void SetPVSPortals(const dynamic_array<OcclusionPortalReference>& portals);
    // One bit per gate, set while its portal is open; empty without gates or portals.
    const std::vector<uint32_t>& GetGateState() const { return m_GateState; }
    // Opens or closes a portal; an index outside the gates is refused ("Invalid portal index").
    void SetPortalOpen(int portalIndex, bool open);

    void MainThreadCleanup() override;          // releases the data
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~SceneSettings() override;

private:
    void ReleaseData();
    // the gates' state from the portals: each portal that resolves takes its gate's index and
    // gives the gate its state; a gate without one starts closed
    void CreateGateState();

    Umbra::Tome* m_UmbraTome;
    dynamic_array<PPtr<Renderer>> m_PVSObjectsArray;
    dynamic_array<OcclusionPortalReference> m_PVSPortalsArray;
    std::vector<uint32_t> m_GateState;
};

// The scene settings of the manager context (slot 23), null when the scene has none.
SceneSettings* GetSceneSettingsPtr();

template<class TransferFunction>
void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    dynamic_array<uint8_t> data(kMemTempAlloc);
    if (transfer.IsWriting() && m_UmbraTome != nullptr)
        data.assign(m_UmbraTome->GetBytes(), m_UmbraTome->GetBytes() + m_UmbraTome->GetSize());
    transfer.Transfer(data, "m_PVSData");
    transfer.Align();
    if (transfer.IsReading())
        SetPVSData(data.data(), data.size());
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

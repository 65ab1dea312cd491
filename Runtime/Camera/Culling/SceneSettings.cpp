/*
 * Holds a scene's occlusion data (the tome) and the open or closed state of its gates, and ties
 * those gates to the scene's occlusion portals. The work goes through one process-wide occlusion
 * interface, which module set-up installs and clean-up removes, so the methods check it for null.
 * New data or a new portal list rebuilds the gate state; after that, single portals are switched
 * by gate number.
 */
#include "Runtime/Camera/Culling/SceneSettings.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Culling/OcclusionPortal.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
// Null before module set-up and after clean-up.
IUmbra* gSceneUmbra = nullptr;

// The occlusion module's set-up and clean-up: the kit's interface for the scene settings.
void SetUpOcclusionModule(void*)
{
    AddCoreClassRegistration(&SceneSettings::RegisterClassCallbacks);
    SceneSettings::SetUmbra(CreateUmbraModuleInterface());
}

void CleanUpOcclusionModule(void*)
{
    IUmbra* umbra = SceneSettings::GetUmbra();
    // Cleared before the interface is destroyed, so that GetUmbra cannot hand out a dangling
    // pointer.
    SceneSettings::SetUmbra(nullptr);
    DestroyUmbraModuleInterface(umbra);
}

InitCleanupRegistration gOcclusionModuleRegistration(SetUpOcclusionModule, CleanUpOcclusionModule);
}

SceneSettings::SceneSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_UmbraTome(nullptr), m_PVSObjectsArray(kMemCulling), m_PVSPortalsArray(kMemCulling)
{
}

SceneSettings::~SceneSettings()
{
    ReleaseData();
}

IUmbra* SceneSettings::GetUmbra()
{
    return gSceneUmbra;
}

void SceneSettings::SetUmbra(IUmbra* umbra)
{
    gSceneUmbra = umbra;
}

// Can be called repeatedly: the tome is nulled, so the destructor has nothing left to free after
// MainThreadCleanup. Without an interface the tome is deleted directly, and for a null tome that
// delete does nothing. The gate state goes too, since it was made for this tome.
void SceneSettings::ReleaseData()
{
    if (m_UmbraTome != nullptr && gSceneUmbra != nullptr)
        gSceneUmbra->ReleaseTome(m_UmbraTome);
    else
        delete m_UmbraTome;
    m_UmbraTome = nullptr;
    m_GateState.clear();
}

void SceneSettings::SetPVSData(const uint8_t* bytes, size_t size)
{
    ReleaseData();
    // Empty data or a missing interface leaves no tome, and CreateGateState then just clears the
    // state.
    if (size != 0 && gSceneUmbra != nullptr)
        m_UmbraTome = gSceneUmbra->LoadTome(bytes, size);
    CreateGateState();
}

void SceneSettings::SetPVSPortals(const dynamic_array<OcclusionPortalReference>& portals)
{
    m_PVSPortalsArray = portals;
    CreateGateState();
}

// Rebuilds the state from scratch and links gates to portals in both directions. It stays empty
// without a tome, interface, gates or portals.
void SceneSettings::CreateGateState()
{
    m_GateState.clear();
    if (m_UmbraTome == nullptr || gSceneUmbra == nullptr || gSceneUmbra->GetGateCount(*m_UmbraTome) == 0 || m_PVSPortalsArray.empty())
        return;
    m_GateState = gSceneUmbra->CreateGateState(*m_UmbraTome);
    const int gates = gSceneUmbra->GetGateCount(*m_UmbraTome);
    const int objects = gSceneUmbra->GetStaticObjectCount(*m_UmbraTome);
    for (int gate = 0; gate < gates; ++gate)
    {
        // Gate user IDs count on from the static objects: with 100 objects, ID 103 is portal 3. An
        // ID below 100 turns negative and is skipped, as is one past the portal list.
        const int portal = static_cast<int>(m_UmbraTome->GetGate(gate).userID) - objects;
        if (portal < 0 || static_cast<size_t>(portal) >= m_PVSPortalsArray.size())
            continue;
        Object* object = Object::IDToPointer(m_PVSPortalsArray[size_t(portal)].instanceID);
        // A gate whose portal is missing or of another class keeps the state it got from
        // CreateGateState.
        if (object == nullptr || !object->IsDerivedFrom(OcclusionPortal::GetClassIDStatic()))
            continue;
        OcclusionPortal& occlusionPortal = static_cast<OcclusionPortal&>(*object);
        // The portal is given the gate number, not its place in the array, because that is what
        // SetPortalOpen takes.
        occlusionPortal.SetPortalIndex(gate);
        gSceneUmbra->SetGateState(*m_UmbraTome, m_GateState, gate, occlusionPortal.GetIsOpen());
    }
}

void SceneSettings::SetPortalOpen(int portalIndex, bool open)
{
    if (m_UmbraTome == nullptr || gSceneUmbra == nullptr)
        return;
    // The state can be empty although a tome is loaded, for instance when the portal list is
    // empty, so it is created on first use. portalIndex is passed on unchecked and must be a gate
    // of the current tome.
    if (m_GateState.empty())
        m_GateState = gSceneUmbra->CreateGateState(*m_UmbraTome);
    gSceneUmbra->SetGateState(*m_UmbraTome, m_GateState, portalIndex, open);
}

void SceneSettings::MainThreadCleanup()
{
    ReleaseData();
    Super::MainThreadCleanup();
}

void SceneSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Looks the portals up again by instance ID once the base class has finished its own awake
    // step.
    CreateGateState();
}

SceneSettings* GetSceneSettingsPtr()
{
    // The cast is unchecked and relies on this manager slot holding a SceneSettings.
    return static_cast<SceneSettings*>(GetManagerFromContext(ManagerContext::kSceneSettings));
}

TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(SceneSettings)
void SceneSettings::VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer) { transfer.Transfer(*this, "Base"); }
void SceneSettings::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
void SceneSettings::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)      { transfer.Transfer(*this, "Base"); }

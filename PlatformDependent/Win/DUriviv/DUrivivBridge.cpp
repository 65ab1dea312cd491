/*
 * Ties the second-screen bridge to the player's life. Registration hands the module manager three
 * callbacks; setup creates the bridge, attaches it to the shared block and installs a frame hook
 * and a quit callback. Both find the bridge through its stored instance ID, which also tells setup
 * and cleanup whether there is anything to do.
 */
#include "PlatformDependent/Win/DUriviv/DUrivivBridge.h"

#include "PlatformDependent/Win/DUriviv/DUrivivEngineHost.h"
#include "PlatformDependent/Win/DUrivivExchange.h"
#include "PlatformDependent/Win/DUrivivSharedMem.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Utilities/CommandLine.h"

#include <cstdlib>

namespace
{
const int kBridgeHideFlags = 61;

// The bridge by instance ID: the engine's clean-up may destroy every object before the module's
// cleanup runs, so a plain pointer could be stale by then.
int gBridgeInstanceID = 0;

void RegisterDUrivivClasses(ClassRegistrationContext&)
{
    DUrivivBridge::RegisterClassCallbacks();
}

void UpdateBridge()
{
    if (DUrivivBridge* bridge = GetDUrivivBridge())
    {
        // The host lives for this one call, so the exchange must not keep a reference to it.
        DUrivivEngineHost host;
        bridge->Update(host);
    }
}

void ReleaseBridge()
{
    if (DUrivivBridge* bridge = GetDUrivivBridge())
        bridge->Release();
}
} // namespace

DUrivivBridge::DUrivivBridge(MemLabelId label, ObjectCreationMode mode)
    : Object(label, mode)
    , m_Number(-1)
{
}

DUrivivBridge::~DUrivivBridge()
{
    Release();
}

bool DUrivivBridge::Init(int number)
{
    // A repeated call drops the old block first, so a failure below leaves the bridge inactive
    // rather than on its former block.
    Release();
    // Held locally until Create succeeds; on failure it is freed here and the members stay empty.
    std::unique_ptr<DUrivivSharedMem> block(new DUrivivSharedMem(DUrivivMappingName(number), kDUrivivPixelCapacity, false));
    if (!block->Create())
        return false;
    m_Number = number;
    m_SharedMem = std::move(block);
    m_Exchange.reset(new DUrivivExchange());
    return true;
}

void DUrivivBridge::Release()
{
    m_Number = -1;
    // The exchange goes before the block it works on.
    m_Exchange.reset();
    m_SharedMem.reset();
}

void DUrivivBridge::Update(DUrivivHost& host)
{
    if (IsActive())
        m_Exchange->Update(*m_SharedMem, host);
}

DUrivivBridge* GetDUrivivBridge()
{
    if (gBridgeInstanceID == 0)
        return nullptr;
    Object* object = Object::IDToPointer(gBridgeInstanceID);
    // The class is checked before the cast, so an ID that resolves to another kind of object gives
    // null.
    return object != nullptr && object->GetClassID() == DUrivivBridge::GetClassIDStatic() ? static_cast<DUrivivBridge*>(object) : nullptr;
}

void DUrivivSetup()
{
    // A nonzero ID means setup has already run, so a second call neither makes another bridge nor
    // registers the quit callback twice.
    if (!HasARGV("durivivid") || gBridgeInstanceID != 0)
        return;
    Object* object = Object::Produce(DUrivivBridge::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault);
    if (object == nullptr)
        return;
    object->Reset();
    object->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    object->SetHideFlags(kBridgeHideFlags);
    gBridgeInstanceID = object->GetInstanceID();
    // A number that is not a number reads as 0.
    static_cast<DUrivivBridge*>(object)->Init(std::atoi(GetFirstValueForARGV("durivivid").c_str()));
    // Installed even if Init failed: an inactive bridge makes the hook do nothing.
    gPlayerLoopCallbacks.DUrivivUpdate = &UpdateBridge;
    GlobalCallbacks::Get().playerQuit.Register(&ReleaseBridge);
}

void DUrivivCleanup()
{
    if (gBridgeInstanceID == 0)
        return;
    // The callbacks are undone before the bridge is looked up, because they remain registered even
    // when the object is already gone.
    GlobalCallbacks::Get().playerQuit.Unregister(&ReleaseBridge);
    // Cleared only while it is still this module's function, so a hook set by other code survives.
    if (gPlayerLoopCallbacks.DUrivivUpdate == &UpdateBridge)
        gPlayerLoopCallbacks.DUrivivUpdate = nullptr;
    if (DUrivivBridge* bridge = GetDUrivivBridge())
    {
        bridge->Release();
        DestroySingleObject(bridge);
    }
    // Lets a later setup create a new bridge.
    gBridgeInstanceID = 0;
}

extern "C" void RegisterModule_DUriviv()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterClassesCallback(&RegisterDUrivivClasses);
    modules.AddSetupCallback(&DUrivivSetup);
    modules.AddCleanupAllModulesCallback(&DUrivivCleanup);
}

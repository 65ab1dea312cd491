// The physics manager's cloth scene and its per-frame cloth update.

#include "Runtime/Dynamics/PhysicsManager.h"

#include "External/PhysX/PhysicsKit.h"
#include "External/PhysX/PhysicsKitCloth.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Profiler/Profiler.h"

namespace
{
const ProfilerInformation gUpdateClothMarker("Physics.UpdateCloth", kProfilerPhysics);

// The cloth scene of the kit it was made in.
struct ClothSceneSlot
{
    // Kept beside the scene because a scene must be released through the kit that made it, even if
    // GetDynamicsSDK returns another by then.
    PhysicsKit* kit = nullptr;
    KitClothScene* scene = nullptr;
};

ClothSceneSlot& ClothSlot()
{
    // One slot for the whole process, created on first use and shared by all the functions below.
    static ClothSceneSlot slot;
    return slot;
}
}

KitClothScene& PhysicsManager::GetClothScene()
{
    ClothSceneSlot& slot = ClothSlot();
    PhysicsKit& kit = GetDynamicsSDK();
    // Created on demand, and again when the current kit is not the one that made the scene.
    if (slot.scene == nullptr || slot.kit != &kit)
    {
        slot.kit = &kit;
        slot.scene = kit.GetCloth().CreateClothScene(GetPhysicsManager().GetGravity());
    }
    return *slot.scene;
}

void PhysicsManager::ReleaseClothSceneIfEmpty()
{
    ClothSceneSlot& slot = ClothSlot();
    // Only the last cloth leaving ends the scene; the next GetClothScene makes a new one.
    if (slot.scene != nullptr && slot.kit->GetCloth().GetClothCount(*slot.scene) == 0)
        ReleaseClothScene();
}

void PhysicsManager::ReleaseClothScene()
{
    ClothSceneSlot& slot = ClothSlot();
    if (slot.scene != nullptr)
        slot.kit->GetCloth().ReleaseClothScene(*slot.scene);
    // Clears both fields, so a repeated release does nothing.
    slot = ClothSceneSlot();
}

void PhysicsManager::UpdateCloth()
{
    ClothSceneSlot& slot = ClothSlot();
    if (slot.scene == nullptr || slot.kit != &GetDynamicsSDK())
        return;
    ProfilerAutoSample sample(&gUpdateClothMarker);
    dynamic_array<SkinnedMeshRenderer*> renderers(kMemTempAlloc);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateCloth, &renderers);
    // The slot is shared, so it is checked again in case the scene was released during the
    // skinning pass.
    if (slot.scene == nullptr)
        return;
    PhysicsKitCloth& kit = slot.kit->GetCloth();
    // Set on every update, since creation only took the gravity of that moment.
    kit.SetClothSceneGravity(*slot.scene, GetPhysicsManager().GetGravity());
    const TimeManager* time = GetTimeManager();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // When the world is not playing or no time has passed, the step is skipped but vertices are
    // still written back and uploaded.
    if (IsWorldPlaying() && dt > 0.0f)
        kit.SimulateCloth(*slot.scene, dt);
    // Cloths without user data are passed over.
    for (int i = 0; i < kit.GetClothCount(*slot.scene); ++i)
        if (Tolva::Cloth* cloth = static_cast<Tolva::Cloth*>(kit.GetClothUserData(*kit.GetClothAt(*slot.scene, i))))
            cloth->WriteBackVertices();
    // Comes last so that the upload follows the write-back.
    SkinnedMeshRenderer::UploadCloths(renderers);
}

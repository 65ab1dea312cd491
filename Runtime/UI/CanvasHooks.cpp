/*
 * Connects the canvas manager to the player loop and to two global callbacks through free
 * functions. Those defined here look the manager up on every call and do nothing when there is
 * none, so a hook may fire without a manager. One table drives both installing and removing the
 * parameterless hooks, which keeps the two in step.
 */
#include "Runtime/UI/CanvasHooks.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/UI/CanvasManager.h"

namespace
{
// The method is a template argument, so each instantiation is a separate plain function that needs
// no stored state and can be compared by address on removal.
template<void (CanvasManager::*Work)()>
void WithManager()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        (manager->*Work)();
}

void RenderOverlays(int displayIndex)
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RenderOverlaysForDisplay(displayIndex);
}

void SubmitForStandaloneCamera(Camera& camera)
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->SubmitForCamera(camera);
}

// Holds a pointer to member rather than an address, so an entry names a field that is applied to
// gPlayerLoopCallbacks when used.
struct HookSlot
{
    PlayerLookCallbacks::Hook PlayerLookCallbacks::*slot;
    PlayerLookCallbacks::Hook hook;
};

const HookSlot kHooks[] = {
    {&PlayerLookCallbacks::CanvasBeforeRenderingA, &WithManager<&CanvasManager::SubmitWorldSpaceCanvases>},
    {&PlayerLookCallbacks::CanvasBeforeRenderingB, &WithManager<&CanvasManager::SubmitCameraSpaceCanvases>},
    {&PlayerLookCallbacks::CanvasUpdateA, &WithManager<&CanvasManager::UpdateCanvasRectTransforms>},
    {&PlayerLookCallbacks::CanvasUpdateB, &WithManager<&CanvasManager::PlaceCameraCanvases>},
    {&PlayerLookCallbacks::CanvasBuildBatch, &WithManager<&CanvasManager::BuildBatches>},
};
}

void InstallCanvasHooks()
{
    for (const HookSlot& entry : kHooks)
        gPlayerLoopCallbacks.*entry.slot = entry.hook;
    // Set outside the table because it takes a display index, unlike the hooks there.
    gPlayerLoopCallbacks.CanvasRenderOverlays = &RenderOverlays;
    CallbackArray1<Camera&>& standalone = GlobalCallbacks::Get().beforeStandaloneCameraRender;
    // Assigning the slots again is harmless, but these arrays hold several callbacks, so the check
    // keeps a repeated install from adding a second entry.
    if (!standalone.IsRegistered(&SubmitForStandaloneCamera))
        standalone.Register(&SubmitForStandaloneCamera);
    CallbackArray& reloaded = GlobalCallbacks::Get().assembliesReloaded;
    if (!reloaded.IsRegistered(&ResetCanvasScriptingLookups))
        reloaded.Register(&ResetCanvasScriptingLookups);
}

void RemoveCanvasHooks()
{
    for (const HookSlot& entry : kHooks)
    {
        // Cleared only while it still holds this hook, so a function put there by other code in
        // the meantime survives.
        if (gPlayerLoopCallbacks.*entry.slot == entry.hook)
            gPlayerLoopCallbacks.*entry.slot = nullptr;
    }
    if (gPlayerLoopCallbacks.CanvasRenderOverlays == &RenderOverlays)
        gPlayerLoopCallbacks.CanvasRenderOverlays = nullptr;
    GlobalCallbacks::Get().beforeStandaloneCameraRender.Unregister(&SubmitForStandaloneCamera);
    GlobalCallbacks::Get().assembliesReloaded.Unregister(&ResetCanvasScriptingLookups);
}

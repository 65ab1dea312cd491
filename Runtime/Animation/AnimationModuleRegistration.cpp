/*
 * Hooks animation into the module manager through callbacks. Registration only queues them; the
 * set-up callback later creates the binding cache and the interface and publishes them, and the
 * cleanup callback undoes this in reverse.
 */
#include "Runtime/Animation/AnimationModuleRegistration.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Director/AnimationPlayableScriptCalls.h"
#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Controllers/AnimatorController.h"
#include "Runtime/Animation/Controllers/AnimatorOverrideController.h"
#include "Runtime/Animation/Animator/AnimatorScriptCalls.h"
#include "Runtime/Animation/Animator/AnimatorSkinMatrices.h"
#include "Runtime/Animation/Avatars/AvatarBuilder.h"
#include "Runtime/Animation/Avatars/AvatarScriptCalls.h"
#include "Runtime/Animation/Bindings/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Misc/ModuleInterfaces.h"

namespace
{
// Owned here, and also the mark of a completed set-up: non-null makes a second set-up do nothing,
// null does the same for cleanup.
AnimationInterface* gInterface = nullptr;

// The Animator's class initialisation also builds the avatar builder's tables; its cleanup frees them.
void InitializeAnimatorClass()
{
    Animator::InitializeClass();
    AvatarBuilder::InitializeStaticTables();
}

void RegisterAnimationClasses(ClassRegistrationContext&)
{
    // Animator is registered by hand so that its initialisation can be the wrapper above; the
    // other classes register their own callbacks.
    RegisterInitializeClassCallback(Animator::GetClassIDStatic(), &Animator::RegisterClassA, &InitializeAnimatorClass, nullptr,
                                    &AvatarBuilder::CleanupStaticTables);
    Animation::RegisterClassCallbacks();
    RuntimeAnimatorController::RegisterClassCallbacks();
    AnimatorController::RegisterClassCallbacks();
    AnimatorOverrideController::RegisterClassCallbacks();
}

void SetupAnimation()
{
    if (gInterface != nullptr)
        return;
    // The cache comes first, because bindings registered through the published interface are lost
    // without one.
    CreateGenericAnimationBindingCache();
    gInterface = TOLVA_NEW(AnimationInterface, kMemAnimation)();
    SetIAnimation(gInterface);
    SetISkinningAnimation(gInterface);
    gCalculateAnimatorSkinMatricesFunc = &CalculateAnimatorSkinMatrices;
}

void CleanupAnimation()
{
    if (gInterface == nullptr)
        return;
    // The global pointers are withdrawn before the interface is deleted, so none is left dangling.
    gCalculateAnimatorSkinMatricesFunc = nullptr;
    SetISkinningAnimation(nullptr);
    SetIAnimation(nullptr);
    TOLVA_DELETE(gInterface, kMemAnimation);
    // Clearing the pointer lets a later set-up run again.
    gInterface = nullptr;
    DestroyGenericAnimationBindingCache();
}
} // namespace

// Creates nothing itself, so the interface getters still give null until the manager runs the
// set-up callbacks.
extern "C" void RegisterModule_Animation()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterClassesCallback(&RegisterAnimationClasses);
    modules.AddRegisterICallsCallback(&RegisterAnimatorInternalCalls);
    modules.AddRegisterICallsCallback(&RegisterAvatarInternalCalls);
    modules.AddRegisterICallsCallback(&RegisterAnimationPlayableInternalCalls);
    modules.AddSetupCallback(&SetupAnimation);
    modules.AddCleanupAllModulesCallback(&CleanupAnimation);
}

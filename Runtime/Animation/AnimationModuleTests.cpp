// The animation module as the player loads it: its set-up publishes one interface both as the
// engine's animation interface and as skinning's (with skinning's skin-matrix job), the custom bindings of the graphics classes
// register through it with the binding cache, and its cleanup withdraws everything. Each case
// runs in a fresh process; the tests' object world has loaded the module manager already, so the
// module's registration adds its callbacks to the loaded lists, as it does in the player.

#include "Runtime/Animation/AnimationModuleRegistration.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorSkinMatrices.h"
#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/Animation/Avatars/AvatarBuilder.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Animation/Bindings/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Graphics/Skinning/BlendShapeAnimationBinding.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Graphics/Skinning/SkinningModules.h"
#include "Runtime/Misc/ModuleInterfaces.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// 0 when every step holds, else the number of the first that did not.
int SetUpRegisterAndCleanUp()
{
    RegisterModule_Animation();
    if (GetIAnimation() != nullptr || GetISkinningAnimation() != nullptr || GetGenericAnimationBindingCache() != nullptr ||
        gCalculateAnimatorSkinMatricesFunc != nullptr)
        return 1;
    ModuleManager::Get().InvokeSetup();
    IAnimation* animation = GetISkinningAnimation();
    if (animation == nullptr || GetIAnimation() != animation || gCalculateAnimatorSkinMatricesFunc != &CalculateAnimatorSkinMatrices)
        return 2;
    const GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    if (cache == nullptr)
        return 3;
    RegisterBlendShapeAnimationBinding();
    RegisterRendererAnimationBindings();
    const dynamic_array<GenericAnimationBindingCache::Registration>& registrations = cache->GetRegistrations();
    if (registrations.size() != 3 || registrations[0].classID != 137 || registrations[0].customType != 20 ||
        registrations[1].classID != 25 || registrations[1].customType != 21 || registrations[2].classID != 25 ||
        registrations[2].customType != 22)
        return 4;
    if (cache->GetIAnimationBinding(20) != GetBlendShapeAnimationBinding() || cache->GetIAnimationBinding(21) == nullptr ||
        cache->GetIAnimationBinding(22) == nullptr || cache->GetIAnimationBinding(23) != nullptr ||
        cache->GetIAnimationBinding(26) != nullptr)
        return 5;
    UnregisterRendererAnimationBindings();
    UnregisterBlendShapeAnimationBinding();
    ModuleManager::Get().InvokeCleanupAllModules();
    return GetIAnimation() == nullptr && GetISkinningAnimation() == nullptr && GetGenericAnimationBindingCache() == nullptr &&
                   gCalculateAnimatorSkinMatricesFunc == nullptr
               ? 0
               : 6;
}

// An animator keeps its hierarchy, so its bones do not map onto a skeleton (without a message);
// its job fence is its own; another component's fence names nothing.
int AnimatorThroughTheInterface()
{
    RegisterModule_Animation();
    ClassRegistrationContext context;
    ModuleManager::Get().InvokeRegisterClasses(context);
    Object::InitializeAllClasses();
    ModuleManager::Get().InvokeSetup();
    Animator* animator = static_cast<Animator*>(Object::Produce(95, 0, kMemBaseObject, kObjectCreateDefault));
    if (animator == nullptr || !Object::IsDerivedFromClassID(95, 320))
        return 1;
    const uint32_t hashes[] = { 12u };
    uint16_t indices[1] = { 7 };
    IAnimation* animation = GetIAnimation();
    if (animation->MapBoneHashesToSkeletonIndices(*animator, hashes, 1, indices) || indices[0] != 7)
        return 2;
    if (&animation->GetAnimatorJobFence(*animator) != &animator->GetJobFence() || !animator->GetJobFence().IsNull())
        return 3;
    DestroySingleObject(animator);
    ModuleManager::Get().InvokeCleanupAllModules();
    return 0;
}
std::vector<std::string> gErrors;

void RecordError(const TolvaStr& message, const TolvaStr&, LogType type, bool)
{
    if (type == LogType_Error)
        gErrors.push_back(message.c_str());
}

// An optimised animator maps bone-name hashes onto its avatar's nodes in order; at the first hash
// its skeleton lacks it logs the mismatch naming the avatar and stops. The Animator's class
// initialisation has built the avatar builder's tables.
int OptimisedAnimatorMapsBones()
{
    RegisterModule_Animation();
    ClassRegistrationContext context;
    ModuleManager::Get().InvokeRegisterClasses(context);
    Avatar::RegisterClassA();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    ModuleManager::Get().InvokeSetup();
    Tolva::GameObject& rig = CreateGameObject("Rig", "Transform", static_cast<const char*>(nullptr));
    Tolva::GameObject& hips = CreateGameObject("Hips", "Transform", static_cast<const char*>(nullptr));
    Tolva::GameObject& spine = CreateGameObject("Spine", "Transform", static_cast<const char*>(nullptr));
    hips.QueryComponent<Transform>()->SetParent(rig.QueryComponent<Transform>());
    spine.QueryComponent<Transform>()->SetParent(hips.QueryComponent<Transform>());
    Avatar* avatar = static_cast<Avatar*>(Object::Produce(Avatar::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    avatar->SetName("Skeleton");
    if (!AvatarBuilder::BuildAvatar(*avatar, rig, HumanDescription(), AvatarBuilder::kGeneric, AvatarBuilderOptions()).empty())
        return 1;
    Animator* animator = static_cast<Animator*>(Object::Produce(95, 0, kMemBaseObject, kObjectCreateDefault));
    animator->SetAvatar(avatar);
    IAnimation* animation = GetIAnimation();
    const uint32_t hashes[] = {3738240529u, 1393476043u, 12u};  // python3: zlib.crc32(b"Hips"), zlib.crc32(b"Spine"), none
    uint16_t indices[3] = {9, 9, 9};
    if (animation->MapBoneHashesToSkeletonIndices(*animator, hashes, 2, indices))
        return 2;                                           // still with its hierarchy
    animator->SetHasTransformHierarchy(false);
    if (!animation->MapBoneHashesToSkeletonIndices(*animator, hashes, 2, indices) || indices[0] != 1 || indices[1] != 2)
        return 3;
    indices[0] = indices[1] = indices[2] = 9;
    GlobalCallbacks::Get().logMessage.Register(RecordError);
    const bool mapped = animation->MapBoneHashesToSkeletonIndices(*animator, hashes, 3, indices);
    GlobalCallbacks::Get().logMessage.Unregister(RecordError);
    const std::vector<std::string>& errors = gErrors;
    if (mapped || indices[0] != 1 || indices[1] != 2 || indices[2] != 9)
        return 4;
    if (errors.size() != 1 || errors[0] != "The input bones do not match the skeleton of the Avatar(Skeleton).\nPlease check if the Avatar is "
                                           "generated in optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.")
        return 5;
    return 0;
}
} // namespace

TEST(AnimationModuleTest, AnOptimisedAnimatorMapsBoneHashesOntoItsAvatar)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(OptimisedAnimatorMapsBones()), ::testing::ExitedWithCode(0), "");
}

TEST(AnimationModuleTest, SetUpPublishesOneInterfaceThatTheGraphicsBindingsRegisterThrough)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(SetUpRegisterAndCleanUp()), ::testing::ExitedWithCode(0), "");
}

TEST(AnimationModuleTest, AnAnimatorWithItsHierarchyMapsNoBonesAndKeepsItsFence)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(AnimatorThroughTheInterface()), ::testing::ExitedWithCode(0), "");
}

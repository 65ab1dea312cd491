// The internal calls of the managed AvatarBuilder, Avatar and HumanTrait, and the registration
// of every avatar, controller and utility call table. Main thread only.

#include "Runtime/Animation/Avatars/AvatarScriptCalls.h"

#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/Animation/Avatars/AvatarBuilder.h"
#include "Runtime/Animation/Avatars/KinetraAnimation.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/kinetra/HumanTraitVocabulary.h"

#include <vector>

namespace
{
using Scripting::NativeOf;
namespace Trait = kinetra::HumanTrait;
typedef uint8_t ManagedBool;

// A new avatar built on the game object; a failed build is logged and the avatar returned all
// the same.
ScriptingObjectPtr BuildNewAvatar(Tolva::GameObject& gameObject, const HumanDescription& description, int avatarType,
                                  const AvatarBuilderOptions& options)
{
    Avatar* avatar = static_cast<Avatar*>(Object::Produce(Avatar::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    avatar->Reset();
    const TolvaStr problem = AvatarBuilder::BuildAvatar(*avatar, gameObject, description, avatarType, options);
    if (!problem.empty())
        ErrorString(problem.c_str());
    avatar->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return Scripting::ScriptingWrapperFor(avatar);
}

ScriptingObjectPtr AvatarBuilder_INTERNAL_CALL_BuildHumanAvatarMono(ScriptingObjectPtr go, const void* monoHumanDescription)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_BuildHumanAvatarMono", nullptr);
    Tolva::GameObject* gameObject = NativeOf<Tolva::GameObject>(go);
    if (gameObject == nullptr)
    {
        Scripting::RaiseNullException("go is null");
        return nullptr;
    }
    HumanDescription description;
    if (!ConvertHumanDescription(monoHumanDescription, description))
        return nullptr;
    AvatarBuilderOptions options;
    options.describedTransformsOnly = true;
    return BuildNewAvatar(*gameObject, description, AvatarBuilder::kHumanoid, options);
}

ScriptingObjectPtr AvatarBuilder_BuildGenericAvatar(ScriptingObjectPtr go, ICallString rootMotionTransformName)
{
    SCRIPTINGAPI_THREAD_CHECK("BuildGenericAvatar", nullptr);
    Tolva::GameObject* gameObject = NativeOf<Tolva::GameObject>(go);
    if (gameObject == nullptr)
    {
        Scripting::RaiseNullException("go is null");
        return nullptr;
    }
    HumanDescription description;
    description.m_RootMotionBoneName = rootMotionTransformName.AsUTF8();
    return BuildNewAvatar(*gameObject, description, AvatarBuilder::kGeneric, AvatarBuilderOptions());
}

SELF_GETTER(Avatar, get_isValid, IsValid)
SELF_GETTER(Avatar, get_isHuman, IsHuman)

void Avatar_SetMuscleMinMax(ScriptingObjectPtr self, int muscle, float minimum, float maximum)
{
    SELF_BINDING(Avatar, avatar, "SetMuscleMinMax");
    avatar->SetMuscleMinMax(muscle, minimum, maximum);
}

void Avatar_SetParameter(ScriptingObjectPtr self, int parameter, float value)
{
    SELF_BINDING(Avatar, avatar, "SetParameter");
    avatar->SetParameter(parameter, value);
}

float Avatar_GetAxisLength(ScriptingObjectPtr self, int bone)
{
    SELF_BINDING(Avatar, avatar, "GetAxisLength", 0.0f);
    return avatar->GetAxisLength(bone);
}

void Avatar_INTERNAL_CALL_GetPreRotation(ScriptingObjectPtr self, int bone, Quaternionf* value)
{
    SELF_BINDING(Avatar, avatar, "INTERNAL_CALL_GetPreRotation");
    *value = avatar->GetPreRotation(bone);
}

void Avatar_INTERNAL_CALL_GetPostRotation(ScriptingObjectPtr self, int bone, Quaternionf* value)
{
    SELF_BINDING(Avatar, avatar, "INTERNAL_CALL_GetPostRotation");
    *value = avatar->GetPostRotation(bone);
}

void Avatar_INTERNAL_CALL_GetZYPostQ(ScriptingObjectPtr self, int bone, const Quaternionf* parentRotation, const Quaternionf* rotation,
                                      Quaternionf* value)
{
    SELF_BINDING(Avatar, avatar, "INTERNAL_CALL_GetZYPostQ");
    *value = avatar->GetZYPostQ(bone, *parentRotation, *rotation);
}

void Avatar_INTERNAL_CALL_GetZYRoll(ScriptingObjectPtr self, int bone, const Vector3f* uvw, Quaternionf* value)
{
    SELF_BINDING(Avatar, avatar, "INTERNAL_CALL_GetZYRoll");
    *value = avatar->GetZYRoll(bone, *uvw);
}

void Avatar_INTERNAL_CALL_GetLimitSign(ScriptingObjectPtr self, int bone, Vector3f* value)
{
    SELF_BINDING(Avatar, avatar, "INTERNAL_CALL_GetLimitSign");
    *value = avatar->GetLimitSign(bone);
}

ScriptingArrayPtr NameArray(int count, const char* (*name)(int))
{
    std::vector<TolvaStr> names;
    for (int i = 0; i < count; ++i)
        names.push_back(name(i));
    return Scripting::StringVectorToScriptingArray(names);
}

int HumanTrait_get_MuscleCount()
{
    SCRIPTINGAPI_THREAD_CHECK("get_MuscleCount", 0);
    return Trait::MuscleCount();
}

ScriptingArrayPtr HumanTrait_get_MuscleName()
{
    SCRIPTINGAPI_THREAD_CHECK("get_MuscleName", nullptr);
    return NameArray(Trait::MuscleCount(), &Trait::MuscleName);
}

int HumanTrait_get_BoneCount()
{
    SCRIPTINGAPI_THREAD_CHECK("get_BoneCount", 0);
    return Trait::BoneCount();
}

ScriptingArrayPtr HumanTrait_get_BoneName()
{
    SCRIPTINGAPI_THREAD_CHECK("get_BoneName", nullptr);
    return NameArray(Trait::BoneCount(), &Trait::BoneName);
}

int HumanTrait_MuscleFromBone(int bone, int dof)
{
    SCRIPTINGAPI_THREAD_CHECK("MuscleFromBone", -1);
    return Trait::MuscleFromBone(bone, dof);
}

int HumanTrait_BoneFromMuscle(int muscle)
{
    SCRIPTINGAPI_THREAD_CHECK("BoneFromMuscle", -1);
    return Trait::BoneFromMuscle(muscle);
}

ManagedBool HumanTrait_RequiredBone(int bone)
{
    SCRIPTINGAPI_THREAD_CHECK("RequiredBone", 0);
    return Trait::RequiredBone(bone) ? 1 : 0;
}

int HumanTrait_get_RequiredBoneCount()
{
    SCRIPTINGAPI_THREAD_CHECK("get_RequiredBoneCount", 0);
    return Trait::RequiredBoneCount();
}

ManagedBool HumanTrait_HasCollider(ScriptingObjectPtr avatarObject, int bone)
{
    SCRIPTINGAPI_THREAD_CHECK("HasCollider", 0);
    const Avatar* avatar = NativeOf<Avatar>(avatarObject);
    if (Scripting::RaiseIfNull(avatar))
        return 0;
    return avatar->HasCollider(bone) ? 1 : 0;
}

float HumanTrait_GetMuscleDefaultMin(int muscle)
{
    SCRIPTINGAPI_THREAD_CHECK("GetMuscleDefaultMin", 0.0f);
    return Trait::GetMuscleDefaultMin(muscle);
}

float HumanTrait_GetMuscleDefaultMax(int muscle)
{
    SCRIPTINGAPI_THREAD_CHECK("GetMuscleDefaultMax", 0.0f);
    return Trait::GetMuscleDefaultMax(muscle);
}

int HumanTrait_GetParentBone(int bone)
{
    SCRIPTINGAPI_THREAD_CHECK("GetParentBone", -1);
    return Trait::GetParentBone(bone);
}
} // namespace

#define AVATAR_CALL(name) {"TolvaEngine.Avatar::" #name, SCRIPTING_ICALL(Avatar_##name)}
#define TRAIT_CALL(name) {"TolvaEngine.HumanTrait::" #name, SCRIPTING_ICALL(HumanTrait_##name)}

const AnimatorInternalCall kAvatarBuilderInternalCalls[] = {
    {"TolvaEngine.AvatarBuilder::INTERNAL_CALL_BuildHumanAvatarMono", SCRIPTING_ICALL(AvatarBuilder_INTERNAL_CALL_BuildHumanAvatarMono)},
    {"TolvaEngine.AvatarBuilder::BuildGenericAvatar", SCRIPTING_ICALL(AvatarBuilder_BuildGenericAvatar)},
    {nullptr, nullptr},
};

const AnimatorInternalCall kAvatarInternalCalls[] = {
    AVATAR_CALL(get_isValid),
    AVATAR_CALL(get_isHuman),
    AVATAR_CALL(SetMuscleMinMax),
    AVATAR_CALL(SetParameter),
    AVATAR_CALL(GetAxisLength),
    AVATAR_CALL(INTERNAL_CALL_GetPreRotation),
    AVATAR_CALL(INTERNAL_CALL_GetPostRotation),
    AVATAR_CALL(INTERNAL_CALL_GetZYPostQ),
    AVATAR_CALL(INTERNAL_CALL_GetZYRoll),
    AVATAR_CALL(INTERNAL_CALL_GetLimitSign),
    {nullptr, nullptr},
};

const AnimatorInternalCall kHumanTraitInternalCalls[] = {
    TRAIT_CALL(get_MuscleCount),
    TRAIT_CALL(get_MuscleName),
    TRAIT_CALL(get_BoneCount),
    TRAIT_CALL(get_BoneName),
    TRAIT_CALL(MuscleFromBone),
    TRAIT_CALL(BoneFromMuscle),
    TRAIT_CALL(RequiredBone),
    TRAIT_CALL(get_RequiredBoneCount),
    TRAIT_CALL(HasCollider),
    TRAIT_CALL(GetMuscleDefaultMin),
    TRAIT_CALL(GetMuscleDefaultMax),
    TRAIT_CALL(GetParentBone),
    {nullptr, nullptr},
};

namespace
{
// The tables in the order of their registration.
const AnimatorInternalCall* const kTables[] = {
    kAnimatorOverrideControllerInternalCalls, kAnimatorUtilityInternalCalls, kAvatarBuilderInternalCalls,
    kRuntimeAnimatorControllerInternalCalls, kAvatarInternalCalls, kHumanTraitInternalCalls, kHumanPoseHandlerInternalCalls,
};

const AvatarInternalCallsDeclaration gAvatarBuilderDeclared(kAvatarBuilderInternalCalls);
const AvatarInternalCallsDeclaration gAvatarDeclared(kAvatarInternalCalls);
const AvatarInternalCallsDeclaration gHumanTraitDeclared(kHumanTraitInternalCalls);
}

AvatarInternalCallsDeclaration::AvatarInternalCallsDeclaration(const AnimatorInternalCall* table)
{
    for (const AnimatorInternalCall* call = table; call->name != nullptr; ++call)
        ScriptingInternalCallRegistrar declared(call->name, call->function);
}

void RegisterAvatarInternalCalls()
{
    for (const AnimatorInternalCall* table : kTables)
        for (const AnimatorInternalCall* call = table; call->name != nullptr; ++call)
            scripting_add_internal_call(call->name, call->function);
}

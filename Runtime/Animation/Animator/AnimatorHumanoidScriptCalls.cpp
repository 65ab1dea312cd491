// The internal calls of the managed Animator that read and drive its humanoid: root and body, IK
// goals and hints, look-at, bone rotations and transforms, feet, match target and targets, the
// statistics and the remaining avatar flags. Main thread only.

#include "Runtime/Animation/Animator/AnimatorHumanoidScriptCalls.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace AnimatorHumanoidCalls
{
// Each of these lines defines one whole call: the macro takes the managed class, the name the call
// has after Animator_, and the Animator method it forwards to. The plain getters return their
// result directly, a flag as uint8_t and a weight as float, while the INTERNAL_ ones move a
// Vector3f or Quaternionf through an address. A line's result type has to agree with the
// declaration of the same name in the header.
SELF_GETTER(Animator, get_isOptimizable, IsOptimizable)
SELF_GETTER(Animator, get_isRootPositionOrRotationControlledByCurves, IsRootPositionOrRotationControlledByCurves)
SELF_VALUE_GETTER(Animator, INTERNAL_get_rootPosition, GetRootPosition)
SELF_VALUE_SETTER(Animator, INTERNAL_set_rootPosition, SetRootPosition)
SELF_VALUE_GETTER(Animator, INTERNAL_get_rootRotation, GetRootRotation)
SELF_VALUE_SETTER(Animator, INTERNAL_set_rootRotation, SetRootRotation)
SELF_GETTER(Animator, get_gravityWeight, GetGravityWeight)
SELF_VALUE_GETTER(Animator, INTERNAL_get_bodyPosition, GetBodyPosition)
SELF_VALUE_SETTER(Animator, INTERNAL_set_bodyPosition, SetBodyPosition)
SELF_VALUE_GETTER(Animator, INTERNAL_get_bodyRotation, GetBodyRotation)
SELF_VALUE_SETTER(Animator, INTERNAL_set_bodyRotation, SetBodyRotation)

// A goal's or hint's value (through the out or in address) and weight, by index.
#define GOAL_VALUE_GETTER(name, getter, Type)                                                       \
    void Animator_##name(ScriptingObjectPtr self, int index, Type* value)                           \
    {                                                                                               \
        SELF_BINDING(Animator, animator, #name);                                                    \
        *value = animator->getter(index);                                                           \
    }
#define GOAL_VALUE_SETTER(name, setter, Type)                                                       \
    void Animator_##name(ScriptingObjectPtr self, int index, const Type* value)                     \
    {                                                                                               \
        SELF_BINDING(Animator, animator, #name);                                                    \
        animator->setter(index, *value);                                                            \
    }
#define GOAL_WEIGHT_GETTER(name, getter)                                                            \
    float Animator_##name(ScriptingObjectPtr self, int index)                                       \
    {                                                                                               \
        SELF_BINDING(Animator, animator, #name, 0.0f);                                              \
        return animator->getter(index);                                                             \
    }
#define GOAL_WEIGHT_SETTER(name, setter)                                                            \
    void Animator_##name(ScriptingObjectPtr self, int index, float weight)                          \
    {                                                                                               \
        SELF_BINDING(Animator, animator, #name);                                                    \
        animator->setter(index, weight);                                                            \
    }

GOAL_VALUE_GETTER(INTERNAL_CALL_GetIKPositionInternal, GetIKPosition, Vector3f)
GOAL_VALUE_SETTER(INTERNAL_CALL_SetIKPositionInternal, SetIKPosition, Vector3f)
GOAL_VALUE_GETTER(INTERNAL_CALL_GetIKRotationInternal, GetIKRotation, Quaternionf)
GOAL_VALUE_SETTER(INTERNAL_CALL_SetIKRotationInternal, SetIKRotation, Quaternionf)
GOAL_WEIGHT_GETTER(GetIKPositionWeightInternal, GetIKPositionWeight)
GOAL_WEIGHT_SETTER(SetIKPositionWeightInternal, SetIKPositionWeight)
GOAL_WEIGHT_GETTER(GetIKRotationWeightInternal, GetIKRotationWeight)
GOAL_WEIGHT_SETTER(SetIKRotationWeightInternal, SetIKRotationWeight)
GOAL_VALUE_GETTER(INTERNAL_CALL_GetIKHintPositionInternal, GetIKHintPosition, Vector3f)
GOAL_VALUE_SETTER(INTERNAL_CALL_SetIKHintPositionInternal, SetIKHintPosition, Vector3f)
GOAL_WEIGHT_GETTER(GetHintWeightPositionInternal, GetIKHintPositionWeight)
GOAL_WEIGHT_SETTER(SetIKHintPositionWeightInternal, SetIKHintPositionWeight)

void Animator_INTERNAL_CALL_SetLookAtPositionInternal(ScriptingObjectPtr self, const Vector3f* position)
{
    // SELF_BINDING has to come first, because it introduces the local animator that the next line
    // uses. Calls that return something hand it one more argument of their return type, such as 0
    // or nullptr.
    SELF_BINDING(Animator, animator, "INTERNAL_CALL_SetLookAtPositionInternal");
    // The vector is copied out of the caller's address without a test, so the address must be
    // valid for the length of the call.
    animator->SetLookAtPosition(*position);
}

// The four weights are set one by one, the animator looked up again before each.
void Animator_SetLookAtWeightInternal(ScriptingObjectPtr self, float weight, float body, float head, float eyes, float clamp)
{
    SELF_BINDING(Animator, animator, "SetLookAtWeightInternal");
    // Body, head and eyes are each scaled by the overall weight: weight 0.5 with body 0.4, head 1
    // and eyes 0.6 sets 0.2, 0.5 and 0.3. The product of two floats is exact in double, so the
    // cast back to float is the only rounding.
    animator->SetLookAtBodyWeight(float(double(weight) * double(body)));
    // The fresh lookup replaces the pointer from SELF_BINDING. When it gives null the call ends
    // quietly: the weights after this point are not set, and those already set are not undone.
    if ((animator = Scripting::SelfOf<Animator>(self)) == nullptr)
        return;
    animator->SetLookAtHeadWeight(float(double(weight) * double(head)));
    if ((animator = Scripting::SelfOf<Animator>(self)) == nullptr)
        return;
    animator->SetLookAtEyesWeight(float(double(weight) * double(eyes)));
    if ((animator = Scripting::SelfOf<Animator>(self)) == nullptr)
        return;
    // The clamp is passed on unscaled, so an overall weight of 0 zeroes the other three but leaves
    // the clamp as the script gave it.
    animator->SetLookAtClampWeight(clamp);
}

void Animator_INTERNAL_CALL_SetBoneLocalRotationInternal(ScriptingObjectPtr self, int humanBone, const Quaternionf* rotation)
{
    SELF_BINDING(Animator, animator, "INTERNAL_CALL_SetBoneLocalRotationInternal");
    // The bone index goes on exactly as the script sent it; this layer applies no bounds of its
    // own.
    animator->SetBoneLocalRotation(humanBone, *rotation);
}

// The foot and pivot calls mix flags and numbers, so the macro lines look alike while their types
// differ. Pivot weight and pivot position have getters only, so scripts cannot write them through
// these calls.
SELF_GETTER(Animator, get_stabilizeFeet, GetStabilizeFeet)
SELF_SETTER(Animator, set_stabilizeFeet, SetStabilizeFeet)
SELF_GETTER(Animator, get_feetPivotActive, GetFeetPivotActive)
SELF_SETTER(Animator, set_feetPivotActive, SetFeetPivotActive)
SELF_GETTER(Animator, get_pivotWeight, GetPivotWeight)
SELF_VALUE_GETTER(Animator, INTERNAL_get_pivotPosition, GetPivotPosition)

void Animator_INTERNAL_CALL_MatchTarget(ScriptingObjectPtr self, const Vector3f* position, const Quaternionf* rotation, int bodyPart,
                                        const MatchTargetWeightMaskValue* weightMask, float startTime, float targetTime)
{
    SELF_BINDING(Animator, animator, "INTERNAL_CALL_MatchTarget");
    // The mask arrives as one address and is split here into a weight for each position axis and a
    // single rotation weight. A mask of (1, 0, 1) and 0.5 reaches the animator as that vector and
    // that float, next to the copied position and rotation.
    animator->MatchTarget(*position, *rotation, bodyPart, weightMask->m_PositionXYZWeight, weightMask->m_RotationWeight, startTime, targetTime);
}

void Animator_InterruptMatchTarget(ScriptingObjectPtr self, uint8_t completeMatch)
{
    SELF_BINDING(Animator, animator, "InterruptMatchTarget");
    // The managed bool crosses as a byte, and any byte other than 0 counts as true, so 1 and 255
    // act the same.
    animator->InterruptMatchTarget(completeMatch != 0);
}

SELF_GETTER(Animator, get_isMatchingTarget, IsMatchingTarget)

void Animator_SetTarget(ScriptingObjectPtr self, int bodyPart, float targetTime)
{
    SELF_BINDING(Animator, animator, "SetTarget");
    animator->SetTarget(bodyPart, targetTime);
}

// Neither value has a setter here: a script picks the body part and time through SetTarget, and
// reads position and rotation with these two separate calls.
SELF_VALUE_GETTER(Animator, INTERNAL_get_targetPosition, GetTargetPosition)
SELF_VALUE_GETTER(Animator, INTERNAL_get_targetRotation, GetTargetRotation)

uint8_t Animator_IsBoneTransform(ScriptingObjectPtr self, ScriptingObjectPtr transform)
{
    SELF_BINDING(Animator, animator, "IsBoneTransform", 0);
    // The argument is a managed object too, so it is turned into its native Transform before the
    // animator is asked. The answer is returned as exactly 1 or 0.
    return animator->IsBoneTransform(Scripting::NativeOf<Transform>(transform)) ? 1 : 0;
}

ScriptingObjectPtr Animator_GetBoneTransform(ScriptingObjectPtr self, int humanBone)
{
    SELF_BINDING(Animator, animator, "GetBoneTransform", nullptr);
    // This goes the opposite way from IsBoneTransform: the animator answers with a native
    // transform, and the script needs the managed object that stands for it.
    return Scripting::ScriptingWrapperFor(animator->GetBoneTransform(humanBone));
}

ScriptingStringPtr Animator_GetStats(ScriptingObjectPtr self)
{
    SELF_BINDING(Animator, animator, "GetStats", nullptr);
    // The managed string is built from null-terminated text, within this one expression. The
    // character pointer is therefore not used after the call, even if GetStats hands back a
    // temporary.
    return scripting_string_new(animator->GetStats().c_str());
}

// This is a method rather than a property on the managed side, judging by its name without get_,
// but it has the same shape, self in and a flag out, so the getter macro serves it as well.
SELF_GETTER(Animator, CheckIfInIKPassInternal, CheckIfInIKPass)
SELF_GETTER(Animator, get_layersAffectMassCenter, GetLayersAffectMassCenter)
SELF_SETTER(Animator, set_layersAffectMassCenter, SetLayersAffectMassCenter)
}

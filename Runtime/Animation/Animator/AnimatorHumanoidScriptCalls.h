/*
 * Declares the functions through which managed code reaches the humanoid side of an Animator, and
 * the one struct that crosses with them. Each function takes the managed self first and finds the
 * native animator from it. Flags cross as uint8_t and numbers by value, while vectors, quaternions
 * and the mask go through addresses that the caller provides, written by getters and only read by
 * setters. The signatures have to stay in step with both the definitions and the managed
 * declarations.
 */
#pragma once

// The managed Animator's internal calls on its humanoid (AnimatorHumanoidScriptCalls.cpp), for the
// animator's table of calls.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

// Pointers to these types are all the declarations need, so a forward declaration is enough. The
// definitions spell them ScriptingObjectPtr and ScriptingStringPtr, which must name the same
// pointer types; otherwise they would define overloads and leave these functions undefined.
typedef struct _MonoObject MonoObject;
typedef struct _MonoString MonoString;

// The managed MatchTargetWeightMask.
struct MatchTargetWeightMaskValue
{
    // Field order is part of the contract with managed code: three floats fill bytes 0 to 11.
    Vector3f    m_PositionXYZWeight;
    // One weight for the whole rotation, at byte 12, with no split by axis.
    float       m_RotationWeight;
};
// 12 bytes of vector and 4 of float make 16, so an added or widened field stops the build here.
// Only the size is checked: swapping the two fields would still pass.
static_assert(sizeof(MatchTargetWeightMaskValue) == 16, "the managed layout");

namespace AnimatorHumanoidCalls
{
uint8_t     Animator_get_isOptimizable(MonoObject* self);
uint8_t     Animator_get_isRootPositionOrRotationControlledByCurves(MonoObject* self);
void        Animator_INTERNAL_get_rootPosition(MonoObject* self, Vector3f* value);
void        Animator_INTERNAL_set_rootPosition(MonoObject* self, const Vector3f* value);
void        Animator_INTERNAL_get_rootRotation(MonoObject* self, Quaternionf* value);
void        Animator_INTERNAL_set_rootRotation(MonoObject* self, const Quaternionf* value);
float       Animator_get_gravityWeight(MonoObject* self);
void        Animator_INTERNAL_get_bodyPosition(MonoObject* self, Vector3f* value);
void        Animator_INTERNAL_set_bodyPosition(MonoObject* self, const Vector3f* value);
void        Animator_INTERNAL_get_bodyRotation(MonoObject* self, Quaternionf* value);
void        Animator_INTERNAL_set_bodyRotation(MonoObject* self, const Quaternionf* value);
// Goals and hints are separate sets of indices but both are plain int, so the compiler cannot
// catch one passed for the other.
void        Animator_INTERNAL_CALL_GetIKPositionInternal(MonoObject* self, int goal, Vector3f* value);
void        Animator_INTERNAL_CALL_SetIKPositionInternal(MonoObject* self, int goal, const Vector3f* value);
void        Animator_INTERNAL_CALL_GetIKRotationInternal(MonoObject* self, int goal, Quaternionf* value);
void        Animator_INTERNAL_CALL_SetIKRotationInternal(MonoObject* self, int goal, const Quaternionf* value);
float       Animator_GetIKPositionWeightInternal(MonoObject* self, int goal);
void        Animator_SetIKPositionWeightInternal(MonoObject* self, int goal, float weight);
float       Animator_GetIKRotationWeightInternal(MonoObject* self, int goal);
void        Animator_SetIKRotationWeightInternal(MonoObject* self, int goal, float weight);
void        Animator_INTERNAL_CALL_GetIKHintPositionInternal(MonoObject* self, int hint, Vector3f* value);
void        Animator_INTERNAL_CALL_SetIKHintPositionInternal(MonoObject* self, int hint, const Vector3f* value);
// The word order differs from that of its setter below. The name given to SELF_BINDING is made
// from this spelling, so keep both as they are.
float       Animator_GetHintWeightPositionInternal(MonoObject* self, int hint);
void        Animator_SetIKHintPositionWeightInternal(MonoObject* self, int hint, float weight);
void        Animator_INTERNAL_CALL_SetLookAtPositionInternal(MonoObject* self, const Vector3f* position);
void        Animator_SetLookAtWeightInternal(MonoObject* self, float weight, float body, float head, float eyes, float clamp);
void        Animator_INTERNAL_CALL_SetBoneLocalRotationInternal(MonoObject* self, int humanBone, const Quaternionf* rotation);
uint8_t     Animator_get_stabilizeFeet(MonoObject* self);
void        Animator_set_stabilizeFeet(MonoObject* self, uint8_t value);
// A float in spite of its name, and its setter takes a float too, unlike the stabilizeFeet flag
// above.
float       Animator_get_feetPivotActive(MonoObject* self);
void        Animator_set_feetPivotActive(MonoObject* self, float value);
float       Animator_get_pivotWeight(MonoObject* self);
void        Animator_INTERNAL_get_pivotPosition(MonoObject* self, Vector3f* value);
void        Animator_INTERNAL_CALL_MatchTarget(MonoObject* self, const Vector3f* position, const Quaternionf* rotation, int bodyPart,
                                               const MatchTargetWeightMaskValue* weightMask, float startTime, float targetTime);
void        Animator_InterruptMatchTarget(MonoObject* self, uint8_t completeMatch);
uint8_t     Animator_get_isMatchingTarget(MonoObject* self);
void        Animator_SetTarget(MonoObject* self, int bodyPart, float targetTime);
void        Animator_INTERNAL_get_targetPosition(MonoObject* self, Vector3f* value);
void        Animator_INTERNAL_get_targetRotation(MonoObject* self, Quaternionf* value);
uint8_t     Animator_IsBoneTransform(MonoObject* self, MonoObject* transform);
MonoObject* Animator_GetBoneTransform(MonoObject* self, int humanBone);
MonoString* Animator_GetStats(MonoObject* self);
uint8_t     Animator_CheckIfInIKPassInternal(MonoObject* self);
uint8_t     Animator_get_layersAffectMassCenter(MonoObject* self);
void        Animator_set_layersAffectMassCenter(MonoObject* self, uint8_t value);
}

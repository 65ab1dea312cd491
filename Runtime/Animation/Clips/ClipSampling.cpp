/*
 * Poses a game object's transforms, and other bound properties, from one clip at one time. If an
 * animator on the object accepts the clip, the work ends there. Otherwise each non-empty curve is
 * bound below the root transform, evaluated at the wrapped time and written straight to its
 * target. Curves that do not bind are skipped without a message.
 */
#include "Runtime/Animation/Clips/ClipSampling.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Bindings/AnimationClassIDs.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Legacy/AnimationBinder.h"
#include "Runtime/Animation/Legacy/AnimationSampleWrite.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/kinetra/AnimationMarkers.h"

namespace
{
const float kSampleDegreesToRadians = 0.0174532924f;

// Fixes the class ID to Transform for the whole key, which is what lets the callers cast
// record.target to Transform once this returns true.
bool BindTransformCurve(const TolvaStr& path, const char* attribute, Transform& root, BoundCurveRecord& record)
{
    CurveBindingKey key;
    key.path = path.c_str();
    key.classID = kTransformClassID;
    key.attribute = attribute;
    return BindCurve(key, record, root);
}
} // namespace

void SampleAnimation(Tolva::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode)
{
    ProfilerAutoSample marker(&gGameObjectSampleAnimationMarker, gameObject.GetInstanceID());
    const std::pair<float, float> range = clip.GetRange();
    const float sampleTime = static_cast<float>(AnimationState::WrapTime(time, range.first, range.second, wrapMode));
    // An animator samples the clip through its own bindings, at the time as given.
    if (Animator* animator = static_cast<Animator*>(gameObject.QueryComponentImplementation(Animator::GetClassIDStatic())))
        if (animator->SampleClip(clip, time))
            return;
    Transform* root = gameObject.QueryComponentTransform();
    if (root == nullptr)
        return;
    // One record is reused by all the transform loops. It is read only after a successful bind,
    // because the && chain stops first on an empty curve or a failed bind.
    BoundCurveRecord record;
    for (const QuaternionCurve& curve : clip.GetRotationCurves())
        if (curve.curve.GetKeyCount() > 0 && BindTransformCurve(curve.path, "m_LocalRotation", *root, record))
            static_cast<Transform*>(record.target)->SetLocalRotation(NormalizedOrIdentity(curve.curve.EvaluateClamp(sampleTime)));
    // Euler curves write the same rotation as the quaternion curves and run after them, so a path
    // that has both ends with the Euler result. Keys are in degrees: 90 becomes about 1.5708
    // radians before the conversion.
    for (const Vector3Curve& curve : clip.GetEulerCurves())
        if (curve.curve.GetKeyCount() > 0 && BindTransformCurve(curve.path, "m_LocalRotation", *root, record))
            static_cast<Transform*>(record.target)->SetLocalRotation(
                EulerToQuaternion(curve.curve.EvaluateClamp(sampleTime) * kSampleDegreesToRadians, curve.curve.GetRotationOrder()));
    for (const Vector3Curve& curve : clip.GetPositionCurves())
        if (curve.curve.GetKeyCount() > 0 && BindTransformCurve(curve.path, "m_LocalPosition", *root, record))
            static_cast<Transform*>(record.target)->SetLocalPosition(curve.curve.EvaluateClamp(sampleTime));
    for (const Vector3Curve& curve : clip.GetScaleCurves())
        if (curve.curve.GetKeyCount() > 0 && BindTransformCurve(curve.path, "m_LocalScale", *root, record))
            static_cast<Transform*>(record.target)->SetLocalScale(curve.curve.EvaluateClamp(sampleTime));
    for (const FloatCurve& curve : clip.GetFloatCurves())
    {
        // An empty curve leaves the property at its present value.
        if (curve.curve.GetKeyCount() == 0)
            continue;
        CurveBindingKey key;
        key.path = curve.path.c_str();
        key.classID = curve.classID;
        key.attribute = curve.attribute.c_str();
        // Float curves may target script fields, so the script's ID is part of the key along with
        // the class.
        key.scriptInstanceID = curve.script.GetInstanceID();
        BoundCurveRecord floatRecord;
        if (!BindCurve(key, floatRecord, *root))
            continue;
        SetBoundCurveFloat(floatRecord, curve.curve.EvaluateClamp(sampleTime));
        // Only custom bindings have their target awakened after the write, once per curve.
        if (floatRecord.GetKind() == kBindingCustomBinding)
            floatRecord.target->AwakeFromLoad(kAnimationWriteAwakeFromLoad);
    }
}

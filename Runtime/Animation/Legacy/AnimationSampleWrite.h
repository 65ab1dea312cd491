#pragma once

// The arithmetic of legacy blending and the writes of blended values into bound targets.

#include "Runtime/Animation/Legacy/AnimationBinder.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>

// A weighted sum of the values the states give one curve; rotations on the hemisphere of the sum.
struct BlendedValue
{
    Vector3f    vector = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
    float       scalar = 0.0f;
    bool        any = false;

    void AddVector(const Vector3f& value, float weight)     { vector = vector + value * weight; any = true; }
    void AddRotation(const Quaternionf& value, float weight)
    {
        const float sign = Dot(rotation, value) < 0.0f ? -weight : weight;
        rotation = Quaternionf(rotation.x + value.x * sign, rotation.y + value.y * sign, rotation.z + value.z * sign, rotation.w + value.w * sign);
        any = true;
    }
    void AddFloat(float value, float weight)                { scalar += value * weight; any = true; }
};

// The weights of the states that animate one curve, in state order (higher layers first), given
// out from the top layer down: a layer takes what the layers above left, scaled down when its
// weights add up to more than 1; the result is normalised to add up to 1 (all 0 when they add up
// to 0.0001 or less).
void ShareLayerWeights(const int* layers, float* weights, size_t count);

Quaternionf NormalizedOrIdentity(const Quaternionf& q);                 // identity below length 1e-05
Quaternionf EulerDegreesToQuaternion(const Vector3f& degrees);          // the legacy sampler's order
// The rotation from reference to sample, weighted towards the identity (weight clamped to [0, 1]).
Quaternionf WeightedRotationDelta(const Quaternionf& reference, const Quaternionf& sample, float weight);

// A float into a bound target by its kind; false when nothing could be written.
bool SetBoundCurveFloat(const BoundCurveRecord& record, float value);
// The blended value into the record's target; nothing when no state contributed.
void WriteBlendedValue(const BoundCurveRecord& record, const BlendedValue& value);
// The same for a transform of one of the kinds 1 to 4.
void WriteBlendedTransform(BindingKind kind, Transform& transform, const BlendedValue& value);

/*
 * Turns the weighted sums gathered by the sampler into writes on scene objects, and holds the
 * weight and quaternion arithmetic behind them. WriteBlendedValue sends transform kinds to
 * WriteBlendedTransform and the rest to SetBoundCurveFloat, which picks a setter by kind and reads
 * its parameters from the upper bits of the kind word. Transform writes go through setters that do
 * not notify, so the caller has to announce the change once its writes are done.
 */
#include "Runtime/Animation/Legacy/AnimationSampleWrite.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kLegacyDegreesToRadians = 0.017453292f;
const float kBoolThreshold = 0.001f;
const uint32_t kPropertyMask = 0xFFFFFF;
}

void ShareLayerWeights(const int* layers, float* weights, size_t count)
{
    float remaining = 1.0f;
    for (size_t begin = 0; begin < count;)
    {
        size_t end = begin;
        float sum = 0.0f;
        // Takes in neighbours of equal layer only, so the states must arrive grouped by layer; a
        // layer split in two would count as two layers.
        while (end < count && layers[end] == layers[begin])
            sum += weights[end++];
        const float scale = remaining / std::max(sum, 1.0f);
        for (size_t i = begin; i < end; ++i)
            weights[i] *= scale;
        // Weights 0.5, 0.5 and 1 on three layers leave 0.5, then 0.25, then 0, which gives shares
        // of 0.5, 0.25 and 0.25. The clamp catches sums above 1, where the difference would turn
        // negative.
        remaining = std::max(remaining - sum * remaining, 0.0f);
        begin = end;
    }
    float total = 0.0f;
    for (size_t i = 0; i < count; ++i)
        total += weights[i];
    // Spreads what no layer claimed: shares of 0.5 and 0.25 become 2/3 and 1/3.
    const float normalise = total > 0.0001f ? 1.0f / total : 0.0f;
    for (size_t i = 0; i < count; ++i)
        weights[i] *= normalise;
}

Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float length = std::sqrt(Dot(q, q));
    if (length < 1e-05f)
        return Quaternionf::identity();
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

Quaternionf EulerDegreesToQuaternion(const Vector3f& degrees)
{
    return EulerToQuaternion(degrees * kLegacyDegreesToRadians, math::RotationOrder(4));
}

Quaternionf WeightedRotationDelta(const Quaternionf& reference, const Quaternionf& sample, float weight)
{
    Quaternionf delta = Conjugate(reference) * sample;
    // A quaternion and its negative are the same turn; the one with w of 0 or more lies nearer the
    // identity, so the weighting below takes the short way round.
    if (delta.w < 0.0f)
        delta = -delta;
    const float w = std::min(std::max(weight, 0.0f), 1.0f);
    return NormalizedOrIdentity(Quaternionf(delta.x * w, delta.y * w, delta.z * w, (delta.w - 1.0f) * w + 1.0f));
}

bool SetBoundCurveFloat(const BoundCurveRecord& record, float value)
{
    const BindingKind kind = record.GetKind();
    if (kind == kBindingGameObjectActive)
    {
        static_cast<Tolva::GameObject*>(record.target)->SetSelfActive(value > kBoolThreshold || value < -kBoolThreshold);
        return true;
    }
    if (kind == kBindingBlendShapeWeight)
    {
        static_cast<SkinnedMeshRenderer*>(record.target)->SetBlendShapeWeight(static_cast<int>(record.kindWord >> 4), value);
        return true;
    }
    if (kind == kBindingCustomBinding)
    {
        GenericAnimationBindingCache::SetBoundFloat(record.generic, value);
        return true;
    }
    if (kind != kBindingMaterialFloat && kind != kBindingMaterialVectorComponent && kind != kBindingMaterialTextureTransform)
        return false;
    Renderer& renderer = *static_cast<Renderer*>(record.target);
    const int index = static_cast<int>(record.valueAddress);
    // The index was fixed at binding, but the renderer's material count is read at each write, so
    // it is checked every time.
    if (index < 0 || index >= renderer.GetMaterialCount())
        return false;
    Tolva::Material* material = renderer.GetAndAssignInstantiatedMaterial(index, false);
    if (material == nullptr)
        return false;
    Tolva::Material::PropertyID property;
    property.index = static_cast<int>((record.kindWord >> 4) & kPropertyMask);
    const int component = static_cast<int>(record.kindWord >> 28);
    if (kind == kBindingMaterialFloat)
        material->SetFloat(property, value);
    else if (kind == kBindingMaterialVectorComponent)
        material->SetColorIndexed(property, component, value);
    else
        material->SetTextureScaleAndOffsetIndexed(property, component, value);
    return true;
}

void WriteBlendedTransform(BindingKind kind, Transform& transform, const BlendedValue& value)
{
    if (!value.any)
        return;
    switch (kind)
    {
        case kBindingLocalPosition:
            transform.SetLocalPositionWithoutNotification(value.vector);
            break;
        case kBindingLocalScale:
            transform.SetLocalScaleWithoutNotification(value.vector);
            transform.RecalculateTransformType();
            break;
        // Euler curves land here too: their samples were turned into quaternions before blending.
        default:
            transform.SetLocalRotationWithoutNotification(NormalizedOrIdentity(value.rotation));
            break;
    }
}

void WriteBlendedValue(const BoundCurveRecord& record, const BlendedValue& value)
{
    const BindingKind kind = record.GetKind();
    if (kind >= kBindingLocalPosition && kind <= kBindingLocalEuler)
        WriteBlendedTransform(kind, *static_cast<Transform*>(record.target), value);
    else if (value.any)
        SetBoundCurveFloat(record, value.scalar);
}

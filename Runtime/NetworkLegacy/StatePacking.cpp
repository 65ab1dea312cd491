/*
 * Passes each state through a BitstreamPacker as a fixed sequence of values. Writing first fills
 * local values from the transform or the module, while reading first runs the packer and then
 * hands the values back. No names or counts go into the stream, so the order of the Serialize
 * calls is the format and must be the same at both ends.
 */
#include "Runtime/NetworkLegacy/StatePacking.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/NetworkLegacy/BitstreamPacker.h"
#include "Runtime/NetworkLegacy/IAnimationStateNetworkProvider.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>

namespace
{
// With a previous state to compare against, a float that moved less than its tolerance counts as
// unchanged: at 0.01, a weight going from 0.75 to 0.755 is not sent.
const float kPositionTolerance = 0.00001f;
const float kRotationTolerance = 0.0001f;
const float kScaleTolerance = 0.00001f;
const float kVelocityTolerance = 0.00001f;
const float kAnimationWeightTolerance = 0.01f;
const float kAnimationTimeTolerance = 0.01f;
}

bool PackTransformState(Transform& transform, BitstreamPacker& packer)
{
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    Vector3f scale = transform.GetLocalScale();
    packer.Serialize(position, kPositionTolerance);
    packer.Serialize(rotation, kRotationTolerance);
    packer.Serialize(scale, kScaleTolerance);
    return packer.HasChanged();
}

// Must read in the order PackTransformState writes; the three parts are then set in one call.
bool UnpackTransformState(Transform& transform, BitstreamPacker& packer)
{
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    Vector3f scale = transform.GetLocalScale();
    packer.Serialize(position, kPositionTolerance);
    packer.Serialize(rotation, kRotationTolerance);
    packer.Serialize(scale, kScaleTolerance);
    transform.SetLocalTRS(position, rotation, scale);
    return packer.HasChanged();
}

bool SerializeRigidbodyState(Tolva::Component& body, BitstreamPacker& packer)
{
    IPhysics* physics = GetIPhysics();
    // Without a module these values are still written, so the stream keeps its length and later
    // data its place.
    RigidbodyState state = {Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    if (packer.IsWriting() && physics != nullptr)
        physics->GetRigidbodyState(body, state);
    packer.Serialize(state.position, kPositionTolerance);
    packer.Serialize(state.rotation, kRotationTolerance);
    packer.Serialize(state.velocity, kVelocityTolerance);
    packer.Serialize(state.angularVelocity, kVelocityTolerance);
    // A cut message leaves the body as it was, not half updated.
    if (packer.IsReading() && packer.IsOk() && physics != nullptr)
        physics->SetRigidbodyState(body, state);
    return packer.HasChanged();
}

bool SerializeAnimationState(Tolva::Component& animation, BitstreamPacker& packer)
{
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    if (provider == nullptr)
        return false;
    // Both ends take the count from their own component, so they need equally many states. A
    // negative count is treated as 0, as its conversion to size_t would be huge.
    const int count = std::max(provider->GetStateCount(animation), 0);
    dynamic_array<AnimationStateForNetwork> records(kMemTempAlloc);
    records.resize_initialized(size_t(count), AnimationStateForNetwork{false, 0.0f, 0.0f});
    if (packer.IsWriting())
        provider->GetStates(animation, records.data(), count);
    for (AnimationStateForNetwork& record : records)
    {
        packer.Serialize(record.enabled);
        packer.Serialize(record.weight, kAnimationWeightTolerance);
        packer.Serialize(record.time, kAnimationTimeTolerance);
    }
    if (packer.IsReading() && packer.IsOk())
        provider->SetStates(animation, records.data(), count);
    return packer.HasChanged();
}

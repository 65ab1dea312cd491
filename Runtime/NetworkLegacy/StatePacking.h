#pragma once

// The states that network views keep in step, over a packer: a transform's local position,
// rotation and scale, a rigid body's position, rotation, velocity and angular velocity (read
// from and applied through the physics module), and a legacy Animation's states (through the
// animation module). Each returns whether the written state changed.

class BitstreamPacker;
class Transform;
namespace Tolva { class Component; }

bool PackTransformState(Transform& transform, BitstreamPacker& packer);      // writing
bool UnpackTransformState(Transform& transform, BitstreamPacker& packer);    // reading: applied at once
// Both directions: filled from the body when writing, applied to it when reading (and the read
// was whole). Without a physics module a zero state travels and nothing is applied.
bool SerializeRigidbodyState(Tolva::Component& body, BitstreamPacker& packer);
// Both directions: per state of the component, in its order, the enabled flag (a bit), the
// weight and the time (floats, tolerance 0.01). Applied when the read was whole. Without an
// animation module nothing is packed or applied and the result is false.
bool SerializeAnimationState(Tolva::Component& animation, BitstreamPacker& packer);

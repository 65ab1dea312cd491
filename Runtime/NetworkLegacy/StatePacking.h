#pragma once

// The states that network views keep in step, over a packer: a transform's local position,
// rotation and scale, and a rigid body's position, rotation, velocity and angular velocity (read
// from and applied through the physics module). Each returns whether the written state changed.

class BitstreamPacker;
class Transform;
namespace Tolva { class Component; }

bool PackTransformState(Transform& transform, BitstreamPacker& packer);      // writing
bool UnpackTransformState(Transform& transform, BitstreamPacker& packer);    // reading: applied at once
// Both directions: filled from the body when writing, applied to it when reading (and the read
// was whole). Without a physics module a zero state travels and nothing is applied.
bool SerializeRigidbodyState(Tolva::Component& body, BitstreamPacker& packer);

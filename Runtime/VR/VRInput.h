#pragma once

// Head tracking: the latest pose of each tracked point of a headset, and the tracking origins of
// the cameras it moves. A camera's origin is where its transform was, inside its parent, when it
// was first tracked: the headset's poses count from there until tracking is reset, which puts
// every tracked camera back where it was. Main thread only.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <map>

class Transform;

// The tracked points of a headset.
enum VRNode
{
    kVRNodeLeftEye = 0,
    kVRNodeRightEye = 1,
    kVRNodeCenterEye = 2,
    kVRNodeHead = 3,
    kVRNodeCount = 4
};

class VRInput
{
public:
    VRInput();
    virtual ~VRInput() {}

    // Reads the headset's poses for the frame; a device that tracks overrides it.
    virtual void UpdatePoses(int /*frameIndex*/) {}

    // A node's pose, from the origin when one is given and registered, else from the tracking
    // space's own; zero and identity for a node out of range.
    Vector3f GetLocalPosition(int node, const Transform* origin) const;
    Quaternionf GetLocalRotation(int node, const Transform* origin) const;
    // The view of a node: from the origin's parent space (its scale left out) when one is given.
    Matrix4x4f GetWorldToCameraMatrix(int node, const Transform* origin) const;
    // How far apart the eyes are along the head's sideways axis.
    float GetEyeSeparation() const;

    // Keeps the transform's local pose as an origin the first time it is seen.
    void RegisterOrigin(const Transform* transform);
    // Every origin's transform gets its kept pose back; the origins and poses are forgotten.
    void Reset();

    void SetNodePose(int node, const Vector3f& position, const Quaternionf& rotation);

private:
    struct Origin
    {
        Vector3f position;
        Quaternionf rotation;
        Matrix4x4f inverse;     // of the translation-rotation matrix of the kept pose
    };
    const Origin* FindOrigin(const Transform* transform) const;

    Vector3f m_LocalPosition[kVRNodeCount];
    Quaternionf m_LocalRotation[kVRNodeCount];
    std::map<int, Origin> m_Origins;    // by the transform's instance ID
};

/*
 * Has the library update for the frame, then reads both eyes, mirrors them in z and derives the
 * centre eye and head from the pair.
 */
#include "Runtime/VR/Oculus/VRInputOculus.h"

#include "External/OVRPlugin/OVRPluginFunctions.h"

void VRInputOculus::UpdatePoses(int frameIndex)
{
    if (m_Functions == nullptr)
        return;
    m_Functions->Update(frameIndex);
    Vector3f positions[2];
    Quaternionf rotations[2];
    for (int eye = 0; eye < 2; ++eye)
    {
        // Starts as the identity, so a call that writes nothing still leaves a valid rotation.
        OVRPose pose = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
        m_Functions->GetEyePose(eye, &pose);
        positions[eye] = Vector3f(pose.position[0], pose.position[1], -pose.position[2]);
        // Mirroring z reverses turns about x and y but not about z: 20 degrees about y becomes
        // -20.
        rotations[eye] = Quaternionf(-pose.orientation[0], -pose.orientation[1], pose.orientation[2], pose.orientation[3]);
        SetNodePose(eye, positions[eye], rotations[eye]);
    }
    // A quaternion and its negative are the same rotation. Without this flip, opposite signs would
    // cancel in the sum below instead of averaging.
    Quaternionf right = rotations[1];
    if (Dot(rotations[0], right) < 0.0f)
        right = -right;
    const Quaternionf& left = rotations[0];
    const Quaternionf halfway = Normalize(Quaternionf(left.x + right.x, left.y + right.y, left.z + right.z, left.w + right.w));
    const Vector3f midpoint = (positions[0] + positions[1]) * 0.5f;
    SetNodePose(kVRNodeCenterEye, midpoint, halfway);
    SetNodePose(kVRNodeHead, midpoint, halfway);
}

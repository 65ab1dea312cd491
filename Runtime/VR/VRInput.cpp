/*
 * Keeps the latest pose of each tracked node and combines it with the pose a transform had when it
 * was registered as an origin. SetNodePose stores the raw poses; the getters add the origin on
 * reading, or answer with the raw pose when the transform has none. Reset puts the registered
 * transforms back and forgets both origins and poses.
 */
#include "Runtime/VR/VRInput.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/Transform.h"

#include <cmath>

namespace
{
bool IsTrackedNode(int node)
{
    return node >= 0 && node < kVRNodeCount;
}
}

VRInput::VRInput()
{
    for (int node = 0; node < kVRNodeCount; ++node)
        SetNodePose(node, Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
}

void VRInput::SetNodePose(int node, const Vector3f& position, const Quaternionf& rotation)
{
    if (!IsTrackedNode(node))
        return;
    m_LocalPosition[node] = position;
    m_LocalRotation[node] = rotation;
}

const VRInput::Origin* VRInput::FindOrigin(const Transform* transform) const
{
    if (transform == nullptr)
        return nullptr;
    const auto found = m_Origins.find(transform->GetInstanceID());
    return found != m_Origins.end() ? &found->second : nullptr;
}

Vector3f VRInput::GetLocalPosition(int node, const Transform* origin) const
{
    if (!IsTrackedNode(node))
        return Vector3f(0.0f, 0.0f, 0.0f);
    // An unrotated origin at (0, 1, 0) and a node at (0, 0.5, 0) give (0, 1.5, 0).
    if (const Origin* kept = FindOrigin(origin))
        return kept->position + RotateVectorByQuat(kept->rotation, m_LocalPosition[node]);
    return m_LocalPosition[node];
}

Quaternionf VRInput::GetLocalRotation(int node, const Transform* origin) const
{
    if (!IsTrackedNode(node))
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    if (const Origin* kept = FindOrigin(origin))
        return kept->rotation * m_LocalRotation[node];
    return m_LocalRotation[node];
}

Matrix4x4f VRInput::GetWorldToCameraMatrix(int node, const Transform* origin) const
{
    // Views look down -z in the engine's space.
    Matrix4x4f view;
    view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    if (IsTrackedNode(node))
    {
        Matrix4x4f rotation;
        // A view undoes the pose, hence the conjugate rotation and the negated position.
        QuaternionToMatrix(Conjugate(m_LocalRotation[node]), rotation);
        Matrix4x4f rotated;
        MultiplyMatrices4x4(&view, &rotation, &rotated);
        view = rotated;
        view.Translate(-m_LocalPosition[node]);
    }
    const Origin* kept = FindOrigin(origin);
    if (kept == nullptr)
        return view;
    Matrix4x4f fromOrigin;
    // Multiplied on the right, the origin's inverse acts on a point before the node's view does.
    MultiplyMatrices4x4(&view, &kept->inverse, &fromOrigin);
    view = fromOrigin;
    if (const Transform* parent = origin->GetParent())
    {
        // The pose counts in the parent's units; the view in the world's.
        const Vector3f scale = parent->GetWorldScaleLossy();
        view.Get(0, 3) *= scale.x;
        view.Get(1, 3) *= scale.y;
        view.Get(2, 3) *= scale.z;
        const Matrix4x4f parentWorldToLocal = parent->GetWorldToLocalMatrixNoScale();
        MultiplyMatrices4x4(&view, &parentWorldToLocal, &fromOrigin);
        view = fromOrigin;
    }
    return view;
}

float VRInput::GetEyeSeparation() const
{
    // Only the distance along the head's own sideways axis counts: eyes at x -0.032 and 0.032
    // under an unturned head give 0.064.
    const Vector3f sideways = RotateVectorByQuat(m_LocalRotation[kVRNodeHead], Vector3f(1.0f, 0.0f, 0.0f));
    const Vector3f between = m_LocalPosition[kVRNodeRightEye] - m_LocalPosition[kVRNodeLeftEye];
    return std::fabs(Dot(sideways, between));
}

void VRInput::RegisterOrigin(const Transform* transform)
{
    // The first registration stands. Tracking may have moved the transform since, and reading it
    // again would take a tracked pose for the origin.
    if (transform == nullptr || m_Origins.count(transform->GetInstanceID()) != 0)
        return;
    Origin origin;
    origin.position = transform->GetLocalPosition();
    origin.rotation = transform->GetLocalRotation();
    origin.inverse.SetTRInverse(origin.position, origin.rotation);
    m_Origins.emplace(transform->GetInstanceID(), origin);
}

void VRInput::Reset()
{
    for (const auto& entry : m_Origins)
    {
        // An ID that no longer leads to a Transform is skipped.
        if (Transform* transform = dynamic_cast<Transform*>(Object::IDToPointer(entry.first)))
            transform->SetLocalPositionAndRotation(entry.second.position, entry.second.rotation);
    }
    m_Origins.clear();
    for (int node = 0; node < kVRNodeCount; ++node)
        SetNodePose(node, Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
}

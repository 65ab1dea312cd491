/*
 * Fills in geometry descriptions, leaving the fields a type does not use at their defaults, chains
 * poses and checks a capsule controller's description.
 */
#include "External/PhysX/PhysicsKit.h"
#include "External/PhysX/PhysicsKitController.h"

KitGeometry KitGeometry::Box(const Vector3f& halfExtents)
{
    KitGeometry geometry;
    geometry.type = kKitGeometryBox;
    geometry.halfExtents = halfExtents;
    return geometry;
}

KitGeometry KitGeometry::Sphere(float radius)
{
    KitGeometry geometry;
    geometry.type = kKitGeometrySphere;
    geometry.radius = radius;
    return geometry;
}

KitGeometry KitGeometry::Capsule(float radius, float halfHeight)
{
    KitGeometry geometry;
    geometry.type = kKitGeometryCapsule;
    geometry.radius = radius;
    geometry.halfHeight = halfHeight;
    return geometry;
}

KitGeometry KitGeometry::Mesh(KitGeometryType type, KitMesh* mesh, const Vector3f& scale)
{
    KitGeometry geometry;
    // Stored unchecked, so the caller passes one of the mesh types.
    geometry.type = type;
    geometry.mesh = mesh;
    geometry.meshScale = scale;
    return geometry;
}

KitPose ComposeKitPoses(const KitPose& a, const KitPose& b)
{
    KitPose pose;
    pose.q = a.q * b.q;
    // b's offset is turned by a before a's is added, so order matters: a at (1,0,0) turned 90°
    // about z and b at (1,0,0) give (1,1,0).
    pose.p = a.p + RotateVectorByQuat(a.q, b.p);
    return pose;
}

bool KitCapsuleControllerDesc::IsValid() const
{
    // A NaN in any compared number fails too. Radius 0.5 with height 1 allows steps up to 2.
    return type == kKitControllerCapsule && slopeLimit >= 0.0f && stepOffset >= 0.0f && density >= 0.0f && scaleCoeff >= 0.0f &&
           volumeGrowth >= 1.0f && contactOffset > 0.0f && material != nullptr && radius > 0.0f && height > 0.0f &&
           stepOffset <= 2.0f * radius + height;
}

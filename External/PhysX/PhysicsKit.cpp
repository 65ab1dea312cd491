#include "External/PhysX/PhysicsKit.h"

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
    geometry.type = type;
    geometry.mesh = mesh;
    geometry.meshScale = scale;
    return geometry;
}

KitPose ComposeKitPoses(const KitPose& a, const KitPose& b)
{
    KitPose pose;
    pose.q = a.q * b.q;
    pose.p = a.p + RotateVectorByQuat(a.q, b.p);
    return pose;
}

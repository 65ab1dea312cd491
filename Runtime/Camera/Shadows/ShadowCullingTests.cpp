/*
 * Checks the shadow culling maths on set-ups small enough to verify by hand. The plane tests build
 * one fixed camera frustum, pass its planes to CalculateShadowCullingPlanes with a point light or
 * a sun, and compare the returned count, the planes themselves or a few probe points. The cascade
 * test calls CullDirectionalCascades on three casters around one sphere and reads back their
 * masks. The tests share no state, as each builds its own inputs.
 */
#include "Runtime/Camera/Shadows/ShadowCulling.h"

#include "Runtime/Camera/Lighting/Light.h"

#include <gtest/gtest.h>

namespace
{
// A camera at the origin looking down +z: 90 degrees, aspect 1, near 1, far 10.
struct Frustum
{
    Matrix4x4f worldToClip, clipToWorld;
    Plane planes[6];

    Frustum()
    {
        // The projection looks down -z, so the view mirrors z to make the camera face +z. Clip
        // space is projection times view, in that order, and the inverse is taken from the
        // finished product.
        Matrix4x4f projection;
        projection.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
        Matrix4x4f view;
        view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        worldToClip = projection;
        worldToClip *= view;
        clipToWorld = worldToClip;
        clipToWorld.Invert_Full();
        ExtractCullingPlanes(worldToClip, planes);
    }
};

// Positive distances are inside. The small tolerance lets a point lying on a plane count as inside
// despite rounding, and a count of zero accepts any point.
bool InsideAll(const Plane* planes, int count, const Vector3f& p)
{
    for (int i = 0; i < count; ++i)
        if (planes[i].GetDistanceToPoint(p) < -1e-4f)
            return false;
    return true;
}

TEST(ShadowCullingPlanes, ALocalLightInsideTheRegionIsBoundedByTheRegionItself)
{
    const Frustum f;
    Plane out[kMaxShadowCullingPlanes];
    const int count = CalculateShadowCullingPlanes(false, f.planes, f.clipToWorld, Vector3f::zero, 1.0f, 1.0f, kLightPoint,
                                                   Vector3f(0.0f, 0.0f, 5.0f), out, 0);
    ASSERT_EQ(6, count) << "every plane faces the light and no edge separates facing from not facing";
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(f.planes[i].m_Normal, out[i].m_Normal) << i;
        EXPECT_EQ(f.planes[i].m_Distance, out[i].m_Distance) << i;
    }
}

TEST(ShadowCullingPlanes, SkippedPlanesAreNotAdded)
{
    const Frustum f;
    Plane out[kMaxShadowCullingPlanes];
    // 0x3F sets the bits of all six planes, so nothing is left; 0x30 sets bits 4 and 5, which
    // leaves four.
    EXPECT_EQ(0, CalculateShadowCullingPlanes(false, f.planes, f.clipToWorld, Vector3f::zero, 1.0f, 1.0f, kLightPoint,
                                              Vector3f(0.0f, 0.0f, 5.0f), out, 0x3F));
    EXPECT_EQ(4, CalculateShadowCullingPlanes(false, f.planes, f.clipToWorld, Vector3f::zero, 1.0f, 1.0f, kLightPoint,
                                              Vector3f(0.0f, 0.0f, 5.0f), out, 0x30));
}

TEST(ShadowCullingPlanes, ASunShiningAlongTheViewKeepsTheFarPlaneAndItsFourEdges)
{
    const Frustum f;
    Plane out[kMaxShadowCullingPlanes];
    // Only the far plane faces against the light; each far edge joins it to a side plane that
    // does not, so the volume is the far plane and four planes through its edges along the light.
    const int count = CalculateShadowCullingPlanes(false, f.planes, f.clipToWorld, Vector3f::zero, 1.0f, 1.0f, kLightDirectional,
                                                   Vector3f(0.0f, 0.0f, 1.0f), out, 0);
    ASSERT_EQ(5, count);
    EXPECT_TRUE(InsideAll(out, count, Vector3f(0.0f, 0.0f, 5.0f))) << "inside the view";
    EXPECT_TRUE(InsideAll(out, count, Vector3f(0.0f, 0.0f, -50.0f))) << "behind the camera, casting forward into the view";
    // The far face reaches 10 to each side at depth 10, and extruding it along z keeps that width,
    // so x = 30 is out.
    EXPECT_FALSE(InsideAll(out, count, Vector3f(30.0f, 0.0f, 5.0f))) << "beside the view";
    EXPECT_FALSE(InsideAll(out, count, Vector3f(0.0f, 0.0f, 11.0f))) << "beyond the far plane";
    // Starts at 1 because entry 0 is the far plane itself, whose normal does lie along z.
    for (int i = 1; i < count; ++i)
        EXPECT_NEAR(0.0f, out[i].m_Normal.z, 1e-5f) << "edge planes run along the light";
}

TEST(ShadowCullingCascades, WithOneStableCascadeOnlyCastersReachingItsSphereKeepTheirBit)
{
    ShadowCascadeBounds cascade;
    cascade.valid = true;
    cascade.sphereCentre = Vector3f(0.0f, 0.0f, 3.0f);
    cascade.sphereRadius = 1.0f;
    // the light shines along +z: its plane is x, y
    ShadowCasterCascades casters[] = {
        {AABB(Vector3f(0.5f, 0.0f, 40.0f), Vector3f::zero), 0u},        // within the sphere's disc, far along the light
        {AABB(Vector3f(1.8f, 0.0f, 3.0f), Vector3f(1.0f, 0.0f, 0.0f)), 0u}, // 1.8 away, reach 1 + 1
        {AABB(Vector3f(0.0f, 3.0f, 3.0f), Vector3f(0.5f, 0.5f, 0.0f)), 0u}, // 3 away, reach 1 + 0.71
    };
    ShadowCameraCullData data;
    CullDirectionalCascades(casters, 3, &cascade, 1, Matrix4x4f::identity, Vector3f(0.0f, 0.0f, 1.0f), data);
    // The masks went in as 0, so a 1 here shows that the call writes the bit and does not merely
    // clear it.
    EXPECT_EQ(1u, casters[0].cascadeMask);
    EXPECT_EQ(1u, casters[1].cascadeMask);
    EXPECT_EQ(0u, casters[2].cascadeMask);
}
}

#include "Runtime/Animation/Animator/AnimatorSkinMatrices.h"

#include "Runtime/Graphics/Skinning/SkinningModules.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/kinetra/Float4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using kinetra::float4;
using kinetra::xform;

const float kHalf = std::sqrt(0.5f);

xform Place(float4 t, float4 q, float4 s = float4(1, 1, 1, 1)) { xform x; x.t = t; x.q = q; x.s = s; return x; }

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.SetPosition(Vector3f(x, y, z));
    return m;
}
}

TEST(AnimatorSkinMatrices, BonesRelativeToTheRigidPlaceOfTheRootNode)
{
    // Expected points worked by hand: node 0 is the root, node 1 the bone; the origin and the
    // point (0, 0, 1) of the bone's (bind) space go through the matrix.
    const float4 noTurn(0, 0, 0, 1), quarterAboutY(0, kHalf, 0, kHalf), quarterAboutZ(0, 0, kHalf, kHalf);
    struct Case
    {
        const char* name;
        xform       root, bone;
        bool        plain, withBindpose;
        Vector3f    origin, ahead;
    };
    const Case cases[] = {
        // plain: the bone's own place, (0, 0, 1) turned by nothing about z's own axis
        {"plain pose", Place(float4(5, 5, 5, 0), noTurn), Place(float4(1, 2, 3, 0), quarterAboutZ), true, false, {1, 2, 3}, {1, 2, 4}},
        // the root a quarter about y at (0, 1, 0): the bone 1 along x of the world is 1 along
        // the root's z; the bone's z (the world's z) is the root's -x
        {"turned root", Place(float4(0, 1, 0, 0), quarterAboutY), Place(float4(1, 1, 0, 0), noTurn), false, false, {0, 0, 1}, {-1, 0, 1}},
        // a root scale of 2 is not undone: only its rigid place is
        {"scaled root", Place(float4(0, 1, 0, 0), noTurn, float4(2, 2, 2, 1)), Place(float4(1, 1, 0, 0), noTurn), false, false, {1, 0, 0}, {1, 0, 1}},
        // a root scale of 0 leaves its axes too short: the identity basis, its translation undone
        {"flat root", Place(float4(0, 1, 0, 0), quarterAboutY, float4(0, 0, 0, 1)), Place(float4(1, 1, 0, 0), noTurn), false, false, {1, 0, 0}, {1, 0, 1}},
        // a negative x scale turns the root's x axis round: normalised, x is -x and z = x cross y
        // is -z, a half turn about y
        {"mirrored root", Place(float4(0, 0, 0, 0), noTurn, float4(-1, 1, 1, 1)), Place(float4(1, 0, 0, 0), noTurn), false, false, {-1, 0, 0}, {-1, 0, -1}},
        // the bind pose (5 along z) comes first: the origin lands 5 ahead of the bone
        {"bind pose", Place(float4(0, 0, 0, 0), noTurn), Place(float4(0, 2, 0, 0), noTurn), false, true, {0, 2, 5}, {0, 2, 6}},
    };
    const Matrix4x4f bindpose = Translation(0, 0, 5);
    for (const Case& c : cases)
    {
        const xform pose[2] = {c.root, c.bone};
        const uint16_t bones[1] = {1};
        Matrix4x4f out;
        SkinMatricesTask task = {nullptr, bones, 0, 1, nullptr, c.plain, &out};
        ComputeAnimatorSkinMatrices(pose, 2, task, c.withBindpose ? &bindpose : nullptr);
        const Vector3f origin = out.MultiplyPoint3(Vector3f(0, 0, 0)), ahead = out.MultiplyPoint3(Vector3f(0, 0, 1));
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(origin[a], c.origin[a], 1e-5f) << c.name << " origin axis " << a;
            EXPECT_NEAR(ahead[a], c.ahead[a], 1e-5f) << c.name << " ahead axis " << a;
        }
    }
}

TEST(AnimatorSkinMatrices, NodesOutsideThePoseGiveTheIdentity)
{
    // A bone index past the pose and a missing pose give the identity, not a read past the end.
    const xform pose[1] = {Place(float4(0, 3, 0, 0), float4(0, 0, 0, 1))};
    const uint16_t bones[2] = {0, 7};
    Matrix4x4f out[2];
    SkinMatricesTask task = {nullptr, bones, 0, 2, nullptr, true, out};
    ComputeAnimatorSkinMatrices(pose, 1, task, nullptr);
    EXPECT_FLOAT_EQ(out[0].GetPosition().y, 3.0f);
    EXPECT_EQ(out[1].GetPosition(), Vector3f(0, 0, 0));
    ComputeAnimatorSkinMatrices(nullptr, 0, task, nullptr);
    EXPECT_EQ(out[0].GetPosition(), Vector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(out[0].Get(0, 0), 1.0f);
}

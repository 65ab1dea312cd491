/*
 * Checks the quaternion functions against references built from half-angle sines and cosines,
 * against hand-worked values, or against each other. Where either sign of a quaternion is
 * acceptable, results are compared through the absolute dot product; where the sign matters,
 * component by component. Matrix and Euler conversions are tested largely as round trips, with
 * separate cases for half turns, the Euler singularity and inputs that give no usable direction.
 * Each test builds its own inputs, so the tests do not depend on their order.
 */
#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Math/MathTestUtility.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const float kPi = 3.1415927f;

// q and -q are the same rotation
void ExpectSameRotation(const Quaternionf& expected, const Quaternionf& actual, float tolerance = 1e-5f)
{
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // so the tolerance is not an angle: 1e-5 admits about 0.009 radians, and 1e-4 about 0.028.
    EXPECT_NEAR(1.0f, std::fabs(Dot(expected, actual)), tolerance)
        << actual.x << " " << actual.y << " " << actual.z << " " << actual.w;
}

Quaternionf AxisAngle(const Vector3f& axis, float angle)
{
    const Vector3f n = Normalize(axis);
    const float s = std::sin(angle * 0.5f);
    return Quaternionf(n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f));
}

TEST(Quaternion, ToMatrixAndBack)
{
    Matrix3x3f m;
    QuaternionToMatrix(Quaternionf::identity(), m);
    EXPECT_TRUE(m.IsIdentity(0.0f));
    const Quaternionf quarterZ(0, 0, std::sin(kPi / 4), std::cos(kPi / 4));
    QuaternionToMatrix(quarterZ, m);
    ExpectNear(Vector3f(0, 1, 0), m.MultiplyVector3(Vector3f(1, 0, 0)));
    ExpectNear(Vector3f(0, 1, 0), RotateVectorByQuat(quarterZ, Vector3f(1, 0, 0)));

    Matrix4x4f m4 = Matrix4x4f::identity;
    // Setting a translation first lets the check below prove that the conversion clears it; from a
    // plain identity, an untouched last column would pass too.
    m4.SetPosition(Vector3f(1, 2, 3));
    QuaternionToMatrix(quarterZ, m4);
    EXPECT_EQ(Vector4f(0, 0, 0, 1), m4.GetColumn(3));

    Quaternionf q;
    MatrixToQuaternion(Matrix3x3f::identity, q);
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), q);
    // diag(1, -1, -1) is a half turn about x. Its w is 0 and its trace -1, so a formula that
    // divides by w cannot recover it.
    Matrix3x3f halfX;
    halfX.SetScale(Vector3f(1, -1, -1));
    MatrixToQuaternion(halfX, q);
    EXPECT_EQ(Quaternionf(1, 0, 0, 0), q);
    Matrix3x3f halfZ;
    halfZ.SetScale(Vector3f(-1, -1, 1));
    MatrixToQuaternion(halfZ, q);
    EXPECT_EQ(Quaternionf(0, 0, 1, 0), q);

    // The trace of a rotation is 1 + 2cos(angle): about 2.5 for 0.7, and close to -1 for the other
    // three, whose largest axis components are x, y and z in turn.
    for (const Quaternionf& r : {AxisAngle(Vector3f(1, 2, 3), 0.7f), AxisAngle(Vector3f(-1, 0.2f, 0.1f), 3.0f),
                                 AxisAngle(Vector3f(0.1f, 1, -0.3f), 2.9f), AxisAngle(Vector3f(0, 0.2f, 1), -3.1f)})
    {
        QuaternionToMatrix(r, m);
        MatrixToQuaternion(m, q);
        ExpectSameRotation(r, q);
        MatrixToQuaternion(Matrix4x4f(m), q);
        ExpectSameRotation(r, q);
    }
}

TEST(Quaternion, EulerOrdersMatchTheirAxisProducts)
{
    const Vector3f e(0.3f, -0.8f, 1.1f);
    const Quaternionf qX = AxisAngle(Vector3f::xAxis, e.x), qY = AxisAngle(Vector3f::yAxis, e.y), qZ = AxisAngle(Vector3f::zAxis, e.z);
    // Indexed by the numeric value of the order, so the entries must keep the sequence of the
    // enum.
    const Quaternionf expected[6] = {qZ * qY * qX, qY * qZ * qX, qX * qZ * qY, qZ * qX * qY, qY * qX * qZ, qX * qY * qZ};
    for (int order = 0; order < 6; ++order)
    {
        const Quaternionf q = EulerToQuaternion(e, math::RotationOrder(order));
        // Comparing components pins the sign as well: -q is the same rotation but would fail here.
        EXPECT_NEAR(expected[order].x, q.x, 1e-6f) << order;
        EXPECT_NEAR(expected[order].y, q.y, 1e-6f) << order;
        EXPECT_NEAR(expected[order].z, q.z, 1e-6f) << order;
        EXPECT_NEAR(expected[order].w, q.w, 1e-6f) << order;
    }
    // order 4 applies z first, then x, then y
    const Vector3f v(0.2f, 0.5f, -0.9f);
    const Quaternionf q4 = EulerToQuaternion(e, math::kOrderZXY);
    ExpectNear(RotateVectorByQuat(qY, RotateVectorByQuat(qX, RotateVectorByQuat(qZ, v))), RotateVectorByQuat(q4, v));
}

TEST(Quaternion, EulerRoundTripsInEveryOrder)
{
    const Vector3f cases[] = {Vector3f(0.1f, 0.2f, 0.3f), Vector3f(-0.5f, 0.25f, 0.1f), Vector3f(1.0f, -1.2f, 2.5f),
                              Vector3f(0.0f, 0.0f, 0.0f), Vector3f(-1.3f, 3.0f, -2.0f)};
    for (int order = 0; order < 6; ++order)
    {
        for (const Vector3f& e : cases)
        {
            const Quaternionf q = EulerToQuaternion(e, math::RotationOrder(order));
            const Vector3f back = QuaternionToEuler(q, math::RotationOrder(order));
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_GE(back[i], -0.0001f);
                EXPECT_LE(back[i], 6.2830853f);
            }
            // The angles may differ from e. In order 0 a middle angle y of 3.0 lies beyond a
            // quarter turn, and (x + pi, pi - y, z + pi) is the same rotation, so the rebuilt
            // rotations are compared instead.
            ExpectSameRotation(q, EulerToQuaternion(back, math::RotationOrder(order)));
        }
    }
    // In this order x is the middle angle and -0.5 is within a quarter turn, so the triple returns
    // unchanged except for the wrap: -0.5 + 6.2831855 = 5.7831855.
    ExpectNear(Vector3f(5.7831855f, 0.25f, 0.1f), QuaternionToEuler(EulerToQuaternion(Vector3f(-0.5f, 0.25f, 0.1f), math::kOrderZXY), math::kOrderZXY));
}

TEST(Quaternion, EulerSingularityZeroesTheFirstRotation)
{
    // middle rotation a quarter turn: the first-applied angle is zeroed and absorbed by the last
    const struct { int order; Vector3f euler; int zeroed; } cases[] = {
        {0, Vector3f(0.4f, kPi / 2, 0.3f), 0}, {1, Vector3f(0.4f, 0.3f, kPi / 2), 0},
        {2, Vector3f(0.4f, 0.3f, -kPi / 2), 1}, {3, Vector3f(kPi / 2, 0.4f, 0.3f), 1},
        {4, Vector3f(kPi / 2, 0.4f, 0.3f), 2}, {5, Vector3f(0.4f, -kPi / 2, 0.3f), 2},
    };
    for (const auto& c : cases)
    {
        const math::RotationOrder order = math::RotationOrder(c.order);
        const Quaternionf q = EulerToQuaternion(c.euler, order);
        const Vector3f back = QuaternionToEuler(q, order);
        EXPECT_EQ(0.0f, back[c.zeroed]) << c.order;
        // In order 4 with x at pi/2, a z turn of 0.3 acts like a y turn of -0.3, so (pi/2, 0.4,
        // 0.3) equals (pi/2, 0.1, 0).
        ExpectSameRotation(q, EulerToQuaternion(back, order), 1e-4f);
    }
}

TEST(Quaternion, InvalidRotationOrdersAreRefusedOrTakenAsTheDefault)
{
    EXPECT_TRUE(math::IsValidRotationOrder(0));
    EXPECT_TRUE(math::IsValidRotationOrder(5));
    EXPECT_FALSE(math::IsValidRotationOrder(6));
    EXPECT_FALSE(math::IsValidRotationOrder(-1));
    EXPECT_EQ(math::kOrderXZY, math::ValidateRotationOrder(1));
    EXPECT_EQ(math::kOrderZXY, math::ValidateRotationOrder(-7));
    EXPECT_EQ(math::kOrderZXY, math::ValidateRotationOrder(0x7FFFFFFF));

    const Vector3f e(0.3f, -0.8f, 1.1f);
    const Quaternionf q = EulerToQuaternion(e, math::kOrderZXY);
    EXPECT_EQ(q, EulerToQuaternion(e, math::RotationOrder(9)));
    EXPECT_EQ(QuaternionToEuler(q, math::kOrderZXY), QuaternionToEuler(q, math::RotationOrder(-3)));
}

TEST(Quaternion, EulerMatrixForms)
{
    const Vector3f e(0.3f, -0.8f, 1.1f);
    Matrix3x3f fromEuler, fromQuaternion;
    EulerToMatrix(e, fromEuler);
    QuaternionToMatrix(EulerToQuaternion(e, math::kOrderZXY), fromQuaternion);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(fromQuaternion[i], fromEuler[i], 1e-6f) << i;

    Vector3f back;
    EXPECT_TRUE(MatrixToEuler(fromEuler, back));
    ExpectNear(Vector3f(0.3f, -0.8f + 6.2831855f, 1.1f), back);
    ExpectNear(back, QuaternionToEulerOld(EulerToQuaternion(e, math::kOrderZXY)));

    EXPECT_TRUE(MatrixToEuler(Matrix3x3f::identity, back));
    EXPECT_EQ(Vector3f(0, 0, 0), back);

    Matrix3x3f minusQuarterX;
    minusQuarterX.SetAxisAngle(Vector3f::xAxis, -kPi / 2);
    // The false result flags the singularity, yet the angles are filled in: -pi/2 is reported as
    // 2pi - pi/2 = 4.712389.
    EXPECT_FALSE(MatrixToEuler(minusQuarterX, back));
    EXPECT_EQ(4.712389f, back.x);
    EXPECT_EQ(0.0f, back.z);
    Matrix3x3f quarterX;
    EulerToMatrix(Vector3f(kPi / 2, 0.5f, 0.0f), quarterX);
    EXPECT_FALSE(MatrixToEuler(quarterX, back));
    EXPECT_EQ(1.5707964f, back.x);
    EXPECT_NEAR(0.5f, back.y, 1e-5f);
}

TEST(Quaternion, Slerp)
{
    const Quaternionf a = AxisAngle(Vector3f(1, 2, 3), 0.4f);
    // The dot product of a and -a is -1, so the shorter arc has zero length and the result must be
    // a itself, with the sign of the first argument.
    const Quaternionf r = Slerp(a, -a, 0.5f);
    EXPECT_NEAR(a.x, r.x, 1e-6f);
    EXPECT_NEAR(a.w, r.w, 1e-6f);

    const Quaternionf quarter = Slerp(Quaternionf::identity(), Quaternionf(0, 0, 1, 0), 0.5f);
    ExpectSameRotation(AxisAngle(Vector3f::zAxis, kPi / 2), quarter);
    EXPECT_NEAR(std::sin(kPi / 4), quarter.z, 1e-6f);

    const Quaternionf b = AxisAngle(Vector3f(-1, 0.5f, 0.2f), 2.0f);
    ExpectSameRotation(a, Slerp(a, b, 0.0f));
    ExpectSameRotation(b, Slerp(a, b, 1.0f));
    // The angle from a must grow linearly with t. a and b are about 1.97 radians apart, so 1.5
    // times that, about 2.95, stays below pi; past pi the measured distance would shrink again and
    // the next check could not hold.
    EXPECT_NEAR(AngularDistance(a, b) * 0.25f, AngularDistance(a, Slerp(a, b, 0.25f)), 1e-5f);
    // t is not clamped: the rotation goes on past b
    EXPECT_NEAR(AngularDistance(a, b) * 1.5f, AngularDistance(a, Slerp(a, b, 1.5f)), 1e-4f);
}

TEST(Quaternion, LookAndFromToRotations)
{
    // The nines are a marker no rotation would produce, so a write on the failing path shows up.
    Quaternionf q(9, 9, 9, 9);
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 2, 0), Vector3f(0, 1, 0), &q));
    EXPECT_EQ(Quaternionf(9, 9, 9, 9), q);
    EXPECT_TRUE(LookRotationToQuaternion(Vector3f(1, 0, 0), Vector3f(0, 1, 0), &q));
    ExpectNear(Vector3f(1, 0, 0), RotateVectorByQuat(q, Vector3f::zAxis));

    EXPECT_EQ(Quaternionf::identity(), FromToRotation(Vector3f::zero, Vector3f(1, 0, 0)));
    // A length of 1e-6 is below the 1e-5 limit, so this counts as having no direction although it
    // is not zero.
    EXPECT_EQ(Quaternionf::identity(), FromToRotation(Vector3f(1, 0, 0), Vector3f(0, 1e-6f, 0)));
    const Quaternionf f = FromToRotation(Vector3f(2, 0, 0), Vector3f(0, 0, 3));
    ExpectNear(Vector3f(0, 0, 1), RotateVectorByQuat(f, Vector3f::xAxis));
}

TEST(Quaternion, MeasuresAndAxisAngle)
{
    const Quaternionf a = AxisAngle(Vector3f(0, 1, 0), 0.8f);
    // Exact zero is a strict demand: a dot product just one float step below 1 would already give
    // an arc-cosine angle of about 0.0007.
    EXPECT_EQ(0.0f, AngularDistance(a, -a));
    EXPECT_NEAR(0.8f, AngularDistance(Quaternionf::identity(), a), 1e-5f);

    Vector3f axis;
    float angle;
    QuaternionToAxisAngle(Quaternionf::identity(), &axis, &angle);
    EXPECT_EQ(0.0f, angle);
    EXPECT_EQ(Vector3f::xAxis, axis);
    QuaternionToAxisAngle(a, &axis, &angle);
    EXPECT_NEAR(0.8f, angle, 1e-5f);
    ExpectNear(Vector3f(0, 1, 0), axis);
}
}

using System;
using System.Globalization;
using TolvaEngine;

namespace ScenarioKit
{
// Transform values as text: three decimals without a minus sign on zero; rotations with w made
// positive (q and -q are the same rotation); angles in [0, 360).
public static class TransformFormat
{
    public static string F(float v) { return (Math.Abs(v) < 0.0005f ? 0f : v).ToString("F3", CultureInfo.InvariantCulture); }
    public static string V(Vector3 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")"; }

    public static string Q(Quaternion q)
    {
        float sign = q.w < -0.0005f || (Math.Abs(q.w) < 0.0005f && (q.x < -0.0005f || (Math.Abs(q.x) < 0.0005f && q.y < 0f))) ? -1f : 1f;
        return "(" + F(sign * q.x) + ", " + F(sign * q.y) + ", " + F(sign * q.z) + ", " + F(sign * q.w) + ")";
    }

    static float Wrapped(float degrees)
    {
        float a = degrees % 360f;
        if (a < 0f)
            a += 360f;
        return a > 359.9995f ? 0f : a;
    }

    public static string A(Vector3 v) { return "(" + F(Wrapped(v.x)) + ", " + F(Wrapped(v.y)) + ", " + F(Wrapped(v.z)) + ")"; }
}
}

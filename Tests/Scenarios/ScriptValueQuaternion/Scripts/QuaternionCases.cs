using System;
using System.Globalization;
using TolvaEngine;

// Every member of Quaternion and Vector4 as a game's script calls it.
public class QuaternionCases : MonoBehaviour
{
    static string F(float value) { return value.ToString("F4", CultureInfo.InvariantCulture); }
    static string A(float degrees) { return degrees.ToString("F3", CultureInfo.InvariantCulture); }
    static string Q(Quaternion value) { return value.ToString("F4"); }
    static string V(Vector3 value) { return value.ToString("F4"); }
    static string V(Vector4 value) { return value.ToString("F4"); }

    void Start()
    {
        RotationCases();
        Vector4Cases();
        Application.Quit();
    }

    static void RotationCases()
    {
        Quaternion yaw = Quaternion.Euler(0f, 90f, 0f);
        Quaternion q = Quaternion.Euler(30f, 45f, 60f), r = Quaternion.Euler(new Vector3(10f, 20f, 30f));
        Debug.Log("q text " + Quaternion.identity + " " + yaw + " " + new Quaternion(0.5f, -0.25f, 0f, 1f).ToString("F2"));
        Debug.Log("q euler " + Q(q) + " " + Q(r) + " back " + q.eulerAngles.ToString("F2") + " " + Quaternion.Euler(-30f, 400f, 0f).eulerAngles.ToString("F2"));
        Quaternion set = Quaternion.identity;
        set.eulerAngles = new Vector3(0f, 90f, 0f);
        Debug.Log("q euler set " + Q(set));
        Debug.Log("q rotates vectors " + V(yaw * Vector3.forward) + " " + V(Quaternion.Euler(90f, 0f, 0f) * Vector3.forward) + " " + V(q * new Vector3(1f, 2f, 3f)));
        Debug.Log("q products " + Q(yaw * Quaternion.Euler(90f, 0f, 0f)) + " " + Q(Quaternion.Euler(90f, 90f, 0f)) + " " + Q(q * r) + " " + Q(q * Quaternion.identity));
        Debug.Log("q inverse " + Q(Quaternion.Inverse(q)) + " " + Q(Quaternion.Inverse(q) * q));
        Debug.Log("q angle " + A(Quaternion.Angle(Quaternion.identity, yaw)) + " " + A(Quaternion.Angle(q, r)) + " " + A(Quaternion.Angle(q, q)) + " dot " + F(Quaternion.Dot(q, r)) + " " + F(Quaternion.Dot(Quaternion.identity, yaw)));
        Debug.Log("q interpolation " + Q(Quaternion.Slerp(Quaternion.identity, yaw, 0.25f)) + " " + Q(Quaternion.Slerp(Quaternion.identity, yaw, 2f)) + " " + Q(Quaternion.SlerpUnclamped(Quaternion.identity, yaw, 2f)) + " lerp " + Q(Quaternion.Lerp(Quaternion.identity, yaw, 0.25f)) + " " + Q(Quaternion.LerpUnclamped(Quaternion.identity, yaw, -1f)));
        Debug.Log("q look " + Q(Quaternion.LookRotation(Vector3.right)) + " " + Q(Quaternion.LookRotation(new Vector3(1f, 0f, 1f), Vector3.up)) + " " + Q(Quaternion.LookRotation(new Vector3(0f, -1f, 1f))) + " " + Q(Quaternion.LookRotation(new Vector3(1f, 2f, 3f), new Vector3(0f, 1f, 1f))));
        Quaternion looking = Quaternion.identity;
        looking.SetLookRotation(Vector3.right);
        Quaternion turning = Quaternion.identity;
        turning.SetFromToRotation(Vector3.right, Vector3.up);
        Debug.Log("q set look " + Q(looking) + " from to " + Q(turning) + " " + Q(Quaternion.FromToRotation(Vector3.up, new Vector3(0f, 0f, 3f))));
        Debug.Log("q rotate towards " + Q(Quaternion.RotateTowards(Quaternion.identity, yaw, 30f)) + " " + Q(Quaternion.RotateTowards(Quaternion.identity, yaw, 200f)) + " " + Q(Quaternion.RotateTowards(Quaternion.identity, yaw, -30f)) + " " + Q(Quaternion.RotateTowards(q, q, 5f)));
        float angle;
        Vector3 axis;
        Quaternion.AngleAxis(60f, new Vector3(0f, 0f, 2f)).ToAngleAxis(out angle, out axis);
        float identityAngle;
        Vector3 identityAxis;
        Quaternion.identity.ToAngleAxis(out identityAngle, out identityAxis);
        float qAngle;
        Vector3 qAxis;
        q.ToAngleAxis(out qAngle, out qAxis);
        Debug.Log("q angle axis " + Q(Quaternion.AngleAxis(90f, Vector3.up)) + " " + A(angle) + " " + V(axis) + " identity " + A(identityAngle) + " " + V(identityAxis) + " " + A(qAngle) + " " + V(qAxis));
        Quaternion negated = new Quaternion(-q.x, -q.y, -q.z, -q.w);
        Debug.Log("q equality " + (q == negated) + " " + (Quaternion.identity == Quaternion.Euler(0f, 1f, 0f)) + " " + (Quaternion.identity != Quaternion.Euler(0f, 1f, 0f)) + " " + (Quaternion.identity == Quaternion.Euler(0f, 0.01f, 0f)) + " exact " + q.Equals(negated) + " " + q.Equals((object)Quaternion.Euler(30f, 45f, 60f)) + " hash " + (q.GetHashCode() == Quaternion.Euler(30f, 45f, 60f).GetHashCode()));
        Quaternion unnormalized = new Quaternion(1f, 1f, 1f, 1f);
        Quaternion normalizedInPlace = new Quaternion(0f, 0f, 0f, 2f);
        normalizedInPlace.Normalize();
        Debug.Log("q normalized " + Q(unnormalized.normalized) + " " + Q(normalizedInPlace) + " " + Q(Quaternion.Normalize(new Quaternion(0f, 0f, 0f, 0f))));
        Quaternion indexed = Quaternion.identity;
        indexed[0] = 0.5f;
        indexed.Set(indexed.x, 0.2f, indexed.z, indexed.w);
        Debug.Log("q indexer " + q[0].ToString("F4", CultureInfo.InvariantCulture) + " " + F(q[3]) + " set " + indexed);
        try { Debug.Log("q index 4 " + q[4]); }
        catch (IndexOutOfRangeException e) { Debug.Log("q index 4: IndexOutOfRangeException [" + e.Message + "]"); }
    }

    static void Vector4Cases()
    {
        Vector4 a = new Vector4(1f, 2f, 3f, 4f), b = new Vector4(4f, -5f, 6f, -7f);
        Debug.Log("v4 text " + new Vector4(1.5f, -2.4f, 3f, 4f) + " " + new Vector4(1f, 2f, 3f).ToString("F2") + " " + new Vector4(1f, 2f) + " " + Vector4.zero + " " + Vector4.one + " " + Vector4.positiveInfinity.w + " " + Vector4.negativeInfinity.x);
        Debug.Log("v4 operators " + V(a + b) + " " + V(a - b) + " " + V(-a) + " " + V(a * 2f) + " " + V(2f * a) + " " + V(a / 2f));
        Debug.Log("v4 equality " + (a == new Vector4(1f, 2f, 3f, 4.000009f)) + " " + (a == new Vector4(1f, 2f, 3f, 4.00002f)) + " " + (a != new Vector4(1f, 2f, 3f, 4.00002f)) + " exact " + a.Equals(new Vector4(1f, 2f, 3f, 4.000009f)) + " " + a.Equals((object)new Vector4(1f, 2f, 3f, 4f)) + " hash " + (a.GetHashCode() == new Vector4(1f, 2f, 3f, 4f).GetHashCode()));
        Vector4 c = a;
        c[3] = 9f;
        c.Set(c.x, c.y, 8f, c.w);
        Debug.Log("v4 indexer " + a[0] + " " + a[3] + " set " + c);
        try { Debug.Log("v4 index 4 " + a[4]); }
        catch (IndexOutOfRangeException e) { Debug.Log("v4 index 4: IndexOutOfRangeException [" + e.Message + "]"); }
        Vector4 n = a;
        n.Normalize();
        Debug.Log("v4 length " + F(a.magnitude) + " " + F(a.sqrMagnitude) + " " + F(Vector4.Magnitude(a)) + " " + F(Vector4.SqrMagnitude(a)) + " normalized " + V(a.normalized) + " " + V(n) + " " + V(Vector4.Normalize(a)) + " tiny " + V(new Vector4(0f, 0f, 0f, 1e-6f).normalized));
        Debug.Log("v4 products " + F(Vector4.Dot(a, b)) + " distance " + F(Vector4.Distance(a, b)));
        Debug.Log("v4 lerp " + V(Vector4.Lerp(a, b, 0.25f)) + " " + V(Vector4.Lerp(a, b, -2f)) + " unclamped " + V(Vector4.LerpUnclamped(a, b, -2f)));
        Debug.Log("v4 move " + V(Vector4.MoveTowards(Vector4.zero, new Vector4(0f, 0f, 0f, 10f), 4f)) + " " + V(Vector4.MoveTowards(a, b, 100f)));
        Vector4 scaled = a;
        scaled.Scale(b);
        Debug.Log("v4 scale " + V(Vector4.Scale(a, b)) + " " + V(scaled) + " project " + V(Vector4.Project(a, b)) + " " + V(Vector4.Project(a, Vector4.zero)));
        Debug.Log("v4 min max " + V(Vector4.Min(a, b)) + " " + V(Vector4.Max(a, b)));
        Vector3 fromFour = a;
        Vector4 fromThree = new Vector3(1f, 2f, 3f);
        Vector2 twoFromFour = a;
        Vector4 fromTwo = new Vector2(1f, 2f);
        Debug.Log("v4 conversions " + V(fromFour) + " " + V(fromThree) + " " + twoFromFour.ToString("F4") + " " + V(fromTwo));
    }
}

using System;
using System.Globalization;
using System.Threading;
using TolvaEngine;

// Every member of Vector3 and Vector2 as a game's script calls it.
public class VectorCases : MonoBehaviour
{
    static string F(float value) { return value.ToString("F4", CultureInfo.InvariantCulture); }
    static string A(float degrees) { return degrees.ToString("F3", CultureInfo.InvariantCulture); }
    static string V(Vector3 value) { return value.ToString("F4"); }
    static string V(Vector2 value) { return value.ToString("F4"); }

    void Start()
    {
        transform.position = new Vector3(1.5f, -2.4f, 3f);
        transform.position += Vector3.up * 2f;
        Debug.Log("pos " + transform.position);
        Vector3Cases();
        Vector2Cases();
        Application.Quit();
    }

    static void Vector3Cases()
    {
        Vector3 a = new Vector3(1f, 2f, 3f), b = new Vector3(4f, -5f, 6f);
        Debug.Log("v3 text " + new Vector3(1.5f, -2.4f, 3f) + " " + new Vector3(1.25f, 0f, -7f).ToString("F3") + " " + new Vector3(1f, 2f));
        CultureInfo previous = Thread.CurrentThread.CurrentCulture;
        Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
        Debug.Log("v3 text in German culture " + new Vector3(1.5f, -2.4f, 3f) + " " + new Vector3(0.25f, 0f, 0f).ToString("F2"));
        Thread.CurrentThread.CurrentCulture = previous;
        Debug.Log("v3 constants " + Vector3.zero + Vector3.one + Vector3.up + Vector3.down + Vector3.left + Vector3.right + Vector3.forward + Vector3.back);
        Debug.Log("v3 infinities " + Vector3.positiveInfinity.x + " " + Vector3.negativeInfinity.z);
        Debug.Log("v3 operators " + V(a + b) + " " + V(a - b) + " " + V(-a) + " " + V(a * 2f) + " " + V(2f * a) + " " + V(a / 2f));
        Vector3 near = new Vector3(1f, 2f, 3.000009f), far = new Vector3(1f, 2f, 3.00002f);
        Debug.Log("v3 equality " + (a == near) + " " + (a != near) + " " + (a == far) + " " + (a != far) + " exact " + a.Equals(near) + " " + a.Equals((object)new Vector3(1f, 2f, 3f)) + " " + a.Equals("a string"));
        Debug.Log("v3 hash of equal values " + (a.GetHashCode() == new Vector3(1f, 2f, 3f).GetHashCode()));
        Vector3 c = a;
        c[1] = 7f;
        c.Set(c.x, c.y, 9f);
        Debug.Log("v3 indexer " + a[0] + " " + a[1] + " " + a[2] + " set " + c);
        try { Debug.Log("v3 index 3 " + a[3]); }
        catch (IndexOutOfRangeException e) { Debug.Log("v3 index 3: IndexOutOfRangeException [" + e.Message + "]"); }
        Vector3 d = new Vector3(3f, 4f, 12f);
        Vector3 dn = d;
        dn.Normalize();
        Debug.Log("v3 length " + F(d.magnitude) + " " + F(d.sqrMagnitude) + " " + F(Vector3.Magnitude(d)) + " " + F(Vector3.SqrMagnitude(d)) + " normalized " + V(d.normalized) + " " + V(dn) + " " + V(Vector3.Normalize(d)) + " tiny " + V(new Vector3(1e-6f, 0f, 0f).normalized));
        Debug.Log("v3 products " + F(Vector3.Dot(a, b)) + " " + V(Vector3.Cross(a, b)) + " distance " + F(Vector3.Distance(a, b)));
        Debug.Log("v3 lerp " + V(Vector3.Lerp(a, b, 0.25f)) + " " + V(Vector3.Lerp(a, b, 1.5f)) + " " + V(Vector3.Lerp(a, b, -1f)) + " unclamped " + V(Vector3.LerpUnclamped(a, b, 1.5f)));
        Debug.Log("v3 move " + V(Vector3.MoveTowards(Vector3.zero, new Vector3(10f, 0f, 0f), 3f)) + " " + V(Vector3.MoveTowards(Vector3.zero, new Vector3(10f, 0f, 0f), 20f)) + " " + V(Vector3.MoveTowards(new Vector3(1f, 1f, 0f), new Vector3(4f, 5f, 0f), 2.5f)));
        Vector3 velocity = Vector3.zero;
        Vector3 position = Vector3.zero;
        string damped = "";
        for (int step = 0; step < 3; step++)
        {
            position = Vector3.SmoothDamp(position, new Vector3(10f, 0f, 0f), ref velocity, 1f, float.PositiveInfinity, 0.1f);
            damped += " " + V(position) + " " + V(velocity);
        }
        Vector3 slowVelocity = Vector3.zero;
        Vector3 slow = Vector3.SmoothDamp(Vector3.zero, new Vector3(10f, 0f, 0f), ref slowVelocity, 1f, 5f, 0.1f);
        Vector3 lastVelocity = new Vector3(50f, 0f, 0f);
        Vector3 arrived = Vector3.SmoothDamp(new Vector3(9.9f, 0f, 0f), new Vector3(10f, 0f, 0f), ref lastVelocity, 0.1f, float.PositiveInfinity, 0.1f);
        Debug.Log("v3 smooth damp" + damped + " limited " + V(slow) + " " + V(slowVelocity) + " overshoot " + V(arrived) + " " + V(lastVelocity));
        Vector3 scaled = a;
        scaled.Scale(b);
        Debug.Log("v3 scale " + V(Vector3.Scale(a, b)) + " " + V(scaled));
        Vector3 p = new Vector3(2f, 1f, -2f), q = new Vector3(1f, 3f, 2f);
        Debug.Log("v3 angle " + A(Vector3.Angle(Vector3.right, new Vector3(1f, 1f, 0f))) + " " + A(Vector3.Angle(Vector3.right, Vector3.left)) + " " + A(Vector3.Angle(Vector3.zero, Vector3.right)) + " " + A(Vector3.Angle(p, q)));
        Debug.Log("v3 signed angle " + A(Vector3.SignedAngle(Vector3.right, Vector3.forward, Vector3.up)) + " " + A(Vector3.SignedAngle(Vector3.right, Vector3.back, Vector3.up)) + " " + A(Vector3.SignedAngle(p, q, Vector3.up)) + " " + A(Vector3.SignedAngle(q, p, Vector3.up)));
        Debug.Log("v3 clamp magnitude " + V(Vector3.ClampMagnitude(new Vector3(3f, 4f, 0f), 2.5f)) + " " + V(Vector3.ClampMagnitude(new Vector3(3f, 4f, 0f), 10f)));
        Debug.Log("v3 min max " + V(Vector3.Min(a, b)) + " " + V(Vector3.Max(a, b)));
        Debug.Log("v3 reflect " + V(Vector3.Reflect(new Vector3(1f, -1f, 0f), Vector3.up)) + " " + V(Vector3.Reflect(new Vector3(2f, -3f, 1f), new Vector3(0f, 1f, 1f).normalized)));
        Debug.Log("v3 project " + V(Vector3.Project(new Vector3(2f, 3f, 4f), new Vector3(0f, 0f, 2f))) + " " + V(Vector3.Project(a, b)) + " onto zero " + V(Vector3.Project(a, Vector3.zero)) + " on plane " + V(Vector3.ProjectOnPlane(new Vector3(2f, 3f, 4f), Vector3.up)) + " " + V(Vector3.ProjectOnPlane(a, b)));
        Debug.Log("v3 slerp " + V(Vector3.Slerp(Vector3.right, new Vector3(0f, 2f, 0f), 0.5f)) + " rotate towards " + V(Vector3.RotateTowards(Vector3.right, new Vector3(0f, 2f, 0f), Mathf.PI / 4f, 0.5f)));
        Vector2 flat = new Vector3(1f, 2f, 3f);
        Vector3 raised = new Vector2(1f, 2f);
        Debug.Log("v3 conversions " + V(flat) + " " + V(raised));
    }

    static void Vector2Cases()
    {
        Vector2 a = new Vector2(1f, 2f), b = new Vector2(4f, -5f);
        Debug.Log("v2 text " + new Vector2(1.5f, -2.4f) + " " + new Vector2(0.125f, 3f).ToString("F3"));
        Debug.Log("v2 constants " + Vector2.zero + Vector2.one + Vector2.up + Vector2.down + Vector2.left + Vector2.right + " " + Vector2.positiveInfinity.y + " " + Vector2.negativeInfinity.x);
        Debug.Log("v2 operators " + V(a + b) + " " + V(a - b) + " " + V(-a) + " " + V(a * 2f) + " " + V(2f * a) + " " + V(a / 2f) + " " + V(a * b) + " " + V(a / b));
        Debug.Log("v2 equality " + (a == new Vector2(1f, 2.000009f)) + " " + (a == new Vector2(1f, 2.00002f)) + " " + (a != new Vector2(1f, 2.00002f)) + " exact " + a.Equals(new Vector2(1f, 2.000009f)) + " " + a.Equals((object)new Vector2(1f, 2f)) + " hash " + (a.GetHashCode() == new Vector2(1f, 2f).GetHashCode()));
        Vector2 c = a;
        c[0] = 5f;
        c.Set(c.x, 6f);
        Debug.Log("v2 indexer " + a[0] + " " + a[1] + " set " + c);
        try { Debug.Log("v2 index -1 " + a[-1]); }
        catch (IndexOutOfRangeException e) { Debug.Log("v2 index -1: IndexOutOfRangeException [" + e.Message + "]"); }
        Vector2 d = new Vector2(3f, 4f);
        Vector2 dn = d;
        dn.Normalize();
        Debug.Log("v2 length " + F(d.magnitude) + " " + F(d.sqrMagnitude) + " " + F(Vector2.SqrMagnitude(d)) + " normalized " + V(d.normalized) + " " + V(dn) + " " + V(Vector2.Normalize(d)) + " tiny " + V(new Vector2(0f, 1e-6f).normalized));
        Debug.Log("v2 products " + F(Vector2.Dot(a, b)) + " distance " + F(Vector2.Distance(a, b)) + " perpendicular " + V(Vector2.Perpendicular(a)));
        Debug.Log("v2 lerp " + V(Vector2.Lerp(a, b, 0.25f)) + " " + V(Vector2.Lerp(a, b, 2f)) + " unclamped " + V(Vector2.LerpUnclamped(a, b, 2f)));
        Debug.Log("v2 move " + V(Vector2.MoveTowards(new Vector2(1f, 1f), new Vector2(4f, 5f), 2.5f)) + " " + V(Vector2.MoveTowards(a, b, 100f)));
        Vector2 velocity = Vector2.zero;
        Vector2 position = Vector2.SmoothDamp(Vector2.zero, new Vector2(0f, 10f), ref velocity, 1f, float.PositiveInfinity, 0.1f);
        Debug.Log("v2 smooth damp " + V(position) + " " + V(velocity));
        Vector2 scaled = a;
        scaled.Scale(b);
        Debug.Log("v2 scale " + V(Vector2.Scale(a, b)) + " " + V(scaled));
        Debug.Log("v2 angle " + A(Vector2.Angle(Vector2.right, new Vector2(1f, 1f))) + " " + A(Vector2.Angle(a, b)) + " signed " + A(Vector2.SignedAngle(Vector2.right, Vector2.up)) + " " + A(Vector2.SignedAngle(Vector2.right, Vector2.down)) + " " + A(Vector2.SignedAngle(a, b)));
        Debug.Log("v2 clamp magnitude " + V(Vector2.ClampMagnitude(d, 2.5f)) + " " + V(Vector2.ClampMagnitude(d, 6f)) + " min max " + V(Vector2.Min(a, b)) + " " + V(Vector2.Max(a, b)));
        Debug.Log("v2 reflect " + V(Vector2.Reflect(new Vector2(1f, -1f), Vector2.up)) + " " + V(Vector2.Reflect(new Vector2(2f, -3f), new Vector2(1f, 1f).normalized)));
    }
}

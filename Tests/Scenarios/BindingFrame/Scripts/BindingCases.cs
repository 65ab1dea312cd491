using System;
using System.Collections;
using System.Globalization;
using System.Reflection;
using System.Threading;
using TolvaEngine;
using TolvaEngine.SceneManagement;

public class PlainData : ScriptableObject {}

// What a script meets of the common binding frame and of the math, layer, gradient, profiler and
// scriptable-object calls, case by case.
public class BindingCases : MonoBehaviour
{
    public static int MainThreadId;
    PlainData destroyed;
    int frame;
    int steps;
    int warnings;

    static string F(float value) { return value.ToString("R", CultureInfo.InvariantCulture); }
    static string V(Vector3 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")"; }
    static string Q(Quaternion q) { return "(" + F(q.x) + ", " + F(q.y) + ", " + F(q.z) + ", " + F(q.w) + ")"; }
    static string C(Color c) { return "(" + F(c.r) + ", " + F(c.g) + ", " + F(c.b) + ", " + F(c.a) + ")"; }
    static float Bits(uint bits) { return BitConverter.ToSingle(BitConverter.GetBytes(bits), 0); }

    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message.Split('\n')[0] + "]"; }
    }

    static Color Col(float r, float g, float b) { Color c; c.r = r; c.g = g; c.b = b; c.a = 1f; return c; }

    void Start()
    {
        MainThreadId = Thread.CurrentThread.ManagedThreadId;
        ThreadCases();
        HalfCases();
        PowerOfTwoCases();
        RotationCases();
        MatrixAndBoundsCases();
        RoundedMathCases();
        CurveCases();
        LayerCases();
        GradientCases();
        GizmoCases();
        ProfilerCases();
        ScriptableObjectCases();
        destroyed = ScriptableObject.CreateInstance<PlainData>();
        TolvaEngine.Object.Destroy(destroyed);
        CoroutineCases();
    }

    IEnumerator Stepping(string name, int count)
    {
        for (int i = 1; i <= count; ++i)
        {
            Debug.Log(name + " step " + i);
            ++steps;
            yield return null;
        }
    }

    // A running coroutine whose managed object is collected keeps running; a finished one's is
    // freed. Each collection releases the engine coroutine from the runtime's finaliser thread.
    void CoroutineCases()
    {
        StartCoroutine(Stepping("finished", 0));
        StartCoroutine(Stepping("collected", 3));
        GC.Collect();
        GC.WaitForPendingFinalizers();
    }

    void ThreadCases()
    {
        string checkedCall = null, mathCall = null, constructorCall = null, gizmoCall = null, valueCalls = null;
        Thread worker = new Thread(() => {
            checkedCall = Raised(() => LayerMask.LayerToName(0));
            mathCall = Mathf.FloatToHalf(1f).ToString("X4");
            constructorCall = Raised(() => new PlainData());
            gizmoCall = Raised(() => Gizmos.DrawLine(new Vector3(0f, 0f, 0f), new Vector3(1f, 1f, 1f)));
            // Gradients and curves are made, changed and read on any thread.
            valueCalls = Raised(() => {
                Gradient gradient = new Gradient();
                gradient.colorKeys = new GradientColorKey[] { new GradientColorKey(Col(0f, 1f, 0f), 0f) };
                AnimationCurve curve = new AnimationCurve();
                curve.AddKey(0f, 3f);
                throw new Exception("gradient " + C(gradient.Evaluate(0.5f)) + " curve " + F(curve.Evaluate(0f)));
            });
        });
        worker.Start();
        worker.Join();
        Debug.Log("thread LayerToName: " + checkedCall);
        Debug.Log("thread FloatToHalf(1): " + mathCall);
        Debug.Log("thread new PlainData: " + constructorCall);
        Debug.Log("thread DrawLine: " + gizmoCall);
        Debug.Log("thread values: " + valueCalls);
    }

    void HalfCases()
    {
        float[] inputs = { 1f, 65504f, 65520f, 65536f, -0f, Bits(0x33800000), Bits(0x33000000), Bits(0x7FC00000), Bits(0x7F800001) };
        foreach (float input in inputs)
            Debug.Log("FloatToHalf " + BitConverter.ToUInt32(BitConverter.GetBytes(input), 0).ToString("X8") + " = " + Mathf.FloatToHalf(input).ToString("X4"));
        ushort[] halves = { 0x0001, 0x7C00, 0x8000, 0x3C00 };
        foreach (ushort half in halves)
            Debug.Log("HalfToFloat " + half.ToString("X4") + " = " + BitConverter.ToUInt32(BitConverter.GetBytes(Mathf.HalfToFloat(half)), 0).ToString("X8"));
    }

    void PowerOfTwoCases()
    {
        int[] values = { 0, 1, 3, 5, 17, -5, int.MinValue };
        foreach (int v in values)
            Debug.Log("powers " + v + ": next " + Mathf.NextPowerOfTwo(v) + " closest " + Mathf.ClosestPowerOfTwo(v) + " is " + Mathf.IsPowerOfTwo(v));
        Debug.Log("gamma " + F(Mathf.GammaToLinearSpace(1f)) + " " + F(Mathf.LinearToGammaSpace(0f)) + " " + F(Mathf.GammaToLinearSpace(0.04045f)));
        float[,] noisePoints = { { 0f, 0f }, { 3f, 7f }, { 0.5f, 0.5f }, { -3.3f, 2.1f }, { 256.5f, 1.5f }, { 12.34f, 56.78f } };
        for (int i = 0; i < noisePoints.GetLength(0); ++i)
            Debug.Log("PerlinNoise " + noisePoints[i, 0] + " " + noisePoints[i, 1] + " = " +
                      BitConverter.ToUInt32(BitConverter.GetBytes(Mathf.PerlinNoise(noisePoints[i, 0], noisePoints[i, 1])), 0).ToString("X8"));
    }

    void RotationCases()
    {
        Debug.Log("LookRotation zero " + Q(Quaternion.LookRotation(new Vector3(0f, 0f, 0f))));
        Debug.Log("Inverse " + Q(Quaternion.Inverse(new Quaternion(1f, 2f, 3f, 4f))));
        Debug.Log("ToEulerRad zero " + V(Quaternion.ToEulerRad(new Quaternion(0f, 0f, 0f, 0f))));
        Vector3 axis; float angle;
        Quaternion.identity.ToAxisAngleRad(out axis, out angle);
        Debug.Log("ToAxisAngleRad identity " + F(angle) + " " + V(axis));
        Debug.Log("AngleAxis zero axis " + Q(Quaternion.AngleAxis(90f, new Vector3(0f, 0f, 0f))));
        Debug.Log("AngleAxis 180 y " + Q(Quaternion.AngleAxis(180f, new Vector3(0f, 2f, 0f))));
        Debug.Log("Lerp clamped " + Q(Quaternion.Lerp(Quaternion.identity, new Quaternion(0f, 1f, 0f, 0f), 2f)));
    }

    void MatrixAndBoundsCases()
    {
        Matrix4x4 singular = new Matrix4x4();
        Matrix4x4 inverted;
        bool ok = Matrix4x4.Invert(singular, out inverted);
        Debug.Log("Invert singular " + ok + " " + F(inverted.m00) + " " + F(singular.inverse.m33));
        Debug.Log("isIdentity " + Matrix4x4.identity.isIdentity + " " + singular.isIdentity);
        Matrix4x4 trs = Matrix4x4.TRS(new Vector3(1f, 2f, 3f), Quaternion.identity, new Vector3(2f, 2f, 2f));
        Debug.Log("TRS determinant " + F(trs.determinant) + " translation " + F(trs.m03) + " " + F(trs.m13) + " " + F(trs.m23));
        Bounds box = new Bounds(new Vector3(0f, 0f, 0f), new Vector3(2f, 2f, 2f));
        Debug.Log("Contains face " + box.Contains(new Vector3(1f, 0f, 0f)) + " outside " + box.Contains(new Vector3(1.01f, 0f, 0f)));
        Debug.Log("SqrDistance " + F(box.SqrDistance(new Vector3(3f, 0f, 0f))) + " closest " + V(box.ClosestPoint(new Vector3(3f, 5f, 0f))));
        float distance;
        bool hit = box.IntersectRay(new Ray(new Vector3(-5f, 0f, 0f), new Vector3(1f, 0f, 0f)), out distance);
        Debug.Log("IntersectRay " + hit + " " + F(distance));
    }

    // Four decimals, with no negative zero.
    static string R(float value) { return (((float)Math.Round(value, 4)) + 0f).ToString(CultureInfo.InvariantCulture); }
    static string RV(Vector3 v) { return "(" + R(v.x) + ", " + R(v.y) + ", " + R(v.z) + ")"; }
    static string RQ(Quaternion q) { return "(" + R(q.x) + ", " + R(q.y) + ", " + R(q.z) + ", " + R(q.w) + ")"; }

    void RoundedMathCases()
    {
        Vector3 right = new Vector3(1f, 0f, 0f), up = new Vector3(0f, 1f, 0f);
        Debug.Log("Vector3 Slerp half " + RV(Vector3.Slerp(right, up, 0.5f)) + " clamped " + RV(Vector3.Slerp(right, up, 2f)) +
                  " unclamped " + RV(Vector3.SlerpUnclamped(right, up, 2f)));
        Debug.Log("RotateTowards " + RV(Vector3.RotateTowards(right, new Vector3(0f, 2f, 0f), (float)(Math.PI / 4), 0f)));
        Vector3 normal = new Vector3(2f, 0f, 0f), tangent = new Vector3(1f, 1f, 0f);
        Vector3.OrthoNormalize(ref normal, ref tangent);
        Debug.Log("OrthoNormalize2 " + RV(normal) + " " + RV(tangent));
        normal = new Vector3(0f, 0f, 3f); tangent = new Vector3(1f, 0f, 1f);
        Vector3 binormal = new Vector3(1f, 1f, 1f);
        Vector3.OrthoNormalize(ref normal, ref tangent, ref binormal);
        Debug.Log("OrthoNormalize3 " + RV(normal) + " " + RV(tangent) + " " + RV(binormal));
        float halfPi = (float)(Math.PI / 2);
        Debug.Log("FromEulerRad x90 y90 " + RQ(Quaternion.FromEulerRad(new Vector3(halfPi, halfPi, 0f))));
        Quaternion quarterZ = Quaternion.FromToRotation(right, up);
        Debug.Log("FromToRotation x to y " + RQ(quarterZ));
        Debug.Log("Slerp half " + RQ(Quaternion.Slerp(Quaternion.identity, quarterZ, 0.5f)) + " unclamped 2 " +
                  RQ(Quaternion.SlerpUnclamped(Quaternion.identity, quarterZ, 2f)));
        Vector3 axis; float angle;
        quarterZ.ToAxisAngleRad(out axis, out angle);
        Debug.Log("ToAxisAngleRad quarter z " + R(angle) + " " + RV(axis));
        Matrix4x4 ortho = Matrix4x4.Ortho(-1f, 1f, -1f, 1f, 0.1f, 10f);
        Debug.Log("Ortho " + R(ortho.m00) + " " + R(ortho.m11) + " " + R(ortho.m22) + " " + R(ortho.m23) + " " + R(ortho.m33));
        Matrix4x4 perspective = Matrix4x4.Perspective(90f, 1f, 1f, 3f);
        Debug.Log("Perspective " + R(perspective.m00) + " " + R(perspective.m11) + " " + R(perspective.m22) + " " + R(perspective.m23) + " " +
                  R(perspective.m32) + " " + R(perspective.m33));
        Matrix4x4 trs = Matrix4x4.TRS(new Vector3(1f, 2f, 3f), quarterZ, new Vector3(1f, 1f, 1f));
        Debug.Log("Inverse of TRS " + R(trs.inverse.m03) + " " + R(trs.inverse.m13) + " " + R(trs.inverse.m23) + " transpose m10 " + R(trs.transpose.m10));
        Bounds box = new Bounds(new Vector3(0f, 0f, 0f), new Vector3(2f, 2f, 2f));
        float inside, away, parallel;
        bool insideHit = box.IntersectRay(new Ray(new Vector3(0f, 0f, 0f), right), out inside);
        bool awayHit = box.IntersectRay(new Ray(new Vector3(-5f, 0f, 0f), new Vector3(-1f, 0f, 0f)), out away);
        bool parallelHit = box.IntersectRay(new Ray(new Vector3(-5f, 3f, 0f), right), out parallel);
        Debug.Log("IntersectRay inside " + insideHit + " " + R(inside) + " away " + awayHit + " parallel " + parallelHit);
    }

    void CurveCases()
    {
        AnimationCurve curve = new AnimationCurve();
        Debug.Log("AddKey " + curve.AddKey(0f, 0f) + " " + curve.AddKey(1f, 2f) + " " + curve.AddKey(1f, 5f) + " " + curve.AddKey(new Keyframe(0.5f, 1f)));
        Debug.Log("Evaluate " + F(curve.Evaluate(0.5f)) + " " + F(curve.Evaluate(1f)));
        MethodInfo cleanup = typeof(AnimationCurve).GetMethod("Cleanup", BindingFlags.NonPublic | BindingFlags.Instance);
        cleanup.Invoke(curve, null);
        cleanup.Invoke(curve, null);
        Debug.Log("curve after cleanup: " + Raised(() => curve.Evaluate(0f)) + " " + Raised(() => curve.AddKey(2f, 2f)));
    }

    void LayerCases()
    {
        Debug.Log("LayerToName 0 [" + LayerMask.LayerToName(0) + "]");
        Debug.Log("LayerToName 32 [" + LayerMask.LayerToName(32) + "]");
        Debug.Log("LayerToName -1 [" + LayerMask.LayerToName(-1) + "]");
        Debug.Log("NameToLayer " + LayerMask.NameToLayer("Default") + " " + LayerMask.NameToLayer("No Such Layer"));
    }

    static string Keys(Gradient gradient)
    {
        string text = "";
        foreach (GradientColorKey key in gradient.colorKeys)
            text += " " + C(key.color) + "@" + F(key.time);
        foreach (GradientAlphaKey key in gradient.alphaKeys)
            text += " a" + F(key.alpha) + "@" + F(key.time);
        return text;
    }

    void GradientCases()
    {
        Gradient gradient = new Gradient();
        Debug.Log("gradient default" + Keys(gradient));
        gradient.colorKeys = new GradientColorKey[] { new GradientColorKey(Col(1f, 0f, 0f), 0.3f) };
        Debug.Log("gradient one red key" + Keys(gradient));
        gradient.colorKeys = new GradientColorKey[9];
        gradient.SetKeys(new GradientColorKey[] { new GradientColorKey(Col(0f, 0f, 1f), 0f) }, null);
        Debug.Log("gradient unchanged" + Keys(gradient));
        gradient.SetKeys(new GradientColorKey[] { new GradientColorKey(Col(0f, 0f, 0f), 0f), new GradientColorKey(Col(1f, 1f, 1f), 1f) },
                         new GradientAlphaKey[] { new GradientAlphaKey(0.5f, 0.25f) });
        Debug.Log("gradient evaluate " + C(gradient.Evaluate(-1f)) + " " + C(gradient.Evaluate(0f)) + " " + C(gradient.Evaluate(2f)) + " " + C(gradient.Evaluate(0.5f)));
        gradient.alphaKeys = null;
        MethodInfo cleanup = typeof(Gradient).GetMethod("Cleanup", BindingFlags.NonPublic | BindingFlags.Instance);
        cleanup.Invoke(gradient, null);
        cleanup.Invoke(gradient, null);
        Debug.Log("gradient after cleanup: " + Raised(() => gradient.Evaluate(0f)));
        Debug.Log("gradient keys after cleanup: " + Raised(() => { GradientColorKey[] keys = gradient.colorKeys; }));
    }

    void GizmoCases()
    {
        Gizmos.color = Col(1f, 0f, 0f);
        Gizmos.matrix = Matrix4x4.TRS(new Vector3(1f, 2f, 3f), Quaternion.identity, new Vector3(2f, 2f, 2f));
        Gizmos.DrawCube(new Vector3(0f, 0f, 0f), new Vector3(1f, 1f, 1f));
        Gizmos.DrawWireSphere(new Vector3(0f, 0f, 0f), 2f);
        Gizmos.DrawIcon(new Vector3(0f, 0f, 0f), "icon", true);
        Gizmos.DrawFrustum(new Vector3(0f, 0f, 0f), 60f, 10f, 0.1f, 1.5f);
        Debug.Log("gizmo color " + C(Gizmos.color) + " matrix identity " + Gizmos.matrix.isIdentity);
    }

    void ProfilerCases()
    {
        Debug.Log("profiler supported " + Profiler.supported);
        Profiler.maxNumberOfSamplesPerFrame = 8388608;
        Debug.Log("max samples " + Profiler.maxNumberOfSamplesPerFrame);
        Profiler.maxNumberOfSamplesPerFrame = 8388609;
        Debug.Log("max samples " + Profiler.maxNumberOfSamplesPerFrame);
        Profiler.maxNumberOfSamplesPerFrame = 1000;
        Profiler.maxNumberOfSamplesPerFrame = -1;
        Debug.Log("max samples " + Profiler.maxNumberOfSamplesPerFrame);
        bool before = Profiler.enabled;
        Profiler.enabled = true;
        Debug.Log("profiler enabled " + before + " then " + Profiler.enabled);
        Profiler.EndSample();
        Profiler.BeginSample("Script sample", this);
        Profiler.EndSample();
        Profiler.AddFramesFromFile("");
        Profiler.logFile = "/tmp/tolva-profile-refused.txt";
        Debug.Log("log file after refusal [" + Profiler.logFile + "]");
        Profiler.logFile = "../outside.txt";
        Profiler.logFile = "profile.txt";
        Debug.Log("log file named " + Profiler.logFile.EndsWith("/profile.txt"));
        Profiler.logFile = "";
        Debug.Log("log file closed [" + Profiler.logFile + "] memory " + (Profiler.GetTotalAllocatedMemory() > 0) + " " +
                  (Profiler.GetTotalReservedMemory() >= Profiler.GetTotalAllocatedMemory()) + " " + (Profiler.GetMonoHeapSize() >= Profiler.GetMonoUsedSize()) +
                  " " + (Profiler.GetRuntimeMemorySize(this) >= 0));
    }

    void ScriptableObjectCases()
    {
        PlainData made = new PlainData();
        Debug.Log("new PlainData bound " + (made.GetInstanceID() != 0));
        // The constructor's call again for a bound object changes nothing and warns no more.
        int id = made.GetInstanceID();
        Application.LogCallback count = (condition, trace, type) => { if (condition.Contains("must be instantiated")) ++warnings; };
        Application.logMessageReceived += count;
        typeof(ScriptableObject).GetMethod("Internal_CreateScriptableObject", BindingFlags.NonPublic | BindingFlags.Static).Invoke(null, new object[] { made });
        Application.logMessageReceived -= count;
        Debug.Log("second bind same " + (made.GetInstanceID() == id) + " warnings " + warnings);
        ScriptableObject typed = ScriptableObject.CreateInstance(typeof(PlainData));
        Debug.Log("CreateInstance type " + (typed is PlainData) + " bound " + (typed.GetInstanceID() != 0) + " null type " + (ScriptableObject.CreateInstance((Type)null) == null));
        Debug.Log("CreateInstance unknown " + (ScriptableObject.CreateInstance("NoScriptOfThisName") == null));
        PlainData created = ScriptableObject.CreateInstance<PlainData>();
        created.SetDirty();
        Debug.Log("SetDirty live: done");
    }

    void Update()
    {
        ++frame;
        // Start ran in the first frame, before its Update.
        if (frame == 2)
        {
            // The switch of the first frame took effect when this frame's profiler frame began.
            Debug.Log("profiler enabled next frame " + Profiler.enabled);
            Profiler.enabled = false;
        }
        if (frame == 4)
        {
            Debug.Log("coroutine steps " + steps);
            SceneManager.LoadSceneAsync("Loaded", LoadSceneMode.Additive);
        }
        if (frame <= 4 || !FieldInitializerCall.Awoken)
            return;
        Debug.Log("destroyed SetDirty: " + Raised(() => destroyed.SetDirty()));
        Debug.Log("destroyed GetRuntimeMemorySize: " + Raised(() => Profiler.GetRuntimeMemorySize(destroyed)) + " null: " +
                  Raised(() => Profiler.GetRuntimeMemorySize(null)));
        Application.Quit();
    }
}

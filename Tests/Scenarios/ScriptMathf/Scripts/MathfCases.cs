using System.Globalization;
using TolvaEngine;

// Every member of Mathf as a game's script calls it.
public class MathfCases : MonoBehaviour
{
    static string F(float value) { return value.ToString("F4", CultureInfo.InvariantCulture); }

    void Start()
    {
        Debug.Log("mathf constants " + Mathf.PI.ToString("F5", CultureInfo.InvariantCulture) + " " + Mathf.Deg2Rad.ToString("F6", CultureInfo.InvariantCulture) + " " + F(Mathf.Rad2Deg) + " " + Mathf.Infinity + " " + Mathf.NegativeInfinity + " " + (Mathf.Epsilon == float.Epsilon) + " " + (Mathf.Epsilon > 0f));
        Debug.Log("mathf trigonometry " + F(Mathf.Sin(0.5f)) + " " + F(Mathf.Cos(0.5f)) + " " + F(Mathf.Tan(0.5f)) + " " + F(Mathf.Asin(0.5f)) + " " + F(Mathf.Acos(0.5f)) + " " + F(Mathf.Atan(2f)) + " " + F(Mathf.Atan2(1f, -1f)) + " " + F(Mathf.Sin(30f * Mathf.Deg2Rad)) + " " + F(Mathf.Atan2(1f, 1f) * Mathf.Rad2Deg));
        Debug.Log("mathf powers " + F(Mathf.Sqrt(2f)) + " " + F(Mathf.Pow(2f, 0.5f)) + " " + F(Mathf.Pow(3f, 4f)) + " " + F(Mathf.Exp(1f)) + " " + F(Mathf.Log(10f)) + " " + F(Mathf.Log(8f, 2f)) + " " + F(Mathf.Log10(1000f)));
        Debug.Log("mathf abs min max " + F(Mathf.Abs(-2.5f)) + " " + Mathf.Abs(-3) + " " + F(Mathf.Min(2f, -1f)) + " " + F(Mathf.Max(2f, -1f)) + " " + Mathf.Min(4, 9) + " " + Mathf.Max(4, 9) + " " + F(Mathf.Min(3f, 1f, 2f)) + " " + F(Mathf.Max(3f, 1f, 2f)) + " " + Mathf.Min(3, 1, 2) + " " + Mathf.Max(3, 1, 2) + " " + F(Mathf.Min(new float[0])) + " " + Mathf.Max(new int[0]));
        Debug.Log("mathf rounding " + F(Mathf.Round(2.5f)) + " " + F(Mathf.Round(3.5f)) + " " + F(Mathf.Round(-2.5f)) + " " + F(Mathf.Round(2.4f)) + " " + F(Mathf.Floor(-1.5f)) + " " + F(Mathf.Ceil(-1.5f)) + " " + Mathf.RoundToInt(2.5f) + " " + Mathf.RoundToInt(2.6f) + " " + Mathf.RoundToInt(-3.7f) + " " + Mathf.FloorToInt(-0.5f) + " " + Mathf.FloorToInt(2.9f) + " " + Mathf.CeilToInt(1.2f) + " " + Mathf.CeilToInt(-1.2f));
        Debug.Log("mathf sign " + F(Mathf.Sign(-3f)) + " " + F(Mathf.Sign(0f)) + " " + F(Mathf.Sign(2f)));
        Debug.Log("mathf clamp " + F(Mathf.Clamp(5f, 0f, 3f)) + " " + F(Mathf.Clamp(-1f, 0f, 3f)) + " " + F(Mathf.Clamp(2f, 0f, 3f)) + " " + Mathf.Clamp(7, 1, 5) + " " + Mathf.Clamp(0, 1, 5) + " " + F(Mathf.Clamp01(1.5f)) + " " + F(Mathf.Clamp01(-0.5f)) + " " + F(Mathf.Clamp01(0.25f)));
        Debug.Log("mathf lerp " + F(Mathf.Lerp(10f, 20f, 0.25f)) + " " + F(Mathf.Lerp(10f, 20f, 2f)) + " " + F(Mathf.Lerp(10f, 20f, -1f)) + " " + F(Mathf.LerpUnclamped(10f, 20f, 2f)) + " inverse " + F(Mathf.InverseLerp(10f, 20f, 12.5f)) + " " + F(Mathf.InverseLerp(10f, 20f, 30f)) + " " + F(Mathf.InverseLerp(20f, 10f, 12.5f)) + " " + F(Mathf.InverseLerp(5f, 5f, 5f)));
        Debug.Log("mathf angles " + F(Mathf.LerpAngle(350f, 10f, 0.5f)) + " " + F(Mathf.LerpAngle(10f, 350f, 0.25f)) + " delta " + F(Mathf.DeltaAngle(350f, 10f)) + " " + F(Mathf.DeltaAngle(10f, 350f)) + " " + F(Mathf.DeltaAngle(0f, 180f)) + " " + F(Mathf.DeltaAngle(0f, -180f)) + " " + F(Mathf.DeltaAngle(30f, 750f)) + " " + F(Mathf.DeltaAngle(0f, 200f)));
        Debug.Log("mathf move " + F(Mathf.MoveTowards(0f, 10f, 3f)) + " " + F(Mathf.MoveTowards(0f, 10f, 20f)) + " " + F(Mathf.MoveTowards(5f, -5f, 4f)) + " angle " + F(Mathf.MoveTowardsAngle(350f, 10f, 5f)) + " " + F(Mathf.MoveTowardsAngle(350f, 10f, 30f)) + " " + F(Mathf.MoveTowardsAngle(10f, 340f, 10f)));
        Debug.Log("mathf smooth step " + F(Mathf.SmoothStep(0f, 10f, 0.25f)) + " " + F(Mathf.SmoothStep(0f, 10f, 0.5f)) + " " + F(Mathf.SmoothStep(0f, 10f, 2f)) + " " + F(Mathf.SmoothStep(4f, 2f, 0.75f)));
        float velocity = 0f, position = 0f;
        string damped = "";
        for (int step = 0; step < 3; step++)
        {
            position = Mathf.SmoothDamp(position, 10f, ref velocity, 1f, Mathf.Infinity, 0.1f);
            damped += " " + F(position) + " " + F(velocity);
        }
        float limitedVelocity = 0f;
        float limited = Mathf.SmoothDamp(0f, 10f, ref limitedVelocity, 1f, 5f, 0.1f);
        float lastVelocity = 50f;
        float arrived = Mathf.SmoothDamp(9.9f, 10f, ref lastVelocity, 0.1f, Mathf.Infinity, 0.1f);
        float angleVelocity = 0f;
        float angle = Mathf.SmoothDampAngle(340f, 10f, ref angleVelocity, 1f, Mathf.Infinity, 0.1f);
        Debug.Log("mathf smooth damp" + damped + " limited " + F(limited) + " " + F(limitedVelocity) + " overshoot " + F(arrived) + " " + F(lastVelocity) + " angle " + F(angle) + " " + F(angleVelocity));
        Debug.Log("mathf repeat " + F(Mathf.Repeat(7f, 3f)) + " " + F(Mathf.Repeat(-1f, 3f)) + " " + F(Mathf.Repeat(3f, 3f)) + " ping pong " + F(Mathf.PingPong(4f, 3f)) + " " + F(Mathf.PingPong(7f, 3f)) + " " + F(Mathf.PingPong(3f, 3f)) + " " + F(Mathf.PingPong(-1f, 3f)));
        Debug.Log("mathf approximately " + Mathf.Approximately(1f, 1.0000001f) + " " + Mathf.Approximately(1f, 1.001f) + " " + Mathf.Approximately(0f, float.Epsilon) + " " + Mathf.Approximately(1000000f, 1000000.06f) + " " + Mathf.Approximately(0.1f + 0.2f, 0.3f));
        Debug.Log("mathf engine calls " + Mathf.IsPowerOfTwo(64) + " " + Mathf.IsPowerOfTwo(65) + " " + Mathf.ClosestPowerOfTwo(100) + " " + Mathf.ClosestPowerOfTwo(90) + " " + Mathf.NextPowerOfTwo(100) + " " + F(Mathf.GammaToLinearSpace(0.5f)) + " " + F(Mathf.LinearToGammaSpace(0.5f)) + " " + F(Mathf.PerlinNoise(0f, 0f)) + " " + Mathf.FloatToHalf(1f) + " " + F(Mathf.HalfToFloat(15360)));
        Application.Quit();
    }
}

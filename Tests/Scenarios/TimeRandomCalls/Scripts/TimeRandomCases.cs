using System.Globalization;
using TolvaEngine;

// The clocks, counters and setters of Time over a few frames, and the shared generator of Random
// replayed from seeds.
public class TimeRandomCases : MonoBehaviour
{
    int startFrame;
    int updates;
    bool fixedStepLogged;
    float lastTime;
    float lastRealtime;

    static string F(float v) { return v.ToString("F3", CultureInfo.InvariantCulture); }
    static string F4(float v) { return v.ToString("F4", CultureInfo.InvariantCulture); }
    static string V(Vector3 v) { return F(v.x) + " " + F(v.y) + " " + F(v.z); }
    static string Q(Quaternion q) { return F(q.x) + " " + F(q.y) + " " + F(q.z) + " " + F(q.w); }

    void Start()
    {
        Time.fixedDeltaTime = 0f;
        Debug.Log("fixed step 0: " + F4(Time.fixedDeltaTime) + " maximum " + F4(Time.maximumDeltaTime));
        Time.fixedDeltaTime = 60f;
        Debug.Log("fixed step 60: " + F4(Time.fixedDeltaTime) + " maximum " + F4(Time.maximumDeltaTime));
        Time.maximumDeltaTime = 0.5f;
        Debug.Log("maximum below the fixed step: " + F4(Time.maximumDeltaTime));
        Time.fixedDeltaTime = 0.02f;
        Time.maximumDeltaTime = 0.25f;
        Debug.Log("restored " + F4(Time.fixedDeltaTime) + " " + F4(Time.maximumDeltaTime));

        Time.timeScale = -1f;
        Debug.Log("scale after -1: " + F(Time.timeScale));
        Time.timeScale = 101f;
        Debug.Log("scale after 101: " + F(Time.timeScale));
        Time.timeScale = float.NaN;
        Debug.Log("scale after NaN: " + F(Time.timeScale));
        Time.timeScale = 100f;
        string hundred = F(Time.timeScale);
        Time.timeScale = 0f;
        Debug.Log("scale accepts " + hundred + " and " + F(Time.timeScale));

        Time.captureFramerate = -5;
        Debug.Log("capture frame rate " + Time.captureFramerate);

        Time.captureFramerate = 10;
        Time.timeScale = 0.5f;
        startFrame = Time.frameCount;
        lastTime = Time.time;
        lastRealtime = Time.realtimeSinceStartup;
        Debug.Log("level time matches " + (Time.timeSinceLevelLoad <= Time.time));

        RandomCases();
    }

    void FixedUpdate()
    {
        // Every frame advances 0.05 scaled seconds: at least two fixed steps of 0.02 run before its Update.
        if (fixedStepLogged || Time.frameCount - startFrame < 2)
            return;
        fixedStepLogged = true;
        Debug.Log("in a fixed step delta " + F(Time.deltaTime) + " fixed " + F(Time.fixedDeltaTime) + " time is fixed time " + (Time.time == Time.fixedTime));
    }

    // The frame of Start is not counted: the capture frame rate holds from the next one.
    void Update()
    {
        if (Time.frameCount == startFrame)
            return;
        ++updates;
        float realtime = Time.realtimeSinceStartup;
        Debug.Log("frame +" + (Time.frameCount - startFrame) + " delta " + F(Time.deltaTime) + " advanced " + F(Time.time - lastTime) +
                  " rendered frames follow " + (Time.renderedFrameCount >= Time.frameCount - startFrame) +
                  " real time forward " + (realtime >= lastRealtime && Time.unscaledDeltaTime >= 0f && Time.unscaledTime >= 0f) +
                  " smooth in range " + (Time.smoothDeltaTime >= 0f && Time.smoothDeltaTime <= 0.05001f));
        lastTime = Time.time;
        lastRealtime = realtime;
        if (updates == 3)
            Application.Quit();
    }

    static void RandomCases()
    {
        Random.seed = 42;
        int seeded = Random.seed;
        float value = Random.value;
        Debug.Log("seed " + seeded + " value " + value.ToString("F6", CultureInfo.InvariantCulture) + " seed after " + Random.seed);

        Random.seed = 7;
        Debug.Log("range " + F(Random.Range(-2f, 3f)) + " " + F(Random.Range(-2f, 3f)) + " " + F(Random.Range(-2f, 3f)));
        Random.seed = 7;
        int a = Random.Range(0, 10);
        int b = Random.Range(3, 0);
        int c = Random.Range(5, 5);
        int d = Random.Range(-100, 100);
        Debug.Log("ints " + a + " " + b + " " + c + " " + d + " seed after " + Random.seed);

        Random.seed = 11;
        Debug.Log("on sphere " + V(Random.onUnitSphere));
        Debug.Log("inside sphere " + V(Random.insideUnitSphere));
        Vector2 circle = Random.insideUnitCircle;
        Debug.Log("circle " + F(circle.x) + " " + F(circle.y));
        Debug.Log("rotation " + Q(Random.rotation));
        Debug.Log("uniform " + Q(Random.rotationUniform));

        Random.seed = 3;
        float first = Random.value;
        Random.seed = 3;
        Debug.Log("replayed " + (Random.value == first));
    }
}

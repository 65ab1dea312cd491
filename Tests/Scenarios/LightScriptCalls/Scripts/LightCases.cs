using System;
using ScenarioKit;
using TolvaEngine;

// The light calls of a script: each setting read back after the setters' clamps and refusals,
// the validation a spot angle, cookie size or cookie runs, cookies that do not fit, the lists by
// type and layer; then the sun's colour and intensity set before a frame that shows them.
public class LightCases : FrameReadBack
{
    static string F(float v) { return v.ToString("F3"); }

    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    static string Names(Light[] lights)
    {
        string[] names = new string[lights.Length];
        for (int i = 0; i < lights.Length; ++i)
            names[i] = lights[i].name;
        return lights.Length + " [" + string.Join(", ", names) + "]";
    }

    void Start()
    {
        Light sun = GameObject.Find("Sun").GetComponent<Light>();
        Light lamp = GameObject.Find("Lamp").GetComponent<Light>();
        Light farLamp = GameObject.Find("Far Lamp").GetComponent<Light>();

        float[] intensities = { 9, -1, 2.5f };
        foreach (float value in intensities)
        {
            lamp.intensity = value;
            Debug.Log("intensity " + value + " reads " + F(lamp.intensity));
        }
        float[] ranges = { -5, float.NaN, 3 };
        foreach (float value in ranges)
        {
            lamp.range = value;
            Debug.Log("range " + value + " reads " + F(lamp.range));
        }
        lamp.type = LightType.Spot;
        lamp.shadowBias = 20;
        lamp.shadowNormalBias = 5;
        lamp.shadowNearPlane = 0.01f;
        lamp.shadowStrength = 3;
        lamp.cookie = null;
        Debug.Log("stored as given: bias " + F(lamp.shadowBias) + " normal " + F(lamp.shadowNormalBias) + " near " + F(lamp.shadowNearPlane)
                  + " strength " + F(lamp.shadowStrength));
        float[] angles = { 200, 0.5f, 45 };
        foreach (float value in angles)
        {
            lamp.spotAngle = value;
            Debug.Log("spot angle " + value + " reads " + F(lamp.spotAngle));
        }
        Debug.Log("validated: bias " + F(lamp.shadowBias) + " normal " + F(lamp.shadowNormalBias) + " near " + F(lamp.shadowNearPlane)
                  + " strength " + F(lamp.shadowStrength));
        lamp.cookieSize = -2;
        Debug.Log("cookie size -2 reads " + F(lamp.cookieSize));

        Debug.Log("type 5: " + Raised(() => lamp.type = (LightType)5) + ", type " + lamp.type);
        Debug.Log("type -1: " + Raised(() => lamp.type = (LightType)(-1)) + ", type " + lamp.type);
        Debug.Log("shadows 3: " + Raised(() => lamp.shadows = (LightShadows)3) + ", -1: " + Raised(() => lamp.shadows = (LightShadows)(-1)));
        lamp.shadows = LightShadows.Soft;
        Debug.Log("render mode 3: " + Raised(() => lamp.renderMode = (LightRenderMode)3));
        lamp.renderMode = LightRenderMode.ForceVertex;
        Debug.Log("shadows " + lamp.shadows + " render mode " + lamp.renderMode + " softness " + F(lamp.shadowSoftness) + " fade " + F(lamp.shadowSoftnessFade));
        lamp.shadowSoftness = 2;
        lamp.bounceIntensity = 3.5f;
        lamp.alreadyLightmapped = true;
        Debug.Log("softness kept " + F(lamp.shadowSoftness) + " bounce " + F(lamp.bounceIntensity) + " lightmapped " + lamp.alreadyLightmapped);

        Texture2D wide = new Texture2D(64, 32);
        lamp.cookie = wide;
        Debug.Log("spot with a 64x32 cookie has one " + (lamp.cookie != null));
        Texture2D square = new Texture2D(32, 32);
        lamp.cookie = square;
        Debug.Log("spot with a square cookie has one " + (lamp.cookie == square));
        lamp.type = LightType.Point;
        lamp.cookie = null;
        lamp.cookie = square;
        Debug.Log("point with a 2D cookie has one " + (lamp.cookie != null));

        lamp.cullingMask = 1 << 31;
        farLamp.cullingMask = 1;
        farLamp.type = LightType.Point;
        Debug.Log("points on layer 31 " + Names(Light.GetLights(LightType.Point, 31)) + ", layer 0 " + Names(Light.GetLights(LightType.Point, 0))
                  + ", layer 63 " + Names(Light.GetLights(LightType.Point, 63)) + ", suns on layer 5 " + Names(Light.GetLights(LightType.Directional, 5)));
        Debug.Log("culling mask " + lamp.cullingMask + " pixel lights " + Light.pixelLightCount);
        Light.pixelLightCount = 2;
        Debug.Log("pixel lights now " + Light.pixelLightCount + ", of the level " + QualitySettings.pixelLightCount);

        sun.color = new Color(0.05f, 0.1f, 0.025f, 1);
        sun.intensity = 9;
        Color c = sun.color;
        Debug.Log("sun colour " + F(c.r) + " " + F(c.g) + " " + F(c.b) + " intensity " + F(sun.intensity));
    }

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded + ", ground " + PixelLog.Describe(frame.GetPixel(frame.width / 2, frame.height / 2)));
    }
}

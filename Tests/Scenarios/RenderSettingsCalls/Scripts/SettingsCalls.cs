using System;
using System.Threading;
using TolvaEngine;
using TolvaEngine.Rendering;

// The active scene's render settings as a script reads and changes them.
public class SettingsCalls : MonoBehaviour
{
    static string F(float v) { return v.ToString("F3"); }
    static string C(Color c) { return F(c.r) + " " + F(c.g) + " " + F(c.b); }

    // What a call raised: the exception's class and the first line of its message.
    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message.Split('\n')[0] + "]"; }
    }

    void Start()
    {
        Debug.Log("fog " + RenderSettings.fog + " " + RenderSettings.fogMode + " density " + F(RenderSettings.fogDensity)
                  + " colour " + C(RenderSettings.fogColor) + " linear " + F(RenderSettings.fogStartDistance) + " to " + F(RenderSettings.fogEndDistance));
        Debug.Log("ambient " + RenderSettings.ambientMode + " sky " + C(RenderSettings.ambientLight) + " intensity " + F(RenderSettings.ambientIntensity));
        Debug.Log("halo " + F(RenderSettings.haloStrength) + " flare " + F(RenderSettings.flareStrength) + " fade " + F(RenderSettings.flareFadeSpeed)
                  + " bounces " + RenderSettings.reflectionBounces + " reflection " + RenderSettings.defaultReflectionMode + " "
                  + RenderSettings.defaultReflectionResolution + " skybox " + (RenderSettings.skybox == null));

        RenderSettings.fogMode = FogMode.Linear;
        RenderSettings.fogStartDistance = 10;
        RenderSettings.fogEndDistance = 50;
        RenderSettings.fog = false;
        RenderSettings.fogColor = new Color { r = 0.1f, g = 0.2f, b = 0.3f, a = 1 };
        Debug.Log("now fog " + RenderSettings.fog + " " + RenderSettings.fogMode + " linear " + F(RenderSettings.fogStartDistance)
                  + " to " + F(RenderSettings.fogEndDistance) + " colour " + C(RenderSettings.fogColor));

        RenderSettings.ambientMode = AmbientMode.Trilight;
        RenderSettings.ambientLight = new Color { r = 0.2f, g = 0.4f, b = 0.6f, a = 1 };
        RenderSettings.ambientGroundColor = new Color { r = 0.05f, g = 0.04f, b = 0.03f, a = 1 };
        Debug.Log("now ambient " + RenderSettings.ambientMode + " sky " + C(RenderSettings.ambientSkyColor) + " ground " + C(RenderSettings.ambientGroundColor));

        SphericalHarmonicsL2 probe = new SphericalHarmonicsL2();
        probe[0, 0] = 0.75f;
        probe[2, 8] = -0.5f;
        RenderSettings.ambientProbe = probe;
        SphericalHarmonicsL2 back = RenderSettings.ambientProbe;
        Debug.Log("probe " + F(back[0, 0]) + " " + F(back[2, 8]) + " " + F(back[1, 4]));

        RenderSettings.reflectionBounces = 9;
        int most = RenderSettings.reflectionBounces;
        RenderSettings.reflectionBounces = 0;
        RenderSettings.defaultReflectionResolution = 1;
        RenderSettings.haloStrength = 0.25f;
        RenderSettings.defaultReflectionMode = DefaultReflectionMode.Custom;
        Debug.Log("bounces " + most + " then " + RenderSettings.reflectionBounces + " resolution " + RenderSettings.defaultReflectionResolution
                  + " halo " + F(RenderSettings.haloStrength) + " reflection " + RenderSettings.defaultReflectionMode);

        // A worker thread is refused each kind of settings property, and nothing changes.
        string[] onWorker = null;
        Thread worker = new Thread(() => {
            onWorker = new string[] {
                Raised(() => { float h = RenderSettings.haloStrength; }),
                Raised(() => { RenderSettings.fog = true; }),
                Raised(() => { Color c = RenderSettings.fogColor; }),
                Raised(() => { RenderSettings.ambientGroundColor = new Color(); }),
            };
        });
        worker.Start();
        worker.Join();
        foreach (string refusal in onWorker)
            Debug.Log("on a worker: " + refusal);
        Debug.Log("kept fog " + RenderSettings.fog + " ground " + C(RenderSettings.ambientGroundColor));
        Application.Quit();
    }
}

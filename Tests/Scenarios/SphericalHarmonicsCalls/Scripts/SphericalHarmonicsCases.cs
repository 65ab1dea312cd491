using System;
using System.Globalization;
using TolvaEngine;
using TolvaEngine.Rendering;

// A script's spherical harmonics edited in place: cleared, lit by an ambient colour and by a
// directional light along z.
public class SphericalHarmonicsCases : MonoBehaviour
{
    static string F(float v) { return v.ToString("F3", CultureInfo.InvariantCulture); }

    static string Channel(SphericalHarmonicsL2 sh, int rgb)
    {
        string text = "";
        for (int i = 0; i < 9; ++i)
            text += (i == 0 ? "" : " ") + F(sh[rgb, i]);
        return text;
    }

    static Color C(float r, float g, float b) { Color c; c.r = r; c.g = g; c.b = b; c.a = 1f; return c; }

    void Start()
    {
        SphericalHarmonicsL2 sh = new SphericalHarmonicsL2();
        for (int rgb = 0; rgb < 3; ++rgb)
            for (int i = 0; i < 9; ++i)
                sh[rgb, i] = 5f;
        sh.Clear();
        Debug.Log("cleared red " + Channel(sh, 0) + " blue " + Channel(sh, 2));
        sh.AddAmbientLight(C(0.25f, 0.5f, 1f));
        sh.AddAmbientLight(C(0.25f, 0f, 0f));
        Debug.Log("ambient red " + Channel(sh, 0));
        Debug.Log("ambient green " + Channel(sh, 1));
        Debug.Log("ambient blue " + Channel(sh, 2));

        sh.Clear();
        sh.AddDirectionalLight(new Vector3(0f, 0f, 1f), C(1f, 0f, 0f));
        Debug.Log("along z: constant above 0 " + (sh[0, 0] > 0f) + " z term above 0 " + (sh[0, 2] > 0f) +
                  " y and x terms " + F(sh[0, 1]) + " " + F(sh[0, 3]) + " green " + Channel(sh, 1));
        try { float f = sh[3, 0]; Debug.Log("channel 3: nothing raised"); }
        catch (Exception e) { Debug.Log("channel 3: " + e.GetType().Name); }
        Application.Quit();
    }
}

using TolvaEngine;
using TolvaEngine.Rendering;

// Projects the sky into the ambient probe, then resets the render settings.
public class SkyProbe : MonoBehaviour
{
    int m_Frame;

    static string Red(SphericalHarmonicsL2 probe, params int[] coefficients)
    {
        string text = "";
        foreach (int k in coefficients)
            text += (text.Length > 0 ? " " : "") + probe[0, k].ToString("0.00");
        return text;
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 2)
        {
            Debug.Log("before " + Red(RenderSettings.ambientProbe, 0, 1));
            DynamicGI.UpdateEnvironment();
            SphericalHarmonicsL2 probe = RenderSettings.ambientProbe;
            Debug.Log("red 0 1 6 8: " + Red(probe, 0, 1, 6, 8));
            Debug.Log("green 0 " + probe[1, 0].ToString("0.00") + ", blue 0 " + probe[2, 0].ToString("0.00"));
        }
        else if (m_Frame == 3)
        {
            RenderSettings.fog = true;
            RenderSettings.haloStrength = 0.9f;
            RenderSettings.flareFadeSpeed = 7;
            RenderSettings.ambientMode = AmbientMode.Flat;
            RenderSettings.GetRenderSettings().Reset();
            Debug.Log("after reset fog " + RenderSettings.fog + " halo " + RenderSettings.haloStrength + " fade " + RenderSettings.flareFadeSpeed
                      + " mode " + RenderSettings.ambientMode + " sky " + RenderSettings.ambientSkyColor.r.ToString("0.000"));
            Debug.Log("kept: skybox " + RenderSettings.skybox.name + ", probe " + Red(RenderSettings.ambientProbe, 0, 1));
            Application.Quit();
        }
    }
}

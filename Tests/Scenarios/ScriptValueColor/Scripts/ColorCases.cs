using System;
using System.Globalization;
using TolvaEngine;

// Every member of Color and Color32 as a game's script calls it.
public class ColorCases : MonoBehaviour
{
    static string F(float value) { return value.ToString("F4", CultureInfo.InvariantCulture); }
    static string C(Color value) { return value.ToString("F4"); }

    void Start()
    {
        FloatColours();
        ByteColours();
        Application.Quit();
    }

    static void FloatColours()
    {
        Debug.Log("color text " + new Color(1f, 0.5f, 0f) + " " + new Color(0.25f, 0.125f, 1f, 0.5f).ToString("F3"));
        Debug.Log("color names " + Color.red + Color.green + Color.blue + Color.white + Color.black + Color.yellow + Color.cyan + Color.magenta + Color.gray + Color.grey + Color.clear);
        Color a = new Color(0.2f, 0.4f, 0.6f, 1f), b = new Color(0.5f, 0.5f, 0.25f, 0.5f);
        Debug.Log("color operators " + C(a + b) + " " + C(a - b) + " " + C(a * b) + " " + C(a * 2f) + " " + C(2f * a) + " " + C(a / 2f));
        Debug.Log("color equality " + (a == new Color(0.2f, 0.4f, 0.6f, 1.000009f)) + " " + (a == b) + " " + (a != b) + " exact " + a.Equals(new Color(0.2f, 0.4f, 0.6f, 1.000009f)) + " " + a.Equals((object)new Color(0.2f, 0.4f, 0.6f)) + " hash " + (a.GetHashCode() == new Color(0.2f, 0.4f, 0.6f).GetHashCode()));
        Color c = a;
        c[3] = 0.5f;
        Debug.Log("color indexer " + F(a[0]) + " " + F(a[2]) + " set " + c);
        try { Debug.Log("color index 4 " + a[4]); }
        catch (IndexOutOfRangeException e) { Debug.Log("color index 4: IndexOutOfRangeException [" + e.Message + "]"); }
        Debug.Log("color measures " + F(a.grayscale) + " " + F(a.maxColorComponent) + " linear " + C(new Color(0.5f, 0.02f, 1f, 0.3f).linear) + " gamma " + C(new Color(0.2f, 0.002f, 2f, 0.3f).gamma));
        Debug.Log("color lerp " + C(Color.Lerp(a, b, 0.25f)) + " " + C(Color.Lerp(a, b, 2f)) + " unclamped " + C(Color.LerpUnclamped(a, b, 2f)));
        float h, s, v;
        string hsv = "";
        Color[] samples = { new Color(1f, 0.5f, 0f), a, new Color(0.5f, 0.5f, 0.5f), new Color(1f, 0f, 0.5f), Color.black };
        foreach (Color sample in samples)
        {
            Color.RGBToHSV(sample, out h, out s, out v);
            hsv += " " + F(h) + " " + F(s) + " " + F(v);
        }
        Debug.Log("color to hsv" + hsv);
        Debug.Log("color from hsv " + C(Color.HSVToRGB(7f / 12f, 2f / 3f, 0.6f)) + " " + C(Color.HSVToRGB(0.25f, 1f, 1f)) + " " + C(Color.HSVToRGB(1.25f, 0.5f, 2f)) + " " + C(Color.HSVToRGB(1.25f, 0.5f, 2f, false)) + " " + C(Color.HSVToRGB(0.5f, 0f, 0.3f)) + " " + C(Color.HSVToRGB(0.9f, 0.8f, 0.7f)) + " " + C(Color.HSVToRGB(-1e-9f, 0.5f, 1f)));
        Vector4 asVector = a;
        Color fromVector = new Vector4(0.1f, 0.2f, 0.3f, 0.4f);
        Debug.Log("color conversions " + asVector.ToString("F4") + " " + C(fromVector));
    }

    static void ByteColours()
    {
        Color32 a = new Color32(0, 100, 200, 255), b = new Color32(255, 0, 100, 255);
        Debug.Log("color32 text " + a + " " + a.ToString("X2"));
        Color32 fromFloats = new Color(1f, 0.5f, 0.2f, -1f);
        Color32 clamped = new Color(2f, 0.998f, 0.002f, 1f);
        Color fromBytes = new Color32(255, 128, 51, 0);
        Debug.Log("color32 conversions " + fromFloats + " " + clamped + " " + C(fromBytes));
        Debug.Log("color32 lerp " + Color32.Lerp(a, b, 0.5f) + " " + Color32.Lerp(a, b, 2f) + " " + Color32.Lerp(a, b, -1f) + " unclamped " + Color32.LerpUnclamped(a, b, 0.25f) + " " + Color32.LerpUnclamped(a, b, -0.5f));
        Debug.Log("color32 equality " + a.Equals(new Color32(0, 100, 200, 255)) + " " + a.Equals((object)b) + " hash " + (a.GetHashCode() == new Color32(0, 100, 200, 255).GetHashCode()) + " " + (a.GetHashCode() == b.GetHashCode()));
    }
}

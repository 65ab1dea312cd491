using System;
using System.Globalization;
using TolvaEngine;

// The layout rectangle of user-interface transforms as a script reads and sets it, with the
// setters' tolerance for values that differ only by rounding.
public class RectTransformCases : MonoBehaviour
{
    static string F(float v) { return v.ToString("0.#####", CultureInfo.InvariantCulture); }
    static string V(Vector2 v) { return "(" + F(v.x) + ", " + F(v.y) + ")"; }
    static string R(Rect r) { return "(" + F(r.m_XMin) + ", " + F(r.m_YMin) + ", " + F(r.m_Width) + ", " + F(r.m_Height) + ")"; }
    static Vector2 P(float x, float y) { Vector2 v; v.x = x; v.y = y; return v; }

    void Start()
    {
        RectTransform canvas = (RectTransform)transform;
        RectTransform panel = (RectTransform)transform.Find("Panel");
        Debug.Log("canvas rect " + R(canvas.rect) + " size " + V(canvas.sizeDelta) + " pivot " + V(canvas.pivot));
        Debug.Log("panel rect " + R(panel.rect) + " anchors " + V(panel.anchorMin) + " " + V(panel.anchorMax));

        panel.anchorMax = P(1.00005f, 1f);
        Debug.Log("anchor max within tolerance " + V(panel.anchorMax));
        panel.anchorMax = P(1.0001f, 1f);
        Debug.Log("anchor max beyond tolerance " + V(panel.anchorMax));
        panel.anchorMax = P(0.5f, 0.5f);
        Debug.Log("panel rect with half anchors " + R(panel.rect));

        panel.sizeDelta = P(100000.05f, 0f);
        Vector2 before = panel.sizeDelta;
        panel.sizeDelta = P(100000f, 0f);
        Debug.Log("large size kept " + (panel.sizeDelta.x == before.x));
        panel.anchoredPosition = P(10f, -20f);
        panel.pivot = P(0f, 1f);
        Debug.Log("anchored " + V(panel.anchoredPosition) + " pivot " + V(panel.pivot));

        TolvaEngine.Object.DestroyImmediate(panel.gameObject);
        try { Vector2 gone = panel.pivot; Debug.Log("destroyed: nothing raised"); }
        catch (Exception e) { Debug.Log("destroyed: " + e.GetType().Name); }
        Application.Quit();
    }
}

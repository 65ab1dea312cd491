using System.Collections;
using TolvaEngine;

// From OnGUI draws a red label of a row of "H"s in the built-in font, from (20, 20)
// in a group of 60 x 60 at (100, 100) that cuts it at its right edge. Reads back the frame and
// logs how many pixels of the label's band (the GUI's y = 100 to 160, rows 80 to 140 from the
// bottom of the 320 x 240 screen) are lit inside the group and right of it, and whether any lit
// pixel has green or blue in it.
public class ClippedLabel : MonoBehaviour
{
    GUIStyle m_Style;

    IEnumerator Start()
    {
        Debug.Log("type " + SystemInfo.graphicsDeviceType);
        m_Style = new GUIStyle();
        m_Style.normal.textColor = new Color(1, 0, 0, 1);
        int width = Screen.width;
        yield return null;
        yield return null;
        yield return new WaitForEndOfFrame();
        Texture2D read = new Texture2D(width, Screen.height, 5, false);
        read.ReadPixels(new Rect(0, 0, width, Screen.height), 0, 0);
        Color32[] pixels = read.GetPixels32();
        int inside = 0, outside = 0;
        bool onlyRed = true;
        for (int y = 80; y < 140; ++y)
            for (int x = 100; x < width; ++x)
            {
                Color32 c = pixels[y * width + x];
                if (c.r == 0 && c.g == 0 && c.b == 0)
                    continue;
                onlyRed &= c.g == 0 && c.b == 0;
                if (x < 160)
                    ++inside;
                else
                    ++outside;
            }
        Debug.Log("lit inside the group " + (inside > 0) + ", right of the group " + outside + ", only red " + onlyRed);
        Application.Quit();
    }

    void OnGUI()
    {
        GUI.BeginGroup(new Rect(100, 100, 60, 60));
        GUI.Label(new Rect(20, 20, 200, 40), "HHHHHHHH", m_Style);
        GUI.EndGroup();
    }
}

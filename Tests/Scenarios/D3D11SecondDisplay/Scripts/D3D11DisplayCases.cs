using TolvaEngine;

// A second display on Direct3D 11: the camera aimed at display 1 draws nothing until the script
// activates it; then it clears that display's own target, read back right after it drew (blue),
// while the main camera's target stays green.
public class D3D11DisplayCases : MonoBehaviour
{
    int m_Frames;
    int m_DisplayOneRenders;
    bool m_ReadDisplayOne;
    bool m_ReadMain;
    Camera m_DisplayOne;
    Camera m_Main;

    static string Describe(Color32 c)
    {
        return c.r + " " + c.g + " " + c.b;
    }

    static Texture2D ReadTarget(int width, int height)
    {
        var pixels = new Texture2D(width, height, 5, false);
        pixels.ReadPixels(new Rect(0, 0, width, height), 0, 0);
        return pixels;
    }

    void Start()
    {
        m_Main = GetComponent<Camera>();
        m_DisplayOne = GameObject.Find("Display One Camera").GetComponent<Camera>();
        Camera.onPreRender += c => { if (c == m_DisplayOne) ++m_DisplayOneRenders; };
        Camera.onPostRender += AfterRender;
        Debug.Log("displays " + Display.displays.Length);
        Debug.Log("display 1 system size " + Display.displays[1].systemWidth + "x" + Display.displays[1].systemHeight);
    }

    void AfterRender(Camera camera)
    {
        if (m_Frames < 4)
            return;
        if (camera == m_DisplayOne && !m_ReadDisplayOne)
        {
            m_ReadDisplayOne = true;
            Texture2D pixels = ReadTarget(1280, 480);
            Debug.Log("display one lower left " + Describe(pixels.GetPixel(320, 120)) + " upper right " + Describe(pixels.GetPixel(960, 360)));
        }
        else if (camera == m_Main && !m_ReadMain)
        {
            m_ReadMain = true;
            Debug.Log("main window " + Describe(ReadTarget(2, 2).GetPixel(1, 1)));
        }
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 3)
        {
            Debug.Log("display one camera renders before activation " + m_DisplayOneRenders);
            Display.displays[1].Activate();
            Debug.Log("display one camera pixels " + m_DisplayOne.pixelWidth + "x" + m_DisplayOne.pixelHeight);
        }
        else if (m_Frames == 8)
        {
            Debug.Log("display one camera renders after activation " + (m_DisplayOneRenders > 0));
            Application.Quit();
        }
    }
}

using TolvaEngine;

// Asks the pool for temporaries whose sizes are not positive: outside a camera's rendering there
// is no viewport to take them from, and while the camera on the right half of the 320 x 240
// screen renders, zero means its 160 x 240 viewport, a negative size a fraction of it, and a
// positive size stays as asked.
public class ViewportSized : MonoBehaviour
{
    int m_Frames;

    static string Describe(RenderTexture texture)
    {
        return texture == null ? "none" : texture.width + "x" + texture.height;
    }

    static string Ask(int width, int height)
    {
        RenderTexture texture = RenderTexture.GetTemporary(width, height);
        string described = Describe(texture);
        RenderTexture.ReleaseTemporary(texture);
        return "(" + width + ", " + height + ") " + described;
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        if (m_Frames == 1)
            Debug.Log("while the camera renders " + Ask(0, 0) + ", " + Ask(-2, -2) + ", " + Ask(-3, 0) + ", " + Ask(512, 0));
        Graphics.Blit(source, destination);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 1)
            Debug.Log("without a camera " + Ask(0, 0) + ", " + Ask(-2, -2));
        else if (m_Frames == 3)
            Application.Quit();
    }
}

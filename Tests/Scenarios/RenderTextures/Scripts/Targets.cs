using System;
using TolvaEngine;
using TolvaEngine.SceneManagement;

// Makes, describes, activates and releases render textures and temporaries on a device that
// cannot render into textures, and binds render targets through render buffers.
public class Targets : MonoBehaviour
{
    public RenderTexture stored;
    RenderTexture m_Released;
    RenderTexture m_Taken;
    int m_Frames;

    static string Raised(Action call)
    {
        try { call(); return "bound"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    void Start()
    {
        Debug.Log("stored " + stored.name + " " + stored.width + "x" + stored.height + " samples " + stored.antiAliasing + " depth " + stored.depth
                  + " format " + stored.format + " created " + stored.IsCreated());

        RenderTexture rt = new RenderTexture(256, 128, 24);
        Debug.Log("made " + rt.width + "x" + rt.height + " depth " + rt.depth + " format " + rt.format + " mips " + rt.useMipMap
                  + " generate " + rt.generateMips + " cube " + rt.isCubemap);
        rt.antiAliasing = 3;
        rt.antiAliasing = 2;
        rt.depth = 16;
        rt.format = RenderTextureFormat.ARGBHalf;
        Debug.Log("described samples " + rt.antiAliasing + " depth " + rt.depth + " format " + rt.format);
        Debug.Log("create " + rt.Create() + " created " + rt.IsCreated());
        RenderTexture.active = rt;
        Debug.Log("active is the screen " + (RenderTexture.active == null));
        rt.Release();
        Debug.Log("stencil on screen " + RenderTexture.SupportsStencil(null));

        RenderTexture temp = RenderTexture.GetTemporary(128, 128, 16);
        Debug.Log("temporary " + temp.name + " " + temp.width + "x" + temp.height + " depth " + temp.depth + " created " + temp.IsCreated());
        RenderTexture.ReleaseTemporary(temp);
        RenderTexture again = RenderTexture.GetTemporary(128, 128, 16);
        Debug.Log("released and got again " + (again == temp));
        RenderTexture deeper = RenderTexture.GetTemporary(128, 128, 24);
        Debug.Log("another depth is another texture " + (deeper != temp) + " " + deeper.name);
        RenderTexture.ReleaseTemporary(again);
        RenderTexture.ReleaseTemporary(again);
        m_Released = again;
        m_Taken = deeper;
        RenderTexture.ReleaseTemporary(rt);
        Debug.Log("three samples " + (RenderTexture.GetTemporary(64, 64, 0, RenderTextureFormat.ARGB32, RenderTextureReadWrite.Linear, 3) == null));
        Debug.Log("viewport sized " + (RenderTexture.GetTemporary(0, 0) == null));

        RenderBuffer screen = new RenderBuffer();
        Debug.Log("empty " + Raised(() => Graphics.SetRenderTarget(new RenderBuffer[0], screen)));
        Debug.Log("screen " + Raised(() => Graphics.SetRenderTarget(screen, screen)));
        Debug.Log("texture without surfaces " + Raised(() => Graphics.SetRenderTarget(screen, rt.depthBuffer)));
        RenderBuffer stale = rt.colorBuffer;
        DestroyImmediate(rt);
        Debug.Log("destroyed texture " + Raised(() => Graphics.SetRenderTarget(new RenderBuffer[] { stale }, screen)));
        Graphics.SetRenderTarget(stored);
        Debug.Log("after binding the stored texture the screen " + (RenderTexture.active == null));
    }

    // A temporary left free for more than fifteen frames is destroyed; one still taken stays; a
    // scene load that replaces the loaded scenes destroys every free one.
    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
            Debug.Log("soon after release the temporary lives " + (m_Released != null));
        if (m_Frames == 20)
        {
            Debug.Log("twenty frames later the released one lives " + (m_Released != null) + ", the taken one " + (m_Taken != null));
            RenderTexture.ReleaseTemporary(m_Taken);
            DontDestroyOnLoad(gameObject);
            SceneManager.LoadScene("Second");
        }
        else if (m_Frames == 23)
        {
            Debug.Log("after a scene replaced the loaded ones the one released since lives " + (m_Taken != null));
            Application.Quit();
        }
    }
}

using System;
using TolvaEngine;

// A render texture's buffers carry one-shot load and store actions: set from a script, taken by
// the next binding of the buffer (simple or full set-up), refused for a buffer that names no
// surface.
public class BufferActions : MonoBehaviour
{
    int m_Frames;

    static string Actions(RenderBuffer color, RenderBuffer depth)
    {
        return "colour " + color.loadAction + "/" + color.storeAction + " depth " + depth.loadAction + "/" + depth.storeAction;
    }

    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    void Update()
    {
        if (++m_Frames != 2)
            return;
        RenderTexture target = new RenderTexture(32, 32, 24);
        target.Create();
        RenderBuffer color = target.colorBuffer;
        RenderBuffer depth = target.depthBuffer;
        Debug.Log("fresh: " + Actions(color, depth));
        color.loadAction = RenderBufferLoadAction.DontCare;
        color.storeAction = RenderBufferStoreAction.DontCare;
        depth.loadAction = RenderBufferLoadAction.Clear;
        Debug.Log("pending: " + Actions(color, depth));
        Graphics.SetRenderTarget(color, depth);
        Debug.Log("after the simple binding: " + Actions(color, depth));

        depth.storeAction = RenderBufferStoreAction.DontCare;
        RenderTargetSetup setup = new RenderTargetSetup(new RenderBuffer[] { color }, depth, 0, CubemapFace.Unknown,
                                                        new RenderBufferLoadAction[] { RenderBufferLoadAction.DontCare },
                                                        new RenderBufferStoreAction[] { RenderBufferStoreAction.DontCare },
                                                        RenderBufferLoadAction.Clear, RenderBufferStoreAction.Store);
        Graphics.SetRenderTarget(setup);
        Debug.Log("after the full set-up: " + Actions(color, depth) + ", active " + (RenderTexture.active == target));
        setup.colorStore = new RenderBufferStoreAction[0];
        Debug.Log("too few store actions: " + Raised(() => Graphics.SetRenderTarget(setup)));
        Debug.Log("the kept set-up: " + Raised(() => Graphics.SetRenderTarget(new RenderTargetSetup(color, depth))) + ", " + Actions(color, depth));

        RenderTexture.active = null;
        RenderBuffer screen = Graphics.activeColorBuffer;
        screen.loadAction = RenderBufferLoadAction.DontCare;
        Debug.Log("the screen's colour pending: " + screen.loadAction);
        RenderTexture.active = null;
        Debug.Log("the screen's colour after binding it: " + screen.loadAction);

        RenderBuffer uncreated = new RenderTexture(8, 8, 0).colorBuffer;
        Debug.Log("a texture not created reads " + uncreated.loadAction);
        target.Release();
        color.storeAction = RenderBufferStoreAction.DontCare;
        Debug.Log("a released texture reads " + color.storeAction);
        Application.Quit();
    }
}

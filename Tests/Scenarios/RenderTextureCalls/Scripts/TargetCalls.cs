using TolvaEngine;

// A render texture's description and buffers as a script reads and sets them, before and after
// its surfaces are made.
public class TargetCalls : MonoBehaviour
{
    int m_Frames;

    static string Buffer(RenderBuffer a, RenderBuffer b) { return a.Equals(b) ? "same" : "different"; }

    void Update()
    {
        if (++m_Frames != 2)
            return;
        RenderTexture wide = new RenderTexture(256, 128, 24);
        RenderTexture odd = new RenderTexture(100, 64, 0);
        Debug.Log("power of two 256x128 " + wide.isPowerOfTwo + ", 100x64 " + odd.isPowerOfTwo);
        odd.isPowerOfTwo = true;
        Debug.Log("after setting, 100x64 " + odd.isPowerOfTwo);
        Debug.Log("enabled " + RenderTexture.enabled);
        RenderTexture.enabled = false;
        Debug.Log("after disabling, enabled " + RenderTexture.enabled);
        Vector2 offset = RenderTexture.GetTexelOffset(wide), none = RenderTexture.GetTexelOffset(null);
        Debug.Log("texel offset " + offset.x + " " + offset.y + ", of none " + none.x + " " + none.y);

        RenderTexture depths = new RenderTexture(16, 16, 0);
        int[] bits = { 8, 16, 17, 24, 32, 0, -4 };
        string read = "";
        foreach (int b in bits)
        {
            depths.depth = b;
            read += " " + b + ">" + depths.depth;
        }
        Debug.Log("depth bits" + read);

        Debug.Log("created " + wide.Create());
        wide.width = 512;
        wide.antiAliasing = 4;
        Debug.Log("after setting a created texture " + wide.width + "x" + wide.height + " samples " + wide.antiAliasing);
        wide.DiscardContents(true, false);
        wide.DiscardContents();
        Debug.Log("still created after discarding " + wide.IsCreated());

        RenderTexture.active = wide;
        Debug.Log("active colour buffer " + Buffer(Graphics.activeColorBuffer, wide.colorBuffer) + ", depth " + Buffer(Graphics.activeDepthBuffer, wide.depthBuffer)
                  + ", colour as depth " + Buffer(Graphics.activeColorBuffer, wide.depthBuffer));
        RenderTexture.active = null;
        Debug.Log("screen's colour buffer " + Buffer(Graphics.activeColorBuffer, new RenderBuffer()) + ", the texture's " + Buffer(Graphics.activeColorBuffer, wide.colorBuffer));
        Graphics.SetRenderTarget(Graphics.activeColorBuffer, Graphics.activeDepthBuffer);
        Debug.Log("screen's buffers bound, active " + (RenderTexture.active == null));
        Graphics.SetRenderTarget(wide.colorBuffer, wide.depthBuffer);
        Debug.Log("texture's buffers bound, active " + (RenderTexture.active == wide));
        RenderTexture.active = null;
        Application.Quit();
    }
}

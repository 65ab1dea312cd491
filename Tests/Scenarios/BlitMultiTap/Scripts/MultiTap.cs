using ScenarioKit;
using TolvaEngine;

// Blits a 4 x 4 texture, each texel's red its own number, through a two-tap material into a
// render texture and reads the result back; then passes what the call refuses.
public class MultiTap : MonoBehaviour
{
    public Material taps;
    int m_Frames;

    static string Bytes(Color32 c) { return c.r + " " + c.g + " " + c.b + " " + c.a; }

    void Update()
    {
        if (++m_Frames != 2)
            return;
        Texture2D source = new Texture2D(4, 4, 5, false);
        source.filterMode = FilterMode.Point;
        source.wrapMode = TextureWrapMode.Repeat;
        Color32[] texels = new Color32[16];
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                texels[y * 4 + x] = new Color32((byte)(16 * (x + 4 * y)), 0, 0, 255);
        source.SetPixels32(texels);
        source.Apply();
        RenderTexture target = new RenderTexture(4, 4, 0);

        Graphics.BlitMultiTap(source, target, taps, new Vector2(2f, 1f), new Vector2(-1f, 2f));
        Texture2D frame = new Texture2D(4, 4, 5, false);
        RenderTexture.active = target;
        frame.ReadPixels(new Rect(0, 0, 4, 4), 0, 0);
        RenderTexture.active = null;
        Color32[] pixels = frame.GetPixels32();
        Debug.Log("pixel 1 1: " + Bytes(pixels[1 * 4 + 1]) + "; pixel 3 0: " + Bytes(pixels[3]) + "; pixel 0 3: " + Bytes(pixels[3 * 4]));

        Debug.Log("no material: " + Listing.Raised(() => Graphics.BlitMultiTap(source, target, null, new Vector2(1f, 0f))));
        Debug.Log("no offsets: " + Listing.Raised(() => Graphics.BlitMultiTap(source, target, taps, null)));
        Application.Quit();
    }
}

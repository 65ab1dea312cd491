using ScenarioKit;
using TolvaEngine;

// Blits a marker material over a 4 x 4 render texture with a texture in random-write slot 1 and
// a buffer in slot 2, reads both back, blits again after clearing the slots, and passes what the
// calls refuse.
public class RandomWrites : MonoBehaviour
{
    public Material marker;
    int m_Frames;

    static string Bytes(Color32 c) { return c.r + " " + c.g + " " + c.b + " " + c.a; }

    static void Show(string what, RenderTexture marks, ComputeBuffer hits)
    {
        Texture2D frame = new Texture2D(4, 4, 5, false);
        RenderTexture.active = marks;
        frame.ReadPixels(new Rect(0, 0, 4, 4), 0, 0);
        RenderTexture.active = null;
        Color32[] pixels = frame.GetPixels32();
        uint[] counts = new uint[5];
        hits.GetData(counts);
        Debug.Log(what + ": mark 2 1 " + Bytes(pixels[1 * 4 + 2]) + ", mark 0 3 " + Bytes(pixels[3 * 4]) + "; hits " + counts[0] + " " + counts[1] + " " +
                  counts[2] + " " + counts[3] + " " + counts[4]);
    }

    void Update()
    {
        if (++m_Frames != 2)
            return;
        RenderTexture canvas = new RenderTexture(4, 4, 0);
        RenderTexture marks = new RenderTexture(4, 4, 0);
        marks.enableRandomWrite = true;
        marks.Create();
        ComputeBuffer hits = new ComputeBuffer(5, 4);
        hits.SetData(new uint[5]);

        Graphics.SetRandomWriteTarget(1, marks);
        Graphics.SetRandomWriteTarget(2, hits);
        Graphics.Blit(null, canvas, marker, 0);
        Graphics.ClearRandomWriteTargets();
        Show("bound", marks, hits);

        marker.SetColor("_Color", new Color(1f, 0.2f, 0.2f, 1f));
        Graphics.Blit(null, canvas, marker, 0);
        Show("cleared", marks, hits);

        Debug.Log("no texture: " + Listing.Raised(() => Graphics.SetRandomWriteTarget(1, (RenderTexture)null)));
        Debug.Log("no buffer: " + Listing.Raised(() => Graphics.SetRandomWriteTarget(2, (ComputeBuffer)null)));
        ComputeBuffer released = new ComputeBuffer(1, 4);
        released.Release();
        Debug.Log("released buffer: " + Listing.Raised(() => Graphics.SetRandomWriteTarget(2, released)));
        Graphics.ClearRandomWriteTargets();
        hits.Release();
        Application.Quit();
    }
}

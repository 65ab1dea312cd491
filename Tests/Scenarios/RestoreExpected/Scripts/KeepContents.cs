using ScenarioKit;
using TolvaEngine;

// Clears a render texture, marks that its contents are to be kept for the next rendering and
// reads it back; marks a texture not yet created and one destroyed.
public class KeepContents : MonoBehaviour
{
    int m_Frames;

    static string Bytes(Color32 c) { return c.r + " " + c.g + " " + c.b + " " + c.a; }

    void Update()
    {
        if (++m_Frames != 2)
            return;
        RenderTexture target = new RenderTexture(4, 4, 16);
        target.Create();
        RenderTexture.active = target;
        GL.Clear(true, true, new Color(0.2f, 0.4f, 0.6f, 1f));
        target.MarkRestoreExpected();
        Texture2D frame = new Texture2D(4, 4, 5, false);
        frame.ReadPixels(new Rect(0, 0, 4, 4), 0, 0);
        RenderTexture.active = null;
        Debug.Log("kept " + Bytes(frame.GetPixels32()[5]));

        RenderTexture later = new RenderTexture(4, 4, 0);
        Debug.Log("not created: " + Listing.Raised(() => later.MarkRestoreExpected()));
        Debug.Log("still not created " + !later.IsCreated());
        DestroyImmediate(later);
        Debug.Log("destroyed: " + Listing.Raised(() => later.MarkRestoreExpected()));
        Application.Quit();
    }
}

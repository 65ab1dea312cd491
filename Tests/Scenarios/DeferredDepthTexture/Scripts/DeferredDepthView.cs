using ScenarioKit;
using TolvaEngine;

// Asks the deferred camera for its depth texture and shows it through an image filter whose
// material reads "_CameraDepthTexture" as grey; a later frame is captured and read back on the
// deferred quad, on the forward quad and at a corner, on the cleared background.
public class DeferredDepthView : FrameReadBack
{
    public Material view;

    protected override string FileName { get { return "depth.png"; } }

    void Start()
    {
        GetComponent<Camera>().depthTextureMode = 1;
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        Graphics.Blit(source, destination, view, 0);
    }

    static string At(Texture2D frame, Camera eye, string name)
    {
        Vector3 point = eye.WorldToScreenPoint(GameObject.Find(name).transform.position);
        return name + " " + frame.GetPixel((int)point.x, (int)point.y).r.ToString("0.00");
    }

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded);
        Camera eye = GetComponent<Camera>();
        Debug.Log(At(frame, eye, "Deferred"));
        Debug.Log(At(frame, eye, "Forward"));
        Debug.Log("corner " + frame.GetPixel(2, 2).r.ToString("0.00"));
    }
}

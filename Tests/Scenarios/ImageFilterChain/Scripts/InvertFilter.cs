using TolvaEngine;

// The chain's first filter: writes one minus the camera's image.
public class InvertFilter : MonoBehaviour
{
    public Material material;

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        FrameCheck.Record("invert " + FrameCheck.Describe(source) + " -> " + FrameCheck.Describe(destination));
        Graphics.Blit(source, destination, material);
    }
}

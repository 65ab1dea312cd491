using TolvaEngine;

// The chain's second filter: writes half of what the first one wrote.
public class HalfFilter : MonoBehaviour
{
    public Material material;

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        FrameCheck.Record("half " + FrameCheck.Describe(source) + " -> " + FrameCheck.Describe(destination));
        Graphics.Blit(source, destination, material, 0);
    }
}

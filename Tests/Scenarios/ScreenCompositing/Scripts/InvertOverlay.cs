using TolvaEngine;

// Writes one minus the camera's image, which holds what the cameras before it drew.
public class InvertOverlay : MonoBehaviour
{
    public Material material;

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        Graphics.Blit(source, destination, material);
    }
}

using TolvaEngine;

// Counts the render messages its camera sends.
public class RenderMessages : MonoBehaviour
{
    public int preRender;
    public int postRender;

    void OnPreRender() { ++preRender; }
    void OnPostRender() { ++postRender; }
}

using TolvaEngine;

// Logs, once, what the camera has drawn into when its drawing is done: a texture of its own, or
// the screen.
public class TargetReport : MonoBehaviour
{
    bool m_Reported;

    void OnPostRender()
    {
        if (m_Reported)
            return;
        m_Reported = true;
        RenderTexture active = RenderTexture.active;
        Debug.Log(name + " drew into " + (active == null ? "the screen" : active.name));
    }
}

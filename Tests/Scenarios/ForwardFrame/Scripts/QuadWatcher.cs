using TolvaEngine;

// Tells the frame's order when a camera is about to draw the quad.
public class QuadWatcher : MonoBehaviour
{
    void OnWillRenderObject()
    {
        FrameOrder.Record("will render " + name + " for " + Camera.current.name);
    }
}

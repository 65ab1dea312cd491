using TolvaEngine;

// The box's renderer is about to be drawn by a camera that culled it.
public class WatchRender : MonoBehaviour
{
    void OnWillRenderObject()
    {
        Debug.Log("frame " + WatchGroup.frame + ": OnWillRenderObject of " + name);
    }
}

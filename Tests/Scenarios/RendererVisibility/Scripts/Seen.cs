using TolvaEngine;

// Says when its renderer comes into and goes out of the cameras' sight, and when a camera is about
// to draw it.
public class Seen : MonoBehaviour
{
    bool m_WillRenderSaid;

    void OnBecameVisible() { Debug.Log(name + " became visible in frame " + Watcher.frame); }
    void OnBecameInvisible() { Debug.Log(name + " became invisible in frame " + Watcher.frame); }

    void OnWillRenderObject()
    {
        if (m_WillRenderSaid)
            return;
        m_WillRenderSaid = true;
        Debug.Log(name + " will render for " + Camera.current.name);
    }
}

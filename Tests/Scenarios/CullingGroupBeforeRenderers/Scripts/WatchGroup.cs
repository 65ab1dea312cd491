using TolvaEngine;

// A culling group of the camera with one sphere around the box ahead of it; it says when the
// sphere becomes visible, in the frame the box's renderer is first culled.
public class WatchGroup : MonoBehaviour
{
    public static int frame;
    CullingGroup m_Group;

    void Start()
    {
        m_Group = new CullingGroup();
        m_Group.targetCamera = GetComponent<Camera>();
        m_Group.SetBoundingSpheres(new BoundingSphere[] { new BoundingSphere(new Vector3(0, 0, 5), 1) });
        m_Group.onStateChanged = e => Debug.Log("frame " + frame + ": culling group sphere " + e.index + " visible " + e.isVisible);
    }

    void Update()
    {
        ++frame;
        if (frame == 3)
        {
            m_Group.Dispose();
            Application.Quit();
        }
    }
}

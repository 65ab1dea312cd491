using TolvaEngine;

// Two rooms along +z joined by a door (an occlusion portal) that starts open. The camera stands
// in the first room looking into the second, culling with occlusion: the renderer behind the door
// is seen while it is open, hidden once the script closes it, and seen again when it opens.
public class Door : MonoBehaviour
{
    public Renderer near;
    public Renderer far;
    public OcclusionPortal door;
    int m_Frame;

    void Report()
    {
        Debug.Log("door open " + door.open + ": near visible " + near.isVisible + ", far visible " + far.isVisible);
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 3)
        {
            Report();
            door.open = false;
        }
        else if (m_Frame == 6)
        {
            Report();
            door.open = true;
        }
        else if (m_Frame == 9)
        {
            Report();
            Application.Quit();
        }
    }
}

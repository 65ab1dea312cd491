using TolvaEngine;

// Walks the camera away from a LOD group of two levels (heights 0.5 and 0.1, size 1) and says
// which level's renderer the camera sees. With a 60 degree view and a bias of 1 the distance
// counts 2 tan 30 = 1.1547 times: the detailed level holds closer than 1.73, the coarse one
// closer than 8.66, and beyond that nothing is drawn.
public class Walker : MonoBehaviour
{
    public LODGroup group;
    public Renderer detailed;
    public Renderer coarse;
    int m_Frame;

    void Start()
    {
        QualitySettings.lodBias = 1;
        Debug.Log("levels " + group.lodCount + ", size " + group.size);
    }

    void Say(string where)
    {
        Debug.Log(where + ": detailed visible " + detailed.isVisible + ", coarse visible " + coarse.isVisible);
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 3)
        {
            Say("1.5 away");
            transform.position = new Vector3(0, 0, -5);
        }
        else if (m_Frame == 6)
        {
            Say("5 away");
            group.ForceLOD(0);
        }
        else if (m_Frame == 9)
        {
            Say("5 away, level 0 forced");
            group.ForceLOD(-1);
            transform.position = new Vector3(0, 0, -20);
        }
        else if (m_Frame == 12)
        {
            Say("20 away");
            group.ForceLOD(2);
            Application.Quit();
        }
    }
}

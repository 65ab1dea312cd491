using TolvaEngine;

// Walks the camera away from a LOD group of two levels (heights 0.5 and 0.1, size 1) and says
// which level's renderer the camera sees. With a 60 degree view and a bias of 1 the distance
// counts 2 tan 30 = 1.1547 times: the detailed level holds closer than 1.73, the coarse one
// closer than 8.66, and beyond that nothing is drawn. Then it reads the levels and sets new ones.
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
            LOD[] lods = group.GetLODs();
            Debug.Log("lods " + lods.Length + ": " + lods[0].screenRelativeHeight + " " + lods[0].renderers[0].name + ", "
                      + lods[1].screenRelativeHeight + " " + lods[1].renderers[0].name);
            group.size = 5;
            group.SetLODs(new LOD[] { new LOD(0.5f, new Renderer[] { coarse }), new LOD(0.1f, new Renderer[] { detailed }) });
            Debug.Log("swapped: size " + group.size);
            transform.position = new Vector3(0, 0, -1.5f);
        }
        else if (m_Frame == 15)
        {
            Say("swapped, 1.5 away");
            group.SetLODs(new LOD[] { new LOD(0.1f, new Renderer[] { detailed }), new LOD(0.5f, new Renderer[] { coarse }) });
            Debug.Log("after rising heights: level 0 holds " + group.GetLODs()[0].renderers[0].name);
            LOD[] nine = new LOD[9];
            for (int i = 0; i < nine.Length; ++i)
                nine[i] = new LOD(i == 0 ? 1.5f : 0.9f - 0.1f * i, new Renderer[0]);    // 1.5, 0.8, 0.7 .. 0.1
            group.SetLODs(nine);
            Debug.Log("after nine: " + group.lodCount + " levels, the first at " + group.GetLODs()[0].screenRelativeHeight);
            Application.Quit();
        }
    }
}

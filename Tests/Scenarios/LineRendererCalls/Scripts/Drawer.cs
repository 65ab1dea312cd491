using TolvaEngine;

// Reads the loaded line's bounds and visibility, reshapes it through its calls, and logs what
// follows.
public class Drawer : MonoBehaviour
{
    public LineRenderer line;
    int frame;

    static string Describe(Bounds b)
    {
        return "centre " + b.m_Center.x + " " + b.m_Center.y + " " + b.m_Center.z + ", extent " + b.m_Extents.x + " " + b.m_Extents.y + " " + b.m_Extents.z;
    }

    void Update()
    {
        ++frame;
        if (frame == 3)
        {
            Debug.Log("loaded line: world space " + line.useWorldSpace + ", visible " + line.isVisible + ", " + Describe(line.bounds));
            line.SetVertexCount(3);
            line.SetPosition(2, new Vector3(1, 4, 5));
            line.SetPosition(3, new Vector3(9, 9, 9));
        }
        else if (frame == 5)
        {
            Debug.Log("three points: " + Describe(line.bounds));
            line.useWorldSpace = false;
        }
        else if (frame == 7)
        {
            Debug.Log("in its own space: " + Describe(line.bounds));
            line.SetVertexCount(-2);
            line.SetVertexCount(1);
        }
        else if (frame == 10)
        {
            Debug.Log("one point: visible " + line.isVisible + ", enabled " + line.enabled);
            Application.Quit();
        }
    }
}

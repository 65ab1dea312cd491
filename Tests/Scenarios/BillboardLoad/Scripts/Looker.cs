using TolvaEngine;

// Reads the world bounds of two loaded billboards: one of a sound asset, scaled by its transform,
// and one whose asset's shape indexed outside itself and was refused when it loaded.
public class Looker : MonoBehaviour
{
    public Renderer tree;
    public Renderer broken;
    int frame;

    static string Describe(Bounds b)
    {
        return "centre " + b.m_Center.x + " " + b.m_Center.y + " " + b.m_Center.z + ", extent " + b.m_Extents.x + " " + b.m_Extents.y + " " + b.m_Extents.z;
    }

    void Update()
    {
        if (++frame != 3)
            return;
        Debug.Log("tree: " + Describe(tree.bounds));
        Debug.Log("damaged: " + Describe(broken.bounds));
        Application.Quit();
    }
}

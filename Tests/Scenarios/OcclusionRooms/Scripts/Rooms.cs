using TolvaEngine;

// Two rooms along +z joined by a portal that the scene leaves closed (it names no portal). The
// camera stands in the first room looking into the second: with occlusion culling the renderer
// behind the closed portal is not drawn, without it both are.
public class Rooms : MonoBehaviour
{
    public Renderer near;
    public Renderer far;
    int m_Frame;

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 3)
        {
            Debug.Log("occlusion culling " + GetComponent<Camera>().useOcclusionCulling + ": near visible " + near.isVisible + ", far visible " + far.isVisible);
            GetComponent<Camera>().useOcclusionCulling = false;
        }
        else if (m_Frame == 6)
        {
            Debug.Log("occlusion culling " + GetComponent<Camera>().useOcclusionCulling + ": near visible " + near.isVisible + ", far visible " + far.isVisible);
            Application.Quit();
        }
    }
}

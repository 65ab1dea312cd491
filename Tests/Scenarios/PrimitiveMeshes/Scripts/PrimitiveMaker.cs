using TolvaEngine;

// Makes one game object of each primitive kind and reports what its mesh gives the renderer: one
// material slot per sub-mesh and the box around the shape; a scene object shows the built-in
// sphere through its mesh filter.
public class PrimitiveMaker : MonoBehaviour
{
    static string Box(Bounds b)
    {
        return string.Format("center ({0:F2}, {1:F2}, {2:F2}) extents ({3:F2}, {4:F2}, {5:F2})",
                             b.m_Center.x, b.m_Center.y, b.m_Center.z, b.m_Extents.x, b.m_Extents.y, b.m_Extents.z);
    }

    void Start()
    {
        PrimitiveType[] kinds = { PrimitiveType.Sphere, PrimitiveType.Capsule, PrimitiveType.Cylinder, PrimitiveType.Cube,
                                  PrimitiveType.Plane, PrimitiveType.Quad };
        foreach (PrimitiveType kind in kinds)
        {
            GameObject made = GameObject.CreatePrimitive(kind);
            Renderer renderer = made.GetComponent<Renderer>();
            Debug.Log(made.name + " slots " + renderer.GetMaterialCount() + " " + Box(renderer.bounds));
        }
        Renderer ball = GameObject.Find("Ball").GetComponent<Renderer>();
        Debug.Log("Ball " + Box(ball.bounds));
    }

    void Update()
    {
        Application.Quit();
    }
}

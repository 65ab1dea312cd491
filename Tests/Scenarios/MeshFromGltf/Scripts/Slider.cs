using System.Globalization;
using TolvaEngine;

// A frictionless ball sliding down the ramp's mesh collider: once past x = 3 on the slope its speed
// is that of its fall, sqrt(2 g h), h the drop of its centre. Then the meshes of the file as a
// script finds them.
public class Slider : MonoBehaviour
{
    public Mesh marker;
    float m_StartHeight;
    bool m_Measured;

    static string F(float value) { return value.ToString("F2", CultureInfo.InvariantCulture); }
    static string V(Vector3 value) { return value.ToString("F2"); }

    void Start()
    {
        m_StartHeight = transform.position.y;
        Mesh ramp = GameObject.Find("Ramp").GetComponent<MeshFilter>().sharedMesh;
        Debug.Log("Mesh " + ramp.name + ": " + ramp.vertexCount + " vertices, " + ramp.subMeshCount + " sub-meshes of " +
                  ramp.GetIndices(0).Length + " and " + ramp.GetIndices(1).Length + " indices, bounds " + V(ramp.bounds.center) + " " +
                  V(ramp.bounds.extents));
        Debug.Log("First vertex " + V(ramp.vertices[0]) + " normal " + V(ramp.normals[0]) + " uv " + ramp.uv[0].ToString("F2") +
                  ", first triangle " + ramp.triangles[0] + " " + ramp.triangles[1] + " " + ramp.triangles[2]);
        Debug.Log("Mesh " + marker.name + ": " + marker.vertexCount + " vertices");
    }

    void FixedUpdate()
    {
        if (m_Measured)
        {
            if (Overlook.captured)
                Application.Quit();
            return;
        }
        if (transform.position.x < 3f)
            return;
        m_Measured = true;
        float fall = Mathf.Sqrt(2f * 9.81f * (m_StartHeight - transform.position.y));
        float speed = GetComponent<Rigidbody>().velocity.magnitude;
        Debug.Log("Ball past x = 3 on the slope, " + F(transform.position.y) + " high: its speed within 3% of sqrt(2 g h) " +
                  (Mathf.Abs(speed - fall) < 0.03f * fall) + ", along the slope " + (Vector3.Angle(GetComponent<Rigidbody>().velocity, new Vector3(2f, -1f, 0f)) < 3f));
    }
}

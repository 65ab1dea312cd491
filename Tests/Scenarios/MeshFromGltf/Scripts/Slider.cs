using System.Globalization;
using TolvaEngine;

// A frictionless ball sliding down the ramp's mesh collider: once past x = 3 on the slope its speed
// is that of its fall, sqrt(2 g h), h the drop of its centre. Then the meshes of the file as a
// script finds them.
public class Slider : MonoBehaviour
{
    public Mesh marker;
    public Mesh flag;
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
        BoneWeight second = flag.boneWeights[1];
        Vector3[] lift = new Vector3[flag.vertexCount];
        flag.GetBlendShapeFrameVertices(0, 0, lift, null, null);
        Debug.Log("Mesh " + flag.name + ": " + flag.bindposes.Length + " bind poses, the second at x " + F(flag.bindposes[1].m03) +
                  "; vertex 1 weighs " + F(second.weight0) + " on bone " + second.boneIndex0 + " and " + F(second.weight1) + " on bone " +
                  second.boneIndex1 + "; blend shape " + flag.GetBlendShapeName(0) + " of weight " + F(flag.GetBlendShapeFrameWeight(0, 0)) +
                  " lifts vertex 2 by " + V(lift[2]));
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

using System.Globalization;
using TolvaEngine;

// The ball at the top of the ramp (a mesh of "Meshes/Ramp.glb", collided with through its mesh
// collider) slides down the frictionless slope; at the slope's foot (3 units along the ramp) its
// speed is that of its fall, sqrt(2 g h), h the drop of its centre, and it moves along the slope.
public class SampleRamp : MonoBehaviour
{
    const string kPart = "SampleRamp";
    const float kFoot = 3f;
    public Transform ramp;
    float m_StartHeight;
    bool m_Measured;

    void Awake()
    {
        SampleProgress.Expect(kPart);
    }

    void Start()
    {
        m_StartHeight = transform.position.y;
        Mesh mesh = ramp.GetComponent<MeshFilter>().sharedMesh;
        Debug.Log(kPart + ": the ramp is the mesh " + mesh.name + " of " + mesh.vertexCount + " vertices, " +
                  mesh.bounds.size.ToString("F1") + " in size");
    }

    void FixedUpdate()
    {
        if (m_Measured || ramp.InverseTransformPoint(transform.position).x < kFoot)
            return;
        m_Measured = true;
        float drop = m_StartHeight - transform.position.y;
        float fall = Mathf.Sqrt(2f * -Physics.gravity.y * drop);
        Vector3 velocity = GetComponent<Rigidbody>().velocity;
        Vector3 slope = ramp.TransformDirection(new Vector3(2f, -1f, 0f));
        SampleProgress.Report(kPart, "the ball at the slope's foot, " + drop.ToString("F2", CultureInfo.InvariantCulture) +
                                     " lower: its speed within 3% of sqrt(2 g h) " + (Mathf.Abs(velocity.magnitude - fall) < 0.03f * fall) +
                                     ", along the slope " + (Vector3.Angle(velocity, slope) < 3f));
    }
}

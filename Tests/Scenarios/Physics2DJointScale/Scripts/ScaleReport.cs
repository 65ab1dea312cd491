using TolvaEngine;

// Stretches the hinged weight to twice its width and reports where its hinge holds it a second
// later.
public class ScaleReport : MonoBehaviour
{
    int m_Steps;

    static string V(Vector2 v) { return string.Format("({0:F2}, {1:F2})", v.x, v.y); }

    void Start()
    {
        HingeJoint2D hinge = GetComponent<HingeJoint2D>();
        Debug.Log("Hinged at " + V(transform.position) + " anchor " + V(hinge.anchor) + " connected anchor " + V(hinge.connectedAnchor));
        transform.localScale = new Vector3(2, 1, 1);
    }

    void FixedUpdate()
    {
        if (++m_Steps != 50)
            return;
        HingeJoint2D hinge = GetComponent<HingeJoint2D>();
        Debug.Log("Stretched at " + V(GetComponent<Rigidbody2D>().position) + " anchor " + V(hinge.anchor) + " connected anchor " +
                  V(hinge.connectedAnchor));
        Application.Quit();
    }
}

using System.Globalization;
using TolvaEngine;

// Counts the fixed steps from the first and tells in which one its body's first contact or
// trigger message arrives, and where the body then is.
public class Faller : MonoBehaviour
{
    int m_Steps;

    static string F(float value) { return value.ToString("F4", CultureInfo.InvariantCulture); }

    void FixedUpdate()
    {
        if (++m_Steps == 1)
            Debug.Log(name + " starts its first fixed step at " + F(transform.position.y));
        if (m_Steps == 120)
            Application.Quit();
    }

    void OnCollisionEnter(Collision collision)
    {
        Debug.Log(name + " touches " + collision.collider.name + " in fixed step " + m_Steps + " at " + F(transform.position.y));
    }

    void OnTriggerEnter(Collider other)
    {
        Debug.Log(name + " enters " + other.name + " in fixed step " + m_Steps + " at " + F(transform.position.y));
    }
}

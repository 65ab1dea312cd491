using System.Globalization;
using TolvaEngine;

// The impact idiom: a sound for a hard hit. Both sides of a contact tell what they were told.
public class Impact : MonoBehaviour
{
    public float launch;

    void Start()
    {
        if (launch != 0f)
            GetComponent<Rigidbody>().velocity = new Vector3(launch, 0f, 0f);
    }

    void OnCollisionEnter(Collision collision)
    {
        string hard = collision.relativeVelocity.magnitude > 2f ? "plays its impact sound" : "stays quiet";
        Debug.Log(name + " hit by " + collision.collider.name + " at " + collision.relativeVelocity.ToString("F2") + " " + hard +
                  ", impulse " + collision.impulse.ToString("F2"));
    }
}

using System.Globalization;
using TolvaEngine;

// The same idiom in 2D.
public class Impact2D : MonoBehaviour
{
    void OnCollisionEnter2D(Collision2D collision)
    {
        float speed = collision.relativeVelocity.magnitude;
        Debug.Log(name + " hit by " + collision.collider.name + " at " + speed.ToString("F2", CultureInfo.InvariantCulture) + " m/s " +
                  (speed > 2f ? "plays its impact sound" : "stays quiet"));
    }
}

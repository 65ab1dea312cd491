using TolvaEngine;

// Flies under gravity, faces where it flies, and is gone after its lifetime.
public class Projectile : MonoBehaviour
{
    public float speed = 20f;
    public float lifetime = 3f;
    public Vector3 velocity;
    public Vector3 gravity = new Vector3(0f, -9.81f, 0f);

    void Start()
    {
        Destroy(gameObject, lifetime);
    }

    void Update()
    {
        velocity += gravity * Time.deltaTime;
        transform.Translate(velocity * Time.deltaTime, Space.World);
        if (velocity != Vector3.zero)
            transform.rotation = Quaternion.LookRotation(velocity);
    }
}

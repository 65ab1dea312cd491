using TolvaEngine;

// Drives the player with the input axes: turns with the horizontal axis, walks along its own
// forward direction with the vertical one.
public class PlayerMover : MonoBehaviour
{
    public float speed = 5f;            // units a second
    public float turnSpeed = 180f;      // degrees a second

    void Update()
    {
        float walk = Input.GetAxis("Vertical");
        float turn = Input.GetAxis("Horizontal");
        transform.Rotate(0f, turn * turnSpeed * Time.deltaTime, 0f);
        Vector3 step = transform.forward * walk * speed * Time.deltaTime;
        transform.position += Vector3.ClampMagnitude(step, speed);
    }
}

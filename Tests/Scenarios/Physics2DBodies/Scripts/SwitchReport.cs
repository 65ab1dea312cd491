using TolvaEngine;

// A body moving at 5 units a second turns kinematic: it stops and forces do nothing; dynamic
// again, an impulse of 2 on its mass of 1 moves it at 2.
public class SwitchReport : MonoBehaviour
{
    int steps;

    void Start() { GetComponent<Rigidbody2D>().velocity = new Vector2(5, 0); }

    void FixedUpdate()
    {
        ++steps;
        Rigidbody2D body = GetComponent<Rigidbody2D>();
        if (steps == 6)
        {
            body.isKinematic = true;
            Debug.Log("Switcher kinematic " + body.isKinematic + " velocity " + body.velocity + " x " + body.position.x.ToString("F3"));
            body.AddForce(new Vector2(10, 0), ForceMode2D.Impulse);
        }
        if (steps == 11)
        {
            Debug.Log("Switcher kinematic x " + body.position.x.ToString("F3"));
            body.isKinematic = false;
            body.AddForce(new Vector2(2, 0), ForceMode2D.Impulse);
        }
        if (steps == 16)
            Debug.Log("Switcher dynamic x " + body.position.x.ToString("F3") + " velocity " + body.velocity);
    }
}

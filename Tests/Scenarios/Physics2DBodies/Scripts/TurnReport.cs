using TolvaEngine;

// MoveRotation to 350 degrees from 10 turns the short way, to -10, in one step.
public class TurnReport : MonoBehaviour
{
    int steps;

    void Start() { GetComponent<Rigidbody2D>().rotation = 10; }

    void FixedUpdate()
    {
        ++steps;
        Rigidbody2D body = GetComponent<Rigidbody2D>();
        if (steps == 3)
            body.MoveRotation(350);
        if (steps == 4)
            Debug.Log("Turner rotation " + body.rotation.ToString("F3") + " angular velocity " + body.angularVelocity.ToString("F3"));
    }
}

using TolvaEngine;

// A body that starts asleep stays where it is until it is woken, then falls.
public class SleepReport : MonoBehaviour
{
    int steps;

    void FixedUpdate()
    {
        ++steps;
        Rigidbody2D body = GetComponent<Rigidbody2D>();
        if (steps == 11)
        {
            Debug.Log("Sleeper mode " + body.sleepMode + " asleep " + body.IsSleeping() + " y " + body.position.y.ToString("F3"));
            body.WakeUp();
        }
        if (steps == 21)
            Debug.Log("Sleeper awake " + body.IsAwake() + " falling " + (body.velocity.y < 0));
    }
}

using TolvaEngine;

// Reports the free fall under the game's gravity after ten steps, the settings' answers, and
// quits the game once every other report is in.
public class FallReport : MonoBehaviour
{
    int steps;

    void Start()
    {
        Debug.Log("Gravity " + Physics2D.gravity + " layers 8 and 9 ignore each other " + Physics2D.GetIgnoreLayerCollision(9, 8));
        Physics2D.IgnoreLayerCollision(32, 0, true);
    }

    void FixedUpdate()
    {
        ++steps;
        Rigidbody2D body = GetComponent<Rigidbody2D>();
        if (steps == 11)
            Debug.Log("Faller after 10 steps y " + body.position.y.ToString("F4") + " vy " + body.velocity.y.ToString("F4"));
        if (steps == 80)
            Application.Quit();
    }
}

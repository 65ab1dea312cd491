using TolvaEngine;

// A ball of bounciness 0.5 dropped on a pad: at the step its vertical velocity turns upwards,
// the ratio of the rebound to the speed it met the pad with (its velocity one step earlier plus
// that step's gravity).
public class BounceReport : MonoBehaviour
{
    float previous;
    bool reported;

    void FixedUpdate()
    {
        float vy = GetComponent<Rigidbody2D>().velocity.y;
        if (!reported && previous < 0 && vy > 0)
        {
            float impact = previous + Time.fixedDeltaTime * Physics2D.gravity.y;
            Debug.Log("Ball rebound ratio " + (vy / -impact).ToString("F3"));
            reported = true;
        }
        previous = vy;
    }
}

using TolvaEngine;

// The crate nobody listens to: no collision callback, but it can still ask whether it touches.
public class QuietReport : MonoBehaviour
{
    int steps;

    void FixedUpdate()
    {
        ++steps;
        if (steps != 40)
            return;
        Collider2D self = GetComponent<Collider2D>();
        Collider2D ground = GameObject.Find("Ground").GetComponent<Collider2D>();
        Debug.Log("Quiet touching ground " + self.IsTouching(ground) + " from the ground " + ground.IsTouching(self) +
                  " body " + GetComponent<Rigidbody2D>().IsTouching(ground) + " layers " + self.IsTouchingLayers() +
                  " by Physics2D " + Physics2D.IsTouching(self, ground));
        Collider2D heard = GameObject.Find("Heard").GetComponent<Collider2D>();
        Debug.Log("Quiet touching the other crate " + self.IsTouching(heard));
    }
}

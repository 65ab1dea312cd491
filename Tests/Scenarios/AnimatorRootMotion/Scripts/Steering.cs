using TolvaEngine;

// Takes the animator's move message: the built-in root motion then leaves the transform alone.
public class Steering : MonoBehaviour
{
    public int moves;

    void OnAnimatorMove()
    {
        moves++;
    }
}

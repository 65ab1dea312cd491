using TolvaEngine;

// Takes the animator's move message and says in which frame it came.
public class Mover : MonoBehaviour
{
    public static int moves;

    void OnAnimatorMove()
    {
        moves++;
        Debug.Log("move message in frame " + Director.frame);
    }
}

using TolvaEngine;

// Counts the touches its box begins, and the joint breaks it hears of.
public class Lander : MonoBehaviour
{
    public int touches;

    void OnCollisionEnter(Collision collision)
    {
        ++touches;
    }

    void OnJointBreak(float force)
    {
        Crowd.Broken.Add(name);
    }
}

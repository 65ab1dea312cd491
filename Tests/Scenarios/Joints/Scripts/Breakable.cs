using TolvaEngine;

// Tells the force its joint broke under.
public class Breakable : MonoBehaviour
{
    void OnJointBreak(float force)
    {
        Debug.Log(string.Format("{0} broke with force {1:F1}", name, force));
    }
}

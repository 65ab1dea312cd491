using TolvaEngine;

// Lands on the ground with no one listening; at step 50, resting there, it gains a listener.
public class LateHost : MonoBehaviour
{
    int steps;

    void FixedUpdate()
    {
        if (++steps != 50)
            return;
        Debug.Log("Late listener added, touching " + GetComponent<Collider2D>().IsTouching(GameObject.Find("Ground").GetComponent<Collider2D>()));
        gameObject.AddComponent<LateListener>();
    }
}

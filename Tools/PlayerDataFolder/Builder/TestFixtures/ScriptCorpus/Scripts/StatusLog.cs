using TolvaEngine;

// Writes a status line of its object now and then: place, heading and health.
public class StatusLog : MonoBehaviour
{
    public float every = 5f;

    float next;

    void Update()
    {
        if (Time.time < next)
            return;
        next = Time.time + every;
        Health health = GetComponent<Health>();
        Debug.Log(name + " at " + transform.position + " facing " + transform.forward.ToString("F2"));
        if (health != null)
            Debug.LogFormat("{0}: {1}/{2} ({3:P0})", name, health.current, health.maximum, health.Fraction);
        else
            Debug.LogWarningFormat("{0} has no health", name);
    }
}

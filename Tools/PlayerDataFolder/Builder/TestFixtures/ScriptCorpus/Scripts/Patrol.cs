using TolvaEngine;

// Walks from waypoint to waypoint and back to the first, facing where it goes.
public class Patrol : MonoBehaviour
{
    public Vector3[] waypoints = { new Vector3(0f, 0f, 0f), new Vector3(5f, 0f, 0f), new Vector3(5f, 0f, 5f) };
    public float speed = 2f;
    public float arriveDistance = 0.1f;

    int next;

    void Update()
    {
        if (waypoints.Length == 0)
            return;
        Vector3 goal = waypoints[next];
        Vector3 toGoal = goal - transform.position;
        if (toGoal.sqrMagnitude > 0.0001f)
            transform.rotation = Quaternion.Slerp(transform.rotation, Quaternion.LookRotation(toGoal.normalized), 5f * Time.deltaTime);
        transform.position = Vector3.MoveTowards(transform.position, goal, speed * Time.deltaTime);
        if (Vector3.Distance(transform.position, goal) < arriveDistance)
            next = (next + 1) % waypoints.Length;
    }
}

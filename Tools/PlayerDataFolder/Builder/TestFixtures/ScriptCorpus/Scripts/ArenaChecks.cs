using TolvaEngine;

// Keeps its object inside the arena's bounds and finds where a ray from it meets the floor.
public class ArenaChecks : MonoBehaviour
{
    public Vector3 arenaCentre = Vector3.zero;
    public Vector3 arenaSize = new Vector3(20f, 10f, 20f);

    Bounds arena;
    Plane floor;

    void Awake()
    {
        arena = new Bounds(arenaCentre, arenaSize);
        floor = new Plane(Vector3.up, Vector3.zero);
    }

    void LateUpdate()
    {
        Vector3 p = transform.position;
        if (!arena.Contains(p))
        {
            Vector3 min = arena.min, max = arena.max;
            transform.position = new Vector3(Mathf.Clamp(p.x, min.x, max.x), Mathf.Clamp(p.y, min.y, max.y),
                                             Mathf.Clamp(p.z, min.z, max.z));
        }
    }

    public bool FloorPointAhead(out Vector3 point)
    {
        Ray ray = new Ray(transform.position, transform.forward + Vector3.down);
        float distance;
        if (floor.Raycast(ray, out distance) && floor.GetSide(transform.position))
        {
            point = ray.GetPoint(distance);
            return arena.Contains(point);
        }
        point = Vector3.zero;
        return false;
    }

    public void Grow(Vector3 point)
    {
        arena.Encapsulate(point);
        arena.Expand(1f);
    }
}

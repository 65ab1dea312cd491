using System;
using System.Collections;
using System.Collections.Generic;
using TolvaEngine;

// An agent of radius 0.5 on a 20 x 20 floor with a 2 x 3 x 2 box obstacle at its middle that
// carves once stationary. The carved path's corners are checked against a shortest path over the
// box's corners widened by the radius (a right-angled corner mitred at radius × √2 is the corner
// of the square widened by the radius), which the script finds itself; the agent walks it. Moved
// by 0.2 the box stops carving and the agent steers around it as a moving obstacle; 0.5 s after
// it rests it carves again. A rigid body hands its obstacle its velocity; an off-mesh link and an
// unknown obstacle shape answer the script.
public class ObstacleWalk : MonoBehaviour
{
    const float kRadius = 0.5f;

    static string Show(Vector3 v)
    {
        return string.Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z);
    }

    // The footprint of the box widened by the agent's radius: x and z from lo to hi.
    static void Widened(Vector3 centre, Vector3 size, out Vector2 lo, out Vector2 hi)
    {
        lo = new Vector2(centre.x - size.x / 2 - kRadius, centre.z - size.z / 2 - kRadius);
        hi = new Vector2(centre.x + size.x / 2 + kRadius, centre.z + size.z / 2 + kRadius);
    }

    // Whether the segment keeps out of the rectangle's inside (its edges and corners may be touched).
    static bool Visible(Vector3 a, Vector3 b, Vector2 lo, Vector2 hi)
    {
        float t0 = 0, t1 = 1;
        float[] p = { -(b.x - a.x), b.x - a.x, -(b.z - a.z), b.z - a.z };
        float[] q = { a.x - (lo.x + 0.001f), (hi.x - 0.001f) - a.x, a.z - (lo.y + 0.001f), (hi.y - 0.001f) - a.z };
        for (int i = 0; i < 4; ++i)
        {
            if (p[i] == 0)
            {
                if (q[i] < 0)
                    return true;
                continue;
            }
            float t = q[i] / p[i];
            if (p[i] < 0)
                t0 = Math.Max(t0, t);
            else
                t1 = Math.Min(t1, t);
        }
        return t0 > t1;
    }

    // Dijkstra over the start, the end and the widened corners, edges between mutually visible points.
    static List<Vector3> ShortestPath(Vector3 from, Vector3 to, Vector2 lo, Vector2 hi)
    {
        var points = new List<Vector3>
        {
            from, to, new Vector3(lo.x, 0, lo.y), new Vector3(hi.x, 0, lo.y), new Vector3(hi.x, 0, hi.y), new Vector3(lo.x, 0, hi.y),
        };
        int n = points.Count;
        var distance = new float[n];
        var previous = new int[n];
        var done = new bool[n];
        for (int i = 0; i < n; ++i) { distance[i] = float.PositiveInfinity; previous[i] = -1; }
        distance[0] = 0;
        for (int step = 0; step < n; ++step)
        {
            int u = -1;
            for (int i = 0; i < n; ++i)
                if (!done[i] && (u < 0 || distance[i] < distance[u]))
                    u = i;
            done[u] = true;
            for (int w = 0; w < n; ++w)
            {
                if (done[w] || !Visible(points[u], points[w], lo, hi))
                    continue;
                float d = distance[u] + (points[w] - points[u]).magnitude;
                if (d < distance[w]) { distance[w] = d; previous[w] = u; }
            }
        }
        var path = new List<Vector3>();
        for (int i = 1; i >= 0; i = previous[i])
            path.Insert(0, points[i]);
        return path;
    }

    // How far the point lies outside the box's footprint (negative inside).
    static float Clearance(Vector3 point, Vector3 centre, Vector3 size)
    {
        float dx = Math.Abs(point.x - centre.x) - size.x / 2, dz = Math.Abs(point.z - centre.z) - size.z / 2;
        if (dx <= 0 && dz <= 0)
            return Math.Max(dx, dz);
        return new Vector2(Math.Max(dx, 0), Math.Max(dz, 0)).magnitude;
    }

    static Vector3[] Corners(Vector3 from, Vector3 to, NavMeshPath path)
    {
        NavMesh.CalculatePath(from, to, NavMesh.AllAreas, path);
        return path.corners;
    }

    IEnumerator Start()
    {
        // The walks below count frames: each advances the clock by 1/60 s, however fast batch
        // mode runs them.
        Time.captureFramerate = 60;
        NavMeshAgent agent = GetComponent<NavMeshAgent>();
        GameObject box = GameObject.Find("Box");
        NavMeshObstacle obstacle = box.GetComponent<NavMeshObstacle>();
        Debug.Log(string.Format("Obstacle: {0}, size {1}, carving {2}, only stationary {3}, threshold {4:F2}, rest {5:F2}", obstacle.shape,
                                Show(obstacle.size), obstacle.carving, obstacle.carveOnlyStationary, obstacle.carvingMoveThreshold,
                                obstacle.carvingTimeToStationary));

        // The carving is cut after the first frame's scripts and goes in with the next frame.
        for (int i = 0; i < 3; ++i)
            yield return null;
        Vector3 from = new Vector3(2, 0, 9.5f), to = new Vector3(18, 0, 9.5f);
        Vector3 centre = box.transform.position;
        Vector2 lo, hi;
        Widened(centre, obstacle.size, out lo, out hi);
        NavMeshPath path = new NavMeshPath();
        Vector3[] corners = Corners(from, to, path);
        List<Vector3> expected = ShortestPath(from, to, lo, hi);
        bool same = corners.Length == expected.Count;
        for (int i = 0; same && i < corners.Length; ++i)
            same = (corners[i] - expected[i]).magnitude <= 0.01f;
        Debug.Log(string.Format("Carved path: {0} corners, as the shortest path around the widened box: {1}", corners.Length, same));
        for (int i = 0; i < corners.Length; ++i)
            Debug.Log("Corner " + i + " " + Show(corners[i]));

        // The agent walks around the hole.
        Debug.Log("Destination set: " + agent.SetDestination(to));
        float nearest = float.PositiveInfinity;
        for (int frame = 0; frame < 4000; ++frame)
        {
            nearest = Math.Min(nearest, Clearance(agent.transform.position, centre, obstacle.size));
            if (!agent.pathPending && agent.hasPath && agent.remainingDistance <= agent.stoppingDistance)
                break;
            yield return null;
        }
        Vector3 at = agent.transform.position;
        Debug.Log(string.Format("Arrived: {0}, kept the radius from the box: {1}",
                                new Vector3(at.x - to.x, 0, at.z - to.z).magnitude <= agent.stoppingDistance + 0.05f,
                                nearest >= kRadius - 0.05f));

        // Moved by 0.2 it stops carving at once; kept on the move it is a crowd obstacle.
        box.transform.position = centre + new Vector3(0, 0, 0.2f);
        yield return null;
        yield return null;
        corners = Corners(from, to, path);
        Debug.Log(string.Format("Moved by 0.2: {0} corners, still set to carve {1}", corners.Length, obstacle.carving));
        Vector3 moved = box.transform.position;
        Vector3 start = new Vector3(2, 0, moved.z), goal = new Vector3(18, 0, moved.z);
        Debug.Log("Warped: " + agent.Warp(start));
        agent.SetDestination(goal);
        nearest = float.PositiveInfinity;
        bool arrived = false;
        for (int frame = 0; frame < 4000 && !arrived; ++frame)
        {
            // Shifts of 0.02, above a tenth of the threshold, keep it moving.
            box.transform.position = moved + new Vector3(0, 0, (frame % 2) * 0.02f);
            nearest = Math.Min(nearest, Clearance(agent.transform.position, box.transform.position, obstacle.size));
            arrived = !agent.pathPending && agent.hasPath && agent.remainingDistance <= agent.stoppingDistance;
            yield return null;
        }
        Debug.Log(string.Format("Steered around the moving box: {0}, arrived: {1}", nearest > 0, arrived));
        corners = Corners(from, to, path);
        Debug.Log(string.Format("While moving: {0} corners", corners.Length));

        // At rest it carves again once more than its rest time has gone by: the carving cut in one
        // frame's obstacle update is in the next frame's path.
        float rested = Time.deltaTime, before = 0;
        bool carvedEarly = false;
        float carvedAfter = -1;
        for (int frame = 0; frame < 4000 && carvedAfter < 0; ++frame)
        {
            yield return null;
            if (Corners(from, to, path).Length > 2)
            {
                if (rested <= obstacle.carvingTimeToStationary)
                    carvedEarly = true;
                else if (before <= obstacle.carvingTimeToStationary)
                    carvedAfter = rested;
            }
            before = rested;
            rested += Time.deltaTime;
        }
        Debug.Log(string.Format("Carves again once rested beyond {0:F1} s: {1}, not before: {2}", obstacle.carvingTimeToStationary,
                                carvedAfter > 0, !carvedEarly));

        // A rigid body hands its obstacle its velocity after each physics step.
        Rigidbody body = GameObject.Find("Faller").GetComponent<Rigidbody>();
        NavMeshObstacle falling = body.GetComponent<NavMeshObstacle>();
        Debug.Log(string.Format("Falling obstacle's velocity is its body's: {0}, downwards: {1}",
                                (falling.velocity - body.velocity).magnitude < 0.001f, falling.velocity.y < -0.5f));

        // The obstacle's settings from the script.
        obstacle.size = new Vector3(2, 4, 6);
        obstacle.height = 3;
        Debug.Log(string.Format("Size {0}, radius {1:F2}, height {2:F2}", Show(obstacle.size), obstacle.radius, obstacle.height));
        obstacle.radius = 0;
        Debug.Log("Radius 0 is kept as " + obstacle.radius.ToString("0.#####"));
        obstacle.carvingMoveThreshold = -1;
        Debug.Log("Threshold -1 is stored: " + obstacle.carvingMoveThreshold);
        obstacle.shape = (NavMeshObstacleShape)7;
        Debug.Log(string.Format("Shape 7 keeps the size {0}", Show(obstacle.size)));
        obstacle.shape = NavMeshObstacleShape.Capsule;
        Debug.Log(string.Format("A capsule fitted without bounds: radius {0:F2}, height {1:F2}, centre {2}", obstacle.radius,
                                obstacle.height, Show(obstacle.center)));

        // The off-mesh link's calls.
        OffMeshLink link = GameObject.Find("Ramp").GetComponent<OffMeshLink>();
        Debug.Log(string.Format("Link: activated {0}, occupied {1}, both ways {2}, area {3}, cost {4}, from {5} to {6}", link.activated,
                                link.occupied, link.biDirectional, link.area, link.costOverride, link.startTransform.gameObject.name,
                                link.endTransform.gameObject.name));
        link.area = 3;
        link.costOverride = 2.5f;
        link.activated = false;
        link.endTransform = GameObject.Find("Elsewhere").transform;
        link.UpdatePositions();
        Debug.Log(string.Format("Link changed: area {0}, cost {1}, activated {2}, to {3}", link.area, link.costOverride, link.activated,
                                link.endTransform.gameObject.name));
        link.area = 40;
        Debug.Log("Area 40 refused, area stays " + link.area);
        Debug.Log("A generated link has no component: " + (agent.currentOffMeshLinkData.offMeshLink == null));
        path.Dispose();
        Application.Quit();
    }
}

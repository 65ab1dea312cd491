using System;
using System.Collections;
using System.Collections.Generic;
using System.Threading;
using TolvaEngine;

// An agent on a baked floor of eight squares around a hole (x 4 to 6, z 3 to 7), with a ledge two
// up beside it (x 12 to 16, z 0 to 4) that only an off-mesh link from (9, 0, 1.5) to (13, 2, 1.5)
// reaches. The path corners are checked against a shortest path over the outline's corners that
// the script finds itself; then the agent walks over the link onto the ledge, is warped, stopped
// and resumed, and the mesh is queried where the layout says what must come back.
public class AgentWalk : MonoBehaviour
{
    static readonly Vector3[] kOutline =
    {
        new Vector3(0, 0, 0), new Vector3(10, 0, 0), new Vector3(10, 0, 10), new Vector3(0, 0, 10),
        new Vector3(4, 0, 3), new Vector3(6, 0, 3), new Vector3(6, 0, 7), new Vector3(4, 0, 7),
    };

    static string Show(Vector3 v)
    {
        return string.Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z);
    }

    // Whether the segment keeps out of the hole's inside (its edges and corners may be touched).
    static bool Visible(Vector3 a, Vector3 b)
    {
        float t0 = 0, t1 = 1;
        float[] p = { -(b.x - a.x), b.x - a.x, -(b.z - a.z), b.z - a.z };
        float[] q = { a.x - 4.001f, 5.999f - a.x, a.z - 3.001f, 6.999f - a.z };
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

    // Dijkstra over the start, the end and the outline's corners, edges between mutually visible points.
    static List<Vector3> ShortestPath(Vector3 from, Vector3 to)
    {
        var points = new List<Vector3> { from, to };
        points.AddRange(kOutline);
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
                if (done[w] || !Visible(points[u], points[w]))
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

    static IEnumerator Until(Func<bool> condition, int frames)
    {
        for (int i = 0; i < frames && !condition(); ++i)
            yield return null;
    }

    IEnumerator Start()
    {
        // The walks below count frames: each advances the clock by 1/60 s, however fast batch
        // mode runs them.
        Time.captureFramerate = 60;
        NavMeshAgent agent = GetComponent<NavMeshAgent>();
        GameObject stray = GameObject.Find("Stray");
        NavMeshAgent strayAgent = stray.GetComponent<NavMeshAgent>();
        Debug.Log("Stray on the mesh: " + strayAgent.isOnNavMesh);
        Debug.Log("Stray destination set: " + strayAgent.SetDestination(new Vector3(1, 0, 1)));

        // The path around the hole against the one over the outline.
        Vector3 from = new Vector3(1, 0, 4), to = new Vector3(9, 0, 4);
        NavMeshPath path = new NavMeshPath();
        Debug.Log("Path found: " + NavMesh.CalculatePath(from, to, NavMesh.AllAreas, path) + ", " + path.status);
        Vector3[] corners = path.corners;
        List<Vector3> expected = ShortestPath(from, to);
        bool same = corners.Length == expected.Count;
        for (int i = 0; same && i < corners.Length; ++i)
            same = (corners[i] - expected[i]).magnitude <= 0.01f;
        Debug.Log(string.Format("Corners: {0}, as the shortest path over the outline: {1}", corners.Length, same));
        for (int i = 0; i < corners.Length; ++i)
            Debug.Log("Corner " + i + " " + Show(corners[i]));

        // Over the link onto the ledge.
        Vector3 goal = new Vector3(14, 2, 2);
        Debug.Log("Destination set: " + agent.SetDestination(goal));
        bool crossed = false;
        for (int frame = 0; frame < 4000; ++frame)
        {
            if (!crossed && agent.isOnOffMeshLink)
            {
                OffMeshLinkData link = agent.currentOffMeshLinkData;
                crossed = true;
                Debug.Log("Crossing the link from " + Show(link.startPos) + " to " + Show(link.endPos) + ", valid " + link.valid +
                          ", activated " + link.activated);
                Debug.Log("The link's component: " + (link.offMeshLink != null ? link.offMeshLink.gameObject.name : "none"));
            }
            if (!agent.pathPending && agent.hasPath && agent.remainingDistance <= agent.stoppingDistance)
                break;
            yield return null;
        }
        Vector3 at = agent.transform.position;
        float left = new Vector3(at.x - goal.x, 0, at.z - goal.z).magnitude;
        Debug.Log(string.Format("Arrived within the stopping distance: {0}, on the ledge: {1}", left <= agent.stoppingDistance + 0.05f,
                                Math.Abs(at.y - 2) < 0.05f));

        // Warp, then stop and resume.
        Debug.Log("Warped: " + agent.Warp(new Vector3(2, 0, 8)) + " to " + Show(agent.transform.position));
        agent.SetDestination(new Vector3(8, 0, 8));
        agent.Stop();
        Vector3 held = agent.transform.position;
        for (int i = 0; i < 20; ++i)
            yield return null;
        Debug.Log("Stopped in place: " + ((agent.transform.position - held).magnitude < 0.01f));
        agent.Resume();
        yield return Until(() => (agent.transform.position - held).magnitude > 0.5f, 2000);
        Debug.Log("Resumed and moving: " + ((agent.transform.position - held).magnitude > 0.5f));

        // Queries against the layout.
        NavMeshHit hit;
        bool blocked = NavMesh.Raycast(new Vector3(1, 0, 5), new Vector3(9, 0, 5), out hit, NavMesh.AllAreas);
        Debug.Log("Raycast across the hole: " + blocked + " at " + Show(hit.position) + string.Format(", distance {0:F2}, normal ", hit.distance) + Show(hit.normal));
        blocked = NavMesh.Raycast(new Vector3(1, 0, 1), new Vector3(9, 0, 1), out hit, NavMesh.AllAreas);
        Debug.Log("Raycast below the hole: " + blocked + " at " + Show(hit.position));
        bool sampled = NavMesh.SamplePosition(new Vector3(4.5f, 0, 5), out hit, 2, NavMesh.AllAreas);
        Debug.Log("Sample in the hole: " + sampled + " at " + Show(hit.position) + string.Format(", distance {0:F2}, mask {1}", hit.distance, hit.mask));
        sampled = NavMesh.SamplePosition(new Vector3(4.5f, 0, 5), out hit, 0.2f, NavMesh.AllAreas);
        Debug.Log("Sample too far: " + sampled + ", distance " + float.IsPositiveInfinity(hit.distance));
        NavMeshTriangulation triangulation = NavMesh.CalculateTriangulation();
        Debug.Log(string.Format("Triangulation: {0} vertices, {1} triangles, {2} areas", triangulation.vertices.Length,
                                triangulation.indices.Length / 3, triangulation.areas.Length));
        Vector3[] vertices;
        int[] indices;
        NavMesh.Triangulate(out vertices, out indices);
        Debug.Log(string.Format("Triangulate: {0} vertices, {1} indices", vertices.Length, indices.Length));

        // Tables of the scripting side.
        Debug.Log(string.Format("Areas: Walkable {0} cost {1}, Not Walkable {2}, Jump {3} cost {4}, Nothing {5}",
                                NavMesh.GetAreaFromName("Walkable"), NavMesh.GetAreaCost(0), NavMesh.GetAreaFromName("Not Walkable"),
                                NavMesh.GetAreaFromName("Jump"), NavMesh.GetAreaCost(2), NavMesh.GetAreaFromName("Nothing")));
        NavMesh.SetLayerCost(3, 4.5f);
        Debug.Log(string.Format("Area 3 cost through both names: {0} {1}", NavMesh.GetAreaCost(3), NavMesh.GetLayerCost(3)));
        NavMeshPath infinite = new NavMeshPath();
        Debug.Log("Path to an infinite target: " + agent.CalculatePath(new Vector3(float.PositiveInfinity, 0, 0), infinite) + ", " +
                  infinite.corners.Length + " corners, " + infinite.status);
        OffMeshLinkData walking = agent.currentOffMeshLinkData;
        Debug.Log(string.Format("Link data while walking: valid {0}, owner {1}, end {2}, component {3}", walking.valid,
                                walking.ownerInstanceID, Show(walking.endPos), walking.offMeshLink == null ? "none" : "some"));
        try
        {
            agent.SetPath(null);
            Debug.Log("SetPath(null) raised nothing");
        }
        catch (NullReferenceException e)
        {
            Debug.Log("SetPath(null): " + e.Message);
        }
        var calls = new KeyValuePair<string, Action>[]
        {
            new KeyValuePair<string, Action>("speed", () => { float s = agent.speed; }),
            new KeyValuePair<string, Action>("Stop", () => agent.Stop()),
            new KeyValuePair<string, Action>("CalculatePath", () => NavMesh.CalculatePath(from, to, NavMesh.AllAreas, path)),
        };
        foreach (var call in calls)
        {
            string refused = "nothing";
            Thread worker = new Thread(() =>
            {
                try { call.Value(); }
                catch (ArgumentException e) { refused = e.Message.Split('\n')[0]; }
            });
            worker.Start();
            worker.Join();
            Debug.Log("From a worker, " + call.Key + ": " + refused);
        }
        path.Dispose();
        infinite.Dispose();
        Application.Quit();
    }
}

using TolvaEngine;

// Casts a ray and asks for a path across the square's two triangles, then quits.
public class TileProber : MonoBehaviour
{
    void Start()
    {
        NavMeshHit hit;
        bool blocked = NavMesh.Raycast(new Vector3(1, 0, 8), new Vector3(8, 0, 1), out hit, NavMesh.AllAreas);
        Debug.Log("Raycast across the diagonal: blocked " + blocked);
        NavMeshPath path = new NavMeshPath();
        bool found = NavMesh.CalculatePath(new Vector3(1, 0, 8), new Vector3(8, 0, 1), NavMesh.AllAreas, path);
        Debug.Log("Path across the diagonal: " + found + ", " + path.status + ", " + path.corners.Length + " corners");
        Application.Quit();
    }
}

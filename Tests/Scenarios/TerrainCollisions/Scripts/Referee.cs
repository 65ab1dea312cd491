using TolvaEngine;

// A terrain of 5 x 5 samples 10 m apart at (-20, 0, -20), heights 0.001 m a unit: 5000 |x - 2| (a
// valley along z whose sides rise 5 m every 10 m), and 3000 more at sample (x 0, z 4).
// Worked by hand:
// - a ray down at (-5, 0) (terrain x 15, z 20) meets the valley's side half way from 5 m to 0: 2.5;
// - one at (-17, 16) (terrain x 3, z 36) lies in the cell of samples x 0..1, z 3..4 at u = 0.3,
//   v = 0.6; its heights are 10 and 5 at z 3, 13 and 5 at z 4. The cell's diagonal joins its
//   (0, 0) and (1, 1) corners; v > u puts the point in the triangle (0, 0), (0, 1), (1, 1):
//   h = 10 + (5 - 13) u + (13 - 10) v = 9.4 (the other diagonal would give 10.3, bilinear 9.76);
//   its texture coordinate is where it lies across the 40 x 40 m terrain: (3 / 40, 36 / 40) =
//   (0.075, 0.9);
// - a ball of radius 0.5 dropped on the valley's side rolls down and, slowed by its drag, comes to
//   rest at the bottom (x 0) touching both sides, whose slope is 1/2: its centre lies
//   r / cos(atan(1/2)) = 0.5 sqrt(5) / 2 = 0.559 above the valley's floor.
public class Referee : MonoBehaviour
{
    int m_Steps;

    static float HeightAt(float x, float z)
    {
        RaycastHit hit;
        return Physics.Raycast(new Vector3(x, 50.0f, z), Vector3.down, out hit, 100.0f) ? hit.point.y : -1.0f;
    }

    void Start()
    {
        Debug.Log("The valley's side at half way is 2.5 high " + (Mathf.Abs(HeightAt(-5.0f, 0.0f) - 2.5f) < 0.001f));
        Debug.Log("Inside a cell the ray meets its triangle's height 9.4 " + (Mathf.Abs(HeightAt(-17.0f, 16.0f) - 9.4f) < 0.001f));
        RaycastHit cell;
        Physics.Raycast(new Vector3(-17.0f, 50.0f, 16.0f), Vector3.down, out cell, 100.0f);
        Debug.Log("There its texture coordinate is " + cell.textureCoord.x.ToString("F3") + ", " + cell.textureCoord.y.ToString("F3"));
        TerrainCollider terrain = GameObject.Find("Terrain").GetComponent<TerrainCollider>();
        TerrainData data = terrain.terrainData;
        Debug.Log("The collider's terrain data is " + data.name);
        terrain.terrainData = null;
        Debug.Log("Without terrain data a ray meets nothing " + (HeightAt(-5.0f, 0.0f) == -1.0f));
        terrain.terrainData = data;
        Debug.Log("With it again the ray meets the valley " + (Mathf.Abs(HeightAt(-5.0f, 0.0f) - 2.5f) < 0.001f));
    }

    void FixedUpdate()
    {
        if (++m_Steps != 751)
            return;
        Rigidbody ball = GameObject.Find("Ball").GetComponent<Rigidbody>();
        Vector3 at = ball.position;
        Debug.Log("The ball rests at the valley's bottom " + (Mathf.Abs(at.x) < 0.02f && Mathf.Abs(at.z) < 0.02f) +
                  " at the height of its radius over the slopes " + (Mathf.Abs(at.y - 0.559f) < 0.01f) +
                  ", still " + (ball.velocity.magnitude < 0.01f));
        Application.Quit();
    }
}

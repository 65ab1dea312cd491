using TolvaEngine;

// 600 unit tiles in a row, tile i centred at (i, 0), get their box colliders from this script in
// one frame, and every tile is the one collider at its centre the moment it has its collider; a
// ray from (-5, 0) along +x then meets tile 0 at x -0.5 (distance 4.5), a ray down from (260.2, 5)
// meets tile 260 at y 0.5 (distance 4.5), and the box from (-1, -1) to (600, 1) holds all 600.
// In the same frame 12 crates of 0.5 with rigid bodies appear above tiles 0, 50, ..., 550 at y 2
// and fall: each comes to rest on its tile alone (centre y 0.5 + 0.25, plus the two skins of
// 0.01), entering that tile once and leaving nothing.
public class Tiles : MonoBehaviour
{
    const int kTiles = 600;
    const int kCrateSpacing = 50;
    const int kCrates = kTiles / kCrateSpacing;
    int m_Steps;
    Crate[] m_Crates = new Crate[kCrates];

    void Start()
    {
        GameObject[] tiles = new GameObject[kTiles];
        for (int i = 0; i < kTiles; ++i)
        {
            tiles[i] = new GameObject("T" + i);
            tiles[i].transform.position = new Vector3(i, 0, 0);
        }
        int seenAtOnce = 0;
        for (int i = 0; i < kTiles; ++i)
        {
            BoxCollider2D box = tiles[i].AddComponent<BoxCollider2D>();
            if (Physics2D.OverlapPoint(new Vector2(i, 0)) == box)
                ++seenAtOnce;
        }
        for (int c = 0; c < kCrates; ++c)
        {
            GameObject crate = new GameObject("C" + c);
            crate.transform.position = new Vector3(c * kCrateSpacing, 2, 0);
            crate.AddComponent<Rigidbody2D>().sleepMode = RigidbodySleepMode2D.NeverSleep;
            crate.AddComponent<BoxCollider2D>().size = new Vector2(0.5f, 0.5f);
            m_Crates[c] = crate.AddComponent<Crate>();
        }
        Debug.Log("tiles seen as each was added: " + seenAtOnce);
        RaycastHit2D along = Physics2D.Raycast(new Vector2(-5, 0), Vector2.right, 1000);
        Debug.Log(string.Format("ray along the row: {0} at {1:F2}", along.collider.name, along.distance));
        RaycastHit2D down = Physics2D.Raycast(new Vector2(260.2f, 5), Vector2.down, 10);
        Debug.Log(string.Format("ray down: {0} at {1:F2}", down.collider.name, down.distance));
        Debug.Log("colliders in the row's box: " + Physics2D.OverlapAreaAll(new Vector2(-1, -1), new Vector2(kTiles, 1)).Length);
    }

    void FixedUpdate()
    {
        if (++m_Steps < 150)
            return;
        int resting = 0, entered = 0, exits = 0;
        for (int c = 0; c < kCrates; ++c)
        {
            Vector3 p = m_Crates[c].transform.position;
            if (Mathf.Abs(p.y - 0.77f) < 0.01f && Mathf.Abs(p.x - c * kCrateSpacing) < 0.01f)
                ++resting;
            if (m_Crates[c].entered == "T" + c * kCrateSpacing)
                ++entered;
            exits += m_Crates[c].exits;
        }
        Debug.Log("crates resting on their tiles: " + resting + ", entering their tile alone: " + entered + ", exits: " + exits);
        Application.Quit();
    }
}

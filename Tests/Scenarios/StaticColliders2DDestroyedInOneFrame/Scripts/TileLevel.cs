using System.Collections;
using TolvaEngine;
using TolvaEngine.SceneManagement;

// A tile level loaded beside the main scene: 3,000 filler tiles T0..T2999 (unit boxes at x = i % 100,
// y = -10 - i / 100), then a floor of 100 tiles F0..F99 at (i, 0), all without a rigid body. Ten
// crates of 0.8 rest on F5, F15, ..., F95; a box of 0.8 hinged to the world at (50.5, 0.5) without
// collision overlaps F50 and F51. At fixed step 100 one frame destroys the floor tiles under the odd
// crates at once (F15, F35, F55, F75, F95) and every even filler tile with Object.Destroy (T2998 down
// to T0), then the level is unloaded.
public class TileLevel : MonoBehaviour
{
    const int kFiller = 3000;
    const int kFloor = 100;
    GameObject[] m_Filler = new GameObject[kFiller];
    GameObject[] m_Floor = new GameObject[kFloor];
    Crate[] m_Crates = new Crate[10];
    Rigidbody2D m_Swing;
    int m_Steps;
    int m_WaveFrame = -1;
    bool m_Done;

    static GameObject Tile(string name, float x, float y)
    {
        GameObject tile = new GameObject(name);
        tile.transform.position = new Vector3(x, y, 0);
        tile.AddComponent<BoxCollider2D>();
        return tile;
    }

    static string Hit(RaycastHit2D hit)
    {
        return hit ? hit.collider.name + " at " + hit.point.y.ToString("F2") : "nothing";
    }

    static string Name(Collider2D collider)
    {
        return collider != null ? collider.name : "nothing";
    }

    IEnumerator Start()
    {
        yield return SceneManager.LoadSceneAsync("Level", LoadSceneMode.Additive);
        SceneManager.SetActiveScene(SceneManager.GetSceneByName("Level"));
        for (int i = 0; i < kFiller; ++i)
            m_Filler[i] = Tile("T" + i, i % 100, -10 - i / 100);
        for (int i = 0; i < kFloor; ++i)
            m_Floor[i] = Tile("F" + i, i, 0);
        for (int k = 0; k < 10; ++k)
        {
            GameObject crate = new GameObject("C" + k);
            crate.transform.position = new Vector3(5 + 10 * k, 1.0f, 0);
            crate.AddComponent<Rigidbody2D>();
            crate.AddComponent<BoxCollider2D>().size = new Vector2(0.8f, 0.8f);
            m_Crates[k] = crate.AddComponent<Crate>();
        }
        GameObject swing = new GameObject("Swing");
        swing.transform.position = new Vector3(50.5f, 0.5f, 0);
        m_Swing = swing.AddComponent<Rigidbody2D>();
        swing.AddComponent<BoxCollider2D>().size = new Vector2(0.8f, 0.8f);
        swing.AddComponent<HingeJoint2D>();
        swing.AddComponent<Crate>();
        Debug.Log("level of " + (kFiller + kFloor) + " tiles, first hit down at 15.45 " + Hit(Physics2D.Raycast(new Vector2(15.45f, 5), Vector2.down, 30)));
    }

    string CrateStates()
    {
        string states = "";
        foreach (Crate crate in m_Crates)
            states += " " + crate.name + ":" + crate.lastTouched + "/" + crate.enters + "/" + crate.exits;
        return states;
    }

    void FixedUpdate()
    {
        if (m_Crates[9] != null)
            ++m_Steps;
    }

    void Update()
    {
        if (m_Done)
            return;
        if (m_WaveFrame < 0 && m_Steps >= 100)
        {
            Debug.Log("resting" + CrateStates());
            for (int k = 1; k < 10; k += 2)
                DestroyImmediate(m_Floor[5 + 10 * k]);
            for (int i = kFiller - 2; i >= 0; i -= 2)
                Destroy(m_Filler[i]);
            Debug.Log("same frame: down at 15.45 " + Hit(Physics2D.Raycast(new Vector2(15.45f, 5), Vector2.down, 30)) +
                      ", point (15, 0) " + Name(Physics2D.OverlapPoint(new Vector2(15, 0))) +
                      ", point (16, 0) " + Name(Physics2D.OverlapPoint(new Vector2(16, 0))) +
                      ", along row -10 " + Hit(Physics2D.Raycast(new Vector2(-5, -10.2f), Vector2.right, 200)).Replace(" at -10.20", ""));
            m_WaveFrame = Time.frameCount;
            m_Steps = 100;
            return;
        }
        if (m_WaveFrame >= 0 && Time.frameCount == m_WaveFrame + 1)
        {
            Debug.Log("next frame: along row -10 " + Hit(Physics2D.Raycast(new Vector2(-5, -10.2f), Vector2.right, 200)).Replace(" at -10.20", "") +
                      ", along row -39 " + Hit(Physics2D.Raycast(new Vector2(-5, -39.2f), Vector2.right, 200)).Replace(" at -39.20", "") +
                      ", point (0, -10) " + Name(Physics2D.OverlapPoint(new Vector2(0, -10))) +
                      ", point (1, -10) " + Name(Physics2D.OverlapPoint(new Vector2(1, -10))));
        }
        if (m_WaveFrame >= 0 && m_Steps >= 250)
        {
            Debug.Log("settled" + CrateStates());
            Debug.Log("swing at " + m_Swing.position.x.ToString("F2") + " " + m_Swing.position.y.ToString("F2") + " touches floor " +
                      m_Swing.IsTouchingLayers() + ", its messages " + m_Swing.GetComponent<Crate>().enters);
            SceneManager.UnloadScene("Level");
            Debug.Log("unloaded: down at 5 " + Hit(Physics2D.Raycast(new Vector2(5, 5), Vector2.down, 100)) +
                      ", point (1, -10) " + Name(Physics2D.OverlapPoint(new Vector2(1, -10))));
            Application.Quit();
            m_Done = true;
        }
    }
}

using TolvaEngine;

// A raft falling from (0, 100) under the default gravity (0, -9.81) with nothing below it: a
// dynamic rigid body with automatic mass and a unit box of density 1 at its origin (mass 1). At
// fixed step 1 a script gives it a deck, a polygon collider of 2,000 boxes 0.5 wide (mass 0.25
// each at density 1), one path each, on a 100 x 20 grid 1 apart: x = -49.5 ... 49.5 (mean 0),
// y = -1 ... -20 (mean -10.5); its paths are given while it is disabled, then it is enabled.
// Mass and centre (m = 1 + 2000 * 0.25 * density, y = 2000 * 0.25 * density * deck mean / m):
//   deck added:               501,  -5250 / 501  = -10.4790
//   density 2 (step 2):       1001, -10500 / 1001 = -10.4895
//   offset (0, 5) (step 3):   1001, -5500 / 1001  = -5.4945 (deck mean -5.5)
//   trigger on, then off:     1, 0; then 1001, -5.4945 again
//   destroyed (step 4), read at step 5: 1, 0
// None of it turns the raft or slows its fall: read at fixed step k, after k - 1 steps of
// h = 0.02, it has fallen h² g (k - 1) k / 2 and moves at -(k - 1) h g: at step 21, 0.8240 and
// -3.924, so y 99.176.
public class Raft : MonoBehaviour
{
    const int kColumns = 100;
    const int kRows = 20;
    int m_Steps;
    Rigidbody2D m_Body;
    PolygonCollider2D m_Deck;

    void Start()
    {
        GameObject raft = new GameObject("Raft");
        raft.transform.position = new Vector3(0, 100, 0);
        m_Body = raft.AddComponent<Rigidbody2D>();
        m_Body.useAutoMass = true;
        raft.AddComponent<BoxCollider2D>();
        Debug.Log("bare: " + Report());
    }

    string Report()
    {
        Vector2 centre = m_Body.centerOfMass;
        return "mass " + m_Body.mass.ToString("F2") + ", centre x near 0 " + (Mathf.Abs(centre.x) < 0.0005f) + ", centre y " + centre.y.ToString("F4");
    }

    void AddDeck()
    {
        m_Deck = m_Body.gameObject.AddComponent<PolygonCollider2D>();
        m_Deck.enabled = false;
        m_Deck.pathCount = kColumns * kRows;
        for (int i = 0; i < kColumns * kRows; ++i)
        {
            float x = i % kColumns - 49.5f;
            float y = -1 - i / kColumns;
            m_Deck.SetPath(i, new Vector2[] {
                new Vector2(x - 0.25f, y - 0.25f), new Vector2(x - 0.25f, y + 0.25f),
                new Vector2(x + 0.25f, y + 0.25f), new Vector2(x + 0.25f, y - 0.25f) });
        }
        m_Deck.enabled = true;
    }

    void FixedUpdate()
    {
        ++m_Steps;
        if (m_Steps == 1)
        {
            AddDeck();
            Debug.Log("deck added: shapes " + m_Deck.shapeCount + ", " + Report());
        }
        if (m_Steps == 2)
        {
            m_Deck.density = 2;
            Debug.Log("density 2: " + Report());
        }
        if (m_Steps == 3)
        {
            m_Deck.offset = new Vector2(0, 5);
            Debug.Log("offset: " + Report());
            m_Deck.isTrigger = true;
            Debug.Log("trigger: " + Report());
            m_Deck.isTrigger = false;
            Debug.Log("solid again: " + Report());
        }
        if (m_Steps == 4)
            Destroy(m_Deck);
        if (m_Steps == 5)
            Debug.Log("destroyed: " + Report() + ", colliders left " + m_Body.GetComponents<Collider2D>().Length);
        if (m_Steps == 21)
        {
            Debug.Log("step 21: y " + m_Body.transform.position.y.ToString("F3") + ", velocity " + m_Body.velocity.x.ToString("F3") + " " + m_Body.velocity.y.ToString("F3") +
                      ", turning " + m_Body.angularVelocity.ToString("F3"));
            Application.Quit();
        }
    }
}

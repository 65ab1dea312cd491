using TolvaEngine;

// 15 rows of 20 unit boxes on rigid bodies without gravity that never sleep, 1 apart in a row and
// 1.5 between rows: each box touches its left and right neighbours alone (285 touching pairs). At
// fixed step 10 one frame destroys every box with (row + column) % 5 == 0 (60) and deactivates
// every other one in columns 3, 10 and 17 (36). Each box left then touches only its neighbours
// still there and hears no touch end; at step 20 the deactivated ones come back together, and each
// of them enters its neighbours then active, once.
public class Rows : MonoBehaviour
{
    const int kRows = 15;
    const int kColumns = 20;
    public static int Steps;
    GameObject[,] m_Boxes = new GameObject[kRows, kColumns];
    bool[,] m_Destroyed = new bool[kRows, kColumns];
    bool[,] m_Deactivated = new bool[kRows, kColumns];
    int[,] m_Enters = new int[kRows, kColumns];
    int[,] m_Stays = new int[kRows, kColumns];

    static bool Destroyed(int row, int column)
    {
        return (row + column) % 5 == 0;
    }

    static bool Deactivated(int row, int column)
    {
        return !Destroyed(row, column) && (column == 3 || column == 10 || column == 17);
    }

    Box BoxAt(int row, int column)
    {
        return m_Boxes[row, column].GetComponent<Box>();
    }

    void Start()
    {
        for (int row = 0; row < kRows; ++row)
        {
            for (int column = 0; column < kColumns; ++column)
            {
                GameObject box = new GameObject("B" + row + "_" + column);
                box.transform.position = new Vector3(column, row * 1.5f, 0);
                Rigidbody2D body = box.AddComponent<Rigidbody2D>();
                body.gravityScale = 0;
                body.sleepMode = RigidbodySleepMode2D.NeverSleep;
                box.AddComponent<BoxCollider2D>();
                box.AddComponent<Box>();
                m_Boxes[row, column] = box;
            }
        }
        Debug.Log("made " + kRows * kColumns + " boxes");
    }

    // Neighbours in the row that the predicate counts.
    int Neighbours(int row, int column, System.Func<int, int, bool> counts)
    {
        int found = 0;
        if (column > 0 && counts(row, column - 1))
            ++found;
        if (column + 1 < kColumns && counts(row, column + 1))
            ++found;
        return found;
    }

    bool Present(int row, int column)
    {
        return !m_Destroyed[row, column] && !m_Deactivated[row, column];
    }

    void Snapshot()
    {
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                if (!m_Destroyed[row, column])
                {
                    m_Enters[row, column] = BoxAt(row, column).enters;
                    m_Stays[row, column] = BoxAt(row, column).stays;
                }
    }

    // Whether every box present got the enters and the stays per step it should since the last
    // snapshot, and touches exactly its present neighbours.
    string Check(int steps, bool reactivated)
    {
        int boxes = 0;
        bool enters = true, stays = true, touching = true;
        for (int row = 0; row < kRows; ++row)
        {
            for (int column = 0; column < kColumns; ++column)
            {
                if (!Present(row, column))
                    continue;
                ++boxes;
                int present = Neighbours(row, column, Present);
                int entered = reactivated ? (Deactivated(row, column) ? present : Neighbours(row, column, Deactivated)) : 0;
                Box box = BoxAt(row, column);
                enters &= box.enters - m_Enters[row, column] == entered;
                stays &= box.stays - m_Stays[row, column] == present * steps - entered;
                Collider2D collider = box.GetComponent<Collider2D>();
                for (int other = column - 1; other <= column + 1; other += 2)
                    if (other >= 0 && other < kColumns && !m_Destroyed[row, other])
                        touching &= collider.IsTouching(m_Boxes[row, other].GetComponent<Collider2D>()) == Present(row, other);
            }
        }
        return boxes + " boxes, enters " + enters + ", stays " + stays + ", touching " + touching;
    }

    void FixedUpdate()
    {
        ++Steps;
        if (Steps == 9)
            Snapshot();
        if (Steps == 10)
        {
            Debug.Log("before: " + Check(1, false));
            int destroyed = 0, deactivated = 0;
            for (int row = 0; row < kRows; ++row)
            {
                for (int column = 0; column < kColumns; ++column)
                {
                    if (Destroyed(row, column))
                    {
                        Destroy(m_Boxes[row, column]);
                        m_Destroyed[row, column] = true;
                        ++destroyed;
                    }
                    else if (Deactivated(row, column))
                    {
                        m_Boxes[row, column].SetActive(false);
                        m_Deactivated[row, column] = true;
                        ++deactivated;
                    }
                }
            }
            Debug.Log("destroyed " + destroyed + " and deactivated " + deactivated + " in one frame");
        }
        if (Steps == 11)
            Snapshot();
        if (Steps == 15)
            Debug.Log("after: " + Check(4, false));
        if (Steps == 20)
        {
            Snapshot();
            for (int row = 0; row < kRows; ++row)
                for (int column = 0; column < kColumns; ++column)
                    if (m_Deactivated[row, column])
                    {
                        m_Boxes[row, column].SetActive(true);
                        m_Deactivated[row, column] = false;
                    }
        }
        if (Steps == 23)
        {
            Debug.Log("back: " + Check(3, true));
            Application.Quit();
        }
    }
}

using TolvaEngine;

// A crowd of 36 animated rigs (the scene's and 35 copies, numbered in the order they were made);
// frame 4's Update destroys the first, a middle and the last. Logs the order of the rigs' move
// messages in frames 3 and 5, and in frame 9 which rigs still move and where their cubes stand.
public class Thinning : MonoBehaviour
{
    public const int rigCount = 36;
    public static int frame;
    public GameObject rig;
    GameObject[] rigs = new GameObject[rigCount];
    static readonly int[] doomed = { 0, 17, 35 };

    void Awake()
    {
        Time.captureFramerate = 30;
        rigs[0] = rig;
        for (int i = 1; i < rigCount; ++i)
            rigs[i] = (GameObject)Instantiate(rig);
        for (int i = 0; i < rigCount; ++i)
            rigs[i].GetComponent<Mover>().index = i;
    }

    void Update()
    {
        Mover.order = "";
        if (frame == 4)
        {
            foreach (int d in doomed)
                Destroy(rigs[d]);
            Debug.Log("destroyed rigs 0 17 35 in frame 4");
        }
    }

    static bool IsDoomed(int i)
    {
        return System.Array.IndexOf(doomed, i) >= 0;
    }

    void LateUpdate()
    {
        if (frame == 3 || frame == 5)
            Debug.Log("frame " + frame + " move order" + Mover.order);
        if (frame == 9)
        {
            Vector3 first = rigs[1].transform.GetChild(0).localPosition;
            int moving = 0;
            int alike = 0;
            for (int i = 0; i < rigCount; ++i)
            {
                if (IsDoomed(i))
                {
                    Debug.Log("destroyed rig " + i + " last moved in frame " + Mover.lastMoveFrame[i] + ", " + (Mover.moves[1] - Mover.moves[i]) + " moves fewer");
                    continue;
                }
                if (Mover.lastMoveFrame[i] == 9 && Mover.moves[i] == Mover.moves[1])
                    moving++;
                if (rigs[i].transform.GetChild(0).localPosition == first)
                    alike++;
            }
            Debug.Log("frame 9 rigs moving every frame " + moving + " of 33, cubes at x " + first.x.ToString("F3") + " alike " + alike + " of 33");
            Application.Quit();
        }
        frame++;
    }
}

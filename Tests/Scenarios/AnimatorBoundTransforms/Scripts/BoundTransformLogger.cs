using TolvaEngine;

// Logs the animated children after the animator has written them (LateUpdate comes after its
// passes). In frame 10 the script destroys child B, which the clip moves, and a game object it made
// itself; the animator goes on writing A and C.
public class BoundTransformLogger : MonoBehaviour
{
    public Transform a;
    public Transform b;
    public Transform c;
    GameObject made;
    int frame;

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    void Start()
    {
        made = new GameObject("Made");
        made.tag = "Player";
        Debug.Log("made found " + (GameObject.FindWithTag("Player") == made));
        made.SetActive(false);
        Debug.Log("inactive found " + (GameObject.FindWithTag("Player") != null));
        made.SetActive(true);
        Debug.Log("active again found " + (GameObject.FindWithTag("Player") == made));
    }

    void LateUpdate()
    {
        if (frame == 17)
            Log();
        if (frame == 10)
        {
            Log();
            Destroy(b.gameObject);
            Destroy(made);
        }
        if (frame == 29)
        {
            Log();
            Debug.Log("b gone " + (b == null) + " made gone " + (made == null) + " tagged " + (GameObject.FindWithTag("Player") != null) + " children " + transform.childCount);
            Application.Quit();
        }
        frame++;
    }

    void Log()
    {
        string line = "frame " + frame + " a " + F(a.localPosition);
        if (b != null)
            line += " b " + F(b.localPosition);
        Debug.Log(line + " c " + F(c.localPosition) + " scale " + F(c.localScale));
    }

    static string F(Vector3 v)
    {
        return v.x.ToString("F3") + " " + v.y.ToString("F3") + " " + v.z.ToString("F3");
    }
}

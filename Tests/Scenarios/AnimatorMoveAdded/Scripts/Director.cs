using TolvaEngine;

// Gives the walker a behaviour that takes the animator's move message in frame 3 and takes it
// away again in frame 6, both from Update, before the animators' passes of that frame.
public class Director : MonoBehaviour
{
    public static int frame;
    public GameObject walker;
    Mover mover;

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    void Update()
    {
        if (frame == 3)
        {
            mover = walker.AddComponent<Mover>();
            Debug.Log("mover added in frame " + frame);
        }
        if (frame == 6)
        {
            DestroyImmediate(mover);
            Debug.Log("mover removed in frame " + frame);
        }
    }

    void LateUpdate()
    {
        if (frame == 9)
        {
            Debug.Log("moves " + Mover.moves);
            Application.Quit();
        }
        frame++;
    }
}

using TolvaEngine;

// Moves its object along x for its first ten frames, then leaves it where it is.
public class Mover : MonoBehaviour
{
    int frames;

    void Update()
    {
        ++frames;
        if (frames <= 10)
            transform.position = new Vector3(frames * 0.5f, 0, 0);
        if (frames == 10)
            Debug.Log("Comet stops moving");
    }

    void OnDestroy()
    {
        Debug.Log("Comet destroyed after " + frames + " frames, " + (frames > 10 ? "once stopped" : "while moving"));
    }
}

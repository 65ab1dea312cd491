using TolvaEngine;

// Counts a few frames, then quits.
public class FrameCounter : MonoBehaviour
{
    int frames;

    void Update()
    {
        frames++;
        Debug.Log("FrameCounter frame " + frames);
        if (frames == 3)
            Application.Quit();
    }

    void OnApplicationQuit() { Debug.Log("FrameCounter.OnApplicationQuit"); }
}

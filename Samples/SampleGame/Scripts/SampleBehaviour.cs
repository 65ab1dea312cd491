using TolvaEngine;

// The sample game's script: it logs from Update for a few frames, then quits the player.
public class SampleBehaviour : MonoBehaviour
{
    const int kFramesBeforeQuit = 5;
    int frame;

    void Start()
    {
        Debug.Log("SampleBehaviour started");
    }

    void Update()
    {
        ++frame;
        Debug.Log("SampleBehaviour Update, frame " + frame);
        if (frame == kFramesBeforeQuit)
        {
            Debug.Log("SampleBehaviour quits the player");
            Application.Quit();
        }
    }
}

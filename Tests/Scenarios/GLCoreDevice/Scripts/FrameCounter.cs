using TolvaEngine;

// Lets a few frames be drawn and presented, then quits.
public class FrameCounter : MonoBehaviour
{
    int frames;

    void Update()
    {
        ++frames;
        if (frames == 3)
        {
            Debug.Log("FrameCounter quits after 3 frames");
            Application.Quit();
        }
    }
}

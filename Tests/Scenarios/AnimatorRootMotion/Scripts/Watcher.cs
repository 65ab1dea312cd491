using TolvaEngine;

// Logs where the two walkers stand after the animators' passes.
public class Watcher : MonoBehaviour
{
    public Transform striding;
    public Transform steered;
    int frame;

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    void LateUpdate()
    {
        if (frame == 0 || frame == 30)
            Debug.Log("frame " + frame + " striding z " + striding.position.z.ToString("F3") + " steered z " +
                      steered.position.z.ToString("F3") + " after " + steered.GetComponent<Steering>().moves + " moves");
        if (frame == 30)
            Application.Quit();
        frame++;
    }
}

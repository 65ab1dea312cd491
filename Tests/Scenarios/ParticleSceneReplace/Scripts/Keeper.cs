using TolvaEngine;
using TolvaEngine.SceneManagement;

// A particle system kept across a single-mode scene load: it logs how far its cycle time moved on
// each frame around the load.
public class Keeper : MonoBehaviour
{
    public static int arrivedAtFrame = -1;
    ParticleSystem system;
    float last;
    int frame;

    void Awake()
    {
        Time.captureFramerate = 10;
        DontDestroyOnLoad(gameObject);
        system = GetComponent<ParticleSystem>();
    }

    void LateUpdate()
    {
        float advanced = system.time - last;
        last = system.time;
        if (frame >= 1)
            Debug.Log("frame " + frame + (arrivedAtFrame == Time.frameCount ? " (second scene)" : "") + " advanced " + advanced.ToString("F2"));
        if (frame == 2)
            SceneManager.LoadScene("Second");
        if (frame == 5)
            Application.Quit();
        frame++;
    }
}

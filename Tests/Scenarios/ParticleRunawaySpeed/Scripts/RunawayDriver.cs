using TolvaEngine;

// "Racing" is stored with a simulation speed of 1e9; "Simulated" is asked for 1e30 seconds at
// once without a restart; "Steady" plays as stored beside them. The game runs ten frames and quits.
public class RunawayDriver : MonoBehaviour
{
    int frames;

    void Awake()
    {
        Time.captureFramerate = 50;
    }

    void Update()
    {
        ++frames;
        if (frames == 2)
        {
            GameObject.Find("Simulated").GetComponent<ParticleSystem>().Simulate(1e30f, true, false);
            Debug.Log("simulated 1e30 seconds");
        }
        if (frames == 10)
        {
            ParticleSystem steady = GameObject.Find("Steady").GetComponent<ParticleSystem>();
            Debug.Log("ten frames played, steady playing " + steady.isPlaying + " with particles " + (steady.particleCount > 0));
            Application.Quit();
        }
    }
}

using TolvaEngine;

// At a fixed 50 frames a second, watches the one-shot puff: how often its particle count rose
// from none, the most particles it had, and whether its game object is gone; gives up after 100
// frames.
public class PuffWatch : MonoBehaviour
{
    int frames;
    int most;
    int bursts;
    int last;

    void Awake()
    {
        Time.captureFramerate = 50;
    }

    void Update()
    {
        ++frames;
        GameObject puff = GameObject.Find("Puff");
        if (puff == null)
        {
            Debug.Log("the puff burst " + bursts + " time(s), had at most " + most + " particles and is gone");
            Application.Quit();
            return;
        }
        int count = puff.GetComponent<ParticleEmitter>().particleCount;
        if (last == 0 && count > 0)
            ++bursts;
        last = count;
        if (count > most)
            most = count;
        if (frames == 100)
        {
            Debug.Log("the puff is still there after 100 frames");
            Application.Quit();
        }
    }
}

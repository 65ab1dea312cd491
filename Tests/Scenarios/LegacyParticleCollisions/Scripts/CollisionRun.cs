using TolvaEngine;

// At a fixed 50 frames a second, drops one particle of size 0.2 at 5 units a second onto the
// floor (its top at 0.5) from each emitter: from 1.03 for the sparks and the quiet one (which sends
// no messages), from 1.13 for the embers, so that they land a frame apart. After 30 frames it logs
// who heard what and how many particles are left, and quits.
public class CollisionRun : MonoBehaviour
{
    int frames;

    void Awake()
    {
        Time.captureFramerate = 50;
    }

    void Start()
    {
        Drop("Sparks", -1, 1.03f);
        Drop("Embers", 1, 1.13f);
        Drop("Quiet", 2, 1.03f);
    }

    static void Drop(string name, float x, float y)
    {
        ParticleEmitter emitter = GameObject.Find(name).GetComponent<ParticleEmitter>();
        emitter.Emit(new Vector3(x, y, 0), new Vector3(0, -5, 0), 0.2f, 10, Color.white);
    }

    void Update()
    {
        if (++frames < 30)
            return;
        Debug.Log("heard: Sparks " + ParticleHits.Count("Sparks") + ", Embers " + ParticleHits.Count("Embers") + ", Quiet " +
                  ParticleHits.Count("Quiet") + ", Floor " + ParticleHits.Count("Floor"));
        foreach (string name in new string[] {"Sparks", "Embers", "Quiet"})
        {
            ParticleEmitter emitter = GameObject.Find(name).GetComponent<ParticleEmitter>();
            string state = emitter.particleCount == 0 ? "" : ", rising " + emitter.particles[0].velocity.y.ToString("F3");
            Debug.Log(name + " keeps " + emitter.particleCount + state);
        }
        Application.Quit();
    }
}

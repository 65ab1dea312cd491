using TolvaEngine;

// Runs at 50 frames a second of game time. On the first frame every system emits one particle
// falling at 5 units a second (each hail two, side by side); on frame 20 the script logs where the
// plane systems' particles are and how many "OnParticleCollision" messages went each way, and quits.
public class CollisionShot : MonoBehaviour
{
    static readonly string[] planeSystems = { "Bounce1", "Bounce0", "Dampen1", "EnergyLoss1" };
    int frames;

    void Awake()
    {
        Time.captureFramerate = 50;
    }

    void Update()
    {
        if (++frames != 1)
            return;
        foreach (string name in planeSystems)
            GameObject.Find(name).GetComponent<ParticleSystem>().Emit(1);
        GameObject.Find("Hail").GetComponent<ParticleSystem>().Emit(2);
        GameObject.Find("Hail2D").GetComponent<ParticleSystem>().Emit(2);
    }

    void LateUpdate()
    {
        if (frames != 20)
            return;
        ParticleSystem.Particle[] particles = new ParticleSystem.Particle[4];
        foreach (string name in planeSystems)
        {
            ParticleSystem system = GameObject.Find(name).GetComponent<ParticleSystem>();
            int count = system.GetParticles(particles);
            if (count == 0)
                Debug.Log(name + " no particles");
            else
                Debug.Log(name + " y " + particles[0].position.y.ToString("F2") + " vy " + particles[0].velocity.y.ToString("F2"));
        }
        Debug.Log("hail messages " + HitLogger.Count("Hail") + ", crate messages " + HitLogger.Count("Crate"));
        Debug.Log("2D hail messages " + HitLogger.Count("Hail2D") + ", slab messages " + HitLogger.Count("Slab"));
        Application.Quit();
    }
}

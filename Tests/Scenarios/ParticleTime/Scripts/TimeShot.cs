using TolvaEngine;

// Runs at 50 frames a second of game time. The prewarmed loop is read on the first frame; the
// other systems are driven from here: simulated on request, and given sub-emitters and a
// collision plane through their modules. The counts are logged on frame 30 and the game quits.
public class TimeShot : MonoBehaviour
{
    int frames;
    ParticleSystem Find(string name) { return GameObject.Find(name).GetComponent<ParticleSystem>(); }

    void Awake()
    {
        Time.captureFramerate = 50;
    }

    void Update()
    {
        if (++frames != 1)
            return;
        ParticleSystem loop = Find("Loop");
        ParticleSystem.Particle[] particles = new ParticleSystem.Particle[64];
        int count = loop.GetParticles(particles);
        float youngest = 1.0f, oldest = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            float age = particles[i].startLifetime - particles[i].lifetime;
            youngest = Mathf.Min(youngest, age);
            oldest = Mathf.Max(oldest, age);
        }
        Debug.Log("prewarmed loop at time " + loop.time.ToString("F2") + " with " + count + " particles, youngest below 0.1 " + (youngest < 0.1f) + ", oldest above 0.9 " + (oldest > 0.9f));
        // A script may store a lifetime no saved file can hold.
        ParticleSystem huge = Find("Huge");
        huge.startLifetime = 1e9f;
        huge.Play();
        Debug.Log("huge lifetime playing " + huge.isPlaying + " with " + huge.particleCount + " particles");

        ParticleSystem shot = Find("Shot");
        shot.Simulate(3.0f);
        Debug.Log("simulated to " + shot.time.ToString("F1") + ", paused " + shot.isPaused + ", " + shot.particleCount + " particles");
        ParticleSystem oneShot = Find("OneShot");
        oneShot.Simulate(100.0f);
        Debug.Log("one-shot stopped " + oneShot.isStopped + " with " + oneShot.particleCount + " particles");

        ParticleSystem parent = Find("Parent");
        ParticleSystem.SubEmittersModule sub = parent.subEmitters;
        sub.enabled = true;
        sub.death0 = Find("Sparks");
        parent.Emit(2);

        ParticleSystem dropper = Find("Dropper");
        ParticleSystem.SubEmittersModule dropperSub = dropper.subEmitters;
        dropperSub.enabled = true;
        dropperSub.collision0 = Find("Flash");
        ParticleSystem.CollisionModule collision = dropper.collision;
        collision.enabled = true;
        collision.type = ParticleSystemCollisionType.Planes;
        collision.SetPlane(0, GameObject.Find("Ground").transform);
        collision.bounce = 1.0f;
        dropper.Emit(1);
        Debug.Log("plane 0 is " + collision.GetPlane(0).name + ", bounce " + collision.bounce);
    }

    void LateUpdate()
    {
        if (frames != 30)
            return;
        Debug.Log("sparks " + Find("Sparks").particleCount + ", flashes " + Find("Flash").particleCount + ", dropper " + Find("Dropper").particleCount);
        Application.Quit();
    }
}

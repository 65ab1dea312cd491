using System;
using System.Reflection;
using System.Threading;
using TolvaEngine;

// Drives particle systems through their script calls at 50 frames a second of game time and logs
// what the calls give back.
public class ScriptCalls : MonoBehaviour
{
    int frames;
    ParticleSystem stream, spare, sub, rain;

    static string F(float v) { return v.ToString("F3"); }
    static string V(Vector3 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")"; }
    static ParticleSystem Find(string name) { return GameObject.Find(name).GetComponent<ParticleSystem>(); }

    void Awake()
    {
        Time.captureFramerate = 50;
    }

    void Start()
    {
        stream = Find("Stream");
        spare = Find("Spare");
        sub = Find("Sub");
        rain = Find("Rain");
        stream.Play();
        Debug.Log("stream playing " + stream.isPlaying);
        ParticleSystem.EmitParams drop = new ParticleSystem.EmitParams();
        drop.velocity = new Vector3(0, -5, 0);
        foreach (float x in new float[] { -2.2f, -1.8f, 2.0f })
        {
            drop.position = new Vector3(x, 1, 10);
            rain.Emit(drop, 1);
        }
        Tables();
    }

    void LateUpdate()
    {
        ++frames;
        if (frames == 50)
            Stream();
        if (frames == 51)
            Debug.Log("lifeless particles after an update " + sub.particleCount);
        if (frames == 60)
        {
            Debug.Log("LeftBox events " + EventReader.read["LeftBox"]);
            Debug.Log("RightBox events " + EventReader.read["RightBox"]);
            Application.Quit();
        }
    }

    void Stream()
    {
        Debug.Log("stream after 1 s: time " + F(stream.time) + ", " + stream.particleCount + " particles");
        ParticleSystem.Particle[] particles = new ParticleSystem.Particle[20];
        int count = stream.GetParticles(particles);
        float[] z = new float[count];
        for (int i = 0; i < count; ++i)
            z[i] = particles[i].position.z;
        Array.Sort(z);
        Array.Reverse(z);
        Debug.Log("copied " + count + ", z " + string.Join(" ", Array.ConvertAll(z, F)));

        stream.Pause();
        Debug.Log("paused " + stream.isPaused);
        particles[0].position = new Vector3(1, 2, 3);
        particles[1].lifetime = 8;
        particles[1].startLifetime = 5;
        stream.SetParticles(particles, count);
        Debug.Log("lifetime written back " + F(particles[1].lifetime));
        ParticleSystem.Particle[] again = new ParticleSystem.Particle[20];
        Debug.Log("read back " + stream.GetParticles(again) + ": " + V(again[0].position) + ", lifetime " + F(again[1].lifetime) +
                  " of " + F(again[1].startLifetime) + ", velocity " + V(again[2].velocity));
        stream.Play();
        Debug.Log("playing " + stream.isPlaying);
        stream.Stop();
        Debug.Log("stopped " + stream.isStopped + " with " + stream.particleCount);
        stream.Emit(3);
        Debug.Log("emitted 3: " + stream.particleCount);
        stream.Emit(0);
        stream.Emit(-5);
        Debug.Log("after counts 0 and -5: " + stream.particleCount);

        string caught = "nothing";
        Thread worker = new Thread(() =>
        {
            try { float speed = stream.startSpeed; caught = "a speed of " + speed; }
            catch (ArgumentException e) { caught = "ArgumentException: " + e.Message.Split('\n')[0]; }
        });
        worker.Start();
        worker.Join();
        Debug.Log("worker thread got " + caught);

        ParticleSystem.EmitParams lifeless = new ParticleSystem.EmitParams();
        lifeless.startLifetime = 0;
        sub.Emit(lifeless, 2);
        Debug.Log("lifeless particles emitted " + sub.particleCount);
    }

    void Tables()
    {
        ParticleSystem.CollisionModule collision = spare.collision;
        collision.SetPlane(-3, GameObject.Find("Ground0").transform);
        collision.SetPlane(9, GameObject.Find("Ground5").transform);
        Debug.Log("planes " + collision.GetPlane(0).name + " " + collision.GetPlane(5).name + " " + collision.GetPlane(-1).name + " " +
                  collision.GetPlane(7).name + " of " + collision.maxPlaneCount);

        ParticleSystemRenderer renderer = spare.GetComponent<ParticleSystemRenderer>();
        renderer.renderMode = (ParticleSystemRenderMode)65537;
        Debug.Log("render mode " + (int)renderer.renderMode + " " + renderer.renderMode);

        ParticleSystem.TextureSheetAnimationModule sheet = spare.textureSheetAnimation;
        sheet.cycleCount = 3;
        Debug.Log("cycles " + sheet.cycleCount);

        ParticleSystem.EmissionModule emission = spare.emission;
        foreach (Vector2 range in new Vector2[] { new Vector2(2, 5), new Vector2(0, 0), new Vector2(-4, -1) })
        {
            emission.rate = new ParticleSystem.MinMaxCurve(range.x, range.y);
            ParticleSystem.MinMaxCurve rate = emission.rate;
            Debug.Log("two constants " + range + " read " + rate.mode + " " + rate.constantMin.ToString("R") + " " + rate.constantMax.ToString("R"));
        }
        emission.rate = 7;
        Debug.Log("constant read " + emission.rate.mode + " " + emission.rate.constantMin + " " + emission.rate.constantMax);
        emission.rate = new ParticleSystem.MinMaxCurve(2, new AnimationCurve());
        Debug.Log("curve read " + emission.rate.mode);

        ParticleSystem.ColorOverLifetimeModule tint = spare.colorOverLifetime;
        tint.color = new Color(1.2f, -0.1f, 0.5f, 1f);
        Color read = tint.color.color;
        Color32 bytes = read;
        Debug.Log("colour read " + read.r.ToString("F4") + " " + read.g.ToString("F4") + " " + read.b.ToString("F4") + " " +
                  read.a.ToString("F4") + " bytes " + bytes.r + " " + bytes.g + " " + bytes.b + " " + bytes.a);

        ParticleSystem.Burst[] six = new ParticleSystem.Burst[6];
        for (int i = 0; i < 6; ++i)
            six[i] = new ParticleSystem.Burst(i * 0.5f, (short)(i + 1), (short)(i + 2));
        emission.SetBursts(six);
        int all = emission.burstCount;
        emission.SetBursts(six, 2);
        int two = emission.burstCount;
        emission.SetBursts(new ParticleSystem.Burst[] { six[3], six[4], six[5] }, 10);
        int three = emission.burstCount;
        ParticleSystem.Burst[] pair = new ParticleSystem.Burst[2];
        int copied = emission.GetBursts(pair);
        Debug.Log("bursts " + all + " " + two + " " + three + ", copied " + copied + ": " + pair[0].time + " " + pair[0].minCount + "-" +
                  pair[0].maxCount + ", " + pair[1].time + " " + pair[1].minCount + "-" + pair[1].maxCount);

        ParticleSystem.SubEmittersModule subEmitters = spare.subEmitters;
        subEmitters.birth1 = sub;
        Debug.Log("birth1 " + subEmitters.birth1.name + ", death0 " + (subEmitters.death0 == null));
        subEmitters.birth1 = null;
        Debug.Log("birth1 emptied " + (subEmitters.birth1 == null));
        MethodInfo setBirth = typeof(ParticleSystem.SubEmittersModule).GetMethod("SetBirth", BindingFlags.NonPublic | BindingFlags.Static);
        try
        {
            setBirth.Invoke(null, new object[] { spare, 2, sub });
            Debug.Log("slot 2 taken");
        }
        catch (TargetInvocationException e)
        {
            Debug.Log("slot 2 refused: " + e.InnerException.GetType().Name + " " + e.InnerException.Message);
        }

        spare.maxParticles = 4;
        spare.Emit(100);
        Debug.Log("100 emitted into a system of 4: " + spare.particleCount);

        spare.Clear();
        ParticleSystem.EmitParams placed = new ParticleSystem.EmitParams();
        placed.position = new Vector3(1, 1, 1);
        placed.velocity = new Vector3(0, 0, 2);
        placed.startSize = 0.5f;
        spare.Emit(placed, 1);
        ParticleSystem.Particle[] one = new ParticleSystem.Particle[1];
        spare.GetParticles(one);
        Debug.Log("placed at " + V(one[0].position) + " moving " + V(one[0].velocity) + " size " + F(one[0].startSize) + " life " +
                  F(one[0].lifetime) + " of " + F(one[0].startLifetime));
    }
}

using TolvaEngine;

// Counts the legacy fire's particles once it has burnt longer than its particles live: its
// emitter makes 60 to 80 a second that live 0.8 to 1.4 seconds, so between 48 and 112 are alive.
public class SampleFire : MonoBehaviour
{
    const string kPart = "SampleFire";
    const float kCountAt = 1.5f;
    const int kFewest = 48;
    const int kMost = 112;
    ParticleEmitter m_Emitter;
    float m_Started;

    void Awake()
    {
        SampleProgress.Expect(kPart);
        m_Emitter = GetComponent<ParticleEmitter>();
    }

    void Start()
    {
        m_Started = Time.time;
    }

    void Update()
    {
        if (Time.time - m_Started < kCountAt)
            return;
        int alive = m_Emitter.particleCount;
        SampleProgress.Report(kPart, "after " + kCountAt + " seconds the fire has " + alive + " particles alive, between " + kFewest + " and " + kMost + " " +
                                     (alive >= kFewest && alive <= kMost));
        enabled = false;
    }
}

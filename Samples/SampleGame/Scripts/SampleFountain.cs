using System.Globalization;
using TolvaEngine;

// Counts the fountain's particles once it has played longer than they live, and measures its
// highest. It makes 50 a second that live 1.2 seconds, so 60 (give or take the one being born or
// dying) are alive; they leave its nozzle at 6 a second within 6 degrees of straight up, so under
// gravity g none climbs above v^2 / 2g = 1.83 over the nozzle, and the one at the top of its arc
// is within the simulation's steps (at most 0.03 s, v dt / 2 = 0.09 lower) of it.
public class SampleFountain : MonoBehaviour
{
    const string kPart = "SampleFountain";
    const float kCountAt = 1.5f;
    const float kHeightTolerance = 0.08f;
    ParticleSystem m_Fountain;
    float m_Started;

    void Awake()
    {
        SampleProgress.Expect(kPart);
        m_Fountain = GetComponent<ParticleSystem>();
    }

    void Start()
    {
        m_Started = Time.time;
    }

    void Update()
    {
        if (Time.time - m_Started < kCountAt)
            return;
        int expected = Mathf.RoundToInt(m_Fountain.emissionRate * m_Fountain.startLifetime);
        var particles = new ParticleSystem.Particle[m_Fountain.maxParticles];
        int alive = m_Fountain.GetParticles(particles);
        float highest = float.MinValue;
        for (int i = 0; i < alive; ++i)
            highest = Mathf.Max(highest, particles[i].position.y - transform.position.y);
        float speed = m_Fountain.startSpeed;
        float top = speed * speed / (2f * -Physics.gravity.y * m_Fountain.gravityModifier);
        bool countRight = Mathf.Abs(alive - expected) <= 1;
        bool heightRight = highest <= top && highest >= top * (1f - kHeightTolerance);
        SampleProgress.Report(kPart, "after " + kCountAt + " seconds the fountain has " + alive + " particles alive, rate x lifetime = " + expected + " " + countRight +
                                     "; the highest is " + highest.ToString("F2", CultureInfo.InvariantCulture) + " over the nozzle, at most v^2 / 2g = " +
                                     top.ToString("F2", CultureInfo.InvariantCulture) + " " + heightRight);
        enabled = false;
    }
}

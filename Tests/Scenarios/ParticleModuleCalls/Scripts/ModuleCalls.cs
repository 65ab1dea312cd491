using TolvaEngine;

// Drives the lifetime modules from a script at 50 frames a second of game time. Every module's
// settings are written and read back as stored (out-of-range values included). "Fast" emits a
// particle at 5 units a second with the velocity limit on (its default limit 1) and a dampen of 3
// stored by the script, and spins at the default 1 radian a second; "Drift" emits one at rest
// beside a wind zone made by the script, along +x at strength 2, taken at half. Ten frames
// (0.2 s) after the emission the particles are read back, with the size and colour "Fast" draws
// its particle at: the scene gives it a size over lifetime of 2.5 and a colour over lifetime of
// (128, 255, 64, 255).
public class ModuleCalls : MonoBehaviour
{
    int frames;
    ParticleSystem fast;
    ParticleSystem drift;

    static string F(float value) { return value.ToString("0.000"); }

    void Awake()
    {
        Time.captureFramerate = 50;
        fast = GameObject.Find("Fast").GetComponent<ParticleSystem>();
        drift = GameObject.Find("Drift").GetComponent<ParticleSystem>();
    }

    void Start()
    {
        var limit = fast.limitVelocityOverLifetime;
        Debug.Log("limit defaults " + limit.enabled + " " + F(limit.dampen) + " " + limit.separateAxes + " " + limit.space);
        limit.dampen = 3f;
        limit.separateAxes = true;
        limit.space = ParticleSystemSimulationSpace.World;
        Debug.Log("limit " + F(limit.dampen) + " " + limit.separateAxes + " " + limit.space);
        limit.separateAxes = false;

        var velocity = fast.velocityOverLifetime;
        velocity.space = ParticleSystemSimulationSpace.World;
        var force = fast.forceOverLifetime;
        force.randomized = true;
        var inherit = fast.inheritVelocity;
        inherit.mode = ParticleSystemInheritVelocityMode.Current;
        Debug.Log("velocity " + velocity.enabled + " " + velocity.space + ", force " + force.randomized + " " + force.space + ", inherit " + inherit.mode);

        var colorBySpeed = fast.colorBySpeed;
        colorBySpeed.range = new Vector2(2f, 2f);
        var sizeBySpeed = fast.sizeBySpeed;
        sizeBySpeed.range = new Vector2(3f, 1f);
        var spinBySpeed = fast.rotationBySpeed;
        spinBySpeed.range = new Vector2(0f, 10f);
        spinBySpeed.separateAxes = true;
        Debug.Log("ranges " + colorBySpeed.range + " " + sizeBySpeed.range + " " + spinBySpeed.range + " " + spinBySpeed.separateAxes);

        var sheet = fast.textureSheetAnimation;
        sheet.numTilesX = 0;
        sheet.numTilesY = -2;
        sheet.animation = ParticleSystemAnimationType.SingleRow;
        sheet.rowIndex = 7;
        sheet.cycleCount = 3;
        sheet.useRandomRow = false;
        Debug.Log("sheet " + sheet.enabled + " " + sheet.numTilesX + "x" + sheet.numTilesY + " " + sheet.animation + " row " + sheet.rowIndex + " cycles " + sheet.cycleCount + " random " + sheet.useRandomRow);

        var gust = new GameObject("Gust").AddComponent<WindZone>();
        gust.transform.rotation = Quaternion.Euler(0f, 90f, 0f);
        gust.windMain = 2f;
        gust.windPulseMagnitude = 0f;
        var wind = drift.externalForces;
        wind.multiplier = 0.5f;
        Debug.Log("external forces " + wind.enabled + " " + F(wind.multiplier));
    }

    void Update()
    {
        ++frames;
        if (frames == 3)
        {
            var limit = fast.limitVelocityOverLifetime;
            limit.enabled = true;
            var spin = fast.rotationOverLifetime;
            spin.enabled = true;
            var wind = drift.externalForces;
            wind.enabled = true;
            fast.Emit(1);
            drift.Emit(1);
        }
        else if (frames == 13)
        {
            var particles = new ParticleSystem.Particle[1];
            fast.GetParticles(particles);
            Debug.Log("fast speed " + F(particles[0].velocity.magnitude) + " rotation " + F(particles[0].rotation) + " degrees");
            Debug.Log("fast drawn at size " + F(particles[0].GetCurrentSize(fast)) + " colour " + particles[0].GetCurrentColor(fast) + ", stored " + F(particles[0].startSize) + " " + particles[0].startColor);
            drift.GetParticles(particles);
            Debug.Log("drift velocity " + F(particles[0].velocity.x) + " " + F(particles[0].velocity.y) + " " + F(particles[0].velocity.z));
            Application.Quit();
        }
    }
}

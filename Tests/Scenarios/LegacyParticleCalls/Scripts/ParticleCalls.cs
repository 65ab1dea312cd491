using System;
using TolvaEngine;

// A script's bursts, particle reads and writes and colour keys on a legacy emitter and animator.
public class ParticleCalls : MonoBehaviour
{
    void Start()
    {
        ParticleEmitter emitter = GetComponent<ParticleEmitter>();
        ParticleAnimator animator = GetComponent<ParticleAnimator>();

        emitter.Emit(10);
        emitter.Emit(-3);
        emitter.Emit(0);
        Debug.Log("after bursts: " + emitter.particleCount);

        Particle[] particles = emitter.particles;
        particles[0].position = new Vector3(1, 2, 3);
        particles[0].rotation = 90;
        particles[0].color = new Color(0.2f, 0.5f, 1.5f, -1);
        particles[1].energy = 0;
        emitter.particles = particles;
        Particle first = emitter.particles[0];
        Debug.Log("written back: " + emitter.particleCount + " particles, first at " + first.position.x + " " + first.position.y + " " +
                  first.position.z + ", turned " + Mathf.Round(first.rotation) + ", colour " + first.color.r + " " + first.color.b + " " + first.color.a);

        emitter.Emit(new Vector3(5, 0, 0), Vector3.zero, 0.5f, 2, Color.red);
        Debug.Log("after a single particle: " + emitter.particleCount);
        emitter.ClearParticles();
        Debug.Log("cleared: " + emitter.particleCount);

        emitter.minSize = -1;
        emitter.emitterVelocityScale = -1;
        Debug.Log("minSize " + emitter.minSize + ", emitterVelocityScale " + emitter.emitterVelocityScale);

        Color[] keys = animator.colorAnimation;
        Debug.Log("keys " + keys.Length + ", middle alpha " + keys[2].a + ", first alpha " + Mathf.Round(keys[0].a * 255));
        try
        {
            animator.colorAnimation = new Color[4];
        }
        catch (Exception e)
        {
            Debug.Log("four keys refused:" + e.Message);
        }
        keys[0] = new Color(0.2f, 0.2f, 0.2f, 0.2f);
        animator.colorAnimation = keys;
        Debug.Log("first key now " + animator.colorAnimation[0].g);
        animator.autodestruct = true;
        Debug.Log("autodestruct " + animator.autodestruct);
        Application.Quit();
    }
}

using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // Where particles live: in the emitter's space, moving with it, or in the world.
    public enum ParticleSystemSimulationSpace { Local = 0, World = 1 }

    // How the emitter's scale applies: the whole hierarchy's, its own only, or to the shape only.
    public enum ParticleSystemScalingMode { Hierarchy = 0, Local = 1, Shape = 2 }

    // A particle effect: it plays, stops and pauses, emits over its duration and on request, and
    // simulates its particles every frame. Every call sees the particles of the frame's finished
    // update. Values set here are stored as given; the system clamps what it must when it runs.
    // Its main settings are properties of the system (startDelay, loop, startSpeed, startLifetime,
    // maxParticles, ...); its modules are values that stand for the module inside the system.
    public sealed partial class ParticleSystem : Component
    {
        // One particle as scripts see it: a copy (112 bytes, laid out as the engine stores it).
        [StructLayout(LayoutKind.Sequential)]
        public partial struct Particle
        {
            Vector3 m_Position;
            Vector3 m_Velocity;
            Vector3 m_AnimatedVelocity;
            Vector3 m_InitialVelocity;
            Vector3 m_AxisOfRotation;
            Vector3 m_Rotation;
            Vector3 m_AngularVelocity;
            float m_StartSize;
            Color32 m_StartColor;
            uint m_RandomSeed;
            float m_Lifetime;
            float m_StartLifetime;
            float m_EmitAccumulator0;
            float m_EmitAccumulator1;

            public Vector3 position { get { return m_Position; } set { m_Position = value; } }
            public Vector3 velocity { get { return m_Velocity; } set { m_Velocity = value; } }
            // The axis a mesh particle turns about.
            public Vector3 axisOfRotation { get { return m_AxisOfRotation; } set { m_AxisOfRotation = value; } }
            // Seconds left to live, and in all.
            public float lifetime { get { return m_Lifetime; } set { m_Lifetime = value; } }
            public float startLifetime { get { return m_StartLifetime; } set { m_StartLifetime = value; } }
            public float startSize { get { return m_StartSize; } set { m_StartSize = value; } }
            // Degrees about the view axis, and about each axis for three-axis rotation.
            public float rotation { get { return m_Rotation.z * Mathf.Rad2Deg; } set { m_Rotation.z = value * Mathf.Deg2Rad; } }
            public Vector3 rotation3D { get { return m_Rotation * Mathf.Rad2Deg; } set { m_Rotation = value * Mathf.Deg2Rad; } }
            // Degrees a second.
            public float angularVelocity { get { return m_AngularVelocity.z * Mathf.Rad2Deg; } set { m_AngularVelocity.z = value * Mathf.Deg2Rad; } }
            public Vector3 angularVelocity3D { get { return m_AngularVelocity * Mathf.Rad2Deg; } set { m_AngularVelocity = value * Mathf.Deg2Rad; } }
            public Color32 startColor { get { return m_StartColor; } set { m_StartColor = value; } }
            public uint randomSeed { get { return m_RandomSeed; } set { m_RandomSeed = value; } }

            // The size and colour the particle is drawn with in the system: its start size and
            // colour through the system's size and colour modules.
            public float GetCurrentSize(ParticleSystem system) { return GetCurrentSize(system, ref this); }
            public Color32 GetCurrentColor(ParticleSystem system)
            {
                Color32 color;
                INTERNAL_CALL_GetCurrentColor(system, ref this, out color);
                return color;
            }
        }

        // What Emit(EmitParams, int) gives every new particle; what is not set comes from the
        // system's own start values, as for the particles it emits itself.
        [StructLayout(LayoutKind.Sequential)]
        public struct EmitParams
        {
            Particle m_Particle;
            bool m_PositionSet;
            bool m_VelocitySet;
            bool m_AxisOfRotationSet;
            bool m_RotationSet;
            bool m_AngularVelocitySet;
            bool m_StartSizeSet;
            bool m_StartColorSet;
            bool m_RandomSeedSet;
            bool m_StartLifetimeSet;

            // Placed here instead of by the shape module.
            public Vector3 position { get { return m_Particle.position; } set { m_Particle.position = value; m_PositionSet = true; } }
            // Used as it is, not scaled by the start speed; with the shape module placing the
            // particles only its length is kept.
            public Vector3 velocity { get { return m_Particle.velocity; } set { m_Particle.velocity = value; m_VelocitySet = true; } }
            public Vector3 axisOfRotation { get { return m_Particle.axisOfRotation; } set { m_Particle.axisOfRotation = value; m_AxisOfRotationSet = true; } }
            public float rotation { get { return m_Particle.rotation; } set { m_Particle.rotation = value; m_RotationSet = true; } }
            public Vector3 rotation3D { get { return m_Particle.rotation3D; } set { m_Particle.rotation3D = value; m_RotationSet = true; } }
            public float angularVelocity { get { return m_Particle.angularVelocity; } set { m_Particle.angularVelocity = value; m_AngularVelocitySet = true; } }
            public Vector3 angularVelocity3D { get { return m_Particle.angularVelocity3D; } set { m_Particle.angularVelocity3D = value; m_AngularVelocitySet = true; } }
            public float startSize { get { return m_Particle.startSize; } set { m_Particle.startSize = value; m_StartSizeSet = true; } }
            public Color32 startColor { get { return m_Particle.startColor; } set { m_Particle.startColor = value; m_StartColorSet = true; } }
            public uint randomSeed { get { return m_Particle.randomSeed; } set { m_Particle.randomSeed = value; m_RandomSeedSet = true; } }
            // Seconds of life; the particles start at its beginning. A lifetime of 0 or below
            // gives particles that die at the next update.
            public float startLifetime { get { return m_Particle.startLifetime; } set { m_Particle.startLifetime = value; m_StartLifetimeSet = true; } }

            public void ResetPosition() { m_PositionSet = false; }
            public void ResetVelocity() { m_VelocitySet = false; }
            public void ResetAxisOfRotation() { m_AxisOfRotationSet = false; }
            public void ResetRotation() { m_RotationSet = false; }
            public void ResetAngularVelocity() { m_AngularVelocitySet = false; }
            public void ResetStartSize() { m_StartSizeSet = false; }
            public void ResetStartColor() { m_StartColorSet = false; }
            public void ResetRandomSeed() { m_RandomSeedSet = false; }
            public void ResetStartLifetime() { m_StartLifetimeSet = false; }
        }

        // The colour of new particles.
        public Color startColor { get { Color v; INTERNAL_get_startColor(out v); return v; } set { INTERNAL_set_startColor(ref value); } }
        // Radians about each axis, for systems that rotate particles in three axes.
        public Vector3 startRotation3D { get { Vector3 v; INTERNAL_get_startRotation3D(out v); return v; } set { INTERNAL_set_startRotation3D(ref value); } }

        // Copies the particles into the array, as many as it holds; returns how many it copied.
        public int GetParticles(Particle[] particles) { return GetParticles(this, particles); }
        // Replaces every particle by the first size records (all of them for a negative size or
        // one beyond the array). Records whose lifetime is above their start lifetime are
        // clamped in the array; particles with no life left die at once.
        public void SetParticles(Particle[] particles, int size) { SetParticles(this, particles, size); }

        // Each acts on this system and, with children, on every particle system below it.
        public void Play() { Play(true); }
        public void Play(bool withChildren) { ForEach(withChildren, s => Internal_Play(s)); }
        public void Stop() { Stop(true); }
        public void Stop(bool withChildren) { ForEach(withChildren, s => Internal_Stop(s)); }
        public void Pause() { Pause(true); }
        public void Pause(bool withChildren) { ForEach(withChildren, s => Internal_Pause(s)); }
        public void Clear() { Clear(true); }
        public void Clear(bool withChildren) { ForEach(withChildren, s => Internal_Clear(s)); }
        public bool IsAlive() { return IsAlive(true); }
        public bool IsAlive(bool withChildren)
        {
            bool alive = false;
            ForEach(withChildren, s => { alive |= Internal_IsAlive(s); return false; });
            return alive;
        }
        // Advances the system by t seconds in fixed steps and pauses it; with restart it first
        // starts over and fast-forwards, so the particles look as if it had played for t seconds.
        public void Simulate(float t) { Simulate(t, true, true); }
        public void Simulate(float t, bool withChildren) { Simulate(t, withChildren, true); }
        public void Simulate(float t, bool withChildren, bool restart) { ForEach(withChildren, s => Internal_Simulate(s, t, restart)); }

        // Emits count particles now, at the current cycle time (count at least 1; no more than
        // maxParticles are alive at once).
        public void Emit(int count) { INTERNAL_CALL_Emit(this, count); }
        // Emits count particles with the parameters' values and the system's own for the rest.
        public void Emit(EmitParams emitParams, int count) { Internal_Emit(this, ref emitParams, count); }
        // Emits one particle exactly as given.
        public void Emit(Particle particle) { Internal_EmitOld(this, ref particle); }
        public void Emit(Vector3 position, Vector3 velocity, float size, float lifetime, Color32 color)
        {
            Particle particle = new Particle();
            particle.position = position;
            particle.velocity = velocity;
            particle.lifetime = lifetime;
            particle.startLifetime = lifetime;
            particle.startSize = size;
            particle.rotation = 0;
            particle.angularVelocity = 0;
            particle.startColor = color;
            particle.randomSeed = 5;
            Internal_EmitOld(this, ref particle);
        }

        void ForEach(bool withChildren, System.Func<ParticleSystem, bool> call)
        {
            if (!withChildren)
            {
                call(this);
                return;
            }
            foreach (ParticleSystem system in GetComponentsInChildren<ParticleSystem>())
                call(system);
        }
    }
}

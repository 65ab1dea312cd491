using System.Runtime.CompilerServices;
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
    public sealed partial class ParticleSystem : Component
    {
        // One particle as scripts see it: a copy (112 bytes, laid out as the engine stores it).
        [StructLayout(LayoutKind.Sequential)]
        public struct Particle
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
            // Seconds left to live, and in all.
            public float lifetime { get { return m_Lifetime; } set { m_Lifetime = value; } }
            public float startLifetime { get { return m_StartLifetime; } set { m_StartLifetime = value; } }
            public float startSize { get { return m_StartSize; } set { m_StartSize = value; } }
            // Degrees about the view axis.
            public float rotation { get { return m_Rotation.z * Mathf.Rad2Deg; } set { m_Rotation.z = value * Mathf.Deg2Rad; } }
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

            [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetCurrentSize(ParticleSystem system, ref Particle particle);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetCurrentColor(ParticleSystem system, ref Particle particle, out Color32 color);
        }

        // Seconds before the first emission of a play.
        public extern float startDelay { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isStopped { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isPaused { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool loop { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool playOnAwake { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Seconds into the current cycle.
        public extern float time { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Seconds of one cycle.
        public extern float duration { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float playbackSpeed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int particleCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool enableEmission { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Particles a second.
        public extern float emissionRate { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float startSpeed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float startSize { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The colour of new particles.
        public Color startColor { get { Color v; INTERNAL_get_startColor(out v); return v; } set { INTERNAL_set_startColor(ref value); } }
        // Radians about the view axis.
        public extern float startRotation { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float startLifetime { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The share of the physics gravity the particles fall by.
        public extern float gravityModifier { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int maxParticles { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern ParticleSystemSimulationSpace simulationSpace { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern ParticleSystemScalingMode scalingMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern uint randomSeed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Copies the particles into the array, as many as it holds; returns how many it copied.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetParticles(Particle[] particles);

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
        public void Simulate(float t, bool withChildren, bool restart) { ForEach(withChildren, s => { Internal_Simulate(s, t, restart); return false; }); }
        // Emits count particles now, at the current cycle time.
        public void Emit(int count) { INTERNAL_CALL_Emit(this, count); }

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

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_startColor(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_startColor(ref Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_Play(ParticleSystem self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_Stop(ParticleSystem self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_Pause(ParticleSystem self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_Clear(ParticleSystem self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_IsAlive(ParticleSystem self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Simulate(ParticleSystem self, float t, bool restart);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Emit(ParticleSystem self, int count);
    }
}

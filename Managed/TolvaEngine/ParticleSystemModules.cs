using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Which emitter velocity particles inherit: the one at their birth, or the one of every frame.
    public enum ParticleSystemInheritVelocityMode { Initial = 0, Current = 1 }

    // How a texture sheet plays: through all its tiles, or along one row.
    public enum ParticleSystemAnimationType { WholeSheet = 0, SingleRow = 1 }

    // The modules that change particles over their lifetime and by their speed. Each module value
    // stands for the module inside its system: reading or writing it reads or writes the system's
    // settings at once (a value of a destroyed system reads zero values and ignores writes).
    public sealed partial class ParticleSystem
    {
        public VelocityOverLifetimeModule velocityOverLifetime { get { return new VelocityOverLifetimeModule(this); } }
        public LimitVelocityOverLifetimeModule limitVelocityOverLifetime { get { return new LimitVelocityOverLifetimeModule(this); } }
        public InheritVelocityModule inheritVelocity { get { return new InheritVelocityModule(this); } }
        public ForceOverLifetimeModule forceOverLifetime { get { return new ForceOverLifetimeModule(this); } }
        public ExternalForcesModule externalForces { get { return new ExternalForcesModule(this); } }
        public ColorOverLifetimeModule colorOverLifetime { get { return new ColorOverLifetimeModule(this); } }
        public ColorBySpeedModule colorBySpeed { get { return new ColorBySpeedModule(this); } }
        public SizeOverLifetimeModule sizeOverLifetime { get { return new SizeOverLifetimeModule(this); } }
        public SizeBySpeedModule sizeBySpeed { get { return new SizeBySpeedModule(this); } }
        public RotationOverLifetimeModule rotationOverLifetime { get { return new RotationOverLifetimeModule(this); } }
        public RotationBySpeedModule rotationBySpeed { get { return new RotationBySpeedModule(this); } }
        public TextureSheetAnimationModule textureSheetAnimation { get { return new TextureSheetAnimationModule(this); } }

        static ParticleSystemSimulationSpace SpaceOf(bool world) { return world ? ParticleSystemSimulationSpace.World : ParticleSystemSimulationSpace.Local; }

        // Adds a velocity to every particle, from curves over its lifetime.
        public struct VelocityOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal VelocityOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            // The axes the module's values are given in.
            public ParticleSystemSimulationSpace space { get { return SpaceOf(GetWorldSpace(m_ParticleSystem)); } set { SetWorldSpace(m_ParticleSystem, value == ParticleSystemSimulationSpace.World); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetWorldSpace(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetWorldSpace(ParticleSystem system);
        }

        // Slows particles down to a speed limit, on their speed or on each axis.
        public struct LimitVelocityOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal LimitVelocityOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            // The share of the excess speed removed every thirtieth of a second, 0 to 1.
            public float dampen { get { return GetDampen(m_ParticleSystem); } set { SetDampen(m_ParticleSystem, value); } }
            public bool separateAxes { get { return GetSeparateAxes(m_ParticleSystem); } set { SetSeparateAxes(m_ParticleSystem, value); } }
            // The axes the module's values are given in.
            public ParticleSystemSimulationSpace space { get { return SpaceOf(GetWorldSpace(m_ParticleSystem)); } set { SetWorldSpace(m_ParticleSystem, value == ParticleSystemSimulationSpace.World); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetDampen(ParticleSystem system, float value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetDampen(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetSeparateAxes(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetSeparateAxes(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetWorldSpace(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetWorldSpace(ParticleSystem system);
        }

        // Gives particles of a world-space system part of the emitter's velocity.
        public struct InheritVelocityModule
        {
            ParticleSystem m_ParticleSystem;
            internal InheritVelocityModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public ParticleSystemInheritVelocityMode mode { get { return (ParticleSystemInheritVelocityMode)GetMode(m_ParticleSystem); } set { SetMode(m_ParticleSystem, (int)value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetMode(ParticleSystem system, int value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetMode(ParticleSystem system);
        }

        // Accelerates particles by a force that changes over their lifetime.
        public struct ForceOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal ForceOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            // The axes the module's values are given in.
            public ParticleSystemSimulationSpace space { get { return SpaceOf(GetWorldSpace(m_ParticleSystem)); } set { SetWorldSpace(m_ParticleSystem, value == ParticleSystemSimulationSpace.World); } }
            // Draws the force's random blend anew every frame instead of once per particle.
            public bool randomized { get { return GetRandomized(m_ParticleSystem); } set { SetRandomized(m_ParticleSystem, value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetWorldSpace(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetWorldSpace(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetRandomized(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetRandomized(ParticleSystem system);
        }

        // Lets the scene's wind zones push the particles.
        public struct ExternalForcesModule
        {
            ParticleSystem m_ParticleSystem;
            internal ExternalForcesModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            // Scales the strength of every wind zone.
            public float multiplier { get { return GetMultiplier(m_ParticleSystem); } set { SetMultiplier(m_ParticleSystem, value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetMultiplier(ParticleSystem system, float value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetMultiplier(ParticleSystem system);
        }

        // Tints the drawn particles by a gradient over their lifetime.
        public struct ColorOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal ColorOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
        }

        // Tints the drawn particles by a gradient over their speed.
        public struct ColorBySpeedModule
        {
            ParticleSystem m_ParticleSystem;
            internal ColorBySpeedModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            // The speeds mapped to the start and the end of the module's curve.
            public Vector2 range { get { Vector2 v; INTERNAL_CALL_GetRange(m_ParticleSystem, out v); return v; } set { INTERNAL_CALL_SetRange(m_ParticleSystem, ref value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetRange(ParticleSystem system, ref Vector2 value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetRange(ParticleSystem system, out Vector2 value);
        }

        // Scales the drawn particles by a curve over their lifetime.
        public struct SizeOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal SizeOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
        }

        // Scales the drawn particles by a curve over their speed.
        public struct SizeBySpeedModule
        {
            ParticleSystem m_ParticleSystem;
            internal SizeBySpeedModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            // The speeds mapped to the start and the end of the module's curve.
            public Vector2 range { get { Vector2 v; INTERNAL_CALL_GetRange(m_ParticleSystem, out v); return v; } set { INTERNAL_CALL_SetRange(m_ParticleSystem, ref value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetRange(ParticleSystem system, ref Vector2 value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetRange(ParticleSystem system, out Vector2 value);
        }

        // Spins particles, in radians a second, by curves over their lifetime.
        public struct RotationOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal RotationOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public bool separateAxes { get { return GetSeparateAxes(m_ParticleSystem); } set { SetSeparateAxes(m_ParticleSystem, value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetSeparateAxes(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetSeparateAxes(ParticleSystem system);
        }

        // Spins particles, in radians a second, by curves over their speed.
        public struct RotationBySpeedModule
        {
            ParticleSystem m_ParticleSystem;
            internal RotationBySpeedModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public bool separateAxes { get { return GetSeparateAxes(m_ParticleSystem); } set { SetSeparateAxes(m_ParticleSystem, value); } }
            // The speeds mapped to the start and the end of the module's curve.
            public Vector2 range { get { Vector2 v; INTERNAL_CALL_GetRange(m_ParticleSystem, out v); return v; } set { INTERNAL_CALL_SetRange(m_ParticleSystem, ref value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetSeparateAxes(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetSeparateAxes(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetRange(ParticleSystem system, ref Vector2 value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetRange(ParticleSystem system, out Vector2 value);
        }

        // Plays the tiles of a texture sheet over each particle's lifetime.
        public struct TextureSheetAnimationModule
        {
            ParticleSystem m_ParticleSystem;
            internal TextureSheetAnimationModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            // The sheet's tiles per row and its rows; counts below 1 read as 1.
            public int numTilesX { get { return GetNumTilesX(m_ParticleSystem); } set { SetNumTilesX(m_ParticleSystem, value); } }
            public int numTilesY { get { return GetNumTilesY(m_ParticleSystem); } set { SetNumTilesY(m_ParticleSystem, value); } }
            // With a single row: each particle picks its own row.
            public bool useRandomRow { get { return GetUseRandomRow(m_ParticleSystem); } set { SetUseRandomRow(m_ParticleSystem, value); } }
            // With a single row and no random row: the row played.
            public int rowIndex { get { return GetRowIndex(m_ParticleSystem); } set { SetRowIndex(m_ParticleSystem, value); } }
            // How often the animation runs through in a particle's lifetime.
            public int cycleCount { get { return GetCycleCount(m_ParticleSystem); } set { SetCycleCount(m_ParticleSystem, value); } }
            public ParticleSystemAnimationType animation { get { return (ParticleSystemAnimationType)GetAnimationType(m_ParticleSystem); } set { SetAnimationType(m_ParticleSystem, (int)value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetNumTilesX(ParticleSystem system, int value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetNumTilesX(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetNumTilesY(ParticleSystem system, int value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetNumTilesY(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetUseRandomRow(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetUseRandomRow(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetRowIndex(ParticleSystem system, int value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetRowIndex(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetCycleCount(ParticleSystem system, int value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetCycleCount(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetAnimationType(ParticleSystem system, int value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetAnimationType(ParticleSystem system);
        }
    }
}
